// Lists of the part's free curves and annotation texts, blanked ones included.
#include "model/Guard.h"
#include "model/Kernel.h"
#include "ostrel/part.h"

using namespace ostrel::model;

namespace {

bool IsAnnoTextClass(int cls) { return cls == kText || cls == kText2 || cls == kAnnotation; }

// Every entity whose class passes, in id order: one pass over the part.
template <class Test>
std::vector<Id> Listed(Test test) {
  std::vector<Id> ids;
  for (const auto& [id, e] : TheStore().All())
    if (test(e->cls)) ids.push_back(id);
  return ids;
}

}  // namespace

int cvxPartInqCurves(int* count, int** ids) {
  ClearOut(count, ids);
  return Guard("cvxPartInqCurves", 1, [&] {
    HandOut(Listed(IsCurveClass), count, ids);
    return 0;
  });
}

int cvxPartInqAnnoTexts(int* count, int** ids) {
  ClearOut(count, ids);
  return Guard("cvxPartInqAnnoTexts", 1, [&] {
    HandOut(Listed(IsAnnoTextClass), count, ids);
    return 0;
  });
}
