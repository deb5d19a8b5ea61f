/*
 * Handles lists of entity ids and does the vector and frame arithmetic. Frames are 3 by 4: the
 * columns 0 to 2 hold the axes and column 3 the origin. TransformPnt and MatMultiply share one
 * convention, in which a point is multiplied by the axes as dot products, so a change to one must
 * be matched in the other.
 */
#include "IdFrame.h"

#include <algorithm>
#include <cmath>
#include <unordered_set>

// Takes over the host's array and frees it even when the count is 0, so the caller must not use it
// afterwards.
IdList TakeIds(int count, HostIdArray ids) {
  IdList out;
  if (ids && count > 0) out.assign(ids, ids + count);
  cvxMemFree(ids);
  return out;
}

bool IsInIntVector(const IdList& list, int value) {
  return std::find(list.begin(), list.end(), value) != list.end();
}

int ContainsInt(int value, IdList list) { return IsInIntVector(list, value) ? 1 : 0; }

// Appends to out without clearing it, keeping order and repeats: {5, 3, 5, 8} less {3} adds 5, 5,
// 8.
void SubtractIds(IdList first, IdList second, IdList& out) {
  const std::unordered_set<int> drop(second.begin(), second.end());
  for (int id : first)
    if (!drop.count(id)) out.push_back(id);
}

namespace {
constexpr double kTinyLength = 1e-7;
constexpr double kPi = 3.14159265359;

double Length(const svxPoint& v) { return std::sqrt(v.x * v.x + v.y * v.y + v.z * v.z); }
}  // namespace

svxPoint UnitVector(svxPoint v) {
  const double len = Length(v);
  // Dividing by a length near zero would blow up, so such a vector comes back unchanged and not of
  // unit length.
  if (len <= kTinyLength) return v;
  return {v.x / len, v.y / len, v.z / len};
}

svxPoint UnitCross(svxPoint a, svxPoint b) {
  return UnitVector({a.y * b.z - a.z * b.y, a.z * b.x - a.x * b.z, a.x * b.y - a.y * b.x});
}

double VecCosAngle(svxPoint a, svxPoint b) {
  const svxPoint u = UnitVector(a), w = UnitVector(b);
  // Rounding can push the product just past 1, where acos in IsSameDir would give NaN.
  return std::clamp(u.x * w.x + u.y * w.y + u.z * w.z, -1.0, 1.0);
}

// One tol serves both for the components and for the angle in degrees. The components are compared
// as given, so vectors of different length can fail although parallel. Unless sameSenseOnly is
// set, (1,0,0) and (-1,0,0) match through the 180 degree test.
bool IsSameDir(svxPoint a, svxPoint b, double tol, bool sameSenseOnly) {
  const double angle = std::acos(VecCosAngle(a, b)) * 180.0 / kPi;
  if (!sameSenseOnly) {
    const bool parts = tol > std::fabs(std::fabs(a.x) - std::fabs(b.x)) &&
                       tol > std::fabs(std::fabs(a.y) - std::fabs(b.y)) &&
                       tol > std::fabs(std::fabs(a.z) - std::fabs(b.z));
    if (parts && (tol > angle || tol > std::fabs(180.0 - angle))) return true;
  }
  return tol > std::fabs(a.x - b.x) && tol > std::fabs(a.y - b.y) && tol > std::fabs(a.z - b.z) &&
         tol > angle;
}

void InitFrame(svxMatrix* frame, svxPoint origin) {
  for (int r = 0; r < 3; ++r)
    for (int c = 0; c < 3; ++c) frame->xx[r][c] = r == c ? 1.0 : 0.0;
  frame->xx[0][3] = origin.x;
  frame->xx[1][3] = origin.y;
  frame->xx[2][3] = origin.z;
}

void NormalizeMatrixAxes(svxMatrix* frame) {
  for (int c = 0; c < 3; ++c) {
    svxPoint axis{frame->xx[0][c], frame->xx[1][c], frame->xx[2][c]};
    cvxVecNormalize(&axis);
    frame->xx[0][c] = axis.x;
    frame->xx[1][c] = axis.y;
    frame->xx[2][c] = axis.z;
  }
}

void TransformPnt(const svxMatrix* frame, svxPoint* p) {
  const double in[3] = {p->x, p->y, p->z};
  double out[3];
  for (int r = 0; r < 3; ++r) {
    svxPoint axis{frame->xx[0][r], frame->xx[1][r], frame->xx[2][r]};
    cvxVecNormalize(&axis);
    out[r] = axis.x * in[0] + axis.y * in[1] + axis.z * in[2] + frame->xx[r][3];
  }
  *p = {out[0], out[1], out[2]};
}

void MatMultiply(const svxMatrix* A, const svxMatrix* B, svxMatrix* C) {
  double m[3][4];  // C may alias A or B
  for (int i = 0; i < 3; ++i) {
    for (int j = 0; j < 3; ++j) {
      m[i][j] = 0.0;
      for (int k = 0; k < 3; ++k) m[i][j] += B->xx[i][k] * A->xx[k][j];
    }
    // The result acts in TransformPnt like B first and then A, given unit axes: B's origin is
    // turned by A's axes and A's origin is added.
    m[i][3] = A->xx[i][3];
    for (int k = 0; k < 3; ++k) m[i][3] += A->xx[k][i] * B->xx[k][3];
  }
  for (int i = 0; i < 3; ++i)
    for (int j = 0; j < 4; ++j) C->xx[i][j] = m[i][j];
}
