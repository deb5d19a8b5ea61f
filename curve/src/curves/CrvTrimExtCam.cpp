/*
 * Changes curves in one of two ways: it trims two curves to their corner, or brings one curve to a
 * point by extending or splitting it. KvCrvTrimExtCam reads both picks, moves from the plan to the
 * part if needed, and calls CornerTrim or ExtendToPoint. Those collect helper and leftover curves
 * in the erase list, which is emptied before the return to the plan. A non-zero result leads to an
 * undo call after the bundle is closed.
 */
#include "CrvTrimExtCam.h"

#include <cmath>

#include "CurveHelpers.h"
#include "HostCmd.h"
#include "PlanTrip.h"
#include "ostrel.h"

// 0 trims the corner of the picks in fields 3 and 4; any other value brings the curve in field 4
// to the point in field 2.
int VgKvCrvTrimExtCamType = 0;
// Used by the corner trim alone. At 0 the trim works on a copy of the first curve that is erased
// afterwards, so the picked one keeps its shape.
int VgKvCrvTrimExtCamMode = 1;

namespace {

constexpr double kAtEnd = 0.01;
constexpr double kOnPiece = 0.01;

// Each axis is judged by itself, so points 0.009 apart on all three axes still match although
// their distance is about 0.016.
bool NearPerAxis(const svxPoint& a, const svxPoint& b, double tol) {
  return std::fabs(a.x - b.x) <= tol && std::fabs(a.y - b.y) <= tol && std::fabs(a.z - b.z) <= tol;
}

// A free curve made from the edge (the caller decides whether it is erased); the edge itself
// when none could be made, so that the host command reports it.
int CurveOfEdge(int edge) {
  const int id = CurveFromEdge(edge);
  return id ? id : edge;
}

int CopyInPlace(int id) {
  svxMatrix identity;
  cvxMatInit(&identity);
  int copy = id;
  cvxPartCopyTransform(id, &identity, &copy);
  return copy;
}

IdList NewSince(int count) {
  int n = 0;
  int* ids = nullptr;
  cvxEntNewList(count, -1, &n, &ids);
  IdList out(ids, ids + (ids ? n : 0));
  cvxMemFree(ids);
  return out;
}

// The pick as the corner trim wants it: the point projected onto the curve and its place there.
svxData CornerPick(int curve, const svxData& picked) {
  svxData rec;
  double t = 0.0;
  svxPoint foot = picked.pnt;
  cvxCrvPntProj(curve, &picked.pnt, &t, &foot);
  // Saved before the record is zeroed and put back after, so the new pick still carries the
  // original pickInt.
  const int kept = picked.pickInt;
  cvxDataZero(&rec);
  rec.isEntity = 1;
  rec.isPick = 1;
  rec.idEntity = curve;
  rec.pnt = foot;
  rec.crvParam = t;
  rec.pickInt = kept;
  return rec;
}

int CornerTrim(const svxData& first, const svxData& second, IdList& erase) {
  int curve1 = first.idEntity, curve2 = second.idEntity;
  if (cvxEntClassNum(curve1) == VX_CLASS_EDGE) {
    curve1 = CurveOfEdge(curve1);
    if (VgKvCrvTrimExtCamMode == 0) erase.push_back(curve1);
  } else if (VgKvCrvTrimExtCamMode == 0) {
    curve1 = CopyInPlace(curve1);
    erase.push_back(curve1);
  }
  // The second curve is trimmed for good in both modes; for an edge, the free curve made from it
  // stays in the part.
  if (cvxEntClassNum(curve2) == VX_CLASS_EDGE) curve2 = CurveOfEdge(curve2);
  HostCmdInput in("CdCvCrnrTrim");
  in.Record(1, CornerPick(curve1, first));
  in.Record(2, CornerPick(curve2, second));
  in.Number(10, 0.0);
  return in.Exec();
}

int ExtendToPoint(const svxData& target, const svxData& picked, IdList& erase, IdList& result) {
  const svxPoint p1 = target.pnt, p2 = picked.pnt;
  int curve = picked.idEntity;
  if (cvxEntClassNum(curve) == VX_CLASS_EDGE) curve = CurveOfEdge(curve);
  // The distance query takes two entities, so the target point becomes a temporary point entity.
  int helper = 0;
  cvxPartPnt(&p1, &helper);
  erase.push_back(helper);
  svxPoint c = p1, onPoint{};
  double dist = 0.0;
  cvxEntGetDistance(curve, helper, &c, &onPoint, &dist);
  svxPoint s{}, e{};
  cvxEntEndPnt(curve, &s, &e);
  // If the nearest place on the curve is one of its ends, the target lies beyond the curve and it
  // is extended; otherwise it is split there. The end is tested first and wins when start and end
  // coincide.
  const bool atEnd = NearPerAxis(c, e, kAtEnd);
  const bool atStart = !atEnd && NearPerAxis(c, s, kAtEnd);
  if (atStart || atEnd) {
    svxPoint u{};
    cvxVecInit(&e, &s, &u);
    // The chord is a direction: only its unit vector measures how far the point lies beyond.
    const double chord = std::sqrt(VecDot(u, u));
    if (chord > 0) u = {u.x / chord, u.y / chord, u.z / chord};
    // Only the part along the chord counts. For a line from (0, 0, 0) to (100, 0, 0) and target
    // (130, 5, 0), c is (100, 0, 0) and the length is 30; the 5 sideways is ignored.
    const double length = std::fabs(VecDot(u, {c.x - p1.x, c.y - p1.y, c.z - p1.z}));
    double t0 = 0.0, t1 = 0.0;
    cvxCrvParam(curve, &t0, &t1);
    svxData pick;
    cvxDataZero(&pick);
    pick.isPick = 1;
    pick.isEntity = 1;
    pick.idEntity = curve;
    // The parameter tells the host command which end to lengthen.
    pick.crvParam = atStart ? t0 : t1;
    pick.pnt = c;
    HostCmdInput in("CdCvExtnd");
    in.Record(1, pick);
    in.Number(2, length, 2);
    in.Number(4, 0.0, 0);
    in.Number(5, 0.0, 0);
    const int rc = in.Exec();
    result = NewSince(in.StartCount());
    return rc;
  }
  // Taken before the split, so that NewSince finds the pieces the split adds.
  const int count = cvxOpCount();
  int n = 0;
  int* made = nullptr;
  cvxPartCrvSplitAtPnts(curve, 1, &c, &n, &made);
  cvxMemFree(made);
  IdList pieces{curve};
  for (int id : NewSince(count))
    if (!IsInIntVector(pieces, id)) pieces.push_back(id);
  // No new piece means nothing was cut; this counts as success with an empty result.
  if (pieces.size() <= 1) return 0;
  int keep = 0;
  for (int id : pieces) {
    double t = 0.0;
    svxPoint foot{};
    // The piece under the user's pick survives. Splitting the line from 0 to 100 at 60 with the
    // pick at 20 keeps 0 to 60 and erases the rest.
    if (cvxCrvPntProj(id, &p2, &t, &foot) == 0 && cvxPntDist(&foot, &p2) < kOnPiece) {
      keep = id;
      break;
    }
  }
  for (int id : pieces) (id == keep ? result : erase).push_back(id);
  // When no piece holds the pick, every piece is in the erase list, and the 1 returned here makes
  // the caller call undo.
  return keep ? 0 : 1;
}

}  // namespace

extern "C" int KvCrvTrimExtCam(int idData) {
  int rootId = 0, rootType = 0;
  QueryActiveRoot(&rootId, &rootType);
  if (rootId == 0) return 1;
  svxData first, second;
  if (cvxDataGet(idData, VgKvCrvTrimExtCamType == 0 ? 3 : 2, &first) != 0 || cvxDataGet(idData, 4, &second) != 0)
    return 1;
  QuietHost(true);
  cvxUndoBundleStart(1);
  int display = 1;
  cvxDispState(0, &display);
  const bool inPlan = rootType == kPlanRootType;
  SavedPlanView view;
  if (inPlan) LeavePlanForPart(&view);
  IdList erase, result;
  int failure = 0;
  if (VgKvCrvTrimExtCamType == 0) {
    failure = CornerTrim(first, second, erase);
  } else {
    failure = ExtendToPoint(first, second, erase, result);
    if (!result.empty()) {
      // The new pieces take over the line attributes of the picked curve.
      svxLineAt at{};
      cvxEntLineAtGet(second.idEntity, &at);
      cvxEntLineAtSet(&at, static_cast<int>(result.size()), result.data());
    }
  }
  EraseEntVec(erase);
  if (inPlan) ReturnToPlan(view);
  cvxDispState(1, display);
  cvxUndoBundleEnd(0, 0);
  cvxDispRedraw();
  QuietHost(false);
  // The undo call comes after the bundle is closed and the host is no longer quiet.
  if (failure != 0) cvxUndoRedo(1);
  return 0;
}

extern "C" int KvCrvTrimExtCamCb(char* /*form*/, int /*field*/, int idData) {
  svxData first, second;
  // Nothing runs until both picks can be read; then the work is done and the command is sent
  // again.
  if (cvxDataGet(idData, VgKvCrvTrimExtCamType == 0 ? 3 : 2, &first) != 0 || cvxDataGet(idData, 4, &second) != 0)
    return 0;
  KvCrvTrimExtCam(idData);
  return cvxCmdSend("!KvCrvTrimExtCam");
}
