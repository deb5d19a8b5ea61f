// The curve network on host curves: duplicates, points along curves, chains and closed loops,
// and face edges turned into curves.
#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "CurveHelpers.h"
#include "CurveTest.h"
#include "curve_support.h"

namespace {

using NetworkTest = CurveGeomTest;

// What one search returns: the ids that stay and the ids found to lie on them.
struct Overlap {
  IdList kept, dups;
};

// Runs the same search through the array form and the vector form and returns the array form's
// answer. Ids are compared with their order, so each test that goes through here also holds the
// two forms to one result.
Overlap Find(const IdList& ids, double tol = 0.01) {
  // A count starts at -1 so that one the call never wrote cannot pass for an empty result of 0.
  int keptCount = -1, dupCount = -1;
  HostIdArray kept = nullptr, dups = nullptr;
  EXPECT_EQ(0, FindOverlapCrvs(static_cast<int>(ids.size()), ids.data(), &keptCount, &kept, &dupCount, &dups, tol));
  Overlap o{Take(keptCount, kept), Take(dupCount, dups)};
  // The 99 must be gone afterwards: if MarkOverlapCrvs appended to the list instead of replacing
  // it, the comparison with o.dups would fail.
  IdList k2, d2{99};
  MarkOverlapCrvs(ids, k2, d2, tol);
  EXPECT_EQ(o.kept, k2) << "both forms decide alike";
  EXPECT_EQ(o.dups, d2);
  return o;
}

TEST_F(NetworkTest, OfCurvesOnEachOtherTheLongerOrTheLaterIsKept) {
  const int a = Line({0, 0, 0}, {10, 0, 0});
  const int b = Line({0, 0, 0}, {10, 0, 0});
  Overlap o = Find({a, b});
  EXPECT_EQ((IdList{b}), o.kept) << "of two equal curves the one listed first is the duplicate";
  EXPECT_EQ((IdList{a}), o.dups);

  const int c = Line({0, 0, 0}, {10, 0, 0});
  o = Find({a, b, c});
  EXPECT_EQ((IdList{c}), o.kept) << "three copies: the last one listed stays";
  EXPECT_EQ((IdList{a, b}), o.dups);

  // The long line runs from x = -5 to 20 and covers the short one from 2 to 8. The short one lies
  // 0.005 to the side, within the default tolerance of 0.01, so length decides here and list order
  // does not.
  const int longer = Line({-5, 0, 0}, {20, 0, 0});
  const int shorter = Line({2, 0.005, 0}, {8, 0.005, 0});
  EXPECT_EQ((IdList{shorter}), Find({shorter, longer}).dups) << "a short line on a longer one";
  EXPECT_EQ((IdList{shorter}), Find({longer, shorter}).dups) << "whichever comes first";

  const int beside = Line({2, 0.05, 0}, {8, 0.05, 0});
  EXPECT_TRUE(Find({longer, beside}).dups.empty()) << "0.05 away is beyond the tolerance";
}

TEST_F(NetworkTest, WhatFindsNoDuplicates) {
  const int a = Line({0, 0, 0}, {10, 0, 0});
  const int b = Line({0, 0, 0}, {10, 0, 0});
  // A tolerance of 0 or below finds no duplicates at all, not even between two identical lines;
  // both stay in the order listed.
  for (double tol : {0.0, -1.0}) {
    const Overlap o = Find({a, b}, tol);
    EXPECT_EQ((IdList{a, b}), o.kept) << "tolerance " << tol;
    EXPECT_TRUE(o.dups.empty());
  }
  // Entities that are no curves lie on nothing and nothing lies on them.
  const int point = Point({5, 0, 0});
  // The point sits in the middle of line a and the box encloses the whole line, so position alone
  // would make them overlap. All three still stay, in input order.
  const int box = Box({0, -1, -1}, {10, 1, 1});
  const Overlap o = Find({point, a, box});
  EXPECT_EQ((IdList{point, a, box}), o.kept);

  int keptCount = -1, dupCount = -1;
  // Both pointers get the address of a local as a recognisable non-null marker, which is only
  // compared. Starting from nullptr would not show whether the call had written a null of its own.
  HostIdArray kept = reinterpret_cast<HostIdArray>(&keptCount), dups = kept;
  EXPECT_EQ(0, FindOverlapCrvs(0, nullptr, &keptCount, &kept, &dupCount, &dups, 0.01));
  EXPECT_EQ(0, keptCount);
  EXPECT_EQ(0, dupCount);
  EXPECT_EQ(reinterpret_cast<HostIdArray>(&keptCount), kept) << "arrays are written only for a count above 0";
  EXPECT_EQ(reinterpret_cast<HostIdArray>(&keptCount), dups);
}

TEST_F(NetworkTest, DuplicateCurvesAgreeInEitherDirection) {
  const int a = Line({0, 0, 0}, {10, 0, 0});
  EXPECT_TRUE(IsDuplicateCrv(a, Line({10, 0, 0}, {0, 0, 0}), 0.01)) << "reversed";
  // The arc is 0.1 longer than its chord and bulges 0.62 from it.
  const int bowed = Arc({5, -20, 0}, std::hypot(5.0, 20.0), 90 - 14.03624, 90 + 14.03624);
  // The radius hypot(5, 20) = 20.62 around y = -20 puts the crown at y = 0.62, and the arc is
  // 10.10 long against 10. At 0.01 both length and bulge differ, at 0.2 only the bulge does, and
  // at 0.7 neither does.
  EXPECT_FALSE(IsDuplicateCrv(a, bowed, 0.01)) << "an arc over the same chord";
  EXPECT_FALSE(IsDuplicateCrv(a, bowed, 0.2)) << "lengths within the tolerance, the bulge is not";
  EXPECT_TRUE(IsDuplicateCrv(a, bowed, 0.7));
  EXPECT_FALSE(IsDuplicateCrv(a, 0, 1.0));
  EXPECT_FALSE(IsDuplicateCrv(a, Line({0, 0, 0}, {10.05, 0, 0}), 0.01)) << "lengths differ";
}

TEST_F(NetworkTest, PointsAlongACurve) {
  const int line = Line({0, 0, 0}, {10, 0, 0});
  // The result is the fraction of the way along the line, or -1 for a point off it. Near an end it
  // snaps: x = 9.995 gives 1.0 and not 0.9995, and x = 0.005 gives 0.0 and not 0.0005, which the
  // margin of 1e-9 tells apart.
  const struct {
    svxPoint p;
    double t;
  } cases[] = {{{0, 0, 0}, 0.0},       {{9.995, 0, 0}, 1.0},   {{2.5, 0.005, 0}, 0.25},
               {{5, 0.5, 0}, -1.0},    {{20, 0, 0}, -1.0},     {{0.005, 0, 0}, 0.0}};
  for (const auto& c : cases)
    EXPECT_NEAR(c.t, LocatePntOnCrv(line, c.p, 0.01), 1e-9) << c.p.x << " " << c.p.y;
  EXPECT_EQ(0.0, LocatePntOnCrv(line, {0, 0, 0}, 0.01)) << "exactly";
  EXPECT_EQ(-1.0, LocatePntOnCrv(Point({1, 0, 0}), {1, 0, 0}, 0.01)) << "a point is no curve";
}

TEST_F(NetworkTest, ChainsGrowFromTheFirstCurve) {
  const int first = Line({0, 0, 0}, {10, 0, 0});
  const int middle = Line({10, 0, 0}, {10, 10, 0});
  const int last = Line({10, 10, 0}, {0, 10, 0});
  const int far = Line({100, 0, 0}, {110, 0, 0});
  std::vector<int> flags;
  IdList chain;
  // The curves are listed out of order, and the chain comes back in path order although middle is
  // listed before first. The flags keep the input order instead, so the closing 0 belongs to far.
  ASSERT_TRUE(ChainCurvesByEnds({middle, last, first, far}, flags, chain, 0.01));
  EXPECT_EQ((IdList{first, middle, last}), chain);
  EXPECT_EQ((std::vector<int>{1, 1, 1, 0}), flags);

  // Leftover values show that an empty input returns false and leaves both outputs as they were,
  // not cleared.
  flags = {7};
  chain = {9};
  EXPECT_FALSE(ChainCurvesByEnds({}, flags, chain, 0.01));
  EXPECT_EQ((std::vector<int>{7}), flags);
  EXPECT_EQ((IdList{9}), chain);
}

// The gap from a to b is 1.5, so a tolerance of 2.0 or even 1000 would allow the join if the
// distance between ends were the sole test.
TEST_F(NetworkTest, NoChainBridgesBoxesMoreThanOneApart) {
  const int a = Line({0, 0, 0}, {10, 0, 0});
  const int b = Line({11.5, 0, 0}, {20, 0, 0});
  const int c = Line({10.9, 0.5, 0}, {10.9, 20, 0});  // its box lies 0.9 from a's, its end 1.03 away
  for (double tol : {0.01, 2.0, 1000.0}) {
    std::vector<int> flags;
    IdList chain;
    ChainCurvesByEnds({a, b}, flags, chain, tol);
    EXPECT_EQ((IdList{a}), chain) << "tolerance " << tol;
  }
  std::vector<int> flags;
  IdList chain;
  // The end of c is hypot(0.9, 0.5) = 1.03 from a's end, above 1.0 but below the tolerance of 2.0.
  // That they join shows the limit of 1.0 applies to the boxes and not to the ends.
  ChainCurvesByEnds({a, c}, flags, chain, 2.0);
  EXPECT_EQ((IdList{a, c}), chain) << "boxes within 1.0: the nearer end decides";
}

TEST_F(NetworkTest, ClosedLoopsAndMarkedOpenEnds) {
  const IdList square = Square(0, 0, 10, 10);
  // CheckClosedLoops writes the chain order back into the array it is given, so it works on a copy
  // and square keeps the order for later comparisons.
  IdList ids = square;
  EXPECT_EQ(1, CheckClosedLoops(4, ids.data(), 0.01, 1));
  EXPECT_TRUE(Points().empty());

  // Without its left side the square is open at (0, 0) and (0, 10).
  ids = {square[0], square[1], square[2]};
  EXPECT_EQ(0, CheckClosedLoops(3, ids.data(), 0.01, 0));
  EXPECT_TRUE(Points().empty()) << "not marked without the flag";
  EXPECT_EQ(0, CheckClosedLoops(3, ids.data(), 0.01, 1));
  const IdList marks = Points();
  ASSERT_EQ(2u, marks.size());
  std::vector<svxPoint> at = {Where(marks[0]), Where(marks[1])};
  // Both marks have x = 0, so sorting by y makes the check independent of the order in which they
  // were created.
  std::sort(at.begin(), at.end(), [](const svxPoint& p, const svxPoint& q) { return p.y < q.y; });
  ExpectPoint({0, 0, 0}, at[0], 1e-9);
  ExpectPoint({0, 10, 0}, at[1], 1e-9);
  for (int m : marks) EXPECT_EQ(2, Colour(m));
  EXPECT_EQ((IdList{square[0], square[1], square[2]}), ids) << "rewritten in chain order";

  // The two marks from the call before are still in the part; a count that stays at 2 means this
  // call added none.
  EXPECT_EQ(1, CheckClosedLoops(0, nullptr, 0.01, 1)) << "no curves: nothing open";
  EXPECT_EQ(2u, Points().size());
}

TEST_F(NetworkTest, ClosedLoopsOfSeveralChainsAndOtherEntities) {
  const IdList a = Square(0, 0, 10, 10);
  const IdList open = Polyline({{50, 0, 0}, {60, 0, 0}, {60, 10, 0}});
  const int circle = Circle({100, 0, 0}, 5);
  const int point = Point({-50, -50, 0});
  // The ids of the closed square, the open chain, the circle and the point are mixed, so the
  // chains have to be found by their ends and not by list position.
  IdList ids = {open[1], a[2], point, circle, a[0], open[0], a[3], a[1]};
  EXPECT_EQ(0, CheckClosedLoops(static_cast<int>(ids.size()), ids.data(), 0.01, 1));
  EXPECT_EQ(3u, Points().size()) << "the point picked, and the two ends of the open chain";
  EXPECT_EQ(point, ids.back()) << "what is no curve stays after the chains";
  IdList closed = {a[1], circle, point, a[3], a[0], a[2]};
  EXPECT_EQ(1, CheckClosedLoops(static_cast<int>(closed.size()), closed.data(), 0.01, 1));
  // Two sides of a square leave two open ends, yet at tolerance 0 the result is 1. The count of 3
  // below also covers the closed list before it: neither call added a mark.
  IdList tiny = {a[0], a[1]};
  EXPECT_EQ(1, CheckClosedLoops(2, tiny.data(), 0.0, 1)) << "a tolerance of 0 finds nothing";
  EXPECT_EQ(3u, Points().size());
}

TEST_F(NetworkTest, FaceEdgesBecomeCurves) {
  int sheet = 0;
  // Two squares of side 10 share the edge at x = 10. Together they have 4 + 4 edges; dropping the
  // shared one from both leaves 6 curves of length 10, hence the total of 60.
  ASSERT_EQ(0, ostrel::MakePlanarSheet({{{0, 0, 0}, {10, 0, 0}, {10, 10, 0}, {0, 10, 0}},
                                        {{10, 0, 0}, {20, 0, 0}, {20, 10, 0}, {10, 10, 0}}},
                                       &sheet));
  int n = 0;
  int* faces = nullptr;
  ASSERT_EQ(0, cvxPartInqShapeFaces(sheet, &n, &faces));
  const IdList f = Take(n, faces);
  ASSERT_EQ(2u, f.size());

  int count = 0;
  HostIdArray ids = nullptr;
  MakeFaceEdgeCrvs(1, &f[0], &count, &ids, 0.01);
  const IdList one = Take(count, ids);
  EXPECT_EQ(4u, one.size()) << "one face: a curve per edge, the shared one too";
  for (int id : one) EXPECT_NE(VX_CLASS_EDGE, cvxEntClassNum(id));

  MakeFaceEdgeCrvs(2, f.data(), &count, &ids, 0.01);
  const IdList both = Take(count, ids);
  EXPECT_EQ(6u, both.size()) << "two faces: the outline without the shared edge";
  EXPECT_NEAR(60.0, GetCrvsLength(both), 1e-6);
  // Both ends have to be at x = 10 to identify the shared edge, because outline edges along y = 0
  // and y = 10 also touch that x with one end.
  for (int id : both) {
    svxPoint s, e;
    cvxEntEndPnt(id, &s, &e);
    EXPECT_FALSE(std::fabs(s.x - 10) < 1e-6 && std::fabs(e.x - 10) < 1e-6) << "the shared edge x = 10 is gone";
  }

  MakeFaceEdgeCrvs(0, nullptr, &count, &ids, 0.01);
  EXPECT_EQ(0, count);
  EXPECT_NE(nullptr, ids) << "the array is made even when empty";
  // The caller owns the array even at count 0 and has to release it.
  cvxMemFree(ids);
}

}  // namespace
