/*
 * Turns the filled view slots into solids. Convert2DTo3DAuto counts the filled slots among the
 * three its layout uses: exactly one goes through SingleView, which copies, cleans and extrudes
 * the outline, and any other count goes to the three-view construction. Both paths work on copies,
 * so the slots' own curves are not the ones cleaned or moved. Display colour 2 may be changed for
 * the run and is put back before the result is returned.
 */
#include "Conv2DTo3DAuto.h"

#include <cmath>
#include <cstring>

#include "Conv2DTo3DForm.h"
#include "CopyKeepColor.h"
#include "CurveGlobals.h"
#include "CurveHelpers.h"
#include "CurveNetwork.h"
#include "SolidPrimitives.h"
#include "ThreeViewSolid.h"
#include "ViewCleanup.h"
#include "ostrel.h"
#include "ostrel/modeling.h"

namespace {

const char* LayerOf(int slot) {
  const char* name = ViewCurveSlots[slot].layerName;
  return name[0] ? name : nullptr;
}

int SingleView(int slot, bool keepColors, double tol) {
  const IdList layerCopies = CopyViewCurvesToLayer(ViewCurveSlots[slot].curveIds, LayerOf(slot), keepColors);
  IdList outline;
  // Curves of another line style stay as layer copies but take no part in the profile.
  for (int id : layerCopies)
    if (CrvLineStyle(id) == 0) outline.push_back(id);
  if (outline.empty()) return 1;
  cvxProgress(10);
  // The cleaning gets a second set of copies, which keeps layerCopies apart for the lift below.
  const IdList work = CopyViewCurvesToLayer(WithoutShortCrvs(outline, tol), nullptr, keepColors);
  cvxProgress(20);
  const IdList profile = CleanViewCrvs(work, true, true, tol);
  cvxProgress(50);
  HostIdArray ids = ToHostArray(profile);
  int shape = 0;
  ExtrudeCrvLists(int(profile.size()), ids, VgKv2DTo3DSingleDepth, {0.0, 0.0, 1.0}, true, tol, &shape);
  cvxProgress(90);
  if (!profile.empty()) cvxEntColorSet(9, int(profile.size()), ids);
  cvxMemFree(ids);
  if (shape) {
    // With a depth of 10 the solid runs from 0 to 10 along z and the layer copies move up by 10,
    // level with its far end. The identity flag is cleared because the matrix now holds a shift.
    svxMatrix lift;
    cvxMatInit(&lift);
    lift.identity = 0;
    lift.xx[2][3] = VgKv2DTo3DSingleDepth;
    HostIdArray copies = ToHostArray(layerCopies);
    cvxPartMoveTransformList(int(layerCopies.size()), copies, &lift);
    cvxMemFree(copies);
    cvxProgress(100);
  }
  return 0;
}

}  // namespace

IdList CopyViewCurvesToLayer(IdList curves, const char* layer, bool keepColors) {
  if (curves.empty()) return {};
  svxMatrix identity;
  cvxMatInit(&identity);
  HostIdArray ids = ToHostArray(curves);
  int count = 0;
  HostIdArray copies = nullptr;
  CopyCrvsKeepColor(int(curves.size()), ids, &identity, &count, &copies, keepColors);
  cvxMemFree(ids);
  // The layer has to exist before the assignment; without a name the copies are left as they were
  // made.
  if (layer && layer[0] && count > 0) {
    if (!cvxLayerExists(layer)) cvxLayerAdd(layer);
    cvxLayerAssign(layer, count, copies);
  }
  return TakeIds(count, copies);
}

int ExtrudeCrvLists(int count, const int* curves, double depth, svxPoint dir, bool oneSided, double tol,
                    int* shape) {
  ShowDiag("cvNum : %d", count);
  for (int i = 0; i < count; ++i) ShowDiag("[%d] : %d", i, curves[i]);
  int made = 0;
  // A curve too short to be an edge never reaches the kernel; the loop test closes its gap.
  const IdList ids = WithoutShortCrvs(IdList(curves, curves + (count > 0 ? count : 0)), tol);
  count = int(ids.size());
  HostIdArray array = ToHostArray(ids);
  int profile = 0;
  if (count > 0 && CheckClosedLoops(count, array, tol, 0) == 1) {
    cvxMsgDisp("IsLoopCv");
    if (cvxPartCrvList(count, array, &profile) == 0 && profile) {
      cvxMsgDisp("CrvList success");
      svxExtrudeRec rec{};
      rec.profile = profile;
      // The start is kept at or below the end: depth -5 runs from -5 to 0 one-sided and from -5 to
      // 5 otherwise.
      if (!oneSided) {
        rec.start = -std::fabs(depth);
        rec.end = std::fabs(depth);
      } else if (depth > 0) {
        rec.start = 0.0;
        rec.end = depth;
      } else {
        rec.start = depth;
        rec.end = 0.0;
      }
      rec.dirFlag = 1;
      rec.pad = 1;
      rec.dir = dir;
      std::strncpy(rec.name, "extrude", sizeof rec.name - 1);
      const int opCount = cvxOpCount();
      if (cvxPartExtrude(&rec, nullptr) != 0) {
        cvxMsgDisp("ext 실패");
        cvxPartErase(1, &profile);
      }
      // Success is judged by whether a shape newer than opCount is found, so the counter must be
      // read before the extrusion.
      made = FirstNewShape(opCount, 0);
    }
  }
  cvxMemFree(array);
  if (shape) *shape = made;
  return made ? 0 : 1;
}

int Convert2DTo3DAuto() {
  const double tol = GetWorkTol();
  int savedColor = 0;
  cvxDispColorGet(2, &savedColor);
  // Option 0 uses the form's colour, 1 the curves' own colours, and other values the display
  // colour already set.
  const int option = VgKv2DTo3DColIdx;
  const bool keepColors = option == 1;
  int color = option == 0 ? VgKv2DTo3DCol : savedColor;
  if (option == 0) cvxDispColorSet(2, VgKv2DTo3DCol);

  // Layout 0 uses slots 0, 2 and 3, the others 0, 1 and 2. The value of last matters when exactly
  // one slot is filled.
  const int thirdSlot = VgKv2DTo3DLayType == 0 ? 3 : 1;
  int filled = 0, last = 0;
  for (int slot : {0, 2, thirdSlot})
    if (!ViewCurveSlots[slot].curveIds.empty()) ++filled, last = slot;

  int result = 0;
  if (filled == 1) {
    result = SingleView(last, keepColors, tol);
  } else {
    const int mainSlot = VgKv2DTo3DLayType == 0 ? 2 : 0;
    const int otherSlot = VgKv2DTo3DLayType == 0 ? 0 : 2;
    const IdList mainView = CopyViewCurvesToLayer(ViewCurveSlots[mainSlot].curveIds, LayerOf(mainSlot), true);
    const IdList rightView = CopyViewCurvesToLayer(ViewCurveSlots[thirdSlot].curveIds, LayerOf(thirdSlot), true);
    const IdList otherView = CopyViewCurvesToLayer(ViewCurveSlots[otherSlot].curveIds, LayerOf(otherSlot), true);
    // The solids get one colour through the pointer; null stands for keeping the curves' colours.
    result = MakeSolidsFromViews(mainView, otherView, rightView, tol, keepColors ? nullptr : &color,
                                 VgKv2DTo3DOnlyOuterCheck != 0);
  }
  if (option == 0) cvxDispColorSet(2, savedColor);
  cvxProgress(-1);
  return result;
}
