// Table lines and text entities in jobs, and the hole plate example through them.
#include <filesystem>
#include <sstream>

#include "FileContents.h"
#include "HostFixture.h"
#include "job_fixture.h"
#include "ostrel/hostctl.h"

namespace fs = std::filesystem;
using file_query::Slurp;

namespace {

class TableJobTest : public JobTest {
 protected:
  bool Printed(const std::string& s) const { return out.str().find(s) != std::string::npos; }
};

// Three drawn circles in one hole table: the centre drill row and two diameters.
constexpr char kHoles[] =
    "load KV_HoleCAM\n"
    "circle 10 10 0 2.5\n"
    "circle 30 10 0 2.5\n"
    "circle 30 40 0 4\n"
    "run KvHoleCAM\n"
    "form KvHoleCAM\n"
    "callback 4\n"
    "pick 1 curve at 10 12.5 0\n"
    "pick 1 curve at 30 12.5 0\n"
    "pick 1 curve at 30 44 0\n"
    "apply\n"
    "end\n";

}  // namespace

TEST_F(TableJobTest, CellsCombosRowsAndTheTableFile) {
  ASSERT_EQ(0, Run(std::string(kHoles) +
                   "rows 22\n"
                   "cell 22 1 1\n"
                   "combo 22 1 4\n"
                   "combo 22 1 4 2\n"
                   "combo 22 1 4\n"
                   "cell 22 1 6 95\n"
                   "rows 22 1 2\n"
                   "table 22 holes.txt\n"))
      << err.str();
  EXPECT_TRUE(Printed("rows 22: 3\n")) << out.str();
  EXPECT_TRUE(Printed("cell 22 1 1: 5\n")) << out.str();
  EXPECT_TRUE(Printed("combo 22 1 4: 1 Drill\n")) << out.str();
  EXPECT_EQ("95", ostrel::TableCell("KvHoleCAM", 22, 1, 6)) << "typed into an editable cell";
  EXPECT_EQ(2, ostrel::TableComboOption("KvHoleCAM", 22, 1, 4));
  const std::string table = Slurp(tmp / "out" / "holes.txt");
  std::istringstream lines(table);
  std::string first, second;
  std::getline(lines, first);
  std::getline(lines, second);
  EXPECT_EQ(0u, first.find("1\t0.1\t3\tT1\t")) << table;
  EXPECT_NE(std::string::npos, second.find("\t95\t")) << table;
  EXPECT_EQ(3, std::count(table.begin(), table.end(), '\n')) << table;
  EXPECT_EQ(std::vector<std::string>{}, [&] {
    std::vector<std::string> left;
    for (const auto& e : fs::directory_iterator(tmp / "out"))
      if (e.path().filename() != "holes.txt") left.push_back(e.path().filename().string());
    return left;
  }()) << "no temporary file stays";
}

TEST_F(TableJobTest, BadTableLinesStopWithTheirReason) {
  const struct {
    const char* line;
    const char* reason;
  } cases[] = {
      {"cell 22 3 0", "no cell 3 0 in the 3 rows of field 22"},
      {"cell 22 -1 0", "no cell -1 0"},
      {"combo 22 1 1", "the cell is no combo"},
      {"combo 22 1 4 99", "the combo has no entry 99"},
      {"rows 22 2-5", "outside the 3 rows"},
      {"text at 1 2", "usage: text at X Y Z STRING"},
      {"table 22 nofolder/holes.txt", "cannot write"},
  };
  for (const auto& c : cases) {
    ostrel::UnloadAllPlugins();
    ostrel::ResetSession(installDir.string());
    EXPECT_EQ(1, Run(std::string(kHoles) + c.line + "\n")) << c.line;
    EXPECT_NE(std::string::npos, err.str().find(c.reason)) << c.line << "\n" << err.str();
  }
  ostrel::UnloadAllPlugins();
  ostrel::ResetSession(installDir.string());
  EXPECT_EQ(1, Run("cell 22 0 0\n"));
  EXPECT_NE(std::string::npos, err.str().find("no form is shown and no command is active")) << err.str();
  EXPECT_EQ(1, Run("tableevent 22 5 0\n"));
  EXPECT_NE(std::string::npos, err.str().find("no command is active")) << err.str();
}

TEST_F(TableJobTest, HolePlateExampleFillsTheTableOrdersAndChecksTheMarks) {
  ASSERT_EQ(0, RunExample("holeplate.job")) << err.str();
  // Solid edges and drawn circles in one table; the counterbore floors make one concentric row.
  std::vector<std::string> groups;
  std::istringstream rows(Slurp(tmp / "output" / "holeplate_table.txt"));
  for (std::string row; std::getline(rows, row);) {
    std::istringstream cells(row);
    std::string no, dia, count, tool;
    std::getline(cells, no, '\t');
    std::getline(cells, dia, '\t');
    std::getline(cells, count, '\t');
    std::getline(cells, tool, '\t');
    groups.push_back(dia + " x" + count + " " + tool);
  }
  EXPECT_EQ((std::vector<std::string>{"0.1 x22 T1", "5 x2 T2", "6 x6 T3", "8 x6 T5", "10 x4 T6",
                                      "6.6, OutD 11 x4 T4"}),
            groups);
  EXPECT_EQ("50\t50\n100\t50\n150\t50\n150\t100\n100\t100\n50\t100\n",
            Slurp(tmp / "output" / "holeplate_coords.txt"));
  // Two rows previewed: the last preview's five moves stay.
  int n = 0;
  int* lines = nullptr;
  cvxEntNewList(0, VX_CLASS_CURVE_LINE, &n, &lines);
  cvxMemFree(lines);
  EXPECT_EQ(5, n);
  // The wrong pair of marks is coloured, the right ones are not.
  int color = 0;
  cvxEntColorGet(234, &color);
  EXPECT_EQ(2, color);
  cvxEntColorGet(235, &color);
  EXPECT_EQ(2, color);
  cvxEntColorGet(230, &color);
  EXPECT_NE(2, color);
  EXPECT_TRUE(fs::file_size(tmp / "output" / "holeplate.o7") > 0);
}
