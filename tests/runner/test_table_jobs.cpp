// Table lines and text entities in jobs, and the hole plate example through them.
#include <cmath>
#include <filesystem>
#include <sstream>

#include "../holemachining/gcode_reader.h"
#include "FileContents.h"
#include "HostFixture.h"
#include "job_fixture.h"
#include "ostrel/hostctl.h"

namespace fs = std::filesystem;
using file_query::Slurp;

namespace {

// Job lines are judged by what they leave in three places: text printed to out, a refusal's reason
// in err, and the table itself, read back through the host or from the file that the job wrote.
class TableJobTest : public JobTest {
 protected:
  // The text may stand anywhere in the output, so callers pass the closing newline too: without it
  // "rows 22: 3" would also match "rows 22: 30".
  bool Printed(const std::string& s) const { return out.str().find(s) != std::string::npos; }
};

}  // namespace

TEST_F(TableJobTest, CellsCombosRowsAndTheTableFile) {
  // A combo line with three numbers prints the chosen entry, and a fourth number chooses another.
  // Rows count from 0, so row 1 here is the second line of holes.txt. The table is written last,
  // so the file must show the typed 95.
  ASSERT_EQ(0, Run(std::string(kThreeHoleTable) +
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
  // One newline for each of the three rows: the file has no heading line, and its last row is
  // ended as well.
  EXPECT_EQ(3, std::count(table.begin(), table.end(), '\n')) << table;
  // The names themselves are compared with an empty list, so a failure prints which file was left
  // behind.
  EXPECT_EQ(std::vector<std::string>{}, [&] {
    std::vector<std::string> left;
    for (const auto& e : fs::directory_iterator(tmp / "out"))
      if (e.path().filename() != "holes.txt") left.push_back(e.path().filename().string());
    return left;
  }()) << "no temporary file stays";
}

TEST_F(TableJobTest, BadTableLinesStopWithTheirReason) {
  // With three rows the valid row numbers are 0 to 2, so 3 is the first one past the end. A reason
  // may be just a part of the message, as it is searched for in err.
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
      {"table 22 nofolder/holes.txt", "holes.txt: the folder does not exist"},
  };
  for (const auto& c : cases) {
    // Each case fills the table anew from kThreeHoleTable, so no case depends on what the refused
    // line before it left.
    ostrel::UnloadAllPlugins();
    ostrel::ResetSession(installDir.string());
    EXPECT_EQ(1, Run(std::string(kThreeHoleTable) + c.line + "\n")) << c.line;
    EXPECT_NE(std::string::npos, err.str().find(c.reason)) << c.line << "\n" << err.str();
  }
  ostrel::UnloadAllPlugins();
  ostrel::ResetSession(installDir.string());
  // After the reset nothing has opened a form, so the line must fail for want of a form or command
  // before any cell is looked up.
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
    // Cells are split at tabs alone, since a diameter such as "6.6, OutD 11" has a comma and
    // spaces in it. The row number is read just to step past it, and cells after the tool are
    // ignored.
    std::istringstream cells(row);
    std::string no, dia, count, tool;
    std::getline(cells, no, '\t');
    std::getline(cells, dia, '\t');
    std::getline(cells, count, '\t');
    std::getline(cells, tool, '\t');
    groups.push_back(dia + " x" + count + " " + tool);
  }
  // The 0.1 row counts every position of the other rows: 2 + 6 + 6 + 4 + 4 = 22.
  EXPECT_EQ((std::vector<std::string>{"0.1 x22 T1", "5 x2 T2", "6 x6 T3", "8 x6 T5", "10 x4 T6",
                                      "6.6, OutD 11 x4 T4"}),
            groups);
  // The six points run out along y 50 and back along y 100, so the order of the lines matters as
  // well as their values.
  EXPECT_EQ("50\t50\n100\t50\n150\t50\n150\t100\n100\t100\n50\t100\n",
            Slurp(tmp / "output" / "holeplate_coords.txt"));
  // Two rows previewed: the last preview's five moves stay, beside the 17 moves that the
  // program's drilling paths draw (2, 6, 6, 4 and 4 holes); the outline's edge lines are gone.
  int n = 0;
  // Just the count is needed; the list that comes with it must be given back with cvxMemFree.
  int* lines = nullptr;
  cvxEntNewList(0, VX_CLASS_CURVE_LINE, &n, &lines);
  cvxMemFree(lines);
  // A path through n holes draws n - 1 moves, so the five paths give 1 + 5 + 5 + 3 + 3 = 17.
  EXPECT_EQ(5 + 17, n);
  // The wrong pair of marks is coloured, the right ones are not.
  int color = 0;
  // The marks are named by fixed entity numbers, which hold as long as the job creates the same
  // entities in the same order.
  cvxEntColorGet(234, &color);
  EXPECT_EQ(2, color);
  cvxEntColorGet(235, &color);
  EXPECT_EQ(2, color);
  cvxEntColorGet(230, &color);
  EXPECT_NE(2, color);
  EXPECT_TRUE(fs::file_size(tmp / "output" / "holeplate.o7") > 0);
  // Saved under its name the part is another file: the form asks, and "no" keeps the rows.
  EXPECT_TRUE(LogHas("Start a new, empty table?"));
}

TEST_F(TableJobTest, HolePlateProgramsDrillEveryHoleOfThePlateWithItsRowsTool) {
  ASSERT_EQ(0, RunExample("holeplate.job")) << err.str();
  using Points = std::vector<std::pair<double, double>>;
  const Points five = {{75, 75}, {125, 75}},
               taps = {{60, 20}, {140, 20}, {60, 130}, {140, 130}, {20, 75}, {180, 75}},
               eight = {{50, 50}, {100, 50}, {150, 50}, {50, 100}, {100, 100}, {150, 100}},
               blind = {{40, 75}, {160, 75}, {100, 20}, {100, 130}},
               bores = {{20, 20}, {180, 20}, {20, 130}, {180, 130}};
  // Each tool in the order the tool-connect program changes to it, with the depth it drills to
  // from the plate's top: through the 30 mm plate, to the tap drill's 12, the thread's 10, the
  // counterbore's 6.5.
  struct Row {
    const char* tool;
    // The G-code canned cycle: 81 drills in one stroke, 83 drills in pecks, 84 taps.
    int cycle;
    double z;
    const Points* at;
  };
  // The taps and bores lists stand here twice, because those holes are worked by two tools: T2
  // then T8, and T4 then T7. That makes 32 drillings in all.
  const std::vector<Row> rows = {
      {"T2", 83, -33.5, &five}, {"T2", 83, -12, &taps},  {"T5", 83, -34.5, &eight}, {"T6", 83, -15, &blind},
      {"T4", 83, -34, &bores},  {"T8", 84, -10, &taps},  {"T7", 81, -6.5, &bores},
  };
  for (const char* name : {"holeplate.nc", "holeplate_m6.nc"}) {
    SCOPED_TRACE(name);
    const gcode::Tape tape = gcode::Read(Slurp(tmp / "output" / name));
    EXPECT_EQ(std::vector<std::string>{}, tape.errors);
    ASSERT_GE(tape.programs.size(), 3u);
    // The last program is run by whatever number it carries, so its comment is checked first to be
    // sure it is the right one.
    ASSERT_EQ("TOOL CONNECT", tape.programs.back().comment);
    gcode::Machine machine(tape);
    const std::vector<gcode::Drill> centre = machine.Run(1000);
    std::vector<gcode::Drill> byRows = machine.Run(tape.programs.back().number);
    // Cuts off as many leading entries as program 1000 gave, so that byRows starts with the first
    // row's holes.
    byRows.erase(byRows.begin(), byRows.begin() + static_cast<long>(centre.size()));
    EXPECT_EQ(std::vector<std::string>{}, machine.errors);
    const bool whole = std::string(name) == "holeplate.nc";
    // Every position centre-drilled once, then every row's holes once, row after row.
    Points positions;
    for (const Points* p : {&five, &taps, &eight, &blind, &bores})
      if (whole || p == &taps) positions.insert(positions.end(), p->begin(), p->end());
    // Equal counts together with one hit for each position leave no room for a stray centre hole:
    // 22 positions in the whole program, 6 in the other.
    ASSERT_EQ(positions.size(), centre.size());
    for (const auto& [x, y] : positions) {
      int hits = 0;
      for (const gcode::Drill& d : centre) hits += d.tool == "T1" && std::fabs(d.x - x) < 0.001 && std::fabs(d.y - y) < 0.001;
      EXPECT_EQ(1, hits) << "centre drill at " << x << ", " << y;
    }
    size_t next = 0;
    for (size_t i = 0; i < rows.size(); ++i) {
      // holeplate_m6.nc is expected to hold just the T8 tapping, entry 5 of rows. A row added
      // before that entry shifts this index.
      if (!whole && i != 5) continue;
      const Row& row = rows[i];
      // Stops the test before the slice below could reach past the end of byRows.
      ASSERT_LE(next + row.at->size(), byRows.size()) << row.tool;
      // Rows must follow each other in the listed order, but within its slice a row may visit its
      // holes in any order.
      const std::vector<gcode::Drill> mine(byRows.begin() + static_cast<long>(next),
                                           byRows.begin() + static_cast<long>(next + row.at->size()));
      next += row.at->size();
      for (const auto& [x, y] : *row.at) {
        int hits = 0;
        for (const gcode::Drill& d : mine)
          if (std::fabs(d.x - x) < 0.001 && std::fabs(d.y - y) < 0.001) {
            ++hits;
            EXPECT_EQ(row.tool, d.tool);
            EXPECT_EQ(row.cycle, d.cycle) << row.tool;
            EXPECT_EQ(row.z, d.z) << row.tool;
          }
        EXPECT_EQ(1, hits) << row.tool << " G" << row.cycle << " at " << x << ", " << y;
      }
    }
    EXPECT_EQ(next, byRows.size()) << "nothing drilled besides the rows' holes";
  }
  // file_size throws when the file does not exist, so a missing export fails the test too, not
  // just an empty one.
  EXPECT_TRUE(fs::file_size(tmp / "output" / "holeplate.step") > 0);
  for (const char* bmp : {"holeplate_iso.bmp", "holeplate_top.bmp"}) EXPECT_TRUE(fs::file_size(tmp / "output" / bmp) > 0);
  const std::string tools = Slurp(tmp / "output" / "holeplate_tools.txt");
  // One hole row gives a line for each of its tools, here T2 and T8 under 1002. The depths are
  // written as positive numbers: 12. and 10. for the z of -12 and -10 checked above.
  EXPECT_NE(std::string::npos, tools.find("1002\t6\t6\tT2\tDrill\t12.\t130\t1600\t")) << tools;
  EXPECT_NE(std::string::npos, tools.find("1002\t6\t6\tT8\tMetric tap\t10.\t300.\t300\tG98 G84 R1. F300. K0.")) << tools;
  EXPECT_NE(std::string::npos, tools.find("1005\t6.6, OutD 11\t4\tT7\tCounterbore top\t6.5\t")) << tools;
  EXPECT_NE(std::string::npos, tools.find("1004\t10\t4\tT6\tDrill\t15.\t")) << tools;
}
