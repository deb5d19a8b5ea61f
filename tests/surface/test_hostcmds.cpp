// The host's side of the surface commands: a hole of a copied face closed or, for anything
// but one whole hole, nothing changed; the trim refusing faces of solids; and a bundle's work
// named while the bundle is still open.
#include <cmath>

#include "HostCmd.h"
#include "VisHistory.h"
#include "surface_support.h"

namespace {

class SurfaceHostTest : public SurfaceTest {
 protected:
  // A one-face sheet copied from the top of a 40 x 20 plate with a hole of radius 3.
  void SetUp() override {
    SurfaceTest::SetUp();
    plate = Plate(0, 0, 40, 20, 5, {{{10, 10, 3}}});
    const int top = FlatFace(plate, 5);
    HostCmdInput copy("CdAllCopy");
    copy.Entity(2, top);
    copy.Record(38, svxData{});
    copy.Number(46, 0.0);
    ASSERT_EQ(copy.Exec(), 0);
    sheet = NewSince(copy.StartCount(), VX_CLASS_SHAPE).at(0);
    face = Faces(sheet).at(0);
  }

  // Edges of the face whose every point lies at distance r from (10, 10), or off it.
  std::vector<int> HoleEdges(bool onHole) {
    std::vector<int> out;
    for (int e : FaceEdges(face)) {
      svxPoint a{}, b{};
      cvxEntEndPnt(e, &a, &b);
      const bool round = std::abs(std::hypot(a.x - 10, a.y - 10) - 3) < 1e-6;
      if (round == onHole) out.push_back(e);
    }
    return out;
  }

  int Simplify(const std::vector<int>& edges) {
    HostCmdInput simplify("CdSimplifyEdg");
    simplify.Entities(1, static_cast<int>(edges.size()), edges.data());
    return simplify.Exec();
  }

  int plate = 0, sheet = 0, face = 0;
};

TEST_F(SurfaceHostTest, SimplifyClosesTheHoleInPlace) {
  const double withHole = 800 - M_PI * 9;
  ASSERT_NEAR(Area(face), withHole, 1e-6);
  ASSERT_EQ(Simplify(HoleEdges(true)), 0);
  EXPECT_TRUE(Exists(sheet));
  ASSERT_EQ(Faces(sheet).size(), 1u);
  EXPECT_NEAR(Area(Faces(sheet)[0]), 800.0, 1e-6);
  EXPECT_EQ(FaceEdges(Faces(sheet)[0]).size(), 4u);
}

TEST_F(SurfaceHostTest, SimplifyOfAnythingButOneWholeHoleChangesNothing) {
  const int solidEdge = PickAt({20, 0, 0}, VX_CLASS_EDGE);
  const std::vector<int> outer = HoleEdges(false);
  struct Case {
    const char* name;
    std::vector<int> edges;
  };
  const Case cases[] = {
      {"the outer loop", outer},
      {"part of the outer loop", {outer[0]}},
      {"an edge of a solid", {solidEdge}},
      {"edges of two shapes", {HoleEdges(true)[0], solidEdge}},
  };
  const double area = Area(face);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ostrel::ClearLog();
    const int steps = cvxUndoStepCount();
    EXPECT_NE(Simplify(c.edges), 0);
    EXPECT_NEAR(Area(face), area, 1e-9);
    EXPECT_EQ(cvxUndoStepCount(), steps);
    EXPECT_TRUE(LogHas("CdSimplifyEdg")) << "the host says why";
  }
}

TEST_F(SurfaceHostTest, TrimRefusesAFaceOfASolidAndAPickOutsideEveryRegion) {
  const int line = [] {
    int id = 0;
    const svxPoint a{20, -5, 5}, b{20, 25, 5};
    cvxPartLine2pt(&a, &b, &id);
    return id;
  }();
  auto trim = [&](int target, const svxPoint& at) {
    HostCmdInput t("FtTrimFcsToCvs");
    t.Entity(1, target);
    t.Entity(2, line);
    svxData pick{};
    pick.isEntity = 1;
    pick.isPickPnt = 1;
    pick.idEntity = target;
    pick.pnt = at;
    t.Record(3, pick);
    t.Number(40, 1.0);
    t.Number(10, 0.01);
    return t.Exec();
  };
  EXPECT_NE(trim(FlatFace(plate, 5), {30, 10, 5}), 0) << "a face of a solid";
  EXPECT_NE(trim(face, {30, 40, 5}), 0) << "no region holds the pick";
  EXPECT_NEAR(Area(face), 800 - M_PI * 9, 1e-6);
  ASSERT_EQ(trim(sheet, {30, 10, 5}), 0) << "a one-face sheet stands for its face";
  EXPECT_NEAR(Area(Faces(sheet).at(0)), 400.0, 1e-6);
}

// The hole filling's enlargement: one distance of 0 gives the untrimmed face over the outer
// loop, without the holes, as a sheet of its own.
TEST_F(SurfaceHostTest, AnEnlargementByNothingCoversTheFaceWithoutItsHoles) {
  HostCmdInput enlarge("CdFaceEnlarge");
  enlarge.Entity(1, FlatFace(plate, 5));
  enlarge.Number(2, 1.0);
  enlarge.Number(9, 0.0, 2);
  enlarge.Number(8, 0.0);
  ASSERT_EQ(enlarge.Exec(), 0);
  const std::vector<int> made = NewSince(enlarge.StartCount(), VX_CLASS_FACE);
  ASSERT_EQ(made.size(), 1u);
  EXPECT_NEAR(Area(made[0]), 40 * 20, 1e-6);
  EXPECT_EQ(FaceEdges(made[0]).size(), 4u);
  int owner = 0;
  ASSERT_EQ(cvxPartInqEntShape(made[0], &owner), 0);
  EXPECT_EQ(Faces(owner).size(), 1u);
  EXPECT_NE(owner, plate);
}

TEST_F(SurfaceHostTest, ACopyWithHistoryOffAddsNoOperation) {
  const int op = NewestOp();
  cvxHistDisable();
  HostCmdInput copy("CdAllCopy");
  copy.Entity(2, face);
  copy.Record(38, svxData{});
  copy.Number(46, 0.0);
  const int rc = copy.Exec();
  cvxHistEnable();
  ASSERT_EQ(rc, 0);
  EXPECT_EQ(NewSince(copy.StartCount(), VX_CLASS_SHAPE).size(), 1u);
  EXPECT_EQ(NewestOp(), op);
}

TEST_F(SurfaceHostTest, ABundleIsNamedWhileItIsStillOpen) {
  const int user = NewestOp();
  ASSERT_EQ(cvxPartHistRename(user, "Mine", ""), 0);
  cvxUndoBundleStart();
  cvxHistDisable();
  Box({50, 0, 0}, {60, 10, 10});
  cvxHistEnable();
  Box({70, 0, 0}, {80, 10, 10});
  RenameLastHistory("Filled");
  cvxUndoBundleEnd();
  EXPECT_NE(NewestOp(), user);
  EXPECT_TRUE(OpNamed(NewestOp(), "Filled1"));
  EXPECT_TRUE(OpNamed(user, "Mine"));
  ASSERT_EQ(cvxUndoRedo(1), 0);
  EXPECT_EQ(NewestOp(), user) << "undo takes the bundle and its operation back";
}

}  // namespace
