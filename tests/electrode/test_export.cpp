// The export of electrodes to part files through the form KvExportElec of the loaded plug-in:
// each file read back, the electrode and its jig in the datum frame, the wire box of the stock,
// the folders, the parts left open and what bad names and types do.
#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "RegistryValues.h"
#include "ostrel/geom.h"
#include "test_export_support.h"

namespace {

namespace fs = std::filesystem;
using model_query::ActiveName;
using model_query::OpenList;
using model_query::Shapes;

const char kForm[] = "KvExportElec";

class ExportTest : public ExportFixture {
 protected:
  // E01: a 22 x 18 plate over an off-centre stem, 20 deep along +Z, with a jig standing on it
  // about the reference position (11, 9), whose height lies 15 inside the body. longY swaps x
  // and y (a 18 x 22 electrode). Stock 25 x 20 x 20 (20 x 25 x 20).
  int E01(bool longY = false, const char* name = "E01", double shift = 0) {
    auto p = [&](double x, double y, double z) { return longY ? svxPoint{y + shift, x, z} : svxPoint{x + shift, y, z}; };
    const int body = United(p(0, 0, -5), p(22, 18, 0), p(2, 3, -20), p(12, 11, -5));
    const int jig = Box(p(6, 4, 0), p(16, 14, 25));
    const svxPoint ref = p(11, 9, -15);
    MakeElectrode(body, name, 1, ref, jig);
    return body;
  }
  // E02: a plain 12 x 10 x 10 block without a jig, its reference x on its side.
  int E02(const char* name = "E02") {
    const int body = Box({40, 0, -10}, {52, 10, 0});
    MakeElectrode(body, name, 1, {40, 5, 0});
    return body;
  }
  std::string err;
  void Fire(int field, const int* value = nullptr) {
    ASSERT_EQ(ostrel::FireShownCallback(kForm, field, "", value, nullptr, &err), 0) << err;
  }
  void Choose(int field, int entry) {
    ASSERT_EQ(ostrel::SelectShownItem(kForm, field, entry, &err), 0) << err;
    Fire(field);
  }
  void Tick(int field, int state) {
    ASSERT_EQ(ostrel::SetShownCheck(kForm, field, state, 1, &err), 0) << err;
    Fire(field);
  }
  // Opens the form, sets what the user sets, presses export.
  struct Choice {
    int type = 1;          // field 1: O7PRT, STEP, IGES, X_T
    int wireBox = 0;       // field 5
    int datum = 1;         // field 6
    int halfTurn = 2;      // field 7: about Y, about X, none
    int quarter = 0;       // field 8
    int folderType = 1;    // field 9, passed as the callback's value
    const char* folderName = nullptr;  // field 2
  };
  void Export(const Choice& c) {
    EXPECT_EQ(RunCommand(kForm), 0);
    ASSERT_EQ(cvxFormState(kForm), 2);
    Choose(1, c.type);
    Tick(5, c.wireBox);
    Choose(6, c.datum);
    Choose(7, c.halfTurn);
    Tick(8, c.quarter);
    Fire(9, &c.folderType);
    if (c.folderName) ASSERT_EQ(ostrel::SetShownItem(kForm, 2, c.folderName, 1, &err), 0) << err;
    Fire(3);
  }
  // What every export must leave behind in the mold part.
  void ExpectMoldAsBefore(const std::vector<int>& shapes, int datums, const std::vector<std::string>& open) {
    EXPECT_EQ(OpenList(), open);
    EXPECT_EQ(ActiveName(), open.front());
    EXPECT_EQ(Shapes(), shapes);
    EXPECT_EQ(Datums(), datums) << "every datum of the export is erased";
  }
};

// How the export turns E01 into its file, and where the body's stem end, the jig and the wire
// box lie there (the reference position at the origin).
struct TurnCase {
  const char* label;
  bool longY;
  int datum, halfTurn, quarter;
  svxBndBox body, stemEnd, jig, wire;
};

class ExportTurns : public ExportTest, public ::testing::WithParamInterface<TurnCase> {};

TEST_P(ExportTurns, TheElectrodeAndItsJigLieInTheDatumFrameAndTheWireBoxSpansTheStock) {
  const TurnCase& c = GetParam();
  Core();
  E01(c.longY);
  SaveMold();
  const std::vector<int> before = Shapes();
  const int datums = Datums();
  Choice choice;
  choice.wireBox = 1;
  choice.datum = c.datum, choice.halfTurn = c.halfTurn, choice.quarter = c.quarter;
  Export(choice);
  EXPECT_EQ(cvxFormState(kForm), 0) << "the form closes after the export";
  ExpectMoldAsBefore(before, datums, {"mold7.o7"});
  ASSERT_TRUE(fs::exists(work / "ELEC" / "E01.O7PRT"));
  EXPECT_EQ(ShellLines(), std::vector<std::string>{"explore " + work.string() + "\\ELEC"});

  const Contents back = ReadBack(work / "ELEC" / "E01.O7PRT");
  ASSERT_EQ(back.shapes.size(), 2u);
  EXPECT_BOX(back.shapes[0], c.body.xMin, c.body.xMax, c.body.yMin, c.body.yMax, c.body.zMin, c.body.zMax);
  EXPECT_BOX(back.shapes[1], c.jig.xMin, c.jig.xMax, c.jig.yMin, c.jig.yMax, c.jig.zMin, c.jig.zMax);
  const svxPoint mid{(c.stemEnd.xMin + c.stemEnd.xMax) / 2, (c.stemEnd.yMin + c.stemEnd.yMax) / 2, c.stemEnd.zMin};
  svxBndBox end;
  ASSERT_EQ(cvxEntBndBox(PickAt(mid, VX_CLASS_FACE), &end), 0);
  EXPECT_BOX(end, c.stemEnd.xMin, c.stemEnd.xMax, c.stemEnd.yMin, c.stemEnd.yMax, c.stemEnd.zMin, c.stemEnd.zMax);
  ASSERT_EQ(back.lines.size(), 12u);
  const svxBndBox wire = Union(back.lines);
  EXPECT_BOX(wire, c.wire.xMin, c.wire.xMax, c.wire.yMin, c.wire.yMax, c.wire.zMin, c.wire.zMax);
}

INSTANTIATE_TEST_SUITE_P(
    Turns, ExportTurns,
    ::testing::Values(
        // Half a turn about X: the electrode stands on its reference plane, y reversed.
        TurnCase{"about_x", false, 1, 2, 0, {-11, 11, -9, 9, -15, 5}, {-9, 1, -2, 6, 5, 5},
                 {-5, 5, -5, 5, -40, -15}, {-12.5, 12.5, -10, 10, -15, 5}},
        TurnCase{"about_y", false, 1, 1, 0, {-11, 11, -9, 9, -15, 5}, {-1, 9, -6, 2, 5, 5},
                 {-5, 5, -5, 5, -40, -15}, {-12.5, 12.5, -10, 10, -15, 5}},
        // Not turned: the jig stays above, the wire box hangs from the electrode's top.
        TurnCase{"no_turn", false, 1, 3, 0, {-11, 11, -9, 9, -5, 15}, {-9, 1, -6, 2, -5, -5},
                 {-5, 5, -5, 5, 15, 40}, {-12.5, 12.5, -10, 10, -5, 15}},
        // The datum at the top less the stock height.
        TurnCase{"datum_top_less_stock", false, 2, 2, 0, {-11, 11, -9, 9, -20, 0}, {-9, 1, -2, 6, 0, 0},
                 {-5, 5, -5, 5, -45, -20}, {-12.5, 12.5, -10, 10, -20, 0}},
        // Longer in y: a quarter turn lays it along x, and the stock's x and y change places.
        TurnCase{"quarter", true, 1, 2, 1, {-11, 11, -9, 9, -15, 5}, {-9, 1, -6, 2, 5, 5},
                 {-5, 5, -5, 5, -40, -15}, {-12.5, 12.5, -10, 10, -15, 5}},
        TurnCase{"long_y_unchecked", true, 1, 2, 0, {-9, 9, -11, 11, -15, 5}, {-6, 2, -1, 9, 5, 5},
                 {-5, 5, -5, 5, -40, -15}, {-10, 10, -12.5, 12.5, -15, 5}}),
    [](const ::testing::TestParamInfo<TurnCase>& info) { return std::string(info.param.label); });

TEST_F(ExportTest, AWireBoxOfShapesOnTheDatumPlaneStartsThere) {
  Core();
  E02();
  SaveMold();
  Choice choice;
  choice.wireBox = 1;
  Export(choice);
  const Contents back = ReadBack(work / "ELEC" / "E02.O7PRT");
  ASSERT_EQ(back.shapes.size(), 1u);
  EXPECT_BOX(back.shapes[0], 0, 12, -5, 5, 0, 10);
  ASSERT_EQ(back.lines.size(), 12u);
  EXPECT_BOX(Union(back.lines), 0, 15, -5, 5, 0, 10);
}

// A +X electrode (plate face at x = 100, stem off centre) whose position items come in either
// order: (Z, Y, X) as adding information writes them, (Y, Z, X) as the blank box command does.
// The export turns it by the opposite direction's frame and half about X, unlike the setup by
// layer (which turns +X a quarter back about Y and leaves the stem end at x -8..2).
TEST_F(ExportTest, ASidewaysElectrodeStandsOnItsReferencePlaneWhicheverOrderItsItemsHave) {
  Core();
  const int byInfo = United({95, 0, 100}, {100, 20, 120}, {80, 5, 102}, {95, 15, 112});
  MakeElectrode(byInfo, "E05", 3, {110, 10, 100});
  const int byBlank = United({95, 200, 100}, {100, 220, 120}, {80, 205, 102}, {95, 215, 112});
  MakeElectrode(byBlank, "E06", 3, {210, 110, 100});
  SetItem(byBlank, "boxStep", VX_ITEM_INT, 0);
  SetItem(byBlank, "refZIdx", VX_ITEM_INT, 0);
  SaveMold();
  Export(Choice{});
  for (const char* name : {"E05", "E06"}) {
    SCOPED_TRACE(name);
    const Contents back = ReadBack(work / "ELEC" / (std::string(name) + ".O7PRT"));
    ASSERT_EQ(back.shapes.size(), 1u);
    EXPECT_BOX(back.shapes[0], -10, 10, -10, 10, 0, 20);
    svxBndBox end;
    ASSERT_EQ(cvxEntBndBox(PickAt({3, 0, 20}, VX_CLASS_FACE), &end), 0);
    EXPECT_BOX(end, -2, 8, -5, 5, 20, 20);
  }
}

TEST_F(ExportTest, OneFolderPerElectrodeWithStepFilesThatReadBack) {
  Core();
  E01();
  E02();
  SaveMold();
  Choice choice;
  choice.type = 2;
  choice.folderType = 0;
  Export(choice);
  EXPECT_EQ(FilesBelow(work), (std::vector<std::string>{"E01/E01.STEP", "E02/E02.STEP", "mold7.o7"}));
  EXPECT_EQ(ShellLines(), std::vector<std::string>{"explore " + work.string()});
  const Contents e02 = ReadBack(work / "E02" / "E02.STEP");
  ASSERT_EQ(e02.shapes.size(), 1u);
  EXPECT_BOX(e02.shapes[0], 0, 12, -5, 5, 0, 10);
  const Contents e01 = ReadBack(work / "E01" / "E01.STEP");
  ASSERT_EQ(e01.shapes.size(), 2u);
  EXPECT_BOX(Union(e01.shapes), -11, 11, -9, 9, -40, 5);
}

TEST_F(ExportTest, ClosesTheExtractedPartByItsNameNotAnotherThatBeginsLikeIt) {
  Core();
  E01(false, "E1");
  E01(false, "E10", 100);
  SaveMold();
  std::string e;
  ASSERT_EQ(ostrel::NewPartBeside("E1core", &e), 0) << e;
  const int work1 = Box({0, 0, 0}, {5, 5, 5});  // unsaved work of the user
  ASSERT_EQ(cvxFileActivate("mold7.o7"), 0);
  Export(Choice{});
  EXPECT_EQ(FilesBelow(work / "ELEC"), (std::vector<std::string>{"E1.O7PRT", "E10.O7PRT"}));
  EXPECT_EQ(OpenList(), (std::vector<std::string>{"mold7.o7", "E1core.o7"}));
  EXPECT_EQ(ActiveName(), "mold7.o7");
  ASSERT_EQ(cvxFileActivate("E1core.o7"), 0);
  EXPECT_EQ(Shapes(), std::vector<int>{work1});
}

TEST_F(ExportTest, ANameThatCannotBeAFileNameIsSkippedAndTheOthersGoOn) {
  Core();
  E01(false, "..\\E1");
  E02("E/2");
  E01(false, "C:E4", 200);
  E01(false, "E03", 100);
  SaveMold();
  const int datums = Datums();
  Export(Choice{});
  EXPECT_EQ(FilesBelow(work.parent_path()), (std::vector<std::string>{"work/ELEC/E03.O7PRT", "work/mold7.o7"}))
      << "nothing lands outside the target folder";
  for (const char* bad : {"..\\E1", "E/2", "C:E4"})
    EXPECT_TRUE(LogHas(std::string("\"") + bad + "\" cannot be a file name")) << bad;
  EXPECT_EQ(Datums(), datums);
  EXPECT_EQ(OpenList(), std::vector<std::string>{"mold7.o7"});
}

TEST_F(ExportTest, ATypedFolderNameOutsideTheFolderWritesNothing) {
  Core();
  E02();
  SaveMold();
  Choice choice;
  choice.folderName = "..\\out";
  Export(choice);
  EXPECT_EQ(FilesBelow(work.parent_path()), std::vector<std::string>{"work/mold7.o7"});
  EXPECT_TRUE(LogHas("\"..\\out\" cannot be a file name"));
  EXPECT_TRUE(ShellLines().empty());
  EXPECT_EQ(cvxFormState(kForm), 2) << "the form stays open for a better name";
}

TEST_F(ExportTest, XtIsRefusedByTheHostOnceAndTheModelStays) {
  Core();
  E02();
  SaveMold();
  const std::vector<int> before = Shapes();
  const int datums = Datums();
  Choice choice;
  choice.type = 4;
  Export(choice);
  int refusals = 0;
  for (const std::string& m : Messages()) refusals += m.find("X_T files cannot be written") != std::string::npos;
  EXPECT_EQ(refusals, 1);
  EXPECT_FALSE(fs::exists(work / "ELEC" / "E02.X_T"));
  EXPECT_TRUE(ShellLines().empty()) << "nothing was saved, so no folder is shown";
  ExpectMoldAsBefore(before, datums, {"mold7.o7"});
}

TEST_F(ExportTest, AStoredTypeBeyondTheListSavesTheHostsPartFile) {
  test_registry::PutDword(HKEY_CURRENT_USER, "SOFTWARE\\VEMRA\\Elec", "FileExtIdx", 9);
  Core();
  E02();
  SaveMold();
  EXPECT_EQ(RunCommand(kForm), 0);
  Fire(3);
  EXPECT_EQ(FilesBelow(work / "ELEC"), std::vector<std::string>{"E02.O7PRT"});
}

TEST_F(ExportTest, AnUnsavedPartWritesBelowTheFixedTempFolder) {
  Core();
  E02();
  Export(Choice{});
  EXPECT_EQ(FilesBelow(driveC), std::vector<std::string>{"temp/ELEC/E02.O7PRT"});
  EXPECT_EQ(OpenList(), std::vector<std::string>{"Part1.o7"});
}

TEST_F(ExportTest, AFailedExtractionSkipsOnlyThatElectrode) {
  Core();
  E01();
  E02();
  SaveMold();
  std::string e;
  ASSERT_EQ(ostrel::NewPartBeside("E01", &e), 0) << e;  // a part of that name is open already
  const int mine = Box({0, 0, 0}, {1, 1, 1});
  ASSERT_EQ(cvxFileActivate("mold7.o7"), 0);
  const int datums = Datums();
  Export(Choice{});
  EXPECT_EQ(FilesBelow(work / "ELEC"), std::vector<std::string>{"E02.O7PRT"});
  EXPECT_EQ(OpenList(), (std::vector<std::string>{"mold7.o7", "E01.o7"}));
  EXPECT_EQ(Datums(), datums);
  ASSERT_EQ(cvxFileActivate("E01.o7"), 0);
  EXPECT_EQ(Shapes(), std::vector<int>{mine});
}

TEST_F(ExportTest, AnEmptyListMakesTheFolderRunsTheProgressAndOpensNothing) {
  Core();
  SaveMold();
  Export(Choice{});
  EXPECT_TRUE(fs::is_directory(work / "ELEC"));
  EXPECT_TRUE(FilesBelow(work / "ELEC").empty());
  std::vector<std::string> progress;
  for (const auto& l : Log())
    if (l.rfind("progress: ", 0) == 0) progress.push_back(l.substr(10));
  EXPECT_EQ(progress, (std::vector<std::string>{"10", "closed"}));
  EXPECT_TRUE(ShellLines().empty());
}

TEST_F(ExportTest, EveryMissingLevelOfTheTargetIsMade) {
  using ExportFn = int (*)(const std::vector<ElecInfo>&, const char*, int, const char*, int);
  Core();
  const int body = E02();
  SaveMold();
  std::vector<ElecInfo> list;
  Fn<void (*)(std::vector<ElecInfo>&, bool, bool)>("GetElecInfoList")(list, false, false);
  ASSERT_EQ(list.size(), 1u);
  ASSERT_EQ(list[0].bodyIds, std::vector<int>{body});
  const std::string target = work.string() + "\\deep\\er";
  Fn<ExportFn>("ExportElecParts")(list, "IGES", 0, target.c_str(), 0);
  EXPECT_EQ(FilesBelow(work / "deep"), std::vector<std::string>{"er/E02/E02.IGES"});
}

TEST_F(ExportTest, TheFormKeepsItsValuesInTheSettingsAndTheCloseButtonClosesIt) {
  EXPECT_EQ(RunCommand(kForm), 0);
  EXPECT_EQ(ostrel::FormSelected(kForm, 1), 1);
  EXPECT_EQ(ostrel::FormItem(kForm, 2), "ELEC");
  EXPECT_EQ(ostrel::FormSelected(kForm, 7), 2);
  EXPECT_EQ(ostrel::FormVisibility(kForm, 2), 1);
  Choose(7, 3);
  const int perElectrode = 2;
  Fire(9, &perElectrode);
  EXPECT_EQ(ostrel::FormVisibility(kForm, 2), 0);
  Fire(4);
  EXPECT_EQ(cvxFormState(kForm), 0);
  EXPECT_EQ(RunCommand(kForm), 0);
  EXPECT_EQ(ostrel::FormSelected(kForm, 7), 3) << "the half turn was kept";
  EXPECT_EQ(ostrel::FormSelected(kForm, 9), 2);
  EXPECT_NE(ostrel::FormVisibility(kForm, 2), 1);
}

}  // namespace
