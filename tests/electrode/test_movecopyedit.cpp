// The editor of move copies (KvMoveElecEdit) opened from the electrode table, and the deletion of
// selected and of all move copies.
#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

#include "ostrel/form.h"
#include "ostrel/hostctl.h"
#include "test_design_support.h"

namespace {

// Drives the host's forms to check how an electrode's move copies are listed, highlighted and
// deleted. A source body keeps its copies' ids as comma-separated text in moveIds, while a copy
// points back through beforeMoveId and to its reference point through idPt. The tests build such
// bodies by hand, open the table, go through its popup to the editor, and compare the model, the
// list text and the undo steps. The table must be shown before the popup, which is raised on one
// of its rows.
const char kTable[] = "KvElecTable";
const char kEditor[] = "KvMoveElecEdit";

// The helpers pass err to the host calls and print it when one fails. An ASSERT inside a helper
// leaves only that helper, so the test itself carries on after it.
class MoveEditTest : public DesignTest {
 protected:
  std::string err;

  // Sets three text items on id 0 rather than on a body. A failed ASSERT here keeps the test body
  // from running.
  void SetUp() override {
    DesignTest::SetUp();
    for (const char* name : {"moldNo", "moldName", "company"}) {
      svxAtItem item{};
      snprintf(item.name, sizeof item.name, "%s", name);
      snprintf(item.text, sizeof item.text, "x");
      item.kind = VX_ITEM_TEXT;
      ASSERT_EQ(cvxPartAtItemSet(0, &item), 0);
    }
  }
  // Builds a cube of side 10 centred on pos, so the x, y and z items are its middle: (100, 10, 5)
  // spans 95 to 105, 5 to 15 and 0 to 10.
  int Electrode(const char* name, const svxPoint& pos) {
    const int body = Box({pos.x - 5, pos.y - 5, pos.z - 5}, {pos.x + 5, pos.y + 5, pos.z + 5});
    SetItem(body, "elecSetting", VX_ITEM_INT, 1);
    SetItem(body, "elecName", VX_ITEM_TEXT, 0, name);
    SetItem(body, "dir", VX_ITEM_INT, 1);
    SetItem(body, "x", VX_ITEM_REAL, pos.x);
    SetItem(body, "y", VX_ITEM_REAL, pos.y);
    SetItem(body, "z", VX_ITEM_REAL, pos.z);
    return body;
  }
  // A move copy as the move command leaves it, with its reference point.
  int Copy(int source, const char* name, const svxPoint& pos) {
    const int body = Box({pos.x - 5, pos.y - 5, pos.z - 5}, {pos.x + 5, pos.y + 5, pos.z + 5});
    // The value 2, against 1 on a source, marks the body as a copy.
    SetItem(body, "elecSetting", VX_ITEM_INT, 2);
    SetItem(body, "beforeMoveId", VX_ITEM_INT, source);
    SetItem(body, "elecName", VX_ITEM_TEXT, 0, name);
    SetItem(body, "x", VX_ITEM_REAL, pos.x);
    SetItem(body, "y", VX_ITEM_REAL, pos.y);
    SetItem(body, "z", VX_ITEM_REAL, pos.z);
    SetItem(body, "idPt", VX_ITEM_INT, Point(pos));
    return body;
  }
  // Stores the text unchecked, so a test can also plant malformed or dead entries.
  void List(int source, const std::string& moves) { SetItem(source, "moveIds", VX_ITEM_TEXT, 0, moves.c_str()); }
  static std::string Ids(const std::vector<int>& ids) {
    std::string out;
    for (int id : ids) out += (out.empty() ? "" : ",") + std::to_string(id);
    return out;
  }
  static std::string Text(int shell, const char* name) {
    svxAtItem item;
    return Item(shell, name, &item) ? item.text : "<none>";
  }
  static int PointOf(int copy) {
    svxAtItem item;
    return Item(copy, "idPt", &item) ? static_cast<int>(item.num) : 0;
  }
  // The electrode table, then its popup on the row, then the editor from the popup.
  void OpenEditor(int row) {
    int result = -1;
    ASSERT_EQ(ostrel::CallFunction(kTable, 0, &result, &err), 0) << err;
    // Event 4 raises the popup for the row; the editor's own popup is raised with the same code.
    ASSERT_EQ(ostrel::ShownTableEvent(kTable, 1, 4, row, nullptr, &err), 0) << err;
    ASSERT_EQ(ostrel::ShownPopup(), "UiElecBOMPop");
    ASSERT_EQ(ostrel::PickPopupEntry(kEditor, &err), 0) << err;
    ASSERT_EQ(ostrel::ActiveCommand(), kEditor);
  }
  void SelectRows(const std::vector<std::pair<int, int>>& rows) {
    ASSERT_EQ(ostrel::SelectTableRows(kEditor, 1, rows, &err), 0) << err;
    // Setting the selection is followed by event 5, which carries the first selected row, or -1
    // when nothing is selected.
    ASSERT_EQ(ostrel::TableEvent(1, 5, rows.empty() ? -1 : rows[0].first, "", nullptr, &err), 0) << err;
  }
  // From the editor's own popup, as the user deletes the selected rows.
  void DeleteSelected() {
    // The event names row 0 even when row 1 is selected, so the selection made beforehand decides
    // which copy goes.
    ASSERT_EQ(ostrel::TableEvent(1, 4, 0, "", nullptr, &err), 0) << err;
    ASSERT_EQ(ostrel::ShownPopup(), "UiMoveElecEditPop");
    ASSERT_EQ(ostrel::PickPopupEntry("KvDelMoveElec", &err), 0) << err;
    EXPECT_EQ(Apply(), 0);
  }
  std::string Cell(int row, int col) { return ostrel::TableCell(kEditor, 1, row, col); }
  // Column 10 names the move copies a source still has and is empty once they are gone.
  std::string TableRemark(int row) { return ostrel::TableCell(kTable, 1, row, 10); }
};

TEST_F(MoveEditTest, TheEditorListsTheCopiesThatStillExistWithPositionsAndOffsets) {
  const int src = Electrode("E01", {100, 10, 5});
  const int a = Copy(src, "E01_A", {120, 10, 5}), gone = Copy(src, "E01_B", {0, 0, 0}),
            c = Copy(src, "E01_C", {100, -20.5, 7});
  // Besides the three ids the list gets "12a", an empty entry and "x", none of which may become a
  // row.
  List(src, Ids({a, gone, c}) + ",12a,,x");
  // Erasing directly in the model leaves the id behind in moveIds, so the editor has to drop it
  // itself.
  cvxPartErase(1, &gone);
  OpenEditor(0);
  EXPECT_EQ(ostrel::FormVisibility(kEditor, 2), 0);
  ASSERT_EQ(ostrel::TableRows(kEditor, 1), 2);
  // The last three columns are copy minus source: for E01_C, (100, -20.5, 7) minus (100, 10, 5)
  // gives 0, -30.5, 2.
  const std::vector<std::vector<std::string>> want = {{"E01_A", "120", "10", "5", "20", "0", "0"},
                                                      {"E01_C", "100", "-20.5", "7", "0", "-30.5", "2"}};
  for (int r = 0; r < 2; ++r)
    for (int col = 0; col < 7; ++col) {
      EXPECT_EQ(Cell(r, col), want[r][col]) << r << "," << col;
      EXPECT_EQ(ostrel::TableCellState(kEditor, 1, r, col), 1) << r << "," << col;
    }

  // Deleting the row of the last copy leaves the first alone in the list, the rest dropped.
  SelectRows({{1, 1}});
  EXPECT_EQ(ostrel::HighlightedEntities(), std::vector<int>{c});
  DeleteSelected();
  EXPECT_FALSE(cvxEntExists(c, VX_CLASS_SHAPE));
  EXPECT_EQ(Text(src, "moveIds"), std::to_string(a));
  // This entry accompanies a real deletion; the test with nothing selected checks that it stays
  // out of the log.
  EXPECT_TRUE(LogHas("[vxSendEvtOpt,-3,0,1,2]"));
  EXPECT_EQ(TableRemark(0), "E01_A");

  // The highlights of a selection last until the editor ends.
  OpenEditor(0);
  ASSERT_EQ(ostrel::TableRows(kEditor, 1), 1);
  SelectRows({{0, 0}});
  EXPECT_EQ(ostrel::HighlightedEntities(), std::vector<int>{a});
  EndCommand();
  EXPECT_TRUE(ostrel::HighlightedEntities().empty());
}

TEST_F(MoveEditTest, RowsActOnTheirOwnCopyWhenCopiesShareAName) {
  const int src = Electrode("E01", {0, 0, 0});
  // With equal names, a lookup by name could not tell the rows apart, so deleting row 1 shows that
  // the row leads to the copy's id.
  const int first = Copy(src, "E01_Move", {50, 0, 0}), second = Copy(src, "E01_Move", {0, 50, 0});
  // The point ids are read now because they are stored on the copies, one of which is about to go.
  const int firstPt = PointOf(first), secondPt = PointOf(second);
  List(src, Ids({first, second}));
  OpenEditor(0);
  ASSERT_EQ(ostrel::TableRows(kEditor, 1), 2);
  SelectRows({{1, 1}});
  EXPECT_EQ(ostrel::HighlightedEntities(), std::vector<int>{second});
  DeleteSelected();
  EXPECT_TRUE(cvxEntExists(first, VX_CLASS_SHAPE));
  EXPECT_TRUE(cvxEntExists(firstPt, -1));
  EXPECT_FALSE(cvxEntExists(second, VX_CLASS_SHAPE));
  EXPECT_FALSE(cvxEntExists(secondPt, -1)) << "the copy's reference point goes with it";
  EXPECT_EQ(Text(src, "moveIds"), std::to_string(first));
  EXPECT_EQ(ostrel::TableRows(kEditor, 1), 1) << "the editor's table follows the deletion";

  // One undo gives the copy and its point back, listed again.
  ASSERT_EQ(cvxUndoRedo(1), 0);
  EXPECT_TRUE(cvxEntExists(second, VX_CLASS_SHAPE));
  EXPECT_TRUE(cvxEntExists(secondPt, -1));
  EXPECT_EQ(Text(src, "moveIds"), Ids({first, second}));
}

TEST_F(MoveEditTest, DeletingAllCopiesErasesThemWithTheirPointsInOneUndoStep) {
  const int src = Electrode("E01", {0, 0, 0});
  const int other = Electrode("E02", {200, 0, 0});
  const int a = Copy(src, "E01_Move", {50, 0, 0}), b = Copy(src, "E01_Move", {0, 50, 0});
  // A copy of another electrode shows that delete-all stays within the row the popup was raised
  // on.
  const int keep = Copy(other, "E02_Move", {250, 0, 0});
  // Neither "x" nor 99999 leads to a copy, and the deletion has to get past both.
  List(src, Ids({a, b}) + ",x,99999");
  List(other, Ids({keep}));
  int result = -1;
  ASSERT_EQ(ostrel::CallFunction(kTable, 0, &result, &err), 0) << err;
  ASSERT_EQ(ostrel::ShownTableEvent(kTable, 1, 4, 0, nullptr, &err), 0) << err;
  ASSERT_EQ(ostrel::PickPopupEntry("KvDelAllMoveElec", &err), 0) << err;
  EXPECT_EQ(Apply(), 0);
  for (int id : {a, b, PointOf(a), PointOf(b)}) EXPECT_FALSE(cvxEntExists(id, -1)) << id;
  EXPECT_EQ(Text(src, "moveIds"), "");
  EXPECT_TRUE(cvxEntExists(keep, VX_CLASS_SHAPE));
  EXPECT_EQ(TableRemark(0), "");
  EXPECT_EQ(TableRemark(1), "E02_Move");

  ASSERT_EQ(cvxUndoRedo(1), 0);
  for (int id : {a, b}) EXPECT_TRUE(cvxEntExists(id, VX_CLASS_SHAPE)) << id;
  EXPECT_EQ(Text(src, "moveIds"), Ids({a, b}) + ",x,99999") << "the undo gives the list back with the copies";
}

TEST_F(MoveEditTest, WithNothingSelectedOrNoValidRowNothingChanges) {
  const int src = Electrode("E01", {0, 0, 0});
  const int a = Copy(src, "E01_Move", {50, 0, 0});
  List(src, Ids({a}));
  OpenEditor(0);
  SelectRows({});
  // Counted after the selection, so that only the deletion could add a step.
  const int steps = cvxUndoStepCount();
  DeleteSelected();
  EXPECT_TRUE(cvxEntExists(a, VX_CLASS_SHAPE));
  EXPECT_EQ(Text(src, "moveIds"), Ids({a}));
  EXPECT_EQ(cvxUndoStepCount(), steps);
  EXPECT_FALSE(LogHas("[vxSendEvtOpt,-3,0,1,2]"));

  // A popup row the table no longer has: an empty editor, and delete-all does nothing.
  *static_cast<int*>(Fn<int*>("ElecTablePopupRow")) = 5;
  // Started directly instead of from the popup, so the row set above stays in force. The only
  // electrode is in row 0, which puts 5 out of range.
  StartCommand(kEditor);
  EXPECT_EQ(ostrel::TableRows(kEditor, 1), 0);
  EndCommand();
  ASSERT_EQ(ostrel::CallFunction("KvDelAllMoveElec", 0, nullptr, &err), 0) << err;
  EXPECT_TRUE(cvxEntExists(a, VX_CLASS_SHAPE));
  EXPECT_EQ(cvxUndoStepCount(), steps);
}

TEST_F(MoveEditTest, FindElecByNameTakesTheFirstShownShapeWithExactlyThatName) {
  const auto find = Fn<int (*)(const std::string&)>("FindElecByName");
  const int a = Electrode("전극01", {0, 0, 0}), b = Electrode("전극01", {50, 0, 0}), c = Electrode("e01", {100, 0, 0});
  EXPECT_EQ(find("전극01"), a);
  EXPECT_EQ(find("e01"), c);
  // Case counts: "E01" does not match the shape named "e01", and no match gives 0.
  EXPECT_EQ(find("E01"), 0);
  EXPECT_EQ(find(""), 0);
  // Once the first of the two equal names is blanked, the search passes over it to the next shown
  // one.
  cvxEntBlank(0, 1, &a);
  EXPECT_EQ(find("전극01"), b);
}

}  // namespace
