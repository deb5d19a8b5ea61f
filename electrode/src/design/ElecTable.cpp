// The electrode table form (KvElecTable): one row per electrode, its edits written back, and the
// buttons that start the neighbouring electrode commands.
#include "design/ElecTable.h"

#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "ElecSettings.h"
#include "VisHistory.h"
#include "design/ElecOrderList.h"
#include "design/ElecPartList.h"
#include "platform/text.h"

// Shows electrodes as table rows, writes edited cells back to their bodies and starts related
// commands. FillElecTable rebuilds the rows and this list together, so a row number in the table
// is also the index of that row's body ids here. RowEvent and SaveElecTableEdits go from row to
// model through LiveShells, because bodies may have been erased since the fill. KvElecTableCb
// sends each field to its action. A refill discards cell edits that SaveElecTableEdits has not yet
// written.
std::vector<IdList> ElecTableRowShells;
int ElecTablePopupRow = 0;

namespace {

const char kForm[] = "KvElecTable";
constexpr int kTable = 1;
constexpr int kCellText = 255;
constexpr int kShapeClass = 42;

// Reading and writing back stores the preset on first use, so later readers of the setting find a
// value.
double KeptReal(const char* name, double preset) {
  double value = preset;
  RegReadSettingDouble(name, value);
  RegWriteSettingDouble(name, value);
  return value;
}

// Ten significant digits; an integral value keeps its decimal point ("5.").
std::string GcvtText(double value) {
  char buf[64];
  snprintf(buf, sizeof buf, "%.10g", value);
  std::string text = buf;
  // The letters in the set spare exponents as well as inf and nan: 5 becomes "5.", while 2.5 and
  // 1e+20 stay as they are.
  if (text.find_first_of(".eEn") == std::string::npos) text += '.';
  return text;
}

std::string Triple(const char* format, const double v[3]) {
  char buf[kCellText + 1];
  snprintf(buf, sizeof buf, format, v[0], v[1], v[2]);
  return buf;
}

std::string Number(const char* format, double v) {
  char buf[64];
  snprintf(buf, sizeof buf, format, v);
  return buf;
}

std::string Count(int v) {
  char buf[32];
  snprintf(buf, sizeof buf, "%d", v);
  return buf;
}

// State 2 goes to the columns that SaveElecTableEdits reads back, state 1 to those it ignores; a
// column changed here has to be changed there too.
void SetCell(int row, int col, const std::string& text, int state) {
  cvxTableCellTextSet(kForm, kTable, row, col, platform::CutUtf8(text, kCellText).c_str());
  cvxTableCellEnableSet(kForm, kTable, row, col, state);
}

std::string Cell(int row, int col) {
  char text[kCellText + 1] = "";
  cvxTableCellTextGet(kForm, kTable, row, col, text, sizeof text);
  return platform::CutUtf8(text, kCellText);
}

// The ids come from stored items and may be zero or belong to a shape erased since.
void HighlightIfShape(int id) {
  if (id > 0 && cvxEntExists(id, kShapeClass)) cvxEntHighlight(id);
}

bool HasRow(int row) { return row >= 0 && row < static_cast<int>(ElecTableRowShells.size()); }

// A row's shells that still exist; erased ones are passed over.
IdList LiveShells(int row) {
  IdList out;
  if (!HasRow(row)) return out;
  for (int id : ElecTableRowShells[row])
    if (cvxEntExists(id, kShapeClass)) out.push_back(id);
  return out;
}

void RowEvent(int field) {
  int record[36] = {0};
  // The field arrives as 1 or -1 for the same table, so the sign is dropped.
  cvxTableCallBackParamGet(kForm, field < 0 ? -field : field, record);
  // Done before the row is tested, so an event outside the rows still clears the old highlight.
  cvxEntUnhighlightAll();
  const int kind = record[0], row = record[3];
  if (row < 0) return;
  const IdList shells = LiveShells(row);
  if (kind == 4) {
    // The items sit on the row's first body. If that one is erased, the first living shell is a
    // different body and no popup is opened.
    if (shells.empty() || shells[0] != ElecTableRowShells[row][0]) return;
    std::string moves;
    if (GetElecItemText(shells[0], "moveIds", moves) && !moves.empty()) {
      // Set before the popup is shown, so the row is known by the time it opens.
      ElecTablePopupRow = row;
      cvxPopupShow("UiElecBOMPop");
    }
  } else if (kind == 5) {
    for (int id : shells) {
      // Visibility is asked of the row's own bodies alone; their copies and jig are highlighted
      // whenever they exist.
      if (IsEntVisible(id)) cvxEntHighlight(id);
      std::string moves;
      if (GetElecItemText(id, "moveIds", moves))
        for (int copy : SplitIds(moves)) HighlightIfShape(copy);
      double jig = 0.0;
      if (GetElecItemReal(id, "jigId", jig)) HighlightIfShape(static_cast<int>(jig));
    }
  }
}

void ApplyStockSettings() {
  char text[256] = "";
  cvxItemGet(kForm, 3, 1, text);
  RegWriteSettingDouble("addXY", std::atof(text));
  // Emptied so that the text of field 3 cannot pass for that of field 4 if nothing is read.
  text[0] = '\0';
  cvxItemGet(kForm, 4, 1, text);
  RegWriteSettingDouble("addZ", std::atof(text));
  RegWriteSetting("Elec", "divXYIdx", cvxItemSelected(kForm, 5));
  RegWriteSetting("Elec", "divZIdx", cvxItemSelected(kForm, 6));
  // The rows are built anew so that they are listed under the settings just stored.
  FillElecTable();
}

void WriteLists() {
  cvxEntUnhighlightAll();
  if (RegGetSetting("OrderListCheck", 1) != 0) CreateOrderList();
  if (RegGetSetting("PartListCheck", 1) != 0) CreatePartList();
}

bool MoldDataPresent() {
  for (const char* name : {"moldNo", "moldName", "company"}) {
    svxAtItem item{};
    snprintf(item.name, sizeof item.name, "%s", name);
    // One item that cannot be read is enough to count the mold data as absent.
    if (cvxPartAtItemGet(0, &item) != 0) return false;
  }
  return true;
}

}  // namespace


void FillElecTable() {
  const bool shownOnly = RegGetSetting("tableShowIdx", 1) != 1;
  // Removed from the last row up, so the numbers of the rows still to go do not shift.
  for (int r = cvxTableRowCnt(kForm, kTable) - 1; r >= 0; --r) cvxTableRowRemove(kForm, kTable, r);
  ElecTableRowShells.clear();
  std::vector<ElecInfo> list;
  GetElecInfoList(list, shownOnly, true);
  int row = 0;
  for (const ElecInfo& e : list) {
    cvxTableRowInsert(kForm, kTable, row);
    SetCell(row, 0, e.name, 2);
    SetCell(row, 1, ElecDirText(e.dir), 1);
    SetCell(row, 2, Triple("%g x %g x %g", e.size), 1);
    SetCell(row, 3, Triple("%g x %g x %g", e.stockSize), 1);
    SetCell(row, 4, Triple("%g, %g, %g", e.pos), 1);
    SetCell(row, 5, Count(e.roughNum), 2);
    SetCell(row, 6, Count(e.finishNum), 2);
    SetCell(row, 7, Number("%g", e.roughGap), 2);
    SetCell(row, 8, Number("%g", e.finishGap), 2);
    SetCell(row, 9, e.material, 2);
    SetCell(row, 10, e.remark, 2);
    // Pushed for every row, even one without bodies, to keep list index and row number equal.
    ElecTableRowShells.push_back(e.bodyIds);
    ++row;
  }
}

// Each living body of a row gets the same values, not just the one carrying the items. Text that
// does not start with a number is stored as 0 in the count and gap columns.
void SaveElecTableEdits() {
  for (int r = 0; r < static_cast<int>(ElecTableRowShells.size()); ++r) {
    for (int id : LiveShells(r)) {
      const std::string name = Cell(r, 0);
      SetElecItemText(id, "elecName", name);
      // The entity's name tag is kept equal to the elecName item.
      cvxEntSetNameTag(id, name.c_str());
      SetElecItemText(id, "material", Cell(r, 9));
      SetElecItemText(id, "note", Cell(r, 10));
      // Set on every save, whether or not the remark was changed.
      SetElecItemInt(id, "noteModify", 1);
      SetElecItemInt(id, "roughNum", std::atoi(Cell(r, 5).c_str()));
      SetElecItemInt(id, "finishNum", std::atoi(Cell(r, 6).c_str()));
      SetElecItemReal(id, "roughGap", std::atof(Cell(r, 7).c_str()));
      SetElecItemReal(id, "finishGap", std::atof(Cell(r, 8).c_str()));
    }
  }
}

int KvElecTable(int) {
  // State 0 means the form must be created before it can be shown; state 2 needs neither. The
  // fields are filled after this, once the form exists.
  const int state = cvxFormState(kForm);
  if (state != 2) {
    if (state == 0) cvxFormCreate(kForm, 0);
    cvxFormShow(kForm);
  }
  cvxFormFieldVisSet(kForm, 8, 0);
  cvxItemSet(kForm, 3, 1, GcvtText(KeptReal("addXY", 0.0)).c_str());
  cvxItemSet(kForm, 4, 1, GcvtText(KeptReal("addZ", 5.0)).c_str());
  cvxItemSelect(kForm, 5, RegKeptSetting("divXYIdx", 3));
  cvxItemSelect(kForm, 6, RegKeptSetting("divZIdx", 3));
  cvxItemSelect(kForm, 8, RegKeptSetting("signPosIdx", 3));
  cvxItemSelect(kForm, 2, RegKeptSetting("tableShowIdx", 1));
  FillElecTable();
  cvxFormFieldVisSet(kForm, 12, 0);
  // Tested last, so the table is already filled when the template command is sent.
  if (!MoldDataPresent()) {
    cvxCmdSend("~KvElecTemplate");
    return 1;
  }
  return 0;
}

int KvElecTableFunc(int event) {
  if (event == -3) cvxEntUnhighlightAll();
  return 0;
}

int KvElecTableCb(char*, int field, int) {
  switch (field) {
    case 1:
    case -1: RowEvent(field); break;
    case 2:
      RegWriteSetting("Elec", "tableShowIdx", cvxItemSelected(kForm, 2));
      FillElecTable();
      break;
    case 7: ApplyStockSettings(); break;
    case 8: RegWriteSetting("Elec", "signPosIdx", cvxItemSelected(kForm, 8)); break;
    case 9:
      cvxFormHide(kForm);
      cvxCmdSend("!KvAddElecInfo");
      break;
    case 10:
      cvxFormHide(kForm);
      cvxCmdSend("!KvDelElecInfo");
      break;
    case 11: cvxCmdSend("~KvExportElec"); break;
    case 12: cvxCmdSend("~KvJigViewBox"); break;
    case 13: WriteLists(); break;
    case 14: cvxCmdSend("~KvElecTemplate"); break;
    case 15: SaveElecTableEdits(); break;
    case 16:
      cvxEntUnhighlightAll();
      // Sends the event -3, on which KvElecTableFunc clears the highlight.
      cvxCmdMacro("[vxSendEvt,\"KvElecTable\",-1,0,-3]", 0);
      break;
    default: break;
  }
  return 0;
}
