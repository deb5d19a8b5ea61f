// Whether a point lies on an edge or a free curve, with one probe kept per curve.
#include <algorithm>
#include <cmath>
#include <unordered_map>

#include <BRepAdaptor_Curve.hxx>
#include <BRepBndLib.hxx>
#include <BRep_Tool.hxx>
#include <Bnd_Box.hxx>
#include <Extrema_ExtPC.hxx>
#include <TopExp.hxx>
#include <TopoDS_Vertex.hxx>

#include "geom/GeomKernel.h"
#include "ostrel/geom.h"

using namespace ostrel::geom;

namespace {

// How near the curve a point counts as on it, mm.
constexpr double kOnTol = 0.001;
constexpr size_t kMaxKept = 50000;

// Callers test every hit of a ray against every edge of the face it hit, so most points are
// far from most edges: the box answers those, the projection only the near ones.
struct CurveProbe {
  TopoDS_Edge edge;
  Bnd_Box box;
  Handle(BRepAdaptor_Curve) curve;  // null for a degenerated edge (a point)
  gp_Pnt start, end;
};

std::unordered_map<int, CurveProbe>& Kept() {
  static std::unordered_map<int, CurveProbe> kept;
  return kept;
}

const CurveProbe& ProbeOf(int id, const TopoDS_Edge& e) {
  auto& kept = Kept();
  auto it = kept.find(id);
  if (it != kept.end() && it->second.edge.IsEqual(e)) return it->second;
  if (it == kept.end() && kept.size() >= kMaxKept) kept.clear();
  CurveProbe p;
  p.edge = e;
  TopoDS_Vertex v0, v1;
  TopExp::Vertices(e, v0, v1);
  if (!v0.IsNull()) p.start = BRep_Tool::Pnt(v0);
  if (!v1.IsNull()) p.end = BRep_Tool::Pnt(v1);
  if (!BRep_Tool::Degenerated(e)) {
    p.curve = new BRepAdaptor_Curve(e);
    p.start = p.curve->Value(p.curve->FirstParameter());
    p.end = p.curve->Value(p.curve->LastParameter());
    BRepBndLib::Add(e, p.box, false);
  } else {
    p.box.Add(p.start);
  }
  p.box.Enlarge(kOnTol);
  CurveProbe& slot = kept[id];
  slot = std::move(p);
  return slot;
}

}  // namespace

extern "C" {

OSTREL_API int cvxPntIsOn(const svxPoint* p, int idCurve) {
  return Guard("cvxPntIsOn", 0, [&] {
    const TopoDS_Edge e = EdgeOf(idCurve);
    if (e.IsNull()) {
      Fail("cvxPntIsOn", Reason::kNotACurve);
      return 0;
    }
    if (!p) return 0;
    const gp_Pnt q(p->x, p->y, p->z);
    const CurveProbe& probe = ProbeOf(idCurve, e);
    if (probe.box.IsOut(q)) return 0;
    double best = std::min(q.Distance(probe.start), q.Distance(probe.end));
    if (!probe.curve.IsNull() && best > kOnTol) {
      Extrema_ExtPC ext(q, *probe.curve, probe.curve->FirstParameter(), probe.curve->LastParameter());
      if (ext.IsDone())
        for (int i = 1; i <= ext.NbExt(); ++i) best = std::min(best, std::sqrt(ext.SquareDistance(i)));
    }
    return best <= kOnTol ? 1 : 0;
  });
}

}  // extern "C"
