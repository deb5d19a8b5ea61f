/*
 * Runs the geometry step of a sketch command inside one undo bundle and keeps its live preview in
 * step with the form. PreviewRunFlag tells a preview run from a final one, a filled
 * PreviewEntityList means a preview is pending, and ActiveFormDataId names the form that inputs
 * are written back to.
 */
#include "SketchPreview.h"

#include <string>

#include "CurveGlobals.h"
#include "CurveHelpers.h"
#include "FaceEdge.h"
#include "PlanTrip.h"

double VgKvCircleCamDia = 10.0;
double VgKvOffsetCamDist = 5.0;
double VgKvMoveCamDist = 5.0;
int VgKvMoveCamKeepOriCrvs = 1;
int VgKvMoveCamOpt = 0;

void TakeBackPreview() {
  // With an empty list there is no preview to undo, and the step would take back something else.
  if (!PreviewEntityList.empty()) cvxUndoRedo(1);
  PreviewEntityList.clear();
}

svxData PointRecord(const svxPoint& p) {
  svxData d;
  cvxDataZero(&d);
  d.isPoint = 1;
  d.pnt = p;
  return d;
}

svxData EntityRecord(int id) {
  svxData d;
  cvxDataZero(&d);
  d.isEntity = 1;
  d.idEntity = id;
  return d;
}

void RefillPoints(int field, const std::vector<svxPoint>& points) {
  for (const svxPoint& p : points) {
    svxData d = PointRecord(p);
    cvxDataSet(ActiveFormDataId, field, &d);
  }
  cvxFormUpdate(field);
}

void RefillEntities(int field, const IdList& ids) {
  for (int id : ids) {
    svxData d = EntityRecord(id);
    cvxDataSet(ActiveFormDataId, field, &d);
  }
  cvxFormUpdate(field);
}

void RunSketchFrame(const char* command, int previewColour, bool condition, const std::function<void()>& work,
                    const std::function<void()>& refill, const std::function<void()>& afterColour) {
  const bool preview = PreviewRunFlag;
  QuietHost(true);
  cvxUndoBundleStart(0);
  int display = 1;
  cvxDispState(0, &display);
  // Inside the new bundle one undo takes back the bundle of the pending preview.
  TakeBackPreview();
  if (condition) {
    SavedPlanView view;
    LeavePlanForPart(&view);
    work();
    if (preview) SetFacesColor(PreviewEntityList, previewColour);
    if (afterColour) afterColour();
    ReturnToPlan(view);
    if (preview) {
      // PreviewRunFlag is still set here, so KvLineCamTerm leaves the new preview alone when the
      // restart ends this instance. The refill comes after it, because the values belong in the
      // restarted form.
      cvxCmdSend((std::string("!") + command).c_str());
      refill();
    }
  }
  cvxDispState(1, display);
  cvxUndoBundleEnd(0, 0);
  cvxDispRedraw();
  QuietHost(false);
  if (!preview) PreviewEntityList.clear();
  PreviewRunFlag = false;
}

extern "C" int KvLineCamEO(int idData) {
  // The refill functions write to this id, so it has to name the form now open.
  ActiveFormDataId = idData;
  return 0;
}

extern "C" int KvLineCamTerm(int) {
  // The preview run that restarts its command ends this instance: its preview stays.
  if (PreviewRunFlag) return 0;
  QuietHost(true);
  TakeBackPreview();
  cvxEntUnhighlightAll();
  QuietHost(false);
  return 0;
}
