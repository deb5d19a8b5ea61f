// Mold setup and the two product moves: frames from faces and directions, quarter and half
// turns, the reference corners, copies beside the product and previews that change nothing.
#include <array>

#include "ostrel/hostctl.h"
#include "test_shape_support.h"

namespace {

// Lines stand in for the product in many of these tests because their two ends show order and
// direction, which the bounding box of a turned block would hide.
class ProductPlaceTest : public ShapePluginTest {
 protected:
  int Line(const svxPoint& a, const svxPoint& b) {
    int id = 0;
    EXPECT_EQ(cvxPartLine2pt(&a, &b, &id), 0);
    return id;
  }
  static std::array<svxPoint, 2> Ends(int crv) {
    std::array<svxPoint, 2> e{};
    EXPECT_EQ(cvxEntEndPnt(crv, &e[0], &e[1]), 0);
    return e;
  }
  static void ExpectPnt(const svxPoint& p, const svxPoint& want, const std::string& what = "") {
    EXPECT_NEAR(p.x, want.x, 1e-6) << what;
    EXPECT_NEAR(p.y, want.y, 1e-6) << what;
    EXPECT_NEAR(p.z, want.z, 1e-6) << what;
  }
  static void ExpectEnds(int crv, const svxPoint& a, const svxPoint& b) {
    const auto e = Ends(crv);
    ExpectPnt(e[0], a, "start");
    ExpectPnt(e[1], b, "end");
  }
  // The face of shape whose outward normal is n.
  static int FaceFacing(int shape, const svxPoint& n) {
    // The normal is taken at parameters (0, 0), which speaks for the whole face as long as it is
    // flat, as on the boxes used here. With no match the failure is recorded and 0 returned, so
    // the test itself runs on.
    for (int f : Faces(shape)) {
      svxPoint p, a;
      if (cvxFaceEval2(f, 0, 0, &p, &a, nullptr, nullptr) == 0 &&
          std::fabs(a.x - n.x) + std::fabs(a.y - n.y) + std::fabs(a.z - n.z) < 1e-9)
        return f;
    }
    ADD_FAILURE() << "no face facing that way";
    return 0;
  }
  // A failed assertion here leaves Press alone; the calling test goes on.
  void Press(int field, int n) { ASSERT_EQ(ostrel::FireCallbackValue(field, n), 0); }
};

// ---- KvMoveProd ----

struct WorldMoveCase {
  // turns are the values sent to field 2 in order, xy and z the choices for fields 3 and 4. start
  // and end are where the line's ends (10, 20, 5) and (50, 60, 25) must land.
  const char* what;
  std::vector<int> turns;
  int xy, z;
  svxPoint start, end;
};

TEST_F(ProductPlaceTest, WorldMovesTurnFirstThenBringTheReferenceToTheOrigin) {
  const std::vector<WorldMoveCase> cases = {
      {"min corner, bottom", {}, 1, 1, {0, 0, 0}, {40, 40, 20}},
      // Half turn about Y: corners (-10, 20, -5) and (-50, 60, -25); reference (-50, 20, -25).
      {"half turn about Y", {4}, 1, 1, {40, 0, 20}, {0, 40, 0}},
      {"only the top to z 0", {}, -1, 0, {10, 20, -20}, {50, 60, 0}},
      // Turn 1 maps (x, y, z) to (x, z, -y), turn 3 then to (y', -x', z'): together (z, -x, -y).
      {"turns 1 then 3, no reference", {1, 3}, -1, 2, {5, -10, -20}, {25, -50, -60}},
      {"centre and top", {}, 4, 0, {-20, -20, -20}, {20, 20, 0}},
      {"max corner, max y", {}, 2, 1, {-40, -40, 0}, {0, 0, 20}},
  };
  for (const WorldMoveCase& c : cases) {
    SCOPED_TRACE(c.what);
    // The line is the diagonal of its bounding box, so its ends span the box the reference is
    // taken from. In the last case the reference is (50, 60, 5), which takes the start to (-40,
    // -40, 0).
    const int line = Line({10, 20, 5}, {50, 60, 25});
    StartCommand("KvMoveProd");
    PickIdsInto(1, {line});
    for (int n : c.turns) Press(2, n);
    ExpectEnds(line, {10, 20, 5}, {50, 60, 25});  // the buttons only preview
    Choose(3, c.xy);
    Choose(4, c.z);
    Preview();
    ExpectEnds(line, {10, 20, 5}, {50, 60, 25});
    Apply();
    ExpectEnds(line, c.start, c.end);
    EndCommand();
    cvxPartErase(1, &line);
  }
}

TEST_F(ProductPlaceTest, WorldMoveStartsAfreshAndAnUnreadProductResetsTheChoices) {
  const int line = Line({10, 20, 5}, {50, 60, 25});
  Var<int>("VgKvMoveProdXYIdx") = 3;  // left from an earlier run, before the form opens
  StartCommand("KvMoveProd");
  EXPECT_EQ(Var<int>("VgKvMoveProdXYIdx"), -1);
  EXPECT_EQ(Var<int>("VgKvMoveProdZIdx"), 0);
  PickIdsInto(1, {line});
  // The pressed number counts from 1 and the stored index from 0, so 2 gives 1.
  Press(5, 2);  // the second reference item: the min corner
  EXPECT_EQ(Var<int>("VgKvMoveProdXYIdx"), 1);
  Press(2, 4);
  Choose(4, 1);
  ASSERT_EQ(ostrel::ClearField(1), 0);
  // With field 1 empty the read fails, and that drops the two choices as well as the half turn
  // pressed above.
  Apply();  // nothing picked
  EXPECT_EQ(Var<int>("VgKvMoveProdXYIdx"), -1);
  EXPECT_EQ(Var<int>("VgKvMoveProdZIdx"), 0);
  ExpectEnds(line, {10, 20, 5}, {50, 60, 25});
  // The turn went with the failed read: the next move is a plain one.
  PickIdsInto(1, {line});
  Choose(3, 1);
  Choose(4, 1);
  Apply();
  // Had the half turn stayed, the start would land at (40, 0, 20), as in the world move table.
  ExpectEnds(line, {0, 0, 0}, {40, 40, 20});
}

// ---- KvMoveProd2 ----

TEST_F(ProductPlaceTest, MovedCopyReplacesTheProductOrStandsBesideIt) {
  // Each pass resets the model, since the shape count below takes in everything there.
  for (int keep : {0, 1}) {
    SCOPED_TRACE(keep);
    ostrel::ResetModel();
    const int product = Box({10, 20, 5}, {50, 60, 25});
    StartCommand("KvMoveProd2");
    Choose(3, 0);
    Tick(9, keep);
    Tick(10, 1);
    PickIdsInto(1, {product});
    Press(7, 2);
    Press(8, 2);
    const int count = cvxOpCount();
    Apply();
    const std::vector<int> shapes = Shapes();
    ASSERT_EQ(shapes.size(), keep ? 2u : 1u);
    // Without keep the result has a new id and the product's id is gone; with keep the product
    // comes first and the copy last.
    EXPECT_EQ(shapes.front() == product, keep == 1);
    ExpectBox(BoxOf(shapes.back()), {0, 40, 0, 40, 0, 20});
    const std::vector<int> lines = NewSince(count, VX_CLASS_CURVE_LINE);
    ASSERT_EQ(lines.size(), 12u);
    svxBndBox around;
    cvxBndBoxInit2(&around);
    for (int l : lines) {
      for (const svxPoint& e : Ends(l)) cvxBndBoxAdd(&around, &e);
    }
    ExpectBox(around, {0, 40, 0, 40, 0, 20});
    EndCommand();
  }
}

TEST_F(ProductPlaceTest, FaceFrameBringsTheBottomInThatFrameToZeroAndPreviewChangesNothing) {
  const int product = Box({0, 0, 10}, {40, 30, 30});
  StartCommand("KvMoveProd2");
  Choose(3, 1);
  Tick(9, 0);
  Tick(10, 0);
  PickIdsInto(1, {product});
  PickIdsInto(4, {FaceFacing(product, {0, 0, 1})});
  Press(3, 2);
  Preview();
  ASSERT_EQ(Shapes(), std::vector<int>{product});
  ExpectBox(BoxOf(product), {0, 40, 0, 30, 10, 30});
  Apply();
  const std::vector<int> shapes = Shapes();
  ASSERT_EQ(shapes.size(), 1u);
  EXPECT_NE(shapes[0], product);
  const svxBndBox b = BoxOf(shapes[0]);
  EXPECT_NEAR(b.zMin, 0, 1e-6);
  EXPECT_NEAR(b.zMax, 20, 1e-6);
}

TEST_F(ProductPlaceTest, PickedPointReferenceNeedsItsPoint) {
  const int product = Box({10, 20, 5}, {50, 60, 25});
  StartCommand("KvMoveProd2");
  Choose(3, 0);
  Tick(9, 0);
  PickIdsInto(1, {product});
  Press(12, 2);
  Apply();  // no point yet: nothing moves
  EXPECT_EQ(Shapes(), std::vector<int>{product});
  PickIdsInto(1, {product});  // the form's picks are cleared after each run
  PointInto(11, {50, 60, 5});
  Press(8, 2);
  Apply();
  ASSERT_EQ(Shapes().size(), 1u);
  // The picked point (50, 60, 5) goes to the origin, so X 10 to 50 becomes -40 to 0, and Y 20 to
  // 60 likewise.
  ExpectBox(BoxOf(Shapes()[0]), {-40, 0, -40, 0, 0, 20});
}

// ---- KvMoldSetup ----

class MoldSetupTest : public ProductPlaceTest {
 protected:
  // Common start: position from the box in field 2, direction from its top face in field 6,
  // copying off. The quarter turn test calls this again after ResetModel, which gives base and
  // line fresh ids.
  void SetUp() override {
    ProductPlaceTest::SetUp();
    base = Box({0, 0, 0}, {100, 80, 40});
    line = Line({10, 20, 5}, {50, 60, 25});
    StartCommand("KvMoldSetup");
    Var<int>("VgKvSetupPosIdx") = 0;
    Var<int>("VgKvSetupDirIdx") = 0;
    Var<int>("VgKvSetupOriCheck") = 0;
    PickIdsInto(2, {base});
    PickIdsInto(6, {FaceFacing(base, {0, 0, 1})});
  }
  int base = 0, line = 0;
};

TEST_F(MoldSetupTest, FaceFrameTurnsTheProductOverAboutXAroundTheBoxCentre) {
  svxPoint p, n, du;
  // The expected points below rest on this u direction, so it is checked first.
  ASSERT_EQ(cvxFaceEval2(FaceFacing(base, {0, 0, 1}), 0, 0, &p, &n, &du, nullptr), 0);
  ExpectPnt(du, {1, 0, 0}, "the top face's u runs along X");
  Preview();
  ExpectEnds(line, {10, 20, 5}, {50, 60, 25});
  // The start lies (-40, -20, -15) from the centre; reversing Y and Z gives (-40, 20, 15).
  Apply();
  // Centre (50, 40, 20); X (1, 0, 0), Y (0, -1, 0), Z (0, 0, -1).
  ExpectEnds(line, {-40, 20, 15}, {0, -20, -5});
  // The base moves along with the line and ends centred on the origin, since its centre is the
  // position.
  ExpectBox(BoxOf(base), {-50, 50, -40, 40, -20, 20});
}

TEST_F(MoldSetupTest, QuarterTurnsStepWrapAndResetWithTheInputs) {
  for (int i = 0; i < 3; ++i) Press(7, 0);
  ExpectEnds(line, {10, 20, 5}, {50, 60, 25});
  Apply();
  // 270 degrees: (x, y) of the placed point becomes (-y, x).
  ExpectEnds(line, {-20, -40, 15}, {20, 0, -5});

  ostrel::ResetModel();
  SetUp();
  // Four quarter turns wrap round to none, so the ends match a run without presses.
  for (int i = 0; i < 4; ++i) Press(7, 0);
  Apply();
  ExpectEnds(line, {-40, 20, 15}, {0, -20, -5});

  ostrel::ResetModel();
  SetUp();
  Press(7, 0);
  // A callback from input field 2 clears the quarter turn made just before.
  Press(2, 0);
  Apply();
  ExpectEnds(line, {-40, 20, 15}, {0, -20, -5});
}

TEST_F(MoldSetupTest, TwoDirectionsIgnoreTheTurnsAndCopiesLeaveTheProduct) {
  Var<int>("VgKvSetupDirIdx") = 1;
  Var<int>("VgKvSetupPosIdx") = 2;
  PointInto(4, {0, 0, 0});
  PointInto(8, {0, 1, 0});
  // This turn must have no effect: with two directions the frame alone places the copy.
  Press(7, 0);
  // X (0, 1, 0), Y (-1, 0, 0), Z (0, 0, 1): (x, y, z) becomes (y, -x, z).
  Var<int>("VgKvSetupOriCheck") = 1;
  const int count = cvxOpCount();
  Apply();
  ExpectEnds(line, {10, 20, 5}, {50, 60, 25});
  const std::vector<int> copies = NewSince(count, VX_CLASS_CURVE_LINE);
  ASSERT_EQ(copies.size(), 1u);
  ExpectEnds(copies[0], {20, -10, 5}, {60, -50, 25});
}

TEST_F(MoldSetupTest, BlankedAndHiddenLayerEntitiesStay) {
  const int blanked = Line({0, 0, 0}, {1, 0, 0});
  cvxEntBlank(0, 1, &blanked);
  const int hidden = Line({0, 0, 0}, {0, 1, 0});
  cvxLayerAdd("Hidden");
  cvxLayerAssign("Hidden", 1, &hidden);
  cvxLayerStateSet("Hidden", 0, 0);
  int n = 0;
  int* ids = nullptr;
  // The list holds the base and the line in the order they were made; the Apply below leaves the
  // two other lines where they are.
  Fn<void (*)(int*, int**)>("GetVisibleEnts")(&n, &ids);
  EXPECT_EQ(Take(n, ids), (std::vector<int>{base, line}));
  Apply();
  ExpectEnds(blanked, {0, 0, 0}, {1, 0, 0});
  ExpectEnds(hidden, {0, 0, 0}, {0, 1, 0});
  ExpectEnds(line, {-40, 20, 15}, {0, -20, -5});
}

TEST_F(MoldSetupTest, UnreadablePositionMovesNothing) {
  Var<int>("VgKvSetupPosIdx") = 1;  // field 3 is empty
  // The direction face is still picked, so the missing position alone stops the move, for the base
  // too.
  Apply();
  ExpectEnds(line, {10, 20, 5}, {50, 60, 25});
  ExpectBox(BoxOf(base), {0, 100, 0, 80, 0, 40});
}

}  // namespace
