// Placement and coordinate labels of a workpiece box: precision, text points, centre lines,
// the lists they replace and the datums they leave behind (none).
#include <string>
#include <vector>

#include "ostrel/commandctl.h"
#include "test_design_support.h"

namespace {

using PlacementFn = int (*)(int, const int*, double, std::vector<int>&, std::vector<int>&, std::vector<int>&);
using CoordFn = int (*)(int, const int*, std::vector<int>&, std::vector<int>&);

// Fixture for the label tests. The helpers read finished labels back through the host, so the
// tests compare what was really stored and not what the plugin returned.
class PlaceDimsTest : public DesignTest {
 protected:
  // A helper that returns a value can't use ASSERT, so a failed read is recorded and the zeroed
  // struct goes back to the caller.
  static svxDimAt At(int id) {
    svxDimAt at{};
    EXPECT_EQ(cvxDwgDimAtGet(id, &at), 0);
    return at;
  }
  // First the labelled point, then the point where the text stands.
  static std::pair<svxPoint, svxPoint> Points(int id) {
    svxPoint a{}, t{};
    EXPECT_TRUE(ostrel::AnnotationPoints(id, &a, &t));
    return {a, t};
  }
  static int Datums() {
    int n = 0, *ids = nullptr;
    cvxEntNewList(0, VX_CLASS_DATUM, &n, &ids);
    cvxMemFree(ids);
    return n;
  }
  static std::string Layer(int id) {
    char layer[32] = "";
    cvxEntLayer(id, layer);
    return layer;
  }
  // Filled with ids beforehand, so the exact sizes the tests ask for also prove that old entries
  // are dropped: top must come out with 6 entries, not 7.
  std::vector<int> top{7}, right{8, 9}, front{10};
};

TEST_F(PlaceDimsTest, LabelsShowWholeCoordinatesWithoutDecimals) {
  const struct {
    svxPoint lo, hi;
    // A label gets either no decimals or two: -3.001 lies 0.001 from a whole number and shows
    // none, while 2.995 lies 0.005 away and shows two. One decimal is never expected, not even for
    // -50.5.
    int x0, x1, y0, y1, z0, z1;  // decimals of the labels
  } cases[] = {
      {{-50.5, -20, -10}, {49.5, 20, 0}, 2, 2, 0, 0, 0, 0},
      {{-50, -20, -10}, {50, 20, 0}, 0, 0, 0, 0, 0, 0},
      {{-3.001, 2.995, -10.25}, {40, 30, 0.5}, 0, 0, 2, 0, 2, 2},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.lo.x);
    // Every case needs a fresh part, or the datum count and the shapes of the case before would
    // leak in. The lists keep their earlier ids on purpose.
    ostrel::ResetSession(installDir.string());
    LoadPlugin("KV_ElecUtil");
    const int core = BoxOn("Core", c.lo, c.hi);
    ASSERT_EQ(Fn<PlacementFn>("CreatePlacementDims")(1, &core, 5.0, top, right, front), 0);
    ASSERT_EQ(top.size(), 6u);
    ASSERT_EQ(right.size(), 4u);
    ASSERT_EQ(front.size(), 4u);
    EXPECT_EQ(At(top[0]).decimals, c.x0);
    EXPECT_EQ(At(top[1]).decimals, c.x1);
    EXPECT_EQ(At(top[2]).decimals, c.y0);
    EXPECT_EQ(At(top[3]).decimals, c.y1);
    // The lower level is read from the right view and the upper one from the front view, so both
    // lists are checked.
    EXPECT_EQ(At(right[0]).decimals, c.z0);
    EXPECT_EQ(At(front[1]).decimals, c.z1);
    std::vector<int> plan{1, 2, 3}, level;
    ASSERT_EQ(Fn<CoordFn>("CreateCoordDims")(1, &core, plan, level), 0);
    ASSERT_EQ(plan.size(), 4u);
    ASSERT_EQ(level.size(), 2u);
    EXPECT_EQ(At(plan[2]).decimals, c.y0);
    EXPECT_EQ(At(level[0]).decimals, c.z0);
    EXPECT_EQ(At(level[1]).decimals, c.z1);
    EXPECT_EQ(Datums(), 0);
  }
}

TEST_F(PlaceDimsTest, TextPointsStandOneAndAHalfHeightsOffAndCentreLinesOverhangByFivePercent) {
  const int core = BoxOn("Core", {0, -40, -30}, {100, 60, 10});
  // Stretches the common box in X only, from 100 to 210; its Y and Z ranges lie inside those of
  // the first shape.
  const int other = BoxOn("Other", {200, 0, 0}, {210, 10, 10});
  const int ids[2] = {core, other};
  ASSERT_EQ(Fn<PlacementFn>("CreatePlacementDims")(2, ids, 14.0, top, right, front), 0);
  ASSERT_EQ(top.size(), 6u);
  // Label 1 at (minX, maxY, maxZ), its text 21 further in Y; label 3's 21 further in X.
  auto [a1, t1] = Points(top[0]);
  EXPECT_NEAR(a1.x, 0, 1e-9);
  EXPECT_NEAR(a1.y, 60, 1e-9);
  EXPECT_NEAR(t1.y - a1.y, 21, 1e-9);
  auto [a3, t3] = Points(top[2]);
  EXPECT_NEAR(t3.x - a3.x, 21, 1e-9);
  EXPECT_EQ(ostrel::AnnotationText(top[0]), "X0");
  EXPECT_EQ(ostrel::AnnotationText(right[1]), "Z10");
  // The top X centre line from -5 % to +5 % of the box's width at Y = 0.
  svxPoint s{}, e{};
  ASSERT_EQ(cvxEntEndPnt(top[4], &s, &e), 0);
  EXPECT_NEAR(s.x, -10.5, 1e-9);  // the box of both shapes: X 0 .. 210
  EXPECT_NEAR(e.x, 220.5, 1e-9);
  EXPECT_NEAR(s.y, 0, 1e-9);
  // The last two ids of each list are the centre lines; the labels come before them.
  for (const std::vector<int>* list : {&top, &right, &front})
    for (size_t i = list->size() - 2; i < list->size(); ++i) {
      svxLineAt at{};
      ASSERT_EQ(cvxEntLineAtGet((*list)[i], &at), 0);
      EXPECT_EQ(at.style, 3);
    }
  EXPECT_EQ(At(top[0]).leader, 1);
  EXPECT_EQ(At(front[1]).leader, 1);
  // Labels and lines all go on the layer of the first shape passed, although the second one is on
  // "Other".
  for (const std::vector<int>* list : {&top, &right, &front})
    for (int id : *list) EXPECT_EQ(Layer(id), "Core");
  EXPECT_EQ(Datums(), 0);
}

TEST_F(PlaceDimsTest, CoordinateLabelsTakeTheirHeightFromTheBoxAndStandBesideIt) {
  const int core = BoxOn("Core", {-40, -20, -30}, {40, 20, 0});
  std::vector<int> plan{5}, level{6};
  ASSERT_EQ(Fn<CoordFn>("CreateCoordDims")(1, &core, plan, level), 0);
  ASSERT_EQ(plan.size(), 4u);
  ASSERT_EQ(level.size(), 2u);
  // 80 is the X width and the longest side of this box, so the text height is 5 and the level text
  // stands 7.5 to the left, at X -47.5.
  const double h = 0.0625 * 80;
  EXPECT_NEAR(At(plan[0]).textHeight, h, 1e-9);
  auto [a, t] = Points(level[0]);
  EXPECT_NEAR(a.x, -40, 1e-9);
  EXPECT_NEAR(a.x - t.x, 1.5 * h, 1e-9);
  EXPECT_EQ(ostrel::AnnotationText(level[0]), "Z-30");
  for (int id : {plan[0], plan[3], level[1]}) {
    EXPECT_EQ(At(id).style[0], 3);
    EXPECT_EQ(At(id).style[1], 2);
    EXPECT_EQ(At(id).leader, 1);
  }
  EXPECT_EQ(Datums(), 0);
}

}  // namespace
