// Host commands run by name on real geometry: what each handler makes of its fields, and that
// a run with a missing or wrong field fails with its result and leaves the part as it was.
#include <algorithm>
#include <cctype>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "HostFixture.h"
#include "ostrel/command.h"
#include "ostrel/commandctl.h"
#include "ostrel/hostctl.h"
#include "ostrel/session.h"
#include "ostrel/view.h"
#include "ModelQueries.h"
#include "host_cmd.h"

namespace {

using model_query::Volume;
using model_query::Area;
using model_query::BoxOf;
using model_query::Rectangle;
using model_query::Shapes;

// A sheet made by the host from closed curves; returns its shape.
int TrimmedPlane(const std::vector<int>& curves) {
  Cmd c("FtCrTrimPln");
  // Every curve goes into field 1 as one flat list, whether it belongs to an outer or an inner
  // loop.
  c.Ents(1, curves).Num(6, 0.0);
  // EXPECT and not ASSERT, since ASSERT can only leave a function that returns void. A failed
  // command therefore still reaches the return below.
  EXPECT_EQ(c.Exec(), VX_CMD_OK);
  std::vector<int> shapes = c.New(VX_CLASS_SHAPE);
  // 0 stands for no sheet. A caller that goes on to use the id has to check for it first.
  return shapes.empty() ? 0 : shapes[0];
}

class HostCommands : public HostFixture {};

TEST_F(HostCommands, UnknownNameIsAnErrorAndALogLine) {
  // Starts at a value that is not 0, so the check below shows that the failed call wrote the
  // handle.
  int h = 77;
  EXPECT_EQ(cvxDataInit("CdNoSuchCommand", &h), VX_CMD_UNKNOWN);
  EXPECT_EQ(h, 0);
  EXPECT_TRUE(LogHas("CdNoSuchCommand"));
  EXPECT_EQ(cvxCmdExec(123456), VX_CMD_UNKNOWN);
}

TEST_F(HostCommands, EveryRunIsLoggedAsAReplayableLine) {
  int base = Box({0, 0, 0}, {10, 10, 10});
  int tool = Box({5, 5, 5}, {15, 15, 15});
  Cmd c("FtBoolRm");
  c.Ent(1, base).Ent(2, tool).Num(7, 1.0).Num(10, 0.01);
  ASSERT_EQ(c.Exec(), VX_CMD_OK);
  // The ids are spliced in because they are known only at run time. Numbers are logged in their
  // short form, so 1.0 appears as 1 and 0.01 as it is.
  EXPECT_TRUE(LogHas("FtBoolRm 1=ent:" + std::to_string(base) + " 2=ent:" + std::to_string(tool) +
                     " 7=num:1 10=num:0.01"));
}

TEST_F(HostCommands, BoolRemoveTakesTheOverlapAndKeepsTheBase) {
  int base = Box({0, 0, 0}, {20, 20, 20});
  // The tool overhangs the base at x = 20 and at both ends in z, so the cut is a slot open on
  // three sides. The face x = 0 stays clear of it, which is why its id can be compared before and
  // after.
  int tool = Box({10, 5, -5}, {30, 15, 25});
  int keptFace = PickAt({0, 10, 10}, VX_CLASS_FACE);
  Cmd c("FtBoolRm");
  c.Ent(1, base).Ent(2, tool).Num(7, 1.0).Num(10, 0.01);
  ASSERT_EQ(c.Exec(), VX_CMD_OK);
  // Overlap 10 x 10 x 20.
  EXPECT_NEAR(Volume(base), 8000.0 - 2000.0, 1e-6);
  EXPECT_TRUE(cvxEntExists(base, VX_CLASS_SHAPE));
  EXPECT_TRUE(cvxEntExists(tool, VX_CLASS_SHAPE));
  EXPECT_EQ(PickAt({0, 10, 10}, VX_CLASS_FACE), keptFace);
  std::vector<int> made = c.New(VX_CLASS_SHAPE);
  // The base keeps its old id and is still listed as new, because the boolean reworked it.
  // Commands that change a sheet in place, tested further down, must not list it.
  EXPECT_NE(std::find(made.begin(), made.end(), base), made.end())
      << "the cut base lists as made by the operation";
}

TEST_F(HostCommands, BoolRemoveWithASheetKeepsTheSideTheSheetFaces) {
  int base = Box({0, 0, 0}, {20, 20, 20});
  // The sheet reaches 10 past the base on each side in x and y, so at z = 5 it divides the whole
  // solid in two.
  int sheet = TrimmedPlane(Rectangle(-10, -10, 30, 30, 5));
  ASSERT_NE(sheet, 0);
  svxPoint n = FaceNormal(FacesOf(sheet)[0]);
  // Only the direction of the normal is settled here. Its sign is left to the host, so the test
  // reads it and accepts the matching half.
  ASSERT_NEAR(std::abs(n.z), 1.0, 1e-9);
  Cmd c("FtBoolRm");
  c.Ent(1, base).Ent(2, sheet).Num(7, 0.0).Num(10, 0.01);
  ASSERT_EQ(c.Exec(), VX_CMD_OK);
  svxBndBox b = BoxOf(base);
  // With the normal along +z the part from z = 5 to 20 stays, 20 x 20 x 15 = 6000. With -z it is
  // the part from 0 to 5, 20 x 20 x 5 = 2000.
  if (n.z > 0) {
    EXPECT_NEAR(Volume(base), 20 * 20 * 15, 1e-6);
    EXPECT_NEAR(b.zMin, 5.0, 1e-6);
  } else {
    EXPECT_NEAR(Volume(base), 20 * 20 * 5, 1e-6);
    EXPECT_NEAR(b.zMax, 5.0, 1e-6);
  }
}

TEST_F(HostCommands, IntersectionCurvesLieOnBothFaces) {
  Box({0, 0, 0}, {20, 20, 20});
  Box({10, 5, 10}, {30, 15, 30});
  int top = PickAt({5, 5, 20}, VX_CLASS_FACE);      // z = 20, x and y 0..20
  int side = PickAt({10, 10, 25}, VX_CLASS_FACE);   // x = 10, y 5..15, z 10..30
  Cmd c("CdCvSSi");
  c.Ent(1, top).Ent(2, side).Num(4, 1.0);
  ASSERT_EQ(c.Exec(), VX_CMD_OK);
  std::vector<int> curves = c.New(VX_CLASS_ANY);
  ASSERT_FALSE(curves.empty());
  double length = 0;
  // The intersection may come back in several pieces, so each curve is checked by itself and only
  // the summed length is compared.
  for (int crv : curves) {
    double t0, t1, len;
    ASSERT_EQ(cvxCrvParam(crv, &t0, &t1), 0);
    // Both ends and the middle are sampled. The fraction s is mapped onto the curve's own range,
    // t0 at 0 and t1 at 1, as that range need not start at 0.
    for (double s : {0.0, 0.5, 1.0}) {
      svxPoint p;
      ASSERT_EQ(cvxCrvEval(crv, t0 + s * (t1 - t0), &p, nullptr), 0);
      EXPECT_NEAR(p.z, 20.0, 1e-6);  // on the top face
      EXPECT_NEAR(p.x, 10.0, 1e-6);  // on the side face
      EXPECT_GE(p.y, 5.0 - 1e-6);
      EXPECT_LE(p.y, 15.0 + 1e-6);
    }
    ASSERT_EQ(cvxCrvLen(crv, &len), 0);
    length += len;
  }
  // The faces meet along x = 10, z = 20. The top face would allow y from 0 to 20, but the side
  // face ends at 5 and 15, so 10 remains.
  EXPECT_NEAR(length, 10.0, 1e-6);
}

TEST_F(HostCommands, IntersectionOfFacesApartMakesNothing) {
  Box({0, 0, 0}, {10, 10, 10});
  Box({20, 0, 0}, {30, 10, 10});
  Cmd c("CdCvSSi");
  // Both faces lie in the plane z = 10 but are 10 apart in x, from 10 to 20. Only the planes
  // coincide, not the bounded faces.
  c.Ent(1, PickAt({5, 5, 10}, VX_CLASS_FACE)).Ent(2, PickAt({25, 5, 10}, VX_CLASS_FACE)).Num(4, 1.0);
  EXPECT_NE(c.Exec(), VX_CMD_OK);
  EXPECT_TRUE(c.New(VX_CLASS_ANY).empty());
}

TEST_F(HostCommands, MirrorCopyIsCongruentAndCarriesItemsAndColours) {
  int shell = Box({0, 0, 0}, {20, 10, 5});
  // This box is there only to supply the mirror plane, its face at x = 50.
  Box({50, -50, -50}, {60, 50, 50});
  int plane = PickAt({50, 0, 0}, VX_CLASS_FACE);
  svxAtItem item;
  // Clearing the whole struct first leaves the fields not set below, such as the text, at zero
  // instead of stack garbage.
  std::memset(&item, 0, sizeof item);
  std::strcpy(item.name, "elecSetting");
  item.kind = VX_ITEM_INT;
  item.num = 1;
  ASSERT_EQ(cvxShellAtItemSet(shell, 0, &item), 0);
  // The face at x = 20 is the one nearest the mirror plane, so after mirroring it has to be the
  // low side of the copy, not the high one.
  int redFace = PickAt({20, 5, 2.5}, VX_CLASS_FACE);
  ASSERT_EQ(cvxEntRgbSet(redFace, 255, 0, 0), 0);

  Cmd c("FtMirrorGeom");
  c.Ent(1, shell).Ent(2, plane).Num(10, 1.0).Num(12, 1.0);
  ASSERT_EQ(c.Exec(), VX_CMD_OK);
  std::vector<int> copies = c.New(VX_CLASS_SHAPE);
  ASSERT_EQ(copies.size(), 1u);
  int copy = copies[0];
  EXPECT_NEAR(Volume(copy), 20 * 10 * 5, 1e-6);
  svxBndBox b = BoxOf(copy);
  // Mirroring in x = 50 takes x to 100 - x, so the range 0 to 20 becomes 80 to 100.
  EXPECT_NEAR(b.xMin, 80, 1e-6);
  EXPECT_NEAR(b.xMax, 100, 1e-6);
  EXPECT_NEAR(b.yMax - b.yMin, 10, 1e-6);
  EXPECT_NEAR(b.zMax - b.zMin, 5, 1e-6);

  svxAtItem got;
  // The name selects the item to read and the call fills in the rest. Starting from zero means
  // that num can only become 1 through the call.
  std::memset(&got, 0, sizeof got);
  std::strcpy(got.name, "elecSetting");
  ASSERT_EQ(cvxShellAtItemGet(copy, 0, &got), 0);
  EXPECT_EQ(got.num, 1.0);
  // The red face x = 20 mirrors to x = 80.
  unsigned char r = 0, g = 0, bl = 0;
  ASSERT_EQ(cvxEntRgbGet(PickAt({80, 5, 2.5}, VX_CLASS_FACE), &r, &g, &bl), 0);
  EXPECT_EQ(r, 255);
  EXPECT_EQ(g, 0);
}

TEST_F(HostCommands, TrimmedPlaneFromClosedCurvesKeepsTheCurves) {
  std::vector<int> lines = Rectangle(0, 0, 30, 20, 7);
  int sheet = TrimmedPlane(lines);
  ASSERT_NE(sheet, 0);
  EXPECT_NEAR(Area(sheet), 600.0, 1e-6);
  EXPECT_NEAR(BoxOf(sheet).zMin, 7.0, 1e-6);
  // The sheet is built beside its input, so a caller still owns these lines afterwards and has to
  // erase them itself if they are not wanted.
  for (int l : lines) EXPECT_TRUE(cvxEntExists(l, -1));
}

TEST_F(HostCommands, TrimmedPlaneWithAnInnerLoopHasAHole) {
  std::vector<int> curves = Rectangle(0, 0, 30, 20, 0);
  std::vector<int> inner = Rectangle(10, 5, 20, 15, 0);
  // Nothing in the joined list marks where the outer loop ends and the inner one starts. The
  // command has to work out from the geometry that the 10 x 10 square is a hole.
  curves.insert(curves.end(), inner.begin(), inner.end());
  int sheet = TrimmedPlane(curves);
  ASSERT_NE(sheet, 0);
  EXPECT_NEAR(Area(sheet), 600.0 - 100.0, 1e-6);
}

TEST_F(HostCommands, SimplifyRemovesABossAndClosesTheGap) {
  int body = Box({0, 0, 0}, {20, 20, 10});
  int boss = Box({5, 5, 10}, {15, 15, 14});
  // Joins the boss to the body under the body's id. The boss stands on z = 10 and adds 10 x 10 x 4
  // = 400.
  ASSERT_EQ(cvxPartBool(1, body, 1, &boss, 0), 0);
  ASSERT_NEAR(Volume(body), 4000 + 400, 1e-6);
  int keep = PickAt({0, 10, 5}, VX_CLASS_FACE);
  // The top and the four sides of the boss. Its bottom face went away in the join, so these five
  // are all that has to be removed.
  std::vector<int> bossFaces = {PickAt({10, 10, 14}, VX_CLASS_FACE), PickAt({5, 10, 12}, VX_CLASS_FACE),
                                PickAt({15, 10, 12}, VX_CLASS_FACE), PickAt({10, 5, 12}, VX_CLASS_FACE),
                                PickAt({10, 15, 12}, VX_CLASS_FACE)};
  Cmd c("CdSimplify");
  c.Ents(1, bossFaces).Num(10, 0.01);
  ASSERT_EQ(c.Exec(), VX_CMD_OK);
  EXPECT_NEAR(Volume(body), 4000, 1e-6);
  EXPECT_EQ(PickAt({0, 10, 5}, VX_CLASS_FACE), keep);
  // Six faces mean that the top is one whole face again, with no patch left where the boss stood.
  EXPECT_EQ(FacesOf(body).size(), 6u);
}

TEST_F(HostCommands, DefeatureMergesSplitFacesAndKeepsTheShellAndItsItems) {
  int a = Box({0, 0, 0}, {10, 10, 10});
  int b = Box({10, 0, 0}, {20, 10, 10});
  // The boxes share the face x = 10. Joined, they form one 20 x 10 x 10 block whose long sides are
  // still split there.
  ASSERT_EQ(cvxPartBool(1, a, 1, &b, 0), 0);
  svxAtItem item;
  std::memset(&item, 0, sizeof item);
  std::strcpy(item.name, "elecName");
  std::strcpy(item.text, "E01");
  ASSERT_EQ(cvxShellAtItemSet(a, 0, &item), 0);
  // The precondition of the test: if the join had already merged the split faces, the count of 6
  // below would prove nothing.
  ASSERT_GT(FacesOf(a).size(), 6u);
  Cmd c("CdGeomDefeature");
  c.Ent(3, a).Num(25, 1.0);
  ASSERT_EQ(c.Exec(), VX_CMD_OK);
  EXPECT_EQ(FacesOf(a).size(), 6u);
  EXPECT_NEAR(Volume(a), 2000, 1e-6);
  svxAtItem got;
  std::memset(&got, 0, sizeof got);
  std::strcpy(got.name, "elecName");
  ASSERT_EQ(cvxShellAtItemGet(a, 0, &got), 0);
  EXPECT_STREQ(got.text, "E01");
}

// A defeature that does not end within the kernel's time budget leaves the shape as it was
// and says why.
TEST_F(HostCommands, DefeatureOverItsTimeBudgetLeavesTheShape) {
  int a = Box({0, 0, 0}, {10, 10, 10});
  int b = Box({10, 0, 0}, {20, 10, 10});
  ASSERT_EQ(cvxPartBool(1, a, 1, &b, 0), 0);
  const std::vector<int> faces = FacesOf(a);
  // There must be something to merge, or an unchanged face list would say nothing about the time
  // limit.
  ASSERT_GT(faces.size(), 6u);
  // A billionth of a second is a budget no real run can keep, so the outcome does not depend on
  // how fast the machine is.
  setenv("OSTREL_KERNEL_TIME_LIMIT", "1e-9", 1);
  Cmd c("CdGeomDefeature");
  c.Ent(3, a).Num(25, 1.0);
  // The result is stored and checked only after the variable is removed. A check that left the
  // test here would pass the limit on to later tests in the same process.
  const int result = c.Exec();
  unsetenv("OSTREL_KERNEL_TIME_LIMIT");
  EXPECT_NE(result, VX_CMD_OK);
  // Compares the ids and their order, not just the count, so faces that were rebuilt to look the
  // same would fail.
  EXPECT_EQ(FacesOf(a), faces);
  EXPECT_NEAR(Volume(a), 2000, 1e-6);
  EXPECT_TRUE(LogHas("defeaturing took longer than 1e-09 s; the shapes are left as they were"));
}

TEST_F(HostCommands, ShellExtGrowsTheSheetAtItsOpenEdgeInPlace) {
  int sheet = TrimmedPlane(Rectangle(0, 0, 10, 10, 0));
  ASSERT_NE(sheet, 0);
  int face = FacesOf(sheet)[0];
  int edge = PickAt({10, 5, 0}, VX_CLASS_EDGE);
  Cmd c("CdShellExt");
  c.Ent(2, edge).Num(3, 5.0, 2).Num(20, 0.0).Num(6, 0.0);
  ASSERT_EQ(c.Exec(), VX_CMD_OK);
  // The edge at x = 10 moves out by 5, so the 10 x 10 sheet becomes 15 x 10.
  EXPECT_NEAR(Area(sheet), 150.0, 1e-6);
  svxBndBox b = BoxOf(sheet);
  EXPECT_NEAR(b.xMax, 15.0, 1e-6);
  EXPECT_NEAR(b.xMin, 0.0, 1e-6);
  EXPECT_EQ(FacesOf(sheet), std::vector<int>{face});
  // Changed in place: the sheet is no shape made by the command.
  EXPECT_TRUE(c.New(VX_CLASS_SHAPE).empty());
}

TEST_F(HostCommands, UntrimTakesAHoleOutOfTheFace) {
  std::vector<int> curves = Rectangle(0, 0, 30, 20, 0);
  std::vector<int> inner = Rectangle(10, 5, 20, 15, 0);
  curves.insert(curves.end(), inner.begin(), inner.end());
  int sheet = TrimmedPlane(curves);
  ASSERT_NE(sheet, 0);
  int face = FacesOf(sheet)[0];
  // Taken beforehand so that the check at the end depends only on the four hole edges, not on how
  // many edges the face has in total.
  size_t edgesBefore = EdgesOfFace(face).size();
  // The midpoints of the four sides of the hole, which spans x 10 to 20 and y 5 to 15. The whole
  // loop is handed over, not one edge of it.
  std::vector<int> holeEdges = {PickAt({15, 5, 0}, VX_CLASS_EDGE), PickAt({15, 15, 0}, VX_CLASS_EDGE),
                                PickAt({10, 10, 0}, VX_CLASS_EDGE), PickAt({20, 10, 0}, VX_CLASS_EDGE)};
  Cmd c("FtSfUntrim");
  c.Ent(1, face).Ents(2, holeEdges).Num(10, 3.0).Num(11, 0.0);
  ASSERT_EQ(c.Exec(), VX_CMD_OK);
  EXPECT_NEAR(Area(sheet), 600.0, 1e-6);
  EXPECT_EQ(FacesOf(sheet), std::vector<int>{face});
  EXPECT_EQ(EdgesOfFace(face).size(), edgesBefore - 4);
  EXPECT_TRUE(c.New(VX_CLASS_SHAPE).empty()) << "untrimmed in place";
}

TEST_F(HostCommands, AnnotationsAreListedWithTheirTextsFontsAndSizes) {
  int box = Box({0, 0, 0}, {10, 10, 10});
  (void)box;
  int top = PickAt({5, 5, 10}, VX_CLASS_FACE);

  Cmd label("CdPMILabel");
  label.Pnt(1, {5, 5, 10}).Pnt(4, {20, 20, 10}).Txt(30, "[Box]E01").Ent(8, top).Num(1116, 3.0).Num(1284, 1.0);
  ASSERT_EQ(label.Exec(), VX_CMD_OK);
  std::vector<int> labels = label.New(VX_CLASS_PMI);
  ASSERT_EQ(labels.size(), 1u);
  EXPECT_EQ(ostrel::AnnotationText(labels[0]), "[Box]E01");

  Cmd coord("CdPMICoord");
  // Each code is replaced by a coordinate of the point in field 1, with the decimals from field
  // 24. With two decimals x = 1.5 shows as 1.50. The point in field 4 does not enter the text.
  coord.Pnt(1, {1.5, 2, 10}).Pnt(4, {30, 30, 10}).Txt(30, "X<C_X> Y<C_Y> Z<C_Z>").Ent(8, top).Num(24, 2.0);
  ASSERT_EQ(coord.Exec(), VX_CMD_OK);
  std::vector<int> coords = coord.New(VX_CLASS_PMI);
  ASSERT_EQ(coords.size(), 1u);
  EXPECT_EQ(ostrel::AnnotationText(coords[0]), "X1.50 Y2.00 Z10.00");

  Cmd dim("CdPMIDimAll");
  // Two parallel edges of the top face, at x = 0 and x = 10, so the measured distance is 10.
  dim.Ent(1, PickAt({0, 5, 10}, VX_CLASS_EDGE)).Ent(2, PickAt({10, 5, 10}, VX_CLASS_EDGE)).Pnt(4, {5, -5, 10});
  dim.Num(10, 1.0).Num(11, 1.0).Num(8, 0.0).Num(50, 0.0).Num(45, 0.0);
  ASSERT_EQ(dim.Exec(), VX_CMD_OK);
  std::vector<int> dims = dim.New(VX_CLASS_PMI);
  ASSERT_EQ(dims.size(), 1u);
  EXPECT_EQ(ostrel::AnnotationText(dims[0]), "10.00");
  svxDimAt at;
  ASSERT_EQ(cvxDwgDimAtGet(dims[0], &at), 0);
  EXPECT_NEAR(at.value, 10.0, 1e-9);
  // The struct was read from the dimension first, so the attributes not changed here are written
  // back with their present values.
  std::strcpy(at.font, "Ostrel Triplex Roman");
  at.decimals = 0;
  at.textHeight = 7.5;
  ASSERT_EQ(cvxDwgDimAtSet(dims[0], &at), 0);
  svxDimAt again;
  ASSERT_EQ(cvxDwgDimAtGet(dims[0], &again), 0);
  EXPECT_STREQ(again.font, "Ostrel Triplex Roman");
  EXPECT_EQ(again.textHeight, 7.5);
  // Going from two decimals to none turns 10.00 into 10, which shows that the text follows the
  // attributes that were set.
  EXPECT_EQ(ostrel::AnnotationText(dims[0]), "10");

  Cmd balloon("CdBalloonFtr");
  balloon.Pnt(2, {0, 0, 10}).Txt(1, "P1").Num(3, 10.0);
  ASSERT_EQ(balloon.Exec(), VX_CMD_OK);
  std::vector<int> balloons = balloon.New(VX_CLASS_BALLOON);
  ASSERT_EQ(balloons.size(), 1u);
  EXPECT_EQ(ostrel::AnnotationText(balloons[0]), "P1");
  // A balloon takes its own colour (field 13) over its text colour (field 18).
  for (bool own : {false, true}) {
    Cmd coloured("CdBalloonFtr");
    coloured.Pnt(2, {0, 0, 20}).Txt(1, "D:6x2").Num(3, 10.0).Col(18, {0, 0, 0});
    if (own) coloured.Col(13, {255, 0, 0});
    ASSERT_EQ(coloured.Exec(), VX_CMD_OK);
    std::vector<int> made = coloured.New(VX_CLASS_BALLOON);
    ASSERT_EQ(made.size(), 1u);
    // 9 is neither of the expected values, so a call that reports success without writing the
    // colour is noticed.
    unsigned char r = 9, g = 9, b = 9;
    ASSERT_EQ(cvxEntRgbGet(made[0], &r, &g, &b), 0);
    EXPECT_EQ(r, own ? 255 : 0) << own;
    // The two bytes are added as int and cannot wrap, so the sum is 0 only when both are 0.
    EXPECT_EQ(g + b, 0) << own;
  }

  // The part lists its labels and dimensions by names that resolve to them.
  int n = 0;
  svxDimName* names = nullptr;
  ASSERT_EQ(cvxPartInqDims(&n, &names), 0);
  std::vector<int> listed;
  for (int i = 0; i < n; ++i) {
    int id = 0;
    // The names must be resolved while the array is still allocated. Only the ids are kept past
    // the cvxMemFree below.
    EXPECT_TRUE(cvxEntByName(names[i].name, &id));
    listed.push_back(id);
  }
  cvxMemFree(names);
  // The list follows the order of creation and leaves out the three balloons made above.
  EXPECT_EQ(listed, (std::vector<int>{labels[0], coords[0], dims[0]}));
}

// One row of the table: the point goes into field 1, the decimals into field 24 and the text into
// field 30. The last member is the text expected back.
struct CoordCase {
  svxPoint labelled;
  double decimals;
  const char* text;
  const char* shown;
};

TEST_F(HostCommands, CoordinateLabelShowsTheWorldCoordinatesOfItsPoint) {
  Box({0, 0, 0}, {10, 10, 10});
  int top = PickAt({5, 5, 10}, VX_CLASS_FACE);
  // The rows cover rounding (9.996 with no decimals gives 10), the sign of values that round to
  // zero, and text around a code. Outer angle brackets and a percent sign have to come through as
  // they are.
  const CoordCase cases[] = {
      {{9.996, -2.5, 0.004}, 0, "X<C_X>", "X10"},
      {{-0.004, 0, 0}, 0, "X<C_X>", "X0"},             // rounds to zero: no minus sign
      {{0, -0.001, 0}, 2, "Y<C_Y>", "Y0.00"},
      {{0, -2.5, 0}, 2, "Y<C_Y>", "Y-2.50"},
      {{3, 4, 5}, 0, "X<C_Z>", "X5"},                  // the code, not the letter, picks the axis
      {{3, 4, 5}, 0, "<Z<C_Y>>", "<Z4>"},
      {{3, 4, 5}, 2, "50% <C_X>", "50% 3.00"},
  };
  for (const CoordCase& k : cases) {
    SCOPED_TRACE(k.text);
    Cmd coord("CdPMICoord");
    coord.Pnt(1, k.labelled).Pnt(4, {30, 30, 10}).Txt(30, k.text).Ent(8, top).Num(24, k.decimals);
    ASSERT_EQ(coord.Exec(), VX_CMD_OK);
    std::vector<int> made = coord.New(VX_CLASS_PMI);
    ASSERT_EQ(made.size(), 1u);
    EXPECT_EQ(ostrel::AnnotationText(made[0]), k.shown);
  }
}

// Two lines, a0 to a1 and b0 to b1, with the distance expected between them.
struct DimCase {
  const char* what;
  svxPoint a0, a1, b0, b1;
  double value;
};

TEST_F(HostCommands, DistanceDimensionMeasuresTheGapBetweenParallelLines) {
  // For parallel lines only the perpendicular gap counts. In the second row the 10 between the
  // ends in x is ignored and 5 remains; in the third, 3 in y and 4 in z give 5. The last pair is
  // not parallel, so the nearest points (10, 0, 0) and (20, 5, 0) give the root of 100 + 25.
  const DimCase cases[] = {
      {"overlapping", {0, 0, 0}, {10, 0, 0}, {0, 7, 0}, {10, 7, 0}, 7.0},
      {"offset along their direction", {0, 0, 0}, {10, 0, 0}, {20, 5, 0}, {30, 5, 0}, 5.0},
      {"opposite senses, offset in space", {0, 0, 0}, {10, 0, 0}, {25, 3, 4}, {15, 3, 4}, 5.0},
      {"perpendicular: nearest points", {0, 0, 0}, {10, 0, 0}, {20, 5, 0}, {20, 15, 0},
       std::sqrt(125.0)},
  };
  for (const DimCase& k : cases) {
    SCOPED_TRACE(k.what);
    int a = 0, b = 0;
    ASSERT_EQ(cvxPartLine2pt(&k.a0, &k.a1, &a), 0);
    ASSERT_EQ(cvxPartLine2pt(&k.b0, &k.b1, &b), 0);
    Cmd dim("CdPMIDimAll");
    dim.Ent(1, a).Ent(2, b).Pnt(4, {5, -5, 0});
    dim.Num(10, 1.0).Num(11, 1.0).Num(8, 0.0).Num(50, 0.0).Num(45, 0.0);
    ASSERT_EQ(dim.Exec(), VX_CMD_OK);
    std::vector<int> made = dim.New(VX_CLASS_PMI);
    ASSERT_EQ(made.size(), 1u);
    svxDimAt at;
    ASSERT_EQ(cvxDwgDimAtGet(made[0], &at), 0);
    EXPECT_NEAR(at.value, k.value, 1e-9);
    char shown[32];
    // The shown text is expected with two decimals, so the last row reads 11.18 while its value is
    // compared at full precision.
    std::snprintf(shown, sizeof shown, "%.2f", k.value);
    EXPECT_EQ(ostrel::AnnotationText(made[0]), shown);
  }
}

void Toggle(int id) {
  Cmd c("CdTransToggle");
  c.Ent(1, id);
  // A failing ASSERT leaves only this function, not the test that called it. The test runs on and
  // its own checks show the effect.
  ASSERT_EQ(c.Exec(), VX_CMD_OK);
}

TEST_F(HostCommands, TransToggleTwiceGivesTheEntitiesBack) {
  int box = Box({0, 0, 0}, {10, 10, 10});
  Toggle(box);
  EXPECT_TRUE(LogHas("CdTransToggle 1=ent:" + std::to_string(box)));

  struct Case {
    const char* what;
    int shapePercent;  // set on the shape before the round (-1: left opaque)
    bool face;         // toggle the top face instead of the shape
    // Expected percentages after the first and after the second toggle. An opaque entity goes to
    // 60 and back to 0; one that is already transparent goes to 0 and back to its own value.
    int during, after;
  };
  const Case cases[] = {
      {"opaque shape", -1, false, 60, 0},
      {"transparent shape", 30, false, 0, 30},
      {"face taking its shape's", 50, true, 0, 50},
  };
  for (const Case& k : cases) {
    SCOPED_TRACE(k.what);
    int shape = Box({20, 0, 0}, {30, 10, 10});
    if (k.shapePercent >= 0) {
      ASSERT_EQ(cvxEntTransSet(shape, k.shapePercent), 0);
    }
    int id = k.face ? PickAt({25, 5, 10}, VX_CLASS_FACE) : shape;
    Toggle(id);
    EXPECT_EQ(cvxEntTransGet(id), k.during);
    Toggle(id);
    EXPECT_EQ(cvxEntTransGet(id), k.after);
    // Nothing of the round stays behind: a face still follows its shape.
    if (k.face) {
      // If the round had left 50 stored on the face itself, the face would still read 50 here
      // instead of following the shape to 20.
      ASSERT_EQ(cvxEntTransSet(shape, 20), 0);
      EXPECT_EQ(cvxEntTransGet(id), 20);
    }
    // The next row builds its box in the same place, so this one has to go or the pick could find
    // the wrong face.
    ASSERT_EQ(cvxPartErase(1, &shape), 0);
  }
}

TEST_F(HostCommands, TransToggleRoundAfterAChangeRestoresTheChangedValue) {
  int box = Box({0, 0, 0}, {10, 10, 10});
  Toggle(box);
  Toggle(box);
  ASSERT_EQ(cvxEntTransGet(box), 0);
  // The first round ended at 0. With 30 set in between, the second round must remember 30 and not
  // the 0 kept from before.
  ASSERT_EQ(cvxEntTransSet(box, 30), 0);
  Toggle(box);
  EXPECT_EQ(cvxEntTransGet(box), 0);
  Toggle(box);
  EXPECT_EQ(cvxEntTransGet(box), 30) << "an earlier round's value must not come back";
}

TEST_F(HostCommands, WhatCommandsMakeInsideAnEchoIsThrownAway) {
  int base = Box({0, 0, 0}, {20, 20, 20});
  int tool = Box({10, 10, 10}, {30, 30, 30});
  int top = PickAt({5, 5, 20}, VX_CLASS_FACE);
  const int shapesBefore = [] {
    int n = 0, *ids = nullptr;
    cvxPartInqShapes(0, 0, &n, &ids);
    cvxMemFree(ids);
    return n;
  }();
  // Taken before the echo begins, so a list from this mark covers everything made inside it. The
  // same mark is used again after the end.
  const int start = cvxOpCount();
  cvxEchoStart();
  Cmd balloon("CdBalloonFtr");
  balloon.Pnt(2, {0, 0, 20}).Txt(1, "Undercut 1").Num(3, 10.0);
  // Checks between cvxEchoStart and cvxEchoEnd are EXPECT, because a failing ASSERT would return
  // and leave the echo open.
  EXPECT_EQ(balloon.Exec(), VX_CMD_OK);
  Cmd label("CdPMILabel");
  label.Pnt(1, {5, 5, 20}).Pnt(4, {9, 9, 20}).Txt(30, "E01").Ent(8, top);
  EXPECT_EQ(label.Exec(), VX_CMD_OK);
  EXPECT_EQ(Rectangle(40, 0, 50, 10, 0).size(), 4u);
  Cmd cut("FtBoolRm");
  cut.Ent(1, base).Ent(2, tool).Num(7, 1.0).Num(10, 0.01);
  EXPECT_EQ(cut.Exec(), VX_CMD_OK);
  // Shows that there was something to discard; otherwise the empty list after the end would prove
  // nothing.
  EXPECT_FALSE(IdsFrom([&](int* n, int** ids) { cvxEntNewList(start, VX_CLASS_ANY, n, ids); }).empty());
  cvxEchoEnd();

  EXPECT_TRUE(IdsFrom([&](int* n, int** ids) { cvxEntNewList(start, VX_CLASS_ANY, n, ids); }).empty());
  // The cut took a 10 x 10 x 10 corner, leaving 7000. A volume of 8000 means that the change to an
  // existing shape is undone too, not only that new entities are removed.
  EXPECT_NEAR(Volume(base), 8000.0, 1e-6);
  EXPECT_EQ(Shapes().size(), static_cast<size_t>(shapesBefore));
  int dims = 0;
  svxDimName* names = nullptr;
  ASSERT_EQ(cvxPartInqDims(&dims, &names), 0);
  cvxMemFree(names);
  EXPECT_EQ(dims, 0);
}

std::vector<int> History() {
  return IdsFrom([](int* n, int** ids) { cvxPartHistList(0, n, ids); });
}

TEST_F(HostCommands, DisplayCommandsLeaveTheHistoryAsItWas) {
  // The capture row writes its picture into C:\temp, so the folder is made beforehand.
  std::filesystem::create_directories(driveC / "temp");
  int box = Box({0, 0, 0}, {10, 10, 10});
  const std::vector<int> before = History();
  struct Case {
    const char* what;
    std::function<void(Cmd&)> fill;
  };
  const Case cases[] = {
      {"transparency toggle", [&](Cmd& c) { c.Ent(1, box); }},
      {"stored view", [](Cmd& c) { c.Txt(1, "ElecUtilView").Num(2, 0.0).Num(3, 1.0); }},
      {"capture", [](Cmd& c) { c.Txt(1, "C:\\temp\\shot.bmp").Num(2, 64).Num(3, 48).Num(4, 0.0).Num(5, 0.0); }},
  };
  // Paired with the table above by index, so a row added to one needs its name at the same place
  // in the other.
  const char* names[] = {"CdTransToggle", "CdViewSto", "CdCgCapture"};
  for (size_t i = 0; i < std::size(cases); ++i) {
    SCOPED_TRACE(cases[i].what);
    Cmd c(names[i]);
    cases[i].fill(c);
    ASSERT_EQ(c.Exec(), VX_CMD_OK);
    // The comparison is always with the list from before the first command, so a slow build-up
    // over the rows would show as well.
    EXPECT_EQ(History(), before);
  }
  EXPECT_EQ(cvxEntTransGet(box), 60);
  ASSERT_EQ(cvxUndoRedo(1), 0);  // the stored view (the capture changed nothing)
  ASSERT_EQ(cvxUndoRedo(1), 0);
  // Leaving no history entry must not cost the ability to undo. The second step back takes the box
  // from 60 to 0.
  EXPECT_EQ(cvxEntTransGet(box), 0) << "the toggle is still one undo step";

  Cmd cut("FtBoolRm");
  cut.Ent(1, box).Ent(2, Box({5, 5, 5}, {15, 15, 15})).Num(7, 1.0).Num(10, 0.01);
  ASSERT_EQ(cut.Exec(), VX_CMD_OK);
  EXPECT_EQ(History().size(), before.size() + 2) << "the second box and the cut";
}

// What the test's own form functions heard, in order.
std::vector<std::string> formCalls;
// Records the value it receives, so the test can tell which part of the event was passed on.
int TableFunc(int value) {
  formCalls.push_back("func " + std::to_string(value));
  return 0;
}
// Records nothing, so the calls heard consist only of the function and the term entries.
int TableCommand(int) { return 0; }
int TableTerm(int) {
  formCalls.push_back("term");
  return 0;
}

TEST_F(HostCommands, ClosingEventReachesTheFormFunctionAndEndsTheForm) {
  // The list lives at namespace scope and would otherwise keep the entries of an earlier run in
  // the same process.
  formCalls.clear();
  // Three functions are registered, but only the bare name is started below. The endings Term and
  // Func are what ties the other two to that form.
  ASSERT_EQ(cvxCmdFunc("KvProbeTable", reinterpret_cast<void*>(&TableCommand), 0.0), 0);
  ASSERT_EQ(cvxCmdFunc("KvProbeTableTerm", reinterpret_cast<void*>(&TableTerm), 0.0), 0);
  ASSERT_EQ(cvxCmdFunc("KvProbeTableFunc", reinterpret_cast<void*>(&TableFunc), 0.0), 0);
  StartCommand("KvProbeTable");
  ASSERT_EQ(ostrel::ActiveCommand(), "KvProbeTable");

  // Option events and events to other forms leave it open.
  EXPECT_EQ(cvxCmdMacro("[vxSendEvtOpt,-3,0,1,2]", 0), 0);
  EXPECT_EQ(cvxCmdMacro("[vxSendEvt,\"KvExportElec\",-1,0,-3]", 0), 0);
  EXPECT_EQ(ostrel::ActiveCommand(), "KvProbeTable");
  EXPECT_TRUE(formCalls.empty());

  // The last number of the event is the value handed to the form function, hence "func -3". The
  // order matters as well: the function hears the event before the term function runs.
  EXPECT_EQ(cvxCmdMacro("[vxSendEvt,\"KvProbeTable\",-1,0,-3]", 0), 0);
  EXPECT_EQ(formCalls, (std::vector<std::string>{"func -3", "term"}));
  EXPECT_EQ(ostrel::ActiveCommand(), "");
}

// ---------------------------------------------------------------- bad input

struct Scene {
  int base, tool, face, topEdge, solidEdge, sheet, sheetFace, sheetEdge;
};

// One faulty call: fill sets the fields, leaving one out or giving a wrong one, and expected is
// the exact result code.
struct BadCase {
  const char* what;
  const char* command;
  std::function<void(Cmd&, const Scene&)> fill;
  int expected;
};

class HostCommandBadInput : public HostFixture, public ::testing::WithParamInterface<BadCase> {};

TEST_P(HostCommandBadInput, FailsWithItsResultAndLeavesThePartAsItWas) {
  Scene s{};
  s.base = Box({0, 0, 0}, {20, 20, 20});
  // Overlaps the base in a 10 x 10 x 10 corner, so a cut that went ahead in spite of its bad field
  // would show in the volume.
  s.tool = Box({10, 10, 10}, {30, 30, 30});
  s.face = PickAt({5, 5, 20}, VX_CLASS_FACE);
  s.solidEdge = PickAt({10, 0, 0}, VX_CLASS_EDGE);
  s.topEdge = PickAt({5, 0, 20}, VX_CLASS_EDGE);
  // Lies at x 40 to 50, clear of both boxes, which end at x = 30, so picks on it cannot meet a
  // solid.
  s.sheet = TrimmedPlane(Rectangle(40, 0, 50, 10, 0));
  s.sheetFace = FacesOf(s.sheet)[0];
  s.sheetEdge = PickAt({50, 5, 0}, VX_CLASS_EDGE);
  // The state is recorded once the scene is complete and before the command is filled, so any
  // later difference in shapes comes from the row.
  const std::vector<int> shapesBefore = Shapes();
  const double volumeBefore = Volume(s.base);
  const size_t facesBefore = FacesOf(s.base).size();

  Cmd c(GetParam().command);
  GetParam().fill(c, s);
  EXPECT_EQ(c.Exec(), GetParam().expected) << GetParam().what;
  EXPECT_EQ(Shapes(), shapesBefore);
  EXPECT_NEAR(Volume(s.base), volumeBefore, 1e-9);
  EXPECT_EQ(FacesOf(s.base).size(), facesBefore);
  EXPECT_NEAR(Area(s.sheet), 100.0, 1e-9);
  // The row with open curves draws its lines inside fill. They must not count as made by the
  // command, or that row could not pass.
  EXPECT_TRUE(c.New(VX_CLASS_ANY).empty()) << "nothing new is left behind";
  EXPECT_TRUE(LogHas(std::string(GetParam().command) + " failed"));
}

const BadCase kBadCases[] = {
    {"tools missing", "FtBoolRm", [](Cmd& c, const Scene& s) { c.Ent(1, s.base).Num(7, 1.0); },
     VX_CMD_MISSING},
    {"tool given as a point", "FtBoolRm",
     [](Cmd& c, const Scene& s) { c.Ent(1, s.base).Pnt(2, {1, 1, 1}).Num(7, 1.0); }, VX_CMD_WRONG_KIND},
    {"base is a face", "FtBoolRm", [](Cmd& c, const Scene& s) { c.Ent(1, s.face).Ent(2, s.tool); },
     VX_CMD_WRONG_KIND},
    {"tool does not exist", "FtBoolRm", [](Cmd& c, const Scene& s) { c.Ent(1, s.base).Ent(2, 999999); },
     VX_CMD_NO_ENTITY},
    {"base is its own tool", "FtBoolRm", [](Cmd& c, const Scene& s) { c.Ent(1, s.base).Ent(2, s.base); },
     VX_CMD_BAD_VALUE},
    {"a shape where faces belong", "CdSimplify", [](Cmd& c, const Scene& s) { c.Ent(1, s.base).Num(10, 0.01); },
     VX_CMD_WRONG_KIND},
    {"edge of a solid to extend", "CdShellExt",
     [](Cmd& c, const Scene& s) { c.Ent(2, s.solidEdge).Num(3, 5.0, 2); }, VX_CMD_WRONG_KIND},
    {"distance missing", "CdShellExt", [](Cmd& c, const Scene& s) { c.Ent(2, s.sheetEdge); }, VX_CMD_MISSING},
    {"distance as text", "CdShellExt",
     [](Cmd& c, const Scene& s) { c.Ent(2, s.sheetEdge).Txt(3, "5"); }, VX_CMD_WRONG_KIND},
    {"mirror plane is a shape", "FtMirrorGeom",
     [](Cmd& c, const Scene& s) { c.Ent(1, s.base).Ent(2, s.tool); }, VX_CMD_WRONG_KIND},
    {"a face among the curves", "FtCrTrimPln", [](Cmd& c, const Scene& s) { c.Ent(1, s.face).Num(6, 0.0); },
     VX_CMD_WRONG_KIND},
    {"open curves", "FtCrTrimPln",
     [](Cmd& c, const Scene& s) {
       std::vector<int> r = Rectangle(60, 0, 70, 10, 0);
       // Dropping one of the four sides leaves three connected lines that do not close.
       r.pop_back();
       c.Ents(1, r);
     },
     VX_CMD_BAD_VALUE},
    {"second face missing", "CdCvSSi", [](Cmd& c, const Scene& s) { c.Ent(1, s.face).Num(4, 1.0); },
     VX_CMD_MISSING},
    {"label text as a number", "CdPMILabel",
     [](Cmd& c, const Scene& s) { c.Pnt(1, {0, 0, 0}).Pnt(4, {1, 1, 0}).Num(30, 3.0).Ent(8, s.face); },
     VX_CMD_WRONG_KIND},
    {"dimension with no inputs", "CdPMIDimAll", [](Cmd&, const Scene&) {}, VX_CMD_MISSING},
    {"untrim a face of a solid", "FtSfUntrim",
     [](Cmd& c, const Scene& s) { c.Ent(1, s.face).Ent(2, s.topEdge); },
     VX_CMD_WRONG_KIND},
    {"untrim an edge of another face", "FtSfUntrim",
     [](Cmd& c, const Scene& s) { c.Ent(1, s.sheetFace).Ent(2, s.solidEdge); }, VX_CMD_BAD_VALUE},
    {"component datum is a face", "CdCompExtract",
     [](Cmd& c, const Scene& s) { c.Ent(1, s.base).Ent(2, s.face).Txt(4, "E01").Num(21, 2.0); },
     VX_CMD_WRONG_KIND},
    {"balloon without its point", "CdBalloonFtr", [](Cmd& c, const Scene&) { c.Txt(1, "B1").Num(3, 10.0); },
     VX_CMD_MISSING},
};

// Test names may hold only letters, digits and underscores, so "base is a face" becomes
// base_is_a_face. Names must also be unique, so two rows may not differ in punctuation alone.
std::string CaseName(const ::testing::TestParamInfo<BadCase>& info) {
  std::string name;
  for (const char* p = info.param.what; *p; ++p)
    name += std::isalnum(static_cast<unsigned char>(*p)) ? *p : '_';
  return name;
}

INSTANTIATE_TEST_SUITE_P(Table, HostCommandBadInput, ::testing::ValuesIn(kBadCases), CaseName);

}  // namespace
