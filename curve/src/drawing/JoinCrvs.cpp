#include "JoinCrvs.h"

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
constexpr double kExtendBy = static_cast<double>(1.01f);
constexpr double kBoxMargin = 1.0;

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

IdList Join(const IdList& curves, double tol, bool keepColor) {
  if (tol < kTolFloor) tol = kTolFloor;
  const int n = static_cast<int>(curves.size());
  std::vector<int> used(n, 0);
  IdList result;
  int saved = 1;
  if (keepColor) cvxDispColorGet(1, &saved);
  std::vector<svxBndBox> boxes(n);
  std::vector<char> boxRead(n, 0);
  auto boxOf = [&](int i) -> const svxBndBox& {
    if (!boxRead[i]) GetCurveBndBox(curves[i], &boxes[i], nullptr), boxRead[i] = 1;
    return boxes[i];
  };
  for (int i = 0; i + 1 < n; ++i) {
    if (used[i] == 1) continue;
    IdList group{curves[i]};
    std::vector<int> members{i};
    for (size_t k = 0; k < members.size() && static_cast<int>(group.size()) < n; ++k) {
      const int m = members[k];
      for (int j = 0; j < n; ++j) {
        if (used[j] == 1 || curves[j] == curves[m]) continue;
        bool inGroup = false;
        for (int g : members) inGroup = inGroup || g == j;
        if (inGroup || !BoxesNear(boxOf(m), boxOf(j))) continue;
        double len = 0.0;
        cvxCrvLen(curves[j], &len);
        if (len > tol && !IsCrvContinuation(curves[m], curves[j], tol)) continue;
        group.push_back(curves[j]);
        members.push_back(j);
      }
    }
    if (group.size() < 2) continue;
    if (keepColor) SetDispColorOfCurve(group.front());
    HostIdArray array = nullptr;
    IdsToHostArray(group, &array);
    int made = 0;
    HostIdArray madeIds = nullptr;
    if (ConcatCrvs(static_cast<int>(group.size()), array, &made, &madeIds) == 0) {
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
  pick.pnt = atStart ? s : e;
  pick.crvParam = atStart ? t0 : t1;
  HostCmdInput in("CdCvExtnd");
  in.Record(1, pick);
  in.Number(2, atStart ? lenStart : lenEnd);
  in.Number(5, lenStart > 0.0 && lenEnd > 0.0 ? 1.0 : 0.0);
  in.Number(4, 2.0);
  in.Exec();
}

bool IsCrvContinuation(int a, int b, double tol) {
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
  if (outCount) *outCount = static_cast<int>(result.size());
  if (outIds) IdsToHostArray(std::move(result), outIds);
}
