// Component extraction through the library's wrapper, as the electrode exports run it: the
// component part in the datum's frame, activated, saved by type, closed, the mold part again.
#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include "HostCmd.h"
#include "HostFixture.h"
#include "ostrel/modeling.h"
#include "ostrel/part.h"
#include "ModelQueries.h"

namespace {

using model_query::Shapes;
using model_query::OpenList;
using model_query::ActiveName;
using model_query::Volume;
using model_query::BoxOf;

namespace fs = std::filesystem;

// A datum turned by angle about axis (through the world origin), then put at origin.
int Datum(double angle, svxPoint axis, svxPoint origin) {
  svxMatrix m;
  cvxMatInit(&m);
  const svxPoint zero{0, 0, 0};
  if (angle != 0) cvxMatRotate(&m, angle, &zero, &axis);
  m.xx[0][3] = origin.x;
  m.xx[1][3] = origin.y;
  m.xx[2][3] = origin.z;
  int id = 0;
  EXPECT_EQ(cvxPartDatum(&m, &id), 0);
  return id;
}

class CompExtract : public HostFixture {
 protected:
  // mold7.o7 in tmp/work: an electrode body 10 x 20 x 30 at (50..60, 60..80, 0..30) on layer
  // 003, named and carrying its items, with a coloured top face; its jig on top of it.
  void SetUp() override {
    HostFixture::SetUp();
    work = tmp / "work";
    fs::create_directories(work);
    body = Box({50, 60, 0}, {60, 80, 30});
    jig = Box({52, 62, 30}, {58, 78, 35});
    ASSERT_EQ(cvxLayerAdd("003"), 0);
    ASSERT_EQ(cvxLayerAssign("003", 1, &body), 0);
    ASSERT_EQ(cvxEntSetNameTag(body, "E01"), 0);
    svxAtItem it{};
    std::strcpy(it.name, "elecSetting");
    it.kind = VX_ITEM_INT;
    it.num = 1;
    ASSERT_EQ(cvxShellAtItemSet(body, 0, &it), 0);
    ASSERT_EQ(cvxEntColorSet(4, 1, &body), 0);
    const int side = PickAt({50, 70, 15}, VX_CLASS_FACE);
    ASSERT_EQ(cvxEntRgbSet(side, 10, 20, 30), 0);
    std::string err;
    ASSERT_EQ(ostrel::SavePart((work / "mold7.o7").string(), &err), 0) << err;
  }

  // What every refused extraction must leave: the mold part active, nothing else open.
  void ExpectOnlyTheMoldPart() {
    EXPECT_EQ(OpenList(), std::vector<std::string>{"mold7.o7"});
    EXPECT_EQ(ActiveName(), "mold7.o7");
    EXPECT_EQ(Shapes(), (std::vector<int>{body, jig}));
  }

  fs::path work;
  int body = 0, jig = 0;
};

// The frame of the datum and where the body lands in the component (its box there).
struct FrameCase {
  const char* label;
  double angle;
  svxPoint axis;
  svxBndBox expected;
};

class CompExtractFrames : public CompExtract, public ::testing::WithParamInterface<FrameCase> {};

TEST_P(CompExtractFrames, TheComponentHoldsCopiesInTheDatumsFrameAndTheMoldStays) {
  const FrameCase& c = GetParam();
  const int datum = Datum(c.angle, c.axis, {55, 70, 30});
  ASSERT_EQ(RunCompExtract({body, jig}, datum, "E01", 2), 0) << MessageLine();
  EXPECT_EQ(ActiveName(), "mold7.o7") << "the component waits to be activated";
  EXPECT_EQ(Shapes(), (std::vector<int>{body, jig}));
  EXPECT_EQ(OpenList(), (std::vector<std::string>{"mold7.o7", "E01.o7"}));

  ASSERT_EQ(cvxFileActivate("E01.o7"), 0);
  const std::vector<int> parts = Shapes();
  ASSERT_EQ(parts.size(), 2u);
  const int copy = parts[0];
  EXPECT_GT(copy, jig) << "copies take new ids";
  EXPECT_NEAR(Volume(copy), 6000.0, 1e-6);
  EXPECT_NEAR(Volume(parts[1]), 6 * 16 * 5.0, 1e-6);
  const svxBndBox b = BoxOf(copy);
  EXPECT_NEAR(b.xMin, c.expected.xMin, 1e-6);
  EXPECT_NEAR(b.xMax, c.expected.xMax, 1e-6);
  EXPECT_NEAR(b.yMin, c.expected.yMin, 1e-6);
  EXPECT_NEAR(b.yMax, c.expected.yMax, 1e-6);
  EXPECT_NEAR(b.zMin, c.expected.zMin, 1e-6);
  EXPECT_NEAR(b.zMax, c.expected.zMax, 1e-6);
  EXPECT_FALSE(cvxEntExists(datum, -1)) << "the datum stays in the mold part";
}

INSTANTIATE_TEST_SUITE_P(
    Frames, CompExtractFrames,
    ::testing::Values(
        // At the top centre of the body: it hangs below the component's origin.
        FrameCase{"top_centre", 0, {0, 0, 1}, svxBndBox{-5, 5, -10, 10, -30, 0}},
        // Turned half about Y: the body stands above the origin, X reversed.
        FrameCase{"half_turn_about_y", 180, {0, 1, 0}, svxBndBox{-5, 5, -10, 10, 0, 30}},
        // A quarter turn about Z: the long side lies along the component's X.
        FrameCase{"quarter_turn_about_z", -90, {0, 0, 1}, svxBndBox{-10, 10, -5, 5, -30, 0}}),
    [](const ::testing::TestParamInfo<FrameCase>& info) { return std::string(info.param.label); });

TEST_F(CompExtract, CopiesCarryNamesItemsColoursAndLayers) {
  const int datum = Datum(0, {0, 0, 1}, {55, 70, 30});
  ASSERT_EQ(RunCompExtract({body, jig}, datum, "E01", 1), 0) << MessageLine();
  ASSERT_EQ(cvxFileActivate("E01"), 0) << "the part name alone activates it too";
  const int copy = Shapes().at(0), jigCopy = Shapes().at(1);
  char text[32];
  ASSERT_EQ(cvxEntName(copy, text), 0);
  EXPECT_STREQ(text, "E01");
  ASSERT_EQ(cvxEntLayer(copy, text), 0);
  EXPECT_STREQ(text, "003");
  ASSERT_EQ(cvxEntLayer(jigCopy, text), 0);
  EXPECT_STREQ(text, "0");
  svxAtItem it{};
  std::strcpy(it.name, "elecSetting");
  ASSERT_EQ(cvxShellAtItemGet(copy, 0, &it), 0);
  EXPECT_EQ((int)it.num, 1);
  EXPECT_EQ(cvxEntColorGet(copy, nullptr), 4);
  // The side at world x = 50 lies at x = -5 in the component.
  const int side = PickAt({-5, 0, -15}, VX_CLASS_FACE);
  unsigned char r = 0, g = 0, bl = 0;
  ASSERT_EQ(cvxEntRgbGet(side, &r, &g, &bl), 0);
  EXPECT_EQ((int)r * 65536 + g * 256 + bl, 10 * 65536 + 20 * 256 + 30);
  ASSERT_EQ(cvxEntLayer(side, text), 0);
  EXPECT_STREQ(text, "003");
}

TEST_F(CompExtract, ExportRoundOfSaveCloseAndBackToTheMoldPart) {
  // The steps of one electrode export: datum, extract, activate, save, close by name prefix,
  // erase the datum, the noted file active again.
  char dir[256] = "";
  ASSERT_EQ(cvxFileDirectory(dir), 0);
  const std::string noted = ActiveName();
  const int datum = Datum(0, {0, 0, 1}, {55, 70, 30});
  ASSERT_EQ(RunCompExtract({body, jig}, datum, "E01", 2), 0) << MessageLine();
  ASSERT_EQ(cvxFileActivate("E01.o7"), 0);
  fs::create_directories(work / "ELEC");
  const std::string target = std::string(dir) + "\\ELEC\\E01.STEP";
  EXPECT_EQ(cvxFileSaveAs(target.c_str()), 0) << MessageLine();
  for (const std::string& name : OpenList())
    if (name.compare(0, 3, "E01") == 0) {
      EXPECT_EQ(cvxFileClose2(name.c_str(), 2), 0);
      break;
    }
  EXPECT_EQ(cvxPartErase(1, &datum), 0) << "the datum is erased in the mold part, which is active again";
  EXPECT_EQ(cvxFileActivate(noted.c_str()), 0);
  ExpectOnlyTheMoldPart();

  std::string err;
  ASSERT_EQ(ostrel::NewPartBeside("check", &err), 0) << err;
  ASSERT_EQ(ostrel::ImportStep((work / "ELEC" / "E01.STEP").string(), &err), 0) << err;
  double total = 0;
  for (int s : Shapes()) total += Volume(s);
  EXPECT_NEAR(total, 6000.0 + 480.0, 1e-3);
}

TEST_F(CompExtract, AnUnsavedMoldPartsComponentsGoBelowTheFixedTempFolder) {
  ostrel::NewPart("Part1");
  body = Box({0, 0, 0}, {10, 10, 10});
  char dir[256] = "x";
  ASSERT_EQ(cvxFileDirectory(dir), 0);
  ASSERT_STREQ(dir, "");
  const int datum = Datum(0, {0, 0, 1}, {0, 0, 0});
  ASSERT_EQ(RunCompExtract({body}, datum, "E7", 2), 0) << MessageLine();
  ASSERT_EQ(cvxFileActivate("E7.o7"), 0);
  fs::create_directories(driveC / "temp");
  ASSERT_EQ(cvxFileSaveAs("C:\\temp\\E7.O7PRT"), 0) << MessageLine();
  EXPECT_TRUE(fs::exists(driveC / "temp" / "E7.O7PRT"));
  EXPECT_EQ(OpenList(), (std::vector<std::string>{"Part1.o7", "E7.O7PRT"}));
  ASSERT_EQ(cvxFileClose2("E7.O7PRT", 2), 0);
  EXPECT_EQ(ActiveName(), "Part1.o7");
  std::string err;
  ASSERT_EQ(ostrel::OpenPartBeside((driveC / "temp" / "E7.O7PRT").string(), &err), 0) << err;
  ASSERT_EQ(Shapes().size(), 1u);
  EXPECT_NEAR(Volume(Shapes()[0]), 1000.0, 1e-6);
}

// Extractions the host refuses: nothing is opened and the mold part stays as it was.
struct Refused {
  const char* label;
  const char* name;
  int mode;
  bool withIds;
  bool faceAsDatum;
};

class CompExtractRefused : public CompExtract, public ::testing::WithParamInterface<Refused> {};

TEST_P(CompExtractRefused, OpensNothing) {
  const Refused& c = GetParam();
  const int datum = c.faceAsDatum ? PickAt({55, 70, 0}, VX_CLASS_FACE) : Datum(0, {0, 0, 1}, {55, 70, 30});
  IdList ids;
  if (c.withIds) ids = {body, jig};
  EXPECT_NE(RunCompExtract(ids, datum, c.name, c.mode), 0);
  if (!c.faceAsDatum) ASSERT_EQ(cvxPartErase(1, &datum), 0);
  ExpectOnlyTheMoldPart();
}

INSTANTIATE_TEST_SUITE_P(
    Cases, CompExtractRefused,
    ::testing::Values(Refused{"backslash_in_name", "ELEC\\E01", 2, true, false},
                      Refused{"slash_in_name", "../E01", 2, true, false},
                      Refused{"drive_in_name", "C:E01", 2, true, false},
                      Refused{"empty_name", "", 2, true, false},
                      Refused{"unknown_mode", "E01", 3, true, false},
                      Refused{"no_entities", "E01", 2, false, false},
                      Refused{"a_face_as_datum", "E01", 2, true, true},
                      Refused{"the_mold_parts_own_name", "mold7", 2, true, false}),
    [](const ::testing::TestParamInfo<Refused>& info) { return std::string(info.param.label); });

TEST_F(CompExtract, ASecondComponentOfAnOpenNameIsRefused) {
  const int datum = Datum(0, {0, 0, 1}, {55, 70, 30});
  ASSERT_EQ(RunCompExtract({body}, datum, "E01", 2), 0);
  EXPECT_NE(RunCompExtract({jig}, datum, "e01", 2), 0);
  EXPECT_EQ(OpenList(), (std::vector<std::string>{"mold7.o7", "E01.o7"}));
  ASSERT_EQ(cvxFileActivate("E01.o7"), 0);
  ASSERT_EQ(Shapes().size(), 1u);
  EXPECT_NEAR(Volume(Shapes()[0]), 6000.0, 1e-6) << "the first component is kept as it was";
}

}  // namespace
