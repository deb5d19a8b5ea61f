// A planar curve offset in its own plane. Arcs and circles change radius by the distance
// (positive outward); other curves move to the left of their direction seen from the plane's
// normal (a lone line: in the XY plane, normal +Z), free-form ones approximated as a B-spline.
#include <cmath>

#include <BRepAdaptor_Curve.hxx>
#include <BRepBuilderAPI_MakeEdge.hxx>
#include <BRepLib_FindSurface.hxx>
#include <BRep_Tool.hxx>
#include <GeomAbs_Shape.hxx>
#include <GeomConvert_ApproxCurve.hxx>
#include <Geom_BSplineCurve.hxx>
#include <Geom_Circle.hxx>
#include <Geom_OffsetCurve.hxx>
#include <Geom_Plane.hxx>
#include <Geom_TrimmedCurve.hxx>
#include <gp_Circ.hxx>

#include "model/Guard.h"
#include "model/Kernel.h"
#include "ostrel/geom.h"

using namespace ostrel::model;

namespace {

constexpr double kApproxTol = 1e-4;   // mm, B-spline approximation of a free-form offset
constexpr double kSmallest = 1e-7;    // mm, shorter results are none

// The normal of the curve's plane; a straight line lies in the XY plane when it can, else in a
// plane through the Z axis direction.
gp_Dir PlaneNormal(const TopoDS_Edge& e, const BRepAdaptor_Curve& c) {
  if (c.GetType() == GeomAbs_Line) {
    const gp_Dir d = c.Line().Direction();
    if (std::fabs(d.Z()) < 1.0 - 1e-9) {
      const gp_Vec side = gp_Vec(0, 0, 1).Crossed(gp_Vec(d));
      return gp_Dir(gp_Vec(d).Crossed(side));
    }
    return gp_Dir(0, 1, 0);
  }
  BRepLib_FindSurface find(e, 1e-6, true);
  if (!find.Found()) Fail(Fault::kBadArgument, "the curve does not lie in one plane");
  Handle(Geom_Plane) plane = Handle(Geom_Plane)::DownCast(find.Surface());
  if (plane.IsNull()) Fail(Fault::kBadArgument, "the curve does not lie in one plane");
  gp_Dir n = plane->Position().Direction();
  // The plane's side: the XY plane's normal is +Z, so a curve drawn there turns as seen from above.
  if (n.Z() < -1e-9 || (std::fabs(n.Z()) <= 1e-9 && (n.Y() < -1e-9 || (std::fabs(n.Y()) <= 1e-9 && n.X() < 0))))
    n.Reverse();
  return n;
}

TopoDS_Edge CircleOffset(const TopoDS_Edge& e, const BRepAdaptor_Curve& c, double dist) {
  gp_Circ circ = c.Circle();
  const double r = circ.Radius() + dist;
  if (!(r > kSmallest)) Fail(Fault::kBadArgument, "the radius would vanish");
  circ.SetRadius(r);
  Handle(Geom_Circle) g = new Geom_Circle(circ);
  // The circle's own parameters stay: the angles of the arc's ends do not change.
  BRepBuilderAPI_MakeEdge mk = BRep_Tool::IsClosed(e) ? BRepBuilderAPI_MakeEdge(g)
                                                       : BRepBuilderAPI_MakeEdge(g, c.FirstParameter(), c.LastParameter());
  if (!mk.IsDone()) Fail(Fault::kNotDone, "offset circle");
  TopoDS_Edge out = mk.Edge();
  if (e.Orientation() == TopAbs_REVERSED) out.Reverse();
  return out;
}

TopoDS_Edge CurveOffset(const TopoDS_Edge& e, const BRepAdaptor_Curve& c, double dist) {
  double f = 0, l = 0;
  Handle(Geom_Curve) g = BRep_Tool::Curve(e, f, l);
  if (g.IsNull()) Fail(Fault::kWrongClass, "a curve without geometry");
  Handle(Geom_TrimmedCurve) t = new Geom_TrimmedCurve(g, f, l);
  if (e.Orientation() == TopAbs_REVERSED) t->Reverse();
  // Geom_OffsetCurve moves along tangent x V: with V = -normal that is the left side.
  const gp_Dir n = PlaneNormal(e, c);
  Handle(Geom_OffsetCurve) off = new Geom_OffsetCurve(t, dist, n.Reversed());
  Handle(Geom_Curve) result = off;
  if (c.GetType() != GeomAbs_Line) {
    GeomConvert_ApproxCurve approx(off, kApproxTol, GeomAbs_C2, 200, 9);
    if (!approx.HasResult()) Fail(Fault::kNotDone, "offset approximation");
    result = approx.Curve();
  } else {
    const gp_Pnt a = off->Value(t->FirstParameter()), b = off->Value(t->LastParameter());
    BRepBuilderAPI_MakeEdge mk(a, b);
    if (!mk.IsDone()) Fail(Fault::kNotDone, "offset line");
    return mk.Edge();
  }
  BRepBuilderAPI_MakeEdge mk(result, result->FirstParameter(), result->LastParameter());
  if (!mk.IsDone()) Fail(Fault::kNotDone, "offset curve");
  return mk.Edge();
}

}  // namespace

extern "C" OSTREL_API int cvxPartCurveOffset(int idCurve, double dist, int* newId) {
  return Guard("cvxPartCurveOffset", 1, [&] {
    if (!std::isfinite(dist)) Fail(Fault::kBadArgument, "distance");
    EntPtr src = NeedEntity(idCurve);
    const TopoDS_Edge e = NeedCurve(idCurve);
    if (BRep_Tool::Degenerated(e)) Fail(Fault::kWrongClass, "a degenerate curve");
    const BRepAdaptor_Curve c(e);
    const TopoDS_Edge made = c.GetType() == GeomAbs_Circle ? CircleOffset(e, c, dist) : CurveOffset(e, c, dist);
    Store& s = TheStore();
    Store::Op op(s, "offset");
    const Id id = s.AddCurve(made);
    op.Commit();
    if (newId) *newId = id;
    return 0;
  });
}
