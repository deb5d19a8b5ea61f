// The box boolean KvBoxBoolean through the host: the box around the targets in each frame,
// grown per side, cut by the target's shape or not, and what it writes back into the form.
#include <algorithm>
#include <cmath>
#include <string>

#include "RegistryValues.h"
#include "ostrel/modeling.h"
#include "test_elecbox_support.h"
#include "win32.h"

namespace {

class BoxBooleanTest : public ElecPluginTest {
 protected:
  void Start(int dir, int combine) {
    StartCommand("KvBoxBoolean");
    if (dir < 3) {
      Select(2, dir + 1);
      Callback(2);
    } else {
      Var<int>("VgKvBoolDir") = dir;  // a stored choice past the list: no entry makes it
    }
    Var<int>("VgKvBoolCheck") = combine;  // the form holds the combination in no field
  }
  void KvCallback(int field) { Callback(field); }
  // The newest shape that is not one of the given ones.
  int NewShape(const std::vector<int>& old) {
    int found = 0;
    for (int s : Shapes())
      if (std::find(old.begin(), old.end(), s) == old.end()) found = s;
    return found;
  }
  // A 10 x 20 x 5 box turned about Z by the angle (degrees) around the origin.
  int TurnedBox(double degrees) {
    const int id = Box({0, 0, 0}, {10, 20, 5});
    svxMatrix m;
    const svxPoint o{0, 0, 0}, z{0, 0, 1};
    cvxMatRotate(&m, degrees, &o, &z);
    EXPECT_EQ(cvxPartMoveTransform(id, &m), 0);
    return id;
  }
};

struct FrameCase {
  const char* name;
  int dir;          // VgKvBoolDir
  double turn;      // of the target about Z
  bool pickFace;    // mode 1 takes a face of the target as its frame
  bool activeFrame = false;  // mode 0 with the host's active frame turned like the target
};

class BoxBooleanFrameTest : public BoxBooleanTest, public ::testing::WithParamInterface<FrameCase> {};

// Offsets of 0.5 on every side: a box of 11 x 21 x 6 about the target, less the target.
TEST_P(BoxBooleanFrameTest, BoxHugsTheTargetInItsFrame) {
  const FrameCase& c = GetParam();
  const int target = TurnedBox(c.turn);
  // The host keeps its active frame beyond a session; no later test may find this one.
  struct NoFrameAfter {
    ~NoFrameAfter() { ostrel::SetActiveFrameEntity(-1); }
  } noFrameAfter;
  if (c.activeFrame) {
    // The active frame: a datum turned with the target and standing away from it.
    svxMatrix m;
    const svxPoint o{0, 0, 0}, z{0, 0, 1};
    cvxMatRotate(&m, c.turn, &o, &z);
    m.xx[0][3] = 100, m.xx[1][3] = -50, m.xx[2][3] = 7;
    int datum = 0;
    ASSERT_EQ(cvxPartDatum(&m, &datum), 0);
    ostrel::SetActiveFrameEntity(datum);
  }
  Start(c.dir, 1);
  KvCallback(5);
  PickIdsInto(1, {target});
  if (c.pickFace) {
    const double a = c.turn * M_PI / 180;
    PickInto(3, {5 * std::cos(a) - 10 * std::sin(a), 5 * std::sin(a) + 10 * std::cos(a), 5},
             VX_CLASS_FACE);
  }
  EXPECT_EQ(Apply(), 0);
  const int box = NewShape({target});
  ASSERT_GT(box, 0);
  EXPECT_NEAR(Volume(box), 11 * 21 * 6 - 10 * 20 * 5, 1e-3);
  EXPECT_TRUE(cvxEntExists(target, VX_CLASS_SHAPE)) << "the workpiece stays";
  EXPECT_NEAR(Volume(target), 1000, 1e-6);
}

void PrintTo(const FrameCase& c, std::ostream* os) { *os << c.name; }

INSTANTIATE_TEST_SUITE_P(
    Frames, BoxBooleanFrameTest,
    ::testing::Values(FrameCase{"World", 0, 0, false}, FrameCase{"ActiveFrameTurned", 0, 30, false, true},
                      FrameCase{"TopFaceOfTurnedTarget", 1, 30, true},
                      FrameCase{"MinimumVolume", 2, 30, false}),
    [](const ::testing::TestParamInfo<FrameCase>& i) { return std::string(i.param.name); });

// The box stays whole when the setting BooleanTest forbids combining, whatever the check
// says, or when combining is off; the transparency check reaches every face of the box.
struct WholeCase {
  const char* name;
  bool booleanTest;
  int combine, transparent;
};

class BoxBooleanWholeTest : public BoxBooleanTest, public ::testing::WithParamInterface<WholeCase> {};

TEST_P(BoxBooleanWholeTest, BoxStaysWhole) {
  const WholeCase& c = GetParam();
  if (c.booleanTest) test_registry::PutDword(HKEY_CURRENT_USER, "SOFTWARE\\VEMRA\\Elec", "BooleanTest", 1);
  const int target = Box({0, 0, 0}, {10, 20, 5});
  Start(0, c.combine);
  Var<int>("VgKvBoolTransCheck") = c.transparent;
  KvCallback(5);
  PickIdsInto(1, {target});
  EXPECT_EQ(Apply(), 0);
  const int box = NewShape({target});
  ASSERT_GT(box, 0);
  EXPECT_NEAR(Volume(box), 11 * 21 * 6, 1e-3);
  int n = 0;
  int* faces = nullptr;
  ASSERT_EQ(cvxPartInqShapeFaces(box, &n, &faces), 0);
  EXPECT_EQ(n, 6);
  for (int i = 0; i < n; ++i) EXPECT_EQ(cvxEntTransGet(faces[i]), c.transparent ? 75 : 0);
  cvxMemFree(faces);
  EXPECT_EQ(cvxEntTransGet(target), 0);
}

void PrintTo(const WholeCase& c, std::ostream* os) { *os << c.name; }

INSTANTIATE_TEST_SUITE_P(
    Settings, BoxBooleanWholeTest,
    ::testing::Values(WholeCase{"BooleanTestSettingKeepsTheBoxWhole", true, 1, 0},
                      WholeCase{"TransparentBoxWithoutCombining", false, 0, 1}),
    [](const ::testing::TestParamInfo<WholeCase>& i) { return std::string(i.param.name); });

// A flat target with no offset across it: the box in a frame gets 5.0 there, the
// minimum-volume box asks the host for a thickness of 0, which it refuses; 0.5 each side
// gives 1.0 in both.
TEST_F(BoxBooleanTest, FlatTargetGetsAThicknessOfItsOwn) {
  const int solid = Box({0, 0, 0}, {10, 20, 5});
  const int start = cvxOpCount();
  const struct {
    int dir;
    double offset, thickness;  // 0: no box
  } cases[] = {{0, 0.0, 5.0}, {0, 0.5, 1.0}, {2, 0.0, 0.0}, {2, 0.5, 1.0}};
  for (const auto& c : cases) {
    SCOPED_TRACE("dir " + std::to_string(c.dir) + " offset " + std::to_string(c.offset));
    Start(c.dir, 0);
    KvCallback(5);
    FillItem(8, std::to_string(c.offset));
    FillItem(9, std::to_string(c.offset));
    PickInto(1, {5, 10, 5}, VX_CLASS_FACE);
    const std::vector<int> before = Shapes();
    EXPECT_EQ(Apply(), 0);
    const int box = NewShape(before);
    if (c.thickness == 0.0) {
      EXPECT_EQ(box, 0);
    } else {
      ASSERT_GT(box, 0);
      const svxBndBox b = ShapeBox(box);
      EXPECT_NEAR(b.zMax - b.zMin, c.thickness, 1e-6);
      EXPECT_NEAR(b.xMax - b.xMin, 11, 1e-6);
      cvxPartErase(1, &box);
    }
    EndCommand();
  }
  EXPECT_TRUE(cvxEntExists(solid, VX_CLASS_SHAPE));
  int n = 0;
  int* ids = nullptr;
  cvxEntNewList(start, VX_CLASS_DATUM, &n, &ids);
  cvxMemFree(ids);
  EXPECT_EQ(n, 0) << "the minimum-volume frame's datum is erased whatever the outcome";
}

TEST_F(BoxBooleanTest, FrameChoiceMovesTheInputAndAnUnknownOneMakesNothing) {
  const int target = Box({0, 0, 0}, {10, 20, 5});
  for (int dir : {0, 1, 2}) {
    Start(dir, 0);
    KvCallback(2);
    EXPECT_EQ(ostrel::FormFocus("KvBoxBoolean"), dir == 1 ? 3 : 1) << "choice " << dir;
    EndCommand();
  }
  Start(3, 1);
  PickIdsInto(1, {target});
  EXPECT_EQ(Apply(), 0);
  EXPECT_EQ(Shapes(), std::vector<int>{target});
}

TEST_F(BoxBooleanTest, SideCentresAndAxesAreWrittenBack) {
  const int target = Box({0, 0, 0}, {10, 20, 5});
  Start(0, 0);
  PickIdsInto(1, {target});
  Preview();
  const int id = ostrel::ActiveDataId();
  const svxPoint centres[6] = {{0, 10, 2.5}, {10, 10, 2.5}, {5, 0, 2.5},
                               {5, 20, 2.5}, {5, 10, 0},    {5, 10, 5}};
  for (int i = 0; i < 6; ++i) {
    const auto v = ostrel::DataValues(id, 31 + i);
    ASSERT_EQ(v.size(), 1u) << 31 + i;
    EXPECT_NEAR(v[0].pnt.x, centres[i].x, 1e-9);
    EXPECT_NEAR(v[0].pnt.y, centres[i].y, 1e-9);
    EXPECT_NEAR(v[0].pnt.z, centres[i].z, 1e-9);
  }
  const auto x = ostrel::DataValues(id, 38);
  ASSERT_EQ(x.size(), 1u);
  EXPECT_DOUBLE_EQ(x[0].dir.x, 1.0);
  EXPECT_EQ(Shapes().size(), 1u) << "the preview leaves no box";
}

TEST_F(BoxBooleanTest, CommonOffsetFillsEverySideUntilASideIsEdited) {
  StartCommand("KvBoxBoolean");
  Var<double>("VfKvBoolOffset") = 2.0;
  KvCallback(5);
  for (int f = 6; f <= 11; ++f) EXPECT_EQ(ostrel::FormItem("KvBoxBoolean", f), "2");
  for (const char* v : {"VgKvBoolXMinus", "VgKvBoolYMinus", "VgKvBoolZMinus", "VgKvBoolZPlus",
                        "VgKvBoolXPlus", "VgKvBoolYPlus"})
    EXPECT_DOUBLE_EQ(Var<double>(v), 2.0) << v;
  FillItem(7, "3");
  KvCallback(7);
  EXPECT_EQ(ostrel::FormItem("KvBoxBoolean", 7), "3");
}

// A common offset typed into the form is the variable the callback gives to every side, and
// the box grows by it.
TEST_F(BoxBooleanTest, TypedCommonOffsetReachesEverySide) {
  const int target = Box({0, 0, 0}, {10, 20, 5});
  Start(0, 0);
  FillItem(5, "1.5");
  KvCallback(5);
  EXPECT_EQ(Var<double>("VfKvBoolOffset"), 1.5);
  for (int f = 6; f <= 11; ++f) EXPECT_EQ(ostrel::FormItem("KvBoxBoolean", f), "1.5") << f;
  FillItem(9, "4");  // Z+ on its own
  EXPECT_EQ(Var<double>("VgKvBoolZPlus"), 4.0);
  PickIdsInto(1, {target});
  const std::vector<int> before = Shapes();
  EXPECT_EQ(Apply(), 0);
  const int box = NewShape(before);
  ASSERT_GT(box, 0);
  EXPECT_BOX(ShapeBox(box), -1.5, 11.5, -1.5, 21.5, -1.5, 9);
}

}  // namespace
