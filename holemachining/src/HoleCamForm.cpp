#include "HoleCamForm.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "HoleCamGlobals.h"
#include "HoleCamSettings.h"
#include "HoleNcProgram.h"
#include "HoleOrder.h"
#include "HoleTable.h"
#include "HoleToolFile.h"
#include "MessageTable.h"
#include "ostrel.h"
#include "win32.h"

namespace {

constexpr int kFormEnds = -3;
constexpr int kPopupEvent = 4;
constexpr int kRowEvent = 5;

void HideAndSend(const char* command) {
  cvxFormHide(kHoleForm);
  cvxCmdSend(command);
}

void PutSetting(const HoleSetting& s) {
  switch (s.kind) {
    case HoleSetting::Integer: {
      int v = static_cast<int>(s.number);
      RegReadSetting(s.name, &v);
      cvxItemSelect(kHoleForm, s.field, v);
      break;
    }
    case HoleSetting::Check: {
      int v = static_cast<int>(s.number);
      RegReadSetting(s.name, &v);
      cvxItemStateSet(kHoleForm, s.field, 1, v);
      break;
    }
    case HoleSetting::Number: {
      double v = s.number;
      RegReadSettingDouble(s.name, &v);
      char text[64];
      std::snprintf(text, sizeof text, "%g", v);
      cvxItemSet(kHoleForm, s.field, 1, text);
      break;
    }
    case HoleSetting::Text: break;  // field 42 takes the editor below
  }
}

int RowCount() { return cvxTableRowCnt(kHoleForm, kHoleTable); }

// The selected rows of the table, each range from its last row to its first.
IdList SelectedRows(int* ranges = nullptr) {
  int n = 0;
  svxTableRange* sel = nullptr;
  cvxTableGetSelRange(kHoleForm, kHoleTable, &n, &sel);
  IdList rows;
  for (int i = 0; i < n; ++i)
    for (int r = sel[i].lastRow; r >= sel[i].firstRow; --r) rows.push_back(r);
  cvxMemFree(sel);
  if (ranges) *ranges = n;
  return rows;
}

void Renumber() {
  const int p = std::atoi(HoleItemText(11).c_str());
  const int rows = RowCount();
  for (int row = 0; row < rows; ++row) SetHoleCell(row, 0, std::to_string(p + row));
}

// Fields 37 and 39: the form's depth (and feed and cycle) into the selected rows.
void ApplyToSelected(bool feedAndCycle) {
  std::string depth, feed;
  FormatNcNumber(38, &depth);
  FormatNcNumber(33, &feed);
  const std::string cycle = feedAndCycle ? BuildCycleText() : std::string();
  for (int row : SelectedRows()) {
    SetHoleCell(row, 5, depth);
    if (!feedAndCycle) continue;
    SetHoleCell(row, 6, feed);
    SetHoleCell(row, 8, cycle);
  }
}

void TableEvent(const char* form) {
  int record[36] = {};
  cvxTableCallBackParamGet(form, kHoleTable, record);
  cvxEntUnhighlightAll();
  const int code = record[0], row = record[3];
  if (row < 0) return;
  if (code == kPopupEvent) {
    int ranges = 0;
    gSelectedRows = SelectedRows(&ranges);
    if (ranges == 1 && !gSelectedRows.empty()) {
      gCurrentRow = gSelectedRows[0];
      cvxPopupShow("UiHoleCAMPop");
    } else {
      cvxPopupShow("UiHoleCAMPop2");
    }
  } else if (code == kRowEvent) {
    gCurrentRow = row;
    KvHoleCAMTS(0);
  }
}

using FieldAction = void (*)(const char* form);

struct FieldEntry {
  int field;
  FieldAction action;
};

const FieldEntry kFieldActions[] = {
    {2, [](const char*) { HideAndSend("!KvHoleCAMSelPt"); }},
    {3, [](const char*) { HideAndSend("!KvHoleCAMOutCv"); }},
    {4,
     [](const char*) {
       gHoleList.clear();
       HideAndSend("!KvHoleCAMSelCv");
     }},
    {5, [](const char*) { BuildHoleRows(); }},
    {6, [](const char*) { RemoveHoleRows(); }},
    {8, [](const char*) { OpenToolFile(); }},
    {12, [](const char*) { Renumber(); }},
    {37, [](const char*) { ApplyToSelected(true); }},
    {39, [](const char*) { ApplyToSelected(false); }},
    {44, [](const char*) { WriteHoleNcProgram(0); }},
    {kHoleTable, TableEvent},
    {-kHoleTable, TableEvent},
};

void SaveRows() {
  gSavedRows.clear();
  for (int row = 0, rows = RowCount(); row < rows; ++row) {
    HoleDataStruct saved;
    for (int col = 0; col < kNcColumns; ++col) saved.cells[col] = HoleCell(row, col);
    char combo[256] = {};
    cvxTableComboGet(kHoleForm, kHoleTable, row, 4, combo, &saved.typeOption);
    gSavedRows.push_back(saved);
  }
}

void PutRowsBack() {
  for (const HoleDataStruct& saved : gSavedRows) {
    const int row = RowCount();
    cvxTableRowInsert(kHoleForm, kHoleTable, row);
    for (int col = 0; col < kNcColumns; ++col)
      if (col != 4 || saved.typeOption == 0) SetHoleCell(row, col, saved.cells[col]);
    SetHoleCellStates(row);
    if (saved.typeOption > 0) SetHoleTypeCell(row, saved.typeOption);
  }
}

// The saved rows belong to the file whose table they were: the same file takes them back, another
// only when the user declines to start a new table.
bool ShouldRestore() {
  if (!gLastActiveFile[0]) return false;
  char active[256] = {};
  cvxFileInqActive(active);
  if (std::strcmp(active, gLastActiveFile) == 0) return true;
  const std::string question = GetMsg(gMessageTable, 61), yes = GetMsg(gMessageTable, 43),
                    no = GetMsg(gMessageTable, 40);
  return cvxMessageBox(5, 1, kTitle, question.c_str(), yes.c_str(), no.c_str()) == -1;
}

}  // namespace

void LoadHoleCamForm() {
  if (!FillToolSections()) return;
  for (const HoleSetting& s : HoleSettings()) PutSetting(s);
  cvxItemSet(kHoleForm, 42, 2, GetNcEditor().c_str());
  cvxFieldDisable(kHoleForm, 1);
  cvxFormFieldVisSet(kHoleForm, 45, 0);
}

int KvHoleCAMCmd(int) {
  const int state = cvxFormState(kHoleForm);
  if (state != 2) {
    if (state == 0 && cvxFormCreate(kHoleForm, 0) != 0) MessageBoxA(nullptr, "실패", kTitle, MB_OK);
    cvxFormShow(kHoleForm);
  }
  LoadHoleCamForm();
  const bool restore = ShouldRestore();
  gLastActiveFile[0] = '\0';
  // A form hidden for a pick kept its rows; only an empty table takes the saved ones.
  if (restore && RowCount() == 0) PutRowsBack();
  // Rows standing in the table now, put back or left by a pick, are the active file's table:
  // every pick comes back through here, and its table must still come back after a closing.
  if (RowCount() > 0) cvxFileInqActive(gLastActiveFile);
  return 0;
}

int KvHoleCAMFunc(int event) {
  if (event == kFormEnds) SaveRows();
  return 0;
}

int KvHoleCAMCb(char* form, int field, int) {
  for (const FieldEntry& e : kFieldActions)
    if (e.field == field) e.action(form);
  return 0;
}
