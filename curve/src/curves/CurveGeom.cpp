/*
 * Answers geometric questions about curves, such as crossing point, angle, side and common plane,
 * without changing the part. Curves are reduced to their chord, their midpoint or a few sample
 * points, and the rest is vector arithmetic. The side functions share SideOf for their sign, and
 * GetCrvsPlaneNormal uses FrameFromNormal to test its samples for flatness. Failure comes back as
 * a special value, such as a zero vector or kNoCrossing, which callers have to test for.
 */
#include "CurveGeom.h"

#include <cmath>
#include <vector>

namespace {

constexpr double kPi = 3.14159265359;
constexpr double kSamePoint = 0.01;
constexpr double kOnLine = 0.0001;
constexpr double kAxisAligned = 0.999;
constexpr double kFlat = 0.001;
constexpr double kNoCross = 0.01;
// IsectLineLine spans a plane from each line to this point, which is placed far out so that lines
// near the origin do not run through it.
const svxPoint kCrossReference = {-10000.0, -10000.0, -10000.0};
const svxPoint kNoCrossing = {0.0, 0.0, -10000.0};

svxPoint Sub(svxPoint a, svxPoint b) { return {a.x - b.x, a.y - b.y, a.z - b.z}; }
svxPoint Add(svxPoint a, svxPoint b) { return {a.x + b.x, a.y + b.y, a.z + b.z}; }
svxPoint Scale(svxPoint a, double k) { return {a.x * k, a.y * k, a.z * k}; }
double Dot(svxPoint a, svxPoint b) { return a.x * b.x + a.y * b.y + a.z * b.z; }
svxPoint Cross(svxPoint a, svxPoint b) {
  return {a.y * b.z - a.z * b.y, a.z * b.x - a.x * b.z, a.x * b.y - a.y * b.x};
}

svxPoint Ends(int id, svxPoint* start) {
  svxPoint s{0, 0, 0}, e{0, 0, 0};
  cvxEntEndPnt(id, &s, &e);
  if (start) *start = s;
  return e;
}

svxPoint ChordDir(int id) {
  svxPoint s;
  const svxPoint e = Ends(id, &s);
  return UnitVector(Sub(e, s));
}

// Halfway in the parameter, which need not be halfway along the length. The origin is returned
// when the parameter range cannot be read.
svxPoint MidPoint(int id) {
  double t0 = 0, t1 = 0;
  svxPoint p{0, 0, 0};
  if (cvxCrvParam(id, &t0, &t1) == 0) cvxCrvEval(id, t0 + (t1 - t0) * 0.5, &p, nullptr);
  return p;
}

// -1 when the deciding component of n is positive, else +1; the component is the axis n runs
// along, or for a slanted n the one the offset v gives no say in.
int SideOf(svxPoint n, svxPoint v) {
  double c;
  if (std::fabs(n.z) > kAxisAligned)
    c = n.z;
  else if (std::fabs(n.x) > kAxisAligned)
    c = n.x;
  else if (std::fabs(n.y) > kAxisAligned)
    c = n.y;
  else if (std::fabs(v.x) < kFlat)
    c = n.x;
  else if (std::fabs(v.y) < kFlat)
    c = n.y;
  else
    c = n.z;
  // A component of exactly 0 falls on the +1 side.
  return c > 0 ? -1 : 1;
}

bool Near(svxPoint a, svxPoint b) {
  return std::fabs(a.x - b.x) <= kSamePoint && std::fabs(a.y - b.y) <= kSamePoint &&
         std::fabs(a.z - b.z) <= kSamePoint;
}

}  // namespace

// Completes n to a frame of unit vectors at right angles. The reference axis must not be nearly
// parallel to n, or the cross product would lose its direction; so X is used unless n is close to
// it, then Y.
void FrameFromNormal(svxPoint* n, svxPoint* x, svxPoint* y) {
  *n = UnitVector(*n);
  // The bound is the single-precision 0.95 the frame was always built with.
  const double bound = static_cast<double>(0.95f);
  svxPoint ref{0, 0, 1};
  if (std::fabs(VecCosAngle({1, 0, 0}, *n)) < bound)
    ref = {1, 0, 0};
  else if (std::fabs(VecCosAngle({0, 1, 0}, *n)) < bound)
    ref = {0, 1, 0};
  *x = UnitCross(*n, ref);
  *y = UnitCross(*n, *x);
  // When y comes out along the X axis the pair is turned a quarter, so that x is the axis lying
  // along X. For n = (0, 0, 1), y is first (-1, 0, 0); the turn gives x = (-1, 0, 0) and y = (0,
  // -1, 0).
  if (std::fabs(y->x) > 0.99999) {
    *x = *y;
    *y = UnitCross(*n, *x);
  }
}

svxPoint IsectLineLine(svxPoint p1, svxPoint p2, svxPoint p3, svxPoint p4, double* s1, double* s2) {
  const svxPoint d1 = Sub(p2, p1), d2 = Sub(p4, p3);
  const svxPoint w1 = Sub(p1, kCrossReference), w3 = Sub(p3, kCrossReference);
  const svxPoint nA = UnitCross(d1, w1), nB = UnitCross(d2, w3);
  const double den1 = Dot(nB, d1);
  if (std::fabs(den1) < kNoCross) return kNoCrossing;
  const double t1 = -Dot(nB, w1) / den1;
  const svxPoint P = Add(p1, Scale(d1, t1));
  const double den2 = Dot(nA, d2);
  if (std::fabs(den2) < kNoCross) return kNoCrossing;
  const double t2 = -Dot(nA, w3) / den2;
  const svxPoint Q = Add(p3, Scale(d2, t2));
  if (std::fabs(P.x - Q.x) > kNoCross || std::fabs(P.y - Q.y) > kNoCross || std::fabs(P.z - Q.z) > kNoCross)
    return kNoCrossing;
  // The factors are fractions of the given segments: 0.5 is halfway from p1 to p2, and a value
  // below 0 or above 1 lies on the extension.
  if (s1) *s1 = t1;
  if (s2) *s2 = t2;
  return P;
}

double GetLineAngle(int idLine) {
  svxPoint s;
  const svxPoint e = Ends(idLine, &s);
  // Absolute values fold the result into 0 to 90 degrees: lines towards (10, 10, 0) and (-10, 10,
  // 0) both give 45.
  double dx = std::fabs(e.x - s.x), dy = std::fabs(e.y - s.y);
  const double dz = std::fabs(e.z - s.z);
  // A rise in z replaces a flat y or x difference: (10, 0, 10) gives 45 and (0, 0, 10) gives 90.
  // When both differ, z is ignored.
  if (dz >= kSamePoint) {
    if (dy < kSamePoint)
      dy = dz;
    else if (dx < kSamePoint)
      dx = dz;
  }
  return std::atan2(dy, dx) * 180.0 / kPi;
}

int GetCrvSideOfLine(int idLine, int idCurve) {
  const svxPoint u = ChordDir(idLine);
  // For a line along +X and a curve whose midpoint lies above it in Y, the cross product is (0, 0,
  // 1) and the result is -1; below the line it is 1.
  const svxPoint v = Sub(MidPoint(idCurve), MidPoint(idLine));
  return SideOf(UnitVector(UnitCross(u, v)), v);
}

int GetCrvTurnSide(int idCurve, svxPoint p) {
  const svxPoint u = ChordDir(idCurve);
  const svxPoint v = UnitVector(Sub(p, MidPoint(idCurve)));
  // A point in the direction of the chord lies to neither side, and the cross product would be too
  // small to decide.
  if (IsSameDir(u, v, 0.1, false)) return 0;
  return SideOf(UnitVector(UnitCross(u, v)), v);
}

svxPoint GetCrvsPlaneNormal(IdList curves) {
  const svxPoint zero{0, 0, 0};
  if (curves.empty()) return zero;
  std::vector<svxPoint> samples;
  // Five points per curve, at 0, 25, 50, 75 and 100 percent of its parameter range. Points within
  // 0.01 of a known one are dropped, so joined curves share their common end.
  for (int k = 0; k <= 4; ++k)
    for (int id : curves) {
      double t0 = 0, t1 = 0;
      if (cvxCrvParam(id, &t0, &t1) != 0) continue;
      svxPoint p{0, 0, 0};
      cvxCrvEval(id, t0 + (t1 - t0) * k * 0.25, &p, nullptr);
      bool known = false;
      for (const svxPoint& q : samples) known = known || Near(p, q);
      if (!known) samples.push_back(p);
    }
  if (samples.size() < 2) return zero;
  const svxPoint p0 = samples[0];
  // The point farthest from the first gives the longest base line, which keeps small errors from
  // tilting the plane.
  svxPoint far = p0;
  double most = -100000.0;
  for (size_t i = 1; i < samples.size(); ++i) {
    const double d = cvxPntDist(&p0, &samples[i]);
    if (d > most) {
      most = d;
      far = samples[i];
    }
  }
  const svxPoint d = UnitVector(Sub(far, p0));
  // The third point is the one farthest from that base line, for the same reason.
  svxPoint third = p0;
  most = -100000.0;
  for (size_t i = 1; i < samples.size(); ++i) {
    const svxPoint foot = Add(p0, Scale(d, Dot(Sub(samples[i], p0), d)));
    const double off = cvxPntDist(&samples[i], &foot);
    if (off > most) {
      most = off;
      third = samples[i];
    }
  }
  // With the samples in one straight line many planes would fit, so none is reported.
  if (most < kOnLine) return zero;
  // Which of the two opposite normals comes out depends on the order of the curves and their
  // directions.
  svxPoint n = UnitVector(Cross(Sub(third, p0), d));
  svxPoint x, y;
  FrameFromNormal(&n, &x, &y);
  for (size_t i = 1; i < samples.size(); ++i) {
    const svxPoint r = Sub(samples[i], p0);
    const svxPoint onPlane = Add(p0, Add(Scale(x, Dot(r, x)), Scale(y, Dot(r, y))));
    // A single sample more than 0.01 off the plane rejects the whole set.
    if (cvxPntDist(&samples[i], &onPlane) > kSamePoint) return zero;
  }
  return n;
}

svxPoint GetChordNormal(int idCurve, svxPoint dir) { return UnitVector(UnitCross(ChordDir(idCurve), dir)); }
