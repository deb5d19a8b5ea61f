// The electrode stock box: the plan widened to whole units and by the allowance, its height
// above the geometry, the reference corner's chamfer or fillet, the stock table, the second
// stage, its layer and the preview.
#include <algorithm>
#include <set>

#include "ostrel/hostctl.h"
#include "ModelQueries.h"
#include "test_shape_support.h"

namespace {

constexpr char kTable[] = "20x20\n30x50\n30x30\n30x60\n40x40\n60x70\n60x80\n";

class ElecStockBoxTest : public ShapePluginTest {
 protected:
  void SetUp() override {
    ShapePluginTest::SetUp();
    // The host's list has four corners; a fifth entry, as a foreign form might offer, only a
    // direct write can make.
    cvxItemAdd("RefFace", 10, "Corner 5");
    Corner(2, false, 0, 0);
  }
  // The RefFace choices: the corner, chamfer or fillet, their sizes.
  static void Corner(int corner, bool chamfer, double size, double others) {
    cvxItemSelect("RefFace", 10, corner);
    cvxItemSelect("RefFace", 11, chamfer ? 1 : 2);
    cvxItemSet("RefFace", 12, 1, std::to_string(size).c_str());
    cvxItemSet("RefFace", 13, 1, std::to_string(others).c_str());
  }
  // Starts the command on the geometry with the allowance, height and gap of 10.
  void Start(int geometry, double stock = 0) {
    StartCommand("KvElecBox");
    PickIdsInto(1, {geometry});
    NumberInto(3, stock);
  }
  static std::vector<int> Points() { return model_query::Points(); }
  static svxPoint Where(int point) { return model_query::Where(point); }
  // The (x, y) places of the shape's straight vertical edges.
  static std::set<std::pair<double, double>> VerticalEdges(int shape) {
    int n = 0;
    int* ids = nullptr;
    cvxPartInqShapeEdges(shape, &n, &ids);
    std::set<std::pair<double, double>> out;
    for (int e : Take(n, ids)) {
      svxPoint a{}, b{};
      cvxEntEndPnt(e, &a, &b);
      if (std::fabs(a.x - b.x) < 1e-6 && std::fabs(a.y - b.y) < 1e-6) out.insert({a.x, a.y});
    }
    return out;
  }
  static std::string LayerOf(int id) {
    char name[32] = {};
    cvxEntLayer(id, name);
    return name;
  }
  static std::string ActiveLayer() {
    char name[32] = {};
    cvxLayerInqActive(name);
    return name;
  }
};

struct PlanCase {
  const char* what;
  svxPoint lo, hi;   // the geometry
  svxBndBox want;    // the first box
  svxPoint bottom;   // the point below it
};

TEST_F(ElecStockBoxTest, PlanOnWholeUnitsAndHeightAboveTheGeometry) {
  const std::vector<PlanCase> cases = {
      // x 2.5..7.5 -> 1..8 (dx 7), y -7.5..-2.5 -> -8..-1; zmax 3.2: top at 4 + 15.
      {"fractions", {2.5, -7.5, 1}, {7.5, -2.5, 3.2}, {-8.5, 18.5, -18.5, 8.5, 14, 24}, {5, -5, 14}},
      // x 2..7 (dx 5), centre 4.5 -> 5; whole zmax 3.
      {"whole ends", {2, 2, 0}, {7, 7, 3}, {-7.5, 17.5, -7.5, 17.5, 13, 23}, {5, 5, 13}},
      // centre 4.2 -> 5, -4.2 -> -5; x 3.4..5 -> 2..5.
      {"centre away from zero", {3.4, -5, 0}, {5, -3.4, 2}, {-6.5, 16.5, -16.5, 6.5, 12, 22}, {5, -5, 12}},
  };
  for (const PlanCase& c : cases) {
    SCOPED_TRACE(c.what);
    const int rib = Box(c.lo, c.hi);
    Start(rib);
    const size_t shapes = Shapes().size(), points = Points().size();
    ASSERT_EQ(Apply(), 0);
    const std::vector<int> now = Shapes();
    ASSERT_EQ(now.size(), shapes + 1);
    ExpectBox(BoxOf(now.back()), c.want);
    EXPECT_EQ(Name(now.back()), "KvElecbox");
    const std::vector<int> pts = Points();
    ASSERT_EQ(pts.size(), points + 1);
    const svxPoint p = Where(pts.back());
    EXPECT_NEAR(p.x, c.bottom.x, 1e-9);
    EXPECT_NEAR(p.y, c.bottom.y, 1e-9);
    EXPECT_NEAR(p.z, c.bottom.z, 1e-9);
    EndCommand();
    cvxPartErase(1, &now.back());
    cvxPartErase(1, &rib);
  }
}

// Corners 1 to 4 and any other entry: the chamfered corner loses its vertical edge to two
// edges 2 along the box's sides; the other three stay sharp when their radius is 0.
TEST_F(ElecStockBoxTest, ReferenceCornerIsChamfered) {
  const int rib = Box({2, 2, 0}, {7, 7, 3});  // box x, y -7.5..17.5
  const double lo = -7.5, hi = 17.5;
  const struct {
    int entry;
    double m, l;
  } corners[] = {{1, lo, lo}, {2, hi, lo}, {3, lo, hi}, {4, hi, hi}, {5, hi, lo}};
  for (const auto& c : corners) {
    SCOPED_TRACE(c.entry);
    Corner(c.entry, true, 2, 0);
    Start(rib);
    ASSERT_EQ(Apply(), 0);
    const int box = Shapes().back();
    std::set<std::pair<double, double>> want;
    for (double x : {lo, hi})
      for (double y : {lo, hi})
        if (x != c.m || y != c.l) want.insert({x, y});
    want.insert({c.m + (c.m == lo ? 2 : -2), c.l});
    want.insert({c.m, c.l + (c.l == lo ? 2 : -2)});
    std::set<std::pair<double, double>> got;
    for (auto [x, y] : VerticalEdges(box)) got.insert({std::round(x * 1e6) / 1e6, std::round(y * 1e6) / 1e6});
    EXPECT_EQ(got, want);
    EndCommand();
    cvxPartErase(1, &box);
  }
}

// A fillet on the reference edge and on the three others: the box loses the corners' material.
TEST_F(ElecStockBoxTest, FilletsRoundTheVerticalEdges) {
  const int rib = Box({2, 2, 0}, {7, 7, 3});
  Corner(1, false, 4, 2);
  Start(rib);
  ASSERT_EQ(Apply(), 0);
  const int box = Shapes().back();
  const double corner = 1 - M_PI / 4;  // r^2 times this per rounded corner
  EXPECT_NEAR(Volume(box), 25 * 25 * 10 - (16 * corner + 3 * 4 * corner) * 10, 1e-3);
  EXPECT_EQ(Faces(box).size(), 10u);
  for (auto [x, y] : VerticalEdges(box))
    EXPECT_FALSE((std::fabs(x + 7.5) < 1e-6 || std::fabs(x - 17.5) < 1e-6) &&
                 (std::fabs(y + 7.5) < 1e-6 || std::fabs(y - 17.5) < 1e-6))
        << "a sharp corner at " << x << ", " << y;
}

// Field 3 = 1 snaps the first box to the stock table (the smaller plan), 2 only the second
// stage; the stage stands on the first box, joined to it.
TEST_F(ElecStockBoxTest, StockTableSnapsTheBoxesAndTheSecondStageIsJoined) {
  WriteDb("elec_db.dat", kTable);
  const int rib = Box({2, 2, 0}, {9, 19, 3});  // dx 7, dy 17: 27 x 37 unsnapped
  const struct {
    double stock;
    double x, y;  // the first box
  } cases[] = {{1, 30, 50}, {2, 27, 37}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.stock);
    Start(rib, c.stock);
    NumberInto(2, 1);
    NumberInto(6, 10);
    NumberInto(7, 5);
    const size_t before = Shapes().size();
    ASSERT_EQ(Apply(), 0);
    const std::vector<int> now = Shapes();
    ASSERT_EQ(now.size(), before + 1) << "the second stage is joined to the first box";
    const int box = now.back();
    EXPECT_EQ(Name(box), "KvElecbox");
    // 47 x 57 snaps to 70 x 60 (a tie of the two orders takes the second).
    EXPECT_NEAR(Volume(box), c.x * c.y * 10 + 70 * 60 * 5, 1e-6);
    const svxBndBox b = BoxOf(box);
    EXPECT_NEAR(b.zMin, 13, 1e-9);
    EXPECT_NEAR(b.zMax, 28, 1e-9);
    EndCommand();
    cvxPartErase(1, &box);
  }
}

TEST_F(ElecStockBoxTest, WithoutAStockTableOrWithAnAbsurdSizeNothingIsMade) {
  std::filesystem::remove(installDir / "Vemra" / "db" / "elec_db.dat");
  const int rib = Box({2, 2, 0}, {7, 7, 3});
  Start(rib, 1);
  FillItem(19, "ELEC");
  const size_t shapes = Shapes().size(), points = Points().size();
  ASSERT_EQ(Apply(), 0);
  EXPECT_EQ(MessageLine(), "Not exist DB data");
  EXPECT_EQ(Shapes().size(), shapes);
  EXPECT_EQ(Points().size(), points) << "no stray point";
  EXPECT_EQ(ActiveLayer(), "0");

  // An allowance no stock has: nothing either.
  NumberInto(3, 0);
  NumberInto(4, 1e300);
  ASSERT_EQ(Apply(), 0);
  EXPECT_EQ(Shapes().size(), shapes);
  EXPECT_EQ(Points().size(), points);
}

// The box goes on the named layer, the active layer comes back; a long name is cut to 31 bytes
// without splitting a character.
TEST_F(ElecStockBoxTest, BoxOnItsLayerAndTheActiveLayerBack) {
  const int rib = Box({2, 2, 0}, {7, 7, 3});
  const struct {
    std::string typed, layer;
  } cases[] = {
      {"ELEC", "ELEC"},
      {"전극전극전극전극전극전극", "전극전극전극전극전극"},  // 36 bytes -> 30
      {"ELEC", "ELEC"},                                         // now existing
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.typed);
    Start(rib);
    FillItem(19, c.typed);
    ASSERT_EQ(Apply(), 0);
    EXPECT_EQ(std::string(&Var<char>("VgKvElecLayerName")), c.layer);
    EXPECT_EQ(LayerOf(Shapes().back()), c.layer);
    EXPECT_EQ(ActiveLayer(), "0");
    EndCommand();
  }
}

TEST_F(ElecStockBoxTest, PreviewLeavesTheModelAndStartDisablesTheStageFields) {
  WriteDb("elec_db.dat", kTable);
  const int rib = Box({2, 2, 0}, {7, 7, 3});
  Start(rib);
  EXPECT_FALSE(ostrel::FormEnabled("KvElecBox", 6));
  EXPECT_FALSE(ostrel::FormEnabled("KvElecBox", 7));
  NumberInto(2, 1);
  Callback(2);
  EXPECT_TRUE(ostrel::FormEnabled("KvElecBox", 6));
  EXPECT_TRUE(ostrel::FormEnabled("KvElecBox", 7));
  const size_t shapes = Shapes().size(), points = Points().size();
  Preview();
  EXPECT_EQ(Shapes().size(), shapes);
  EXPECT_EQ(Points().size(), points);
  NumberInto(2, 0);
  Callback(2);
  EXPECT_FALSE(ostrel::FormEnabled("KvElecBox", 6));
}

}  // namespace
