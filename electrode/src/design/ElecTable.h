// The electrode table form KvElecTable: its command, form function and field callback, the fill
// of its rows and the save of their edits, and the shells each row shows.
#pragma once

#include <string>
#include <vector>

#include "ElecRecord.h"

// One list per table row, in row order: the body ids of the row's electrode (element 0 carries
// the items). Rebuilt by every fill.
OSTREL_API extern std::vector<std::vector<int>> ElecTableRowShells;
// The row on which the electrode popup was last opened.
OSTREL_API extern int ElecTablePopupRow;

extern "C" {
// Shows the table, filled; 1 when the active part lacks mold data (the mold data form follows).
OSTREL_API int KvElecTable(int idData);
int KvElecTableFunc(int event);
int KvElecTableCb(char* form, int field, int value);
OSTREL_API void FillElecTable();
OSTREL_API void SaveElecTableEdits();
}
