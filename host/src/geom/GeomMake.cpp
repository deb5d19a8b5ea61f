// Solids and sheets for tests and sample jobs: cylinders, cones, spheres and planar sheets.
#include <BRepBuilderAPI_MakeFace.hxx>
#include <BRep_Builder.hxx>
#include <TopoDS_Compound.hxx>
#include <BRepBuilderAPI_MakePolygon.hxx>
#include <BRepBuilderAPI_Sewing.hxx>
#include <BRepPrimAPI_MakeCone.hxx>
#include <BRepPrimAPI_MakeCylinder.hxx>
#include <BRepPrimAPI_MakeSphere.hxx>
#include <gp_Ax2.hxx>

#include "model/Kernel.h"
#include "geom/GeomKernel.h"
#include "ostrel/geom.h"

namespace ostrel {
namespace {

// Primitives come out of the kernel valid; sheets from the caller's polygons are checked.
int AddBody(const char* fn, const TopoDS_Shape& body, int* idShape, bool check) {
  // A null shape is refused whatever check says, while the validity test runs only when check is
  // set. Both cases return before the store is opened, so a refused body leaves no entity behind.
  if (body.IsNull() || (check && !model::IsValidShape(body)))
    return geom::Fail(fn, geom::Reason::kInvalidShape);
  model::Store& s = model::TheStore();
  model::Store::Op op(s, "shape");
  // The shape is added between the opening of the operation and its Commit, and the id goes to the
  // caller only after the Commit. A null idShape is allowed and just means the caller does not
  // want the id.
  const model::Id id = s.AddShape(body);
  op.Commit();
  if (idShape) *idShape = id;
  return 0;
}

// Only the direction of axis counts, since gp_Dir normalises it: (0,0,5) and (0,0,1) give the same
// result. A vector shorter than 1e-12 returns false with out untouched, because gp_Dir raises an
// exception on a zero vector.
bool Axis(const svxPoint& base, const svxPoint& axis, gp_Ax2& out) {
  const gp_Vec v(axis.x, axis.y, axis.z);
  if (v.Magnitude() < 1e-12) return false;
  out = gp_Ax2(gp_Pnt(base.x, base.y, base.z), gp_Dir(v));
  return true;
}

}  // namespace

int MakeCylinder(const svxPoint& base, const svxPoint& axis, double radius, double height, int* idShape) {
  return geom::Guard("MakeCylinder", 1, [&] {
    gp_Ax2 ax;
    // The comparisons are written as !(x > 0) so that a NaN is refused along with zero and
    // negative values.
    if (!Axis(base, axis, ax) || !(radius > 0) || !(height > 0))
      return geom::Fail("MakeCylinder", geom::Reason::kDegenerate);
    BRepPrimAPI_MakeCylinder mk(ax, radius, height);
    mk.Build();
    if (!mk.IsDone()) return geom::Fail("MakeCylinder", geom::Reason::kBuildFailed);
    return AddBody("MakeCylinder", mk.Shape(), idShape, false);
  });
}

int MakeCone(const svxPoint& base, const svxPoint& axis, double r1, double r2, double height, int* idShape) {
  return geom::Guard("MakeCone", 1, [&] {
    gp_Ax2 ax;
    // A radius of zero is allowed here and gives a pointed end: r1 = 5, r2 = 0 puts the apex at
    // base plus height along the axis.
    if (!Axis(base, axis, ax) || r1 < 0 || r2 < 0 || !(height > 0))
      return geom::Fail("MakeCone", geom::Reason::kDegenerate);
    BRepPrimAPI_MakeCone mk(ax, r1, r2, height);
    mk.Build();
    if (!mk.IsDone()) return geom::Fail("MakeCone", geom::Reason::kBuildFailed);
    return AddBody("MakeCone", mk.Shape(), idShape, false);
  });
}

int MakeSphere(const svxPoint& centre, double radius, int* idShape) {
  return geom::Guard("MakeSphere", 1, [&] {
    if (!(radius > 0)) return geom::Fail("MakeSphere", geom::Reason::kDegenerate);
    BRepPrimAPI_MakeSphere mk(gp_Pnt(centre.x, centre.y, centre.z), radius);
    mk.Build();
    if (!mk.IsDone()) return geom::Fail("MakeSphere", geom::Reason::kBuildFailed);
    return AddBody("MakeSphere", mk.Shape(), idShape, false);
  });
}

// Each polygon becomes one face, and the first polygon that fails ends the call before anything is
// stored. The faces go into both the sewing tool and a plain compound, and sewn decides at the end
// which of the two is kept.
int MakePlanarSheet(const std::vector<std::vector<svxPoint>>& polygons, int* idShape, bool sewn) {
  return geom::Guard("MakePlanarSheet", 1, [&] {
    if (polygons.empty()) return geom::Fail("MakePlanarSheet", geom::Reason::kDegenerate);
    BRepBuilderAPI_Sewing sew(1e-6);
    BRep_Builder builder;
    TopoDS_Compound loose;
    builder.MakeCompound(loose);
    for (const auto& poly : polygons) {
      BRepBuilderAPI_MakePolygon mp;
      for (const svxPoint& p : poly) mp.Add(gp_Pnt(p.x, p.y, p.z));
      // Close adds the edge from the last point back to the first, so callers need not repeat the
      // first point.
      mp.Close();
      if (!mp.IsDone()) return geom::Fail("MakePlanarSheet", geom::Reason::kDegenerate);
      // The true flag accepts plane surfaces only, so a polygon whose points leave one plane fails
      // here instead of getting a curved face.
      BRepBuilderAPI_MakeFace mf(mp.Wire(), Standard_True);
      if (!mf.IsDone()) return geom::Fail("MakePlanarSheet", geom::Reason::kBuildFailed);
      sew.Add(mf.Face());
      builder.Add(loose, mf.Face());
    }
    if (!sewn) return AddBody("MakePlanarSheet", loose, idShape, true);
    // Sewing merges borders that coincide within 1e-6, so neighbouring faces come to share edges;
    // in the loose compound each face keeps its own.
    sew.Perform();
    return AddBody("MakePlanarSheet", sew.SewedShape(), idShape, true);
  });
}

}  // namespace ostrel
