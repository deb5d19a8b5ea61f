// The editor of an electrode's move copies: one row per copy with its position and its offset
// from the source, highlights of the selected rows, and the deletion of selected or all copies.
#include "design/MoveElecEdit.h"

#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "ElecRecord.h"
#include "VisHistory.h"
#include "design/ElecTable.h"
#include "ostrel/form.h"

namespace {

const char kForm[] = "KvMoveElecEdit";
constexpr int kTable = 1;
constexpr int kShapeClass = 42;
constexpr int kAnyClass = -2;

// The copy each row of the editor shows, from the last fill: copies of one electrode may share
// a name, so rows are tied to their copies by id.
std::vector<int> gRowCopies;

std::string Number(double v) {
  char text[64];
  snprintf(text, sizeof text, "%g", v);
  return text;
}

void SetCell(int row, int col, const std::string& text) {
  cvxTableCellTextSet(kForm, kTable, row, col, text.c_str());
  cvxTableCellEnableSet(kForm, kTable, row, col, 1);
}

// The source electrode of the electrode table's popup row; 0 when that row is gone.
int PopupSource() {
  if (ElecTablePopupRow < 0 || ElecTablePopupRow >= static_cast<int>(ElecTableRowShells.size())) return 0;
  const IdList& shells = ElecTableRowShells[ElecTablePopupRow];
  return shells.empty() ? 0 : shells[0];
}

// The source's copies that still exist, in the order of its list.
IdList LiveCopies(int source) {
  std::string moves;
  GetElecItemText(source, "moveIds", moves);
  IdList out;
  for (int id : SplitIds(moves))
    if (id > 0 && cvxEntExists(id, kShapeClass)) out.push_back(id);
  return out;
}

void FillRows() {
  for (int r = cvxTableRowCnt(kForm, kTable) - 1; r >= 0; --r) cvxTableRowRemove(kForm, kTable, r);
  gRowCopies.clear();
  const int source = PopupSource();
  if (source == 0) return;
  int row = 0;
  for (int copy : LiveCopies(source)) {
    cvxTableRowInsert(kForm, kTable, row);
    int from = 0;
    GetElecItemInt(copy, "beforeMoveId", from);
    double at[3], base[3];
    const bool placed = GetElecPosition(copy, at) == 0;
    const bool based = placed && from > 0 && GetElecPosition(from, base) == 0;
    std::string name;
    GetElecItemText(copy, "elecName", name);
    SetCell(row, 0, name);
    // A position that cannot be read leaves its cells empty.
    for (int k = 0; k < 3; ++k) {
      SetCell(row, 1 + k, placed ? Number(at[k]) : "");
      SetCell(row, 4 + k, based ? Number(at[k] - base[k]) : "");
    }
    gRowCopies.push_back(copy);
    ++row;
  }
}

// The copy a row shows, while it is there to act on; 0 otherwise.
int RowCopy(int row) {
  if (row >= 0 && row < static_cast<int>(gRowCopies.size())) {
    const int id = gRowCopies[row];
    return cvxEntExists(id, kShapeClass) && cvxEntIsBlanked(id) == 0 ? id : 0;
  }
  char name[32] = "";
  cvxTableCellTextGet(kForm, kTable, row, 0, name, sizeof name);
  return name[0] ? FindElecByName(name) : 0;
}

// The copies of the selected rows, in the order of the selection (0 for a row without one).
IdList SelectedCopies() {
  int count = 0;
  svxTableRange* ranges = nullptr;
  cvxTableGetSelRange(kForm, kTable, &count, &ranges);
  IdList out;
  for (int i = 0; i < count; ++i)
    for (int row = ranges[i].firstRow; row <= ranges[i].lastRow; ++row) out.push_back(RowCopy(row));
  cvxMemFree(ranges);
  return out;
}

// The copy and its reference point.
void EraseCopy(int copy) {
  int point = 0;
  if (GetElecItemInt(copy, "idPt", point) && point > 0 && cvxEntExists(point, kAnyClass))
    cvxPartErase(1, &point);
  cvxPartErase(1, &copy);
}

// The tables that show copies follow a deletion. The electrode table writes the registry's
// stock values onto every electrode as it fills, so it fills inside the deletion's undo bundle:
// one undo then takes the deletion back, not those writes.
void Refill() {
  FillElecTable();
  FillRows();
}

}  // namespace

int FindElecByName(const std::string& name) {
  int count = 0;
  HostIdArray shapes = nullptr;
  GetVisibleShapes(&count, &shapes, true);
  int found = 0;
  for (int i = 0; i < count && !found; ++i) {
    std::string text;
    if (GetElecItemText(shapes[i], "elecName", text) && text == name) found = shapes[i];
  }
  cvxMemFree(shapes);
  return found;
}

int KvMoveElecEditInitAft(int) {
  cvxFormFieldVisSet(kForm, 2, 0);
  FillRows();
  return 0;
}

int KvMoveElecEditCb(char*, int field, int) {
  if (field != 1 && field != -1) return 0;
  int record[36] = {0};
  cvxTableCallBackParamGet(kForm, kTable, record);
  cvxEntUnhighlightAll();
  if (record[0] == 4) {
    cvxPopupShow("UiMoveElecEditPop");
  } else if (record[0] == 5) {
    for (int copy : SelectedCopies())
      if (copy > 0) cvxEntHighlight(copy);
  }
  return 0;
}

int KvMoveElecEditTerm(int) {
  cvxEntUnhighlightAll();
  return 0;
}

int KvDelMoveElec(int) {
  const IdList picked = SelectedCopies();
  int source = 0;
  for (int copy : picked)
    if (copy > 0 && GetElecItemInt(copy, "beforeMoveId", source) && source > 0) break;
  if (source <= 0) return 0;
  cvxUndoBundleStart();
  int kept = 1;
  cvxDispState(0, &kept);
  for (int copy : picked)
    if (copy > 0 && cvxEntExists(copy, kShapeClass)) EraseCopy(copy);
  // Inside the bundle, so that an undo gives the copies back listed.
  SetElecItemText(source, "moveIds", JoinIds(LiveCopies(source)));
  cvxDispState(1, kept);
  cvxCmdMacro("[vxSendEvtOpt,-3,0,1,2]", 0);
  Refill();
  cvxUndoBundleEnd();
  return 0;
}

int KvDelAllMoveElec(int) {
  const int source = PopupSource();
  if (source == 0) return 0;
  cvxUndoBundleStart();
  int kept = 1;
  cvxDispState(0, &kept);
  for (int copy : LiveCopies(source)) EraseCopy(copy);
  SetElecItemText(source, "moveIds", "");
  cvxDispState(1, kept);
  Refill();
  cvxUndoBundleEnd();
  return 0;
}
