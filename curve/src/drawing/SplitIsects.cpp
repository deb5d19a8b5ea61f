#include "SplitIsects.h"

#include <algorithm>
#include <vector>

#include "BoxPairs.h"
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

// Curves whose boxes lie farther apart than this cannot meet: twice the host's contact
// tolerance, and a little more so that a gap of exactly that much is still tested.
constexpr double kPairMargin = 0.02 + 1e-6;

svxBndBox BoxOf(int id) {
  svxBndBox b;
  if (cvxEntBndBox(id, &b) != 0) cvxBndBoxInit2(&b);
  return b;
}

}  // namespace

std::vector<svxPoint> IntersectionPool(int count, const int* ids) {
  std::vector<svxPoint> pool;
  std::vector<svxBndBox> boxes(count > 0 ? count : 0);
  for (int i = 0; i < count; ++i) boxes[i] = BoxOf(ids[i]);
  // Only pairs whose boxes come near are asked, in the same i-then-j order as all pairs.
  const std::vector<std::vector<int>> near = OverlapNeighbours(boxes, kPairMargin);
  for (int i = 0; i < count; ++i)
    for (int j : near[i]) {
      if (j <= i) continue;
      int n = -1;
      svxPoint* pts = nullptr;
      if (cvxIsectCrvCrv(ids[i], ids[j], 1, &n, &pts) == 0 && pts) pool.insert(pool.end(), pts, pts + n);
      cvxMemFree(pts);
    }
  return pool;
}

namespace {

// The pool's points sorted along x, so that a curve asks only about the points near its box.
struct SortedPool {
  explicit SortedPool(const std::vector<svxPoint>& pool) : pool(pool) {
    for (size_t k = 0; k < pool.size(); ++k) byX.push_back(k);
    std::sort(byX.begin(), byX.end(), [&](size_t a, size_t b) { return pool[a].x < pool[b].x; });
  }
  // Indexes, in pool order, of the points inside the box widened by margin. A point outside
  // it lies off the curve for LocatePntOnCrv too, whose own box lies inside the host's.
  std::vector<size_t> Near(const svxBndBox& b, double margin) const {
    auto lo = std::lower_bound(byX.begin(), byX.end(), b.xMin - margin,
                               [&](size_t k, double x) { return pool[k].x < x; });
    std::vector<size_t> out;
    for (auto it = lo; it != byX.end() && pool[*it].x <= b.xMax + margin; ++it) {
      const svxPoint& p = pool[*it];
      if (p.y >= b.yMin - margin && p.y <= b.yMax + margin && p.z >= b.zMin - margin && p.z <= b.zMax + margin)
        out.push_back(*it);
    }
    std::sort(out.begin(), out.end());
    return out;
  }
  const std::vector<svxPoint>& pool;
  std::vector<size_t> byX;
};

void SplitOne(int id, const SortedPool& sorted, bool keepColor) {
  std::vector<svxPoint> cuts;
  for (size_t k : sorted.Near(BoxOf(id), 2 * kLocateTol)) {
    const svxPoint& p = sorted.pool[k];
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
  const SortedPool sorted(pool);
  for (int i = 0; i < count; ++i) SplitOne(ids[i], sorted, keepColor);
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
