// The order preview, the coordinate list and the check of coordinate marks against it.
#include "holecam_support.h"
#include "ostrel/modelctl.h"

namespace {

constexpr char kCoord[] = "KvHoleCAMCoord";

class HoleMarksTest : public HoleFormTest {
 protected:
  // Row `row` of the hole table becomes the current one, as a click on it does.
  void ClickRow(int row) {
    StartCommand(kForm);
    ASSERT_EQ(0, ostrel::TableEvent(22, 5, row));
  }

  static int Lines() {
    int n = 0;
    int* ids = nullptr;
    cvxEntNewList(0, VX_CLASS_CURVE_LINE, &n, &ids);
    cvxMemFree(ids);
    return n;
  }

  static std::vector<std::string> CoordRows() {
    std::vector<std::string> out;
    for (int r = 0; r < ostrel::TableRows(kCoord, 3); ++r)
      out.push_back(ostrel::TableCell(kCoord, 3, r, 0) + " " + ostrel::TableCell(kCoord, 3, r, 1));
    return out;
  }

  static int Text(double x, double y, const char* s) {
    int id = 0;
    EXPECT_EQ(0, ostrel::MakeText({x, y, 0}, s, 3.5, &id));
    return id;
  }

  void Verify(const std::vector<int>& picks) {
    StartCommand("KvHoleCAMVerify");
    PickIdsInto(1, picks);
    Apply();
  }

  static std::string LastBox() {
    std::string last;
    // Each match overwrites the one before, so the newest box remains; the result is empty when
    // the log has none.
    for (const std::string& l : ostrel::Log())
      if (l.rfind("msgbox:", 0) == 0) last = l;
    return last;
  }
};

}  // namespace

TEST_F(HoleMarksTest, PreviewIsOneUndoStepAndErasesTheLastLinesEvenForAnEmptyRow) {
  PickOrigin({0, 0, 0});
  PickHoles({Circle(30, 10, 0, 5), Circle(10, 10, 0, 5), Circle(20, 10, 0, 5), Circle(50, 50, 0, 8)});
  ASSERT_EQ(3, Rows());
  ClickRow(1);
  EXPECT_EQ(2, Lines()) << "three holes, two moves";
  ClickRow(2);
  EXPECT_EQ(0, Lines()) << "one hole draws nothing; the last lines are gone";
  // Draws the three-hole preview again, so that the click on row 0 has lines to erase and the undo
  // has lines to bring back.
  ClickRow(1);
  ClickRow(0);  // the centre drill row matches no hole
  EXPECT_EQ(0, Lines());
  ASSERT_EQ(0, cvxUndoRedo(1));
  EXPECT_EQ(2, Lines()) << "one undo brings the last preview back whole";
}

TEST_F(HoleMarksTest, CoordinateListInOrderRoundedToATenth) {
  PickOrigin({100, 100, 0});
  PickHoles({Circle(112.34, 110, 0, 5), Circle(112.36, 120, 0, 5), Circle(100, 110, 0, 5)});
  ClickRow(1);
  ASSERT_EQ(0, RunCommand("KvHoleCAMS"));
  EXPECT_EQ(2, cvxFormState(kCoord));
  // Positions are relative to the origin: 112.34 - 100 rounds to 12.3 and 112.36 - 100 to 12.4.
  // The circle picked last comes first, as its X is the smallest.
  EXPECT_EQ((std::vector<std::string>{"0 10", "12.3 10", "12.4 20"}), CoordRows());
  // A row without holes empties the list.
  ClickRow(0);
  RunCommand("KvHoleCAMS");
  EXPECT_TRUE(CoordRows().empty());
}

TEST_F(HoleMarksTest, MarksAreReadInPairsAndMismatchesColoured) {
  PickHoles({Circle(12.34, 10, 0, 5), Circle(12.36, 20, 0, 5), Circle(0, 10, 0, 5)});
  ClickRow(1);
  RunCommand("KvHoleCAMS");
  ASSERT_EQ(3u, CoordRows().size());
  // Picked in no useful order: the marks are read top line first, left to right.
  const int y1 = Text(20, 100, "10"), x1 = Text(0, 100, "12.3");
  const int x2 = Text(0, 90, "12.4"), y2 = Text(20, 90, "20");
  // Read as 0, "abc" would make the pair 0, 10, which is the third hole, and the mismatch would go
  // unnoticed.
  const int x3 = Text(0, 80, "abc"), y3 = Text(20, 80, "10");  // "abc" is no 0
  const int x4 = Text(0, 70, "50"), y4 = Text(20, 70, "50");
  // Stands alone on its line, so it has no partner to form a pair with and is neither compared nor
  // coloured.
  const int odd = Text(0, 60, "99");
  int line = 0;
  const svxPoint a{0, 0, 0}, b{5, 5, 0};
  ASSERT_EQ(0, cvxPartLine2pt(&a, &b, &line));
  Verify({y4, odd, x1, line, x3, y1, x2, y3, y2, x4});
  // The count is of pairs: abc with 10, and 50 with 50. Both texts of a failed pair are coloured,
  // even the 10 that is a valid Y by itself.
  EXPECT_NE(std::string::npos, LastBox().find("2 coordinate marks do not match")) << LastBox();
  EXPECT_NE(std::string::npos, LastBox().find("(kind 5")) << LastBox();
  for (int id : {x3, y3, x4, y4}) EXPECT_EQ(2, cvxEntColorGet(id, nullptr)) << id;
  for (int id : {x1, y1, x2, y2, odd, line}) EXPECT_NE(2, cvxEntColorGet(id, nullptr)) << id;

  // Without the two bad pairs the check succeeds, although the unpaired 99 is still among the
  // picks.
  Verify({x1, y1, x2, y2, odd});
  EXPECT_NE(std::string::npos, LastBox().find("Every coordinate mark matches")) << LastBox();
  EXPECT_NE(std::string::npos, LastBox().find("(kind 2")) << LastBox();
}

TEST_F(HoleMarksTest, TextEntitiesReadBack) {
  const int id = Text(10, 20, "12.5");
  EXPECT_EQ(VX_CLASS_TEXT, cvxEntClassNum(id));
  char* text = nullptr;
  ASSERT_EQ(0, cvxEntTextInq(id, &text));
  EXPECT_STREQ("12.5", text);
  cvxMemFree(text);
  svxPointf box[2];
  ASSERT_EQ(0, cvxEntTextLocGet(id, box));
  EXPECT_FLOAT_EQ(10, box[0].x);
  EXPECT_FLOAT_EQ(20, box[0].y);
  EXPECT_GT(box[1].x, box[0].x);
  // The text starts at y 20 and is 3.5 high, so the upper corner of its box lies at 23.5.
  EXPECT_FLOAT_EQ(23.5, box[1].y);
  // No entity has this id. The call must fail and also reset the pointer, which still holds the
  // address of the text freed above.
  EXPECT_NE(0, cvxEntTextInq(Text(0, 0, "x") + 1000, &text));
  EXPECT_EQ(nullptr, text);
  // An empty text is refused, so no entity without characters comes about.
  EXPECT_NE(0, ostrel::MakeText({0, 0, 0}, "", 3.5, nullptr));
}
