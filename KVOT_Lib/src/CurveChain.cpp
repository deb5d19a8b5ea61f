#include "CurveChain.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <unordered_map>

#include "BoxRound.h"

namespace {

constexpr double kBoxMargin = 1.0;
constexpr double kFarthestJoint = 100000.0;

// The curves of one chaining run: end points and boxes read once, and a grid of end points so
// that each growth step looks only at curves whose ends lie near the free point. The nearest
// candidate within tol is the same one a scan over every remaining curve would pick.
class ChainSet {
 public:
  ChainSet(const int* ids, int n, double tol) : ids_(ids, ids + n), tol_(tol), taken_(n, 0) {
    start_.resize(n);
    end_.resize(n);
    box_.resize(n);
    cell_ = std::max(std::min(tol, kFarthestJoint), 1e-3);
    for (int i = 0; i < n; ++i) {
      cvxEntEndPnt(ids_[i], &start_[i], &end_[i]);
      GetEntsBndBox(1, &ids_[i], &box_[i], nullptr);
      grid_[Key(start_[i])].push_back(i);
      const uint64_t ke = Key(end_[i]);
      if (ke != Key(start_[i])) grid_[ke].push_back(i);
    }
  }

  bool Taken(int i) const { return taken_[i] != 0; }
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
  int64_t Cell(double v) const { return static_cast<int64_t>(std::floor(v / cell_)); }
  static uint64_t Pack(int64_t x, int64_t y, int64_t z) {
    return (static_cast<uint64_t>(x) * 73856093u) ^ (static_cast<uint64_t>(y) * 19349663u) ^
           (static_cast<uint64_t>(z) * 83492791u);
  }
  uint64_t Key(const svxPoint& p) const { return Pack(Cell(p.x), Cell(p.y), Cell(p.z)); }

  std::vector<int> GrowSide(int seed, svxPoint free) {
    std::vector<int> side;
    int current = seed;
    for (int round = 0; round < Size(); ++round) {
      double bestD = kFarthestJoint;
      int best = -1;
      Visit(free, [&](int j) {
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

  // Calls f once for every curve with an end in the cells around p within tol.
  template <class F>
  void Visit(const svxPoint& p, F&& f) {
    if (tol_ < 0) return;
    const double r = std::min(tol_, kFarthestJoint);
    ++visit_;
    if (seen_.size() < ids_.size()) seen_.assign(ids_.size(), 0);
    for (int64_t x = Cell(p.x - r); x <= Cell(p.x + r); ++x)
      for (int64_t y = Cell(p.y - r); y <= Cell(p.y + r); ++y)
        for (int64_t z = Cell(p.z - r); z <= Cell(p.z + r); ++z) {
          auto it = grid_.find(Pack(x, y, z));
          if (it == grid_.end()) continue;
          for (int j : it->second)
            if (seen_[j] != visit_) {
              seen_[j] = visit_;
              f(j);
            }
        }
  }

  std::vector<int> ids_;
  double tol_;
  double cell_;
  std::vector<char> taken_;
  std::vector<svxPoint> start_, end_;
  std::vector<svxBndBox> box_;
  std::unordered_map<uint64_t, std::vector<int>> grid_;
  std::vector<unsigned> seen_;
  unsigned visit_ = 0;
};

}  // namespace

bool ChainCurvesByEnds(IdList ids, std::vector<int>& used, IdList& chain, double tol) {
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

int GetChainIds(int k, IdList& out, std::vector<int> sizes, const int* ids) {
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
  ChainCurvesByEnds(chain, used, built, tol);
  const size_t m = built.size();
  auto dist = [](svxPoint a, svxPoint b) { return cvxPntDist(&a, &b); };
  svxPoint s0, e0;
  cvxEntEndPnt(chain[0], &s0, &e0);
  if (m == 1) {
    if (dist(s0, e0) < tol) return true;
    *start = s0;
    *end = e0;
    return false;
  }
  if (m == 2) {
    svxPoint s1, e1;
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
    svxPoint s, e, ns, ne;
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
