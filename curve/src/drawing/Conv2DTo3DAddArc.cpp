#include "Conv2DTo3DAddArc.h"

#include <cmath>
#include <cstdio>
#include <unordered_set>
#include <vector>

#include "Conv2DTo3DForm.h"
#include "CurveGeom.h"
#include "CurveGlobals.h"
#include "CurveHelpers.h"
#include "CurveHostCmd.h"
#include "CurveSettings.h"
#include "CurveTest.h"

namespace {

constexpr int kFormMode = 1;
constexpr int kSubCrvsMode = 2;
constexpr int kBoltMode = 3;
constexpr int kPickField = 1;
constexpr int kClearField = 2;
constexpr int kLengthField = 3;
constexpr int kColourField = 4;
constexpr double kSamePnt = 0.01;
constexpr double kSameSize = 0.01;
constexpr double kBalloonSize = 10.0;
// Not 2 pi: an arc whose length reaches 6.28 r counts as a full circle.
constexpr double kFullTurn = 6.28;
const char kForm[] = "Kv2DTo3DAddArc";
const char kCheckForm[] = "2DTo3DAddArcCheck1";
const char kCheckBolt[] = "2DTo3DAddArcCheck2";

// The bolt holes keep their length filter apart, off unless the user turned it on.
const char* LengthSetting() { return AddArcLaunchMode == kBoltMode ? kCheckBolt : kCheckForm; }

IdList VisibleCurves() {
  int n = 0, shown = 0;
  int* all = nullptr;
  int* visible = nullptr;
  cvxPartInqCurves(&n, &all);
  FilterVisibleEnts(1, &shown, &visible, &n, &all);
  cvxMemFree(all);
  return TakeIds(shown, visible);
}

double Length(int id) {
  double len = 0;
  return cvxCrvLen(id, &len) == 0 ? len : 0.0;
}

// The curve's own plane as an offset along its normal turned into the positive octant, so that
// circles drawn either way round in one plane compare equal.
double PlaneOffset(int id) {
  svxPoint n = GetCrvsPlaneNormal({id});
  n = {std::fabs(n.x), std::fabs(n.y), std::fabs(n.z)};
  return VecDot(n, ArcCenter(id));
}

struct Rgb {
  unsigned char r = 0, g = 0, b = 0;
  bool operator==(const Rgb&) const = default;
};
Rgb RgbOf(int id) {
  Rgb c;
  cvxEntRgbGet(id, &c.r, &c.g, &c.b);
  return c;
}

// What a seed arc asks of the curves of its size.
struct Size {
  double radius;
  bool fullOnly, sameColour, samePlane;
  Rgb colour;
  double plane;
};

bool Matches(const Size& s, int v) {
  if (std::fabs(GetCurveRadius(v) - s.radius) > kSameSize) return false;
  if (s.fullOnly && kFullTurn * s.radius > Length(v)) return false;
  if (s.sameColour && !(RgbOf(v) == s.colour)) return false;
  if (s.samePlane && std::fabs(PlaneOffset(v) - s.plane) > kSameSize) return false;
  return true;
}

void AddOnce(IdList& list, int id) {
  if (!IsInIntVector(list, id)) list.push_back(id);
}

void AddCentresToBoltPoints(const IdList& arcs) {
  for (int id : arcs) {
    const svxPoint c = ArcCenter(id);
    if (FindSamePnt(BoltPointList, c, kSamePnt) < 0) BoltPointList.push_back(c);
  }
}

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
      if (std::fabs(v - r) < kSameSize) ++count;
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

extern "C" int Kv2DTo3DAddArcInit(int) {
  gStateChild = 1;
  gvArcSeeds.clear();
  return 0;
}

extern "C" int Kv2DTo3DAddArcInitAft(int) {
  cvxItemStateSet(kForm, kColourField, 1, VgKv2DTo3DAddArcColCheck);
  VgKv2DTo3DAddArcCheck = AddArcLaunchMode == kBoltMode ? 0 : 1;
  RegReadSetting(LengthSetting(), VgKv2DTo3DAddArcCheck);
  RegWriteSetting(LengthSetting(), VgKv2DTo3DAddArcCheck);
  return cvxItemStateSet(kForm, kLengthField, 1, VgKv2DTo3DAddArcCheck);
}

extern "C" int Kv2DTo3DAddArcEO(int idData) {
  gSubFormDataId = idData;
  const IdList visible = VisibleCurves();
  const IdList pick = PickFieldIds(idData, kPickField);
  // Picks the last echo wrote back stay as they are; only new ones seed a size.
  IdList kept, fresh;
  IntersectIds(pick, gvPrevArcPicks, kept);
  SubtractIds(pick, gvPrevArcPicks, fresh);
  // A curve clicked again is in the pick twice; it stays in it once.
  IdList result = UniqueIds(kept);
  std::unordered_set<int> taken(result.begin(), result.end());
  const bool fullOnly = VgKv2DTo3DAddArcCheck != 0;
  for (int c : fresh) {
    if (taken.count(c)) continue;
    Size s{GetCurveRadius(c), fullOnly, VgKv2DTo3DAddArcColCheck != 0, VgKv2DTo3DAddArcPlaneCheck != 0, {}, 0.0};
    if (s.samePlane) s.plane = PlaneOffset(c);
    if (fullOnly && kFullTurn * s.radius > Length(c)) continue;
    if (s.sameColour) s.colour = RgbOf(c);
    AddOnce(gvSubSeeds, c);
    AddOnce(gvArcSeeds, c);
    if (s.radius < kSameSize) continue;
    for (int v : visible) {
      if (taken.count(v) || !Matches(s, v)) continue;
      result.push_back(v);
      taken.insert(v);
    }
  }
  SetPickField(idData, kPickField, result);
  gvPrevArcPicks = result;
  DrawSizeBalloons(gvArcSeeds, result);
  return 0;
}

extern "C" int Kv2DTo3DAddArcCb(char* /*form*/, int field, int /*value*/) {
  if (field == kClearField) {
    cvxDataDelUnHi(gSubFormDataId, kPickField);
    gvArcSeeds.clear();
    cvxEchoDraw();
  } else if (field == kLengthField) {
    RegWriteSetting(LengthSetting(), VgKv2DTo3DAddArcCheck);
  }
  return 0;
}

extern "C" int Kv2DTo3DAddArc(int idData) {
  const IdList picked = PickFieldIds(idData, kPickField);
  IdList joined;
  switch (AddArcLaunchMode) {
    case kFormMode:
      UnionIds(picked, gvExtCrvs, joined);
      gvExtCrvs = joined;
      break;
    case kSubCrvsMode:
      UnionIds(picked, gvSubCrvs, joined);
      gvSubCrvs = joined;
      break;
    default:
      AddCentresToBoltPoints(picked);
      break;
  }
  // Only the conversion form waits for this pick to end; the sub-curve picking is still open,
  // and the arc picking blanks nothing, so no curve needs showing again.
  if (AddArcLaunchMode == kFormMode) gStateChild = 0;
  AddArcLaunchMode = 0;
  return 0;
}

// Leaving without applying keeps the launch mode, so the bolt hole form knows nothing came back.
// The sub-curve picking is different: its echo waits while the mode is 2, and would wait for
// good with the arc picking gone.
extern "C" int Kv2DTo3DAddArcTerm(int) {
  if (AddArcLaunchMode == kFormMode) gStateChild = 0;
  if (AddArcLaunchMode == kSubCrvsMode) AddArcLaunchMode = 0;
  return 0;
}
