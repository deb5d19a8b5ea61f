#include "Conv2DTo3DAddArc.h"

#include <cmath>
#include <cstdio>
#include <vector>

#include "CurveGlobals.h"
#include "CurveHostCmd.h"
#include "CurveHelpers.h"
#include "CurveSettings.h"
#include "CurveTest.h"

namespace {

constexpr int kBoltMode = 3;
constexpr double kSamePnt = 0.01;
const char kForm[] = "Kv2DTo3DAddArc";
const char kCheckBolt[] = "2DTo3DAddArcCheck2";

svxPoint Sub(svxPoint a, svxPoint b) { return {a.x - b.x, a.y - b.y, a.z - b.z}; }
svxPoint Cross(svxPoint a, svxPoint b) { return {a.y * b.z - a.z * b.y, a.z * b.x - a.x * b.z, a.x * b.y - a.y * b.x}; }

// Centre of the circle through three points; false when they lie on one line.
bool CircleCentre(svxPoint p1, svxPoint p2, svxPoint p3, svxPoint* c) {
  const svxPoint a = Sub(p2, p1), b = Sub(p3, p1);
  const svxPoint n = Cross(a, b);
  const double nn = VecDot(n, n);
  if (nn < 1e-18) return false;
  const svxPoint u = Cross(n, a), v = Cross(b, n);
  const double ka = VecDot(b, b) / (2 * nn), kb = VecDot(a, a) / (2 * nn);
  *c = {p1.x + ka * u.x + kb * v.x, p1.y + ka * u.y + kb * v.y, p1.z + ka * u.z + kb * v.z};
  return true;
}

constexpr double kSameRadius = 0.01;
constexpr double kBalloonSize = 10.0;

}  // namespace

void DrawSizeBalloons(const IdList& seeds, const IdList& pick) {
  if (seeds.empty()) return;
  std::vector<double> radii;
  radii.reserve(pick.size());
  for (int id : pick) radii.push_back(GetCurveRadius(id));
  int display = 1;
  cvxDispState(0, &display);
  cvxEchoStart();
  int index = 0;
  for (int seed : seeds) {
    ++index;
    const double r = GetCurveRadius(seed);
    int count = 0;
    for (double v : radii)
      if (std::fabs(v - r) < kSameRadius) ++count;
    char text[64];
    std::snprintf(text, sizeof text, "D:%gx%d", 2 * r, count);
    svxPoint at = ArcCenter(seed);
    at.x += r;
    unsigned char rgb[3] = {0, 0, 0};
    cvxColorRGB(index, rgb);
    const svxColor colour{rgb[0], rgb[1], rgb[2]};
    MakeBalloon(at, text, kBalloonSize, &colour);
  }
  cvxEchoEnd();
  cvxDispState(1, display);
}

extern "C" int Kv2DTo3DAddArcInitAft() {
  if (AddArcLaunchMode != kBoltMode) return 0;
  VgKv2DTo3DAddArcCheck = 0;
  RegReadSetting(kCheckBolt, VgKv2DTo3DAddArcCheck);
  RegWriteSetting(kCheckBolt, VgKv2DTo3DAddArcCheck);
  cvxItemStateSet(kForm, 3, 1, VgKv2DTo3DAddArcCheck);
  cvxItemStateSet(kForm, 4, 1, VgKv2DTo3DAddArcColCheck);
  return 0;
}

extern "C" int Kv2DTo3DAddArcCb(char* /*form*/, int field, int /*value*/) {
  if (AddArcLaunchMode == kBoltMode && field == 3) RegWriteSetting(kCheckBolt, VgKv2DTo3DAddArcCheck);
  return 0;
}

extern "C" int Kv2DTo3DAddArc(int idData) {
  if (AddArcLaunchMode != kBoltMode) return 0;
  int n = 0;
  int* curves = nullptr;
  cvxDataGetEnts(idData, 1, &n, &curves);
  for (int i = 0; curves && i < n; ++i) {
    // A full circle starts where it ends: its thirds give the circle instead.
    const svxPoint s = CrvPntAtRatio(curves[i], 0.0), e = CrvPntAtRatio(curves[i], 1.0);
    const bool closed = cvxPntDist(&s, &e) < kSamePnt;
    svxPoint c{};
    if (!CircleCentre(s, CrvPntAtRatio(curves[i], closed ? 1.0 / 3 : 0.5), closed ? CrvPntAtRatio(curves[i], 2.0 / 3) : e, &c))
      continue;
    if (FindSamePnt(BoltPointList, c, kSamePnt) < 0) BoltPointList.push_back(c);
  }
  cvxMemFree(curves);
  AddArcLaunchMode = 0;
  return 0;
}

// In the bolt hole mode leaving without applying keeps the mode, so the form knows.
extern "C" int Kv2DTo3DAddArcTerm(int) { return 0; }
