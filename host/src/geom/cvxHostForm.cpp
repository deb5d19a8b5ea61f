// Host forms in which geometry queries show their answers.
#include "form/forms.h"
#include "geom/GeomKernel.h"
#include "ostrel/geom.h"

extern "C" OSTREL_API int cvxFormKill(const char* form) {
  return ostrel::geom::Guard("cvxFormKill", 1, [&] {
    if (!form || !*form) return 1;
    // The form's end function still reads the fields (a table it keeps), so they go after it.
    ostrel::NoteFormClosed(form);
    if (ostrel::FindForm(form)) ostrel::FormOf(form).fields.clear();
    return 0;
  });
}
