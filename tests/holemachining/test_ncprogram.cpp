// The NC program as the form writes it: reference programs, the cycle line's rules, the
// summary label and the editor, and what bad input and cancelled dialogs leave.
#include <cmath>
#include <functional>

#include "ModelQueries.h"
#include "nc_support.h"
#include "ostrel/command.h"
#include "ostrel/commandctl.h"

namespace {

using model_query::Count;

// The line of the program that begins with prefix after the line that begins with after.
std::string LineAfter(const std::string& program, const std::string& after, const std::string& prefix) {
  // A marker that isn't found comes back as text such as "<no (TOOL CONNECT)>", so a failed
  // comparison prints what was missing instead of throwing from substr.
  size_t at = program.find(after);
  if (at == std::string::npos) return "<no " + after + ">";
  // The prefix matches only straight after a CRLF, so it has to open a line; callers pass "N4 "
  // with its blank to keep N40 out. Adding 2 then steps over the CRLF. If no CRLF follows, the
  // length passed to substr is huge and is cut at the end of the program.
  at = program.find("\r\n" + prefix, at);
  if (at == std::string::npos) return "<no " + prefix + ">";
  at += 2;
  return program.substr(at, program.find("\r\n", at) - at);
}

}  // namespace

// Each case builds its own table, writes it through the form, has ReadClean parse the text and
// then compares it with the reference stored under the case's name. Renaming a case therefore
// needs its reference renamed too.
TEST_F(HoleNcTest, ProgramsMatchTheirReferences) {
  struct Case {
    const char* name;
    std::function<void()> setup;
    bool currentRowOnly;
  };
  const std::vector<Case> cases = {
      // Block numbers and G60 positioning; the row's speed typed over.
      {"five_mm",
       [&] {
         KeepCheck(19, 1);
         PickHoles({Circle(10, 20, 0, 5), Circle(30, 20, 0, 5)});
         SetCell(1, 7, "1500");
       },
       false},
      {"no_block_numbers",
       [&] {
         KeepCheck(18, 0);
         KeepCheck(19, 1);
         PickHoles({Circle(10, 20, 0, 5), Circle(30, 20, 0, 5)});
       },
       false},
      // Row 1 copied, made a reamer and given row 1's number: one call (the same holes have no
      // outer diameter to name), one subprogram for both, and both tools call it.
      {"paired_rows",
       [&] {
         // The circles give rows 1 (5 mm) and 2 (8 mm) under row 0, so the copy lands in row 3,
         // which the next steps address by index.
         PickHoles({Circle(10, 20, 0, 5), Circle(30, 20, 0, 5), Circle(50, 40, 0, 8)});
         // The popup entry works on the selected rows, so the selection and the table event must
         // come before the pick.
         Select({{1, 1}});
         Event(4, 1);
         std::string err;
         ASSERT_EQ(0, ostrel::PickPopupEntry("KvHoleCAMAdd", &err)) << err;
         ASSERT_EQ(4, Rows());
         // Option 8 of the type column is the reamer, which the last test shows as "RIMER ". The
         // copy arrives with a fresh number, so 1001 is typed over it to make the pair.
         ASSERT_EQ(0, cvxTableComboSetOption(kForm, 22, 3, 4, 8));
         SetCell(3, 0, "1001");
       },
       false},
      {"current_row",
       [&] {
         // The two 8 mm circles share row 2, so four circles make three rows plus row 0. Row 2 is
         // the one selected below, with other rows on both sides that must stay out of the
         // program.
         PickHoles({Circle(10, 20, 0, 5), Circle(50, 40, 0, 8), Circle(70, 40, 0, 8), Circle(90, 10, 0, 10)});
         ASSERT_EQ(4, Rows());
       },
       true},
      {"row0_only",
       [&] {
         PickHoles({Circle(10, 20, 0, 5)});
         // With its only hole row removed, the table holds nothing but the centre drill, yet it
         // must still give a program.
         ASSERT_EQ(0, cvxTableRowRemove(kForm, 22, 1));
       },
       false},
  };
  bool fresh = true;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Kept checks, the origin and the rows would carry over into the next case, so the fixture is
    // torn down and set up again. The first case skips this because the framework has just run
    // SetUp.
    if (!fresh) TearDown(), SetUp();
    fresh = false;
    PickOrigin({0, 0, 0});
    c.setup();
    const std::filesystem::path path = tmp / "out" / (std::string(c.name) + ".nc");
    std::string program;
    // The current row is written from the table's popup, not through Write. The dialog's answer is
    // queued before the pick, since the dialog asks for it while the entry runs.
    if (c.currentRowOnly) {
      Select({{2, 2}});
      Event(4, 2);
      ASSERT_EQ("UiHoleCAMPop", ostrel::ShownPopup());
      ostrel::QueueAnswer("filedialog", path.string());
      std::string err;
      ASSERT_EQ(0, ostrel::PickPopupEntry("KvHoleCAMNC", &err)) << err;
      program = file_query::Slurp(path);
    } else {
      program = Write(path);
    }
    ASSERT_FALSE(program.empty()) << ostrel::MessageLine();
    ReadClean(program);
    ExpectGolden(c.name, program, path);
  }
}

// Row 1 gets a depth, a feed and a cycle text, and the line is read back from the tool-connect
// block. For 12.5, 90 and "G98 G83 Q1.5 R1. F150. K0." the Z word goes before Q as Z-12.5 and
// F150. turns into F90.
TEST_F(HoleNcTest, CycleLineTakesTheDepthBeforeQAndTheRowsFeedForTheFWord) {
  struct Case {
    const char* depth;
    const char* feed;
    const char* cycle;
    const char* line;  // the tool-connect block's cycle line, after N4
  };
  // The depth's sign doesn't matter: 15 and -15 both give Z-15. Two Q words get a Z each, and a
  // percent sign in a cell must pass through as plain text. A depth that is no number reads as
  // zero and gives Z0.
  const Case cases[] = {
      {"15", "90", "G98 G83 Q1.5 R1. F150. K0.", "G98 G83 Z-15. Q1.5 R1. F90 K0."},
      {"-15", "90", "G98 G83 Q1.5 R1. F150. K0.", "G98 G83 Z-15. Q1.5 R1. F90 K0."},
      {"12.5", "90", "G98 G83 Q1.5 R1. F150. K0.", "G98 G83 Z-12.5 Q1.5 R1. F90 K0."},
      // Without Q the depth follows the G words; the row's feed replaces every F word; without
      // a K word the cycle line gets K0., so that it drills nothing at the start position.
      {"15", "90", "G98 G81 R1. F150. K0.", "G98 G81 Z-15. R1. F90 K0."},
      {"15", "90", "G98 G81 R1. F150.", "G98 G81 Z-15. R1. F90 K0."},
      {"15", "90", "F150. G81 Q1.", "F90 G81 Z-15. Q1. K0."},
      {"15", "90", "G98 G81 R1. K2.", "G98 G81 Z-15. R1. F90 K2."},
      {"15", "90", "G98 G83 Q1. Q2. F150. K0.", "G98 G83 Z-15. Q1. Z-15. Q2. F90 K0."},
      {"15", "90%", "G98 G81 %Q1 F150. K0.", "G98 G81 %Z-15. Q1 F90% K0."},  // written as it stands
      {"deep", "90", "G98 G83 Q1. F150. K0.", "G98 G83 Z0. Q1. F90 K0."},
  };
  PickHoles({Circle(10, 20, 0, 5)});
  for (const Case& c : cases) {
    SCOPED_TRACE(c.cycle);
    // Columns 5, 6 and 8 hold depth, feed and cycle. All three are set in every round, so no case
    // depends on the one before it.
    SetCell(1, 5, c.depth);
    SetCell(1, 6, c.feed);
    SetCell(1, 8, c.cycle);
    const std::string program = Write();
    EXPECT_EQ(std::string("N4 ") + c.line, LineAfter(program, "(TOOL CONNECT)", "N4 "));
  }
  // The search from the first "%" reaches the main program before the tool-connect block. Row 0
  // still has depth 1.5 and feed 80, so the edits to row 1 must not show here.
  EXPECT_EQ("N4 G98 G83 Z-1.5 Q1.5 R1. F80 K0.", LineAfter(Write(), "%", "N4 ")) << "row 0 keeps its own";
}

// The program is run on a simulated machine and judged by where each tool drills, not by its text.
// That catches wrong calls, tools or offsets that still look like proper blocks.
TEST_F(HoleNcTest, ThePlateIsCentreDrilledOnceAndEveryRowDrillsItsHolesWithItsTool) {
  // Relative to the origin at (5, 5): four 5 mm, three M6 taps, three 8 mm, two counterbores.
  PickOrigin({5, 5, 0});
  const std::vector<svxPoint> five = {{10, 10}, {90, 10}, {10, 50}, {90, 50}}, taps = {{20, 20}, {40, 20}, {60, 20}},
                              eight = {{30, 30}, {50, 30}, {70, 30}}, bores = {{30, 50}, {70, 50}};
  std::vector<int> ids;
  for (auto [list, d] : {std::pair{&five, 5.0}, {&taps, 6.0}, {&eight, 8.0}, {&bores, 6.6}})
    for (const svxPoint& p : *list) ids.push_back(Circle(p.x, p.y, 0, d));
  // A second circle of 11 mm on each 6.6 mm centre turns the two holes into counterbores, which
  // group as "6.6, OutD 11" and sort after the plain diameters.
  for (const svxPoint& p : bores) ids.push_back(Circle(p.x, p.y, 0, 11));
  PickHoles(ids);
  ASSERT_EQ((std::vector<std::string>{"5 / 4", "6 / 3", "8 / 3", "6.6, OutD 11 / 2"}), Groups());
  // The tap row: metric tap, G84, F = pitch x speed.
  ASSERT_EQ(0, cvxTableComboSetOption(kForm, 22, 2, 4, 4));
  // Fields 36 and 33 hold the cycle choice and the feed, and firing 37 puts them into the selected
  // row. Field 36 is set back before the program is written.
  KeepSelect(36, 4);
  // An M6 thread has a pitch of 1 mm, so the feed equals the speed: 500 turns a minute would need
  // 500 mm a minute. The speed is read from the row, so the tool file may change it.
  Keep(33, std::to_string(1.0 * std::atof(Cell(2, 7).c_str())).c_str());
  Select({{2, 2}});
  Fire(37);
  KeepSelect(36, 2);

  const gcode::Tape tape = ReadClean(Write());
  ASSERT_EQ(6u, tape.programs.size()) << "main, four subprograms, tool connect";
  gcode::Machine machine(tape);
  // Program 1000 is the main program with the centre drilling. The last program on the tape is the
  // tool-connect block, run second on the same machine.
  const std::vector<gcode::Drill> centre = machine.Run(1000);
  const std::vector<gcode::Drill> rows = machine.Run(tape.programs.back().number);
  EXPECT_TRUE(machine.errors.empty());
  ASSERT_EQ("TOOL CONNECT", tape.programs.back().comment);

  // Equal counts together with exactly one hit per position leave no room for a stray or doubled
  // hole. The 5 taken from x and y is the origin, so the hole drawn at (10, 10) must be drilled at
  // (5, 5).
  auto drilledOnce = [](const std::vector<gcode::Drill>& drills, const std::string& tool, int cycle,
                        const std::vector<svxPoint>& at) {
    std::vector<gcode::Drill> mine;
    for (const gcode::Drill& d : drills)
      if (d.tool == tool) mine.push_back(d);
    EXPECT_EQ(at.size(), mine.size()) << tool;
    for (const svxPoint& p : at) {
      int hits = 0;
      for (const gcode::Drill& d : mine)
        if (std::fabs(d.x - (p.x - 5)) < 0.001 && std::fabs(d.y - (p.y - 5)) < 0.001) {
          ++hits;
          EXPECT_EQ(cycle, d.cycle) << tool;
        }
      EXPECT_EQ(1, hits) << tool << " at " << p.x << ", " << p.y;
    }
  };
  std::vector<svxPoint> all;
  for (const auto* list : {&five, &taps, &eight, &bores}) all.insert(all.end(), list->begin(), list->end());
  // T1 must reach 4 + 3 + 3 + 2 = 12 positions. The total of the first run is compared as well,
  // which shows that no other tool drilled in it.
  drilledOnce(centre, "T1", 83, all);
  EXPECT_EQ(all.size(), centre.size());
  // The first run ends at the main program's M30: the machine counts from the start again.
  std::vector<gcode::Drill> byRows(rows.begin() + static_cast<long>(centre.size()), rows.end());
  // Tools go by diameter, not by row: the 8 mm row comes before the counterbores but has T5, while
  // 6.6 mm has T4.
  drilledOnce(byRows, "T2", 83, five);
  drilledOnce(byRows, "T3", 84, taps);
  drilledOnce(byRows, "T5", 83, eight);
  drilledOnce(byRows, "T4", 83, bores);
  // Index 0 is the main program, so index 2 is the subprogram of row 2, the taps.
  EXPECT_NE(std::string::npos, tape.programs[2].comment.find("M6, 3EA")) << tape.programs[2].comment;
}

TEST_F(HoleNcTest, SummaryLabelIsOneUndoStepBesideTheHolesAndTheEditorOpensTheFile) {
  PickOrigin({0, 0, 0});
  PickHoles({Circle(10, 20, 0, 5), Circle(30, 20, 0, 5), Circle(50, 40, 0, 8)});
  cvxItemSet(kForm, 42, 2, "gedit");
  Write();
  const std::vector<int> labels = EntitiesOf(VX_CLASS_PMI);
  ASSERT_EQ(1u, labels.size());
  EXPECT_EQ("O1000 (" + ncPath.string() + ")\nO1001(DR 5, 2EA)\nO1002(DR 8, 1EA)\n", ostrel::AnnotationText(labels[0]));
  EXPECT_EQ(0, Count(VX_CLASS_DATUM)) << "the label's datum is erased";
  svxBndBox box;
  ASSERT_EQ(0, cvxEntBndBox(labels[0], &box));
  // The circles span x from 7.5 to 54 and y from 17.5 to 44. The label starts 5 to the right of
  // that box and 10 below its lower edge, at (59, 7.5).
  EXPECT_NEAR(box.xMin, 54 + 5, 0.01) << "right of the circles' box";
  EXPECT_NEAR(box.yMin, 17.5 - 10, 0.01) << "below it";
  svxDimAt at;
  ASSERT_EQ(0, cvxDwgDimAtGet(labels[0], &at));
  EXPECT_EQ(5.0, at.textHeight);
  EXPECT_TRUE(LogHas("shell: open gedit " + ncPath.string()));
  ASSERT_EQ(0, cvxUndoRedo(1));
  EXPECT_EQ(0, Count(VX_CLASS_PMI)) << "one undo takes the label";

  // Without the picked circles (a pick of field 4 that was left) the label stands at the origin.
  PickOrigin({-40, -30, 0});
  // Opening the pick and leaving it drops the picked circles but not the rows, so a program can
  // still be written with no box to place the label by. It then starts at (-40 + 5, -30 - 10) =
  // (-35, -40).
  Fire(4);
  EndCommand();
  ASSERT_EQ(3, Rows()) << "the table stays";
  cvxItemSet(kForm, 42, 2, "");
  Write();
  const std::vector<int> again = EntitiesOf(VX_CLASS_PMI);
  ASSERT_EQ(1u, again.size());
  ASSERT_EQ(0, cvxEntBndBox(again[0], &box));
  EXPECT_NEAR(box.xMin, -40 + 5, 0.01);
  EXPECT_NEAR(box.yMin, -30 - 10, 0.01);
  EXPECT_TRUE(LogHas("shell: open notepad " + ncPath.string())) << "notepad when the field is empty";
}

TEST_F(HoleNcTest, PathsAreDrawnWhenAskedAndBracketsInThePathDoNotEndTheComment) {
  PickOrigin({0, 0, 0});
  PickHoles({Circle(10, 20, 0, 5), Circle(30, 20, 0, 5), Circle(50, 20, 0, 5), Circle(50, 40, 0, 8)});
  // Counted before writing, so that only the lines drawn for the paths are compared. A row of n
  // holes gets n - 1 moves.
  const int lines = Count(VX_CLASS_CURVE_LINE);
  KeepCheck(43, 1);
  const std::filesystem::path odd = tmp / "out" / "plate (v2).nc";
  const std::string program = Write(odd);
  EXPECT_EQ(lines + 2, Count(VX_CLASS_CURVE_LINE)) << "three 5 mm holes, two moves; one 8 mm hole, none";
  const gcode::Tape tape = ReadClean(program);
  ASSERT_FALSE(tape.programs.empty());
  // A closing round bracket would end the NC comment early and leave the rest of the path to be
  // read as code, so round brackets are written as square ones.
  EXPECT_NE(std::string::npos, tape.programs[0].comment.find("plate [v2].nc"));
}

TEST_F(HoleNcTest, NothingIsWrittenForAnEmptyTableACancelledDialogOrAPathThatCannotBeWritten) {
  Fire(44);
  EXPECT_FALSE(LogHas("filedialog")) << "an empty table asks for no file";

  PickHoles({Circle(10, 20, 0, 5)});
  ostrel::QueueAnswer("filedialog", "cancel");
  Fire(44);
  EXPECT_FALSE(std::filesystem::exists(ncPath));

  // A path longer than the dialog's 255 characters comes back as a cancel, which the host tells.
  const std::filesystem::path tooLong = tmp / "out" / (std::string(300, 'n') + ".nc");
  ostrel::QueueAnswer("filedialog", tooLong.string());
  Fire(44);
  EXPECT_TRUE(LogHas("filedialog: answer longer than 255 characters; cancelled"));

  // One path lies in a folder that doesn't exist, the other is itself a folder. Both fail after
  // the dialog has answered, and the message must name the path.
  for (const std::filesystem::path& bad : {tmp / "missing" / "plate.nc", tmp / "out"}) {
    SCOPED_TRACE(bad.string());
    ostrel::QueueAnswer("filedialog", bad.string());
    Fire(44);
    EXPECT_NE(std::string::npos, ostrel::MessageLine().find("The NC program was not written to " + bad.string()))
        << ostrel::MessageLine();
  }
  // The missing folder must not be created on the way. The label and the editor belong to a
  // successful write, so neither may appear after any of these attempts.
  EXPECT_FALSE(std::filesystem::exists(tmp / "missing"));
  EXPECT_EQ((std::vector<std::string>{}), file_query::FilesIn(tmp / "out")) << "no temporary file left";
  EXPECT_EQ(0, Count(VX_CLASS_PMI));
  EXPECT_FALSE(LogHas("shell:"));
}

// Row 3 reads "90 mm": atof would take 90 from it, yet the row is named, so the whole cell has to
// be a number. Row 2 is sound and must stay out of the list "1, 3".
TEST_F(HoleNcTest, CellsWithoutNumbersAreWrittenAsTheyReadAndTheirRowsNamed) {
  PickHoles({Circle(10, 20, 0, 5), Circle(50, 40, 0, 8), Circle(70, 40, 0, 10)});
  SetCell(1, 5, "deep");
  SetCell(3, 6, "90 mm");
  const std::string program = Write();
  EXPECT_NE(std::string::npos, program.find("Z0. Q1.5")) << "atof of the depth";
  EXPECT_NE(std::string::npos, ostrel::MessageLine().find("is no number: 1, 3")) << ostrel::MessageLine();
}

TEST_F(HoleNcTest, ARowWithoutHolesGetsItsHeadingAndM99) {
  PickHoles({Circle(10, 20, 0, 5)});
  // Holes are matched to a row by the diameter in its cell, so 7 finds none. The count cell is not
  // worked out again, which is why the heading still says 1EA.
  SetCell(1, 1, "7");  // no hole of 7 mm
  const gcode::Tape tape = ReadClean(Write());
  const gcode::Program* sub = tape.Find(1001);
  ASSERT_NE(nullptr, sub);
  EXPECT_EQ("DR 7, 1EA", sub->comment);
  // The lone block N1 M99 is still needed, because the main program calls 1001 and has to get
  // back.
  ASSERT_EQ(1u, sub->blocks.size());
  EXPECT_EQ(1, *sub->blocks[0].n);
  EXPECT_TRUE(sub->blocks[0].Has('M', 99));
}

TEST_F(HoleNcTest, EveryHoleTypeNamesItsSubprogram) {
  PickHoles({Circle(10, 20, 0, 5)});
  // Options count from 1 and the array from 0. The diameter follows the name directly, so option 4
  // gives "M5, 1EA".
  const char* const names[] = {"DR ", "CB,UP ", "CB,LOW ", "M", "BOLT CB,UP ", "BOLT CB,LOW ", "TAP ", "RIMER ", "BORING "};
  for (int option = 1; option <= 9; ++option) {
    SCOPED_TRACE(option);
    ASSERT_EQ(0, cvxTableComboSetOption(kForm, 22, 1, 4, option));
    const gcode::Tape tape = ReadClean(Write());
    const gcode::Program* sub = tape.Find(1001);
    ASSERT_NE(nullptr, sub);
    EXPECT_EQ(std::string(names[option - 1]) + "5, 1EA", sub->comment);
  }
}
