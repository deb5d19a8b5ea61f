// The electrode table form, adding and deleting electrode information, the mold data form and
// the jig box outlines, through the loaded plug-in and its forms.
#include <dlfcn.h>

#include <cstring>
#include <string>
#include <vector>

#include "RegistryValues.h"
#include "ostrel/form.h"
#include "ostrel/hostctl.h"
#include "test_design_support.h"

namespace {

const char kTable[] = "KvElecTable";
const char kMold[] = "KvElecTemplate";
const char kAdd[] = "KvAddElecInfo";
const char kElecKey[] = "SOFTWARE\\VEMRA\\Elec\\";

// Stored as a DWORD, which RegStored gives back as text such as "dword:2".
void RegWriteInt(const char* name, int value) {
  test_registry::PutDword(HKEY_CURRENT_USER, kElecKey, name, static_cast<DWORD>(value));
}
std::string RegStored(const char* name) { return test_registry::Stored(HKEY_CURRENT_USER, kElecKey, name); }

class ElecTableTest : public DesignTest {
 protected:
  // Receives the reason when a call into the host's forms fails. Each check prints it, and the
  // calls share this one string.
  std::string err;

  // A plain electrode with its items, as the information command leaves it.
  int Electrode(const char* name, const svxPoint& a, const svxPoint& b, int jig = 0) {
    const int body = Box(a, b);
    SetItem(body, "elecSetting", VX_ITEM_INT, 1);
    SetItem(body, "elecName", VX_ITEM_TEXT, 0, name);
    SetItem(body, "dir", VX_ITEM_INT, 1);
    SetItem(body, "refZIdx", VX_ITEM_INT, -1);
    SetItem(body, "x", VX_ITEM_REAL, (a.x + b.x) / 2);
    SetItem(body, "y", VX_ITEM_REAL, (a.y + b.y) / 2);
    SetItem(body, "z", VX_ITEM_REAL, b.z);
    SetItem(body, "roughNum", VX_ITEM_INT, 2);
    SetItem(body, "finishNum", VX_ITEM_INT, 1);
    SetItem(body, "roughGap", VX_ITEM_REAL, -0.2);
    SetItem(body, "finishGap", VX_ITEM_REAL, -0.07);
    SetItem(body, "material", VX_ITEM_TEXT, 0, "CU");
    SetItem(body, "note", VX_ITEM_TEXT, 0, "rib");
    if (jig) SetItem(body, "jigId", VX_ITEM_REAL, jig);
    return body;
  }
  // With these three items on the part the table opens alone. Without them the mold data form
  // opens as well.
  static void MoldData() {
    for (const char* name : {"moldNo", "moldName", "company"}) {
      svxAtItem item{};
      snprintf(item.name, sizeof item.name, "%s", name);
      snprintf(item.text, sizeof item.text, "%s", "x");
      item.kind = VX_ITEM_TEXT;
      ASSERT_EQ(cvxPartAtItemSet(0, &item), 0);
    }
  }
  // The result depends on the mold data, not on the electrodes: 1 while the data is missing and 0
  // once it is stored, even for an empty table. It starts at -1, so a value that was never filled
  // in stands out.
  int OpenTable() {
    int result = -1;
    EXPECT_EQ(ostrel::CallFunction(kTable, 0, &result, &err), 0) << err;
    return result;
  }
  // A failed ASSERT leaves only this helper, not the test that called it, so the checks after a
  // failed Fire still run.
  void Fire(int field) { ASSERT_EQ(ostrel::FireShownCallback(kTable, field, "", nullptr, nullptr, &err), 0) << err; }
  std::string Cell(int row, int col) { return ostrel::TableCell(kTable, 1, row, col); }
  static std::string Text(int shell, const char* name) {
    svxAtItem item;
    return Item(shell, name, &item) ? item.text : "<none>";
  }
  // -999 marks a missing item. -1 would not do, since it is a real value here: the setting of a
  // deleted electrode and a stored refZIdx.
  static double Num(int shell, const char* name) {
    svxAtItem item;
    return Item(shell, name, &item) ? item.num : -999;
  }
  int ElecTablePopupRow() { return *static_cast<int*>(Sym("ElecTablePopupRow")); }
  // RTLD_NOLOAD gives a handle only if the plug-in is already loaded, so the address belongs to
  // the copy the host is running and not to a second one. dlclose drops just the reference taken
  // here, and the address stays good while the host keeps the plug-in loaded.
  static void* Sym(const char* name) {
    void* lib = dlopen((std::string(OSTREL_INSTALL_DIR) + "/KV_ElecUtil.so").c_str(), RTLD_NOW | RTLD_NOLOAD);
    void* p = lib ? dlsym(lib, name) : nullptr;
    if (lib) dlclose(lib);
    return p;
  }
  static std::string PartText(const char* name) {
    svxAtItem item{};
    snprintf(item.name, sizeof item.name, "%s", name);
    return cvxPartAtItemGet(0, &item) == 0 ? item.text : "<none>";
  }
};

TEST_F(ElecTableTest, ARowShowsTheElevenCellsWithTheirStatesAndTheMoldCheckPasses) {
  MoldData();
  Electrode("E01", {0, 0, -10}, {12, 10, 0});
  EXPECT_EQ(OpenTable(), 0);
  EXPECT_EQ(cvxFormState(kTable), 2);
  ASSERT_EQ(ostrel::TableRows(kTable, 1), 1);
  // Columns 3 and 10 are left blank here and skipped in the loop, because the stock size and the
  // remark have checks of their own below.
  const std::vector<std::string> texts = {"E01", "+Z", "12 x 10 x 10", "", "6, 5, 0", "2", "1", "-0.2", "-0.07",
                                          "CU", ""};
  for (int col = 0; col < 11; ++col) {
    if (col != 3 && col != 10) EXPECT_EQ(Cell(0, col), texts[col]) << col;
    // State 1 goes with direction, size, stock and position, which are worked out for the
    // electrode. State 2 goes with the columns that can be edited and saved.
    EXPECT_EQ(ostrel::TableCellState(kTable, 1, 0, col), col >= 1 && col <= 4 ? 1 : 2) << col;
  }
  EXPECT_NE(Cell(0, 10).find("rib"), std::string::npos);
  // Stock with the default allowances: 5 in z on top of a rounded size.
  EXPECT_EQ(Cell(0, 3), "15 x 10 x 15");
  EXPECT_EQ(ostrel::FormItem(kTable, 3), "0.");
  EXPECT_EQ(ostrel::FormItem(kTable, 4), "5.");
  EXPECT_EQ(ostrel::FormVisibility(kTable, 8), 0);
  EXPECT_EQ(ostrel::FormVisibility(kTable, 12), 0);
  EXPECT_NE(cvxFormState(kMold), 2);
}

TEST_F(ElecTableTest, WithoutElectrodesOrMoldDataTheTableIsEmptyAndTheMoldFormOpens) {
  EXPECT_EQ(OpenTable(), 1);
  EXPECT_EQ(ostrel::TableRows(kTable, 1), 0);
  EXPECT_EQ(cvxFormState(kMold), 2);
}

// With no tableShowIdx stored the table behaves as for index 1 and lists blanked electrodes too. A
// changed index takes effect at the next fill, so the table is opened again.
TEST_F(ElecTableTest, BlankedElectrodesAreListedOnlyWithShowIndexOne) {
  MoldData();
  const int a = Electrode("E01", {0, 0, -10}, {12, 10, 0});
  Electrode("E02", {40, 0, -10}, {52, 10, 0});
  cvxEntBlank(0, 1, &a);
  OpenTable();
  EXPECT_EQ(ostrel::TableRows(kTable, 1), 2);
  RegWriteInt("tableShowIdx", 2);
  OpenTable();
  ASSERT_EQ(ostrel::TableRows(kTable, 1), 1);
  EXPECT_EQ(Cell(0, 0), "E02");
}

TEST_F(ElecTableTest, SavingWritesEveryEditableColumnBackAndCutsNothingItShouldKeep) {
  MoldData();
  const int a = Electrode("E01", {0, 0, -10}, {12, 10, 0});
  const int b = Electrode("E02", {40, 0, -10}, {52, 10, 0});
  OpenTable();
  ASSERT_EQ(ostrel::TableRows(kTable, 1), 2);
  // 254 + 3 = 257 bytes. The 255-byte limit falls after the first byte of the last character, so
  // the whole character is dropped and 254 bytes remain.
  const std::string longNote = std::string(254, 'n') + "\xEA\xB0\x80";  // a character across 255
  const struct {
    int col;
    std::string text;
  } edits[] = {{0, "E%d1"}, {5, "abc"}, {6, "3"}, {7, "x"}, {8, "-0.1"}, {9, "GR%s"}, {10, longNote}};
  // The edits mix valid values with text in number columns, which is saved as 0, and names with
  // percent signs, which must be stored letter for letter.
  for (const auto& e : edits) ASSERT_EQ(ostrel::EditTableCell(kTable, 1, 0, e.col, e.text, &err), 0) << err;
  Fire(15);
  EXPECT_EQ(Text(a, "elecName"), "E%d1");
  // The name lives in two places, the elecName item and the shell's own name tag, and a save must
  // change both.
  char tag[32] = "";
  cvxEntName(a, tag);
  EXPECT_STREQ(tag, "E%d1");
  EXPECT_EQ(Num(a, "roughNum"), 0);
  EXPECT_EQ(Num(a, "finishNum"), 3);
  EXPECT_EQ(Num(a, "roughGap"), 0.0);
  EXPECT_DOUBLE_EQ(Num(a, "finishGap"), -0.1);
  EXPECT_EQ(Text(a, "material"), "GR%s");
  EXPECT_EQ(Text(a, "note"), std::string(254, 'n'));
  // The untouched row is saved as shown, and marked as edited too.
  EXPECT_EQ(Num(b, "noteModify"), 1);
  // With noteModify 1 the saved note is taken as the whole remark. Otherwise a mirror mark that
  // was already part of the saved text would be put in front of it again at the next listing.
  EXPECT_EQ(Num(a, "noteModify"), 1);
  EXPECT_EQ(Text(b, "elecName"), "E02");
  EXPECT_EQ(Num(b, "roughNum"), 2);
}

TEST_F(ElecTableTest, AShellErasedSinceTheFillIsPassedOverByTheSaveAndTheRowEvents) {
  MoldData();
  const int a = Electrode("E01", {0, 0, -10}, {12, 10, 0});
  const int b = Electrode("E02", {40, 0, -10}, {52, 10, 0});
  OpenTable();
  // The table is not filled again, so row 0 still stands for the erased shell. The save has to
  // pass over it and go on to row 1.
  ASSERT_EQ(cvxPartErase(1, &a), 0);
  ASSERT_EQ(ostrel::EditTableCell(kTable, 1, 1, 10, "kept", &err), 0) << err;
  Fire(15);
  EXPECT_EQ(Text(b, "note"), "kept");
  // Event 5 highlights a row's shapes and event 4 opens its popup. On the row of an erased shell
  // both still return 0 and do nothing.
  EXPECT_EQ(ostrel::ShownTableEvent(kTable, 1, 5, 0, nullptr, &err), 0) << err;
  EXPECT_EQ(ostrel::ShownTableEvent(kTable, 1, 4, 0, nullptr, &err), 0) << err;
  EXPECT_TRUE(ostrel::HighlightedEntities().empty());
  EXPECT_EQ(ostrel::ShownPopup(), "");
}

TEST_F(ElecTableTest, RowEventsHighlightAndOpenThePopupOnlyForElectrodesWithCopies) {
  MoldData();
  const int jig = Box({2, 2, 0}, {10, 8, 10});
  const int a = Electrode("E01", {0, 0, -10}, {12, 10, 0}, jig);
  const int copy = Box({100, 0, -10}, {112, 10, 0});
  // 99999 stands for a copy that is gone. It stays in the text but must not reach the highlighted
  // shapes.
  SetItem(a, "moveIds", VX_ITEM_TEXT, 0, (std::to_string(copy) + ",99999").c_str());
  Electrode("E02", {40, 0, -10}, {52, 10, 0});
  OpenTable();
  ASSERT_EQ(ostrel::ShownTableEvent(kTable, 1, 4, 1, nullptr, &err), 0) << err;
  EXPECT_EQ(ostrel::ShownPopup(), "");
  ASSERT_EQ(ostrel::ShownTableEvent(kTable, -1, 4, 0, nullptr, &err), 0) << err;
  EXPECT_EQ(ostrel::ShownPopup(), "UiElecBOMPop");
  // The row is counted from 0 and kept in a variable of the plug-in, where the popup's commands
  // can find out which electrode was clicked.
  EXPECT_EQ(ElecTablePopupRow(), 0);
  EXPECT_EQ(ostrel::PickPopupEntry("KvElecTable", &err), 1);
  EXPECT_NE(err.find("has no entry KvElecTable"), std::string::npos) << err;
  EXPECT_EQ(cvxPopupShow("NoSuchPop"), 1);

  // Blanking takes just the electrode itself out of the highlight, while its copy and its jig
  // stay. When it is shown again it comes first, followed by copies and jig.
  cvxEntBlank(0, 1, &a);
  ASSERT_EQ(ostrel::ShownTableEvent(kTable, 1, 5, 0, nullptr, &err), 0) << err;
  EXPECT_EQ(ostrel::HighlightedEntities(), (std::vector<int>{copy, jig}));
  cvxEntBlank(1, 1, &a);
  ASSERT_EQ(ostrel::ShownTableEvent(kTable, 1, 5, 0, nullptr, &err), 0) << err;
  EXPECT_EQ(ostrel::HighlightedEntities(), (std::vector<int>{a, copy, jig}));
}

TEST_F(ElecTableTest, StockSettingsThatAreNoNumbersStoreZeroAndResizeEveryElectrode) {
  MoldData();
  const int a = Electrode("E01", {0, 0, -10}, {12, 10, 0});
  OpenTable();
  ASSERT_EQ(ostrel::SetShownItem(kTable, 3, "wide", 1, &err), 0) << err;
  ASSERT_EQ(ostrel::SetShownItem(kTable, 4, "2.5", 1, &err), 0) << err;
  Fire(7);
  EXPECT_EQ(Num(a, "addXY"), 0.0);
  EXPECT_EQ(Num(a, "addZ"), 2.5);
  // "wide" counts as 0 and 2.5 is added along the axis. In steps of five, 12 goes up to 15, 10
  // stays, and 10 + 2.5 = 12.5 goes up to 15.
  EXPECT_EQ(Cell(0, 3), "15 x 10 x 15");
}

// The form shows defaults that are not stored yet. Applying them untouched writes them to the
// registry and onto the shell as they are, so neither the stock size nor the number of rows may
// change.
TEST_F(ElecTableTest, ApplyingTheStockFieldsAsShownChangesNothing) {
  MoldData();
  const int a = Electrode("E01", {0, 0, -10}, {12, 10, 0});
  const int blanked = Electrode("E02", {40, 0, -10}, {52, 10, 0});
  cvxEntBlank(0, 1, &blanked);
  OpenTable();
  const std::string stock = Cell(0, 3);
  for (int field : {5, 6}) EXPECT_EQ(cvxItemSelected(kTable, field), 3) << field;
  EXPECT_EQ(cvxItemSelected(kTable, 2), 1);
  Fire(7);
  Fire(2);
  EXPECT_EQ(RegStored("divXYIdx"), "dword:3");
  EXPECT_EQ(RegStored("divZIdx"), "dword:3");
  EXPECT_EQ(RegStored("tableShowIdx"), "dword:1");
  EXPECT_EQ(Num(a, "divXYIdx"), 3);
  EXPECT_EQ(Num(a, "divZIdx"), 3);
  ASSERT_EQ(ostrel::TableRows(kTable, 1), 2);
  EXPECT_EQ(Cell(0, 3), stock);
}

TEST_F(ElecTableTest, TheListsChooseTheStepsAndTheListedElectrodes) {
  MoldData();
  const int a = Electrode("E01", {0, 0, -10}, {12, 10, 0});
  const int blanked = Electrode("E02", {40, 0, -10}, {52, 10, 0});
  cvxEntBlank(0, 1, &blanked);
  OpenTable();
  const struct {
    int xy, z;
    const char* stock;
  } steps[] = {{1, 1, "12 x 10 x 15"}, {2, 3, "12 x 10 x 15"}, {3, 2, "15 x 10 x 15"}};
  for (const auto& c : steps) {
    SCOPED_TRACE(c.stock);
    ASSERT_EQ(ostrel::SelectShownItem(kTable, 5, c.xy, &err), 0) << err;
    ASSERT_EQ(ostrel::SelectShownItem(kTable, 6, c.z, &err), 0) << err;
    Fire(7);
    EXPECT_EQ(Num(a, "divXYIdx"), c.xy);
    EXPECT_EQ(Num(a, "divZIdx"), c.z);
    EXPECT_EQ(Cell(0, 3), c.stock);
  }
  // Entry 2 lists shown electrodes only. Firing the field stores the choice and fills the table
  // again, which drops the blanked E02.
  ASSERT_EQ(ostrel::SelectShownItem(kTable, 2, 2, &err), 0) << err;
  Fire(2);
  ASSERT_EQ(ostrel::TableRows(kTable, 1), 1);
  EXPECT_EQ(Cell(0, 0), "E01");
  // Field 8 is hidden in the table, yet its callback still stores the selected entry as
  // signPosIdx.
  ASSERT_EQ(ostrel::SelectShownItem(kTable, 8, 2, &err), 0) << err;
  Fire(8);
  EXPECT_EQ(RegStored("signPosIdx"), "dword:2");
}

TEST_F(ElecTableTest, ALongKoreanRemarkIsSavedAndShownInWholeCharacters) {
  MoldData();
  const int a = Electrode("E01", {0, 0, -10}, {12, 10, 0});
  OpenTable();
  std::string remark = "a";
  for (int i = 0; i < 90; ++i) remark += "\xEA\xB0\x80";  // 271 bytes: byte 255 is inside a syllable
  ASSERT_EQ(ostrel::EditTableCell(kTable, 1, 0, 10, remark, &err), 0) << err;
  Fire(15);
  // 84 whole syllables fit in the 255 bytes: 1 + 84 x 3 = 253. The two bytes left over belong to
  // the next syllable and are dropped.
  EXPECT_EQ(Text(a, "note"), remark.substr(0, 253));
  Fire(2);  // the refill shows the saved remark
  EXPECT_EQ(Cell(0, 10), remark.substr(0, 253));
}

TEST_F(ElecTableTest, ListButtonWritesOnlyTheSwitchedOnLists) {
  MoldData();
  Electrode("E01", {0, 0, -10}, {12, 10, 0});
  OpenTable();
  // Switched off after the table was opened, so the button has to read the settings at the moment
  // it is pressed.
  RegWriteInt("OrderListCheck", 0);
  RegWriteInt("PartListCheck", 0);
  // The log also holds lines from before, so the search starts at the length it had just before
  // the button was fired.
  const size_t before = ostrel::Log().size();
  Fire(13);
  for (size_t i = before; i < ostrel::Log().size(); ++i)
    EXPECT_EQ(ostrel::Log()[i].find("Workbooks"), std::string::npos) << ostrel::Log()[i];
}

TEST_F(ElecTableTest, ButtonsHideTheTableAndStartTheInformationCommands) {
  MoldData();
  OpenTable();
  Fire(9);
  // State 1 is a hidden form, which keeps its place and comes back when the started command ends.
  // State 2 is a shown one.
  EXPECT_EQ(cvxFormState(kTable), 1);
  EXPECT_EQ(ostrel::ActiveCommand(), kAdd);
  EndCommand();  // its end brings the table back
  EXPECT_EQ(cvxFormState(kTable), 2);
  const int jig = Box({0, 0, 0}, {1, 1, 1});
  // Something is highlighted beforehand, so that the empty list afterwards shows the button
  // cleared it.
  cvxEntHighlight(jig);
  Fire(16);
  EXPECT_NE(cvxFormState(kTable), 2);
  EXPECT_TRUE(ostrel::HighlightedEntities().empty());
  bool ended = false;
  for (const std::string& line : ostrel::Log()) ended = ended || line.find("KvElecTableFunc(") != std::string::npos;
  EXPECT_TRUE(ended);
}

class AddInfoTest : public ElecTableTest {
 protected:
  int shell = 0;
  // The mold data goes on first, because ending the add command fills the table and missing data
  // would bring up the mold form. Layer 7 is there to be compared with the layer of the new point.
  void SetUp() override {
    ElecTableTest::SetUp();
    MoldData();
    shell = Box({0, 0, -10}, {20, 20, 0});
    OnLayer("7", {shell});
  }
  // The order follows the form: the way of giving the point is chosen and its callback fired
  // before the point is put in. The command stays open afterwards, so a test can read the next
  // name offered. Returns 0 when the items were written and 1 when the input was refused.
  int Add(const char* name, svxPoint p = {10, 20, 30}) {
    StartCommand(kAdd);
    PickIdsInto(1, {shell});
    Select(2, 2);  // a picked point
    Callback(2);
    PointInto(3, p);
    FillItem(6, name);
    FillItem(9, "2");
    FillItem(11, "1");
    return Apply();
  }
};

TEST_F(AddInfoTest, WritesTheWholeSetWithAPointOnTheShellsLayerAndOffersTheNextName) {
  // The form takes its starting direction from this variable, so it is set before the command
  // starts.
  Var<int32_t>("VgKvAddElecDirIdx") = 3;
  ASSERT_EQ(Add("E09"), 0);
  const struct {
    const char* name;
    int kind;
  } items[] = {{"elecName", VX_ITEM_TEXT}, {"note", VX_ITEM_TEXT},      {"refFace", VX_ITEM_TEXT},
               {"material", VX_ITEM_TEXT}, {"noteModify", VX_ITEM_INT}, {"dir", VX_ITEM_INT},
               {"roughNum", VX_ITEM_INT},  {"roughGapIdx", VX_ITEM_INT}, {"finishNum", VX_ITEM_INT},
               {"finishGapIdx", VX_ITEM_INT}, {"jigId", VX_ITEM_INT},   {"divXYIdx", VX_ITEM_INT},
               {"divZIdx", VX_ITEM_INT},   {"idPt", VX_ITEM_INT},       {"boxStep", VX_ITEM_INT},
               {"refZIdx", VX_ITEM_INT},   {"x", VX_ITEM_REAL},         {"y", VX_ITEM_REAL},
               {"z", VX_ITEM_REAL},        {"addXY", VX_ITEM_REAL},     {"addZ", VX_ITEM_REAL},
               {"roughGap", VX_ITEM_REAL}, {"finishGap", VX_ITEM_REAL}, {"elecSetting", VX_ITEM_INT}};
  // Presence and kind are checked for the whole set. Code that reads the items looks at the number
  // or the text according to kind, so a value stored under the wrong kind would be lost.
  for (const auto& it : items) {
    svxAtItem got;
    ASSERT_TRUE(Item(shell, it.name, &got)) << it.name;
    EXPECT_EQ(got.kind, it.kind) << it.name;
  }
  EXPECT_EQ(Text(shell, "elecName"), "E09");
  // The position is stored as seen along the electrode's direction, not in world axes. For
  // direction 3 the picked point (10, 20, 30) becomes x 30, y 20, z 10.
  EXPECT_EQ(Num(shell, "x"), 30);
  EXPECT_EQ(Num(shell, "y"), 20);
  EXPECT_EQ(Num(shell, "z"), 10);
  EXPECT_DOUBLE_EQ(Num(shell, "roughGap"), -0.2);
  EXPECT_DOUBLE_EQ(Num(shell, "finishGap"), -0.07);
  EXPECT_EQ(Num(shell, "addZ"), 5.0);
  EXPECT_EQ(Text(shell, "refFace"), "");
  const int point = static_cast<int>(Num(shell, "idPt"));
  // The point entity itself stays in world coordinates. A point's box has no extent, so its lower
  // corner is the place of the point.
  svxBndBox at;
  ASSERT_EQ(cvxEntBndBox(point, &at), 0);
  EXPECT_NEAR(at.xMin, 10, 1e-9);
  EXPECT_NEAR(at.zMin, 30, 1e-9);
  char layer[32] = "";
  cvxEntLayer(point, layer);
  EXPECT_STREQ(layer, "7");
  char tag[32] = "";
  cvxEntName(shell, tag);
  EXPECT_STREQ(tag, "E09");
  // The number is counted up and keeps its leading zero where it has one: E09 gives E10, not E010
  // or E9 + 1 as text.
  EXPECT_EQ(ostrel::FormItem(kAdd, 6), "E10");

  // The end of the command fills the table, so the new electrode is listed without opening the
  // table again.
  EndCommand();
  ASSERT_EQ(ostrel::TableRows(kTable, 1), 1);
  EXPECT_EQ(Cell(0, 0), "E09");
  std::vector<ElecInfo> list;
  Fn<void (*)(std::vector<ElecInfo>&, bool, bool)>("GetElecInfoList")(list, false, false);
  ASSERT_EQ(list.size(), 1u);
  EXPECT_EQ(list[0].dir, 3);
  EXPECT_EQ(list[0].roughNum, 2);
}

TEST_F(AddInfoTest, NamesCountOnPastTwoDigitsAndAnUnlistedFinishGapGivesNone) {
  // An index beyond the listed gaps gives 0 and does not keep an earlier value. Index 0 is a valid
  // entry and gives 0.01.
  Var<int32_t>("VgKvAddElecFinishGapIdx") = 6;
  Var<int32_t>("VgKvAddElecRoughGapIdx") = 0;
  ASSERT_EQ(Add("E99"), 0);
  EXPECT_EQ(ostrel::FormItem(kAdd, 6), "E100");
  EXPECT_EQ(Num(shell, "finishGap"), 0.0);
  EXPECT_DOUBLE_EQ(Num(shell, "roughGap"), 0.01);
}

TEST_F(AddInfoTest, APickThatIsNoShapeOrAPointWithoutPlaceWritesNothing) {
  int n = 0, *faces = nullptr;
  ASSERT_EQ(cvxPartInqShapeFaces(shell, &n, &faces), 0);
  // The id is copied out before the list is freed, because the array belongs to the host's memory.
  const int face = faces[0];
  cvxMemFree(faces);
  StartCommand(kAdd);
  PickIdsInto(1, {face});
  PointInto(3, {1, 1, 1});
  EXPECT_EQ(Apply(), 1);
  EXPECT_EQ(Num(face, "elecSetting"), -999);
  EndCommand();

  StartCommand(kAdd);
  // The form is complete except for the reference faces that this choice needs. Without them no
  // point can be worked out, and the shell must stay without a single electrode mark.
  Select(2, 3);  // the centre of the reference faces, and none picked
  Callback(2);
  PickIdsInto(1, {shell});
  EXPECT_EQ(Apply(), 1);
  EXPECT_EQ(Num(shell, "elecSetting"), -999);
}

TEST_F(AddInfoTest, WithTheNameCheckClearedTheShellKeepsItsOwnName) {
  ASSERT_EQ(cvxEntSetNameTag(shell, "CORE7"), 0);
  StartCommand(kAdd);
  EXPECT_EQ(ostrel::FormState(kAdd, 5), 1);
  EXPECT_TRUE(ostrel::FormEnabled(kAdd, 6));
  // Clearing the check alone changes just the field. The callback makes the form react and switch
  // the name field off.
  Check(5, 0);
  Callback(5);
  EXPECT_FALSE(ostrel::FormEnabled(kAdd, 6));
  PickIdsInto(1, {shell});
  Select(2, 2);
  Callback(2);
  PointInto(3, {10, 20, 30});
  const std::string offered = ostrel::FormItem(kAdd, 6);
  ASSERT_EQ(Apply(), 0);
  EXPECT_EQ(Text(shell, "elecName"), "CORE7");
  char tag[32] = "";
  cvxEntName(shell, tag);
  EXPECT_STREQ(tag, "CORE7");
  // The offered name was not used, so it is not counted up as it would be after naming a shell.
  EXPECT_EQ(ostrel::FormItem(kAdd, 6), offered);
  EXPECT_EQ(Var<int32_t>("VgKvAddElecNameCheck"), 0);
}

TEST_F(AddInfoTest, ATypedNameSurvivesTheCallbacksAndNamesTheShell) {
  StartCommand(kAdd);
  FillItem(6, "R12");
  Callback(6);
  Check(5, 0);
  Callback(5);
  Check(5, 1);
  // Clearing and setting the check must not bring back the name the form first offered.
  Callback(5);  // the check brings back the name last typed
  EXPECT_EQ(ostrel::FormItem(kAdd, 6), "R12");
  PickIdsInto(1, {shell});
  Select(2, 2);
  Callback(2);
  PointInto(3, {10, 20, 30});
  ASSERT_EQ(Apply(), 0);
  EXPECT_EQ(Text(shell, "elecName"), "R12");
  EXPECT_EQ(ostrel::FormItem(kAdd, 6), "R13");
}

TEST_F(AddInfoTest, ThePointMaterialAndJigComeFromTheirFields) {
  const int jig = Box({2, 2, 0}, {10, 8, 10});
  StartCommand(kAdd);
  // The defaults: a picked point, the first material, no jig.
  EXPECT_EQ(cvxItemSelected(kAdd, 2), 2);
  EXPECT_EQ(cvxItemSelected(kAdd, 12), 1);
  // The jig field stays off until its check is set. The check's callback then enables it and moves
  // the focus there, ready for a pick.
  EXPECT_EQ(ostrel::FormState(kAdd, 20), 0);
  EXPECT_FALSE(ostrel::FormEnabled(kAdd, 21));
  PickIdsInto(1, {shell});
  Select(2, 1);  // the centre of an entity's box
  Callback(2);
  PickIdsInto(4, {jig});
  Select(12, 2);
  Callback(12);
  Check(20, 1);
  Callback(20);
  EXPECT_TRUE(ostrel::FormEnabled(kAdd, 21));
  EXPECT_EQ(ostrel::FormFocus(kAdd), 21);
  PickIdsInto(21, {jig});
  FillItem(6, "E05");
  ASSERT_EQ(Apply(), 0);
  // Entry 2 of the list is element 1 of the vector, since the form counts from 1.
  EXPECT_EQ(Text(shell, "material"), ostrel::FormItems(kAdd, 12)[1]);
  EXPECT_EQ(Num(shell, "jigId"), jig);
  const int point = static_cast<int>(Num(shell, "idPt"));
  svxBndBox at;
  ASSERT_EQ(cvxEntBndBox(point, &at), 0);
  // The middle of the jig's box from (2, 2, 0) to (10, 8, 10) is (6, 5, 5).
  EXPECT_NEAR(at.xMin, 6, 1e-9);
  EXPECT_NEAR(at.yMin, 5, 1e-9);
  EXPECT_NEAR(at.zMin, 5, 1e-9);
}

TEST_F(AddInfoTest, DeletingTakesOffTheMarkAndThePointEvenWhenHiddenAndLeavesCopiesAlone) {
  ASSERT_EQ(Add("E03"), 0);
  EndCommand();
  const int point = static_cast<int>(Num(shell, "idPt"));
  // The point is hidden to show that deleting finds it by the id stored in idPt and does not
  // depend on what is visible.
  cvxEntBlank(0, 1, &point);
  const int copy = Box({50, 0, 0}, {60, 10, 10});
  // Setting 2 marks a move copy. It is picked together with the electrode, and both its setting
  // and its idPt must come through unchanged.
  SetItem(copy, "elecSetting", VX_ITEM_INT, 2);
  SetItem(copy, "idPt", VX_ITEM_INT, 5);
  StartCommand("KvDelElecInfo");
  PickIdsInto(1, {shell, copy});
  EXPECT_EQ(Apply(), 0);
  // Deleting does not remove the items: the setting becomes -1 and the point id 0, while the name
  // stays on the shell. A reader must go by the setting and not by the presence of a name.
  EXPECT_EQ(Num(shell, "elecSetting"), -1);
  EXPECT_EQ(Num(shell, "idPt"), 0);
  EXPECT_FALSE(cvxEntExists(point, VX_CLASS_ANY));
  EXPECT_EQ(Text(shell, "elecName"), "E03");
  EXPECT_EQ(Num(copy, "elecSetting"), 2);
  EXPECT_EQ(Num(copy, "idPt"), 5);
  EndCommand();
  EXPECT_EQ(ostrel::TableRows(kTable, 1), 0);
}

TEST_F(ElecTableTest, RecognisedElectrodesGetTheWholeSetAndAPointEach) {
  Core();
  const int a = PlateDown("2", 0, 0, 0);
  const int b = PlateDown("3", 30, 0, 0);
  // Recognition has to overwrite this with -1. The item is set on one of the two plates, and both
  // are expected to end up alike.
  SetItem(a, "boxStep", VX_ITEM_INT, 1);  // left by an earlier blank box
  StartCommand(kAdd);
  Callback(22);
  // The form closed and its end filled the table, which lists both.
  EXPECT_EQ(ostrel::ActiveCommand(), "");
  EXPECT_EQ(ostrel::TableRows(kTable, 1), 2);
  for (int s : {a, b}) {
    EXPECT_EQ(Num(s, "elecSetting"), 1) << s;
    EXPECT_GT(Num(s, "idPt"), 0) << s;
    EXPECT_EQ(Num(s, "dir"), 1) << s;
    EXPECT_EQ(Num(s, "roughGapIdx"), 4) << s;
    EXPECT_EQ(Num(s, "boxStep"), -1) << s;
  }
  // Sharing a point would let deleting one electrode take away the other's.
  EXPECT_NE(Num(a, "idPt"), Num(b, "idPt"));
}

TEST_F(ElecTableTest, TheMoldFormShowsDefaultsAndItsOkStoresTheDataOnThePart) {
  ASSERT_EQ(ostrel::CallFunction(kMold, 0, nullptr, &err), 0) << err;
  EXPECT_EQ(ostrel::FormState(kMold, 1), 1);
  EXPECT_EQ(ostrel::FormState(kMold, 4), 1);
  const std::string order = ostrel::FormItem(kMold, 2);
  EXPECT_NE(order.find("Vemra\\db\\ElecMaterial.xlsx"), std::string::npos);
  // Callers see the end of the long path, since the caret is put on its last character and not at
  // the start.
  EXPECT_EQ(ostrel::FieldCaret(kMold, 2), static_cast<int>(order.size()) - 1);
  EXPECT_EQ(ostrel::FormItem(kMold, 9), "");
  ASSERT_EQ(ostrel::SetShownItem(kMold, 9, "M-17", 1, &err), 0) << err;
  ASSERT_EQ(ostrel::SetShownItem(kMold, 10, "Cover", 1, &err), 0) << err;
  ASSERT_EQ(ostrel::SetShownItem(kMold, 11, "A&B 100%", 1, &err), 0) << err;
  // Switching the order list off is stored by the OK button, together with the three texts that go
  // onto the part.
  ASSERT_EQ(ostrel::SetShownCheck(kMold, 1, 0, 1, &err), 0) << err;
  ASSERT_EQ(ostrel::FireShownCallback(kMold, 7, "", nullptr, nullptr, &err), 0) << err;
  EXPECT_NE(cvxFormState(kMold), 2);
  EXPECT_EQ(PartText("moldNo"), "M-17");
  EXPECT_EQ(PartText("company"), "A&B 100%");
  EXPECT_EQ(RegStored("OrderListCheck"), "dword:0");
  // There is still no electrode in the part, so the 0 comes from the mold data just stored.
  EXPECT_EQ(OpenTable(), 0);
}

TEST_F(ElecTableTest, JigBoxesAreTwelveLinesPerJigElectrodeOnItsLayerInOneUndoStep) {
  const int jig = Box({2, 2, 0}, {10, 8, 10});
  const int a = Electrode("E01", {0, 0, -10}, {12, 10, 0}, jig);
  OnLayer("5", {a});
  Electrode("E02", {40, 0, -10}, {52, 10, 0});
  // The count is taken after the set-up, so that it covers the outline command alone.
  const int steps = cvxUndoStepCount();
  ASSERT_EQ(ostrel::CallFunction("KvJigViewBox", 0, nullptr, &err), 0) << err;
  int n = 0, *lines = nullptr;
  cvxEntNewList(0, VX_CLASS_CURVE_LINE, &n, &lines);
  // A box has twelve edges, and E02 has no jig and adds none.
  EXPECT_EQ(n, 12);
  for (int i = 0; i < n; ++i) {
    char layer[32] = "";
    cvxEntLayer(lines[i], layer);
    EXPECT_STREQ(layer, "5");
  }
  cvxMemFree(lines);
  EXPECT_EQ(cvxUndoStepCount(), steps + 1);
  // One undo takes all twelve lines away, so they were made inside a single bundle.
  cvxUndoRedo(1);
  cvxEntNewList(0, VX_CLASS_CURVE_LINE, &n, &lines);
  cvxMemFree(lines);
  EXPECT_EQ(n, 0);
}

}  // namespace

namespace {

TEST_F(ElecTableTest, TheMoldFormOpensBesideTheTableAndASecondStartLeavesItAsItIs) {
  MoldData();
  Electrode("E01", {0, 0, -10}, {12, 10, 0});
  ASSERT_EQ(OpenTable(), 0);
  // The button shows the mold form without hiding the table, unlike the button that starts the add
  // command.
  Fire(14);
  EXPECT_EQ(cvxFormState(kMold), 2);
  EXPECT_EQ(cvxFormState(kTable), 2);
  EXPECT_EQ(ostrel::FormItem(kMold, 9), "x");
  ASSERT_EQ(ostrel::SetShownItem(kMold, 9, "typed", 1, &err), 0) << err;
  // Starting the form again while it is open must not fill it anew, or the typed text would be
  // lost. The part keeps its old value until OK is pressed.
  ASSERT_EQ(ostrel::CallFunction(kMold, 0, nullptr, &err), 0) << err;
  EXPECT_EQ(ostrel::FormItem(kMold, 9), "typed");
  EXPECT_EQ(PartText("moldNo"), "x");
}

TEST_F(ElecTableTest, ABrowsedTemplateIsKeptWhenTheFormClosesButTheSwitchesAreNot) {
  ASSERT_EQ(ostrel::CallFunction(kMold, 0, nullptr, &err), 0) << err;
  // The first start stores the four list settings.
  EXPECT_EQ(RegStored("OrderListCheck"), "dword:1");
  EXPECT_NE(RegStored("OrderTemplate").find("ElecMaterial.xlsx"), std::string::npos);
  EXPECT_NE(RegStored("PartTemplate").find("ElecPartList.xlsx"), std::string::npos);
  ASSERT_EQ(ostrel::SetShownCheck(kMold, 4, 0, 1, &err), 0) << err;
  // The answer is queued before the button is fired, since the dialog takes it from the queue
  // while the callback runs.
  ostrel::QueueAnswer("filedialog", "C:\\tpl\\Parts.xlsx");
  ASSERT_EQ(ostrel::FireShownCallback(kMold, 6, "", nullptr, nullptr, &err), 0) << err;
  EXPECT_EQ(ostrel::FormItem(kMold, 5), "C:\\tpl\\Parts.xlsx");
  // A cancelled dialog changes nothing.
  ostrel::QueueAnswer("filedialog", "");
  ASSERT_EQ(ostrel::FireShownCallback(kMold, 3, "", nullptr, nullptr, &err), 0) << err;
  EXPECT_NE(ostrel::FormItem(kMold, 2).find("ElecMaterial.xlsx"), std::string::npos);
  // Field 8 closes the form without storing the switches or the mold data. The browsed path
  // survives because it was kept when it was chosen.
  ASSERT_EQ(ostrel::FireShownCallback(kMold, 8, "", nullptr, nullptr, &err), 0) << err;
  EXPECT_NE(cvxFormState(kMold), 2);
  EXPECT_EQ(RegStored("PartTemplate"), "C:\\tpl\\Parts.xlsx");
  EXPECT_EQ(RegStored("PartListCheck"), "dword:1");
  EXPECT_EQ(PartText("moldNo"), "<none>");
}

TEST_F(ElecTableTest, MoldDataLongerThanAFieldIsCutBetweenCharacters) {
  ASSERT_EQ(ostrel::CallFunction(kMold, 0, nullptr, &err), 0) << err;
  std::string text = "a";
  while (text.size() < 300) text += "가";
  // The field keeps 255 bytes, the last character cut short; the part gets whole ones.
  ASSERT_EQ(cvxItemSet(kMold, 11, 1, text.c_str()), 0);
  ASSERT_EQ(ostrel::FireShownCallback(kMold, 7, "", nullptr, nullptr, &err), 0) << err;
  // Adding three bytes at a time from 1 ends at 301. Of the 255 kept in the field, 1 + 84 x 3 =
  // 253 make whole characters, and these reach the part.
  EXPECT_EQ(PartText("company"), text.substr(0, 253));
}

}  // namespace
