// A curve cut at the feet of points on it. The first piece keeps the curve's id, the others are
// new entities, so "the curve and what is new since the count" and "what is new" both list
// every piece once.
#include <algorithm>
#include <cmath>
#include <vector>

#include <BRepAdaptor_Curve.hxx>
#include <BRepBuilderAPI_MakeEdge.hxx>
#include <BRep_Tool.hxx>
#include <Extrema_ExtPC.hxx>
#include <GCPnts_AbscissaPoint.hxx>
#include <Geom_Curve.hxx>
#include <TopoDS.hxx>

#include "model/Guard.h"
#include "model/Kernel.h"
#include "ostrel/geom.h"

using namespace ostrel::model;

namespace {

// Cuts nearer than this (along the curve, mm) to an end or to each other are one cut or none.
constexpr double kSameCut = 0.01;

// Parameter of the point of the bounded curve nearest to p.
double FootParameter(const BRepAdaptor_Curve& c, const gp_Pnt& p) {
  const double f = c.FirstParameter(), l = c.LastParameter();
  double bestT = p.Distance(c.Value(f)) <= p.Distance(c.Value(l)) ? f : l;
  double bestD = p.Distance(c.Value(bestT));
  Extrema_ExtPC ext(p, c, f, l);
  if (ext.IsDone())
    for (int i = 1; i <= ext.NbExt(); ++i)
      if (std::sqrt(ext.SquareDistance(i)) < bestD) {
        bestD = std::sqrt(ext.SquareDistance(i));
        bestT = ext.Point(i).Parameter();
      }
  return bestT;
}

// The cut parameters in curve order, repeats and cuts at the curve's own ends dropped (a closed
// curve has no ends: a cut at its seam counts).
std::vector<double> Cuts(const BRepAdaptor_Curve& c, int count, const svxPoint* pts, bool closed) {
  const double f = c.FirstParameter(), l = c.LastParameter();
  const double total = GCPnts_AbscissaPoint::Length(c, f, l);
  std::vector<std::pair<double, double>> cuts;  // length from the start, parameter
  for (int i = 0; i < count; ++i) {
    double t = FootParameter(c, ToPnt(pts[i]));
    double s = GCPnts_AbscissaPoint::Length(c, f, t);
    if (closed && (s < kSameCut || total - s < kSameCut)) s = 0.0, t = f;
    cuts.push_back({s, t});
  }
  std::sort(cuts.begin(), cuts.end());
  std::vector<double> out;
  double last = -1.0;
  for (const auto& [s, t] : cuts) {
    if (!closed && (s < kSameCut || total - s < kSameCut)) continue;
    if (last >= 0 && s - last < kSameCut) continue;
    out.push_back(t);
    last = s;
  }
  return out;
}

TopoDS_Edge Piece(const Handle(Geom_Curve)& g, double t0, double t1, bool reversed) {
  BRepBuilderAPI_MakeEdge mk(g, t0, t1);
  if (!mk.IsDone()) Fail(Fault::kNotDone, "curve piece");
  TopoDS_Edge e = mk.Edge();
  if (reversed) e.Reverse();
  return e;
}

}  // namespace

extern "C" OSTREL_API int cvxPartCrvSplitAtPnts(int idCurve, int count, const svxPoint* pts, int* pieceCount,
                                                int** pieces) {
  return Guard("cvxPartCrvSplitAtPnts", 1, [&] {
    EntPtr src = NeedEntity(idCurve);
    if (!IsCurveClass(src->cls)) Fail(Fault::kWrongClass, "entity " + std::to_string(idCurve) + " is no free curve");
    if (count < 0 || (count > 0 && !pts)) Fail(Fault::kBadArgument, "points");
    const TopoDS_Edge e = TopoDS::Edge(src->shape);
    const BRepAdaptor_Curve c(e);
    double f = 0, l = 0;
    Handle(Geom_Curve) g = BRep_Tool::Curve(e, f, l);
    if (g.IsNull()) Fail(Fault::kWrongClass, "a curve without geometry");
    const bool closed = g->IsPeriodic() && BRep_Tool::IsClosed(e);
    const std::vector<double> cuts = Cuts(c, count, pts, closed);
    std::vector<TopoDS_Edge> made;
    if (closed) {
      const double period = g->Period();
      for (size_t i = 0; i + 1 < cuts.size(); ++i) made.push_back(Piece(g, cuts[i], cuts[i + 1], false));
      if (cuts.size() > 1) made.push_back(Piece(g, cuts.back(), cuts.front() + period, false));
    } else if (!cuts.empty()) {
      double from = f;
      for (double t : cuts) {
        made.push_back(Piece(g, from, t, false));
        from = t;
      }
      made.push_back(Piece(g, from, l, false));
    }
    if (e.Orientation() == TopAbs_REVERSED) {
      std::reverse(made.begin(), made.end());
      for (TopoDS_Edge& m : made) m.Reverse();
    }
    std::vector<Id> ids;
    if (!made.empty()) {
      Store& s = TheStore();
      Store::Op op(s, "split");
      // Pieces take the display colour once one is set, else the curve's own.
      const int disp = s.dispColor[1];
      s.Update(idCurve, [&](Entity& x) {
        x.shape = made[0];
        x.cls = CurveClassOf(made[0]);
        if (disp >= 0) x.color = disp, x.hasRgb = false;
      });
      ids.push_back(idCurve);
      for (size_t i = 1; i < made.size(); ++i) {
        const Id id = s.AddCurve(made[i]);
        s.Update(id, [&](Entity& x) {
          x.layer = src->layer;
          x.color = disp >= 0 ? disp : src->color;
          x.hasRgb = disp < 0 && src->hasRgb;
          std::copy(src->rgb, src->rgb + 3, x.rgb);
          x.record = src->record;
        });
        ids.push_back(id);
      }
      op.Commit();
    }
    if (pieceCount) *pieceCount = static_cast<int>(ids.size());
    if (pieces) {
      int* out = static_cast<int*>(cvxMemAlloc(static_cast<int>(ids.size() * sizeof(int))));
      std::copy(ids.begin(), ids.end(), out);
      *pieces = out;
    }
    return 0;
  });
}
