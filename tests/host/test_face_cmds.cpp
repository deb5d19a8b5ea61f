// The face commands: single faces of a solid offset with their neighbours following
// ("FtOffsetFace1"), and faces enlarged on their own surfaces ("CdFaceEnlarge").
#include <algorithm>
#include <cmath>

#include "HostFixture.h"
#include "ModelQueries.h"
#include "host_cmd.h"
#include "ostrel/geom.h"

namespace {

using model_query::Shapes;
using model_query::Volume;

// Runs the two face commands through the host's command interface on small solids and sheets, and
// checks the results against areas, volumes and boxes worked out by hand. The fixture's helpers
// fill in a command's numbered fields, execute it and hand back its result code, so a test can
// expect a refusal as well as a success. Faces are found by picking a point on them, and the ids
// found then serve to show what kept its identity. Undo step counts taken before and after a
// command show whether it entered the history.
class FaceCmds : public HostFixture {
 protected:
  // Returns the command's code without asserting on it, since the refusal test needs the failing
  // codes too.
  static int Offset(const std::vector<int>& faces, double distance) {
    Cmd c("FtOffsetFace1");
    c.Ents(19, faces).Num(20, distance, 2).Num(4, 1.0).Num(8, 0.0).Num(16, 0.0);
    return c.Exec();
  }
  // "CdFaceEnlarge" with the four distances; the new faces (class 43) when asked.
  static int Enlarge(int face, const double d[4], int mode, std::vector<int>* made = nullptr) {
    Cmd c("CdFaceEnlarge");
    c.Ent(1, face).Num(2, 0.0);
    // Fields 3 to 6 take the distances in the order low u, high u, low v, high v. A positive one
    // moves its side outward, a negative one inward.
    for (int k = 0; k < 4; ++k) c.Num(3 + k, d[k], 2);
    c.Num(7, mode).Num(8, 0.0);
    const int rc = c.Exec();
    // The list is gathered whatever the code was, so check the returned code before relying on it.
    if (made) *made = c.New(VX_CLASS_FACE);
    return rc;
  }
  static std::vector<int> Faces(int shape) { return FacesOf(shape); }
  static double FaceArea(int face) {
    double a = 0;
    EXPECT_EQ(cvxFaceGetArea(face, 0.001, &a), 0);
    return a;
  }
  // Fills u and v with the low and high bound of the face's parameter box, low first.
  static void Params(int face, double u[2], double v[2]) { EXPECT_EQ(cvxFaceParam(face, u, v), 0); }
  static svxBndBox BoxOf(int id) {
    svxBndBox b;
    EXPECT_EQ(cvxEntBndBox(id, &b), 0);
    return b;
  }
  // Takes its list by value, so the caller's order stays untouched; for comparing id sets where
  // the order does not matter.
  static std::vector<int> Sorted(std::vector<int> ids) {
    std::sort(ids.begin(), ids.end());
    return ids;
  }
  static int UndoSteps() { return cvxUndoStepCount(); }
};

// A 10 x 20 x 30 block; its side x = 10 moves out by 3.
TEST_F(FaceCmds, OffsetFaceMovesOutAndItsNeighboursFollow) {
  const int block = Box({0, 0, 0}, {10, 20, 30});
  const int side = PickAt({10, 10, 15}, VX_CLASS_FACE);
  const int top = PickAt({5, 10, 30}, VX_CLASS_FACE);
  // Faces and edges are noted before the offset, because the ids afterwards are compared with
  // these.
  const std::vector<int> faces = Faces(block), edges = EdgesOfFace(side);
  const int steps = UndoSteps();
  ASSERT_EQ(Offset({side}, 3), VX_CMD_OK);

  // The block grows from 10 to 13 along x, so 6000 becomes 13 * 20 * 30 = 7800.
  EXPECT_NEAR(Volume(block), 13 * 20 * 30, 1e-6);
  EXPECT_EQ(Sorted(Faces(block)), Sorted(faces)) << "every face keeps its id";
  EXPECT_EQ(EdgesOfFace(side), edges) << "the moved face keeps its edges";
  EXPECT_EQ(PickAt({13, 10, 15}, VX_CLASS_FACE), side);
  const svxBndBox sb = BoxOf(side);
  EXPECT_NEAR(sb.xMin, 13, 1e-6);
  EXPECT_NEAR(sb.xMax, 13, 1e-6);
  EXPECT_NEAR(sb.zMax - sb.zMin, 30, 1e-6) << "same shape";
  EXPECT_NEAR(BoxOf(top).xMax, 13, 1e-6) << "the top follows";
  // The offset and the neighbours' adjustment form a single undo step, so the one undo below
  // restores the full 6000.
  EXPECT_EQ(UndoSteps(), steps + 1);
  ASSERT_EQ(cvxUndoRedo(1), 0);
  EXPECT_NEAR(Volume(block), 6000, 1e-6);
}

TEST_F(FaceCmds, OffsetOfSeveralFacesAndOfARoundFace) {
  const int block = Box({0, 0, 0}, {10, 20, 30});
  // The two faces share an edge, so both moves have to meet in a new corner: 10 becomes 12 and 20
  // becomes 22, which gives 7920.
  ASSERT_EQ(Offset({PickAt({10, 10, 15}, VX_CLASS_FACE), PickAt({5, 20, 15}, VX_CLASS_FACE)}, 2),
            VX_CMD_OK);
  EXPECT_NEAR(Volume(block), 12 * 22 * 30, 1e-6);

  int cyl = 0;
  ASSERT_EQ(ostrel::MakeCylinder({50, 0, 0}, {0, 0, 1}, 5, 10, &cyl), 0);
  // The cylinder's side is at x = 50 + 5. Moving it out by 2 makes the radius 7, hence the 49 in
  // the volume and the pick at x = 57.
  const int round = PickAt({55, 0, 5}, VX_CLASS_FACE);
  ASSERT_EQ(Offset({round}, 2), VX_CMD_OK);
  EXPECT_NEAR(Volume(cyl), M_PI * 49 * 10, 1e-3);
  EXPECT_EQ(PickAt({57, 0, 5}, VX_CLASS_FACE), round);
}

// A sheet's face, an offset of 0 and a face that is no face: refused, nothing changes.
TEST_F(FaceCmds, OffsetRefusesWhatItCannotMove) {
  int sheet = 0;
  ASSERT_EQ(ostrel::MakePlanarSheet({{{0, 0, 0}, {10, 0, 0}, {10, 10, 0}, {0, 10, 0}}}, &sheet), 0);
  // Set clear of the sheet, so that the pick at x = 30 can only meet the block.
  const int block = Box({20, 0, 0}, {30, 10, 10});
  const int steps = UndoSteps();
  EXPECT_EQ(Offset({Faces(sheet).at(0)}, 2), VX_CMD_WRONG_KIND);
  EXPECT_EQ(Offset({PickAt({30, 5, 5}, VX_CLASS_FACE)}, 0.0), VX_CMD_NOTHING);
  // The id of a whole solid is refused here as well; this command wants the faces themselves.
  EXPECT_EQ(Offset({block}, 2), VX_CMD_WRONG_KIND);
  EXPECT_NEAR(Volume(block), 1000, 1e-9);
  EXPECT_EQ(UndoSteps(), steps);
}

struct GrowCase {
  const char* name;
  // In the order Enlarge takes them: low u, high u, low v, high v.
  double d[4];
};

class FaceGrow : public FaceCmds, public ::testing::WithParamInterface<GrowCase> {};

// The new face lies on the source's surface, its parameter box grown by the lengths taken at
// the surface's speed there: a plane's parameters are lengths, a cylinder's angle is length
// over radius.
TEST_P(FaceGrow, NewFaceGrowsByTheLengthsOnItsSurface) {
  const GrowCase& c = GetParam();
  const int block = Box({0, 0, 0}, {10, 20, 30});
  const int edge = PickAt({10, 10, 30}, VX_CLASS_EDGE);
  // Rounding the edge at x = 10, z = 30 gives one block both kinds of face the test needs: the
  // plane left on top, from x = 0 to 6, and a quarter cylinder of radius 4.
  ASSERT_EQ(cvxPartFillet(1, &edge, 4.0), 0);
  const int flat = PickAt({3, 10, 30}, VX_CLASS_FACE);
  // The middle of the rounding: its axis runs through x = 6, z = 26, and 45 degrees round it lies
  // the point at about x = 8.83, z = 28.83.
  const int round = PickAt({10 - 4 + 4 * std::cos(M_PI / 4), 10, 30 - 4 + 4 * std::sin(M_PI / 4)},
                           VX_CLASS_FACE);
  ASSERT_NE(flat, round);
  for (int face : {flat, round}) {
    double u[2], v[2];
    Params(face, u, v);
    double speed[4];
    for (int k = 0; k < 4; ++k) {
      svxPoint p, n, du, dv;
      const double um = (u[0] + u[1]) / 2, vm = (v[0] + v[1]) / 2;
      // The speed is the length of the surface derivative across a side, taken at the middle of
      // that side. Sides 0 and 1 sit at the u bounds and use du, sides 2 and 3 sit at the v bounds
      // and use dv. On the rounding du has length 4, so a distance of 5 becomes 1.25 radians.
      ASSERT_EQ(cvxFaceEval2(face, k < 2 ? u[k] : um, k < 2 ? vm : v[k - 2], &p, &n, &du, &dv), 0);
      const svxPoint d = k < 2 ? du : dv;
      speed[k] = std::sqrt(d.x * d.x + d.y * d.y + d.z * d.z);
    }
    std::vector<int> made;
    ASSERT_EQ(Enlarge(face, c.d, 0, &made), VX_CMD_OK);
    ASSERT_EQ(made.size(), 1u);
    double nu[2], nv[2];
    Params(made[0], nu, nv);
    // An angle may come back a turn further on.
    EXPECT_NEAR(std::remainder(nu[0] - (u[0] - c.d[0] / speed[0]), 2 * M_PI), 0, 1e-6);
    // The low bound was compared up to whole turns, so the high one is checked through the width,
    // which such a shift leaves alone.
    EXPECT_NEAR(nu[1] - nu[0], u[1] - u[0] + c.d[0] / speed[0] + c.d[1] / speed[1], 1e-6);
    EXPECT_NEAR(nv[0], v[0] - c.d[2] / speed[2], 1e-6);
    EXPECT_NEAR(nv[1], v[1] + c.d[3] / speed[3], 1e-6);
    int shape = 0;
    ASSERT_EQ(cvxPartInqFaceShape(made[0], &shape), 0);
    EXPECT_EQ(Faces(shape), made) << "a sheet of its own";
  }
  // Six sides and the rounding; neither new face was added to the block.
  EXPECT_EQ(Faces(block).size(), 7u) << "the sources stay as they were";
}

TEST_F(FaceCmds, GrowingRoundAFullTurnStopsThere) {
  int cyl = 0;
  ASSERT_EQ(ostrel::MakeCylinder({50, 0, 0}, {0, 0, 1}, 5, 10, &cyl), 0);
  const int side = PickAt({55, 0, 5}, VX_CLASS_FACE);
  // The side already goes round once, about 31.4 in length, so the two 20s along u have nowhere to
  // go. Only the 1 and 2 along the axis count: the height goes from 10 to 13.
  const double d[4] = {20, 20, 1, 2};
  std::vector<int> made;
  ASSERT_EQ(Enlarge(side, d, 0, &made), VX_CMD_OK);
  double u[2], v[2];
  Params(made.at(0), u, v);
  EXPECT_NEAR(u[1] - u[0], 2 * M_PI, 1e-9);
  EXPECT_NEAR(FaceArea(made[0]), 2 * M_PI * 5 * 13, 1e-3);
}

// In Shrink the -1 moves the low u side inward, by 0.25 radians on the rounding, and the zeros
// leave their sides in place.
INSTANTIATE_TEST_SUITE_P(Lengths, FaceGrow,
                         ::testing::Values(GrowCase{"Even", {5, 5, 5, 5}},
                                           GrowCase{"EachSide", {1, 2, 3, 4}},
                                           GrowCase{"Shrink", {-1, 0, -2, 0}}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(FaceCmds, PlainCopyKeepsTheBoundaryAndGrowingFillsHoles) {
  // A plate with a hole through it: its top face has an inner loop.
  const int plate = Box({0, 0, 0}, {20, 20, 5});
  int pin = 0;
  // The pin runs from z = -1 to 6, past both faces of the plate, so the cut is a clean through
  // hole.
  ASSERT_EQ(ostrel::MakeCylinder({10, 10, -1}, {0, 0, 1}, 3, 7, &pin), 0);
  ASSERT_EQ(cvxPartBool(2, plate, 1, &pin, 0), 0);
  const int top = PickAt({2, 2, 5}, VX_CLASS_FACE);
  const double zero[4] = {0, 0, 0, 0}, one[4] = {0, 0, 0, 1};
  std::vector<int> copy, grown;
  const int steps = UndoSteps();
  ASSERT_EQ(Enlarge(top, zero, 0, &copy), VX_CMD_OK);
  EXPECT_EQ(UndoSteps(), steps + 1) << "one undo step";
  ASSERT_EQ(copy.size(), 1u);
  EXPECT_NEAR(FaceArea(copy[0]), 400 - M_PI * 9, 1e-3);
  ASSERT_EQ(Enlarge(top, one, 0, &grown), VX_CMD_OK);
  // A single nonzero distance is enough to give up the old boundary: the new face fills its whole
  // grown box, so the hole of area 9 pi is gone and 20 * 21 remains.
  EXPECT_NEAR(FaceArea(grown[0]), 20 * 21, 1e-6);
  // Two undos for two commands, the grown face first and then the copy.
  ASSERT_EQ(cvxUndoRedo(1), 0);
  ASSERT_EQ(cvxUndoRedo(1), 0);
  EXPECT_FALSE(cvxEntExists(copy[0], -1));
  EXPECT_EQ(Shapes(), std::vector<int>{plate});
}

// Mode 1 grows a copy in place: face and sheet keep their ids; a face of a solid refuses.
TEST_F(FaceCmds, InPlaceGrowsACopyAndKeepsItsIds) {
  Box({0, 0, 0}, {10, 20, 30});
  // Picked before the copy exists, because the copy will lie in the same place.
  const int top = PickAt({5, 10, 30}, VX_CLASS_FACE);
  const double zero[4] = {0, 0, 0, 0}, grow[4] = {1, 1, 1, 1};
  std::vector<int> copy;
  ASSERT_EQ(Enlarge(top, zero, 0, &copy), VX_CMD_OK);
  int sheet = 0;
  ASSERT_EQ(cvxPartInqFaceShape(copy[0], &sheet), 0);
  ASSERT_EQ(Enlarge(copy[0], grow, 1), VX_CMD_OK);
  EXPECT_TRUE(cvxEntExists(copy[0], VX_CLASS_FACE));
  EXPECT_EQ(Faces(sheet), copy);
  EXPECT_NEAR(FaceArea(copy[0]), 12 * 22, 1e-6);
  // The sheet stands for its face, as a copy of a copy is handed out as a shape.
  ASSERT_EQ(Enlarge(sheet, grow, 1), VX_CMD_OK);
  EXPECT_NEAR(FaceArea(copy[0]), 14 * 24, 1e-6);
  EXPECT_EQ(Enlarge(top, grow, 1), VX_CMD_WRONG_KIND);
  // The low u side would move inward by 20 across a width of 14, leaving no range. The refusal
  // must also leave the area from the step before.
  const double huge[4] = {-20, 0, 0, 0};
  EXPECT_EQ(Enlarge(copy[0], huge, 1), VX_CMD_BAD_VALUE) << "shrinks to nothing";
  EXPECT_NEAR(FaceArea(copy[0]), 14 * 24, 1e-6);
}

TEST_F(FaceCmds, FreeFormFaceIsExtendedBeyondItsSurface) {
  std::vector<std::vector<svxPoint>> rows;
  for (int i = 0; i < 4; ++i) {
    rows.emplace_back();
    // Points 10 apart in x and y, with a gentle wave in z, so the sheet spans 0 to 30 both ways.
    for (int j = 0; j < 4; ++j) rows.back().push_back({10.0 * i, 10.0 * j, 2 * std::sin(0.4 * (i + j))});
  }
  int sheet = 0;
  ASSERT_EQ(ostrel::MakeSplineSheet(rows, &sheet), 0);
  const int face = Faces(sheet).at(0);
  const double before = FaceArea(face);
  const double grow[4] = {0, 4, 0, 0};
  std::vector<int> made;
  ASSERT_EQ(Enlarge(face, grow, 0, &made), VX_CMD_OK);
  ASSERT_EQ(made.size(), 1u);
  // About 4 more along the u end, across the whole width of 30.
  EXPECT_NEAR(FaceArea(made[0]) - before, 4 * 30, 10);
  // Growth is measured along the wavy surface, so the reach in x is only near 34; the opposite end
  // must stay at 0.
  const svxBndBox b = BoxOf(made[0]);
  EXPECT_NEAR(b.xMax, 34, 0.5);
  EXPECT_NEAR(b.xMin, 0, 1e-3);
}

TEST_F(FaceCmds, OneDistanceOnEverySide) {
  Box({0, 0, 0}, {10, 20, 30});
  Cmd c("CdFaceEnlarge");
  // Field 2 set to 1 selects the single distance in field 9, and fields 3 to 6 are left out. With
  // 2 on each side 10 x 20 becomes 14 x 24.
  c.Ent(1, PickAt({5, 10, 30}, VX_CLASS_FACE)).Num(2, 1).Num(9, 2.0, 2).Num(8, 0).Num(7, 0);
  ASSERT_EQ(c.Exec(), VX_CMD_OK);
  const std::vector<int> made = c.New(VX_CLASS_FACE);
  ASSERT_EQ(made.size(), 1u);
  EXPECT_NEAR(FaceArea(made[0]), 14 * 24, 1e-6);
}

// A shape stands for its faces: each grows by the one length on every side, as a new face.
TEST_F(FaceCmds, OneDistanceGrowsEveryFaceOfAShape) {
  const int block = Box({0, 0, 0}, {10, 20, 30});
  svxMatrix same;
  cvxMatInit(&same);
  int copy = 0;
  ASSERT_EQ(cvxPartCopyTransform(block, &same, &copy), 0);
  Cmd c("CdFaceEnlarge");
  // The distance is 3, so each side length grows by 6: 10, 20 and 30 become 16, 26 and 36.
  c.Ent(1, copy).Num(2, 1).Num(9, 2.0 * 1.5, 2).Num(8, 0).Num(7, 0);
  ASSERT_EQ(c.Exec(), VX_CMD_OK);
  const std::vector<int> made = c.New(VX_CLASS_FACE);
  ASSERT_EQ(made.size(), 6u);
  std::vector<double> areas;
  for (int f : made) areas.push_back(FaceArea(f));
  // Sorted because the order of the new faces is not part of the check; the wanted areas below are
  // listed in ascending order to match.
  std::sort(areas.begin(), areas.end());
  const double want[6] = {16 * 26, 16 * 26, 16 * 36, 16 * 36, 26 * 36, 26 * 36};
  for (int k = 0; k < 6; ++k) EXPECT_NEAR(areas[k], want[k], 1e-6);
  EXPECT_EQ(FacesOf(copy).size(), 6u) << "the shape itself stays as it was";
}

}  // namespace
