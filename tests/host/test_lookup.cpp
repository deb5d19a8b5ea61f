// Listings by class and picks by point: they must see the part exactly as it is after every
// kind of change, undo and preview included.
#include <algorithm>
#include <cstdio>
#include <fstream>
#include <functional>
#include <limits>
#include <map>
#include <set>
#include <tuple>
#include <random>
#include <regex>

#include "FileContents.h"
#include "model_helpers.h"
#include "ostrel/geom.h"

namespace {

struct Placed {
  int id;
  svxPoint lo, hi;
};

// Distance from p to an axis-parallel box: the distance to the solid when p lies outside.
double BoxDistance(const svxPoint& p, const Placed& b) {
  auto axis = [](double v, double lo, double hi) { return v < lo ? lo - v : (v > hi ? v - hi : 0.0); };
  const double dx = axis(p.x, b.lo.x, b.hi.x), dy = axis(p.y, b.lo.y, b.hi.y), dz = axis(p.z, b.lo.z, b.hi.z);
  return std::sqrt(dx * dx + dy * dy + dz * dz);
}

// Many boxes moved, erased, previewed and undone at random (a fixed seed): after each step a
// pick at a random point above them finds the box nearest by construction, and the shape
// listing holds exactly the boxes there are.
TEST_F(ModelTest, PicksAndListingsFollowMovesErasesPreviewsAndUndo) {
  std::mt19937 rng(20240611);
  std::uniform_real_distribution<double> at(0.0, 1000.0), size(1.0, 30.0);
  std::vector<Placed> live;
  auto add = [&] {
    Placed b;
    b.lo = {at(rng), at(rng), at(rng) / 20};
    b.hi = {b.lo.x + size(rng), b.lo.y + size(rng), b.lo.z + size(rng)};
    b.id = Box(b.lo, b.hi);
    live.push_back(b);
  };
  for (int i = 0; i < 300; ++i) add();
  std::vector<std::vector<Placed>> undo;  // the boxes as they were before each step

  auto check = [&](const char* after) {
    SCOPED_TRACE(after);
    for (int k = 0; k < 5; ++k) {
      const svxPoint p{at(rng), at(rng), 120.0};
      const Placed* nearest = nullptr;
      for (const Placed& b : live)
        if (!nearest || BoxDistance(p, b) < BoxDistance(p, *nearest)) nearest = &b;
      ASSERT_EQ(Pick(p.x, p.y, p.z, VX_CLASS_SHAPE), nearest->id) << p.x << " " << p.y;
    }
    std::vector<int> ids;
    for (const Placed& b : live) ids.push_back(b.id);
    std::sort(ids.begin(), ids.end());
    ASSERT_EQ(Shapes(), ids);
  };

  std::uniform_int_distribution<int> action(0, 5);
  for (int step = 0; step < 120; ++step) {
    std::uniform_int_distribution<size_t> any(0, live.size() - 1);
    switch (action(rng)) {
      case 0:
      case 1: {  // a move
        undo.push_back(live);
        Placed& b = live[any(rng)];
        const double dx = at(rng) - b.lo.x, dy = at(rng) - b.lo.y;
        svxMatrix m = Translation(dx, dy, 0);
        ASSERT_EQ(cvxPartMoveTransform(b.id, &m), 0);
        b.lo.x += dx, b.hi.x += dx, b.lo.y += dy, b.hi.y += dy;
        check("a move");
        break;
      }
      case 2: {  // an erase
        undo.push_back(live);
        const size_t k = any(rng);
        ASSERT_EQ(cvxPartErase(1, &live[k].id), 0);
        live.erase(live.begin() + (std::ptrdiff_t)k);
        check("an erase");
        break;
      }
      case 3:  // a new box
        undo.push_back(live);
        add();
        check("a new box");
        break;
      case 4:  // an undo
        if (undo.empty()) break;
        ASSERT_EQ(cvxUndoRedo(1), 0);
        live = undo.back();
        undo.pop_back();
        check("an undo");
        break;
      case 5: {  // a preview that moves, erases and adds, then goes away
        const std::vector<Placed> before = live;
        cvxEchoStart();
        Placed& b = live[any(rng)];
        svxMatrix m = Translation(0, 0, 200);
        ASSERT_EQ(cvxPartMoveTransform(b.id, &m), 0);
        b.lo.z += 200, b.hi.z += 200;
        const size_t k = any(rng);
        ASSERT_EQ(cvxPartErase(1, &live[k].id), 0);
        live.erase(live.begin() + (std::ptrdiff_t)k);
        add();
        check("inside a preview");
        cvxEchoEnd();
        live = before;
        check("after a preview");
        break;
      }
    }
  }
}

TEST_F(ModelTest, PicksTakeTheClassAskedForAndGiveTiesToTheOlderEntity) {
  const int right = Box({10, 0, 0}, {20, 10, 10});
  const int left = Box({0, 0, 0}, {10, 10, 10});
  const int point = Point({10, 5, 10.5});

  EXPECT_EQ(Pick(10, 5, 5, VX_CLASS_SHAPE), right) << "both touch the point";
  EXPECT_EQ(Pick(10, 5, 12, VX_CLASS_SHAPE), right);
  EXPECT_EQ(Pick(10, 5, 11, VX_CLASS_POINT), point);
  EXPECT_EQ(Pick(10, 5, 11, -1), point);
  EXPECT_EQ(Pick(2, 5, 5, -1), left) << "the shape before its faces and edges";
  const int top = Pick(2, 5, 11, VX_CLASS_FACE);
  int owner = 0;
  ASSERT_EQ(cvxPartInqFaceShape(top, &owner), 0);
  EXPECT_EQ(owner, left);

  // Hidden entities are passed over for the next nearest.
  ASSERT_EQ(cvxEntBlank(0, 1, &right), 0);
  EXPECT_EQ(Pick(10, 5, 5, VX_CLASS_SHAPE), left);
  ASSERT_EQ(cvxLayerAdd("hidden"), 0);
  ASSERT_EQ(cvxLayerAssign("hidden", 1, &left), 0);
  ASSERT_EQ(cvxLayerStateSet("hidden", 0, 0), 0);
  int none = 0;
  EXPECT_NE(ostrel::PickNearest(svxPoint{10, 5, 5}, VX_CLASS_SHAPE, &none), 0);
  EXPECT_EQ(none, 0);
}

TEST_F(ModelTest, ListingsAndPicksComeBackWithAPartFile) {
  const int a = Box({0, 0, 0}, {10, 10, 10});
  const int b = Box({50, 0, 0}, {60, 10, 10});
  const int point = Point({100, 0, 0});
  EXPECT_EQ(Pick(55, 5, 20, VX_CLASS_SHAPE), b);
  SaveAndReopen("lookup.o7");
  EXPECT_EQ(Shapes(), (std::vector<int>{a, b}));
  int n = 0, *ids = nullptr;
  ASSERT_EQ(cvxPartInqPoints(&n, &ids), 0);
  EXPECT_EQ(Take(n, ids), std::vector<int>{point});
  EXPECT_EQ(Pick(55, 5, 20, VX_CLASS_SHAPE), b);
  EXPECT_EQ(Pick(5, 5, 20, VX_CLASS_SHAPE), a);
  EXPECT_EQ(Pick(90, 0, 0, -1), point);
}

// A shape lists each of its faces and edges once, however often the body's walk meets it
// (an edge between two faces, a cylinder's seam), and a piece that a body holds twice in
// two places (a copy fused with its source shares the source's pieces) once per place. Each
// listed face or edge is a piece of its own: its box lies where that piece is.
struct ListingCase {
  const char* name;
  std::function<int()> make;
  size_t faces, edges;
  std::vector<double> xs;  // the pieces' boxes start at these x (one body each)
};

void PrintTo(const ListingCase& c, std::ostream* os) { *os << c.name; }

class ShapeListingTest : public ModelTest, public ::testing::WithParamInterface<ListingCase> {};

int Block(double x) {
  int id = 0;
  EXPECT_EQ(ostrel::MakeBox(svxPoint{x, 0, 0}, svxPoint{x + 10, 10, 10}, &id), 0);
  return id;
}

int Cylinder(double x) {
  svxCylRec rec{};
  rec.centre = {x, 5, 0};
  rec.radius = 5;
  rec.height = 10;
  int id = 0;
  EXPECT_EQ(cvxPartCyl(&rec, &id), 0);
  return id;
}

// The shape fused with its own copy moved 50 mm along x.
int FusedWithCopy(int shape) {
  const svxMatrix m = []{
    svxMatrix t;
    cvxMatInit(&t);
    t.xx[0][3] = 50;
    return t;
  }();
  int copy = 0;
  EXPECT_EQ(cvxPartCopyTransform(shape, &m, &copy), 0);
  EXPECT_EQ(cvxPartBool(1, shape, 1, &copy, 0), 0);
  return shape;
}

std::string BoxText(const svxBndBox& b) {
  char t[160];
  std::snprintf(t, sizeof t, "%.3f %.3f %.3f %.3f %.3f %.3f", b.xMin, b.xMax, b.yMin, b.yMax, b.zMin, b.zMax);
  return t;
}

TEST_P(ShapeListingTest, ListsEachPieceOncePerPlace) {
  const ListingCase& c = GetParam();
  const int shape = c.make();
  for (const auto& [what, ids, count] :
       {std::tuple{"faces", Faces(shape), c.faces}, std::tuple{"edges", Edges(shape), c.edges}}) {
    SCOPED_TRACE(what);
    ASSERT_EQ(ids.size(), count);
    std::set<std::string> boxes;
    std::map<double, size_t> perBody;
    for (int id : ids) {
      const svxBndBox b = BoxOf(id);
      boxes.insert(BoxText(b));
      for (double x : c.xs)
        if (b.xMin >= x - 1e-6 && b.xMax <= x + 10 + 1e-6) ++perBody[x];
    }
    EXPECT_EQ(boxes.size(), ids.size()) << "a piece listed twice";
    for (double x : c.xs) EXPECT_EQ(perBody[x], count / c.xs.size()) << "body at x " << x;
  }
  // A face's edges are the ones of its own place.
  for (int f : Faces(shape)) {
    int n = 0, *p = nullptr;
    ASSERT_EQ(cvxPartInqFaceEdges(f, &n, &p), 0);
    const svxBndBox fb = BoxOf(f);
    for (int e : Take(n, p)) {
      const svxBndBox eb = BoxOf(e);
      EXPECT_TRUE(eb.xMin >= fb.xMin - 1e-6 && eb.xMax <= fb.xMax + 1e-6) << "edge " << e << " of face " << f;
    }
  }
}

INSTANTIATE_TEST_SUITE_P(
    Shapes, ShapeListingTest,
    ::testing::Values(
        ListingCase{"Box", [] { return Block(0); }, 6, 12, {0}},
        ListingCase{"Cylinder", [] { return Cylinder(5); }, 3, 3, {0}},
        ListingCase{"BoxAndCopy", [] { return FusedWithCopy(Block(0)); }, 12, 24,
                    {0, 50}},
        ListingCase{"CylinderAndCopy", [] { return FusedWithCopy(Cylinder(5)); }, 6, 6, {0, 50}}),
    [](const auto& info) { return std::string(info.param.name); });

// The faces and edges of a box list in the order the kernel walks the box (faces x-, x+, y-,
// y+, z-, z+; edges face by face, each once where first met): ids are handed out in that
// order, and copies and moves match pieces by their place in it.
TEST_F(ModelTest, ABoxListsItsPiecesInTheKernelsOrder) {
  const int box = Block(0);
  auto boxes = [](const std::vector<int>& ids) {
    std::vector<std::string> out;
    for (int id : ids) out.push_back(BoxText(BoxOf(id)));
    return out;
  };
  const std::vector<std::string> faces{
      "0.000 0.000 0.000 10.000 0.000 10.000",  "10.000 10.000 0.000 10.000 0.000 10.000",
      "0.000 10.000 0.000 0.000 0.000 10.000",  "0.000 10.000 10.000 10.000 0.000 10.000",
      "0.000 10.000 0.000 10.000 0.000 0.000",  "0.000 10.000 0.000 10.000 10.000 10.000"};
  const std::vector<std::string> edges{
      "0.000 0.000 0.000 0.000 0.000 10.000",   "0.000 0.000 0.000 10.000 10.000 10.000",
      "0.000 0.000 10.000 10.000 0.000 10.000", "0.000 0.000 0.000 10.000 0.000 0.000",
      "10.000 10.000 0.000 0.000 0.000 10.000", "10.000 10.000 0.000 10.000 10.000 10.000",
      "10.000 10.000 10.000 10.000 0.000 10.000", "10.000 10.000 0.000 10.000 0.000 0.000",
      "0.000 10.000 0.000 0.000 0.000 0.000",   "0.000 10.000 0.000 0.000 10.000 10.000",
      "0.000 10.000 10.000 10.000 0.000 0.000", "0.000 10.000 10.000 10.000 10.000 10.000"};
  EXPECT_EQ(boxes(Faces(box)), faces);
  EXPECT_EQ(boxes(Edges(box)), edges);
}

// Saves the part, sets the id the file hands out next and opens it again: a part file may
// carry ids far above the ones a session has handed out.
void ReopenWithNextId(const std::string& path, int nextId) {
  ASSERT_EQ(ostrel::SavePart(path), 0);
  const std::string text = std::regex_replace(file_query::Slurp(path), std::regex("\"nextId\": ?[0-9]+"),
                                              "\"nextId\":" + std::to_string(nextId));
  {
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out << text;
  }
  ostrel::ResetModel();
  std::string err;
  ASSERT_EQ(ostrel::OpenPart(path, &err), 0) << err;
}

// A part file may carry ids far above the ones a session has handed out, up to the last id
// there is: records with ids far apart (after a run of neighbouring ones) list in id order,
// through undo, a walk over every record, a save and an open.
struct FarIds {
  const char* name;
  int first;  // the first id handed out after the file is opened
};

void PrintTo(const FarIds& c, std::ostream* os) { *os << c.name; }

class FarIdsTest : public ModelTest, public ::testing::WithParamInterface<FarIds> {};

TEST_P(FarIdsTest, RecordsWithIdsFarApartListInOrder) {
  auto line = [](double y) {
    const svxPoint a{0, y, 0}, b{10, y, 0};
    int id = 0;
    EXPECT_EQ(cvxPartLine2pt(&a, &b, &id), 0);
    return id;
  };
  auto curves = [] {
    int n = 0, *p = nullptr;
    EXPECT_EQ(cvxPartInqCurves(&n, &p), 0);
    return Take(n, p);
  };
  const int nearLine = line(0);
  // More than a few hundred ids before the far ones.
  std::vector<int> near;
  for (int i = 0; i < 15; ++i) near.push_back(Block(20.0 * i));
  auto with = [&](int far) {
    std::vector<int> all = near;
    all.push_back(far);
    return all;
  };
  // 20 ids go to a line and a box (a shape, 6 faces and 12 edges).
  const int farLine = GetParam().first, last = farLine + 19;
  ReopenWithNextId((tmp / "far.o7").string(), farLine);
  if (HasFatalFailure()) return;
  ASSERT_EQ(line(20), farLine);
  const int farBox = Block(500);
  ASSERT_EQ(farBox, farLine + 1);
  ASSERT_EQ(Edges(farBox).back(), last);

  EXPECT_EQ(curves(), (std::vector<int>{nearLine, farLine}));
  EXPECT_EQ(Shapes(), with(farBox));
  int found = 0;
  EXPECT_EQ(cvxEntByName("no such name", &found), 0) << "a walk over every record ends";
  ASSERT_EQ(cvxEntSetNameTag(Edges(farBox).back(), "last"), 0);
  EXPECT_NE(cvxEntByName("last", &found), 0);
  EXPECT_EQ(found, last);
  EXPECT_EQ(Pick(505, 5, 20, VX_CLASS_SHAPE), farBox);

  SaveAndReopen("far-again.o7");
  EXPECT_EQ(curves(), (std::vector<int>{nearLine, farLine}));
  EXPECT_EQ(Shapes(), with(farBox));
  EXPECT_EQ(Edges(farBox).back(), last);
  EXPECT_NE(cvxEntByName("last", &found), 0);
  EXPECT_EQ(found, last);

  // The far records go, and come back with an undo.
  ASSERT_EQ(cvxPartErase(1, &farBox), 0);
  EXPECT_EQ(Shapes(), near);
  EXPECT_EQ(cvxEntByName("last", &found), 0);
  ASSERT_EQ(cvxUndoRedo(1), 0);
  EXPECT_EQ(Shapes(), with(farBox));
  EXPECT_NE(cvxEntByName("last", &found), 0);
  EXPECT_EQ(found, last);

  // Past the last id nothing more is made, and nothing is left half made.
  if (last == std::numeric_limits<int>::max()) {
    int id = -1;
    EXPECT_NE(ostrel::MakeBox(svxPoint{600, 0, 0}, svxPoint{610, 10, 10}, &id), 0);
    EXPECT_EQ(id, 0);
    const svxPoint a{0, 40, 0}, b{10, 40, 0};
    EXPECT_NE(cvxPartLine2pt(&a, &b, &id), 0);
    EXPECT_EQ(Shapes(), with(farBox));
    EXPECT_EQ(curves(), (std::vector<int>{nearLine, farLine}));
    SaveAndReopen("far-full.o7");
    EXPECT_EQ(Shapes(), with(farBox));
  }
}

// A box whose faces and edges would run past the last id is refused whole: none of its
// pieces is left behind, and picks and files work on as before.
TEST_F(ModelTest, ABoxThatRunsPastTheLastIdLeavesNothing) {
  const int first = Block(0);
  const int next = std::numeric_limits<int>::max() - 9;  // room for 10 ids, a box needs 19
  ReopenWithNextId((tmp / "nearly-full.o7").string(), next);
  if (HasFatalFailure()) return;
  int id = -1;
  EXPECT_NE(ostrel::MakeBox(svxPoint{100, 0, 0}, svxPoint{110, 10, 10}, &id), 0);
  EXPECT_EQ(id, 0);
  EXPECT_EQ(Shapes(), std::vector<int>{first});
  for (long long k = next; k <= std::numeric_limits<int>::max(); ++k) EXPECT_FALSE(cvxEntExists((int)k, -1)) << k;
  const std::vector<int> faces = Faces(first);
  for (double x : {5.0, 105.0}) {
    const int picked = Pick(x, 5, 10, VX_CLASS_FACE);
    EXPECT_NE(std::find(faces.begin(), faces.end(), picked), faces.end()) << "a face of the refused box at x " << x;
  }
  EXPECT_EQ(Pick(5, 5, 10, VX_CLASS_SHAPE), first);
  SaveAndReopen("nearly-full-again.o7");
  EXPECT_EQ(Shapes(), std::vector<int>{first});
  EXPECT_EQ(Faces(first).size(), 6u);
}

INSTANTIATE_TEST_SUITE_P(Places, FarIdsTest,
                         ::testing::Values(FarIds{"StartOfABlock", 0x7ff80000}, FarIds{"TheLastIds", 0x7fffffff - 19}),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
