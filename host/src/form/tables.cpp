// cvxTable…: table cells, combo cells, selections and the event record the table's callback
// reads.
#include <cstring>

#include "form/forms.h"
#include "ostrel/form.h"
#include "ostrel/hostctl.h"
#include "ostrel/session.h"
#include "session/host_internal.h"
#include "platform/text.h"

namespace ostrel {

namespace {

// Counted in bytes without the closing zero, so a full cell fits the 256 bytes that
// cvxTableComboGet writes to.
constexpr size_t kCellText = 255;

// For calls that may change the table. Null means a null form or a field below 1, not a missing
// table, since FieldOf answers with a reference.
FormTable* TableOf(const char* form, int field) {
  if (!form || field < 1) return nullptr;
  return &FieldOf(form, field).table;
}

// Looks without adding anything: an unknown form or field gives null, which the readers below turn
// into 0 or an empty text.
const FormTable* FindTable(const std::string& form, int field) {
  const Form* f = FindForm(form);
  if (!f) return nullptr;
  auto it = f->fields.find(field);
  return it == f->fields.end() ? nullptr : &it->second.table;
}

// Rows count from 0, so a table of 3 rows takes 0 to 2.
bool HasRow(const FormTable& t, int row) { return row >= 0 && row < static_cast<int>(t.rows.size()); }

// The cell, its row grown to the column; null outside the table.
TableCellData* CellOf(const char* form, int field, int row, int col) {
  FormTable* t = TableOf(form, field);
  if (!t || !HasRow(*t, row) || col < 0) return nullptr;
  // Rows start without cells: writing column 4 of an empty row gives it 5 cells. Growing may move
  // the cells, so the returned pointer must not be kept over a later change of the table.
  auto& cells = t->rows[row];
  if (static_cast<int>(cells.size()) <= col) cells.resize(col + 1);
  return &cells[col];
}

// Leaves the row as it is, so a column past its last cell gives null even though the row exists.
const TableCellData* FindCell(const std::string& form, int field, int row, int col) {
  const FormTable* t = FindTable(form, field);
  if (!t || !HasRow(*t, row) || col < 0 || col >= static_cast<int>(t->rows[row].size())) return nullptr;
  return &t->rows[row][col];
}

// Passes over a missing buffer, which lets the getters clear their output before they check the
// other arguments.
void CopyOut(const std::string& text, char* out, int size) {
  if (!out || size < 1) return;
  platform::CopyCutUtf8(out, static_cast<size_t>(size), text.c_str());
}

// "A|B" gives two entries, "A|" gives "A" and an empty one, and an empty list gives one empty
// entry. The result is never empty, which cvxTableComboSet relies on.
std::vector<std::string> SplitList(const char* list) {
  std::vector<std::string> out;
  std::string item;
  for (const char* p = list; *p; ++p) {
    if (*p == '|') {
      out.push_back(platform::CutUtf8(item, kCellText));
      item.clear();
    } else {
      item += *p;
    }
  }
  out.push_back(platform::CutUtf8(item, kCellText));
  return out;
}

}  // namespace

int TableRows(const std::string& form, int field) {
  const FormTable* t = FindTable(form, field);
  return t ? static_cast<int>(t->rows.size()) : 0;
}

std::string TableCell(const std::string& form, int field, int row, int col) {
  const TableCellData* c = FindCell(form, field, row, col);
  if (!c) return {};
  // Options count from 1, so option 2 reads options[1]. A plain cell gives its own text.
  return c->combo && c->option > 0 ? c->options[c->option - 1] : c->text;
}

int TableCellState(const std::string& form, int field, int row, int col) {
  const TableCellData* c = FindCell(form, field, row, col);
  // 0 stands for a cell that does not exist; cvxTableCellEnableSet stores only 1 or 2.
  return c ? c->enable : 0;
}

int TableComboOption(const std::string& form, int field, int row, int col) {
  const TableCellData* c = FindCell(form, field, row, col);
  return c && c->combo ? c->option : 0;
}

int SelectTableRows(const std::string& form, int field, const std::vector<std::pair<int, int>>& ranges,
                    std::string* err) {
  FormTable* t = TableOf(form.c_str(), field);
  if (!t) {
    if (err) *err = "rows: bad field " + std::to_string(field);
    return 1;
  }
  // Every range is checked before the selection is replaced, so one bad range leaves the old
  // selection whole. Both ends belong to the range: with 5 rows, 0-4 passes and 3-5 fails. An
  // empty list passes and clears the selection.
  for (const auto& [first, last] : ranges) {
    if (!HasRow(*t, first) || !HasRow(*t, last) || first > last) {
      const std::string why = "rows: " + std::to_string(first) + "-" + std::to_string(last) +
                              " outside the " + std::to_string(t->rows.size()) + " rows of field " +
                              std::to_string(field) + " of " + form;
      AppendLog("error", why);
      if (err) *err = why;
      return 1;
    }
  }
  t->selection = ranges;
  return 0;
}

int TableEvent(int field, int code, int row, const std::string& callback, int* result, std::string* err) {
  const std::string form = ActiveCommand();
  if (form.empty()) {
    if (err) *err = "tableevent: no command is active";
    AppendLog("error", "tableevent: no command is active");
    return 1;
  }
  FormTable& t = FieldOf(form, field).table;
  // Stored before the callback fires, because the callback reads the code and row back through
  // cvxTableCallBackParamGet.
  t.eventCode = code;
  t.eventRow = row;
  AppendLog("table", form + " field " + std::to_string(field) + " event " + std::to_string(code) +
                         " row " + std::to_string(row));
  return FireCallbackValue(field, ActiveDataId(), callback, result, err);
}

}  // namespace ostrel

using namespace ostrel;

extern "C" {

int cvxTableRowCnt(const char* form, int field) { return form ? TableRows(form, field) : 0; }

int cvxTableRowInsert(const char* form, int field, int row) {
  FormTable* t = TableOf(form, field);
  // A row equal to the row count appends; the new row has no cells until one is written.
  if (!t || row < 0 || row > static_cast<int>(t->rows.size())) return 1;
  t->rows.insert(t->rows.begin() + row, std::vector<TableCellData>{});
  return 0;
}

int cvxTableRowRemove(const char* form, int field, int row) {
  FormTable* t = TableOf(form, field);
  if (!t || !HasRow(*t, row)) return 1;
  t->rows.erase(t->rows.begin() + row);
  t->selection.clear();  // a selection does not outlive the rows it named
  return 0;
}

int cvxTableCellTextGet(const char* form, int field, int row, int col, char* text, int size) {
  // Cleared first, so a failed call leaves an empty text and not the buffer's old contents.
  CopyOut("", text, size);
  FormTable* t = TableOf(form, field);
  if (!t || !HasRow(*t, row) || col < 0) return 1;
  CopyOut(TableCell(form, field, row, col), text, size);
  return 0;
}

int cvxTableCellTextSet(const char* form, int field, int row, int col, const char* text) {
  TableCellData* c = CellOf(form, field, row, col);
  if (!c || !text) return 1;
  c->text = platform::CutUtf8(text, kCellText);
  // Setting a text turns a combo cell back into a plain one; otherwise TableCell would go on
  // reading the chosen option.
  c->combo = false;
  c->options.clear();
  c->option = 0;
  return 0;
}

int cvxTableCellEnableSet(const char* form, int field, int row, int col, int state) {
  TableCellData* c = CellOf(form, field, row, col);
  if (!c || (state != 1 && state != 2)) return 1;
  c->enable = state;
  return 0;
}

int cvxTableComboSet(const char* form, int field, int row, int col, const char* list) {
  TableCellData* c = CellOf(form, field, row, col);
  if (!c || !list) return 1;
  c->combo = true;
  c->options = SplitList(list);
  // The first entry is chosen at once; SplitList gives at least one, so option 1 exists.
  c->option = 1;
  return 0;
}

int cvxTableComboGet(const char* form, int field, int row, int col, char* text, int* option) {
  // No size is passed in, so the caller's buffer must hold 256 bytes.
  CopyOut("", text, 256);
  if (option) *option = 0;
  FormTable* t = TableOf(form, field);
  if (!t || !HasRow(*t, row) || col < 0) return 1;
  const TableCellData* c = FindCell(form, field, row, col);
  // A cell not yet written in an existing row is no error: the text stays empty and the option 0.
  if (!c) return 0;
  CopyOut(TableCell(form, field, row, col), text, 256);
  if (option) *option = c->combo ? c->option : 0;
  return 0;
}

int cvxTableComboSetOption(const char* form, int field, int row, int col, int option) {
  TableCellData* c = CellOf(form, field, row, col);
  if (!c || !c->combo || option < 1 || option > static_cast<int>(c->options.size())) return 1;
  c->option = option;
  return 0;
}

int cvxTableGetSelRange(const char* form, int field, int* count, svxTableRange** ranges) {
  if (count) *count = 0;
  if (ranges) *ranges = nullptr;
  FormTable* t = TableOf(form, field);
  if (!t || !count || !ranges) return 1;
  // No selection is a success with count 0 and a null pointer, so there is no block to release.
  if (t->selection.empty()) return 0;
  const int n = static_cast<int>(t->selection.size());
  // The block passes to the caller and is a copy, so later changes of the selection do not reach
  // it.
  auto* out = static_cast<svxTableRange*>(cvxMemAlloc(n * static_cast<int>(sizeof(svxTableRange))));
  // Rows 2 to 4 go out as {1, 2, -1, 4}.
  for (int i = 0; i < n; ++i) out[i] = {1, t->selection[i].first, -1, t->selection[i].second};
  *count = n;
  *ranges = out;
  return 0;
}

int cvxTableCallBackParamGet(const char* form, int field, void* record) {
  if (!record) return 1;
  // The record must have room for VX_TABLE_EVENT_BYTES. Words other than 0 and 3 stay zero.
  std::memset(record, 0, VX_TABLE_EVENT_BYTES);
  FormTable* t = TableOf(form, field);
  if (!t) return 1;
  int* words = static_cast<int*>(record);
  words[0] = t->eventCode;
  words[3] = t->eventRow;
  return 0;
}

}  // extern "C"
