// Frames, points and vectors.
#include <cmath>

#include <gp_Ax1.hxx>

#include "model/Guard.h"
#include "model/Kernel.h"
#include "ostrel/part.h"

using namespace ostrel::model;

extern "C" {

// Builds and combines 3x4 frames, and does the point and vector arithmetic that goes with them. In
// a frame the first three columns hold the rotation part and the fourth the shift, and points are
// multiplied as columns. Rotation, inversion and the frame from a direction go through the
// kernel's gp_Trsf, while the rest is plain arithmetic on the structs. Lengths below 1e-12 count
// as zero.
void cvxMatInit(svxMatrix* m) {
  if (!m) return;
  m->identity = 1;
  for (int i = 0; i < 3; ++i)
    for (int j = 0; j < 4; ++j) m->xx[i][j] = (i == j) ? 1.0 : 0.0;
}

void cvxMatRotate(svxMatrix* m, double angle, const svxPoint* pnt, const svxPoint* dir) {
  GuardVoid("cvxMatRotate", [&] {
    if (!m || !pnt || !dir) Fail(Fault::kBadArgument, "frame, point or direction");
    gp_Vec d = ToVec(*dir);
    if (d.Magnitude() < 1e-12) Fail(Fault::kBadArgument, "rotation axis is zero");
    if (!std::isfinite(angle)) Fail(Fault::kBadArgument, "rotation angle is no finite number");
    // Whole turns first: a huge angle would overflow in radians and turn nothing into no place.
    gp_Trsf t;
    // The angle is in degrees: 450 becomes 90 and then pi/2, and -450 becomes -90, as fmod keeps
    // the sign.
    t.SetRotation(gp_Ax1(ToPnt(*pnt), gp_Dir(d)), std::fmod(angle, 360.0) * M_PI / 180.0);
    FromTrsf(t, m);
  });
}

int cvxMatInvert(const svxMatrix* m, svxMatrix* inverse) {
  return Guard("cvxMatInvert", 1, [&] {
    if (!m || !inverse) Fail(Fault::kBadArgument, "frame");
    FromTrsf(ToTrsf(*m).Inverted(), inverse);
    return 0;
  });
}

void cvxMatMult(const svxMatrix* a, const svxMatrix* b, svxMatrix* product) {
  if (!a || !b || !product) return;
  // Plain 3x4 product (b applied first), so frames that are not orthonormal pass through as given.
  double r[3][4];
  for (int i = 0; i < 3; ++i)
    for (int j = 0; j < 4; ++j) {
      // The fourth column starts from the shift of a, as if b had a last row of 0 0 0 1. The
      // result is gathered in r, so product may be the same frame as a or b.
      double v = j == 3 ? a->xx[i][3] : 0.0;
      for (int k = 0; k < 3; ++k) v += a->xx[i][k] * b->xx[k][j];
      r[i][j] = v;
    }
  // The flag is cleared even if the product happens to be the identity; the numbers are not
  // tested.
  product->identity = 0;
  for (int i = 0; i < 3; ++i)
    for (int j = 0; j < 4; ++j) product->xx[i][j] = r[i][j];
}

void cvxMatPntVec(const svxPoint* origin, const svxPoint* zDir, svxMatrix* m) {
  GuardVoid("cvxMatPntVec", [&] {
    if (!origin || !zDir || !m) Fail(Fault::kBadArgument, "point, direction or frame");
    gp_Vec z = ToVec(*zDir);
    if (z.Magnitude() < 1e-12) Fail(Fault::kBadArgument, "direction is zero");
    // Only origin and Z are given, so the kernel picks the X and Y directions itself; callers can
    // rely on Z alone.
    gp_Ax3 ax(ToPnt(*origin), gp_Dir(z));
    gp_Trsf t;
    t.SetTransformation(ax);  // world -> frame
    // The inverse leads from the frame to the world: it takes (0, 0, 0) to origin and the Z axis
    // to zDir.
    FromTrsf(t.Inverted(), m);
  });
}

void cvxPntTransform(const svxMatrix* m, svxPoint* p) {
  if (!m || !p) return;
  // Each row needs the old x, y and z, so the result is built apart and then copied over p. The
  // identity flag is not looked at.
  svxPoint q;
  q.x = m->xx[0][0] * p->x + m->xx[0][1] * p->y + m->xx[0][2] * p->z + m->xx[0][3];
  q.y = m->xx[1][0] * p->x + m->xx[1][1] * p->y + m->xx[1][2] * p->z + m->xx[1][3];
  q.z = m->xx[2][0] * p->x + m->xx[2][1] * p->y + m->xx[2][2] * p->z + m->xx[2][3];
  *p = q;
}

// Moves p by dist along dir, whose length does not matter: (1, 0, 0) along (0, 0, 2) by 5 gives
// (1, 0, 5). A zero dir moves nothing. With out null the result replaces p.
void cvxPntTranslate(svxPoint* p, const svxPoint* dir, double dist, svxPoint* out) {
  if (!p || !dir) return;
  double len = std::sqrt(dir->x * dir->x + dir->y * dir->y + dir->z * dir->z);
  svxPoint q = *p;
  if (len > 1e-12) {
    q.x += dir->x / len * dist;
    q.y += dir->y / len * dist;
    q.z += dir->z / len * dist;
  }
  if (out)
    *out = q;
  else
    *p = q;
}

double cvxPntDist(const svxPoint* a, const svxPoint* b) {
  if (!a || !b) return 0.0;
  return std::sqrt((a->x - b->x) * (a->x - b->x) + (a->y - b->y) * (a->y - b->y) +
                   (a->z - b->z) * (a->z - b->z));
}

// The vector runs from a to b: (1, 1, 1) and (4, 1, 1) give (3, 0, 0).
void cvxVecInit(const svxPoint* a, const svxPoint* b, svxPoint* v) {
  if (!a || !b || !v) return;
  *v = svxPoint{b->x - a->x, b->y - a->y, b->z - a->z};
}

int cvxVecNormalize(svxPoint* v) {
  if (!v) return 1;
  double len = std::sqrt(v->x * v->x + v->y * v->y + v->z * v->z);
  // Too short to have a direction: v is left as it was and the result is 1.
  if (len < 1e-12) return 1;
  v->x /= len;
  v->y /= len;
  v->z /= len;
  return 0;
}

void cvxVecReverse(svxPoint* v) {
  if (!v) return;
  *v = svxPoint{-v->x, -v->y, -v->z};
}

// Gives the angle in radians, from 0 to pi and without a sign. (1, 0, 0) and (0, 2, 0) have s = 2
// and d = 0, which gives pi/2. A zero vector returns 0, the same as a parallel pair.
double cvxVecAngle(const svxPoint* a, const svxPoint* b) {
  if (!a || !b) return 0.0;
  double la = std::sqrt(a->x * a->x + a->y * a->y + a->z * a->z);
  double lb = std::sqrt(b->x * b->x + b->y * b->y + b->z * b->z);
  if (la < 1e-12 || lb < 1e-12) return 0.0;
  // atan2 of |a x b| and a.b keeps precision near 0 and pi, where the parallel tests look.
  svxPoint c;
  cvxVecCross(a, b, &c);
  double s = std::sqrt(c.x * c.x + c.y * c.y + c.z * c.z);
  double d = a->x * b->x + a->y * b->y + a->z * b->z;
  return std::atan2(s, d);
}

// The products are computed before out is written, so out may be a or b.
void cvxVecCross(const svxPoint* a, const svxPoint* b, svxPoint* out) {
  if (!a || !b || !out) return;
  *out = svxPoint{a->y * b->z - a->z * b->y, a->z * b->x - a->x * b->z, a->x * b->y - a->y * b->x};
}

}  // extern "C"
