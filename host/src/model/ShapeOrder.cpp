#include "model/ShapeOrder.h"

#include <algorithm>
#include <cstdint>

#include <TopExp_Explorer.hxx>
#include <TopoDS_Iterator.hxx>

namespace ostrel::model {

// The orders are the explorer's with repeats after the first left out, as TopExp::MapShapes
// keeps them, but without its hashed map: a part builds two per shape, and the map's nodes,
// freed at once, cost the allocator more than the walk. Occurrences wait in buffers the
// thread keeps, so an order costs one exact allocation.

ShapeOrder::ShapeOrder(const TopoDS_Shape& body, TopAbs_ShapeEnum type) {
  thread_local std::vector<TopoDS_Shape> buffer;
  std::vector<TopoDS_Shape>& seen = buffer;  // the thread's storage is looked up once
  for (TopExp_Explorer ex(body, type); ex.More(); ex.Next()) seen.push_back(ex.Current());
  Take(seen);
}

void ShapeOrder::FacesAndEdges(const TopoDS_Shape& body, ShapeOrder& faces, ShapeOrder& edges) {
  struct Buffers {
    std::vector<TopoDS_Shape> faces, edges;
    std::vector<TopoDS_Iterator> open;
  };
  thread_local Buffers buffers;
  std::vector<TopoDS_Shape>& f = buffers.faces;
  std::vector<TopoDS_Shape>& e = buffers.edges;
  std::vector<TopoDS_Iterator>& open = buffers.open;
  // Depth first, children in order, located and oriented as the explorer gives them: a face
  // is met and then walked for its edges, an edge is met and not walked.
  auto meet = [&](const TopoDS_Shape& s) {
    switch (s.ShapeType()) {
      case TopAbs_FACE: f.push_back(s); return true;
      case TopAbs_EDGE: e.push_back(s); return false;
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
  faces.Take(f);
  edges.Take(e);
}

void ShapeOrder::Take(std::vector<TopoDS_Shape>& seen) {
  // Occurrences by sub-shape in an open table of twice their number: a later one of the same
  // sub-shape in the same location is a repeat (orientation aside).
  thread_local std::vector<int> buffer;
  std::vector<int>& table = buffer;
  size_t slots = 16;
  while (slots < 2 * seen.size()) slots *= 2;
  table.assign(slots, -1);
  const size_t mask = slots - 1;
  size_t kept = seen.size();
  for (int i = 0; i < (int)seen.size(); ++i) {
    const std::uint64_t key = reinterpret_cast<std::uintptr_t>(seen[i].TShape().get());
    const size_t hash = (size_t)(((key >> 4) * 0x9E3779B97F4A7C15ull) >> 32);
    for (size_t at = hash & mask;; at = (at + 1) & mask) {
      const int k = table[at];
      if (k < 0) {
        table[at] = i;
        break;
      }
      if (seen[k].IsSame(seen[i])) {
        seen[i].Nullify();
        --kept;
        break;
      }
    }
  }
  items_.clear();
  byTShape_.clear();
  items_.reserve(kept);
  for (TopoDS_Shape& s : seen)
    if (!s.IsNull()) items_.push_back(std::move(s));
  seen.clear();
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
