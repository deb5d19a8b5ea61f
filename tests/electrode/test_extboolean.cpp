// The extend and boolean command KvExtBoolean through the host: the temporary copies a pick
// makes and how every later step takes them back without touching other work, the preview's
// handles and far sides, and the apply that enlarges each face and extrudes it into its shape.
#include <algorithm>
#include <cmath>
#include <cstdio>
#include <string>
#include <vector>

#include "ModelQueries.h"
#include "ostrel/commandctl.h"
#include "test_elecbox_support.h"

namespace {

const char kForm[] = "KvExtBoolean";

class ExtBoolTest : public ElecPluginTest {
 protected:
  // A 40 x 30 x 20 core; its top z = 20 and its side x = 40.
  int Core() { return Box({0, 0, 0}, {40, 30, 20}); }
  static constexpr svxPoint kTop{20, 15, 20};
  static constexpr svxPoint kSide{40, 15, 10};

  void Start() { StartCommand(kForm); }
  // The thickness typed into its handle field.
  void Thickness(double t) {
    char text[32];
    std::snprintf(text, sizeof text, "%g", t);
    FillItem(15, text);
  }
  // Picks the faces into field 1 as a user does, and the host calls the field's callback.
  void PickFaces(const std::vector<svxPoint>& at) {
    std::string err;
    ASSERT_EQ(ostrel::ClearField(1, &err), 0) << err;
    for (const svxPoint& p : at) PickInto(1, p, VX_CLASS_FACE);
    Callback(1);
  }
  static std::vector<int> Sheets(int core) {
    std::vector<int> out;
    for (int s : Shapes())
      if (s != core) out.push_back(s);
    return out;
  }
};

TEST_F(ExtBoolTest, APickLeavesCopiesAndASecondPickTakesThemBackFirst) {
  const int core = Core();
  Start();
  const int steps = cvxUndoStepCount();
  PickFaces({kTop});
  const std::vector<int> first = Sheets(core);
  ASSERT_EQ(first.size(), 2u) << "the face copy and its copy";
  for (int s : first) EXPECT_NEAR(model_query::Area(s), 40 * 30, 1e-6);
  EXPECT_EQ(cvxUndoStepCount(), steps + 2);
  PickFaces({kSide});
  const std::vector<int> second = Sheets(core);
  ASSERT_EQ(second.size(), 2u);
  for (int s : first) EXPECT_FALSE(cvxEntExists(s, -1));
  for (int s : second) EXPECT_NEAR(model_query::Area(s), 30 * 20, 1e-6);
  EXPECT_EQ(cvxUndoStepCount(), steps + 2) << "the first copies were undone, not erased";
  EndCommand();
  EXPECT_TRUE(Sheets(core).empty()) << "no copy outlives the form";
  EXPECT_EQ(cvxUndoStepCount(), steps);
}

struct BetweenCase {
  const char* name;
  int kind;  // 0 another command's shape, 1 the user's colour, 2 the user's erase of a copy
};

class ExtBoolStepBetween : public ExtBoolTest, public ::testing::WithParamInterface<BetweenCase> {};

// A step after the copies: taking them back must not take it back instead.
TEST_P(ExtBoolStepBetween, IsKeptWhenTheCopiesGo) {
  const int core = Core();
  const int top = PickAt(kTop, VX_CLASS_FACE);
  Start();
  PickFaces({kTop});
  const std::vector<int> copies = Sheets(core);
  int other = 0;
  switch (GetParam().kind) {
    case 0: other = Box({100, 0, 0}, {110, 10, 10}); break;
    case 1: ASSERT_EQ(cvxEntColorSet(5, 1, &top), 0); break;
    default: ASSERT_EQ(cvxPartErase(1, &copies[0]), 0); break;
  }
  EndCommand();
  for (int s : copies) EXPECT_FALSE(cvxEntExists(s, -1));
  switch (GetParam().kind) {
    case 0:
      EXPECT_TRUE(cvxEntExists(other, VX_CLASS_SHAPE));
      EXPECT_EQ(Shapes(), (std::vector<int>{core, other}));
      break;
    case 1: EXPECT_EQ(cvxEntColorGet(top, nullptr), 5); break;
    default: EXPECT_EQ(Shapes(), std::vector<int>{core}); break;
  }
  EXPECT_NEAR(Volume(core), 24000, 1e-6);
}

INSTANTIATE_TEST_SUITE_P(Steps, ExtBoolStepBetween,
                         ::testing::Values(BetweenCase{"AnotherCommandsShape", 0},
                                           BetweenCase{"TheUsersColour", 1},
                                           BetweenCase{"TheUsersEraseOfACopy", 2}),
                         [](const auto& info) { return std::string(info.param.name); });

struct ApplyCase {
  const char* name;
  int type;
  double thickness;
  std::vector<svxPoint> faces;
  double volume;
};

class ExtBoolApply : public ExtBoolTest, public ::testing::WithParamInterface<ApplyCase> {};

// Every face grows by 5 on each side and is extruded by the thickness along its own normal:
// the top's 50 x 40 slab from z = 20, the side's 40 x 30 slab from x = 40 (the two share
// 5 x 40 x 5).
TEST_P(ExtBoolApply, EachFaceIsEnlargedAndExtrudedIntoItsShape) {
  const ApplyCase& c = GetParam();
  const int core = Core();
  Start();
  Var<int>("VgKvExtBoolType") = c.type;
  Thickness(c.thickness);
  PickFaces(c.faces);
  EXPECT_EQ(Apply(), 0);
  EXPECT_EQ(Shapes(), std::vector<int>{core}) << "no copy and no enlarged face stays";
  EXPECT_NEAR(Volume(core), c.volume, 1e-6);
  ASSERT_EQ(cvxUndoRedo(1), 0);
  EXPECT_NEAR(Volume(core), 24000, 1e-6) << "one undo takes the apply back";
  EXPECT_EQ(Shapes(), std::vector<int>{core});
}

INSTANTIATE_TEST_SUITE_P(
    Combinations, ExtBoolApply,
    ::testing::Values(ApplyCase{"JoinTop", 1, 5, {{20, 15, 20}}, 24000 + 50 * 40 * 5},
                      ApplyCase{"CutIntoTheTop", 2, -5, {{20, 15, 20}}, 40 * 30 * 15},
                      ApplyCase{"CommonWithTheTop", 3, -5, {{20, 15, 20}}, 40 * 30 * 5},
                      ApplyCase{"JoinTopAndSide", 1, 5, {{20, 15, 20}, {40, 15, 10}},
                                24000 + 50 * 40 * 5 + 40 * 30 * 5 - 5 * 40 * 5}),
    [](const auto& info) { return std::string(info.param.name); });

// With the form's defaults (a cut, 5 along the face's outward normal) the slab lies outside
// the shape: the apply says that nothing changed.
TEST_F(ExtBoolTest, AnApplyThatChangesNothingSaysSo) {
  const struct {
    bool defaults;
    int type;
    double thickness;
    bool unchanged;
  } cases[] = {{true, 0, 0, true}, {false, 2, -5, false}, {false, 1, 5, false}, {false, 3, 5, true}};
  for (const auto& c : cases) {
    SCOPED_TRACE(std::to_string(c.type) + " " + std::to_string(c.thickness));
    ostrel::NewPart("P");
    const int core = Core();
    Start();
    if (c.defaults) {
      EXPECT_EQ(Var<int>("VgKvExtBoolType"), 2);
      EXPECT_EQ(Var<double>("VgKvExtBoolT"), 5.0);
    } else {
      Var<int>("VgKvExtBoolType") = c.type;  // the combination has no field of its own
      Thickness(c.thickness);
    }
    cvxMsgDisp("");
    PickFaces({kTop});
    EXPECT_EQ(Apply(), 0);
    EXPECT_EQ(Volume(core) == 24000, c.unchanged);
    EXPECT_EQ(MessageLine(), c.unchanged ? "Extend and boolean: the shape did not change." : "");
    EndCommand();
  }
}

TEST_F(ExtBoolTest, BelowTheThinnestTheEnlargedFacesAreTheResult) {
  const int core = Core();
  Start();
  Thickness(0.005);
  PickFaces({kTop});
  EXPECT_EQ(Apply(), 0);
  const std::vector<int> left = Sheets(core);
  ASSERT_EQ(left.size(), 1u);
  EXPECT_NEAR(model_query::Area(left[0]), 50 * 40, 1e-6);
  EXPECT_NEAR(Volume(core), 24000, 1e-6);
}

bool Near(const svxPoint& a, const svxPoint& b) {
  return std::fabs(a.x - b.x) < 1e-6 && std::fabs(a.y - b.y) < 1e-6 && std::fabs(a.z - b.z) < 1e-6;
}

// The handles stand 5 beyond the top's four sides along its parameter directions, and on its
// middle along its normal; the preview leaves the model as it was.
TEST_F(ExtBoolTest, PreviewSetsTheHandlesOfTheFirstFaceAndChangesNothing) {
  const int core = Core();
  Start();
  PickFaces({kTop, kSide});
  const std::vector<int> shapes = Shapes();
  svxData stale;
  cvxDataZero(&stale);
  stale.isNumber = 1;
  cvxDataSet(ostrel::ActiveDataId(), 16, &stale);
  EXPECT_EQ(Preview(), 0);
  EXPECT_EQ(Shapes(), shapes);
  EXPECT_NEAR(Volume(core), 24000, 1e-6);
  const int data = ostrel::ActiveDataId();
  std::vector<svxPoint> sides = {{-5, 15, 20}, {45, 15, 20}, {20, -5, 20}, {20, 35, 20}};
  for (int field = 11; field <= 14; ++field) {
    const std::vector<svxData> values = ostrel::DataValues(data, field);
    auto handle = std::find_if(values.begin(), values.end(), [](const svxData& d) { return d.isHandle; });
    ASSERT_NE(handle, values.end()) << field;
    auto it = std::find_if(sides.begin(), sides.end(), [&](const svxPoint& p) { return Near(p, handle->pnt); });
    ASSERT_NE(it, sides.end()) << "handle " << field << " at " << handle->pnt.x << " " << handle->pnt.y;
    // Its direction points away from the face's middle.
    EXPECT_GT(handle->dir.x * (it->x - 20) + handle->dir.y * (it->y - 15), 0);
    sides.erase(it);
  }
  const std::vector<svxData> middle = ostrel::DataValues(data, 15);
  ASSERT_FALSE(middle.empty());
  EXPECT_TRUE(Near(middle[0].pnt, {20, 15, 20}));
  EXPECT_TRUE(Near(middle[0].dir, {0, 0, 1}));
  EXPECT_TRUE(ostrel::DataValues(data, 16).empty()) << "cleared by the preview";
}

// What the preview hands "CdFaceEnlarge" in place: each copy of a copy has been moved by the
// thickness along its own face's normal.
std::vector<svxBndBox> gGrownInPlace;
int RecordInPlace(int idData) {
  svxData mode, ent;
  if (cvxDataGet(idData, 7, &mode) == 0 && mode.num == 1 && cvxDataGet(idData, 1, &ent) == 0) {
    svxBndBox b;
    cvxEntBndBox(ent.idEntity, &b);
    gGrownInPlace.push_back(b);
  }
  return 0;
}

TEST_F(ExtBoolTest, PreviewMovesEachFarSideAlongItsOwnFacesNormal) {
  Core();
  Start();
  Thickness(3);
  PickFaces({kTop, kSide});
  gGrownInPlace.clear();
  ostrel::SetHostCommandStandIn("CdFaceEnlarge", RecordInPlace);
  EXPECT_EQ(Preview(), 0);
  ostrel::SetHostCommandStandIn("CdFaceEnlarge", nullptr);
  ASSERT_EQ(gGrownInPlace.size(), 4u);  // per face: its copy, then the moved copy of it
  EXPECT_NEAR(gGrownInPlace[0].zMax, 20, 1e-6);
  EXPECT_NEAR(gGrownInPlace[1].zMin, 23, 1e-6);
  EXPECT_NEAR(gGrownInPlace[2].xMax, 40, 1e-6);
  EXPECT_NEAR(gGrownInPlace[3].xMin, 43, 1e-6) << "along the side's own normal";
  EXPECT_NEAR(gGrownInPlace[3].zMin, 0, 1e-6) << "not along the top's";
}

TEST_F(ExtBoolTest, ACopyErasedMeanwhileIsReportedAndTheRestGoesAtTheEnd) {
  const int core = Core();
  Start();
  PickFaces({kTop});
  const std::vector<int> copies = Sheets(core);
  ASSERT_EQ(cvxPartErase(1, &copies[0]), 0);
  EXPECT_EQ(Preview(), 0);
  EXPECT_EQ(MessageLine(), "Is not Exist");
  EndCommand();
  EXPECT_EQ(Shapes(), std::vector<int>{core});
}

TEST_F(ExtBoolTest, HandleFieldsShowTheDistances) {
  Core();
  Start();
  FillItem(11, "2.5");
  EXPECT_DOUBLE_EQ(Var<double>("VgKvExtBoolU0"), 2.5);
  Var<double>("VgKvExtBoolT") = 7;  // the plug-in's write shows in the field
  EXPECT_EQ(ostrel::FormItem(kForm, 15), "7");
}

}  // namespace
