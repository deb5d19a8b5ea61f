#include "CurveChain.h"

#include <algorithm>
#include <cmath>

#include "BoxPairs.h"
#include "BoxRound.h"
#include "ChainCommon.h"
#include "PointGrid.h"

namespace {

constexpr double kBoxMargin = 1.0;
constexpr double kFarthestJoint = 100000.0;

// The curves of one chaining run: end points and boxes read once, and a grid of end points so
// that each growth step looks only at curves whose ends lie near the free point. The nearest
// candidate within tol is the same one a scan over every remaining curve would pick.
class ChainSet {
 public:
  ChainSet(const int* ids, int n, double tol)
      : ids_(ids, ids + n), tol_(tol), taken_(n, 0), grid_(std::min(tol, kFarthestJoint)) {
    start_.resize(n);
    end_.resize(n);
    box_.resize(n);
    for (int i = 0; i < n; ++i) {
      start_[i] = end_[i] = svxPoint{0, 0, 0};
      cvxEntEndPnt(ids_[i], &start_[i], &end_[i]);
      GetEntsBndBox(1, &ids_[i], &box_[i], nullptr);
      grid_.Add(start_[i], i);
      grid_.Add(end_[i], i);
    }
  }

  bool Taken(int i) const { return taken_[i] != 0; }
  void SetTaken(int i, bool taken) { taken_[i] = taken ? 1 : 0; }
  // Calls f(j) for every curve left over with an end that may lie within tol of an end of i.
  template <class F>
  void NearEnds(int i, F&& f) {
    const double reach = std::min(tol_, kFarthestJoint);
    for (const svxPoint& p : {start_[i], end_[i]})
      grid_.Visit(p, reach, [&](int j) {
        if (!taken_[j]) f(j);
      });
  }
  int Size() const { return static_cast<int>(ids_.size()); }
  int Id(int i) const { return ids_[i]; }

  // Takes the seed and every curve that joins it at either end; positions in chain order.
  std::vector<int> Grow(int seed) {
    taken_[seed] = 1;
    std::vector<int> front = GrowSide(seed, start_[seed]);
    std::vector<int> back = GrowSide(seed, end_[seed]);
    std::vector<int> chain(front.rbegin(), front.rend());
    chain.push_back(seed);
    chain.insert(chain.end(), back.begin(), back.end());
    return chain;
  }

 private:
  std::vector<int> GrowSide(int seed, svxPoint free) {
    std::vector<int> side;
    int current = seed;
    const double reach = std::min(tol_, kFarthestJoint);
    for (int round = 0; round < Size(); ++round) {
      double bestD = kFarthestJoint;
      int best = -1;
      grid_.Visit(free, reach, [&](int j) {
        if (taken_[j] || !IsBoxOverlap(box_[current], box_[j], kBoxMargin)) return;
        const double d = std::min(cvxPntDist(&free, &start_[j]), cvxPntDist(&free, &end_[j]));
        if (d < bestD || (d == bestD && best >= 0 && j < best)) {
          bestD = d;
          best = j;
        }
      });
      if (best < 0 || bestD > tol_) break;
      taken_[best] = 1;
      side.push_back(best);
      free = cvxPntDist(&free, &start_[best]) <= cvxPntDist(&free, &end_[best]) ? end_[best] : start_[best];
      current = best;
    }
    return side;
  }

  std::vector<int> ids_;
  double tol_;
  std::vector<char> taken_;
  std::vector<svxPoint> start_, end_;
  std::vector<svxBndBox> box_;
  PointGrid grid_;
};

ChainCurvesFunc gPluginChainer = nullptr;

// The chaining rule in force: the plug-in's when it gave one.
bool Chain(const IdList& ids, std::vector<int>& used, IdList& chain, double tol) {
  return gPluginChainer ? gPluginChainer(ids, used, chain, tol) : ChainByCommonRule(ids, used, chain, tol);
}

// Chains with a plug-in's rule: repeatedly from the first curve left over, as the rule is
// defined, without handing it every curve left over each time (a drawing of many short chains
// would then cost the square of its size). The common rule foresees the chain; the plug-in's
// rule gets that chain and every curve left over with an end near one of its ends, in their
// order. A step of the rule only looks at curves with an end near the free end, so while every
// curve it takes was foreseen it chooses as it would among all the curves left: its chain is
// the same. Should it take one that was not, the foreseen set grows by its chain and it runs
// again.
bool BuildChainsWithPluginRule(std::vector<int>& sizes, int count, int* ids, double tol) {
  ChainSet set(ids, count, tol);
  const IdList input(ids, ids + count);
  std::vector<char> taken(count, 0), inSub(count, 0), foreseen(count, 0);
  int written = 0;
  for (int seed = 0; seed < count; ++seed) {
    if (taken[seed]) continue;
    std::vector<int> ahead = set.Grow(seed);
    for (int i : ahead) set.SetTaken(i, false);
    IdList chain;
    std::vector<int> used, sub;
    for (;;) {
      for (int i : ahead) foreseen[i] = 1;
      sub.clear();
      auto join = [&](int i) {
        if (!inSub[i]) {
          inSub[i] = 1;
          sub.push_back(i);
        }
      };
      for (int i : ahead) {
        join(i);
        set.NearEnds(i, join);
      }
      std::sort(sub.begin(), sub.end());
      IdList subIds;
      for (int i : sub) subIds.push_back(input[i]);
      used.clear();
      chain.clear();
      Chain(subIds, used, chain, tol);
      std::vector<int> outside;
      for (size_t k = 0; k < sub.size() && k < used.size(); ++k)
        if (used[k] && !foreseen[sub[k]]) outside.push_back(sub[k]);
      for (int i : sub) inSub[i] = 0;
      if (outside.empty()) break;
      ahead.insert(ahead.end(), outside.begin(), outside.end());
    }
    for (int i : ahead) foreseen[i] = 0;
    taken[seed] = 1;
    set.SetTaken(seed, true);
    for (size_t k = 0; k < sub.size() && k < used.size(); ++k)
      if (used[k]) {
        taken[sub[k]] = 1;
        set.SetTaken(sub[k], true);
      }
    if (chain.empty()) chain.push_back(input[seed]);
    int size = 0;
    for (int id : chain)
      if (written < count) {
        ids[written++] = id;
        ++size;
      }
    sizes.push_back(size);
  }
  return !sizes.empty();
}

}  // namespace

void SetChainCurvesFunc(ChainCurvesFunc func) { gPluginChainer = func; }

bool ChainByCommonRule(const IdList& ids, std::vector<int>& used, IdList& chain, double tol) {
  if (ids.empty()) return false;
  ChainSet set(ids.data(), static_cast<int>(ids.size()), tol);
  const std::vector<int> order = set.Grow(0);
  chain.clear();
  for (int i : order) chain.push_back(set.Id(i));
  used.assign(ids.size(), 0);
  for (int i = 0; i < set.Size(); ++i) used[i] = set.Taken(i) ? 1 : 0;
  return true;
}

bool BuildCurveChains(std::vector<int>& sizes, int count, int* ids, double tol) {
  sizes.clear();
  if (count < 1) return false;
  if (gPluginChainer) return BuildChainsWithPluginRule(sizes, count, ids, tol);
  // One set for the whole run: seeding each chain with the first curve not yet taken is the
  // same as chaining the remaining list again, without re-reading it per chain.
  ChainSet set(ids, count, tol);
  int written = 0;
  for (int seed = 0; seed < count; ++seed) {
    if (set.Taken(seed)) continue;
    const std::vector<int> chain = set.Grow(seed);
    sizes.push_back(static_cast<int>(chain.size()));
    for (int i : chain) ids[written++] = set.Id(i);
  }
  return !sizes.empty();
}

int GetChainIds(int k, IdList& out, const std::vector<int>& sizes, const int* ids) {
  if (k < 0 || k >= static_cast<int>(sizes.size())) return 1;
  int offset = 0;
  for (int i = 0; i < k; ++i) offset += sizes[i];
  out.assign(ids + offset, ids + offset + sizes[k]);
  return 0;
}

bool IsChainClosed(IdList chain, svxPoint* start, svxPoint* end, double tol) {
  if (chain.empty()) return false;
  svxPoint ignored;
  if (!start) start = &ignored;
  if (!end) end = &ignored;
  std::vector<int> used;
  IdList built;
  Chain(chain, used, built, tol);
  const size_t m = built.size();
  auto dist = [](svxPoint a, svxPoint b) { return cvxPntDist(&a, &b); };
  // A curve whose ends cannot be read counts as one that closes on itself: nothing to mark.
  svxPoint s0{0, 0, 0}, e0{0, 0, 0};
  cvxEntEndPnt(chain[0], &s0, &e0);
  if (m == 1) {
    if (dist(s0, e0) < tol) return true;
    *start = s0;
    *end = e0;
    return false;
  }
  if (m == 2) {
    svxPoint s1 = s0, e1 = s0;
    cvxEntEndPnt(chain[1], &s1, &e1);
    const bool startTouches = dist(s0, s1) < tol || dist(s0, e1) < tol;
    const bool endTouches = dist(e0, s1) < tol || dist(e0, e1) < tol;
    if (startTouches && endTouches) return true;
    if (startTouches) {
      *start = e0;
      *end = dist(s0, s1) < tol ? e1 : s1;
    } else {
      *start = s0;
      *end = dist(e0, s1) < tol ? e1 : s1;
    }
    return false;
  }
  // The free end of a curve at a chain's end: the end that does not touch its neighbour.
  auto freeEnd = [&](int curve, int neighbour) {
    svxPoint s{0, 0, 0}, e{0, 0, 0}, ns{0, 0, 0}, ne{0, 0, 0};
    cvxEntEndPnt(curve, &s, &e);
    cvxEntEndPnt(neighbour, &ns, &ne);
    return dist(s, ns) > tol && dist(s, ne) > tol ? s : e;
  };
  const svxPoint a = freeEnd(chain[0], chain[1]);
  const svxPoint b = freeEnd(chain[m - 1], chain[m - 2]);
  if (dist(a, b) < tol) return true;
  *start = a;
  *end = b;
  return false;
}

bool CheckClosedLoops(const IdList& ids, double tol) {
  if (ids.empty()) return true;
  int first[1] = {ids[0]};
  std::vector<int> sizes;
  BuildCurveChains(sizes, 1, first, tol);
  for (int k = 0; k < static_cast<int>(sizes.size()); ++k) {
    IdList chain;
    if (GetChainIds(k, chain, sizes, first) != 0) continue;
    svxPoint s, e;
    if (!IsChainClosed(chain, &s, &e, tol)) return false;
  }
  return true;
}
