// The preview datum plane: shown inside an echo only, never left in the model.
#include <algorithm>

#include "model_helpers.h"
#include "ostrel/modeling.h"

namespace {

// Shows that a preview datum exists only while an echo or a preview bracket is open. The tests
// draw one from a known frame, inspect it before the bracket closes, then check that the entity is
// gone; the echo test also compares undo steps and history with counts taken beforehand. Log text
// is searched by substring, so a match may be anywhere in a line.
bool Logged(const std::string& part) {
  const auto log = ostrel::Log();
  return std::any_of(log.begin(), log.end(), [&](const std::string& l) { return l.find(part) != l.npos; });
}

// A plane normal to X through (100, 10, 0): first axis Z, second Y.
svxMatrix PlaneNormalToX() {
  svxMatrix m;
  cvxMatInit(&m);
  // Each row listed here becomes a column of the matrix: first axis, second axis, normal, then
  // origin.
  const double cols[4][3] = {{0, 0, 1}, {0, 1, 0}, {1, 0, 0}, {100, 10, 0}};
  for (int c = 0; c < 4; ++c)
    for (int r = 0; r < 3; ++r) m.xx[r][c] = cols[c][r];
  // Cleared because the entries no longer describe an identity.
  m.identity = 0;
  return m;
}

TEST_F(ModelTest, APreviewDatumIsDrawnInTheEchoAndGoneAfterIt) {
  const int box = Box({0, 0, 0}, {10, 10, 10});
  int steps = cvxUndoStepCount();
  int ops = 0, *list = nullptr;
  cvxPartHistList(0, &ops, &list);
  cvxMemFree(list);
  const int count = cvxOpCount();
  const svxMatrix m = PlaneNormalToX();

  cvxEchoStart();
  ASSERT_EQ(cvxPartDatum2(&m, 2, 0), 0);
  // The new entities must be listed before the echo ends, since the end removes them; the saved id
  // is then used to prove it.
  const std::vector<int> drawn = NewSince(count, 95);
  ASSERT_EQ(drawn.size(), 1u);
  svxMatrix back;
  ASSERT_EQ(cvxEntMatrix(drawn[0], &back), 0);
  EXPECT_NEAR(back.xx[0][3], 100, 1e-9);
  EXPECT_NEAR(back.xx[0][2], 1, 1e-9) << "the plane's normal is the frame's third axis";
  EXPECT_TRUE(Logged("preview datum at (100, 10, 0) normal (1, 0, 0)"));
  cvxEchoEnd();

  EXPECT_FALSE(cvxEntExists(drawn[0], 95));
  EXPECT_TRUE(NewSince(count, -1).empty());
  EXPECT_EQ(cvxUndoStepCount(), steps) << "a preview leaves no undo step";
  int after = 0;
  cvxPartHistList(0, &after, &list);
  cvxMemFree(list);
  EXPECT_EQ(after, ops) << "nor a history operation";
  EXPECT_TRUE(cvxEntExists(box, VX_CLASS_SHAPE));
}

TEST_F(ModelTest, APreviewDatumOutsideAnEchoDrawsNothing) {
  const int count = cvxOpCount();
  const svxMatrix m = PlaneNormalToX();
  EXPECT_NE(cvxPartDatum2(&m, 2, 0), 0);
  EXPECT_NE(cvxPartDatum2(nullptr, 2, 0), 0);
  EXPECT_TRUE(NewSince(count, -1).empty());
  // Inside a command's preview bracket it is drawn as in an echo.
  ostrel::BeginPreview();
  // The same call was refused a few steps earlier; only the open bracket differs.
  EXPECT_EQ(cvxPartDatum2(&m, 2, 0), 0);
  EXPECT_EQ(NewSince(count, 95).size(), 1u);
  ostrel::EndPreview();
  EXPECT_TRUE(NewSince(count, -1).empty());
}

}  // namespace
