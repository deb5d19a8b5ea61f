// The hole form's row buttons, table events and pop-ups, and its table kept across a closing.
#include "nc_support.h"
#include "ostrel/modelctl.h"

namespace {

class HoleFormRowsTest : public HoleNcTest {
 protected:
  // Rows 1 to 4: 5, 6, 8 and 10 mm, one hole each but two of 8 mm.
  void FourRows() {
    PickOrigin({0, 0, 0});
    PickHoles({Circle(10, 10, 0, 5), Circle(20, 10, 0, 6), Circle(30, 10, 0, 8), Circle(40, 10, 0, 8),
               Circle(50, 10, 0, 10)});
    // Row 0 is the centre drill row, and the two 8 mm circles share row 3, so five circles make
    // five rows.
    ASSERT_EQ(5, Rows());
  }
  static std::vector<std::string> Column(int col) {
    std::vector<std::string> out;
    for (int r = 0; r < Rows(); ++r) out.push_back(Cell(r, col));
    return out;
  }
  // Reads column 0 alone, the X values. The holes of FourRows all lie at y 10, so X is enough to
  // tell them apart.
  static std::vector<std::string> CoordRows() {
    std::vector<std::string> out;
    for (int r = 0; r < ostrel::TableRows("KvHoleCAMCoord", 3); ++r)
      out.push_back(ostrel::TableCell("KvHoleCAMCoord", 3, r, 0));
    return out;
  }
  // Counts over the whole log, so a test takes the number before a step and compares it with the
  // number after.
  static int MessageBoxes() {
    int n = 0;
    for (const std::string& l : ostrel::Log()) n += l.rfind("msgbox:", 0) == 0 ? 1 : 0;
    return n;
  }
  // State 0 is a closed form. A form hidden for a pick has state 1 and a shown one state 2, and
  // the tests below rely on the difference between closed and hidden.
  static void CloseForm() {
    ASSERT_EQ(0, cvxFormKill(kForm));
    ASSERT_EQ(0, cvxFormState(kForm));
  }
};

}  // namespace

TEST_F(HoleFormRowsTest, RenumberGivesRowZeroTheProgramNumberAndCountsOn) {
  FourRows();
  Keep(11, "2000");
  // Field 12 numbers the rows from the value of field 11: with 2000 there, rows 0 to 4 become 2000
  // to 2004.
  Fire(12);
  EXPECT_EQ((std::vector<std::string>{"2000", "2001", "2002", "2003", "2004"}), Column(0));
}

TEST_F(HoleFormRowsTest, DepthFeedAndCycleGoToEverySelectedRange) {
  FourRows();
  // Rows 0 and 3 lie outside both ranges selected below; their depths are taken now to show
  // afterwards that they were left alone.
  const std::vector<std::string> before = {Cell(0, 5), Cell(3, 5)};
  Keep(33, "95");
  cvxItemSet(kForm, 38, 1, "12.5");
  // Positions in the list count from 1, so 4 is G84, the fourth cycle after G81, G83 and G73.
  KeepSelect(36, 4);
  Select({{1, 2}, {4, 4}});
  Fire(37);
  for (int r : {1, 2, 4}) {
    EXPECT_EQ("12.5", Cell(r, 5)) << r;
    EXPECT_EQ("95.", Cell(r, 6)) << r;
    // The feed goes to two places, column 6 and the F word of the cycle text. Both write a whole
    // number with its point, so 95 reads as 95. there.
    EXPECT_EQ("G98 G84 Q1.5 R1. F95. K0.", Cell(r, 8)) << r;
  }
  EXPECT_EQ(before, (std::vector<std::string>{Cell(0, 5), Cell(3, 5)})) << "rows outside the selection stay";
  EXPECT_NE("95.", Cell(3, 6));

  cvxItemSet(kForm, 38, 1, "7");
  Select({{3, 3}});
  Fire(39);
  EXPECT_EQ("7.", Cell(3, 5));
  EXPECT_NE("95.", Cell(3, 6)) << "field 39 sets the depth alone";
}

TEST_F(HoleFormRowsTest, PopupRequestTakesTheSelectedRowsLastFirstAndShowsThePopupOfTheRanges) {
  FourRows();
  // One range: its last row is the current one, and the entries act on rows 3, 2, 1.
  Select({{1, 3}});
  Event(4, 1);
  EXPECT_EQ("UiHoleCAMPop", ostrel::ShownPopup());
  std::string err;
  ASSERT_EQ(0, ostrel::PickPopupEntry("KvHoleCAMS", &err)) << err;
  EXPECT_EQ((std::vector<std::string>{"30", "40"}), CoordRows()) << "row 3, the 8 mm holes";
  Select({{1, 3}});
  Event(4, 1);
  ASSERT_EQ(0, ostrel::PickPopupEntry("KvHoleCAMAdd", &err)) << err;
  // The entries act last row first, so the copies of rows 3, 2 and 1 are appended as 8, 6, 5 after
  // the 10 mm row. Numbers count on from 1004, which makes row 7 number 1007.
  EXPECT_EQ((std::vector<std::string>{"0.1", "5", "6", "8", "10", "8", "6", "5"}), Column(1));
  EXPECT_EQ("1007", Cell(7, 0));

  // Two ranges: the other pop-up, and the current row stays.
  Select({{1, 1}, {4, 4}});
  Event(4, 4);
  EXPECT_EQ("UiHoleCAMPop2", ostrel::ShownPopup());
  ASSERT_EQ(0, ostrel::PickPopupEntry("KvHoleCAMS", &err)) << err;
  // Row 3 is still current from the single range above. Row 1 would have listed 10 and row 4 would
  // have listed 50.
  EXPECT_EQ((std::vector<std::string>{"30", "40"}), CoordRows());
  EXPECT_NE(0, ostrel::PickPopupEntry("KvHoleCAMDel", &err)) << "the pop-up is gone once picked";
  Event(4, 4);
  ASSERT_EQ(0, ostrel::PickPopupEntry("KvHoleCAMDel", &err)) << err;
  // Rows 1 and 4 go, the first 5 and the 10. The copied 5 at the end stays, because the deletion
  // goes by row and not by diameter.
  EXPECT_EQ((std::vector<std::string>{"0.1", "6", "8", "8", "6", "5"}), Column(1));
}

TEST_F(HoleFormRowsTest, EventsOnNoRowChangeNothing) {
  FourRows();
  // Event 5 makes row 3 current and draws its preview: two 8 mm holes, so one line. That line is
  // the witness below, since another preview would erase it.
  Event(5, 3);
  const std::vector<int> lines = EntitiesOf(VX_CLASS_CURVE_LINE);
  ASSERT_EQ(1u, lines.size()) << "row 3's preview";
  Select({{1, 2}});
  Event(4, -1);
  EXPECT_EQ("", ostrel::ShownPopup());
  Event(5, -1);
  EXPECT_TRUE(cvxEntExists(lines[0], VX_CLASS_CURVE_LINE)) << "no preview ran";
  RunCommand("KvHoleCAMS");
  EXPECT_EQ((std::vector<std::string>{"30", "40"}), CoordRows()) << "row 3 is still the current row";
}

TEST_F(HoleFormRowsTest, ClosedFormComesBackWithItsRowsForTheSameFileWithoutAQuestion) {
  FourRows();
  SetCell(2, 5, "34.5");
  ASSERT_EQ(0, cvxTableComboSetOption(kForm, 22, 2, 4, 4));
  const std::string first = Write();
  const std::vector<std::string> cells = Column(1);
  CloseForm();
  EXPECT_TRUE(LogHas("call: KvHoleCAMFunc(-3)"));
  // Counted after the closing, so the comparison covers the reopening alone.
  const int boxes = MessageBoxes();
  ASSERT_EQ(0, RunCommand(kForm));
  EXPECT_EQ(boxes, MessageBoxes());
  EXPECT_EQ(cells, Column(1));
  EXPECT_EQ("34.5", Cell(2, 5)) << "the depth's fraction is kept";
  EXPECT_EQ(4, ostrel::TableComboOption(kForm, 22, 2, 4));
  EXPECT_EQ(2, ostrel::TableCellState(kForm, 22, 2, 5));
  // Comparing the whole program text also covers row data that the single cells checked above do
  // not show.
  EXPECT_EQ(first, Write()) << "the same program";

  // Closed and opened once more, the table comes back again.
  CloseForm();
  RunCommand(kForm);
  EXPECT_EQ(cells, Column(1));
}

TEST_F(HoleFormRowsTest, AnotherFileAsksAndNoPutsTheRowsBack) {
  struct Case {
    const char* answer;
    int rows;
  };
  // Both cases run in one host, so the second starts with the rows that the first put back.
  for (const Case& c : {Case{"no", 5}, Case{"yes", 0}}) {
    SCOPED_TRACE(c.answer);
    FourRows();
    CloseForm();
    ostrel::NewPart(std::string("other_") + c.answer);
    const int boxes = MessageBoxes();
    // Queued before the command runs, because the question comes up while RunCommand is still at
    // work.
    ostrel::QueueAnswer("msgbox", c.answer);
    ASSERT_EQ(0, RunCommand(kForm));
    ASSERT_EQ(boxes + 1, MessageBoxes());
    EXPECT_TRUE(LogHas("Start a new, empty table?"));
    EXPECT_EQ(c.rows, Rows());
  }
  // No table built since the command last started: nothing is asked.
  CloseForm();
  ostrel::NewPart("third");
  const int boxes = MessageBoxes();
  RunCommand(kForm);
  EXPECT_EQ(boxes, MessageBoxes());
  EXPECT_EQ(0, Rows());
}

TEST_F(HoleFormRowsTest, AFormHiddenForAPickKeepsItsRows) {
  FourRows();
  // Typed after the table was built, so the 9 tells the live row from one built anew or taken from
  // an earlier save.
  SetCell(1, 5, "9");
  Fire(2);  // the origin pick hides the form
  EndCommand();
  EXPECT_EQ(2, cvxFormState(kForm));
  EXPECT_EQ(5, Rows());
  EXPECT_EQ("9", Cell(1, 5)) << "not replaced by the saved rows";
  // The table that came back from the pick is still this file's: a closing keeps it.
  CloseForm();
  const int boxes = MessageBoxes();
  RunCommand(kForm);
  EXPECT_EQ(boxes, MessageBoxes());
  EXPECT_EQ(5, Rows());
  EXPECT_EQ("9", Cell(1, 5));
}

TEST_F(HoleFormRowsTest, WithoutTheToolFileTheLoadingStopsAfterItsMessageAndTheRowsStillComeBack) {
  FourRows();
  Keep(17, "42.5");
  CloseForm();
  // Set without the callback, so the store keeps 42.5. A loading that went through to the end
  // would overwrite the 77, and one that stops at the missing tool file leaves it.
  cvxItemSet(kForm, 17, 1, "77");
  std::filesystem::remove(installDir / "Vemra" / "db" / "kv_holecamToolInfo.dat");
  const int boxes = MessageBoxes();
  ASSERT_EQ(0, RunCommand(kForm));
  EXPECT_EQ(boxes + 1, MessageBoxes()) << "the tool file's message, and no question";
  EXPECT_TRUE(LogHas("msgbox: [Vemra] The hole tool file"));
  EXPECT_EQ("77", ostrel::FormItem(kForm, 17)) << "the kept 42.5 is not loaded";
  EXPECT_EQ(5, Rows());
}

// Nothing is changed before the checks. They show what the loading in SetUp left, as the fixtures
// fill none of these fields.
TEST_F(HoleFormRowsTest, LoadingDisablesTheOriginIndicatorHidesField45AndNamesTheEditor) {
  EXPECT_FALSE(ostrel::FormEnabled(kForm, 1));
  EXPECT_EQ(0, ostrel::FormVisibility(kForm, 45));
  EXPECT_EQ("notepad", ostrel::FormItem(kForm, 42, 2));
  EXPECT_EQ((std::vector<std::string>{"Steel", "Aluminium"}), ostrel::FormItems(kForm, 7));
}
