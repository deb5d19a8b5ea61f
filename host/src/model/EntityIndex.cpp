#include "model/EntityIndex.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <queue>

#include <BRepBndLib.hxx>
#include <Bnd_Box.hxx>
#include <Precision.hxx>

#include "model/Store.h"

namespace ostrel::model {

namespace {

using Box = BoxTree::Box;

Box Union(const Box& a, const Box& b) {
  Box u;
  for (int k = 0; k < 3; ++k) {
    u.lo[k] = std::min(a.lo[k], b.lo[k]);
    u.hi[k] = std::max(a.hi[k], b.hi[k]);
  }
  return u;
}

// Half the surface area: the cost of a box in the tree's growth rule.
double Area(const Box& b) {
  const double dx = b.hi[0] - b.lo[0], dy = b.hi[1] - b.lo[1], dz = b.hi[2] - b.lo[2];
  return dx * dy + dy * dz + dz * dx;
}

// A box that holds the whole entity, from its exact geometry (never from facets, which lie
// inside curved faces): its distance to a point is never more than the entity's.
bool ShapeBox(const TopoDS_Shape& s, Box& out) {
  Bnd_Box b;
  BRepBndLib::Add(s, b, false);
  if (b.IsVoid()) return false;
  b.Enlarge(Precision::Confusion());
  b.Get(out.lo[0], out.lo[1], out.lo[2], out.hi[0], out.hi[1], out.hi[2]);
  return true;
}

}  // namespace

// ---------------------------------------------------------------- box tree

double BoxTree::Dist2(const Box& b, const gp_Pnt& p) {
  const double c[3] = {p.X(), p.Y(), p.Z()};
  double d2 = 0;
  for (int k = 0; k < 3; ++k) {
    const double d = c[k] < b.lo[k] ? b.lo[k] - c[k] : (c[k] > b.hi[k] ? c[k] - b.hi[k] : 0.0);
    d2 += d * d;
  }
  return d2;
}

int BoxTree::NewNode() {
  if (!free_.empty()) {
    int n = free_.back();
    free_.pop_back();
    nodes_[n] = Node{};
    return n;
  }
  nodes_.emplace_back();
  return (int)nodes_.size() - 1;
}

void BoxTree::FreeNode(int n) { free_.push_back(n); }

void BoxTree::Replace(int parent, int oldChild, int newChild) {
  Node& p = nodes_[parent];
  (p.left == oldChild ? p.left : p.right) = newChild;
}

void BoxTree::Insert(Id id, const Box& b) {
  Remove(id);
  const int leaf = NewNode();
  nodes_[leaf].box = b;
  nodes_[leaf].id = id;
  leafOf_[id] = leaf;
  if (root_ < 0) {
    root_ = leaf;
    return;
  }
  // The sibling whose enlargement, with what it costs its ancestors, is cheapest.
  int i = root_;
  while (!IsLeaf(i)) {
    const Node& n = nodes_[i];
    const double area = Area(n.box), grown = Area(Union(n.box, b));
    const double here = 2 * grown, inherited = 2 * (grown - area);
    auto below = [&](int c) {
      const double a = Area(Union(nodes_[c].box, b));
      return (IsLeaf(c) ? a : a - Area(nodes_[c].box)) + inherited;
    };
    const double l = below(n.left), r = below(n.right);
    if (here < l && here < r) break;
    i = l < r ? n.left : n.right;
  }
  const int sibling = i, oldParent = nodes_[sibling].parent;
  const int parent = NewNode();
  Node& p = nodes_[parent];
  p.parent = oldParent;
  p.left = sibling;
  p.right = leaf;
  nodes_[sibling].parent = parent;
  nodes_[leaf].parent = parent;
  if (oldParent < 0)
    root_ = parent;
  else
    Replace(oldParent, sibling, parent);
  Refit(parent);
}

void BoxTree::Remove(Id id) {
  auto it = leafOf_.find(id);
  if (it == leafOf_.end()) return;
  const int leaf = it->second;
  leafOf_.erase(it);
  if (leaf == root_) {
    root_ = -1;
    FreeNode(leaf);
    return;
  }
  const int parent = nodes_[leaf].parent, grand = nodes_[parent].parent;
  const int sibling = nodes_[parent].left == leaf ? nodes_[parent].right : nodes_[parent].left;
  nodes_[sibling].parent = grand;
  if (grand < 0) {
    root_ = sibling;
  } else {
    Replace(grand, parent, sibling);
    Refit(grand);
  }
  FreeNode(parent);
  FreeNode(leaf);
}

void BoxTree::Refit(int i) {
  while (i >= 0) {
    Node& n = nodes_[i];
    n.box = Union(nodes_[n.left].box, nodes_[n.right].box);
    n.height = 1 + std::max(nodes_[n.left].height, nodes_[n.right].height);
    i = nodes_[Balance(i)].parent;
  }
}

// Lifts the taller child of a where the heights of its children differ by more than one;
// returns the node now in a's place.
int BoxTree::Balance(int a) {
  if (IsLeaf(a) || nodes_[a].height < 2) return a;
  const int l = nodes_[a].left, r = nodes_[a].right;
  const int diff = nodes_[r].height - nodes_[l].height;
  if (diff >= -1 && diff <= 1) return a;
  const bool upIsRight = diff > 1;
  const int up = upIsRight ? r : l;
  const int f = nodes_[up].left, g = nodes_[up].right;
  const int keep = nodes_[f].height > nodes_[g].height ? f : g, move = keep == f ? g : f;
  const int ap = nodes_[a].parent;
  nodes_[up].parent = ap;
  if (ap < 0)
    root_ = up;
  else
    Replace(ap, a, up);
  nodes_[a].parent = up;
  nodes_[up].left = a;
  nodes_[up].right = keep;
  (upIsRight ? nodes_[a].right : nodes_[a].left) = move;
  nodes_[move].parent = a;
  for (int n : {a, up}) {
    Node& x = nodes_[n];
    x.box = Union(nodes_[x.left].box, nodes_[x.right].box);
    x.height = 1 + std::max(nodes_[x.left].height, nodes_[x.right].height);
  }
  return up;
}

// ---------------------------------------------------------------- entity index

namespace {

bool ByClass(int cls) { return cls != kFace && cls != kEdge; }

}  // namespace

void EntityIndex::Changed(Id id, const Entity* before, const Entity* after) {
  const bool sameGeometry = before && after && before->cls == after->cls && before->shape.IsEqual(after->shape);
  if (before) {
    if ((!after || after->cls != before->cls) && ByClass(before->cls)) {
      auto c = byClass_.find(before->cls);
      if (c != byClass_.end()) c->second.erase(id);
    }
    if (!sameGeometry && !before->shape.IsNull()) {
      Spatial& sp = spatial_[before->cls];
      sp.tree.Remove(id);
      --sp.live;
    }
  }
  if (after) {
    if ((!before || after->cls != before->cls) && ByClass(after->cls)) {
      std::set<Id>& ids = byClass_[after->cls];
      ids.emplace_hint(ids.end(), id);  // new ids come last
    }
    if (!sameGeometry && !after->shape.IsNull()) {
      Spatial& sp = spatial_[after->cls];
      sp.pending.push_back(id);
      ++sp.live;
      Pend(sp);
    }
  }
}

void EntityIndex::AddedPieces(int cls, const std::vector<Id>& ids) {
  if (ids.empty()) return;
  Spatial& sp = spatial_[cls];
  sp.pending.insert(sp.pending.end(), ids.begin(), ids.end());
  sp.live += ids.size();
  Pend(sp);
}

void EntityIndex::Pend(Spatial& sp) {
  // Moves and undos without picks between them repeat the same ids.
  if (sp.pending.size() > std::max(2 * sp.live + 1024, sp.compactAt)) {
    std::sort(sp.pending.begin(), sp.pending.end());
    sp.pending.erase(std::unique(sp.pending.begin(), sp.pending.end()), sp.pending.end());
    // Entities made and erased again (copies a command works on) stay listed until the
    // next pick: the next compaction waits until the list has doubled, so that it costs
    // a constant share per change instead of a sort on every one.
    sp.compactAt = 2 * sp.pending.size();
  }
}

void EntityIndex::Clear() {
  byClass_.clear();
  spatial_.clear();
}

bool EntityIndex::OfClass(int cls, std::vector<Id>& out) const {
  if (!ByClass(cls)) return false;
  auto c = byClass_.find(cls);
  out.clear();
  if (c != byClass_.end()) out.assign(c->second.begin(), c->second.end());
  return true;
}

void EntityIndex::Flush(int cls, Spatial& sp, const std::function<const Entity*(Id)>& find) {
  for (Id id : sp.pending) {
    if (sp.tree.Contains(id)) continue;  // a repeat
    const Entity* e = find(id);
    Box b;
    if (e && e->cls == cls && !e->shape.IsNull() && ShapeBox(e->shape, b)) sp.tree.Insert(id, b);
  }
  sp.pending.clear();
  sp.compactAt = 0;
}

Id EntityIndex::Nearest(const gp_Pnt& p, int cls, double tie, const std::function<const Entity*(Id)>& find,
                        const std::function<double(const Entity&)>& distance) {
  struct Item {
    double d2;
    const BoxTree* tree;
    int node;
    bool operator>(const Item& o) const { return d2 > o.d2; }
  };
  std::priority_queue<Item, std::vector<Item>, std::greater<Item>> open;
  auto visit = [&](int c, Spatial& sp) {
    Flush(c, sp, find);
    if (sp.tree.Root() >= 0) open.push({BoxTree::Dist2(sp.tree.BoxOf(sp.tree.Root()), p), &sp.tree, sp.tree.Root()});
  };
  if (cls == -1) {
    for (auto& [c, sp] : spatial_) visit(c, sp);
  } else if (auto s = spatial_.find(cls); s != spatial_.end()) {
    visit(cls, s->second);
  }
  // Boxes come nearest first; once the nearest box lies beyond the best distance (and its tie
  // band) no entity left can win.
  double best = std::numeric_limits<double>::infinity();
  std::vector<std::pair<double, Id>> reached;
  while (!open.empty()) {
    const Item it = open.top();
    open.pop();
    if (std::sqrt(it.d2) > best + tie) break;
    const BoxTree& t = *it.tree;
    if (!t.IsLeaf(it.node)) {
      for (int c : {t.Left(it.node), t.Right(it.node)}) open.push({BoxTree::Dist2(t.BoxOf(c), p), &t, c});
      continue;
    }
    const Id id = t.LeafId(it.node);
    const Entity* e = find(id);
    if (!e) continue;
    const double d = distance(*e);
    if (d < 0) continue;
    reached.emplace_back(d, id);
    best = std::min(best, d);
  }
  Id found = 0;
  for (const auto& [d, id] : reached)
    if (d <= best + tie && (!found || id < found)) found = id;
  return found;
}

}  // namespace ostrel::model
