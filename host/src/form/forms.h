// The form family's state: forms by name, their fields, and the running commands.
#pragma once

#include <map>
#include <optional>
#include <string>
#include <vector>

namespace ostrel {

struct TableCellData {
  std::string text;
  int enable = 2;                    // 1 read-only, 2 editable
  bool combo = false;
  std::vector<std::string> options;  // a combo cell's list
  int option = 0;                    // 1-based, 0 none
};

struct FormTable {
  std::vector<std::vector<TableCellData>> rows;
  std::vector<std::pair<int, int>> selection;  // first and last row of each selected range
  int eventCode = 0;
  int eventRow = -1;
};

struct FormField {
  std::vector<std::string> items;  // item 1 at index 0
  int selected = 0;                // 1-based, 0 none
  // The entry chosen when the plug-in began deleting entries: a refill that brings its text
  // back selects it again.
  std::optional<std::string> chosenText;
  bool deleting = false;  // the last change deleted an entry
  std::map<int, int> states;       // check state per item
  int visibility = 1;
  bool enabled = true;
  std::string image;               // the picture shown in the field (its path as given), "" none
  FormTable table;
};

struct Form {
  std::string name;
  int dataId = 0;  // its data record, made at the first start and kept across restarts
  int focus = 0;
  std::map<int, FormField> fields;
  int openState = 0;  // cvxFormState: 0 not created, 1 created, 2 shown (cvxFormShow)
  bool chainPick = false;  // "$CdChnPickNw": the next curve picked brings its chain
};

// The curves that continue the curve end to end, in chain order with the curve among them;
// the chain stops where its end meets no shown curve or more than one.
std::vector<int> CurveChainOf(int idCurve);

Form& FormOf(const std::string& name);        // made on first use
const Form* FindForm(const std::string& name);  // null when never used
FormField& FieldOf(const std::string& form, int field);

// A field's item as the form shows it (a bound field through its variable); empty when the
// field has no such item.
std::optional<std::string> ReadItem(const std::string& form, int field, int item);
// Writes an item (a bound field's variable); 1 with the reason when the field refuses the text.
int WriteItem(const std::string& form, int field, int item, const std::string& text,
              std::string* why);

// Item 1 of an unbound field written as a text: the form's data record takes it as the
// field's number, or holds no number when the text is none.
void TakeItemText(const std::string& form, int field, const std::string& text);

struct RunningCommand {
  std::string name;
  int dataId = 0;
  int serial = 0;       // tells a restarted instance from the one it replaced
  bool ending = false;  // its Term is running
  bool hostForm = false;  // a host form opened by a command string: no plug-in functions
};
std::vector<RunningCommand>& Running();  // outermost first

// Calls a registered name the way it was registered (a callback with form, field, value);
// false when the name is unknown.
bool CallRegistered(const std::string& name, const std::string& form, int field, int value, int* result);

// What a field of a form calls, as the form's definition ties it: the callback (by default
// "<form>Cb") and whether it receives the form's data record or the field's value (a list's
// chosen entry, a check's state, a number field's number).
enum class FieldValueKind { DataRecord, Value };
struct FieldCallback {
  std::string name;
  FieldValueKind value = FieldValueKind::DataRecord;
};
FieldCallback FieldCallbackOf(const std::string& form, int field);
// A list field gives its selected entry, a check its state, a text its number, a button 0.
int FieldValue(const std::string& form, int field);
// The function that ends a command of that name ("<name>Term" unless its form names another).
std::string TermOf(const std::string& form);
// Whether the host's definition of the form gives the field a number, not a free text.
bool TakesNumber(const std::string& form, int field);
// Calls the function the form's definition runs when the form closes (with -3), if any.
void CallFormEnd(const std::string& form);

// A form made by cvxFormCreate, and one closed by cvxFormKill or its closing event.
void NoteFormCreated(const std::string& form);
void NoteFormClosed(const std::string& form);
// Gives the form's list fields the entries of its definition (fields that have none yet).
void FillFormLists(const std::string& form);
// The entries the definition gives the list field, empty when none.
std::vector<std::string> DefinedEntries(const std::string& form, int field);

// Opens a host form of that name above the running commands, which stay open; "|FormEscape"
// closes it again without drawing the command below it anew.
void OpenHostForm(const std::string& name);

}  // namespace ostrel
