// Surface copy and the duplicate-face check on real faces: the copies lie on their sources,
// take the marking colour only with the option on, come back with one undo and name their
// history operation; the check pairs each face with the first later face that repeats it.
#include <filesystem>
#include <fstream>
#include <regex>
#include <sstream>

#include "surface_support.h"

namespace {

class SurfaceCopyTest : public SurfaceTest {
 protected:
  int CopyFaces(const std::vector<int>& faces, int colorOption) {
    StartCommand("KvSurfaceCopy");
    Select(2, colorOption + 1);
    if (!faces.empty()) PickIdsInto(1, faces);
    const int rc = Apply();
    EndCommand();
    return rc;
  }
};

TEST_F(SurfaceCopyTest, CopiesLieOnTheirSourcesAndTakeTheMarkingColourOnlyWhenAsked) {
  for (int option : {0, 1}) {
    SCOPED_TRACE(option);
    ostrel::ResetModel();
    Box({0, 0, 0}, {10, 10, 10});
    Box({30, 0, 0}, {40, 10, 10});
    const int top = PickAt({5, 5, 10}, VX_CLASS_FACE);
    const int side = PickAt({10, 5, 5}, VX_CLASS_FACE);
    const int other = PickAt({35, 5, 10}, VX_CLASS_FACE);
    SetColor(top, 5);
    const int count = cvxOpCount();
    ASSERT_EQ(CopyFaces({top, side, other}, option), 0);
    const std::vector<int> copies = NewSince(count, VX_CLASS_SHAPE);
    ASSERT_EQ(copies.size(), 2u) << "one sheet per connected group of picked faces";
    const std::vector<int> faces = NewSince(count, VX_CLASS_FACE);
    ASSERT_EQ(faces.size(), 3u);
    const int sources[] = {top, side, other};
    for (size_t i = 0; i < faces.size(); ++i) {
      const svxBndBox a = FaceBox(faces[i]), b = FaceBox(sources[i]);
      EXPECT_BOX_WITHIN(a, 1e-9, b.xMin, b.xMax, b.yMin, b.yMax, b.zMin, b.zMax);
      EXPECT_NEAR(Area(faces[i]), Area(sources[i]), 1e-9);
      const int expected = option == 1 ? MarkingColor() : Color(sources[i]);
      EXPECT_EQ(Color(faces[i]), expected) << i;
    }
  }
}

// A curved face and its copy facet alike, whichever is asked first: the duplicate check
// compares facet boxes.
TEST_F(SurfaceCopyTest, ACopyFacetsLikeItsSource) {
  int cylinder = 0;
  ASSERT_EQ(0, ostrel::MakeCylinder({0, 0, 0}, {0, 0, 1}, 7, 30, &cylinder));
  const int wall = PickAt({7, 0.5, 15}, VX_CLASS_FACE);
  const int count = cvxOpCount();
  ASSERT_EQ(CopyFaces({wall}, 0), 0);
  const std::vector<int> copies = NewSince(count, VX_CLASS_FACE);
  ASSERT_EQ(copies.size(), 1u);
  const svxBndBox c = FaceBox(copies[0]), w = FaceBox(wall);
  EXPECT_BOX_WITHIN(c, 1e-12, w.xMin, w.xMax, w.yMin, w.yMax, w.zMin, w.zMax);
}

TEST_F(SurfaceCopyTest, OneUndoTakesTheRunBackAndTheRunNamesItsOwnOperation) {
  Box({0, 0, 0}, {10, 10, 10});
  const int userOp = NewestOp();
  ASSERT_EQ(cvxPartHistRename(userOp, "MyBlock", ""), 0);
  const size_t shapes = Shapes().size();
  ASSERT_EQ(CopyFaces({PickAt({5, 5, 10}, VX_CLASS_FACE), PickAt({5, 0, 5}, VX_CLASS_FACE)}, 1), 0);
  EXPECT_EQ(Shapes().size(), shapes + 1);
  EXPECT_NE(NewestOp(), userOp);
  EXPECT_TRUE(OpNamed(NewestOp(), "SurfaceCopy1"));
  EXPECT_TRUE(OpNamed(userOp, "MyBlock")) << "the user's operation keeps its name";
  ASSERT_EQ(cvxUndoRedo(1), 0);
  EXPECT_EQ(Shapes().size(), shapes);
  EXPECT_EQ(NewestOp(), userOp);
}

TEST_F(SurfaceCopyTest, NothingPickedChangesNothing) {
  Box({0, 0, 0}, {10, 10, 10});
  const int op = NewestOp();
  const int count = cvxOpCount();
  EXPECT_EQ(CopyFaces({}, 1), 1);
  EXPECT_TRUE(NewSince(count, VX_CLASS_ANY).empty());
  EXPECT_EQ(NewestOp(), op);
}

class CheckSurfaceTest : public SurfaceTest {
 protected:
  void Check(const std::vector<int>& faces) {
    StartCommand("KvCheckSurface");
    PickIdsInto(1, faces);
    EXPECT_EQ(Apply(), 0);
    EndCommand();
  }
};

TEST_F(CheckSurfaceTest, ThreeEqualFacesPairTheFirstTwo) {
  std::vector<int> tops;
  for (int k = 0; k < 3; ++k) tops.push_back(FlatFace(Box({0, 0, 0}, {20, 10, 5}), 5));
  const int marking = MarkingColor();
  for (int f : tops) SetColor(f, marking == 7 ? 8 : 7);
  const size_t curves = Curves().size();
  const size_t shapes = Shapes().size();
  Check(tops);
  EXPECT_EQ(Color(tops[0]), marking);
  EXPECT_EQ(Color(tops[1]), marking);
  EXPECT_NE(Color(tops[2]), marking) << "a face pairs once, with the first that repeats it";
  EXPECT_EQ(Curves().size(), curves) << "the edge copies of the comparison are gone";
  EXPECT_EQ(Shapes().size(), shapes);
}

TEST_F(CheckSurfaceTest, FacesTrimmedDifferentlyDoNotPair) {
  const std::vector<int> tops = {FlatFace(Plate(0, 0, 40, 20, 5, {{{10, 10, 3}}}), 5),
                                 FlatFace(Box({0, 0, 0}, {40, 20, 5}), 5)};
  const int before0 = Color(tops[0]), before1 = Color(tops[1]);
  Check(tops);
  EXPECT_EQ(Color(tops[0]), before0);
  EXPECT_EQ(Color(tops[1]), before1);
}


struct CheckSteps {
  const char* name;
  bool repeat;  // the last box lies on the first, so its six faces repeat the first box's
};

class CheckSurfaceSteps : public CheckSurfaceTest, public ::testing::WithParamInterface<CheckSteps> {
 protected:
  // The saved part but for the id and time counters, which move with every entity ever made
  // (the kernel's own check marks on the geometry may differ, at the same size).
  std::string Saved() {
    const std::string path = (tmp / "check.o7").string();
    EXPECT_EQ(0, ostrel::SavePart(path));
    std::ifstream in(path, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    static const std::regex counters("\"(nextId|clock)\":\\s*[0-9]+");
    return std::regex_replace(text.str(), counters, "\"$1\":N");
  }
  static size_t HistoryCount() { return Listed([](int* n, int** ops) { cvxPartHistList(0, n, ops); }).size(); }
};

// A check of 240 faces is one step of the user's at most: the boxes made before it stay within
// one undo, no history operation comes of it, and the copies it made leave nothing behind.
TEST_P(CheckSurfaceSteps, OneCheckIsAtMostOneStepAndLeavesNoTrace) {
  std::vector<int> faces;
  for (int k = 0; k < 40; ++k) {
    const double x = GetParam().repeat && k == 39 ? 0 : 30.0 * k;
    for (int f : Faces(Box({x, 0, 0}, {x + 20, 10, 5}))) faces.push_back(f);
  }
  ASSERT_EQ(faces.size(), 240u);
  const int lastBox = Shapes().back();
  const std::vector<int> curves = Curves();
  const int steps = cvxUndoStepCount();
  const size_t history = HistoryCount();
  const std::string saved = Saved();
  const int marking = MarkingColor();
  std::vector<int> colours;
  for (int f : faces) colours.push_back(Color(f));
  Check(faces);
  EXPECT_EQ(HistoryCount(), history) << "a check adds no history";
  EXPECT_EQ(Curves(), curves) << "no edge copy is left";
  if (GetParam().repeat) {
    EXPECT_EQ(cvxUndoStepCount(), steps + 1);
    EXPECT_EQ(Color(faces[0]), marking);
    EXPECT_EQ(Color(faces[239]), marking);
    ASSERT_EQ(0, cvxUndoRedo(1));
    for (size_t i = 0; i < faces.size(); ++i) EXPECT_EQ(Color(faces[i]), colours[i]) << i;
    EXPECT_EQ(Curves(), curves) << "and none comes back on the way";
  } else {
    EXPECT_EQ(cvxUndoStepCount(), steps) << "a check that finds nothing leaves no step";
  }
  EXPECT_TRUE(Exists(lastBox)) << "the user's last own step is still there";
  EXPECT_EQ(Saved().size(), saved.size()) << "the saved part is no larger";
  ASSERT_EQ(0, cvxUndoRedo(1));
  EXPECT_FALSE(Exists(lastBox)) << "the next undo takes the user's last box";
}

INSTANTIATE_TEST_SUITE_P(Cases, CheckSurfaceSteps,
                         ::testing::Values(CheckSteps{"NothingRepeats", false}, CheckSteps{"ABoxRepeats", true}),
                         [](const auto& i) { return std::string(i.param.name); });

}  // namespace
