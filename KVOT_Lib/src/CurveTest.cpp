/*
 * Measures curves and compares them in pairs: radius, arc centre, straightness, overlap and
 * duplication. A radius comes from the curve's record when that is an arc or circle; other curves
 * are sampled by parameter through Eval, and CircleCentre fits a circle to three samples. The
 * duplicate test runs cheap checks on length, box and ends before IsCurveOnCurve projects samples
 * from each curve onto the other. Failure values differ between the radius functions, so a caller
 * has to know which one it uses.
 */
#include "CurveTest.h"

#include <cmath>
#include <cstdlib>

#include "BoxRound.h"

namespace {

constexpr double kCollinear = 1e-6;
// Height of the point ArcCenter returns when it finds no centre. FaceCompare.cpp tests for the
// same number with its own constant, so the two must stay equal.
constexpr double kCentreMarkZ = 1000000.0;
constexpr double kHalvesAgree = 0.01;
constexpr double kSmallestRadius = 0.001;
constexpr double kFlatFaceRadius = 1000000.0;

svxPoint Sub(svxPoint a, svxPoint b) { return {a.x - b.x, a.y - b.y, a.z - b.z}; }
double Dot(svxPoint a, svxPoint b) { return a.x * b.x + a.y * b.y + a.z * b.z; }

// Circumcentre of three points; false when they span no circle.
bool CircleCentre(svxPoint p1, svxPoint p2, svxPoint p3, svxPoint* centre) {
  // The sides run head to tail, p1 to p2 to p3 and back. For (0,0,0), (2,0,0), (0,2,0), u is
  // (0,-1,0), d is 2 and t is -2, which puts the centre at (1,1,0).
  const svxPoint a = Sub(p2, p1), b = Sub(p3, p2), c = Sub(p1, p3);
  const svxPoint n = UnitCross(a, b);
  const svxPoint u = UnitCross(a, n);
  const double d = Dot(u, c);
  // d is the distance of p3 from the line through p1 and p2. It becomes zero for collinear points
  // and must be ruled out before the division by d.
  if (d < kCollinear) return false;
  const double t = Dot(c, b) / d;
  *centre = {p1.x + (a.x + t * u.x) / 2, p1.y + (a.y + t * u.y) / 2, p1.z + (a.z + t * u.z) / 2};
  return true;
}

svxPoint Eval(int id, double t) {
  svxPoint p{0, 0, 0};
  cvxCrvEval(id, t, &p, nullptr);
  return p;
}

// Gate for the radius functions: other classes get 0.0 from GetCrvArcRadius, while
// GetCurvatureRadius goes on to test them for a face.
bool IsCurvatureClass(int cls) {
  return cls == 46 || cls == 54 || cls == 56 || cls == 60 || cls == 62;
}

bool HasRadius(int type) { return type == VX_CRV_ARC || type == VX_CRV_CIRCLE; }

// The face's curvature radius as the host's curvature query reports it.
double FaceCurvatureRadius(svxPoint point, int idFace) {
  int h = 0;
  cvxDataInit("CdSfInqKrv", &h);
  svxData d;
  cvxDataZero(&d);
  d.isEntity = 1;
  d.idEntity = idFace;
  cvxDataSet(h, 1, &d);
  // The same record again, the entity still set: the point is where that face was picked.
  d.isPickPnt = 1;
  d.pnt = point;
  cvxDataSet(h, 2, &d);
  cvxCmdExec(h);
  char text[256] = {0};
  cvxItemGet("CdSfInqKurv", 12, 1, text);
  cvxFormKill("CdSfInqKurv");
  // atof yields 0.0 for text that does not start with a number, so such an answer looks the same
  // to the caller as a flat face.
  const double r = std::atof(text);
  return r > kFlatFaceRadius ? 0.0 : r;
}

}  // namespace

double Circle3PntRadius(svxPoint p1, svxPoint p2, svxPoint p3) {
  svxPoint centre;
  if (!CircleCentre(p1, p2, p3, &centre)) return 0.0;
  return cvxPntDist(&centre, &p1);
}

// Samples just the first half of the range, at 0, 1/4 and 1/2, so that on a closed curve the first
// and last sample do not coincide. Failure gives the mark point, which callers must test for.
svxPoint ArcCenter(int idCurve) {
  const svxPoint mark{0.0, 0.0, kCentreMarkZ};
  double t0 = 0, t1 = 0;
  if (cvxCrvParam(idCurve, &t0, &t1) != 0) return mark;
  const double q = (t1 - t0) / 4;
  svxPoint centre;
  if (!CircleCentre(Eval(idCurve, t0), Eval(idCurve, t0 + q), Eval(idCurve, t0 + 2 * q), &centre))
    return mark;
  return centre;
}

double GetCurveRadius(int idCurve) {
  svxCurve crv;
  if (cvxPartInqCurve(idCurve, 0, &crv) == 0) {
    const bool arc = HasRadius(crv.type);
    const double r = crv.radius;
    // Type and radius are copied out first because the record is released before either is used.
    cvxCurveFree(&crv);
    if (arc) return r;
  }
  double t0 = 0, t1 = 0;
  if (cvxCrvParam(idCurve, &t0, &t1) != 0) return 0.0;
  return Circle3PntRadius(Eval(idCurve, t0), Eval(idCurve, (t0 + t1) / 2), Eval(idCurve, t1));
}

// Gives 0.0 for a curve that is no arc within tol, and writes centre just on success. A curve
// without an arc record is judged by fitting one circle to each half.
double GetCrvArcRadius(int idCurve, svxPoint* centre, double tol) {
  if (!IsCurvatureClass(cvxEntClassNum(idCurve))) return 0.0;
  svxCurve crv;
  if (cvxPartInqCurve(idCurve, 0, &crv) != 0) return 0.0;
  const bool arc = HasRadius(crv.type);
  const double radius = crv.radius;
  const svxPoint recordCentre = crv.centre;
  cvxCurveFree(&crv);
  if (arc) {
    if (centre) *centre = recordCentre;
    return radius;
  }
  double t0 = 0, t1 = 0;
  if (cvxCrvParam(idCurve, &t0, &t1) != 0) return 0.0;
  const double q = (t1 - t0) * 0.25;
  const double r1 = Circle3PntRadius(Eval(idCurve, t0), Eval(idCurve, t0 + q), Eval(idCurve, t0 + 2 * q));
  const double r2 = Circle3PntRadius(Eval(idCurve, t0 + 2 * q), Eval(idCurve, t0 + 3 * q), Eval(idCurve, t1));
  // Radii 5.000 and 5.004 agree at a tol of 0.01 and give 5.000. A straight curve gives 0 for both
  // halves, which agree too, so the minimum radius is what rejects it.
  if (!(tol > std::fabs(r1 - r2) && r1 > kSmallestRadius)) return 0.0;
  if (centre) *centre = ArcCenter(idCurve);
  return r1;
}

// Returns -1.0 for a curve without a usable radius, but 0.0 for a flat face or for an entity that
// is neither curve nor face.
double GetCurvatureRadius(svxPoint point, int idEnt) {
  const int cls = cvxEntClassNum(idEnt);
  if (IsCurvatureClass(cls)) {
    svxCurve crv;
    if (cvxPartInqCurve(idEnt, 0, &crv) != 0) return -1.0;
    const bool arc = HasRadius(crv.type);
    const double r = crv.radius;
    cvxCurveFree(&crv);
    if (arc) return r;
    double t0 = 0, t1 = 0;
    if (cvxCrvParam(idEnt, &t0, &t1) != 0) return -1.0;
    const double q = (t1 - t0) / 4;
    const double r1 = Circle3PntRadius(Eval(idEnt, t0), Eval(idEnt, t0 + q), Eval(idEnt, t0 + 2 * q));
    const double r2 = Circle3PntRadius(Eval(idEnt, t0 + 2 * q), Eval(idEnt, t0 + 3 * q), Eval(idEnt, t1));
    return std::fabs(r1 - r2) < kHalvesAgree && r1 > kSmallestRadius ? r1 : -1.0;
  }
  if (cls == VX_CLASS_FACE) return FaceCurvatureRadius(point, idEnt);
  return 0.0;
}

bool IsLineCurve(int idCurve) {
  svxCurve crv;
  if (cvxPartInqCurve(idCurve, 0, &crv) != 0) return false;
  const bool line = crv.type == VX_CRV_LINE;
  cvxCurveFree(&crv);
  return line;
}

// One-way test: a short curve lying on part of b passes, though b does not lie on a. Callers
// wanting equality must ask both ways.
bool IsCurveOnCurve(int a, int b, double tol) {
  if (a == 0 || b == 0) return false;
  double t0 = 0, t1 = 0;
  if (cvxCrvParam(a, &t0, &t1) != 0) return false;
  // An edge is compared as the curve it is: against b, never against a face it bounds (which
  // would make every edge of a face lie on every other one).
  const double step = static_cast<double>(0.0909f);
  // The samples are at 0.0909, 0.1818 and so on up to about 0.9999, eleven in all. The exact start
  // is not tested.
  for (double s = step; s < 1.0; s += step) {
    const svxPoint p = Eval(a, t0 + s * (t1 - t0));
    svxPoint q;
    double param = 0;
    if (cvxCrvPntProj(b, &p, &param, &q) != 0) return false;
    if (cvxPntDist(&p, &q) > tol) return false;
  }
  return true;
}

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
  // The curves may run in opposite directions, so the ends are matched straight and crossed.
  if (!(near(sa, sb) && near(ea, eb)) && !(near(sa, eb) && near(ea, sb))) return false;
  return IsCurveOnCurve(a, b, tol) && IsCurveOnCurve(b, a, tol);
}
