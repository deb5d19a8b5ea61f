#include "model/ShapeOrder.h"

#include <algorithm>
#include <cstdint>

#include <TopExp_Explorer.hxx>
#include <TopoDS_Iterator.hxx>

namespace ostrel::model {

// The orders are the explorer's with repeats after the first left out, as TopExp::MapShapes
// keeps them, but without its hashed map: a part builds two per shape, and the map's nodes,
// freed at once, cost the allocator more than the walk. The first occurrences wait in
// buffers the thread keeps, so an order costs one exact allocation.

namespace {

// The sub-shapes met so far, each once: a later occurrence of one in the same location is a
// repeat (orientation aside). Found through an open table of places in the list.
class FirstSeen {
 public:
  std::vector<TopoDS_Shape> items;

  void Clear() {
    items.clear();
    table_.assign(16, -1);
  }
  void Meet(const TopoDS_Shape& s) {
    if (2 * (items.size() + 1) > table_.size()) Grow();
    const size_t mask = table_.size() - 1;
    for (size_t at = Hash(s) & mask;; at = (at + 1) & mask) {
      const int k = table_[at];
      if (k < 0) {
        table_[at] = (int)items.size();
        items.push_back(s);
        return;
      }
      if (items[k].IsSame(s)) return;
    }
  }

 private:
  static size_t Hash(const TopoDS_Shape& s) {
    const std::uint64_t key = reinterpret_cast<std::uintptr_t>(s.TShape().get());
    return (size_t)(((key >> 4) * 0x9E3779B97F4A7C15ull) >> 32);
  }
  void Grow() {
    table_.assign(2 * table_.size(), -1);
    const size_t mask = table_.size() - 1;
    for (int k = 0; k < (int)items.size(); ++k) {
      size_t at = Hash(items[k]) & mask;
      while (table_[at] >= 0) at = (at + 1) & mask;
      table_[at] = k;
    }
  }
  std::vector<int> table_;
};

}  // namespace

ShapeOrder::ShapeOrder(const TopoDS_Shape& body, TopAbs_ShapeEnum type) {
  thread_local FirstSeen buffer;
  FirstSeen& seen = buffer;  // the thread's storage is looked up once
  seen.Clear();
  for (TopExp_Explorer ex(body, type); ex.More(); ex.Next()) seen.Meet(ex.Current());
  Take(seen.items);
}

void ShapeOrder::FacesAndEdges(const TopoDS_Shape& body, ShapeOrder& faces, ShapeOrder& edges) {
  struct Buffers {
    FirstSeen faces, edges;
    std::vector<TopoDS_Iterator> open;
  };
  thread_local Buffers buffers;
  FirstSeen& f = buffers.faces;
  FirstSeen& e = buffers.edges;
  std::vector<TopoDS_Iterator>& open = buffers.open;
  f.Clear();
  e.Clear();
  // Depth first, children in order, located and oriented as the explorer gives them: a face
  // is met and then walked for its edges, an edge is met and not walked.
  auto meet = [&](const TopoDS_Shape& s) {
    switch (s.ShapeType()) {
      case TopAbs_FACE: f.Meet(s); return true;
      case TopAbs_EDGE: e.Meet(s); return false;
      case TopAbs_VERTEX:
      case TopAbs_SHAPE: return false;
      default: return true;
    }
  };
  if (!body.IsNull() && meet(body)) open.emplace_back(body);
  while (!open.empty()) {
    TopoDS_Iterator& it = open.back();
    if (!it.More()) {
      open.pop_back();
      continue;
    }
    // The child is met where the iterator holds it; the iterator moves on before the list of
    // open ones grows (which may move it).
    if (!meet(it.Value())) {
      it.Next();
      continue;
    }
    TopoDS_Iterator child(it.Value());
    it.Next();
    open.push_back(std::move(child));
  }
  faces = ShapeOrder();
  edges = ShapeOrder();
  faces.Take(f.items);
  edges.Take(e.items);
}

void ShapeOrder::Take(std::vector<TopoDS_Shape>& kept) {
  items_.clear();
  byTShape_.clear();
  items_.reserve(kept.size());
  for (TopoDS_Shape& s : kept) items_.push_back(std::move(s));
  kept.clear();
}

int ShapeOrder::FindIndex(const TopoDS_Shape& s) const {
  if (s.IsNull() || items_.empty()) return 0;
  if (byTShape_.empty()) {
    byTShape_.reserve(items_.size());
    for (int i = 0; i < (int)items_.size(); ++i) byTShape_.emplace_back(items_[i].TShape().get(), i + 1);
    std::sort(byTShape_.begin(), byTShape_.end());
  }
  const void* t = s.TShape().get();
  auto it = std::lower_bound(byTShape_.begin(), byTShape_.end(), std::make_pair(t, 0));
  for (; it != byTShape_.end() && it->first == t; ++it)
    if (items_[it->second - 1].IsSame(s)) return it->second;
  return 0;
}

}  // namespace ostrel::model
