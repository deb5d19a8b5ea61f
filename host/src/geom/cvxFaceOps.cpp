// Projection onto faces, cylinders and sewing of open edges.
#include <cstring>

#include <BRepBuilderAPI_Sewing.hxx>
#include <BRepTools_ReShape.hxx>
#include <ShapeBuild_ReShape.hxx>
#include <BRepPrimAPI_MakeCylinder.hxx>
#include <BRep_Tool.hxx>
#include <GeomAPI_ProjectPointOnSurf.hxx>
#include <Geom_Surface.hxx>
#include <ShapeFix_Shape.hxx>

#include "model/Kernel.h"
#include "geom/GeomKernel.h"
#include "ostrel/geom.h"

using namespace ostrel::geom;
namespace model = ostrel::model;

extern "C" {

// Projects onto the surface beneath the face and returns the parameters of the nearest foot. The
// face's boundary is not consulted, so u and v may lie outside the trimmed region; cvxPntProject
// is the call that tests each foot against the boundary.
OSTREL_API int cvxFacePntProj(int idFace, const svxPoint* p, double* u, double* v) {
  return Guard("cvxFacePntProj", 1, [&] {
    const TopoDS_Face f = FaceOf(idFace);
    if (f.IsNull() || !p) return Fail("cvxFacePntProj", Reason::kNotAFace);
    Handle(Geom_Surface) srf = BRep_Tool::Surface(f);
    GeomAPI_ProjectPointOnSurf proj(gp_Pnt(p->x, p->y, p->z), srf);
    if (!proj.IsDone() || proj.NbPoints() < 1) return Fail("cvxFacePntProj", Reason::kNoProjection);
    double pu = 0, pv = 0;
    proj.LowerDistanceParameters(pu, pv);
    if (u) *u = pu;
    if (v) *v = pv;
    return 0;
  });
}

OSTREL_API int cvxPartCyl(const svxCylRec* rec, int* idShape) {
  return Guard("cvxPartCyl", 1, [&] {
    if (idShape) *idShape = 0;
    // Written as "not greater than zero" so that a NaN radius or height is refused too; a test for
    // <= 0 would let it through.
    if (!rec || !(rec->radius > 0) || !(rec->height > 0)) return Fail("cvxPartCyl", Reason::kDegenerate);
    gp_Vec axis(rec->axis.x, rec->axis.y, rec->axis.z);
    // gp_Dir raises an exception on a zero-length vector, so a record without an axis gets +Z.
    if (axis.Magnitude() < 1e-12) axis = gp_Vec(0, 0, 1);
    BRepPrimAPI_MakeCylinder mk(gp_Ax2(gp_Pnt(rec->centre.x, rec->centre.y, rec->centre.z), gp_Dir(axis)),
                                rec->radius, rec->height);
    mk.Build();
    if (!mk.IsDone()) return Fail("cvxPartCyl", Reason::kBuildFailed);
    model::Store& s = model::TheStore();
    // The store operation opens only once the solid exists, so a refused or failed build has
    // touched nothing in the store.
    model::Store::Op op(s, "cylinder");
    char name[32] = {0};
    // Copies at most 31 characters; the zeroed array keeps the last byte as terminator when the
    // name is longer.
    std::strncpy(name, rec->name, sizeof name - 1);
    const model::Id id = s.AddShape(mk.Shape(), name);
    op.Commit();
    if (idShape) *idShape = id;
    return 0;
  });
}

// The edges serve to identify one shape: all must belong to the same owner, and it is that whole
// shape which is sewn with the given tolerance. The edge list does not limit where sewing may
// join.
OSTREL_API int cvxPartSew(double tol, int count, const int* edges, int* result) {
  return Guard("cvxPartSew", 1, [&] {
    if (count < 1 || !edges) return Fail("cvxPartSew", Reason::kNoSuchEntity);
    model::Store& s = model::TheStore();
    model::EntPtr first = s.Find(edges[0], model::kEdge);
    if (!first) return Fail("cvxPartSew", Reason::kNotACurve);
    const model::Id owner = first->owner;
    for (int i = 1; i < count; ++i) {
      model::EntPtr e = s.Find(edges[i], model::kEdge);
      if (!e || e->owner != owner) return Fail("cvxPartSew", Reason::kNotACurve);
    }
    model::EntPtr shape = s.Find(owner, model::kShape);
    if (!shape) return Fail("cvxPartSew", Reason::kNoSuchEntity);
    BRepBuilderAPI_Sewing sew(tol);
    sew.Add(shape->shape);
    sew.Perform();
    TopoDS_Shape sewn = sew.SewedShape();
    // The history records what became of the original faces and edges during sewing, and Replace
    // needs it along with the new shape.
    Handle(BRepTools_History) hist = sew.GetContext()->History();
    if (sewn.IsNull()) return Fail("cvxPartSew", Reason::kBuildFailed);
    if (!model::IsValidShape(sewn)) {
      ShapeFix_Shape fix(sewn);
      fix.Perform();
      sewn = fix.Shape();
      if (!model::IsValidShape(sewn)) return Fail("cvxPartSew", Reason::kInvalidShape);
      // The repair changes the sewn shape again, so its history is chained onto the first. Without
      // this the record would end at the shape before repair, not at the one stored.
      hist->Merge(fix.Context()->History());
    }
    // Every check that can refuse the result comes before this point, so the owner is replaced
    // only by a valid shape.
    model::Store::Op op(s, "sew");
    const model::Id id = s.Replace({owner}, sewn, hist);
    op.Commit();
    if (result) *result = id;
    return 0;
  });
}

}  // extern "C"
