// Face attribute records and part variables: what is written is read back, stays with faces
// that survive a union, goes with a save and a reopen, and is taken back by undo.
#include <cstring>

#include "model_helpers.h"

namespace {

// Writes face records and named part variables, then reads them back after the operations that
// could lose them: a union, a copy, an undo, and a save followed by a reopen. Mark and SetMark
// reduce a record to its one mark byte, and Var builds a variable. Before each reopen the tests
// start an empty part, so what they read afterwards has to come from the file.
unsigned char Mark(int face) {
  svxFaceAt at;
  // Filled with ones first, so that a mark of 0 must have been written by the call.
  std::memset(&at, 0xff, sizeof at);
  EXPECT_EQ(cvxPartInqFaceAt(face, &at), 0);
  return at.mark;
}

// One call writes the same record to the whole list, with its other fields zero. A failed ASSERT
// here leaves the helper, not the calling test.
void SetMark(const std::vector<int>& faces, unsigned char mark) {
  svxFaceAt at{};
  at.mark = mark;
  ASSERT_EQ(cvxPartSetFaceAt(static_cast<int>(faces.size()), faces.data(), &at), 0);
}

TEST_F(ModelTest, FaceMarksSurviveAUnionAndASaveButNotACopy) {
  const int a = Box({0, 0, 0}, {10, 10, 10});
  const std::vector<int> faces = Faces(a);
  for (int f : faces) EXPECT_EQ(Mark(f), 0) << "a new face has an empty record";
  const int side = Pick(0, 5, 5, VX_CLASS_FACE);
  const int top = Pick(5, 5, 10, VX_CLASS_FACE);
  // Different marks on the two faces, so that a mix-up between them would show.
  SetMark({side}, 75);
  SetMark({top}, 80);
  EXPECT_EQ(Mark(side), 75);
  EXPECT_EQ(Mark(Pick(5, 0, 5, VX_CLASS_FACE)), 0) << "only the listed faces";

  // This box passes through the side x = 10 only, so the two marked faces are out of its reach.
  const int b = Box({8, 2, 2}, {15, 8, 8});
  ASSERT_EQ(cvxPartBool(1, a, 1, &b, 0), 0);
  EXPECT_EQ(Pick(0, 5, 5, VX_CLASS_FACE), side);
  EXPECT_EQ(Mark(side), 75);
  EXPECT_EQ(Mark(top), 80);

  int copy = 0;
  const svxMatrix away = Translation(50, 0, 0);
  ASSERT_EQ(cvxPartCopyTransform(a, &away, &copy), 0);
  EXPECT_EQ(Mark(Pick(50, 5, 5, VX_CLASS_FACE)), 0) << "a copy's faces start empty";

  const std::string file = (tmp / "marks.o7").string();
  std::string err;
  ASSERT_EQ(ostrel::SavePart(file, &err), 0) << err;
  ostrel::NewPart();
  ASSERT_EQ(ostrel::OpenPart(file, &err), 0) << err;
  // The same ids are used after the reopen, so the file has to keep the face ids as well as their
  // marks.
  EXPECT_EQ(Mark(side), 75);
  EXPECT_EQ(Mark(top), 80);
}

TEST_F(ModelTest, FaceMarksUndoAndRefuseWhatIsNoFace) {
  const int a = Box({0, 0, 0}, {10, 10, 10});
  const std::vector<int> faces = Faces(a);
  SetMark(faces, 80);
  for (int f : faces) EXPECT_EQ(Mark(f), 80);
  // The six faces were marked in one call, so one undo clears them together.
  ASSERT_EQ(cvxUndoRedo(1), 0);
  for (int f : faces) EXPECT_EQ(Mark(f), 0);

  svxFaceAt at{};
  at.mark = 75;
  // The valid face comes first, so writing one by one until the error would leave 75 on it.
  const int mixed[] = {faces[0], a};
  EXPECT_NE(cvxPartSetFaceAt(2, mixed, &at), 0) << "a shape is no face";
  EXPECT_EQ(Mark(faces[0]), 0) << "nothing is written when one id is wrong";
  EXPECT_NE(cvxPartInqFaceAt(a, &at), 0);
  EXPECT_NE(cvxPartSetFaceAt(1, faces.data(), nullptr), 0);
}

svxPartVar Var(const char* name, double value, const char* expr) {
  svxPartVar v{};
  // snprintf cuts a text that is too long for its field and still ends it with a zero.
  std::snprintf(v.name, sizeof v.name, "%s", name);
  v.value = value;
  std::snprintf(v.expr, sizeof v.expr, "%s", expr);
  return v;
}

TEST_F(ModelTest, PartVariablesAreSetTogetherAndKeptWithThePart) {
  svxPartVar got{};
  EXPECT_NE(cvxPartVarGet("PX1", &got), 0) << "a new part has none";
  const svxPartVar vars[] = {Var("PX1", 150, "150"), Var("PX2", 150.5, "150.5"), Var("CW", 2.5, "2.500000")};
  ASSERT_EQ(cvxPartVarSet(3, vars, 1), 0);
  ASSERT_EQ(cvxPartVarGet("PX2", &got), 0);
  EXPECT_STREQ(got.name, "PX2");
  EXPECT_EQ(got.value, 150.5);
  EXPECT_STREQ(got.expr, "150.5");

  const svxPartVar changed = Var("PX1", 300, "300");
  // Setting a name that exists replaces its value; the reopened part must later give 300, not 150.
  ASSERT_EQ(cvxPartVarSet(1, &changed, 1), 0);
  ASSERT_EQ(cvxPartVarGet("PX1", &got), 0);
  EXPECT_EQ(got.value, 300);
  svxAtItem item{};
  std::strcpy(item.name, "PX1");
  EXPECT_NE(cvxPartAtItemGet(0, &item), 0) << "variables are no attribute items";

  const std::string file = (tmp / "vars.o7").string();
  ASSERT_EQ(ostrel::SavePart(file), 0);
  ostrel::NewPart();
  EXPECT_NE(cvxPartVarGet("PX1", &got), 0);
  ASSERT_EQ(ostrel::OpenPart(file), 0);
  ASSERT_EQ(cvxPartVarGet("CW", &got), 0);
  // The expression is kept as the text that was given, trailing zeros included, not rebuilt from
  // the value 2.5.
  EXPECT_STREQ(got.expr, "2.500000");
  ASSERT_EQ(cvxPartVarGet("PX1", &got), 0);
  EXPECT_EQ(got.value, 300);
  // Sets PX1 back to 150 so that the undo has a change to revert, to the 300 that came from the
  // file.
  ASSERT_EQ(cvxPartVarSet(1, &vars[0], 1), 0);
  ASSERT_EQ(cvxUndoRedo(1), 0);
  ASSERT_EQ(cvxPartVarGet("PX1", &got), 0);
  EXPECT_EQ(got.value, 300) << "undo takes the last setting back";

  const svxPartVar unnamed = Var("", 1, "1");
  EXPECT_NE(cvxPartVarSet(1, &unnamed, 1), 0);
}

}  // namespace
