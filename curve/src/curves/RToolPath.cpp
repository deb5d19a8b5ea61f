/*
 * Makes straight tool tip lines for a ball of radius r over each picked face. The face is offset
 * by r, the offset is cut by a stack of horizontal planes one step apart, and the ends of each
 * section are carried back to the face and out to the tool tip. The offset, planes and sections
 * are erased again for each face. KvRToolPath checks the level count of the picked faces before it
 * makes anything, then works in the plan's part if it was started in a plan.
 */
#include "RToolPath.h"

#include <cmath>
#include <cstdlib>
#include <cstring>

#include "CurveHelpers.h"
#include "HostCmd.h"
#include "PlanTrip.h"

namespace {

const char kForm[] = "KvRToolPath";
const char kTooManyLevels[] = "The Z step gives more than 10000 levels: nothing was made.";
constexpr double kSmallestStep = 0.001;
constexpr double kPlaneMargin = 1.0;
constexpr long kMostLevels = 10000;
constexpr int kFace = 43;
constexpr int kSectionCurve = 56;

// Text that is not a number reads as 0. For the step that is below kSmallestStep, so the command
// then makes nothing.
double ItemNumber(int item) {
  char text[256] = {};
  cvxItemGet(kForm, item, 1, text);
  text[sizeof text - 1] = '\0';
  return std::atof(text);
}

// Whole steps in the height, rounded down: 10.5 with a step of 2 gives 5. A quotient that is not
// finite gives -1, which KvRToolPath treats as too many levels.
long Levels(double height, double step) {
  const double n = height / step;
  return std::isfinite(n) ? static_cast<long>(std::min(n, 1e18)) : -1;
}

// The first face a host feature made; 0 when none.
int FirstNewFace(int since) {
  int n = 0;
  int* made = nullptr;
  cvxEntNewList(since, kFace, &n, &made);
  const int face = n > 0 ? made[0] : 0;
  cvxMemFree(made);
  return face;
}

// The end brought back onto F along O's normal; false when the ray misses F.
bool BackOnFace(int face, int offset, const svxPoint& p, svxPoint* out) {
  double u = 0, v = 0;
  svxPoint at{}, n{};
  if (cvxFacePntProj(offset, &p, &u, &v) != 0 || cvxFaceEval(offset, u, v, &at, &n) != 0) return false;
  cvxVecNormalize(&n);
  // The ray starts on the offset face and runs against its normal, back towards the face it was
  // offset from.
  svxRay ray{p, {-n.x, -n.y, -n.z}};
  return cvxIsectRayFace(face, 1, &ray, out, nullptr) == 0;
}

// The tool tip over an end on F: out along F's normal there by r, down by r.
bool TipAt(int face, const svxPoint& onFace, double r, svxPoint* tip) {
  double u = 0, v = 0;
  // With r = 5 and a unit normal straight up, the tip is the contact point itself. With a normal
  // along x it lies 5 out in x and 5 down in z.
  svxPoint at{}, n{};
  if (cvxFacePntProj(face, &onFace, &u, &v) != 0 || cvxFaceEval(face, u, v, &at, &n) != 0) return false;
  *tip = {onFace.x + r * n.x, onFace.y + r * n.y, onFace.z + r * n.z - r};
  return true;
}

void ToolTipLine(int face, int offset, int section, double r) {
  svxPoint s{}, e{}, s1{}, e1{}, foot{}, a{}, b{};
  if (cvxEntEndPnt(section, &s, &e) != 0) return;
  if (!BackOnFace(face, offset, s, &s1) || !BackOnFace(face, offset, e, &e1)) return;
  if (cvxPntProject(&s1, face, &foot) != 0) return;
  // Each end takes the normal at its own place: on a curved face one shared normal would put
  // the other end's ball into the face.
  if (!TipAt(face, s1, r, &a) || !TipAt(face, e1, r, &b)) return;
  cvxPartLine2pt(&a, &b, nullptr);
}

void PathOverFace(int face, double r, double step) {
  HostCmdInput off("FtOffsetSurf1");
  off.Entity(2, face);
  off.Number(1, r, 2);
  off.Number(4, 1.0);
  off.Number(5, 1.0);
  off.Exec();
  const int o = FirstNewFace(off.StartCount());
  if (o == 0) return;
  svxBndBox b{};
  GetEntsBndBox(1, &o, &b);
  // The plane overhangs the offset face by 1.0 on each side in x and y, so the sections are not
  // cut short by the plane's own rim. The z range stays as it is, since the levels are counted
  // from it.
  b.xMin -= kPlaneMargin, b.xMax += kPlaneMargin, b.yMin -= kPlaneMargin, b.yMax += kPlaneMargin;
  const double z = b.zMax;
  const svxPoint corners[4][2] = {{{b.xMin, b.yMax, z}, {b.xMin, b.yMin, z}},
                                  {{b.xMax, b.yMax, z}, {b.xMax, b.yMin, z}},
                                  {{b.xMin, b.yMax, z}, {b.xMax, b.yMax, z}},
                                  {{b.xMin, b.yMin, z}, {b.xMax, b.yMin, z}}};
  int lines[4] = {};
  for (int i = 0; i < 4; ++i) cvxPartLine2pt(&corners[i][0], &corners[i][1], &lines[i]);
  HostCmdInput pln("FtCrTrimPln");
  pln.Entities(1, 4, lines);
  pln.Number(6, 0.0);
  pln.Exec();
  const int p = FirstNewFace(pln.StartCount());
  if (p == 0) {
    // Nothing to cut with: what was made for this face goes again.
    IdList made(lines, lines + 4);
    made.push_back(o);
    EraseEntVec(made);
    return;
  }
  IdList planes{p};
  const long n = Levels(b.zMax - b.zMin, step);
  svxMatrix m;
  cvxMatInit(&m);
  for (long k = 1; k <= n; ++k) {
    // The shift adds up, and each copy is made from the top plane p, not from the previous copy. A
    // step of 2 puts the copies 2, 4 and 6 below it. With p itself there are up to n + 1 planes.
    m.xx[2][3] -= step;
    m.identity = 0;
    int copy = 0;
    if (cvxPartCopyTransform(p, &m, &copy) == 0 && copy != 0) planes.push_back(copy);
  }
  HostCmdInput ssi("CdCvSSi");
  ssi.Entity(1, o);
  ssi.Entities(2, static_cast<int>(planes.size()), planes.data());
  ssi.Exec();
  EraseEntVec(planes);
  int count = 0;
  int* sections = nullptr;
  cvxEntNewList(ssi.StartCount(), kSectionCurve, &count, &sections);
  for (int i = 0; i < count; ++i) ToolTipLine(face, o, sections[i], r);
  if (count > 0) cvxPartErase(count, sections);
  cvxMemFree(sections);
  // The offset face goes last, because ToolTipLine still projects onto it for each section.
  cvxPartErase(1, &o);
}

}  // namespace

extern "C" int KvRToolPath(int idData) {
  int count = 0;
  int* faces = nullptr;
  if (cvxDataGetEnts(idData, 1, &count, &faces) == 0) {
    const double r = ItemNumber(2) * 0.5;
    const double step = ItemNumber(3);
    int rootId = 0, rootType = 0;
    // With a smaller step the root is not asked for, rootId stays 0 and both the check and the
    // work are skipped.
    if (step >= kSmallestStep) QueryActiveRoot(&rootId, &rootType, 256);
    // The offset face is at most the face's height plus the tool's diameter tall.
    bool tooMany = false;
    for (int i = 0; rootId != 0 && i < count && !tooMany; ++i) {
      svxBndBox b{};
      GetEntsBndBox(1, &faces[i], &b);
      // A face 20 high with r = 5 and a step of 0.5 counts as 30 / 0.5 = 60 levels.
      const long n = Levels(b.zMax - b.zMin + 2 * std::fabs(r), step);
      tooMany = n < 0 || n > kMostLevels;
    }
    if (tooMany) {
      cvxMsgDisp(kTooManyLevels);
    } else if (rootId != 0) {
      cvxUndoBundleStart(1);
      int display = 1;
      cvxDispState(0, &display);
      SavedPlanView view;
      // Must be read before the plan is left, as ReturnToPlan needs the plan's own view.
      cvxViewGet(&view.frame, &view.scale);
      const bool inPlan = rootType == kPlanRootType;
      if (inPlan) LeavePlanView();
      for (int i = 0; i < count; ++i) PathOverFace(faces[i], r, step);
      if (inPlan) ReturnToPlan(view);
      cvxDispState(1, display);
      cvxUndoBundleEnd(0, 0);
    }
  }
  cvxMemFree(faces);
  return 0;
}
