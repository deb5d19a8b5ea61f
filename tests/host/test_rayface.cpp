// Half-lines against trimmed faces (nearest hit, boundary, origin on the face, curved faces, a
// face that moves between rays) and points on edges within the host's tolerance.
#include <cmath>

#include "model_helpers.h"
#include "ostrel/geom.h"

namespace {

// Casts half-lines at trimmed faces and tests points against edges and curves, on models built
// afresh in each test. Cast() packs the host's status, hit point and distance into one RayHit,
// which the ray tests compare with worked values. Two parameterised suites run tables of cases,
// one at the top face of a box and one at its front edge; the other tests cover triangles,
// cylinders, moved faces and refused input.
struct RayHit {
  bool hit = false;
  svxPoint p{};
  double dist = -1.0;
};

// Status 0 means a hit. On a miss, p and dist should be ignored, which is why the callers look at
// hit first.
RayHit Cast(int face, svxPoint origin, svxPoint dir) {
  svxRay ray{origin, dir};
  RayHit r;
  r.hit = cvxIsectRayFace(face, 1, &ray, &r.p, &r.dist) == 0;
  return r;
}

void ExpectNear(const svxPoint& a, const svxPoint& b, double tol = 1e-6) {
  EXPECT_NEAR(a.x, b.x, tol);
  EXPECT_NEAR(a.y, b.y, tol);
  EXPECT_NEAR(a.z, b.z, tol);
}

struct RayCase {
  const char* name;
  svxPoint origin, dir;
  bool hit;
  svxPoint at;
  double dist;
};

// GoogleTest finds this overload by the argument's type and prints the case's name in its reports.
void PrintTo(const RayCase& c, std::ostream* os) { *os << c.name; }

class RayAtTopFace : public ModelTest, public ::testing::WithParamInterface<RayCase> {};

// The top face of the box 0..10 x 0..10 x 0..10.
TEST_P(RayAtTopFace, HitsWhereTheHalfLineMeetsTheTrimmedFace) {
  const RayCase& c = GetParam();
  Box({0, 0, 0}, {10, 10, 10});
  const int top = Pick(5, 5, 10, VX_CLASS_FACE);
  const RayHit r = Cast(top, c.origin, c.dir);
  ASSERT_EQ(r.hit, c.hit);
  if (!c.hit) return;
  ExpectNear(r.p, c.at);
  EXPECT_NEAR(r.dist, c.dist, 1e-6);
}

// Distances are lengths in model units, not multiples of the direction: with direction (0, 0, -7)
// the fall from z = 100 to 10 is still 90. The slanted ray needs 5 steps of (1, 0, -2) to go from
// z = 20 to 10, ending at x = 5 after sqrt(25 + 100). An origin on the face is a hit at distance
// 0.
INSTANTIATE_TEST_SUITE_P(
    Rays, RayAtTopFace,
    ::testing::Values(RayCase{"StraightDown", {5, 5, 1000000}, {0, 0, -1}, true, {5, 5, 10}, 999990},
                      RayCase{"DirectionNotUnit", {5, 5, 100}, {0, 0, -7}, true, {5, 5, 10}, 90},
                      RayCase{"Slanted", {0, 5, 20}, {1, 0, -2}, true, {5, 5, 10}, std::sqrt(125.0)},
                      RayCase{"OriginOnTheFace", {3, 4, 10}, {0, 0, -1}, true, {3, 4, 10}, 0},
                      RayCase{"FaceBehindTheOrigin", {5, 5, 5}, {0, 0, -1}, false, {}, 0},
                      RayCase{"OutsideTheBoundary", {10.5, 5, 100}, {0, 0, -1}, false, {}, 0},
                      RayCase{"OnTheBoundaryCounts", {10, 5, 100}, {0, 0, -1}, true, {10, 5, 10}, 90},
                      RayCase{"ParallelAbove", {-5, 5, 11}, {1, 0, 0}, false, {}, 0}),
    [](const ::testing::TestParamInfo<RayCase>& i) { return std::string(i.param.name); });

TEST_F(ModelTest, TrimmedFaceMissesInsideItsSurfaceButOutsideItsLoop) {
  // A triangle: its plane's box holds (8, 8) but the triangle does not.
  int sheet = 0;
  ASSERT_EQ(ostrel::MakePlanarSheet({{{0, 0, 0}, {10, 0, 0}, {0, 10, 0}}}, &sheet), 0);
  const int face = Faces(sheet).at(0);
  // The slanted side runs along x + y = 10; (8, 8) sums to 16 and lies outside, (2, 2) sums to 4
  // and lies inside.
  EXPECT_FALSE(Cast(face, {8, 8, 50}, {0, 0, -1}).hit);
  const RayHit in = Cast(face, {2, 2, 50}, {0, 0, -1});
  ASSERT_TRUE(in.hit);
  ExpectNear(in.p, {2, 2, 0});
}

TEST_F(ModelTest, CurvedFaceGivesItsNearestHit) {
  int cyl = 0;
  ASSERT_EQ(ostrel::MakeCylinder({0, 0, 0}, {0, 0, 1}, 5, 10, &cyl), 0);
  const int side = Pick(5, 0, 5, VX_CLASS_FACE);
  // The line crosses the wall at x = 5 and again at x = -5; the nearer one counts, 100 - 5 = 95
  // away.
  const RayHit fromRight = Cast(side, {100, 0, 5}, {-1, 0, 0});
  ASSERT_TRUE(fromRight.hit);
  ExpectNear(fromRight.p, {5, 0, 5}, 1e-5);
  EXPECT_NEAR(fromRight.dist, 95, 1e-5);
  // From inside the cylinder the half-line meets the wall once, ahead.
  const RayHit fromAxis = Cast(side, {0, 0, 5}, {-1, 0, 0});
  ASSERT_TRUE(fromAxis.hit);
  ExpectNear(fromAxis.p, {-5, 0, 5}, 1e-5);
  // Above the cylinder's height the surface goes on, the face does not.
  EXPECT_FALSE(Cast(side, {100, 0, 12}, {-1, 0, 0}).hit);
}

TEST_F(ModelTest, RaysFollowAFaceThatMovedOrWasRecoloured) {
  const int box = Box({0, 0, 0}, {10, 10, 10});
  const int top = Pick(5, 5, 10, VX_CLASS_FACE);
  ASSERT_TRUE(Cast(top, {5, 5, 100}, {0, 0, -1}).hit);
  const svxMatrix up = Translation(20, 0, 5);
  // The top face keeps its id but now spans x 20 to 30 at z = 15, so the old ray at x = 5 must
  // miss. A shape cached from the first cast would still report a hit.
  ASSERT_EQ(cvxPartMoveTransform(box, &up), 0);
  EXPECT_FALSE(Cast(top, {5, 5, 100}, {0, 0, -1}).hit) << "the face is no longer there";
  const RayHit moved = Cast(top, {25, 5, 100}, {0, 0, -1});
  ASSERT_TRUE(moved.hit);
  ExpectNear(moved.p, {25, 5, 15});
  ASSERT_EQ(cvxEntColorSet(2, 1, &top), 0);
  EXPECT_TRUE(Cast(top, {25, 5, 100}, {0, 0, -1}).hit);
  // Undo puts the face back where it was.
  ASSERT_EQ(cvxUndoRedo(1), 0);
  ASSERT_EQ(cvxUndoRedo(1), 0);
  ExpectNear(Cast(top, {5, 5, 100}, {0, 0, -1}).p, {5, 5, 10});
}

TEST_F(ModelTest, RayRefusesBadInput) {
  const int box = Box({0, 0, 0}, {10, 10, 10});
  const int top = Pick(5, 5, 10, VX_CLASS_FACE);
  svxRay ray{{5, 5, 100}, {0, 0, 0}};
  svxPoint p{};
  // A zero direction defines no line, so the call fails even though the face is valid.
  EXPECT_EQ(cvxIsectRayFace(top, 1, &ray, &p, nullptr), 1) << "zero direction";
  ray.dir = {0, 0, -1};
  EXPECT_EQ(cvxIsectRayFace(box, 1, &ray, &p, nullptr), 1) << "a shape is no face";
  EXPECT_EQ(cvxIsectRayFace(top, 1, nullptr, &p, nullptr), 1);
  // With both outputs null the return value alone tells whether the ray hits.
  EXPECT_EQ(cvxIsectRayFace(top, 0, &ray, nullptr, nullptr), 0) << "outputs may be left out";
}

struct OnCase {
  const char* name;
  svxPoint p;
  bool on;
};

void PrintTo(const OnCase& c, std::ostream* os) { *os << c.name; }

class PointOnEdge : public ModelTest, public ::testing::WithParamInterface<OnCase> {};

// The bottom front edge of the box 0..10 x 0..10 x 0..10, from (0, 0, 0) to (10, 0, 0).
TEST_P(PointOnEdge, WithinAThousandthOfTheEdge) {
  const OnCase& c = GetParam();
  Box({0, 0, 0}, {10, 10, 10});
  const int edge = Pick(5, 0, 0, VX_CLASS_EDGE);
  EXPECT_EQ(cvxPntIsOn(&c.p, edge) != 0, c.on);
}

// The distance is measured in space, not per axis: 0.0006 in both y and z is about 0.00085, still
// within 0.001. The ends are limits too, so a point 0.002 before the start is off although it lies
// on the edge's line.
INSTANTIATE_TEST_SUITE_P(Points, PointOnEdge,
                         ::testing::Values(OnCase{"Middle", {5, 0, 0}, true},
                                           OnCase{"EndPoint", {10, 0, 0}, true},
                                           OnCase{"JustWithin", {5, 0.0009, 0}, true},
                                           OnCase{"JustOutside", {5, 0.0011, 0}, false},
                                           OnCase{"DiagonallyWithin", {5, 0.0006, 0.0006}, true},
                                           OnCase{"BeyondTheEnd", {10.5, 0, 0}, false},
                                           OnCase{"OnTheLineBeforeTheStart", {-0.002, 0, 0}, false},
                                           OnCase{"Far", {5, 5, 5}, false}),
                         [](const ::testing::TestParamInfo<OnCase>& i) { return std::string(i.param.name); });

TEST_F(ModelTest, PointOnCurvedEdgesAndFreeCurves) {
  int cyl = 0;
  ASSERT_EQ(ostrel::MakeCylinder({0, 0, 0}, {0, 0, 1}, 5, 10, &cyl), 0);
  const int rim = Pick(0, 5, 10, VX_CLASS_EDGE);
  // Puts the point on the rim at 45 degrees, about (3.536, -3.536), away from the place where the
  // edge was picked. Scaling by 1.001 moves it 0.005 outwards, beyond the tolerance.
  const double c = 5 / std::sqrt(2.0);
  const svxPoint onRim{c, -c, 10}, offRim{c * 1.001, -c * 1.001, 10};
  EXPECT_TRUE(cvxPntIsOn(&onRim, rim));
  EXPECT_FALSE(cvxPntIsOn(&offRim, rim));
  int line = 0;
  const svxPoint a{0, 0, 20}, b{10, 10, 20}, mid{5, 5, 20}, off{5, 5, 20.01};
  ASSERT_EQ(cvxPartLine2pt(&a, &b, &line), 0);
  EXPECT_TRUE(cvxPntIsOn(&mid, line));
  EXPECT_FALSE(cvxPntIsOn(&off, line));
  EXPECT_FALSE(cvxPntIsOn(&mid, cyl)) << "a shape is no curve";
}

}  // namespace
