// Forms a command opens and leaves open: created, shown, their field events, closed.
#include <cstdlib>

#include "form/bindings.h"
#include "form/forms.h"
#include "ostrel/form.h"
#include "ostrel/hostctl.h"
#include "ostrel/session.h"
#include "session/host_internal.h"

namespace ostrel {

namespace {

// Creating, showing, hiding and closing a form move it between these states: hiding goes back to
// kCreated, closing to kNotCreated. cvxFormState hands the numbers out unchanged.
enum { kNotCreated = 0, kCreated = 1, kShown = 2 };


// Returns the failure result itself, so a caller logs, fills err and leaves in one statement.
int NotShown(const std::string& form, std::string* err) {
  const std::string text = "form " + form + " is not shown";
  AppendLog("error", text);
  if (err) *err = text;
  return 1;
}

}  // namespace

// A list field gives its selected entry, a check its state, a text its number, a button 0.

int FieldValue(const std::string& form, int field) {
  // Only a selection above 0 is returned here; a list with nothing chosen falls through to the
  // state and the text below.
  if (FormSelected(form, field) > 0) return FormSelected(form, field);
  const Form* f = FindForm(form);
  if (f) {
    auto it = f->fields.find(field);
    if (it != f->fields.end() && !it->second.states.empty()) return FormState(form, field, 1);
  }
  // atoi reads the leading whole number and gives 0 when there is none, so "12.7" counts as 12 and
  // an empty text as 0.
  return std::atoi(FormItem(form, field, 1).c_str());
}

void NoteFormCreated(const std::string& form) {
  Form& f = FormOf(form);
  // Only a form at kNotCreated moves, so a repeated call does not turn a shown form back into a
  // merely created one.
  if (f.openState == kNotCreated) f.openState = kCreated;
  FillFormLists(form);
}

void NoteFormClosed(const std::string& form) {
  if (FindForm(form) && FormOf(form).openState != kNotCreated) {
    // The state is reset before CallFormEnd, so if the form is closed again from there, it is
    // found closed and its end does not run twice.
    FormOf(form).openState = kNotCreated;
    AppendLog("form", "close " + form);
    CallFormEnd(form);
  }
}

bool FormShown(const std::string& form) {
  const Form* f = FindForm(form);
  return f && f->openState == kShown;
}

int SetShownItem(const std::string& form, int field, const std::string& text, int item, std::string* err) {
  if (!FormShown(form)) return NotShown(form, err);
  // A non-empty answer is the reason the text is refused. The user sees it as a message, and
  // cvxItemSet is not reached.
  if (const std::string why = TypedRefusal(form, field, text); !why.empty()) {
    cvxMsgDisp(("item: " + why).c_str());
    AppendLog("error", "item: " + why);
    if (err) *err = "item: " + why;
    return 1;
  }
  // size() counts bytes, not characters: 255 bytes pass, and 256 fail before cvxItemSet is called.
  if (text.size() > 255 || cvxItemSet(form.c_str(), field, item, text.c_str()) != 0) {
    if (err) *err = "item: bad field " + std::to_string(field) + ", item " + std::to_string(item) + " or text";
    return 1;
  }
  return 0;
}

int SelectShownItem(const std::string& form, int field, int pos, std::string* err) {
  if (!FormShown(form)) return NotShown(form, err);
  // The position is judged by cvxItemSelect; on failure the message gives the number of entries
  // the field holds.
  if (cvxItemSelect(form.c_str(), field, pos) != 0) {
    if (err)
      *err = "select: field " + std::to_string(field) + " of " + form + " has " +
             std::to_string(FormItems(form, field).size()) + " entries, not " + std::to_string(pos);
    return 1;
  }
  return 0;
}

int SetShownCheck(const std::string& form, int field, int state, int item, std::string* err) {
  if (!FormShown(form)) return NotShown(form, err);
  if (cvxItemStateSet(form.c_str(), field, item, state) != 0) {
    if (err) *err = "check: bad field " + std::to_string(field);
    return 1;
  }
  return 0;
}

int FireShownCallback(const std::string& form, int field, const std::string& callback, const int* value,
                      int* result, std::string* err) {
  if (!FormShown(form)) return NotShown(form, err);
  const FieldCallback tied = FieldCallbackOf(form, field);
  const std::string name = callback.empty() ? tied.name : callback;
  // The caller's value comes first, a 0 included, because the pointer is tested and not the
  // number. Without one, the field's tied kind decides between the field's value and the form's
  // data id, even when callback names another function.
  const int third = value                                      ? *value
                    : tied.value == FieldValueKind::Value ? FieldValue(form, field)
                                                               : FormOf(form).dataId;
  if (!CallRegistered(name, form, field, third, result)) {
    if (err) *err = "callback " + name + " is not registered";
    AppendLog("error", "callback " + name + " is not registered");
    return 1;
  }
  return 0;
}

}  // namespace ostrel

using namespace ostrel;

namespace {

// The form when it has been created and not closed since; null (and the log says so) otherwise.
Form* Created(const char* call, const char* form) {
  if (!form || !*form || !FindForm(form) || FormOf(form).openState == kNotCreated) {
    AppendLog("error", std::string(call) + ": form " + (form ? form : "") + " was not created");
    return nullptr;
  }
  return &FormOf(form);
}

}  // namespace

extern "C" {

int cvxFormShow(const char* form) {
  return Guarded("cvxFormShow", 1, [&] {
    Form* created = Created("cvxFormShow", form);
    if (!created) return 1;
    Form& f = *created;
    // Showing a shown form again succeeds and leaves its data record alone.
    if (f.openState == kShown) return 0;
    // The data record is kept over hide and show; a new one is made only when the form has none or
    // its record is no longer found.
    if (!f.dataId || !FindDataRecord(f.dataId)) f.dataId = NewDataRecord(DATA_FORM, form);
    f.openState = kShown;
    AppendLog("form", std::string("show ") + form + " (data " + std::to_string(f.dataId) + ")");
    return 0;
  });
}

int cvxFormHide(const char* form) {
  return Guarded("cvxFormHide", 1, [&] {
    Form* created = Created("cvxFormHide", form);
    if (!created) return 1;
    Form& f = *created;
    // Hiding a form that is created but not shown also succeeds, without a log line.
    if (f.openState == kShown) AppendLog("form", std::string("hide ") + form);
    f.openState = kCreated;
    return 0;
  });
}

int cvxFormState(const char* form) {
  if (!form || !*form) return kNotCreated;
  const Form* f = FindForm(form);
  return f ? f->openState : kNotCreated;
}

}  // extern "C"
