// Open sheets through the host's surface and solid commands as the electrode builders use
// them: extension at open edges in place or as new sheets, untrimming of listed trims only,
// a blank cut by an extended sheet, faces removed from a cut blank, and solids that share volume.
#include <algorithm>
#include <cmath>
#include <set>
#include <string>
#include <vector>

#include "HostFixture.h"
#include "ModelQueries.h"
#include "host_cmd.h"
#include "ostrel/geom.h"

#define EXPECT_BOX_NEAR(box, x0, x1, y0, y1, z0, z1) \
  do {                                              \
    const svxBndBox b_ = (box);                     \
    EXPECT_NEAR(b_.xMin, x0, 1e-6);                 \
    EXPECT_NEAR(b_.xMax, x1, 1e-6);                 \
    EXPECT_NEAR(b_.yMin, y0, 1e-6);                 \
    EXPECT_NEAR(b_.yMax, y1, 1e-6);                 \
    EXPECT_NEAR(b_.zMin, z0, 1e-6);                 \
    EXPECT_NEAR(b_.zMax, z1, 1e-6);                 \
  } while (0)

namespace {

using model_query::Area;
using model_query::BoxOf;
using model_query::Rectangle;
using model_query::Shapes;
using model_query::Volume;

constexpr double kPi = 3.14159265358979323846;

int Sheet(const std::vector<std::vector<svxPoint>>& polygons) {
  int id = 0;
  EXPECT_EQ(ostrel::MakePlanarSheet(polygons, &id), 0);
  return id;
}

std::vector<int> EdgeFaces(int edge) {
  return IdsFrom([&](int* n, int** ids) { cvxPartInqEdgeFaces(edge, n, ids); });
}

double FaceArea(int face) {
  double a = 0;
  EXPECT_EQ(cvxFaceGetArea(face, 0.001, &a), 0);
  return a;
}

int ShellExt(const std::vector<int>& edges, double distance, Cmd* run = nullptr) {
  Cmd c("CdShellExt");
  c.Ents(2, edges).Num(3, distance, 2).Num(20, 0.0).Num(6, 0.0);
  const int r = c.Exec();
  if (run) *run = c;
  return r;
}

bool Contains(const std::vector<int>& v, int x) { return std::find(v.begin(), v.end(), x) != v.end(); }

class SheetCommands : public HostFixture {
 protected:
  // Floor 0..20 x 0..20 at z 0 facing up, wall at x 0 up to z 10 facing +x: a pocket's floor and
  // wall as one sheet.
  int FloorAndWall() {
    return Sheet({{{0, 0, 0}, {20, 0, 0}, {20, 20, 0}, {0, 20, 0}},
                  {{0, 0, 0}, {0, 20, 0}, {0, 20, 10}, {0, 0, 10}}});
  }
  // The round side of a boss on the Z axis, radius 5, copied as a sheet; the boss goes.
  int RoundSideCopy(int boss) {
    const int side = PickAt({5, 0, 5}, VX_CLASS_FACE);
    int n = 0, *copies = nullptr;
    svxMatrix id;
    cvxMatInit(&id);
    EXPECT_EQ(cvxPartCopyTransformList(1, &side, &id, &n, &copies), 0);
    const int tube = n > 0 ? copies[0] : 0;
    cvxMemFree(copies);
    EXPECT_EQ(cvxPartErase(1, &boss), 0);
    return tube;
  }
  // A flat free-form sheet 0..30 x 0..30 trimmed by the curve, keeping the part at (2, 2).
  int TrimmedSplineSheet(int curve) {
    std::vector<std::vector<svxPoint>> rows;
    for (int i = 0; i < 4; ++i) {
      rows.emplace_back();
      for (int j = 0; j < 4; ++j) rows.back().push_back({10.0 * i, 10.0 * j, 0});
    }
    int sheet = 0;
    EXPECT_EQ(ostrel::MakeSplineSheet(rows, &sheet), 0);
    Cmd trim("FtTrimFcsToCvs");
    trim.Ent(1, sheet).Ent(2, curve).Num(40, 1.0).Num(10, 0.01);
    svxData pick;
    cvxDataZero(&pick);
    pick.isEntity = 1;
    pick.isPickPnt = 1;
    pick.idEntity = sheet;
    pick.pnt = {2, 2, 0};
    cvxDataSet(trim.h, 3, &pick);
    EXPECT_EQ(trim.Exec(), VX_CMD_OK);
    return sheet;
  }
  std::vector<int> OpenEdges(int sheet) {
    std::vector<int> out;
    for (int f : FacesOf(sheet))
      for (int e : EdgesOfFace(f))
        if (EdgeFaces(e).size() == 1) out.push_back(e);
    return out;
  }
};

TEST_F(SheetCommands, ExtensionOfATrimmedFaceKeepsItsHoleItsOtherEdgesAndItsId) {
  // A trapezoid with a square hole, grown past its long edge.
  std::vector<int> curves;
  const svxPoint c[4] = {{0, 0, 0}, {20, 0, 0}, {15, 10, 0}, {5, 10, 0}};
  for (int i = 0; i < 4; ++i) {
    int l = 0;
    ASSERT_EQ(cvxPartLine2pt(&c[i], &c[(i + 1) % 4], &l), 0);
    curves.push_back(l);
  }
  std::vector<int> hole = Rectangle(8, 3, 12, 6, 0);
  curves.insert(curves.end(), hole.begin(), hole.end());
  Cmd trim("FtCrTrimPln");
  trim.Ents(1, curves).Num(6, 0.0);
  ASSERT_EQ(trim.Exec(), VX_CMD_OK);
  const int sheet = trim.New(VX_CLASS_SHAPE).at(0);
  const int face = FacesOf(sheet).at(0);
  const int bottom = PickAt({10, 0, 0}, VX_CLASS_EDGE);
  std::vector<int> kept = EdgesOfFace(face);
  kept.erase(std::find(kept.begin(), kept.end(), bottom));
  ASSERT_NEAR(FaceArea(face), 150 - 12, 1e-6);

  Cmd run("CdShellExt");
  ASSERT_EQ(ShellExt({bottom}, 5.0, &run), VX_CMD_OK);
  EXPECT_TRUE(run.New(VX_CLASS_SHAPE).empty()) << "extended in place";
  EXPECT_EQ(FacesOf(sheet), std::vector<int>{face});
  EXPECT_NEAR(FaceArea(face), 150 - 12 + 20 * 5, 1e-6);
  const svxBndBox b = BoxOf(sheet);
  EXPECT_NEAR(b.yMin, -5, 1e-9);
  EXPECT_NEAR(b.xMin, 0, 1e-9);
  EXPECT_NEAR(b.xMax, 20, 1e-9);
  const std::vector<int> after = EdgesOfFace(face);
  for (int e : kept) EXPECT_TRUE(Contains(after, e)) << "edge " << e << " kept its id";
  EXPECT_EQ(after.size(), 8u + 2u) << "the strip's two sides join the slanted edges";
}

TEST_F(SheetCommands, TwoFacesGrownAtEveryOpenEdgeStayOneSheetWithTheirIds) {
  const int sheet = FloorAndWall();
  const std::vector<int> faces = FacesOf(sheet);
  const int shared = PickAt({0, 10, 0}, VX_CLASS_EDGE);
  ASSERT_EQ(EdgeFaces(shared).size(), 2u);
  Cmd run("CdShellExt");
  ASSERT_EQ(ShellExt(OpenEdges(sheet), 2.0, &run), VX_CMD_OK);
  EXPECT_TRUE(run.New(VX_CLASS_SHAPE).empty());
  EXPECT_EQ(FacesOf(sheet), faces);
  // Floor 22 x 24, wall 24 x 12; the corners are filled square.
  EXPECT_NEAR(Area(sheet), 22 * 24 + 24 * 12, 1e-6);
  EXPECT_EQ(EdgeFaces(shared).size(), 2u) << "the inner edge is still shared, under its id";
  double len = 0;
  cvxCrvLen(shared, &len);
  EXPECT_NEAR(len, 24, 1e-9);
  EXPECT_EQ(OpenEdges(sheet).size(), 6u);
  EXPECT_BOX_NEAR(BoxOf(sheet), 0, 22, -2, 22, 0, 12);
}

TEST_F(SheetCommands, ExtensionThatWouldTearTheSheetComesOutAsNewSheets) {
  // A channel along X: wall at y 0, floor, wall at y 10. Growing the first wall alone at its top
  // and both ends would carry its edge with the floor on past the floor's ends.
  const int sheet = Sheet({{{0, 0, 5}, {30, 0, 5}, {30, 0, 0}, {0, 0, 0}},
                           {{0, 0, 0}, {30, 0, 0}, {30, 10, 0}, {0, 10, 0}},
                           {{0, 10, 0}, {30, 10, 0}, {30, 10, 5}, {0, 10, 5}}});
  const std::vector<int> faces = FacesOf(sheet);
  const double area = Area(sheet);
  const std::vector<int> edges = {PickAt({15, 0, 5}, VX_CLASS_EDGE), PickAt({0, 0, 2.5}, VX_CLASS_EDGE),
                                  PickAt({30, 0, 2.5}, VX_CLASS_EDGE)};
  Cmd run("CdShellExt");
  ASSERT_EQ(ShellExt(edges, 2.0, &run), VX_CMD_OK);
  const std::vector<int> made = run.New(VX_CLASS_SHAPE);
  ASSERT_EQ(made.size(), 1u);
  EXPECT_NEAR(Area(made[0]), 34 * 7, 1e-6);
  EXPECT_EQ(FacesOf(made[0]).size(), 1u);
  EXPECT_NEAR(Area(sheet), area, 1e-9) << "the sheet stays as it was";
  EXPECT_EQ(FacesOf(sheet), faces);

  // The same edges with the floor's ends grown in the same run keep the sheet whole.
  Cmd whole("CdShellExt");
  std::vector<int> withFloor = edges;
  withFloor.push_back(PickAt({0, 5, 0}, VX_CLASS_EDGE));
  withFloor.push_back(PickAt({30, 5, 0}, VX_CLASS_EDGE));
  ASSERT_EQ(ShellExt(withFloor, 2.0, &whole), VX_CMD_OK);
  // The floor's edge with the second wall is carried on by the floor alone: still a tear.
  EXPECT_EQ(whole.New(VX_CLASS_SHAPE).size(), 2u);

  // A face grown at one edge alone runs on past the floor in place: the edge with the floor stays
  // shared under its id, and the part beyond the floor's end is open.
  const int inner = PickAt({15, 0, 0}, VX_CLASS_EDGE);
  const size_t open = OpenEdges(sheet).size();
  Cmd single("CdShellExt");
  ASSERT_EQ(ShellExt({edges[1]}, 2.0, &single), VX_CMD_OK);
  EXPECT_TRUE(single.New(VX_CLASS_SHAPE).empty()) << "extended in place";
  EXPECT_EQ(FacesOf(sheet), faces);
  EXPECT_NEAR(Area(sheet), area + 2 * 5, 1e-6);
  EXPECT_EQ(EdgeFaces(inner).size(), 2u);
  double len = 0;
  cvxCrvLen(inner, &len);
  EXPECT_NEAR(len, 30, 1e-9);
  EXPECT_EQ(OpenEdges(sheet).size(), open + 1);
  EXPECT_TRUE(Contains(OpenEdges(sheet), edges[1])) << "the grown edge keeps its id";
  EXPECT_BOX_NEAR(BoxOf(sheet), -2, 30, 0, 10, 0, 5);
}

TEST_F(SheetCommands, CylinderGrowsAlongItsAxisAndAPlaneFaceAroundItsArc) {
  int cyl = 0;
  ASSERT_EQ(ostrel::MakeCylinder({0, 0, 0}, {0, 0, 1}, 5, 10, &cyl), 0);
  const int tube = RoundSideCopy(cyl);
  ASSERT_GT(tube, 0);
  const int face = FacesOf(tube).at(0);
  const int top = PickAt({5, 0, 10}, VX_CLASS_EDGE);
  ASSERT_EQ(ShellExt({top}, 3.0), VX_CMD_OK);
  EXPECT_EQ(FacesOf(tube), std::vector<int>{face});
  EXPECT_NEAR(Area(tube), 2 * kPi * 5 * 13, 1e-6);
  EXPECT_NEAR(BoxOf(tube).zMax, 13, 1e-9);

  // A half disc grown past its arc is a larger half disc; the diameter runs on along the strip.
  int arc = 0, line = 0;
  ASSERT_EQ(ostrel::MakeArc({50, 0, 0}, {0, 0, 1}, 4, 0, 180, &arc), 0);
  const svxPoint a{54, 0, 0}, b{46, 0, 0};
  ASSERT_EQ(cvxPartLine2pt(&a, &b, &line), 0);
  Cmd trim("FtCrTrimPln");
  trim.Ents(1, {arc, line}).Num(6, 0.0);
  ASSERT_EQ(trim.Exec(), VX_CMD_OK);
  const int half = trim.New(VX_CLASS_SHAPE).at(0);
  const int rim = PickAt({50, 4, 0}, VX_CLASS_EDGE);
  ASSERT_EQ(ShellExt({rim}, 2.0), VX_CMD_OK);
  EXPECT_NEAR(Area(half), kPi * 36 / 2, 1e-3);
  EXPECT_NEAR(BoxOf(half).yMax, 6, 1e-6);
}

TEST_F(SheetCommands, RoundSideCutAtASlantGrowsAtItsBottomCircleOnly) {
  // A boss's round side cut off at a slant: the bottom circle runs along the side's parameter
  // box, the slanted rim does not.
  int boss = 0;
  ASSERT_EQ(ostrel::MakeCylinder({0, 0, 0}, {0, 0, 1}, 5, 20, &boss), 0);
  int cutter = Box({-20, -20, 0}, {20, 20, 20});
  svxMatrix turn;
  cvxMatInit(&turn);
  const svxPoint at{0, 0, 10}, xAxis{1, 0, 0};
  cvxMatRotate(&turn, 30, &at, &xAxis);
  turn.xx[2][3] += 10;
  ASSERT_EQ(cvxPartMoveTransform(cutter, &turn), 0);
  ASSERT_EQ(cvxPartBool(2, boss, 1, &cutter, 0), 0);
  const int tube = RoundSideCopy(boss);
  ASSERT_GT(tube, 0);
  const int face = FacesOf(tube).at(0);
  const double area = Area(tube);
  const double zMax = BoxOf(tube).zMax;
  const int bottom = PickAt({0, 5, 0}, VX_CLASS_EDGE);
  // The rim is the longest edge: the seam is shorter, the circle too.
  int rim = 0;
  double longest = 0;
  for (int e : EdgesOfFace(face)) {
    double len = 0;
    cvxCrvLen(e, &len);
    if (e != bottom && len > longest) longest = len, rim = e;
  }
  ASSERT_GT(longest, 2 * kPi * 5);
  EXPECT_NE(ShellExt({rim}, 3.0), VX_CMD_OK) << "the slanted rim cannot be moved out";
  EXPECT_NEAR(Area(tube), area, 1e-9);
  Cmd run("CdShellExt");
  ASSERT_EQ(ShellExt({bottom}, 3.0, &run), VX_CMD_OK);
  EXPECT_TRUE(run.New(VX_CLASS_SHAPE).empty()) << "extended in place";
  EXPECT_EQ(FacesOf(tube), std::vector<int>{face});
  EXPECT_NEAR(Area(tube), area + 2 * kPi * 5 * 3, 1e-3);
  EXPECT_NEAR(BoxOf(tube).zMin, -3, 1e-6);
  EXPECT_NEAR(BoxOf(tube).zMax, zMax, 1e-6);
  EXPECT_TRUE(Contains(EdgesOfFace(face), rim)) << "the rim keeps its id";
}

TEST_F(SheetCommands, FreeFormFaceGrowsAtASideKeepingItsOtherTrims) {
  // A hole inside the face, or a corner cut off so that the face runs off its parameter box.
  const double r = 1 / std::sqrt(2.0);
  struct Case {
    const char* name;
    svxPoint centre;
    double radius, a0, a1, cutArea;
    svxPoint trimAt, sideAt;
    double xMin, xMax;  // of the grown sheet
  };
  const Case cases[] = {
      {"Hole", {15, 15, 0}, 3, 0, 360, kPi * 9, {18, 15, 0}, {30, 15, 0}, 0, 34},
      {"CornerCut", {30, 0, 0}, 10, 90, 180, kPi * 25, {30 - 10 * r, 10 * r, 0}, {0, 15, 0}, -4, 30},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const int sheet = TrimmedSplineSheet([&] {
      int arc = 0;
      EXPECT_EQ(ostrel::MakeArc(c.centre, {0, 0, 1}, c.radius, c.a0, c.a1, &arc), 0);
      return arc;
    }());
    const int face = FacesOf(sheet).at(0);
    ASSERT_NEAR(FaceArea(face), 900 - c.cutArea, 1e-2);
    const int trim = PickAt(c.trimAt, VX_CLASS_EDGE);
    EXPECT_NE(ShellExt({trim}, 4.0), VX_CMD_OK) << "the trim runs off the box's sides";
    EXPECT_NEAR(FaceArea(face), 900 - c.cutArea, 1e-2);
    Cmd run("CdShellExt");
    ASSERT_EQ(ShellExt({PickAt(c.sideAt, VX_CLASS_EDGE)}, 4.0, &run), VX_CMD_OK);
    EXPECT_TRUE(run.New(VX_CLASS_SHAPE).empty()) << "extended in place";
    EXPECT_EQ(FacesOf(sheet), std::vector<int>{face});
    EXPECT_NEAR(FaceArea(face), 900 - c.cutArea + 4 * 30, 0.5);
    EXPECT_NEAR(BoxOf(sheet).xMin, c.xMin, 1e-3);
    EXPECT_NEAR(BoxOf(sheet).xMax, c.xMax, 1e-3);
    EXPECT_TRUE(Contains(EdgesOfFace(face), trim)) << "the trim keeps its edge and its id";
    cvxPartErase(1, &sheet);
  }
}

TEST_F(SheetCommands, FaceTurnedAgainstItsPlaneGrowsAsOneFace) {
  // A slot's far wall faces back into the slot, against the normal of the plane it lies on.
  const int core = Box({0, 0, 0}, {40, 30, 20});
  int slot = Box({-1, 10, 10}, {41, 20, 25});
  ASSERT_EQ(cvxPartBool(2, core, 1, &slot, 0), 0);
  const int wall = PickAt({20, 20, 15}, VX_CLASS_FACE);
  svxMatrix id;
  cvxMatInit(&id);
  int n = 0, *copies = nullptr;
  ASSERT_EQ(cvxPartCopyTransformList(1, &wall, &id, &n, &copies), 0);
  const int sheet = copies[0];
  cvxMemFree(copies);
  ASSERT_EQ(cvxPartErase(1, &core), 0);
  const int face = FacesOf(sheet).at(0);
  ASSERT_EQ(ShellExt({PickAt({20, 20, 20}, VX_CLASS_EDGE), PickAt({0, 20, 15}, VX_CLASS_EDGE)}, 1.5), VX_CMD_OK);
  EXPECT_NEAR(Area(sheet), 41.5 * 11.5, 1e-6);
  EXPECT_NEAR(FaceNormal(face).y, -1.0, 1e-9) << "it still faces into the slot";
}

TEST_F(SheetCommands, ExtensionRefusesWhatIsNoOpenEdgeAndChangesNothing) {
  const int sheet = FloorAndWall();
  const double area = Area(sheet);
  const int shared = PickAt({0, 10, 0}, VX_CLASS_EDGE);
  const int open = PickAt({20, 10, 0}, VX_CLASS_EDGE);
  int box = Box({50, 0, 0}, {60, 10, 10});
  const int solidEdge = PickAt({55, 0, 0}, VX_CLASS_EDGE);
  for (int result : {ShellExt({shared}, 2.0), ShellExt({open}, 0.0), ShellExt({open}, -1.0),
                     ShellExt({solidEdge}, 2.0)})
    EXPECT_NE(result, VX_CMD_OK);
  EXPECT_NEAR(Area(sheet), area, 1e-9);
  EXPECT_NEAR(Volume(box), 1000, 1e-9);
}

TEST_F(SheetCommands, UntrimTakesAwayOnlyTheListedTrims) {
  // A plane has no bounds of its own: the floor reaches 1000 out past its listed edges, which
  // keep their ids, while its edge with the wall stays shared where the wall is.
  const int sheet = FloorAndWall();
  const int floor = PickAt({10, 10, 0}, VX_CLASS_FACE);
  const int shared = PickAt({0, 10, 0}, VX_CLASS_EDGE);
  const std::vector<int> before = EdgesOfFace(floor);
  std::vector<int> outer;
  for (int e : before)
    if (EdgeFaces(e).size() == 1) outer.push_back(e);
  ASSERT_EQ(outer.size(), 3u);
  Cmd untrim("FtSfUntrim");
  untrim.Ent(1, floor).Ents(2, outer).Num(10, 3.0).Num(11, 0.0);
  ASSERT_EQ(untrim.Exec(), VX_CMD_OK);
  EXPECT_TRUE(untrim.New(VX_CLASS_SHAPE).empty());
  EXPECT_EQ(EdgesOfFace(floor).size(), before.size() + 2) << "the edge with the wall runs on open at both ends";
  for (int e : outer) EXPECT_TRUE(Contains(EdgesOfFace(floor), e)) << "edge " << e << " kept its id";
  svxBndBox grown{};
  ASSERT_EQ(cvxEntBndBox(floor, &grown), 0);
  EXPECT_BOX_NEAR(grown, 0, 1020, -1000, 1020, 0, 0);
  EXPECT_EQ(EdgeFaces(shared).size(), 2u);
  EXPECT_EQ(FacesOf(sheet).size(), 2u);

  // Of two holes only the listed one goes; the other keeps its edges and their ids.
  std::vector<int> curves = Rectangle(100, 0, 140, 20, 0);
  const std::vector<int> h1 = Rectangle(105, 5, 110, 10, 0), h2 = Rectangle(120, 5, 130, 15, 0);
  curves.insert(curves.end(), h1.begin(), h1.end());
  curves.insert(curves.end(), h2.begin(), h2.end());
  Cmd trim("FtCrTrimPln");
  trim.Ents(1, curves).Num(6, 0.0);
  ASSERT_EQ(trim.Exec(), VX_CMD_OK);
  const int plate = trim.New(VX_CLASS_SHAPE).at(0);
  const int face = FacesOf(plate).at(0);
  const int holeEdge = PickAt({107.5, 5, 0}, VX_CLASS_EDGE);
  const std::vector<int> second = {PickAt({125, 5, 0}, VX_CLASS_EDGE), PickAt({125, 15, 0}, VX_CLASS_EDGE),
                                   PickAt({120, 10, 0}, VX_CLASS_EDGE), PickAt({130, 10, 0}, VX_CLASS_EDGE)};
  const size_t count = EdgesOfFace(face).size();
  Cmd one("FtSfUntrim");
  one.Ent(1, face).Ent(2, holeEdge).Num(10, 3.0).Num(11, 0.0);
  ASSERT_EQ(one.Exec(), VX_CMD_OK);
  EXPECT_TRUE(one.New(VX_CLASS_SHAPE).empty());
  EXPECT_EQ(EdgesOfFace(face).size(), count - 4);
  EXPECT_NEAR(Area(plate), 800 - 100, 1e-6);
  const std::vector<int> after = EdgesOfFace(face);
  for (int e : second) EXPECT_TRUE(Contains(after, e));

  // An edge of another face is refused.
  Cmd wrong("FtSfUntrim");
  wrong.Ent(1, face).Ent(2, outer[0]).Num(10, 3.0).Num(11, 0.0);
  EXPECT_NE(wrong.Exec(), VX_CMD_OK);
}

TEST_F(SheetCommands, BlankCutByAnExtendedSheetKeepsTheSideTheSheetFacesAndItsId) {
  const int sheet = FloorAndWall();
  ASSERT_EQ(ShellExt(OpenEdges(sheet), 6.0), VX_CMD_OK);
  const int blank = Box({-1, -1, -1}, {5, 21, 11});
  const int keptFace = PickAt({2, 21, 5}, VX_CLASS_FACE);
  Cmd cut("FtBoolRm");
  cut.Ent(1, blank).Ent(2, sheet).Num(7, 0.0).Num(10, 0.01);
  ASSERT_EQ(cut.Exec(), VX_CMD_OK);
  EXPECT_NEAR(Volume(blank), 5 * 22 * 11, 1e-6);
  EXPECT_BOX_NEAR(BoxOf(blank), 0, 5, -1, 21, 0, 11);
  EXPECT_EQ(PickAt({2, 21, 5}, VX_CLASS_FACE), keptFace);
  EXPECT_TRUE(Contains(cut.New(VX_CLASS_SHAPE), blank)) << "the base is listed as made";
  EXPECT_FALSE(cvxEntExists(sheet, VX_CLASS_SHAPE)) << "the sheet is used up as the body's boundary";

  // A sheet that stops inside the blank does not cut it: the command fails, the blank stays.
  const int short_ = FloorAndWall();
  const int blank2 = Box({-1, -1, -1}, {5, 21, 11});
  Cmd miss("FtBoolRm");
  miss.Ent(1, blank2).Ent(2, short_).Num(7, 0.0).Num(10, 0.01);
  EXPECT_NE(miss.Exec(), VX_CMD_OK);
  EXPECT_NEAR(Volume(blank2), 6 * 22 * 12, 1e-6);
}

TEST_F(SheetCommands, SimplifyTakesTheBlanksSidesOffAPocketElectrode) {
  // Block with a pocket 10..30 x 10..30 x 10..20, and a blank over the pocket less the block.
  const int core = Box({0, 0, 0}, {40, 40, 20});
  int pocket = Box({10, 10, 10}, {30, 30, 25});
  ASSERT_EQ(cvxPartBool(2, core, 1, &pocket, 0), 0);
  const int blank = Box({9, 9, 9}, {31, 31, 21});
  ASSERT_EQ(cvxPartBool(2, blank, 1, &core, 1), 0);
  ASSERT_TRUE(cvxEntExists(core, VX_CLASS_SHAPE)) << "the core stays";
  ASSERT_EQ(cvxPartErase(1, &core), 0);  // its faces lie on the blank's: picks take the blank's
  ASSERT_NEAR(Volume(blank), 22 * 22 * 1 + 20 * 20 * 10, 1e-6);
  const int top = PickAt({20, 20, 21}, VX_CLASS_FACE);
  const int wall = PickAt({10, 20, 15}, VX_CLASS_FACE);
  std::vector<int> surplus = {PickAt({9, 20, 20.5}, VX_CLASS_FACE), PickAt({31, 20, 20.5}, VX_CLASS_FACE),
                              PickAt({20, 9, 20.5}, VX_CLASS_FACE), PickAt({20, 31, 20.5}, VX_CLASS_FACE),
                              PickAt({9.5, 20, 20}, VX_CLASS_FACE)};
  Cmd c("CdSimplify");
  c.Ents(1, surplus).Num(10, 0.01);
  ASSERT_EQ(c.Exec(), VX_CMD_OK);
  EXPECT_NEAR(Volume(blank), 20 * 20 * 11, 1e-6);
  EXPECT_EQ(FacesOf(blank).size(), 6u);
  EXPECT_TRUE(Contains(FacesOf(blank), top));
  EXPECT_TRUE(Contains(FacesOf(blank), wall));
  EXPECT_BOX_NEAR(BoxOf(blank), 10, 30, 10, 30, 10, 21);

  // Faces whose removal leaves a gap nothing can close: the command fails and changes nothing.
  const int cube = Box({100, 0, 0}, {110, 10, 10});
  std::vector<int> all = FacesOf(cube);
  all.pop_back();
  Cmd bad("CdSimplify");
  bad.Ents(1, all).Num(10, 0.01);
  EXPECT_NE(bad.Exec(), VX_CMD_OK);
  EXPECT_NEAR(Volume(cube), 1000, 1e-9);
}

struct Overlap {
  const char* name;
  svxPoint a0, a1;
  int expected;
};
void PrintTo(const Overlap& o, std::ostream* os) { *os << o.name; }

class SolidsShareVolume : public HostFixture, public ::testing::WithParamInterface<Overlap> {};

TEST_P(SolidsShareVolume, OnlyAPositiveCommonVolumeCounts) {
  const Overlap& c = GetParam();
  const int a = Box(c.a0, c.a1);
  const int b = Box({0, 0, 0}, {10, 10, 10});
  EXPECT_EQ(cvxPartIsectShpChk(a, b) != 0, c.expected != 0);
  EXPECT_EQ(cvxPartIsectShpChk(b, a) != 0, c.expected != 0);
}

INSTANTIATE_TEST_SUITE_P(
    Boxes, SolidsShareVolume,
    ::testing::Values(Overlap{"Overlapping", {5, 5, 5}, {15, 15, 15}, 1}, Overlap{"Inside", {2, 2, 2}, {3, 3, 3}, 1},
                      Overlap{"TouchingFaces", {10, 0, 0}, {20, 10, 10}, 0},
                      Overlap{"TouchingEdge", {10, 10, 0}, {20, 20, 10}, 0},
                      Overlap{"Apart", {20, 0, 0}, {30, 10, 10}, 0},
                      Overlap{"ThinSlice", {9.9, 0, 0}, {20, 10, 10}, 1}),
    [](const ::testing::TestParamInfo<Overlap>& i) { return std::string(i.param.name); });

TEST_F(SheetCommands, ShapeCheckIgnoresSheetsAndUnknownIds) {
  const int box = Box({0, 0, 0}, {10, 10, 10});
  const int sheet = FloorAndWall();
  EXPECT_EQ(cvxPartIsectShpChk(box, sheet), 0);
  EXPECT_EQ(cvxPartIsectShpChk(box, 999999), 0);
}

}  // namespace
