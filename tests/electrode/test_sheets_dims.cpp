// The electrode sheet's dimensions and labels on real electrode blocks of every direction, and
// the view geometry that reads the same blocks from the other side.
#include <cmath>
#include <cstring>
#include <string>
#include <vector>

#include "../../electrode/src/sheets/ElecViewGeometry.h"
#include "ostrel/commandctl.h"
#include "test_design_support.h"

namespace {

using DimsFn = int (*)(ElecInfo, IdList&, IdList&);
using AnalyseFn = bool (*)(const ElecInfo&, ElecViewGeometry*);

// World axis and sign of the view axes X (left to right), Y (front to back), Z (tip to base)
// of the sheet's view of each direction.
struct Axes {
  int axis[3];
  int sign[3];
};
const Axes kSheetAxes[7] = {{},
                            {{0, 1, 2}, {1, 1, 1}},
                            {{0, 1, 2}, {1, -1, -1}},
                            {{2, 1, 0}, {-1, 1, 1}},
                            {{2, 1, 0}, {1, 1, -1}},
                            {{0, 2, 1}, {1, -1, 1}},
                            {{0, 2, 1}, {1, 1, -1}}};

class SheetDimsTest : public DesignTest {
 protected:
  // A point given in view coordinates of the direction.
  static svxPoint World(int dir, double x, double y, double z) {
    const Axes& a = kSheetAxes[dir];
    svxPoint p{0, 0, 0};
    const double v[3] = {x, y, z};
    for (int i = 0; i < 3; ++i) (&p.x)[a.axis[i]] = a.sign[i] * v[i];
    return p;
  }
  static double ViewValue(int dir, const svxPoint& p, int i) { return (&p.x)[kSheetAxes[dir].axis[i]]; }

  // A base plate of w x d x 5 above the reference plane (view Z 0) on a boss from (bx0, by0)
  // to (bx1, by1) reaching h below it.
  struct Block {
    double w = 30, d = 20, h = 15, base = 5;
    double bx0 = 5, bx1 = 25, by0 = 5, by1 = 15;
  };
  ElecInfo Electrode(int dir, const Block& b, int boxStep, int refZIdx, const std::string& layer = "E1") {
    const int body = United(World(dir, 0, 0, 0), World(dir, b.w, b.d, b.base), World(dir, b.bx0, b.by0, -b.h),
                            World(dir, b.bx1, b.by1, 0));
    OnLayer(layer, {body});
    SetItem(body, "boxStep", VX_ITEM_INT, boxStep);
    SetItem(body, "refZIdx", VX_ITEM_INT, refZIdx);
    ElecInfo e;
    e.dir = dir;
    e.bodyIds = {body};
    const svxPoint ref = World(dir, 12, 8, 0);
    for (int i = 0; i < 3; ++i) e.pos[i] = ViewValue(dir, ref, i);
    // The blank box command keeps a +X/-X electrode's position as (Y, Z, X).
    if (boxStep >= 0 && (dir == 3 || dir == 4)) e.pos[0] = ref.y, e.pos[1] = ref.z, e.pos[2] = ref.x;
    return e;
  }
  void Dims(const ElecInfo& e) {
    plan = {99}, front = {98};
    ASSERT_EQ(Fn<DimsFn>("CreateElecSheetDims")(e, plan, front), 0);
  }
  static svxDimAt At(int id) {
    svxDimAt at{};
    EXPECT_EQ(cvxDwgDimAtGet(id, &at), 0);
    return at;
  }
  static svxPoint TextPoint(int id) {
    svxPoint a{}, t{};
    EXPECT_TRUE(ostrel::AnnotationPoints(id, &a, &t));
    return t;
  }
  static int TempBoxes() {
    int n = 0;
    for (int s : Shapes()) {
      char name[64] = "";
      cvxEntName(s, name);
      n += std::string(name) == "tempBox";
    }
    return n;
  }
  static std::string Text(int id) { return ostrel::AnnotationText(id); }

  IdList plan, front;
};

TEST_F(SheetDimsTest, EveryDirectionDimensionsTheShapeBetweenTipAndReferencePlane) {
  for (int dir = 1; dir <= 6; ++dir) {
    SCOPED_TRACE(dir);
    ostrel::ResetSession(installDir.string());
    LoadPlugin("KV_ElecUtil");
    // The walls of the boss are found on all four sides.
    const ElecInfo e = Electrode(dir, Block{}, 1, 1);
    Dims(e);
    ASSERT_EQ(plan.size(), 8u);
    ASSERT_EQ(front.size(), 3u);
    EXPECT_NEAR(At(plan[0]).value, 10.0, 1e-6);  // depth: the boss's
    EXPECT_NEAR(At(plan[1]).value, 20.0, 1e-6);  // width
    EXPECT_NEAR(At(front[0]).value, 15.0, 1e-6);  // height: tip to reference plane
    // The wall labels show the boss's sides on their view axes, the levels the plane and tip.
    const double left = ViewValue(dir, World(dir, 5, 0, 0), 0), right = ViewValue(dir, World(dir, 25, 0, 0), 0);
    EXPECT_EQ(Text(plan[2]), "X" + std::to_string(static_cast<int>(left)));
    EXPECT_EQ(Text(plan[3]), "X" + std::to_string(static_cast<int>(right)));
    EXPECT_EQ(Text(front[1]), "Z0");
    EXPECT_EQ(Text(front[2]), "Z" + std::to_string(static_cast<int>(ViewValue(dir, World(dir, 0, 0, -15), 2))));
    EXPECT_EQ(Text(plan[6]), "<X" + std::to_string(static_cast<int>(ViewValue(dir, World(dir, 12, 0, 0), 0))) + ">");
    EXPECT_EQ(Text(plan[7]), "<Y" + std::to_string(static_cast<int>(ViewValue(dir, World(dir, 0, 8, 0), 1))) + ">");
    // The style bytes: copied from the depth dimension, labels without extension setting,
    // the reference labels without arrows.
    const svxDimAt depth = At(plan[0]);
    EXPECT_EQ(depth.style[0], dir == 3 || dir == 4 ? 1 : 3);
    EXPECT_EQ(depth.style[1], 2);
    EXPECT_EQ(depth.style[2], 7);
    EXPECT_EQ(depth.leader, 1);
    EXPECT_EQ(At(plan[1]).style[2], 7);
    EXPECT_EQ(At(plan[2]).style[2], 0);
    EXPECT_EQ(At(plan[2]).style[1], 2);
    EXPECT_EQ(At(plan[6]).style[1], 0);
    EXPECT_EQ(At(plan[7]).style[1], 0);
    EXPECT_EQ(At(front[0]).style[0], depth.style[0]);
    for (int id : plan) {
      char layer[32] = "";
      cvxEntLayer(id, layer);
      EXPECT_STREQ(layer, "E1");
    }
    EXPECT_EQ(TempBoxes(), 0);
  }
}

TEST_F(SheetDimsTest, DecimalPlacesAndTheTextDistancesFollowTheValues) {
  const struct {
    double v;
    int decimals;
  } cases[] = {{25.0, 0}, {24.996, 0}, {25.5, 1}, {25.25, 2}, {25.04, 2}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.v);
    ostrel::ResetSession(installDir.string());
    LoadPlugin("KV_ElecUtil");
    Block b;
    b.w = b.d = b.h = c.v;
    const ElecInfo e = Electrode(1, b, 0, 0);
    Dims(e);
    ASSERT_EQ(plan.size(), 8u);
    ASSERT_EQ(front.size(), 3u);
    // The whole box is measured to a hundredth; 0.01 still tells the distance factors apart.
    const double w = std::round(c.v * 100) / 100;
    const double g = w * 0.0625, gz = (w + 5) * 0.0625;
    const int k = c.decimals == 0 ? 1 : c.decimals;
    EXPECT_EQ(At(plan[0]).decimals, c.decimals);
    EXPECT_EQ(At(plan[1]).decimals, c.decimals);
    EXPECT_EQ(At(front[0]).decimals, c.decimals);
    EXPECT_NEAR(TextPoint(plan[0]).x, w + (k + 1.5) * g, 0.01);     // depth: beyond the right side
    EXPECT_NEAR(TextPoint(plan[1]).y, -2.5 * g, 0.01);              // width: beyond the front
    EXPECT_NEAR(TextPoint(front[0]).x, w + (2 * k + 1.5) * gz, 0.01);  // height
  }
}

TEST_F(SheetDimsTest, BoxStepAndTheReferenceFacesDecideTheWallSearch) {
  const struct {
    const char* label;
    int boxStep, refZIdx;
    bool search;
  } cases[] = {
      {"step0", 0, 1, false},
      {"step1_ref0", 1, 0, false},
      {"step1_ref1", 1, 1, true},
      {"step2_one_face_with_lines", 2, 0, false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.label);
    ostrel::ResetSession(installDir.string());
    LoadPlugin("KV_ElecUtil");
    const ElecInfo e = Electrode(1, Block{}, c.boxStep, c.refZIdx);
    ostrel::ClearLog();
    Dims(e);
    EXPECT_EQ(LogHas("refNum : 1"), c.search);
    ASSERT_EQ(plan.size(), 8u);
    // Without walls the shape is the body's box cut at the reference plane.
    EXPECT_NEAR(At(plan[1]).value, c.search ? 20.0 : 30.0, 1e-6);
    EXPECT_TRUE(LogHas("xMinEdgeId : "));
  }
  // boxStep 2 without a plane at the reference height: refNum 0, the box's own edges.
  ostrel::ResetSession(installDir.string());
  LoadPlugin("KV_ElecUtil");
  ElecInfo e = Electrode(1, Block{}, 2, 0);
  e.pos[2] = -3;
  ostrel::ClearLog();
  Dims(e);
  EXPECT_TRUE(LogHas("refNum : 0"));
  EXPECT_EQ(plan.size(), 8u);
  EXPECT_NEAR(At(front[0]).value, 12.0, 1e-6);
}

TEST_F(SheetDimsTest, NeighboursHalfAMillimetreInsideCountAndWallsOnOneSideKeepTheBodyWidth) {
  Block b;
  b.bx0 = 0.49;  // the left wall 0.49 inside the reference face: dropped
  b.by0 = 0.5;   // the front wall exactly 0.5 inside: kept
  const ElecInfo e = Electrode(1, b, 1, 1);
  Dims(e);
  // depth, width, right, front and back walls, two reference labels.
  ASSERT_EQ(plan.size(), 7u);
  EXPECT_NEAR(At(plan[0]).value, 14.5, 1e-6);  // the walls' depth
  EXPECT_NEAR(At(plan[1]).value, 30.0, 1e-6);  // the body's width
  EXPECT_EQ(Text(plan[2]), "X25");
  EXPECT_TRUE(LogHas("xMinEdgeId : 0"));
}

TEST_F(SheetDimsTest, AThinShapeMakesNothingAndLeavesNoTemporaryBox) {
  ElecInfo e = Electrode(1, Block{}, 0, 0);
  e.pos[2] = -14.5;  // 0.5 above the tip
  const size_t shapes = Shapes().size();
  ostrel::ClearLog();
  Dims(e);
  EXPECT_TRUE(plan.empty());
  EXPECT_TRUE(front.empty());
  EXPECT_EQ(Shapes().size(), shapes);
  EXPECT_EQ(TempBoxes(), 0);
  EXPECT_FALSE(LogHas("xMinEdgeId"));
}

TEST_F(SheetDimsTest, JigsAddTheJigLevelAndFarOnesTheBodyEnd) {
  const struct {
    double base;
    size_t frontCount;
  } cases[] = {{5, 4}, {20, 5}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.base);
    ostrel::ResetSession(installDir.string());
    LoadPlugin("KV_ElecUtil");
    Block b;
    b.base = c.base;
    ElecInfo e = Electrode(1, b, 0, 0);
    e.jigIds = {Box({10, 5, c.base}, {20, 15, c.base + 30})};
    Dims(e);
    ASSERT_EQ(front.size(), c.frontCount);
    EXPECT_EQ(Text(front[3]), "Z" + std::to_string(static_cast<int>(c.base + 25)));
  }
}

TEST_F(SheetDimsTest, WithoutTheDepthDimensionTheLaterItemsKeepTheRunnersStyle) {
  const ElecInfo e = Electrode(1, Block{}, 0, 0);
  // The host refuses every distance dimension.
  ostrel::SetHostCommandStandIn("CdPMIDimAll", [](int) { return 1; });
  Dims(e);
  ostrel::SetHostCommandStandIn("CdPMIDimAll", nullptr);
  ASSERT_EQ(plan.size(), 6u);
  ASSERT_EQ(front.size(), 2u);
  for (int id : plan) {
    EXPECT_EQ(At(id).style[2], 0);
    EXPECT_EQ(At(id).leader, 0);
    EXPECT_STREQ(At(id).font, "Ostrel Triplex Roman");
  }
}

TEST_F(SheetDimsTest, TheViewAnalysisReadsWallsFromTheElectrodesOwnDirection) {
  // The analysis reads direction d as the sheet reads the opposite direction: the block is built
  // for that view, so the same wall must be missing (the sheet's wall table for d itself would
  // swap left and right for 3 and 4, front and back for 5 and 6).
  const int opposite[7] = {0, 2, 1, 4, 3, 6, 5};
  for (int dir = 2; dir <= 6; ++dir) {
    SCOPED_TRACE(dir);
    ostrel::ResetSession(installDir.string());
    LoadPlugin("KV_ElecUtil");
    Block b;
    b.bx0 = 0.49;  // no left wall in the sheet's view
    ElecInfo e = Electrode(opposite[dir], b, 1, 1);
    e.dir = dir;
    e.jigIds = {Box(World(opposite[dir], 10, 5, 5), World(opposite[dir], 20, 15, 30))};
    ElecViewGeometry geo;
    ostrel::ClearLog();
    ASSERT_TRUE(Fn<AnalyseFn>("AnalyseElecView")(e, &geo));
    // Read from the electrode's own direction the missing wall is the same one.
    EXPECT_FALSE(geo.sideFound[0]);
    EXPECT_EQ(geo.sideEdge[0], 0);
    for (int s = 1; s < 4; ++s) EXPECT_TRUE(geo.sideFound[s]) << s;
    EXPECT_TRUE(LogHas("xMinEdgeId : 0"));
    // The body's view-X range, the walls' view-Y range, tip to reference plane.
    EXPECT_NEAR(geo.shapeView[1] - geo.shapeView[0], 30 * kSheetAxes[opposite[dir]].sign[0], 1e-6);
    EXPECT_NEAR(std::fabs(geo.shapeView[3] - geo.shapeView[2]), 10, 1e-6);
    EXPECT_NEAR(std::fabs(geo.shapeView[5] - geo.shapeView[4]), 15, 1e-6);
    EXPECT_GT(geo.tempBoxId, 0);
    EXPECT_EQ(TempBoxes(), 1);
    cvxPartErase(1, &geo.tempBoxId);
  }
}

TEST_F(SheetDimsTest, WithoutAJigOrAPlaneAtTheReferenceHeightTheViewTakesTheBoxEdges) {
  for (bool jig : {false, true}) {
    SCOPED_TRACE(jig);
    ostrel::ResetSession(installDir.string());
    LoadPlugin("KV_ElecUtil");
    // Direction 2 as the analysis reads it: the sheet's view of direction 1.
    ElecInfo e = Electrode(1, Block{}, 1, 1);
    e.dir = 2;
    e.pos[2] = -3;  // no planar face there
    if (jig) e.jigIds = {Box({10, 5, 5}, {20, 15, 30})};
    ElecViewGeometry geo;
    ostrel::ClearLog();
    ASSERT_TRUE(Fn<AnalyseFn>("AnalyseElecView")(e, &geo));
    const svxBndBox expected = jig ? geo.bodyBox : geo.wholeBox;
    EXPECT_NEAR(geo.shapeBox.zMax, expected.zMax, 1e-9);
    EXPECT_NEAR(geo.shapeBox.xMin, expected.xMin, 1e-9);
    const int top[4] = {geo.topLeftEdge, geo.topRightEdge, geo.topFrontEdge, geo.topBackEdge};
    for (int s = 0; s < 4; ++s) {
      EXPECT_TRUE(geo.sideFound[s]);
      EXPECT_EQ(geo.sideEdge[s], top[s]);
      EXPECT_GT(top[s], 0);
    }
    EXPECT_TRUE(LogHas("xMinEdgeId : " + std::to_string(top[0])));
    EXPECT_TRUE(LogHas("yMaxEdgeId : " + std::to_string(top[3])));
    EXPECT_GT(geo.backBottomEdge, 0);
    cvxPartErase(1, &geo.tempBoxId);
  }
}

TEST_F(SheetDimsTest, ComposedFramesTurnTheFirstFramesAxesAndKeepItsHeaderAndOrigin) {
  svxMatrix a, b, out;
  cvxMatInit(&a);
  cvxMatInit(&b);
  svxPoint o{0, 0, 0}, z{0, 0, 1}, x{1, 0, 0};
  cvxMatRotate(&a, 90.0, &o, &z);  // X to Y
  cvxMatRotate(&b, 90.0, &o, &x);  // Y to Z
  for (int i = 0; i < 3; ++i) a.xx[i][0] *= 3;  // an axis of length 3 comes out of length 1
  std::memset(&out, 0, sizeof out);
  out.identity = 7;
  out.xx[0][3] = 5, out.xx[1][3] = 6, out.xx[2][3] = 7;
  Fn<void (*)(svxMatrix, svxMatrix, svxMatrix*)>("ComposeFrames")(a, b, &out);
  const double expected[3][3] = {{0, -1, 0}, {0, 0, -1}, {1, 0, 0}};
  for (int i = 0; i < 3; ++i)
    for (int j = 0; j < 3; ++j) EXPECT_NEAR(out.xx[i][j], expected[i][j], 1e-12) << i << j;
  EXPECT_EQ(out.identity, 7);
  EXPECT_EQ(out.xx[0][3], 5);
  EXPECT_EQ(out.xx[2][3], 7);
}

}  // namespace
