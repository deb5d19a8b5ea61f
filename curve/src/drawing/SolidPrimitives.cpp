/*
 * Wraps the host's modelling calls for the view and revolve code. Extruding and revolving take the
 * same path: short curves are dropped, the rest become a host profile, a feature record is filled,
 * and the new shape is looked up by the operation count taken just before the feature. Both report
 * 0 only when a shape id came out, and neither erases the curves it was given. The view corner and
 * box share one widening pass over the outline curves.
 */
#include "SolidPrimitives.h"

#include <cmath>
#include <cstdarg>
#include <cstdio>
#include <cstring>
#include <vector>

#include "CurveHelpers.h"
#include "CurveNetwork.h"
#include "HostCmd.h"
#include "ostrel.h"
#include "ostrel/modeling.h"

int CrvLineStyle(int idCurve) {
  svxLineAt at{};
  cvxEntLineAtGet(idCurve, &at);
  return at.style;
}

CrvEnds EndsOf(int idCurve) {
  CrvEnds r;
  cvxEntEndPnt(idCurve, &r.s, &r.e);
  return r;
}

IdList NewShapes(int opCount) {
  int count = 0;
  int* ids = nullptr;
  // A failed call counts as no shapes, yet the pointer still goes to TakeIds.
  if (cvxEntNewList(opCount, 42, &count, &ids) != 0) count = 0;
  return TakeIds(count, ids);
}

int FirstNewShape(int opCount, int fallback) {
  const IdList made = NewShapes(opCount);
  return made.empty() ? fallback : made.front();
}

void ShowDiag(const char* format, ...) {
  char text[256];
  va_list args;
  va_start(args, format);
  // Text beyond 255 characters is cut off, and the buffer stays terminated.
  std::vsnprintf(text, sizeof text, format, args);
  va_end(args);
  cvxMsgDisp(text);
}

IdList WithoutShortCrvs(const IdList& curves, double tol) {
  IdList kept;
  for (int id : curves) {
    double len = 0.0;
    // A curve whose length cannot be read is kept, while one exactly as long as the tolerance is
    // dropped.
    if (cvxCrvLen(id, &len) != 0 || len > tol) kept.push_back(id);
  }
  if (kept.size() < curves.size()) ShowDiag("short curves left out : %d", int(curves.size() - kept.size()));
  return kept;
}

int ExtrudeLoop(IdList curves, double depth, double tol, int* solid) {
  curves = WithoutShortCrvs(curves, tol);
  if (curves.empty()) return 1;
  HostIdArray ids = ToHostArray(curves);
  const int count = int(curves.size());
  int made = 0;
  int profile = 0;
  // An open chain is refused here, before the host is asked for a profile.
  if (CheckClosedLoops(count, ids, tol, 0) == 1 && cvxPartCrvList(count, ids, &profile) == 0 && profile) {
    svxExtrudeRec rec{};
    rec.profile = profile;
    rec.start = 0.0;
    // The sign of the depth goes into the direction: -20 becomes an end of 20 with direction (0,
    // 0, -1).
    rec.end = std::fabs(depth);
    rec.dirFlag = 1;
    rec.pad = 1;
    rec.dir = {0.0, 0.0, depth < 0 ? -1.0 : 1.0};
    std::strncpy(rec.name, "extrude", sizeof rec.name - 1);
    const int opCount = cvxOpCount();
    int out = 0;
    // A failed feature would leave its profile loose in the part, so it is erased here.
    if (cvxPartExtrude(&rec, &out) != 0) cvxPartErase(1, &profile);
    // The id the host handed back is used only when the new shape list is empty.
    made = FirstNewShape(opCount, out);
  }
  cvxMemFree(ids);
  if (solid) *solid = made;
  return made > 0 ? 0 : 1;
}

namespace {

// Distance of p from the line through a0 and a1.
double OffAxis(svxPoint p, svxPoint a0, svxPoint a1) {
  const svxPoint u = UnitVector({a1.x - a0.x, a1.y - a0.y, a1.z - a0.z});
  const svxPoint d{p.x - a0.x, p.y - a0.y, p.z - a0.z};
  // The part of d along the line is taken away, leaving the part square to it. For p = (3, 4, 0)
  // and a line along x through the origin, t is 3 and the distance 4.
  const double t = VecDot(d, u);
  const svxPoint off{d.x - t * u.x, d.y - t * u.y, d.z - t * u.z};
  return std::sqrt(VecDot(off, off));
}

// A half profile whose two free ends lie on the axis is closed by the axis between them; the
// closing line is made for the profile and returned (0 when none was needed or possible).
int AxisClosure(const IdList& curves, svxPoint a0, svxPoint a1, double tol) {
  std::vector<svxPoint> ends;
  for (int c : curves) {
    svxPoint s{}, e{};
    if (cvxEntEndPnt(c, &s, &e) != 0) return 0;
    ends.push_back(s);
    ends.push_back(e);
  }
  std::vector<svxPoint> free;
  for (size_t i = 0; i < ends.size(); ++i) {
    int meets = 0;
    for (size_t j = 0; j < ends.size(); ++j)
      if (j != i && cvxPntDist(&ends[i], &ends[j]) <= tol) ++meets;
    // An end that no other end meets is free. Lines (0,0)-(0,5), (0,5)-(10,5) and (10,5)-(10,0)
    // leave (0,0) and (10,0) free, and with the axis along x these two get the closing line. A
    // closed loop has no free end and needs none.
    if (meets == 0) free.push_back(ends[i]);
  }
  if (free.size() != 2 || OffAxis(free[0], a0, a1) > tol || OffAxis(free[1], a0, a1) > tol) return 0;
  int line = 0;
  cvxPartLine2pt(&free[0], &free[1], &line);
  return line;
}

}  // namespace

int RevolveLoop(IdList curves, int axis, int* solid) {
  curves = WithoutShortCrvs(curves, GetWorkTol());
  // Nothing to turn is a failure, not a solid.
  if (curves.empty() || axis == 0) return 1;
  svxPoint a0{}, a1{};
  if (cvxEntEndPnt(axis, &a0, &a1) != 0) return 1;
  const int closure = AxisClosure(curves, a0, a1, GetWorkTol());
  if (closure) curves.push_back(closure);

  HostIdArray ids = ToHostArray(curves);
  int made = 0;
  int profile = 0;
  if (cvxPartCrvList(int(curves.size()), ids, &profile) == 0 && profile) {
    svxRevolveRec rec{};
    rec.profile = profile;
    rec.start = 0.0;
    // Over a full turn the sense of the axis direction makes no difference to the solid.
    rec.end = 360.0;
    rec.axisPnt = a0;
    cvxVecInit(&a1, &a0, &rec.axisDir);
    const int opCount = cvxOpCount();
    int out = 0;
    if (cvxPartRevolve(&rec, &out) != 0) cvxPartErase(1, &profile);
    made = FirstNewShape(opCount, out);
  }
  // The closing line belongs to this function alone and goes whether or not the revolve worked.
  if (closure) cvxPartErase(1, &closure);
  cvxMemFree(ids);
  if (solid) *solid = made;
  return made > 0 ? 0 : 1;
}

// The result code does not tell which of the two ids carries the common shape; callers have to
// test both.
int BoolIntersect(int base, int tool) {
  HostCmdInput in("FtBoolIsect");
  in.Entity(1, base);
  in.Entity(2, tool);
  in.Number(7, 0.0);
  in.Number(10, 0.01);
  return in.Exec();
}

namespace {

// The exact extent of a view's outline curves: a view's extreme may lie inside an arc, away from
// every curve's end.
void WidenByOutline(const IdList& curves, svxPoint& lo, svxPoint& hi) {
  for (int id : curves) {
    // Other line styles are skipped so that a centre line running past the part does not enlarge
    // the view.
    if (CrvLineStyle(id) != 0) continue;
    svxBndBox b{};
    if (cvxEntBndBox(id, &b) != 0 || b.xMin > b.xMax) continue;
    lo = {std::fmin(lo.x, b.xMin), std::fmin(lo.y, b.yMin), std::fmin(lo.z, b.zMin)};
    hi = {std::fmax(hi.x, b.xMax), std::fmax(hi.y, b.yMax), std::fmax(hi.z, b.zMax)};
  }
}

}  // namespace

svxPoint GetViewCorner(IdList curves, int kind) {
  // The limits start inverted so that the first box replaces them. Without any outline curve they
  // are handed out as they stand, for example -1000000 as the largest X.
  svxPoint lo{1000000.0, 1000000.0, 1000000.0};
  svxPoint hi{-1000000.0, -1000000.0, -1000000.0};
  WidenByOutline(curves, lo, hi);
  if (kind == 1) return {hi.x, hi.y, lo.z};
  return {hi.x, lo.y, lo.z};
}

svxBndBox GetViewCrvsBndBox(IdList curves) {
  svxPoint lo{1000000.0, 1000000.0, 1000000.0};
  svxPoint hi{-1000000.0, -1000000.0, -1000000.0};
  WidenByOutline(curves, lo, hi);
  // With no outline curve this box is inverted, its minimum above its maximum, which callers can
  // recognise by a negative width.
  return {lo.x, hi.x, lo.y, hi.y, lo.z, hi.z};
}
