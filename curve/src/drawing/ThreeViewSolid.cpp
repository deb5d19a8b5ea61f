/*
 * Rebuilds a part from up to three flat views by extruding each outline and intersecting the
 * prisms. The cleaned views give the corners by which the prisms are aligned; the main prism stays
 * where it is, and the others are turned and moved onto it. Hole solids found from pairs of views
 * are then cut from the common shape. Last, the views' own curves are moved to their places in 3D.
 * Helper curves and rejected solids gather in one erase list, emptied at the very end because the
 * hole search still uses the cleaned curves.
 */
#include "ThreeViewSolid.h"

#include <algorithm>
#include <cmath>

#include "BoxRound.h"
#include "CurveGlobals.h"
#include "CurveHelpers.h"
#include "FaceColour.h"
#include "HoleRecognition.h"
#include "HostCmd.h"
#include "SolidPrimitives.h"
#include "ViewCleanup.h"
#include "ostrel.h"

namespace {

// The number is the same one NewShapes lists by; zero and negative ids are turned away before the
// host is asked.
bool IsShape(int id) { return id > 0 && cvxEntExists(id, 42) != 0; }

void Widen(double& depth, double candidate) { depth = std::max(depth, candidate); }

struct Extent {
  double w, h;
};
Extent ExtentOf(const IdList& curves) {
  const svxBndBox b = GetEntVecBndBox(curves, nullptr);
  return {std::fabs(b.xMax - b.xMin), std::fabs(b.yMax - b.yMin)};
}

// The cleaned view extruded along Z by depth; its cleaned curves go to the erase list.
int ViewPrism(const IdList& cleaned, double depth, double tol, bool colourFaces, IdList& erase) {
  if (cleaned.empty()) return 0;
  int prism = 0;
  ExtrudeLoop(cleaned, depth, tol, &prism);
  // The curves are listed even when no prism came out, so a failed view leaves nothing behind.
  erase.insert(erase.end(), cleaned.begin(), cleaned.end());
  if (prism && colourFaces) ColorFacesByCrv(prism, cleaned, 0, 0);
  return prism;
}

// Turned by degrees about the axis through corner along axis, then moved by target - corner.
svxMatrix Placement(svxPoint target, svxPoint corner, double degrees, svxPoint axis) {
  svxMatrix rotation, shift, placement;
  // The turn goes about the corner itself, which therefore stays put, and the shift then carries
  // it exactly onto the target. Shifting first would swing the view about a point it had already
  // left.
  cvxMatRotate(&rotation, degrees, &corner, &axis);
  InitFrame(&shift, {target.x - corner.x, target.y - corner.y, target.z - corner.z});
  shift.identity = 0;
  MatMultiply(&shift, &rotation, &placement);
  placement.identity = 0;
  return placement;
}

void MoveList(const IdList& ids, const svxMatrix& m) {
  if (ids.empty()) return;
  HostIdArray array = ToHostArray(ids);
  cvxPartMoveTransformList(int(ids.size()), array, &m);
  cvxMemFree(array);
}

bool BoxWithin(const svxBndBox& inner, const svxBndBox& outer, double grow) {
  return inner.xMin >= outer.xMin - grow && inner.xMax <= outer.xMax + grow && inner.yMin >= outer.yMin - grow &&
         inner.yMax <= outer.yMax + grow && inner.zMin >= outer.zMin - grow && inner.zMax <= outer.zMax + grow;
}

}  // namespace

int MakeSolidsFromViews(IdList mainView, IdList topFront, IdList right, double tol, const int* colour,
                        bool outerOnly) {
  // The views' curves go on to their places in 3D; curves too short to be an edge take no part
  // in the construction.
  const IdList mainPlaced = mainView, otherPlaced = topFront, rightPlaced = right;
  mainView = WithoutShortCrvs(mainView, tol);
  topFront = WithoutShortCrvs(topFront, tol);
  right = WithoutShortCrvs(right, tol);
  // Without a main view nothing is built and no curve is moved.
  if (mainView.empty()) return 0;
  const int layout = VgKv2DTo3DLayType;
  // A null colour means the faces take their curves' colours; otherwise the given display colour
  // is set again after the steps below.
  const bool colourFaces = colour == nullptr;
  auto restoreColour = [&] {
    if (colour) cvxDispColorSet(2, *colour);
  };

  // The corners come from the cleaned profiles: a stray line or an overshooting corner of the
  // drawing would move a view off its neighbours.
  const IdList mainClean = CleanViewCrvs(mainView, true, true, tol);
  const IdList otherClean = topFront.empty() ? IdList{} : CleanViewCrvs(topFront, true, true, tol);
  const IdList rightClean = right.empty() ? IdList{} : CleanViewCrvs(right, true, true, tol);
  // Cleaning may leave nothing of a view, and the raw curves then give its corner.
  auto corner = [](const IdList& clean, const IdList& raw, int kind) {
    return GetViewCorner(clean.empty() ? raw : clean, kind);
  };
  const svxPoint mainB = corner(mainClean, mainView, 2);
  const svxPoint rightCorner = corner(rightClean, right, 2);
  // In layout 0 the other view is hung from the main view's upper right corner, in the other
  // layouts from its lower right one. The right view uses the lower corner in each layout.
  const svxPoint mainA = layout == 0 ? corner(mainClean, mainView, 1) : mainB;
  const svxPoint otherCorner = corner(otherClean, topFront, layout == 0 ? 1 : 3);
  cvxProgress(10);

  // The prisms are made half as long again as the extents, and at least 10, so that outlines and
  // not prism ends bound the common shape. A main view of 100 by 60 gives dX = 150 and dY = 90.
  double dX = 10.0, dY = 10.0, dZ = 10.0;
  {
    const Extent m = ExtentOf(mainView);
    Widen(dX, 1.5 * m.w);
    Widen(dY, 1.5 * m.h);
    if (!right.empty()) {
      // The right view's width is the part's depth in every layout (its prism turns about Y
      // alike), so it bounds dZ; its height bounds dY.
      const Extent r = ExtentOf(right);
      Widen(dZ, 1.5 * r.w);
      Widen(dY, 1.5 * r.h);
    }
    if (!topFront.empty()) {
      const Extent t = ExtentOf(topFront);
      Widen(dY, 1.5 * t.w);
      Widen(dZ, 1.5 * t.h);
    }
  }

  IdList erase;
  const int mainSol = ViewPrism(mainClean, dZ, tol, colourFaces, erase);
  svxMatrix lift;
  cvxMatInit(&lift);
  double liftZ = 10.0;
  // The depth of the part, measured on the cleaned profiles as the corners are.
  if (!right.empty()) {
    const svxBndBox b = GetViewCrvsBndBox(rightClean.empty() ? right : rightClean);
    liftZ = b.xMax - b.xMin;
  } else if (!topFront.empty()) {
    const svxBndBox b = GetViewCrvsBndBox(otherClean.empty() ? topFront : otherClean);
    liftZ = b.yMax - b.yMin;
  }
  // This also catches the inverted box of a view without outline curves, whose width comes out as
  // -2000000.
  if (!(liftZ >= 0.01)) liftZ = 10.0;
  lift.identity = 0;
  // The main view's curves are raised by the depth of the part, while its prism stays standing on
  // the drawing plane.
  lift.xx[2][3] = liftZ;
  cvxProgress(20);

  int otherSol = 0;
  svxMatrix otherPlace;
  cvxMatInit(&otherPlace);
  if (!topFront.empty()) {
    otherSol = ViewPrism(otherClean, -dY, tol, colourFaces, erase);
    // With -90 about X a point 30 below the corner comes to z = 30, and the prism, extruded to
    // negative Z, runs down from the main view's top edge. With +90 a point 30 above the corner
    // comes to z = 30 and the prism runs up from the bottom edge.
    otherPlace = Placement(mainA, otherCorner, layout == 0 ? -90.0 : 90.0, {1.0, 0.0, 0.0});
    if (otherSol) cvxPartMoveTransform(otherSol, &otherPlace);
    restoreColour();
  }
  cvxProgress(40);

  int rightSol = 0;
  svxMatrix rightPlace;
  cvxMatInit(&rightPlace);
  if (!right.empty()) {
    rightSol = ViewPrism(rightClean, -dX, tol, colourFaces, erase);
    // A point 30 to the left of the corner comes to z = 30, and the prism runs from the main
    // view's right edge towards smaller X.
    rightPlace = Placement(mainB, rightCorner, 90.0, {0.0, 1.0, 0.0});
    if (rightSol) cvxPartMoveTransform(rightSol, &rightPlace);
    restoreColour();
  }
  cvxProgress(60);

  ShowDiag("mainSol : %d", mainSol);
  ShowDiag("topFrontSol : %d", otherSol);
  ShowDiag("rightSol : %d", rightSol);

  int result = 0;
  if (mainSol && rightSol) {
    if (BoolIntersect(mainSol, rightSol) == 0) {
      // The common shape may live on under either id, so the tool is tried first and then the
      // base.
      result = IsShape(rightSol) ? rightSol : IsShape(mainSol) ? mainSol : 0;
      if (result && otherSol) {
        BoolIntersect(result, otherSol);
        if (IsShape(otherSol)) result = otherSol;
      }
    }
  } else if (mainSol && otherSol) {
    BoolIntersect(mainSol, otherSol);
    result = IsShape(otherSol) ? otherSol : IsShape(mainSol) ? mainSol : 0;
  }

  if (!outerOnly && IsShape(result)) {
    // Taken after the intersections and before the first search, so the new shapes listed below
    // come from the four hole passes.
    const int opCount = cvxOpCount();
    svxMatrix identity;
    cvxMatInit(&identity);
    FindHoles(1, mainView, right, rightPlace, mainA, colourFaces, layout, rightClean);
    restoreColour();
    cvxProgress(65);
    FindHoles(2, mainView, topFront, otherPlace, mainA, colourFaces, layout, otherClean);
    restoreColour();
    cvxProgress(70);
    // The main view's prism was never moved, so the passes that look into it use the identity.
    FindHoles(3, right, mainView, identity, rightCorner, colourFaces, layout, mainClean);
    restoreColour();
    cvxProgress(75);
    FindHoles(4, topFront, mainView, identity, otherCorner, colourFaces, layout, mainClean);
    restoreColour();

    IdList holes;
    std::vector<svxBndBox> holeBoxes;
    for (int s : NewShapes(opCount)) {
      if (s == result) continue;
      // A solid that does not touch the part has nothing to cut and is only erased.
      if (!AreShapesTouching(s, result)) {
        erase.push_back(s);
        continue;
      }
      svxBndBox box{};
      GetEntBndBox(s, &box);
      bool duplicate = false;
      // The same hole can be found from more than one pair of views. A box from 0.2 to 10.4 in
      // each direction lies within a kept one from 0 to 10 widened by 0.5, so it is dropped; the
      // hole found first stays.
      for (const svxBndBox& kept : holeBoxes) duplicate = duplicate || BoxWithin(box, kept, 0.5);
      if (duplicate) {
        erase.push_back(s);
      } else {
        holes.push_back(s);
        holeBoxes.push_back(box);
      }
    }
    if (!holes.empty()) {
      HostIdArray tools = ToHostArray(holes);
      BoolRemove(result, int(holes.size()), tools, false);
      cvxMemFree(tools);
      // The cut leaves its tools; the hole solids have served.
      for (int h : holes)
        if (IsShape(h)) erase.push_back(h);
    }
  }
  cvxProgress(80);
  // The views' curves move only now, because the hole search above takes them flat, together with
  // their placements.
  MoveList(mainPlaced, lift);
  MoveList(otherPlaced, otherPlace);
  MoveList(rightPlaced, rightPlace);
  cvxProgress(90);
  EraseEntVec(erase);
  return 0;
}
