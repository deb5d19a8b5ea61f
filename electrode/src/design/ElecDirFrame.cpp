// Direction frames, view frames and reference boxes of electrodes.
#include "design/ElecDirFrame.h"

#include <cmath>

#include "BoxRound.h"
#include "ElecBlankSize.h"
#include "IdFrame.h"
#include "design/ElecPosition.h"

namespace {

// Turns an electrode direction code into a rotation or a view frame, and grows the box of an
// electrode with a jig to its stock size. The growth is worked out on bounds remapped by the
// opposite direction, then put back on the world axes by a switch on the code. The reference
// offsets are measured on that grown box, remapped the same way.
const svxPoint kX{1, 0, 0}, kY{0, 1, 0};

// Grows the pair (lo, hi) about p to a stock of size s: the side above p on a multiple of 0.5
// from p, the side below taking what is left over. Out: the growth of each side.
void SpreadMargin(double lo, double hi, double p, double s, double* grow0, double* grow1) {
  double g0 = std::fmod(p - lo, 0.5);
  if (g0 > 0) g0 = 0.5 - g0;
  double g1 = std::fmod(hi - p, 0.5);
  if (g1 > 0) g1 = 0.5 - g1;
  const double r = (s - std::fabs(hi - lo)) - (g0 + g1);
  // Halving only the whole units of r keeps h a multiple of 0.5, so the upper side stays on its
  // step from p and the remainder f goes below. For lo 0, hi 10.3, p 5 and s 15: g1 is 0.2, r 4.5,
  // f 0.5 and h 2, giving growths of 2.5 and 2.2.
  const double f = std::fmod(r, 1.0);
  if (f > 0) g0 += f;
  const double h = (r - f) * 0.5;
  *grow0 = g0 + h;
  *grow1 = g1 + h;
}

// The turn of codes 1, 3 and 4, which the rotation and view frames share; identity otherwise.
svxMatrix TurnAboutY(int dir) {
  if (dir == 1) return AxisRotation(180, kY);
  if (dir == 3) return AxisRotation(-90, kY);
  if (dir == 4) return AxisRotation(90, kY);
  svxMatrix m;
  cvxMatInit(&m);
  return m;
}

}  // namespace

svxMatrix AxisRotation(double angle, svxPoint axis) {
  svxMatrix m;
  cvxMatInit(&m);
  const svxPoint origin{0, 0, 0};
  cvxMatRotate(&m, angle, &origin, &axis);
  return m;
}

void BoxBounds(const svxBndBox& box, double out[6]) {
  out[0] = box.xMin, out[1] = box.xMax, out[2] = box.yMin;
  out[3] = box.yMax, out[4] = box.zMin, out[5] = box.zMax;
}

void GetElecDirMatrix(int dir, svxMatrix* frame) {
  svxMatrix r = TurnAboutY(dir);
  if (dir == 5) r = AxisRotation(90, kX);
  if (dir == 6) {
    const svxMatrix half = AxisRotation(180, kY), quarter = AxisRotation(90, kX);
    MatMultiply(&half, &quarter, &r);
  }
  for (int i = 0; i < 3; ++i) {
    for (int j = 0; j < 3; ++j) frame->xx[i][j] = r.xx[i][j];
    frame->xx[i][3] = 0.0;
  }
}

void GetDirViewMatrix(int dir, svxMatrix* frame) {
  svxMatrix m1 = TurnAboutY(dir);
  if (dir == 5) m1 = AxisRotation(-90, kX);
  if (dir == 6) m1 = AxisRotation(90, kX);
  const svxMatrix m2 = AxisRotation(180, kY);
  svxMatrix m3;
  cvxMatMult(&m2, &m1, &m3);
  // The standard view must be set before it is read back, or the frame would depend on how the
  // user had turned the model.
  cvxViewStd(6, 0.0);
  svxMatrix view;
  double scale = 0.0;
  cvxViewGet(&view, &scale);
  NormalizeMatrixAxes(&view);
  MatMultiply(&view, &m3, frame);
  frame->identity = 0;
}

int GetElecRefBox(ElecInfo info, svxBndBox* box) {
  if (info.jigIds.empty()) return 1;
  svxBndBox world;
  GetEntsBndBox(static_cast<int>(info.bodyIds.size()), info.bodyIds.data(), &world, nullptr);
  double b[6];
  BoxBounds(world, b);
  // Rounding comes before the remap, so the growths and the world bounds they are added to start
  // from the same numbers.
  for (double& v : b) v = RoundToStep(v, 0.01);
  const double X0 = b[0], X1 = b[1], Y0 = b[2], Y1 = b[3], Z0 = b[4], Z1 = b[5];
  double r[6];
  RemapBndBoxByView(b, OppositeElecDir(info.dir), r);
  double ea0, ea1, eb0, eb1;
  double p[3];
  ElecRemappedPosition(info, p);
  SpreadMargin(r[0], r[1], p[0], info.stockSize[0], &ea0, &ea1);
  SpreadMargin(r[2], r[3], p[1], info.stockSize[1], &eb0, &eb1);
  const double mc = info.stockSize[2] - std::fabs(r[5] - r[4]);
  svxBndBox& o = *box;
  // The missing depth mc goes on one side only, leaving the opposite face in place: stock 40 over
  // a depth of 32 adds 8. Codes 3 and 5 take eb0 and eb1 swapped.
  switch (info.dir) {
    case 1: o = {X0 - ea0, X1 + ea1, Y0 - eb0, Y1 + eb1, Z0 - mc, Z1}; break;
    case 2: o = {X0 - ea0, X1 + ea1, Y0 - eb0, Y1 + eb1, Z0, Z1 + mc}; break;
    case 3: o = {X0 - mc, X1, Y0 - eb1, Y1 + eb0, Z0 - ea0, Z1 + ea1}; break;
    case 4: o = {X0, X1 + mc, Y0 - eb0, Y1 + eb1, Z0 - ea0, Z1 + ea1}; break;
    case 5: o = {X0 - ea0, X1 + ea1, Y0 - mc, Y1, Z0 - eb1, Z1 + eb0}; break;
    case 6: o = {X0 - ea0, X1 + ea1, Y0, Y1 + mc, Z0 - eb0, Z1 + eb1}; break;
    default: o = {X0, X1, Y0, Y1, Z0, Z1}; break;
  }
  return 0;
}

// Both offsets are zeroed first, so the early return without a reference box still leaves them
// set.
int GetElecRefOffset(ElecInfo info, double* u, double* v) {
  *u = *v = 0.0;
  svxBndBox box;
  if (GetElecRefBox(info, &box) != 0) return 0;
  double b[6], r[6];
  BoxBounds(box, b);
  RemapBndBoxByView(b, OppositeElecDir(info.dir), r);
  double p[3];
  ElecRemappedPosition(info, p);
  *u = RoundToStep(std::fabs(r[1] - p[0]), 0.01);
  *v = RoundToStep(std::fabs(r[3] - p[1]), 0.01);
  return 0;
}
