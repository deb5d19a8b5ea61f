// Distances between points and entities, and curve-face intersection points.
#include <vector>

#include <BRepAdaptor_Curve.hxx>
#include <BRepExtrema_DistShapeShape.hxx>
#include <BRep_Tool.hxx>
#include <IntCurvesFace_Intersector.hxx>
#include <TopoDS.hxx>

#include "geom/GeomKernel.h"
#include "ostrel/geom.h"
#include "ostrel/session.h"

using namespace ostrel::geom;

namespace {
// Two intersection points closer than this are one point.
constexpr double kSameHit = 1e-6;
}  // namespace

extern "C" {

// Finds the smallest gap between the two entities' shapes and the point on each where it is
// reached. When several pairs of points tie, only the first solution is reported. Each output may
// be null, and none is written until the solution is known, so a failed call leaves the caller's
// values as they were.
OSTREL_API int cvxEntGetDistance(int idA, int idB, svxPoint* onA, svxPoint* onB, double* dist) {
  return Guard("cvxEntGetDistance", 1, [&] {
    const TopoDS_Shape a = ShapeOf(idA), b = ShapeOf(idB);
    if (a.IsNull() || b.IsNull()) return Fail("cvxEntGetDistance", Reason::kNoSuchEntity);
    BRepExtrema_DistShapeShape d(a, b);
    if (!d.IsDone() || d.NbSolution() < 1) return Fail("cvxEntGetDistance", Reason::kNoProjection);
    const gp_Pnt pa = d.PointOnShape1(1), pb = d.PointOnShape2(1);
    if (onA) *onA = {pa.X(), pa.Y(), pa.Z()};
    if (onB) *onB = {pb.X(), pb.Y(), pb.Z()};
    if (dist) *dist = d.Value();
    return 0;
  });
}

OSTREL_API int cvxIsectCrvFace(int idCurve, int idFace, int bounded, int /*option*/, int* count,
                               svxPoint** points) {
  return Guard("cvxIsectCrvFace", 1, [&] {
    const TopoDS_Edge e = EdgeOf(idCurve);
    const TopoDS_Face f = FaceOf(idFace);
    if (e.IsNull() || BRep_Tool::Degenerated(e)) return Fail("cvxIsectCrvFace", Reason::kNotACurve);
    if (f.IsNull()) return Fail("cvxIsectCrvFace", Reason::kNotAFace);
    Handle(BRepAdaptor_Curve) c = new BRepAdaptor_Curve(e);
    double f0 = c->FirstParameter(), f1 = c->LastParameter();
    // An unbounded request stretches an open curve to parameters -1e6 to 1e6. A closed curve keeps
    // its own range, which already covers it once; a longer one would only go round again.
    if (!bounded && !c->IsClosed()) {
      f0 = -1e6;
      f1 = 1e6;
    }
    std::vector<gp_Pnt> hits;
    IntCurvesFace_Intersector inter(f, 1e-7);
    inter.Perform(c, f0, f1);
    if (inter.IsDone())
      for (int i = 1; i <= inter.NbPnt(); ++i) hits.push_back(inter.Pnt(i));
    if (hits.empty()) {
      // A curve lying in the face gives the intersector nothing; it still meets the face.
      BRepExtrema_DistShapeShape d(e, f);
      // The fallback measures the edge itself, so its points stay within the edge even for an
      // unbounded request. It yields separate contact points, not the extent of the overlap.
      if (d.IsDone() && d.NbSolution() > 0 && d.Value() <= 1e-7)
        for (int i = 1; i <= d.NbSolution(); ++i) hits.push_back(d.PointOnShape1(i));
    }
    // Each hit is compared only with the points already kept, so the first of a cluster wins. Hits
    // at 0, 0.8e-6 and 1.6e-6 along a line give two points: the second is dropped, the third is
    // 1.6e-6 from the first and stays.
    std::vector<gp_Pnt> unique;
    for (const gp_Pnt& p : hits) {
      bool seen = false;
      for (const gp_Pnt& q : unique) seen = seen || p.Distance(q) <= kSameHit;
      if (!seen) unique.push_back(p);
    }
    // Finding no point is still a success: the count is 0 and the call returns 0.
    if (count) *count = static_cast<int>(unique.size());
    if (points) {
      auto* out = static_cast<svxPoint*>(cvxMemAlloc(static_cast<int>(unique.size() * sizeof(svxPoint))));
      for (size_t i = 0; i < unique.size(); ++i) out[i] = {unique[i].X(), unique[i].Y(), unique[i].Z()};
      *points = out;
    }
    return 0;
  });
}

}  // extern "C"
