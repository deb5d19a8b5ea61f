// The common IsDuplicateCrv, in a file of its own so that a plug-in with its own version can
// carry the other curve tests beside it.
#include <cmath>

#include "BoxRound.h"
#include "CurveTest.h"

bool IsDuplicateCrv(int a, int b, double tol) {
  if (a == 0 || b == 0) return false;
  double la = 0, lb = 0;
  cvxCrvLen(a, &la);
  cvxCrvLen(b, &lb);
  if (std::fabs(la - lb) > tol) return false;
  svxBndBox ba, bb;
  GetEntsBndBox(1, &a, &ba, nullptr);
  GetEntsBndBox(1, &b, &bb, nullptr);
  if (!IsBoxOverlap(ba, bb, tol)) return false;
  svxPoint sa, ea, sb, eb;
  cvxEntEndPnt(a, &sa, &ea);
  cvxEntEndPnt(b, &sb, &eb);
  auto near = [tol](svxPoint p, svxPoint q) {
    return std::fabs(p.x - q.x) <= tol && std::fabs(p.y - q.y) <= tol && std::fabs(p.z - q.z) <= tol;
  };
  if (!(near(sa, sb) && near(ea, eb)) && !(near(sa, eb) && near(ea, sb))) return false;
  return IsCurveOnCurve(a, b, tol) && IsCurveOnCurve(b, a, tol);
}
