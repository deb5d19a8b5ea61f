// Free-form sheets for tests and sample jobs.
#include <BRepBuilderAPI_MakeFace.hxx>
#include <GeomAPI_PointsToBSplineSurface.hxx>
#include <Geom_BSplineSurface.hxx>
#include <Precision.hxx>
#include <TColgp_Array2OfPnt.hxx>

#include "geom/GeomKernel.h"
#include "ostrel/geom.h"

namespace ostrel {

// The points form a grid, one inner vector per row, and a single B-spline face is fitted to it. At
// least two rows of two points are needed.
int MakeSplineSheet(const std::vector<std::vector<svxPoint>>& rows, int* idShape) {
  return geom::Guard("MakeSplineSheet", 1, [&] {
    // Cleared first, so every failure return below leaves the caller with 0 rather than a stale
    // id.
    if (idShape) *idShape = 0;
    if (rows.size() < 2 || rows[0].size() < 2) return geom::Fail("MakeSplineSheet", geom::Reason::kDegenerate);
    // The array counts from 1, so rows[0][0] lands in pts(1, 1). Its width comes from the first
    // row, which is why each row's length is compared before its points are copied.
    TColgp_Array2OfPnt pts(1, (int)rows.size(), 1, (int)rows[0].size());
    for (size_t i = 0; i < rows.size(); ++i) {
      if (rows[i].size() != rows[0].size()) return geom::Fail("MakeSplineSheet", geom::Reason::kDegenerate);
      for (size_t j = 0; j < rows[i].size(); ++j)
        pts((int)i + 1, (int)j + 1) = gp_Pnt(rows[i][j].x, rows[i][j].y, rows[i][j].z);
    }
    // The fit is an approximation within the library's default tolerance, so the surface may pass
    // close to the points rather than exactly through them.
    GeomAPI_PointsToBSplineSurface fit(pts);
    if (!fit.IsDone()) return geom::Fail("MakeSplineSheet", geom::Reason::kBuildFailed);
    BRepBuilderAPI_MakeFace mk(fit.Surface(), Precision::Confusion());
    if (!mk.IsDone()) return geom::Fail("MakeSplineSheet", geom::Reason::kBuildFailed);
    model::Store& s = model::TheStore();
    model::Store::Op op(s, "shape");
    const model::Id id = s.AddShape(mk.Face());
    op.Commit();
    if (idShape) *idShape = id;
    return 0;
  });
}

}  // namespace ostrel
