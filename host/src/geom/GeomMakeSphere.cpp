// Spheres for tests and sample jobs: solids whose only face is curved.
#include <BRepCheck_Analyzer.hxx>
#include <BRepPrimAPI_MakeSphere.hxx>

#include "geom/GeomKernel.h"
#include "ostrel/geom.h"

namespace ostrel {

// The solid is checked before the store is opened, so a sphere that fails the analyzer leaves no
// entity and does not touch *idShape.
int MakeSphere(const svxPoint& centre, double radius, int* idShape) {
  return geom::Guard("MakeSphere", 1, [&] {
    // Written as a negation so that a NaN radius is refused too.
    if (!(radius > 0)) return geom::Fail("MakeSphere", geom::Reason::kDegenerate);
    BRepPrimAPI_MakeSphere mk(gp_Pnt(centre.x, centre.y, centre.z), radius);
    mk.Build();
    if (!mk.IsDone()) return geom::Fail("MakeSphere", geom::Reason::kBuildFailed);
    const TopoDS_Shape body = mk.Shape();
    if (!BRepCheck_Analyzer(body).IsValid()) return geom::Fail("MakeSphere", geom::Reason::kInvalidShape);
    model::Store& s = model::TheStore();
    model::Store::Op op(s, "shape");
    const model::Id id = s.AddShape(body);
    op.Commit();
    // The id is handed out only after the Commit; a null idShape is accepted.
    if (idShape) *idShape = id;
    return 0;
  });
}

}  // namespace ostrel
