// Where two curves meet: crossings, touching points, T-junctions, end-to-end contacts and the
// two ends of a stretch where the curves lie on one another.
#include <algorithm>
#include <vector>

#include <BRepAdaptor_Curve.hxx>
#include <BRepBuilderAPI_MakeVertex.hxx>
#include <BRepExtrema_DistShapeShape.hxx>
#include <BRep_Tool.hxx>
#include <Extrema_ExtPC.hxx>
#include <IntTools_CommonPrt.hxx>
#include <IntTools_EdgeEdge.hxx>
#include <TopExp.hxx>
#include <TopoDS_Vertex.hxx>

#include "model/Guard.h"
#include "model/Kernel.h"
#include "ostrel/geom.h"

using namespace ostrel::model;

namespace {

// Curves closer than this meet (mm): the model tolerance.
constexpr double kMeet = 0.01;
// Shorter common stretches are one touching point, longer ones an overlap with two ends (mm).
constexpr double kOverlap = 2 * kMeet;

void AddOnce(std::vector<gp_Pnt>& pts, const gp_Pnt& p) {
  for (const gp_Pnt& q : pts)
    if (q.Distance(p) <= kMeet) return;
  pts.push_back(p);
}

// Distance from p to the bounded curve.
double DistanceTo(const BRepAdaptor_Curve& c, const gp_Pnt& p) {
  double best = std::min(p.Distance(c.Value(c.FirstParameter())), p.Distance(c.Value(c.LastParameter())));
  Extrema_ExtPC ext(p, c, c.FirstParameter(), c.LastParameter());
  if (ext.IsDone())
    for (int i = 1; i <= ext.NbExt(); ++i) best = std::min(best, std::sqrt(ext.SquareDistance(i)));
  return best;
}

// The crossings and overlaps the kernel finds between the curves themselves.
void KernelContacts(const TopoDS_Edge& a, const TopoDS_Edge& b, std::vector<gp_Pnt>& pts) {
  IntTools_EdgeEdge ee(a, b);
  ee.Perform();
  if (!ee.IsDone()) return;
  BRepAdaptor_Curve ca(a);
  const IntTools_SequenceOfCommonPrts& parts = ee.CommonParts();
  // A stretch may come in adjoining parts: they are joined before their ends are taken.
  std::vector<std::pair<double, double>> ranges;
  std::vector<double> crossings;
  for (int i = 1; i <= parts.Length(); ++i) {
    const IntTools_CommonPrt& part = parts(i);
    if (part.Type() == TopAbs_VERTEX) {
      crossings.push_back(part.VertexParameter1());
      continue;
    }
    double t0 = 0, t1 = 0;
    part.Range1(t0, t1);
    ranges.push_back({std::min(t0, t1), std::max(t0, t1)});
  }
  std::sort(ranges.begin(), ranges.end());
  std::vector<std::pair<double, double>> joined;
  for (const auto& r : ranges)
    if (!joined.empty() && ca.Value(joined.back().second).Distance(ca.Value(r.first)) <= kMeet)
      joined.back().second = std::max(joined.back().second, r.second);
    else
      joined.push_back(r);
  // A point the kernel reports inside a stretch is no crossing of its own.
  for (double t : crossings) {
    bool inside = false;
    for (const auto& [t0, t1] : joined) inside = inside || (t > t0 && t < t1);
    if (!inside) AddOnce(pts, ca.Value(t));
  }
  for (const auto& [t0, t1] : joined) {
    const gp_Pnt p0 = ca.Value(t0), p1 = ca.Value(t1);
    if (p0.Distance(p1) < kOverlap) {
      AddOnce(pts, ca.Value(0.5 * (t0 + t1)));
    } else {
      AddOnce(pts, p0);
      AddOnce(pts, p1);
    }
  }
}

}  // namespace

extern "C" OSTREL_API int cvxIsectCrvCrv(int idA, int idB, int /*bounded*/, int* count, svxPoint** points) {
  if (count) *count = 0;
  if (points) *points = nullptr;
  return Guard("cvxIsectCrvCrv", 1, [&] {
    if (!count || !points) Fail(Fault::kBadArgument, "count or point array");
    const TopoDS_Edge a = NeedCurve(idA), b = NeedCurve(idB);
    if (BRep_Tool::Degenerated(a) || BRep_Tool::Degenerated(b)) Fail(Fault::kWrongClass, "a degenerate curve");
    std::vector<gp_Pnt> pts;
    KernelContacts(a, b, pts);
    // Ends that lie on the other curve within the tolerance: T-junctions and end contacts the
    // exact intersection misses by a hair.
    const BRepAdaptor_Curve ca(a), cb(b);
    for (const gp_Pnt& p : {ca.Value(ca.FirstParameter()), ca.Value(ca.LastParameter())})
      if (DistanceTo(cb, p) <= kMeet) AddOnce(pts, p);
    for (const gp_Pnt& p : {cb.Value(cb.FirstParameter()), cb.Value(cb.LastParameter())})
      if (DistanceTo(ca, p) <= kMeet) AddOnce(pts, p);
    // A point with the other curve on both sides of it lies inside a stretch the two share:
    // only the stretch's ends are contacts.
    std::vector<gp_Pnt> kept;
    for (const gp_Pnt& p : pts) {
      Extrema_ExtPC ext(p, ca, ca.FirstParameter(), ca.LastParameter());
      bool inside = false;
      if (ext.IsDone() && ext.NbExt() > 0) {
        const double t = ext.Point(1).Parameter();
        gp_Pnt q;
        gp_Vec d;
        ca.D1(t, q, d);
        const double step = d.Magnitude() > 1e-12 ? 2 * kOverlap / d.Magnitude() : 0.0;
        const double before = t - step, after = t + step;
        inside = step > 0 && before > ca.FirstParameter() && after < ca.LastParameter() &&
                 DistanceTo(cb, ca.Value(before)) <= kMeet && DistanceTo(cb, ca.Value(after)) <= kMeet;
      }
      if (!inside) kept.push_back(p);
    }
    pts.swap(kept);
    if (pts.empty()) {
      // Touching without crossing (a line tangent to a circle) within the tolerance.
      BRepExtrema_DistShapeShape d(a, b);
      if (d.IsDone() && d.NbSolution() > 0 && d.Value() <= kMeet)
        for (int i = 1; i <= d.NbSolution(); ++i) AddOnce(pts, d.PointOnShape1(i));
    }
    *count = static_cast<int>(pts.size());
    if (!pts.empty()) {
      auto* out = static_cast<svxPoint*>(cvxMemAlloc(static_cast<int>(pts.size() * sizeof(svxPoint))));
      for (size_t i = 0; i < pts.size(); ++i) out[i] = ToSvx(pts[i]);
      *points = out;
    }
    return 0;
  });
}
