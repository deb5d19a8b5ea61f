// cvxPartRectangle: four line curves around a rectangle.
#include <BRepBuilderAPI_MakeEdge.hxx>

#include "commands/CmdKernel.h"
#include "ostrel/bridge.h"
#include "ostrel/session.h"
#include "session/host_internal.h"

namespace {

gp_Pnt Pnt(const svxPoint& p) { return gp_Pnt(p.x, p.y, p.z); }

// Corners in order around the rectangle; false when the points span none.
bool Corners(const svxRectangle& r, gp_Pnt c[4]) {
  gp_Vec a, b;
  gp_Pnt base;
  if (r.byCentre) {
    // p2 and p3 are mid-points of two sides: half the width and half the height from the centre.
    base = Pnt(r.p1);
    a = gp_Vec(base, Pnt(r.p2));
    b = gp_Vec(base, Pnt(r.p3));
    c[0] = base.Translated(-a - b);
    c[1] = base.Translated(a - b);
    c[2] = base.Translated(a + b);
    c[3] = base.Translated(-a + b);
  } else {
    // Three consecutive corners; the fourth closes the parallelogram.
    c[0] = Pnt(r.p1);
    c[1] = Pnt(r.p2);
    c[2] = Pnt(r.p3);
    c[3] = c[0].Translated(gp_Vec(c[1], c[2]));
    a = gp_Vec(c[0], c[1]);
    b = gp_Vec(c[1], c[2]);
  }
  return a.Magnitude() > 1e-7 && b.Magnitude() > 1e-7 && a.Crossed(b).Magnitude() > 1e-10;
}

}  // namespace

extern "C" int cvxPartRectangle(const svxRectangle* rec, int* count, int** ids) {
  if (count) *count = 0;
  if (ids) *ids = nullptr;
  return ostrel::Guarded("cvxPartRectangle", 1, [&]() -> int {
    gp_Pnt c[4];
    if (!rec || !Corners(*rec, c)) {
      ostrelLog("host", "cvxPartRectangle: the points span no rectangle");
      return 1;
    }
    auto& store = ostrel::model::TheStore();
    ostrel::model::Store::Op op(store, "rectangle");
    std::vector<int> lines;
    for (int i = 0; i < 4; ++i)
      lines.push_back(store.AddCurve(BRepBuilderAPI_MakeEdge(c[i], c[(i + 1) % 4]).Edge()));
    op.Commit();
    if (count) *count = 4;
    if (ids) {
      *ids = static_cast<int*>(cvxMemAlloc(4 * sizeof(int)));
      std::copy(lines.begin(), lines.end(), *ids);
    }
    return 0;
  });
}
