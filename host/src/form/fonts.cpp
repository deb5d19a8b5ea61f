// cvxFieldInitFont: a form field lists the host's fonts, one item each.
#include "form/forms.h"
#include "ostrel/form.h"
#include "session/host_internal.h"
#include "sketch/Sketch.h"

extern "C" OSTREL_API int cvxFieldInitFont(const char* form, int field, int /*kind*/, int /*option*/) {
  if (!form || field < 1) {
    ostrel::AppendLog("error", "cvxFieldInitFont: no form or field");
    return 1;
  }
  ostrel::FormField& f = ostrel::FieldOf(form, field);
  f.items = ostrel::sketch::HostFonts();
  f.selected = f.items.empty() ? 0 : 1;
  ostrel::AppendLog("form", std::string(form) + " field " + std::to_string(field) + ": " +
                                std::to_string(f.items.size()) + " fonts");
  return 0;
}
