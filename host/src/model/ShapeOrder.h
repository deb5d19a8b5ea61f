// Sub-shapes of a body in the host's fixed order, found again as the kernel's indexed maps find
// them (same sub-shape and location, orientation aside), in a fraction of their memory: a
// part keeps one for the faces and one for the edges of every shape.
#pragma once

#include <utility>
#include <vector>

#include <TopAbs_ShapeEnum.hxx>
#include <TopoDS_Shape.hxx>

#include "model/RecordSlabs.h"

namespace ostrel::model {

class ShapeOrder {
 public:
  ShapeOrder() = default;
  // The sub-shapes of the type in the order TopExp::MapShapes gives them.
  ShapeOrder(const TopoDS_Shape& body, TopAbs_ShapeEnum type);
  // The faces and the edges of a body, each as the constructor orders them, in one walk.
  static void FacesAndEdges(const TopoDS_Shape& body, ShapeOrder& faces, ShapeOrder& edges);
  int Extent() const { return (int)items_.size(); }
  const TopoDS_Shape& operator()(int i) const { return items_[i - 1]; }  // 1-based
  int FindIndex(const TopoDS_Shape& s) const;                            // 0 when absent
  bool Contains(const TopoDS_Shape& s) const { return FindIndex(s) > 0; }

 private:
  // Holds the sub-shapes met, each once, in walk order (emptied).
  void Take(std::vector<TopoDS_Shape>& kept);

  std::vector<TopoDS_Shape, SlabAllocator<TopoDS_Shape>> items_;  // kept as long as the shape
  // Sorted: sub-shape, then place. Made by the first search: most shapes of a part are never
  // searched, and this is a third of the order's memory.
  mutable std::vector<std::pair<const void*, int>> byTShape_;
};

}  // namespace ostrel::model
