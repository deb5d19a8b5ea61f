// The automatic modeling command KvAutoModeling and the block command KvElecModeling2: picked
// faces or edges of a core turned into electrode bodies by the builders in one undo step.
#include <algorithm>
#include <cstdio>
#include <string>

#include "test_modeling_support.h"

namespace {

// Each test goes through the same order: Start, then picks, then Apply or Preview, then the
// counts. Names and ReportTurns read what the run left in the part and in the log.
class AutoModelingTest : public ModelingTest {
 protected:
  // Type 0 reads the faces picked into field 1, type 1 the edges picked into field 7. The offset
  // goes in as text, so a test can also type something that is no number.
  void Start(int type, const std::string& offset) {
    StartCommand("KvAutoModeling");
    Var<int>("VgKvModelingType") = type;
    FillItem(2, offset);
  }
  static std::vector<std::string> Names() {
    std::vector<std::string> out;
    for (int s : Shapes()) out.push_back(Name(s));
    return out;
  }
  // Counts whole log lines that match exactly, from the last ClearLog on. Equal counts of "errors
  // off" and "errors on" show that each switch-off was paired with a switch-on.
  int ReportTurns(const std::string& what) const {
    const std::vector<std::string> log = Log();
    return static_cast<int>(std::count(log.begin(), log.end(), "reports: " + what));
  }
};

// The pocket core's floor and walls, as a user clicks them.
const svxPoint kFloor{20, 20, 10}, kWallX{10, 20, 15};
// Floor first, then the four walls, so the first two entries are the same points as kFloor and
// kWallX.
const std::vector<svxPoint> kPocket{{20, 20, 10}, {10, 20, 15}, {30, 20, 15}, {20, 10, 15}, {20, 30, 15}};

TEST_F(AutoModelingTest, FaceModeSheetsGoToTheirBuildersInOneUndoStep) {
  struct Case {
    std::vector<svxPoint> picks;
    const char* offset;
    double volume;  // of the one body
  };
  // Floor and one wall give a slab one offset thick: 0.2 x (20 + 2 * 0.2) x (10 + 0.2). With all
  // four walls the footprint stays 20 x 20 and only the height grows, 10 + 0.5.
  const Case cases[] = {{{kFloor, kWallX}, "0.2", 0.2 * 20.4 * 10.2}, {kPocket, "0.5", 20 * 20 * 10.5}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.picks.size());
    const int core = PocketCore();
    const std::vector<int> coreFaces = FacesOf(core);
    const double coreVolume = Volume(core);
    const int steps = cvxUndoStepCount();
    Start(0, c.offset);
    for (const svxPoint& p : c.picks) PickInto(1, p, VX_CLASS_FACE);
    // Cleared after the picks, so the turns counted below come from Apply alone.
    ostrel::ClearLog();
    EXPECT_EQ(Apply(), 0);
    const std::vector<int> shapes = Shapes();
    ASSERT_EQ(shapes.size(), 2u) << "the core and one body: the copies went into it";
    EXPECT_EQ(Name(shapes[1]), "block");
    EXPECT_NEAR(Volume(shapes[1]), c.volume, 1e-6);
    EXPECT_EQ(FacesOf(core), coreFaces);
    EXPECT_NEAR(Volume(core), coreVolume, 1e-9);
    EXPECT_GE(ReportTurns("errors off"), 1);
    EXPECT_EQ(ReportTurns("errors off"), ReportTurns("errors on"));
    EndCommand();
    // Compared before HistoryNameTaken, since that probe adds an undo step of its own. This is
    // also why two undos follow: the first removes the probe, the second the command's step.
    EXPECT_EQ(cvxUndoStepCount(), steps + 1);
    EXPECT_TRUE(HistoryNameTaken("ElecModeling1"));
    cvxUndoRedo(1);  // the probe of the name
    cvxUndoRedo(1);
    EXPECT_EQ(Shapes(), (std::vector<int>{core})) << "one undo takes back every body";
    // The next case indexes Shapes()[1] and expects exactly two shapes, so the part must be empty
    // again.
    for (int s : Shapes()) cvxPartErase(1, &s);
  }
}

TEST_F(AutoModelingTest, EachConnectedGroupOfPickedFacesIsCopiedAsItsOwnSheet) {
  // Two pockets side by side: floor and wall of each give two blocks.
  const int core = Box({0, 0, 0}, {80, 40, 20});
  for (double x : {10.0, 50.0}) {
    // The tool reaches z 25, past the core's top at 20, so the pocket is open above and its floor
    // lies at z 10.
    int pocket = Box({x, 10, 10}, {x + 20, 30, 25});
    ASSERT_EQ(cvxPartBool(2, core, 1, &pocket, 0), 0);
  }
  Start(0, "0.2");
  // Both floors come before both walls, so neighbours in the pick order never belong together.
  // Only the connection between faces can give the right pairs.
  for (svxPoint p : {svxPoint{20, 20, 10}, svxPoint{60, 20, 10}, svxPoint{10, 20, 15}, svxPoint{50, 20, 15}})
    PickInto(1, p, VX_CLASS_FACE);
  EXPECT_EQ(Apply(), 0);
  ASSERT_EQ(Names(), (std::vector<std::string>{"", "block", "block"}));
  // The slab starts at the wall, x 10, and is 0.2 thick. Along the wall 10 to 30 widens to 9.8 to
  // 30.2, and the top goes from 20 to 20.2.
  EXPECT_BOX(ShapeBox(Shapes()[1]), 10, 10.2, 9.8, 30.2, 10, 20.2);
  EXPECT_BOX(ShapeBox(Shapes()[2]), 50, 50.2, 9.8, 30.2, 10, 20.2);
}

TEST_F(AutoModelingTest, NoShapeMadeGivesOneAndLeavesTheHistoryUnnamed) {
  const int core = PocketCore();
  const int line = Point({100, 0, 0});
  struct Case {
    const char* name;
    std::vector<int> picks;
    bool bundle;  // an undo step was made
  };
  // A lone face is copied before it proves too little for a body, so an undo step remains although
  // no shape does. A point and a whole shape are passed over before anything is made.
  const Case cases[] = {{"one face: its copy is erased", {PickAt(kFloor, VX_CLASS_FACE)}, true},
                        {"nothing of the right kind", {line, core}, false}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const int steps = cvxUndoStepCount();
    Start(0, "0.5");
    PickIdsInto(1, c.picks);
    EXPECT_EQ(Apply(), 1);
    EndCommand();
    EXPECT_EQ(Shapes(), (std::vector<int>{core}));
    EXPECT_EQ(cvxUndoStepCount(), steps + (c.bundle ? 1 : 0));
  }
  EXPECT_FALSE(HistoryNameTaken("ElecModeling1"));
}

TEST_F(AutoModelingTest, EntriesOfTheWrongKindAreSkipped) {
  PocketCore();
  const int point = Point({100, 0, 0});
  Start(0, "0.2");
  // Without the point and the edge, the floor and wall are left, the pair that makes one block at
  // this offset.
  PickIdsInto(1, {point, PickAt(kFloor, VX_CLASS_FACE), PickAt(kWallX, VX_CLASS_EDGE), PickAt(kWallX, VX_CLASS_FACE)});
  EXPECT_EQ(Apply(), 0);
  EXPECT_EQ(Names(), (std::vector<std::string>{"", "block"}));
}

TEST_F(AutoModelingTest, OffsetThatIsNoNumberCountsZeroAndWidensNothing) {
  PocketCore();
  Start(0, "wide");
  PickInto(1, kFloor, VX_CLASS_FACE);
  PickInto(1, kWallX, VX_CLASS_FACE);
  // The return value is left open here; only the absence of a block counts.
  Apply();
  for (const std::string& n : Names()) EXPECT_NE(n, "block") << "a blank of offset 0 is no blank";
}

// A channel along X (floor at z 10 between walls at y 10 and 20); with island, a small boss
// stands on its floor off the wall at y 10.
int ChannelCore(bool island) {
  int core = 0;
  ostrel::MakeBox({0, 0, 0}, {40, 30, 20}, &core);
  int slot = 0;
  ostrel::MakeBox({-1, 10, 10}, {41, 20, 25}, &slot);
  EXPECT_EQ(cvxPartBool(2, core, 1, &slot, 0), 0);
  if (island) {
    // The boss starts at z 9, 1 below the floor, so the union overlaps solid material. It stands 1
    // above the floor and 0.5 away from the wall.
    int boss = 0;
    ostrel::MakeBox({20, 10.5, 9}, {22, 11.5, 11}, &boss);
    EXPECT_EQ(cvxPartBool(1, core, 1, &boss, 0), 0);
  }
  return core;
}

TEST_F(AutoModelingTest, EdgeModeBuildsABlockPerGroupAndCutsOnlyWhatMeetsTheCore) {
  struct Case {
    const char* name;
    bool island;
    std::vector<svxPoint> edges;
    std::vector<double> volumes;
    int coreCuts;
  };
  // 176 is 44 x 2 x 2: the 40 long edge with the offset of 2 added at both ends. The island takes
  // away its part above the floor, 2 x 1 x 1, which leaves 174.
  const Case cases[] = {
      {"a block in the open channel is left as built", false, {{5, 10, 10}}, {176}, 0},
      {"the island is cut out of the block", true, {{5, 10, 10}}, {174}, 1},
      {"edges 10 apart are two groups", false, {{5, 10, 10}, {5, 20, 10}}, {176, 176}, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const int core = ChannelCore(c.island);
    const double coreVolume = Volume(core);
    Start(1, "2");
    for (const svxPoint& p : c.edges) PickInto(7, p, VX_CLASS_EDGE);
    ostrel::ClearLog();
    EXPECT_EQ(Apply(), 0);
    EndCommand();
    std::vector<double> volumes;
    for (int s : Shapes())
      if (s != core) volumes.push_back(Volume(s));
    // Must stop the test on a mismatch, because the loop below indexes both lists by the same i.
    ASSERT_EQ(volumes.size(), c.volumes.size());
    for (size_t i = 0; i < volumes.size(); ++i) EXPECT_NEAR(volumes[i], c.volumes[i], 1e-6);
    EXPECT_NEAR(Volume(core), coreVolume, 1e-9);
    int cuts = 0;
    for (const std::string& l : Log())
      if (l.find("cmd: FtBoolRm") == 0 && l.find("2=ent:" + std::to_string(core) + " 7=num:1 10=num:0.01") != std::string::npos)
        ++cuts;
    EXPECT_EQ(cuts, c.coreCuts);
    EXPECT_TRUE(HistoryNameTaken("ElecModeling1"));
    for (int s : Shapes()) cvxPartErase(1, &s);
  }
}

TEST_F(AutoModelingTest, PreviewLeavesNothingAndSwitchesTheReportsBackOn) {
  for (int type : {0, 1}) {
    SCOPED_TRACE(type);
    const int core = type == 0 ? PocketCore() : ChannelCore(false);
    Start(type, "0.5");
    if (type == 0)
      for (const svxPoint& p : kPocket) PickInto(1, p, VX_CLASS_FACE);
    else
      PickInto(7, {5, 10, 10}, VX_CLASS_EDGE);
    // Taken after the core and the picks exist, so NewSince reports only what the preview itself
    // made and left behind.
    const int start = cvxOpCount();
    ostrel::ClearLog();
    EXPECT_EQ(Preview(), 0);
    EXPECT_EQ(Shapes(), (std::vector<int>{core}));
    EXPECT_TRUE(NewSince(start, -1).empty());
    EXPECT_EQ(ReportTurns("errors off"), ReportTurns("errors on"));
    // Without this, the equality above would also hold for a run that never touched the reports, 0
    // against 0.
    EXPECT_GE(ReportTurns("errors off"), 1);
    EndCommand();
    for (int s : Shapes()) cvxPartErase(1, &s);
  }
}

TEST_F(AutoModelingTest, ModelUtilFormHidesItsFirstField) {
  StartCommand("KvElecModelUtil");
  // Starting the command is enough to hide the field; no pick or Apply comes first.
  EXPECT_EQ(ostrel::FormVisibility("KvElecModelUtil", 1), -1);
}

}  // namespace
