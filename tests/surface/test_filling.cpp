// Hole filling on plates with through holes: patches of the holes' areas on the hole edges,
// nothing made for a face without holes, one hole by its edge named in the history, and the
// copy method's patches coloured while the repeats of the picked faces go.
#include <cmath>

#include "ostrel/commandctl.h"
#include "surface_support.h"

namespace {

class HoleFillingTest : public SurfaceTest {
 protected:
  // A 60 x 30 x 5 plate with holes of radius 3 at (15, 15) and 4 at (40, 15).
  void SetUp() override {
    SurfaceTest::SetUp();
    plate = Plate(0, 0, 60, 30, 5, {{{15, 15, 3}}, {{40, 15, 4}}});
    top = FlatFace(plate, 5);
    volume = model_query::Volume(plate);
  }

  // mode >= 0: the entry mode + 1 of the filling mode list (field 1) is chosen first.
  int Run(const char* command, const std::vector<std::pair<int, std::vector<int>>>& fields, int mode = -1) {
    StartCommand(command);
    if (mode >= 0) {
      Select(1, mode + 1);
      Callback(1);
    }
    for (const auto& [field, ids] : fields) PickIdsInto(field, ids);
    const int rc = Apply();
    EndCommand();
    return rc;
  }

  // The new faces, each expected to be a disc over one of the holes.
  void ExpectDiscs(const std::vector<int>& faces, const std::vector<std::array<double, 3>>& holes) {
    ASSERT_EQ(faces.size(), holes.size());
    for (size_t i = 0; i < faces.size(); ++i) {
      const svxBndBox b = FaceBox(faces[i]);
      const double cx = (b.xMin + b.xMax) / 2;
      const auto& h = cx < 27.5 ? holes.front() : holes.back();
      EXPECT_NEAR(Area(faces[i]), M_PI * h[2] * h[2], 1e-3) << i;
      EXPECT_BOX_WITHIN(b, 0.05, h[0] - h[2], h[0] + h[2], h[1] - h[2], h[1] + h[2], 5, 5);
    }
  }

  int Edge(const svxPoint& p) { return PickAt(p, VX_CLASS_EDGE); }

  int plate = 0, top = 0;
  double volume = 0;
};

TEST_F(HoleFillingTest, TwoHolesGiveTwoPatchesOnTheirEdges) {
  const int count = cvxOpCount();
  EXPECT_EQ(Run("KvHoleFilling", {{1, {top}}}), 0);
  ExpectDiscs(NewSince(count, VX_CLASS_FACE), {{15, 15, 3}, {40, 15, 4}});
  EXPECT_NEAR(model_query::Volume(plate), volume, 1e-6) << "the plate stays as it was";
  ASSERT_EQ(cvxUndoRedo(1), 0);
  EXPECT_TRUE(NewSince(count, VX_CLASS_ANY).empty()) << "one undo takes the run back";
}

int FailDivision(int) { return 1; }

// A division that fails leaves the enlarged face alone, which goes again: the part ends as it
// began, for the inner loops of a face and for the hole of an edge alike.
TEST_F(HoleFillingTest, AFailedDivisionTakesTheEnlargedFaceAway) {
  ostrel::SetHostCommandStandIn("FtDivFcsToCvs", FailDivision);
  const int count = cvxOpCount();
  EXPECT_EQ(Run("KvHoleFilling", {{1, {top}}}), 0);
  EXPECT_EQ(Run("KvFillingHole", {{2, {Edge({40, 19, 5})}}}, 0), 1);
  ostrel::SetHostCommandStandIn("FtDivFcsToCvs", nullptr);
  EXPECT_TRUE(NewSince(count, VX_CLASS_ANY).empty());
  EXPECT_EQ(Shapes().size(), 1u);
}

TEST_F(HoleFillingTest, AFaceWithoutHolesGetsNoEnlargedFace) {
  const int block = Box({100, 0, 0}, {120, 20, 20});
  const int count = cvxOpCount();
  EXPECT_EQ(Run("KvHoleFilling", {{1, {FlatFace(block, 20)}}}), 0);
  EXPECT_TRUE(NewSince(count, VX_CLASS_ANY).empty());
}

TEST_F(HoleFillingTest, AnEdgeFillsItsHoleAndNamesTheRun) {
  const int count = cvxOpCount();
  EXPECT_EQ(Run("KvFillingHole", {{2, {Edge({40, 19, 5})}}}, 0), 0);
  ExpectDiscs(NewSince(count, VX_CLASS_FACE), {{40, 15, 4}});
  EXPECT_TRUE(OpNamed(NewestOp(), "홀 메우기1"));
}

TEST_F(HoleFillingTest, AnEdgeOnOuterLoopsOnlyFillsNothingAndKeepsTheName) {
  const int op = NewestOp();
  ASSERT_EQ(cvxPartHistRename(op, "Mine", ""), 0);
  const int count = cvxOpCount();
  EXPECT_EQ(Run("KvFillingHole", {{2, {Edge({30, 0, 5})}}}, 0), 1);
  EXPECT_TRUE(NewSince(count, VX_CLASS_ANY).empty());
  EXPECT_EQ(NewestOp(), op);
  EXPECT_TRUE(OpNamed(op, "Mine"));
}

TEST_F(HoleFillingTest, TheFacesModeFillsEveryHole) {
  const int count = cvxOpCount();
  EXPECT_EQ(Run("KvFillingHole", {{3, {top}}}, 1), 0);
  ExpectDiscs(NewSince(count, VX_CLASS_FACE), {{15, 15, 3}, {40, 15, 4}});
}

TEST_F(HoleFillingTest, AcrossAnOpenBoundaryOnlyThePatchStaysColoured) {
  const int count = cvxOpCount();
  EXPECT_EQ(Run("KvHoleFilling2", {{1, {top}}, {2, {Edge({15, 18, 5})}}}), 0);
  const std::vector<int> faces = NewSince(count, VX_CLASS_FACE);
  ExpectDiscs(faces, {{15, 15, 3}});
  for (int f : faces) EXPECT_EQ(Color(f), MarkingColor());
  EXPECT_TRUE(NewSince(count, 54).empty()) << "the edge curves are erased again";
}

TEST_F(HoleFillingTest, AnOuterEdgeMakesTheSimplifyFailAndTheCopyGo) {
  const int count = cvxOpCount();
  EXPECT_EQ(Run("KvHoleFilling2", {{1, {top}}, {2, {Edge({30, 0, 5})}}}), 0);
  EXPECT_TRUE(NewSince(count, VX_CLASS_SHAPE).empty());
}

TEST_F(HoleFillingTest, AnEdgeOnNoOpenBoundaryLeavesTheCopy) {
  const int side = PickAt({30, 0, 2.5}, VX_CLASS_FACE);
  const int count = cvxOpCount();
  // The bottom edge of the front wall is no edge of the copied top face.
  EXPECT_EQ(Run("KvHoleFilling2", {{1, {top}}, {2, {Edge({30, 0, 0})}}}), 0);
  EXPECT_EQ(NewSince(count, VX_CLASS_SHAPE).size(), 1u);
  EXPECT_NE(side, 0);
}

TEST_F(HoleFillingTest, WrongPicksFillNothing) {
  const int count = cvxOpCount();
  EXPECT_EQ(Run("KvHoleFilling", {{1, {Edge({40, 19, 5})}}}), 0) << "an edge in the face field";
  EXPECT_EQ(Run("KvHoleFilling", {{1, {plate}}}), 0) << "a solid";
  EXPECT_EQ(Run("KvHoleFilling", {}), 0) << "nothing";
  EXPECT_EQ(Run("KvFillingHole", {{2, {top}}}, 0), 1) << "a face in the edge field";
  EXPECT_EQ(Run("KvFillingHole", {}, 0), 1);
  EXPECT_TRUE(NewSince(count, VX_CLASS_ANY).empty());
  EXPECT_NEAR(model_query::Volume(plate), volume, 1e-6);
}

}  // namespace
