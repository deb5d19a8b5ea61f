#include "SplitIsects.h"

#include <algorithm>
#include <vector>

#include "CopyKeepColor.h"
#include "CurveTest.h"
#include "CurveHelpers.h"
#include "CurveNetwork.h"
#include "IdFrame.h"
#include "ostrel.h"

namespace {

constexpr double kLocateTol = 0.01;
constexpr double kArcFitTol = 0.0254;
constexpr double kTwoPi = 6.28318530718;

// Every crossing of every pair, in pair order; a point met by several pairs is there once per pair.
std::vector<svxPoint> IntersectionPool(int count, const int* ids) {
  std::vector<svxPoint> pool;
  for (int i = 0; i < count; ++i)
    for (int j = i + 1; j < count; ++j) {
      int n = -1;
      svxPoint* pts = nullptr;
      if (cvxIsectCrvCrv(ids[i], ids[j], 1, &n, &pts) == 0 && pts) pool.insert(pool.end(), pts, pts + n);
      cvxMemFree(pts);
    }
  return pool;
}

void SplitOne(int id, const std::vector<svxPoint>& pool, bool keepColor) {
  std::vector<svxPoint> cuts;
  for (const svxPoint& p : pool) {
    const double t = LocatePntOnCrv(id, p, kLocateTol);
    if (t > 0.0 && t < 1.0) cuts.push_back(p);
  }
  if (cuts.empty()) return;
  // An open arc is also cut at its own start, so that its pieces begin at the crossings.
  const double r = GetCrvArcRadius(id, nullptr, kArcFitTol);
  double len = 0.0;
  cvxCrvLen(id, &len);
  if (r > 0.01 && r < 1000.0 && kTwoPi * r > len + 0.1) {
    svxPoint s{}, e{};
    cvxEntEndPnt(id, &s, &e);
    cuts.push_back(s);
  }
  auto* pts = static_cast<svxPoint*>(cvxMemAlloc(int(cuts.size() * sizeof(svxPoint))));
  std::copy(cuts.begin(), cuts.end(), pts);
  if (keepColor) SetDispColorOfCurve(id);
  int pieceCount = -1;
  int* pieces = nullptr;
  cvxPartCrvSplitAtPnts(id, int(cuts.size()), pts, &pieceCount, &pieces);
  cvxMemFree(pieces);
  cvxMemFree(pts);
}

void SplitAll(int count, const int* ids, int* outCount, HostIdArray* outIds, bool keepColor, bool handBack) {
  if (count < 0 || (count > 0 && !ids)) count = 0;
  const std::vector<svxPoint> pool = IntersectionPool(count, ids);
  const int start = cvxOpCount();
  int saved = 1;
  if (keepColor) cvxDispColorGet(1, &saved);
  for (int i = 0; i < count; ++i) SplitOne(ids[i], pool, keepColor);
  if (keepColor) cvxDispColorSet(1, saved);
  if (!handBack) return;
  IdList result;
  for (int i = 0; i < count; ++i)
    if (cvxEntExists(ids[i], cvxEntClassNum(ids[i])) && !IsInIntVector(result, ids[i])) result.push_back(ids[i]);
  int n = 0;
  int* made = nullptr;
  cvxEntNewList(start, -1, &n, &made);
  for (int k = 0; k < n; ++k)
    if (!IsInIntVector(result, made[k])) result.push_back(made[k]);
  cvxMemFree(made);
  if (outCount) *outCount = int(result.size());
  if (outIds) IdsToHostArray(std::move(result), outIds);
}

}  // namespace

void SplitCrvsAtIsects(int count, const int* ids) { SplitAll(count, ids, nullptr, nullptr, true, false); }

void SplitCrvsAtIsectsB(int count, const int* ids, int* outCount, HostIdArray* outIds) {
  SplitAll(count, ids, outCount, outIds, false, true);
}

void SplitCrvsAtIsects2(int count, const int* ids, int* outCount, HostIdArray* outIds, bool keepColor) {
  if (!keepColor) return SplitCrvsAtIsectsB(count, ids, outCount, outIds);
  SplitAll(count, ids, outCount, outIds, true, true);
}
