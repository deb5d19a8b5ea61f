/*
 * Drives the conversion form and the state it shares with its sub-commands. Init resets that
 * state, the button callback starts sub-commands, and the echo moves the curves they leave in
 * gvExtCrvs into field 30. Applying runs the automatic or the manual conversion, then empties the
 * view slots whatever the result. Curves travel both ways through gvExtCrvs: out of the field
 * before a sub-command starts, and back in the echo once gStateChild is 0.
 */
#include "Conv2DTo3DForm.h"

#include <cstdio>
#include <cstring>

#include "Conv2DTo3DConvert.h"
#include "CurveGlobals.h"
#include "CurveHelpers.h"
#include "CurveHostCmd.h"
#include "MessageTable.h"
#include "VisHistory.h"
#include "ostrel.h"

std::array<ViewCurveSlot, 4> ViewCurveSlots;
IdList gvExtCrvs;
// Set when the arc picking starts; while it is nonzero the manual echo leaves gvExtCrvs untouched.
unsigned char gStateChild = 0;
// At 0 it lets gvExtCrvs survive one Init, which is how the manual conversion returns an open
// profile to the next run.
unsigned char gResetExtCrvs = 0;
unsigned char gAutoEventSent = 0;
int gAddPlanField = 0;

namespace {

const char kForm[] = "Kv2DTo3D";
constexpr int kAutoSwitch = 25;
constexpr int kCurveField = 30;
constexpr int kManualCurveField = 18;
constexpr int kTargetShapeField = 33;
constexpr int kMsgHistory = 33;
const char kResetQuestion[] = "선택한 곡선이 초기화됩니다. 계속 하시겠습니까?";

bool AutoSelected() { return cvxItemSelected(kForm, kAutoSwitch) == 1; }

void Show(int field, bool shown) { cvxFormFieldVisSet(kForm, field, shown ? 1 : 0); }

// The view buttons' pictures: the first of each pair while the slot is empty.
void SetButtonPictures() {
  struct Button {
    int field, slot;
    const char *empty, *filled;
  };
  // In both tables the slot is the field number less 2, the same mapping used when picked curves
  // are assigned to a slot.
  static const Button layout0[] = {{2, 0, "TOP.png", "TOP2.png"},
                                   {4, 2, "Main.png", "Main2.png"},
                                   {5, 3, "Right3.png", "Right2.png"}};
  static const Button other[] = {{2, 0, "Main.png", "Main2.png"},
                                 {3, 1, "Right3.png", "Right2.png"},
                                 {4, 2, "Front.png", "Front2.png"}};
  char install[256] = {};
  cvxPathInstall(install);
  for (const Button& b : VgKv2DTo3DLayType == 0 ? layout0 : other) {
    char path[512];
    std::snprintf(path, sizeof path, "%sVemra\\image\\%s", install,
                  ViewCurveSlots[b.slot].curveIds.empty() ? b.empty : b.filled);
    cvxFieldImageSet(kForm, b.field, path);
  }
}

void ClearField(int idData, int field) {
  cvxDataDelUnHi(idData, field);
  cvxFormUpdate(field);
}

void ActivateManualCurveField() {
  // The number in the event is the curve field of the chosen type: 30 for type 0, otherwise 18.
  VxApiEventString(VgKv2DTo3DManualType == 0 ? "@@30" : "@@18");
}

void SendAutoEventOnce() {
  if (gAutoEventSent) return;
  // Set before the event goes out, so an echo that runs during it cannot send another.
  gAutoEventSent = 1;
  VxApiEventString("@@90");
}

// Hands the curves of field 30 to a sub-command through gvExtCrvs.
void TakeCurveField() {
  int count = 0;
  int* ids = nullptr;
  // If the field cannot be read, gvExtCrvs keeps its former content.
  if (cvxDataGetEnts(ActiveFormDataId, kCurveField, &count, &ids) == 0) gvExtCrvs.assign(ids, ids + count);
  cvxMemFree(ids);
  ClearField(ActiveFormDataId, kCurveField);
}

// Carries the entity of one field into another.
void CarryEntity(int idData, int from, int to) {
  int id = 0;
  if (cvxDataGetEnt(idData, from, &id) != 0) return;
  SetEntityField(idData, to, id);
  cvxFormUpdate(to);
}

}  // namespace

void ClearViewSlots() {
  for (ViewCurveSlot& slot : ViewCurveSlots) slot.curveIds.clear();
}

void Set2DTo3DFieldVisibility() {
  const bool automatic = AutoSelected();
  // Exactly one of automatic, manual0 and manual1 is true, so the field groups below exclude each
  // other.
  const bool manual0 = !automatic && VgKv2DTo3DManualType == 0;
  const bool manual1 = !automatic && VgKv2DTo3DManualType != 0;
  const int pos = VgKv2DTo3DExtPosIdx;
  if (automatic) {
    Show(3, VgKv2DTo3DLayType != 0);
    Show(5, VgKv2DTo3DLayType == 0);
  }
  for (int f : {8, 10, 11, 12, 30, 31, 34}) Show(f, manual0);
  // Field 14 is hidden under the same condition that makes the manual conversion work out its own
  // depth from the target.
  Show(14, manual0 && !(VgKv2DTo3DExtType == 2 && VgKv2DTo3DPenetCheck == 1));
  // The manual conversion reads a picked direction from field 16 in just this case: index 6 and a
  // position other than 1.
  Show(16, manual0 && pos != 1 && VgKv2DTo3DExtDirIdx2 == 6);
  for (int f : {17, 18, 19, 20, 35, 37, 39}) Show(f, manual1);
  if (!automatic) Show(21, false);
  for (int f : {24, 36}) Show(f, automatic);
  Show(28, false);
  Show(29, manual0 && pos != 1);
  // Field 32 belongs to position 1 and field 33 to position 2; a position outside 0 to 3 leaves
  // both as they are.
  for (int f : {32, 33}) {
    const int shownAt = f == 32 ? 1 : 2;
    if (!manual0)
      Show(f, false);
    else if (pos >= 0 && pos <= 3)
      Show(f, pos == shownAt);
  }
  if (!automatic) Show(38, manual0 && VgKv2DTo3DExtType == 2);
  Show(40, manual0 && pos == 3);
  Show(23, VgKv2DTo3DColIdx == 0);
}

extern "C" int Kv2DTo3D(int idData) {
  // Must come before the conversion, which may set it to 0 to keep an open profile.
  gResetExtCrvs = 1;
  cvxErrDisable();
  cvxMsgDisable();
  cvxPromptDisable();
  int display = 1;
  cvxDispState(0, &display);
  const bool automatic = AutoSelected();
  // Read before the conversion, so the list taken afterwards holds what this run added.
  const int opCount = cvxOpCount();
  const int result = automatic ? Convert2DTo3DAuto() : Convert2DTo3DManual(idData);
  cvxCmdSend("~CdLyrListRegen");
  ClearViewSlots();
  for (int field = 2; field <= 5; ++field) cvxItemStateSet(kForm, field, 1, 0);
  if (result == 0) {
    int count = 0;
    int* shapes = nullptr;
    if (cvxEntNewList(opCount, 42, &count, &shapes) != 0) count = 0;
    if (automatic && count > 0) DefeatureShapes(count, shapes);
    cvxMemFree(shapes);
    // A run that made no shape leaves the user's own newest operation its name.
    if (count > 0) RenameLastHistory(GetMsg(gMessageTable, kMsgHistory).c_str());
  }
  // There is no return between switching the messages off and this point, so display and messages
  // come back after a failed run too.
  cvxDispState(1, display);
  cvxErrEnable();
  cvxMsgEnable();
  cvxPromptEnable();
  return result;
}

extern "C" int Kv2DTo3DInit(int) {
  gAutoEventSent = 0;
  ClearViewSlots();
  if (gResetExtCrvs) gvExtCrvs.clear();
  gStateChild = 0;
  AddArcLaunchMode = 0;
  // The exception holds for one start; the next Init clears the curves again unless a conversion
  // asks otherwise.
  gResetExtCrvs = 1;
  return 0;
}

extern "C" int Kv2DTo3DInitAft(int) {
  Set2DTo3DFieldVisibility();
  SetButtonPictures();
  Show(21, false);
  cvxEchoDraw();
  return 0;
}

extern "C" int Kv2DTo3DEO(int idData) {
  // Stored ahead of the returns below, because the callbacks read and clear fields through this
  // id.
  ActiveFormDataId = idData;
  if (AutoSelected()) {
    SendAutoEventOnce();
    return 0;
  }
  if (gStateChild) return 0;
  if (!gvExtCrvs.empty()) {
    SetPickField(idData, kCurveField, gvExtCrvs);
    // Emptied once delivered, or each later echo would overwrite what the user has picked since.
    gvExtCrvs.clear();
    cvxEchoDraw();
  }
  if (VgKv2DTo3DExtPosIdx == 2 && gLastTargetShape > 0 && cvxEntExists(gLastTargetShape, 42)) {
    SetEntityField(idData, kTargetShapeField, gLastTargetShape);
    cvxFormUpdate(kTargetShapeField);
  }
  // The remembered target is offered in one manual echo and then forgotten, used or not.
  gLastTargetShape = 0;
  return 0;
}

extern "C" int Kv2DTo3DCb(char* form, int field, int value) {
  Set2DTo3DFieldVisibility();
  switch (field) {
    case 1:
      SetButtonPictures();
      break;
    case 2: case 3: case 4: case 5:
      gAddPlanField = field;
      cvxCmdSend("!Kv2DTo3DAddPlan");
      break;
    case 6:
      ClearViewSlots();
      SetButtonPictures();
      break;
    case 7:
      ActivateManualCurveField();
      break;
    case 8:
      if (VgKv2DTo3DExtType == 0) CarryEntity(value, 13, 27);
      else CarryEntity(value, 27, 13);
      break;
    case 10:
      TakeCurveField();
      cvxCmdSend("!Kv2DTo3DSubCrvs");
      break;
    case 12:
      TakeCurveField();
      // The mode must be set before the command starts, since it decides where the picked arcs go;
      // 1 sends them to gvExtCrvs.
      AddArcLaunchMode = 1;
      cvxCmdSend("!Kv2DTo3DAddArc");
      break;
    case 11:
      if (cvxGetResponse(2, kResetQuestion) == 1) ClearField(ActiveFormDataId, kCurveField);
      break;
    case 15:
      cvxCmdSend("!Kv2DTo3DRefD");
      break;
    case 19:
      cvxDataDelUnHi(ActiveFormDataId, kManualCurveField);
      break;
    case 25:
      // Reopens the one-time event, so switching back to automatic sends it again.
      gAutoEventSent = 0;
      Set2DTo3DFieldVisibility();
      if (value == 1) SendAutoEventOnce();
      else ActivateManualCurveField();
      break;
    case 29:
      VgKv2DTo3DExtDirIdx1 = VgKv2DTo3DExtDirIdx2 + 1;
      break;
    case 31:
      // Forgotten first, otherwise the next echo could refill the target field that is cleared
      // here.
      gLastTargetShape = 0;
      ClearField(value, kTargetShapeField);
      ClearField(value, 32);
      VxApiEventString(VgKv2DTo3DExtPosIdx == 1 ? "@@32" : VgKv2DTo3DExtPosIdx == 3 ? "@@40" : "@@33");
      break;
    case 34:
      VxApiEventString("@@30");
      cvxCmdSend("$CdChnPickNw");
      break;
    case 37:
      VxApiEventString("@@18");
      cvxCmdSend("$CdChnPickNw");
      break;
    default:
      break;
  }
  (void)form;
  return 0;
}
