// Electrode setup of the loaded plug-in: one electrode from the picks of the form KvElecSetup,
// and every recognised electrode by layer, each file read back in its frame.
#include <filesystem>
#include <string>
#include <vector>

#include "test_export_support.h"

namespace {

namespace fs = std::filesystem;
using model_query::ActiveName;
using model_query::OpenList;
using model_query::Shapes;

class SetupTest : public ExportFixture {
 protected:
  // The box of the face of the active part at p.
  svxBndBox FaceBox(const svxPoint& p) {
    svxBndBox b{};
    EXPECT_EQ(cvxEntBndBox(PickAt(p, VX_CLASS_FACE), &b), 0);
    return b;
  }
  std::vector<std::string> ProgressLines() const {
    std::vector<std::string> out;
    for (const auto& m : Messages())
      if (m.find("개") != std::string::npos) out.push_back(m);
    return out;
  }
};

TEST_F(SetupTest, TheProposedNameIsTheLayerWithoutItsLeadingZeros) {
  const struct {
    const char* layer;
    const char* name;
  } cases[] = {{"0012", "E12"}, {"12", "E12"}, {"000", "E"}};
  StartCommand("KvElecSetup");
  for (const auto& c : cases) {
    const int id = BoxOn(c.layer, {0, 0, 0}, {1, 1, 1});
    PickIdsInto(1, {id});
    Callback(1);
    EXPECT_EQ(ostrel::FormItem("KvElecSetup", 4), c.name) << "layer " << c.layer;
  }
  PickIdsInto(1, {});
  Callback(1);
  EXPECT_EQ(ostrel::FormItem("KvElecSetup", 4), "");
}

// A body 20 x 30 (longer in y) with its stem off centre, a jig on it, the top face as reference.
struct PickCase {
  const char* label;
  int entry;        // field 5
  int turnLongY;    // VgKvElecSetupCheck
  const char* file;
  svxBndBox body, stemEnd;
};

class SetupByPicks : public SetupTest, public ::testing::WithParamInterface<PickCase> {};

TEST_P(SetupByPicks, TheElectrodeIsSavedBesideTheActiveFileInAFrameAtItsJig) {
  const PickCase& c = GetParam();
  Core();
  const int body = United({0, 0, -5}, {20, 30, 0}, {2, 4, -20}, {12, 16, -5});
  const int jig = Box({5, 5, 0}, {15, 25, 10});
  OnLayer("0012", {body});
  SaveMold();
  Var<int>("VgKvElecSetupCheck") = c.turnLongY;
  StartCommand("KvElecSetup");
  PickIdsInto(1, {body});
  Callback(1);
  PickIdsInto(2, {jig});
  PickInto(3, {1, 1, 0}, VX_CLASS_FACE);
  Select(5, c.entry);
  EXPECT_EQ(Apply(), 0);
  EXPECT_EQ(FilesBelow(work), (std::vector<std::string>{std::string("ELEC_Export/") + c.file, "mold7.o7"}));
  EXPECT_EQ(OpenList().size(), 2u) << "the new part stays open";
  EXPECT_EQ(fs::path(ActiveName()).stem(), "E12") << "and active";
  ASSERT_EQ(cvxFileActivate("mold7.o7"), 0);
  EXPECT_EQ(Datums(), 0);
  ASSERT_EQ(cvxFileClose2(OpenList()[1].c_str(), 2), 0);

  const Contents back = ReadBack(work / "ELEC_Export" / c.file);
  ASSERT_EQ(back.shapes.size(), 2u);
  EXPECT_BOX(back.shapes[0], c.body.xMin, c.body.xMax, c.body.yMin, c.body.yMax, c.body.zMin, c.body.zMax);
  const svxPoint mid{(c.stemEnd.xMin + c.stemEnd.xMax) / 2, (c.stemEnd.yMin + c.stemEnd.yMax) / 2, -20};
  const svxBndBox end = FaceBox(mid);
  EXPECT_BOX(end, c.stemEnd.xMin, c.stemEnd.xMax, c.stemEnd.yMin, c.stemEnd.yMax, -20, -20);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, SetupByPicks,
    ::testing::Values(
        // Entry 1 saves without an extension; the frame is half a turn about Z at the jig.
        PickCase{"no_extension", 1, 0, "E12", {-10, 10, -15, 15, -20, 0}, {-2, 8, -1, 11, -20, -20}},
        PickCase{"stp", 3, 0, "E12.stp", {-10, 10, -15, 15, -20, 0}, {-2, 8, -1, 11, -20, -20}},
        // Longer in y and asked to turn: a quarter turn lays it along x.
        PickCase{"turned", 1, 1, "E12", {-15, 15, -10, 10, -20, 0}, {-1, 11, -8, 2, -20, -20}}),
    [](const ::testing::TestParamInfo<PickCase>& info) { return std::string(info.param.label); });

TEST_F(SetupTest, MissingPicksChangeNothing) {
  Core();
  const int body = BoxOn("7", {0, 0, 0}, {10, 10, 10});
  SaveMold();
  StartCommand("KvElecSetup");
  PickIdsInto(1, {body});
  FillItem(4, "E7");
  EXPECT_EQ(Apply(), 0) << "no reference entity";
  FillItem(4, "..\\E7");
  PickIdsInto(1, {body});  // the apply before cleared the picks
  PickInto(3, {5, 5, 10}, VX_CLASS_FACE);
  EXPECT_EQ(Apply(), 0);
  EXPECT_TRUE(LogHas("\"..\\E7\" cannot be a file name"));
  EXPECT_EQ(FilesBelow(work.parent_path()), std::vector<std::string>{"work/mold7.o7"});
  EXPECT_EQ(OpenList(), std::vector<std::string>{"mold7.o7"});
}

// Electrodes on layers 7 (+Z, with a holder), 12 (-Z) and 13 (+X), each stem off centre.
class SetupByLayerTest : public SetupTest {
 protected:
  void BuildMold() {
    Core();
    PlateDown("7");
    BoxOn("7", {5, 5, 0}, {15, 15, 30});
    OnLayer("12", {United({40, 0, 0}, {60, 20, 5}, {42, 5, 5}, {52, 15, 20})});
    OnLayer("13", {United({95, 0, 100}, {100, 20, 120}, {80, 5, 102}, {95, 15, 112})});
    SaveMold();
  }
};

TEST_F(SetupByLayerTest, EachElectrodeIsSavedTurnedByItsDirectionAboutItsReferencePosition) {
  BuildMold();
  const std::vector<int> before = Shapes();
  EXPECT_EQ(RunCommand("ElecSetupByLayer"), 0);
  const fs::path out = work / "mold7_Export";
  EXPECT_EQ(FilesBelow(out), (std::vector<std::string>{"12.o7", "13.o7", "7.o7"})) << "o7 without a choice";
  EXPECT_EQ(ShellLines(), std::vector<std::string>{"open " + work.string() + "\\mold7_Export"});
  EXPECT_EQ(ProgressLines(), (std::vector<std::string>{"1 : 2개", "2 : 1개", "3 : 1개"}));
  EXPECT_EQ(OpenList(), std::vector<std::string>{"mold7.o7"}) << "no extracted part is left open";
  EXPECT_EQ(Shapes(), before);
  EXPECT_EQ(Datums(), 0);

  // +Z: not turned; the reference plane lies RefDepth below the body's top, the holder above.
  Contents c = ReadBack(out / "7.o7");
  ASSERT_EQ(c.shapes.size(), 2u);
  EXPECT_BOX(c.shapes[0], -10, 10, -10, 10, -5, 15);
  EXPECT_BOX(c.shapes[1], -5, 5, -5, 5, 15, 45);
  // -Z: half a turn about Y at the bottom face: x reversed, the body hangs below the origin.
  c = ReadBack(out / "12.o7");
  ASSERT_EQ(c.shapes.size(), 1u);
  EXPECT_BOX(c.shapes[0], -10, 10, -10, 10, -20, 0);
  svxBndBox end = FaceBox({3, 0, -20});
  EXPECT_BOX(end, -2, 8, -5, 5, -20, -20);
  // +X: a quarter turn back about Y at the plate face (the position read in its axis order).
  c = ReadBack(out / "13.o7");
  ASSERT_EQ(c.shapes.size(), 1u);
  EXPECT_BOX(c.shapes[0], -10, 10, -10, 10, 0, 20);
  end = FaceBox({-3, 0, 20});
  EXPECT_BOX(end, -8, 2, -5, 5, 20, 20);
}

TEST_F(SetupByLayerTest, TheFileTypeOfTheSetupFormAndAnUnsavedPartsFolder) {
  BuildMold();
  StartCommand("KvElecSetup");
  Select(5, 1);
  Callback(7);
  EXPECT_EQ(FilesBelow(work / "mold7_Export"), (std::vector<std::string>{"12", "13", "7"}));
  Select(5, 3);
  Callback(7);
  EXPECT_EQ(FilesBelow(work / "mold7_Export"),
            (std::vector<std::string>{"12", "12.stp", "13", "13.stp", "7", "7.stp"}));
  EndCommand();
  EXPECT_EQ(OpenList(), std::vector<std::string>{"mold7.o7"});

  ASSERT_EQ(cvxItemSelect("KvElecSetup", 5, 0), 0);  // no choice: o7
  ostrel::NewPart("Part1");
  Core();
  PlateDown("7");
  EXPECT_EQ(RunCommand("ElecSetupByLayer"), 0);
  EXPECT_EQ(FilesBelow(driveC), std::vector<std::string>{"temp/Part1_Export/7.o7"});
}

TEST_F(SetupByLayerTest, ALongActiveFileNameNamesTheFolderWhole) {
  Core();
  PlateDown("7");
  const std::string name = "mold_of_the_front_cover_left_side_v12";
  SaveMold(name + ".o7");
  EXPECT_EQ(RunCommand("ElecSetupByLayer"), 0);
  EXPECT_EQ(FilesBelow(work / (name + "_Export")), std::vector<std::string>{"7.o7"});
}

TEST_F(SetupByLayerTest, WithoutElectrodesNothingIsWrittenOrOpened) {
  Core();
  SaveMold();
  EXPECT_EQ(RunCommand("ElecSetupByLayer"), 0);
  EXPECT_TRUE(FilesBelow(work / "mold7_Export").empty());
  EXPECT_TRUE(ShellLines().empty());
}

TEST_F(SetupTest, TheMenuFormHidesItsFirstField) {
  StartCommand("KvElecUtil");
  EXPECT_EQ(ostrel::FormVisibility("KvElecUtil", 1), -1);
}

}  // namespace
