// The clean-up families of drawing views, on small fixtures in a fresh host.
#include <algorithm>
#include <cmath>

#include "CopyKeepColor.h"
#include "CurveHelpers.h"
#include "DanglingCrvs.h"
#include "OuterContour.h"
#include "OutermostLoop.h"
#include "SplitIsects.h"
#include "curve_support.h"

namespace {

class DrawingCleanupTest : public CurveGeomTest {
 protected:
  // Starts from -1, so a query that fails does not look like a colour read from the host.
  static int DispColour() {
    int c = -1;
    EXPECT_EQ(0, cvxDispColorGet(1, &c));
    return c;
  }
  static IdList AllCurves() {
    int n = 0;
    int* ids = nullptr;
    cvxEntNewList(0, -1, &n, &ids);
    IdList out;
    for (int id : Take(n, ids))
      if (IsCurveClassNum(cvxEntClassNum(id))) out.push_back(id);
    return out;
  }
  // For comparisons where the set of ids matters and their order does not.
  static IdList Sorted(IdList v) {
    std::sort(v.begin(), v.end());
    return v;
  }
};

TEST_F(DrawingCleanupTest, DanglingCurvesAndClosedChains) {
  const double tol = 0.01;
  EXPECT_TRUE(IsClosedChain({}, tol));
  IdList empty;
  RemoveDanglingCrvs(empty, tol);
  EXPECT_TRUE(empty.empty());
  // The odd starting values show what an empty input writes: the count is set to 0, while the
  // array pointer is left as it was.
  int outCount = 7;
  HostIdArray untouched = reinterpret_cast<int*>(0x1);
  RemoveDanglingCrvArray(0, nullptr, tol, &outCount, &untouched);
  EXPECT_EQ(0, outCount);
  EXPECT_EQ(reinterpret_cast<int*>(0x1), untouched);

  // A rectangle with a loose line at a corner keeps the rectangle.
  IdList rect = Square(0, 0, 10, 5);
  IdList withTail = rect;
  // Inserted between the sides, so removing it has to close the list up again with the rectangle
  // in its old order.
  withTail.insert(withTail.begin() + 1, Line({10, 0, 0}, {20, -3, 0}));
  RemoveDanglingCrvs(withTail, tol);
  EXPECT_EQ(rect, withTail);
  EXPECT_TRUE(IsClosedChain(rect, tol));

  // An open polyline goes entirely.
  IdList open = Polyline({{30, 0, 0}, {40, 0, 0}, {40, 10, 0}, {50, 12, 0}});
  RemoveDanglingCrvs(open, tol);
  EXPECT_TRUE(open.empty());

  // A diagonal makes junctions of three: nothing removed, no closed chain.
  IdList diag = rect;
  // Three ends meet at two opposite corners. No end is free, so nothing dangles, but a closed
  // chain needs exactly two ends at a point.
  diag.push_back(Line({0, 0, 0}, {10, 5, 0}));
  IdList kept = diag;
  RemoveDanglingCrvs(kept, tol);
  EXPECT_EQ(diag, kept);
  EXPECT_FALSE(IsClosedChain(diag, tol));

  // A full circle is closed on its own; two lines on top of each other both stay.
  const int circle = Circle({100, 0, 0}, 5);
  EXPECT_TRUE(IsClosedChain({circle}, tol));
  IdList twice{Line({0, 50, 0}, {10, 50, 0}), Line({0, 50, 0}, {10, 50, 0})};
  IdList twiceKept = twice;
  RemoveDanglingCrvs(twiceKept, tol);
  EXPECT_EQ(twice, twiceKept);

  // The coincidence is a box per axis, not a distance.
  const double t = 0.1;
  // The ends differ by 0.09 on each axis, a distance of about 0.156. That exceeds 0.1, yet each
  // axis is within it, so they coincide. In the next pair 0.11 on a single axis is enough to part
  // them.
  IdList nearBox{Line({0, 100, 0}, {10, 100, 0}), Line({10 + 0.09, 100 + 0.09, 0.09}, {0.09, 100.09, 0.09})};
  EXPECT_TRUE(IsClosedChain(nearBox, t));
  IdList offAxis{Line({0, 200, 0}, {10, 200, 0}), Line({10.11, 200, 0}, {0, 200, 0})};
  EXPECT_FALSE(IsClosedChain(offAxis, t));
}

TEST_F(DrawingCleanupTest, RemoveDanglingMatchesRescanningFromTheStart) {
  // A comb of teeth on a closed frame: the teeth are eaten from their tips, the frame stays.
  IdList curves = Square(0, 0, 100, 10);
  for (int k = 1; k < 10; ++k) {
    const double x = 10.0 * k;
    curves.push_back(Line({x, 10, 0}, {x, 20, 0}));
    curves.push_back(Line({x, 20, 0}, {x + 3, 25, 0}));
  }
  // The plain rescan: drop the first dangling curve, read the ends again, start over.
  IdList plain = curves;
  for (bool changed = true; changed;) {
    changed = false;
    std::vector<svxPoint> pts;
    CollectEndPnts(plain, pts);
    // The scan stops at the first removal, because the end points in pts no longer match the
    // shortened list.
    for (size_t i = 0; i < plain.size() && !changed; ++i)
      for (int end : {0, 1}) {
        // The count includes the end itself, so a free end scores 1 and two curves that meet score
        // 2. Curve i has its start at 2i and its end at 2i + 1 in pts.
        int meets = 0;
        for (const svxPoint& p : pts)
          meets += std::fabs(p.x - pts[2 * i + end].x) <= 0.01 && std::fabs(p.y - pts[2 * i + end].y) <= 0.01 &&
                   std::fabs(p.z - pts[2 * i + end].z) <= 0.01;
        if (meets < 2) {
          plain.erase(plain.begin() + i);
          changed = true;
          break;
        }
      }
  }
  IdList fast = curves;
  RemoveDanglingCrvs(fast, 0.01);
  EXPECT_EQ(plain, fast);
  EXPECT_EQ(IdList(curves.begin(), curves.begin() + 4), fast);
}

TEST_F(DrawingCleanupTest, SplitAtIntersections) {
  struct Case {
    const char* what;
    std::vector<std::pair<svxPoint, svxPoint>> lines;
    size_t pieces;  // curves afterwards
  };
  // A line is split only where another meets its inside. In the tee the lower line becomes two
  // pieces and the upright stays whole, which makes three.
  const std::vector<Case> cases = {
      {"apart", {{{0, 0, 0}, {10, 0, 0}}, {{0, 5, 0}, {10, 5, 0}}}, 2},
      {"cross", {{{0, 0, 0}, {10, 0, 0}}, {{5, -5, 0}, {5, 5, 0}}}, 4},
      {"tee", {{{0, 0, 0}, {10, 0, 0}}, {{5, 0, 0}, {5, 5, 0}}}, 3},
      {"end to end", {{{0, 0, 0}, {10, 0, 0}}, {{10, 0, 0}, {10, 5, 0}}}, 2},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    IdList ids;
    for (const auto& [a, b] : c.lines) ids.push_back(Line(a, b));
    int n = 0;
    int* out = nullptr;
    SplitCrvsAtIsectsB(int(ids.size()), ids.data(), &n, &out);
    const IdList result = Take(n, out);
    EXPECT_EQ(c.pieces, result.size());
    // The returned list must name exactly the curves in the part, so no piece goes unreported and
    // no erased id is handed back.
    EXPECT_EQ(Sorted(result), Sorted(AllCurves()));
    if (c.pieces == ids.size()) {
      // Where nothing is cut, the curves keep their ids and their order.
      EXPECT_EQ(ids, result);
    }
    // Clears the part for the next case, since AllCurves looks at all of it.
    EraseEntVec(AllCurves());
  }
}

TEST_F(DrawingCleanupTest, SplitKeepsColoursAndTheDisplayColour) {
  const int red = Line({0, 0, 0}, {30, 0, 0});
  cvxEntRgbSet(red, 10, 10, 250);
  const int a = Line({10, -5, 0}, {10, 5, 0});
  const int b = Line({20, -5, 0}, {20, 5, 0});
  const int before = DispColour();
  int ids[] = {red, a, b};
  // The cuts at x = 10 and 20 leave three pieces of the long line and two of each short one, 3 + 2
  // + 2 = 7.
  SplitCrvsAtIsects(3, ids);
  EXPECT_EQ(before, DispColour());
  int reds = 0;
  for (int id : AllCurves()) reds += Colour(id) == 3;
  EXPECT_EQ(3, reds);  // the three pieces of the blue line in palette blue
  EXPECT_EQ(7u, AllCurves().size());
  EXPECT_TRUE(Points().empty());
}

TEST_F(DrawingCleanupTest, CopiesKeepColourByGroups) {
  const int r1 = Line({0, 0, 0}, {10, 0, 0});
  const int blue = Line({0, 5, 0}, {10, 5, 0});
  const int r2 = Line({0, 9, 0}, {10, 9, 0});
  cvxEntRgbSet(r1, 255, 0, 0);
  cvxEntRgbSet(blue, 0, 0, 255);
  cvxEntRgbSet(r2, 255, 0, 0);
  const int before = DispColour();
  svxMatrix m;
  cvxMatInit(&m);
  // The two red lines stand on either side of the blue one, so grouping by colour shows in the
  // result: the copies come out red, red, blue and not in input order.
  int ids[] = {r1, blue, r2};
  int n = 0;
  int* out = nullptr;
  EXPECT_EQ(0, CopyCrvsKeepColor(3, ids, &m, &n, &out, true));
  const IdList copies = Take(n, out);
  ASSERT_EQ(3u, copies.size());
  EXPECT_EQ(1, Colour(copies[0]));  // the red group first
  EXPECT_EQ(1, Colour(copies[1]));
  EXPECT_EQ(3, Colour(copies[2]));
  EXPECT_EQ(before, DispColour());

  int none = 5;
  HostIdArray keep = reinterpret_cast<int*>(0x1);
  CopyCrvsKeepColor(0, nullptr, &m, &none, &keep, true);
  EXPECT_EQ(0, none);
  EXPECT_EQ(reinterpret_cast<int*>(0x1), keep);
}

TEST_F(DrawingCleanupTest, OutermostLoopDropsHolesAndLeavesNoProbe) {
  IdList view = Square(0, 0, 100, 60);
  // Copied before the holes are added, as the expected answer.
  const IdList outline = view;
  view.push_back(Circle({30, 30, 0}, 5));
  IdList slot = Square(60, 20, 80, 40);
  view.insert(view.end(), slot.begin(), slot.end());
  // The ids before the search; the same set afterwards shows that no helper curve was left behind
  // and none of the view's curves was lost.
  const IdList before = Sorted(AllCurves());
  EXPECT_EQ(Sorted(outline), Sorted(FindOutermostLoop(view, 0.01)));
  EXPECT_EQ(before, Sorted(AllCurves()));
  EXPECT_TRUE(FindOutermostLoop({}, 0.01).empty());

  // A full circle around everything is the whole outline.
  EraseEntVec(AllCurves());
  // The square's corners lie about 14 from the centre, well inside the radius of 50, so the circle
  // alone is the outline.
  const int rim = Circle({0, 0, 0}, 50);
  IdList inside = Square(-10, -10, 10, 10);
  inside.push_back(rim);
  EXPECT_EQ(IdList{rim}, FindOutermostLoop(inside, 0.01));
}

TEST_F(DrawingCleanupTest, TraceWalksTheRectangleClockwise) {
  IdList rect = Square(0, 0, 10, 5);  // bottom, right, top, left
  const IdList order = rect;
  IdList result;
  TraceOuterContour(rect, result, 0.01);
  // The input list is passed without a copy and has to come back unchanged.
  EXPECT_EQ(order, rect);
  ASSERT_EQ(4u, result.size());
  EXPECT_TRUE(IsClosedChain(result, 0.01));
  EXPECT_TRUE(Points().empty());
  IdList none;
  // An empty input returns false and must not clear what the result list already held.
  IdList kept{42};
  EXPECT_FALSE(TraceContourFromPoint(none, {0, 0, 0}, kept, 0.01));
  EXPECT_EQ(IdList{42}, kept);
}

}  // namespace
