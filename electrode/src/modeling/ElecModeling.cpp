/*
 * Runs the guided form from its first display to the finished bodies. The callbacks keep the
 * visible fields, the record and the variables in step with each choice, the echo function draws a
 * preview, and the command function builds. Type 0 sends the picked faces or edges to the
 * electrode builders; any other type sends the targets to the box boolean. Choices are shared
 * through the VgKvEM variables, while the picks are read from the form's data record.
 */
#include "ElecModeling.h"

#include <initializer_list>

#include "BoxBoolean.h"
#include "ElecGlobals.h"
#include "ElecSettings.h"
#include "MessageTable.h"
#include "ModelPicks.h"
#include "ModelSupport.h"
#include "VisHistory.h"

namespace {

const char kForm[] = "KvElecModeling";
constexpr int kFaceField = 3, kEdgeField = 4, kTargetField = 5;
constexpr int kFrameFaceField = 15;

bool EdgePicks() { return VgKvEMEntType == 1; }

// The preview takes automatic direction only from the value 1, the build from any value but 0.
// Transparency is 0 in a preview whatever the form holds.
BuildOptions Options(bool preview) {
  BuildOptions o;
  o.offset = VgKvEMAutoOffset;
  o.autoDirection = preview ? VgKvEMAutoDir == 1 : VgKvEMAutoDir != 0;
  o.transparent = preview ? 0 : VgKvEMTransCheck;
  return o;
}

void Show(std::initializer_list<int> fields, int state) {
  for (int f : fields) cvxFormFieldVisSet(kForm, f, state);
}

// Overwrites all six side distances, including any set singly: with a block offset of 5 each of
// them becomes 5.
void SetSideOffsets() {
  for (double* v : {&VgKvEMXMinus, &VgKvEMXPlus, &VgKvEMYMinus, &VgKvEMYPlus, &VgKvEMZMinus, &VgKvEMZPlus})
    *v = VgKvEMBlockOffset;
}

// The fields of the current type and entity type; field 6 is left as it is (for the faces or
// edges) unless the caller sets it.
void ApplyVisibility() {
  // Exactly one of the two pick fields is shown, chosen by the entity type, and the focus goes to
  // that one.
  if (VgKvEMType == 0) {
    const int shown = EdgePicks() ? kEdgeField : kFaceField;
    Show({2, shown, 17}, 1);
    Show({EdgePicks() ? kFaceField : kEdgeField, 5, 7, 8, 9, 10, 11, 12, 13, 14, 15, 18}, 0);
    cvxFieldFocusSet(kForm, shown);
    return;
  }
  Show({5, 7, 8, 9, 10, 11, 12, 13, 14, 18}, 1);
  Show({kFrameFaceField}, VgKvEMBlockDir == 1 ? 1 : 0);
  Show({2, 3, 4, 6, 17}, 0);
  cvxFieldFocusSet(kForm, kTargetField);
}

void ClearField(int idData, int field) {
  cvxDataDelUnHi(idData, field);
  cvxFormUpdate(kForm, field);
}

int BoxPath(int idData) {
  // The setting BooleanTest at 1 switches combining off even when the form's check is on.
  bool combine = VgKvEMBoolCheck != 0;
  if (RegGetSetting("BooleanTest", 0) == 1) combine = false;
  const bool transparent = VgKvEMTransCheck != 0;
  if (VgKvEMBlockDir == 0 || VgKvEMBlockDir == 1)
    BoxBooleanInFrame(idData, VgKvEMBlockDir, false, combine, transparent);
  else if (VgKvEMBlockDir == 2)
    BoxBooleanMinVolume(idData, false, combine, transparent);
  return 0;
}

// Returns 0 for success and 1 for failure. A builder that reports success but leaves no new shape
// still counts as a failure.
int ModelPath(int idData) {
  IdList picks;
  if (!ReadPicks(idData, EdgePicks() ? kEdgeField : kFaceField, EdgePicks() ? VX_CLASS_EDGE : VX_CLASS_FACE,
                 &picks))
    return 1;
  // The mark is taken before the build so that NewSince can tell the new shapes from those already
  // in the model.
  int count = cvxOpCount();
  const BuildOptions o = Options(false);
  const bool ok = EdgePicks() ? BuildFromEdges(picks, o, &count) : BuildFromFaces(picks, o);
  return ok && !NewSince(count, VX_CLASS_SHAPE).empty() ? 0 : 1;
}

}  // namespace

extern "C" int KvElecModeling(int idData) {
  QuietHostReports();
  cvxUndoBundleStart(1);
  int kept = 1;
  cvxDispState(0, &kept);
  // A form that binds field 1 to its variable keeps no number in the record.
  double type = VgKvEMType;
  cvxDataGetNum(idData, 1, &type);
  const int result = static_cast<int>(type) != 0 ? BoxPath(idData) : ModelPath(idData);
  cvxDispState(1, kept);
  cvxUndoBundleEnd(1, 0);
  // Only a successful run renames its history entry, and only after the undo bundle is closed.
  if (result == 0) RenameLastHistory(GetMsg(gMessageTable, 9).c_str());
  EnableHostMessages();
  return result;
}

// Draws between the echo start and end calls, without combining or transparency. Missing picks
// draw nothing, but the closing calls still run, so messages and the display state come back.
extern "C" int KvElecModelingEO(int idData) {
  ActiveFormDataId = idData;
  int kept = 1;
  cvxDispState(0, &kept);
  cvxEchoStart();
  QuietHostReports();
  if (VgKvEMType != 0) {
    if (VgKvEMBlockDir == 0 || VgKvEMBlockDir == 1)
      BoxBooleanInFrame(idData, VgKvEMBlockDir, true, false, false);
    else
      BoxBooleanMinVolume(idData, true, false, false);
  } else {
    IdList picks;
    const BuildOptions o = Options(true);
    if (EdgePicks()) {
      if (ReadPicks(idData, kEdgeField, VX_CLASS_EDGE, &picks)) PreviewEdges(picks, o);
    } else if (ReadPicks(idData, kFaceField, VX_CLASS_FACE, &picks)) {
      PreviewFaces(picks, o);
    }
  }
  EnableHostMessages();
  cvxEchoEnd();
  cvxDispState(1, kept);
  return 0;
}

extern "C" int KvElecModelingInitAft(int) {
  if (VgKvEMType != 0) SetSideOffsets();
  ApplyVisibility();
  return 0;
}

extern "C" int KvElecModelingCb(char*, int field, int idData) {
  switch (field) {
    case 1: {
      IdList carried;
      // The picks must be read here, before the loop below empties the fields they sit in. They
      // are carried only to type 1; a change to another type drops them.
      if (VgKvEMType == 1) {
        int n = 0;
        int* ids = nullptr;
        if (cvxDataGetEnts(idData, EdgePicks() ? kEdgeField : kFaceField, &n, &ids) != 0) n = 0;
        carried = TakeIds(n, ids);
      }
      for (int f : {kFaceField, kEdgeField, kTargetField}) ClearField(idData, f);
      for (int f = 31; f <= 40; ++f) ClearField(idData, f);
      ApplyVisibility();
      if (VgKvEMType == 0) {
        Show({6}, 1);
      } else {
        Show({6}, 0);
        if (VgKvEMBlockDir == 1) VxApiEventString("@@15");
        for (int id : carried) {
          // Each carried id becomes a record of its own in the target field, which was emptied
          // above. It is highlighted again because clearing its old field took the highlight away.
          svxData d;
          cvxDataZero(&d);
          d.isEntity = 1;
          d.idEntity = id;
          cvxDataSet(idData, kTargetField, &d);
          cvxEntHighlight(id);
        }
        cvxFormUpdate(kForm, kTargetField);
      }
      cvxEchoDraw();
      break;
    }
    case 2:
      Show({kFaceField}, EdgePicks() ? 0 : 1);
      Show({kEdgeField}, EdgePicks() ? 1 : 0);
      cvxFieldFocusSet(kForm, EdgePicks() ? kEdgeField : kFaceField);
      break;
    case 7:
      Show({kFrameFaceField}, VgKvEMBlockDir == 1 ? 1 : 0);
      // A change of direction drops the frame face, so an earlier pick cannot linger in the hidden
      // field.
      ClearField(idData, kFrameFaceField);
      break;
    case 8:
      // The common offset has to reach both places: the record behind fields 9 to 14 here, and the
      // six variables through SetSideOffsets.
      for (int f = 9; f <= 14; ++f) {
        svxData d;
        cvxDataZero(&d);
        d.isNumber = 1;
        d.num = VgKvEMBlockOffset;
        d.numKind = 2;
        cvxDataDel(idData, f);
        cvxDataSet(idData, f, &d);
        cvxFormUpdate(kForm, f);
      }
      SetSideOffsets();
      break;
    default:
      break;
  }
  return 0;
}
