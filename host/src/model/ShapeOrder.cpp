#include "model/ShapeOrder.h"

#include <algorithm>

#include <TopExp.hxx>
#include <TopTools_IndexedMapOfShape.hxx>

namespace ostrel::model {

ShapeOrder::ShapeOrder(const TopoDS_Shape& body, TopAbs_ShapeEnum type) {
  TopTools_IndexedMapOfShape map;
  TopExp::MapShapes(body, type, map);
  items_.reserve(map.Extent());
  byTShape_.reserve(map.Extent());
  for (int i = 1; i <= map.Extent(); ++i) {
    items_.push_back(map(i));
    byTShape_.emplace_back(map(i).TShape().get(), i);
  }
  std::sort(byTShape_.begin(), byTShape_.end());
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
