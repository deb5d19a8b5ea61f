// The mold size tables as the loaded plug-in reads them from the product's db folder: the
// sections of CORECAVSIZEDB.dat, the mold base rows of FMSS.dat and YSMSS.dat, bad lines, the
// shipped tables, and the editor's command line.
#include <cstring>

#include "test_shape_support.h"

namespace {

using KeysFn = void (*)(int, std::vector<double>&);
using RowFn = void (*)(double, int, std::vector<double>&);
using BaseFn = void (*)(double, double, std::vector<double>&);
using EditorFn = int (*)();

const char kCoreCav[] = "CORECAVSIZEDB.dat";

// A core/cavity row of that many fields: the key, then the values 1, 2, 3, ...
std::string CoreRow(const std::string& key, int fields) {
  std::string row = key;
  for (int i = 1; i < fields; ++i) row += "\t" + std::to_string(i);
  return row + "\n";
}

// A mold base row of 31 fields: the key, m1 the row's number, m2 = a, m5 = b, the rest 0.
std::string BaseRow(const std::string& key, int number, double a, double b, int fields = 31) {
  std::vector<std::string> f(fields, "0");
  f[0] = key;
  f[1] = std::to_string(number);
  if (fields > 2) f[2] = std::to_string(a);
  if (fields > 5) f[5] = std::to_string(b);
  std::string row;
  for (size_t i = 0; i < f.size(); ++i) row += (i ? "\t" : "") + f[i];
  return row + "\n";
}

class MoldSizeTest : public ShapePluginTest {
 protected:
  std::vector<double> Keys(int type) {
    std::vector<double> keys;
    Fn<KeysFn>("ReadCoreCavKeys")(type, keys);
    return keys;
  }
  std::vector<double> Row(double size, int type) {
    std::vector<double> row{-1};
    Fn<RowFn>("LookupCoreCavRow")(size, type, row);
    return row;
  }
  // m1 of the mold base row for the plate, -1 when there is none.
  double BaseNumber(double x, double y) {
    std::vector<double> row{-1, -1};
    Fn<BaseFn>("ReadMoldBaseTable")(x, y, row);
    return row.empty() ? -1 : row[0];
  }
  void PartVars(double px1, double px2, double py1, double py2) {
    svxPartVar vars[4] = {};
    const char* names[4] = {"PX1", "PX2", "PY1", "PY2"};
    const double values[4] = {px1, px2, py1, py2};
    for (int i = 0; i < 4; ++i) {
      std::snprintf(vars[i].name, sizeof vars[i].name, "%s", names[i]);
      vars[i].value = values[i];
    }
    ASSERT_EQ(cvxPartVarSet(4, vars, 1), 0);
  }
  std::vector<std::string> Launches() {
    std::vector<std::string> out;
    for (const auto& l : Log())
      if (l.rfind("shell: exec ", 0) == 0) out.push_back(l.substr(12));
    return out;
  }
};

using Values = std::vector<double>;

TEST_F(MoldSizeTest, SectionsByMoldSizeType) {
  WriteDb(kCoreCav, CoreRow("100", 9) +            // before any section: rows of unknown types
                        "[CORECAVITY]\n" + CoreRow("150", 8) + CoreRow("200", 9) +
                        "! a comment\n\n" + CoreRow("250", 10) +
                        "[PLATE]\n" + CoreRow("300", 9) +
                        "[CAVITY+PLATE]\n" + CoreRow("350", 9));
  EXPECT_EQ(Keys(0), (Values{200, 250})) << "8 fields are too few, 9 and more count";
  EXPECT_EQ(Keys(3), (Values{300}));
  EXPECT_EQ(Keys(1), (Values{350}));
  EXPECT_EQ(Keys(2), (Values{350}));
  EXPECT_EQ(Keys(7), (Values{100}));
  EXPECT_EQ(Row(250, 0), (Values{1, 2, 3, 4, 5, 6, 7, 8, 9}));
  EXPECT_EQ(Row(200, 0), (Values{1, 2, 3, 4, 5, 6, 7, 8}));
  EXPECT_TRUE(Row(350, 0).empty()) << "a row of another section";
  EXPECT_TRUE(Row(201, 0).empty()) << "keys are matched exactly";
}

TEST_F(MoldSizeTest, TitlesAndTheEndsOfSections) {
  WriteDb(kCoreCav, "![PLATE] in a comment opens nothing\n" + CoreRow("100", 9) +
                        "plates follow: [PLATE]\n" + CoreRow("150", 9) +
                        "[ANY other heading]\n" + CoreRow("200", 9) +
                        "[PLATE]\n" + CoreRow("250", 9) + "\t\t\n" + CoreRow("abc", 9));
  EXPECT_EQ(Keys(3), (Values{150})) << "a title after other text opens; any \"[\" line closes";
  EXPECT_EQ(Keys(9), (Values{100, 150}));
  EXPECT_EQ(Keys(0), Values{});
}

TEST_F(MoldSizeTest, FirstMatchingRowWinsAndTextsReadAsZero) {
  WriteDb(kCoreCav, "[CORECAVITY]\n150\t1\t2\t3\t4\t5\t6\t7\t8\n150\t9\t9\t9\t9\t9\t9\t9\t9\n"
                    "abc\tx\t2\t3\t4\t5\t6\t7\t8\n");
  EXPECT_EQ(Row(150, 0), (Values{1, 2, 3, 4, 5, 6, 7, 8}));
  EXPECT_EQ(Row(0, 0), (Values{0, 2, 3, 4, 5, 6, 7, 8}));
}

TEST_F(MoldSizeTest, AnOverlongLineIsCutNotSplitIntoRows) {
  std::string head = "300\t1\t2\t3\t4\t5\t6\t7\t8\t";
  head += std::string(2023 - head.size(), '9');
  WriteDb(kCoreCav, "[CORECAVITY]\n" + head + "\t" + CoreRow("500", 9) + CoreRow("350", 9));
  EXPECT_EQ(Keys(0), (Values{300, 350})) << "what lies beyond the buffer is no row of its own";
}

TEST_F(MoldSizeTest, MissingTablesGiveNothing) {
  std::filesystem::remove(installDir / "Vemra" / "db" / kCoreCav);
  std::filesystem::remove(installDir / "Vemra" / "db" / "FMSS.dat");
  EXPECT_TRUE(Keys(0).empty());
  EXPECT_TRUE(Row(150, 0).empty());
  EXPECT_EQ(BaseNumber(300, 250), -1);
}

TEST_F(MoldSizeTest, ShippedTablesHoldEverySectionAndBothMoldBaseSizes) {
  for (int type : {0, 1, 2, 3}) {
    const Values keys = Keys(type);
    ASSERT_FALSE(keys.empty()) << type;
    EXPECT_EQ(keys.front(), 150);
    EXPECT_EQ(keys.back(), 600);
    EXPECT_EQ(Row(300, type).size(), 8u) << "t1 to t8";
  }
  std::vector<double> row;
  Fn<BaseFn>("ReadMoldBaseTable")(300, 250, row);
  ASSERT_GE(row.size(), 30u);
  EXPECT_EQ(row[1], 300) << "m2: the plate's X";
  EXPECT_EQ(row[4], 250) << "m5: the plate's Y";
  Fn<BaseFn>("ReadMoldBaseTable")(650, 600, row);
  ASSERT_GE(row.size(), 30u);
  EXPECT_EQ(row[0], 2) << "from 500 in Y the large table";
}

TEST_F(MoldSizeTest, MoldBaseTableByPlateLength) {
  WriteDb("FMSS.dat", BaseRow("5050", 1, 500, 500));
  WriteDb("YSMSS.dat", BaseRow("5050", 2, 500, 500));
  EXPECT_EQ(BaseNumber(500, 499.9), 1) << "below 500 the small table, though 499.9 rounds to 500";
  EXPECT_EQ(BaseNumber(500, 500), 2);
}

TEST_F(MoldSizeTest, MoldBaseRowsByKeyThenNearestThenFallback) {
  // X 300 and Y 250 give the key "2530".
  WriteDb("FMSS.dat", "! comment\n* comment\n\n" +
                          BaseRow("9999", 1, 300, 250) +          // a candidate at distance 0
                          BaseRow("25301", 2, 100, 100) +         // the key as a prefix: it wins
                          BaseRow("2530", 3, 300, 250));
  EXPECT_EQ(BaseNumber(300, 250), 2);

  WriteDb("FMSS.dat", BaseRow("2530", 1, 300, 250, 30) +          // too few fields
                          BaseRow("1111", 2, 280, 250) +          // same Y: distance 20
                          BaseRow("1112", 3, 310, 250) +          // same Y: distance 10
                          BaseRow("1113", 4, 350, 200));          // wider: distance |350 - 250|
  EXPECT_EQ(BaseNumber(300, 250), 3);

  // No key and no candidate: the last row of another Y is the result; a row of the plate's Y
  // farther than 10000 is neither candidate nor fallback.
  WriteDb("FMSS.dat", BaseRow("1111", 1, 200, 200) + BaseRow("1112", 2, 250, 200) +
                          BaseRow("1113", 3, 20000, 250));
  EXPECT_EQ(BaseNumber(320, 250), 2) << "320 rounds to 300";
}

TEST_F(MoldSizeTest, EditorStartsOnTheTableOfThePlateWidth) {
  EXPECT_EQ(Fn<EditorFn>("OpenMoldBaseEditor")(), 0);
  EXPECT_TRUE(Launches().empty()) << "without the part variables there is no editor";

  char install[256] = {};
  cvxPathInstall(install);
  PartVars(100, 150, 400, 300);  // X 250, Y 700
  Fn<EditorFn>("OpenMoldBaseEditor")();
  PartVars(-300, 250, 10, 10);   // X 550
  Fn<EditorFn>("OpenMoldBaseEditor")();
  const std::string inst = install;
  const std::string tail = "\" -title=\"DB\" -sort=disable -width=600 -height=800 -lang=K\"";
  EXPECT_EQ(Launches(), (std::vector<std::string>{
                            inst + "\\Vemra\\Tabrek.exe -db=\"" + inst + "\\Vemra\\db\\FMSS.dat" + tail,
                            inst + "\\Vemra\\Tabrek.exe -db=\"" + inst + "\\Vemra\\db\\YSMSS.dat" + tail}));
}

TEST_F(MoldSizeTest, EditorNeedsAllFourVariables) {
  svxPartVar three[3] = {};
  const char* names[3] = {"PX1", "PX2", "PY1"};
  for (int i = 0; i < 3; ++i) std::snprintf(three[i].name, sizeof three[i].name, "%s", names[i]);
  ASSERT_EQ(cvxPartVarSet(3, three, 1), 0);
  Fn<EditorFn>("OpenMoldBaseEditor")();
  EXPECT_TRUE(Launches().empty());
}

}  // namespace
