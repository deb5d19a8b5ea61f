/*
 * Stores the curves picked in field 1 and the entered layer name in the view slot chosen by
 * gAddPlanField, which the form sets before it starts this command. The slot is filled first and
 * its curves are dropped again if the user declines a pick without a usable plane.
 */
#include "Conv2DTo3DAddPlan.h"

#include <cmath>
#include <cstring>
#include <string>

#include "Conv2DTo3DForm.h"
#include "CurveGeom.h"
#include "CurveGlobals.h"
#include "CurveHelpers.h"
#include "MessageTable.h"
#include "ostrel.h"

namespace {
constexpr int kMsgPlaneTitle = 42;
constexpr int kMsgPlaneText = 43;
constexpr int kMsgPlaneAsk = 40;
}  // namespace

extern "C" int Kv2DTo3DAddPlan(int idData) {
  int count = 0;
  int* ids = nullptr;
  if (cvxDataGetEnts(idData, 1, &count, &ids) != 0) return 0;
  // Field 4 gives slot 2; a value outside 2 to 5 falls back to slot 0.
  const int slotIndex = gAddPlanField >= 2 && gAddPlanField <= 5 ? gAddPlanField - 2 : 0;
  ViewCurveSlot& slot = ViewCurveSlots[slotIndex];
  slot.curveIds.assign(ids, ids + count);
  CopyCutUtf8(slot.layerName, sizeof slot.layerName, VgKv2DTo3DAddPlanLayer);

  const svxPoint n = GetCrvsPlaneNormal(slot.curveIds);
  if (std::fabs(n.x) < 0.001 && std::fabs(n.y) < 0.001 && std::fabs(n.z) < 0.001) {
    const std::string title = GetMsg(gMessageTable, kMsgPlaneTitle);
    const std::string text = GetMsg(gMessageTable, kMsgPlaneText);
    const std::string ask = GetMsg(gMessageTable, kMsgPlaneAsk);
    if (cvxMessageBox(5, 1, "Vemra", title.c_str(), text.c_str(), ask.c_str()) == -1) {
      slot.curveIds.clear();
      cvxMemFree(ids);
      return 1;
    }
  }
  // The layer name for the next pick is prepared after this one is accepted.
  std::string next;
  SplitTrailingNumber(next);
  CopyCutUtf8(VgKv2DTo3DAddPlanLayer, kLayerNameBytes, next.c_str());
  cvxMemFree(ids);
  return 0;
}
