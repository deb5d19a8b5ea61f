// The blank box command KvElecBox2 through the host: picks of an electrode model's faces,
// the blank sized and placed, its reference edge finished, the union into one shell with
// the electrode attribute set, its point and layer; and what failures leave behind.
#include <cmath>
#include <sstream>
#include <string>
#include <vector>

#include "../../electrode/src/ElecRecord.h"
#include "RegistryValues.h"
#include "test_elecbox_support.h"

namespace {

const char kForm[] = "KvElecBox2";

class ElecBoxTest : public ElecPluginTest {
 protected:
  void SetUp() override {
    ElecPluginTest::SetUp();
    // The form's lists, as the host form defines them.
    const char* gaps[] = {"0.05", "0.1", "0.15", "0.2", "0.25", "0.3", "0.35"};
    for (int i = 0; i < 7; ++i) {
      cvxItemSet(kForm, 29, i + 1, gaps[i]);
      cvxItemSet(kForm, 31, i + 1, gaps[i]);
    }
    cvxItemSet(kForm, 33, 1, "Copper");
    cvxItemSet(kForm, 33, 2, "Graphite");
  }

  void Start(int mode, int dir) {
    StartCommand("KvElecBox2");
    Var<int>("VgElecBoxModeIdx") = mode;
    Var<int>("VgKvElecBoxDir") = dir;
    FillItem(2, "E01");
    FillItem(34, "first");
  }

  std::string ItemText(int shell, const char* name) {
    svxAtItem item;
    EXPECT_TRUE(Item(shell, name, &item)) << name;
    return item.text;
  }
  double ItemNum(int shell, const char* name) {
    svxAtItem item;
    EXPECT_TRUE(Item(shell, name, &item)) << name;
    return item.num;
  }
  int ItemKind(int shell, const char* name) {
    svxAtItem item;
    EXPECT_TRUE(Item(shell, name, &item)) << name;
    return item.kind;
  }
};

// A 30 x 20 electrode model below a 40 x 30 x 5 blank (margin 5), its reference corner
// chamfered by 4.
TEST_F(ElecBoxTest, BlankOnPickedFaceBecomesElectrodeWithItsRecord) {
  const int model = Box({20, 20, 20}, {50, 40, 30});
  Start(1, 1);
  const int top = PickInto(1, {35, 30, 30}, VX_CLASS_FACE);
  ASSERT_GT(top, 0);
  EXPECT_EQ(Apply(), 0);

  const int shell = ElectrodeShell();
  ASSERT_GT(shell, 0);
  EXPECT_FALSE(cvxEntExists(model, VX_CLASS_SHAPE)) << "the model is united into the blank";
  const double chamfer = 0.5 * 4 * 4 * 5;
  EXPECT_NEAR(Volume(shell), 40 * 30 * 5 - chamfer + 30 * 20 * 10, 1e-3);
  EXPECT_BOX(ShapeBox(shell), 15, 55, 15, 45, 20, 35);
  // The chamfer takes the corner at (u0, v0); the other three stay sharp.
  double d = 0;
  int probe = Point({15.5, 15.5, 32});
  cvxEntGetDistance(probe, shell, nullptr, nullptr, &d);
  EXPECT_GT(d, 0.1);
  for (svxPoint corner : {svxPoint{54.9, 15.1, 32}, svxPoint{15.1, 44.9, 32}, svxPoint{54.9, 44.9, 32}}) {
    probe = Point(corner);
    cvxEntGetDistance(probe, shell, nullptr, nullptr, &d);
    EXPECT_LT(d, 1e-6);
  }

  struct Expect {
    const char* name;
    int kind;
    double num;
    const char* text;
  };
  const Expect items[] = {
      {"elecName", VX_ITEM_TEXT, 0, "E01"}, {"note", VX_ITEM_TEXT, 0, "first"},
      {"material", VX_ITEM_TEXT, 0, "Copper"}, {"noteModify", VX_ITEM_INT, 0, nullptr},
      {"dir", VX_ITEM_INT, 1, nullptr},       {"roughNum", VX_ITEM_INT, 1, nullptr},
      {"finishNum", VX_ITEM_INT, 1, nullptr}, {"divXYIdx", VX_ITEM_INT, 3, nullptr},
      {"divZIdx", VX_ITEM_INT, 3, nullptr},   {"boxStep", VX_ITEM_INT, 0, nullptr},
      {"refZIdx", VX_ITEM_INT, 1, nullptr},   {"x", VX_ITEM_REAL, 35, nullptr},
      {"y", VX_ITEM_REAL, 30, nullptr},       {"z", VX_ITEM_REAL, 30, nullptr},
      {"roughGap", VX_ITEM_REAL, 0.25, nullptr}, {"finishGap", VX_ITEM_REAL, 0.15, nullptr},
      {"addXY", VX_ITEM_REAL, 0, nullptr},    {"addZ", VX_ITEM_REAL, 5, nullptr},
      {"elecSetting", VX_ITEM_INT, 1, nullptr},
  };
  for (const Expect& e : items) {
    SCOPED_TRACE(e.name);
    EXPECT_EQ(ItemKind(shell, e.name), e.kind);
    if (e.text)
      EXPECT_EQ(ItemText(shell, e.name), e.text);
    else
      EXPECT_DOUBLE_EQ(ItemNum(shell, e.name), e.num);
  }
  // The reference face: the blank's base, taken before the union and still named after it.
  const std::vector<int> refs = {atoi(ItemText(shell, "refFace").c_str())};
  ASSERT_EQ(cvxEntClassNum(refs[0]), VX_CLASS_FACE);
  svxBndBox fb;
  cvxEntBndBox(refs[0], &fb);
  EXPECT_NEAR(fb.zMin, 30, 1e-6);
  EXPECT_NEAR(fb.zMax, 30, 1e-6);
  int owner = 0;
  cvxPartInqFaceShape(refs[0], &owner);
  EXPECT_EQ(owner, shell);

  char tag[32] = {};
  cvxEntName(shell, tag);
  EXPECT_STREQ(tag, "E01");
  char layer[32] = {};
  cvxEntLayer(shell, layer);
  EXPECT_STREQ(layer, "E01");
  const int idPt = static_cast<int>(ItemNum(shell, "idPt"));
  ASSERT_EQ(cvxEntClassNum(idPt), VX_CLASS_POINT);
  svxPoint at;
  cvxEntPnt(idPt, &at);
  EXPECT_NEAR(at.x, 35, 1e-9);
  EXPECT_NEAR(at.y, 30, 1e-9);
  EXPECT_NEAR(at.z, 30, 1e-9);
  cvxEntLayer(idPt, layer);
  EXPECT_STREQ(layer, "E01");
  EXPECT_EQ(ostrel::FormItem(kForm, 2), "E02");
  EXPECT_TRUE(LogHas("CdLyrListRegen"));

  // Read back as an electrode record, with the same values.
  std::vector<ElecInfo> list;
  Fn<void (*)(std::vector<ElecInfo>&, bool, bool)>("GetElecInfoList")(list, false, false);
  ASSERT_EQ(list.size(), 1u);
  const ElecInfo& info = list[0];
  EXPECT_EQ(info.kind, 1);
  EXPECT_EQ(info.name, "E01");
  EXPECT_EQ(info.bodyIds, std::vector<int>{shell});
  EXPECT_EQ(info.dir, 1);
  EXPECT_EQ(info.layer, "E01");
  EXPECT_EQ(info.material, "Copper");
  EXPECT_EQ(info.remark, "first");
  EXPECT_EQ(info.refFaceIds, refs);
  EXPECT_EQ(info.roughNum, 1);
  EXPECT_EQ(info.finishNum, 1);
  EXPECT_DOUBLE_EQ(info.roughGap, 0.25);
  EXPECT_DOUBLE_EQ(info.finishGap, 0.15);
  const double pos[3] = {35, 30, 30}, size[3] = {40, 30, 15}, stock[3] = {40, 30, 20};
  for (int i = 0; i < 3; ++i) {
    EXPECT_DOUBLE_EQ(info.pos[i], pos[i]);
    EXPECT_NEAR(info.size[i], size[i], 1e-6);
    EXPECT_NEAR(info.stockSize[i], stock[i], 1e-6);
  }
}

// Two bodies whose picked faces stand 3.0 apart along the electrode's axis: the blank stands
// beyond the face that reaches farthest, and the other face is extruded into it by 3.5.
struct StepCase {
  const char* name;
  int dir;
  svxPoint far0, far1, near0, near1;  // the two bodies (corners)
  svxPoint farFace, nearFace;         // a click on each picked face
  svxBndBox shell;                    // the electrode's box
};

class ElecBoxStepTest : public ElecBoxTest, public ::testing::WithParamInterface<StepCase> {};

TEST_P(ElecBoxStepTest, LowerFaceIsExtrudedIntoTheBlank) {
  const StepCase& c = GetParam();
  const int far = Box(c.far0, c.far1);
  const int near = Box(c.near0, c.near1);
  Start(1, c.dir);
  PickInto(1, c.farFace, VX_CLASS_FACE);
  PickInto(1, c.nearFace, VX_CLASS_FACE);
  EXPECT_EQ(Apply(), 0);
  const int shell = ElectrodeShell();
  ASSERT_GT(shell, 0);
  EXPECT_FALSE(cvxEntExists(far, VX_CLASS_SHAPE));
  EXPECT_FALSE(cvxEntExists(near, VX_CLASS_SHAPE)) << "united into the electrode";
  // Blank 30 x 30 x 5 less its chamfer, both bodies, and the 3.0 step filled.
  const double blank = 30 * 30 * 5 - 0.5 * 4 * 4 * 5;
  EXPECT_NEAR(Volume(shell), blank + 10 * 20 * 10 + 10 * 20 * 7 + 10 * 20 * 3, 1e-3);
  EXPECT_BOX(ShapeBox(shell), c.shell.xMin, c.shell.xMax, c.shell.yMin, c.shell.yMax, c.shell.zMin,
             c.shell.zMax);
}

void PrintTo(const StepCase& c, std::ostream* os) { *os << c.name; }

INSTANTIATE_TEST_SUITE_P(
    Directions, ElecBoxStepTest,
    ::testing::Values(
        StepCase{"PlusZ", 1, {0, 0, 0}, {10, 20, 10}, {10, 0, 0}, {20, 20, 7}, {5, 10, 10}, {15, 10, 7},
                 {-5, 25, -5, 25, 0, 15}},
        StepCase{"MinusZ", 2, {0, 0, 0}, {10, 20, 10}, {10, 0, 3}, {20, 20, 10}, {5, 10, 0}, {15, 10, 3},
                 {-5, 25, -5, 25, -5, 10}},
        StepCase{"MinusX", 4, {0, 0, 0}, {10, 20, 10}, {3, 0, 10}, {10, 20, 20}, {0, 10, 5}, {3, 10, 15},
                 {-5, 10, -5, 25, -5, 25}},
        StepCase{"MinusY", 6, {0, 0, 0}, {10, 10, 20}, {10, 3, 0}, {20, 10, 20}, {5, 0, 10}, {15, 3, 10},
                 {-5, 25, -5, 10, -5, 25}}),
    [](const ::testing::TestParamInfo<StepCase>& i) { return std::string(i.param.name); });


// A direction 4 electrode whose blank the user moves by typing an origin: the fields hold
// (world Y, world Z, world X), the point stands at the world place and the items keep the
// form's order. With the whole-unit check, field 42 takes typed values down to whole units
// against the axis.
struct TypedOriginCase {
  const char* name;
  double typed[3];
  bool wholeUnitCheck;  // field 42 changed after typing
};

class ElecBoxOriginTest : public ElecBoxTest, public ::testing::WithParamInterface<TypedOriginCase> {};

TEST_P(ElecBoxOriginTest, TypedOriginPlacesBlankPointAndItems) {
  const TypedOriginCase& c = GetParam();
  Box({30, 4, 14}, {40, 14, 24});
  Start(1, 4);
  Check(55, 1);
  PickInto(1, {30, 9, 19}, VX_CLASS_FACE);
  Callback(1, "KvElecBox2OriCb");
  Preview();
  const int data = ostrel::ActiveDataId();
  const double computed[3] = {9, 19, 30};  // the blank's centre and base on whole units
  for (int i = 0; i < 3; ++i) {
    const auto v = ostrel::DataValues(data, 52 + i);
    ASSERT_EQ(v.size(), 1u);
    EXPECT_DOUBLE_EQ(v[0].num, computed[i]) << 52 + i;
  }
  for (int i = 0; i < 3; ++i) {
    NumberInto(52 + i, c.typed[i]);
    Callback(52 + i, "KvElecBox2OriCb");
  }
  if (c.wholeUnitCheck) Callback(42, "KvElecBox2OriCb");
  const double origin[3] = {10, 20, 30};
  for (int i = 0; i < 3; ++i) {
    const auto v = ostrel::DataValues(data, 52 + i);
    ASSERT_EQ(v.size(), 1u);
    EXPECT_DOUBLE_EQ(v[0].num, c.wholeUnitCheck ? origin[i] : c.typed[i]) << 52 + i;
  }
  EXPECT_EQ(Apply(), 0);

  const int shell = ElectrodeShell();
  ASSERT_GT(shell, 0);
  // The 20 x 20 x 5 blank moved by (+1, +1) across the axis, the model behind it.
  EXPECT_BOX(ShapeBox(shell), 25, 40, 0, 20, 10, 30);
  EXPECT_NEAR(Volume(shell), 20 * 20 * 5 - 0.5 * 4 * 4 * 5 + 10 * 10 * 10, 1e-3);
  EXPECT_DOUBLE_EQ(ItemNum(shell, "x"), 10);
  EXPECT_DOUBLE_EQ(ItemNum(shell, "y"), 20);
  EXPECT_DOUBLE_EQ(ItemNum(shell, "z"), 30) << "the base of the blank";
  svxPoint at;
  ASSERT_EQ(cvxEntPnt(static_cast<int>(ItemNum(shell, "idPt")), &at), 0);
  EXPECT_NEAR(at.x, 30, 1e-9);
  EXPECT_NEAR(at.y, 10, 1e-9);
  EXPECT_NEAR(at.z, 20, 1e-9);
}

void PrintTo(const TypedOriginCase& c, std::ostream* os) { *os << c.name; }

INSTANTIATE_TEST_SUITE_P(
    Origins, ElecBoxOriginTest,
    ::testing::Values(TypedOriginCase{"Typed", {10, 20, 30}, false},
                      TypedOriginCase{"TypedThenWholeUnits", {10.3, 20.7, 30}, true}),
    [](const ::testing::TestParamInfo<TypedOriginCase>& i) { return std::string(i.param.name); });

// The blank of the first test (40 x 30 x 5 on z 30..35) with each finishing of its edges
// along the axis: which corner loses material and how much, by the closed forms of a chamfer
// (d^2 / 2) and a fillet ((1 - pi/4) r^2) along the 5.0 height.
struct FinishCase {
  const char* name;
  int refPos, refAct;
  const char* refValue;  // item 39
  const char* fillet;    // item 40
  bool refFinished, othersFilleted;
  double removed;
};

class ElecBoxFinishTest : public ElecBoxTest, public ::testing::WithParamInterface<FinishCase> {};

TEST_P(ElecBoxFinishTest, EdgesAlongTheAxisAreFinishedAsChosen) {
  const FinishCase& c = GetParam();
  Box({20, 20, 20}, {50, 40, 30});
  Start(1, 1);
  Var<int>("VgKvElecBoxRefPosIdx") = c.refPos;
  Var<int>("VgKvElecBoxRefActIdx") = c.refAct;
  FillItem(39, c.refValue);
  FillItem(40, c.fillet);
  PickInto(1, {35, 30, 30}, VX_CLASS_FACE);
  EXPECT_EQ(Apply(), 0);
  const int shell = ElectrodeShell();
  ASSERT_GT(shell, 0);
  EXPECT_NEAR(Volume(shell), 40 * 30 * 5 + 30 * 20 * 10 - c.removed, 1e-3);
  // The corners by reference position: 0 (u0, v1), 1 (u1, v1), 2 (u0, v0), 3 (u1, v0).
  const svxPoint inside[4] = {{15.5, 44.5, 32}, {54.5, 44.5, 32}, {15.5, 15.5, 32}, {54.5, 15.5, 32}};
  for (int k = 0; k < 4; ++k) {
    const bool finished = k == c.refPos ? c.refFinished : c.othersFilleted;
    double d = 0;
    cvxEntGetDistance(Point(inside[k]), shell, nullptr, nullptr, &d);
    if (finished)
      EXPECT_GT(d, 0.1) << "corner " << k;
    else
      EXPECT_LT(d, 1e-6) << "corner " << k;
  }
}

void PrintTo(const FinishCase& c, std::ostream* os) { *os << c.name; }

const double kChamfer4 = 0.5 * 4 * 4 * 5;
const double kFillet4 = (1 - M_PI / 4) * 4 * 4 * 5;
const double kFillet2 = (1 - M_PI / 4) * 2 * 2 * 5;

INSTANTIATE_TEST_SUITE_P(
    Finishes, ElecBoxFinishTest,
    ::testing::Values(FinishCase{"ChamferAtDefaultCorner", 2, 0, "4", "0", true, false, kChamfer4},
                      FinishCase{"ChamferAtUpperCorner", 1, 0, "4", "0", true, false, kChamfer4},
                      FinishCase{"FilletAtReference", 0, 1, "4", "0", true, false, kFillet4},
                      FinishCase{"SharpReference", 3, 2, "4", "0", false, false, 0.0},
                      FinishCase{"NoReferenceSize", 2, 0, "0", "0", false, false, 0.0},
                      FinishCase{"OtherThreeFilleted", 2, 0, "4", "2", true, true, kChamfer4 + 3 * kFillet2},
                      FinishCase{"OnlyTheOtherThree", 2, 2, "4", "2", false, true, 3 * kFillet2}),
    [](const ::testing::TestParamInfo<FinishCase>& i) { return std::string(i.param.name); });

// Stored gap positions select their list entries; positions beyond the lists fall back.
TEST_F(ElecBoxTest, StoredGapPositionsSelectTheLists) {
  const struct {
    DWORD rough, finish;
    int roughShown, finishShown;
  } cases[] = {{9, 7, 5, 3}, {2, 6, 2, 6}, {7, 1, 7, 1}, {8, 4, 5, 4}};
  for (const auto& c : cases) {
    SCOPED_TRACE(std::to_string(c.rough) + "/" + std::to_string(c.finish));
    test_registry::PutDword(HKEY_CURRENT_USER, "SOFTWARE\\VEMRA\\Elec", "BoxRoughGapIdx", c.rough);
    test_registry::PutDword(HKEY_CURRENT_USER, "SOFTWARE\\VEMRA\\Elec", "BoxFinishGapIdx", c.finish);
    StartCommand("KvElecBox2");
    EXPECT_EQ(ostrel::FormSelected(kForm, 29), c.roughShown);
    EXPECT_EQ(ostrel::FormSelected(kForm, 31), c.finishShown);
    EndCommand();
  }
  // A new selection is stored for the next start.
  StartCommand("KvElecBox2");
  Select(29, 4);
  Callback(29);
  EndCommand();
  StartCommand("KvElecBox2");
  EXPECT_EQ(ostrel::FormSelected(kForm, 29), 4);
}

// What the form shows for each sizing mode and layout, the layer choice, the move check and
// the custom origin, as the setting callback sets it.
struct FieldStateCase {
  const char* name;
  int mode, step, layerIdx, moveCheck, customOrigin;
  std::vector<int> shown, hidden;
};

class ElecBoxFieldStateTest : public ElecBoxTest, public ::testing::WithParamInterface<FieldStateCase> {};

TEST_P(ElecBoxFieldStateTest, GroupsFollowTheFormVariables) {
  const FieldStateCase& c = GetParam();
  StartCommand("KvElecBox2");
  Var<int>("VgElecBoxModeIdx") = c.mode;
  Var<int>("VgKvElecBoxStep") = c.step;
  Var<int>("VgKvElecBoxLayerIdx") = c.layerIdx;
  Var<int>("VgKvBoxMoveCheck") = c.moveCheck;
  Check(55, c.customOrigin);
  Callback(3, "KvElecBoxSettingCb");
  for (int f : c.shown) EXPECT_EQ(ostrel::FormVisibility(kForm, f), 1) << "field " << f;
  for (int f : c.hidden) EXPECT_LE(ostrel::FormVisibility(kForm, f), 0) << "field " << f;
  for (int f = 52; f <= 54; ++f) EXPECT_EQ(ostrel::FormEnabled(kForm, f), c.customOrigin == 1) << f;
}

void PrintTo(const FieldStateCase& c, std::ostream* os) { *os << c.name; }

INSTANTIATE_TEST_SUITE_P(
    States, ElecBoxFieldStateTest,
    ::testing::Values(
        FieldStateCase{"FixedOneBlock", 0, 0, 0, 0, 0, {6}, {5, 10, 13, 20, 47, 49, 50}},
        FieldStateCase{"FixedTwoBlocks", 0, 1, 2, 0, 1, {13, 47}, {5, 6, 10, 20, 49, 50}},
        FieldStateCase{"RoundedOneBlock", 1, 0, 1, 1, 0, {10, 49, 50}, {5, 6, 13, 20, 47}},
        FieldStateCase{"StockTwoBlocks", 2, 1, 3, 0, 1, {5, 20}, {6, 10, 13, 47, 49, 50}},
        FieldStateCase{"StockOneBlock", 2, 0, 2, 1, 0, {5, 10, 47, 49, 50}, {6, 13, 20}}),
    [](const ::testing::TestParamInfo<FieldStateCase>& i) { return std::string(i.param.name); });

TEST_F(ElecBoxTest, StartShowsStoredSizesAndHidesTheSpareFields) {
  test_registry::PutText(HKEY_CURRENT_USER, "SOFTWARE\\VEMRA\\Elec", "BoxSizeLen2_2", "12.5");
  StartCommand("KvElecBox2");
  const struct {
    int field;
    const char* text;
  } shown[] = {{7, "5"},   {8, "5"},   {9, "5"},  {14, "5"}, {15, "5"}, {16, "5"}, {17, "10"},
               {18, "12.5"}, {19, "10"}, {21, "5"}, {22, "5"}, {23, "5"}, {24, "5"}, {26, "0"},
               {30, "1"},  {32, "1"},  {39, "4"}, {40, "0"}, {44, ""},  {45, ""}};
  for (const auto& e : shown) EXPECT_EQ(ostrel::FormItem(kForm, e.field), e.text) << "field " << e.field;
  for (int f : {51, 25, 26, 27, 48, 49, 50}) EXPECT_LE(ostrel::FormVisibility(kForm, f), 0) << f;
  // An edited size is kept for the next start.
  FillItem(9, "7.25");
  Callback(9);
  EndCommand();
  StartCommand("KvElecBox2");
  EXPECT_EQ(ostrel::FormItem(kForm, 9), "7.25");
}

// A margin and a height typed into the form make the blank, and being the variables' values
// they are saved at the plug-in's exit and shown at the next start.
TEST_F(ElecBoxTest, TypedMarginAndHeightAreKeptForTheNextStart) {
  Box({20, 20, 20}, {50, 40, 30});
  Start(1, 1);
  EXPECT_EQ(ostrel::FormItem(kForm, 11), "5");
  FillItem(11, "6");
  Callback(11);
  FillItem(12, "4");
  Callback(12);
  EXPECT_EQ(Var<double>("VgKvBoxXYGap1"), 6.0);
  EXPECT_EQ(Var<double>("VgKvBoxHeight1"), 4.0);
  PickInto(1, {35, 30, 30}, VX_CLASS_FACE);
  EXPECT_EQ(Apply(), 0);
  const int shell = ElectrodeShell();
  ASSERT_GT(shell, 0);
  EXPECT_BOX(ShapeBox(shell), 14, 56, 14, 46, 20, 34);  // 42 x 32, 4 high
  EndCommand();

  UnloadPlugin("KV_ElecUtil");
  LoadPlugin("KV_ElecUtil");
  EXPECT_EQ(Var<double>("VgKvBoxXYGap1"), 6.0);
  StartCommand(kForm);
  EXPECT_EQ(ostrel::FormItem(kForm, 11), "6");
  EXPECT_EQ(ostrel::FormItem(kForm, 12), "4");
}

TEST_F(ElecBoxTest, StockButtonOpensTheTableInNotepad) {
  StartCommand("KvElecBox2");
  ostrel::ClearLog();
  Callback(5);
  bool opened = false;
  for (const std::string& line : Log())
    opened |= line.find("open notepad") != std::string::npos &&
              line.find("Vemra\\db\\elec_db.dat") != std::string::npos;
  EXPECT_TRUE(opened);
}

// A size field moves the reference point with the new blank; the counts and edge sizes leave
// a typed origin alone.
TEST_F(ElecBoxTest, GeometryFieldsRecomputeTheOrigin) {
  Box({0, 0, 0}, {10, 10, 10});
  Start(0, 1);  // fixed sizes: 5 x 5 x 5 about the centre, base on the face
  Var<int>("VgKvElecBoxPtXYIdx") = 2;  // corner (u1, v1)
  PickInto(1, {5, 5, 10}, VX_CLASS_FACE);
  Preview();
  const int data = ostrel::ActiveDataId();
  auto origin = [&](int i) {
    const auto v = ostrel::DataValues(data, 52 + i);
    return v.empty() ? -1.0 : v[0].num;
  };
  EXPECT_DOUBLE_EQ(origin(0), 8);  // 2.5 + 5, the upper end rounded outward
  EXPECT_DOUBLE_EQ(origin(1), 8);
  const struct {
    int field;
    const char* text;
    double x;  // the origin's first value after the change
  } changes[] = {{30, "3", 20}, {39, "2", 20}, {7, "9", 10}, {40, "1", 20}, {32, "2", 20}, {8, "7", 10}};
  for (const auto& c : changes) {
    NumberInto(52, 20);
    Callback(52, "KvElecBox2OriCb");
    FillItem(c.field, c.text);
    Callback(c.field);
    Preview();
    EXPECT_DOUBLE_EQ(origin(0), c.x) << "after field " << c.field;
  }
}

// The reference along the axis: the blank's far end, its base, or the bottom of the
// electrode's shapes, each giving the reference faces and the height of the point. At the
// bottom every face of the model that reaches down to it counts: its base and its four sides.
TEST_F(ElecBoxTest, ReferenceFaceAndHeightFollowTheChoiceAlongTheAxis) {
  const struct {
    int ptZ;
    double level;  // lowest point of every reference face, and the point's height
    size_t faces;
  } cases[] = {{0, 35, 1}, {1, 30, 1}, {2, 20, 5}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.ptZ);
    Box({20, 20, 20}, {50, 40, 30});
    Start(1, 1);
    Var<int>("VgKvElecBoxPtZIdx") = c.ptZ;
    PickInto(1, {35, 30, 30}, VX_CLASS_FACE);
    EXPECT_EQ(Apply(), 0);
    const int shell = ElectrodeShell();
    ASSERT_GT(shell, 0);
    std::vector<int> refs;
    std::stringstream text(ItemText(shell, "refFace"));
    for (std::string piece; std::getline(text, piece, ',');) refs.push_back(std::stoi(piece));
    ASSERT_EQ(refs.size(), c.faces);
    int flat = 0;
    for (int face : refs) {
      int owner = 0;
      ASSERT_EQ(cvxPartInqFaceShape(face, &owner), 0);
      EXPECT_EQ(owner, shell);
      svxBndBox fb;
      cvxEntBndBox(face, &fb);
      EXPECT_NEAR(fb.zMin, c.level, 1e-6);
      flat += std::fabs(fb.zMax - c.level) < 1e-6;
    }
    EXPECT_EQ(flat, 1) << "one face lies across the axis at the level";
    EXPECT_DOUBLE_EQ(ItemNum(shell, "z"), c.level);
    EXPECT_DOUBLE_EQ(ItemNum(shell, "refZIdx"), c.ptZ);
    svxPoint at;
    ASSERT_EQ(cvxEntPnt(static_cast<int>(ItemNum(shell, "idPt")), &at), 0);
    EXPECT_NEAR(at.z, c.level, 1e-9);
    EndCommand();
    std::vector<int> all = Shapes();
    cvxPartErase(static_cast<int>(all.size()), all.data());
  }
}

struct LayerCase {
  const char* name;
  int layerIdx;
  const char* layerItem;
  const char* expected;
};

class ElecBoxLayerTest : public ElecBoxTest, public ::testing::WithParamInterface<LayerCase> {};

TEST_P(ElecBoxLayerTest, ShellAndPointGoToTheChosenLayer) {
  const LayerCase& c = GetParam();
  const int model = Box({0, 0, 0}, {10, 10, 10});
  cvxLayerAdd("MODEL");
  cvxLayerAssign("MODEL", 1, &model);
  Start(1, 1);
  Var<int>("VgKvElecBoxLayerIdx") = c.layerIdx;
  if (c.layerItem) FillItem(47, c.layerItem);
  PickInto(1, {5, 5, 10}, VX_CLASS_FACE);
  EXPECT_EQ(Apply(), 0);
  const int shell = ElectrodeShell();
  ASSERT_GT(shell, 0);
  char layer[32] = {};
  cvxEntLayer(shell, layer);
  EXPECT_STREQ(layer, c.expected);
  svxAtItem item;
  ASSERT_TRUE(Item(shell, "idPt", &item));
  cvxEntLayer(static_cast<int>(item.num), layer);
  if (c.layerIdx != 1) EXPECT_STREQ(layer, c.expected);
}

void PrintTo(const LayerCase& c, std::ostream* os) { *os << c.name; }

INSTANTIATE_TEST_SUITE_P(
    Choices, ElecBoxLayerTest,
    ::testing::Values(LayerCase{"NamedAsElectrode", 0, nullptr, "E01"},
                      LayerCase{"WhereTheHostMadeIt", 1, nullptr, "0"},
                      LayerCase{"NamedInTheForm", 2, "ELEC", "ELEC"},
                      LayerCase{"OfTheFirstFace", 3, nullptr, "MODEL"}),
    [](const ::testing::TestParamInfo<LayerCase>& i) { return std::string(i.param.name); });

TEST_F(ElecBoxTest, EmptyNameOrLayerMakesNothing) {
  Box({0, 0, 0}, {10, 10, 10});
  Start(1, 1);
  FillItem(2, "");
  PickInto(1, {5, 5, 10}, VX_CLASS_FACE);
  const int before = cvxOpCount();
  EXPECT_EQ(Apply(), 1);
  EXPECT_EQ(ostrel::FormFocus(kForm), 2);
  FillItem(2, "E01");
  Var<int>("VgKvElecBoxLayerIdx") = 2;
  FillItem(47, "");
  PickInto(1, {5, 5, 10}, VX_CLASS_FACE);
  EXPECT_EQ(Apply(), 1);
  int n = 0;
  int* ids = nullptr;
  cvxEntNewList(before, VX_CLASS_ANY, &n, &ids);
  cvxMemFree(ids);
  EXPECT_EQ(n, 0);
}

TEST_F(ElecBoxTest, NoBlockFromTheHostLeavesThePartAsItWas) {
  Box({0, 0, 0}, {10, 10, 10});
  Start(0, 1);
  FillItem(7, "0");  // a block of width 0 is refused by the host
  PickInto(1, {5, 5, 10}, VX_CLASS_FACE);
  const int before = cvxOpCount();
  EXPECT_EQ(Apply(), 0);
  int n = 0;
  int* ids = nullptr;
  cvxEntNewList(before, VX_CLASS_SHAPE, &n, &ids);
  cvxMemFree(ids);
  EXPECT_EQ(n, 0);
  EXPECT_EQ(ElectrodeShell(), 0);
  EXPECT_FALSE(LogHas("CdLyrListRegen"));
}

// A face whose normal runs across the axis is neither extruded nor united.
TEST_F(ElecBoxTest, UnionWithoutToolsLeavesTheBlankWithoutRecord) {
  const int model = Box({0, 0, 0}, {10, 10, 10});
  Start(1, 1);
  PickInto(1, {10, 5, 5}, VX_CLASS_FACE);  // a side face: nothing to unite
  EXPECT_EQ(Apply(), 0);
  EXPECT_EQ(ElectrodeShell(), 0);
  EXPECT_EQ(Shapes().size(), 2u);
  EXPECT_TRUE(cvxEntExists(model, VX_CLASS_SHAPE));
  EXPECT_TRUE(LogHas("CdLyrListRegen"));
}

TEST_F(ElecBoxTest, PreviewLeavesNothingAndFillsTheOrigin) {
  Box({0, 0, 0}, {10, 10, 10});
  Start(1, 3);
  PickInto(1, {10, 5, 5}, VX_CLASS_FACE);
  const int before = static_cast<int>(Shapes().size());
  Preview();
  EXPECT_EQ(static_cast<int>(Shapes().size()), before);
  // Direction 3: the fields hold the reference point's world Y, Z and X.
  const auto y = ostrel::DataValues(ostrel::ActiveDataId(), 52);
  const auto z = ostrel::DataValues(ostrel::ActiveDataId(), 53);
  const auto x = ostrel::DataValues(ostrel::ActiveDataId(), 54);
  ASSERT_EQ(y.size(), 1u);
  ASSERT_EQ(z.size(), 1u);
  ASSERT_EQ(x.size(), 1u);
  EXPECT_DOUBLE_EQ(y[0].num, 5);
  EXPECT_DOUBLE_EQ(z[0].num, 5);
  EXPECT_DOUBLE_EQ(x[0].num, 10);
  EXPECT_EQ(ostrel::FormItem(kForm, 44), "10 x 10 x 10");
}

}  // namespace
