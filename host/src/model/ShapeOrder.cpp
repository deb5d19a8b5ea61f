#include "model/ShapeOrder.h"

#include <algorithm>

#include <TopExp_Explorer.hxx>

namespace ostrel::model {

ShapeOrder::ShapeOrder(const TopoDS_Shape& body, TopAbs_ShapeEnum type) {
  // The explorer's order with repeats after the first left out, as TopExp::MapShapes keeps
  // them, but without its hashed map: a part builds one of these per shape, and the map's
  // nodes, freed at once, cost the allocator more than the walk. The occurrences wait in a
  // buffer the thread keeps, so a body costs two exact allocations.
  thread_local std::vector<TopoDS_Shape> seen;
  thread_local std::vector<std::pair<const void*, int>> order;
  seen.clear();
  order.clear();
  for (TopExp_Explorer ex(body, type); ex.More(); ex.Next()) {
    order.emplace_back(ex.Current().TShape().get(), (int)seen.size());
    seen.push_back(ex.Current());
  }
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
  items_.reserve(kept);
  for (TopoDS_Shape& s : seen)
    if (!s.IsNull()) items_.push_back(std::move(s));
  byTShape_.reserve(kept);
  for (int i = 0; i < (int)items_.size(); ++i) byTShape_.emplace_back(items_[i].TShape().get(), i + 1);
  std::sort(byTShape_.begin(), byTShape_.end());
  seen.clear();
  order.clear();
}

int ShapeOrder::FindIndex(const TopoDS_Shape& s) const {
  if (s.IsNull()) return 0;
  const void* t = s.TShape().get();
  auto it = std::lower_bound(byTShape_.begin(), byTShape_.end(), std::make_pair(t, 0));
  for (; it != byTShape_.end() && it->first == t; ++it)
    if (items_[it->second - 1].IsSame(s)) return it->second;
  return 0;
}

}  // namespace ostrel::model
