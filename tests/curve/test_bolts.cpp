// Bolt holes through stacked plates, the faces a ray crosses, and the bolt hole form with its
// bolt table.
#include <algorithm>
#include <cmath>
#include <fstream>
#include <string>
#include <vector>

#include "BoltHole.h"
#include "BoltHoleForm.h"
#include "CurveGlobals.h"
#include "ModelQueries.h"
#include "RayHits.h"
#include "curve_support.h"

namespace {

constexpr double kPi = M_PI;

// The query hands back a count and an array; Take turns both into an IdList, so callers hold plain
// ids and release nothing themselves.
IdList FacesOf(int shape) {
  int n = 0;
  int* ids = nullptr;
  cvxPartInqShapeFaces(shape, &n, &ids);
  return Take(n, ids);
}

// The box is aligned to the axes. A flat face square to z therefore has zMin equal to zMax, which
// is how the tests below tell a top or bottom face from a side.
svxBndBox FaceBox(int face) {
  svxBndBox b;
  cvxEntBndBox(face, &b);
  return b;
}

// A test builds plates with Stack, picks type and bolt with StartBolt, then gives the picks with
// Fill before Apply. StartBolt has to come before Fill because it opens the form whose fields Fill
// writes.
class BoltHoleTest : public CurvePluginTest {
 protected:
  // Plates stacked down from z = 60, each 100 x 100; thicknesses from the top.
  IdList Stack(const std::vector<double>& thick) {
    IdList plates;
    // z is the top of the next plate. Thicknesses 20, 10 and 30 give plates from 60 to 40, 40 to
    // 30 and 30 to 0, touching without a gap, and the ids come back in that order, top first.
    double z = 60;
    for (double t : thick) {
      plates.push_back(Box({0, 0, z - t}, {100, 100, z}));
      z -= t;
    }
    return plates;
  }
  // The form started, with the 10xP1.5 bolt chosen from the shipped table.
  void StartBolt(int type) {
    StartCommand("KvBoltHole");
    // Types count from 0 but the choices of a field from 1, hence the added 1. Selecting sets the
    // choice; the callback after it lets the form react.
    Select(1, type + 1);
    Callback(1);
    // The row is looked up by its name, so the tests do not depend on where the shipped table
    // lists this bolt.
    const std::vector<std::string> names = ostrel::FormItems("KvBoltHole", 7);
    for (size_t i = 0; i < names.size(); ++i)
      if (names[i] == "10xP1.5") Select(7, static_cast<int>(i) + 1);
    // Runs after the choice is set, because this callback is what copies the sizes of the chosen
    // row into the form.
    Callback(7);
  }
  int TopFace(int plate) {
    for (int f : FacesOf(plate)) {
      const svxBndBox b = FaceBox(f);
      svxBndBox s;
      cvxPartInqShapeBox(plate, 0, &s);
      // Both ends of the face's box must lie at the plate's highest z. A side wall also reaches
      // that height with its zMax, but its zMin is lower, so the second comparison keeps it out.
      // Without a match the result is 0.
      if (std::fabs(b.zMin - s.zMax) < 1e-6 && std::fabs(b.zMax - s.zMax) < 1e-6) return f;
    }
    return 0;
  }
  // Field 2 takes the positions, field 4 the start faces and field 5 the plates. An empty plate
  // list leaves field 5 untouched, which the type 2 test uses.
  void Fill(const std::vector<svxPoint>& points, const IdList& starts, const IdList& plates) {
    ostrel::SetFieldPoints(2, points);
    PickIdsInto(4, starts);
    if (!plates.empty()) PickIdsInto(5, plates);
  }
};

// What a 10xP1.5 bolt takes out of each plate: the counterbore 17.5 deep 10.8 with the 11 hole
// below it; a through hole of 11; the tap drill of 8.5 with its 45 degree entry chamfer of
// 0.75 and its 118 degree point, 22 deep.
double CounterboreVolume(double t) { return kPi * (8.75 * 8.75 * 10.8 + 5.5 * 5.5 * (t - 10.8)); }
double ThroughVolume(double t) { return kPi * 5.5 * 5.5 * t; }
double DrillVolume() {
  const double r = 4.25, c = 0.75, R = r + c;
  // Half of the 118 degree point angle lies between axis and flank, so the cone is 4.25 / tan 59,
  // about 2.55, high.
  const double tip = r / std::tan(59.0 * kPi / 180.0);
  // The chamfer is a truncated cone from radius 5 down to 4.25. The cylinder of height c inside it
  // is already part of the 22 deep wall, so it is subtracted to avoid counting it twice.
  return kPi * r * r * 22.0 + kPi * tip * r * r / 3.0 + kPi * c / 3.0 * (R * R + R * r + r * r) - kPi * r * r * c;
}

TEST_F(BoltHoleTest, PlatesOfAStackGetTheirPartOfTheBolt) {
  struct Case {
    const char* what;
    int type;
    std::vector<double> thick;
    std::vector<double> removed;  // per plate, top first
  };
  // The first plate gets the counterbore in each row, even when it is alone and so also the last.
  // Type 0 ends a longer stack with the tap drill, while type 1 goes right through the last plate
  // too. For a top plate of 20 the expected loss is about 3472.
  const Case cases[] = {
      {"three plates, type 0", 0, {20, 10, 30}, {CounterboreVolume(20), ThroughVolume(10), DrillVolume()}},
      {"two plates, type 0", 0, {20, 30}, {CounterboreVolume(20), DrillVolume()}},
      {"one plate, type 0", 0, {20}, {CounterboreVolume(20)}},
      {"three plates, type 1", 1, {20, 10, 30}, {CounterboreVolume(20), ThroughVolume(10), ThroughVolume(30)}},
  };
  for (const Case& c : cases) {
    // Clears the plates of the previous case, since the check at the end compares the whole set of
    // shapes in the part with this case's plates. An empty part skips the erase.
    const IdList old = model_query::Shapes();
    if (!old.empty()) cvxPartErase(static_cast<int>(old.size()), old.data());
    const IdList plates = Stack(c.thick);
    std::vector<double> before;
    // The volumes are taken before the command runs, because the plates are cut in place under the
    // same ids and their old volume could not be asked for later.
    for (int p : plates) before.push_back(model_query::Volume(p));
    StartBolt(c.type);
    Fill({{50, 50, 60}}, {TopFace(plates[0])}, plates);
    EXPECT_EQ(0, Apply()) << c.what;
    for (size_t i = 0; i < plates.size(); ++i) {
      // Stops the test here if the plate is gone, as the volume asked for on the next line would
      // mean nothing.
      ASSERT_TRUE(cvxEntExists(plates[i], -1)) << c.what << ": the cut plate keeps its id";
      EXPECT_NEAR(c.removed[i], before[i] - model_query::Volume(plates[i]), 0.05) << c.what << " plate " << i;
    }
    IdList left = model_query::Shapes();
    // The order in which the part lists its shapes does not matter after sorting. The plates
    // themselves are compared as created, which relies on their ids rising in that order.
    std::sort(left.begin(), left.end());
    EXPECT_EQ(plates, left) << c.what << ": no hole body stays in the holes";
    // Closes the form so that StartBolt opens a fresh one for the next case.
    EndCommand();
  }
}

TEST_F(BoltHoleTest, TheDrilledHoleGoesT12PlusTwoIntoTheLastPlate) {
  // The plates span 60 to 40 and 40 to 10, so a wall 22 deep from z 40 ends at z 18, still inside
  // the lower plate.
  const IdList plates = Stack({20, 30});
  StartBolt(0);
  Fill({{30, 30, 60}}, {TopFace(plates[0])}, plates);
  EXPECT_EQ(0, Apply());
  // The drill's wall ends 22 below the top of the last plate (z 40), its point below that.
  double lowestWall = 1e9;
  for (int f : FacesOf(plates[1])) {
    svxSurface srf{};
    cvxPartInqFaceSrf(f, &srf);
    // Chamfer and point are cones, so looking at cylinders leaves just the straight wall. Had the
    // drill made no wall, lowestWall would stay at 1e9 and the last check would fail.
    if (srf.type == VX_SRF_CYLINDER) {
      // The hole stands along z, so the width of its wall's box in x is the diameter.
      const svxBndBox b = FaceBox(f);
      lowestWall = std::min(lowestWall, b.zMin);
      EXPECT_NEAR(8.5, b.xMax - b.xMin, 0.1) << "tap drill D - T13";
    }
    // Releases what the inquiry put into srf, once per face and whatever its type.
    cvxSurfaceFree(&srf);
  }
  EXPECT_NEAR(18.0, lowestWall, 1e-3);
}

TEST_F(BoltHoleTest, StacksApartAreTwoGroupsAndOnePositionOffThePlatesIsDropped) {
  // One start face spans both stacks: a wide top plate over two stacks of different depth.
  const int top = Box({0, 0, 40}, {300, 100, 60});
  // The left plate is 30 thick and the right one 40. The drill reaches about 24.6 deep with its
  // point, so it ends inside both and takes the same volume from each.
  const int left = Box({0, 0, 10}, {100, 100, 40});
  const int right = Box({200, 0, 0}, {300, 100, 40});
  std::vector<double> before = {model_query::Volume(top), model_query::Volume(left), model_query::Volume(right)};
  StartBolt(0);
  // The first two positions lie over the left and right stack. The third, at x 400, is beyond the
  // top plate, which ends at 300.
  Fill({{50, 50, 60}, {250, 50, 60}, {400, 50, 60}}, {TopFace(top)}, {top, left, right});
  EXPECT_EQ(0, Apply());
  // Two counterbores, not three: a hole made for the third position would show here. The tolerance
  // is doubled along with the number of holes.
  EXPECT_NEAR(2 * CounterboreVolume(20), before[0] - model_query::Volume(top), 0.1);
  EXPECT_NEAR(DrillVolume(), before[1] - model_query::Volume(left), 0.05);
  EXPECT_NEAR(DrillVolume(), before[2] - model_query::Volume(right), 0.05);
}

TEST_F(BoltHoleTest, TypeTwoDrillsOnlyTheFacesWithPositions) {
  const int a = Box({0, 0, 0}, {100, 100, 30});
  const int b = Box({200, 0, 0}, {300, 100, 30});
  const double va = model_query::Volume(a), vb = model_query::Volume(b);
  StartBolt(2);
  // Both top faces are start faces, but the one position is over b. No plates are given, so b has
  // to be found through its start face.
  Fill({{250, 50, 30}}, {TopFace(a), TopFace(b)}, {});
  EXPECT_EQ(0, Apply());
  // The tight tolerance shows that a was not cut at all, even though its face was picked.
  EXPECT_NEAR(0.0, va - model_query::Volume(a), 1e-6);
  EXPECT_NEAR(DrillVolume(), vb - model_query::Volume(b), 0.05);
}

TEST_F(BoltHoleTest, NothingToDoOrNoSizeCutsNothing) {
  const IdList plates = Stack({20, 30});
  const double v0 = model_query::Volume(plates[0]), v1 = model_query::Volume(plates[1]);
  // No position on the start face: result 1.
  StartBolt(0);
  // At x 500 the position misses the plate, which is 100 wide.
  Fill({{500, 50, 60}}, {TopFace(plates[0])}, plates);
  EXPECT_EQ(1, Apply());
  EndCommand();
  // A hole size that is no number: the host refuses the hole, nothing is cut.
  StartBolt(1);
  // Has to follow StartBolt, because choosing the bolt fills item 10 with the hole size and would
  // overwrite the text.
  FillItem(10, "abc");
  Fill({{50, 50, 60}}, {TopFace(plates[0])}, plates);
  // A refused hole does not turn into a failed command: the result is 0, unlike the 1 for a
  // position that hits nothing.
  EXPECT_EQ(0, Apply());
  // Compared exactly, since an untouched solid gives the very same volume again.
  EXPECT_EQ(v0, model_query::Volume(plates[0]));
  EXPECT_EQ(v1, model_query::Volume(plates[1]));
  EXPECT_EQ(1, VgKvBoltType);
}

TEST_F(CurvePluginTest, HostHoleRefusesSizesOfZeroAndMakesToolBodies) {
  const int plate = Box({0, 0, 0}, {50, 50, 20});
  int top = 0;
  for (int f : FacesOf(plate))
    if (FaceBox(f).zMin > 19.99) top = f;
  // The points come from the host's allocator and stay the test's own through both hole calls, so
  // the test frees them at its end.
  svxPoint* pts = static_cast<svxPoint*>(cvxMemAlloc(2 * sizeof(svxPoint)));
  pts[0] = {10, 10, 20};
  pts[1] = {30, 30, 20};
  // The zeroed record leaves diameter, outer and depth at 0. The first call depends on that to be
  // refused.
  svxHoleRec rec{};
  rec.kind = VX_HOLE_DRILLED;
  rec.face = top;
  rec.count = 2;
  rec.points = pts;
  rec.dirFlag = 1;
  rec.dir = {0, 0, -1};
  rec.outerDepth = 10;
  rec.point = 118;
  // Starts at -1 so that the 0 checked afterwards must have been written by the failing call.
  int id = -1;
  // One mark serves both lists below. The refused call adds no shape, so the second list holds
  // exactly what the accepted call made.
  const int since = cvxOpCount();
  EXPECT_NE(0, cvxPartHole(&rec, &id)) << "diameter 0";
  EXPECT_EQ(0, id);
  int n = 0;
  int* made = nullptr;
  cvxEntNewList(since, VX_CLASS_SHAPE, &n, &made);
  EXPECT_EQ(0, n);
  cvxMemFree(made);
  rec.diameter = 5;
  rec.outer = 6;
  rec.depth = 8;
  EXPECT_EQ(0, cvxPartHole(&rec, &id));
  cvxEntNewList(since, VX_CLASS_SHAPE, &n, &made);
  const IdList bodies = Take(n, made);
  // Guards the index 0 used in the lines that follow.
  ASSERT_EQ(2u, bodies.size()) << "one body per point";
  EXPECT_EQ(bodies[0], id);
  svxBndBox b;
  cvxPartInqShapeBox(bodies[0], 0, &b);
  // The outerDepth of 10 plus a point of 2.5 / tan 59, about 1.50, puts the lowest point 11.50
  // below the start at z 20.
  EXPECT_NEAR(10 + 2.5 / std::tan(59.0 * kPi / 180.0), 20 - b.zMin, 1e-3) << "drill depth and point";
  EXPECT_NEAR(5.0, b.xMax - b.xMin, 1e-3);
  cvxMemFree(pts);
}

// ---- ray hits ----

TEST_F(CurvePluginTest, RayHitsFindTheFirstAndTheLastFaceCrossed) {
  const int box = Box({0, 0, 0}, {100, 100, 20});
  int top = 0, bottom = 0;
  for (int f : FacesOf(box)) {
    const svxBndBox b = FaceBox(f);
    if (b.zMin > 19.99) top = f;
    if (b.zMax < 0.01) bottom = f;
  }
  struct Case {
    const char* what;
    svxPoint dir, point;
    int nearest, farthest;
  };
  // The line counts in both directions, not just ahead of the point: from z 10 looking down, the
  // top face lies behind the point and is still the nearest. Turning the direction around swaps
  // the two faces. The last ray passes 0.3 outside the box.
  const Case cases[] = {
      {"from above", {0, 0, -1}, {50, 50, 100}, top, bottom},
      {"from inside", {0, 0, -1}, {50, 50, 10}, top, bottom},
      {"upwards", {0, 0, 1}, {50, 50, 10}, bottom, top},
      {"beside the box", {0, 0, -1}, {100.3, 50, 50}, -7, -7},
  };
  for (const Case& c : cases) {
    // -7 is the id of no face, so finding it afterwards shows that the call left the results
    // alone. A miss still returns 0.
    int n = -7, f = -7;
    EXPECT_EQ(0, GetRayHitFaces(box, c.dir, c.point, &n, &f));
    EXPECT_EQ(c.nearest, n) << c.what;
    EXPECT_EQ(c.farthest, f) << c.what;
  }
}

TEST_F(CurvePluginTest, RayHitsSkipFacesThatAreNotPlanar) {
  const int circle = Circle({0, 0, 0}, 10);
  svxExtrudeRec rec{};
  ASSERT_EQ(0, cvxPartCrvList(1, &circle, &rec.profile));
  rec.end = 20;
  int cyl = 0;
  ASSERT_EQ(0, cvxPartExtrude(&rec, &cyl));
  // Through the side only: the caps are not crossed.
  int n = -7, f = -7;
  // The ray runs at z 10, half the height of the cylinder, so it meets the round side and neither
  // flat end.
  GetRayHitFaces(cyl, {1, 0, 0}, {0, 0, 10}, &n, &f);
  EXPECT_EQ(-7, n) << "the side is no plane";
  // A slanted line: no box test, both end caps crossed.
  const int box = Box({0, 0, 0}, {100, 100, 20});
  // From the middle of the box this line leaves through y 100 at x 87.5 and, backwards, through y
  // 0 at x 12.5. Both results still hold -7 from above, so a changed value proves a hit.
  GetRayHitFaces(box, {0.6, 0.8, 0}, {50, 50, 10}, &n, &f);
  EXPECT_NE(-7, n);
  EXPECT_NE(n, f);
}

// ---- bolt table and form ----

class BoltFormTest : public CurvePluginTest {
 protected:
  void WriteTable(const std::string& text) {
    // Replaces the whole file. The stream is a temporary, so the text is written and closed at the
    // end of the statement, before a test starts the command that reads it.
    std::ofstream(installDir / "Vemra" / "db" / "BOLT.dat") << text;
  }
  std::vector<std::string> Names() { return ostrel::FormItems("KvBoltHole", 7); }
};

TEST_F(BoltFormTest, TheTableListsRowsOfTwelveFieldsAndFillsTheFirstMatch) {
  // One field short of twelve, so this row must be missing from the list.
  const std::string eleven = "9xP1\t1\t2\t3\t4\t5\t6\t7\t8\t9\t10\n";
  // With repeated TABs counted once this row has twelve fields, so it is its length that keeps it
  // out of the list.
  const std::string longLine = "99xP9" + std::string(300, '\t') + "1\t2\t3\t4\t5\t6\t7\t8\t9\t10\t11\n";
  WriteTable("[BOLT]\n!5xP0.8\t1\t2\t3\t4\t5\t6\t7\t8\t9\t10\t11\n" + eleven + longLine +
             "M10\t11\t16\t17.5\t10\t10.8\t10\t1.5\t8.5\t20\t10\t20\n"
             "8xP1.25\t9\t\t13\t14\t8\t8.6\t8\t1.25\t6.8\t16\t8\t16\n"
             "8xP1.25\t1\t1\t1\t1\t1\t1\t1\t1\t1\t1\t1\n");
  StartCommand("KvBoltHole");
  // The row starting with an exclamation mark is left out as well. Both rows named 8xP1.25 are
  // listed, since the list does not drop repeated names.
  EXPECT_EQ((std::vector<std::string>{"M10", "8xP1.25", "8xP1.25"}), Names());
  // The start itself chooses the first row and fills the items, without a callback from the test.
  EXPECT_EQ(1, ostrel::FormSelected("KvBoltHole", 7));
  EXPECT_EQ("17.5", ostrel::FormItem("KvBoltHole", 8));
  EXPECT_EQ("20", ostrel::FormItem("KvBoltHole", 12));
  // The doubled TAB counts once; the second row of the name is never read.
  Select(7, 3);
  Callback(7);
  const std::vector<std::string> want = {"14", "8.6", "9", "8", "16", "1.25"};
  for (int item = 8; item <= 13; ++item) EXPECT_EQ(want[item - 8], ostrel::FormItem("KvBoltHole", item)) << item;
  std::vector<double> values;
  ASSERT_TRUE(ReadBoltRow("M10", values));
  EXPECT_EQ(0.0, std::atof("M10")) << "a name starting with a letter gives D 0";
}

// A size in the table that is no number of the model (too large for it, infinite, undefined)
// fills nothing: the message names the row and the column, and the items keep what they held.
TEST_F(BoltFormTest, ARowWithASizeThatIsNoNumberFillsNothing) {
  for (const char* bad : {"1e9", "inf", "nan", "-1e400", "12345678901234567890"}) {
    SCOPED_TRACE(bad);
    WriteTable(std::string("[BOLT]\nM10\t11\t") + bad + "\t17.5\t10\t10.8\t10\t1.5\t8.5\t20\t10\t20\n");
    StartCommand("KvBoltHole");
    // Marks item 8 with a value that is not in the table, so that an overwrite would be noticed.
    FillItem(8, "7");
    Select(7, 1);
    Callback(7);
    EXPECT_EQ(MessageLine(), "BOLT.dat, M10, column 3: \"" + std::string(bad) + "\" is no size");
    // Item 8 keeps the 7 typed in. The others are empty because the start, reading the same bad
    // row, filled nothing either.
    for (int item = 8; item <= 13; ++item)
      EXPECT_EQ(item == 8 ? "7" : "", ostrel::FormItem("KvBoltHole", item)) << item;
    std::vector<double> values;
    EXPECT_FALSE(ReadBoltRow("M10", values));
    EXPECT_TRUE(values.empty());
    EndCommand();
  }
}

TEST_F(BoltFormTest, AMissingTableLeavesTheListEmptyAndChoosingFails) {
  std::filesystem::remove(installDir / "Vemra" / "db" / "BOLT.dat");
  StartCommand("KvBoltHole");
  EXPECT_TRUE(Names().empty());
  FillItem(8, "7");
  // Runs the choice callback although the list has no row to choose.
  Callback(7);
  EXPECT_EQ("Fail", MessageLine());
  EXPECT_EQ("7", ostrel::FormItem("KvBoltHole", 8));
}

TEST_F(BoltFormTest, FieldsShownFollowTheType) {
  StartCommand("KvBoltHole");
  struct Case {
    int type, head, drill;
  };
  // Type 0 needs both groups of fields, type 1 just the head and through hole sizes, type 2 just
  // those of the tap drill.
  for (const Case& c : {Case{0, 1, 1}, Case{1, 1, 0}, Case{2, 0, 1}}) {
    Select(1, c.type + 1);
    Callback(1);
    for (int f : {5, 8, 9, 10}) EXPECT_EQ(c.head, ostrel::FormVisibility("KvBoltHole", f)) << c.type << " " << f;
    for (int f : {11, 12, 13}) EXPECT_EQ(c.drill, ostrel::FormVisibility("KvBoltHole", f)) << c.type << " " << f;
  }
}

TEST_F(BoltFormTest, StartFacesAddTheirShapesOnce) {
  const int a = Box({0, 0, 0}, {10, 10, 10});
  const int b = Box({20, 0, 0}, {30, 10, 10});
  StartCommand("KvBoltHole");
  PickIdsInto(5, {a});
  // Plate a is already in field 5 and b is reached through two faces, yet each must end up there
  // once, with a still first.
  PickIdsInto(4, {FacesOf(a)[0], FacesOf(b)[0], FacesOf(b)[1]});
  Callback(4);
  IdList plates;
  for (const svxData& d : ostrel::DataValues(ostrel::FormDataId("KvBoltHole"), 5)) plates.push_back(d.idEntity);
  EXPECT_EQ((IdList{a, b}), plates);
}

TEST_F(BoltFormTest, TheTableEditorLineIsExact) {
  StartCommand("KvBoltHole");
  Callback(14);
  char install[256] = {};
  // The folder is asked from the host, so the expected line fits wherever the test installation
  // lies.
  cvxPathInstall(install);
  const std::string in = install;
  const std::string want = "exec " + in + "\\Vemra\\Tabrek.exe -db=\"" + in + "\\Vemra\\db\\BOLT.dat\" -title=\"DB\" " +
                           "-sort=disable -width=600 -height=800 -lang=K\"";
  EXPECT_TRUE(LogHas(want)) << want;
}

}  // namespace

namespace {

// The points of field 2 of the bolt hole form as its echo shows them.
std::vector<svxPoint> Positions(int form) {
  std::vector<svxPoint> got;
  for (const svxData& d : ostrel::DataValues(form, 2)) got.push_back(d.pnt);
  return got;
}

// HandOver leaves the bolt form for the arc picking, a test picks arcs and may apply, and
// BackToTheForm returns. The positions survive in between outside field 2, which is emptied.
class BoltArcTest : public BoltFormTest {
 protected:
  // Choice 1 of field 3 with the positions: the bolt form gives way to the arc picking.
  int HandOver(const std::vector<svxPoint>& positions) {
    StartCommand("KvBoltHole");
    // Read while the bolt form is active. The same id is used again after the return to read field
    // 2.
    const int form = ostrel::FormDataId("KvBoltHole");
    ostrel::SetFieldPoints(2, positions);
    Preview();
    EXPECT_EQ(0, ostrel::FireCallbackValue(3, 1));
    EXPECT_TRUE(ostrel::DataValues(form, 2).empty());
    EXPECT_EQ("Kv2DTo3DAddArc", ostrel::ActiveCommand());
    return form;
  }
  void BackToTheForm() {
    EndCommand();
    StartCommand("KvBoltHole");
    // The echo is what puts the kept positions back into field 2, so reading them needs this step
    // after the start.
    Preview();
  }
};

TEST_F(BoltArcTest, ArcCentresJoinThePositions) {
  const int a = Arc({10, 10, 0}, 5, 0, 180);
  const int b = Arc({30, 10, 0}, 5, 90, 200);
  const int c = Circle({1, 2, 0}, 3);  // its centre is already a position
  const int form = HandOver({{1, 2, 0}, {3, 4, 0}, {5, 6, 0}});
  PickIdsInto(1, {a, b, c});
  EXPECT_EQ(0, Apply());
  BackToTheForm();
  const std::vector<svxPoint> got = Positions(form);
  // Three positions handed over plus the centres of a and b, in that order. The centre of c equals
  // the first position and adds nothing.
  ASSERT_EQ(5u, got.size());
  ExpectPoint({1, 2, 0}, got[0], 1e-9);
  ExpectPoint({10, 10, 0}, got[3], 1e-6);
  ExpectPoint({30, 10, 0}, got[4], 1e-6);
  // The positions were handed back once: a second echo does not add them again.
  Preview();
  int n = 0;
  svxPoint* pts = nullptr;
  ASSERT_EQ(0, cvxDataGetPnts(form, 2, &n, &pts)) << "the command reads them as points";
  cvxMemFree(pts);
  EXPECT_EQ(5, n);
}

TEST_F(BoltArcTest, LeavingWithoutApplyingKeepsTheModeUntilTheNextHandOver) {
  const int form = HandOver({{1, 2, 0}});
  BackToTheForm();
  EXPECT_TRUE(Positions(form).empty()) << "the arc picking is still pending";
  EndCommand();
  HandOver({{7, 8, 0}});
  // Applied without picking an arc, so just the position handed over comes back.
  EXPECT_EQ(0, Apply());
  BackToTheForm();
  const std::vector<svxPoint> got = Positions(form);
  ASSERT_EQ(1u, got.size()) << "the next hand-over replaced the kept positions";
  ExpectPoint({7, 8, 0}, got[0], 1e-9);
}

}  // namespace
