// The caret of a form's text field (cvxFieldCaretSet).
#include <map>
#include <string>
#include <utility>

#include "form/forms.h"
#include "ostrel/form.h"
#include "ostrel/hostctl.h"
#include "session/host_internal.h"

namespace ostrel {

namespace {

std::map<std::pair<std::string, int>, int>& Carets() {
  static std::map<std::pair<std::string, int>, int> carets;
  return carets;
}

}  // namespace

// Returns -1 for a field whose caret was not set, which cannot be mistaken for a position because
// the setter stores none below 0.
int FieldCaret(const std::string& form, int field) {
  const auto it = Carets().find({form, field});
  return it == Carets().end() ? -1 : it->second;
}

}  // namespace ostrel

extern "C" int cvxFieldCaretSet(const char* form, int field, int position) {
  if (!form || !*form || field < 1) {
    ostrel::AppendLog("error", "cvxFieldCaretSet: bad field " + std::to_string(field));
    return 1;
  }
  // A negative position is kept as 0, so setting -5 reads back as 0; a second set on the same form
  // and field replaces the first.
  ostrel::Carets()[{form, field}] = position < 0 ? 0 : position;
  return 0;
}
