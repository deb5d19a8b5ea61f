/*
 * Splits curves where they cross each other and can put a point at each crossing that cut
 * something. The crossings are gathered first, from pairs of curves whose boxes meet, with near
 * duplicates dropped, and filed in a cell index. Each curve then asks the index for the crossings
 * in its box, keeps those that lie on it away from its ends, and is split there. KvTrimCurves
 * wraps this in one undo bundle, with host messages off and a trip to the part when a plan is
 * active.
 */
#include "TrimCurves.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <vector>

#include "BoxPairs.h"
#include "CurveGlobals.h"
#include "CurveHelpers.h"
#include "CurveTest.h"
#include "MessageTable.h"
#include "PlanTrip.h"
#include "PointGrid.h"
#include "VisHistory.h"

namespace {

constexpr double kTol = 0.01;
constexpr double kArcFitTol = 0.0254;
constexpr double kArcMinRadius = 0.01;
constexpr double kArcMaxRadius = 1000.0;
constexpr double kTwoPi = 6.28318530718;
constexpr int kMsgHistory = 34;

svxBndBox BoxOf(int id) {
  svxBndBox b{};
  if (cvxEntBndBox(id, &b) != 0) b = {1, -1, 1, -1, 1, -1};  // empty: meets nothing
  return b;
}

bool Near(const svxPoint& a, const svxPoint& b) {
  return std::fabs(a.x - b.x) <= kTol && std::fabs(a.y - b.y) <= kTol && std::fabs(a.z - b.z) <= kTol;
}

bool InBox(const svxBndBox& b, const svxPoint& p, double t) {
  return !(p.x < b.xMin - t || p.x > b.xMax + t || p.y < b.yMin - t || p.y > b.yMax + t || p.z < b.zMin - t ||
           p.z > b.zMax + t);
}

// The point's place on the curve: 0 or 1 at an end, the length fraction between, -1 off it.
double PlaceOnCurve(int id, const svxBndBox& box, const svxPoint& p) {
  if (!InBox(box, p, kTol)) return -1.0;
  double u = 0;
  svxPoint foot{};
  if (cvxCrvPntProj(id, &p, &u, &foot) != 0 || cvxPntDist(&p, &foot) > kTol) return -1.0;
  double length = 0;
  cvxCrvLen(id, &length);
  // Ends are judged by length, not by parameter: on a curve 200 long, u = 0.00004 is 0.008 from
  // the start and counts as 0.
  if (length * u < kTol) return 0.0;
  if ((1 - u) * length < kTol) return 1.0;
  return u;
}

// The distinct crossings in the order a test of every pair i < j finds them: the pairs come
// from the boxes, and a point is dropped when one already kept lies within kTol on each axis.
std::vector<svxPoint> Crossings(const IdList& ids, const std::vector<svxBndBox>& boxes) {
  std::vector<svxPoint> out;
  PointGrid grid(kTol);
  const std::vector<std::vector<int>> near = OverlapNeighbours(boxes, kTol);
  for (size_t i = 0; i < ids.size(); ++i)
    for (int j : near[i]) {
      // Each pair is taken once, from its lower index, which also skips a curve paired with
      // itself.
      if (j <= static_cast<int>(i)) continue;
      int n = -1;
      svxPoint* pts = nullptr;
      if (cvxIsectCrvCrv(ids[i], ids[j], 1, &n, &pts) == 0)
        for (int k = 0; k < n; ++k) {
          bool seen = false;
          // The grid hands back the positions in out of the points near this one. With (0, 0, 0)
          // kept, a crossing at (0.008, 0, 0) is dropped.
          grid.Visit(pts[k], kTol, [&](int tag) { seen = seen || Near(out[tag], pts[k]); });
          if (seen) continue;
          // The tag is the index the point is about to get, so it has to be filed before it is
          // appended.
          grid.Add(pts[k], static_cast<int>(out.size()));
          out.push_back(pts[k]);
        }
      cvxMemFree(pts);
    }
  return out;
}

// The crossings filed in a grid of cells over x and y, about one crossing a cell, so that a
// curve's box reaches only the cells it covers: a long straight curve meets the crossings along
// it, not every crossing of its x or y range.
class CrossingIndex {
 public:
  explicit CrossingIndex(const std::vector<svxPoint>& pts) : pts_(pts) {
    if (pts.empty()) return;
    x0_ = x1_ = pts[0].x, y0_ = y1_ = pts[0].y;
    for (const svxPoint& p : pts) {
      x0_ = std::min(x0_, p.x), x1_ = std::max(x1_, p.x);
      y0_ = std::min(y0_, p.y), y1_ = std::max(y1_, p.y);
    }
    const double n = static_cast<double>(pts.size());
    const double wx = x1_ - x0_, wy = y1_ - y0_;
    // 100 crossings over 100 by 100 give cells of 10. The second term keeps the cell count down
    // when they lie in a row: over 100 by 0 the cell is 1, not kTol, which makes 101 cells instead
    // of about 10000.
    cell_ = std::max({std::sqrt(wx * wy / n), std::max(wx, wy) / n, kTol});
    nx_ = static_cast<int>(wx / cell_) + 1;
    ny_ = static_cast<int>(wy / cell_) + 1;
    // Cell c owns members_ from start_[c] up to start_[c + 1]. Counts of 2, 0 and 1 add up to
    // starts of 0, 2, 2, 3.
    start_.assign(static_cast<size_t>(nx_) * ny_ + 1, 0);
    for (const svxPoint& p : pts) ++start_[CellOf(p) + 1];
    for (size_t c = 1; c < start_.size(); ++c) start_[c] += start_[c - 1];
    // A copy serves as the write positions, so that start_ keeps the cell bounds.
    std::vector<int> fill(start_.begin(), start_.end() - 1);
    members_.resize(pts.size());
    for (size_t k = 0; k < pts.size(); ++k) members_[fill[CellOf(pts[k])]++] = static_cast<int>(k);
  }

  // The crossings inside the box grown by kTol, in list order.
  std::vector<int> InBoxOf(const svxBndBox& box) const {
    std::vector<int> out;
    if (pts_.empty()) return out;
    const int cx0 = Clamp((box.xMin - kTol - x0_) / cell_, nx_), cx1 = Clamp((box.xMax + kTol - x0_) / cell_, nx_);
    const int cy0 = Clamp((box.yMin - kTol - y0_) / cell_, ny_), cy1 = Clamp((box.yMax + kTol - y0_) / cell_, ny_);
    // Clamping moves a box outside the grid onto its border cells, so a box that misses the
    // crossings altogether is turned away here.
    if (box.xMax + kTol < x0_ || box.xMin - kTol > x1_ || box.yMax + kTol < y0_ || box.yMin - kTol > y1_) return out;
    for (int cy = cy0; cy <= cy1; ++cy)
      for (int cx = cx0; cx <= cx1; ++cx) {
        const size_t c = static_cast<size_t>(cy) * nx_ + cx;
        for (int i = start_[c]; i < start_[c + 1]; ++i)
          if (InBox(box, pts_[members_[i]], kTol)) out.push_back(members_[i]);
      }
    // The cells are read row by row, so sorting brings the crossings back to the order of the
    // list.
    std::sort(out.begin(), out.end());
    return out;
  }

 private:
  static int Clamp(double v, int n) {
    // Negative values and NaN both land in cell 0.
    if (!(v > 0)) return 0;
    return v >= n - 1 ? n - 1 : static_cast<int>(v);
  }
  size_t CellOf(const svxPoint& p) const {
    return static_cast<size_t>(Clamp((p.y - y0_) / cell_, ny_)) * nx_ + Clamp((p.x - x0_) / cell_, nx_);
  }

  // Held by reference: the list must outlive the index and stay unchanged while it is in use.
  const std::vector<svxPoint>& pts_;
  double x0_ = 0, x1_ = 0, y0_ = 0, y1_ = 0, cell_ = 1;
  int nx_ = 1, ny_ = 1;
  std::vector<int> start_, members_;
};

}  // namespace

int TrimCurvesAtIntersections(int count, const int* ids, bool makePoints) {
  const IdList work(ids, ids + (ids && count > 0 ? count : 0));
  std::vector<svxBndBox> boxes;
  boxes.reserve(work.size());
  for (int id : work) boxes.push_back(BoxOf(id));
  // Boxes and crossings are taken from the uncut curves, before the first split changes any of
  // them.
  const std::vector<svxPoint> crossings = Crossings(work, boxes);
  const CrossingIndex index(crossings);
  std::vector<char> marked(crossings.size(), 0);
  std::vector<int> markers;
  for (size_t i = 0; i < work.size(); ++i) {
    const int c = work[i];
    std::vector<svxPoint> split;
    std::vector<int> kept;
    // A closed curve has no ends: a crossing at its seam cuts it like any other.
    svxPoint s0{}, e0{};
    const bool closed = cvxEntEndPnt(c, &s0, &e0) == 0 && Near(s0, e0);
    for (int k : index.InBoxOf(boxes[i])) {
      const double u = PlaceOnCurve(c, boxes[i], crossings[k]);
      // On an open curve a crossing at an end, where u is 0 or 1, cuts nothing and is left out.
      if ((u > 0.0 && u < 1.0) || (closed && u >= 0.0)) {
        split.push_back(crossings[k]);
        kept.push_back(k);
      }
    }
    if (split.empty()) continue;
    const double r = GetCrvArcRadius(c, nullptr, kArcFitTol);
    if (r > kArcMinRadius && r < kArcMaxRadius) {
      double length = 0;
      cvxCrvLen(c, &length);
      svxPoint s{}, e{};
      // Tells an open arc from a full circle. With r = 10 the full turn is 62.83, so an arc 31.4
      // long has its two ends added to the split points and a whole circle does not.
      if (kTwoPi * r > length + 0.1 && cvxEntEndPnt(c, &s, &e) == 0) {
        split.push_back(s);
        split.push_back(e);
      }
    }
    const int bytes = static_cast<int>(split.size() * sizeof(svxPoint));
    auto* pts = static_cast<svxPoint*>(cvxMemAlloc(bytes));
    cvxMemZero(pts, bytes);
    std::memcpy(pts, split.data(), bytes);
    // Taken right before the split, so the list below holds only what this split made.
    const int since = cvxOpCount();
    cvxPartCrvSplitAtPnts(c, static_cast<int>(split.size()), pts, nullptr, nullptr);
    int n = 0;
    int* made = nullptr;
    cvxEntNewList(since, VX_CLASS_ANY, &n, &made);
    // The first piece is the curve itself and has its looks already.
    if (n > 0) CopyLooks(c, IdList(made, made + n));
    if (makePoints)
      for (int k : kept)
        if (!marked[k]) {
          marked[k] = 1;
          markers.push_back(k);
        }
    cvxMemFree(pts);
    cvxMemFree(made);
  }
  for (int k : markers) cvxPartPnt(&crossings[k], nullptr);
  return 0;
}

extern "C" int KvTrimCurves(int idData) {
  // Switched on again at the end on every path, including a failed inquiry or no active root.
  cvxErrDisable();
  cvxMsgDisable();
  cvxPromptDisable();
  int count = 0;
  int* picked = nullptr;
  if (cvxDataGetEnts(idData, 1, &count, &picked) == 0) {
    int rootId = 0, rootType = 0;
    QueryActiveRoot(&rootId, &rootType);
    if (rootId != 0) {
      cvxUndoBundleStart(0);
      int display = 1;
      cvxDispState(0, &display);
      const bool inPlan = rootType == kPlanRootType;
      SavedPlanView view;
      // The curves are split in the part, and the plan's view is saved for the way back.
      if (inPlan) LeavePlanForPart(&view);
      TrimCurvesAtIntersections(count, picked, VgKvTrimCrvsPtCheck != 0);
      if (inPlan) ReturnToPlan(view);
      cvxDispState(1, display);
      cvxUndoBundleEnd(0, 0);
      cvxDispRedraw();
      if (!inPlan) RenameLastHistory(GetMsg(gMessageTable, kMsgHistory).c_str());
    }
  }
  cvxMemFree(picked);
  cvxErrEnable();
  cvxMsgEnable();
  cvxPromptEnable();
  return 0;
}
