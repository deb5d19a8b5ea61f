// A drilled plate through the pick commands: hole walls' edges and drawn circles in one table.
#include "holecam_support.h"
#include "ostrel/modelctl.h"

namespace {

class HolePlateTest : public HoleFormTest {
 protected:
  // A 100 x 60 x 20 plate: two counterbores (6.6 through, 11 x 6.5), two 8 mm through holes
  // and one blind 10 x 12; two 5 mm holes drawn as circles on the top.
  void SetUp() override {
    HoleFormTest::SetUp();
    const int plate = Box({0, 0, 0}, {100, 60, 20});
    std::vector<int> tools;
    auto cut = [&](double x, double y, double z0, double r, double h) {
      int id = 0;
      ASSERT_EQ(0, ostrel::MakeCylinder({x, y, z0}, {0, 0, 1}, r, h, &id));
      tools.push_back(id);
    };
    for (double x : {15.0, 85.0}) cut(x, 15, -1, 3.3, 22), cut(x, 15, 13.5, 5.5, 7.5);
    for (double x : {30.0, 70.0}) cut(x, 45, -1, 4, 22);
    cut(50, 30, 8, 5, 13);
    ASSERT_EQ(0, cvxPartBool(2, plate, static_cast<int>(tools.size()), tools.data(), 0));
    drawn = {Circle(40, 10, 20, 5), Circle(60, 10, 20, 5)};
  }
  // The circle edge of the hole wall through p (a point of the circle off the wall's seam).
  int Edge(const svxPoint& p) { return PickAt(p, VX_CLASS_EDGE); }

  std::vector<int> drawn;
};

}  // namespace

TEST_F(HolePlateTest, EdgesAndDrawnCirclesMakeOneTable) {
  KeepCheck(20, 1);
  PickOrigin({0, 0, 20});
  std::vector<int> picks = {Edge({30, 49, 20}), Edge({70, 49, 20}), Edge({50, 35, 20})};
  for (double x : {15.0, 85.0}) picks.push_back(Edge({x, 20.5, 13.5})), picks.push_back(Edge({x, 18.3, 13.5}));
  picks.insert(picks.end(), drawn.begin(), drawn.end());
  PickHoles(picks);
  EXPECT_EQ((std::vector<std::string>{"5 / 2", "8 / 2", "10 / 1", "6.6, OutD 11 / 2"}), Groups());
  EXPECT_EQ("7", Cell(0, 2)) << "one centre drill per position";
  const std::vector<std::string> tools = {"T2", "T5", "T6", "T4"};
  for (int r = 1; r < Rows(); ++r) {
    EXPECT_EQ(tools[r - 1], Cell(r, 3)) << r;
    EXPECT_EQ("G98 G83 Q1.5 R1.5 F1.5 K1.5", Cell(r, 8)) << r;
    for (int col = 0; col < 9; ++col) EXPECT_EQ(col < 3 ? 1 : 2, ostrel::TableCellState(kForm, 22, r, col)) << r;
  }
  EXPECT_EQ(2, cvxFormState(kForm)) << "the form is back";

  // Faces, shapes, lines and open arcs among the picks are skipped.
  const svxPoint a{0, -10, 0}, b{10, -10, 0};
  int line = 0;
  ASSERT_EQ(0, cvxPartLine2pt(&a, &b, &line));
  picks.push_back(line);
  picks.push_back(Circle(20, -20, 0, 6, 180));
  picks.push_back(PickAt({50, 5, 20}, VX_CLASS_FACE));
  picks.push_back(PickAt({50, 5, 10}, VX_CLASS_SHAPE));
  PickHoles(picks);
  EXPECT_EQ((std::vector<std::string>{"5 / 2", "8 / 2", "10 / 1", "6.6, OutD 11 / 2"}), Groups());
}
