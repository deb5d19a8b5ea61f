// cvxItem…, field states and the field event: the texts, lists and checks of form fields.
#include <cstring>

#include "form/bindings.h"
#include "form/forms.h"
#include "ostrel/form.h"
#include "ostrel/hostctl.h"
#include "session/host_internal.h"
#include "platform/text.h"

namespace ostrel {

namespace {
// Forms sit in a map, whose nodes do not move, so a Form& or FormField& stays good while other
// forms are added. It ends with ResetForms.
struct FormsState {
  std::map<std::string, Form> forms;
  std::vector<RunningCommand> running;
};
FormsState& Forms() {
  static FormsState s;
  return s;
}
}  // namespace

// The entry is in the map and named before its lists are filled, so a nested call for the same
// name finds it with made false and does not fill it again.
Form& FormOf(const std::string& name) {
  auto [it, made] = Forms().forms.try_emplace(name);
  it->second.name = name;
  // A host form that no command shows (read by name) has its lists from its first use.
  if (made) FillFormLists(name);
  return it->second;
}

const Form* FindForm(const std::string& name) {
  auto it = Forms().forms.find(name);
  return it == Forms().forms.end() ? nullptr : &it->second;
}

// Creates the form and the field when either is absent, the field visible, enabled and with
// nothing selected. Code that only reads goes through FindField instead.
FormField& FieldOf(const std::string& form, int field) { return FormOf(form).fields[field]; }

// The last element is the active command. References to elements last only until the vector
// changes.
std::vector<RunningCommand>& Running() { return Forms().running; }

// Data records are not emptied here; ResetDataRecords does that.
void ResetForms() {
  Forms().forms.clear();
  Forms().running.clear();
  ResetBindings();
}

static const FormField* FindField(const std::string& form, int field) {
  const Form* f = FindForm(form);
  if (!f) return nullptr;
  auto it = f->fields.find(field);
  return it == f->fields.end() ? nullptr : &it->second;
}

namespace {

// Item 1 of a bound number or text field is its variable.
bool ShowsVariable(const std::optional<BoundField>& b, int item) {
  // Lists and checks are left out on purpose: their variable holds an index or a state, so their
  // item texts still come from the stored items.
  return b && item == 1 && (b->kind == FieldKind::Number || b->kind == FieldKind::Text);
}

bool IsBound(const std::optional<BoundField>& b, FieldKind kind) { return b && b->kind == kind; }

int EntryCount(const FormField* f) { return f ? static_cast<int>(f->items.size()) : 0; }

}  // namespace

// The variable is asked before the stored field, so a bound number or text can be read even if its
// form was never used.
std::optional<std::string> ReadItem(const std::string& form, int field, int item) {
  if (item < 1) return std::nullopt;
  const auto bound = FindBinding(form, field);
  if (ShowsVariable(bound, item)) return bound->Text();
  const FormField* f = FindField(form, field);
  if (!f || item > EntryCount(f)) return std::nullopt;
  return f->items[item - 1];
}

// Expects item to be at least 1, as cvxItemSet ensures; the index below relies on it.
int WriteItem(const std::string& form, int field, int item, const std::string& text,
              std::string* why) {
  // 255 leaves room for the closing zero in the 256-byte buffer that CopyText fills.
  const std::string value = platform::CutUtf8(text, 255);
  const auto bound = FindBinding(form, field);
  if (ShowsVariable(bound, item)) return bound->SetText(value, why) ? 0 : 1;
  FormField& f = FieldOf(form, field);
  // Gaps become empty texts: writing item 3 of a field without items also makes items 1 and 2.
  if (static_cast<int>(f.items.size()) < item) f.items.resize(item);
  f.items[item - 1] = value;
  // Keeps the number in the form's data record in step with the text. Bound fields are skipped
  // because their number comes from the variable.
  if (item == 1 && !bound) TakeItemText(form, field, value);
  return 0;
}

// A bound list counts from 0 in its variable and from 1 here. With three entries a variable of 2
// gives 3; with only two entries, or a variable of -1, the answer is 0, nothing selected.
static int SelectedEntry(const std::string& form, int field) {
  const FormField* f = FindField(form, field);
  const auto bound = FindBinding(form, field);
  if (!IsBound(bound, FieldKind::List)) return f ? f->selected : 0;
  const int index = bound->Int();
  return index >= 0 && index < EntryCount(f) ? index + 1 : 0;
}

// Position 0 stores -1 in a bound list's variable, which SelectedEntry reads back as no selection.
static void SetSelectedEntry(const std::string& form, int field, int pos) {
  const auto bound = FindBinding(form, field);
  if (IsBound(bound, FieldKind::List))
    bound->SetInt(pos - 1);
  else
    FieldOf(form, field).selected = pos;
}

// Only item 1 of a bound check follows the variable, and it reads as 0 or 1. Other items keep
// whatever state was stored, or 0 when none was.
static int CheckState(const std::string& form, int field, int item) {
  const auto bound = FindBinding(form, field);
  if (item == 1 && IsBound(bound, FieldKind::Check)) return bound->Int() != 0 ? 1 : 0;
  const FormField* f = FindField(form, field);
  if (!f) return 0;
  auto it = f->states.find(item);
  return it == f->states.end() ? 0 : it->second;
}

static void SetCheckState(const std::string& form, int field, int item, int state) {
  const auto bound = FindBinding(form, field);
  if (item == 1 && IsBound(bound, FieldKind::Check))
    bound->SetInt(state != 0 ? 1 : 0);
  else
    FieldOf(form, field).states[item] = state;
}

std::string FormItem(const std::string& form, int field, int item) {
  return ReadItem(form, field, item).value_or(std::string());
}

// Works on a copy, so putting the variable's text in as item 1 does not change the stored items.
std::vector<std::string> FormItems(const std::string& form, int field) {
  const FormField* f = FindField(form, field);
  std::vector<std::string> items = f ? f->items : std::vector<std::string>{};
  const auto bound = FindBinding(form, field);
  if (ShowsVariable(bound, 1)) {
    if (items.empty()) items.resize(1);
    items[0] = bound->Text();
  }
  return items;
}

int FormSelected(const std::string& form, int field) { return SelectedEntry(form, field); }

int FormState(const std::string& form, int field, int item) { return CheckState(form, field, item); }

// An untouched field reports 1, the same value a new FormField starts with.
int FormVisibility(const std::string& form, int field) {
  const FormField* f = FindField(form, field);
  return f ? f->visibility : 1;
}

bool FormEnabled(const std::string& form, int field) {
  const FormField* f = FindField(form, field);
  return f ? f->enabled : true;
}

int FormFocus(const std::string& form) {
  const Form* f = FindForm(form);
  return f ? f->focus : 0;
}

int FormDataId(const std::string& form) {
  const Form* f = FindForm(form);
  return f ? f->dataId : 0;
}

}  // namespace ostrel

using namespace ostrel;

// True means the arguments are unusable and the error is already logged, so callers just return
// their failure value. It has to run before form is used as a string, since it is what catches
// null.
static bool BadField(const char* where, const char* form, int field) {
  if (form && field >= 1) return false;
  AppendLog("error", std::string(where) + ": no form name or field " + std::to_string(field));
  return true;
}

// The form of a command that has run and ended: its texts and list entries are the host's again
// until the command starts anew, so a reader finds none of them (its check states stay).
static bool EndedCommandForm(const char* form) {
  // A data record shows that the command was started, and state 0 that its form is no longer open.
  // Forms that never had a record stay readable.
  const Form* f = FindForm(form);
  return f && f->dataId != 0 && f->openState == 0;
}

static void CopyText(char* out, const std::string& text) { platform::CopyCutUtf8(out, 256, text.c_str()); }

extern "C" {

int cvxItemGet(const char* form, int field, int item, char* text) {
  // Emptied before any check, so the caller finds an empty string after every failure.
  if (text) text[0] = '\0';
  if (BadField("cvxItemGet", form, field) || !text || item < 1) return 1;
  if (EndedCommandForm(form)) return 1;
  const auto value = ReadItem(form, field, item);
  if (!value) return 1;
  CopyText(text, *value);
  return 0;
}

int cvxItemSet(const char* form, int field, int item, const char* text) {
  if (BadField("cvxItemSet", form, field) || item < 1) return 1;
  std::string why;
  if (WriteItem(form, field, item, text ? text : "", &why) == 0) return 0;
  AppendLog("error", "cvxItemSet: " + why);
  return 1;
}

int cvxItemAdd(const char* form, int field, const char* text) {
  if (BadField("cvxItemAdd", form, field)) return 1;
  FormField& f = FieldOf(form, field);
  f.items.push_back(platform::CutUtf8(text ? text : "", 255));
  // The first entry of an empty list becomes the selected one. This sets the stored selection
  // only; a bound list's variable is not touched.
  if (f.items.size() == 1 && f.selected == 0) f.selected = 1;
  // An addition ends the run of deletions, so the next cvxItemDel remembers the choice afresh.
  f.deleting = false;
  // Example for an unbound list A, B, C with B selected: the first deletion remembers "B"; once
  // all are gone, adding A selects entry 1, then adding B matches the remembered text and selects
  // entry 2. The text is forgotten at once, so a later duplicate does not take the selection.
  if (f.chosenText && *f.chosenText == f.items.back()) {
    f.chosenText.reset();
    SetSelectedEntry(form, field, static_cast<int>(f.items.size()));
  }
  return 0;
}

int cvxItemDel(const char* form, int field, int pos) {
  if (BadField("cvxItemDel", form, field)) return 1;
  FormField& f = FieldOf(form, field);
  int n = static_cast<int>(f.items.size());
  if (pos < 1 || pos > n) return 1;
  // Read before the erase, because a bound list's index is judged against the current number of
  // entries.
  const int selected = SelectedEntry(form, field);
  // A plug-in refills a list by deleting its entries first: the choice they held is kept.
  if (!f.deleting) {
    f.chosenText.reset();
    if (selected >= 1 && selected <= n) f.chosenText = f.items[selected - 1];
    f.deleting = true;
  }
  f.items.erase(f.items.begin() + (pos - 1));
  // From here n is the count after the deletion. With entry 3 of 3 selected, deleting entry 1 or
  // entry 3 selects 2; deleting a selected entry 2 leaves the number at 2, which is now the
  // following entry.
  --n;
  // The selection stays on its entry, and on an entry while any remain. An emptied bound list
  // leaves its variable alone: it shows nothing until entries come back.
  if (n == 0)
    f.selected = 0;
  else if (selected > pos || selected > n)
    SetSelectedEntry(form, field, std::max(1, selected - 1));
  return 0;
}

int cvxItemSelect(const char* form, int field, int pos) {
  if (BadField("cvxItemSelect", form, field) || pos < 0) return 1;
  if (pos > static_cast<int>(FieldOf(form, field).items.size())) return 1;
  // An explicit choice replaces the remembered one; otherwise a later cvxItemAdd with the old text
  // would pull the selection back. Position 0 is allowed and clears the selection.
  FieldOf(form, field).chosenText.reset();
  FieldOf(form, field).deleting = false;
  SetSelectedEntry(form, field, pos);
  return 0;
}

int cvxItemSelectText(const char* form, int field, const char* text) {
  if (BadField("cvxItemSelectText", form, field) || !text) return 1;
  const FormField& f = FieldOf(form, field);
  for (size_t i = 0; i < f.items.size(); ++i) {
    // The comparison is exact and the first of equal entries wins. Without a match, the selection
    // and the remembered text stay as they were.
    if (f.items[i] == text) {
      FieldOf(form, field).chosenText.reset();
      FieldOf(form, field).deleting = false;
      SetSelectedEntry(form, field, static_cast<int>(i) + 1);
      return 0;
    }
  }
  return 1;
}

int cvxItemSelected(const char* form, int field) {
  // 0 stands for a bad field and an ended command as well as for no selection.
  if (BadField("cvxItemSelected", form, field) || EndedCommandForm(form)) return 0;
  return SelectedEntry(form, field);
}

int cvxItemStateGet(const char* form, int field, int item) {
  if (BadField("cvxItemStateGet", form, field)) return 0;
  return CheckState(form, field, item);
}

int cvxItemStateSet(const char* form, int field, int item, int state) {
  if (BadField("cvxItemStateSet", form, field)) return 1;
  SetCheckState(form, field, item, state);
  return 0;
}

int cvxFormFieldVisSet(const char* form, int field, int state) {
  if (BadField("cvxFormFieldVisSet", form, field)) return 1;
  FieldOf(form, field).visibility = state;
  return 0;
}

int cvxFieldEnable(const char* form, int field) {
  if (BadField("cvxFieldEnable", form, field)) return 1;
  FieldOf(form, field).enabled = true;
  return 0;
}

int cvxFieldDisable(const char* form, int field) {
  if (BadField("cvxFieldDisable", form, field)) return 1;
  FieldOf(form, field).enabled = false;
  return 0;
}

int cvxFieldFocusSet(const char* form, int field) {
  if (BadField("cvxFieldFocusSet", form, field)) return 1;
  FormOf(form).focus = field;
  AppendLog("focus", std::string(form) + " " + std::to_string(field));
  return 0;
}

void cvxFormUpdate(int field) { AppendLog("update", "field " + std::to_string(field)); }

// Takes "@@" followed by a field number, so "@@12" moves the focus of the active command's form to
// field 12.
int VxApiEventString(const char* text) {
  std::string t = text ? text : "";
  AppendLog("event", t);
  int field = 0;
  if (t.size() < 3 || t.compare(0, 2, "@@") != 0 ||
      t.find_first_not_of("0123456789", 2) != std::string::npos || t.size() > 11) {
    AppendLog("error", "VxApiEventString: not a field event: " + t);
    return 1;
  }
  // Cannot throw: the checks above leave one to nine digits, at most 999999999, which fits an int.
  field = std::stoi(t.substr(2));
  if (Running().empty()) {
    AppendLog("error", "VxApiEventString: no command is active");
    return 1;
  }
  // The innermost command receives the event; those below it keep their focus.
  FormOf(Running().back().name).focus = field;
  return 0;
}

void cvxCmdInqActive(char* name) {
  if (!name) return;
  std::string n = Running().empty() ? std::string() : Running().back().name;
  // With the closing zero this writes up to 32 bytes, which the caller's buffer must hold. The
  // name is empty when no command runs.
  n = n.substr(0, 31);
  std::memcpy(name, n.c_str(), n.size() + 1);
}

}  // extern "C"
