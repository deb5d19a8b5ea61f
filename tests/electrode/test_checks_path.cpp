// The electrode start and end points of the form KvCalElecPt and the EDM path simulation of
// the form KvEDMSimul, run through the host: the computed points and their texts, previews
// that move the electrodes and take them back, the marks of the apply, and the path runs.
#include <algorithm>
#include <cmath>
#include <cstring>
#include <string>
#include <vector>

#include "ostrel/commandctl.h"
#include "test_checks_support.h"

namespace {

using model_query::Shapes;

// ---- start and end points ----

const char kPtForm[] = "KvCalElecPt";

// Fixture for KvCalElecPt. A test fills the fields through StartPoint or EndPoint, then runs
// callback 9, which computes the point into text 10 and the difference into text 11. Previews and
// Apply work from that result, so a test that skips callback 9 has nothing to move or mark.
class CalElecPtTest : public CheckTest {
 protected:
  // The electrode stands on the core's top face, so its zMin is 20 before anything moves. The
  // preview tests measure against that 20.
  void SetUp() override {
    CheckTest::SetUp();
    core = Box({0, 0, 0}, {40, 30, 20});
    elec = Electrode({5, 5, 20}, {15, 15, 30});
  }
  // The type counts from 0 while the option in field 1 counts from 1, hence the + 1. The electrode
  // is picked only after callback 1 has run for the chosen type.
  void Start(int type) {
    StartCommand(kPtForm);
    Select(1, type + 1);
    Callback(1);
    PickIdsInto(2, {elec});
  }
  // Type 0 with the core's top face, the clearance and the approach.
  void StartPoint(const std::string& d, svxPoint dir) {
    Start(0);
    PointInto(8, {10, 10, 20});
    FillItem(3, d);
    std::string err;
    // A failing ASSERT leaves only this helper, not the test that called it, so the test goes on
    // with the face unpicked.
    ASSERT_EQ(ostrel::SetFieldDirection(5, dir, &err), 0) << err;
    PickInto(6, {20, 15, 20}, VX_CLASS_FACE);
  }
  // Type 1 from the start point (0, 0, 50) through p0 = (0, 0, 10), over-travel d.
  void EndPoint(const std::string& d) {
    // The end lies d beyond p0 on the line from the start. With d = 2 the line runs down from z =
    // 50 through z = 10 and ends at z = 8, and the difference p0 minus end is (0, 0, 2).
    Start(1);
    PointInto(8, {0, 0, 10});
    PointInto(7, {0, 0, 50});
    FillItem(4, d);
  }
  // The buffer starts empty, so a text the form has not filled reads as "".
  static std::string Text(int field) {
    char text[256] = "";
    cvxItemGet(kPtForm, field, 1, text);
    return text;
  }
  int core = 0, elec = 0;
};

// One clearance d and approach direction, with the texts expected in fields 10 and 11. The
// difference is p0 minus the start point, so it points from the start back to p0 = (10, 10, 20).
struct ClearanceCase {
  const char* name;
  const char* d;
  svxPoint dir;
  const char* point;
  const char* difference;
};

class Clearance : public CalElecPtTest, public ::testing::WithParamInterface<ClearanceCase> {};

TEST_P(Clearance, GivesTheStartPointAndTheDifference) {
  StartPoint(GetParam().d, GetParam().dir);
  EXPECT_EQ(Callback(9), 0);
  EXPECT_EQ(Text(10), GetParam().point);
  EXPECT_EQ(Text(11), GetParam().difference);
}

const double kSin60 = std::sqrt(3.0) / 2;

INSTANTIATE_TEST_SUITE_P(
    Cases, Clearance,
    ::testing::Values(ClearanceCase{"alongTheNormal", "5", {0, 0, 1}, "10, 10, 25", "0, 0, -5"},
                      ClearanceCase{"atSixtyDegrees", "5", {kSin60, 0, 0.5}, "18.66, 10, 25", "-8.66, 0, -5"},
                      ClearanceCase{"longDirection", "5", {0, 0, 7}, "10, 10, 25", "0, 0, -5"},
                      ClearanceCase{"rounded", "1.23456", {0, 0, 1}, "10, 10, 21.235", "0, 0, -1.235"},
                      ClearanceCase{"noNumber", "abc", {0, 0, 1}, "10, 10, 20", "0, 0, 0"}),
    [](const auto& i) { return std::string(i.param.name); });

TEST_F(CalElecPtTest, NoStartPointAlongTheFaceOrFromAnUnreadableFace) {
  // This direction is at right angles to the normal of the top face, so no distance along it would
  // ever gain the clearance.
  StartPoint("5", {1, 0, 0});
  Callback(9);
  EXPECT_EQ(Text(10), "");
  EXPECT_FALSE(MessageLine().empty());
  EXPECT_EQ(Apply(), 1) << "nothing was computed";

  std::string err;
  // The direction is made usable again before the face is cleared, so that only the missing face
  // can stop the computation.
  ASSERT_EQ(ostrel::SetFieldDirection(5, {0, 0, 1}, &err), 0);
  ASSERT_EQ(ostrel::ClearField(6, &err), 0);
  Callback(9);
  EXPECT_EQ(Text(10), "");
  EXPECT_EQ(Apply(), 1) << "a face that cannot be read computes nothing";
  EXPECT_TRUE(OfClass(168).empty());
}

TEST_F(CalElecPtTest, EndPointPreviewJumpsToTheStartAndEndsAtTheComputedPointOnce) {
  EndPoint("2");
  Callback(9);
  EXPECT_EQ(Text(10), "0, 0, 8");
  EXPECT_EQ(Text(11), "0, 0, 2");
  const size_t redraws = Redraws();
  Callback(4);  // any other field previews
  EXPECT_EQ(Redraws() - redraws, 11u) << "the jump and ten steps";
  // The electrode moves by the end point minus p0, not to the point itself: z goes from 20 to 20 +
  // (8 - 10) = 18.
  EXPECT_NEAR(ShapeBox(elec).zMin, 18, 1e-9);
  Callback(4);
  EXPECT_NEAR(ShapeBox(elec).zMin, 18, 1e-9) << "the first preview was taken back first";
  Callback(6);
  EXPECT_NEAR(ShapeBox(elec).zMin, 20, 1e-9) << "a callback takes the preview back";
  Callback(6);
  EXPECT_NEAR(ShapeBox(elec).zMin, 20, 1e-9) << "and only once";
  Callback(4);
  EndCommand();
  EXPECT_NEAR(ShapeBox(elec).zMin, 20, 1e-9) << "the end of the form takes it back";
}

TEST_F(CalElecPtTest, ApplyRefusesPointTextsEditedIntoOtherThanThreeNumbers) {
  // Too few numbers, too many, a separator without its blank, and a part that is no number. The
  // form writes its own texts with a comma and a blank between the numbers.
  for (const char* edited : {"10, 10", "10, 10, 25, 1", "10,10,25", "10, x, 25"}) {
    StartPoint("5", {0, 0, 1});
    Callback(9);
    FillItem(10, edited);
    EXPECT_EQ(Apply(), 1) << edited;
    EXPECT_TRUE(OfClass(168).empty()) << edited;
    // Ending the command gives the next text a freshly started form.
    EndCommand();
  }
}

TEST_F(CalElecPtTest, APreviewWithoutElectrodesAnswersOne) {
  EndPoint("2");
  Callback(9);
  std::string err;
  ASSERT_EQ(ostrel::ClearField(2, &err), 0) << err;
  EXPECT_EQ(Callback(4), 1);
  EXPECT_NEAR(ShapeBox(elec).zMin, 20, 1e-9);
}

// With a start point the preview jumps to the clearance position and travels back to p0, where the
// electrode already stands. Its end position therefore shows no change, and only the redraw count
// proves that it ran.
TEST_F(CalElecPtTest, StartPointPreviewEndsWhereItBegan) {
  StartPoint("5", {0, 0, 1});
  Callback(3);
  EXPECT_NEAR(ShapeBox(elec).zMin, 20, 1e-9) << "nothing computed: nothing moves";
  Callback(9);
  const size_t redraws = Redraws();
  Callback(3);
  EXPECT_EQ(Redraws() - redraws, 11u);
  EXPECT_NEAR(ShapeBox(elec).zMin, 20, 1e-9);
}

// The copy value is both the switch written to VgKvCalElecCopy and the number of extra shapes
// expected, which agree because one electrode is picked.
struct ApplyCase {
  const char* name;
  int copy;
};

class CalElecPtApply : public CalElecPtTest, public ::testing::WithParamInterface<ApplyCase> {};

TEST_P(CalElecPtApply, MarksBothPointsAndCopiesOnlyWhenAsked) {
  StartPoint("5", {0, 0, 1});
  Callback(9);
  Var<int32_t>("VgKvCalElecCopy") = GetParam().copy;
  // Counted before the apply, so the boxes made by SetUp do not enter the comparison.
  const size_t shapes = Shapes().size();
  EXPECT_EQ(Apply(), 0);
  const std::vector<int> balloons = OfClass(168);
  ASSERT_EQ(balloons.size(), 2u);
  // The difference goes with the computed point: here the start point is computed and its balloon
  // carries the second block. For an end point that block moves to the other balloon.
  EXPECT_EQ(ostrel::AnnotationText(balloons[0]),
            "[시작점]\nX = 10\nY = 10\nZ = 25\n\r\n[델타]\nX = 0\nY = 0\nZ = -5");
  EXPECT_EQ(ostrel::AnnotationText(balloons[1]), "[끝점]\nX = 10\nY = 10\nZ = 20");
  int points = 0;
  // Walks the whole part and drops shapes, faces, class 46 and the balloons of class 168. What
  // remains must be the two point marks, each in the mark colour 2.
  for (int id : OfClass(VX_CLASS_ANY))
    if (cvxEntClassNum(id) != VX_CLASS_SHAPE && cvxEntClassNum(id) != VX_CLASS_FACE &&
        cvxEntClassNum(id) != 46 && cvxEntClassNum(id) != 168) {
      EXPECT_EQ(cvxEntColorGet(id, nullptr), 2);
      ++points;
    }
  EXPECT_EQ(points, 2);
  EXPECT_EQ(Shapes().size(), shapes + GetParam().copy);
  // The copy is moved by the start point minus p0, which is 5 up: 20 + 5 = 25.
  if (GetParam().copy) EXPECT_NEAR(ShapeBox(Shapes().back()).zMin, 25, 1e-9) << "set down at the start point";
  EXPECT_EQ(Text(10), "");
  EXPECT_EQ(Apply(), 1) << "the fields were emptied";
}

INSTANTIATE_TEST_SUITE_P(Cases, CalElecPtApply, ::testing::Values(ApplyCase{"marksOnly", 0}, ApplyCase{"withCopies", 1}),
                         [](const auto& i) { return std::string(i.param.name); });

TEST_F(CalElecPtTest, ApplyOfAnEndPointTakesThePreviewBackFirst) {
  EndPoint("2");
  Callback(9);
  // Leaves the electrode at zMin 18, so the 20 checked after the apply can only come from taking
  // the preview back.
  Callback(4);
  EXPECT_EQ(Apply(), 0);
  EXPECT_NEAR(ShapeBox(elec).zMin, 20, 1e-9);
  EXPECT_EQ(MessageLine(), "0, 0, 8");
  const std::vector<int> balloons = OfClass(168);
  ASSERT_EQ(balloons.size(), 2u);
  EXPECT_EQ(ostrel::AnnotationText(balloons[0]), "[시작점]\nX = 0\nY = 0\nZ = 50");
  EXPECT_EQ(ostrel::AnnotationText(balloons[1]), "[끝점]\nX = 0\nY = 0\nZ = 8\n\r\n[델타]\nX = 0\nY = 0\nZ = 2");
}

// ---- EDM path ----

const char kPathForm[] = "KvEDMSimul";

// Fixture for KvEDMSimul. Table 3 holds the path, one target per row for the middle of the
// electrode's top, and callback 11 runs it. The electrode's bottom starts at z = 40, 10 above the
// core, and lies 10 below the z of a row.
class EDMSimulTest : public CheckTest {
 protected:
  void SetUp() override {
    CheckTest::SetUp();
    core = Box({0, 0, 0}, {100, 80, 30});
    elec = Electrode({20, 20, 40}, {40, 30, 50});  // 20 x 10, its top's middle at (30, 25, 50)
  }
  // Callback 2 follows the electrode pick because it is what puts the start point into field 21,
  // from which the run sets out.
  void Start(bool pickElectrode = true) {
    StartCommand(kPathForm);
    PickIdsInto(1, {core});
    if (!pickElectrode) return;
    PickIdsInto(2, {elec});
    Callback(2);
  }
  // Appends a row of x, y, z and a turn in degrees. The cells are read without a check on their
  // count, so a caller must pass at least four.
  static void Row(const std::vector<std::string>& cells) {
    const int row = cvxTableRowCnt(kPathForm, 3);
    cvxTableRowInsert(kPathForm, 3, row);
    for (int c = 0; c < 4; ++c) cvxTableCellTextSet(kPathForm, 3, row, c, cells[c].c_str());
  }
  static std::string Cell(int row, int col) {
    char text[256] = "";
    cvxTableCellTextGet(kPathForm, 3, row, col, text, sizeof text);
    return text;
  }
  static std::string Item(int field) {
    char text[256] = "";
    cvxItemGet(kPathForm, field, 1, text);
    return text;
  }
  int core = 0, elec = 0;
};

TEST_F(EDMSimulTest, TheElectrodePickGivesTheStartPointAndTheRowButtonsFillTheTable) {
  Start();
  svxPoint s;
  ASSERT_EQ(cvxDataGetPnt(ostrel::ActiveDataId(), 21, &s), 0);
  EXPECT_NEAR(s.x, 30, 1e-9);
  EXPECT_NEAR(s.y, 25, 1e-9);
  EXPECT_NEAR(s.z, 50, 1e-9);
  EXPECT_EQ(Item(22) + " " + Item(23) + " " + Item(24) + " " + Item(25), "30 25 50 0");
  // The offsets are added to the start height of 50: 50 + 20 = 70 for the first row and 50 + 5 =
  // 55 for the second.
  FillItem(313, "20");
  FillItem(314, "5");
  EXPECT_EQ(Callback(31), 0);
  Callback(10);
  ASSERT_EQ(cvxTableRowCnt(kPathForm, 3), 5);
  const char* z[] = {"70", "55", "50", "50", "50"};
  for (int r = 0; r < 5; ++r) {
    EXPECT_EQ(Cell(r, 0) + " " + Cell(r, 1) + " " + Cell(r, 3), "30 25 0") << r;
    EXPECT_EQ(Cell(r, 2), z[r]) << r;
  }
  Callback(32);
  EXPECT_EQ(cvxTableRowCnt(kPathForm, 3), 0);
  FillItem(313, "up");  // no number: no offset
  Callback(31);
  EXPECT_EQ(Cell(0, 2), "50");
}

TEST_F(EDMSimulTest, TurnsAddUpFromRowToRow) {
  Start();
  Row({"30", "25", "60", "45"});
  Row({"30", "25", "50", "45"});
  Callback(11);
  // A 20 x 10 electrode turned by 45 + 45 degrees measures 10 x 20, still centred on x = 30. Turns
  // taken as absolute angles would leave it at 45.
  const svxBndBox b = ShapeBox(elec);
  EXPECT_NEAR(b.xMax - b.xMin, 10, 1e-6) << "two eighth turns make a quarter";
  EXPECT_NEAR(b.yMax - b.yMin, 20, 1e-6);
  EXPECT_NEAR((b.xMin + b.xMax) / 2, 30, 1e-6);
  EXPECT_NEAR(b.zMin, 40, 1e-6);
}

TEST_F(EDMSimulTest, ARunComesBackToTheStartKeepsItsTurnsAndGivesTheColoursBack) {
  // One face gets a colour unlike the rest, so a run that gave all faces one colour back would be
  // noticed.
  const int refFace = FacesOf(elec)[0];
  ASSERT_EQ(cvxEntColorSet(5, 1, &refFace), 0);
  const std::vector<int> colours = Colours(elec);
  Start();
  FillItem(311, "4");
  // At z = 35 the bottom is at 25, which is 5 below the core's top at 30.
  Row({"30", "25", "35", "90"});  // turned, then down into the core
  Row({"30", "25", "60", "0"});   // and out of it again
  EXPECT_EQ(Callback(11), 0);
  const svxBndBox b = ShapeBox(elec);
  EXPECT_NEAR(b.xMin, 25, 1e-6) << "the quarter turn stays";
  EXPECT_NEAR(b.xMax, 35, 1e-6);
  EXPECT_NEAR(b.yMin, 15, 1e-6);
  EXPECT_NEAR(b.yMax, 35, 1e-6);
  EXPECT_NEAR(b.zMin, 40, 1e-6) << "back at the start";
  EXPECT_EQ(Colours(elec), colours);
}

TEST_F(EDMSimulTest, TheStopOptionLeavesTheElectrodeWhereItHit) {
  Var<int32_t>("VgKvEDMSimulStopCh") = 1;
  Start();
  FillItem(311, "4");
  Row({"30", "25", "35", "0"});
  EXPECT_EQ(Callback(11), 0);
  // From 50 to 35 in four steps is 3.75 each. The bottom passes 36.25 and 32.5 and is at 28.75
  // after the third, the first height under the core's top at 30.
  EXPECT_NEAR(ShapeBox(elec).zMin, 28.75, 1e-6) << "the third step of 3.75 cuts in";
  for (int c : Colours(elec)) EXPECT_EQ(c, 13) << "stopped at once, before any mark";
}

TEST_F(EDMSimulTest, WithTheStopOptionAnElectrodeInTheCoreDoesNotMove) {
  Var<int32_t>("VgKvEDMSimulStopCh") = 1;
  // Reaches from 25 to 35 and so cuts the core's top at 30 before the run begins. The row asks for
  // both a move and a turn, so either one would show in the box.
  const int inside = Electrode({20, 20, 25}, {40, 30, 35});
  StartCommand(kPathForm);
  PickIdsInto(1, {core});
  PickIdsInto(2, {inside});
  Callback(2);
  Row({"0", "0", "100", "45"});
  Callback(11);
  EXPECT_NEAR(ShapeBox(inside).zMin, 25, 1e-9);
  EXPECT_NEAR(ShapeBox(inside).xMin, 20, 1e-9);
}

struct StepCase {
  const char* name;
  const char* steps;
  size_t frames;  // redraws: before the run, one per step, after it
};

class EDMSteps : public EDMSimulTest, public ::testing::WithParamInterface<StepCase> {};

// The rows stay above the core, so no hit disturbs the count. The unchanged xMin shows that
// neither 0.1 nor a text that is no number turns the electrode.
TEST_P(EDMSteps, CountPerSegment) {
  Start();
  FillItem(311, GetParam().steps);
  Row({"30", "25", "55", "0.1"});  // no turn: 0.1 and less
  Row({"30", "25", "55", "junk"});  // a segment of length zero still takes its steps
  const size_t before = Redraws();
  Callback(11);
  EXPECT_EQ(Redraws() - before, GetParam().frames);
  EXPECT_NEAR(ShapeBox(elec).xMin, 20, 1e-9);
  EXPECT_NEAR(ShapeBox(elec).zMin, 40, 1e-9);
}

// Two rows make two segments. A count below one or one that is no number becomes a single step, so
// 1 + 2 x 1 + 1 = 4 frames. The text 3.7 is cut to 3, so 1 + 2 x 3 + 1 = 8.
INSTANTIATE_TEST_SUITE_P(Cases, EDMSteps,
                         ::testing::Values(StepCase{"zero", "0", 4}, StepCase{"negative", "-3", 4},
                                           StepCase{"noNumber", "abc", 4}, StepCase{"three", "3.7", 8}),
                         [](const auto& i) { return std::string(i.param.name); });

struct MissingCase {
  const char* name;
  int kind;  // 0 no electrode, 1 no core, 2 a sheet as core, 3 no start point
  const char* message;
  int result;
};

class EDMMissing : public EDMSimulTest, public ::testing::WithParamInterface<MissingCase> {};

TEST_P(EDMMissing, ShowsWhatIsMissingAndMovesNothing) {
  const int kind = GetParam().kind;
  StartCommand(kPathForm);
  if (kind == 2) {
    int n = 0, *ids = nullptr;
    // Copying just the top face of the core gives a sheet, a shape without volume, which the form
    // must treat like a missing core.
    const int top = PickAt({50, 40, 30}, VX_CLASS_FACE);
    svxMatrix same;
    cvxMatInit(&same);
    ASSERT_EQ(cvxPartCopyTransformList(1, &top, &same, &n, &ids), 0);
    PickIdsInto(1, {ids[0]});
    cvxMemFree(ids);
  } else if (kind != 1) {
    PickIdsInto(1, {core});
  }
  if (kind != 0) PickIdsInto(2, {elec});
  Callback(2);
  // Cleared only after callback 2, which would otherwise fill the field again from the electrode.
  if (kind == 3) ASSERT_EQ(ostrel::ClearField(21, nullptr), 0);
  // A target far from the start with a turn of 30, so a run that went ahead would change the box.
  Row({"0", "0", "0", "30"});
  EXPECT_EQ(Callback(11), GetParam().result);
  EXPECT_EQ(MessageLine(), GetParam().message);
  EXPECT_NEAR(ShapeBox(elec).xMin, 20, 1e-9);
  EXPECT_NEAR(ShapeBox(elec).zMin, 40, 1e-9);
}

// Only the missing start point makes the callback answer 1. The other cases show their message and
// still answer 0.
INSTANTIATE_TEST_SUITE_P(Cases, EDMMissing,
                         ::testing::Values(MissingCase{"noElectrode", 0, "ElecId", 0},
                                           MissingCase{"noCore", 1, "CoreId", 0},
                                           MissingCase{"sheetCore", 2, "CoreId", 0},
                                           MissingCase{"noStartPoint", 3, "initpt", 1}),
                         [](const auto& i) { return std::string(i.param.name); });

TEST_F(EDMSimulTest, AnEmptyPathMovesNothing) {
  Start();
  Callback(11);
  EXPECT_NEAR(ShapeBox(elec).zMin, 40, 1e-9);
  EXPECT_NEAR(ShapeBox(elec).xMin, 20, 1e-9);
}

}  // namespace
