// The curve plug-in's host command wrappers run against the host: blends, joins, projections,
// balloons and the boolean remove.
#include <cmath>
#include <string>
#include <vector>

#include "CurveHelpers.h"
#include "CurveHostCmd.h"
#include "curve_support.h"
#include "ostrel/commandctl.h"
#include "ostrel/modeling.h"

namespace {

using WrapperTest = CurveGeomTest;

// The vector follows the curve's own parameter, so at both ends it points from start towards end.
// It is returned as the host gives it, with no scaling here.
svxPoint Direction(int curve, bool atEnd) {
  double t0 = 0, t1 = 0;
  cvxCrvParam(curve, &t0, &t1);
  svxPoint p, d;
  cvxCrvEval(curve, atEnd ? t1 : t0, &p, &d);
  return d;
}

double Length(int curve) {
  // The return code is ignored, so a call that writes nothing yields 0.
  double l = 0;
  cvxCrvLen(curve, &l);
  return l;
}

TEST_F(WrapperTest, BlendBridgesTheNearestEndsTangentially) {
  const int a = Line({0, 0, 0}, {10, 0, 0});
  // The near ends are about 0.71 apart, (10, 0, 0) and (10.5, 0.5, 0). The direction of b is (20 -
  // 10.5, 5 - 0.5), the (9.5, 4.5) expected at the blend's end.
  const int b = Line({10.5, 0.5, 0}, {20, 5, 0});
  int blend = 0;
  ASSERT_EQ(0, BlendTwoCrvs(a, b, &blend));
  svxPoint s, e;
  ASSERT_EQ(0, cvxEntEndPnt(blend, &s, &e));
  ExpectPoint({10, 0, 0}, s, 1e-9, "from the end of a");
  ExpectPoint({10.5, 0.5, 0}, e, 1e-9, "to the start of b");
  ExpectPoint({1, 0, 0}, Direction(blend, false), 1e-9, "leaves a along a");
  ExpectPoint(UnitVector({9.5, 4.5, 0}), Direction(blend, true), 1e-9, "arrives along b");
}

TEST_F(WrapperTest, BlendOfTouchingOrFarEnds) {
  const int a = Line({0, 0, 0}, {10, 0, 0});
  const int b = Line({10, 0, 0}, {10, 10, 0});
  // The operation count is taken before the blend, so the list below holds just what was made
  // after it.
  const int before = cvxOpCount();
  int blend = -5;
  EXPECT_EQ(1, BlendTwoCrvs(b, a, &blend)) << "the ends meet already: nothing to bridge";
  EXPECT_EQ(-5, blend);
  // The host command does run for touching ends, picked in argument order, b first. It simply
  // makes nothing, and that is reported as 1 with blend left alone.
  EXPECT_TRUE(LogHas("CdBlend2CrvsII3 1=pick:" + std::to_string(b) + "@10,0,0 2=pick:" + std::to_string(a) +
                     "@10,0,0"))
      << "picked at the touching ends";
  int n = 0, *made = nullptr;
  cvxEntNewList(before, -1, &n, &made);
  EXPECT_TRUE(Take(n, made).empty());

  // The first blend left the same command name in the log, so the log must be emptied before its
  // absence can be checked.
  ostrel::ClearLog();
  const int far = Line({2000000, 2000000, 0}, {2000010, 2000000, 0});
  EXPECT_EQ(1, BlendTwoCrvs(a, far, &blend));
  EXPECT_FALSE(LogHas("CdBlend2CrvsII3")) << "no pair of ends is near enough to try";
}

TEST_F(WrapperTest, ConcatJoinsAChainIntoOneCurve) {
  const int a = Line({0, 0, 0}, {10, 0, 0});
  const int b = Line({10, 0, 0}, {10, 10, 0});
  const int c = Arc({10, 15, 0}, 5, 270, 360);  // from (10, 10) to (15, 15)
  // The pieces are given out of order on purpose: the chain has to be found from their end points.
  const int ids[] = {c, a, b};
  int n = 0;
  HostIdArray made = nullptr;
  ASSERT_EQ(0, ConcatCrvs(3, ids, &n, &made));
  const IdList one = Take(n, made);
  ASSERT_EQ(1u, one.size());
  // Two lines of 10 and a quarter circle of radius 5, which is 2.5 pi long.
  EXPECT_NEAR(20 + 2.5 * M_PI, Length(one[0]), 1e-6);
  svxPoint s, e;
  cvxEntEndPnt(one[0], &s, &e);
  // The distance between the ends is compared, not the points, so the joined curve may run either
  // way.
  EXPECT_NEAR(15 * std::sqrt(2.0), std::hypot(e.x - s.x, e.y - s.y), 1e-6) << "from (0, 0) to (15, 15)";
  for (int id : ids) EXPECT_EQ(0, cvxEntExists(id, -1)) << "the pieces are used up";

  // Straight pieces, one of them drawn the other way, give a straight line.
  const int p = Line({0, 20, 0}, {5, 20, 0});
  const int q = Line({15, 20, 0}, {5, 20, 0});
  const int r = Line({15, 20, 0}, {22, 20, 0});
  const int straight[] = {q, r, p};
  ASSERT_EQ(0, ConcatCrvs(3, straight, &n, &made));
  const IdList line = Take(n, made);
  ASSERT_EQ(1u, line.size());
  EXPECT_EQ(VX_CLASS_CURVE_LINE, cvxEntClassNum(line[0]));
  // The pieces measure 5, 10 and 7.
  EXPECT_NEAR(22, Length(line[0]), 1e-9);
}

TEST_F(WrapperTest, ConcatOfNothingOrOfCurvesThatDoNotChain) {
  int n = -7;
  HostIdArray made = nullptr;
  EXPECT_EQ(1, ConcatCrvs(0, nullptr, &n, &made));
  EXPECT_EQ(-7, n) << "a run that fails leaves the count";
  const int a = Line({0, 0, 0}, {10, 0, 0});
  const int b = Line({0, 5, 0}, {10, 5, 0});
  const int apart[] = {a, b};
  EXPECT_EQ(1, ConcatCrvs(2, apart, &n, &made));
  EXPECT_EQ(-7, n);
  EXPECT_NE(0, cvxEntExists(a, -1)) << "nothing is used up";
  // Three ends meet at (10, 0, 0). Line a can be used again here because the failed call before
  // this one left it in place.
  const int branch[] = {a, Line({10, 0, 0}, {20, 0, 0}), Line({10, 0, 0}, {10, 9, 0})};
  EXPECT_EQ(1, ConcatCrvs(3, branch, &n, &made)) << "a fork is no chain";
}

class ProjectionTest : public CurveGeomTest {
 protected:
  // The target is the upper face of a cube with side 10, found by a pick at its middle.
  void SetUp() override {
    CurveGeomTest::SetUp();
    Box({0, 0, 0}, {10, 10, 10});
    top = PickAt({5, 5, 10}, VX_CLASS_FACE);
  }
  // An empty list means either a failure or a success without new curves. Tests that care about
  // the difference read rc.
  IdList Project(const IdList& curves, int target, int* rc = nullptr) {
    int n = -3;
    HostIdArray made = reinterpret_cast<HostIdArray>(&n);
    const int r = ProjCrvsOnSrf(static_cast<int>(curves.size()), curves.data(), target, &n, &made);
    if (rc) *rc = r;
    // The array is written only when there are new curves, so it must not be read for a count of 0
    // or less. Until then it holds a made-up pointer.
    if (r != 0 || n <= 0) return {};
    return Take(n, made);
  }
  int top = 0;
};

TEST_F(ProjectionTest, OntoAFaceTrimmedToIt) {
  // The line is 20 long and overhangs the face by 5 at each end. It comes down from z = 20 to the
  // face at z = 10.
  const int over = Line({-5, 5, 20}, {15, 5, 20});
  const IdList made = Project({over}, top);
  ASSERT_EQ(1u, made.size());
  svxPoint s, e;
  cvxEntEndPnt(made[0], &s, &e);
  EXPECT_NEAR(10, Length(made[0]), 1e-6) << "only the part over the face";
  EXPECT_NEAR(10, s.z, 1e-9);
  EXPECT_NEAR(10, e.z, 1e-9);
  EXPECT_NE(0, cvxEntExists(over, -1)) << "the picked curve stays";
}

TEST_F(ProjectionTest, ACurveBesideTheFaceProjectsNothing) {
  int n = -3;
  HostIdArray made = reinterpret_cast<HostIdArray>(&n);
  const int beside = Line({50, 50, 20}, {60, 50, 20});
  // Hitting nothing is a success with a count of 0, not an error. Callers have to check the count
  // as well as the code.
  EXPECT_EQ(0, ProjCrvsOnSrf(1, &beside, top, &n, &made));
  EXPECT_EQ(0, n);
  EXPECT_EQ(reinterpret_cast<HostIdArray>(&n), made) << "no new curve: the array is not written";
  EXPECT_EQ(0, ProjCrvOnSrf(1, &beside, top));
}

TEST_F(ProjectionTest, OntoADatumAndOntoACylinder) {
  svxMatrix frame;
  cvxMatInit(&frame);
  int datum = 0;
  ASSERT_EQ(0, cvxPartDatum(&frame, &datum));
  const int over = Line({-5, 5, 20}, {15, 5, 20});
  // This line runs along the datum's normal, so its whole length falls onto the one point (3, 3,
  // 0).
  const int upright = Line({3, 3, 5}, {3, 3, 25});
  IdList made = Project({upright, over}, datum);
  ASSERT_EQ(1u, made.size()) << "a line along the normal collapses to a point and gives nothing";
  EXPECT_NEAR(20, Length(made[0]), 1e-6) << "a datum plane has no boundary";

  int cylinder = 0;
  ASSERT_EQ(0, ostrel::MakeCylinder({50, 0, 0}, {0, 0, 1}, 5, 10, &cylinder));
  const int side = PickAt({55, 0, 5}, VX_CLASS_FACE);
  // The line lies 3 outside the surface and is projected onto the curved side. The check measures
  // the distance of its middle from the axis at x = 50.
  made = Project({Line({58, -2, 5}, {58, 2, 5})}, side);
  ASSERT_FALSE(made.empty());
  const svxPoint mid = CrvPntAtRatio(made[0], 0.5);
  EXPECT_NEAR(5, std::hypot(mid.x - 50, mid.y), 1e-4) << "on the cylinder";
}

TEST_F(ProjectionTest, AlongADirectionOntoAPlane) {
  svxMatrix frame;
  cvxMatInit(&frame);
  int datum = 0;
  ASSERT_EQ(0, cvxPartDatum(&frame, &datum));
  const int line = Line({0, 0, 10}, {10, 0, 10});
  HostCmdInput in("CdCvProjSrf2");
  in.Entity(1, line);
  in.Entity(3, datum);
  svxData dir;
  cvxDataZero(&dir);
  dir.isDirection = 1;
  // The direction goes down at 45 degrees, so falling 10 in z also moves 10 in x: (0, 0, 10) lands
  // on (10, 0, 0).
  dir.dir = {1, 0, -1};
  in.Record(2, dir);
  in.Number(8, 1.0);
  in.Number(5, 1.0);
  in.Number(10, 1.0);
  ASSERT_EQ(0, in.Exec());
  int n = 0, *made = nullptr;
  cvxEntNewList(in.StartCount(), -1, &n, &made);
  const IdList out = Take(n, made);
  ASSERT_EQ(1u, out.size());
  svxPoint s, e;
  cvxEntEndPnt(out[0], &s, &e);
  ExpectPoint({10, 0, 0}, s, 1e-9, "moved 10 along x on its way down");
  ExpectPoint({20, 0, 0}, e, 1e-9);
}

TEST_F(ProjectionTest, NothingToProjectFailsOnTheMessageLine) {
  int rc = 0;
  // An empty curve list is a failure, unlike curves that miss the target. The message line is the
  // user's sign of it.
  EXPECT_TRUE(Project({}, top, &rc).empty());
  EXPECT_EQ(1, rc);
  EXPECT_EQ("커브 투영 실패", MessageLine());
}

TEST_F(WrapperTest, BalloonTextAndColour) {
  const std::string text(300, 'x');
  int before = cvxOpCount();
  const svxColor red{200, 10, 20};
  MakeBalloon({1, 2, 3}, text.c_str(), 5.0, &red);
  int n = 0, *made = nullptr;
  cvxEntNewList(before, VX_CLASS_BALLOON, &n, &made);
  IdList balloons = Take(n, made);
  ASSERT_EQ(1u, balloons.size());
  // Longer text is cut to 255 characters, here from 300.
  EXPECT_EQ(std::string(255, 'x'), ostrel::AnnotationText(balloons[0]));
  EXPECT_TRUE(LogHas(" 13=rgb:200,10,20"));

  // The coloured balloon logged field 13 too, so the log is emptied before checking that the field
  // is absent.
  ostrel::ClearLog();
  MakeBalloon({1, 2, 3}, "B", 5.0, nullptr);
  EXPECT_TRUE(LogHas("CdBalloonFtr"));
  EXPECT_FALSE(LogHas(" 13=")) << "no colour: field 13 is left out";
}

TEST_F(WrapperTest, BoolRemoveCutsTheToolsFromEveryBase) {
  const int base = Box({0, 0, 0}, {10, 10, 10});
  const int tool = Box({5, 5, 5}, {15, 15, 15});
  BoolRemove(1, &base, 1, &tool);
  svxMassProp m{};
  ASSERT_EQ(0, cvxPartInqShapeMass(base, 1.0, &m));
  // The boxes share the cube from 5 to 10 on each axis, which has a volume of 125.
  EXPECT_NEAR(1000 - 125, m.volume, 1e-6);
  DefeatureShapes(1, &base);
  // The base keeps its id as a shape through both the cut and the defeaturing.
  EXPECT_NE(0, cvxEntExists(base, VX_CLASS_SHAPE));
}

}  // namespace
