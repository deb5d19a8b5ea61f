// The curve plug-in's helpers and geometric constructions on host entities.
#include <cmath>
#include <cstring>
#include <limits>
#include <string>
#include <vector>

#include "CurveGeom.h"
#include "CurveGlobals.h"
#include "CurveHelpers.h"
#include "CurveTest.h"
#include "curve_support.h"

namespace {

using CurveHelperTest = CurveGeomTest;

// UnionIds writes behind what out already holds, so out is cleared between the calls. IntersectIds
// keeps both 2s of its first list although the second list has just one 2. UniqueIds keeps the
// place of the first occurrence: {3, 1, 3, 2, 1} becomes {3, 1, 2}.
TEST_F(CurveHelperTest, IdListsKeepOrderAndRepeats) {
  IdList out{9};
  UnionIds({1, 2, 2}, {2, 3, 3}, out);
  EXPECT_EQ((IdList{9, 1, 2, 2, 3, 3}), out) << "appended, not replaced";
  out.clear();
  IntersectIds({1, 2, 2}, {2, 5}, out);
  EXPECT_EQ((IdList{2, 2}), out);
  out.clear();
  IntersectIds({}, {2}, out);
  EXPECT_TRUE(out.empty());
  EXPECT_EQ((IdList{3, 1, 2}), UniqueIds({3, 1, 3, 2, 1}));
}

// The result holds indexes, not values. For {3, 1, 3, 2} it is 1 (value 1), 3 (value 2), then 0
// and 2, the two 3s in their original order.
TEST_F(CurveHelperTest, SortIndexByValueKeepsEqualValuesInOrder) {
  // A NaN has no place in an ordering, so its index is dropped: {2, NaN, 1} gives {2, 0}. The
  // result can therefore be shorter than the input.
  const double nan = std::numeric_limits<double>::quiet_NaN();
  const struct {
    std::vector<double> values;
    IdList order;
  } cases[] = {
      {{3.0, 1.0, 3.0, 2.0}, {1, 3, 0, 2}},
      {{}, {}},
      {{5.0, -1.0}, {1, 0}},
      {{2.0, nan, 1.0}, {2, 0}},
  };
  for (const auto& c : cases) {
    IdList out;
    SortIndexByValue(c.values, out);
    EXPECT_EQ(c.order, out);
  }
}

TEST_F(CurveHelperTest, PointsCompareAxisByAxis) {
  // The y difference equals the tolerance and still counts as the same point, so the limit is
  // inclusive.
  EXPECT_TRUE(IsSamePntYZ({0, 0, 0}, {100, 0.01, 0}, 0.01)) << "x is not compared";
  EXPECT_FALSE(IsSamePntYZ({0, 0, 0}, {0, 0, 0.02}, 0.01));
  // Entry 2 is 0.005 off (1, 1, 1) in x and z, so it matches within 0.01 just as entry 1 does. For
  // z = 1.02 the two are off by 0.02 and 0.025, and neither matches.
  const std::vector<svxPoint> pts = {{5, 5, 5}, {1, 1, 1}, {1.005, 1, 0.995}};
  EXPECT_EQ(1, FindSamePnt(pts, {1, 1, 1}, 0.01)) << "the lower of two matches";
  EXPECT_EQ(-1, FindSamePnt(pts, {1, 1, 1.02}, 0.01));
  EXPECT_EQ(-1, FindSamePnt({}, {0, 0, 0}, 1.0));
  // The box lists a minimum and a maximum per axis: x 0 to 2, y 2 to 4, z 4 to 6.
  ExpectPoint({1, 3, 5}, GetBndBoxCenter({0, 2, 2, 4, 4, 6}), 0);
  EXPECT_EQ(32.0, VecDot({1, 2, 3}, {4, 5, 6}));
}

TEST_F(CurveHelperTest, BoxesOfCurvesShapesAndFaces) {
  const int line = Line({0, 0, 0}, {10, 0, 0});
  const int arc = Arc({0, 0, 0}, 5, 0, 180);
  const int box = Box({20, 20, 20}, {30, 40, 50});
  const int point = Point({-100, -100, -100});
  svxBndBox b;
  const int only[] = {point};
  GetEntsBndBox(1, only, &b);
  // An empty box is recognised by its minimum lying above its maximum. Callers have to test for
  // that before using the limits.
  EXPECT_GT(b.xMin, b.xMax) << "a point is no box entity: the box stays empty";
  GetEntsBndBox(0, nullptr, &b);
  EXPECT_GT(b.xMin, b.xMax);

  // The arc reaches x from -5 to 5 and y up to 5, the line reaches x = 10. The point at -100 would
  // pull xMin down if it were counted.
  const int mixed[] = {line, arc, point};
  GetEntsBndBox(3, mixed, &b);
  EXPECT_NEAR(-5, b.xMin, 1e-9);
  EXPECT_NEAR(10, b.xMax, 1e-9);
  EXPECT_NEAR(5, b.yMax, 1e-3) << "sampled: the top of the arc";
  // Without a frame the box is in world axes. The line gives xMin 0, the solid gives xMax 30 and
  // zMax 50.
  b = GetEntVecBndBox({box, line}, nullptr);
  EXPECT_NEAR(0, b.xMin, 1e-9);
  EXPECT_NEAR(30, b.xMax, 1e-9);
  EXPECT_NEAR(50, b.zMax, 1e-9);

  // In a frame turned a quarter about Z the line's world x of 0..10 reads as y of -10..0.
  svxMatrix frame;
  cvxMatInit(&frame);
  // The columns are the frame's axes in world terms: its x is (0, 1, 0) and its y is (-1, 0, 0).
  // The world point (10, 0, 0) measured along them gives x 0 and y -10. Applying the matrix
  // forwards would give y +10 instead, so the signs below tell the two directions apart.
  frame.xx[0][0] = 0, frame.xx[1][0] = 1;
  frame.xx[0][1] = -1, frame.xx[1][1] = 0;
  b = GetEntVecBndBox({line}, &frame);
  EXPECT_NEAR(0, b.xMin, 1e-9);
  EXPECT_NEAR(0, b.xMax, 1e-9);
  EXPECT_NEAR(-10, b.yMin, 1e-9);
  EXPECT_NEAR(0, b.yMax, 1e-9);
}

TEST_F(CurveHelperTest, ArcRadiusOfArcsCirclesAndFittedCurves) {
  std::vector<svxPoint> onCircle, wavy;
  for (int k = 0; k <= 40; ++k) {
    const double a = k * M_PI / 40;
    onCircle.push_back({20 + 8 * std::cos(a), 8 * std::sin(a), 0});
    const double r = k < 20 ? 8 : 12;  // two halves of different radii
    wavy.push_back({50 + r * std::cos(a), r * std::sin(a), 0});
  }
  // Polyline-class curves, as importers store arcs, can carry a radius; spline-class ones cannot.
  int spline = 0, bent = 0, freeForm = 0;
  // The first and third curve run through the same points, so it is the class of the curve alone
  // that decides between radius 8 and radius 0 below.
  ASSERT_EQ(0, ostrel::MakeSplineThrough(onCircle, &spline, 62));
  ASSERT_EQ(0, ostrel::MakeSplineThrough(wavy, &bent, 62));
  ASSERT_EQ(0, ostrel::MakeSplineThrough(onCircle, &freeForm, 58));
  const struct {
    const char* what;
    int id;
    double radius;
    svxPoint centre;
  } cases[] = {
      {"arc", Arc({1, 2, 0}, 5, 0, 90), 5, {1, 2, 0}},
      {"circle", Circle({-3, 4, 0}, 2.5), 2.5, {-3, 4, 0}},
      {"a spline through an arc", spline, 8, {20, 0, 0}},
      {"a spline whose halves differ", bent, 0, {0, 0, 0}},
      {"the same arc as a spline-class curve", freeForm, 0, {0, 0, 0}},
      {"line", Line({0, 0, 0}, {10, 0, 0}), 0, {0, 0, 0}},
      {"point", Point({0, 0, 0}), 0, {0, 0, 0}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    // These start values match no expected centre, so a write shows. A caller has to look at the
    // returned radius before it reads the centre.
    svxPoint centre{-7, -7, -7};
    const double r = GetCrvArcRadius(c.id, &centre, 0.01);
    EXPECT_NEAR(c.radius, r, 1e-3);
    if (c.radius > 0)
      ExpectPoint(c.centre, centre, 1e-3);
    else
      ExpectPoint({-7, -7, -7}, centre, 0, "no radius: the centre is not written");
  }
  const int circle = Circle({0, 0, 0}, 5);
  // The comparison is strict: radius 5 is not below 5.
  EXPECT_FALSE(IsArcBelowRadius(circle, 5.0));
  EXPECT_TRUE(IsArcBelowRadius(circle, 5.0001));
  // GetCrvArcRadius answers 0 for a line, and 0 is less than 100. The missing radius has to be
  // ruled out before the comparison, or straight lines would count as small arcs.
  EXPECT_FALSE(IsArcBelowRadius(Line({0, 0, 0}, {1, 0, 0}), 100.0)) << "a straight line has no radius";
  EXPECT_FALSE(IsArcBelowRadius(Point({0, 0, 0}), 100.0));
}

TEST_F(CurveHelperTest, NextLayerNameCountsOnTheTrailingNumber) {
  const struct {
    const char* name;
    // 1 comes back for an empty name, and also when a trailing comma or period is merely cut off.
    // It does not tell whether out was written.
    int result;
    const char* next;  // nullptr: out unchanged
  } cases[] = {
      {"도면1", 0, "도면2"},   {"L009", 0, "L010"}, {"View99", 0, "View100"},
      {"12", 0, "13"},        {"A,", 1, "A"},      {"A.", 1, "A"},
      {"A", 0, "B"},          {"", 1, nullptr},
      // The last character is raised, not its last byte: the name stays valid UTF-8.
      {"도면", 0, "도멵"},    {"ab\xED\x9F\xBF", 0, "ab\xEE\x80\x80"},
      {"99999999999999999999", 0, "100000000000000000000"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    // SplitTrailingNumber takes no name argument, it reads this global. strncpy fills the rest of
    // the range with zeros, so a short name keeps nothing of the case before it.
    std::strncpy(VgKv2DTo3DAddPlanLayer, c.name, kLayerNameBytes - 1);
    std::string out = "unchanged";
    // Leading zeros hold the width, L009 to L010, and the number grows when the digits run out,
    // View99 to View100. The row of twenty nines is beyond a 64-bit integer, so the count has to
    // work on the digits themselves.
    EXPECT_EQ(c.result, SplitTrailingNumber(out));
    EXPECT_EQ(c.next ? c.next : "unchanged", out);
  }
}

TEST_F(CurveHelperTest, VisibleEntitiesAndShapes) {
  const int a = Box({0, 0, 0}, {1, 1, 1});
  const int b = Box({2, 0, 0}, {3, 1, 1});
  const int c = Line({0, 5, 0}, {1, 5, 0});
  ASSERT_EQ(0, cvxLayerAdd("Hidden"));
  // Each of the three entities gets its own state: a stays visible, b is blanked, and c sits on a
  // layer that is switched off. That way the filter's conditions are tested apart.
  ASSERT_EQ(0, cvxLayerAssign("Hidden", 1, &c));
  ASSERT_EQ(0, cvxLayerStateSet("Hidden", 0, -1));
  ASSERT_EQ(0, cvxEntBlank(0, 1, &b));

  int in[] = {a, 0, b, c};
  int inCount = 4;
  HostIdArray inIds = in;
  int n = -1;
  HostIdArray out = nullptr;
  EXPECT_TRUE(FilterVisibleEnts(0, &n, &out, &inCount, &inIds));
  EXPECT_EQ((IdList{a, 0, b, c}), Take(n, out)) << "without the flag every id is kept, 0 too";
  EXPECT_TRUE(FilterVisibleEnts(1, &n, &out, &inCount, &inIds));
  EXPECT_EQ((IdList{a}), Take(n, out)) << "not 0, not blanked, on a shown layer";
  int none = 0;
  HostIdArray noIds = nullptr;
  // Empty input is a success with a count of 0 and a null array. GetVisibleShapes below behaves
  // differently: it leaves the caller's array pointer alone.
  EXPECT_TRUE(FilterVisibleEnts(1, &n, &out, &none, &noIds));
  EXPECT_EQ(0, n);
  EXPECT_EQ(nullptr, out);

  int count = -1;
  HostIdArray shapes = nullptr;
  EXPECT_EQ(0, GetVisibleShapes(&count, &shapes));
  EXPECT_EQ((IdList{a}), Take(count, shapes));
  cvxEntBlank(0, 1, &a);
  // The address is just a recognisable value that is not null, and it is not read through. It
  // shows whether the pointer was overwritten.
  HostIdArray untouched = reinterpret_cast<HostIdArray>(&count);
  shapes = untouched;
  EXPECT_EQ(0, GetVisibleShapes(&count, &shapes));
  EXPECT_EQ(0, count);
  EXPECT_EQ(untouched, shapes) << "no shape left: the array is not written";
}

TEST_F(CurveHelperTest, ShapesTouchWithinTheWorkingTolerance) {
  // The 0.005 gap below counts as touching because the tolerance is at least 0.01.
  EXPECT_GE(GetWorkTol(), 0.01);
  const int base = Box({0, 0, 0}, {10, 10, 10});
  const struct {
    const char* what;
    double gap;
    bool touching;
  } cases[] = {{"face to face", 0.0, true}, {"within the tolerance", 0.005, true}, {"apart", 1.0, false}};
  for (const auto& c : cases) {
    // In y and z the box spans 2 to 8, well inside the base's face, so the gap in x alone decides.
    // Both argument orders must agree.
    const int other = Box({10 + c.gap, 2, 2}, {15, 8, 8});
    EXPECT_EQ(c.touching, AreShapesTouching(base, other)) << c.what;
    EXPECT_EQ(c.touching, AreShapesTouching(other, base)) << c.what;
    cvxPartErase(1, &other);
  }
}

TEST_F(CurveHelperTest, PointsAlongCurvesAndLengths) {
  const int line = Line({0, 0, 0}, {10, 0, 0});
  ExpectPoint({2.5, 0, 0}, CrvPntAtRatio(line, 0.25), 1e-9);
  ExpectPoint({15, 0, 0}, CrvPntAtRatio(line, 1.5), 1e-9, "the ratio is not clamped");
  const int arc = Arc({0, 0, 0}, 2, 0, 180);
  // The line adds 10 and the half circle of radius 2 adds 2 pi.
  EXPECT_NEAR(10 + 2 * M_PI, GetCrvsLength({line, arc}), 1e-6);
  EXPECT_EQ(0.0, GetCrvsLength({}));
  EraseEntVec({line, arc});
  EXPECT_EQ(0, cvxEntExists(line, -1));
  EXPECT_EQ(0, cvxEntExists(arc, -1));
  EraseEntVec({});
}

using CurveGeometryTest = CurveGeomTest;

TEST_F(CurveGeometryTest, FrameOfANormal) {
  const struct {
    svxPoint n, unit, x, y;
  } cases[] = {
      {{0, 0, 5}, {0, 0, 1}, {-1, 0, 0}, {0, -1, 0}},
      {{1, 0, 0}, {1, 0, 0}, {0, 0, 1}, {0, -1, 0}},  // reference (0, 1, 0)
  };
  for (const auto& c : cases) {
    // The normal is passed as a copy because FrameFromNormal scales it to unit length in place. In
    // both rows x is n cross (0, 1, 0) and y is n cross x, which makes x, y, n right-handed.
    svxPoint n = c.n, x, y;
    FrameFromNormal(&n, &x, &y);
    ExpectPoint(c.unit, n, 1e-12, "n");
    ExpectPoint(c.x, x, 1e-12, "x");
    ExpectPoint(c.y, y, 1e-12, "y");
  }
}

TEST_F(CurveGeometryTest, CrossingOfTwoLines) {
  double s1 = 7, s2 = 7;
  // A parameter counts multiples of the distance between the line's two points. The crossing lies
  // 5 lengths along the first line, past its second point, and halfway along the second.
  ExpectPoint({5, 0, 0}, IsectLineLine({0, 0, 0}, {1, 0, 0}, {5, -1, 0}, {5, 1, 0}, &s1, &s2), 1e-9);
  EXPECT_NEAR(5, s1, 1e-9);
  EXPECT_NEAR(0.5, s2, 1e-9);
  s1 = s2 = 7;
  // The point (0, 0, -10000) stands for no crossing, so callers compare against it before using
  // the result.
  ExpectPoint({0, 0, -10000}, IsectLineLine({0, 0, 0}, {1, 0, 0}, {0, 1, 0}, {1, 1, 0}, &s1, &s2), 0);
  EXPECT_EQ(7, s1) << "parallel lines keep the parameters";
  EXPECT_EQ(7, s2);
  ExpectPoint({0, 0, -10000}, IsectLineLine({0, 0, 0}, {1, 0, 0}, {5, -1, 3}, {5, 1, 3}, &s1, &s2), 0,
              "skew lines do not cross");
}

TEST_F(CurveGeometryTest, InclinationSideAndTurn) {
  EXPECT_NEAR(45, GetLineAngle(Line({0, 0, 0}, {1, 1, 0})), 1e-9);
  EXPECT_NEAR(90, GetLineAngle(Line({0, 0, 0}, {0, 0, 7})), 1e-9) << "dy takes dz, dx stays 0";
  EXPECT_NEAR(30, GetLineAngle(Line({0, 0, 0}, {std::sqrt(3.0), 0, 1})), 1e-9) << "XZ plane";

  const int axis = Line({0, 0, 0}, {10, 0, 0});
  EXPECT_EQ(-1, GetCrvSideOfLine(axis, Line({0, 5, 0}, {10, 5, 0}))) << "above in +Y";
  EXPECT_EQ(1, GetCrvSideOfLine(axis, Line({0, -5, 0}, {10, -5, 0}))) << "below";

  EXPECT_EQ(0, GetCrvTurnSide(axis, {20, 0, 0})) << "straight ahead";
  EXPECT_EQ(-GetCrvTurnSide(axis, {5, -3, 0}), GetCrvTurnSide(axis, {5, 3, 0}));
  // Without this check the line above would also hold if both sides gave 0.
  EXPECT_NE(0, GetCrvTurnSide(axis, {5, 3, 0}));
  ExpectPoint({0, 0, 1}, GetChordNormal(axis, {0, 1, 0}), 1e-12);
}

TEST_F(CurveGeometryTest, PlaneNormalOfCurves) {
  const svxPoint z = GetCrvsPlaneNormal({Line({0, 0, 3}, {10, 0, 3}), Line({10, 0, 3}, {10, 5, 3}),
                                         Line({10, 5, 3}, {0, 5, 3}), Line({0, 5, 3}, {0, 0, 3})});
  // The sign of the normal is left open, so a caller must not count on it pointing up.
  EXPECT_NEAR(1.0, std::fabs(z.z), 1e-9);
  EXPECT_NEAR(0.0, std::hypot(z.x, z.y), 1e-9);
  ExpectPoint({0, 0, 0}, GetCrvsPlaneNormal({Line({0, 0, 0}, {5, 5, 5})}), 0, "one line spans no plane");
  ExpectPoint({0, 0, 0}, GetCrvsPlaneNormal({}), 0);
  // Three corners lie in z = 0 and the fourth at z = 1. The answer is then the zero vector, the
  // same as for curves that span no plane.
  ExpectPoint({0, 0, 0},
              GetCrvsPlaneNormal({Line({0, 0, 0}, {10, 0, 0}), Line({10, 0, 0}, {10, 5, 0}),
                                  Line({10, 5, 0}, {0, 5, 1})}),
              0, "a sample off the plane");
}

}  // namespace

#include "CurveSettings.h"

namespace {

TEST_F(CurveHelperTest, SettingsLiveInTheCurveSection) {
  EXPECT_EQ("SOFTWARE\\VEMRA\\Curve\\", GetSettingKeyPath());
  int value = 42;
  RegReadSetting("Nothing", value);
  EXPECT_EQ(42, value) << "nothing stored: the caller's value stays";
  // A negative number shows that the sign survives being stored and read back.
  RegWriteSetting("Something", -3);
  RegReadSetting("Something", value);
  EXPECT_EQ(-3, value);
}

}  // namespace
