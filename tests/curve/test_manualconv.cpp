// The manual 2D-to-3D construction through the loaded plug-in's form: extrusions along axes and
// picked directions, arcs made whole, copies at points, open profiles handed back, revolutions.
#include <algorithm>
#include <cmath>

#include "ModelQueries.h"
#include "curve_support.h"
#include "ostrel/form.h"

namespace {

const char kForm[] = "Kv2DTo3D";
constexpr double kPi = 3.14159265358979323846;

class ManualConvTest : public CurvePluginTest {
 protected:
  void Start(int posIdx, int dirIdx, double depth) {
    StartCommand(kForm);
    Var<int>("VgKv2DTo3DExtPosIdx") = posIdx;
    Var<int>("VgKv2DTo3DExtDirIdx2") = dirIdx;
    Var<int>("VgKv2DTo3DExtType") = 0;
    Var<int>("VgKv2DTo3DPenetCheck") = 0;
    Var<int>("VgKv2DTo3DColIdx") = 1;
    Var<double>("VgKv2DTo3DExtDepth") = depth;
  }
  static IdList Shapes() { return PartShapes(); }
  static void ClearPart() {
    IdList all = Shapes();
    for (const IdList& more : {PartCurves(), Points()}) all.insert(all.end(), more.begin(), more.end());
    if (!all.empty()) cvxPartErase(int(all.size()), all.data());
  }
  static IdList FieldEnts(int field) {
    int n = 0;
    int* ids = nullptr;
    if (cvxDataGetEnts(ostrel::ActiveDataId(), field, &n, &ids) != 0) return {};
    return Take(n, ids);
  }
};

TEST_F(ManualConvTest, DirectionsAlongTheAxesAndPicked) {
  struct Case {
    const char* what;
    int dirIdx;
    svxPoint picked;
    const char* answer;  // to the question about a direction off the curves' plane; "" none
    int built;           // solids the run leaves
    double zMin, zMax;
  };
  const std::vector<Case> cases = {
      {"+Z as it is", 0, {}, "", 1, 0, 10},
      {"-Z agrees with the plane the other way round", 1, {}, "", 1, -10, 0},
      {"a picked direction as it is", 6, {0, 0, 3}, "", 1, 0, 10},
      {"+X off the plane, declined", 2, {}, "no", 0, 0, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    ClearPart();
    const IdList square = Square(0, 0, 20, 10);
    Start(0, c.dirIdx, 10.0);
    if (c.dirIdx == 6) ostrel::SetFieldDirection(16, c.picked);
    if (c.answer[0]) ostrel::QueueAnswer("msgbox", c.answer);
    PickIdsInto(30, square);
    const int result = Apply();
    EndCommand();
    const IdList shapes = Shapes();
    ASSERT_EQ(size_t(c.built), shapes.size());
    EXPECT_EQ(4u, PartCurves().size()) << "working copies are gone";
    if (!c.built) {
      EXPECT_NE(0, result);
      EXPECT_EQ(1u, MessageBoxes().size());
      continue;
    }
    EXPECT_EQ(0, result);
    EXPECT_NEAR(2000.0, model_query::Volume(shapes[0]), 0.1);
    const svxBndBox b = BoxOf(shapes[0]);
    EXPECT_NEAR(c.zMin, b.zMin, 0.01);
    EXPECT_NEAR(c.zMax, b.zMax, 0.01);
    EXPECT_TRUE(MessageBoxes().empty());
  }
}

TEST_F(ManualConvTest, AQuarterArcGivesTheFullCirclesSolidInItsColour) {
  const int arc = Arc({5, 5, 0}, 4.0, 0.0, 90.0);
  cvxEntColorSet(4, 1, &arc);
  Start(0, 0, 5.0);
  PickIdsInto(30, {arc});
  EXPECT_EQ(0, Apply());
  EndCommand();
  const IdList shapes = Shapes();
  ASSERT_EQ(1u, shapes.size());
  EXPECT_NEAR(kPi * 16 * 5, model_query::Volume(shapes[0]), 0.5);
  EXPECT_EQ((IdList{arc}), PartCurves()) << "the full circle is erased";
  int faces = 0;
  int* ids = nullptr;
  cvxPartInqShapeFaces(shapes[0], &faces, &ids);
  const IdList faceIds = Take(faces, ids);
  bool coloured = false;
  unsigned char want[3];
  ASSERT_EQ(0, cvxColorRGB(4, want));
  for (int f : faceIds) {
    unsigned char r = 0, g = 0, b = 0;
    cvxEntRgbGet(f, &r, &g, &b);
    coloured = coloured || (r == want[0] && g == want[1] && b == want[2]);
  }
  EXPECT_TRUE(coloured);
}

TEST_F(ManualConvTest, SolidsStandAtThePointsAndNotAtTheProfile) {
  const IdList square = Square(0, 0, 10, 10);
  Start(3, 0, 4.0);
  PickIdsInto(30, square);
  ostrel::SetFieldPoints(40, {{50, 50, 20}, {0, 0, -30}});
  EXPECT_EQ(0, Apply());
  EndCommand();
  const IdList shapes = Shapes();
  ASSERT_EQ(2u, shapes.size());
  std::vector<double> bottoms;
  for (int s : shapes) bottoms.push_back(BoxOf(s).zMin);
  std::sort(bottoms.begin(), bottoms.end());
  EXPECT_NEAR(-30.0, bottoms[0], 0.01);
  EXPECT_NEAR(20.0, bottoms[1], 0.01);
  EXPECT_TRUE(LogHas("moveDist : 20"));
}

TEST_F(ManualConvTest, PointsPositionWithoutPointsBuildsNothing) {
  const IdList square = Square(0, 0, 10, 10);
  Start(3, 0, 4.0);
  PickIdsInto(30, square);
  EXPECT_NE(0, Apply());
  EndCommand();
  EXPECT_TRUE(Shapes().empty());
}

TEST_F(ManualConvTest, AnOpenProfileIsMarkedAndHandedBackToTheCurveField) {
  const IdList open = Polyline({{0, 0, 0}, {10, 0, 0}, {10, 10, 0}, {0, 10, 0}});
  Start(0, 0, 4.0);
  PickIdsInto(30, open);
  EXPECT_EQ(0, Apply());
  EXPECT_TRUE(Shapes().empty());
  EXPECT_EQ(1u, MessageBoxes().size());
  const IdList marks = Points();
  ASSERT_EQ(2u, marks.size());
  for (int p : marks) EXPECT_EQ(2, Colour(p));
  EXPECT_EQ(3u, PartCurves().size());
  EndCommand();
  StartCommand(kForm);
  EXPECT_EQ(open, FieldEnts(30)) << "the picks are back after the next start";
  EndCommand();
}

TEST_F(ManualConvTest, AHalfProfileTurnsAboutThePickedLine) {
  const IdList half = Square(0, 0, 10, 20);
  const int axis = half.back();  // the side along x = 0
  StartCommand(kForm);
  ostrel::SetFieldNumber(7, 1);
  Var<int>("VgKv2DTo3DRotType") = 0;
  PickIdsInto(18, half);
  PickIdsInto(20, {axis});
  EXPECT_EQ(0, Apply());
  EndCommand();
  const IdList shapes = Shapes();
  ASSERT_EQ(1u, shapes.size());
  EXPECT_NEAR(kPi * 100 * 20, model_query::Volume(shapes[0]), 1.0);
}

TEST_F(ManualConvTest, ARevolutionWithoutAnAxisBuildsNothing) {
  const IdList square = Square(0, 0, 10, 10);
  StartCommand(kForm);
  ostrel::SetFieldNumber(7, 1);
  PickIdsInto(18, square);
  EXPECT_NE(0, Apply());
  EndCommand();
  EXPECT_TRUE(Shapes().empty());
}

TEST_F(ManualConvTest, RaysOntoOneFaceOfTheTargetBuildOneCut) {
  const int block = Box({0, 0, 0}, {40, 40, 10});
  const IdList square = Square(10, 10, 20, 20);
  svxMatrix down{};
  cvxMatInit(&down);
  down.xx[2][3] = -20.0;
  cvxPartMoveTransformList(int(square.size()), square.data(), &down);
  Start(2, 0, 5.0);
  Var<int>("VgKv2DTo3DExtType") = 2;
  PickIdsInto(30, square);
  PickIdsInto(33, {block});
  EXPECT_EQ(0, Apply());
  EndCommand();
  const IdList shapes = Shapes();
  ASSERT_EQ((IdList{block}), shapes) << "one pocket cut into the target";
  EXPECT_NEAR(16000.0 - 500.0, model_query::Volume(block), 0.5);
  EXPECT_EQ(4u, PartCurves().size());
}

TEST_F(ManualConvTest, ThroughCutsBothWaysAndTheDisplayColourComesBack) {
  const int block = Box({0, 0, 0}, {40, 40, 10});
  const IdList square = Square(10, 10, 20, 20);
  svxMatrix up{};
  cvxMatInit(&up);
  up.xx[2][3] = 5.0;
  cvxPartMoveTransformList(int(square.size()), square.data(), &up);
  unsigned char before[3];
  ASSERT_EQ(0, cvxDispRgbGet(2, before));
  Start(0, 0, 1.0);
  Var<int>("VgKv2DTo3DExtType") = 2;
  Var<int>("VgKv2DTo3DPenetCheck") = 1;
  Var<int>("VgKv2DTo3DColIdx") = 0;
  Var<int>("VgKv2DTo3DCol") = 3;
  PickIdsInto(30, square);
  EXPECT_EQ(0, Apply());
  EndCommand();
  EXPECT_EQ((IdList{block}), Shapes());
  EXPECT_NEAR(16000.0 - 1000.0, model_query::Volume(block), 0.5) << "a depth of 1 would not go through";
  unsigned char after[3];
  ASSERT_EQ(0, cvxDispRgbGet(2, after));
  EXPECT_TRUE(std::equal(before, before + 3, after));
}

}  // namespace
