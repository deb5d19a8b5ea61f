// Boxes of host geometry, the smallest box about Z, overlap and rounding to a step.
#include <algorithm>
#include <cmath>

#include "BoxRound.h"
#include "test_geom_support.h"

struct RoundCase {
  double value, step, expected;
};

TEST(Rounding, RoundToStepByWholeTenths) {
  const RoundCase cases[] = {
      {7.3, 0.0, 7.3},      {12.34, 0.5, 12.5},  {-12.34, 0.5, -12.5}, {2.45, 1, 2.0},
      {2.5, 1, 3.0},        {-2.5, 1, -3.0},     {0.49, 1, 0.0},       {2.0, 1, 2.0},
      {14.9, 5, 15.0},      {12.4, 5, 10.0},     {0.0, 2, 0.0},        {-0.45, 1, 0.0},
      // far beyond 32-bit counts of tenths: still a multiple of the step near the value
      {1e12, 0.001, 1e12},
  };
  for (const auto& c : cases)
    EXPECT_NEAR(c.expected, RoundToStep(c.value, c.step), 1e-9 * std::max(1.0, std::fabs(c.expected)))
        << c.value << " step " << c.step;
}

TEST(Rounding, RoundingUpWithTheHalfStepRule) {
  // v + 0.495 s rounds up to the next multiple, except that a value less than 0.005 s above
  // a multiple stays on it.
  const RoundCase cases[] = {
      {10.0, 5, 10.0}, {10.02, 5, 10.0}, {10.024, 5, 10.0}, {10.03, 5, 15.0}, {11.0, 5, 15.0},
      {14.99, 5, 15.0}, {12.0, 1, 12.0}, {12.004, 1, 12.0}, {12.006, 1, 13.0}, {0.3, 0.5, 0.5},
  };
  for (const auto& c : cases)
    EXPECT_NEAR(c.expected, RoundToStep(c.value + 0.495 * c.step, c.step), 1e-9) << c.value << " step " << c.step;
}

TEST(Boxes, OverlapWithToleranceOnEveryAxisAndSide) {
  const svxBndBox a{0, 1, 0, 1, 0, 1};
  for (int axis = 0; axis < 3; ++axis)
    for (int side = -1; side <= 1; side += 2)
      for (const double gap : {0.05, 0.2}) {
        svxBndBox b = a;
        double* lo = axis == 0 ? &b.xMin : axis == 1 ? &b.yMin : &b.zMin;
        double* hi = axis == 0 ? &b.xMax : axis == 1 ? &b.yMax : &b.zMax;
        const double shift = side * (1.0 + gap);
        *lo += shift;
        *hi += shift;
        EXPECT_EQ(gap < 0.1, IsBoxOverlap(a, b, 0.1)) << "axis " << axis << " side " << side << " gap " << gap;
        EXPECT_EQ(gap < 0.1, IsBoxOverlap(b, a, 0.1)) << "axis " << axis << " side " << side << " gap " << gap;
      }
}

void ExpectBox(const svxBndBox& want, const svxBndBox& got, double tol, const char* what = "") {
  EXPECT_NEAR(want.xMin, got.xMin, tol) << what;
  EXPECT_NEAR(want.xMax, got.xMax, tol) << what;
  EXPECT_NEAR(want.yMin, got.yMin, tol) << what;
  EXPECT_NEAR(want.yMax, got.yMax, tol) << what;
  EXPECT_NEAR(want.zMin, got.zMin, tol) << what;
  EXPECT_NEAR(want.zMax, got.zMax, tol) << what;
}

using BoxTest = GeomTest;

TEST_F(BoxTest, CurvesSampled) {
  const int line = Line({0, 0, 0}, {10, 0, 0});
  svxBndBox b;
  EXPECT_EQ(0, GetCurveBndBox(line, &b, nullptr));
  ExpectBox({0, 10, 0, 0, 0, 0}, b, 1e-9, "a line's 11 samples reach both ends");

  // A quarter circle: 201 samples, the last just short of the end, so the box may lie inside.
  const int arc = Arc({0, 0, 0}, 10, 0, 90);
  EXPECT_EQ(0, GetCurveBndBox(arc, &b, nullptr));
  EXPECT_NEAR(10.0, b.xMax, 1e-9);
  EXPECT_NEAR(10.0, b.yMax, 1e-9);
  EXPECT_NEAR(0.0, b.yMin, 1e-9);
  EXPECT_GT(b.xMin, 0.0);
  EXPECT_LT(b.xMin, 0.01);

  EXPECT_EQ(1, GetCurveBndBox(Box({0, 0, 0}, {1, 1, 1}), &b, nullptr)) << "no parameter range";
}

TEST_F(BoxTest, EntityListsByKindAndStatus) {
  const int box = Box({0, 0, 0}, {10, 20, 30});
  const int line = Line({-5, 0, 0}, {0, 0, 50});
  const int point = Point({100, 100, 100});
  svxBndBox b;
  int ids[] = {box, line, point};
  EXPECT_NE(0, GetEntsBndBox(3, ids, &b, nullptr)) << "the last entity, a point, contributes nothing";
  ExpectBox({-5, 10, 0, 20, 0, 50}, b, 1e-9);
  int ids2[] = {point, box};
  EXPECT_EQ(0, GetEntsBndBox(2, ids2, &b, nullptr));
  ExpectBox({0, 10, 0, 20, 0, 30}, b, 1e-9, "facets of a planar box reach its exact extent");

  const int top = PickAt({5, 10, 30}, VX_CLASS_FACE);
  GetEntBndBox(top, &b);
  ExpectBox({0, 10, 0, 20, 30, 30}, b, 1e-9, "one face");

  svxBndBox empty;
  cvxBndBoxInit2(&empty);
  GetEntsBndBox(0, ids, &b, nullptr);
  ExpectBox(empty, b, 0, "a count below 1 leaves the box empty");

  EXPECT_NEAR(10 * 20 * 30, GetShapeBoxVolume(box), 1e-6);
  EXPECT_EQ(0.0, GetShapeBoxVolume(top));
  EXPECT_EQ(0.0, GetShapeBoxVolume(0));
}

TEST_F(BoxTest, BoxInAFrame) {
  const int box = Box({0, 0, 0}, {10, 20, 30});
  svxMatrix frame;
  cvxMatInit(&frame);
  const svxPoint o{0, 0, 0}, z{0, 0, 1};
  cvxMatRotate(&frame, 90, &o, &z);
  svxBndBox b;
  GetEntsBndBox(1, &box, &b, &frame);
  // In a frame turned a quarter about Z, world Y is the frame's X and world X its -Y.
  ExpectBox({0, 20, -10, 0, 0, 30}, b, 1e-9);
}

TEST_F(BoxTest, MinVolumeBoxAboutZ) {
  const int cube = Box({0, 0, 0}, {10, 10, 10});
  svxMatrix frame;
  svxBndBox b;
  EXPECT_EQ(0, GetMinVolumeBox(1, &cube, &frame, &b));
  for (int r = 0; r < 3; ++r)
    for (int c = 0; c < 3; ++c) EXPECT_NEAR(r == c ? 1.0 : 0.0, frame.xx[r][c], 1e-12) << "angle 0";
  EXPECT_NEAR(1000.0, (b.xMax - b.xMin) * (b.yMax - b.yMin) * (b.zMax - b.zMin), 1e-6);

  // A 40 x 10 x 5 block turned 30 degrees about Z: the smallest box is the block's own.
  const int block = Box({-20, -5, 0}, {20, 5, 5});
  svxMatrix turn;
  cvxMatInit(&turn);
  const svxPoint o{0, 0, 0}, z{0, 0, 1};
  cvxMatRotate(&turn, 30, &o, &z);
  ASSERT_EQ(0, cvxPartMoveTransform(block, &turn));
  EXPECT_EQ(0, GetMinVolumeBox(1, &block, &frame, &b));
  EXPECT_NEAR(std::cos(M_PI / 6), frame.xx[0][0], 1e-9);
  EXPECT_NEAR(std::sin(M_PI / 6), frame.xx[1][0], 1e-9);
  EXPECT_NEAR(40.0, b.xMax - b.xMin, 1e-6);
  EXPECT_NEAR(10.0, b.yMax - b.yMin, 1e-6);
  EXPECT_NEAR(5.0, b.zMax - b.zMin, 1e-6);
  // The box handed out is measured in the frame handed out.
  svxBndBox again;
  GetEntsBndBox(1, &block, &again, &frame);
  ExpectBox(b, again, 1e-9);

  cvxBndBoxInit2(&again);
  svxBndBox none;
  EXPECT_EQ(0, GetMinVolumeBox(0, nullptr, &frame, &none));
  ExpectBox(again, none, 0, "no entity: an empty box");
  EXPECT_EQ(1.0, frame.xx[0][0]);
}

TEST_F(BoxTest, FaceAndFacetBoxesGrowTheGivenBox) {
  const int box = Box({0, 0, 0}, {10, 20, 30});
  const svxPoint far{-7, 50, 1};
  // Every face of the box grows a box that already holds a point outside it.
  svxBndBox b;
  cvxBndBoxInit2(&b);
  cvxBndBoxAdd(&b, &far);
  int n = 0;
  int* faces = nullptr;
  ASSERT_EQ(0, cvxPartInqShapeFaces(box, &n, &faces));
  EXPECT_EQ(0, GetFacesBndBox(&b, nullptr, n, faces));
  ExpectBox({-7, 10, 0, 50, 0, 30}, b, 1e-9, "faces added to what the box held");

  // The top face's facets, measured in a frame turned a quarter about Z.
  svxMatrix frame;
  cvxMatInit(&frame);
  const svxPoint o{0, 0, 0}, z{0, 0, 1};
  cvxMatRotate(&frame, 90, &o, &z);
  cvxBndBoxInit2(&b);
  cvxBndBoxAdd(&b, &far);
  int nf = 0;
  svxFacet* facets = nullptr;
  ASSERT_EQ(0, cvxPartInqFaceFacets(PickAt({5, 10, 30}, VX_CLASS_FACE), &nf, &facets));
  ASSERT_GT(nf, 0);
  EXPECT_EQ(0, GetFacetBndBox(&b, &frame, nf, facets));
  ExpectBox({-7, 20, -10, 50, 1, 30}, b, 1e-9, "facet corners mapped into the frame, the point as given");
}

// Round bosses of a few diameters, standing up, lying and tilted: the box from facets is the
// exact one, since the facets of every face reach its edges' extremes along the world axes,
// and a round cap stays within the 200 facets a face is tested with.
struct RoundBossCase {
  double diameter;
  svxPoint base, axis;
  double height;
};

class RoundBossBox : public GeomTest, public ::testing::WithParamInterface<RoundBossCase> {};

TEST_P(RoundBossBox, FacetsReachTheExactExtent) {
  const RoundBossCase& c = GetParam();
  int boss = 0;
  ASSERT_EQ(0, ostrel::MakeCylinder(c.base, c.axis, c.diameter / 2, c.height, &boss));
  const double len = std::sqrt(c.axis.x * c.axis.x + c.axis.y * c.axis.y + c.axis.z * c.axis.z);
  const double a[3] = {c.axis.x / len, c.axis.y / len, c.axis.z / len};
  const double b0[3] = {c.base.x, c.base.y, c.base.z};
  double lo[3], hi[3], across[3];
  for (int k = 0; k < 3; ++k) {
    // A circle of radius r about the unit axis a spans r * sqrt(1 - a_k^2) each way along k.
    across[k] = c.diameter * std::sqrt(std::max(0.0, 1 - a[k] * a[k]));
    lo[k] = std::min(b0[k], b0[k] + c.height * a[k]) - across[k] / 2;
    hi[k] = std::max(b0[k], b0[k] + c.height * a[k]) + across[k] / 2;
  }
  svxBndBox b;
  ASSERT_EQ(0, GetEntsBndBox(1, &boss, &b, nullptr));
  ExpectBox({lo[0], hi[0], lo[1], hi[1], lo[2], hi[2]}, b, 1e-7, "the boss from its facets");

  int n = 0;
  int* faces = nullptr;
  ASSERT_EQ(0, cvxPartInqShapeFaces(boss, &n, &faces));
  int caps = 0;
  for (int face : Take(n, faces)) {
    svxSurface srf;
    ASSERT_EQ(0, cvxPartInqFaceSrf(face, &srf));
    const bool planar = srf.type == VX_SRF_PLANE;
    cvxSurfaceFree(&srf);
    int count = 0;
    svxFacet* facets = nullptr;
    ASSERT_EQ(0, cvxPartInqFaceFacets(face, &count, &facets));
    EXPECT_LE(count, 200) << "face " << face;
    if (!planar) {
      cvxMemFree(facets);
      continue;
    }
    ++caps;
    // The cap's facets still cover the disk once, every one wound the same way.
    double area = 0;
    for (int i = 0; i < count; ++i) {
      const svxFacet& f = facets[i];
      const double u[3] = {f.p[1].x - f.p[0].x, f.p[1].y - f.p[0].y, f.p[1].z - f.p[0].z};
      const double v[3] = {f.p[2].x - f.p[0].x, f.p[2].y - f.p[0].y, f.p[2].z - f.p[0].z};
      const double w[3] = {u[1] * v[2] - u[2] * v[1], u[2] * v[0] - u[0] * v[2], u[0] * v[1] - u[1] * v[0]};
      const double along = w[0] * facets[0].normal.x + w[1] * facets[0].normal.y + w[2] * facets[0].normal.z;
      EXPECT_GT(along, 0) << "facet " << i << " of the cap is folded over";
      area += 0.5 * along;
    }
    cvxMemFree(facets);
    EXPECT_NEAR(M_PI * c.diameter * c.diameter / 4, area, 0.01 * c.diameter * c.diameter);
    // A cap alone spans the circle's own extent.
    GetEntBndBox(face, &b);
    EXPECT_NEAR(across[0], b.xMax - b.xMin, 1e-7) << "cap " << face;
    EXPECT_NEAR(across[1], b.yMax - b.yMin, 1e-7) << "cap " << face;
    EXPECT_NEAR(across[2], b.zMax - b.zMin, 1e-7) << "cap " << face;
  }
  EXPECT_EQ(2, caps);
}

INSTANTIATE_TEST_SUITE_P(
    Diameters, RoundBossBox,
    ::testing::Values(RoundBossCase{24.02, {0, 0, 0}, {0, 0, 1}, 10},
                      RoundBossCase{25.04, {3.3, -7.1, 2}, {0, 0, 1}, 10},
                      RoundBossCase{5.0, {0, 0, 0}, {0, 0, 1}, 2},
                      RoundBossCase{12.7, {10, 20, 30}, {1, 0, 0}, 40},
                      RoundBossCase{40.0, {0, 0, 0}, {1, 1, 1}, 15},
                      RoundBossCase{333.3, {-50, 0, 0}, {0, -1, 0.2}, 80},
                      RoundBossCase{40000.0, {0, 0, 0}, {0, 0, 1}, 10000}));

// Measured in the host's active frame, as the box boolean measures, a tilted boss's facets
// reach its extent along the frame's axes as well.
TEST_F(BoxTest, FacetsReachTheExtentAlongTheActiveFrame) {
  struct NoFrameAfter {
    ~NoFrameAfter() { ostrel::SetActiveFrameEntity(-1); }
  } noFrameAfter;
  const double r = 12.01, h = 10;
  int boss = 0;
  ASSERT_EQ(0, ostrel::MakeCylinder({5, -3, 0}, {1, 0, 1}, r, h, &boss));
  svxMatrix frame;
  cvxMatInit(&frame);
  const svxPoint o{0, 0, 0}, z{0, 0, 1}, x{1, 0, 0};
  cvxMatRotate(&frame, 30, &o, &z);
  cvxMatRotate(&frame, 20, &o, &x);
  int datum = 0;
  ASSERT_EQ(0, cvxPartDatum(&frame, &datum));
  ostrel::SetActiveFrameEntity(datum);
  svxBndBox b;
  ASSERT_EQ(0, GetEntsBndBox(1, &boss, &b, &frame));
  const double extent[3] = {b.xMax - b.xMin, b.yMax - b.yMin, b.zMax - b.zMin};
  for (int k = 0; k < 3; ++k) {
    // The boss's axis seen along the frame's axis k.
    const double a = (frame.xx[0][k] + frame.xx[2][k]) / std::sqrt(2.0);
    EXPECT_NEAR(2 * r * std::sqrt(1 - a * a) + h * std::abs(a), extent[k], 1e-7) << "frame axis " << k;
  }
}
