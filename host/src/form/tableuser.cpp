// What the user does to a table of a shown form: a cell typed over, an event on a row.
#include <string>

#include "form/forms.h"
#include "ostrel/form.h"
#include "ostrel/hostctl.h"
#include "session/host_internal.h"
#include "platform/text.h"

namespace ostrel {

namespace {

int Fail(const std::string& text, std::string* err) {
  AppendLog("error", text);
  if (err) *err = text;
  return 1;
}

// At most 255 bytes, the way an edit box takes them: a character goes whole or not at all.
std::string Typed(const std::string& text) { return platform::CutUtf8(text, 255); }

}  // namespace

int EditTableCell(const std::string& form, int field, int row, int col, const std::string& text,
                  std::string* err) {
  if (!FormShown(form)) return Fail("cell: form " + form + " is not shown", err);
  if (row < 0 || row >= TableRows(form, field))
    return Fail("cell: row " + std::to_string(row) + " outside the " + std::to_string(TableRows(form, field)) +
                    " rows of field " + std::to_string(field) + " of " + form,
                err);
  // Read-only and editable cells alike take the user's text.
  if (cvxTableCellTextSet(form.c_str(), field, row, col, Typed(text).c_str()) != 0)
    return Fail("cell: column " + std::to_string(col) + " is outside the table", err);
  AppendLog("table", form + " field " + std::to_string(field) + " cell " + std::to_string(row) + "," +
                         std::to_string(col));
  return 0;
}

int ShownTableEvent(const std::string& form, int field, int code, int row, int* result, std::string* err) {
  if (!FormShown(form)) return Fail("tableevent: form " + form + " is not shown", err);
  FormTable& t = FieldOf(form, field < 0 ? -field : field).table;
  t.eventCode = code;
  t.eventRow = row;
  AppendLog("table", form + " field " + std::to_string(field) + " event " + std::to_string(code) + " row " +
                         std::to_string(row));
  return FireShownCallback(form, field, "", nullptr, result, err);
}

}  // namespace ostrel
