/*
 * Moves or copies the visible entities of the part so that a chosen reference becomes the world
 * origin and a chosen frame the world axes. Placement reads the record, builds the frame through
 * FaceAxes or DirectionAxes and FrameOf, and inverts it. The command and its preview take the same
 * list from GetVisibleEnts and the same transform from Placement, so both land in the same place.
 * The quarter turns are kept outside the record, so the callbacks have to reset them when the form
 * opens or its reference changes.
 */
#include "MoldSetup.h"

#include "BoxRound.h"
#include "IdFrame.h"
#include "ShapeGlobals.h"
#include "VisHistory.h"

int SetupPreviewRecord = 0;

namespace {

const char kForm[] = "KvMoldSetup";
// Stays within 0 to 3; Placement uses it in face mode only.
int gQuarterTurns = 0;

void WorldAxes(svxPoint axes[3]) {
  axes[0] = {1, 0, 0};
  axes[1] = {0, 1, 0};
  axes[2] = {0, 0, 1};
}

// A direction field: its direction, or the point a job or a pick gave in its place.
bool ReadDirection(int idData, int field, svxPoint* dir) {
  svxData d{};
  if (cvxDataGet(idData, field, &d) != 0) return false;
  // The direction wins when both flags are set; with neither flag dir stays untouched.
  if (d.isDirection) *dir = d.dir;
  else if (d.isPoint) *dir = d.pnt;
  else return false;
  return true;
}

void Collect(int (*query)(int*, int**), IdList& out) {
  int n = 0;
  int* ids = nullptr;
  if (query(&n, &ids) == 0 && ids)
    for (int i = 0; i < n; ++i) out.push_back(ids[i]);
  cvxMemFree(ids);
}

int InqShapes(int* n, int** ids) { return cvxPartInqShapes(0, 0, n, ids); }

// Id 0 counts as hidden, and so does an entity whose layer or layer state cannot be read.
bool Shown(int id) {
  if (id == 0 || cvxEntIsBlanked(id)) return false;
  char layer[32] = {};
  if (cvxEntLayer(id, layer) != 0) return false;
  int state1 = 0, state2 = 0;
  return cvxLayerStateGet(layer, &state1, &state2) == 0 && state1 != 0 && state2 == 0;
}

// The placement transform of the record; false when the position input is unreadable.
bool Placement(int idData, svxMatrix* t) {
  svxPoint origin{0, 0, 0};
  if (VgKvSetupPosIdx == 0 || VgKvSetupPosIdx == 1) {
    int id = 0;
    if (cvxDataGetEnt(idData, VgKvSetupPosIdx == 0 ? 2 : 3, &id) != 0) return false;
    svxBndBox box;
    cvxBndBoxInit2(&box);
    GetEntsBndBox(1, &id, &box, nullptr);
    // The reference is the centre of the entity's box: x from 10 to 30 gives 20.
    origin = {(box.xMin + box.xMax) / 2, (box.yMin + box.yMax) / 2, (box.zMin + box.zMax) / 2};
  } else if (cvxDataGetPnt(idData, 4, &origin) != 0) {
    return false;
  }
  svxPoint axes[3];
  if (VgKvSetupDirIdx == 0) FaceAxes(idData, 6, axes);
  else DirectionAxes(idData, 8, 9, axes);
  svxMatrix frame;
  FrameOf(axes, origin, &frame);
  // The frame leads from its own coordinates to the world, so its inverse carries the origin to
  // zero and the frame axes onto the world axes.
  svxMatrix inverse;
  cvxMatInvert(&frame, &inverse);
  if (VgKvSetupDirIdx != 0 || gQuarterTurns <= 0) {
    *t = inverse;
    return true;
  }
  svxMatrix turn, turnInverse;
  const svxPoint zero{0, 0, 0}, zAxis{0, 0, 1};
  cvxMatInit(&turn);
  cvxMatRotate(&turn, gQuarterTurns * 90.0, &zero, &zAxis);
  cvxMatInvert(&turn, &turnInverse);
  // The turn stands on the left and so acts after the inverse, about the world Z axis; the
  // reference point stays at zero.
  cvxMatMult(&turnInverse, &inverse, t);
  return true;
}

void SetDirectionFields() {
  const bool face = VgKvSetupDirIdx == 0;
  cvxFormFieldVisSet(kForm, 6, face ? 1 : 0);
  cvxFormFieldVisSet(kForm, 7, face ? 1 : 0);
  cvxFormFieldVisSet(kForm, 8, face ? 0 : 1);
  cvxFormFieldVisSet(kForm, 9, face ? 0 : 1);
}

}  // namespace

bool FaceAxes(int idData, int faceField, svxPoint axes[3]) {
  WorldAxes(axes);
  int face = 0;
  svxPoint p, normal, du;
  if (cvxDataGetEnt(idData, faceField, &face) != 0 || cvxFaceEval2(face, 0, 0, &p, &normal, &du, nullptr) != 0)
    return false;
  cvxVecReverse(&normal);
  axes[2] = normal;
  axes[0] = du;
  // Y is Z cross X, which keeps the frame right-handed; du need not have unit length here because
  // FrameOf normalises the columns.
  cvxVecCross(&axes[2], &axes[0], &axes[1]);
  return true;
}

bool DirectionAxes(int idData, int firstField, int secondField, svxPoint axes[3]) {
  WorldAxes(axes);
  svxPoint x;
  if (!ReadDirection(idData, firstField, &x)) return false;
  cvxVecNormalize(&x);
  axes[0] = x;
  svxPoint y;
  if (ReadDirection(idData, secondField, &y)) {
    axes[1] = y;
    cvxVecCross(&axes[0], &axes[1], &axes[2]);
  } else {
    const svxPoint z{0, 0, 1};
    // With no second direction Y is made level: X = (0, 1, 0) gives Y = (-1, 0, 0) and then Z =
    // (0, 0, 1).
    cvxVecCross(&z, &axes[0], &axes[1]);
    cvxVecNormalize(&axes[1]);
    cvxVecCross(&axes[0], &axes[1], &axes[2]);
    cvxVecNormalize(&axes[2]);
  }
  return true;
}

void FrameOf(const svxPoint axes[3], const svxPoint& origin, svxMatrix* frame) {
  cvxMatInit(frame);
  frame->identity = 0;
  for (int c = 0; c < 3; ++c) {
    frame->xx[0][c] = axes[c].x;
    frame->xx[1][c] = axes[c].y;
    frame->xx[2][c] = axes[c].z;
  }
  frame->xx[0][3] = origin.x;
  frame->xx[1][3] = origin.y;
  frame->xx[2][3] = origin.z;
  NormalizeMatrixAxes(frame);
}

void GetVisibleEnts(int* count, int** ids) {
  IdList all;
  Collect(InqShapes, all);
  Collect(cvxPartInqCurves, all);
  Collect(cvxPartInqPoints, all);
  IdList kept;
  for (int id : all)
    if (Shown(id)) kept.push_back(id);
  *count = 0;
  *ids = nullptr;
  if (kept.empty()) return;
  *ids = static_cast<int*>(cvxMemAlloc(static_cast<int>(kept.size() * sizeof(int))));
  // Both outputs are already cleared, so a failed allocation reads as an empty list to the caller.
  if (!*ids) return;
  for (size_t i = 0; i < kept.size(); ++i) (*ids)[i] = kept[i];
  *count = static_cast<int>(kept.size());
}

int KvMoldSetup(int idData) {
  int count = 0;
  int* ids = nullptr;
  GetVisibleEnts(&count, &ids);
  svxMatrix t;
  if (count > 0 && Placement(idData, &t)) {
    cvxUndoBundleStart(1);
    int kept = 1;
    cvxDispState(0, &kept);
    if (VgKvSetupOriCheck != 0) {
      // The ids were gathered before the loop, so the new copies are not copied again.
      for (int i = 0; i < count; ++i) cvxPartCopyTransform(ids[i], &t, nullptr);
    } else {
      cvxPartMoveTransformList(count, ids, &t);
    }
    cvxDispState(1, kept);
    cvxUndoBundleEnd(0);
  }
  cvxMemFree(ids);
  RenameLastHistory("배치");
  return 0;
}

int KvMoldSetupEO(int idData) {
  SetupPreviewRecord = idData;
  int count = 0;
  int* ids = nullptr;
  GetVisibleEnts(&count, &ids);
  svxMatrix t;
  if (count > 0 && Placement(idData, &t)) {
    cvxEchoStart();
    int kept = 1;
    cvxDispState(0, &kept);
    // The preview shows a move even when the copy option is set.
    cvxPartMoveTransformList(count, ids, &t);
    cvxDispState(1, kept);
    cvxEchoEnd();
  }
  cvxMemFree(ids);
  return 0;
}

int KvMoldSetupCb(char*, int field, int) {
  if (field >= 1 && field <= 6) gQuarterTurns = 0;
  SetDirectionFields();
  // The focus calls run in sequence: in direction mode a change of field 8 asks for field 8 first
  // and then for field 9.
  if (VgKvSetupDirIdx != 0) cvxFieldFocusSet(kForm, 8);
  if (field == 1) cvxFieldFocusSet(kForm, VgKvSetupPosIdx == 0 ? 2 : VgKvSetupPosIdx == 1 ? 3 : 4);
  if (field == 7) {
    gQuarterTurns = (gQuarterTurns + 1) % 4;
    // The host's redraw runs the preview with the form's record: one preview per press.
    cvxEchoDraw();
  }
  if (field == 8) cvxFieldFocusSet(kForm, 9);
  return 0;
}

int KvMoldSetupInitAft(char*, int, int) {
  gQuarterTurns = 0;
  SetDirectionFields();
  return 0;
}
