// Colour settings of the host: what a plug-in reads, sets and puts back, and which
// annotations take the colour.
#include "HostFixture.h"
#include "host_cmd.h"
#include "ostrel/part.h"

namespace {

// Checks that a colour setting affects annotations at the moment they are made and not later. The
// tests read the setting, change it, create annotations through host commands and compare entity
// colours. The fixture's helpers build one annotation per call and return its id, or 0 if the
// command made none, so a failed creation shows up in the later colour checks.
constexpr char kDimColor[] = "O7.DangDimColor";

class ConfigColorTest : public HostFixture {
 protected:
  // A distance dimension between two parallel lines 10 apart, as the outline marks make it.
  int Dimension(double y) {
    // Both lines shift with y but stay at x = 0 and x = 10, so the measured distance is 10 for
    // every call; different y values only keep the dimensions apart.
    const svxPoint a0{0, y, 0}, a1{0, y + 5, 0}, b0{10, y, 0}, b1{10, y + 5, 0};
    int a = 0, b = 0;
    EXPECT_EQ(cvxPartLine2pt(&a0, &a1, &a), 0);
    EXPECT_EQ(cvxPartLine2pt(&b0, &b1, &b), 0);
    Cmd dim("CdPMIDimAll");
    dim.Ent(1, a).Ent(2, b).Pnt(4, {5, y - 5, 0});
    dim.Num(10, 1.0).Num(11, 1.0).Num(8, 0.0).Num(50, 0.0).Num(45, 0.0);
    EXPECT_EQ(dim.Exec(), VX_CMD_OK);
    const std::vector<int> made = dim.New(VX_CLASS_PMI);
    return made.empty() ? 0 : made[0];
  }
  int Label() {
    int datum = 0;
    svxMatrix m;
    cvxMatInit(&m);
    EXPECT_EQ(cvxPartDatum(&m, &datum), 0);
    Cmd coord("CdPMICoord");
    coord.Pnt(1, {1, 2, 0}).Pnt(4, {1, 4, 0}).Txt(30, "12").Ent(8, datum).Num(24, 2.0);
    EXPECT_EQ(coord.Exec(), VX_CMD_OK);
    const std::vector<int> made = coord.New(VX_CLASS_PMI);
    return made.empty() ? 0 : made[0];
  }
  static int ColorOf(int id) {
    // Starts at -1, which no test expects as a colour, so a value that was not filled in fails the
    // comparison.
    int c = -1;
    cvxEntColorGet(id, &c);
    return c;
  }
};

}  // namespace

TEST_F(ConfigColorTest, DimensionsMadeWhileSetTakeTheColourAndKeepItAfterTheRestore) {
  int saved = -1;
  ASSERT_EQ(cvxConfigGetColor(kDimColor, &saved), 0);
  EXPECT_EQ(saved, 1) << "a dimension's own colour until set";
  const int before = Dimension(0);
  ASSERT_EQ(cvxConfigSetColor(kDimColor, 8), 0);
  int now = -1;
  ASSERT_EQ(cvxConfigGetColor(kDimColor, &now), 0);
  EXPECT_EQ(now, 8);
  EXPECT_TRUE(LogHas("O7.DangDimColor = colour 8"));
  const int during = Dimension(20);
  const int label = Label();
  // Restored before any colour is read: 8 on the second dimension then proves that it holds its
  // own colour and does not follow the setting.
  ASSERT_EQ(cvxConfigSetColor(kDimColor, saved), 0);
  const int after = Dimension(40);
  EXPECT_EQ(ColorOf(before), 1);
  EXPECT_EQ(ColorOf(during), 8);
  EXPECT_EQ(ColorOf(label), 1) << "only distance dimensions take it";
  EXPECT_EQ(ColorOf(after), 1);
}

TEST_F(ConfigColorTest, OtherNamesAndNegativeColoursChangeNothing) {
  // 77 is a marker: the refused reads below must leave it as it is.
  int c = 77;
  EXPECT_EQ(cvxConfigGetColor("O7.AutoScaleDim", &c), 1);
  EXPECT_EQ(cvxConfigGetColor(nullptr, &c), 1);
  EXPECT_EQ(cvxConfigGetColor(kDimColor, nullptr), 1);
  EXPECT_EQ(c, 77);
  EXPECT_EQ(cvxConfigSetColor("O7.NoSuchColor", 3), 1);
  EXPECT_EQ(cvxConfigSetColor(kDimColor, -1), 1);
  ASSERT_EQ(cvxConfigGetColor(kDimColor, &c), 0);
  EXPECT_EQ(c, 1);
}

TEST_F(ConfigColorTest, ANewSessionStartsFromTheDefault) {
  ASSERT_EQ(cvxConfigSetColor(kDimColor, 8), 0);
  // The setting is left at 8 on purpose, so a 1 read afterwards can only come from the reset.
  ostrel::ResetSession(installDir.string());
  int c = -1;
  ASSERT_EQ(cvxConfigGetColor(kDimColor, &c), 0);
  EXPECT_EQ(c, 1);
}
