// Control of the host session by the job runner and the tests (never by plug-ins).
#pragma once

#include <string>
#include <vector>

#include "ostrel/types.h"

namespace ostrel {

// Starts a fresh session: no plug-in, no registered name, an empty active part,
// empty message line, logs and answer queues. installDir ends with '/' or not; the host adds it.
OSTREL_API void ResetSession(const std::string& installDir, const std::string& language = "English");
OSTREL_API void SetLanguage(const std::string& language);

// Loads a plug-in library by its file path and calls its KV_<name>Init export
// (the export name is taken from the file name: KV_ElecUtil.so -> KV_ElecUtilInit).
// Returns 0 on success; err receives the reason otherwise.
OSTREL_API int LoadPlugin(const std::string& path, std::string* err = nullptr);
// Calls the Exit export and closes the library. Returns 0 on success.
OSTREL_API int UnloadPlugin(const std::string& path, std::string* err = nullptr);
OSTREL_API void UnloadAllPlugins();
OSTREL_API std::vector<std::string> LoadedPlugins();     // names ("KV_ElecUtil"), in load order

// Registered names (for tests and the job runner).
OSTREL_API std::vector<std::string> RegisteredFunctions();
OSTREL_API std::vector<std::string> RegisteredCallbacks();
OSTREL_API std::vector<std::string> RegisteredVariables();
OSTREL_API void* VariableAddress(const std::string& name);  // null when not registered

// Message line and log.
OSTREL_API std::string MessageLine();                   // the last text of cvxMsgDisp
OSTREL_API std::vector<std::string> Messages();         // every text of cvxMsgDisp, in order
OSTREL_API std::vector<std::string> Log();              // every "channel: text" line of the log
OSTREL_API void ClearLog();
// What the clipboard holds: its format (0 empty, 2 a bitmap) and the bitmap as BMP file bytes.
OSTREL_API int ClipboardFormat();
OSTREL_API std::vector<unsigned char> ClipboardData();

// Scripted answers for message boxes ("msgbox"), response prompts ("response") and
// file dialogs ("filedialog"), taken in order.
OSTREL_API void QueueAnswer(const std::string& kind, const std::string& answer);

// --- Commands --------------------------------------------------------------------------
// Every call below returns 0 when the host did its part (the plug-in function was called, or
// there was nothing to call), 1 otherwise with the reason in err and in the log. The
// plug-in's own result goes to *result. Each call of a plug-in function is logged under
// "call" ("KvElecBox2Cb(KvElecBox2, 3, 1)"), in the order the host makes them.
// A name is looked up whichever registry holds it, and called the way it was registered:
// a function as int f(int idData), a callback as int f(char* form, int field, int value).

// Starts a command: <name>Init(0), the form <name> shown with its data record (picks of an
// earlier run cleared, the id kept), <name>InitAft(0). Without nested, every running command
// ends first (its Term), as a command started with "!Name" does; nested keeps the running
// ones open below it (sub-commands, "~Name"). Fails when no member of the family is
// registered.
OSTREL_API int StartCommand(const std::string& name, bool nested = false, std::string* err = nullptr);
// <name>Term(0) of the innermost command; the form closes. When a parent command is still
// open, its preview is drawn again.
OSTREL_API int EndCommand(std::string* err = nullptr);
OSTREL_API void EndAllCommands();
// BeginPreview(); <name>EO(idData); EndPreview().
OSTREL_API int Preview(int* result = nullptr, std::string* err = nullptr);
// <name>(idData); afterwards the picked entities and points of the form are cleared (as the
// host readies the form for the next run); numbers and texts stay.
OSTREL_API int Apply(int* result = nullptr, std::string* err = nullptr);
// The field callback (default "<name>Cb") with the form name, the field number and value
// (default: the data record id).
OSTREL_API int FireCallback(int field, const std::string& callback = "", int* result = nullptr,
                            std::string* err = nullptr);
OSTREL_API int FireCallbackValue(int field, int value, const std::string& callback = "",
                                 int* result = nullptr, std::string* err = nullptr);
// A form-less command: <name>(0), once, with the command active while it runs.
OSTREL_API int RunCommand(const std::string& name, int* result = nullptr, std::string* err = nullptr);
// Any registered name: a function gets arg, a callback (active form, 0, arg).
OSTREL_API int CallFunction(const std::string& name, int arg, int* result = nullptr,
                            std::string* err = nullptr);
// A command string of the form family, as cvxCmdSend receives it: "!Name" starts the command
// with its form (the running ones end first); "~Name" runs the registered function Name
// while the running form stays open; "|FormEscape" closes the innermost form (its Term).
// → 0 done, 1 failed (err), 2 not a string of the form family (others handle it).
OSTREL_API int SendCommand(const std::string& text, std::string* err = nullptr);
OSTREL_API std::string ActiveCommand();           // innermost running command, "" when none
OSTREL_API std::vector<std::string> ActiveCommands();  // outermost first
OSTREL_API int ActiveDataId();                    // its form's data record id, 0 when none
OSTREL_API bool InPreview();                      // true while the host runs an EO for Preview

// --- Fields of the active command's form (as the user fills them) ------------------------
OSTREL_API int SetItem(int field, const std::string& text, int item = 1, std::string* err = nullptr);
OSTREL_API int SelectItem(int field, int pos, std::string* err = nullptr);  // 1-based, 0 none
OSTREL_API int SetCheck(int field, int state, int item = 1, std::string* err = nullptr);
// Replaces the field's picks: ids in pick order, each picked at the matching point (when given).
OSTREL_API int SetFieldEntities(int field, const std::vector<int>& ids,
                                const std::vector<svxPoint>& pickPoints = {},
                                std::string* err = nullptr);
// Adds one pick to the field, as one more click: at may be null (picked by id).
OSTREL_API int AddFieldPick(int field, int id, const svxPoint* at = nullptr, double crvParam = 0.0,
                            std::string* err = nullptr);
OSTREL_API int SetFieldPoint(int field, const svxPoint& p, std::string* err = nullptr);  // mm
OSTREL_API int SetFieldPoints(int field, const std::vector<svxPoint>& pts, std::string* err = nullptr);
OSTREL_API int SetFieldNumber(int field, double value, int numKind = 0, std::string* err = nullptr);
// A direction input: the vector as given (not normalised), read back with cvxDataGet.
OSTREL_API int SetFieldDirection(int field, const svxPoint& dir, std::string* err = nullptr);
OSTREL_API int ClearField(int field, std::string* err = nullptr);

// --- Form variables -----------------------------------------------------------------------
// Variables carry no type at registration, so the caller names it: "int" (int32), "double",
// "text" (a char[32] global) or "text:N" (a char[N] global); a text that does not fit fails.
OSTREL_API int SetVariable(const std::string& name, const std::string& type, const std::string& value,
                           std::string* err = nullptr);
OSTREL_API int SetVariableInt(const std::string& name, int value);
OSTREL_API int SetVariableDouble(const std::string& name, double value);
OSTREL_API int SetVariableText(const std::string& name, const std::string& text, int capacity = 32);

// --- Form definitions ---------------------------------------------------------------------
// The host's forms bind some fields to form variables, and such a field and its variable are
// one value both ways: a list holds the int variable's 0-based index (-1 none), a check its
// state 0/1, a number field (its text item 1 and its data field) the double, a text field the
// char[textSize] text. A field whose variable is not registered is a plain field.
enum class FieldKind { List, Check, Number, Text };
// Binds one more field, for forms the host does not define itself (those of test plug-ins);
// kept until ResetSession.
OSTREL_API int BindFormField(const std::string& form, int field, const std::string& variable,
                             FieldKind kind, int textSize = 32, std::string* err = nullptr);

// What the host's definition of a plug-in form gives one of its fields, whether or not the form
// was ever used.
struct FieldDefinition {
  bool bound = false;                  // tied to a form variable
  FieldKind kind = FieldKind::Number;  // of a bound field
  std::string variable;                // of a bound field
  std::vector<std::string> entries;    // the entries a list starts with
  std::string callback;                // what a change of the field calls
};
OSTREL_API FieldDefinition DefinedField(const std::string& form, int field);

// --- Tables of forms ----------------------------------------------------------------------
OSTREL_API int TableRows(const std::string& form, int field);
OSTREL_API std::string TableCell(const std::string& form, int field, int row, int col);
OSTREL_API int TableCellState(const std::string& form, int field, int row, int col);  // 0 none
OSTREL_API int TableComboOption(const std::string& form, int field, int row, int col); // 0 none
// The user's selection: ranges of rows (first, last), in the order selected.
OSTREL_API int SelectTableRows(const std::string& form, int field,
                               const std::vector<std::pair<int, int>>& ranges,
                               std::string* err = nullptr);
// A table event of the active form: the event record (code, row) is kept for
// cvxTableCallBackParamGet, then the form's callback (default "<name>Cb") gets the field.
OSTREL_API int TableEvent(int field, int code, int row, const std::string& callback = "",
                          int* result = nullptr, std::string* err = nullptr);
// The user types over a cell of a shown form's table (any cell of an existing row).
OSTREL_API int EditTableCell(const std::string& form, int field, int row, int col, const std::string& text,
                             std::string* err = nullptr);
// A table event of a shown form: the event record is kept, then the form's callback gets the field.
OSTREL_API int ShownTableEvent(const std::string& form, int field, int code, int row, int* result = nullptr,
                               std::string* err = nullptr);
// The popup cvxPopupShow showed last, "" when none (or once an entry was picked); picking an
// entry starts the plug-in command of its name ("!Name").
OSTREL_API std::string ShownPopup();
OSTREL_API int PickPopupEntry(const std::string& entry, std::string* err = nullptr);
// The caret cvxFieldCaretSet placed last, -1 when none.
OSTREL_API int FieldCaret(const std::string& form, int field);

// --- Reading forms back -------------------------------------------------------------------
OSTREL_API std::string FormItem(const std::string& form, int field, int item = 1);
OSTREL_API std::vector<std::string> FormItems(const std::string& form, int field);
OSTREL_API int FormSelected(const std::string& form, int field);
OSTREL_API int FormState(const std::string& form, int field, int item = 1);
OSTREL_API int FormVisibility(const std::string& form, int field);  // last state set, 1 at first
OSTREL_API std::string FormImage(const std::string& form, int field);  // picture path, "" none
OSTREL_API bool FormEnabled(const std::string& form, int field);
OSTREL_API int FormFocus(const std::string& form);                  // active input field, 0 none
OSTREL_API int FormDataId(const std::string& form);                 // 0 before its first start
OSTREL_API std::vector<svxData> DataValues(int idData, int field);

// --- Forms a command left open (cvxFormShow) --------------------------------------------------
// The user's field events on a shown form while other commands run. Each fails (1, err) when
// the form is not shown.
OSTREL_API bool FormShown(const std::string& form);
OSTREL_API int SetShownItem(const std::string& form, int field, const std::string& text, int item = 1,
                            std::string* err = nullptr);
OSTREL_API int SelectShownItem(const std::string& form, int field, int pos, std::string* err = nullptr);
OSTREL_API int SetShownCheck(const std::string& form, int field, int state, int item = 1,
                             std::string* err = nullptr);
// The field callback of a shown form, as its definition ties it ("<form>Cb" unless it names
// another), with the form name, the field number and the given value, else the value the
// definition passes (the data record, or the field's value).
OSTREL_API int FireShownCallback(const std::string& form, int field, const std::string& callback = "",
                                 const int* value = nullptr, int* result = nullptr,
                                 std::string* err = nullptr);

}  // namespace ostrel
