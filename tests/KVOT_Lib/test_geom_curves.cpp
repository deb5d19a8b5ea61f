// Circle fits, radii and curve comparisons on host curves.
#include <cmath>

#include "CurveTest.h"
#include "test_geom_support.h"

struct CircleCase {
  svxPoint p1, p2, p3;
  double radius;
};

TEST(CircleFit, Circle3PntRadiusTable) {
  const double s = std::sqrt(0.5);
  const CircleCase cases[] = {
      {{0, 0, 0}, {1, 1, 0}, {2, 0, 0}, 1.0},
      {{0, 0, 0}, {1, 0, 0}, {2, 0, 0}, 0.0},        // collinear
      {{1, 1, 1}, {1, 1, 1}, {1, 1, 1}, 0.0},        // coincident
      {{0, 0, 0}, {1, 1e-9, 0}, {2, 0, 0}, 0.0},     // nearly collinear
      {{5, 0, 3}, {0, 5, 3}, {-5, 0, 3}, 5.0},       // order on the circle does not matter
      {{0, 5, 3}, {5, 0, 3}, {-5, 0, 3}, 5.0},
      {{2 * s, 0, 2 * s}, {0, 2, 0}, {-2 * s, 0, -2 * s}, 2.0},  // a tilted plane
  };
  for (const auto& c : cases)
    EXPECT_NEAR(c.radius, Circle3PntRadius(c.p1, c.p2, c.p3), 1e-9)
        << c.p1.x << "," << c.p1.y << " " << c.p2.x << "," << c.p2.y << " " << c.p3.x << "," << c.p3.y;
}

class CurveTests : public GeomTest {
 protected:
  // A spline through five points at the parameters 0, 1/4, 1/2, 3/4 and 1: the first three on
  // a circle of radius r1 and the last three on one of radius r2, both through the middle point.
  int TwoRadiiSpline(double r1, double r2) {
    auto on = [](double r, double deg, double cx) {
      const double a = deg * M_PI / 180;
      return svxPoint{cx + r * std::cos(a), r * std::sin(a), 0};
    };
    const svxPoint mid{0, r1, 0};
    const std::vector<svxPoint> pts = {on(r1, 150, 0), on(r1, 120, 0), mid,
                                       {r2 * std::cos(M_PI / 3), r1 - r2 + r2 * std::sin(M_PI / 3), 0},
                                       {r2 * std::cos(M_PI / 6), r1 - r2 + r2 * std::sin(M_PI / 6), 0}};
    int id = 0;
    EXPECT_EQ(0, ostrel::MakeSplineThrough(pts, &id, VX_CLASS_CURVE_POLY));
    return id;
  }
};

TEST_F(CurveTests, ArcCentreAndRadius) {
  const int arc = Arc({3, 4, 0}, 7.5, 10, 200);
  ExpectPoint({3, 4, 0}, ArcCenter(arc), 1e-9);
  EXPECT_NEAR(7.5, GetCurveRadius(arc), 1e-12);
  const int line = Line({0, 0, 0}, {10, 0, 0});
  EXPECT_EQ(1000000.0, ArcCenter(line).z) << "three points of a line span no circle";
  EXPECT_EQ(0.0, GetCurveRadius(line));
  EXPECT_TRUE(IsLineCurve(line));
  EXPECT_FALSE(IsLineCurve(arc));
  EXPECT_FALSE(IsLineCurve(Box({0, 0, 0}, {1, 1, 1})));
  // A spline through points of a circle fits that circle through its start, middle and end.
  const int spline = TwoRadiiSpline(5.0, 5.0);
  EXPECT_NEAR(5.0, GetCurveRadius(spline), 1e-6);
  // An edge answers like a curve: a cylinder's top circle.
  const int cyl = Cylinder({0, 0, 0}, 4, 10);
  const int rim = PickAt({0, 4, 10}, VX_CLASS_EDGE);
  ASSERT_NE(0, cyl);
  EXPECT_NEAR(4.0, GetCurveRadius(rim), 1e-9);
  EXPECT_NEAR(4.0, GetCurvatureRadius({0, 4, 10}, rim), 1e-9);
}

struct CurvatureCase {
  double r1, r2, expected;
};

TEST_F(CurveTests, CurvatureRadiusOfSplineHalves) {
  const CurvatureCase cases[] = {
      {5.0, 5.02, -1.0},   // the halves disagree by 0.01 or more
      {5.0, 5.005, 5.0},   // within 0.01: the first half's radius
      {5.0, 5.0, 5.0},
  };
  for (const auto& c : cases) {
    const int s = TwoRadiiSpline(c.r1, c.r2);
    EXPECT_NEAR(c.expected, GetCurvatureRadius({0, 0, 0}, s), 1e-6) << c.r1 << " / " << c.r2;
  }
  EXPECT_EQ(2.5, GetCurvatureRadius({0, 0, 0}, Arc({0, 0, 0}, 2.5, 0, 90)));
  EXPECT_EQ(-1.0, GetCurvatureRadius({0, 0, 0}, Line({0, 0, 0}, {3, 0, 0}))) << "a line has no radius";
  EXPECT_EQ(0.0, GetCurvatureRadius({0, 0, 0}, Point({1, 1, 1}))) << "neither curve nor face";
}

TEST_F(CurveTests, CurvatureRadiusOfFaces) {
  Cylinder({0, 0, 0}, 6, 10);
  EXPECT_NEAR(6.0, GetCurvatureRadius({6, 0, 5}, PickAt({6, 0, 5}, VX_CLASS_FACE)), 1e-6);
  EXPECT_EQ(0.0, GetCurvatureRadius({0, 0, 10}, PickAt({1, 1, 10}, VX_CLASS_FACE))) << "a flat face";
}

TEST_F(CurveTests, CurveOnCurve) {
  const int longLine = Line({0, 0, 0}, {20, 0, 0});
  const int shortLine = Line({5, 0, 0}, {8, 0, 0});
  EXPECT_TRUE(IsCurveOnCurve(shortLine, longLine, 0.01));
  EXPECT_FALSE(IsCurveOnCurve(longLine, shortLine, 0.01)) << "one-sided: the long line leaves the short one";
  const int lifted = Line({5, 0, 0.02}, {8, 0, 0.02});
  EXPECT_FALSE(IsCurveOnCurve(lifted, longLine, 0.01));
  EXPECT_TRUE(IsCurveOnCurve(lifted, longLine, 0.03));
  EXPECT_FALSE(IsCurveOnCurve(0, longLine, 1.0));
  EXPECT_FALSE(IsCurveOnCurve(shortLine, 0, 1.0));
  // An arc on its full circle.
  const int circle = Arc({0, 0, 0}, 3, 0, 360);
  EXPECT_TRUE(IsCurveOnCurve(Arc({0, 0, 0}, 3, 40, 100), circle, 1e-6));
  EXPECT_FALSE(IsCurveOnCurve(Arc({0, 0, 0}, 3.1, 40, 100), circle, 0.05));
}

TEST_F(CurveTests, DuplicateCurves) {
  const int a = Line({0, 0, 0}, {10, 0, 0});
  const int reversed = Line({10, 0, 0}, {0, 0, 0});
  EXPECT_TRUE(IsDuplicateCrv(a, reversed, 0.01));
  EXPECT_TRUE(IsDuplicateCrv(reversed, a, 0.01));
  EXPECT_FALSE(IsDuplicateCrv(a, Line({0, 0, 0}, {10.05, 0, 0}), 0.01)) << "lengths differ";
  EXPECT_TRUE(IsDuplicateCrv(a, Line({0, 0, 0}, {10.01, 0, 0}), 0.01)) << "a difference of tol passes";
  EXPECT_FALSE(IsDuplicateCrv(a, 0, 1.0));

  // Two arcs with the same ends, length and box region, bulging to opposite sides by a little:
  // only sampling along the curves tells them apart.
  const double c = 100 * std::cos(M_PI / 180);
  const int up = Arc({0, -c, 0}, 100, 89, 91);
  const int down = Arc({0, c, 0}, 100, 269, 271);
  svxPoint s1, e1, s2, e2;
  cvxEntEndPnt(up, &s1, &e1);
  cvxEntEndPnt(down, &s2, &e2);
  ExpectPoint(s1, e2, 1e-9);
  EXPECT_FALSE(IsDuplicateCrv(up, down, 0.02));
  EXPECT_TRUE(IsDuplicateCrv(up, down, 0.2)) << "the bulge is 0.015 on each side";

  // A reversed copy made from the curve record is a duplicate.
  svxCurve rec;
  ASSERT_EQ(0, cvxPartInqCurve(up, 0, &rec));
  std::swap(rec.start, rec.end);
  int copy = 0;
  ASSERT_EQ(0, cvxPartCurve(&rec, &copy));
  cvxCurveFree(&rec);
  svxPoint cs, ce;
  cvxEntEndPnt(copy, &cs, &ce);
  ExpectPoint(e1, cs, 1e-9, "the copy runs the other way");
  EXPECT_TRUE(IsDuplicateCrv(up, copy, 1e-6));
}
