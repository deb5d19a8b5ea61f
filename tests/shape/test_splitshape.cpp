// Split shape: shapes cut at the plane of each kind of tool, faces divided along it, the largest
// piece kept on request, open sheets left whole where the cut would cross their open edges,
// and nothing auxiliary left behind by a run or a preview.
#include <algorithm>

#include "ostrel/hostctl.h"
#include "ostrel/modeling.h"
#include "test_shape_support.h"

namespace {

class SplitShapeTest : public ShapePluginTest {
 protected:
  void SetUp() override {
    ShapePluginTest::SetUp();
    StartCommand("KvSplitShape");
  }
  void Kind(int type, int what = 0, int dir = 0, int view = 0, int largest = 0) {
    Var<int>("VgKvSplitType") = type;
    Var<int>("VgKvSplitEntTypeIdx") = what;
    Var<int>("VgKvSplitDirIdx") = dir;
    Var<int>("VgKvSplitViewIdx") = view;
    Var<int>("VgKvSplitCheck") = largest;
  }
  static std::vector<int> Curves() {
    int n = 0;
    int* ids = nullptr;
    cvxPartInqCurves(&n, &ids);
    return Take(n, ids);
  }
  static std::vector<int> Datums() { return NewSince(0, VX_CLASS_DATUM); }
  static double AreaOf(int shape) {
    svxMassProp m{};
    EXPECT_EQ(cvxPartInqShapeMass(shape, 1.0, &m), 0);
    return m.area;
  }
  // The volumes (or areas, for sheets) of the shapes, smallest first.
  static std::vector<double> Sizes(const std::vector<int>& shapes, bool areas = false) {
    std::vector<double> v;
    for (int s : shapes) v.push_back(areas ? AreaOf(s) : Volume(s));
    std::sort(v.begin(), v.end());
    return v;
  }
  static void ExpectSizes(const std::vector<double>& got, const std::vector<double>& want) {
    ASSERT_EQ(got.size(), want.size());
    for (size_t k = 0; k < got.size(); ++k) EXPECT_NEAR(got[k], want[k], 1e-3) << k;
  }
  bool NameTaken(const char* name) {
    Box({900, 900, 900}, {901, 901, 901});
    return cvxPartHistRename(NewestOp(), name, "") != 0;
  }
  // A tube of radius 5 from z 0 to 10, open at both ends.
  static int Tube() {
    svxMatrix m;
    cvxMatInit(&m);
    int circle = 0;
    EXPECT_EQ(cvxPartCirRad(&m, 5, &circle), 0);
    svxExtrudeRec r{};
    r.profile = circle;
    r.start = 0;
    r.end = 10;
    r.dirFlag = 1;
    r.dir = {0, 0, 1};
    int tube = 0;
    EXPECT_EQ(cvxPartExtrude(&r, &tube), 0);
    cvxPartErase(1, &circle);
    return tube;
  }
  // Nothing auxiliary is left: no curve, datum or sheet beyond those given.
  void ExpectClean(size_t curves, size_t datums = 0) {
    EXPECT_EQ(Curves().size(), curves);
    EXPECT_EQ(Datums().size(), datums);
  }
};

struct PlaneCase {
  const char* what;
  int dir;
  svxPoint p;
  std::vector<double> volumes;
};

// Type 2 on a 10 x 20 x 30 block: the plane normal to X, Y or Z through the point.
TEST_F(SplitShapeTest, PointAndAxisCutTheShapeIntoNewPieces) {
  const std::vector<PlaneCase> cases = {
      {"x = 3", 0, {3, 5, 5}, {1800, 4200}},
      {"y = 5", 1, {3, 5, 5}, {1500, 4500}},
      {"z = 6", 2, {3, 5, 6}, {1200, 4800}},
  };
  for (const PlaneCase& c : cases) {
    SCOPED_TRACE(c.what);
    const int block = Box({0, 0, 0}, {10, 20, 30});
    Kind(2, 0, c.dir);
    PickIdsInto(4, {block});
    PointInto(9, c.p);
    const int since = cvxOpCount();
    ASSERT_EQ(Apply(), 0);
    EXPECT_FALSE(cvxEntExists(block, VX_CLASS_SHAPE));
    const std::vector<int> pieces = NewSince(since, VX_CLASS_SHAPE);
    ExpectSizes(Sizes(pieces), c.volumes);
    ExpectClean(0);
    EXPECT_EQ(Shapes().size(), 2u) << "no tool sheet";
    cvxPartErase(static_cast<int>(pieces.size()), pieces.data());
  }
  EXPECT_TRUE(NameTaken("SplitShape1"));
}

TEST_F(SplitShapeTest, OnlyTheLargestPieceStays) {
  const int plate = Box({0, 0, 0}, {10, 10, 1});
  Kind(2, 0, 0, 0, 1);
  PickIdsInto(4, {plate});
  PointInto(9, {1, 0, 0});
  ASSERT_EQ(Apply(), 0);
  ExpectSizes(Sizes(Shapes()), {90});

  // Sheets have no volume: the larger area stays. A tube's cut crosses none of its open ends.
  const int tube = Tube();
  cvxPartErase(1, &Shapes().front());
  Kind(2, 0, 2, 0, 1);
  PickIdsInto(4, {tube});
  PointInto(9, {0, 0, 3});
  ASSERT_EQ(Apply(), 0);
  ExpectSizes(Sizes(Shapes(), true), {2 * M_PI * 5 * 7});
}

TEST_F(SplitShapeTest, CutThroughTheOpenEdgesOfASheetIsRefused) {
  Box({0, 0, 0}, {10, 20, 5});
  svxMatrix same;
  cvxMatInit(&same);
  int sheet = 0;
  ASSERT_EQ(cvxPartCopyTransform(PickAt({5, 10, 5}, VX_CLASS_FACE), &same, &sheet), 0);
  const size_t shapes = Shapes().size();
  Kind(2, 0, 0);
  PickIdsInto(4, {sheet});
  PointInto(9, {3, 5, 5});
  EXPECT_EQ(Apply(), 1);
  EXPECT_TRUE(std::find(Messages().begin(), Messages().end(), "bOpenShape!!") != Messages().end());
  EXPECT_EQ(Shapes().size(), shapes) << "no tool, copy or enlarged face is left";
  EXPECT_EQ(Faces(sheet).size(), 1u);
  ExpectClean(0);
  EXPECT_FALSE(NameTaken("SplitShape1"));
}

// Type 0: the picked face's plane cuts its own shape, here an L at its step.
TEST_F(SplitShapeTest, PickedFaceCutsItsOwnShape) {
  const int l = Box({0, 0, 0}, {20, 10, 10});
  Combine(1, l, Box({0, 0, 10}, {10, 10, 20}));
  Kind(0);
  PickInto(2, {10, 5, 15}, VX_CLASS_FACE);
  ASSERT_EQ(Apply(), 0);
  ExpectSizes(Sizes(Shapes()), {1000, 2000});
  ExpectClean(0);
}

// Types 1 and 3 cut shapes along the sheet swept from the curve straight up (view choice 1).
TEST_F(SplitShapeTest, CurveAndTwoPointsSweepTheirCuttingSheet) {
  const int block = Box({0, 0, 0}, {10, 20, 30});
  svxPoint a{3, -5, 40}, b{3, 25, 40};
  int curve = 0;
  ASSERT_EQ(cvxPartLine2pt(&a, &b, &curve), 0);
  Kind(1, 0, 0, 1);
  PickIdsInto(7, {curve});
  PickIdsInto(4, {block});
  ASSERT_EQ(Apply(), 0);
  ExpectSizes(Sizes(Shapes()), {1800, 4200});
  EXPECT_EQ(Curves(), std::vector<int>{curve}) << "the picked curve stays";

  cvxPartErase(1, &curve);
  const int bar = Box({50, 0, 0}, {60, 10, 10});
  Kind(3, 0, 0, 1);
  PickIdsInto(4, {bar});
  PointInto(11, {-100, 4, 20});
  PointInto(12, {100, 4, 20});
  ASSERT_EQ(Apply(), 0);
  EXPECT_FALSE(cvxEntExists(bar, VX_CLASS_SHAPE));
  ExpectSizes(Sizes(Shapes()), {400, 600, 1800, 4200});
  ExpectClean(0);
}

// View choice 0: the curve is swept along the line of sight, here looking along Y at a line
// upright in front of the block.
TEST_F(SplitShapeTest, CurveIsSweptAlongTheLineOfSight) {
  svxMatrix view;
  cvxMatInit(&view);
  const svxPoint axes[3] = {{1, 0, 0}, {0, 0, 1}, {0, -1, 0}};
  for (int k = 0; k < 3; ++k) view.xx[0][k] = axes[k].x, view.xx[1][k] = axes[k].y, view.xx[2][k] = axes[k].z;
  view.identity = 0;
  ASSERT_EQ(cvxViewSet(&view, 1.0), 0);
  const int block = Box({0, 0, 0}, {10, 20, 30});
  svxPoint a{3, -50, -5}, b{3, -50, 35};
  int curve = 0;
  ASSERT_EQ(cvxPartLine2pt(&a, &b, &curve), 0);
  Kind(1, 0, 0, 0);
  PickIdsInto(7, {curve});
  PickIdsInto(4, {block});
  ASSERT_EQ(Apply(), 0);
  ExpectSizes(Sizes(Shapes()), {1800, 4200});
  for (int piece : Shapes()) EXPECT_EQ(Faces(piece).size(), 6u) << "defeatured pieces stay boxes";
}

// Faces are divided on copies: the picked face stays, its pieces come as new sheets.
TEST_F(SplitShapeTest, FacesAreDividedOnCopies) {
  const int block = Box({0, 0, 0}, {10, 20, 10});
  const int side = PickAt({5, 0, 5}, VX_CLASS_FACE);
  Kind(2, 1, 2);
  PickIdsInto(5, {side});
  PointInto(9, {0, 0, 4});
  const int since = cvxOpCount();
  ASSERT_EQ(Apply(), 0);
  const std::vector<int> pieces = NewSince(since, VX_CLASS_SHAPE);
  ExpectSizes(Sizes(pieces, true), {40, 60});
  EXPECT_TRUE(cvxEntExists(side, VX_CLASS_FACE));
  EXPECT_EQ(Faces(block).size(), 6u);
  ExpectClean(0);
  cvxPartErase(static_cast<int>(pieces.size()), pieces.data());

  // A curve above the top, straight down, with only the larger piece kept.
  svxPoint a{3, -5, 40}, b{3, 25, 40};
  int curve = 0;
  ASSERT_EQ(cvxPartLine2pt(&a, &b, &curve), 0);
  Kind(1, 1, 0, 1, 1);
  PickIdsInto(7, {curve});
  PickIdsInto(5, {PickAt({5, 10, 10}, VX_CLASS_FACE)});
  const int again = cvxOpCount();
  ASSERT_EQ(Apply(), 0);
  ExpectSizes(Sizes(NewSince(again, VX_CLASS_SHAPE), true), {140});
  EXPECT_EQ(Shapes().size(), 2u);

  // Two points: the line between them, swept straight up, divides the bottom at y = 15.
  Kind(3, 1, 0, 1);
  PickIdsInto(5, {PickAt({5, 10, 0}, VX_CLASS_FACE)});
  PointInto(11, {-5, 15, 50});
  PointInto(12, {15, 15, 50});
  const int third = cvxOpCount();
  ASSERT_EQ(Apply(), 0);
  ExpectSizes(Sizes(NewSince(third, VX_CLASS_SHAPE), true), {50, 150});
  EXPECT_EQ(Curves(), std::vector<int>{curve}) << "the line between the points is gone";
}

// A face the tool misses: its copy goes, nothing results.
TEST_F(SplitShapeTest, FaceTheToolMissesLeavesNothing) {
  Box({0, 0, 0}, {10, 20, 10});
  Kind(2, 1, 2);
  PickIdsInto(5, {PickAt({5, 0, 5}, VX_CLASS_FACE)});
  PointInto(9, {0, 0, 40});
  const size_t shapes = Shapes().size();
  EXPECT_EQ(Apply(), 1);
  EXPECT_EQ(Shapes().size(), shapes);
  ExpectClean(0);
}

TEST_F(SplitShapeTest, OneUndoTakesTheWholeRunBack) {
  const int block = Box({0, 0, 0}, {10, 20, 30});
  Kind(2, 0, 0);
  PickIdsInto(4, {block});
  PointInto(9, {3, 5, 5});
  ASSERT_EQ(Apply(), 0);
  ASSERT_EQ(Shapes().size(), 2u);
  ASSERT_EQ(cvxUndoRedo(1), 0);
  EXPECT_EQ(Shapes(), std::vector<int>{block});
  EXPECT_NEAR(Volume(block), 6000, 1e-6);
  ExpectClean(0);
}

// Unreadable inputs: result 1 with the bundle closed, the display and messages back on.
TEST_F(SplitShapeTest, UnreadableInputChangesNothing) {
  const int block = Box({0, 0, 0}, {10, 20, 30});
  const struct {
    const char* what;
    int type, ents;
  } cases[] = {{"no face", 0, 0}, {"no curve", 1, 0}, {"no point", 2, 0}, {"no shapes", 2, -1},
               {"no faces", 3, 1}, {"no such type", 4, 0}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    EndCommand();
    StartCommand("KvSplitShape");
    Kind(c.type, c.ents > 0 ? 1 : 0);
    if (c.ents < 0) PointInto(9, {3, 5, 5});
    if (c.type == 3) PointInto(11, {0, 0, 0}), PointInto(12, {1, 0, 0});
    const int steps = cvxUndoStepCount();
    EXPECT_EQ(Apply(), 1);
    EXPECT_EQ(Shapes(), std::vector<int>{block});
    ExpectClean(0);
    EXPECT_LE(cvxUndoStepCount(), steps + 1);
    EXPECT_EQ(cvxUndoBundleStart(0), 1) << "no bundle left open";
    cvxUndoBundleEnd(0);
    EXPECT_EQ(cvxDispState(1), 1) << "display on";
  }
  EXPECT_FALSE(NameTaken("SplitShape1"));
}

TEST_F(SplitShapeTest, PreviewDrawsThePlaneOrTheLineAndLeavesTheModel) {
  Box({0, 0, 0}, {10, 20, 30});
  const size_t shapes = Shapes().size();
  Kind(2, 0, 1);
  PointInto(9, {3, 5, 5});
  Preview();
  Kind(3);
  PointInto(11, {0, 0, 0});
  PointInto(12, {10, 0, 0});
  Preview();
  EXPECT_EQ(Shapes().size(), shapes);
  ExpectClean(0);
}

TEST_F(SplitShapeTest, FormShowsTheFieldsAndTheHintOfTheTool) {
  Kind(1, 1);
  ASSERT_EQ(ostrel::CallFunction("KvSplitShapeInitAft", 0), 0);
  EXPECT_EQ(ostrel::FormVisibility("KvSplitShape", 5), 1);
  EXPECT_NE(ostrel::FormVisibility("KvSplitShape", 4), 1);
  EXPECT_EQ(ostrel::FormItem("KvSplitShape", 6), "Pick the curve to split along.");
  Kind(3, 0);
  Callback(1);
  EXPECT_EQ(ostrel::FormVisibility("KvSplitShape", 4), 1);
  EXPECT_NE(ostrel::FormVisibility("KvSplitShape", 5), 1);
  EXPECT_EQ(ostrel::FormItem("KvSplitShape", 6), "Pick the two points of the cutting line.");
  Kind(0, 1);
  Callback(1);
  EXPECT_EQ(ostrel::FormVisibility("KvSplitShape", 4), 1) << "type 0 leaves the fields";
  EXPECT_EQ(ostrel::FormItem("KvSplitShape", 6), "Pick the two points of the cutting line.");
}

}  // namespace
