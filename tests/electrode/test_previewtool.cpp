// The tool preview of the form KvPreviewTool: the tool file's list, where the tool stands at
// a picked edge, the holder cone, the size pick, the holder check and the table editor's line.
#include <cmath>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "ostrel/commandctl.h"
#include "ostrel/geom.h"
#include "ostrel/modelctl.h"
#include "test_checks_support.h"

namespace {

// Drives the preview form through its numbered items and checks what comes out: field texts, field
// visibility and the boxes of the entities last drawn as an echo. The fixture writes a small tool
// file before a test starts the form, so the list and the first tool's sizes come from known
// lines. Tests then put a pick or a value into an item, fire that item's callback or the preview,
// and read the result back. Model geometry has to exist before it is picked, and values typed into
// fields go in after the start, which fills them from the chosen tool.
const char kForm[] = "KvPreviewTool";

class PreviewToolTest : public CheckTest {
 protected:
  void SetUp() override {
    CheckTest::SetUp();
    // Only "FEM 10" and "not a number" have exactly seven tab-separated fields and no leading
    // mark. The others probe one rejection each: six fields, eight fields, a leading "!" or "[",
    // an empty line and a 300-character name. The stream is a temporary, so the file is closed and
    // complete when this statement ends.
    std::ofstream(installDir / "Vemra" / "db" / "ELECTOOL.dat", std::ios::binary)
        << "! tools\n[FLAT]\n"
           "FEM 10\t10\t30\t20\t28\t30\t10\n"
           "SIX\t1\t2\t3\t4\t5\n"
           "EIGHT\t8\t9\t10\t11\t12\t13\t14\n"
           "!FEM 4\t4\t12\t8\t18\t30\t3\n"
           "[FEM 6\t6\t18\t10\t20\t35\t3\n"
           "not a number\tx\t30\t20\t28\t30\t10\n"
           "\n"
        << std::string(300, 'w') << "\tfar\n";
  }
  void Start() {
    StartCommand(kForm);
  }
  // Where the echo drew the tool (the cylinder) and the holder (the cone).
  static bool Drawn(const char* name, ostrel::EchoEntity* out) {
    // The first entity with the name wins; without a match `out` keeps its old content, so check
    // the result before reading the box.
    for (const auto& e : ostrel::LastEchoDrawing())
      if (e.name == name) {
        *out = e;
        return true;
      }
    return false;
  }
  // The box is ordered x min, x max, y min, y max, z min, z max; indices 4 and 5 are therefore the
  // lower and upper height.
  static double MidX(const ostrel::EchoEntity& e) { return (e.box[0] + e.box[1]) / 2; }
  static double MidY(const ostrel::EchoEntity& e) { return (e.box[2] + e.box[3]) / 2; }
};

TEST_F(PreviewToolTest, TheListHoldsLinesOfSevenFieldsAndTheChosenToolFillsTheFields) {
  Start();
  EXPECT_EQ(ostrel::FormItems(kForm, 4), (std::vector<std::string>{"FEM 10", "not a number"}));
  EXPECT_EQ(ostrel::FormItem(kForm, 2), "10");
  EXPECT_EQ(ostrel::FormItem(kForm, 3), "30");
  EXPECT_EQ(ostrel::FormItem(kForm, 7), "28") << "holder type 0: the other end's diameter";
  EXPECT_EQ(ostrel::FormItem(kForm, 8), "20");
  EXPECT_EQ(ostrel::FormItem(kForm, 9), "30");
  // Items count from 1, so this picks "not a number", whose second column is "x".
  Select(4, 2);
  Callback(4);
  EXPECT_EQ(ostrel::FormItem(kForm, 2), "0") << "a field that is no number reads as 0";
  EXPECT_EQ(ostrel::FormVisibility(kForm, 5), -1);
}

TEST_F(PreviewToolTest, AnInsideCornerTakesTheToolAlongTheBisectorAndTheHolderStandsOnIt) {
  const int core = Box({0, 0, 0}, {100, 80, 30});
  const int pocket = Box({20, 20, 10}, {60, 60, 40});
  ASSERT_EQ(cvxPartBool(2, core, 1, &pocket, 0), 0) << "a pocket with its corner at (20, 20)";
  // Counted after the cut, so that only shapes added by the preview could change the number.
  const int shapesBefore = static_cast<int>(OfClass(VX_CLASS_SHAPE).size());
  Start();
  // Set before callback 11, which has to see the new type: field 7 then shows the line's last
  // column, 10, instead of the fifth, 28.
  Var<int32_t>("VgKvToolHolderIdx") = 1;
  Callback(11);
  EXPECT_EQ(ostrel::FormItem(kForm, 7), "10") << "holder type 1: the taper angle";
  PickInto(1, {20, 20, 20}, VX_CLASS_EDGE);
  Preview();
  ostrel::EchoEntity tool, holder;
  ASSERT_TRUE(Drawn("cylinder", &tool));
  EXPECT_NEAR(MidX(tool), 20 + 5, 1e-6) << "5 * sqrt(2) along the bisector";
  EXPECT_NEAR(MidY(tool), 20 + 5, 1e-6);
  // The tool starts at the picked height and is 30 long, so it spans 20 to 50; the holder, 30
  // high, continues from 50 to 80.
  EXPECT_NEAR(tool.box[4], 20, 1e-6);
  EXPECT_NEAR(tool.box[5], 50, 1e-6);
  ASSERT_TRUE(Drawn("cone", &holder));
  // The cone widens on both sides over its height: 20 + 2 * 30 * tan(10°).
  EXPECT_NEAR(holder.box[1] - holder.box[0], 20 + 60 * std::tan(10 * M_PI / 180), 1e-3) << "about 30.58";
  EXPECT_NEAR(holder.box[4], 50, 1e-6);
  EXPECT_NEAR(holder.box[5], 80, 1e-6);
  EXPECT_EQ(static_cast<int>(OfClass(VX_CLASS_SHAPE).size()), shapesBefore) << "the preview leaves nothing";

  Var<int32_t>("VgKvToolChuckCheck") = 0;
  // No new Preview() call follows, so the drawing without the cone has to come from this callback.
  Callback(6);
  for (int f : {7, 8, 9, 11}) EXPECT_EQ(ostrel::FormVisibility(kForm, f), -1) << "field " << f;
  EXPECT_TRUE(Drawn("cylinder", &tool));
  EXPECT_FALSE(Drawn("cone", &holder)) << "the tool alone";
}

TEST_F(PreviewToolTest, AnArcOfRadiusThreeSetsTheToolAndTheHolderSizes) {
  int arc = 0;
  svxPoint centre{0, 0, 0};
  ASSERT_EQ(ostrel::MakeArc(centre, {0, 0, 1}, 3, 0, 90, &arc), 0);
  Start();
  // Start has already filled in 10 and 30 from the first tool; the 6 and 24 below show that the
  // arc replaced them.
  PickIdsInto(5, {arc});
  Callback(5);
  EXPECT_EQ(ostrel::FormItem(kForm, 2), "6");
  EXPECT_EQ(ostrel::FormItem(kForm, 3), "24");
  EXPECT_EQ(ostrel::FormItem("KvHolderInfo", 7), "11");
  EXPECT_EQ(ostrel::FormItem("KvHolderInfo", 8), "16");
}

struct CentreCase {
  const char* name;
  int cls;         // what is picked
  svxPoint at;     // where
  double x, y;     // the tool's centre
};

// The fixture already brings in the test base class, so only the parameter interface is added;
// TestWithParam would add that base a second time.
class ToolCentreTest : public PreviewToolTest, public ::testing::WithParamInterface<CentreCase> {};

TEST_P(ToolCentreTest, TheToolStandsBesideThePick) {
  const CentreCase& c = GetParam();
  // A block with a pocket (floor at 10) and a boss on its top.
  const int block = Box({0, 0, 0}, {100, 80, 30});
  // The pocket box rises to 40, past the block's top at 30, so the cut is open upwards and leaves
  // a rim to pick.
  const int pocket = Box({20, 20, 10}, {60, 60, 40});
  ASSERT_EQ(cvxPartBool(2, block, 1, &pocket, 0), 0);
  const int boss = Box({75, 20, 30}, {90, 40, 40});
  ASSERT_EQ(cvxPartBool(1, block, 1, &boss, 0), 0);
  // Faces and edges come from the block, but a point must be created before it can be picked.
  if (c.cls == VX_CLASS_POINT) Point(c.at);
  Start();
  // Diameter 10 makes the offset from a face or horizontal edge 5 in the expected centres.
  FillItem(2, "10");
  FillItem(3, "20");
  PickInto(1, c.at, c.cls);
  Preview();
  ostrel::EchoEntity tool;
  ASSERT_TRUE(Drawn("cylinder", &tool));
  EXPECT_NEAR(MidX(tool), c.x, 1e-6);
  EXPECT_NEAR(MidY(tool), c.y, 1e-6);
  EXPECT_NEAR(tool.box[4], c.at.z, 1e-6) << "standing on the pick's height";
}

// At the outside corner the 5 is measured along the diagonal, about 3.54 in x and in y. For
// horizontal edges the side matters: the floor edge at y = 20 gives 25, inside the pocket, while
// the rim above it gives 15, over the block's top.
INSTANTIATE_TEST_SUITE_P(
    Picks, ToolCentreTest,
    ::testing::Values(CentreCase{"SideFaceAlongItsNormal", VX_CLASS_FACE, {100, 40, 15}, 105, 40},
                      CentreCase{"OutsideCornerStaysOff", VX_CLASS_EDGE, {100, 80, 15}, 100 + 5 / std::sqrt(2.0),
                                 80 + 5 / std::sqrt(2.0)},
                      CentreCase{"APointStaysWhereItIs", VX_CLASS_POINT, {5, 5, 5}, 5, 5},
                      // Horizontal edges: the tool stands on the reference face, its side on the edge.
                      CentreCase{"PocketFloorEdgeAlongX", VX_CLASS_EDGE, {40, 20, 10}, 40, 25},
                      CentreCase{"PocketFloorEdgeAlongXFarWall", VX_CLASS_EDGE, {40, 60, 10}, 40, 55},
                      CentreCase{"PocketFloorEdgeAlongY", VX_CLASS_EDGE, {20, 30, 10}, 25, 30},
                      CentreCase{"PocketFloorEdgeAlongYFarWall", VX_CLASS_EDGE, {60, 30, 10}, 55, 30},
                      CentreCase{"BossFootAlongX", VX_CLASS_EDGE, {80, 20, 30}, 80, 15},
                      CentreCase{"BossFootAlongY", VX_CLASS_EDGE, {90, 30, 30}, 95, 30},
                      CentreCase{"PocketRimAlongX", VX_CLASS_EDGE, {40, 20, 30}, 40, 15},
                      CentreCase{"PocketRimAlongY", VX_CLASS_EDGE, {60, 30, 30}, 65, 30},
                      CentreCase{"BlockTopEdgeAlongX", VX_CLASS_EDGE, {40, 0, 30}, 40, 5},
                      CentreCase{"BlockTopEdgeAlongY", VX_CLASS_EDGE, {0, 50, 30}, 5, 50}),
    [](const ::testing::TestParamInfo<CentreCase>& i) { return std::string(i.param.name); });

TEST_F(PreviewToolTest, WithoutAToolFileTheListStaysEmptyAndTheFieldsAsTheyAre) {
  // SetUp has written the file already, so it is removed before the form starts.
  std::filesystem::remove(installDir / "Vemra" / "db" / "ELECTOOL.dat");
  Start();
  EXPECT_TRUE(ostrel::FormItems(kForm, 4).empty());
  Callback(4);
  Callback(11);
  EXPECT_EQ(ostrel::FormItem(kForm, 2), "");
}

// "Korean2" expects "E": only the exact name "Korean" gives "K", a matching beginning is not
// enough.
struct EditorCase {
  const char* language;
  const char* letter;
};

class EditorLineTest : public PreviewToolTest, public ::testing::WithParamInterface<EditorCase> {};

TEST_P(EditorLineTest, TheTableEditorStartsWithItsLineByteForByte) {
  ostrel::SetLanguage(GetParam().language);
  Start();
  Callback(10);
  char folder[256] = "";
  cvxPathInstall(folder);
  // The folder is joined directly to "Vemra", so the expected line relies on it ending in a
  // separator.
  const std::string install = folder;
  const std::string line = "exec \"" + install + "Vemra\\Tabrek.exe\" -db=\"" + install + "Vemra\\db\\ELECTOOL.dat\" -title=\"DB\" -sort=disable -width=600 "
                           "-height=800 -lang=" + GetParam().letter + "\"";
  EXPECT_TRUE(LogHas(line)) << line;
}

INSTANTIATE_TEST_SUITE_P(Languages, EditorLineTest,
                         ::testing::Values(EditorCase{"Korean", "K"}, EditorCase{"English", "E"},
                                           EditorCase{"Korean2", "E"}));

}  // namespace
