#include "model/ShapeOrder.h"

#include <algorithm>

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
    const TopoDS_Shape s = it.Value();
    it.Next();
    if (meet(s)) open.emplace_back(s);
  }
  faces = ShapeOrder();
  edges = ShapeOrder();
  faces.Take(f);
  edges.Take(e);
}

void ShapeOrder::Take(std::vector<TopoDS_Shape>& seen) {
  thread_local std::vector<std::pair<const void*, int>> buffer;
  std::vector<std::pair<const void*, int>>& order = buffer;
  order.clear();
  for (int i = 0; i < (int)seen.size(); ++i) order.emplace_back(seen[i].TShape().get(), i);
  std::sort(order.begin(), order.end());
  // Occurrences of one sub-shape sit together, earliest first; a later one in the same
  // location is a repeat (orientation aside).
  size_t kept = seen.size();
  for (size_t a = 0; a < order.size();) {
    size_t b = a + 1;
    while (b < order.size() && order[b].first == order[a].first) ++b;
    for (size_t j = a + 1; j < b; ++j)
      for (size_t k = a; k < j; ++k) {
        const TopoDS_Shape& earlier = seen[order[k].second];
        if (!earlier.IsNull() && earlier.IsSame(seen[order[j].second])) {
          seen[order[j].second].Nullify();
          --kept;
          break;
        }
      }
    a = b;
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
