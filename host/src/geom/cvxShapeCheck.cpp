// Whether two solids share volume: a box test first, the common volume only where boxes overlap.
#include <algorithm>

#include <BRepAlgoAPI_Common.hxx>
#include <BRepGProp.hxx>
#include <GProp_GProps.hxx>
#include <TopExp_Explorer.hxx>

#include "geom/GeomKernel.h"
#include "model/Kernel.h"
#include "ostrel/geom.h"

using namespace ostrel::geom;

namespace {

// Overlap along an axis that still counts as touching, mm, and the shared volume that does, mm3.
constexpr double kTouch = 0.01;
constexpr double kVolume = kTouch * kTouch * kTouch;

bool BoxesOverlap(const Bnd_Box& a, const Bnd_Box& b) {
  if (a.IsVoid() || b.IsVoid()) return false;
  double ax0, ay0, az0, ax1, ay1, az1, bx0, by0, bz0, bx1, by1, bz1;
  a.Get(ax0, ay0, az0, ax1, ay1, az1);
  b.Get(bx0, by0, bz0, bx1, by1, bz1);
  auto deep = [](double lo0, double hi0, double lo1, double hi1) {
    return std::min(hi0, hi1) - std::max(lo0, lo1) > kTouch;
  };
  return deep(ax0, ax1, bx0, bx1) && deep(ay0, ay1, by0, by1) && deep(az0, az1, bz0, bz1);
}

}  // namespace

extern "C" {

OSTREL_API int cvxPartIsectShpChk(int idShapeA, int idShapeB) {
  return Guard("cvxPartIsectShpChk", 0, [&] {
    const TopoDS_Shape a = ShapeOf(idShapeA), b = ShapeOf(idShapeB);
    if (a.IsNull() || b.IsNull()) {
      Fail("cvxPartIsectShpChk", Reason::kNoSuchEntity);
      return 0;
    }
    if (!TopExp_Explorer(a, TopAbs_SOLID).More() || !TopExp_Explorer(b, TopAbs_SOLID).More()) return 0;
    if (idShapeA == idShapeB) return 1;
    if (!BoxesOverlap(ostrel::model::ExactBox(a), ostrel::model::ExactBox(b))) return 0;
    BRepAlgoAPI_Common common(a, b);
    if (!common.IsDone() || common.HasErrors()) {
      Fail("cvxPartIsectShpChk", Reason::kBuildFailed);
      return 0;
    }
    GProp_GProps props;
    BRepGProp::VolumeProperties(common.Shape(), props);
    return props.Mass() > kVolume ? 1 : 0;
  });
}

}  // extern "C"
