// Electrodes in every direction, made by either writer of the position items: the blank box
// command and adding information store x, y, z in different axis orders for +X/-X. Move and
// mirror copies keep their source's order and set their point at its true place, and the
// commands that read the items (placement, repositioning) find the reference point.
#include <cmath>
#include <cstdint>
#include <ostream>
#include <string>
#include <vector>

#include "test_design_support.h"

namespace {

enum class Writer { Box, Info };

// Which world axis (0 X, 1 Y, 2 Z) each stored item x, y, z holds, by writer and direction.
struct Layout {
  Writer writer;
  int dir;
  int axis[3];
};

const Layout kLayouts[] = {
    {Writer::Box, 1, {0, 1, 2}},  {Writer::Box, 2, {0, 1, 2}},  {Writer::Box, 3, {1, 2, 0}},
    {Writer::Box, 4, {1, 2, 0}},  {Writer::Box, 5, {0, 2, 1}},  {Writer::Box, 6, {0, 2, 1}},
    {Writer::Info, 1, {0, 1, 2}}, {Writer::Info, 2, {0, 1, 2}}, {Writer::Info, 3, {2, 1, 0}},
    {Writer::Info, 4, {2, 1, 0}}, {Writer::Info, 5, {0, 2, 1}}, {Writer::Info, 6, {0, 2, 1}},
};

void PrintTo(const Layout& l, std::ostream* os) { *os << (l.writer == Writer::Box ? "box" : "info") << l.dir; }

double At(const svxPoint& p, int axis) { return axis == 0 ? p.x : axis == 1 ? p.y : p.z; }

class SideCopyTest : public DesignTest, public ::testing::WithParamInterface<Layout> {
 protected:
  // A 10 x 15 x 15 model placed off every symmetry, so that no two coordinates of its reference
  // point agree and every item shows which axis it holds.
  const svxPoint lo{20, 40, 60}, hi{30, 55, 75};

  void SetUp() override {
    DesignTest::SetUp();
    const char* gaps[] = {"0.05", "0.1", "0.15"};
    for (int i = 0; i < 3; ++i) {
      cvxItemSet("KvElecBox2", 29, i + 1, gaps[i]);
      cvxItemSet("KvElecBox2", 31, i + 1, gaps[i]);
    }
    cvxItemSet("KvElecBox2", 33, 1, "Copper");
  }

  // The model's face that the blank sits on for the direction: on the side the direction
  // points to.
  svxPoint FaceCentre(int dir) const {
    const svxPoint c{(lo.x + hi.x) / 2, (lo.y + hi.y) / 2, (lo.z + hi.z) / 2};
    const bool plus = dir % 2 != 0;
    if (dir <= 2) return {c.x, c.y, plus ? hi.z : lo.z};
    if (dir <= 4) return {plus ? hi.x : lo.x, c.y, c.z};
    return {c.x, plus ? hi.y : lo.y, c.z};
  }

  int MakeElectrode(const Layout& l) {
    if (l.writer == Writer::Box) {
      Box(lo, hi);
      StartCommand("KvElecBox2");
      Var<int>("VgElecBoxModeIdx") = 1;
      Var<int>("VgKvElecBoxDir") = l.dir;
      FillItem(2, "E01");
      FillItem(34, "side");
      EXPECT_GT(PickInto(1, FaceCentre(l.dir), VX_CLASS_FACE), 0);
    } else {
      const int shell = Box(lo, hi);
      OnLayer("7", {shell});
      StartCommand("KvAddElecInfo");
      PickIdsInto(1, {shell});
      Select(2, 2);  // a picked point
      Callback(2);
      Var<int32_t>("VgKvAddElecDirIdx") = l.dir;  // the form holds the direction in no field
      PointInto(3, {12.5, 47, 81.25});
      FillItem(6, "E01");
      FillItem(9, "2");
      FillItem(11, "1");
    }
    EXPECT_EQ(Apply(), 0);
    EndCommand();
    return ElectrodeShell();
  }

  // op 0 a move by kOffset, 1 to 3 a mirror through kPlanePoint normal to X, Y or Z.
  int Copy(int source, int op) {
    StartCommand("KvMoveElec");
    const int choices[][2] = {{1, op == 0 ? 1 : 2}, {6, op == 0 ? 1 : op}, {9, 4}};  // type, plane, layer
    for (const auto& c : choices) {
      Select(c[0], c[1]);
      Callback(c[0]);
    }
    PickIdsInto(2, {source});
    Callback(2);
    if (op == 0) {
      PointInto(3, {1, 2, 3});
      PointInto(4, {1 + kOffset.x, 2 + kOffset.y, 3 + kOffset.z});
    } else {
      PointInto(7, kPlanePoint);
    }
    EXPECT_EQ(Apply(), 0);
    EndCommand();
    const std::vector<int> s = Shapes();
    return s.empty() || s.back() == source ? 0 : s.back();
  }

  static svxPoint Mapped(const svxPoint& p, int op) {
    switch (op) {
      case 0: return {p.x + kOffset.x, p.y + kOffset.y, p.z + kOffset.z};
      case 1: return {2 * kPlanePoint.x - p.x, p.y, p.z};
      case 2: return {p.x, 2 * kPlanePoint.y - p.y, p.z};
      default: return {p.x, p.y, 2 * kPlanePoint.z - p.z};
    }
  }

  static double Num(int shell, const char* name) {
    svxAtItem item;
    EXPECT_TRUE(Item(shell, name, &item)) << name;
    return item.num;
  }
  static svxPoint RefPoint(int shell) {
    svxPoint at{};
    EXPECT_EQ(cvxEntPnt(static_cast<int>(Num(shell, "idPt")), &at), 0);
    return at;
  }
  // The items x, y, z of the shell read as the layout says, against its reference point.
  static void ExpectStoredAs(int shell, const Layout& l, const svxPoint& point) {
    const double stored[3] = {Num(shell, "x"), Num(shell, "y"), Num(shell, "z")};
    for (int i = 0; i < 3; ++i) EXPECT_NEAR(stored[i], At(point, l.axis[i]), 1e-9) << "xyz"[i];
  }

  static constexpr svxPoint kOffset{7, -11.25, 13.5};
  static constexpr svxPoint kPlanePoint{100, -30, 5};
};

TEST_P(SideCopyTest, EachWriterStoresThePositionInItsOwnAxisOrder) {
  const Layout& l = GetParam();
  const int src = MakeElectrode(l);
  ASSERT_GT(src, 0);
  EXPECT_EQ(Num(src, "dir"), l.dir);
  const svxPoint p = RefPoint(src);
  ASSERT_TRUE(p.x != p.y && p.y != p.z && p.x != p.z) << "a point that tells the axes apart";
  ExpectStoredAs(src, l, p);
  // The item that tells the writers apart.
  if (l.writer == Writer::Box)
    EXPECT_GE(Num(src, "boxStep"), 0);
  else
    EXPECT_EQ(Num(src, "boxStep"), -1);
}

TEST_P(SideCopyTest, CopiesKeepTheSourcesOrderAndPutTheirPointWhereTheSourcesPointMaps) {
  const Layout& l = GetParam();
  const int src = MakeElectrode(l);
  ASSERT_GT(src, 0);
  const svxPoint from = RefPoint(src);
  for (int op = 0; op < 4; ++op) {
    SCOPED_TRACE(op == 0 ? "move" : std::string("mirror normal to ") + "XYZ"[op - 1]);
    const int copy = Copy(src, op);
    ASSERT_GT(copy, 0);
    const svxPoint want = Mapped(from, op);
    const svxPoint got = RefPoint(copy);
    EXPECT_NEAR(got.x, want.x, 1e-9);
    EXPECT_NEAR(got.y, want.y, 1e-9);
    EXPECT_NEAR(got.z, want.z, 1e-9);
    ExpectStoredAs(copy, l, got);
  }
}

// Placement takes an electrode's from point from its items: it is the reference point.
TEST_P(SideCopyTest, PlacementStartsFromTheReferencePoint) {
  const Layout& l = GetParam();
  const int src = MakeElectrode(l);
  ASSERT_GT(src, 0);
  const svxPoint want = RefPoint(src);
  StartCommand("KvElecPlacement");
  PickIdsInto(1, {src});
  Callback(1);
  svxPoint from{};
  ASSERT_EQ(cvxDataGetPnt(ostrel::ActiveDataId(), 3, &from), 0);
  EndCommand();
  EXPECT_NEAR(from.x, want.x, 1e-9);
  EXPECT_NEAR(from.y, want.y, 1e-9);
  EXPECT_NEAR(from.z, want.z, 1e-9);
}

// Repositioning by reference turns each copy upright about its reference point and sets that
// point on the base point. A small jig centred on the reference point travels with the copy
// and shows where that point went.
TEST_P(SideCopyTest, RepositioningSetsTheReferencePointOnTheBasePoint) {
  const Layout& l = GetParam();
  const int src = MakeElectrode(l);
  ASSERT_GT(src, 0);
  const svxPoint p = RefPoint(src);
  const double h = 0.25;
  const int marker = Box({p.x - h, p.y - h, p.z - h}, {p.x + h, p.y + h, p.z + h});
  SetItem(src, "jigId", VX_ITEM_INT, marker);
  StartCommand("KvElecRepos");
  Select(4, 2);  // the pitch between reference points
  Callback(4);
  PickIdsInto(1, {src});
  const svxPoint base{300, -40, 5};
  PointInto(2, base);
  const std::vector<int> before = Shapes();
  EXPECT_EQ(Apply(), 0);
  EndCommand();
  const std::vector<int> after = Shapes();
  ASSERT_EQ(after.size(), before.size() + 2);
  const svxBndBox b = ShapeBox(after.back());
  EXPECT_NEAR(b.xMax - b.xMin, 2 * h, 1e-6) << "the jig's copy";
  EXPECT_NEAR((b.xMin + b.xMax) / 2, base.x, 1e-6);
  EXPECT_NEAR((b.yMin + b.yMax) / 2, base.y, 1e-6);
}

INSTANTIATE_TEST_SUITE_P(WritersAndDirections, SideCopyTest, ::testing::ValuesIn(kLayouts),
                         [](const auto& info) {
                           return std::string(info.param.writer == Writer::Box ? "Box" : "Info") + "Dir" +
                                  std::to_string(info.param.dir);
                         });

}  // namespace
