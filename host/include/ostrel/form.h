// Form family of the cvx interface: fields of the plug-ins' forms, their data records and
// field events. The host's forms are defined outside the plug-ins, so a field exists from
// its first use. Fields are numbered from 1; list entries and items are 1-based.
// Texts are zero-terminated, 8-bit, at most 255 characters + NUL.
#pragma once

#include "ostrel/types.h"

#ifndef OSTREL_DEFAULT
#ifdef __cplusplus
#define OSTREL_DEFAULT(value) = value
#else
#define OSTREL_DEFAULT(value)
#endif
#endif

#ifdef __cplusplus
extern "C" {
#endif

// --- Items, lists and checks (form given by name) --------------------------------------
// A field holds a list of items: item 1 is the text of a text or number field; a list's
// entries are items 1..n. Results: 0 done, 1 bad argument (null form, field or item < 1).
// Once a command's form has closed, until the command starts again, its items read as missing
// and its lists as without a selection.

// out text[256]: the item's text; empty (and result 1) when the item does not exist.
OSTREL_API int cvxItemGet(const char* form, int field, int item, char* text);
// Sets the item's text; the list grows with empty items up to it.
OSTREL_API int cvxItemSet(const char* form, int field, int item, const char* text);
// Appends a list entry. The first entry of an empty list is selected, as a drop-down shows it.
OSTREL_API int cvxItemAdd(const char* form, int field, const char* text);
// Deletes entry pos. While entries remain the selection stays on an entry (clamped to the
// last one), so "delete entry 1 while cvxItemSelected reports one" empties a list.
OSTREL_API int cvxItemDel(const char* form, int field, int pos);
// Selects entry pos (1-based; 0 clears the selection). 1 when pos lies past the last entry.
OSTREL_API int cvxItemSelect(const char* form, int field, int pos);
// Selects the first entry with exactly that text; 1 when there is none (selection unchanged).
OSTREL_API int cvxItemSelectText(const char* form, int field, const char* text);
// → the selected 1-based position, 0 when none is selected.
OSTREL_API int cvxItemSelected(const char* form, int field);
// Check state of an item (0 or 1; 0 before it is set). States can be set before the form
// is first shown; the host keeps them.
OSTREL_API int cvxItemStateGet(const char* form, int field, int item);
OSTREL_API int cvxItemStateSet(const char* form, int field, int item, int state);

// --- Field states --------------------------------------------------------------------------
// state 1 shows the field (or group), 0 and -1 hide it; fields are shown until told otherwise.
OSTREL_API int cvxFormFieldVisSet(const char* form, int field, int state);
OSTREL_API int cvxFieldEnable(const char* form, int field);
OSTREL_API int cvxFieldDisable(const char* form, int field);
// Shows the picture at path (a Windows or local path of a BMP or PNG file) in the field.
// 0 done; 1 when the form or field is missing or the file is no readable picture: the field
// then shows none (logged).
OSTREL_API int cvxFieldImageSet(const char* form, int field, const char* path);
// Fills the field's items with the host's installed fonts ("Ostrel Mod SSS Regular", and
// "@Arial Unicode MS" where the Unicode font is there); the first is selected.
OSTREL_API int cvxFieldInitFont(const char* form, int field, int kind, int option);
// Makes the field the form's active input (as the event "@@N" does).
OSTREL_API int cvxFieldFocusSet(const char* form, int field);
// Places the caret of a text field before the character at position (below 0: at 0).
OSTREL_API int cvxFieldCaretSet(const char* form, int field, int position);
// Refreshes the display of a field of the active form after cvxDataSet / cvxDataDelUnHi.
// Nothing is drawn here; the call is recorded in the log.
OSTREL_API void cvxFormUpdate(int field);

// Field event of the active form: "@@N" makes field N the active input. 0 done, 1 when
// the text is no such event or no command is active.
OSTREL_API int VxApiEventString(const char* text);

// Draws the active command's preview again: its EO runs once more under a fresh preview
// bracket. Ignored inside that EO itself and when no command is active.
OSTREL_API void cvxEchoDraw(void);

// out name[32]: the name of the active command (the innermost of nested ones); empty when
// none runs. At most 31 characters are written.
OSTREL_API void cvxCmdInqActive(char* name);

// --- Tables ----------------------------------------------------------------------------------
// A table field holds rows of text cells; rows and columns are 0-based and a row grows to the
// column written. Cell states: 1 enabled and selectable but read-only for the user, 2 editable;
// the plug-in may write any cell. A combo cell shows one of the entries of its list text
// (entries separated by '|'); its options are 1-based, 0 none. Results: 0 done, 1 bad
// argument (null form, field < 1, a row or column outside the table).

// → the number of rows (0 for a table never filled).
OSTREL_API int cvxTableRowCnt(const char* form, int field);
// Inserts an empty row before row (row = the row count appends).
OSTREL_API int cvxTableRowInsert(const char* form, int field, int row);
OSTREL_API int cvxTableRowRemove(const char* form, int field, int row);
// out text[size]: the cell's text, cut to size - 1 characters; empty for a cell never written.
OSTREL_API int cvxTableCellTextGet(const char* form, int field, int row, int col, char* text,
                                   int size OSTREL_DEFAULT(256));
// At most 255 characters are kept.
OSTREL_API int cvxTableCellTextSet(const char* form, int field, int row, int col, const char* text);
OSTREL_API int cvxTableCellEnableSet(const char* form, int field, int row, int col, int state);
// Makes the cell a combo with the list's entries; the first entry is chosen.
OSTREL_API int cvxTableComboSet(const char* form, int field, int row, int col, const char* list);
// out text[256] (may be null): the chosen entry's text; out option (may be null): its number.
OSTREL_API int cvxTableComboGet(const char* form, int field, int row, int col, char* text, int* option);
// Chooses entry option (1-based) of a combo cell; 1 when the cell has no such entry.
OSTREL_API int cvxTableComboSetOption(const char* form, int field, int row, int col, int option);

// One selected range of rows.
typedef struct svxTableRange {
  int kind;      // 0: 1 (rows)
  int firstRow;  // 4
  int col;       // 8: -1 (whole rows)
  int lastRow;   // 12
} svxTableRange;
// out count, ranges: the selected ranges in the order they were selected; ranges is a host
// array (cvxMemFree), null when nothing is selected.
OSTREL_API int cvxTableGetSelRange(const char* form, int field, int* count, svxTableRange** ranges);

// The event record of the table's last event, 144 bytes: int [0] the event code (4 a pop-up
// request on a row, 5 a row selected), int [3] the row (-1 none); the rest 0.
#define VX_TABLE_EVENT_BYTES 144
OSTREL_API int cvxTableCallBackParamGet(const char* form, int field, void* record);

// --- Popups ----------------------------------------------------------------------------------
// Shows a popup menu the host defines ("UiElecBOMPop", "UiMoveElecEditPop"); its entries start
// plug-in commands by name. 1 for an unknown popup.
OSTREL_API int cvxPopupShow(const char* popup);

// --- Data records --------------------------------------------------------------------------
// A data record id (idData) names a form's record (passed to EO, callbacks and the apply
// function) or a command's input set (cvxDataInit). Each field holds a list of svxData in
// the order the values came (picks in pick order). Results: 0 read / done, 1 when the
// record or field is unknown, empty, or holds no value of the kind asked for.

OSTREL_API void cvxDataZero(svxData* data);  // clears all 368 bytes
// Appends one value to the field (a list field takes one call per element, in order).
OSTREL_API int cvxDataSet(int idData, int field, const svxData* data);
// Empties the field (cvxDataDelUnHi also takes the highlight off what it held).
OSTREL_API int cvxDataDel(int idData, int field);
OSTREL_API int cvxDataDelUnHi(int idData, int field);

// out data: the field's first value, whole.
OSTREL_API int cvxDataGet(int idData, int field, svxData* data);
// out count, list: every value of the field; list is a host array (cvxMemFree), null when
// nothing was read; count 0 then.
OSTREL_API int cvxDataGetList(int idData, int field, int* count, svxData** list);
// out id: the first entity of the field (isEntity or isPick).
OSTREL_API int cvxDataGetEnt(int idData, int field, int* id);
// out count, ids: the field's entities in pick order (duplicates kept); ids is a host array
// of count ints (cvxMemFree), null on failure.
OSTREL_API int cvxDataGetEnts(int idData, int field, int* count, int** ids);
// out pnt (mm): the first point of the field: a point value, or the point an entity was
// picked at.
OSTREL_API int cvxDataGetPnt(int idData, int field, svxPoint* pnt);
// out count, pnts: every point of the field, in order; host array (cvxMemFree).
OSTREL_API int cvxDataGetPnts(int idData, int field, int* count, svxPoint** pnts);
// out num: the first number of the field (isNumber).
OSTREL_API int cvxDataGetNum(int idData, int field, double* num);

// --- Forms a command opens and leaves open ---------------------------------------------------
// A plug-in form made with cvxFormCreate and shown with cvxFormShow stays open after the command
// that showed it has returned, beside whatever runs next; its field events reach its callback
// ("<form>Cb") with the form's name, the field number and a third value: the form's data record
// id, or for KvExportElec the field's new value (its selected entry or check state). It closes
// with cvxFormKill or its closing event [vxSendEvt,"<form>",-1,0,-3].

// Shows a created form (a shown one stays as it is). 0 shown; 1 when it was never created
// or has been closed since.
OSTREL_API int cvxFormShow(const char* form);
// → 0 not created, 1 created and not shown, 2 shown.
OSTREL_API int cvxFormState(const char* form);
// Hides a shown form (state 1); it keeps its fields and data record and comes back with
// cvxFormShow or its command's "~" string. 1 when it was never created or has been closed.
OSTREL_API int cvxFormHide(const char* form);

#ifdef __cplusplus
}  // extern "C"

// cvxFormUpdate as some callers spell it: with the form's name or its data record first.
inline void cvxFormUpdate(const char* /*form*/, int field) { cvxFormUpdate(field); }
inline void cvxFormUpdate(int /*idData*/, int field) { cvxFormUpdate(field); }
#endif
