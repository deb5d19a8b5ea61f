#include "ArcOffset.h"

#include <cmath>

#include "CurveGlobals.h"
#include "CurveHelpers.h"
#include "CurveTest.h"
#include "ostrel.h"

namespace {

constexpr double kSmallestArc = 0.001;
constexpr double kRadiusTol = 0.01;

// The host's side of an offset is not relied on: a result of the wrong radius is erased and
// the offset made once more the other way.
void OffsetOne(int c, double v, IdList& erase) {
  const double r = GetCurveRadius(c);
  if (!(r > kSmallestArc && v + r > 0)) return;
  int made = 0;
  if (cvxPartCurveOffset(c, v, &made) != 0) return;
  CopyLooks(c, {made});
  if (std::fabs(GetCurveRadius(made) - (v + r)) < kRadiusTol) return;
  erase.push_back(made);
  if (cvxPartCurveOffset(c, -v, &made) == 0) CopyLooks(c, {made});
}

}  // namespace

extern "C" int KvArcOffset(int idData) {
  int count = 0;
  int* picked = nullptr;
  if (cvxDataGetEnts(idData, 1, &count, &picked) != 0) {
    cvxMemFree(picked);
    return 0;
  }
  int display = 1;
  cvxDispState(0, &display);
  IdList erase;
  for (int i = 0; i < count; ++i) {
    const double v = KvArcOffsetVal;
    // A value that is no number would make every radius test fail open.
    if (std::isfinite(v)) OffsetOne(picked[i], v, erase);
  }
  if (KvArcOffsetKeepOriCheck == 0) erase.insert(erase.end(), picked, picked + count);
  EraseEntVec(erase);
  cvxDispState(1, display);
  cvxMemFree(picked);
  return 0;
}
