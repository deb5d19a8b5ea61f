// The electrode stock table as the loaded plug-in reads it from the product's db folder:
// the file format, the replacing runs, the two lookups and a missing or malformed file.
#include <string>
#include <vector>

#include "test_elecbox_support.h"

namespace {

using LoadFn = int (*)();
using LookupFn = double (*)(int, double, double);

// In mode 1, a is the wanted first size; in mode 2, a names the first size and b is the wanted
// second one. With first sizes 30, 40 and 60, a wish of 41 gives 60, and 75, beyond them all,
// gives the largest, 60.
struct Lookup {
  int mode;
  double a, b, expected;
};

// The name becomes part of the test's name, so it may hold letters and digits only.
struct StockCase {
  const char* name;
  std::string file;
  std::vector<Lookup> lookups;
};

void PrintTo(const StockCase& c, std::ostream* os) { *os << c.name; }

using StockFileTest = ElecPluginTest;

class StockDbTest : public ElecPluginTest, public ::testing::WithParamInterface<StockCase> {};

TEST_P(StockDbTest, LookupsGiveTheTableSizes) {
  const StockCase& c = GetParam();
  // The file must be written before the load, which reads it into the table that the lookups use.
  WriteStockDb(c.file);
  ASSERT_EQ(Fn<LoadFn>("LoadElecDb")(), 0);
  auto lookup = Fn<LookupFn>("LookupElecDb");
  for (const Lookup& l : c.lookups)
    EXPECT_DOUBLE_EQ(lookup(l.mode, l.a, l.b), l.expected)
        << "mode " << l.mode << " a " << l.a << " b " << l.b;
}

// The reader takes 255 characters at a time. The sevens fill the first piece, which has no x and
// gives no record; the rest, "77x9", is read as a line of its own.
const std::string kLongPiece(255, '7');

// In the first case 30 comes back after 40x40, and this new run replaces 50 and 60: any second
// size wanted for 30 gives 70.
INSTANTIATE_TEST_SUITE_P(
    Files, StockDbTest,
    ::testing::Values(
        StockCase{"RepeatedRunReplaces",
                  "!stock\n[sizes]\n30x50\n30x60\n40x40\n30x70\n",
                  {{1, 30, 0, 30}, {2, 30, 0, 70}, {2, 30, 100, 70}, {1, 31, 0, 40}, {2, 40, 1, 40}}},
        StockCase{"BlanksAroundTheX", "50 x 100\n", {{1, 10, 0, 50}, {2, 50, 0, 100}}},
        StockCase{"LeadingAndDoubledX", "x50x100\n60xx120\n", {{2, 50, 0, 100}, {2, 60, 0, 120}}},
        StockCase{"UpperCaseXIsNoSeparator", "50X100\n40x40\n", {{1, 45, 0, 40}, {2, 40, 0, 40}}},
        StockCase{"TrailingXBeforeLineEndIsAThirdField", "50x100x\n40x40\n", {{1, 45, 0, 40}}},
        StockCase{"TrailingXAtEndOfFileIsARecord", "40x40\n50x100x", {{1, 45, 0, 50}, {2, 50, 0, 100}}},
        StockCase{"BlankAndThreeFieldLinesIgnored", "\n30x40x50\n   \n30x40\n",
                  {{1, 0, 0, 30}, {2, 30, 0, 40}}},
        StockCase{"NonNumericFieldGivesZero", "abcx100\n40x40\n", {{1, -5, 0, 0}, {2, 0, 0, 100}}},
        StockCase{"OverlongLineReadInPieces", kLongPiece + "77x9\n40x40\n",
                  {{1, 45, 0, 77}, {2, 77, 1, 9}, {1, 40, 0, 40}}},
        StockCase{"FirstSizeSteps", "30x50\n40x40\n60x60\n",
                  {{1, 40, 0, 40}, {1, 41, 0, 60}, {1, 29, 0, 30}, {1, 75, 0, 60}}},
        StockCase{"SecondSizeSteps", "30x50\n30x60\n30x80\n",
                  {{2, 30, 60, 60}, {2, 30, 61, 80}, {2, 30, 10, 50}, {2, 30, 90, 80}}},
        StockCase{"SecondSizesInFileOrder", "30x80\n30x50\n30x60\n", {{2, 30, 55, 80}}}),
    [](const ::testing::TestParamInfo<StockCase>& i) { return std::string(i.param.name); });

TEST_F(StockFileTest, MissingStockFileLeavesAnEmptyTableThatSaysSo) {
  std::filesystem::remove(installDir / "Vemra" / "db" / "elec_db.dat");
  // The failed load returns 1, and the lookups can still be called: both modes give 0 and set the
  // message.
  EXPECT_EQ(Fn<LoadFn>("LoadElecDb")(), 1);
  auto lookup = Fn<LookupFn>("LookupElecDb");
  for (int mode : {1, 2}) {
    EXPECT_EQ(lookup(mode, 30, 40), 0.0);
    EXPECT_EQ(MessageLine(), "Not exist DB data");
  }
}

TEST_F(StockFileTest, ReloadKeepsSizesDroppedFromTheFile) {
  WriteStockDb("30x50\n40x40\n");
  auto load = Fn<LoadFn>("LoadElecDb");
  auto lookup = Fn<LookupFn>("LookupElecDb");
  ASSERT_EQ(load(), 0);
  ASSERT_EQ(load(), 0);  // the same file twice: the same table
  EXPECT_EQ(lookup(2, 30, 0), 50);
  // 51 is more than the one second size of 30, so the largest there is, 50, is given.
  EXPECT_EQ(lookup(2, 30, 51), 50);
  WriteStockDb("40x45\n");
  ASSERT_EQ(load(), 0);
  // The new file names 40 alone: its 40 is replaced by 45, while 30 keeps its 50.
  EXPECT_EQ(lookup(1, 30, 0), 30);
  EXPECT_EQ(lookup(2, 30, 0), 50);
  EXPECT_EQ(lookup(2, 40, 0), 45);
}

TEST_F(StockFileTest, ProductStockTableHasRealisticSizes) {
  // No table is written here, so the sizes below depend on the installed one and change with it.
  ASSERT_EQ(Fn<LoadFn>("LoadElecDb")(), 0);
  auto lookup = Fn<LookupFn>("LookupElecDb");
  EXPECT_EQ(lookup(1, 33, 0), 40);
  EXPECT_EQ(lookup(2, 40, 55), 60);
  EXPECT_EQ(lookup(1, 1000, 0), 150);
}

}  // namespace
