/*
 * Judges curves purely by how their end points meet, within a tolerance on each axis.
 * CollectEndPnts lays the ends out in pairs and MeetingCounts counts, for each end, the ends at
 * the same place. IsClosedChain reads those counts directly, while RemoveDanglingCrvs uses them to
 * start a work list and lowers them as curves drop out. RemoveDanglingCrvArray wraps the removal
 * for plain id arrays.
 */
#include "DanglingCrvs.h"

#include <algorithm>
#include <cmath>
#include <numeric>

#include "ostrel.h"

namespace {


// Meeting counts of every end (own entry included), found through the ends sorted by x so that
// only ends within tol in x are compared.
std::vector<int> MeetingCounts(const std::vector<svxPoint>& pts, const std::vector<char>& alive, double tol) {
  std::vector<int> order;
  // Ends 2c and 2c + 1 belong to curve c, so halving an end's index gives its curve.
  for (size_t i = 0; i < pts.size(); ++i)
    if (alive[i / 2]) order.push_back(int(i));
  std::sort(order.begin(), order.end(), [&](int a, int b) { return pts[a].x < pts[b].x; });
  std::vector<int> counts(pts.size(), 0);
  for (size_t k = 0; k < order.size(); ++k) {
    const svxPoint& p = pts[order[k]];
    // Starting at k counts the end itself once; a later match raises both ends, so no pair needs a
    // second comparison.
    for (size_t m = k; m < order.size() && pts[order[m]].x - p.x <= tol; ++m)
      if (SamePnt(p, pts[order[m]], tol)) {
        ++counts[order[k]];
        if (m != k) ++counts[order[m]];
      }
  }
  return counts;
}

}  // namespace

bool SamePnt(const svxPoint& a, const svxPoint& b, double tol) {
  return std::fabs(a.x - b.x) <= tol && std::fabs(a.y - b.y) <= tol && std::fabs(a.z - b.z) <= tol;
}

void CollectEndPnts(const IdList& curves, std::vector<svxPoint>& out) {
  out.clear();
  out.reserve(curves.size() * 2);
  for (int id : curves) {
    svxPoint s{}, e{};
    cvxEntEndPnt(id, &s, &e);
    out.push_back(s);
    out.push_back(e);
  }
}

bool IsClosedChain(const IdList& curves, double tol) {
  if (curves.empty()) return true;
  std::vector<svxPoint> pts;
  CollectEndPnts(curves, pts);
  const std::vector<int> counts = MeetingCounts(pts, std::vector<char>(curves.size(), 1), tol);
  // A count of 2 is the end itself plus one other. A junction of three ends gives 3 and fails,
  // while a single closed curve passes because its own two ends meet.
  return std::all_of(counts.begin(), counts.end(), [](int c) { return c == 2; });
}

// The end points are read once; each removal only lowers the counts of the ends it met, so
// the order-free result is the same as rescanning from the start after every removal.
void RemoveDanglingCrvs(IdList& curves, double tol) {
  if (curves.empty()) return;
  std::vector<svxPoint> pts;
  CollectEndPnts(curves, pts);
  const size_t n = curves.size();
  std::vector<char> alive(n, 1);
  std::vector<int> counts = MeetingCounts(pts, alive, tol);
  std::vector<int> order(pts.size());
  std::iota(order.begin(), order.end(), 0);
  std::sort(order.begin(), order.end(), [&](int a, int b) { return pts[a].x < pts[b].x; });
  std::vector<size_t> rank(pts.size());
  // The inverse of order: it tells where an end stands in the x sorting, so its neighbours can be
  // searched from there.
  for (size_t k = 0; k < order.size(); ++k) rank[order[k]] = k;

  std::vector<size_t> work;
  for (size_t i = 0; i < n; ++i)
    if (counts[2 * i] < 2 || counts[2 * i + 1] < 2) work.push_back(i);
  while (!work.empty()) {
    const size_t i = work.back();
    work.pop_back();
    // A curve can be queued more than once, for instance through each of its ends.
    if (!alive[i]) continue;
    alive[i] = 0;
    for (int end : {int(2 * i), int(2 * i + 1)}) {
      const svxPoint& p = pts[end];
      const size_t r = rank[end];
      auto touch = [&](size_t k) {
        const int other = order[k];
        if (other / 2 == int(i) || !alive[other / 2] || !SamePnt(p, pts[other], tol)) return;
        // In an open chain A-B-C, removing A lowers B's shared end from 2 to 1 and queues B, which
        // in turn frees C; in a closed loop nothing is ever queued.
        if (--counts[other] < 2) work.push_back(size_t(other / 2));
      };
      for (size_t k = r + 1; k < order.size() && pts[order[k]].x - p.x <= tol; ++k) touch(k);
      for (size_t k = r; k-- > 0 && p.x - pts[order[k]].x <= tol;) touch(k);
    }
  }
  IdList kept;
  for (size_t i = 0; i < n; ++i)
    if (alive[i]) kept.push_back(curves[i]);
  curves.swap(kept);
}

void RemoveDanglingCrvArray(int count, const int* ids, double tol, int* outCount, HostIdArray* outIds) {
  IdList list;
  if (count > 0 && ids) list.assign(ids, ids + count);
  RemoveDanglingCrvs(list, tol);
  if (outCount) *outCount = int(list.size());
  // An empty result sets the count but leaves *outIds as the caller had it.
  if (list.empty() || !outIds) return;
  *outIds = static_cast<int*>(cvxMemAlloc(int(list.size() * sizeof(int))));
  std::copy(list.begin(), list.end(), *outIds);
}
