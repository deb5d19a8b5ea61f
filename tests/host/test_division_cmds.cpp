// The division commands: faces divided along curves ("FtDivFcsToCvs") and shapes divided at a
// plane ("FtSolidDiv"); every piece is new and what was divided is gone.
#include <algorithm>
#include <cmath>
#include <cstring>

#include "HostFixture.h"
#include "ModelQueries.h"
#include "host_cmd.h"
#include "ostrel/geom.h"
#include "ostrel/modeling.h"

namespace {

using model_query::Area;
using model_query::Shapes;
using model_query::Volume;

class DivisionCmds : public HostFixture {
 protected:
  static int Line(svxPoint a, svxPoint b) {
    int id = 0;
    EXPECT_EQ(cvxPartLine2pt(&a, &b, &id), 0);
    return id;
  }
  static int CopyOf(int id) {
    svxMatrix m;
    cvxMatInit(&m);
    int copy = 0;
    EXPECT_EQ(cvxPartCopyTransform(id, &m, &copy), 0);
    return copy;
  }
  static int Datum(svxPoint origin, svxPoint normal) {
    svxMatrix m;
    cvxMatPntVec(&origin, &normal, &m);
    int id = 0;
    EXPECT_EQ(cvxPartDatum(&m, &id), 0);
    return id;
  }
  // What one run of "FtDivFcsToCvs" left: its result and the shapes and faces it made.
  struct Division {
    int rc;
    std::vector<int> shapes, faces;
  };
  // "FtDivFcsToCvs" with the numbers a plug-in gives; dir null: curves lying on the faces.
  static Division Divide(const std::vector<int>& faces, const std::vector<int>& curves, const svxPoint* dir) {
    Cmd c("FtDivFcsToCvs");
    c.Ents(1, faces).Ents(2, curves);
    if (dir) c.Dir(9, *dir);
    c.Num(20, 2).Num(12, 0).Num(40, 1).Num(5, 1).Num(25, 1);
    const int rc = c.Exec();
    return {rc, c.New(VX_CLASS_SHAPE), c.New(VX_CLASS_FACE)};
  }
  static int SolidDiv(const std::vector<int>& targets, int plane, std::vector<int>* made = nullptr) {
    cvxCmdMacro("[vxSendEvtOpt,11,0,1,20]", 0);
    cvxCmdMacro("[vxSendEvtOpt,11,0,1,2]", 0);
    Cmd c("FtSolidDiv");
    c.Ents(1, targets).Ent(2, plane).Num(4, 1).Num(8, 1);
    const int rc = c.Exec();
    if (made) *made = c.New(VX_CLASS_SHAPE);
    return rc;
  }
  static double FaceArea(int face) {
    double a = 0;
    EXPECT_EQ(cvxFaceGetArea(face, 0.001, &a), 0);
    return a;
  }
  static std::vector<double> SortedAreas(const std::vector<int>& faces) {
    std::vector<double> a;
    for (int f : faces) a.push_back(FaceArea(f));
    std::sort(a.begin(), a.end());
    return a;
  }
  static std::string LayerOf(int id) {
    char name[32] = {};
    EXPECT_EQ(cvxEntLayer(id, name), 0);
    return name;
  }
  static void PutOnLayerWithColour(int shape, const char* layer, int colour) {
    ASSERT_EQ(cvxLayerAdd(layer), 0);
    ASSERT_EQ(cvxLayerAssign(layer, 1, &shape), 0);
    ASSERT_EQ(cvxEntColorSet(colour, 1, &shape), 0);
    svxAtItem item{};
    std::strcpy(item.name, "owner");
    std::strcpy(item.text, "mold");
    item.kind = VX_ITEM_TEXT;
    ASSERT_EQ(cvxShellAtItemSet(shape, 0, &item), 0);
  }
  static void ExpectCarried(int piece, const char* layer, int colour) {
    EXPECT_EQ(LayerOf(piece), layer);
    EXPECT_EQ(cvxEntColorGet(piece, nullptr), colour);
    svxAtItem got{};
    std::strcpy(got.name, "owner");
    EXPECT_EQ(cvxShellAtItemGet(piece, 0, &got), 0);
    EXPECT_STREQ(got.text, "mold");
  }
};

// The top of a 10 x 20 x 5 block, copied, divided by a line above it swept down along Z.
TEST_F(DivisionCmds, SweptLineDividesACopiedFaceIntoSheetsOfTheirOwn) {
  const int block = Box({0, 0, 0}, {10, 20, 5});
  const int copy = CopyOf(PickAt({5, 10, 5}, VX_CLASS_FACE));
  PutOnLayerWithColour(copy, "cut", 5);
  const int line = Line({3, -5, 50}, {3, 25, 50});
  const svxPoint down{0, 0, -1};
  const Division d = Divide({copy}, {line}, &down);
  ASSERT_EQ(d.rc, VX_CMD_OK);

  EXPECT_FALSE(cvxEntExists(copy, VX_CLASS_SHAPE)) << "the divided sheet is gone";
  const std::vector<int>& sheets = d.shapes;
  ASSERT_EQ(sheets.size(), 2u);
  ASSERT_EQ(d.faces.size(), 2u);
  const std::vector<double> areas = SortedAreas(d.faces);
  EXPECT_NEAR(areas[0], 60, 1e-6);
  EXPECT_NEAR(areas[1], 140, 1e-6);
  for (int s : sheets) {
    EXPECT_EQ(FacesOf(s).size(), 1u);
    ExpectCarried(s, "cut", 5);
  }
  EXPECT_TRUE(cvxEntExists(line, -1)) << "the curve is only the tool";
  EXPECT_NEAR(Volume(block), 1000, 1e-6);
  EXPECT_EQ(FacesOf(block).size(), 6u);
}

// A face of a solid divides in place: the solid stays whole, the face gives way to two new faces,
// and its neighbours keep their ids.
TEST_F(DivisionCmds, FaceOfASolidDividesInPlace) {
  const int block = Box({0, 0, 0}, {10, 20, 5});
  const int top = PickAt({5, 10, 5}, VX_CLASS_FACE);
  std::vector<int> others = FacesOf(block);
  others.erase(std::find(others.begin(), others.end(), top));
  const svxPoint down{0, 0, 1};  // either way along the line of sight
  const Division d = Divide({top}, {Line({-5, 7, 30}, {15, 7, 30})}, &down);
  ASSERT_EQ(d.rc, VX_CMD_OK);

  EXPECT_FALSE(cvxEntExists(top, VX_CLASS_FACE));
  EXPECT_TRUE(d.shapes.empty()) << "no new shape";
  const std::vector<int>& pieces = d.faces;
  ASSERT_EQ(pieces.size(), 2u);
  const std::vector<double> areas = SortedAreas(pieces);
  EXPECT_NEAR(areas[0], 70, 1e-6);
  EXPECT_NEAR(areas[1], 130, 1e-6);
  const std::vector<int> now = FacesOf(block);
  EXPECT_EQ(now.size(), 7u);
  for (int f : others) EXPECT_NE(std::find(now.begin(), now.end(), f), now.end()) << "face " << f;
  EXPECT_NEAR(Volume(block), 1000, 1e-6) << "still a closed solid";
  ASSERT_EQ(cvxUndoRedo(1), 0);
  EXPECT_TRUE(cvxEntExists(top, VX_CLASS_FACE));
}

// Curves lying on the face (no direction): a circle cuts a disc out of a 20 x 20 sheet; the
// outer piece has the rectangle and the circle for edges.
TEST_F(DivisionCmds, ClosedCurveOnTheFaceCutsOutAPatch) {
  Box({0, 0, 0}, {20, 20, 5});
  const int sheet = CopyOf(PickAt({10, 10, 5}, VX_CLASS_FACE));
  svxMatrix at;
  cvxMatInit(&at);
  at.xx[0][3] = 10, at.xx[1][3] = 10, at.xx[2][3] = 5;
  int circle = 0;
  ASSERT_EQ(cvxPartCirRad(&at, 3, &circle), 0);
  const Division d = Divide({FacesOf(sheet).at(0)}, {circle}, nullptr);
  ASSERT_EQ(d.rc, VX_CMD_OK);
  std::vector<int> pieces = d.faces;
  ASSERT_EQ(pieces.size(), 2u);
  std::sort(pieces.begin(), pieces.end(), [](int a, int b) { return FaceArea(a) < FaceArea(b); });
  EXPECT_NEAR(FaceArea(pieces[0]), M_PI * 9, 0.01);
  EXPECT_NEAR(FaceArea(pieces[1]), 400 - M_PI * 9, 0.01);
  EXPECT_LT(EdgesOfFace(pieces[0]).size(), EdgesOfFace(pieces[1]).size());
}

// The hole of a face covered again: the face grown over its hole, then divided along the
// hole's edges, which lie on it; the enlarged face gives way to the patch and the outer piece.
TEST_F(DivisionCmds, EnlargedFaceDividesAlongTheHoleEdges) {
  const int plate = Box({0, 0, 0}, {20, 20, 5});
  ASSERT_EQ(cvxPartBool(2, plate, 1, std::vector<int>{Box({8, 8, -1}, {12, 12, 6})}.data(), 0), 0);
  const int top = PickAt({2, 2, 5}, VX_CLASS_FACE);
  const std::vector<int> edges = EdgesOfFace(top);
  ASSERT_EQ(edges.size(), 8u) << "outer loop, then the hole";
  Cmd grow("CdFaceEnlarge");
  grow.Ent(1, top).Num(2, 1.0).Num(9, 0.0, 2).Num(8, 0.0);
  ASSERT_EQ(grow.Exec(), VX_CMD_OK);
  const std::vector<int> grown = grow.New(VX_CLASS_FACE);
  ASSERT_EQ(grown.size(), 1u);
  EXPECT_NEAR(FaceArea(grown[0]), 400, 1e-6) << "the hole is covered";

  Cmd div("FtDivFcsToCvs");
  div.Ent(1, grown[0]).Ents(2, {edges.begin() + 4, edges.end()});
  div.Num(20, 0.0).Num(5, 0.0).Num(40, 0.0).Num(12, 0.0).Num(25, 0.0);
  ASSERT_EQ(div.Exec(), VX_CMD_OK);
  EXPECT_FALSE(cvxEntExists(grown[0], VX_CLASS_FACE));
  const std::vector<int> pieces = div.New(VX_CLASS_FACE);
  ASSERT_EQ(pieces.size(), 2u);
  const std::vector<double> areas = SortedAreas(pieces);
  EXPECT_NEAR(areas[0], 16, 1e-6);
  EXPECT_NEAR(areas[1], 384, 1e-6);
  EXPECT_EQ(FacesOf(plate).size(), 10u) << "the plate is left as it was";
}

// A division that divides nothing fails and leaves the faces as they were.
TEST_F(DivisionCmds, NoDivisionFailsAndChangesNothing) {
  struct Case {
    const char* what;
    svxPoint a, b;
    bool swept;
    svxPoint dir;
  } cases[] = {
      {"swept beside the face", {30, -5, 50}, {30, 25, 50}, true, {0, 0, 1}},
      {"swept along the face", {3, -5, 50}, {3, 25, 50}, true, {1, 0, 0}},
      {"off the face, no direction", {3, -5, 50}, {3, 25, 50}, false, {}},
      {"no direction at all", {3, -5, 50}, {3, 25, 50}, true, {0, 0, 0}},
  };
  Box({0, 0, 0}, {10, 20, 5});
  const int sheet = CopyOf(PickAt({5, 10, 5}, VX_CLASS_FACE));
  const int face = FacesOf(sheet).at(0);
  for (const Case& k : cases) {
    SCOPED_TRACE(k.what);
    const int line = Line(k.a, k.b);
    const Division d = Divide({sheet}, {line}, k.swept ? &k.dir : nullptr);
    EXPECT_NE(d.rc, VX_CMD_OK);
    EXPECT_TRUE(cvxEntExists(sheet, VX_CLASS_SHAPE));
    EXPECT_EQ(FacesOf(sheet), std::vector<int>{face});
    EXPECT_TRUE(d.faces.empty());
  }
}

// A cube cut at x = 3: two new solids of 300 and 700 carrying the cube's records; the cube goes.
TEST_F(DivisionCmds, SolidDividesAtTheDatumIntoNewShapes) {
  const int cube = Box({0, 0, 0}, {10, 10, 10});
  PutOnLayerWithColour(cube, "parts", 7);
  std::vector<int> made;
  ASSERT_EQ(SolidDiv({cube}, Datum({3, 0, 0}, {1, 0, 0}), &made), VX_CMD_OK);
  EXPECT_FALSE(cvxEntExists(cube, VX_CLASS_SHAPE));
  ASSERT_EQ(made.size(), 2u);
  std::vector<double> v{Volume(made[0]), Volume(made[1])};
  std::sort(v.begin(), v.end());
  EXPECT_NEAR(v[0], 300, 1e-6);
  EXPECT_NEAR(v[1], 700, 1e-6);
  for (int p : made) {
    EXPECT_EQ(FacesOf(p).size(), 6u);
    ExpectCarried(p, "parts", 7);
  }
}

// Faces with colours of their own pass them on to their images in the pieces.
TEST_F(DivisionCmds, FaceColoursGoWithTheirImages) {
  const int cube = Box({0, 0, 0}, {10, 10, 10});
  ASSERT_EQ(cvxEntColorSet(7, 1, &cube), 0);
  const int end = PickAt({0, 5, 5}, VX_CLASS_FACE), top = PickAt({5, 5, 10}, VX_CLASS_FACE);
  ASSERT_EQ(cvxEntColorSet(5, 1, &end), 0);
  ASSERT_EQ(cvxEntColorSet(4, 1, &top), 0);
  ASSERT_EQ(SolidDiv({cube}, Datum({3, 0, 0}, {1, 0, 0})), VX_CMD_OK);
  EXPECT_EQ(cvxEntColorGet(PickAt({0, 5, 5}, VX_CLASS_FACE), nullptr), 5);
  EXPECT_EQ(cvxEntColorGet(PickAt({1, 5, 10}, VX_CLASS_FACE), nullptr), 4);
  EXPECT_EQ(cvxEntColorGet(PickAt({8, 5, 10}, VX_CLASS_FACE), nullptr), 4) << "both halves of the top";
  EXPECT_EQ(cvxEntColorGet(PickAt({8, 0, 5}, VX_CLASS_FACE), nullptr), 7) << "the shape's colour";
  EXPECT_EQ(cvxEntColorGet(PickAt({3, 5, 5}, VX_CLASS_FACE), nullptr), 7) << "the cut face";

  // A one-face sheet's own face colour reaches each of its pieces.
  Box({20, 0, 0}, {30, 20, 5});
  const int sheet = CopyOf(PickAt({25, 10, 5}, VX_CLASS_FACE));
  const int face = FacesOf(sheet).at(0);
  ASSERT_EQ(cvxEntColorSet(6, 1, &face), 0);
  const svxPoint down{0, 0, 1};
  const Division d = Divide({sheet}, {Line({23, -5, 50}, {23, 25, 50})}, &down);
  ASSERT_EQ(d.rc, VX_CMD_OK);
  ASSERT_EQ(d.faces.size(), 2u);
  for (int f : d.faces) EXPECT_EQ(cvxEntColorGet(f, nullptr), 6);
}

// A sheet divides too, at a planar face as the tool: its pieces on each side, volume 0.
TEST_F(DivisionCmds, SheetDividesAtAPlanarFace) {
  Box({0, 0, 0}, {10, 20, 5});
  const int sheet = CopyOf(PickAt({5, 10, 5}, VX_CLASS_FACE));
  const int wall = Box({-5, 4, -5}, {15, 5, 10});
  std::vector<int> made;
  ASSERT_EQ(SolidDiv({sheet}, PickAt({5, 4, -3}, VX_CLASS_FACE), &made), VX_CMD_OK);
  ASSERT_EQ(made.size(), 2u);
  std::vector<double> a{Area(made[0]), Area(made[1])};
  std::sort(a.begin(), a.end());
  EXPECT_NEAR(a[0], 40, 1e-6);
  EXPECT_NEAR(a[1], 160, 1e-6);
  EXPECT_NEAR(Volume(made[0]), 0, 1e-9);
  EXPECT_TRUE(cvxEntExists(wall, VX_CLASS_SHAPE)) << "the tool's shape stays";
}

// Only the shapes the plane crosses divide; a plane that crosses none fails and changes nothing.
TEST_F(DivisionCmds, PlaneThatMissesLeavesTheShape) {
  const int near = Box({0, 0, 0}, {10, 10, 10});
  const int far = Box({50, 0, 0}, {60, 10, 10});
  const size_t before = Shapes().size();
  EXPECT_NE(SolidDiv({near, far}, Datum({30, 0, 0}, {1, 0, 0})), VX_CMD_OK);
  EXPECT_EQ(Shapes().size(), before);
  EXPECT_NE(SolidDiv({near}, Datum({10, 0, 0}, {1, 0, 0})), VX_CMD_OK) << "touching is no cut";

  std::vector<int> made;
  ASSERT_EQ(SolidDiv({near, far}, Datum({5, 0, 0}, {1, 0, 0}), &made), VX_CMD_OK);
  EXPECT_EQ(made.size(), 2u);
  EXPECT_FALSE(cvxEntExists(near, VX_CLASS_SHAPE));
  EXPECT_TRUE(cvxEntExists(far, VX_CLASS_SHAPE));
}

}  // namespace
