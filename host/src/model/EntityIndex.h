// Lookups beside the part's records: the ids of each class, and boxes of the entities with
// geometry for picks by point. Every change of a record passes through Changed(), so undo,
// echo and rollback keep the index right; boxes are made when a pick first needs them.
#pragma once

#include <functional>
#include <map>
#include <set>
#include <unordered_map>
#include <vector>

#include <gp_Pnt.hxx>

namespace ostrel::model {

struct Entity;
using Id = int;

// Axis-parallel boxes in a dynamic tree (grown by cheapest enlargement, kept balanced by
// rotations), so inserts, removals and nearest searches cost log N.
class BoxTree {
 public:
  struct Box {
    double lo[3], hi[3];
  };
  void Insert(Id id, const Box& b);
  void Remove(Id id);                       // no-op for an id that is not in
  bool Contains(Id id) const { return leafOf_.count(id) != 0; }
  // Squared distance from p to the box (0 inside).
  static double Dist2(const Box& b, const gp_Pnt& p);

  // For the search: the root node (-1 when empty), and a node's box, children and leaf id.
  int Root() const { return root_; }
  const Box& BoxOf(int node) const { return nodes_[node].box; }
  bool IsLeaf(int node) const { return nodes_[node].left < 0; }
  int Left(int node) const { return nodes_[node].left; }
  int Right(int node) const { return nodes_[node].right; }
  Id LeafId(int node) const { return nodes_[node].id; }

 private:
  struct Node {
    Box box;
    int parent = -1, left = -1, right = -1;
    int height = 0;  // 0 for a leaf
    Id id = 0;
  };
  int NewNode();
  void FreeNode(int n);
  void Refit(int from);  // boxes and heights from a node up to the root, balancing on the way
  int Balance(int a);
  void Replace(int parent, int oldChild, int newChild);

  std::vector<Node> nodes_;
  std::vector<int> free_;
  int root_ = -1;
  std::unordered_map<Id, int> leafOf_;
};

class EntityIndex {
 public:
  // The record of id changes from before to after (either may be null).
  void Changed(Id id, const Entity* before, const Entity* after);
  // New faces or edges of one class, each with geometry, under ids that had no record: the
  // same as Changed(id, nullptr, record) for each.
  void AddedPieces(int cls, const std::vector<Id>& ids);
  void Clear();
  // Ids of the class in id order; false for faces and edges, which are not kept by class
  // (their shapes list them, and they are most of a part).
  bool OfClass(int cls, std::vector<Id>& out) const;

  // The nearest entity of the class (-1 any) with geometry: `distance` gives an entity's
  // distance to p, negative to pass it over. Of the entities within `tie` of the nearest
  // distance the smallest id wins. 0 when none. `find` resolves an id to its record.
  Id Nearest(const gp_Pnt& p, int cls, double tie, const std::function<const Entity*(Id)>& find,
             const std::function<double(const Entity&)>& distance);

 private:
  struct Spatial {
    BoxTree tree;
    // Geometry changed since the last pick, not boxed yet; may repeat ids or name entities
    // gone since, which the pick passes over.
    std::vector<Id> pending;
    size_t live = 0;  // entities of the class with geometry, to bound pending
    size_t compactAt = 0;  // pending's size at which repeats are next taken out
  };
  void Flush(int cls, Spatial& sp, const std::function<const Entity*(Id)>& find);
  static void Pend(Spatial& sp);  // after ids were added to pending

  std::map<int, std::set<Id>> byClass_;
  std::map<int, Spatial> spatial_;
};

}  // namespace ostrel::model
