// The undercut block command: blocks and numbered balloons over several shapes, the pull
// direction, the face-limit question and shapes that end where they started.
#include <algorithm>
#include <cstdio>

#include "ostrel/commandctl.h"
#include "test_shape_support.h"

namespace {

// Drives the undercut block command through its form as a user would, then reads the result back
// from the part: block shapes by their layer, balloons by what was created since a saved operation
// count. The tests share one path: build a shape, set the direction variable or queue a message
// box answer, start the command, fill fields, apply, inspect. Settings and answers have to be in
// place before the apply that uses them. Expected boxes come from the cover's window and hook,
// shifted or turned along with the cover.
const char kLayer[] = "UndercutBlock";

class UndercutBlockTest : public ShapePluginTest {
 protected:
  // Every block (a shape on the layer) and every balloon of the part, in creation order.
  static std::vector<int> Blocks() {
    std::vector<int> out;
    for (int s : Shapes()) {
      char layer[32] = {};
      cvxEntLayer(s, layer);
      // The layer name is what tells a block from the input shapes, so covers and scratch boxes in
      // the same part are not counted.
      if (std::string(layer) == kLayer) out.push_back(s);
    }
    return out;
  }
  // since is a cvxOpCount value taken before the command runs; a later one would miss balloons.
  std::vector<int> Balloons(int since) { return NewSince(since, VX_CLASS_BALLOON); }
  // Whether some history operation is already called name (a fresh one is refused it).
  bool NameTaken(const char* name) {
    // The probe changes the part: it adds a far-off box, and when the name was free that box's
    // operation now holds it, so a second call with the same name would report it taken. Ask once
    // per name, after the command has run.
    Box({900, 900, 900}, {901, 901, 901});
    return cvxPartHistRename(NewestOp(), name, "") != 0;
  }
  void Run(const std::vector<int>& shapes) {
    StartCommand("KvUndercutBlock");
    PickIdsInto(1, shapes);
    Apply();
  }
  // A point counts when it is within 1e-6 of the box and also within 1e-6 of one of its six side
  // planes. For a box from 0 to 10 on each axis, (10, 4, 4) passes, (5, 5, 5) fails as interior,
  // and (10, 4, 12) fails because it touches a plane outside the box.
  static bool OnBoxSurface(const svxPoint& p, const svxBndBox& b) {
    const double t = 1e-6;
    const bool inside = p.x > b.xMin - t && p.x < b.xMax + t && p.y > b.yMin - t && p.y < b.yMax + t &&
                        p.z > b.zMin - t && p.z < b.zMax + t;
    const bool onSide = std::fabs(p.x - b.xMin) < t || std::fabs(p.x - b.xMax) < t || std::fabs(p.y - b.yMin) < t ||
                        std::fabs(p.y - b.yMax) < t || std::fabs(p.z - b.zMin) < t || std::fabs(p.z - b.zMax) < t;
    return inside && onSide;
  }
};

TEST_F(UndercutBlockTest, TwoCoversGetBalloonsOneToFourAndStayWhereTheyWere) {
  const int a = Cover();
  const int b = Cover(200, 100);
  // Taken before the run, as the reference that shows both covers end in their old place.
  const svxBndBox boxA = BoxOf(a), boxB = BoxOf(b);
  const int count = cvxOpCount();
  Run({a, b});

  const std::vector<int> blocks = Blocks();
  // An assertion that stops the test, since the indexing below needs all four: two covers with two
  // undercuts each.
  ASSERT_EQ(blocks.size(), 4u);
  ExpectBox(BoxOf(blocks[0]), WindowBlock());
  ExpectBox(BoxOf(blocks[1]), HookBlock());
  ExpectBox(BoxOf(blocks[2]), WindowBlock(200, 100));
  ExpectBox(BoxOf(blocks[3]), HookBlock(200, 100));
  EXPECT_EQ(Name(blocks[2]), "Undercut 1") << "block numbers start again for each shape";
  EXPECT_EQ(Name(blocks[3]), "Undercut 2");

  const std::vector<int> balloons = Balloons(count);
  ASSERT_EQ(balloons.size(), 4u);
  for (int i = 0; i < 4; ++i) {
    // Balloon numbers run on over all shapes, unlike block names: the second cover's first block
    // is named Undercut 1 while its balloon reads Undercut 3.
    EXPECT_EQ(ostrel::AnnotationText(balloons[i]), "Undercut " + std::to_string(i + 1));
    svxPoint p;
    ASSERT_EQ(cvxEntPnt(balloons[i], &p), 0);
    EXPECT_TRUE(OnBoxSurface(p, BoxOf(blocks[i]))) << "balloon " << i + 1 << " at " << p.x << " " << p.y << " " << p.z;
  }
  ExpectBox(BoxOf(a), boxA);
  ExpectBox(BoxOf(b), boxB);
  EXPECT_TRUE(NameTaken("언더컷 블록1"));
}

TEST_F(UndercutBlockTest, PullAlongXTurnsTheSearchAndTurnsTheBlocksBack) {
  // The cover turned a quarter about Y: its opening now faces -X, its pull is +X.
  const int cover = Cover();
  svxMatrix turn;
  cvxMatInit(&turn);
  const svxPoint origin{0, 0, 0}, yAxis{0, 1, 0};
  cvxMatRotate(&turn, 90, &origin, &yAxis);
  ASSERT_EQ(cvxPartMoveTransform(cover, &turn), 0);
  const svxBndBox before = BoxOf(cover);
  // Set before Run starts the command. The value 1 selects the +X pull that matches the turned
  // cover.
  Var<int32_t>("VgKvUndercutDir") = 1;
  Run({cover});
  const std::vector<int> blocks = Blocks();
  ASSERT_EQ(blocks.size(), 2u);
  // (x, y, z) turns to (z, y, -x).
  auto turned = [](const svxBndBox& b) { return svxBndBox{b.zMin, b.zMax, b.yMin, b.yMax, -b.xMax, -b.xMin}; };
  // Negating x swaps its bounds: a block with x from 50 to 60 and z from 10 to 20 is expected at x
  // from 10 to 20 and z from -60 to -50. The tolerance is wider than for the unturned cover's
  // blocks.
  ExpectBox(BoxOf(blocks[0]), turned(WindowBlock()), 1e-5);
  ExpectBox(BoxOf(blocks[1]), turned(HookBlock()), 1e-5);
  ExpectBox(BoxOf(cover), before, 1e-6);
}

TEST_F(UndercutBlockTest, PickedDirectionOrNone) {
  const int cover = Cover();
  // Direction 3 takes the pull from field 4, which is still empty in this first run.
  Var<int32_t>("VgKvUndercutDir") = 3;
  Run({cover});
  EXPECT_TRUE(Blocks().empty()) << "no direction picked: nothing happens";
  EXPECT_FALSE(cvxLayerExists(kLayer));
  EXPECT_TRUE(NameTaken("언더컷 블록1")) << "the history is still named";

  svxData up;
  cvxDataZero(&up);
  up.isDirection = 1;
  up.dir = {0, 0, 5};
  // The same command goes on without a restart: shapes are picked again, field 4 gets the
  // direction, and a second apply builds the blocks.
  PickIdsInto(1, {cover});
  cvxDataSet(ostrel::ActiveDataId(), 4, &up);
  Apply();
  EXPECT_EQ(Blocks().size(), 2u) << "a picked +Z, not unit";
}

TEST_F(UndercutBlockTest, AShapeWithoutUndercutsMakesNoLayer) {
  const int box = Box({0, 0, 0}, {10, 10, 10});
  Run({box});
  EXPECT_FALSE(cvxLayerExists(kLayer));
  EXPECT_TRUE(Blocks().empty());
}

struct LimitCase {
  const char* name;
  const char* limit;  // item 6; "total" and "total-1" stand for the faces of the cover
  bool asked;
};

void PrintTo(const LimitCase& c, std::ostream* os) { *os << c.name; }

class FaceLimit : public UndercutBlockTest, public ::testing::WithParamInterface<LimitCase> {};

TEST_P(FaceLimit, AsksOnlyAboveAReadableLimit) {
  const LimitCase& c = GetParam();
  const int cover = Cover();
  const int total = static_cast<int>(Faces(cover).size());
  // The two placeholder words are resolved here because the face count is known only once the
  // cover exists.
  std::string limit = c.limit;
  if (limit == "total") limit = std::to_string(total);
  if (limit == "total-1") limit = std::to_string(total - 1);
  // Queued for every case, though the cases that expect no question leave it unused.
  ostrel::QueueAnswer("msgbox", "IDNO");
  StartCommand("KvUndercutBlock");
  FillItem(6, limit);
  PickIdsInto(1, {cover});
  Apply();
  EXPECT_EQ(LogHas("msgbox: Mold Vemar: 선택한 형상의 면 개수가 최대 검사 면 개수보다 많습니다."), c.asked);
  EXPECT_EQ(Blocks().size(), c.asked ? 0u : 2u) << "No builds nothing";
  EXPECT_EQ(cvxDispState(1), 1) << "the display is back on";
  EXPECT_TRUE(NameTaken("언더컷 블록1"));
}

// The last two cases pin the boundary: with N faces a limit of N passes silently and N - 1 asks.
// Empty, zero and unreadable text all mean no limit.
INSTANTIATE_TEST_SUITE_P(Limits, FaceLimit,
                         ::testing::Values(LimitCase{"Empty", "", false}, LimitCase{"Zero", "0", false},
                                           LimitCase{"NotANumber", "many", false},
                                           LimitCase{"EqualToTheFaces", "total", false},
                                           LimitCase{"OneFaceMore", "total-1", true}),
                         [](const ::testing::TestParamInfo<LimitCase>& i) { return std::string(i.param.name); });

TEST_F(UndercutBlockTest, YesGoesOnPastTheLimit) {
  const int cover = Cover();
  // The answer must be waiting before Apply, which raises the question while it runs.
  ostrel::QueueAnswer("msgbox", "IDYES");
  StartCommand("KvUndercutBlock");
  FillItem(6, "5");
  PickIdsInto(1, {cover});
  Apply();
  EXPECT_EQ(Blocks().size(), 2u);
}

TEST_F(UndercutBlockTest, FormStartsWithTwoFieldsHiddenAndItsCallbackDoesNothing) {
  StartCommand("KvUndercutBlock");
  EXPECT_EQ(ostrel::FormVisibility("KvUndercutBlock", 5), 0);
  EXPECT_EQ(ostrel::FormVisibility("KvUndercutBlock", 2), 0);
  EXPECT_EQ(ostrel::FormVisibility("KvUndercutBlock", 1), 1);
  // Starts at -1 so that the 0 checked below has to come from the callback; the return value of
  // CallFunction is checked separately.
  int result = -1;
  EXPECT_EQ(ostrel::CallFunction("KvUndercutBlockCb", 3, &result), 0);
  EXPECT_EQ(result, 0);
}

}  // namespace
