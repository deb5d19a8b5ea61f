// Curve records, curves rebuilt from records, circles, arcs and point projection onto curves.
#include <cmath>
#include <map>

#include <BRepAdaptor_Curve.hxx>
#include <BRepBuilderAPI_MakeEdge.hxx>
#include <BRep_Tool.hxx>
#include <Extrema_ExtPC.hxx>
#include <GCPnts_AbscissaPoint.hxx>
#include <GeomAPI_Interpolate.hxx>
#include <Geom_Curve.hxx>
#include <TColStd_HArray1OfReal.hxx>
#include <TColgp_HArray1OfPnt.hxx>
#include <gp_Circ.hxx>

#include "geom/GeomKernel.h"
#include "ostrel/geom.h"

namespace ostrel::geom {
namespace {

// Geometry behind the records handed out, by handle; released by cvxCurveFree.
struct CurveKeep {
  // A TopoDS_Edge shares its geometry by reference count, so the curve stays alive here even if
  // the entity it came from goes away.
  TopoDS_Edge edge;
};
std::map<int, CurveKeep>& Kept() {
  static std::map<int, CurveKeep> kept;
  return kept;
}
// Counting starts at 1 because 0 in a record means it has no kept geometry. Numbers are not reused
// after a release, so an old handle cannot reach a newer curve.
int nextCurveHandle = 1;

gp_Pnt P(const svxPoint& p) { return {p.x, p.y, p.z}; }
svxPoint S(const gp_Pnt& p) { return {p.X(), p.Y(), p.Z()}; }
svxPoint S(const gp_Dir& d) { return {d.X(), d.Y(), d.Z()}; }

constexpr double kSamePoint = 1e-6;

// The record is built in a local and copied out last, so a failure leaves *crv as it was. Each
// success keeps another edge under a new handle; free a record before filling it again, or the
// earlier edge stays in the map.
int FillRecord(const char* fn, const TopoDS_Edge& edge, svxCurve* crv) {
  if (edge.IsNull() || BRep_Tool::Degenerated(edge)) return Fail(fn, Reason::kNotACurve);
  BRepAdaptor_Curve c(edge);
  svxCurve rec{};
  // The adaptor follows the underlying curve and ignores the edge's orientation, so a reversed
  // edge reports the same start and end as a forward one.
  rec.t0 = c.FirstParameter();
  rec.t1 = c.LastParameter();
  const gp_Pnt a = c.Value(rec.t0), b = c.Value(rec.t1);
  rec.start = S(a);
  rec.end = S(b);
  // Closure is judged by the distance between the ends, and the circle case below uses it to tell
  // a full circle from an arc.
  rec.closed = a.Distance(b) <= kSamePoint ? 1 : 0;
  rec.length = GCPnts_AbscissaPoint::Length(c);
  switch (c.GetType()) {
    case GeomAbs_Line: rec.type = VX_CRV_LINE; break;
    case GeomAbs_Circle: {
      const gp_Circ circ = c.Circle();
      rec.type = rec.closed ? VX_CRV_CIRCLE : VX_CRV_ARC;
      rec.centre = S(circ.Location());
      rec.axis = S(circ.Axis().Direction());
      rec.radius = circ.Radius();
      break;
    }
    case GeomAbs_Ellipse: rec.type = VX_CRV_ELLIPSE; break;
    default: rec.type = VX_CRV_FREE; break;
  }
  rec.geom = nextCurveHandle++;
  Kept()[rec.geom] = CurveKeep{edge};
  *crv = rec;
  return 0;
}

// The curve a record stands for, as an edge of its own.
TopoDS_Edge EdgeFromRecord(const svxCurve& rec) {
  // A live handle wins over the descriptive fields: changing the radius in such a record has no
  // effect. With geom 0 or a released handle the curve is rebuilt from the fields instead.
  auto it = rec.geom ? Kept().find(rec.geom) : Kept().end();
  if (it != Kept().end()) {
    double f = 0, l = 0;
    Handle(Geom_Curve) gc = BRep_Tool::Curve(it->second.edge, f, l);
    if (gc.IsNull()) return {};
    const gp_Pnt a = gc->Value(f), b = gc->Value(l);
    // A caller may swap start and end to ask for the opposite direction. A closed curve is left
    // out, as its equal ends cannot show a swap.
    const bool swapped = a.Distance(b) > kSamePoint && a.Distance(P(rec.end)) <= kSamePoint &&
                         b.Distance(P(rec.start)) <= kSamePoint;
    if (swapped) {
      Handle(Geom_Curve) rev = gc->Reversed();
      // Reversal also flips the order of the range, so the old last parameter gives the new first
      // one. On a line u becomes -u, and the range 2 to 5 turns into -5 to -2.
      const double rf = gc->ReversedParameter(l), rl = gc->ReversedParameter(f);
      BRepBuilderAPI_MakeEdge mk(rev, rf, rl);
      return mk.IsDone() ? mk.Edge() : TopoDS_Edge();
    }
    BRepBuilderAPI_MakeEdge mk(gc, f, l);
    return mk.IsDone() ? mk.Edge() : TopoDS_Edge();
  }
  switch (rec.type) {
    case VX_CRV_LINE: {
      if (P(rec.start).Distance(P(rec.end)) <= kSamePoint) return {};
      BRepBuilderAPI_MakeEdge mk(P(rec.start), P(rec.end));
      return mk.IsDone() ? mk.Edge() : TopoDS_Edge();
    }
    case VX_CRV_ARC:
    case VX_CRV_CIRCLE: {
      const gp_Vec n(rec.axis.x, rec.axis.y, rec.axis.z);
      if (rec.radius <= kSamePoint || n.Magnitude() <= 1e-12) return {};
      const gp_Circ circ(gp_Ax2(P(rec.centre), gp_Dir(n)), rec.radius);
      // The arc runs counter-clockwise about the axis from start to end, so exchanging the two
      // points yields the complementary arc. A full circle does not use them.
      BRepBuilderAPI_MakeEdge mk = rec.type == VX_CRV_CIRCLE
                                       ? BRepBuilderAPI_MakeEdge(circ)
                                       : BRepBuilderAPI_MakeEdge(circ, P(rec.start), P(rec.end));
      return mk.IsDone() ? mk.Edge() : TopoDS_Edge();
    }
    // The fields do not describe an ellipse or a free-form curve, so these can be rebuilt only
    // through a live handle.
    default: return {};
  }
}

// Takes a null edge as a failed build, so callers can pass on a result unchecked. The id is
// written only after the Commit.
int AddFreeCurve(const char* fn, const TopoDS_Edge& edge, int* idCurve, int cls = 0) {
  if (edge.IsNull()) return Fail(fn, Reason::kBuildFailed);
  model::Store& s = model::TheStore();
  model::Store::Op op(s, "curve");
  const model::Id id = s.AddCurve(edge, cls);
  op.Commit();
  if (idCurve) *idCurve = id;
  return 0;
}

}  // namespace
}  // namespace ostrel::geom

using namespace ostrel::geom;

extern "C" {

OSTREL_API int cvxPartInqCurve(int idCurve, int /*flag*/, svxCurve* crv) {
  return Guard("cvxPartInqCurve", 1, [&] {
    if (!crv) return Fail("cvxPartInqCurve", Reason::kBadRecord);
    const TopoDS_Edge e = EdgeOf(idCurve);
    if (e.IsNull()) return Fail("cvxPartInqCurve", Reason::kNotACurve);
    return FillRecord("cvxPartInqCurve", e, crv);
  });
}

OSTREL_API int cvxPartInqEdgeCrv(int idEdge, svxCurve* crv) {
  return Guard("cvxPartInqEdgeCrv", 1, [&] {
    if (!crv) return Fail("cvxPartInqEdgeCrv", Reason::kBadRecord);
    // Restricts the call to edges: the id must be found in the store under kEdge before EdgeOf is
    // asked for its geometry.
    if (!ostrel::model::TheStore().Find(idEdge, ostrel::model::kEdge))
      return Fail("cvxPartInqEdgeCrv", Reason::kNotACurve);
    return FillRecord("cvxPartInqEdgeCrv", EdgeOf(idEdge), crv);
  });
}

OSTREL_API void cvxCurveFree(svxCurve* crv) {
  Guard("cvxCurveFree", 0, [&] {
    if (crv && crv->geom) {
      Kept().erase(crv->geom);
      // Clearing the handle makes a second call on the same record harmless. The other fields
      // stay, so a line, arc or circle can still be rebuilt from them.
      crv->geom = 0;
    }
    return 0;
  });
}

OSTREL_API int cvxPartCurve(const svxCurve* crv, int* idCurve) {
  return Guard("cvxPartCurve", 1, [&] {
    if (!crv) return Fail("cvxPartCurve", Reason::kBadRecord);
    const TopoDS_Edge e = EdgeFromRecord(*crv);
    if (e.IsNull()) return Fail("cvxPartCurve", Reason::kBadRecord);
    return AddFreeCurve("cvxPartCurve", e, idCurve);
  });
}

OSTREL_API int cvxPartCirRad(const svxMatrix* frame, double radius, int* idCurve) {
  return Guard("cvxPartCirRad", 1, [&] {
    if (!frame || !(radius > kSamePoint)) return Fail("cvxPartCirRad", Reason::kDegenerate);
    // The frame holds its vectors in columns: 0 is x, 2 is z and 3 is the origin. Column 1 is not
    // read, since z and x already fix the axis system.
    const gp_Pnt o(frame->xx[0][3], frame->xx[1][3], frame->xx[2][3]);
    const gp_Vec x(frame->xx[0][0], frame->xx[1][0], frame->xx[2][0]);
    const gp_Vec z(frame->xx[0][2], frame->xx[1][2], frame->xx[2][2]);
    // gp_Dir raises on a zero vector and gp_Ax2 on parallel directions, so both are refused
    // beforehand. The x column need not be square to z; gp_Ax2 keeps the part of it that is, and
    // the circle starts on that side.
    if (z.Magnitude() < 1e-12 || x.Magnitude() < 1e-12 || x.IsParallel(z, 1e-9))
      return Fail("cvxPartCirRad", Reason::kDegenerate);
    const gp_Circ circ(gp_Ax2(o, gp_Dir(z), gp_Dir(x)), radius);
    BRepBuilderAPI_MakeEdge mk(circ);
    if (!mk.IsDone()) return Fail("cvxPartCirRad", Reason::kBuildFailed);
    return AddFreeCurve("cvxPartCirRad", mk.Edge(), idCurve);
  });
}

OSTREL_API int cvxCrvPntProj(int idCurve, const svxPoint* p, double* param, svxPoint* foot) {
  return Guard("cvxCrvPntProj", 1, [&] {
    const TopoDS_Edge e = EdgeOf(idCurve);
    if (e.IsNull() || !p || BRep_Tool::Degenerated(e)) return Fail("cvxCrvPntProj", Reason::kNotACurve);
    BRepAdaptor_Curve c(e);
    const double f = c.FirstParameter(), l = c.LastParameter();
    const gp_Pnt q = P(*p);
    // The nearest point of the bounded curve: an interior extremum or one of the ends.
    double bestT = f, bestD = q.Distance(c.Value(f));
    // The ends must be compared separately because the extrema are perpendicular feet and there
    // may be none: for the segment from (0,0) to (10,0) and the point (12,3) the answer is the
    // end, fraction 1. On a tie the start wins.
    if (q.Distance(c.Value(l)) < bestD) {
      bestT = l;
      bestD = q.Distance(c.Value(l));
    }
    Extrema_ExtPC ext(q, c, f, l);
    if (ext.IsDone())
      for (int i = 1; i <= ext.NbExt(); ++i) {
        const double d = std::sqrt(ext.SquareDistance(i));
        // Extrema include farthest points as well, such as the far side of a circle, so only a
        // strictly shorter distance replaces the best so far.
        if (d < bestD) {
          bestD = d;
          bestT = ext.Point(i).Parameter();
        }
      }
    const double total = GCPnts_AbscissaPoint::Length(c, f, l);
    if (param) *param = total > 0 ? GCPnts_AbscissaPoint::Length(c, f, bestT) / total : 0.0;
    if (foot) *foot = S(c.Value(bestT));
    return 0;
  });
}

}  // extern "C"

namespace ostrel {

// Angles are in degrees, counter-clockwise about the normal, measured from the x direction chosen
// below.
int MakeArc(const svxPoint& centre, const svxPoint& normal, double radius, double a0, double a1,
            int* idCurve) {
  return Guard("MakeArc", 1, [&] {
    const gp_Vec n(normal.x, normal.y, normal.z);
    if (n.Magnitude() < 1e-12 || !(radius > kSamePoint)) return Fail("MakeArc", Reason::kDegenerate);
    const gp_Dir z(n);
    // The zero direction is Z cross the normal, which lies level: the normal (1,0,0) gives
    // (0,1,0). That product vanishes for a normal along Z, up or down, so X is taken there.
    gp_Dir x = std::fabs(z.Z()) > 0.999999 ? gp_Dir(1, 0, 0) : gp_Dir(gp_Vec(0, 0, 1).Crossed(gp_Vec(z)));
    const gp_Circ circ(gp_Ax2(P(centre), z, x), radius);
    const double k = M_PI / 180.0;
    // A span of 360 or more becomes a full circle that starts at angle 0 whatever a0 is: 90 to 450
    // gives the same edge as 0 to 360.
    BRepBuilderAPI_MakeEdge mk = a1 - a0 >= 360.0 ? BRepBuilderAPI_MakeEdge(circ)
                                                  : BRepBuilderAPI_MakeEdge(circ, a0 * k, a1 * k);
    if (!mk.IsDone()) return Fail("MakeArc", Reason::kBuildFailed);
    return AddFreeCurve("MakeArc", mk.Edge(), idCurve);
  });
}

// The curve passes through the points in the order given. Fewer than two are refused, which also
// keeps the division by n - 1 below from meeting zero.
int MakeSplineThrough(const std::vector<svxPoint>& points, int* idCurve, int cls) {
  return Guard("MakeSplineThrough", 1, [&] {
    if (points.size() < 2) return Fail("MakeSplineThrough", Reason::kDegenerate);
    const int n = static_cast<int>(points.size());
    Handle(TColgp_HArray1OfPnt) pts = new TColgp_HArray1OfPnt(1, n);
    Handle(TColStd_HArray1OfReal) params = new TColStd_HArray1OfReal(1, n);
    for (int i = 0; i < n; ++i) {
      pts->SetValue(i + 1, P(points[i]));
      // Parameters are spread evenly by index, not by distance: four points get 0, 1/3, 2/3 and 1
      // however far apart they lie.
      params->SetValue(i + 1, static_cast<double>(i) / (n - 1));
    }
    // The false flag asks for a non-periodic curve, and 1e-7 is the distance under which
    // neighbouring points count as coincident, which the interpolation does not accept.
    GeomAPI_Interpolate interp(pts, params, Standard_False, 1e-7);
    interp.Perform();
    if (!interp.IsDone()) return Fail("MakeSplineThrough", Reason::kBuildFailed);
    BRepBuilderAPI_MakeEdge mk(interp.Curve());
    if (!mk.IsDone()) return Fail("MakeSplineThrough", Reason::kBuildFailed);
    return AddFreeCurve("MakeSplineThrough", mk.Edge(), idCurve, cls);
  });
}

}  // namespace ostrel
