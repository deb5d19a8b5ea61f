// The block command KvElecModeling2 (a blank around picked core edges less the core, its faces
// above the middle removed and the result healed) and the guided command KvElecModeling (the
// builders, or a box around targets, with its form's fields kept in step).
#include <algorithm>
#include <cmath>
#include <string>

#include "RegistryValues.h"
#include "test_modeling_support.h"
#include "win32.h"

namespace {

// Results are judged from both the model and the host's log: the log shows which commands ran with
// which fields, which the finished body alone cannot tell.
class ElecModelingTest : public ModelingTest {
 protected:
  // Log lines in the order they were written. The space after the name makes the match exact, so
  // asking for KvElecModeling does not return KvElecModeling2.
  static std::vector<std::string> Commands(const std::string& name) {
    std::vector<std::string> out;
    for (const std::string& l : ostrel::Log())
      if (l.rfind("cmd: " + name + " ", 0) == 0) out.push_back(l);
    return out;
  }
  // The space before the field number keeps field 7 from being found inside 17=ent:.
  static bool Has(const std::string& line, int field, int id) {
    return line.find(" " + std::to_string(field) + "=ent:" + std::to_string(id)) != std::string::npos;
  }
  // Runs the whole command and returns what Apply gave. The log is cleared after the picks, so
  // Commands and LogHas then see only what applying and ending the command wrote.
  int RunBlock(const std::vector<svxPoint>& edges, const char* offset) {
    StartCommand("KvElecModeling2");
    FillItem(2, offset);
    for (const svxPoint& p : edges) PickInto(1, p, VX_CLASS_EDGE);
    ostrel::ClearLog();
    const int r = Apply();
    EndCommand();
    return r;
  }
  // A 40 x 40 x 20 block with a boss on top: 15..25 square, height high.
  int BossCore(double high) {
    const int core = Box({0, 0, 0}, {40, 40, 20});
    // The boss starts at z 19, 1 inside the core, so the union joins overlapping volumes and not
    // just touching faces. With high 1 it spans z 19..21 and stands 1 above the top.
    int boss = Box({15, 15, 19}, {25, 25, 20 + high});
    EXPECT_EQ(cvxPartBool(1, core, 1, &boss, 0), 0);
    return core;
  }
  // First face whose bounding box passes the test, 0 when none does. The test is a plain function
  // pointer, so a lambda given here cannot capture anything.
  static int FaceWhere(int shape, bool (*test)(const svxBndBox&)) {
    for (int f : FacesOf(shape)) {
      svxBndBox b;
      cvxEntBndBox(f, &b);
      if (test(b)) return f;
    }
    return 0;
  }
};

TEST_F(ElecModelingTest, BlockAtABossFootRemovesOnlyTheFaceAboveTheMiddleThatFacesDown) {
  // The blank 13..27 x 13..17 x 18..22 less the core: a slab on the core's top over the boss's
  // front, 1 high. Above the middle (z 20) lie the slab's top (up: stays) and its ceiling over
  // the boss (down: removed); its sides start at z 20 and stay; the two faces along the picked
  // foot edge stay.
  const int core = BossCore(1);
  const double coreVolume = Volume(core);
  // Taken after the core is built, so the later comparison counts only the command's own steps.
  const int steps = cvxUndoStepCount();
  EXPECT_EQ(RunBlock({{20, 15, 20}}, "2"), 0);
  ASSERT_EQ(Shapes().size(), 2u);
  // The core was made first and keeps its place in the list, so the new body is the second shape.
  const int body = Shapes()[1];
  EXPECT_EQ(Name(body), "block");
  const std::vector<std::string> simplify = Commands("CdSimplify");
  ASSERT_EQ(simplify.size(), 1u);
  // Each field=value pair in a logged command has one equals sign, so counting them counts the
  // inputs.
  EXPECT_EQ(std::count(simplify[0].begin(), simplify[0].end(), '='), 2) << "one face and the tolerance: "
                                                                        << simplify[0];
  EXPECT_EQ(FaceWhere(body, [](const svxBndBox& b) { return std::fabs(b.zMin - 21) < 1e-6 && b.zMax - b.zMin < 1e-6; }),
            0)
      << "the ceiling over the boss is gone";
  EXPECT_NE(FaceWhere(body, [](const svxBndBox& b) { return std::fabs(b.zMin - 22) < 1e-6; }), 0)
      << "the top stays";
  // The core is a tool that must survive the removal unchanged.
  EXPECT_NEAR(Volume(core), coreVolume, 1e-9);
  const std::vector<std::string> heal = Commands("CdHealTtAll");
  ASSERT_EQ(heal.size(), 1u);
  EXPECT_TRUE(Has(heal[0], 7, body));
  EXPECT_FALSE(Has(heal[0], 7, core));
  EXPECT_FALSE(ostrel::FormShown("CdFmTtChkHeal")) << "the heal check is closed";
  EXPECT_TRUE(LogHas("form: close CdFmTtChkHeal"));
  EXPECT_EQ(cvxUndoStepCount(), steps + 1);
  // The block, the removal of the core, the simplifying and the healing form one undo step, so a
  // single undo must bring back the core alone.
  cvxUndoRedo(1);
  EXPECT_EQ(Shapes(), (std::vector<int>{core}));
}

// A roof over the boss's foot, held by a pillar beyond the blank, its underside tilted about X
// so that the body's face under it has the normal z given: at 0.99 it goes, at 0.9995 it stays
// as the planes facing up do.
class RoofTest : public ElecModelingTest, public ::testing::WithParamInterface<double> {};

TEST_P(RoofTest, TiltedFaceAboveTheMiddleGoesUnlessItFacesUp) {
  const double nz = GetParam();
  const int core = BossCore(1);
  int roof = Box({10, 5, 21.5}, {35, 25, 24});
  svxMatrix tilt;
  const svxPoint origin{0, 13, 21.5}, xAxis{1, 0, 0};
  // The angle is passed in degrees: 0.99 gives about 8.1 and 0.9995 about 1.8. The axis runs along
  // X through y 13, the front of the blank, at the height of the roof's underside.
  cvxMatRotate(&tilt, std::acos(nz) * 180 / 3.14159265358979323846, &origin, &xAxis);
  ASSERT_EQ(cvxPartMoveTransform(roof, &tilt), 0);
  int pillar = Box({30, 5, 19}, {35, 25, 26});
  // The pillar goes first because the roof does not touch the core: its underside is at z 21.5 and
  // the boss ends at 21. The pillar enters both, so the second union yields the single shape
  // checked below.
  ASSERT_EQ(cvxPartBool(1, core, 1, &pillar, 0), 0);
  ASSERT_EQ(cvxPartBool(1, core, 1, &roof, 0), 0);
  ASSERT_EQ(Shapes().size(), 1u);
  EXPECT_EQ(RunBlock({{20, 15, 20}}, "2"), 0);
  const std::vector<std::string> simplify = Commands("CdSimplify");
  ASSERT_EQ(simplify.size(), 1u);
  // The tolerance takes one of the equals signs; the rest are faces.
  const long removed = std::count(simplify[0].begin(), simplify[0].end(), '=') - 1;
  // The ceiling over the boss is removed in both cases. The tilted face is the second one, and
  // only when its normal z is below the limit.
  EXPECT_EQ(removed, nz < 0.999 ? 2 : 1) << simplify[0];
}

// One value on each side of the 0.999 limit used in the test.
INSTANTIATE_TEST_SUITE_P(Tilts, RoofTest, ::testing::Values(0.99, 0.9995));

TEST_F(ElecModelingTest, BlockOnAHiddenLayerIsNotHealedAndTheDatumOfTheTurnIsErased) {
  BossCore(1);
  ASSERT_EQ(cvxLayerAdd("Hidden"), 0);
  ASSERT_EQ(cvxLayerActivate("Hidden"), 0);
  ASSERT_EQ(cvxLayerStateSet("Hidden", 1, 1), 0);
  Var<int>("VgKvModelingOpt") = 1;
  // Noted before the command, so anything it creates and fails to erase shows up in NewSince.
  const int start = cvxOpCount();
  EXPECT_EQ(RunBlock({{20, 15, 20}}, "2"), 0);
  EXPECT_EQ(Shapes().size(), 2u);
  EXPECT_TRUE(Commands("CdHealTtAll").empty());
  EXPECT_TRUE(NewSince(start, 95).empty()) << "no datum stays";
}

// The picked edge has no extent in y: at y 15, an offset of -3 would put the lower side at 18 and
// the upper at 12. The command still returns 0, so the failure shows only in the message and in
// the unchanged part.
TEST_F(ElecModelingTest, OffsetThatLeavesNoBoxMakesNothing) {
  const int core = BossCore(1);
  const int steps = cvxUndoStepCount();
  EXPECT_EQ(RunBlock({{20, 15, 20}}, "-3"), 0);
  EXPECT_EQ(MessageLine(), "cvxPartBox fail");
  EXPECT_EQ(Shapes(), (std::vector<int>{core}));
  EXPECT_TRUE(Commands("FtBoolRm").empty());
  EXPECT_FALSE(ostrel::FormShown("CdFmTtChkHeal"));
  EXPECT_LE(cvxUndoStepCount(), steps + 1);
}

class GuidedTest : public ElecModelingTest {
 protected:
  // Type 0 is the builders and 1 the box; entType 0 is faces and 1 edges. List entries count from
  // 1, hence the + 1. Each selection is followed by its callback, which brings the form's fields
  // in step before anything is picked.
  void Start(int type, int entType = 0) {
    StartCommand("KvElecModeling");
    Select(1, type + 1);
    Callback(1);
    Select(2, entType + 1);
    Callback(2);
  }
  // Entities held by a field, in pick order; values that are not entities are skipped.
  static std::vector<int> FieldIds(int field) {
    std::vector<int> out;
    for (const svxData& d : ostrel::DataValues(ostrel::ActiveDataId(), field))
      if (d.isEntity) out.push_back(d.idEntity);
    return out;
  }
  // Reads the plug-in's variables in place, in the order minus then plus for X, Y and Z, so the
  // plug-in must be loaded.
  static std::vector<double> SideOffsets() {
    std::vector<double> out;
    for (const char* v : {"VgKvEMXMinus", "VgKvEMXPlus", "VgKvEMYMinus", "VgKvEMYPlus", "VgKvEMZMinus", "VgKvEMZPlus"})
      out.push_back(*static_cast<double*>(ostrel::VariableAddress(v)));
    return out;
  }
};

TEST_F(GuidedTest, FacesGoToTheBuildersAndTheHistoryIsNamedOnlyOnSuccess) {
  const int core = PocketCore();
  Var<double>("VgKvEMAutoOffset") = 0.2;
  Start(0);
  PickInto(3, {20, 20, 10}, VX_CLASS_FACE);
  PickInto(3, {10, 20, 15}, VX_CLASS_FACE);
  EXPECT_EQ(Apply(), 0);
  EndCommand();
  ASSERT_EQ(Shapes().size(), 2u);
  const int body = Shapes()[1];
  // The factors contain the offset of 0.2: 20.4 is 20 + 2 x 0.2 and 10.2 is 10 + 0.2, giving
  // 41.616.
  EXPECT_NEAR(Volume(body), 0.2 * 20.4 * 10.2, 1e-6);
  int clear = 0;
  for (int f : FacesOf(body)) clear += cvxEntTransGet(f) == 50 ? 0 : 1;
  EXPECT_LE(clear, 2) << "the blank's faces are transparent by default; the cut faces are new";
  EXPECT_TRUE(HistoryNameTaken("ElecModel1"));
  // Unlike the block command, this one is taken back here with two undos before only the core is
  // left.
  cvxUndoRedo(1);
  cvxUndoRedo(1);
  EXPECT_EQ(Shapes(), (std::vector<int>{core}));

  // One face: its copy is erased and nothing is made.
  Start(0);
  PickInto(3, {20, 20, 10}, VX_CLASS_FACE);
  EXPECT_EQ(Apply(), 1);
  EndCommand();
  EXPECT_EQ(Shapes(), (std::vector<int>{core}));
  EXPECT_FALSE(HistoryNameTaken("ElecModel2"));
}

TEST_F(GuidedTest, EdgesCutTheBlockByTheCoreWhereTheyMeet) {
  const int core = Box({0, 0, 0}, {40, 30, 20});
  // The slot tool runs past both ends and the top of the core, so the cut leaves no thin skin
  // there.
  int slot = Box({-1, 10, 10}, {41, 20, 25});
  ASSERT_EQ(cvxPartBool(2, core, 1, &slot, 0), 0);
  // The island stands 1 above the slot's floor at z 10, beside the picked edge. It gives the core
  // some volume inside the block, where the slot's walls alone would only touch it.
  int island = Box({20, 10.5, 9}, {22, 11.5, 11});
  ASSERT_EQ(cvxPartBool(1, core, 1, &island, 0), 0);
  Var<double>("VgKvEMAutoOffset") = 2;
  Start(0, 1);
  PickInto(4, {5, 10, 10}, VX_CLASS_EDGE);
  ostrel::ClearLog();
  EXPECT_EQ(Apply(), 0);
  ASSERT_EQ(Shapes().size(), 2u);
  // The edge is 40 long and gains 2 at each end: 44 x 2 x 2 = 176, less the 2 x 1 x 1 of the
  // island above the floor.
  EXPECT_NEAR(Volume(Shapes()[1]), 174, 1e-6);
  const std::vector<std::string> cuts = Commands("FtBoolRm");
  ASSERT_FALSE(cuts.empty());
  EXPECT_TRUE(Has(cuts.back(), 1, Shapes()[1]) && Has(cuts.back(), 2, core)) << cuts.back();
  EXPECT_NE(cuts.back().find("7=num:1 10=num:0.01"), std::string::npos);
}

TEST_F(GuidedTest, BooleanTestKeepsTheBoxWholeAndThePreviewNeverCombines) {
  test_registry::PutDword(HKEY_CURRENT_USER, "SOFTWARE\\VEMRA\\Elec", "BooleanTest", 1);
  const int target = Box({0, 0, 0}, {10, 20, 5});
  Var<int>("VgKvEMBoolCheck") = 1;
  Start(1);
  PickIdsInto(5, {target});
  const int start = cvxOpCount();
  // Previewed before applying, with the boolean switched on, so a preview that combined or kept
  // anything would show in NewSince.
  EXPECT_EQ(Preview(), 0);
  EXPECT_TRUE(NewSince(start, -1).empty());
  EXPECT_EQ(Apply(), 0);
  ASSERT_EQ(Shapes().size(), 2u);
  // Each side of the 10 x 20 x 5 target is moved out by 0.5, giving 1386. Had the target's 1000
  // been removed, 386 would be left.
  EXPECT_NEAR(Volume(Shapes()[1]), 11 * 21 * 6, 1e-3);
  EXPECT_TRUE(HistoryNameTaken("ElecModel1"));
}

TEST_F(GuidedTest, SwitchingToTheBoxCarriesThePicksAndBackClearsThem) {
  PocketCore();
  Start(0);
  const int floor = PickInto(3, {20, 20, 10}, VX_CLASS_FACE);
  const int wall = PickInto(3, {10, 20, 15}, VX_CLASS_FACE);
  Select(1, 2);
  Callback(1);
  // Both faces move to the box's field in the order they were picked, and field 3 is emptied so
  // that no pick is held twice.
  EXPECT_EQ(FieldIds(5), (std::vector<int>{floor, wall}));
  EXPECT_TRUE(FieldIds(3).empty());
  const std::vector<int> lit = ostrel::HighlightedEntities();
  EXPECT_TRUE(std::find(lit.begin(), lit.end(), floor) != lit.end());
  EXPECT_EQ(ostrel::FormVisibility("KvElecModeling", 5), 1);
  EXPECT_EQ(ostrel::FormVisibility("KvElecModeling", 3), 0);
  EXPECT_EQ(ostrel::FormVisibility("KvElecModeling", 6), 0);
  EXPECT_EQ(ostrel::FormFocus("KvElecModeling"), 5);
  Select(1, 1);
  Callback(1);
  // The way back is not symmetrical: the picks are dropped from all three fields, not returned to
  // field 3.
  for (int f : {3, 4, 5}) EXPECT_TRUE(FieldIds(f).empty()) << f;
  EXPECT_EQ(ostrel::FormVisibility("KvElecModeling", 6), 1);
  EXPECT_EQ(ostrel::FormVisibility("KvElecModeling", 3), 1);
  EXPECT_EQ(ostrel::FormFocus("KvElecModeling"), 3);
}

TEST_F(GuidedTest, CommonOffsetOverwritesTheSixSidesInTheCallbackAndInitAft) {
  Start(1);
  FillItem(8, "2.5");
  Callback(8);
  // Field 8 is the common offset; its callback writes the value to all six side variables and to
  // field 9.
  EXPECT_EQ(SideOffsets(), std::vector<double>(6, 2.5));
  const std::vector<svxData> nine = ostrel::DataValues(ostrel::ActiveDataId(), 9);
  ASSERT_EQ(nine.size(), 1u);
  EXPECT_EQ(nine[0].num, 2.5);
  EXPECT_EQ(nine[0].numKind, 2);
  EndCommand();
  // Chosen before the form opens, so that its start shows the box mode with this offset.
  Var<double>("VgKvEMBlockOffset") = 4;
  Var<int>("VgKvEMType") = 1;
  StartCommand("KvElecModeling");
  // No callback is run by the test here, and the sides held 2.5 before, so 4.0 can only come from
  // the start of the form.
  EXPECT_EQ(SideOffsets(), std::vector<double>(6, 4.0)) << "InitAft of the box";
  EXPECT_EQ(ostrel::FormVisibility("KvElecModeling", 15), 0);
}

TEST_F(GuidedTest, PreviewOfFacesLeavesNothing) {
  const int core = PocketCore();
  Start(0);
  PickInto(3, {20, 20, 10}, VX_CLASS_FACE);
  PickInto(3, {10, 20, 15}, VX_CLASS_FACE);
  const int start = cvxOpCount();
  ostrel::ClearLog();
  EXPECT_EQ(Preview(), 0);
  EXPECT_EQ(Shapes(), (std::vector<int>{core}));
  // Class -1 takes in entities of every class, so leftover copies of the picked faces would be
  // found too, not just shapes.
  EXPECT_TRUE(NewSince(start, -1).empty());
  // The log was cleared just before, so this line was written during the preview: error reports
  // are switched on again by its end.
  EXPECT_TRUE(LogHas("reports: errors on"));
}

}  // namespace
