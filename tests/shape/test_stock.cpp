// The stock block command: the snap to whole distances from a point, blocks in the active
// frame, on a face and turned about Z with their offsets, lines and dimensions, the size
// texts, the bar stock of round faces and the form's own field handling.
#include <cstdio>

#include "ostrel/commandctl.h"
#include "ostrel/modeling.h"
#include "test_shape_support.h"

namespace {

const char kForm[] = "KvStockBlock";
using ExtentFn = void (*)(svxBndBox*, const svxPoint*, const svxMatrix*);

svxMatrix Frame(svxPoint x, svxPoint y, svxPoint z) {
  svxMatrix m;
  cvxMatInit(&m);
  const svxPoint cols[3] = {x, y, z};
  for (int c = 0; c < 3; ++c) {
    m.xx[0][c] = cols[c].x;
    m.xx[1][c] = cols[c].y;
    m.xx[2][c] = cols[c].z;
  }
  m.identity = 0;
  return m;
}

struct ExtentCase {
  const char* name;
  svxMatrix frame;
  svxPoint point;  // world
  svxBndBox snapped;
};

void PrintTo(const ExtentCase& c, std::ostream* os) { *os << c.name; }

class PointsExtent : public ShapePluginTest, public ::testing::WithParamInterface<ExtentCase> {};

// The box 0..10 on every axis, in the frame's terms.
TEST_P(PointsExtent, BoundsStandWholeUnitsFromThePoint) {
  const ExtentCase& c = GetParam();
  svxBndBox box{0, 10, 0, 10, 0, 10};
  Fn<ExtentFn>("GetPointsExtent")(&box, &c.point, &c.frame);
  ExpectBox(box, c.snapped, 1e-9);
}

const svxMatrix kWorld = Frame({1, 0, 0}, {0, 1, 0}, {0, 0, 1});
// Turned a quarter about Z: the frame's (x, y) is the world's (y, -x).
const svxMatrix kQuarter = Frame({0, 1, 0}, {-1, 0, 0}, {0, 0, 1});

INSTANTIATE_TEST_SUITE_P(
    Points, PointsExtent,
    ::testing::Values(
        // 2.4 from xmin: three units; 7.6 to xmax: eight; 5 and 5: exactly five.
        ExtentCase{"Inside", kWorld, {2.4, 5, 5}, {-0.6, 10.4, 0, 10, 0, 10}},
        // A remainder of a trace (0.0005) counts for nothing.
        ExtentCase{"TraceAbove", kWorld, {2.0005, 5, 5}, {0.0005, 10.0005, 0, 10, 0, 10}},
        // Outside the box: xmin moves towards the point, to two units from it.
        ExtentCase{"Outside", kWorld, {-2.4, 5, 5}, {-0.4, 10.6, 0, 10, 0, 10}},
        ExtentCase{"AboveInZ", kWorld, {5, 5, 12.5}, {0, 10, 0, 10, -0.5, 10.5}},
        // The world point (-5, 2.4, 5) stands at (2.4, 5, 5) in the turned frame.
        ExtentCase{"TurnedFrame", kQuarter, {-5, 2.4, 5}, {-0.6, 10.4, 0, 10, 0, 10}}),
    [](const ::testing::TestParamInfo<ExtentCase>& i) { return std::string(i.param.name); });

class StockTest : public ShapePluginTest {
 protected:
  // The box (10..30, 0..20, 0..5) picked into field 21.
  int StartWithBlock() {
    const int part = Box({10, 0, 0}, {30, 20, 5});
    StartCommand("KvStockBlock");
    PickIdsInto(21, {part});
    return part;
  }
  void Offsets(double mx, double px, double my, double py, double mz, double pz) {
    const double v[6] = {mx, px, my, py, mz, pz};
    for (int i = 0; i < 6; ++i) NumberInto(11 + i, v[i]);
  }
  std::string ItemText(int field) { return ostrel::FormItem(kForm, field); }
  static svxMatrix Turn30() {
    svxMatrix turn;
    cvxMatInit(&turn);
    const svxPoint origin{0, 0, 0}, zAxis{0, 0, 1};
    cvxMatRotate(&turn, 30, &origin, &zAxis);
    return turn;
  }
  // A 20 x 10 x 5 block turned by 30 degrees about Z through its corner at the origin.
  int TurnedBlock() {
    const int part = Box({0, 0, 0}, {20, 10, 5});
    const svxMatrix turn = Turn30();
    EXPECT_EQ(cvxPartMoveTransform(part, &turn), 0);
    return part;
  }
  // The shapes and dimensions made by the run after count.
  std::vector<int> NewShapes(int count) { return NewSince(count, VX_CLASS_SHAPE); }
  std::vector<double> DimValues(int count) {
    std::vector<double> out;
    for (int id : NewSince(count, VX_CLASS_PMI)) {
      svxDimAt at{};
      EXPECT_EQ(cvxDwgDimAtGet(id, &at), 0);
      out.push_back(at.value);
    }
    return out;
  }
  svxPoint FieldPoint(int field) {
    const std::vector<svxData> v = ostrel::DataValues(ostrel::ActiveDataId(), field);
    EXPECT_EQ(v.size(), 1u) << "field " << field;
    return v.empty() ? svxPoint{} : (v[0].isDirection ? v[0].dir : v[0].pnt);
  }
  static void ExpectPoint(const svxPoint& p, const svxPoint& want, double tol = 1e-6) {
    EXPECT_NEAR(p.x, want.x, tol);
    EXPECT_NEAR(p.y, want.y, tol);
    EXPECT_NEAR(p.z, want.z, tol);
  }
};

TEST_F(StockTest, WithoutOffsetsTheStockIsTheEntitiesBox) {
  StartWithBlock();
  Offsets(0, 0, 0, 0, 0, 0);
  const int count = cvxOpCount();
  Preview();
  EXPECT_EQ(ItemText(8), "20x20x5 ");
  EXPECT_EQ(ItemText(9), "20x20x5 ");
  EXPECT_TRUE(NewShapes(count).empty()) << "the preview leaves nothing";
  // The face centres of the box and the frame's axes are written into the form.
  ExpectPoint(FieldPoint(31), {10, 10, 2.5});
  ExpectPoint(FieldPoint(36), {20, 10, 5});
  ExpectPoint(FieldPoint(40), {0, 0, 1});

  EXPECT_EQ(Apply(), 0);
  EXPECT_EQ(ItemText(8), "") << "the command clears the size texts";
  const std::vector<int> made = NewShapes(count);
  ASSERT_EQ(made.size(), 1u);
  ExpectBox(BoxOf(made[0]), {10, 30, 0, 20, 0, 5});
  EXPECT_EQ(Name(made[0]), "box");
  for (int f : Faces(made[0])) EXPECT_EQ(Mark(f), 80);
  EXPECT_TRUE(NewSince(count, VX_CLASS_PMI).empty()) << "no dimensions without field 10";
}

TEST_F(StockTest, OffsetsGrowEachSideAndFieldTenAddsThreeDimensions) {
  StartWithBlock();
  Offsets(1, 2, 3, 4, 5, 6);
  NumberInto(10, 1);
  Preview();
  EXPECT_EQ(ItemText(8), "20x20x5 ");
  EXPECT_EQ(ItemText(9), "23x27x16 ");
  const int count = cvxOpCount();
  EXPECT_EQ(Apply(), 0);
  const std::vector<int> made = NewShapes(count);
  ASSERT_EQ(made.size(), 1u);
  ExpectBox(BoxOf(made[0]), {9, 32, -3, 24, -5, 11});
  // Across X between the two Y edges, across Y between the two X edges, up Z between the two
  // top and bottom X edges at the back.
  const std::vector<double> dims = DimValues(count);
  ASSERT_EQ(dims.size(), 3u);
  EXPECT_NEAR(dims[0], 23, 1e-6);
  EXPECT_NEAR(dims[1], 27, 1e-6);
  EXPECT_NEAR(dims[2], 16, 1e-6);
}

TEST_F(StockTest, LinesInsteadOfASolidAndASnapPoint) {
  StartWithBlock();
  Var<int32_t>("VgKvStockLineCheck") = 1;
  Tick(6, 1);
  PointInto(7, {12.4, 5, 0});
  NumberInto(10, 1);
  const int count = cvxOpCount();
  EXPECT_EQ(Apply(), 0);
  EXPECT_TRUE(NewShapes(count).empty());
  const std::vector<int> lines = NewSince(count, VX_CLASS_CURVE_LINE);
  ASSERT_EQ(lines.size(), 12u);
  svxBndBox all;
  cvxBndBoxInit2(&all);
  for (int l : lines) {
    svxPoint s, e;
    ASSERT_EQ(cvxEntEndPnt(l, &s, &e), 0);
    cvxBndBoxAdd(&all, &s);
    cvxBndBoxAdd(&all, &e);
  }
  // 2.4 to xmin takes 3 units, 17.6 to xmax 18; y and z are whole already.
  ExpectBox(all, {9.4, 30.4, 0, 20, 0, 5});
  const std::vector<int> points = NewSince(count, VX_CLASS_POINT);
  ASSERT_EQ(points.size(), 1u);
  svxPoint p;
  cvxEntPnt(points[0], &p);
  ExpectPoint(p, {12.4, 5, 0});
  EXPECT_EQ(DimValues(count).size(), 3u) << "the dimensions find the lines as they find edges";
}

TEST_F(StockTest, UnreadablePicksMakeNothing) {
  const int part = Box({10, 0, 0}, {30, 20, 5});
  const int count = cvxOpCount();
  StartCommand("KvStockBlock");
  EXPECT_EQ(Apply(), 1) << "no entities";
  PickIdsInto(21, {part});
  Tick(6, 1);
  EXPECT_EQ(Apply(), 1) << "the point is asked for and missing";
  Tick(6, 0);
  Choose(3, 1);
  PickIdsInto(21, {part});
  EXPECT_EQ(Apply(), 1) << "no face for orientation 1";
  EXPECT_TRUE(NewShapes(count).empty());

  // A point has nothing to measure: no stock, and no lines around an empty box.
  const int point = Point({5, 5, 5});
  const int afterPoint = cvxOpCount();
  Choose(3, 0);
  Var<int32_t>("VgKvStockLineCheck") = 1;
  PickIdsInto(21, {point});
  EXPECT_EQ(Apply(), 1);
  Choose(3, 2);
  PickIdsInto(21, {point});
  EXPECT_EQ(Apply(), 1);
  Var<int32_t>("VgKvStockType") = 1;
  PickIdsInto(17, {point});
  EXPECT_EQ(Apply(), 0);
  EXPECT_EQ(ItemText(8), "");
  EXPECT_TRUE(NewSince(afterPoint, VX_CLASS_ANY).empty());
}

TEST_F(StockTest, OnAPickedFaceTheFrameIsTheFacesSecondEvaluation) {
  const int part = StartWithBlock();
  Choose(3, 1);
  const int side = PickInto(4, {30, 10, 2.5}, VX_CLASS_FACE);
  svxPoint p, a, b, c;
  double u[2], v[2];
  ASSERT_EQ(cvxFaceParam(side, u, v), 0);
  ASSERT_EQ(cvxFaceEval2(side, u[0], v[0], &p, &a, &b, &c), 0);
  const int count = cvxOpCount();
  EXPECT_EQ(Apply(), 0);
  svxPoint x;
  cvxVecCross(&c, &a, &x);
  ExpectPoint(FieldPoint(38), x);
  ExpectPoint(FieldPoint(39), c);
  ExpectPoint(FieldPoint(40), {1, 0, 0});  // Z is the face's normal
  const std::vector<int> made = NewShapes(count);
  ASSERT_EQ(made.size(), 1u);
  ExpectBox(BoxOf(made[0]), BoxOf(part));
}

TEST_F(StockTest, AFaceThatCannotBeEvaluatedGivesTheFallbackFrame) {
  // The cone's surface starts at its apex, where it has no normal.
  int cone = 0;
  ASSERT_EQ(ostrel::MakeCone({0, 0, 0}, {0, 0, 1}, 0, 5, 10, &cone), 0);
  const int side = PickAt({2.5, 0, 5}, VX_CLASS_FACE);
  double u[2], v[2];
  svxPoint p, a;
  ASSERT_EQ(cvxFaceParam(side, u, v), 0);
  ASSERT_NE(cvxFaceEval2(side, u[0], v[0], &p, &a, nullptr, nullptr), 0) << "precondition";
  StartWithBlock();
  Choose(3, 1);
  PickIdsInto(4, {side});
  Apply();
  ExpectPoint(FieldPoint(38), {0, 0, -1});
  ExpectPoint(FieldPoint(39), {0, 1, 0});
  ExpectPoint(FieldPoint(40), {1, 0, 0});
}

TEST_F(StockTest, InATurnedActiveFrameTheStockStandsAlongItsAxes) {
  svxMatrix turned;
  cvxMatInit(&turned);
  const svxPoint origin{5, 5, 0}, zAxis{0, 0, 1};
  cvxMatRotate(&turned, 30, &origin, &zAxis);
  int datum = 0;
  ASSERT_EQ(cvxPartDatum(&turned, &datum), 0);
  ostrel::SetActiveFrameEntity(datum);
  StartWithBlock();
  const int count = cvxOpCount();
  EXPECT_EQ(Apply(), 0);
  const std::vector<int> made = NewShapes(count);
  ASSERT_EQ(made.size(), 1u);
  // The 20 x 20 footprint seen along axes turned by 30 degrees is 27.32 square; that square,
  // turned back, spans 37.32 in the world.
  const double seen = 20 * (std::cos(M_PI / 6) + std::sin(M_PI / 6));
  const double span = seen * (std::cos(M_PI / 6) + std::sin(M_PI / 6));
  const svxBndBox b = BoxOf(made[0]);
  EXPECT_NEAR(b.xMax - b.xMin, span, 1e-6);
  EXPECT_NEAR(b.zMax - b.zMin, 5, 1e-6);
  EXPECT_NEAR(Volume(made[0]), seen * seen * 5, 1e-6);
  EXPECT_TRUE(cvxEntExists(datum, VX_CLASS_DATUM)) << "the active frame stays";
  EXPECT_EQ(NewSince(count, VX_CLASS_DATUM).size(), 0u) << "no helper datum is left";
}

TEST_F(StockTest, TurnedAboutZTheStockFitsAndFieldTenDecidesTheRest) {
  // The smallest box about Z is the turned block itself.
  const int part = TurnedBlock();
  StartCommand("KvStockBlock");
  PickIdsInto(21, {part});
  Choose(3, 2);
  int count = cvxOpCount();
  Preview();
  EXPECT_EQ(ItemText(9), "20x10x5 ");
  const svxBndBox world = BoxOf(part);
  char seen[64];
  std::snprintf(seen, sizeof seen, "%gx%gx%g ", std::round((world.xMax - world.xMin) * 100) / 100,
                std::round((world.yMax - world.yMin) * 100) / 100, 5.0);
  EXPECT_EQ(ItemText(8), seen) << "the entities as the world frame sees them";
  EXPECT_TRUE(NewSince(count, VX_CLASS_ANY).empty()) << "the preview's lines are gone";

  count = cvxOpCount();
  EXPECT_EQ(Apply(), 0);
  std::vector<int> made = NewShapes(count);
  ASSERT_EQ(made.size(), 1u);
  EXPECT_EQ(Name(made[0]), "block");
  EXPECT_NEAR(Volume(made[0]), 1000, 1e-6);
  ExpectBox(BoxOf(made[0]), world, 1e-6);
  EXPECT_EQ(ItemText(8), "") << "field 10 at 0: no size texts";
  EXPECT_TRUE(NewSince(count, VX_CLASS_PMI).empty());
  EXPECT_TRUE(NewSince(count, VX_CLASS_DATUM).empty()) << "the datum is erased";

  NumberInto(10, 1);
  PickIdsInto(21, {part});
  count = cvxOpCount();
  EXPECT_EQ(Apply(), 0);
  EXPECT_EQ(NewSince(count, VX_CLASS_PMI).size(), 3u);
  EXPECT_EQ(ItemText(9), "20x10x5 ");
}

TEST_F(StockTest, TurnedWithAPointSnapsInTheTurnedFrame) {
  const int part = TurnedBlock();
  StartCommand("KvStockBlock");
  PickIdsInto(21, {part});
  Choose(3, 2);
  NumberInto(6, 1);
  // The block's own corner (0, 0, 0): every bound is already a whole distance from it.
  PointInto(7, {0, 0, 0});
  Preview();
  EXPECT_EQ(ItemText(9), "20x10x5 ");
  // 0.5 beyond the far end along the block's length: that end moves out to a whole 21.
  svxPoint q{20.5, 0, 0};
  const svxMatrix turn = Turn30();
  cvxPntTransform(&turn, &q);
  PointInto(7, q);
  Preview();
  EXPECT_EQ(ItemText(9), "21x10x5 ");
}

TEST_F(StockTest, TurnedUsesThePointWhenTheFormsCheckIsOn) {
  const int part = TurnedBlock();
  StartCommand("KvStockBlock");
  PickIdsInto(21, {part});
  Choose(3, 2);
  svxPoint q{20.5, 0, 0};
  const svxMatrix turn = Turn30();
  cvxPntTransform(&turn, &q);
  PointInto(7, q);
  Preview();
  EXPECT_EQ(ItemText(9), "20x10x5 ") << "check off: the point is left alone";
  Check(6, 1);
  Preview();
  EXPECT_EQ(ItemText(9), "21x10x5 ") << "the check read as a number";
}

TEST_F(StockTest, BarOffsetsCopiedByFieldFiveAreTheTextsItReads) {
  int bar = 0;
  ASSERT_EQ(ostrel::MakeCylinder({0, 0, 0}, {1, 0, 0}, 5, 20, &bar), 0);
  const int side = PickAt({10, 0, 5}, VX_CLASS_FACE);
  StartCommand("KvStockBlock");
  Var<int32_t>("VgKvStockType") = 1;
  NumberInto(5, 1.5);
  Callback(5);
  for (int f : {15, 16, 18}) EXPECT_EQ(ItemText(f), "1.5") << f;
  PickIdsInto(17, {side});
  EXPECT_EQ(Apply(), 0);
  double d = 0, length = 0, d2 = 0, length2 = 0;
  ASSERT_EQ(std::sscanf(ItemText(8).c_str(), "d %lfx%lf", &d, &length), 2) << ItemText(8);
  ASSERT_EQ(std::sscanf(ItemText(9).c_str(), "d %lfx%lf", &d2, &length2), 2) << ItemText(9);
  EXPECT_NEAR(d2, d + 3, 0.011);
  EXPECT_EQ(length2, length + 3);
}

TEST_F(StockTest, BarStockOfRoundFaces) {
  int bar = 0;
  ASSERT_EQ(ostrel::MakeCylinder({0, 0, 0}, {1, 0, 0}, 5, 20, &bar), 0);
  const int side = PickAt({10, 0, 5}, VX_CLASS_FACE);
  const int end = PickAt({20, 0, 0}, VX_CLASS_FACE);
  StartCommand("KvStockBlock");
  Var<int32_t>("VgKvStockType") = 1;
  FillItem(15, "1");
  FillItem(16, "2");
  FillItem(18, "0.5");
  PickIdsInto(17, {side});
  const int count = cvxOpCount();
  EXPECT_EQ(Apply(), 0);
  EXPECT_TRUE(NewSince(count, VX_CLASS_SHAPE).empty()) << "bar stock makes no solid";
  double d = 0, length = 0;
  ASSERT_EQ(std::sscanf(ItemText(8).c_str(), "d %lfx%lf", &d, &length), 2) << ItemText(8);
  // The bar holds the face's box across its axis: the diagonal of the 10 x 10 square (a little
  // less, as the box is the facets').
  EXPECT_NEAR(d, 2 * 5 * std::sqrt(2.0), 0.05);
  EXPECT_EQ(length, 20);
  double d2 = 0, length2 = 0;
  ASSERT_EQ(std::sscanf(ItemText(9).c_str(), "d %lfx%lf", &d2, &length2), 2) << ItemText(9);
  EXPECT_NEAR(d2, d + 1, 0.011);
  EXPECT_EQ(length2, 23);
  // The preview writes the bar's axis points, on the cylinder's axis.
  PickIdsInto(17, {side});
  Preview();
  ExpectPoint(FieldPoint(35), {0, 0, 0}, 0.02);
  ExpectPoint(FieldPoint(36), {20, 0, 0}, 0.02);

  // With the end face the axes disagree: the bar stands along Z.
  PickIdsInto(17, {side, end});
  Apply();
  ASSERT_EQ(std::sscanf(ItemText(8).c_str(), "d %lfx%lf", &d, &length), 2) << ItemText(8);
  EXPECT_NEAR(length, 10, 0.02);
  EXPECT_NEAR(d, std::sqrt(20.0 * 20 + 10 * 10), 0.05);
}

TEST_F(StockTest, TheFormsChoicesAreItsVariables) {
  StartCommand("KvStockBlock");
  for (int i = 1; i <= 3; ++i) FillItem(3, "orientation " + std::to_string(i), i);
  Select(3, 2);
  EXPECT_EQ(Var<int32_t>("VgKvStockDir"), 1);
  Callback(3);
  EXPECT_TRUE(ostrel::FormEnabled(kForm, 4)) << "a picked face is asked for";
  EXPECT_EQ(ostrel::FormFocus(kForm), 4);
  Check(6, 1);
  EXPECT_EQ(Var<int32_t>("VgKvStockCheck"), 1);
  Callback(6);
  EXPECT_TRUE(ostrel::FormEnabled(kForm, 7));
  FillItem(20, "faces and curves", 1);
  FillItem(20, "shapes", 2);
  Select(20, 2);
  EXPECT_EQ(Var<int32_t>("VgKvStockEntType"), 1);
  Callback(20);
  EXPECT_EQ(ostrel::FormFocus(kForm), 2);
}

TEST_F(StockTest, FormFieldsFollowTheChoices) {
  Var<int32_t>("VgKvStockDir") = 1;  // chosen before the form opens, so that its start asks for a face
  StartCommand("KvStockBlock");
  EXPECT_EQ(ostrel::FormVisibility(kForm, 1), -1);
  EXPECT_EQ(ostrel::FormVisibility(kForm, 2), -1);
  EXPECT_EQ(ostrel::FormVisibility(kForm, 21), 1);
  EXPECT_EQ(ostrel::FormFocus(kForm), 21);
  EXPECT_TRUE(ostrel::FormEnabled(kForm, 4));
  EXPECT_FALSE(ostrel::FormEnabled(kForm, 7));

  // One offset for all: block mode fills the four sides and both ends.
  NumberInto(5, 2.5);
  FillItem(8, "old");
  Callback(5);
  EXPECT_EQ(ItemText(8), "");
  for (int f : {11, 12, 13, 14, 15, 16}) {
    const std::vector<svxData> v = ostrel::DataValues(ostrel::ActiveDataId(), f);
    ASSERT_EQ(v.size(), 1u) << f;
    EXPECT_EQ(v[0].num, 2.5) << f;
  }
  Select(20, 2);
  Callback(20);
  EXPECT_EQ(ostrel::FormVisibility(kForm, 2), 1);
  EXPECT_EQ(ostrel::FormFocus(kForm), 2);
  Check(6, 1);
  Callback(6);
  EXPECT_TRUE(ostrel::FormEnabled(kForm, 7));
  EXPECT_EQ(ostrel::FormFocus(kForm), 7);
  Select(3, 1);
  Callback(3);
  EXPECT_FALSE(ostrel::FormEnabled(kForm, 4));

  Var<int32_t>("VgKvStockType") = 1;
  NumberInto(5, 1.5);
  Callback(5);
  EXPECT_EQ(ostrel::DataValues(ostrel::ActiveDataId(), 18).at(0).num, 1.5);
  EXPECT_EQ(ostrel::DataValues(ostrel::ActiveDataId(), 11).at(0).num, 2.5) << "the block sides stay";
  EndCommand();
  StartCommand("KvStockBlock");
  EXPECT_EQ(ostrel::FormFocus(kForm), 17) << "bar mode starts at its faces";
}

}  // namespace
