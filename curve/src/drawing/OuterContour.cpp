/*
 * Walks around a network of curves along its outside. TraceOuterContour picks a start point near
 * the lower right corner, leaving out curves that branch at both ends, and passes it to
 * TraceContourFromPoint. That function takes the nearest curve, gives it a walking direction and
 * at each junction follows the candidate that turns furthest to the right, until it is back at the
 * start or finds no way on.
 */
#include "OuterContour.h"

#include <algorithm>
#include <cmath>
#include <utility>
#include <vector>

#include "CurveHelpers.h"
#include "DanglingCrvs.h"
#include "ostrel.h"

namespace {

svxPoint Sub(const svxPoint& a, const svxPoint& b) { return {a.x - b.x, a.y - b.y, a.z - b.z}; }
svxPoint Cross(const svxPoint& a, const svxPoint& b) {
  return {a.y * b.z - a.z * b.y, a.z * b.x - a.x * b.z, a.x * b.y - a.y * b.x};
}
svxPoint Unit(svxPoint v) {
  const double l = std::sqrt(v.x * v.x + v.y * v.y + v.z * v.z);
  // A vector too short to have a direction is returned unchanged, which avoids a division by zero.
  if (l > 1e-7) v = {v.x / l, v.y / l, v.z / l};
  return v;
}

svxPoint PointAt(int id, double ratio) {
  double t0 = 0.0, t1 = 0.0;
  cvxCrvParam(id, &t0, &t1);
  svxPoint p{};
  cvxCrvEval(id, t0 + ratio * (t1 - t0), &p, nullptr);
  return p;
}

// Ends of a curve in its walking sense.
std::pair<svxPoint, svxPoint> Ends(int id, bool reversed) {
  svxPoint s{}, e{};
  cvxEntEndPnt(id, &s, &e);
  return reversed ? std::make_pair(e, s) : std::make_pair(s, e);
}

}  // namespace

void TraceOuterContour(IdList& curves, IdList& result, double tol) {
  std::vector<svxPoint> pts;
  CollectEndPnts(curves, pts);
  const size_t n = curves.size();
  std::vector<char> excluded(n, 0);
  bool all = n > 0;
  for (size_t i = 0; i < n; ++i) {
    int cs = 0, ce = 0;
    for (const svxPoint& p : pts) {
      cs += SamePnt(p, pts[2 * i], tol);
      ce += SamePnt(p, pts[2 * i + 1], tol);
    }
    // The count includes the end itself, so for an open curve 3 means that at least two other
    // curve ends meet there.
    excluded[i] = cs >= 3 && ce >= 3;
    all = all && excluded[i];
  }
  // When each curve branches at both ends, none is left out, or there would be no start.
  if (all) excluded.assign(n, 0);
  svxPoint corner{-10000.0, 100000.0, n ? pts[2 * (n - 1)].z : 0.0};
  for (const svxPoint& p : pts) {
    corner.x = std::max(corner.x, p.x);
    corner.y = std::min(corner.y, p.y);
  }
  double best = 10000.0;
  bool haveStart = false;
  svxPoint start{corner};
  for (size_t i = 0; i < n; ++i) {
    if (excluded[i]) continue;
    const double d = std::min(cvxPntDist(&corner, &pts[2 * i]), cvxPntDist(&corner, &pts[2 * i + 1]));
    if (!(d < best || std::fabs(d - best) < 0.1)) continue;
    best = d;
    // A point inside the curve is used because an end may belong to several curves, which the
    // nearest-curve search could not tell apart.
    const svxPoint q = PointAt(curves[i], 0.25);
    if (!haveStart || std::fabs(corner.x - q.x) < std::fabs(corner.x - start.x)) start = q;
    haveStart = true;
  }
  TraceContourFromPoint(curves, start, result, tol);
}

bool TraceContourFromPoint(IdList& curves, svxPoint start, IdList& result, double tol) {
  const int n = int(curves.size());
  if (n < 1) return false;
  // The start curve: the nearest to the start point, measured from a temporary point.
  int first = 0;
  int probe = 0;
  cvxPartPnt(&start, &probe);
  double best = 1000000.0;
  for (int i = 0; i < n; ++i) {
    double d = 1e300;
    if (cvxEntGetDistance(curves[i], probe, nullptr, nullptr, &d) == 0 && d < best) best = d, first = i;
  }
  if (probe) cvxPartErase(1, &probe);
  result.clear();
  std::swap(curves[0], curves[first]);

  // A set flag means the curve is walked from its end to its start. In avail, 1 is free, 0 is part
  // of the walk and -1 was passed over at a junction.
  std::vector<char> reversed(n, 0);
  std::vector<int> avail(n, 1);
  {
    svxPoint s{}, e{};
    cvxEntEndPnt(curves[0], &s, &e);
    // A vertical start curve is walked upwards and a horizontal one to the right.
    if (std::fabs(e.x - s.x) < 0.01) {
      reversed[0] = s.y > e.y;
    } else if (std::fabs(e.y - s.y) < 0.01) {
      reversed[0] = s.x > e.x;
    } else {
      svxBndBox box{};
      GetEntsBndBox(n, curves.data(), &box);
      const svxPoint c{box.xMin, box.yMax, box.zMin};
      // A slanting one is judged from the box's upper left corner. With that corner at (0,10), s
      // at (8,0) and e at (10,5), the cross product points to +z and the direction stays; with s
      // and e exchanged it points to -z and the curve is reversed.
      const svxPoint side = Unit(Cross(Unit(Sub(e, c)), Unit(Sub(e, s))));
      reversed[0] = side.z < -0.001;
    }
  }
  auto [p0, p1] = Ends(curves[0], reversed[0]);
  const svxPoint walkStart = p0;
  svxPoint r = Unit(Sub(p1, p0));
  r = {std::fabs(r.x), std::fabs(r.y), std::fabs(r.z)};
  avail[0] = 0;
  IdList taken;
  const double reach = tol * double(1.1f);
  for (int step = 0;;) {
    std::vector<int> cands;
    for (int k = 1; k < n; ++k) {
      if (avail[k] != 1) continue;
      auto [a, b] = Ends(curves[k], reversed[k]);
      if (cvxPntDist(&p1, &a) < reach || cvxPntDist(&p1, &b) < reach) cands.push_back(k);
    }
    if (cands.empty()) break;
    int chosen = -1;
    double minAngle = 400.0;
    for (int k : cands) {
      auto [a, b] = Ends(curves[k], reversed[k]);
      const bool aNear = cvxPntDist(&p1, &a) < tol;
      const svxPoint nearEnd = aNear ? a : b, farEnd = aNear ? b : a;
      const svxPoint v = Sub(farEnd, nearEnd);
      const svxPoint w = Unit(Sub(farEnd, p1));
      double angle = cvxVecAngle(&r, &w) * 180.0 / 3.14159265359;
      // Right turns become negative, so the smallest angle is the sharpest right turn: of 90, 0
      // and -45 degrees, -45 wins.
      if (Unit(Cross(r, v)).z < -0.001) angle = -angle;
      if (angle < minAngle) minAngle = angle, chosen = k;
    }
    // Branches not chosen are closed for good, so the walk cannot enter them later from their
    // other end.
    for (int k : cands) avail[k] = -1;
    if (chosen < 0) break;
    avail[chosen] = 0;
    auto [a, b] = Ends(curves[chosen], reversed[chosen]);
    if (cvxPntDist(&p1, &b) > cvxPntDist(&p1, &a)) {
      p0 = a, p1 = b;
    } else {
      p0 = b, p1 = a;
      reversed[chosen] = !reversed[chosen];
    }
    r = Unit(Sub(p1, p0));
    taken.push_back(curves[chosen]);
    if (cvxPntDist(&walkStart, &p1) < 0.01) break;
    if (++step >= n) break;
  }
  // The result runs against the walk, with the start curve last: a walk over S, A, B gives B, A,
  // S.
  result.assign(taken.rbegin(), taken.rend());
  result.push_back(curves[0]);
  // Restores the caller's order, which the walk changed to have its start curve at index 0.
  std::swap(curves[0], curves[first]);
  return true;
}
