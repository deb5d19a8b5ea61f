// The part model: ids through modeling, new-entity lists, undo, echo, layers, items,
// evaluation, boxes and frames.
#include <algorithm>
#include <cstring>

#include "model_helpers.h"
#include "ostrel/geom.h"

#include <BRepPrimAPI_MakeBox.hxx>

#include "model/RecordSlabs.h"
#include "model/Store.h"

namespace {

constexpr double kPi = 3.14159265358979323846;

// Two boxes: A = [0,10]^3 and B poking out of A's +X side.
struct UnionCase : ModelTest {
  void SetUp() override {
    ModelTest::SetUp();
    a = Box({0, 0, 0}, {10, 10, 10});
    // B measures 10 by 6 by 6, and the half of it beyond x 10 adds 5 * 6 * 6 = 180 to A's 1000.
    // The tests that unite the two rely on these numbers.
    b = Box({5, 2, 2}, {15, 8, 8});
  }
  int a = 0, b = 0;
};

// Ids are compared through picks: four points are chosen that still lie on the same faces after
// the union, and the pick at each point must give the same id before and after.
TEST_F(UnionCase, SurvivingFacesKeepTheirIdsThroughAUnion) {
  const int untouched = Pick(0, 5, 5, VX_CLASS_FACE);    // A's -X side
  // The point (10, 1, 1) lies outside B's footprint of 2 to 8 in y and z, so the union leaves this
  // part of the side in place.
  const int pierced = Pick(10, 1, 1, VX_CLASS_FACE);     // A's +X side, B passes through it
  const int toolEnd = Pick(15, 5, 5, VX_CLASS_FACE);     // B's far end
  // Taken at x 12, beyond A, because the stretch of B's bottom from x 5 to 10 disappears inside A.
  const int toolBottom = Pick(12, 5, 2, VX_CLASS_FACE);  // B's bottom, cut short by the union
  const int count = cvxOpCount();

  int n = 0, *res = nullptr;
  ASSERT_EQ(cvxPartBool2(1, a, 1, &b, &n, &res), 0);
  std::vector<int> results = Take(n, res);
  ASSERT_EQ(results, std::vector<int>{a});

  EXPECT_NEAR(Volume(a), 1000.0 + 5 * 6 * 6, 1e-6);
  EXPECT_FALSE(cvxEntExists(b, VX_CLASS_SHAPE));
  EXPECT_EQ(Pick(0, 5, 5, VX_CLASS_FACE), untouched);
  EXPECT_EQ(Pick(10, 1, 1, VX_CLASS_FACE), pierced);
  EXPECT_EQ(Pick(15, 5, 5, VX_CLASS_FACE), toolEnd);
  EXPECT_EQ(Pick(12, 5, 2, VX_CLASS_FACE), toolBottom);
  int owner = 0;
  ASSERT_EQ(cvxPartInqFaceShape(toolEnd, &owner), 0);
  EXPECT_EQ(owner, a);
  // The base is listed as made by the boolean; no face is new, every one came from A or B.
  EXPECT_EQ(NewSince(count, VX_CLASS_SHAPE), std::vector<int>{a});
  EXPECT_TRUE(NewSince(count, VX_CLASS_FACE).empty());
  // Six faces of A and five of B: B's end at x 5 lies inside A and is gone.
  EXPECT_EQ(Faces(a).size(), 11u);
}

TEST_F(UnionCase, ItemsOfTheShellSurviveAUnion) {
  svxAtItem it{};
  std::strcpy(it.name, "elecName");
  std::strcpy(it.text, "E01");
  it.kind = VX_ITEM_TEXT;
  ASSERT_EQ(cvxShellAtItemSet(a, 0, &it), 0);
  ASSERT_EQ(cvxPartBool(1, a, 1, &b, 0), 0);
  // Only the name is filled in; the text must come from the shape, not from the item that was
  // written above.
  svxAtItem back{};
  std::strcpy(back.name, "elecName");
  ASSERT_EQ(cvxShellAtItemGet(a, 0, &back), 0);
  EXPECT_STREQ(back.text, "E01");
}

// Both refusals must come without side effects: A's faces, B's existence and the list of new
// entities are compared with the state before the calls.
TEST_F(UnionCase, AFailedBooleanChangesNothing) {
  const std::vector<int> before = Faces(a);
  const int count = cvxOpCount();
  int self = a;
  EXPECT_NE(cvxPartBool(1, a, 1, &self, 0), 0);  // a shape cannot be its own tool
  EXPECT_NE(cvxPartBool(9, a, 1, &b, 0), 0);     // no such boolean
  EXPECT_EQ(Faces(a), before);
  EXPECT_TRUE(cvxEntExists(b, VX_CLASS_SHAPE));
  // Class -1 asks for entities of every class, so a stray face or edge of an abandoned result
  // would show up as well.
  EXPECT_TRUE(NewSince(count, -1).empty());
}

// A blank cut by a core that pokes into its bottom: with the final flag 1 the core stays as it
// was (a blank less the core, as the electrode builders make it), with 0 it goes into the cut.
struct CutCase {
  int last;
  bool coreStays;
};

class BlankCut : public ModelTest, public ::testing::WithParamInterface<CutCase> {};

TEST_P(BlankCut, TheFinalFlagDecidesWhetherTheToolStays) {
  const int blank = Box({0, 0, 0}, {20, 20, 10});
  const int core = Box({5, 5, -5}, {15, 15, 5});
  const std::vector<int> coreFaces = Faces(core), coreEdges = Edges(core);
  // Picked at z 8, above the core's top at 5 and on a side the core does not reach, so the cut has
  // no reason to change this face.
  const int blankSide = Pick(0, 10, 8, VX_CLASS_FACE);
  const int count = cvxOpCount();

  ASSERT_EQ(cvxPartBool(2, blank, 1, &core, GetParam().last), 0);
  // The core overlaps the blank by 10 by 10 by 5, from z 0 to 5: 4000 - 500 = 3500, whichever flag
  // is given.
  EXPECT_NEAR(Volume(blank), 4000.0 - 500.0, 1e-6);
  EXPECT_EQ(Pick(0, 10, 8, VX_CLASS_FACE), blankSide);
  EXPECT_EQ(NewSince(count, VX_CLASS_SHAPE), std::vector<int>{blank}) << "exactly one shape is made";
  EXPECT_EQ(cvxEntExists(core, VX_CLASS_SHAPE) != 0, GetParam().coreStays);
  if (GetParam().coreStays) {
    EXPECT_NEAR(Volume(core), 1000.0, 1e-6);
    EXPECT_EQ(Faces(core), coreFaces);
    EXPECT_EQ(Edges(core), coreEdges);
    EXPECT_EQ(Shapes(), (std::vector<int>{blank, core}));
  } else {
    // A used-up core may still live on as the walls of the pocket. For a face that is gone the
    // owner query fails and nothing is checked; one that still answers must belong to the blank.
    for (int f : coreFaces) {
      int owner = 0;
      if (cvxPartInqFaceShape(f, &owner) == 0) EXPECT_EQ(owner, blank) << "a core face kept by the cut";
    }
    EXPECT_EQ(Shapes(), std::vector<int>{blank});
  }
}

INSTANTIATE_TEST_SUITE_P(FinalFlag, BlankCut, ::testing::Values(CutCase{1, true}, CutCase{0, false}));

// What the electrode commands give a target before a boolean: a name tag, an item and a layer.
void MarkAsElectrode(int shape, const char* name) {
  // A failed ASSERT in this helper ends only the helper, not the calling test, so the caller goes
  // on with a partly marked shape and the failure on record.
  ASSERT_EQ(cvxEntSetNameTag(shape, name), 0);
  svxAtItem it{};
  std::strcpy(it.name, "elecName");
  std::strcpy(it.text, name);
  it.kind = VX_ITEM_TEXT;
  ASSERT_EQ(cvxShellAtItemSet(shape, 0, &it), 0);
  // Adding a layer under a name already taken is refused, so the layer is added only when it does
  // not exist yet.
  if (!cvxLayerExists(name)) ASSERT_EQ(cvxLayerAdd(name), 0);
  ASSERT_EQ(cvxLayerAssign(name, 1, &shape), 0);
}

void ExpectMarked(int shape, const char* name) {
  // One buffer serves both reads: the name tag is checked before the layer query overwrites it.
  char text[256] = "";
  ASSERT_EQ(cvxEntName(shape, text), 0);
  EXPECT_STREQ(text, name);
  ASSERT_EQ(cvxEntLayer(shape, text), 0);
  EXPECT_STREQ(text, name);
  svxAtItem back{};
  std::strcpy(back.name, "elecName");
  ASSERT_EQ(cvxShellAtItemGet(shape, 0, &back), 0);
  EXPECT_STREQ(back.text, name);
}

int MakeCone(svxPoint base, double r1, double r2, double height) {
  int id = 0;
  EXPECT_EQ(ostrel::MakeCone(base, {0, 0, 1}, r1, r2, height, &id), 0);
  return id;
}

int MakeCylinder(svxPoint base, double radius, double height) {
  int id = 0;
  EXPECT_EQ(ostrel::MakeCylinder(base, {0, 0, 1}, radius, height, &id), 0);
  return id;
}

// Tools that only touch the target: the kernel leaves the solids apart, in an order of its own.
struct TouchCase {
  const char* what;
  bool onTip;  // a blank on the tip of a pointed boss; otherwise a round boss touched on its side
};

class TouchingUnion : public ModelTest, public ::testing::WithParamInterface<TouchCase> {};

// The target is the newer shape in the tip case and the older one in the side case, so a result
// that took its id from creation order, or from whichever solid the kernel lists first, would fail
// one of the two.
TEST_P(TouchingUnion, IsOneShapeThatKeepsTheTargetsIdNameItemsAndLayer) {
  int target = 0, tool = 0;
  svxPoint farOnTool{};
  double volume = 0;
  if (GetParam().onTip) {
    const int plate = Box({-20, -20, 0}, {20, 20, 10});
    const int boss = MakeCone({0, 0, 10}, 5, 0, 5);
    // The plate takes the boss in and keeps its own id, so plate and boss go into the next union
    // together as one tool.
    ASSERT_EQ(cvxPartBool(1, plate, 1, &boss, 0), 0);
    tool = plate;
    // The cone rises from z 10 to its tip at z 15, exactly where this block's bottom lies: the two
    // share a single point.
    target = Box({-8, -8, 15}, {8, 8, 25});
    farOnTool = {0, 0, 0};
    // Plate 40 * 40 * 10 = 16000, cone pi * 25 * 5 / 3, about 130.9, and block 16 * 16 * 10 =
    // 2560. Nothing overlaps, so the volumes simply add up.
    volume = 16000 + kPi * 25 * 5 / 3 + 2560;
  } else {
    target = MakeCylinder({0, 0, 0}, 5, 10);
    // The box starts at x 5, the radius of the round boss, so they meet along one line.
    tool = Box({5, -5, 0}, {15, 5, 10});
    farOnTool = {15, 0, 5};
    volume = kPi * 25 * 10 + 1000;
  }
  MarkAsElectrode(target, "E01");
  // Picked far from the contact, at the plate's bottom or the box's end, so the same point finds
  // the same face after the union.
  const int toolFace = Pick(farOnTool.x, farOnTool.y, farOnTool.z, VX_CLASS_FACE);
  const int count = cvxOpCount();

  int n = 0, *res = nullptr;
  ASSERT_EQ(cvxPartBool2(1, target, 1, &tool, &n, &res), 0);
  EXPECT_EQ(Take(n, res), std::vector<int>{target});
  EXPECT_EQ(Shapes(), std::vector<int>{target});
  EXPECT_EQ(NewSince(count, VX_CLASS_SHAPE), std::vector<int>{target});
  // Keeping just one of the two separate solids under the target's id would pass the id checks
  // above, but not this one.
  EXPECT_NEAR(Volume(target), volume, 1e-3) << "both solids are in the one shape";
  ExpectMarked(target, "E01");
  EXPECT_EQ(Pick(farOnTool.x, farOnTool.y, farOnTool.z, VX_CLASS_FACE), toolFace);
  int owner = 0;
  ASSERT_EQ(cvxPartInqFaceShape(toolFace, &owner), 0);
  EXPECT_EQ(owner, target);
}

INSTANTIATE_TEST_SUITE_P(Contacts, TouchingUnion,
                         ::testing::Values(TouchCase{"BlankOnATip", true}, TouchCase{"BossTouchedOnItsSide", false}),
                         [](const auto& info) { return std::string(info.param.what); });

// A bar with a pocket, cut in two by a wall: the pocketed piece holds most of the bar's faces
// and carries the bar on, on whichever side it lies.
struct SplitCase {
  const char* what;
  double pocketX, wallX;  // low x of the pocket (6 long) and of the wall (2 thick)
  // Pocket on the far side: the wall at x 6 to 8 leaves 0 to 6, or 600, and 8 to 30, or 2200 less
  // the pocket's 6 * 2 * 5 = 60. On the near side the wall at 20 to 22 leaves 2000 - 60 and 800.
  double mainVolume, restVolume;
};

class SplitCut : public ModelTest, public ::testing::WithParamInterface<SplitCase> {};

TEST_P(SplitCut, TheMainPieceKeepsTheIdAndTheRestIsNew) {
  const SplitCase& c = GetParam();
  const int bar = Box({0, 0, 0}, {30, 10, 10});
  // The tool rises to z 11, past the bar's top at 10, so the pocket is open and its floor lies at
  // z 5, where it is picked later.
  const int pocket = Box({c.pocketX, 4, 5}, {c.pocketX + 6, 6, 11});
  ASSERT_EQ(cvxPartBool(2, bar, 1, &pocket, 0), 0);
  // Marked after the pocket is cut, so the name, item, layer and colour have just one boolean to
  // come through: the split.
  MarkAsElectrode(bar, "Core");
  ASSERT_EQ(cvxEntColorSet(5, 1, &bar), 0);
  const int pocketBottom = Pick(c.pocketX + 3, 5, 5, VX_CLASS_FACE);
  // The wall stands out by 1 beyond the bar in y and z and so cuts right through it.
  const int wall = Box({c.wallX, -1, -1}, {c.wallX + 2, 11, 11});
  const int count = cvxOpCount();

  int n = 0, *res = nullptr;
  ASSERT_EQ(cvxPartBool2(2, bar, 1, &wall, &n, &res), 0);
  const std::vector<int> out = Take(n, res);
  // Fatal, because out[0] and out[1] are read next. The bar has to come first in the result,
  // whichever side it lies on.
  ASSERT_EQ(out.size(), 2u);
  EXPECT_EQ(out[0], bar);
  const int rest = out[1];
  // The wall is the newest shape before the cut, so a higher id shows that the rest got a fresh
  // one and did not inherit the tool's.
  EXPECT_GT(rest, wall);
  EXPECT_EQ(Shapes(), (std::vector<int>{bar, rest}));
  EXPECT_EQ(NewSince(count, VX_CLASS_SHAPE), (std::vector<int>{bar, rest}));
  EXPECT_NEAR(Volume(bar), c.mainVolume, 1e-6);
  EXPECT_NEAR(Volume(rest), c.restVolume, 1e-6);
  ExpectMarked(bar, "Core");
  EXPECT_EQ(Pick(c.pocketX + 3, 5, 5, VX_CLASS_FACE), pocketBottom);
  // The other piece carries layer, items and colour; the name tag stays with the main piece.
  char text[256] = "";
  ASSERT_EQ(cvxEntLayer(rest, text), 0);
  EXPECT_STREQ(text, "Core");
  svxAtItem back{};
  std::strcpy(back.name, "elecName");
  EXPECT_EQ(cvxShellAtItemGet(rest, 0, &back), 0);
  EXPECT_EQ(cvxEntColorGet(rest, nullptr), 5);
  ASSERT_EQ(cvxEntName(rest, text), 0);
  EXPECT_STREQ(text, "");
}

INSTANTIATE_TEST_SUITE_P(Sides, SplitCut,
                         ::testing::Values(SplitCase{"PocketOnTheFarSide", 18, 6, 2200 - 60, 600},
                                           SplitCase{"PocketOnTheNearSide", 4, 20, 2000 - 60, 800}),
                         [](const auto& info) { return std::string(info.param.what); });

// The faces beside the edge and the front face all change their outline, yet a pick on the part
// that stays must still find the old id; only the rounded edge itself disappears.
TEST_F(ModelTest, FilletKeepsTheOtherFacesAndAddsOneFace) {
  const int box = Box({0, 0, 0}, {10, 10, 10});
  const int top = Pick(5, 5, 10, VX_CLASS_FACE);
  const int side = Pick(10, 5, 5, VX_CLASS_FACE);
  const int front = Pick(5, 0, 5, VX_CLASS_FACE);
  const int edge = Pick(10, 5, 10, VX_CLASS_EDGE);  // between top and +X side
  const int farEdge = Pick(0, 5, 0, VX_CLASS_EDGE);
  const int count = cvxOpCount();

  ASSERT_EQ(cvxPartFillet(1, &edge, 2.0), 0);
  // Radius 2 removes a 2 by 2 square less a quarter circle of area pi, times the length 10: (4 -
  // 3.1416) * 10, about 8.58.
  EXPECT_NEAR(Volume(box), 1000.0 - (4.0 - kPi) * 10.0, 1e-6);
  EXPECT_EQ(Pick(5, 5, 10, VX_CLASS_FACE), top);
  EXPECT_EQ(Pick(10, 5, 5, VX_CLASS_FACE), side);
  EXPECT_EQ(Pick(5, 0, 5, VX_CLASS_FACE), front);
  EXPECT_EQ(Pick(0, 5, 0, VX_CLASS_EDGE), farEdge);
  EXPECT_FALSE(cvxEntExists(edge, VX_CLASS_EDGE));
  std::vector<int> fresh = NewSince(count, VX_CLASS_FACE);
  ASSERT_EQ(fresh.size(), 1u);
  // The new face is the round: its point at mid parameters lies at radius 2 from the axis.
  double u[2], v[2];
  svxPoint p, n;
  ASSERT_EQ(cvxFaceParam(fresh[0], u, v), 0);
  ASSERT_EQ(cvxFaceEval(fresh[0], (u[0] + u[1]) / 2, (v[0] + v[1]) / 2, &p, &n), 0);
  // The round's axis runs along Y through x 8 and z 8, that is 2 in from both faces. A normal with
  // positive x and z points away from that axis and out of the material.
  EXPECT_NEAR(std::hypot(p.x - 8, p.z - 8), 2.0, 1e-6);
  EXPECT_GT(n.x, 0);
  EXPECT_GT(n.z, 0);
}

TEST_F(ModelTest, ChamferedBlockKeepsItsOtherEdgesForAFillet) {
  const int box = Box({0, 0, 0}, {10, 10, 10});
  const int chamferEdge = Pick(10, 5, 10, VX_CLASS_EDGE);
  const int filletEdge = Pick(0, 0, 5, VX_CLASS_EDGE);  // a vertical edge far from the chamfer
  ASSERT_EQ(cvxPartChamConst(1, &chamferEdge, 1.0), 0);
  // The chamfer takes a triangle with two sides of 1: half a unit of area times the length 10 is
  // 5.
  EXPECT_NEAR(Volume(box), 1000.0 - 0.5 * 10.0, 1e-6);
  // Checked before its use, because the fillet below works with an id picked before the chamfer.
  ASSERT_TRUE(cvxEntExists(filletEdge, VX_CLASS_EDGE));
  ASSERT_EQ(cvxPartFillet(1, &filletEdge, 1.0), 0);
  // On top of the 5 from the chamfer, the radius 1 round takes (1 - pi / 4) * 10, about 2.15, so
  // about 992.85 remains.
  EXPECT_NEAR(Volume(box), 1000.0 - 5.0 - (1.0 - kPi / 4) * 10.0, 1e-6);
}

// New-entity lists by class after a box, a point and a line, and an erased point.
struct NewListCase {
  int cls;
  size_t count;
};

class NewList : public ModelTest, public ::testing::WithParamInterface<NewListCase> {};

TEST_P(NewList, ListsExactlyTheEntitiesMadeSinceTheCount) {
  // Made before the count is read, so neither this box nor its faces and edges may appear in the
  // list.
  const int before = Box({0, 0, 0}, {1, 1, 1});
  (void)before;
  const int count = cvxOpCount();
  const int box = Box({0, 0, 0}, {10, 10, 10});
  int pt = 0, gone = 0, line = 0;
  svxPoint p{1, 2, 3}, q{4, 5, 6};
  ASSERT_EQ(cvxPartPnt(&p, &pt), 0);
  ASSERT_EQ(cvxPartPnt(&q, &gone), 0);
  ASSERT_EQ(cvxPartLine2pt(&p, &q, &line), 0);
  // Made after the count and gone again before the listing: the list must leave it out, although
  // it was created in the period asked for.
  ASSERT_EQ(cvxPartErase(1, &gone), 0);

  std::vector<int> got = NewSince(count, GetParam().cls);
  EXPECT_EQ(got.size(), GetParam().count);
  EXPECT_TRUE(std::is_sorted(got.begin(), got.end())) << "creation order";
  for (int id : got) {
    EXPECT_NE(id, gone);
    // With class -1 the list mixes classes, so there is no single class to compare with; the total
    // of 21 is 1 shape, 6 faces, 12 edges, 1 point and 1 line.
    if (GetParam().cls != -1) EXPECT_EQ(cvxEntClassNum(id), GetParam().cls);
  }
  // Compares the ids and their order, not just the number.
  if (GetParam().cls == VX_CLASS_FACE) EXPECT_EQ(got, Faces(box));
  if (GetParam().cls == VX_CLASS_POINT) EXPECT_EQ(got, std::vector<int>{pt});
  if (GetParam().cls == VX_CLASS_CURVE_LINE) EXPECT_EQ(got, std::vector<int>{line});
}

INSTANTIATE_TEST_SUITE_P(ByClass, NewList,
                         ::testing::Values(NewListCase{VX_CLASS_SHAPE, 1}, NewListCase{VX_CLASS_FACE, 6},
                                           NewListCase{VX_CLASS_EDGE, 12}, NewListCase{VX_CLASS_POINT, 1},
                                           NewListCase{VX_CLASS_CURVE_LINE, 1}, NewListCase{VX_CLASS_PMI, 0},
                                           NewListCase{-1, 1 + 6 + 12 + 1 + 1}));

// Many shapes made and erased, and an erased one brought back by undo with its old stamp:
// the list still holds exactly what exists, in creation order.
TEST_F(ModelTest, NewListStaysExactThroughErasedAndRestoredShapes) {
  const int count = cvxOpCount();
  const int kept = Box({0, 0, 0}, {10, 10, 10});
  for (int i = 0; i < 100; ++i) {
    int gone = Box({20, 0, 0}, {30, 10, 10});
    ASSERT_EQ(cvxPartErase(1, &gone), 0);
  }
  int restored = Box({40, 0, 0}, {50, 10, 10});
  ASSERT_EQ(cvxPartErase(1, &restored), 0);
  for (int i = 0; i < 50; ++i) {
    int gone = Box({20, 0, 0}, {30, 10, 10});
    ASSERT_EQ(cvxPartErase(1, &gone), 0);
  }
  // Each of the 50 rounds left two steps, the box and its erase, which makes 100; the last of the
  // 101 undoes the erase of the restored box. The 100 rounds before that box are not touched.
  for (int i = 0; i < 101; ++i) ASSERT_EQ(cvxUndoRedo(1), 0);  // back to before the erase of `restored`
  ASSERT_NE(cvxEntClassNum(restored), 0);
  // The restored box keeps the place of its first creation, after the kept one, although it came
  // back last.
  EXPECT_EQ(NewSince(count, VX_CLASS_SHAPE), (std::vector<int>{kept, restored}));
  std::vector<int> faces = Faces(kept), more = Faces(restored);
  faces.insert(faces.end(), more.begin(), more.end());
  EXPECT_EQ(NewSince(count, VX_CLASS_FACE), faces);
}

TEST_F(ModelTest, IdsGrowAndAreNeverReused) {
  const int a = Box({0, 0, 0}, {1, 1, 1});
  ASSERT_EQ(cvxPartErase(1, &a), 0);
  ASSERT_EQ(cvxUndoRedo(1), 0);  // the erase
  ASSERT_EQ(cvxUndoRedo(1), 0);  // the box
  const int b = Box({0, 0, 0}, {1, 1, 1});
  // A box takes 19 ids: 1 shape, 6 faces and 12 edges. The first one held a to a + 18, and undoing
  // it does not give these ids back.
  EXPECT_GT(b, a + 18);  // past the first box's shape, faces and edges
  EXPECT_FALSE(cvxEntExists(a, -1));
}

TEST_F(ModelTest, UndoTakesBackOneBundleWithIdsAndVolume) {
  const int a = Box({0, 0, 0}, {10, 10, 10});
  const std::vector<int> faces = Faces(a), edges = Edges(a);
  const int count = cvxOpCount();

  ASSERT_EQ(cvxUndoBundleStart(), 1);
  const int b = Box({5, 2, 2}, {15, 8, 8});
  ASSERT_EQ(cvxPartBool(1, a, 1, &b, 0), 0);
  svxMatrix m = Translation(0, 0, 50);
  ASSERT_EQ(cvxPartMoveTransform(a, &m), 0);
  ASSERT_EQ(cvxUndoBundleEnd(), 0);
  // Fatal, so that the undo below is only judged when the bundle really changed the part: 1000
  // plus B's 180, and the move leaves the volume alone.
  ASSERT_NEAR(Volume(a), 1180.0, 1e-6);

  // One call has to take back three operations. The volume shows the union is gone, zMin the move,
  // and the missing id b the box.
  ASSERT_EQ(cvxUndoRedo(1), 0);
  EXPECT_NEAR(Volume(a), 1000.0, 1e-6);
  EXPECT_EQ(Faces(a), faces);
  EXPECT_EQ(Edges(a), edges);
  EXPECT_FALSE(cvxEntExists(b, -1));
  EXPECT_EQ(BoxOf(a).zMin, 0.0);
  // The union had listed A as made since the count, so this also checks that the undo brings A's
  // old stamp back.
  EXPECT_TRUE(NewSince(count, -1).empty());
  EXPECT_EQ(Shapes(), std::vector<int>{a});
}

TEST_F(ModelTest, OutsideABundleEachOperationIsOneStep) {
  const int a = Box({0, 0, 0}, {10, 10, 10});
  const int face = Pick(5, 5, 10, VX_CLASS_FACE);
  ASSERT_EQ(cvxEntColorSet(4, 1, &face), 0);
  svxMatrix m = Translation(100, 0, 0);
  ASSERT_EQ(cvxPartMoveTransform(a, &m), 0);

  // Passing 2 still takes back a single step: the move is gone, while the colour set before it
  // must stay until the next call.
  ASSERT_EQ(cvxUndoRedo(2), 0);  // the move
  EXPECT_EQ(BoxOf(a).xMin, 0.0);
  EXPECT_EQ(cvxEntColorGet(face, nullptr), 4);
  ASSERT_EQ(cvxUndoRedo(1), 0);  // the colour
  EXPECT_NE(cvxEntColorGet(face, nullptr), 4);
  EXPECT_TRUE(cvxEntExists(a, VX_CLASS_SHAPE));
}

TEST_F(ModelTest, UndoInsideAFreshBundleTakesBackThePreviousPreview) {
  // A live preview: each new preview bundle first undoes the last one.
  ASSERT_EQ(cvxUndoBundleStart(0), 1);
  const int first = Box({0, 0, 0}, {1, 1, 1});
  ASSERT_EQ(cvxUndoBundleEnd(0), 0);
  ASSERT_EQ(cvxUndoBundleStart(0), 1);
  // The bundle just opened is still empty, so the undo reaches the bundle closed before it and
  // removes the first box. The second box, made afterwards, belongs to the new bundle and stays.
  ASSERT_EQ(cvxUndoRedo(1), 0);
  const int second = Box({0, 0, 0}, {2, 2, 2});
  ASSERT_EQ(cvxUndoBundleEnd(0), 0);
  EXPECT_EQ(Shapes(), std::vector<int>{second});
  EXPECT_FALSE(cvxEntExists(first, -1));
}

TEST_F(ModelTest, ALongSessionStillUndoesItsRecentSteps) {
  // Far more steps than the host keeps: the newest ones undo in order, the oldest stay.
  std::vector<int> points;
  for (int i = 0; i < 1500; ++i) {
    svxPoint p{(double)i, 0, 0};
    int id = 0;
    ASSERT_EQ(cvxPartPnt(&p, &id), 0);
    points.push_back(id);
  }
  int undone = 0;
  while (cvxUndoRedo(1) == 0) {
    ++undone;
    // After the first undo the last of the 1500 points must be gone and the one before it still
    // there, and so on backwards. This pins the order and that each call removes just one point.
    ASSERT_FALSE(cvxEntExists(points[points.size() - undone], VX_CLASS_POINT));
    ASSERT_TRUE(cvxEntExists(points[points.size() - undone - 1], VX_CLASS_POINT));
  }
  // The bounds leave the exact depth of the undo history open: at least 100 steps are kept, but
  // not all 1500.
  EXPECT_GE(undone, 100);
  EXPECT_LT(undone, 1500);
  EXPECT_TRUE(cvxEntExists(points[0], VX_CLASS_POINT));
}

TEST_F(ModelTest, EchoLeavesNothingBehind) {
  const int a = Box({0, 0, 0}, {10, 10, 10});
  const int face = Pick(5, 5, 10, VX_CLASS_FACE);
  const int count = cvxOpCount();
  // Counted beforehand, so that the part may start with any number of layers and the check at the
  // end only compares.
  const size_t layers = [] {
    int n = 0;
    char* names = nullptr;
    cvxLayerList(&n, &names);
    cvxMemFree(names);
    return (size_t)n;
  }();

  cvxEchoStart();
  Box({20, 0, 0}, {30, 10, 10});
  // The echo changes existing things as well as adding new ones: a move, a colour and a layer must
  // all be taken back, not only the new shapes.
  svxMatrix m = Translation(0, 0, 5);
  ASSERT_EQ(cvxPartMoveTransform(a, &m), 0);
  ASSERT_EQ(cvxEntColorSet(1, 1, &face), 0);
  ASSERT_EQ(cvxLayerAdd("preview"), 0);
  ostrel::BeginPreview();  // nests
  Box({40, 0, 0}, {50, 10, 10});
  // A bundle closed inside a preview must not outlive it or leave an undo step of its own.
  cvxUndoBundleStart();
  Box({60, 0, 0}, {70, 10, 10});
  cvxUndoBundleEnd();
  // The original box and those at x 20, 40 and 60. Ending the inner preview removes the last two,
  // the bundled one included.
  EXPECT_EQ(Shapes().size(), 4u);
  ostrel::EndPreview();
  EXPECT_EQ(Shapes().size(), 2u) << "the inner preview is gone, the outer echo not yet";
  cvxEchoEnd();

  EXPECT_EQ(Shapes(), std::vector<int>{a});
  EXPECT_EQ(BoxOf(a).zMin, 0.0);
  EXPECT_NE(cvxEntColorGet(face, nullptr), 1);
  EXPECT_FALSE(cvxLayerExists("preview"));
  EXPECT_TRUE(NewSince(count, -1).empty());
  int n = 0;
  char* names = nullptr;
  cvxLayerList(&n, &names);
  cvxMemFree(names);
  EXPECT_EQ((size_t)n, layers);
  // The echo left no undo step: the next undo takes the box away.
  ASSERT_EQ(cvxUndoRedo(1), 0);
  EXPECT_TRUE(Shapes().empty());
}

// Shapes made one after another without a history operation between them: each undo step,
// echo and failed operation still takes back exactly its own shape, faces and edges.
TEST_F(ModelTest, StepsMadeBackToBackTakeBackOnlyTheirOwnEntities) {
  cvxHistDisable();
  // Lists each shape followed by its faces and edges, 19 ids per box, in the order of the shapes.
  auto everything = [] {
    std::vector<int> ids;
    for (int s : Shapes()) {
      ids.push_back(s);
      for (int f : Faces(s)) ids.push_back(f);
      for (int e : Edges(s)) ids.push_back(e);
    }
    return ids;
  };
  // Counts how many of the ids still exist in any class: 19 means a box is complete, 0 that
  // nothing of it is left behind.
  auto exist = [](const std::vector<int>& ids) {
    int n = 0;
    for (int id : ids) n += cvxEntExists(id, -1) ? 1 : 0;
    return n;
  };
  const int a = Box({0, 0, 0}, {10, 10, 10});
  const std::vector<int> ofA = everything();
  ASSERT_EQ(ofA.size(), 19u);

  const int b = Box({20, 0, 0}, {30, 10, 10});
  std::vector<int> ofB = everything();
  // The first box lists first, so dropping its 19 ids leaves those of the second.
  ofB.erase(ofB.begin(), ofB.begin() + 19);
  ASSERT_EQ(ofB.size(), 19u);
  ASSERT_EQ(ofB[0], b);
  ASSERT_EQ(cvxUndoRedo(1), 0);
  EXPECT_EQ(exist(ofA), 19) << "the undo of the second box took entities of the first";
  EXPECT_EQ(exist(ofB), 0);

  cvxEchoStart();
  const int c = Box({40, 0, 0}, {50, 10, 10});
  cvxEchoEnd();
  EXPECT_FALSE(cvxEntExists(c, -1));
  EXPECT_EQ(exist(ofA), 19) << "the echo took entities of the box before it";
  const std::vector<ostrel::EchoEntity> drawn = ostrel::LastEchoDrawing();
  // The drawing can still be read after the echo has ended, and holds one entry for the box, not
  // one for each face and edge.
  ASSERT_EQ(drawn.size(), 1u);
  EXPECT_EQ(drawn[0].id, c);

  // A bundle in which a later operation fails: the failed one goes, the one before stays.
  ASSERT_EQ(cvxUndoBundleStart(), 1);
  const int d = Box({60, 0, 0}, {70, 10, 10});
  {
    ostrel::model::Store& s = ostrel::model::TheStore();
    // The operation is rolled back when it goes out of scope without a commit. The inner braces
    // make that happen while the bundle is still open, so the roll-back must stop at the box made
    // just before it.
    ostrel::model::Store::Op op(s, "Block", false);
    BRepPrimAPI_MakeBox mk(gp_Pnt(80, 0, 0), gp_Pnt(90, 10, 10));
    s.AddShape(mk.Shape());
  }  // not committed
  ASSERT_EQ(cvxUndoBundleEnd(), 0);
  EXPECT_EQ(Shapes(), (std::vector<int>{a, d}));
  EXPECT_EQ(Faces(d).size(), 6u);
  for (int f : Faces(d)) EXPECT_TRUE(cvxEntExists(f, VX_CLASS_FACE));
  // The whole bundle is one step, so this takes away the box at x 60 and leaves the first box for
  // the next undo.
  ASSERT_EQ(cvxUndoRedo(1), 0);
  EXPECT_EQ(Shapes(), std::vector<int>{a});
  EXPECT_EQ(exist(ofA), 19);
  ASSERT_EQ(cvxUndoRedo(1), 0);
  EXPECT_EQ(exist(ofA), 0);
  cvxHistEnable();
}

// The records of a part come from arenas mapped apart from the heap: they grow with the part
// and go back with it.
TEST_F(ModelTest, RecordArenasGoBackWithThePart) {
  // Starts from an empty part, so that the count of mapped bytes before and after refers to the
  // same state.
  ostrel::ResetModel();
  const size_t before = ostrel::model::SlabMappedBytes();
  // 50 boxes to a row with a pitch of 20 and a width of 10, so none touch. At 19 records a box
  // this makes 38,000 records.
  for (int i = 0; i < 2000; ++i) Box({20.0 * (i % 50), 20.0 * (i / 50), 0}, {20.0 * (i % 50) + 10, 20.0 * (i / 50) + 10, 10});
  // The bound is 4 MiB more than before, a little under the expected size, so small changes to a
  // record do not break the test.
  EXPECT_GE(ostrel::model::SlabMappedBytes(), before + (4u << 20)) << "2,000 boxes hold about 5 MB of records";
  ostrel::ResetModel();
  // Equality, not a bound: a single arena left mapped after the reset would fail here.
  EXPECT_EQ(ostrel::model::SlabMappedBytes(), before);
}

TEST_F(ModelTest, HistoryNamesAreUniqueAndRenamesRefuseTakenNames) {
  Box({0, 0, 0}, {1, 1, 1});
  Box({0, 0, 0}, {2, 2, 2});
  int n = 0, *ops = nullptr;
  ASSERT_EQ(cvxPartHistList(0, &n, &ops), 0);
  std::vector<int> hist = Take(n, ops);
  ASSERT_EQ(hist.size(), 2u);
  EXPECT_EQ(cvxPartHistRename(hist[0], "ElecBlock1", ""), 0);
  EXPECT_NE(cvxPartHistRename(hist[1], "ElecBlock1", ""), 0);
  EXPECT_EQ(cvxPartHistRename(hist[1], "ElecBlock2", ""), 0);
  // 32 characters are already one too many for an operation name; the layer test refuses the same
  // length.
  EXPECT_NE(cvxPartHistRename(hist[1], std::string(32, 'x').c_str(), ""), 0);
  // A bundle is one history operation, the newest last.
  cvxUndoBundleStart();
  Box({0, 0, 0}, {3, 3, 3});
  Box({0, 0, 0}, {4, 4, 4});
  cvxUndoBundleEnd();
  ASSERT_EQ(cvxPartHistList(0, &n, &ops), 0);
  std::vector<int> after = Take(n, ops);
  // Three operations, not four: the two boxes inside the bundle share one, and it is the last in
  // the list.
  ASSERT_EQ(after.size(), 3u);
  EXPECT_EQ(cvxPartHistRename(after.back(), "ElecBlock3", ""), 0);
  EXPECT_NE(cvxPartHistRename(after.back(), "ElecBlock1", ""), 0);
}

// An operation whose own name a rename took already gets the name with a number after it,
// and that name is then its own as well: no other operation may take it.
TEST_F(ModelTest, AnOperationWhoseNameIsTakenNamesItselfApart) {
  Box({0, 0, 0}, {1, 1, 1});
  int n = 0, *ops = nullptr;
  ASSERT_EQ(cvxPartHistList(0, &n, &ops), 0);
  const std::vector<int> first = Take(n, ops);
  ASSERT_EQ(first.size(), 1u);
  // The next operation would be named after its kind and number.
  const std::string next = "Block" + std::to_string(first[0] + 1);
  ASSERT_EQ(cvxPartHistRename(first[0], next.c_str(), ""), 0);
  Box({0, 0, 0}, {2, 2, 2});
  ASSERT_EQ(cvxPartHistList(0, &n, &ops), 0);
  const std::vector<int> both = Take(n, ops);
  ASSERT_EQ(both.size(), 2u);
  // A refused rename is the evidence that the new operation holds this name; once it is renamed to
  // "Moved", the same request goes through.
  EXPECT_NE(cvxPartHistRename(first[0], (next + "_1").c_str(), ""), 0) << "the new operation's name";
  ASSERT_EQ(cvxPartHistRename(both[1], "Moved", ""), 0);
  EXPECT_EQ(cvxPartHistRename(first[0], (next + "_1").c_str(), ""), 0) << "free again after a rename";
}

std::vector<int> HistoryOps() {
  int n = 0, *ops = nullptr;
  EXPECT_EQ(cvxPartHistList(0, &n, &ops), 0);
  // Copied before the host's list is freed; an empty history gives an empty vector.
  std::vector<int> v(ops, ops + n);
  cvxMemFree(ops);
  return v;
}

// True when the name is free: a rename to it is accepted (and then taken back).
bool NameFree(int op, const char* name, const char* own) {
  // The argument own must be the name the operation has at the moment, because it is put back
  // after a successful try. A refused try leaves the operation as it was, so there is nothing to
  // restore.
  if (cvxPartHistRename(op, name, "") != 0) return false;
  EXPECT_EQ(cvxPartHistRename(op, own, ""), 0);
  return true;
}

TEST_F(ModelTest, HistoryOperationsFollowTheirStepsThroughUndoEchoAndTheFile) {
  Box({0, 0, 0}, {1, 1, 1});
  Box({0, 0, 0}, {2, 2, 2});
  const std::vector<int> two = HistoryOps();
  ASSERT_EQ(two.size(), 2u);
  ASSERT_EQ(cvxPartHistRename(two[0], "ElecBlock1", ""), 0);
  ASSERT_EQ(cvxPartHistRename(two[1], "ElecBlock2", ""), 0);

  // A preview and a failed operation leave no operation behind.
  cvxEchoStart();
  Box({0, 0, 0}, {3, 3, 3});
  // While the echo runs, its box does have an operation; it goes only when the echo ends.
  EXPECT_EQ(HistoryOps().size(), 3u);
  cvxEchoEnd();
  const int shape = Shapes()[0];
  // A shape cannot be its own tool, so this boolean fails, and the history must still equal the
  // two operations from before.
  EXPECT_NE(cvxPartBool(1, shape, 1, &shape, 0), 0);
  EXPECT_EQ(HistoryOps(), two);

  // Undo drops the undone step's operation; a rename of an older one outlives it.
  Box({0, 0, 0}, {4, 4, 4});
  const std::vector<int> three = HistoryOps();
  ASSERT_EQ(three.size(), 3u);
  EXPECT_GT(three[2], two[1]);
  ASSERT_EQ(cvxPartHistRename(three[2], "ElecBlock3", ""), 0);
  ASSERT_EQ(cvxUndoRedo(1), 0);
  EXPECT_EQ(HistoryOps(), two);
  EXPECT_FALSE(NameFree(two[0], "ElecBlock2", "ElecBlock1"));
  EXPECT_TRUE(NameFree(two[0], "ElecBlock3", "ElecBlock1")) << "the undone operation's name is free again";
  // The renames since then added no undo step, so this call takes back the second box. The first
  // operation keeps the name it was given after that box was made.
  ASSERT_EQ(cvxUndoRedo(1), 0);
  EXPECT_EQ(HistoryOps(), std::vector<int>{two[0]});
  EXPECT_TRUE(NameFree(two[0], "ElecBlock2", "ElecBlock1"));

  // Saved with the part: ids and names come back, new operations number on above them.
  Box({0, 0, 0}, {5, 5, 5});
  const std::vector<int> saved = HistoryOps();
  ASSERT_EQ(cvxPartHistRename(saved[1], "ElecBlock2", ""), 0);
  SaveAndReopen("hist.o7");
  EXPECT_EQ(HistoryOps(), saved);
  // Each operation is refused the other's name, which shows that both names came back with the
  // file and are still attached to the same ids.
  EXPECT_FALSE(NameFree(saved[1], "ElecBlock1", "ElecBlock2"));
  EXPECT_FALSE(NameFree(saved[0], "ElecBlock2", "ElecBlock1"));
  Box({0, 0, 0}, {6, 6, 6});
  const std::vector<int> reopened = HistoryOps();
  ASSERT_EQ(reopened.size(), 3u);
  EXPECT_GT(reopened[2], saved[1]);
}

TEST_F(ModelTest, LayersKeepHostOrderStatesAndTheActiveLayer) {
  // The names test plain digits, leading zeros and bytes outside ASCII. The last "1" is a literal
  // of its own, because a hex escape takes in every hex digit that follows and would swallow it.
  const std::vector<std::string> added = {"7", "0012", "\xeb\x8f\x84\xeb\xa9\xb4" "1", "Elec"};
  for (const auto& name : added) ASSERT_EQ(cvxLayerAdd(name.c_str()), 0) << name;
  EXPECT_NE(cvxLayerAdd("7"), 0);
  EXPECT_NE(cvxLayerAdd(std::string(32, 'L').c_str()), 0);
  EXPECT_FALSE(cvxLayerExists("elec"));  // case matters

  int n = 0;
  char* names = nullptr;
  ASSERT_EQ(cvxLayerList(&n, &names), 0);
  // The four added layers and one that the part already has. That one fills the first slot of 32
  // bytes, so added[0] is read at offset 32.
  ASSERT_EQ(n, 5);
  for (size_t i = 0; i < added.size(); ++i) EXPECT_EQ(std::string(names + 32 * (i + 1)), added[i]);
  cvxMemFree(names);

  int number = -1;
  // The active layer is set by number, not by name, so the number is looked up first. The box made
  // next must land on that layer.
  ASSERT_EQ(cvxLayerNum("0012", &number), 0);
  ASSERT_EQ(cvxActiveLayerNumSet(number), 0);
  const int box = Box({0, 0, 0}, {1, 1, 1});
  char layer[32];
  ASSERT_EQ(cvxEntLayer(box, layer), 0);
  EXPECT_STREQ(layer, "0012");
  ASSERT_EQ(cvxLayerAssign("Elec", 1, &box), 0);
  // The shape was assigned to the layer, not the face: a face answers with the layer of its shape.
  ASSERT_EQ(cvxEntLayer(Faces(box)[0], layer), 0);
  EXPECT_STREQ(layer, "Elec");
  ASSERT_EQ(cvxLayerInqActive(layer), 0);
  EXPECT_STREQ(layer, "0012");

  int s1 = -1, s2 = -1;
  ASSERT_EQ(cvxLayerStateGet("Elec", &s1, &s2), 0);
  // A layer counts as shown when the first state is not 0 and the second is 0. Both values are
  // noted here, so the same pair can be put back after hiding.
  EXPECT_TRUE(s1 != 0 && s2 == 0);
  ASSERT_EQ(cvxLayerStateSet("Elec", 0, -1), 0);
  int h1 = -1, h2 = -1;
  ASSERT_EQ(cvxLayerStateGet("Elec", &h1, &h2), 0);
  EXPECT_FALSE(h1 != 0 && h2 == 0);
  int none = 0;
  // The only shape lies on the hidden layer, so the pick has nothing to find and fails.
  EXPECT_NE(ostrel::PickNearest(svxPoint{0.5, 0.5, 1}, VX_CLASS_FACE, &none), 0) << "hidden layer";
  ASSERT_EQ(cvxLayerStateSet("Elec", s1, s2), 0);  // restore the noted state
  EXPECT_EQ(Pick(0.5, 0.5, 1, VX_CLASS_FACE) != 0, true);
}

TEST_F(ModelTest, ItemsKeepKindsAndTruncateIntegers) {
  const int box = Box({0, 0, 0}, {1, 1, 1});
  struct Row {
    const char* name;
    int kind;
    const char* text;
    double num;
    double readBack;
  } rows[] = {{"note", VX_ITEM_TEXT, "rough", 0.0, 0.0},
              {"dir", VX_ITEM_INT, "", 3.9, 3.0},
              {"roughGap", VX_ITEM_REAL, "", 0.125, 0.125}};
  for (const auto& r : rows) {
    svxAtItem it{};
    std::strcpy(it.name, r.name);
    std::strcpy(it.text, r.text);
    it.kind = r.kind;
    it.num = r.num;
    ASSERT_EQ(cvxShellAtItemSet(box, 0, &it), 0) << r.name;
  }
  // Read in a second loop, after all three were written, so an item that overwrote another would
  // be noticed. Only the name is filled in before each read.
  for (const auto& r : rows) {
    svxAtItem it{};
    std::strcpy(it.name, r.name);
    ASSERT_EQ(cvxShellAtItemGet(box, 0, &it), 0) << r.name;
    EXPECT_EQ(it.kind, r.kind);
    EXPECT_STREQ(it.text, r.text);
    EXPECT_EQ(it.num, r.readBack);
  }
  svxAtItem missing{};
  std::strcpy(missing.name, "jigId");
  EXPECT_NE(cvxShellAtItemGet(box, 0, &missing), 0);

  svxAtItem part{};
  std::strcpy(part.name, "moldNo");
  // A missing part item is an error that leaves the text empty. The same record, still holding its
  // name, then gets a text and is written.
  EXPECT_NE(cvxPartAtItemGet(0, &part), 0);
  EXPECT_STREQ(part.text, "");
  std::strcpy(part.text, "M-100");
  ASSERT_EQ(cvxPartAtItemSet(0, &part), 0);
  svxAtItem read{};
  std::strcpy(read.name, "moldNo");
  ASSERT_EQ(cvxPartAtItemGet(0, &read), 0);
  EXPECT_STREQ(read.text, "M-100");
}

TEST_F(ModelTest, CopiesGetNewIdsAndCarryItemsColoursLayerAndName) {
  ASSERT_EQ(cvxLayerAdd("E1"), 0);
  const int box = Box({0, 0, 0}, {10, 10, 10});
  ASSERT_EQ(cvxLayerAssign("E1", 1, &box), 0);
  ASSERT_EQ(cvxEntSetNameTag(box, "E01"), 0);
  svxAtItem it{};
  std::strcpy(it.name, "elecSetting");
  it.kind = VX_ITEM_INT;
  it.num = 1;
  ASSERT_EQ(cvxShellAtItemSet(box, 0, &it), 0);
  const int top = Pick(5, 5, 10, VX_CLASS_FACE);
  // The colour is set on the face alone, so the copy must match face to face and not merely take
  // over the shape's own attributes.
  ASSERT_EQ(cvxEntRgbSet(top, 253, 253, 250), 0);

  svxMatrix m = Translation(0, 0, 20);
  int n = 0, *out = nullptr;
  ASSERT_EQ(cvxPartCopyTransformList(1, &box, &m, &n, &out), 0);
  std::vector<int> copies = Take(n, out);
  ASSERT_EQ(copies.size(), 1u);
  const int copy = copies[0];
  EXPECT_GT(copy, box);
  EXPECT_NEAR(BoxOf(copy).zMin, 20.0, 1e-9);
  EXPECT_NEAR(BoxOf(box).zMin, 0.0, 1e-9);
  char text[32];
  ASSERT_EQ(cvxEntLayer(copy, text), 0);
  EXPECT_STREQ(text, "E1");
  ASSERT_EQ(cvxEntName(copy, text), 0);
  EXPECT_STREQ(text, "E01");
  svxAtItem back{};
  std::strcpy(back.name, "elecSetting");
  ASSERT_EQ(cvxShellAtItemGet(copy, 0, &back), 0);
  EXPECT_EQ(back.num, 1.0);
  unsigned char r, g, b;
  // The block's top at z 10 moved by 20, so z 30 is the copy's top.
  ASSERT_EQ(cvxEntRgbGet(Pick(5, 5, 30, VX_CLASS_FACE), &r, &g, &b), 0);
  EXPECT_EQ((int)r, 253);
  EXPECT_EQ((int)g, 253);
  EXPECT_EQ((int)b, 250);
}

TEST_F(ModelTest, CopiedFacesBecomeOneSheetPerConnectedGroup) {
  Box({0, 0, 0}, {10, 10, 10});
  const int top = Pick(5, 5, 10, VX_CLASS_FACE);
  const int side = Pick(10, 5, 5, VX_CLASS_FACE);
  const int bottom = Pick(5, 5, 0, VX_CLASS_FACE);
  // Top and bottom come first although they do not touch. They join one sheet only through the
  // side listed last, so a grouping that looked just at neighbours in the list would give more
  // than one.
  const int faces[] = {top, bottom, side};
  svxMatrix m;
  cvxMatInit(&m);
  int n = 0, *out = nullptr;
  ASSERT_EQ(cvxPartCopyTransformList(3, faces, &m, &n, &out), 0);
  std::vector<int> sheets = Take(n, out);
  ASSERT_EQ(sheets.size(), 1u) << "top, side and bottom are connected through the side";
  EXPECT_EQ(Faces(sheets[0]).size(), 3u);
  // An open sheet encloses nothing, so its volume reads exactly 0.
  EXPECT_EQ(Volume(sheets[0]), 0.0);

  const int apart[] = {top, bottom};
  ASSERT_EQ(cvxPartCopyTransformList(2, apart, &m, &n, &out), 0);
  EXPECT_EQ(Take(n, out).size(), 2u);
}

// Faces erased from a sheet of a block's -X side, bottom and +X side, copied 100 along X, or
// from the block itself: the shape keeps its id and the ids of what stays.
struct FaceEraseCase {
  const char* what;
  bool fromSolid;
  std::vector<svxPoint> erase;   // points on the faces to erase (before the 100 shift of a sheet)
  size_t facesLeft;              // 0: the shape is gone
};

class FaceErase : public ModelTest, public ::testing::WithParamInterface<FaceEraseCase> {};

TEST_P(FaceErase, TakesTheFacesOutOfTheirShapeAndKeepsTheRest) {
  const FaceEraseCase& c = GetParam();
  const int block = Box({0, 0, 0}, {10, 10, 10});
  int shape = block;
  // The shift added to the pick points: 0 on the block, 100 on the sheet, where the same point
  // without it would find a face of the block.
  double dx = 0;
  if (!c.fromSolid) {
    const int faces[] = {Pick(0, 5, 5, VX_CLASS_FACE), Pick(5, 5, 0, VX_CLASS_FACE), Pick(10, 5, 5, VX_CLASS_FACE)};
    svxMatrix m = Translation(100, 0, 0);
    int n = 0, *out = nullptr;
    ASSERT_EQ(cvxPartCopyTransformList(3, faces, &m, &n, &out), 0);
    std::vector<int> sheets = Take(n, out);
    ASSERT_EQ(sheets.size(), 1u);
    shape = sheets[0];
    dx = 100;
  }
  std::vector<int> doomed;
  for (const svxPoint& p : c.erase) doomed.push_back(Pick(p.x + dx, p.y, p.z, VX_CLASS_FACE));
  std::vector<int> staying;
  // Collected in the shape's listing order before the erase, so the later comparison also requires
  // the remaining faces to keep that order.
  for (int f : Faces(shape))
    if (std::find(doomed.begin(), doomed.end(), f) == doomed.end()) staying.push_back(f);
  const int count = cvxOpCount();

  ASSERT_EQ(cvxPartErase((int)doomed.size(), doomed.data()), 0) << c.what;
  for (int f : doomed) EXPECT_FALSE(cvxEntExists(f, -1)) << c.what;
  EXPECT_TRUE(NewSince(count, -1).empty()) << c.what << ": nothing is made by an erase";
  if (c.facesLeft == 0) {
    EXPECT_FALSE(cvxEntExists(shape, VX_CLASS_SHAPE)) << c.what;
    // With its last face gone the shape does not exist any more, so the checks below have nothing
    // to ask about.
    return;
  }
  ASSERT_TRUE(cvxEntExists(shape, VX_CLASS_SHAPE)) << c.what;
  EXPECT_EQ(Faces(shape), staying) << c.what;
  EXPECT_EQ(Faces(shape).size(), c.facesLeft) << c.what;
  EXPECT_EQ(Volume(shape), 0.0) << c.what << ": what is left is a sheet";
  for (int f : staying) {
    int owner = 0;
    ASSERT_EQ(cvxPartInqFaceShape(f, &owner), 0);
    EXPECT_EQ(owner, shape);
    // Each staying edge still answers for its faces; the edges of erased faces alone are gone.
    for (int e : [&] {
           int n = 0, *p = nullptr;
           EXPECT_EQ(cvxPartInqFaceEdges(f, &n, &p), 0);
           return Take(n, p);
         }()) {
      int n = 0, *p = nullptr;
      ASSERT_EQ(cvxPartInqEdgeFaces(e, &n, &p), 0);
      // An edge once shared with an erased face stays if its other face does, but must not name
      // the erased one any longer.
      for (int g : Take(n, p)) EXPECT_NE(std::find(staying.begin(), staying.end(), g), staying.end());
    }
  }
  svxMassProp mass{};
  ASSERT_EQ(cvxPartInqShapeMass(shape, 0, &mass), 0);
  // Two faces left of the sheet give 200, the block without its top 500.
  EXPECT_NEAR(mass.area, 100.0 * c.facesLeft, 1e-6) << c.what << ": every face is 10 by 10";
  ASSERT_EQ(cvxUndoRedo(1), 0);
  for (int f : doomed) EXPECT_TRUE(cvxEntExists(f, VX_CLASS_FACE)) << c.what << ": undo brings the faces back";
}

INSTANTIATE_TEST_SUITE_P(
    SheetAndSolid, FaceErase,
    ::testing::Values(FaceEraseCase{"one side of the sheet", false, {{0, 5, 5}}, 2},
                      FaceEraseCase{"the bottom between the sides", false, {{5, 5, 0}}, 2},
                      FaceEraseCase{"two faces", false, {{0, 5, 5}, {5, 5, 0}}, 1},
                      FaceEraseCase{"every face of the sheet", false, {{0, 5, 5}, {5, 5, 0}, {10, 5, 5}}, 0},
                      FaceEraseCase{"the top of the block", true, {{5, 5, 10}}, 5}));

TEST_F(ModelTest, AnEraseThatNamesAnEdgeChangesNothing) {
  const int block = Box({0, 0, 0}, {10, 10, 10});
  const int point = [] {
    int id = 0;
    svxPoint p{50, 0, 0};
    EXPECT_EQ(cvxPartPnt(&p, &id), 0);
    return id;
  }();
  // The edge, which cannot be erased by itself, comes last: if the ids were erased one after
  // another, the point and the face would be gone before the refusal.
  const int ids[] = {point, Pick(5, 5, 10, VX_CLASS_FACE), Pick(10, 5, 10, VX_CLASS_EDGE)};
  EXPECT_NE(cvxPartErase(3, ids), 0);
  EXPECT_TRUE(cvxEntExists(point, VX_CLASS_POINT));
  EXPECT_TRUE(cvxEntExists(ids[1], VX_CLASS_FACE));
  EXPECT_EQ(Faces(block).size(), 6u);
}

TEST_F(ModelTest, MovesKeepIdsAndBlankingHidesFromPicks) {
  const int box = Box({0, 0, 0}, {10, 10, 10});
  const std::vector<int> faces = Faces(box);
  const int top = Pick(5, 5, 10, VX_CLASS_FACE);
  svxMatrix m = Translation(0, 0, 100);
  ASSERT_EQ(cvxPartMoveTransformList(1, &box, &m), 0);
  EXPECT_EQ(Faces(box), faces);
  EXPECT_EQ(Pick(5, 5, 110, VX_CLASS_FACE), top);
  ASSERT_EQ(cvxEntBlank(0, 1, &box), 0);
  // Blanking names the shape, and its faces count as blanked with it. A first argument of 0 hides
  // and 1 shows again.
  EXPECT_TRUE(cvxEntIsBlanked(top));
  EXPECT_EQ(Shapes(), std::vector<int>{box}) << "blanked shapes are listed too";
  ASSERT_EQ(cvxEntBlank(1, 1, &box), 0);
  EXPECT_FALSE(cvxEntIsBlanked(box));
}

TEST_F(ModelTest, TopologyQueriesShareEdgesBetweenFaces) {
  const int box = Box({0, 0, 0}, {10, 10, 10});
  const int top = Pick(5, 5, 10, VX_CLASS_FACE);
  const int side = Pick(10, 5, 5, VX_CLASS_FACE);
  const int edge = Pick(10, 5, 10, VX_CLASS_EDGE);
  int n = 0, *p = nullptr;
  ASSERT_EQ(cvxPartInqEdgeFaces(edge, &n, &p), 0);
  std::vector<int> faces = Take(n, p);
  // Both lists are sorted, as the order in which an edge names its two faces is not what is
  // tested.
  std::sort(faces.begin(), faces.end());
  std::vector<int> want{top, side};
  std::sort(want.begin(), want.end());
  EXPECT_EQ(faces, want);
  for (int f : {top, side}) {
    ASSERT_EQ(cvxPartInqFaceEdges(f, &n, &p), 0);
    std::vector<int> edges = Take(n, p);
    EXPECT_EQ(edges.size(), 4u);
    // The edge id is the same from both faces: the box has 12 edges, not 24 with one set per face.
    EXPECT_EQ(std::count(edges.begin(), edges.end(), edge), 1);
  }
  EXPECT_EQ(Edges(box).size(), 12u);
  int owner = 0;
  ASSERT_EQ(cvxPartInqEntShape(edge, &owner), 0);
  EXPECT_EQ(owner, box);
  // A face is not accepted where a shape is asked for, and the output pointer, still holding its
  // value from the last query, must be set to null.
  EXPECT_NE(cvxPartInqShapeFaces(top, &n, &p), 0);
  EXPECT_EQ(p, nullptr);
}

struct NormalCase {
  svxPoint at;
  svxPoint outward;
};

class FaceNormal : public ModelTest, public ::testing::WithParamInterface<NormalCase> {};

TEST_P(FaceNormal, PointsOutOfTheMaterial) {
  // Three different lengths, so that a mix-up of axes shows. Each case's point is the centre of
  // its side, which is where the middle of the parameter ranges must land.
  Box({0, 0, 0}, {10, 20, 30});
  const NormalCase& c = GetParam();
  const int face = Pick(c.at.x, c.at.y, c.at.z, VX_CLASS_FACE);
  double u[2], v[2];
  ASSERT_EQ(cvxFaceParam(face, u, v), 0);
  svxPoint p, n;
  ASSERT_EQ(cvxFaceEval(face, (u[0] + u[1]) / 2, (v[0] + v[1]) / 2, &p, &n), 0);
  EXPECT_NEAR(p.x, c.at.x, 1e-9);
  EXPECT_NEAR(p.y, c.at.y, 1e-9);
  EXPECT_NEAR(p.z, c.at.z, 1e-9);
  EXPECT_NEAR(n.x, c.outward.x, 1e-12);
  EXPECT_NEAR(n.y, c.outward.y, 1e-12);
  EXPECT_NEAR(n.z, c.outward.z, 1e-12);
}

INSTANTIATE_TEST_SUITE_P(BoxSides, FaceNormal,
                         ::testing::Values(NormalCase{{0, 10, 15}, {-1, 0, 0}}, NormalCase{{10, 10, 15}, {1, 0, 0}},
                                           NormalCase{{5, 0, 15}, {0, -1, 0}}, NormalCase{{5, 20, 15}, {0, 1, 0}},
                                           NormalCase{{5, 10, 0}, {0, 0, -1}}, NormalCase{{5, 10, 30}, {0, 0, 1}}));

TEST_F(ModelTest, CurvesAndEdgesEvaluateAlongTheirParameters) {
  // The differences are 3, 4 and 0, so the line is 5 long.
  svxPoint a{1, 2, 3}, b{4, 6, 3};
  int line = 0;
  ASSERT_EQ(cvxPartLine2pt(&a, &b, &line), 0);
  EXPECT_EQ(cvxEntClassNum(line), VX_CLASS_CURVE_LINE);
  Box({0, 0, 0}, {10, 10, 10});
  const int edge = Pick(10, 5, 10, VX_CLASS_EDGE);
  struct {
    int id;
    double length;
  } rows[] = {{line, 5.0}, {edge, 10.0}};
  for (const auto& r : rows) {
    double t0, t1, len;
    svxPoint s, e, mid, dir;
    ASSERT_EQ(cvxCrvParam(r.id, &t0, &t1), 0);
    ASSERT_EQ(cvxCrvLen(r.id, &len), 0);
    EXPECT_NEAR(len, r.length, 1e-9);
    ASSERT_EQ(cvxEntEndPnt(r.id, &s, &e), 0);
    EXPECT_NEAR(cvxPntDist(&s, &e), r.length, 1e-9);
    ASSERT_EQ(cvxCrvEval(r.id, (t0 + t1) / 2, &mid, &dir), 0);
    // The middle of the parameter range is the middle of the length here because both curves are
    // straight.
    EXPECT_NEAR(cvxPntDist(&s, &mid), r.length / 2, 1e-9);
    svxPoint chord;
    cvxVecInit(&s, &e, &chord);
    // An angle of 0 means the direction runs from the start point to the end point; a reversed
    // direction would give pi.
    EXPECT_NEAR(cvxVecAngle(&chord, &dir), 0.0, 1e-9);
  }
  double t0, t1;
  const int box = Shapes()[0];
  EXPECT_NE(cvxCrvParam(box, &t0, &t1), 0) << "a shape is no curve";
}

TEST_F(ModelTest, BoxOfARotatedBlockIsExact) {
  svxBoxRec rec{};
  rec.centre = {1, 2, 3};
  rec.len[0] = 10;
  rec.len[1] = 20;
  rec.len[2] = 30;
  std::strcpy(rec.name, "block");
  int box = 0;
  ASSERT_EQ(cvxPartBox(&rec, &box), 0);
  EXPECT_NEAR(Volume(box), 6000.0, 1e-6);
  svxMatrix m;
  cvxMatInit(&m);
  svxPoint c{1, 2, 3}, z{0, 0, 1};
  cvxMatRotate(&m, 30.0, &c, &z);
  ASSERT_EQ(cvxPartMoveTransform(box, &m), 0);
  // Half sizes 5 and 10 turned by 30 degrees: hx = 5 * 0.866 + 10 * 0.5 = 9.33 and hy = 5 * 0.5 +
  // 10 * 0.866 = 11.16. The height is not affected: 3 - 15 = -12 and 3 + 15 = 18.
  const double hx = 5 * std::cos(kPi / 6) + 10 * std::sin(kPi / 6);
  const double hy = 5 * std::sin(kPi / 6) + 10 * std::cos(kPi / 6);
  // The general box query and the one for shapes must agree on the same numbers.
  for (svxBndBox bb : {BoxOf(box), [&] {
         svxBndBox s;
         EXPECT_EQ(cvxPartInqShapeBox(box, 0, &s), 0);
         return s;
       }()}) {
    EXPECT_NEAR(bb.xMin, 1 - hx, 1e-9);
    EXPECT_NEAR(bb.xMax, 1 + hx, 1e-9);
    EXPECT_NEAR(bb.yMin, 2 - hy, 1e-9);
    EXPECT_NEAR(bb.yMax, 2 + hy, 1e-9);
    EXPECT_NEAR(bb.zMin, -12, 1e-9);
    EXPECT_NEAR(bb.zMax, 18, 1e-9);
  }
  // One rotated face: its box is exact too.
  const svxBndBox top = BoxOf(Pick(1, 2, 18, VX_CLASS_FACE));
  EXPECT_NEAR(top.zMin, 18, 1e-9);
  EXPECT_NEAR(top.zMax, 18, 1e-9);
  EXPECT_NEAR(top.xMax, 1 + hx, 1e-9);
}

// The facets of a face as the host hands them out, and their box.
std::vector<svxFacet> FacetsOf(int face) {
  int n = 0;
  svxFacet* f = nullptr;
  EXPECT_EQ(cvxPartInqFaceFacets(face, &n, &f), 0);
  // The facets are copied out before the host's array is freed, so callers own what they get.
  std::vector<svxFacet> out(f, f + n);
  cvxMemFree(f);
  return out;
}
svxBndBox BoxOfFacets(const std::vector<svxFacet>& facets) {
  svxBndBox b;
  // Starts as an inverted box that takes the values of its first point; with no facets it stays
  // inverted.
  cvxBndBoxInit2(&b);
  for (const svxFacet& f : facets)
    for (const svxPoint& p : f.p) cvxBndBoxAdd(&b, &p);
  return b;
}

// Boxes of curved faces and bodies come from their geometry, exact whatever the mesh: the
// wall of a tilted cylinder spans its two circles.
TEST_F(ModelTest, BoxesOfCurvedFacesAreExact) {
  int cyl = 0;
  ASSERT_EQ(ostrel::MakeCylinder({1, 2, 3}, {0, 1, 1}, 5, 20, &cyl), 0);
  // The axis leans 45 degrees in the YZ plane. Along Y and Z each end circle reaches 5 * 0.7071 =
  // 3.54, along X the full 5; the far centre lies 20 * 0.7071 = 14.14 further in both.
  const double s = std::sqrt(0.5), across = 5 * std::sqrt(1 - 0.5);
  // The pick point is 10 along the axis and 5 out at a right angle to it, which puts it on the
  // wall halfway up.
  for (int id : {cyl, Pick(1, 2 + s * 10 + s * 5, 3 + s * 10 - s * 5, VX_CLASS_FACE)}) {
    const svxBndBox b = BoxOf(id);
    EXPECT_NEAR(b.xMin, 1 - 5, 1e-9);
    EXPECT_NEAR(b.xMax, 1 + 5, 1e-9);
    EXPECT_NEAR(b.yMin, 2 - across, 1e-9);
    EXPECT_NEAR(b.yMax, 2 + 20 * s + across, 1e-9);
    EXPECT_NEAR(b.zMin, 3 - across, 1e-9);
    EXPECT_NEAR(b.zMax, 3 + 20 * s + across, 1e-9);
  }
}

// Copies share their source's mesh: a moved copy facets as its source moved, and a turned
// copy still reaches its own extremes along the world axes.
TEST_F(ModelTest, CopiesFacetAlikeAndReachTheirOwnExtent) {
  int boss = 0;
  ASSERT_EQ(ostrel::MakeCylinder({0, 0, 0}, {0, 0, 1}, 12.01, 10, &boss), 0);
  const std::vector<svxFacet> source = FacetsOf(Pick(0, 0, 10, VX_CLASS_FACE));
  const svxMatrix shift = Translation(100, 0, 0);
  int moved = 0;
  ASSERT_EQ(cvxPartCopyTransform(boss, &shift, &moved), 0);
  const std::vector<svxFacet> copy = FacetsOf(Pick(100, 0, 10, VX_CLASS_FACE));
  ASSERT_EQ(copy.size(), source.size());
  // Compared facet by facet and corner by corner, so the copy must have the same mesh in the same
  // order, shifted by 100 in x.
  for (size_t i = 0; i < copy.size(); ++i)
    for (int k = 0; k < 3; ++k) {
      EXPECT_NEAR(copy[i].p[k].x, source[i].p[k].x + 100, 1e-9);
      EXPECT_NEAR(copy[i].p[k].y, source[i].p[k].y, 1e-9);
      EXPECT_NEAR(copy[i].p[k].z, source[i].p[k].z, 1e-9);
    }

  svxMatrix turn;
  cvxMatInit(&turn);
  const svxPoint pivot{0, 50, 0}, z{0, 0, 1};
  cvxMatRotate(&turn, 30, &pivot, &z);
  int turned = 0;
  ASSERT_EQ(cvxPartCopyTransform(boss, &turn, &turned), 0);
  // The centre (0, 0) lies 50 below the pivot (0, 50), so 30 degrees take it to x = 50 * 0.5 = 25
  // and y = 50 - 50 * 0.866 = 6.70.
  const double cx = 50 * std::sin(kPi / 6), cy = 50 - 50 * std::cos(kPi / 6);
  const svxBndBox b = BoxOfFacets(FacetsOf(Pick(cx, cy, 10, VX_CLASS_FACE)));
  // The facets' box reaches the full radius only if mesh points lie at the four world extremes.
  // Points merely turned along with the source would fall short of them.
  EXPECT_NEAR(b.xMin, cx - 12.01, 1e-7);
  EXPECT_NEAR(b.xMax, cx + 12.01, 1e-7);
  EXPECT_NEAR(b.yMin, cy - 12.01, 1e-7);
  EXPECT_NEAR(b.yMax, cy + 12.01, 1e-7);
}

// The mesh is fine in proportion to the shape: a 40 m boss gets as many facets as a 40 mm one,
// not a million.
TEST_F(ModelTest, LargeShapesMeshAsCoarselyAsSmallOnes) {
  std::vector<size_t> counts;
  for (double scale : {1.0, 1000.0}) {
    int boss = 0;
    ASSERT_EQ(ostrel::MakeCylinder({0, 0, 0}, {0, 0, 1}, 20 * scale, 10 * scale, &boss), 0);
    size_t total = 0;
    for (int face : Faces(boss)) total += FacetsOf(face).size();
    counts.push_back(total);
    cvxPartErase(1, &boss);
  }
  EXPECT_EQ(counts[0], counts[1]);
  // A fixed ceiling as well as equality, since two equally excessive meshes would pass the
  // comparison above.
  EXPECT_LE(counts[1], 600u);
}

TEST_F(ModelTest, BoxRecordOrientedByADirection) {
  // Direction along world Y: lengths run along X, Z and Y.
  svxBoxRec rec{};
  rec.oriFlag = 1;
  rec.dir = {0, 1, 0};
  rec.centre = {0, 0, 0};
  rec.len[0] = 2;
  rec.len[1] = 4;
  rec.len[2] = 6;
  int box = 0;
  ASSERT_EQ(cvxPartBox(&rec, &box), 0);
  svxBndBox b = BoxOf(box);
  EXPECT_NEAR(b.xMax - b.xMin, 2, 1e-9);
  EXPECT_NEAR(b.zMax - b.zMin, 4, 1e-9);
  EXPECT_NEAR(b.yMax - b.yMin, 6, 1e-9);
  rec.len[2] = 0;  // a flat box is refused
  // The refused call must also clear the output: box still holds the id of the block made before
  // it.
  EXPECT_NE(cvxPartBox(&rec, &box), 0);
  EXPECT_EQ(box, 0);
}

TEST_F(ModelTest, BoxRecordOnAFaceStandsOnItsOutwardSide) {
  Box({0, 0, 0}, {10, 10, 10});
  const int side = Pick(10, 5, 5, VX_CLASS_FACE);  // normal +X
  svxBoxRec rec{};
  rec.idRef = side;
  // The face lies at x 10 and the third length, 4, runs along its normal. With its centre at x 12
  // the box spans 10 to 14 and just touches the face.
  rec.centre = {12, 5, 5};
  rec.len[0] = 2;
  rec.len[1] = 6;
  rec.len[2] = 4;  // along the face normal
  int box = 0;
  ASSERT_EQ(cvxPartBox(&rec, &box), 0);
  svxBndBox b = BoxOf(box);
  EXPECT_NEAR(b.xMin, 10, 1e-9);
  EXPECT_NEAR(b.xMax, 14, 1e-9);
  rec.idRef = Pick(10, 10, 10, VX_CLASS_EDGE);
  EXPECT_NE(cvxPartBox(&rec, &box), 0) << "an edge is no reference";
}

TEST_F(ModelTest, EmptyBoxesGrowFromTheirFirstPoint) {
  svxBndBox b;
  cvxBndBoxInit2(&b);
  // The minimum starts large and the maximum starts far negative, so the first point replaces both
  // and makes a box of zero size.
  EXPECT_GE(b.xMin, 1e6);
  EXPECT_LE(b.xMax, -1e6);
  svxPoint p{-3, 4, 5}, q{2, -1, 7};
  cvxBndBoxAdd(&b, &p);
  EXPECT_EQ(b.xMin, -3);
  EXPECT_EQ(b.xMax, -3);
  cvxBndBoxAdd(&b, &q);
  EXPECT_EQ(b.xMax, 2);
  EXPECT_EQ(b.yMin, -1);
  EXPECT_EQ(b.zMax, 7);
}

struct RotationCase {
  double angle;
  svxPoint pnt, axis, in, out;
};

class MatRotate : public ::testing::TestWithParam<RotationCase> {};

TEST_P(MatRotate, TurnsByTheRightHandRule) {
  const RotationCase& c = GetParam();
  svxMatrix m;
  cvxMatInit(&m);
  // The matrix starts as the identity, and the point is turned in place, so the inverse below
  // works on the already turned point.
  cvxMatRotate(&m, c.angle, &c.pnt, &c.axis);
  svxPoint p = c.in;
  cvxPntTransform(&m, &p);
  EXPECT_NEAR(p.x, c.out.x, 1e-12);
  EXPECT_NEAR(p.y, c.out.y, 1e-12);
  EXPECT_NEAR(p.z, c.out.z, 1e-12);
  // The inverse takes it back.
  svxMatrix inv;
  ASSERT_EQ(cvxMatInvert(&m, &inv), 0);
  cvxPntTransform(&inv, &p);
  EXPECT_NEAR(p.x, c.in.x, 1e-12);
  EXPECT_NEAR(p.y, c.in.y, 1e-12);
  EXPECT_NEAR(p.z, c.in.z, 1e-12);
}

// The 180 degree case turns about (1, 0, 0) with an axis of length 5, so the axis need not have
// unit length: the origin goes to x 2. A turn of 120 degrees about (1, 1, 1) takes X to Y.
INSTANTIATE_TEST_SUITE_P(
    Axes, MatRotate,
    ::testing::Values(RotationCase{90, {0, 0, 0}, {0, 0, 1}, {1, 0, 0}, {0, 1, 0}},
                      RotationCase{90, {0, 0, 0}, {1, 0, 0}, {0, 1, 0}, {0, 0, 1}},
                      RotationCase{90, {0, 0, 0}, {0, 1, 0}, {0, 0, 1}, {1, 0, 0}},
                      RotationCase{-90, {0, 0, 0}, {0, 0, 1}, {1, 0, 0}, {0, -1, 0}},
                      RotationCase{180, {1, 0, 0}, {0, 0, 5}, {0, 0, 0}, {2, 0, 0}},
                      RotationCase{120, {0, 0, 0}, {1, 1, 1}, {1, 0, 0}, {0, 1, 0}}));

TEST(MatRotateRepeated, SetsTheRotationRatherThanTurningFurther) {
  // A loop that rotates one frame by 1, 2, 3 ... degrees must see each angle itself.
  svxMatrix m;
  cvxMatInit(&m);
  svxPoint o{0, 0, 0}, z{0, 0, 1};
  // The angles are 30, 60 and 90. If they added up, the total would be 180 and the point would end
  // at x -1; the last angle alone takes it to y 1.
  for (int k = 1; k <= 3; ++k) cvxMatRotate(&m, k * 30.0, &o, &z);
  svxPoint p{1, 0, 0};
  cvxPntTransform(&m, &p);
  EXPECT_NEAR(p.x, 0.0, 1e-12);
  EXPECT_NEAR(p.y, 1.0, 1e-12);
}

TEST(Vectors, CrossAngleNormalizeAndProducts) {
  svxPoint x{2, 0, 0}, y{0, 3, 0}, c;
  cvxVecCross(&x, &y, &c);
  EXPECT_EQ(c.z, 6.0);
  EXPECT_NEAR(cvxVecAngle(&x, &y), kPi / 2, 1e-15);
  svxPoint back{-1, 0, 0};
  EXPECT_NEAR(cvxVecAngle(&x, &back), kPi, 1e-15);
  svxPoint zero{0, 0, 0};
  // An angle with a zero vector is reported as 0, while normalizing such a vector is refused.
  EXPECT_EQ(cvxVecAngle(&x, &zero), 0.0);
  EXPECT_NE(cvxVecNormalize(&zero), 0);
  ASSERT_EQ(cvxVecNormalize(&x), 0);
  EXPECT_EQ(x.x, 1.0);
  // b applied first, then a.
  svxMatrix a, b, ab;
  cvxMatInit(&a);
  cvxMatInit(&b);
  svxPoint o{0, 0, 0}, zAxis{0, 0, 1};
  cvxMatRotate(&a, 90, &o, &zAxis);
  b.xx[0][3] = 1;  // translate by +X
  // The origin first moves to (1, 0, 0) and is then turned by 90 degrees to (0, 1, 0). In the
  // other order the turn would leave the origin alone and the result would be (1, 0, 0).
  cvxMatMult(&a, &b, &ab);
  svxPoint p{0, 0, 0};
  cvxPntTransform(&ab, &p);
  EXPECT_NEAR(p.x, 0, 1e-12);
  EXPECT_NEAR(p.y, 1, 1e-12);
}

TEST_F(ModelTest, FailuresAreLoggedAndNothingIsThrown) {
  ostrel::ClearLog();
  // Both outputs start with values that a failed call must replace by 0 and null. The pointer is a
  // marker and is not read through.
  int n = 7, *p = reinterpret_cast<int*>(0x1);
  EXPECT_NE(cvxPartInqShapeFaces(424242, &n, &p), 0);
  EXPECT_EQ(n, 0);
  EXPECT_EQ(p, nullptr);
  const auto log = ostrel::Log();
  EXPECT_TRUE(std::any_of(log.begin(), log.end(), [](const std::string& l) {
    // The function's name and the reason must stand in the same log line.
    return l.find("cvxPartInqShapeFaces") != std::string::npos && l.find("no such entity") != std::string::npos;
  }));
  // A matrix of zeros would flatten the box into a point, so the move must be refused and the box
  // stay where it is.
  svxMatrix flat{};
  int box = Box({0, 0, 0}, {1, 1, 1});
  EXPECT_NE(cvxPartMoveTransform(box, &flat), 0) << "a frame of zero axes";
  EXPECT_EQ(BoxOf(box).xMin, 0.0);
}

}  // namespace
