// The hole table through the pick commands, the tool file, and the NC number texts.
#include <cmath>
#include <filesystem>
#include <fstream>

#include "HoleTable.h"
#include "HoleToolFile.h"
#include "holecam_support.h"

namespace {

void WriteToolFile(const std::filesystem::path& install, const std::string& content) {
  // Binary mode keeps the line ends as given, since the tests mix CRLF and LF. The temporary
  // stream closes at the end of the statement, so the content is on disk before anything reads it.
  std::ofstream(install / "Vemra" / "db" / "kv_holecamToolInfo.dat", std::ios::binary) << content;
}

}  // namespace

// Four concentric pairs and three plain holes make seven positions, so the circle listed twice
// must not raise any count. Check 13 then turns the order round, with the counterbores ahead of
// the plain holes.
TEST_F(HoleFormTest, DuplicatesConcentricPairsAndBothKeyOrders) {
  std::vector<int> ids;
  for (int i = 0; i < 4; ++i) {
    ids.push_back(Circle(20 + 40 * i, 20, 0, 6.6));
    ids.push_back(Circle(20 + 40 * i, 20, 0, 11));
  }
  for (int i = 0; i < 3; ++i) ids.push_back(Circle(20 + 40 * i, 80, 0, 8));
  ids.push_back(ids[0]);  // the same circle twice
  PickHoles(ids);
  ASSERT_EQ(3, Rows());
  EXPECT_EQ("7", Cell(0, 2)) << "one centre drill per position";
  EXPECT_EQ((std::vector<std::string>{"8 / 3", "6.6, OutD 11 / 4"}), Groups());
  KeepCheck(13, 1);
  StartCommand("KvHoleCAMSelCv");
  Apply();  // no new pick: the table is rebuilt from the kept list
  EXPECT_EQ((std::vector<std::string>{"6.6, OutD 11 / 4", "8 / 3"}), Groups());
}

TEST_F(HoleFormTest, DiameterEdgeCases) {
  struct Case {
    const char* what;
    std::vector<std::pair<double, double>> dias;  // diameter, sweep
    std::vector<std::string> groups;
  } cases[] = {
      {"5.00 and 5.04 are one hole", {{5.0, 360}, {5.04, 360}}, {"5 / 1"}},
      {"5.00 and 5.05 are concentric", {{5.0, 360}, {5.05, 360}}, {"5, OutD 5.05 / 1"}},
      {"tiny radius", {{0.01, 360}, {6, 360}}, {"6 / 1"}},
      {"350 degree arc", {{10, 350}, {6, 360}}, {"6 / 1"}},
      {"thousandth rounding", {{1.2345, 360}}, {"1.235 / 1"}},
  };
  for (const Case& c : cases) {
    // The hole list lives in the plugin, so a new model alone would leave the last case's circles
    // in it.
    ostrel::ResetModel();
    UnloadPlugin("KV_HoleCAM");  // its end empties the hole list
    LoadPlugin("KV_HoleCAM");
    std::vector<int> ids;
    for (auto [d, sweep] : c.dias) ids.push_back(Circle(50, 50, 0, d, sweep));
    PickHoles(ids);
    EXPECT_EQ(c.groups, Groups()) << c.what;
  }
}

// With the thickness option on, the depth adds 2 and the length of the drill point to the
// thickness, and ends on a half. For 5 mm that is 30 + 2 + 1.443 = 33.44, written as 33.5.
TEST_F(HoleFormTest, RowsTakeToolsStatesDepthAndCycle) {
  KeepCheck(20, 1);
  PickOrigin({0, 0, 30});
  PickHoles({Circle(10, 10, 30, 10), Circle(30, 10, 30, 10), Circle(50, 40, 30, 5)});
  ASSERT_EQ(3, Rows());
  EXPECT_EQ((std::vector<std::string>{"1000", "0.1", "3", "T1", "Centre drill", "1.5", "80", "1200"}),
            (std::vector<std::string>{Cell(0, 0), Cell(0, 1), Cell(0, 2), Cell(0, 3), Cell(0, 4), Cell(0, 5),
                                      Cell(0, 6), Cell(0, 7)}));
  EXPECT_EQ("G98 G83 Q1.5 R1.5 F1.5 K1.5", Cell(0, 8));
  EXPECT_EQ((std::vector<std::string>{"1001", "5", "1", "T2", "Drill", "33.5", "130", "1600"}),
            (std::vector<std::string>{Cell(1, 0), Cell(1, 1), Cell(1, 2), Cell(1, 3), Cell(1, 4), Cell(1, 5),
                                      Cell(1, 6), Cell(1, 7)}));
  EXPECT_EQ("35", Cell(2, 5)) << "30 + 2 + 2.887 -> 34.89 -> 35";
  for (int col = 0; col < 9; ++col) EXPECT_EQ(col < 3 ? 1 : 2, ostrel::TableCellState(kForm, 22, 1, col)) << col;
  EXPECT_EQ(1, ostrel::TableComboOption(kForm, 22, 1, 4));
  EXPECT_TRUE(LogHas("send: ~KvHoleCAM"));
  // Without the thickness option the depth is field 38's.
  KeepCheck(20, 0);
  // Applying without a new pick builds the rows again from the kept circles, which is when the
  // changed option takes effect.
  StartCommand("KvHoleCAMSelCv");
  Apply();
  EXPECT_EQ("15.", Cell(1, 5));
}

TEST_F(HoleFormTest, CylinderEdgesCountAsHoleCircles) {
  int cyl = 0;
  ASSERT_EQ(0, ostrel::MakeCylinder({20, 20, 0}, {0, 0, 1}, 4, 10, &cyl));
  // The point (24, 20, 10) lies on the top circle of the cylinder of radius 4. The face and the
  // shape picked with it add nothing, so one 8 mm hole is left.
  const int top = PickAt({24, 20, 10}, VX_CLASS_EDGE);
  int face = PickAt({20, 20, 5}, VX_CLASS_FACE);
  PickHoles({top, face, cyl});
  EXPECT_EQ((std::vector<std::string>{"8 / 1"}), Groups());
}

TEST_F(HoleFormTest, CopiedAndRemovedRows) {
  PickHoles({Circle(10, 10, 0, 5), Circle(30, 10, 0, 8)});
  ASSERT_EQ(3, Rows());
  // Row 1's type is changed before copying, so that the copy can be told from a fresh row: row 4
  // must carry option 3 as well.
  cvxTableComboSetOption(kForm, 22, 1, 4, 3);
  StartCommand(kForm);
  ASSERT_EQ(0, ostrel::SelectTableRows(kForm, 22, {{1, 2}}));
  ostrel::TableEvent(22, 4, 1);
  RunCommand("KvHoleCAMAdd");
  ASSERT_EQ(5, Rows());
  EXPECT_EQ("1003", Cell(3, 0));
  EXPECT_EQ("8", Cell(3, 1)) << "the range comes from its last row";
  EXPECT_EQ("1004", Cell(4, 0));
  EXPECT_EQ(3, ostrel::TableComboOption(kForm, 22, 4, 4));
  // Two separate ranges, given top first: each removal leaves the other row in place.
  ASSERT_EQ(0, ostrel::SelectTableRows(kForm, 22, {{1, 1}, {3, 3}}));
  ostrel::TableEvent(22, 4, 1);
  RunCommand("KvHoleCAMDel");
  ASSERT_EQ(3, Rows());
  EXPECT_EQ((std::vector<std::string>{"1000", "1002", "1004"}),
            (std::vector<std::string>{Cell(0, 0), Cell(1, 0), Cell(2, 0)}));
}

TEST_F(HoleFormTest, MissingToolFileSaysSoOncePerLoadAndTableAndRowsGetNoTool) {
  std::filesystem::remove(installDir / "Vemra" / "db" / "kv_holecamToolInfo.dat");
  PickHoles({Circle(10, 10, 0, 5)});
  EXPECT_EQ("", Cell(1, 3)) << "no made-up T0";
  int boxes = 0;
  for (const std::string& l : Log()) boxes += l.find("msgbox: [Vemra] The hole tool file") != std::string::npos;
  EXPECT_EQ(2, boxes) << "once as the pick brings the form back, once for the table";
  // Filling the sections without the file must leave the list empty.
  FillToolSections();
  EXPECT_TRUE(ostrel::FormItems(kForm, 7).empty());
}

TEST_F(HoleFormTest, ToolFileLines) {
  // The comment is over 300 characters long and ends like a tool line for key 9. If a reader cut
  // it into pieces, the tail would count as a tool, which the look-up of "9" would show.
  const std::string longComment = "!" + std::string(300, 'x') + "\t9\tT9\t1\t1\n";
  // Tools 6 and 7 have one field too few and one too many. The second [Steel] is a section of its
  // own, so tool 8 is not found in the first. [Brass] has LF line ends, leading tabs and no line
  // end after its last line.
  WriteToolFile(installDir,
                "[Steel]\r\n5\tT5\t100\t1500\r\n6\tT6\t100\r\n7\tT7\t1\t2\t3\r\n" + longComment +
                    "[Aluminium]\r\n5\tT51\t300\t4000\r\n[Steel]\r\n8\tT8\t1\t1\r\n"
                    "[Brass]\n\t\t12\tT12\tfast\t900");
  FillToolSections();
  EXPECT_EQ((std::vector<std::string>{"Steel", "Aluminium", "Steel", "Brass"}), ostrel::FormItems(kForm, 7));
  struct Case {
    int section;
    const char* key;
    std::vector<std::string> tool;
  } cases[] = {
      {1, "5", {"T5", "100", "1500"}},   {1, "5.0", {"T0", "0", "0"}}, {1, "6", {"T0", "0", "0"}},
      {1, "7", {"T0", "0", "0"}},        {1, "9", {"T0", "0", "0"}},   {1, "8", {"T0", "0", "0"}},
      {2, "5", {"T51", "300", "4000"}},  {4, "12", {"T12", "fast", "900"}},
  };
  // Keys are compared as text, so "5.0" doesn't find "5". A miss gives T0 with zeros, while "fast"
  // comes back as written because the fields aren't checked for numbers.
  for (const Case& c : cases) {
    cvxItemSelect(kForm, 7, c.section);
    std::vector<std::string> out;
    LookupToolData(c.key, out);
    EXPECT_EQ(c.tool, out) << c.section << " " << c.key;
  }
}

// Halves round away from zero on both sides: 1.2345 gives 1.235 and -1.2345 gives -1.235. Rounding
// comes before the text, so 149.9996 is written "150." and -0.0004 loses its minus sign.
TEST(HoleNumbers, ThousandthRoundingAndNcTexts) {
  struct Case {
    double v;
    double rounded;
    const char* point;
    const char* plain;
  } cases[] = {
      {1.2345, 1.235, "1.235", "1.235"}, {-1.2345, -1.235, "-1.235", "-1.235"},
      {150, 150, "150.", "150"},           {-20, -20, "-20.", "-20"},
      {35.5, 35.5, "35.5", "35.5"},        {149.9996, 150, "150.", "150"},
      // Every digit to the thousandth and the point, whatever the size.
      {1100.004, 1100.004, "1100.004", "1100.004"}, {1234.567, 1234.567, "1234.567", "1234.567"},
      {1100, 1100, "1100.", "1100"},       {-0.0004, 0, "0.", "0"},
      {300000.25, 300000.25, "300000.25", "300000.25"},
      {1e9, 1e9, "1000000000.", "1000000000"},
  };
  for (const Case& c : cases) {
    EXPECT_NEAR(c.rounded, RoundThousandth(c.v), 1e-9) << c.v;
    EXPECT_EQ(c.point, FormatNcValueText(c.v, true)) << c.v;
    EXPECT_EQ(c.plain, FormatNcValueText(c.v, false)) << c.v;
  }
  // What no control reads is never called fit to write.
  for (double v : {99999.999, -99999.999, 12.5}) EXPECT_TRUE(NcValueFits(v)) << v;
  // The limit lies between 99999.999 and 100000, for either sign. NaN and the infinities must be
  // refused too, and a NaN fails every ordinary comparison, so a plain test for "too large" would
  // let it through.
  for (double v : {100000.0, -1e300, std::nan(""), HUGE_VAL, -HUGE_VAL}) EXPECT_FALSE(NcValueFits(v)) << v;
}

TEST_F(HoleFormTest, HolesAcrossARegionBoundaryAreNeverCompared) {
  PickOrigin({0, 0, 0});
  // 0.02 apart, so within the duplicate distance, but on both sides of x = 0.
  PickHoles({Circle(-0.01, 5, 0, 5), Circle(0.01, 5, 0, 5), Circle(20, 5.01, 0, 5), Circle(20, 5, 0, 5)});
  // The two circles at x = 20 are 0.01 apart on the same side and count as one. With the two at x
  // = 0 kept apart, that makes three.
  EXPECT_EQ("3", Cell(0, 2));
  EXPECT_EQ((std::vector<std::string>{"5 / 3"}), Groups());
}
