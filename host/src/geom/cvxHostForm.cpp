// Host forms in which geometry queries show their answers.
#include "form/forms.h"
#include "geom/GeomKernel.h"
#include "ostrel/geom.h"

extern "C" OSTREL_API int cvxFormKill(const char* form) {
  return ostrel::geom::Guard("cvxFormKill", 1, [&] {
    if (!form || !*form) return 1;
    if (ostrel::FindForm(form)) ostrel::FormOf(form).fields.clear();
    ostrel::NoteFormClosed(form);
    return 0;
  });
}
