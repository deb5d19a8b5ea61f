/*
 * Runs host commands by name: each function fills a command's numbered input fields, executes it
 * and, where the caller wants the result, lists the entities created since the command's start
 * count. The field numbers belong to the command named in the constructor and mean nothing for
 * another one. Functions that return a result give 0 for success and 1 for failure, while the
 * others ignore what the host reports.
 */
#include "CurveHostCmd.h"

#include <algorithm>

namespace {

const svxColor kBlack = {0, 0, 0};
const char kProjectionFailed[] = "커브 투영 실패";
// Ends farther apart than this are never blended.
constexpr double kNoEndPair = 1000000.0;

// One end of a curve as a pick record: the curve picked at that end, with its parameter there.
svxData EndPick(int id, const svxPoint& at, double t) {
  svxData d;
  cvxDataZero(&d);
  d.isPick = 1;
  d.idEntity = id;
  d.pnt = at;
  d.crvParam = t;
  return d;
}

}  // namespace

void MakeBalloon(svxPoint point, const char* text, double h, const svxColor* colour) {
  HostCmdInput in("CdBalloonFtr");
  in.Point(2, point);
  in.Text(1, text);
  // From here on one number record: only its value changes.
  in.Number(3, h);
  in.Number(6, 10.0);
  in.Number(15, 1.0);
  in.Number(5, 0.0);
  in.Color(18, kBlack);
  in.Color(14, kBlack);
  // Without a colour, field 13 is left unset rather than filled with a default.
  if (colour) in.Color(13, *colour);
  in.Number(20, 1.0);
  in.Number(21, 0.0);
  in.Number(8, 1.0);
  in.Number(17, 1.0);
  in.Number(16, 1.0);
  in.Exec();
}

int ProjCrvsOnSrf(int count, const int* curves, int surface, int* outCount, HostIdArray* outIds) {
  HostCmdInput in("CdCvProjSrf2");
  in.Entities(1, count, curves);
  in.Entity(3, surface);
  in.Number(10, 1.0);
  if (in.Exec() != 0) {
    cvxMsgDisp(kProjectionFailed);
    return 1;
  }
  // ProjCrvOnSrf passes null here, and the listing of new entities is then skipped altogether.
  if (!outCount) return 0;
  int n = 0;
  int* made = nullptr;
  cvxEntNewList(in.StartCount(), VX_CLASS_ANY, &n, &made);
  if (n > 0 && outIds) {
    // The caller gets its own copy because the host's list is freed below in every case.
    HostIdArray copy = static_cast<HostIdArray>(cvxMemAlloc(n * static_cast<int>(sizeof(int))));
    cvxMemZero(copy, n * static_cast<int>(sizeof(int)));
    std::copy(made, made + n, copy);
    *outIds = copy;
  }
  *outCount = n;
  cvxMemFree(made);
  return 0;
}

int ProjCrvOnSrf(int count, const int* curves, int surface) {
  return ProjCrvsOnSrf(count, curves, surface, nullptr, nullptr);
}

int BlendTwoCrvs(int a, int b, int* outId) {
  svxPoint sa{}, ea{}, sb{}, eb{};
  double a0 = 0, a1 = 0, b0 = 0, b1 = 0;
  cvxEntEndPnt(a, &sa, &ea);
  cvxEntEndPnt(b, &sb, &eb);
  cvxCrvParam(a, &a0, &a1);
  cvxCrvParam(b, &b0, &b1);
  // Point and parameter of an end travel together, so the pick record cannot mix one end's point
  // with the other end's parameter.
  struct Pair {
    svxPoint pa;
    double ta;
    svxPoint pb;
    double tb;
  };
  // All four end pairings are tried, and the strict comparison lets the earlier one win a tie.
  // With a from x = 0 to 10 and b from x = 12 to 20, the distances are 12, 20, 2 and 10, so a's
  // end is joined to b's start.
  const Pair pairs[] = {{sa, a0, sb, b0}, {sa, a0, eb, b1}, {ea, a1, sb, b0}, {ea, a1, eb, b1}};
  const Pair* chosen = nullptr;
  double best = kNoEndPair;
  for (const Pair& p : pairs) {
    const double d = cvxPntDist(&p.pa, &p.pb);
    if (d < best) {
      best = d;
      chosen = &p;
    }
  }
  if (!chosen) return 1;
  HostCmdInput in("CdBlend2CrvsII3");
  in.Record(1, EndPick(a, chosen->pa, chosen->ta));
  in.Record(2, EndPick(b, chosen->pb, chosen->tb));
  if (in.Exec() != 0) return 1;
  int n = 0;
  int* made = nullptr;
  cvxEntNewList(in.StartCount(), VX_CLASS_ANY, &n, &made);
  const bool any = n > 0 && made;
  // Only the first new entity is reported, even if the command made several.
  if (any) *outId = made[0];
  cvxMemFree(made);
  return any ? 0 : 1;
}

int ConcatCrvs(int count, const int* curves, int* outCount, HostIdArray* outIds) {
  HostCmdInput in("CdCvConcat");
  in.Entities(1, count, curves);
  in.Number(10, 0.0);
  in.Number(11, 0.0);
  if (in.Exec() != 0) return 1;
  // The host writes straight into the caller's variables without a copy, so outCount must not be
  // null.
  cvxEntNewList(in.StartCount(), VX_CLASS_ANY, outCount, outIds);
  return *outCount == 0 ? 1 : 0;
}

void BoolRemove(int baseCount, const int* bases, int toolCount, const int* tools) {
  HostCmdInput in("FtBoolRm");
  // Field 1 takes the shapes that are cut and field 2 those that cut; swapping them would reverse
  // the operation.
  in.Entities(1, baseCount, bases);
  in.Entities(2, toolCount, tools);
  in.Number(7, 0.0);
  in.Number(10, 0.01);
  in.Exec();
}

void DefeatureShapes(int count, const int* shapes) {
  HostCmdInput in("CdGeomDefeature");
  in.Entities(3, count, shapes);
  in.Number(25, 1.0);
  in.Exec();
}
