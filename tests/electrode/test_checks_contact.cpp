// The contact faces command KvElecArea and the approach simulation of the form KvElecSimul,
// run on real cores and electrodes: the curves and colours of contact, the steps that
// interfere, and what both leave behind (electrodes, colours, copies, tolerance).
#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "ostrel/commandctl.h"
#include "ostrel/modeling.h"
#include "test_checks_support.h"

namespace {

using model_query::Shapes;

class ContactTest : public CheckTest {
 protected:
  // Everything made since count that is no shape, face or edge: the section curves.
  static int CurvesSince(int count) {
    int n = 0, *ids = nullptr;
    cvxEntNewList(count, VX_CLASS_ANY, &n, &ids);
    int curves = 0;
    for (int i = 0; i < n; ++i) {
      const int c = cvxEntClassNum(ids[i]);
      if (c != VX_CLASS_SHAPE && c != VX_CLASS_FACE && c != 46) ++curves;
    }
    cvxMemFree(ids);
    return curves;
  }
  bool Shown(const std::string& text) const {
    const auto m = Messages();
    return std::find(m.begin(), m.end(), text) != m.end();
  }
  // A 100 x 80 x 30 block with a 30 x 40 pocket 10 deep, as a mold core.
  int PocketCore() {
    const int core = Box({0, 0, 0}, {100, 80, 30});
    const int pocket = Box({20, 20, 20}, {50, 60, 40});
    EXPECT_EQ(cvxPartBool(2, core, 1, &pocket, 0), 0);
    return core;
  }
};

// ---- contact faces ----

class ElecAreaTest : public ContactTest {
 protected:
  int Run(const std::vector<int>& electrodes, int core) {
    StartCommand("KvElecArea");
    PickIdsInto(1, electrodes);
    PickIdsInto(2, {core});
    const int rc = Apply();
    EndCommand();
    return rc;
  }
};

TEST_F(ElecAreaTest, AnElectrodeRestingInThePocketMarksItsTouchingFaces) {
  const int core = PocketCore();
  const int elec = Electrode({20, 20, 20}, {50, 60, 45});  // fills the pocket and stands 15 above
  const int top = FaceAt(elec, {35, 40, 45});
  ASSERT_EQ(cvxEntColorSet(7, 1, &top), 0);
  const int count = cvxOpCount();
  EXPECT_EQ(Run({elec}, core), 0);
  EXPECT_GT(CurvesSince(count), 0);
  for (int f : FacesOf(elec))
    EXPECT_EQ(Colour(f), f == top ? 7 : 2) << "face " << f;
  EXPECT_TRUE(Shown("elecFaceNum : 6"));
  EXPECT_TRUE(Shown("vIntElecFaces.size() : 5"));
}

TEST_F(ElecAreaTest, CountsTheCoreListWithRepeatsAndEachRunIsOneUndoStep) {
  const int core = Box({0, 0, 0}, {40, 30, 20});
  // On the top face: its bottom rests there and its four sides meet it along their lower edges.
  const int elec = Electrode({10, 10, 20}, {20, 20, 30});
  const int steps = cvxUndoStepCount();
  const int count = cvxOpCount();
  Run({elec}, core);
  EXPECT_TRUE(Shown("tempNum : 1"));
  EXPECT_TRUE(Shown("vIntCoreFaces.size() : 5"));
  EXPECT_TRUE(Shown("vIntElecFaces.size() : 5"));
  const int first = CurvesSince(count);
  EXPECT_GT(first, 0);
  Run({elec}, core);
  EXPECT_EQ(CurvesSince(count), 2 * first) << "the curves of both runs stay";
  EXPECT_EQ(cvxUndoStepCount(), steps + 2);
  cvxUndoRedo(1);
  EXPECT_EQ(CurvesSince(count), first);
}

TEST_F(ElecAreaTest, ElectrodesAwayFromTheCoreOrAFaceAsCoreChangeNothing) {
  const int core = Box({0, 0, 0}, {40, 30, 20});
  const int far = Electrode({10, 10, 21.5}, {20, 20, 30});  // 1.5 above the top, box to box
  const int count = cvxOpCount();
  Run({far}, core);
  EXPECT_TRUE(Messages().empty());
  for (int f : FacesOf(far)) EXPECT_NE(Colour(f), 2);

  const int resting = Electrode({10, 10, 20}, {20, 20, 25});
  Run({resting}, FaceAt(core, {20, 15, 20}));
  EXPECT_EQ(MessageLine(), "CoreId");
  EXPECT_EQ(CurvesSince(count), 0);
  for (int f : FacesOf(resting)) EXPECT_NE(Colour(f), 2);
}

// ---- approach simulation ----

// Where the electrode stood each time the host was asked for an intersection.
std::vector<double> gTestedAt;
int gWatched = 0;
int RecordHeight(int) {
  svxBndBox b;
  cvxPartInqShapeBox(gWatched, 0, &b);
  gTestedAt.push_back(b.zMin);
  return 1;  // a failed run: no interference
}

class ElecSimulTest : public ContactTest {
 protected:
  void TearDown() override {
    ostrel::SetHostCommandStandIn("FtBoolIsect", nullptr);
    ContactTest::TearDown();
  }
  void Start(int core, const std::vector<int>& electrodes, const std::string& distance, int dir = 0) {
    StartCommand("KvElecSimul");
    Var<int32_t>("VgKvElecSimulDirIdx") = dir;
    PickIdsInto(1, {core});
    Callback(1);
    PickIdsInto(2, electrodes);
    Callback(2);
    FillItem(5, distance);
  }
  int Press() { return Callback(6); }
  size_t BoolRuns() const {
    const auto log = Log();
    return std::count_if(log.begin(), log.end(),
                         [](const std::string& l) { return l.find("FtBoolIsect") != std::string::npos; });
  }
  static std::vector<int> Steps() {
    std::vector<int> out;
    for (const std::string& m : ostrel::Messages())
      if (m.rfind("step ", 0) == 0) out.push_back(std::atoi(m.c_str() + 5));
    return out;
  }
};

TEST_F(ElecSimulTest, TestsFromTheStartOffsetDownToOneStepAboveThePlace) {
  const int core = Box({0, 0, 0}, {40, 30, 20});
  const int elec = Electrode({10, 10, 20}, {20, 20, 30});
  gWatched = elec;
  gTestedAt.clear();
  ostrel::SetHostCommandStandIn("FtBoolIsect", RecordHeight);
  Start(core, {elec}, "10");
  EXPECT_EQ(Press(), 0);
  const std::vector<double> expected = {30, 29, 28, 27, 26, 25, 24, 23, 22, 21};
  ASSERT_EQ(gTestedAt.size(), expected.size());
  for (size_t i = 0; i < expected.size(); ++i) EXPECT_NEAR(gTestedAt[i], expected[i], 1e-9) << i;
  EXPECT_NEAR(ShapeBox(elec).zMin, 20, 1e-9) << "back at its place";
  EXPECT_TRUE(Steps().empty());
}

struct ApproachCase {
  const char* name;
  double plateZ;       // a plate hangs over the electrode from this height
  std::vector<int> steps;
  double thickness = 1;  // the plate's
  double side = 10;      // the electrode's width and depth, about (15, 15)
  double height = 5.5;   // from 19.5, half a millimetre in the floor
};

class ApproachSteps : public ElecSimulTest, public ::testing::WithParamInterface<ApproachCase> {};

// The electrode digs 0.5 into the floor at its place (never tested) and meets the plate on
// its way down from 10 above.
TEST_P(ApproachSteps, ReportsTheInterferingSteps) {
  const int core = Box({0, 0, 0}, {40, 30, 20});
  const double z = GetParam().plateZ;
  const ApproachCase& c = GetParam();
  const int plate = Box({0, 0, z}, {40, 30, z + c.thickness});
  const int pillar = Box({0, 0, 20}, {4, 30, z});
  for (int part : {pillar, plate}) ASSERT_EQ(cvxPartBool(1, core, 1, &part, 0), 0);
  const double lo = 15 - c.side / 2, hi = 15 + c.side / 2, top = 19.5 + c.height;
  const int elec = Electrode({lo, lo, 19.5}, {hi, hi, top});
  const int refFace = FaceAt(elec, {15, 15, top});
  ASSERT_EQ(cvxEntColorSet(9, 1, &refFace), 0);
  std::vector<int> before;
  for (int f : FacesOf(elec)) before.push_back(Colour(f));
  const size_t shapes = Shapes().size();
  Start(core, {elec}, "10");
  EXPECT_EQ(Press(), 0);
  EXPECT_EQ(Steps(), GetParam().steps);
  EXPECT_EQ(Shapes().size(), shapes) << "copies and intersections are erased";
  EXPECT_NEAR(ShapeBox(elec).zMin, 19.5, 1e-9);
  EXPECT_NEAR(ShapeBox(elec).xMin, lo, 1e-9);
  std::vector<int> after;
  for (int f : FacesOf(elec)) after.push_back(Colour(f));
  EXPECT_EQ(after, before) << "every face has its colour back, the one coloured on its own too";
}

INSTANTIATE_TEST_SUITE_P(Cases, ApproachSteps,
                         ::testing::Values(ApproachCase{"clear", 40, {}},
                                           ApproachCase{"atTheStart", 34.5, {0}},
                                           ApproachCase{"fromTheStart", 29.5, {0, 1, 2, 3, 4, 5}},
                                           ApproachCase{"onTheWay", 26.5, {3, 4, 5, 6, 7, 8}},
                                           // Wholly inside the plate's material no core face
                                           // crosses the electrode: still a collision.
                                           ApproachCase{"insideAThickPlate", 26, {0, 1, 2, 3, 4, 5, 6, 7, 8}, 10},
                                           ApproachCase{"smallUnderAThickOverhang", 21,
                                                        {0, 1, 2, 3, 4, 5, 6, 7, 8, 9}, 20, 0.8, 0.8}),
                         [](const auto& i) { return std::string(i.param.name); });

TEST_F(ElecSimulTest, ASecondPressReplaysAndNewPicksSearchAgain) {
  const int core = Box({0, 0, 0}, {40, 30, 20});
  const int plate = Box({0, 0, 26.5}, {40, 30, 27.5});
  const int pillar = Box({0, 0, 20}, {4, 30, 26.5});
  for (int part : {pillar, plate}) ASSERT_EQ(cvxPartBool(1, core, 1, &part, 0), 0);
  const int elec = Electrode({10, 10, 20}, {20, 20, 25});
  Start(core, {elec}, "10");
  Press();
  const size_t messages = Messages().size();
  const size_t bools = BoolRuns();
  ASSERT_GT(bools, 0u);
  EXPECT_EQ(Press(), 0);
  EXPECT_EQ(Messages().size(), messages) << "a replay shows nothing";
  EXPECT_EQ(BoolRuns(), bools) << "and runs no boolean";
  for (int f : FacesOf(elec)) EXPECT_NE(Colour(f), 2);
  EXPECT_NEAR(ShapeBox(elec).zMin, 20, 1e-9);
  Callback(2);
  Press();
  EXPECT_GT(Messages().size(), messages) << "new picks search again";
}

TEST_F(ElecSimulTest, FacesFarFromTheSweptBoxAreNotCopiedAndTheToleranceComesBack) {
  const int core = Box({0, 0, 0}, {40, 30, 20});
  const int elec = Electrode({10, 10, 20}, {20, 20, 25});
  ASSERT_EQ(cvxFormCreate("UiTolForm", 1), 0);
  ASSERT_EQ(cvxCmdMacro("[vxSendEvt,\"UiTolForm\",10,1,6,\"0.050000\"]", 0), 0);
  Start(core, {elec}, "10");
  EXPECT_EQ(Press(), 0);
  // Only the top is near: the sides lie 10 and more from the electrode's way, the bottom 20.
  const auto m = Messages();
  EXPECT_NE(std::find(m.begin(), m.end(), "contactNum : 1"), m.end());
  double tol = 0;
  cvxGlobalGet(1, &tol);
  EXPECT_DOUBLE_EQ(tol, 0.05);
  EXPECT_TRUE(LogHas("encapsulate 0 1"));
}

struct BadPick {
  const char* name;
  int kind;  // 0 no core, 1 no electrodes, 2 direction 6 without a direction, 3 a face as core
};

class ElecSimulBadPicks : public ElecSimulTest, public ::testing::WithParamInterface<BadPick> {};

TEST_P(ElecSimulBadPicks, MoveNothingAndAnswerOne) {
  const int core = Box({0, 0, 0}, {40, 30, 20});
  const int elec = Electrode({10, 10, 20}, {20, 20, 25});
  const int kind = GetParam().kind;
  StartCommand("KvElecSimul");
  Var<int32_t>("VgKvElecSimulDirIdx") = kind == 2 ? 6 : 0;
  if (kind != 0) PickIdsInto(1, {kind == 3 ? FaceAt(core, {20, 15, 20}) : core});
  if (kind != 1) PickIdsInto(2, {elec});
  FillItem(5, "10");
  EXPECT_EQ(Press(), 1);
  EXPECT_NEAR(ShapeBox(elec).zMin, 20, 1e-9);
  EXPECT_TRUE(Steps().empty());
  if (kind == 3) EXPECT_EQ(MessageLine(), "CoreId");
}

INSTANTIATE_TEST_SUITE_P(Cases, ElecSimulBadPicks,
                         ::testing::Values(BadPick{"noCore", 0}, BadPick{"noElectrode", 1},
                                           BadPick{"noDirection", 2}, BadPick{"faceAsCore", 3}),
                         [](const auto& i) { return std::string(i.param.name); });

}  // namespace
