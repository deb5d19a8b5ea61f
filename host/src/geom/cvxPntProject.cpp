// A point projected onto a datum plane or onto a bounded face.
#include <algorithm>
#include <vector>

#include <BRepClass_FaceClassifier.hxx>
#include <BRep_Tool.hxx>
#include <ElSLib.hxx>
#include <GeomAPI_ProjectPointOnSurf.hxx>
#include <Geom_Surface.hxx>
#include <gp_Pln.hxx>

#include "geom/GeomKernel.h"
#include "ostrel/geom.h"

using namespace ostrel::geom;

namespace {
// How far outside its boundary a foot may lie and still count as on the face (mm).
constexpr double kOnBoundary = 1e-6;
}  // namespace

extern "C" OSTREL_API int cvxPntProject(const svxPoint* p, int idEnt, svxPoint* out) {
  return Guard("cvxPntProject", 1, [&] {
    if (!p || !out) return Fail("cvxPntProject", Reason::kBadRecord);
    const gp_Pnt q(p->x, p->y, p->z);
    ostrel::model::EntPtr e = ostrel::model::TheStore().Find(idEnt);
    if (!e) return Fail("cvxPntProject", Reason::kNoSuchEntity);
    if (e->cls == ostrel::model::kDatum) {
      const gp_Pln plane(e->frame);
      double u = 0, v = 0;
      ElSLib::Parameters(plane, q, u, v);
      const gp_Pnt foot = ElSLib::Value(u, v, plane);
      *out = {foot.X(), foot.Y(), foot.Z()};
      return 0;
    }
    const TopoDS_Face f = FaceOf(idEnt);
    if (f.IsNull()) return Fail("cvxPntProject", Reason::kNotAFace);
    GeomAPI_ProjectPointOnSurf proj(q, BRep_Tool::Surface(f));
    // The nearest foot that lies on the trimmed face; a point whose feet all fall outside the
    // boundary does not project onto the face.
    std::vector<int> order(proj.NbPoints());
    for (int i = 0; i < proj.NbPoints(); ++i) order[i] = i + 1;
    std::sort(order.begin(), order.end(),
              [&](int a, int b) { return proj.Distance(a) < proj.Distance(b); });
    for (int i : order) {
      double u = 0, v = 0;
      proj.Parameters(i, u, v);
      BRepClass_FaceClassifier cls(f, gp_Pnt2d(u, v), kOnBoundary);
      if (cls.State() != TopAbs_IN && cls.State() != TopAbs_ON) continue;
      const gp_Pnt foot = proj.Point(i);
      *out = {foot.X(), foot.Y(), foot.Z()};
      return 0;
    }
    return Fail("cvxPntProject", Reason::kNoProjection);
  });
}
