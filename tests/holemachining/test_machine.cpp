// Programs a machine can run, from the holes of real parts: a hole is a position whatever
// height its circles were picked at, numbers keep their digits, cycles keep their depth and the
// row's feed, one O number is one program, no row goes out without its tool, and split circles
// still count.
#include <cmath>
#include <functional>

#include "ModelQueries.h"
#include "nc_support.h"
#include "ostrel/modelctl.h"

namespace {

using model_query::Count;

// Judges a program by running it: Write makes the text, ReadClean parses it and reports reading
// errors, RunTape executes it, and At counts the drills at one position. The origin is picked at
// 0, 0, 0, so positions on the tape equal those of the circles.
class HoleMachineTest : public HoleNcTest {
 protected:
  void SetUp() override {
    HoleNcTest::SetUp();
    PickOrigin({0, 0, 0});
  }

  // What the tape drills, tool by tool, after the main program's centre drills.
  struct Run {
    std::vector<gcode::Drill> centre, rows;
  };
  // Runs the first program on the tape for the centre drills and then the last one. The last is
  // taken to begin with the same centre drills, so as many drills as the first run gave are cut
  // from its front and the rest belong to the rows. A tape without programs gives two empty lists.
  static Run RunTape(const gcode::Tape& tape) {
    Run run;
    if (tape.programs.empty()) return run;
    gcode::Machine machine(tape);
    run.centre = machine.Run(tape.programs.front().number);
    std::vector<gcode::Drill> all = machine.Run(tape.programs.back().number);
    run.rows.assign(all.begin() + static_cast<long>(run.centre.size()), all.end());
    for (const std::string& e : machine.errors) ADD_FAILURE() << e;
    return run;
  }
  // The drills at (x, y), relative to the origin.
  static int At(const std::vector<gcode::Drill>& drills, double x, double y, const std::string& tool = "") {
    // Both axes have to agree within 0.001. An empty tool name matches every tool, while a name
    // such as T2 counts the drills of that tool alone.
    int n = 0;
    for (const gcode::Drill& d : drills)
      if (std::fabs(d.x - x) < 0.001 && std::fabs(d.y - y) < 0.001 && (tool.empty() || d.tool == tool)) ++n;
    return n;
  }

  // Two half circles of one circle, as writers split a bore's rim.
  static std::vector<int> Halves(double x, double y, double z, double d) {
    std::vector<int> ids(2);
    EXPECT_EQ(0, ostrel::MakeArc({x, y, z}, {0, 0, 1}, d / 2, 0, 180, &ids[0]));
    EXPECT_EQ(0, ostrel::MakeArc({x, y, z}, {0, 0, 1}, d / 2, 180, 360, &ids[1]));
    return ids;
  }
};

}  // namespace

TEST_F(HoleMachineTest, AHoleIsAPositionWhateverHeightItsCirclesWerePickedAt) {
  struct Case {
    const char* what;
    std::function<std::vector<int>()> picks;
    std::vector<std::string> groups;
    std::vector<std::pair<double, double>> at;  // every position, drilled once by its row
  };
  const std::vector<Case> cases = {
      {"a through hole picked at both rims",
       [] { return std::vector<int>{Circle(20, 20, 30, 8), Circle(20, 20, 0, 8)}; }, {"8 / 1"}, {{20, 20}}},
      {"a through hole of a solid plate picked at its top and bottom edges",
       [this] {
         const int plate = Box({0, 0, 0}, {60, 40, 30});
         int cyl = 0;
         // The cylinder starts at z -1 and is 32 high, so it reaches from below the plate to z 31.
         // The cut therefore leaves a rim on both faces.
         EXPECT_EQ(0, ostrel::MakeCylinder({30, 20, -1}, {0, 0, 1}, 5, 32, &cyl));
         EXPECT_EQ(0, cvxPartBool(2, plate, 1, &cyl, 0));
         // The picked points lie on the rims: centre y 20 plus the radius 5 gives y 25, at the top
         // z 30 and at the bottom z 0.
         return std::vector<int>{PickAt({30, 25, 30}, VX_CLASS_EDGE), PickAt({30, 25, 0}, VX_CLASS_EDGE)};
       },
       {"10 / 1"}, {{30, 20}}},
      {"a bore split into faces, its circles at four heights",
       [] {
         // One of the four circles is 22.02 wide, yet a single group of 22 is expected. At one
         // position so small a difference makes no second diameter.
         return std::vector<int>{Circle(40, 30, 0, 22), Circle(40, 30, 7.5, 22), Circle(40, 30, 15, 22.02),
                                 Circle(40, 30, 30, 22)};
       },
       {"22 / 1"}, {{40, 30}}},
      {"a counterbore: the 11 rim at the top, the 6.6 at the floor and at the bottom",
       [] {
         // The second hole has its 11 circle at two heights and the first its 6.6 circle. Repeated
         // diameters at a position count once, so both holes get the same diameter set and share
         // one row.
         return std::vector<int>{Circle(15, 15, 30, 11), Circle(15, 15, 23.5, 6.6), Circle(15, 15, 0, 6.6),
                                 Circle(65, 15, 30, 11), Circle(65, 15, 23.5, 11), Circle(65, 15, 23.5, 6.6)};
       },
       {"6.6, OutD 11 / 2"}, {{15, 15}, {65, 15}}},
      {"a bore whose rims are each split into two halves",
       [] {
         // Two joins are needed here: the halves at each height make a circle, and the two
         // circles, one above the other, make one hole.
         std::vector<int> ids = Halves(50, 50, 30, 32);
         for (int id : Halves(50, 50, 0, 32)) ids.push_back(id);
         return ids;
       },
       {"32 / 1"}, {{50, 50}}},
  };
  bool fresh = true;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // Each further case gets a fresh host by calling the fixture's own methods; the first case
    // uses the host that the test started with.
    if (!fresh) TearDown(), SetUp();
    fresh = false;
    PickHoles(c.picks());
    EXPECT_EQ(c.groups, Groups());
    EXPECT_EQ(std::to_string(c.at.size()), Cell(0, 2)) << "one centre drill per position";
    for (int r = 1; r < Rows(); ++r) {
      SetCell(r, 3, "T9");  // 22 and 32 mm are in no section
      // A row without a feed or a speed keeps the program from being written, just as one without
      // a tool does, so all three are filled in.
      SetCell(r, 6, "60");
      SetCell(r, 7, "400");
    }
    const Run run = RunTape(ReadClean(Write()));
    // The totals rule out drills at other positions, and the counts below rule out one position
    // drilled twice while another is missed.
    EXPECT_EQ(c.at.size(), run.centre.size());
    EXPECT_EQ(c.at.size(), run.rows.size());
    for (auto [x, y] : c.at) {
      EXPECT_EQ(1, At(run.centre, x, y)) << x << ", " << y;
      EXPECT_EQ(1, At(run.rows, x, y)) << x << ", " << y;
    }
  }
}

TEST_F(HoleMachineTest, HalfCirclesMakeOneHoleAndWhatStaysSkippedIsCounted) {
  struct Case {
    const char* what;
    std::function<std::vector<int>()> picks;
    std::vector<std::string> groups;
    const char* message;  // "" when nothing is skipped
  };
  // Takes a radius, so 5 belongs to a 10 mm hole. Arcs share the centre 50, 50 unless x is given.
  auto arc = [](double r, double a0, double a1, double x = 50) {
    int id = 0;
    EXPECT_EQ(0, ostrel::MakeArc({x, 50, 0}, {0, 0, 1}, r, a0, a1, &id));
    return id;
  };
  // Arcs make a hole when together they close a circle of one radius. The same half twice covers
  // just 180 degrees, and radii 5 and 5.5 do not join, so in both cases the two arcs are counted
  // as skipped.
  const std::vector<Case> cases = {
      {"two halves", [&] { return Halves(50, 50, 0, 10); }, {"10 / 1"}, ""},
      {"three thirds, one drawn the other way round",
       [&] {
         // The normal points down, which turns the direction of the arc round. It still has to
         // fill the gap from 120 to 240 degrees that the other two thirds leave.
         int back = 0;
         EXPECT_EQ(0, ostrel::MakeArc({50, 50, 0}, {0, 0, -1}, 5, 120, 240, &back));
         return std::vector<int>{arc(5, 0, 120), back, arc(5, 240, 360)};
       },
       {"10 / 1"}, ""},
      {"one half alone", [&] { return std::vector<int>{arc(5, 0, 180), Circle(10, 10, 0, 6)}; }, {"6 / 1"},
       "1 of the picked entities"},
      {"the same half twice", [&] { return std::vector<int>{arc(5, 0, 180), arc(5, 0, 180)}; }, {}, "2 of the picked"},
      {"halves of two radii", [&] { return std::vector<int>{arc(5, 0, 180), arc(5.5, 180, 360)}; }, {},
       "2 of the picked"},
      {"a line", [&] {
         // A line cannot be part of a rim. It is counted as skipped, and the 6 mm circle picked
         // with it still gets its row.
         const svxPoint a{0, 0, 0}, b{10, 0, 0};
         int line = 0;
         EXPECT_EQ(0, cvxPartLine2pt(&a, &b, &line));
         return std::vector<int>{line, Circle(10, 10, 0, 6)};
       },
       {"6 / 1"}, "1 of the picked"},
  };
  bool fresh = true;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    if (!fresh) TearDown(), SetUp();
    fresh = false;
    // Empties the message line, so that any text found there after the pick comes from the pick.
    cvxMsgDisp("");
    PickHoles(c.picks());
    EXPECT_EQ(c.groups, Groups());
    if (*c.message)
      EXPECT_NE(std::string::npos, MessageLine().find(c.message)) << MessageLine();
    else
      EXPECT_EQ(std::string::npos, MessageLine().find("picked entities")) << MessageLine();
  }
}

TEST_F(HoleMachineTest, NumbersKeepEveryDigitAndThePoint) {
  PickHoles({Circle(1100.004, 20, 0, 5), Circle(1234.567, 40.5, 0, 5), Circle(1100, 60, 0, 5)});
  const gcode::Tape tape = ReadClean(Write());
  // The main program has the number 1000 from field 11, so row 1, which holds all three circles,
  // is subprogram 1001.
  const gcode::Program* sub = tape.Find(1001);
  ASSERT_NE(nullptr, sub);
  std::vector<std::string> xs;
  for (const gcode::Block& b : sub->blocks)
    if (const gcode::Word* x = b.Find('X')) xs.push_back(x->number + " " + b.Find('Y')->number);
  // The order of the holes is not under test. Sorted as text, "1100. 60." comes before "1100.004
  // 20.", because a space sorts before a digit.
  std::sort(xs.begin(), xs.end());
  // Compares the digits as written and not their value, so a dropped decimal or a missing point
  // shows: 1100 has to read 1100. with its point.
  EXPECT_EQ((std::vector<std::string>{"1100. 60.", "1100.004 20.", "1234.567 40.5"}), xs);
}

TEST_F(HoleMachineTest, NumbersNoControlReadsAreRefusedAndNothingIsWritten) {
  struct Case {
    const char* what;
    std::function<void()> fill;
    const char* word;  // named in the message
  };
  // The last column is searched for as a part of the message, so X1 is enough for the long number
  // 1e300. The limit is five digits before the point, and both 250000 and 150000 have six.
  const std::vector<Case> cases = {
      {"a start X of 1e300", [] { Keep(14, "1e300"); }, "X1"},
      {"a safety height beyond five digits", [] { Keep(17, "250000"); }, "Z250000."},
      {"an infinite depth typed into the row", [] { SetCell(1, 5, "inf"); }, "Z-inf"},
      {"a feed in exponent form in the cycle", [] { SetCell(1, 8, "G98 G83 Q1e9 R1. F150. K0."); }, "Q1e9"},
      {"a hole beyond five digits", [&] { PickHoles({Circle(150000, 20, 0, 5)}); }, "X150000."},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    TearDown(), SetUp();
    // Comes before the fill, because some cases edit cells of row 1 and need that row to exist.
    PickHoles({Circle(10, 20, 0, 5)});
    c.fill();
    // The dialog has its answer ready, so a missing file means a refusal and not an unanswered
    // question. Fire is used in place of Write, which would go on to read the file.
    ostrel::QueueAnswer("filedialog", ncPath.string());
    Fire(44);
    EXPECT_FALSE(std::filesystem::exists(ncPath));
    EXPECT_NE(std::string::npos, MessageLine().find("a control cannot read these numbers")) << MessageLine();
    EXPECT_NE(std::string::npos, MessageLine().find(c.word)) << MessageLine();
  }
}

TEST_F(HoleMachineTest, CyclesKeepTheirDepthNeverDrillAtTheStartAndTakeTheRowsFeed) {
  struct Case {
    const char* what;
    int q, k;  // check states of fields 23 and 34
  };
  const Case cases[] = {{"Q and K on", 1, 1}, {"Q off", 0, 1}, {"K off", 1, 0}, {"both off", 0, 0}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    TearDown(), SetUp();
    KeepCheck(23, c.q);
    KeepCheck(34, c.k);
    PickHoles({Circle(10, 20, 0, 5), Circle(30, 20, 0, 5), Circle(50, 40, 0, 8)});
    SetCell(1, 5, "12");
    // Differs from the 150 that the fixture puts in field 33. A drill with feed 150 would show
    // that the form's feed was used in place of the row's.
    SetCell(1, 6, "95");
    SetCell(2, 5, "15");
    SetCell(2, 6, "70");
    const Run run = RunTape(ReadClean(Write()));
    EXPECT_EQ(0, At(run.centre, 0, 0) + At(run.rows, 0, 0)) << "nothing drilled at the start position";
    // Two 5 mm holes and one 8 mm hole make three drills in each list, whichever of the Q and K
    // fields are checked.
    ASSERT_EQ(3u, run.centre.size());
    ASSERT_EQ(3u, run.rows.size());
    for (const gcode::Drill& d : run.rows) {
      // T2 is the tool of the 5 mm row, which separates the two rows on the tape. Depths are typed
      // as positive numbers and drilled downwards, so 12 becomes z -12.
      const bool five = d.tool == "T2";
      EXPECT_EQ(five ? -12 : -15, d.z) << d.tool;
      EXPECT_EQ(five ? 95 : 70, d.f) << d.tool;
    }
    for (const gcode::Drill& d : run.centre) EXPECT_EQ(-1.5, d.z);
  }
}

TEST_F(HoleMachineTest, OneONumberIsOneProgram) {
  struct Case {
    const char* what;
    std::function<void()> edit;
    const char* message;  // "" when the program is written
  };
  // Adds a copy of the 5 mm row through the pop-up. The copy lands behind rows 1 and 2 and is
  // therefore row 3.
  auto copyRow1 = [] {
    Select({{1, 1}});
    Event(4, 1);
    std::string err;
    ASSERT_EQ(0, ostrel::PickPopupEntry("KvHoleCAMAdd", &err)) << err;
  };
  const std::vector<Case> cases = {
      {"two rows of other holes under one number", [] { SetCell(2, 0, "1001"); },
       "the program number 1001 belongs to row 1 and to row 2"},
      {"a row under the main program's number", [] { SetCell(2, 0, "1000"); },
       "the program number 1000 belongs to the main program and to row 2"},
      {"a row without a number", [] { SetCell(2, 0, "next"); }, "Onext"},
      {"a copy of row 1 under its number: one subprogram for both", [&] {
         copyRow1();
         // Sharing a number is accepted here because both rows have the same holes. In the first
         // case the rows have different holes, and the same clash is refused.
         SetCell(3, 0, "1001");
       },
       ""},
      {"rows renumbered out of order keep the tool-connect number free", [] {
         // With the numbers swapped, counting on from the last row's 1001 would give 1002, which
         // row 1 already uses.
         SetCell(1, 0, "1002");
         SetCell(2, 0, "1001");
       },
       ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    TearDown(), SetUp();
    PickHoles({Circle(10, 20, 0, 5), Circle(30, 20, 0, 5), Circle(50, 40, 0, 8)});
    c.edit();
    // Nothing lies at the path beforehand, so a file found or missing afterwards is the result of
    // this case.
    std::filesystem::remove(ncPath);
    ostrel::QueueAnswer("filedialog", ncPath.string());
    Fire(44);
    if (*c.message) {
      EXPECT_FALSE(std::filesystem::exists(ncPath));
      EXPECT_NE(std::string::npos, MessageLine().find(c.message)) << MessageLine();
      continue;
    }
    const gcode::Tape tape = ReadClean(file_query::Slurp(ncPath));
    const Run run = RunTape(tape);
    // The number of row drills is left unchecked, since a copied row may drill the 5 mm holes
    // again; the centre drills stay at one per position even then.
    EXPECT_EQ(3u, run.centre.size()) << "each position centre-drilled once";
    for (auto [x, y] : {std::pair{10.0, 20.0}, {30.0, 20.0}, {50.0, 40.0}}) EXPECT_EQ(1, At(run.centre, x, y));
    EXPECT_EQ(0, At(run.rows, 50, 40, "T2")) << "the 5 mm tool never drills the 8 mm hole";
    EXPECT_EQ(1, At(run.rows, 50, 40, "T5"));
  }
}

TEST_F(HoleMachineTest, CountsAndSubprogramsTakeTheirRowsOwnHoles) {
  // Three 5 mm holes and one 0.0006 larger: two rows, each counting its own.
  PickHoles({Circle(10, 10, 0, 5), Circle(20, 10, 0, 5), Circle(30, 10, 0, 5), Circle(40, 10, 0, 5.0006)});
  // The diameters differ by 0.0006, and the text rounds to three decimals: 5.0006 is shown as
  // 5.001. The count of the first row must not take in the fourth hole.
  EXPECT_EQ((std::vector<std::string>{"5 / 3", "5.001 / 1"}), Groups());
  // Sets 5 + 15 and 5 + 7 + 8 add up alike; each subprogram drills its own set only.
  TearDown(), SetUp();
  PickHoles({Circle(10, 10, 0, 5), Circle(10, 10, 0, 15), Circle(50, 10, 0, 5), Circle(50, 10, 0, 7),
             Circle(50, 10, 0, 8)});
  // Circles round one centre make one hole. The smallest gives its diameter, and the larger ones
  // follow in the OutD list.
  ASSERT_EQ((std::vector<std::string>{"5, OutD 15 / 1", "5, OutD 7,8 / 1"}), Groups());
  const gcode::Tape tape = ReadClean(Write());
  for (auto [number, x] : {std::pair{1001, 10.0}, {1002, 50.0}}) {
    const gcode::Program* sub = tape.Find(number);
    ASSERT_NE(nullptr, sub);
    ASSERT_EQ(2u, sub->blocks.size()) << number << ": one hole and M99";
    EXPECT_EQ(x, sub->blocks[0].Find('X')->value) << number;
  }
}

TEST_F(HoleMachineTest, ADiameterWithoutAToolIsToldAndNoProgramIsWritten) {
  // The section lists a tool for 5 mm, T2, but none for 7 and 9.5, so rows 2 and 3 start with
  // empty tool, feed and speed cells.
  PickHoles({Circle(10, 10, 0, 5), Circle(30, 10, 0, 7), Circle(50, 10, 0, 9.5)});
  ASSERT_EQ((std::vector<std::string>{"5 / 1", "7 / 1", "9.5 / 1"}), Groups());
  EXPECT_EQ("T2", Cell(1, 3));
  for (int r : {2, 3})
    EXPECT_EQ((std::vector<std::string>{"", "", ""}), (std::vector<std::string>{Cell(r, 3), Cell(r, 6), Cell(r, 7)}))
        << r;
  EXPECT_NE(std::string::npos, MessageLine().find("The tool section Steel lists no tool for the diameters 7, 9.5"))
      << MessageLine();
  Fire(44);
  EXPECT_FALSE(std::filesystem::exists(ncPath));
  EXPECT_NE(std::string::npos, MessageLine().find("no tool, feed or speed for the diameters 7, 9.5")) << MessageLine();
  EXPECT_FALSE(LogHas("filedialog")) << "refused before the file is asked for";
  // A feed of 0 is no feed either; with the tools typed in the program goes out.
  for (int r : {2, 3}) SetCell(r, 3, "T8"), SetCell(r, 6, "0"), SetCell(r, 7, "900");
  Fire(44);
  EXPECT_NE(std::string::npos, MessageLine().find("diameters 7, 9.5")) << MessageLine();
  // Just the feed changes between the refusal above and the program written next, so the 0 in that
  // column was the reason for the refusal.
  for (int r : {2, 3}) SetCell(r, 6, "75");
  const std::string program = Write();
  // A row with missing values must not reach the program with zeros in their place, neither as
  // tool T0 nor as speed S0.
  EXPECT_EQ(std::string::npos, program.find("T0"));
  EXPECT_EQ(std::string::npos, program.find(" S0 "));
  ReadClean(program);
}

TEST_F(HoleMachineTest, MarksLieAtTheOriginsHeight) {
  // Replaces the origin at height 0 from SetUp by one on the plate's top face, so marks drawn at z
  // 0 would be noticed.
  PickOrigin({0, 0, 30});
  const int plate = Box({0, 0, 0}, {100, 60, 30});
  PickHoles({Circle(10, 10, 30, 5), Circle(30, 10, 30, 5), Circle(50, 40, 30, 5)});
  // Returns the number of lines that are not flat at height z, so 0 is the good result. A line
  // whose box cannot be read counts as off too.
  auto linesAt = [](double z) {
    int off = 0;
    for (int id : EntitiesOf(VX_CLASS_CURVE_LINE)) {
      svxBndBox b;
      if (cvxEntBndBox(id, &b) != 0 || std::fabs(b.zMin - z) > 1e-6 || std::fabs(b.zMax - z) > 1e-6) ++off;
    }
    return off;
  };
  StartCommand(kForm);
  ASSERT_EQ(0, ostrel::TableEvent(22, 5, 1));
  EXPECT_EQ(2, Count(VX_CLASS_CURVE_LINE));
  EXPECT_EQ(0, linesAt(30)) << "the preview";
  KeepCheck(43, 1);
  Write();
  EXPECT_EQ(4, Count(VX_CLASS_CURVE_LINE));
  EXPECT_EQ(0, linesAt(30)) << "the drawn paths";
  const std::vector<int> labels = EntitiesOf(VX_CLASS_PMI);
  ASSERT_EQ(1u, labels.size());
  svxBndBox box;
  ASSERT_EQ(0, cvxEntBndBox(labels[0], &box));
  EXPECT_NEAR(30, box.zMin, 0.01) << "the summary label";
  StartCommand("KvHoleCAMOutCv");
  PickIdsInto(1, {plate});
  Apply();
  const std::vector<int> marks = EntitiesOf(VX_CLASS_PMI);
  // More than the summary label has to be there, otherwise the loop would pass without having
  // looked at a single outline mark.
  ASSERT_GT(marks.size(), 1u);
  for (int id : marks) {
    ASSERT_EQ(0, cvxEntBndBox(id, &box));
    EXPECT_NEAR(30, box.zMin, 0.01) << "outline mark " << id;
    EXPECT_NEAR(30, box.zMax, 0.01) << "outline mark " << id;
  }
}
