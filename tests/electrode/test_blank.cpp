// Blank sizing in the loaded plug-in: oriented boxes, stock sizes rounded to a step, and the
// blank the blank box form sizes and places, read back from the electrode it makes.
#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "test_elecbox_support.h"

namespace {

using OrientFn = void (*)(const double*, int, bool, double*);
using RemapFn = void (*)(const double*, int, double*);
using StockFn = int (*)(std::vector<int>, int, double, double, double, double, double*, double*);

struct OrientCase {
  int dir;
  bool ascending;
  double out[6];
};

using BlankTest = ElecPluginTest;

TEST_F(BlankTest, OrientBoxForEveryDirection) {
  const double box[6] = {0, 10, 20, 30, 40, 50};
  const OrientCase cases[] = {
      {1, false, {0, 10, 20, 30, 40, 50}},  {2, false, {10, 0, 20, 30, 50, 40}},
      {3, false, {20, 30, 40, 50, 0, 10}},  {4, false, {30, 20, 40, 50, 10, 0}},
      {5, false, {10, 0, 40, 50, 20, 30}},  {6, false, {0, 10, 40, 50, 30, 20}},
      {0, false, {0, 10, 20, 30, 40, 50}},  {4, true, {-30, -20, 40, 50, -10, -0.0}},
      {2, true, {-10, -0.0, 20, 30, -50, -40}}, {6, true, {0, 10, 40, 50, -30, -20}},
  };
  auto orient = Fn<OrientFn>("OrientBox");
  for (const OrientCase& c : cases) {
    double out[6];
    orient(box, c.dir, c.ascending, out);
    for (int i = 0; i < 6; ++i)
      EXPECT_EQ(out[i], c.out[i]) << "direction " << c.dir << (c.ascending ? " ascending" : "") << " #" << i;
  }
  orient(box, 3, false, nullptr);  // no output: nothing happens
}

TEST_F(BlankTest, RemapBndBoxByViewCodes) {
  const double box[6] = {0, 10, 20, 30, 40, 50};
  const struct {
    int code;
    double out[6];
  } cases[] = {{1, {0, 10, 30, 20, 50, 40}}, {2, {0, 10, 20, 30, 40, 50}}, {3, {40, 50, 20, 30, 10, 0}},
               {4, {50, 40, 20, 30, 0, 10}}, {5, {0, 10, 40, 50, 30, 20}}, {6, {0, 10, 50, 40, 20, 30}},
               {7, {0, 10, 20, 30, 40, 50}}};
  auto remap = Fn<RemapFn>("RemapBndBoxByView");
  for (const auto& c : cases) {
    double out[6];
    remap(box, c.code, out);
    for (int i = 0; i < 6; ++i) EXPECT_EQ(out[i], c.out[i]) << "code " << c.code << " #" << i;
  }
}

// Stock of a block 'extent' wide: the extent, plus the allowance, up to the step.
TEST_F(BlankTest, StockSizeRoundsUpWithItsMargin) {
  const struct {
    double extent, step, add, stock;
  } cases[] = {{23.0, 5, 0, 25}, {25.02, 5, 0, 25}, {25.03, 5, 0, 30}, {23.0, 0, 0, 23},
               {23.0, 0, 1.5, 24.5}, {23.0, 1, 0, 23}, {23.2, 1, 0, 24}, {20.0, 5, 2, 25}};
  auto stockSize = Fn<StockFn>("CalcElecStockSize");
  for (const auto& c : cases) {
    const int id = Box({0, 0, 0}, {c.extent, 12, 7});
    double stock[3], size[3];
    // Direction 2 is measured with its opposite, +Z: extents across, then along Z.
    ASSERT_EQ(stockSize({id}, 2, c.step, 5, c.add, 0, stock, size), 0);
    EXPECT_NEAR(stock[0], c.stock, 1e-9) << "extent " << c.extent << " step " << c.step;
    EXPECT_NEAR(size[0], c.extent, 1e-9) << "the size holds no allowance";
    EXPECT_NEAR(stock[2], 10, 1e-9);
    cvxPartErase(1, &id);
  }
  double stock[3] = {1, 1, 1}, size[3] = {1, 1, 1};
  EXPECT_EQ(stockSize({}, 1, 5, 5, 0, 0, stock, size), 1);
  for (int i = 0; i < 3; ++i) EXPECT_EQ(stock[i] + size[i], 0.0);
}

// A round electrode is measured by its true diameter: the chords of its facets would take
// 25.04 down to 25.003, inside the step's margin, and give a stock narrower than the electrode.
TEST_F(BlankTest, StockSizeOfARoundElectrodeTakesItsTrueDiameter) {
  const struct {
    double diameter, step, stock;
  } cases[] = {{25.04, 5, 30}, {25.02, 5, 25}, {24.02, 1, 25}, {12.7, 5, 15}, {40.03, 5, 45}};
  auto stockSize = Fn<StockFn>("CalcElecStockSize");
  for (const auto& c : cases) {
    SCOPED_TRACE(c.diameter);
    int id = 0;
    ASSERT_EQ(ostrel::MakeCylinder({3.3, -7.1, 0}, {0, 0, 1}, c.diameter / 2, 10, &id), 0);
    double stock[3], size[3];
    ASSERT_EQ(stockSize({id}, 2, c.step, 5, 0, 0, stock, size), 0);
    EXPECT_NEAR(stock[0], c.stock, 1e-9);
    EXPECT_NEAR(stock[1], c.stock, 1e-9);
    EXPECT_NEAR(size[0], c.diameter, 1e-6);
    EXPECT_NEAR(size[1], c.diameter, 1e-6);
    cvxPartErase(1, &id);
  }
}

// The blank box form's sizing, read from the box of the electrode it makes.
class BlankSizingTest : public ElecPluginTest {
 protected:
  int MakeElectrode(int mode, const svxPoint& pick) {
    StartCommand("KvElecBox2");
    Var<int>("VgElecBoxModeIdx") = mode;
    FillItem(2, "E01");
    PickInto(1, pick, VX_CLASS_FACE);
    EXPECT_EQ(Apply(), 0);
    return ElectrodeShell();
  }
};

TEST_F(BlankSizingTest, OddRoundedWidthGrowsByOne) {
  Box({0.3, 0.3, 0}, {10.2, 10.2, 10});
  const int shell = MakeElectrode(1, {5, 5, 10});
  ASSERT_GT(shell, 0);
  // Bounds 0 and 11, 21 wide with margins: 22, about the centre 6.
  EXPECT_BOX(ShapeBox(shell), -5, 17, -5, 17, 0, 15);
}

// A round boss: the footprint rounds out from the circle's true extent on both axes, and the
// electrode's size reads as its diameter both ways.
TEST_F(BlankSizingTest, RoundBossGetsASquareBlank) {
  int boss = 0;
  ASSERT_EQ(ostrel::MakeCylinder({0, 0, 0}, {0, 0, 1}, 24.02 / 2, 10, &boss), 0);
  const int shell = MakeElectrode(1, {0, 0, 10});
  ASSERT_GT(shell, 0);
  // -12.01 .. 12.01 rounds out to -13 .. 13: 26 and two margins of 5.
  const svxBndBox b = ShapeBox(shell);
  EXPECT_NEAR(b.xMax - b.xMin, 36, 1e-6);
  EXPECT_NEAR(b.yMax - b.yMin, 36, 1e-6);
  EXPECT_EQ(ostrel::FormItem("KvElecBox2", 44), "24.02 x 24.02 x 10");
}

TEST_F(BlankSizingTest, BaseRoundsUpToAWholeUnit) {
  for (double level : {12.3, 12.0}) {
    SCOPED_TRACE(level);
    Box({0, 0, 0}, {10, 10, level});
    const int shell = MakeElectrode(1, {5, 5, level});
    ASSERT_GT(shell, 0);
    EXPECT_NEAR(ShapeBox(shell).zMax - 5, std::ceil(level), 1e-9);
    std::vector<int> all = Shapes();
    cvxPartErase(static_cast<int>(all.size()), all.data());
    EndCommand();
  }
}

TEST_F(BlankSizingTest, SecondBlockIsWiderByBothMargins) {
  Box({0, 0, 0}, {20, 20, 10});
  StartCommand("KvElecBox2");
  Var<int>("VgElecBoxModeIdx") = 1;
  Var<int>("VgKvElecBoxStep") = 1;
  FillItem(21, "5");
  FillItem(22, "4");
  FillItem(23, "3");
  FillItem(24, "6");
  FillItem(2, "E01");
  PickInto(1, {10, 10, 10}, VX_CLASS_FACE);
  EXPECT_EQ(Apply(), 0);
  const int shell = ElectrodeShell();
  ASSERT_GT(shell, 0);
  // First block 30 x 30 x 4 from z 10, second 46 x 46 x 6 on it.
  EXPECT_BOX(ShapeBox(shell), -13, 33, -13, 33, 0, 20);
  EXPECT_NEAR(Volume(shell), 20 * 20 * 10 + 30 * 30 * 4 - 0.5 * 4 * 4 * 4 + 46 * 46 * 6, 1e-3);
}

TEST_F(BlankSizingTest, StockCandidatesOfEqualProductTakeTheLength) {
  // Width 30 asks 30 -> (30, 40); length 40 asks 40 -> (40, 30): the same product.
  WriteStockDb("30x40\n40x30\n");
  Box({0, 0, 0}, {20, 30, 10});
  const int shell = MakeElectrode(2, {10, 15, 10});
  ASSERT_GT(shell, 0);
  const svxBndBox b = ShapeBox(shell);
  EXPECT_NEAR(b.xMax - b.xMin, 30, 1e-9) << "width from the length's candidate";
  EXPECT_NEAR(b.yMax - b.yMin, 40, 1e-9);
}

TEST_F(BlankSizingTest, SmallerStockCandidateWins) {
  WriteStockDb("30x40\n30x60\n40x50\n");
  Box({0, 0, 0}, {20, 28, 10});
  // Width 30 -> (30, 40) of 1200; length 38 -> (40, 50) of 2000.
  const int shell = MakeElectrode(2, {10, 14, 10});
  ASSERT_GT(shell, 0);
  const svxBndBox b = ShapeBox(shell);
  EXPECT_NEAR(b.xMax - b.xMin, 30, 1e-9);
  EXPECT_NEAR(b.yMax - b.yMin, 40, 1e-9);
}

TEST_F(BlankSizingTest, EmptyStockTableSaysSoAndMakesNoBlank) {
  std::filesystem::remove(installDir / "Vemra" / "db" / "elec_db.dat");
  Box({0, 0, 0}, {20, 20, 10});
  EXPECT_EQ(MakeElectrode(2, {10, 10, 10}), 0);
  const std::vector<std::string> shown = Messages();
  EXPECT_NE(std::find(shown.begin(), shown.end(), "Not exist DB data"), shown.end());
  EXPECT_EQ(Shapes().size(), 1u);
}

}  // namespace
