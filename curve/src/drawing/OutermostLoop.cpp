#include "OutermostLoop.h"

#include <algorithm>
#include <cmath>
#include <vector>

#include "BoxRound.h"
#include "CurveChain.h"
#include "CurveTest.h"
#include "CurveHelpers.h"
#include "DanglingCrvs.h"
#include "OuterContour.h"
#include "ostrel.h"

namespace {

constexpr double kGrow = 5.0;
// A hit lies on the probe within the host's tolerance: its distance from the probe's start
// differs from its place along the probe's axis by less than this.
constexpr double kHitSlack = 0.1;
constexpr double kTwoPi = 6.28318530718;


svxPoint PointAt(int id, bool atEnd) {
  double t0 = 0.0, t1 = 0.0;
  cvxCrvParam(id, &t0, &t1);
  svxPoint p{};
  cvxCrvEval(id, atEnd ? t1 : t0, &p, nullptr);
  return p;
}

bool BoxesMeet(const svxBndBox& a, const svxBndBox& b, double margin) {
  return a.xMin <= b.xMax + margin && b.xMin <= a.xMax + margin && a.yMin <= b.yMax + margin &&
         b.yMin <= a.yMax + margin && a.zMin <= b.zMax + margin && b.zMin <= a.zMax + margin;
}

bool IsFullCircle(int id) {
  const double r = GetCrvArcRadius(id, nullptr, 0.0254);
  double len = 0.0;
  cvxCrvLen(id, &len);
  return r > 0.01 && r < 1000.0 && len + 0.1 > kTwoPi * r;
}

// The chains of a list as the chain builder groups them.
std::vector<IdList> Chains(const IdList& curves, double tol) {
  std::vector<IdList> out;
  if (curves.empty()) return out;
  std::vector<int> ids(curves);
  std::vector<int> sizes;
  BuildCurveChains(sizes, int(ids.size()), ids.data(), tol);
  for (int k = 0; k < int(sizes.size()); ++k) {
    IdList chain;
    if (GetChainIds(k, chain, sizes, ids.data()) == 0 && !chain.empty()) out.push_back(chain);
  }
  return out;
}

// The boxes sorted into bins across one axis, so that a probe along the other axis meets only
// the boxes of the bins it passes through.
class AxisBins {
 public:
  AxisBins(const std::vector<svxBndBox>& boxes, bool yAxis, double margin) : y_(yAxis) {
    lo_ = 1e300;
    double hi = -1e300;
    for (const svxBndBox& b : boxes) lo_ = std::min(lo_, Min(b) - margin), hi = std::max(hi, Max(b) + margin);
    const size_t count = std::max<size_t>(1, static_cast<size_t>(std::sqrt(double(boxes.size()))));
    width_ = hi > lo_ ? (hi - lo_) / count : 1.0;
    bins_.resize(count);
    for (size_t j = 0; j < boxes.size(); ++j)
      for (size_t k = Bin(Min(boxes[j]) - margin); k <= Bin(Max(boxes[j]) + margin); ++k) bins_[k].push_back(int(j));
  }
  // The boxes of the bin that holds v (each box lies in every bin its widened extent meets).
  const std::vector<int>& At(double v) const { return bins_[Bin(v)]; }

 private:
  double Min(const svxBndBox& b) const { return y_ ? b.yMin : b.xMin; }
  double Max(const svxBndBox& b) const { return y_ ? b.yMax : b.xMax; }
  size_t Bin(double v) const {
    if (!(v > lo_)) return 0;
    return std::min(bins_.size() - 1, static_cast<size_t>((v - lo_) / width_));
  }
  bool y_;
  double lo_ = 0, width_ = 1;
  std::vector<std::vector<int>> bins_;
};

}  // namespace

void GetChainOpenEnds(const IdList& chain, svxPoint& first, svxPoint& last) {
  if (chain.empty()) return;
  first = PointAt(chain.front(), false);
  last = PointAt(chain.back(), true);
  if (chain.size() == 1) return;
  std::vector<svxPoint> pts;
  CollectEndPnts(chain, pts);
  auto openEnd = [&](int id, svxPoint& out) {
    svxPoint s{}, e{};
    cvxEntEndPnt(id, &s, &e);
    int cs = 0, ce = 0;
    for (const svxPoint& p : pts) cs += SamePnt(p, s, 0.01), ce += SamePnt(p, e, 0.01);
    if (cs < 2) out = s;
    if (ce < 2) out = e;
  };
  openEnd(chain.front(), first);
  openEnd(chain.back(), last);
}

IdList FindOutermostLoop(IdList curves, double tol) {
  const size_t n = curves.size();
  if (n == 0) return {};
  svxBndBox view = GetEntVecBndBox(curves, nullptr);
  view.xMin -= kGrow, view.xMax += kGrow, view.yMin -= kGrow, view.yMax += kGrow;
  std::vector<svxBndBox> boxes(n);
  for (size_t j = 0; j < n; ++j) GetCurveBndBox(curves[j], &boxes[j], nullptr);

  // A probe runs along x at one y, or along y at one x; the boxes it may meet are in one bin.
  const AxisBins byY(boxes, true, 1.0), byX(boxes, false, 1.0);
  std::vector<int> mark(n, -1);
  IdList probes;
  for (size_t i = 0; i < n; ++i) {
    svxPoint s{}, e{};
    cvxEntEndPnt(curves[i], &s, &e);
    double t0 = 0.0, t1 = 0.0;
    cvxCrvParam(curves[i], &t0, &t1);
    svxPoint m{};
    cvxCrvEval(curves[i], t0 + 0.5 * (t1 - t0), &m, nullptr);
    svxPoint d{e.x - s.x, e.y - s.y, e.z - s.z};
    const double len = std::sqrt(d.x * d.x + d.y * d.y + d.z * d.z);
    if (len > 1e-7) d = {d.x / len, d.y / len, d.z / len};
    svxPoint a{}, b{};
    if (std::fabs(d.y) > std::fabs(d.x))
      a = {view.xMin, m.y, m.z}, b = {view.xMax, m.y, m.z};
    else
      a = {m.x, view.yMin, m.z}, b = {m.x, view.yMax, m.z};
    int probe = 0;
    cvxPartLine2pt(&a, &b, &probe);
    svxBndBox pbox{};
    GetCurveBndBox(probe, &pbox, nullptr);
    // The nearest and the farthest hit along the probe. Curves are asked in the order their
    // boxes could hold the answer and the asking stops once no box can beat the hit found; a
    // tie goes to the curve listed first, as a scan of every curve in list order decides.
    const bool alongX = std::fabs(d.y) > std::fabs(d.x);
    struct Candidate {
      int j;
      double lo, hi;  // bounds of a hit's distance from a
    };
    std::vector<Candidate> cands;
    for (int jj : alongX ? byY.At(m.y) : byX.At(m.x)) {
      const size_t j = static_cast<size_t>(jj);
      if (!BoxesMeet(boxes[j], pbox, 1.0)) continue;
      const double from = alongX ? a.x : a.y;
      const double lo = (alongX ? boxes[j].xMin : boxes[j].yMin) - from;
      const double hi = (alongX ? boxes[j].xMax : boxes[j].yMax) - from;
      cands.push_back({int(j), std::max(0.0, lo) - kHitSlack, hi + kHitSlack});
    }
    std::vector<std::vector<double>> hits(cands.size());
    std::vector<char> asked(cands.size(), 0);
    auto hitsOf = [&](size_t c) -> const std::vector<double>& {
      if (!asked[c]) {
        asked[c] = 1;
        int count = -1;
        svxPoint* pts = nullptr;
        if (cvxIsectCrvCrv(probe, curves[cands[c].j], 1, &count, &pts) == 0 && pts)
          for (int k = 0; k < count; ++k) hits[c].push_back(cvxPntDist(&pts[k], &a));
        cvxMemFree(pts);
      }
      return hits[c];
    };
    std::vector<size_t> order(cands.size());
    for (size_t c = 0; c < order.size(); ++c) order[c] = c;
    int nearCrv = -1, farCrv = -1;
    double nearD = 1000000.0, farD = -1000000.0;
    std::sort(order.begin(), order.end(), [&](size_t x, size_t y) { return cands[x].lo < cands[y].lo; });
    for (size_t c : order) {
      if (nearCrv >= 0 && cands[c].lo > nearD) break;
      for (double dist : hitsOf(c))
        if (dist < nearD || (dist == nearD && cands[c].j < nearCrv)) nearD = dist, nearCrv = cands[c].j;
    }
    std::sort(order.begin(), order.end(), [&](size_t x, size_t y) { return cands[x].hi > cands[y].hi; });
    for (size_t c : order) {
      if (farCrv >= 0 && cands[c].hi < farD) break;
      for (double dist : hitsOf(c))
        if (dist > farD || (dist == farD && cands[c].j < farCrv)) farD = dist, farCrv = cands[c].j;
    }
    if (nearCrv == int(i)) {
      mark[i] = 1;
    } else if (farCrv == int(i)) {
      mark[i] = 2;
    } else if (nearCrv >= 0 && nearCrv == farCrv && IsFullCircle(curves[nearCrv])) {
      cvxPartErase(1, &probe);
      mark[nearCrv] = 1;
      break;
    }
    probes.push_back(probe);
  }

  IdList outer, inner;
  for (size_t i = 0; i < n; ++i) (mark[i] != -1 ? outer : inner).push_back(curves[i]);
  if (!outer.empty() && !IsClosedChain(outer, tol)) {
    std::vector<svxPoint> open;
    for (const IdList& chain : Chains(outer, tol)) {
      svxPoint f{}, l{};
      GetChainOpenEnds(chain, f, l);
      for (const svxPoint& p : {f, l})
        if (FindSamePnt(open, p, 0.1) < 0) open.push_back(p);
    }
    for (const IdList& chain : Chains(inner, tol)) {
      svxPoint f{}, l{};
      GetChainOpenEnds(chain, f, l);
      int hits = 0;
      for (const svxPoint& p : open) hits += SamePnt(p, f, tol) + SamePnt(p, l, tol);
      if (hits == 2) outer.insert(outer.end(), chain.begin(), chain.end());
    }
    if (!IsClosedChain(outer, tol)) {
      cvxMsgDisp("Not close");
      IdList traced;
      TraceOuterContour(curves, traced, tol);
      if (IsClosedChain(traced, tol)) outer = traced;
    }
  }
  EraseEntVec(probes);
  return outer;
}
