// Curve edit family: a curve extended at one end, and two curves brought to their corner. Both
// change the curves in place, so their ids, colours, line attributes and layers stay.
#include <cmath>
#include <vector>

#include <BRepAdaptor_Curve.hxx>
#include <BRepBuilderAPI_MakeEdge.hxx>
#include <BRep_Tool.hxx>
#include <ElCLib.hxx>
#include <Extrema_ExtPC.hxx>
#include <GCPnts_AbscissaPoint.hxx>
#include <GeomAPI_ExtremaCurveCurve.hxx>
#include <GeomAdaptor_Curve.hxx>
#include <GeomConvert.hxx>
#include <GeomLib.hxx>
#include <Geom_BSplineCurve.hxx>
#include <Geom_Circle.hxx>
#include <Geom_Line.hxx>
#include <Geom_TrimmedCurve.hxx>
#include <TopoDS.hxx>

#include "commands/CmdKernel.h"
#include "model/Kernel.h"

namespace ostrel::commands {
namespace {

using model::Id;
using model::TheStore;

constexpr double kTwoPi = 2 * M_PI;
// Shorter curves are no curves (mm).
constexpr double kShortest = 1e-7;
// Two curves whose extensions pass closer than this meet (mm): the host's working tolerance.
constexpr double kMeet = 0.01;
// How far a line may be extended to reach a corner (mm).
constexpr double kReach = 1.0e6;

// The free curve of the entity with its geometry and its range (edges stay with their shapes).
struct FreeCurve {
  Id id;
  Handle(Geom_Curve) geom;  // basis curve, not trimmed
  double f, l;
};

FreeCurve CurveOf(Id id) {
  model::EntPtr e = TheStore().Find(id);
  if (!e || !model::IsCurveClass(e->cls)) Fail(Reason::kWrongClass, "entity " + std::to_string(id) + " is no free curve");
  FreeCurve c{id, nullptr, 0, 0};
  c.geom = BRep_Tool::Curve(TopoDS::Edge(e->shape), c.f, c.l);
  if (c.geom.IsNull()) Fail(Reason::kWrongKind, "a curve without geometry");
  while (auto t = Handle(Geom_TrimmedCurve)::DownCast(c.geom)) c.geom = t->BasisCurve();
  return c;
}

bool IsLine(const FreeCurve& c) { return !Handle(Geom_Line)::DownCast(c.geom).IsNull(); }
bool IsCircle(const FreeCurve& c) { return !Handle(Geom_Circle)::DownCast(c.geom).IsNull(); }

// Puts the curve's new range or geometry in place of the old one under the same id.
void PutInPlace(Id id, const Handle(Geom_Curve)& g, double f, double l) {
  BRepBuilderAPI_MakeEdge mk(g, f, l);
  if (!mk.IsDone()) Fail(Reason::kKernelFailure, "the changed curve");
  const TopoDS_Edge edge = mk.Edge();
  BRepAdaptor_Curve a(edge);
  if (GCPnts_AbscissaPoint::Length(a) < kShortest) Fail(Reason::kBadValue, "the curve would have no length");
  TheStore().Update(id, [&](model::Entity& e) {
    e.shape = edge;
    e.cls = model::CurveClassOf(edge);
  });
}

// The parameter of p on the curve's basis (the full circle, the whole line).
double BasisParameter(const FreeCurve& c, const gp_Pnt& p) {
  if (auto line = Handle(Geom_Line)::DownCast(c.geom)) return ElCLib::Parameter(line->Lin(), p);
  if (auto circ = Handle(Geom_Circle)::DownCast(c.geom)) return ElCLib::Parameter(circ->Circ(), p);
  GeomAdaptor_Curve a(c.geom, c.f, c.l);
  Extrema_ExtPC ext(p, a, c.f, c.l);
  double best = p.Distance(a.Value(c.f)) <= p.Distance(a.Value(c.l)) ? c.f : c.l;
  double bestD = p.Distance(a.Value(best));
  if (ext.IsDone())
    for (int i = 1; i <= ext.NbExt(); ++i)
      if (std::sqrt(ext.SquareDistance(i)) < bestD) bestD = std::sqrt(ext.SquareDistance(i)), best = ext.Point(i).Parameter();
  return best;
}

// ---- "CdCvExtnd" ----------------------------------------------------------------------

// The curve made longer by len at one end: lines straight on, arcs along their circle, other
// curves by a curvature-continuous extension.
void Extend(const FreeCurve& c, bool atStart, double len) {
  if (len < kShortest) return;
  if (IsLine(c)) return PutInPlace(c.id, c.geom, atStart ? c.f - len : c.f, atStart ? c.l : c.l + len);
  if (auto circ = Handle(Geom_Circle)::DownCast(c.geom)) {
    const double da = len / circ->Radius();
    if (c.l - c.f + da >= kTwoPi - 1e-9) Fail(Reason::kBadValue, "the arc would close on itself");
    return PutInPlace(c.id, c.geom, atStart ? c.f - da : c.f, atStart ? c.l : c.l + da);
  }
  Handle(Geom_BoundedCurve) b = GeomConvert::CurveToBSplineCurve(new Geom_TrimmedCurve(c.geom, c.f, c.l));
  gp_Pnt p;
  gp_Vec d;
  b->D1(atStart ? b->FirstParameter() : b->LastParameter(), p, d);
  if (d.Magnitude() < kShortest) Fail(Reason::kBadValue, "the curve has no direction at that end");
  d.Normalize();
  const gp_Pnt to = p.Translated(atStart ? -d * len : d * len);
  GeomLib::ExtendCurveToPoint(b, to, 2, !atStart);
  PutInPlace(c.id, b, b->FirstParameter(), b->LastParameter());
}

int RunCvExtnd(const CmdInput& in) {
  const Id id = in.Entity(1);
  const FreeCurve c = CurveOf(id);
  const double len = in.Number(2);
  if (len < 0) Fail(Reason::kBadValue, "field 2: a negative length");
  const bool both = in.NumberOr(5, 0.0) == 1.0;
  in.NumberOr(4, 0.0);
  // The pick names the end: by its point when it has one (a closed curve by its parameter),
  // else by its curve parameter.
  const svxData& rec = in.Values(1).front();
  GeomAdaptor_Curve a(c.geom, c.f, c.l);
  const bool byParam = std::fabs(rec.crvParam - c.f) <= std::fabs(rec.crvParam - c.l);
  bool atStart = byParam;
  if (rec.isPick || rec.isPickPnt) {
    const gp_Pnt q(rec.pnt.x, rec.pnt.y, rec.pnt.z);
    const double ds = q.Distance(a.Value(c.f)), de = q.Distance(a.Value(c.l));
    if (std::fabs(ds - de) > 1e-9) atStart = ds < de;
  }
  if (both) {
    Extend(c, true, len);
    Extend(CurveOf(id), false, len);
  } else {
    Extend(c, atStart, len);
  }
  return VX_CMD_OK;
}

// ---- "CdCvCrnrTrim" -------------------------------------------------------------------

// The curve as far as it can reach a corner: a line both ways, an arc its whole circle.
Handle(Geom_Curve) Reach(const FreeCurve& c, double* f, double* l) {
  if (IsLine(c)) {
    *f = c.f - kReach, *l = c.l + kReach;
  } else if (IsCircle(c)) {
    *f = 0, *l = kTwoPi;
  } else {
    *f = c.f, *l = c.l;
  }
  return c.geom;
}

// The points where the reach of a meets the reach of b.
std::vector<gp_Pnt> Corners(const FreeCurve& a, const FreeCurve& b) {
  double fa, la, fb, lb;
  Handle(Geom_Curve) ga = Reach(a, &fa, &la), gb = Reach(b, &fb, &lb);
  std::vector<gp_Pnt> out;
  GeomAPI_ExtremaCurveCurve ext(ga, gb, fa, la, fb, lb);
  for (int i = 1; i <= ext.NbExtrema(); ++i)
    if (ext.Distance(i) <= kMeet) {
      gp_Pnt p, q;
      ext.Points(i, p, q);
      out.push_back(gp_Pnt((p.XYZ() + q.XYZ()) / 2));
    }
  if (out.empty() && !ext.Extrema().IsParallel()) {
    // Ends that touch are corners too (the extrema may report only one of them).
    GeomAdaptor_Curve ca(a.geom, a.f, a.l), cb(b.geom, b.f, b.l);
    for (double ta : {a.f, a.l})
      for (double tb : {b.f, b.l})
        if (ca.Value(ta).Distance(cb.Value(tb)) <= kMeet) out.push_back(ca.Value(ta));
  }
  return out;
}

// The curve brought to the corner, keeping the side of the pick.
void ToCorner(const FreeCurve& c, const gp_Pnt& corner, const gp_Pnt& pick) {
  const double tc = BasisParameter(c, corner);
  double tp = BasisParameter(c, pick);
  if (IsCircle(c)) {
    if (c.l - c.f >= kTwoPi - 1e-9) Fail(Reason::kBadValue, "a full circle has no end to bring to a corner");
    auto wrap = [&](double t) {
      while (t < c.f) t += kTwoPi;
      while (t >= c.f + kTwoPi) t -= kTwoPi;
      return t;
    };
    const double tcN = wrap(tc);
    tp = wrap(tp);
    if (tcN <= c.l) return PutInPlace(c.id, c.geom, tp < tcN ? c.f : tcN, tp < tcN ? tcN : c.l);
    // Beyond both ends: the nearer end goes on along the circle.
    const double past = tcN - c.l, before = c.f + kTwoPi - tcN;
    if (past <= before) return PutInPlace(c.id, c.geom, c.f, tcN);
    return PutInPlace(c.id, c.geom, tcN - kTwoPi, c.l);
  }
  if (!IsLine(c) && (tc < c.f - 1e-9 || tc > c.l + 1e-9)) Fail(Reason::kBadValue, "the curve does not reach the corner");
  if (tp < tc) return PutInPlace(c.id, c.geom, c.f, tc);
  PutInPlace(c.id, c.geom, tc, c.l);
}

gp_Pnt PickOf(const CmdInput& in, int field, const FreeCurve& c) {
  svxPoint p{};
  if (in.PickPoint(field, &p) || in.Values(field).front().isPick) {
    const svxPoint q = in.Values(field).front().pnt;
    return gp_Pnt(q.x, q.y, q.z);
  }
  GeomAdaptor_Curve a(c.geom, c.f, c.l);
  return a.Value((c.f + c.l) / 2);
}

int RunCvCrnrTrim(const CmdInput& in) {
  const FreeCurve a = CurveOf(in.Entity(1)), b = CurveOf(in.Entity(2));
  if (a.id == b.id) Fail(Reason::kBadValue, "one curve picked twice");
  in.NumberOr(10, 0.0);
  const gp_Pnt pa = PickOf(in, 1, a), pb = PickOf(in, 2, b);
  const std::vector<gp_Pnt> corners = Corners(a, b);
  if (corners.empty()) Fail(Reason::kNothingMade, "the curves have no corner");
  // Of several corners the one nearest to both picks.
  gp_Pnt corner = corners.front();
  for (const gp_Pnt& c : corners)
    if (c.Distance(pa) + c.Distance(pb) < corner.Distance(pa) + corner.Distance(pb)) corner = c;
  ToCorner(a, corner, pa);
  ToCorner(b, corner, pb);
  return VX_CMD_OK;
}

const bool kRows = RegisterCommands({
    {"CdCvExtnd", "curve", RunCvExtnd, "1 pick curve at the end to extend; 2 num length; 4 num; 5 num 1: both ends"},
    {"CdCvCrnrTrim", "curve", RunCvCrnrTrim, "1 pick first curve; 2 pick second curve; 10 num"},
});

}  // namespace
}  // namespace ostrel::commands
