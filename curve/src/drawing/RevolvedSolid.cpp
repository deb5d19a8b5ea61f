/*
 * Turns the curves on one side of an axis through a full turn, then copies the solid to given
 * depths and combines it with a target shape if asked. The profile is cleaned, reduced to one
 * chain and divided by side of the axis; the longer side is kept, repaired when the axis is
 * inclined, joined and revolved. The side not kept is erased before the revolve, the joined curves
 * last, because colouring, the copy direction and the choice of target still read them.
 */
#include "RevolvedSolid.h"

#include <cmath>

#include "BoxRound.h"
#include "CurveChain.h"
#include "CurveGeom.h"
#include "CurveHelpers.h"
#include "CurveTest.h"
#include "FaceColour.h"
#include "JoinCrvs.h"
#include "SolidPrimitives.h"
#include "ViewCleanup.h"
#include "ostrel.h"

namespace {

// The float 0.1 widened to double is about 0.1000000015, so a gap of exactly 0.1 still counts as
// near.
constexpr double kNear = double(0.1f);

// Each coordinate is compared by itself, so points 0.1 apart in x, y and z match although their
// distance is about 0.17.
bool SamePnt(const svxPoint& a, const svxPoint& b) {
  return std::fabs(a.x - b.x) <= kNear && std::fabs(a.y - b.y) <= kNear && std::fabs(a.z - b.z) <= kNear;
}

svxPoint Add(svxPoint a, svxPoint b) { return {a.x + b.x, a.y + b.y, a.z + b.z}; }
svxPoint Sub(svxPoint a, svxPoint b) { return {a.x - b.x, a.y - b.y, a.z - b.z}; }

// The first line of others sharing an end with k; *shared gets the point of k they share.
int SharedEndLine(int k, const IdList& others, svxPoint* shared) {
  // The start of k is tried before its end on each candidate; with no match the result is 0 and
  // *shared keeps its old value.
  const CrvEnds a = EndsOf(k);
  for (int d : others) {
    if (d == k) continue;
    const CrvEnds b = EndsOf(d);
    if (SamePnt(a.s, b.s) || SamePnt(a.s, b.e)) {
      *shared = a.s;
      return d;
    }
    if (SamePnt(a.e, b.s) || SamePnt(a.e, b.e)) {
      *shared = a.e;
      return d;
    }
  }
  return 0;
}

int Line(svxPoint a, svxPoint b, const unsigned char rgb[3]) {
  int id = 0;
  if (cvxPartLine2pt(&a, &b, &id) == 0 && id) cvxEntRgbSet(id, rgb[0], rgb[1], rgb[2]);
  return id;
}

// Where the side of an inclined axis meets the axis, the drawing's lines run square to the
// drawing, not to the axis: they are replaced by lines square to the axis.
void RepairInclined(int axis, double a, const IdList& chain, IdList& kept, IdList& other) {
  const svxPoint n = GetCrvsPlaneNormal(kept);
  const CrvEnds ax = EndsOf(axis);
  const svxPoint u = UnitVector(Sub(ax.e, ax.s));
  svxMatrix frame;
  // Boxes taken in this frame have their z range along the axis, so zMin and zMax tell how far
  // along it a curve lies.
  cvxMatPntVec(&ax.s, &u, &frame);
  const svxPoint p = GetChordNormal(axis, n);
  const svxBndBox chainBox = GetEntVecBndBox(chain, &frame);
  IdList removed, made;
  for (int k : kept) {
    svxPoint c{};
    const int d = SharedEndLine(k, other, &c);
    if (!d) continue;
    const double ak = GetLineAngle(k), ad = GetLineAngle(d);
    // Only a pair running in one direction and not already square to the axis is repaired. With
    // the axis at 30, lines at 60 sum to 90 and are left alone; lines at 90 sum to 120 and go on.
    if (std::fabs(ak - ad) > 0.1 || std::fabs(std::fabs(ad + a) - 90.0) <= 0.1) continue;
    svxBndBox kb{};
    GetCurveBndBox(k, &kb, &frame);
    // At either end of the chain the line k itself gives the starting point; elsewhere its partner
    // d on the other side does.
    const bool endCase = std::fabs(kb.zMin - chainBox.zMin) <= kNear || std::fabs(kb.zMax - chainBox.zMax) <= kNear;
    const int chosen = endCase ? k : d;
    const CrvEnds ce = EndsOf(chosen);
    const svxPoint far = SamePnt(ce.s, c) ? ce.e : ce.s;
    double s1 = 0, s2 = 0;
    const svxPoint x = IsectLineLine(ax.s, ax.e, far, Add(far, p), &s1, &s2);
    unsigned char rgb[3] = {0, 0, 0};
    cvxEntRgbGet(k, &rgb[0], &rgb[1], &rgb[2]);
    if (endCase) {
      if (int l = Line(far, x, rgb)) made.push_back(l);
    } else {
      svxPoint c2{};
      // Away from the ends the new line must also meet the outline: y is where it crosses the line
      // of k's neighbour, and a second line bridges y to that neighbour's nearer end.
      if (const int k2 = SharedEndLine(k, kept, &c2)) {
        const CrvEnds e2 = EndsOf(k2);
        const svxPoint y = IsectLineLine(e2.s, e2.e, far, Add(far, p), &s1, &s2);
        const svxPoint nearer = cvxPntDist(&e2.e, &y) <= cvxPntDist(&e2.s, &y) ? e2.e : e2.s;
        if (int l = Line(y, x, rgb)) made.push_back(l);
        if (int l = Line(y, nearer, rgb)) made.push_back(l);
      }
    }
    // Only noted here, since the loop is walking kept and later turns still search both lists.
    removed.push_back(k);
  }
  if (removed.empty()) return;
  IdList rest;
  SubtractIds(kept, removed, rest);
  rest.insert(rest.end(), made.begin(), made.end());
  kept = rest;
  // The replaced lines join the other side so that the caller's erase of that list removes them
  // too.
  other.insert(other.end(), removed.begin(), removed.end());
}

IdList ChosenChain(const IdList& cleaned, double tol) {
  IdList ids = cleaned;
  std::vector<int> sizes;
  if (ids.empty() || !BuildCurveChains(sizes, int(ids.size()), ids.data(), tol)) return {};
  // A single chain is accepted without a closed test, so an open half profile passes and can be
  // closed along the axis in RevolveLoop. Among several chains only closed ones count, and the
  // longest wins.
  if (sizes.size() == 1) return cleaned;
  IdList best;
  double bestLen = 0.0;
  for (size_t k = 0; k < sizes.size(); ++k) {
    IdList chain;
    if (GetChainIds(int(k), chain, sizes, ids.data()) != 0) continue;
    if (!IsChainClosed(chain, nullptr, nullptr, tol)) continue;
    const double len = GetCrvsLength(chain);
    if (best.empty() || len > bestLen) best = chain, bestLen = len;
  }
  return best;
}

bool InsideBox(const svxBndBox& in, const svxBndBox& out, double grow) {
  return in.xMin >= out.xMin - grow && in.xMax <= out.xMax + grow && in.yMin >= out.yMin - grow &&
         in.yMax <= out.yMax + grow && in.zMin >= out.zMin - grow && in.zMax <= out.zMax + grow;
}

}  // namespace

int MakeRevolvedSolid(int axis, IdList profile, int circle, int mode, const std::vector<svxPoint>* positions,
                      int boolCode, double tol, bool colourFaces) {
  if (profile.empty() || axis == 0) return 1;
  if (mode != 2) profile.push_back(axis);
  profile = UniqueIds(profile);
  const IdList cleaned = CleanViewCrvs(profile, false, false, tol);
  const IdList chain = ChosenChain(cleaned, tol);
  if (chain.size() < 2) {
    EraseEntVec(cleaned);
    return 1;
  }
  // Outside mode 1 the angle stays 0, which keeps the box filter below active for a circle and
  // switches the inclined repair off.
  const double a = mode == 1 ? GetLineAngle(axis) : 0.0;
  const double r = circle ? GetCurveRadius(circle) : 0.0;
  svxBndBox axisBox{};
  GetCurveBndBox(axis, &axisBox, nullptr);
  IdList first, second;
  for (int c : chain) {
    // The axis box is a narrow strip only when the axis runs level or upright. With a radius of 5
    // and a level axis at y = 0, curves reaching beyond y = 5.1 or -5.1 are passed over.
    if (circle && (a < 0.1 || a > 89.9)) {
      svxBndBox cb{};
      GetCurveBndBox(c, &cb, nullptr);
      if (!InsideBox(cb, axisBox, r + 0.1)) continue;
    }
    (GetCrvSideOfLine(axis, c) == 1 ? first : second).push_back(c);
  }
  // On equal lengths the second list is kept; it also holds the curves for which the side test
  // gives anything but 1.
  const bool keepFirst = GetCrvsLength(first) > GetCrvsLength(second);
  IdList kept = keepFirst ? first : second;
  IdList other = keepFirst ? second : first;
  if (mode == 1 && a > 0.1 && a < 89.9) RepairInclined(axis, a, chain, kept, other);
  EraseEntVec(other);
  if (kept.size() < 3) {
    EraseEntVec(cleaned);
    return 1;
  }
  if (circle) {
    for (int c : kept) {
      const CrvEnds e = EndsOf(c);
      // A product of -1 means the curve's ends lie on opposite sides of the axis, and turning it
      // would sweep the profile through itself.
      if (GetCrvTurnSide(axis, e.s) * GetCrvTurnSide(axis, e.e) == -1) {
        EraseEntVec(cleaned);
        return 1;
      }
    }
  }
  IdList joined;
  JoinCollinearCrvsColor(kept, tol, &joined);
  if (joined.empty()) return 1;
  const int opCount = cvxOpCount();
  if (RevolveLoop(joined, axis, nullptr) != 0) {
    EraseEntVec(joined);
    return 1;
  }
  const IdList made = NewShapes(opCount);
  if (colourFaces)
    for (int s : made) ColorFacesByCrv(s, joined, 0, 1);
  IdList results = made;
  if (positions && !positions->empty()) {
    svxPoint n = GetCrvsPlaneNormal(joined);
    cvxVecNormalize(&n);
    const svxPoint a0 = EndsOf(axis).s;
    IdList copies;
    HostIdArray ids = ToHostArray(made);
    for (const svxPoint& pos : *positions) {
      // Only the depth along the plane's normal counts, not the offset within the plane. With n =
      // (0, 0, 1), a0.z = 0 and pos.z = 25 the copy moves by (0, 0, 25).
      const double d = VecDot(n, Sub(pos, a0));
      ShowDiag("moveDist : %g", d);
      ShowDiag("res cvsNorm (%g, %g, %g)", n.x, n.y, n.z);
      svxMatrix m;
      InitFrame(&m, {d * n.x, d * n.y, d * n.z});
      m.identity = 0;
      int count = 0;
      int* out = nullptr;
      if (cvxPartCopyTransformList(int(made.size()), ids, &m, &count, &out) == 0) {
        const IdList got = TakeIds(count, out);
        copies.insert(copies.end(), got.begin(), got.end());
      } else {
        cvxMemFree(out);
      }
    }
    // The original gives way only once a copy exists; if every copy failed, it stays as the
    // result.
    if (!copies.empty()) {
      cvxPartErase(int(made.size()), ids);
      results = copies;
    }
    cvxMemFree(ids);
  }
  if (boolCode != 0 && !results.empty()) {
    // The target is chosen from the joined curves, so they must not be erased before this. Without
    // a target the solid simply stays on its own.
    HostIdArray ids = ToHostArray(joined);
    const int target = ChooseTargetShape(int(joined.size()), ids);
    cvxMemFree(ids);
    if (target > 0) {
      HostIdArray tools = ToHostArray(results);
      cvxPartBool(boolCode, target, int(results.size()), tools, 0);
      cvxMemFree(tools);
    }
  }
  EraseEntVec(joined);
  return 0;
}
