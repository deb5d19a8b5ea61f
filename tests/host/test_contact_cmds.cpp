// Host calls of the electrode checks: the boolean intersection in its two result modes, the
// section curves of faces that rest on each other, and the working tolerance set through the
// host's tolerance form.
#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "HostFixture.h"
#include "ModelQueries.h"
#include "host_cmd.h"
#include "ostrel/command.h"
#include "ostrel/modeling.h"

namespace {

using model_query::Area;
using model_query::Volume;

// Exercises the boolean intersection, the section curves of touching faces and the tolerance form
// on one shared arrangement. Set-up builds a solid block and a separate sheet lying exactly on its
// top face at z = 20; each geometric test then adds a second box placed to cross, touch or miss
// them. Results are judged by area, volume, curve length and by which operands still exist, since
// the value in field 7 decides whether the intersection keeps its inputs.
class ContactCommands : public HostFixture {
 protected:
  // A 40 x 30 x 20 core and a sheet copy of its top face.
  void SetUp() override {
    HostFixture::SetUp();
    core = Box({0, 0, 0}, {40, 30, 20});
    const int top = PickAt({20, 15, 20}, VX_CLASS_FACE);
    // An identity transform leaves the copy in the same place, so sheet and top face coincide
    // while being different entities.
    svxMatrix same;
    cvxMatInit(&same);
    int n = 0, *ids = nullptr;
    ASSERT_EQ(cvxPartCopyTransformList(1, &top, &same, &n, &ids), 0);
    ASSERT_EQ(n, 1);
    sheet = ids[0];
    cvxMemFree(ids);
  }
  // The horizontal planar face of the shape at height z.
  static int FaceAtHeight(int shape, double z) {
    for (int f : FacesOf(shape)) {
      double u[2], v[2];
      svxPoint p, n;
      // The face is sampled once, at the middle of its parameter range; a face that cannot be
      // evaluated is passed over.
      if (cvxFaceParam(f, u, v) != 0 || cvxFaceEval(f, (u[0] + u[1]) / 2, (v[0] + v[1]) / 2, &p, &n) != 0)
        continue;
      // The sign of the normal is ignored because the block's top faces up while the bottom of a
      // box resting on it faces down, and both are looked up here.
      if (std::abs(p.z - z) < 1e-6 && std::abs(std::abs(n.z) - 1) < 1e-9) return f;
    }
    // 0 means no such face; callers assert a positive id before using it.
    return 0;
  }
  static double CurveLength(const std::vector<int>& curves) {
    double total = 0;
    for (int c : curves) {
      double len = 0;
      EXPECT_EQ(cvxCrvLen(c, &len), 0);
      total += len;
    }
    return total;
  }
  int core = 0, sheet = 0;
};

TEST_F(ContactCommands, IntersectionKeepsBothOperandsAndMakesThePieceInsideTheSolid) {
  const int elec = Box({10, 10, 15}, {20, 25, 30});  // through the top face
  Cmd c("FtBoolIsect");
  // With 1 in field 7 the result is a new shape and both operands survive; the in-place tests pass
  // 0.
  c.Ent(1, sheet).Ent(2, elec).Num(7, 1.0);
  ASSERT_EQ(c.Exec(), VX_CMD_OK);
  const std::vector<int> made = c.New(VX_CLASS_SHAPE);
  ASSERT_EQ(made.size(), 1u);
  // The box spans x 10 to 20 and y 10 to 25 where it passes through z = 20, hence 10 x 15.
  EXPECT_NEAR(Area(made[0]), 10 * 15, 1e-6);
  EXPECT_NEAR(Area(sheet), 40 * 30, 1e-6) << "the sheet is not cut";
  EXPECT_NEAR(Volume(elec), 10 * 15 * 15, 1e-6) << "the electrode is not touched";
}

struct TouchCase {
  const char* name;
  svxPoint lo, hi;
};

class IntersectionTouch : public ContactCommands, public ::testing::WithParamInterface<TouchCase> {};

// Resting on the face, or meeting it at an edge, is contact and no interference.
TEST_P(IntersectionTouch, GivesNothing) {
  const int elec = Box(GetParam().lo, GetParam().hi);
  // Counted after the box is made, so the box is included and only a shape made by the command
  // would change the number.
  const int before = static_cast<int>(model_query::Shapes().size());
  Cmd c("FtBoolIsect");
  c.Ent(1, sheet).Ent(2, elec).Num(7, 1.0);
  EXPECT_NE(c.Exec(), VX_CMD_OK);
  EXPECT_TRUE(c.New(VX_CLASS_SHAPE).empty());
  EXPECT_EQ(static_cast<int>(model_query::Shapes().size()), before);
}

// The first box has its bottom at z = 20, on the sheet; the second shares only the plane x = 40
// with the sheet's edge; the third leaves a gap of 1.
INSTANTIATE_TEST_SUITE_P(Cases, IntersectionTouch,
                         ::testing::Values(TouchCase{"resting", {10, 10, 20}, {20, 20, 30}},
                                           TouchCase{"beside", {40, 10, 5}, {50, 20, 25}},
                                           TouchCase{"above", {10, 10, 21}, {20, 20, 30}}),
                         [](const auto& i) { return std::string(i.param.name); });

TEST_F(ContactCommands, IntersectionInPlaceLeavesTheToolWithTheCommonVolume) {
  const int tool = Box({30, 20, 10}, {50, 40, 30});
  Cmd c("FtBoolIsect");
  c.Ent(1, core).Ent(2, tool).Num(7, 0.0);
  ASSERT_EQ(c.Exec(), VX_CMD_OK);
  // In place, the first operand is used up and the second keeps its id but takes the result: x 30
  // to 40, y 20 to 30 and z 10 to 20 are common, which gives 1000.
  EXPECT_FALSE(cvxEntExists(core, VX_CLASS_SHAPE));
  EXPECT_TRUE(cvxEntExists(tool, VX_CLASS_SHAPE));
  EXPECT_NEAR(Volume(tool), 10 * 10 * 10, 1e-6);
}

TEST_F(ContactCommands, AnEmptyIntersectionInPlaceFailsAndLeavesBoth) {
  const int tool = Box({100, 100, 100}, {110, 110, 110});
  // Measured beforehand so that the failed command can be shown to have left the block's geometry
  // alone, not just its id.
  const double before = Volume(core);
  Cmd c("FtBoolIsect");
  c.Ent(1, core).Ent(2, tool).Num(7, 0.0);
  EXPECT_NE(c.Exec(), VX_CMD_OK);
  EXPECT_TRUE(cvxEntExists(core, VX_CLASS_SHAPE));
  EXPECT_TRUE(cvxEntExists(tool, VX_CLASS_SHAPE));
  EXPECT_NEAR(Volume(core), before, 1e-6);
}

struct RestCase {
  const char* name;
  svxPoint lo, hi;
  double boundary;  // length of the boundary of the common region
};

class SectionOfRestingFaces : public ContactCommands, public ::testing::WithParamInterface<RestCase> {};

TEST_P(SectionOfRestingFaces, GivesTheBoundaryOfTheirOverlap) {
  const int elec = Box(GetParam().lo, GetParam().hi);
  const int top = FaceAtHeight(core, 20), bottom = FaceAtHeight(elec, 20);
  ASSERT_GT(top, 0);
  ASSERT_GT(bottom, 0);
  Cmd c("CdCvSSi");
  c.Ent(1, top).Ent(2, bottom).Num(4, 1.0);
  ASSERT_EQ(c.Exec(), VX_CMD_OK);
  const std::vector<int> curves = c.New(VX_CLASS_ANY);
  ASSERT_FALSE(curves.empty());
  EXPECT_NEAR(CurveLength(curves), GetParam().boundary, 1e-6);
  // Total length alone could match curves in the wrong place, so the start, middle and end of each
  // curve must also lie at z = 20 and within the x range common to both faces.
  for (int crv : curves)
    for (double s : {0.0, 0.5, 1.0}) {
      double t0, t1;
      svxPoint p;
      ASSERT_EQ(cvxCrvParam(crv, &t0, &t1), 0);
      ASSERT_EQ(cvxCrvEval(crv, t0 + s * (t1 - t0), &p, nullptr), 0);
      EXPECT_NEAR(p.z, 20, 1e-6);
      EXPECT_GE(p.x, std::max(GetParam().lo.x, 0.0) - 1e-6);
      EXPECT_LE(p.x, std::min(GetParam().hi.x, 40.0) + 1e-6);
    }
}

// In the second case x 30 to 50 is clipped by the block at 40, leaving a 10 x 10 overlap with a
// boundary of 40; the first lies wholly inside, so its own 10 x 15 outline counts.
INSTANTIATE_TEST_SUITE_P(Cases, SectionOfRestingFaces,
                         ::testing::Values(RestCase{"inside", {10, 10, 20}, {20, 25, 30}, 2 * (10 + 15)},
                                           RestCase{"overhanging", {30, 10, 20}, {50, 20, 30}, 4 * 10}),
                         [](const auto& i) { return std::string(i.param.name); });

TEST_F(ContactCommands, ToleranceFormSetsTheWorkingTolerance) {
  double tol = 0;
  ASSERT_EQ(cvxGlobalGet(1, &tol), 0);
  EXPECT_DOUBLE_EQ(tol, 0.01);
  ASSERT_EQ(cvxFormCreate("UiTolForm", 1), 0);
  // The new tolerance travels as text inside the macro, after the form has been created, and is
  // read back as a number.
  ASSERT_EQ(cvxCmdMacro("[vxSendEvt,\"UiTolForm\",10,1,6,\"0.005000\"]", 0), 0);
  ASSERT_EQ(cvxGlobalGet(1, &tol), 0);
  EXPECT_DOUBLE_EQ(tol, 0.005);
  EXPECT_EQ(cvxPartEncapsulate(0, 1), 0);
  EXPECT_TRUE(LogHas("encapsulate 0 1"));
}

}  // namespace
