/*
 * Groups curves that continue one another and hands each group to the host to be concatenated. The
 * three public joining functions differ in how they take their input, return the result and treat
 * colour; Join does the work for them. It boxes the curves, asks BoxGrid for the neighbours of
 * each group member and lets IsCrvContinuation decide which neighbours belong. That test stretches
 * a temporary copy with ExtendCrv, so the input curves are touched only once a whole group is
 * concatenated.
 */
#include "JoinCrvs.h"

#include <algorithm>
#include <cmath>
#include <vector>

#include "BoxRound.h"
#include "CopyKeepColor.h"
#include "CurveHostCmd.h"
#include "CurveTest.h"
#include "DanglingCrvs.h"
#include "ostrel.h"

namespace {

// The tolerance floor and the extension factor are single-precision values: the joins must
// decide exactly as the float arithmetic they were tuned with.
constexpr double kTolFloor = static_cast<double>(0.01f);
// A little over 1, so that the stretched curve reaches past the far end of the shorter one: a
// length of 10 gives an extension of 10.1.
constexpr double kExtendBy = static_cast<double>(1.01f);
constexpr double kBoxMargin = 1.0;

// A gap of exactly the margin still counts as near. Unlike the grid, which sorts by x and y alone,
// this also compares z.
bool BoxesNear(const svxBndBox& a, const svxBndBox& b) {
  return a.xMin <= b.xMax + kBoxMargin && b.xMin <= a.xMax + kBoxMargin && a.yMin <= b.yMax + kBoxMargin &&
         b.yMin <= a.yMax + kBoxMargin && a.zMin <= b.zMax + kBoxMargin && b.zMin <= a.zMax + kBoxMargin;
}

int CopyInPlace(int id) {
  svxMatrix identity;
  cvxMatInit(&identity);
  int copy = 0;
  if (cvxPartCopyTransform(id, &identity, &copy) != 0) return 0;
  return copy;
}

void EraseOne(int id) { cvxPartErase(1, &id); }

// The curves' boxes in a grid over the view's plane, so that the curves near one are found
// without a scan of the whole list. Each curve is listed in every cell its box meets.
class BoxGrid {
 public:
  explicit BoxGrid(const std::vector<svxBndBox>& boxes) : boxes_(boxes), seen_(boxes.size(), 0) {
    if (boxes.empty()) return;
    svxBndBox all = boxes.front();
    for (const svxBndBox& b : boxes) {
      all.xMin = std::fmin(all.xMin, b.xMin), all.xMax = std::fmax(all.xMax, b.xMax);
      all.yMin = std::fmin(all.yMin, b.yMin), all.yMax = std::fmax(all.yMax, b.yMax);
    }
    x0_ = all.xMin, y0_ = all.yMin;
    const double side = std::ceil(std::sqrt(double(boxes.size())));
    // About as many cells per side as the root of the curve count, but none narrower than the
    // margin. 100 boxes spread over 200 by 50 give side 10 and cells of 20, hence 11 columns and 3
    // rows.
    cell_ = std::fmax(std::fmax(all.xMax - all.xMin, all.yMax - all.yMin) / side, kBoxMargin);
    if (!std::isfinite(cell_)) cell_ = kBoxMargin;
    nx_ = CellOf(all.xMax, x0_) + 1, ny_ = CellOf(all.yMax, y0_) + 1;
    cells_.resize(size_t(nx_) * size_t(ny_));
    for (size_t i = 0; i < boxes.size(); ++i)
      ForCells(boxes[i], 0.0, [&](std::vector<int>& c) { c.push_back(int(i)); });
  }

  // The curves whose boxes come within the margin of curve m's, in input order.
  std::vector<int> Near(int m) {
    std::vector<int> out;
    // A new stamp for each query makes the old entries of seen_ stale without clearing them; a
    // curve listed in several cells is then reported once.
    ++stamp_;
    ForCells(boxes_[m], kBoxMargin, [&](std::vector<int>& c) {
      for (int j : c)
        if (seen_[j] != stamp_ && BoxesNear(boxes_[m], boxes_[j])) seen_[j] = stamp_, out.push_back(j);
    });
    // Cells are visited row by row, so the hits need sorting to regain input order.
    std::sort(out.begin(), out.end());
    return out;
  }

 private:
  int CellOf(double v, double origin) const {
    const double k = std::floor((v - origin) / cell_);
    return k < 0 ? 0 : int(std::fmin(k, 1 << 20));
  }
  template <class F>
  void ForCells(const svxBndBox& b, double grow, F&& f) {
    // The upper index is cut to the last column, since a grown box can reach beyond the grid;
    // CellOf does the same at the lower side by returning 0.
    const int i0 = CellOf(b.xMin - grow, x0_), i1 = std::min(nx_ - 1, CellOf(b.xMax + grow, x0_));
    const int j0 = CellOf(b.yMin - grow, y0_), j1 = std::min(ny_ - 1, CellOf(b.yMax + grow, y0_));
    for (int j = j0; j <= j1; ++j)
      for (int i = i0; i <= i1; ++i) f(cells_[size_t(j) * size_t(nx_) + size_t(i)]);
  }

  // Held by reference: the box list must outlive the grid and keep its size.
  const std::vector<svxBndBox>& boxes_;
  std::vector<unsigned> seen_;
  unsigned stamp_ = 0;
  double x0_ = 0, y0_ = 0, cell_ = 1;
  int nx_ = 1, ny_ = 1;
  std::vector<std::vector<int>> cells_;
};

IdList Join(const IdList& curves, double tol, bool keepColor) {
  if (tol < kTolFloor) tol = kTolFloor;
  const int n = static_cast<int>(curves.size());
  std::vector<int> used(n, 0);
  IdList result;
  int saved = 1;
  if (keepColor) cvxDispColorGet(1, &saved);
  std::vector<svxBndBox> boxes(n);
  for (int i = 0; i < n; ++i) GetCurveBndBox(curves[i], &boxes[i], nullptr);
  BoxGrid grid(boxes);
  // A negative entry means not measured yet; lengthOf asks the host only when a curve becomes a
  // candidate.
  std::vector<double> lengths(n, -1.0);
  auto lengthOf = [&](int j) {
    if (lengths[j] < 0) cvxCrvLen(curves[j], &lengths[j]);
    return lengths[j];
  };
  // The candidates are visited as a scan of the whole list in input order would visit them: the
  // grid only leaves out those whose boxes are too far apart.
  std::vector<char> inGroup(n, 0);
  for (int i = 0; i + 1 < n; ++i) {
    if (used[i] == 1) continue;
    IdList group{curves[i]};
    std::vector<int> members{i};
    inGroup[i] = 1;
    // The list grows while it is walked, so the group spreads from neighbour to neighbour: if A
    // continues into B and B into C, all three are grouped although A and C share no end.
    for (size_t k = 0; k < members.size() && static_cast<int>(group.size()) < n; ++k) {
      const int m = members[k];
      for (int j : grid.Near(m)) {
        if (used[j] == 1 || curves[j] == curves[m] || inGroup[j]) continue;
        // A curve no longer than tol is taken on the nearness of its box alone, because
        // IsCrvContinuation answers false for curves shorter than tol.
        if (lengthOf(j) > tol && !IsCrvContinuation(curves[m], curves[j], tol)) continue;
        group.push_back(curves[j]);
        members.push_back(j);
        inGroup[j] = 1;
      }
    }
    // Only this group's marks are cleared. Members that end up not joined stay open to groups
    // started from later curves.
    for (int g : members) inGroup[g] = 0;
    if (group.size() < 2) continue;
    if (keepColor) SetDispColorOfCurve(group.front());
    HostIdArray array = nullptr;
    IdsToHostArray(group, &array);
    int made = 0;
    HostIdArray madeIds = nullptr;
    if (ConcatCrvs(static_cast<int>(group.size()), array, &made, &madeIds) == 0) {
      // Marked only after the host succeeds; when the concatenation fails, the curves can still be
      // tried in another group.
      for (int g : members) used[g] = 1;
      result.insert(result.end(), madeIds, madeIds + made);
    }
    cvxMemFree(array);
    cvxMemFree(madeIds);
  }
  if (keepColor) cvxDispColorSet(1, saved);
  for (int id : curves)
    if (cvxEntExists(id, cvxEntClassNum(id))) result.push_back(id);
  return result;
}

}  // namespace

void ExtendCrv(int idCurve, double lenStart, double lenEnd) {
  svxPoint s{}, e{};
  cvxEntEndPnt(idCurve, &s, &e);
  double t0 = 0.0, t1 = 0.0;
  cvxCrvParam(idCurve, &t0, &t1);
  const bool atStart = lenStart > 0.0;
  svxData pick;
  cvxDataZero(&pick);
  pick.isEntity = 1;
  pick.isPick = 1;
  pick.isPickPnt = 1;
  pick.idEntity = idCurve;
  // Point and parameter must describe the same end, the one to be extended.
  pick.pnt = atStart ? s : e;
  pick.crvParam = atStart ? t0 : t1;
  HostCmdInput in("CdCvExtnd");
  in.Record(1, pick);
  in.Number(2, atStart ? lenStart : lenEnd);
  // Set to 1 only when both lengths are above 0. IsCrvContinuation passes 0 for one of them, so it
  // gets 0 here.
  in.Number(5, lenStart > 0.0 && lenEnd > 0.0 ? 1.0 : 0.0);
  in.Number(4, 2.0);
  in.Exec();
}

bool IsCrvContinuation(int a, int b, double tol) {
  // Copies in place have the curves' own ends: curves that share no end are told apart before
  // anything is copied.
  {
    svxPoint sA{}, eA{}, sB{}, eB{};
    if (cvxEntEndPnt(a, &sA, &eA) == 0 && cvxEntEndPnt(b, &sB, &eB) == 0 && !SamePnt(sA, sB, tol) &&
        !SamePnt(sA, eB, tol) && !SamePnt(eA, sB, tol) && !SamePnt(eA, eB, tol))
      return false;
  }
  // ExtendCrv changes its curve in place, so the test runs on copies. From here on each return has
  // to erase the copies made so far.
  const int ca = CopyInPlace(a);
  if (!ca) {
    cvxMsgDisp("Fail 1");
    return false;
  }
  const int cb = CopyInPlace(b);
  if (!cb) {
    cvxMsgDisp("Fail 2");
    EraseOne(ca);
    return false;
  }
  svxPoint sA{}, eA{}, sB{}, eB{};
  cvxEntEndPnt(ca, &sA, &eA);
  cvxEntEndPnt(cb, &sB, &eB);
  bool answer = false;
  double lenA = 0.0, lenB = 0.0;
  if (SamePnt(sA, sB, tol) || SamePnt(sA, eB, tol) || SamePnt(eA, sB, tol) || SamePnt(eA, eB, tol)) {
    cvxCrvLen(ca, &lenA);
    cvxCrvLen(cb, &lenB);
    if (!(tol > lenA) && !(tol > lenB)) {
      // The longer curve is stretched at the shared end by the length of the shorter, which must
      // then lie on it. With a of length 10 and b of length 4, a's copy grows by 4.04 and b's copy
      // is tested against it. Equal lengths take the other branch and stretch a.
      if (lenB > lenA) {
        const bool atStart = SamePnt(sB, sA, tol) || SamePnt(sB, eA, tol);
        ExtendCrv(cb, atStart ? kExtendBy * lenA : 0.0, atStart ? 0.0 : kExtendBy * lenA);
        answer = IsCurveOnCurve(ca, cb, tol);
      } else {
        const bool atStart = SamePnt(sA, sB, tol) || SamePnt(sA, eB, tol);
        ExtendCrv(ca, atStart ? kExtendBy * lenB : 0.0, atStart ? 0.0 : kExtendBy * lenB);
        answer = IsCurveOnCurve(cb, ca, tol);
      }
    }
  }
  EraseOne(ca);
  EraseOne(cb);
  return answer;
}

// The joining takes place in the host even when out is null; only the list of results is dropped.
void JoinCollinearCrvs(IdList curves, double tol, IdList* out) {
  IdList result = Join(curves, tol, false);
  if (out) *out = std::move(result);
}

void JoinCollinearCrvsColor(IdList curves, double tol, IdList* out) {
  IdList result = Join(curves, tol, true);
  if (out) *out = std::move(result);
}

void JoinCollinearCrvsColor2(int count, const int* ids, double tol, int* outCount, HostIdArray* outIds) {
  const IdList curves = count > 0 && ids ? IdList(ids, ids + count) : IdList();
  IdList result = Join(curves, tol, true);
  // The size has to be read before the list is moved from on the next line.
  if (outCount) *outCount = static_cast<int>(result.size());
  if (outIds) IdsToHostArray(std::move(result), outIds);
}
