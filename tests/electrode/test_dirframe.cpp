// Direction frames, view frames and reference boxes of electrodes from the loaded plug-in.
#include <cmath>
#include <string>
#include <vector>

#include "ostrel/view.h"
#include "test_design_support.h"

namespace {

using DirFn = void (*)(int, svxMatrix*);
using RefBoxFn = int (*)(ElecInfo, svxBndBox*);
using RefOffsetFn = int (*)(ElecInfo, double*, double*);

svxPoint Column(const svxMatrix& m, int c) { return {m.xx[0][c], m.xx[1][c], m.xx[2][c]}; }

svxPoint Cross(const svxPoint& a, const svxPoint& b) {
  return {a.y * b.z - a.z * b.y, a.z * b.x - a.x * b.z, a.x * b.y - a.y * b.x};
}

#define EXPECT_VEC(v, X, Y, Z)          \
  do {                                  \
    EXPECT_NEAR((v).x, X, 1e-9);        \
    EXPECT_NEAR((v).y, Y, 1e-9);        \
    EXPECT_NEAR((v).z, Z, 1e-9);        \
  } while (0)

class DirFrameTest : public DesignTest {};

TEST_F(DirFrameTest, EachCodeTurnsToItsAxesAndEveryFrameIsARotation) {
  const struct {
    int dir;
    svxPoint x, y, z;
  } cases[] = {{1, {-1, 0, 0}, {0, 1, 0}, {0, 0, -1}}, {2, {1, 0, 0}, {0, 1, 0}, {0, 0, 1}},
               {3, {0, 0, 1}, {0, 1, 0}, {-1, 0, 0}},  {4, {0, 0, -1}, {0, 1, 0}, {1, 0, 0}},
               {5, {1, 0, 0}, {0, 0, 1}, {0, -1, 0}},  {6, {-1, 0, 0}, {0, 0, 1}, {0, 1, 0}},
               {0, {1, 0, 0}, {0, 1, 0}, {0, 0, 1}},   {7, {1, 0, 0}, {0, 1, 0}, {0, 0, 1}}};
  auto frameOf = Fn<DirFn>("GetElecDirMatrix");
  for (const auto& c : cases) {
    SCOPED_TRACE("code " + std::to_string(c.dir));
    svxMatrix m;
    cvxMatInit(&m);
    m.identity = 77;  // the header is the caller's
    m.xx[0][3] = 5, m.xx[1][3] = 6, m.xx[2][3] = 7;
    frameOf(c.dir, &m);
    EXPECT_EQ(m.identity, 77);
    EXPECT_VEC(Column(m, 0), c.x.x, c.x.y, c.x.z);
    EXPECT_VEC(Column(m, 1), c.y.x, c.y.y, c.y.z);
    EXPECT_VEC(Column(m, 2), c.z.x, c.z.y, c.z.z);
    EXPECT_VEC(Column(m, 3), 0, 0, 0);
    const svxPoint z = Cross(Column(m, 0), Column(m, 1));
    EXPECT_VEC(z, c.z.x, c.z.y, c.z.z);
  }
}

TEST_F(DirFrameTest, TheViewLooksFromTheCodesSideAndStaysIsometric) {
  const double r = 1 / std::sqrt(3.0);
  // Where the viewer sits, seen from the view centre (the frame's third column); codes 5 and 6
  // turn the other way about X than their rotation frames.
  const struct {
    int dir;
    svxPoint viewer;
  } cases[] = {{1, {r, -r, r}},  {2, {-r, -r, -r}}, {3, {r, -r, -r}}, {4, {-r, -r, r}},
               {5, {-r, r, -r}}, {6, {-r, -r, r}},  {9, {-r, -r, -r}}};
  auto viewOf = Fn<DirFn>("GetDirViewMatrix");
  const svxPoint centre{12, 34, 56};
  ASSERT_EQ(cvxViewOrigin(&centre), 0);
  for (const auto& c : cases) {
    SCOPED_TRACE("code " + std::to_string(c.dir));
    ASSERT_EQ(cvxViewStd(VX_VIEW_TOP, 0.0), 0);
    svxMatrix m;
    viewOf(c.dir, &m);
    EXPECT_VEC(Column(m, 2), c.viewer.x, c.viewer.y, c.viewer.z);
    const svxPoint z = Cross(Column(m, 0), Column(m, 1));
    EXPECT_VEC(z, c.viewer.x, c.viewer.y, c.viewer.z);
    EXPECT_VEC(Column(m, 3), 12, 34, 56);  // about the view centre
    svxMatrix now;
    double scale = 0;
    ASSERT_EQ(cvxViewGet(&now, &scale), 0);
    EXPECT_VEC(Column(now, 2), r, -r, r);  // the host's view is left on the isometric view
  }
}

class RefBoxTest : public DesignTest {
 protected:
  // An electrode with a jig: its body box, direction, reference (x, y) and stock.
  ElecInfo Record(const svxPoint& a, const svxPoint& b, int dir, double x, double y, const double stock[3]) {
    ElecInfo e;
    e.bodyIds = {Box(a, b)};
    e.jigIds = {Box({500, 500, 500}, {510, 510, 510})};
    e.dir = dir;
    e.pos[0] = x, e.pos[1] = y, e.pos[2] = 0;
    for (int i = 0; i < 3; ++i) e.stockSize[i] = stock[i];
    return e;
  }
};

TEST_F(RefBoxTest, TheBoxGrowsToTheStockAboutTheReferencePosition) {
  const double stock[3] = {25, 15, 40};
  const struct {
    const char* label;
    svxPoint a, b;
    int dir;
    svxBndBox box;
    double u, v;
    bool byBlank = false;
  } cases[] = {
      // 10.3 lies 0.2 short of a half above the lower side: the upper side lands 12.0 from it.
      {"plus_z", {0, 0, -30}, {20, 10, 0}, 1, {-2.7, 22.3, -2.5, 12.5, -40, 0}, 12.0, 7.5},
      // Bounds are rounded to hundredths first: this body counts as the one above.
      {"rounded_first", {0.004, 0.004, -30}, {19.996, 9.996, 0}, 1, {-2.7, 22.3, -2.5, 12.5, -40, 0}, 12.0, 7.5},
      {"minus_z", {0, 0, 0}, {20, 10, 30}, 2, {-2.7, 22.3, -2.5, 12.5, 0, 40}, 12.0, 7.5},
      // +X: the a pair runs from z max to z min, and the y growths change sides.
      {"plus_x", {-30, 0, 0}, {0, 10, 20}, 3, {-40, 0, -2.5, 12.5, -2.8, 22.2}, 13.1, 7.5},
      // The blank box command keeps the same place as (Y, Z, X).
      {"plus_x_by_blank", {-30, 0, 0}, {0, 10, 20}, 3, {-40, 0, -2.5, 12.5, -2.8, 22.2}, 13.1, 7.5, true},
      {"minus_x_by_blank", {0, 0, 0}, {30, 10, 20}, 4, {0, 40, -2.5, 12.5, -2.7, 22.3}, 12.0, 7.5, true},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.label);
    ElecInfo e = Record(c.a, c.b, c.dir, c.byBlank ? 5 : 10.3, c.byBlank ? 10.3 : 5, stock);
    if (c.byBlank) SetItem(e.bodyIds[0], "boxStep", VX_ITEM_INT, 0);
    svxBndBox box;
    ASSERT_EQ(Fn<RefBoxFn>("GetElecRefBox")(e, &box), 0);
    EXPECT_BOX(box, c.box.xMin, c.box.xMax, c.box.yMin, c.box.yMax, c.box.zMin, c.box.zMax);
    double u = -1, v = -1;
    EXPECT_EQ(Fn<RefOffsetFn>("GetElecRefOffset")(e, &u, &v), 0);
    EXPECT_NEAR(u, c.u, 1e-9);
    EXPECT_NEAR(v, c.v, 1e-9);
  }
}

TEST_F(RefBoxTest, WithoutAJigThereIsNoBoxAndTheOffsetsAreZero) {
  const double stock[3] = {25, 15, 40};
  ElecInfo e = Record({0, 0, -30}, {20, 10, 0}, 1, 10.3, 5, stock);
  e.jigIds.clear();
  svxBndBox box{1, 2, 3, 4, 5, 6};
  EXPECT_EQ(Fn<RefBoxFn>("GetElecRefBox")(e, &box), 1);
  EXPECT_BOX(box, 1, 2, 3, 4, 5, 6);
  double u = -1, v = -1;
  EXPECT_EQ(Fn<RefOffsetFn>("GetElecRefOffset")(e, &u, &v), 0);
  EXPECT_EQ(u, 0.0);
  EXPECT_EQ(v, 0.0);
}

}  // namespace
