/*
 * Builds solids from the form's record by extruding or revolving the picked curves.
 * Convert2DTo3DManual reads the fields and settles direction, face and points; an extrusion then
 * calls MakeSolidInteractive once, or once for each face hit when a target shape is given. That
 * function copies or projects the curves, lets ExtrudeCopies clean and extrude them, repeats the
 * result at the points, combines it with a target and erases its work curves. A profile that was
 * tried and proves open goes back to the form through gvExtCrvs.
 */
#include "Conv2DTo3DManual.h"

#include <algorithm>
#include <cmath>
#include <vector>

#include "Conv2DTo3DAuto.h"
#include "Conv2DTo3DConvert.h"
#include "Conv2DTo3DForm.h"
#include "BoxRound.h"
#include "CopyKeepColor.h"
#include "CurveGeom.h"
#include "CurveGlobals.h"
#include "CurveHelpers.h"
#include "CurveNetwork.h"
#include "CurveTest.h"
#include "DanglingCrvs.h"
#include "FaceColour.h"
#include "JoinCrvs.h"
#include "MessageTable.h"
#include "RayHits.h"
#include "RevolvedSolid.h"
#include "SolidPrimitives.h"
#include "SplitIsects.h"
#include "ostrel.h"
#include "ostrel/modeling.h"

namespace {

constexpr int kMsgCheck = 11;
constexpr int kMsgOpenChains = 38;
constexpr int kMsgNotSquare = 39;
constexpr int kMsgGoOn = 43;
constexpr int kMsgKeep = 40;
constexpr double kPi = 3.14159265358979323846;

// A failed read gives an empty list and sets ok to false; a field read without error may still
// give an empty list.
IdList ReadEnts(int idData, int field, bool* ok) {
  int count = 0;
  int* ids = nullptr;
  *ok = cvxDataGetEnts(idData, field, &count, &ids) == 0;
  return TakeIds(*ok ? count : 0, *ok ? ids : nullptr);
}

std::vector<svxPoint> ReadPnts(int idData, int field, bool* ok) {
  int count = 0;
  svxPoint* pnts = nullptr;
  *ok = cvxDataGetPnts(idData, field, &count, &pnts) == 0 && pnts;
  std::vector<svxPoint> out;
  if (*ok) out.assign(pnts, pnts + count);
  cvxMemFree(pnts);
  return out;
}

// Indexes 0 to 5 run +z, -z, +x, -x, +y, -y; any other value also gives +z.
svxPoint AxisOf(int index) {
  switch (index) {
    case 1: return {0, 0, -1};
    case 2: return {1, 0, 0};
    case 3: return {-1, 0, 0};
    case 4: return {0, 1, 0};
    case 5: return {0, -1, 0};
    default: return {0, 0, 1};
  }
}

// The component test is a coarse first sieve and the angle decides: unit vectors 0.1 degree apart
// differ by less than 0.002 in each component, far inside the 0.1 allowed.
bool Agrees(svxPoint d, svxPoint n) {
  const float tol = 0.1f;
  if (std::fabs(float(d.x - n.x)) >= tol || std::fabs(float(d.y - n.y)) >= tol || std::fabs(float(d.z - n.z)) >= tol)
    return false;
  return std::acos(VecCosAngle(d, n)) * 180.0 / kPi < 0.1;
}

// The normal at the middle of the face's parameter ranges; false when it cannot be taken.
bool FaceNormal(int face, svxPoint* normal) {
  double u[2]{}, v[2]{};
  svxPoint p{};
  if (cvxFaceParam(face, u, v) != 0) return false;
  if (cvxFaceEval(face, (u[0] + u[1]) / 2, (v[0] + v[1]) / 2, &p, normal) != 0) return false;
  return cvxVecNormalize(normal) == 0;
}

// The ray point of a curve: an arc's centre, else its middle.
svxPoint RayPoint(int curve) {
  svxPoint c{};
  if (IsArcBelowRadius(curve, 1000.0) && GetCrvArcRadius(curve, &c, 0.01) > 0.0) return c;
  double t0 = 0, t1 = 0;
  cvxCrvParam(curve, &t0, &t1);
  // The middle is taken in the parameter, which need not be halfway along the curve's length.
  cvxCrvEval(curve, (t0 + t1) / 2, &c, nullptr);
  return c;
}

// Runs one cleaning step over the list, recording what it made; false when nothing is left.
template <typename Step>
bool Clean(IdList& list, IdList& made, Step step) {
  HostIdArray in = ToHostArray(list);
  int count = 0;
  HostIdArray out = nullptr;
  step(int(list.size()), in, &count, &out);
  cvxMemFree(in);
  // Ids that were not in the input are new curves; recording them in made lets the caller erase
  // them at the end, even when a later step replaces them.
  IdList next = TakeIds(count, out);
  for (int id : next)
    if (std::find(list.begin(), list.end(), id) == list.end()) made.push_back(id);
  list = std::move(next);
  return !list.empty();
}

// The order of the steps matters. Overlaps go first, then crossings are cut, so that an overshoot
// becomes a piece of its own which the dangling step can drop, and collinear pieces are joined
// last. For example, a line of length 12 crossed at 10 leaves a loose piece of 2. If a step leaves
// nothing, or the loops are not closed, the result is 1 and shapes stays as passed in.
int ExtrudeCopies(IdList& copies, IdList& made, int face, svxPoint dir, double depth, bool oneSided, double tol,
                  bool keepColors, IdList& shapes) {
  if (!Clean(copies, made, [&](int n, const int* ids, int* c, HostIdArray* o) {
        int dupCount = 0;
        HostIdArray dups = nullptr;
        FindOverlapCrvs(n, ids, c, o, &dupCount, &dups, tol);
        cvxMemFree(dups);
      }))
    return 1;
  if (!Clean(copies, made,
             [&](int n, const int* ids, int* c, HostIdArray* o) { SplitCrvsAtIsects2(n, ids, c, o, keepColors); }))
    return 1;
  if (!Clean(copies, made,
             [&](int n, const int* ids, int* c, HostIdArray* o) { RemoveDanglingCrvArray(n, ids, tol, c, o); }))
    return 1;
  if (!Clean(copies, made,
             [&](int n, const int* ids, int* c, HostIdArray* o) { JoinCollinearCrvsColor2(n, ids, tol, c, o); }))
    return 1;
  HostIdArray array = ToHostArray(copies);
  const bool closed = CheckClosedLoops(int(copies.size()), array, tol, 0) == 1;
  // Read back from the array given to the loop test, so the order it leaves there is the order
  // extruded.
  copies.assign(array, array + copies.size());
  cvxMemFree(array);
  if (!closed) return 1;
  const int opCount = cvxOpCount();
  const int result = ExtrudeCrvLists(int(copies.size()), copies.data(), depth, dir, oneSided, tol, nullptr);
  // Collected by the operation counter, because the extrusion reports one id at most and the
  // colouring and the later moves work on a list.
  shapes = NewShapes(opCount);
  if (keepColors)
    for (int s : shapes) ColorFacesByCrvs(s, int(copies.size()), copies.data(), face);
  return result;
}

}  // namespace

// Face 0 extrudes the curves where they lie; another face has them projected first. The result is
// that of the extrusion, 0 when it made a shape. Null or empty points leave the solid in place.
int MakeSolidInteractive(int count, const int* curves, int face, bool through, svxPoint dir,
                         const std::vector<svxPoint>* points, bool oneSided, bool keepColors) {
  const double tol = GetWorkTol();
  double depth = VgKv2DTo3DExtDepth;
  const int position = VgKv2DTo3DExtPosIdx;
  int combination = VgKv2DTo3DExtType;
  int result = 1;
  int target = 0;
  int copyCount = 0;
  HostIdArray copyIds = nullptr;
  if (face == 0) {
    svxMatrix identity{};
    InitFrame(&identity, {0, 0, 0});
    CopyCrvsKeepColor(count, curves, &identity, &copyCount, &copyIds, keepColors);
    if (combination != 0) target = ChooseTargetShape(count, curves);
    // Without a target there is nothing to combine with, so the solid stays a shape of its own.
    if (target == 0) combination = 0;
  } else {
    // Position 1 projects onto a temporary datum made from the face's frame, not onto the face
    // itself. If the frame or the datum fails, no copies exist and the result stays 1.
    if (position == 1) {
      svxMatrix frame{};
      int datum = 0;
      if (cvxEntMatrix(face, &frame) == 0 && cvxPartDatum(&frame, &datum) == 0 && datum) {
        CopyCrvsProjColor(count, curves, datum, &copyCount, &copyIds, keepColors);
        cvxPartErase(1, &datum);
      }
    } else {
      CopyCrvsProjColor(count, curves, face, &copyCount, &copyIds, keepColors);
    }
    if (combination != 0 && cvxPartInqFaceShape(face, &target) != 0) target = 0;
    if (target == 0) combination = 0;
  }
  IdList copies = TakeIds(copyCount, copyIds);
  // Kept because the cleaning replaces the list in copies, while the first copies still have to be
  // erased at the end.
  const IdList workCopies = copies;
  if (!copies.empty() && through && target) {
    svxBndBox box{};
    GetEntBndBox(target, &box);
    const double dx = box.xMax - box.xMin, dy = box.yMax - box.yMin, dz = box.zMax - box.zMin;
    // A target box of 20 by 30 by 60 has a diagonal of 70 and gives a depth of 105, longer than
    // any straight line inside the box.
    depth = 1.5 * std::sqrt(dx * dx + dy * dy + dz * dz);
  }
  IdList made;
  IdList shapes;
  if (!copies.empty()) result = ExtrudeCopies(copies, made, face, dir, depth, oneSided, tol, keepColors, shapes);
  IdList results = shapes;
  if (!shapes.empty() && points && !points->empty()) {
    svxPoint n = GetCrvsPlaneNormal(copies);
    cvxVecNormalize(&n);
    svxPoint p0{}, p1{};
    // An end of the first curve serves as a point on the profile's plane, from which the distances
    // below are measured.
    cvxEntEndPnt(copies[0], &p0, &p1);
    IdList moved;
    for (const svxPoint& p : *points) {
      // The shift follows the normal alone, so a point's sideways offset has no effect: for a
      // profile at z = 0 with normal +z, the point (5, 5, 12) gives d = 12 and a shift of (0, 0,
      // 12).
      const double d = n.x * (p.x - p0.x) + n.y * (p.y - p0.y) + n.z * (p.z - p0.z);
      ShowDiag("moveDist : %g", d);
      ShowDiag("res cvsNorm (%g, %g, %g)", n.x, n.y, n.z);
      svxMatrix shift{};
      InitFrame(&shift, {d * n.x, d * n.y, d * n.z});
      int newCount = 0;
      int* newIds = nullptr;
      if (cvxPartCopyTransformList(int(shapes.size()), shapes.data(), &shift, &newCount, &newIds) == 0) {
        const IdList c = TakeIds(newCount, newIds);
        moved.insert(moved.end(), c.begin(), c.end());
      } else {
        cvxMemFree(newIds);
      }
    }
    // The first solid is erased once at least one moved copy exists; if every copy fails it
    // remains the result.
    if (!moved.empty()) {
      cvxPartErase(int(shapes.size()), shapes.data());
      results = moved;
    }
  }
  // A nonzero combination implies a target here, since it was set to 0 above wherever none was
  // found.
  if (combination != 0 && !results.empty())
    cvxPartBool(combination, target, int(results.size()), results.data(), 0);
  // A cleaning step may have consumed some of them already.
  IdList leftovers;
  for (const IdList* list : {&workCopies, static_cast<const IdList*>(&made)})
    for (int id : *list)
      if (cvxEntExists(id, -1) && std::find(leftovers.begin(), leftovers.end(), id) == leftovers.end())
        leftovers.push_back(id);
  // Failed runs pass through here too, as nothing above returns early, so their work curves are
  // erased as well.
  EraseEntVec(leftovers);
  return result;
}

int Convert2DTo3DManual(int idData) {
  double kind = 0;
  cvxDataGetNum(idData, 7, &kind);
  // Field 7 chooses the branch: 0 extrudes the curves of field 30, other whole values revolve
  // those of field 18.
  const bool extrusion = int(kind) == 0;
  const int position = VgKv2DTo3DExtPosIdx;
  bool ok = false;
  IdList curves = ReadEnts(idData, extrusion ? 30 : 18, &ok);
  if (!ok) return 1;
  std::vector<svxPoint> points;
  if (extrusion && position == 3) {
    points = ReadPnts(idData, 40, &ok);
    if (!ok || points.empty()) return 1;
  } else if (!extrusion) {
    // The points are optional for a revolution, so ok is not tested again.
    points = ReadPnts(idData, 35, &ok);
  }
  const bool through = VgKv2DTo3DExtType == 2 && VgKv2DTo3DPenetCheck == 1;
  const bool keepColors = VgKv2DTo3DColIdx == 1;
  const double tol = GetWorkTol();

  unsigned char savedRgb[3] = {0, 0, 0};
  const bool recolour = VgKv2DTo3DColIdx == 0;
  // Saved after the early returns above, which therefore have no colour to restore.
  cvxDispRgbGet(2, savedRgb);
  if (recolour) {
    unsigned char rgb[3];
    if (cvxColorRGB(VgKv2DTo3DCol, rgb) == 0) cvxDispRgbSet(2, rgb);
  }
  IdList fullCircle;
  int result = 1;
  // Only a profile that was tried is handed back as open: a field that cannot be read or a
  // declined direction ends the run as it is.
  bool tried = false;
  if (extrusion) {
    // The lambda keeps its many early returns local: each ends the extrusion, while the colour
    // reset and the erasing of the helper circle below still run.
    result = [&] {
      if (curves.size() == 1) {
        svxPoint centre{};
        const float arcTol = 0.01f;
        const double r = GetCrvArcRadius(curves[0], &centre, arcTol);
        // A single arc short of a full turn is replaced by its whole circle. With radius 10 the
        // limit is 62.8: a half arc of 31.4 is completed, a circle of 62.83 is used as picked.
        if (r > 0.0 && GetCrvsLength({curves[0]}) < 6.28 * r) {
          svxPoint n = GetCrvsPlaneNormal(curves);
          svxMatrix frame{};
          cvxMatPntVec(&centre, &n, &frame);
          int circle = 0;
          if (cvxPartCirRad(&frame, r, &circle) == 0 && circle) {
            int colour = 0;
            cvxEntColorGet(curves[0], &colour);
            // The circle takes over the arc's colour, so keeping the curves' colours still works
            // with the replacement.
            cvxEntColorSet(colour, 1, &circle);
            fullCircle.push_back(circle);
            curves = fullCircle;
          }
        }
      }
      svxPoint dir{};
      int face = 0;
      if (position == 1) {
        if (cvxDataGetEnt(idData, 32, &face) != 0 || !face) return 1;
        if (!FaceNormal(face, &dir)) {
          ShowDiag("The face's normal cannot be taken: nothing is built.");
          return 1;
        }
        // For these two types the solid has to run against the face's normal.
        if (VgKv2DTo3DExtType == 2 || VgKv2DTo3DExtType == 3) cvxVecReverse(&dir);
      } else if (VgKv2DTo3DExtDirIdx2 == 6) {
        svxData data{};
        if (cvxDataGet(idData, 16, &data) != 0) return 1;
        dir = data.dir;
        if (cvxVecNormalize(&dir) != 0) {
          ShowDiag("The picked direction has no length: nothing is built.");
          return 1;
        }
      } else {
        dir = AxisOf(VgKv2DTo3DExtDirIdx2);
      }
      if (VgKv2DTo3DExtDirIdx2 >= 1 && VgKv2DTo3DExtDirIdx2 <= 5) {
        svxPoint n = GetCrvsPlaneNormal(curves);
        svxPoint back = n;
        cvxVecReverse(&back);
        // Either side of the curves' plane is acceptable, hence the comparison with both normals.
        // A refusal returns before tried is set, so the curves are not reported as open.
        if (!Agrees(dir, n) && !Agrees(dir, back)) {
          const std::string a = GetMsg(gMessageTable, kMsgNotSquare), b = GetMsg(gMessageTable, kMsgGoOn),
                            c = GetMsg(gMessageTable, kMsgKeep);
          if (cvxMessageBox(5, 1, "Vemra", a.c_str(), b.c_str(), c.c_str()) == -1) return 1;
        }
      }
      if (position != 2) {
        if (curves.empty()) return 1;
        tried = true;
        // Running through means extruding both ways, which is why oneSided is the opposite of
        // through. Face is still 0 here unless position is 1.
        return MakeSolidInteractive(int(curves.size()), curves.data(), face, through, dir,
                                    points.empty() ? nullptr : &points, !through, keepColors);
      }
      int target = 0;
      if (cvxDataGetEnt(idData, 33, &target) != 0 || !target) return 1;
      IdList hitFaces;
      for (int c : curves) {
        int first = 0, last = 0;
        GetRayHitFaces(target, dir, RayPoint(c), &first, &last);
        // Curves that meet the same face add it once: two circles above one face give a single
        // build, in which all the curves are projected together.
        if (first && std::find(hitFaces.begin(), hitFaces.end(), first) == hitFaces.end()) hitFaces.push_back(first);
        ShowDiag("firstid : %d", first);
        ShowDiag("lastid : %d", last);
        ShowDiag("------");
      }
      const int opCount = cvxOpCount();
      tried = true;
      // One successful face is enough for the whole run to count as done.
      int r = 1;
      for (int f : hitFaces)
        if (MakeSolidInteractive(int(curves.size()), curves.data(), f, through, dir, nullptr, !through,
                                 keepColors) == 0)
          r = 0;
      // The target is remembered so that the form's next echo can put it back into field 33. If
      // its id no longer exists, a single new shape takes its place; with several new shapes
      // nothing is remembered.
      if (VgKv2DTo3DExtType != 3) {
        if (cvxEntExists(target, 42)) {
          gLastTargetShape = target;
        } else {
          const IdList made = NewShapes(opCount);
          if (made.size() == 1) gLastTargetShape = made[0];
        }
      }
      return r;
    }();
    if (result != 0 && tried && !curves.empty()) {
      // The test runs on a copy, which keeps curves in the order they are handed back.
      IdList chained = curves;
      if (CheckClosedLoops(int(chained.size()), chained.data(), 0.01, 1) == 0) {
        const std::string a = GetMsg(gMessageTable, kMsgOpenChains), b = GetMsg(gMessageTable, kMsgCheck);
        cvxMessageBox(2, 1, "Vemra", a.c_str(), b.c_str(), nullptr);
        gvExtCrvs.insert(gvExtCrvs.end(), curves.begin(), curves.end());
        // Makes the next Init keep gvExtCrvs, so the echo can return the open curves to the pick
        // field. With result 0 and no new shape the form renames nothing.
        gResetExtCrvs = 0;
        result = 0;
      }
    }
  } else {
    svxData axis{};
    // Without an axis entity nothing is revolved and the result stays 1.
    if (cvxDataGet(idData, 20, &axis) == 0 && axis.idEntity)
      result = MakeRevolvedSolid(axis.idEntity, curves, 0, 2, points.empty() ? nullptr : &points,
                                 VgKv2DTo3DRotType, tol, keepColors);
  }
  if (recolour) cvxDispRgbSet(2, savedRgb);
  // The helper circle can go now, as the solids were built from copies of it; the list is empty
  // when no arc was completed.
  EraseEntVec(fullCircle);
  return result;
}
