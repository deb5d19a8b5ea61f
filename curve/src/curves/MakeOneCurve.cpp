/*
 * Joins picked curves and edges into one curve. When they already form a single chain they are
 * concatenated directly. Otherwise a start curve is chosen near a far corner of their common box,
 * WalkNearest orders the rest by nearest distance, blends bridge the gaps between neighbours, and
 * the lot is joined if it now forms one chain. The order matters twice: it decides which pairs are
 * blended and which curve the walk sets out from.
 */
#include "MakeOneCurve.h"

#include <algorithm>
#include <cstring>
#include <functional>
#include <cmath>

#include "CurveChain.h"
#include "CurveHelpers.h"
#include "CurveHostCmd.h"

namespace {

constexpr double kChainTol = 0.01;
constexpr double kCornerOffset = 1000.0;
constexpr double kStartBound = 100000.0;
constexpr double kWalkBound = 1000000.0;
constexpr double kGap = 0.1;
// Host boxes are widened by this before they bound a distance from below (mm).
constexpr double kBoxSlack = 0.01;

bool IsJoinableCurve(int cls) { return cls == 54 || cls == 56 || cls == 60 || cls == 62 || cls == 119; }

// A failed measurement returns the walk's bound. WalkNearest accepts a first candidate only
// strictly below that bound, so such a curve is not chosen.
double Distance(int a, int b) {
  double d = kWalkBound;
  if (cvxEntGetDistance(a, b, nullptr, nullptr, &d) != 0) return kWalkBound;
  return d;
}

// A lower bound for the distance between the boxes' contents: axes that overlap add 0, and the
// slack is taken off at the end. Gaps of 3, 4 and 0 give 5 - 0.01 = 4.99.
double BoxGap(const svxBndBox& a, const svxBndBox& b) {
  auto axis = [](double aMin, double aMax, double bMin, double bMax) {
    return std::max({0.0, bMin - aMax, aMin - bMax});
  };
  const double dx = axis(a.xMin, a.xMax, b.xMin, b.xMax), dy = axis(a.yMin, a.yMax, b.yMin, b.yMax),
               dz = axis(a.zMin, a.zMax, b.zMin, b.zMax);
  return std::max(0.0, std::sqrt(dx * dx + dy * dy + dz * dz) - kBoxSlack);
}

// Nearest end of a curve to r, the start first; the running minimum replaced only when
// strictly smaller.
void NearestEnd(int id, const svxPoint& r, double& best, int& bestId) {
  svxPoint s{}, e{};
  if (cvxEntEndPnt(id, &s, &e) != 0) return;
  for (const svxPoint& p : {s, e}) {
    const double d = cvxPntDist(&p, &r);
    if (d < best) {
      best = d;
      bestId = id;
    }
  }
}

// The array is handed to the caller, who frees it, whether or not the join happens. With more than
// one chain the curves and blends stay as separate entities.
void JoinIfOneChain(const IdList& ids, HostIdArray* array) {
  *array = ToHostArray(ids);
  std::vector<int> sizes;
  BuildCurveChains(sizes, static_cast<int>(ids.size()), *array, kChainTol);
  if (sizes.size() != 1) return;
  int n = 0;
  HostIdArray made = nullptr;
  ConcatCrvs(static_cast<int>(ids.size()), *array, &n, &made);
  cvxMemFree(made);
}

}  // namespace

IdList WalkNearest(const IdList& ids, int start) {
  const size_t n = ids.size();
  // A curve whose box cannot be read gets a boundless one. Its gap to the others is then 0, so it
  // is measured exactly instead of being skipped.
  std::vector<svxBndBox> boxes(n);
  for (size_t i = 0; i < n; ++i)
    if (cvxEntBndBox(ids[i], &boxes[i]) != 0) boxes[i] = {-1e300, 1e300, -1e300, 1e300, -1e300, 1e300};
  std::vector<char> visited(n, 0);
  IdList order;
  int current = -1;
  for (size_t i = 0; i < n; ++i)
    if (ids[i] == start) {
      current = static_cast<int>(i);
      break;
    }
  if (current < 0) return order;
  order.push_back(start);
  visited[current] = 1;
  std::vector<std::pair<double, int>> bounds;
  while (order.size() < n) {
    bounds.clear();
    for (size_t j = 0; j < n; ++j)
      if (!visited[j])
        bounds.push_back({BoxGap(boxes[current], boxes[j]), static_cast<int>(j)});
    if (bounds.empty()) break;
    // Exact distances only while a box can still beat the best; ties go to the earlier curve.
    // A heap hands out the bounds smallest first without sorting those never reached.
    std::make_heap(bounds.begin(), bounds.end(), std::greater<>());
    double best = kWalkBound;
    int next = -1;
    for (auto end = bounds.end(); end != bounds.begin(); --end) {
      // Moves the smallest remaining bound to end - 1, and the loop then shrinks the heap by that
      // one element.
      std::pop_heap(bounds.begin(), end, std::greater<>());
      const auto [bound, j] = *(end - 1);
      // The bounds only grow from here, so no later curve can be nearer. With best = 5.0 a bound
      // of 4.99 is still measured and one of 5.2 ends the search. An equal bound goes on, as it
      // may hide a tie.
      if (bound > best) break;
      const double d = Distance(ids[current], ids[j]);
      if (d < best || (d == best && next >= 0 && j < next)) {
        best = d;
        next = j;
      }
    }
    if (next < 0) break;  // nothing within the bound: the walk ends here
    visited[next] = 1;
    order.push_back(ids[next]);
    current = next;
  }
  return order;
}

extern "C" int KvMakeOneCurve(int idData) {
  int display = 1;
  cvxDispState(0, &display);
  int count = 0;
  int* picked = nullptr;
  HostIdArray a = nullptr, b = nullptr;
  IdList work;
  if (cvxDataGetEnts(idData, 1, &count, &picked) == 0)
    for (int i = 0; i < count; ++i) {
      const int cls = cvxEntClassNum(picked[i]);
      if (cls == 46) {
        // An entity of this class is not joined itself: its curve record is made into a new curve,
        // and that copy goes into the work list.
        svxCurve rec{};
        int made = 0;
        if (cvxPartInqCurve(picked[i], 0, &rec) == 0 && cvxPartCurve(&rec, &made) == 0) {
          cvxEntColorSet(2, 1, &made);
          work.push_back(made);
        }
        cvxCurveFree(&rec);
      } else if (IsJoinableCurve(cls)) {
        work.push_back(picked[i]);
      }
    }
  if (!work.empty()) {
    a = ToHostArray(work);
    std::vector<int> sizes;
    BuildCurveChains(sizes, static_cast<int>(work.size()), a, kChainTol);
    if (sizes.size() == 1) {
      int n = 0;
      HostIdArray made = nullptr;
      ConcatCrvs(static_cast<int>(work.size()), a, &n, &made);
      cvxMemFree(made);
    } else {
      svxBndBox box{};
      GetEntsBndBox(static_cast<int>(work.size()), a, &box);
      // For a box reaching to x = 500 and y = 300 the reference point lies at (1500, 1300), so the
      // start is the curve with an end nearest to that corner.
      const svxPoint r{box.xMax + kCornerOffset, box.yMax + kCornerOffset, box.zMax};
      double best = kStartBound;
      int start = 0;
      for (int id : work) NearestEnd(id, r, best, start);
      IdList ends;
      bool startHeadsChain = false;
      for (int k = 0; k < static_cast<int>(sizes.size()); ++k) {
        IdList chain;
        if (GetChainIds(k, chain, sizes, a) != 0 || chain.empty()) continue;
        ends.push_back(chain.front());
        if (chain.size() > 1) ends.push_back(chain.back());
        startHeadsChain = startHeadsChain || chain.front() == start;
      }
      if (!startHeadsChain) {
        // The start lies inside a chain or at its back, so the choice is repeated among the chain
        // ends alone. Without resetting best, no end could be strictly nearer than the one already
        // found.
        best = kStartBound;
        for (int id : ends) NearestEnd(id, r, best, start);
      }
      IdList order = start ? WalkNearest(work, start) : IdList{};
      // When the first curve touches both the second and the third, it belongs between them: A, B,
      // C becomes B, A, C.
      if (order.size() > 2 && Distance(order[0], order[1]) < kGap && Distance(order[0], order[2]) < kGap)
        std::swap(order[0], order[1]);
      IdList blends;
      for (size_t i = 1; i < order.size(); ++i) {
        // Neighbours within 0.1 of each other get no blend. A failed distance reads as a large
        // gap, so a blend is still tried.
        if (order[i - 1] == 0 || order[i] == 0 || !(Distance(order[i - 1], order[i]) > kGap)) continue;
        int blend = 0;
        if (BlendTwoCrvs(order[i - 1], order[i], &blend) == 0) blends.push_back(blend);
      }
      IdList join = order;
      join.insert(join.end(), blends.begin(), blends.end());
      if (!join.empty()) JoinIfOneChain(join, &b);
    }
  }
  cvxDispState(1, display);
  cvxMemFree(picked);
  cvxMemFree(a);
  cvxMemFree(b);
  return 0;
}
