#include "Conv2DTo3DSubCrvs.h"

#include "Conv2DTo3DAddArc.h"
#include "Conv2DTo3DForm.h"
#include "CurveGlobals.h"
#include "CurveHelpers.h"

namespace {

const char kForm[] = "Kv2DTo3DSubCrvs";
const char kColorForm[] = "Kv2DTo3DColor";
constexpr int kPickField = 1;
constexpr int kSubLaunch = 2;  // AddArcLaunchMode of an arc pick started from this form

IdList PartCurves() {
  int n = 0;
  int* ids = nullptr;
  if (cvxPartInqCurves(&n, &ids) != 0) n = 0;
  return TakeIds(n, ids);
}

// Which curves were hidden before the form changed what is shown, so that leaving it puts
// the user's own blanking back instead of showing every curve.
struct BlankState {
  bool taken = false;
  IdList shown, hidden;
};
BlankState before;

void NoteBlankState() {
  before = {};
  before.taken = true;
  for (int id : PartCurves()) (cvxEntIsBlanked(id) ? before.hidden : before.shown).push_back(id);
}

void Blank(int state, const IdList& ids) {
  if (!ids.empty()) cvxEntBlank(state, int(ids.size()), ids.data());
}

// Curves erased meanwhile are passed over by the host.
void RestoreBlankState() {
  if (!before.taken) return;
  Blank(1, before.shown);
  Blank(0, before.hidden);
  before = {};
}

// All curves, or only those of the conversion's pick, by the show option.
void ShowCurvesByOption() {
  int display = 1;
  cvxDispState(0, &display);
  const IdList all = PartCurves();
  if (VgKvSubCrvShowIdx != 0) {
    Blank(1, all);
  } else {
    Blank(0, all);
    Blank(1, gvExtCrvs);
  }
  cvxDispState(1, display);
}

}  // namespace

extern "C" int Kv2DTo3DSubCrvsInit(int) {
  gStateChild = 1;
  AddArcLaunchMode = 0;
  gvSubSeeds.clear();
  gvSubCrvs.clear();  // what an arc pick left without being applied belongs to an old form
  NoteBlankState();
  return 0;
}

extern "C" int Kv2DTo3DSubCrvsInitAft(int) {
  cvxFormFieldVisSet(kForm, 4, 0);
  cvxFormFieldVisSet(kForm, 5, 0);
  ShowCurvesByOption();
  cvxEchoDraw();
  return 0;
}

extern "C" int Kv2DTo3DSubCrvsEO(int idData) {
  gSubFormDataId = idData;
  if (AddArcLaunchMode == kSubLaunch) return 0;  // the arc pick above this form still runs
  if (!gvSubCrvs.empty()) {
    SetPickField(idData, kPickField, gvSubCrvs);
    gvSubCrvs.clear();
    cvxEchoDraw();
  }
  DrawSizeBalloons(gvSubSeeds, PickFieldIds(idData, kPickField));
  return 0;
}

extern "C" int Kv2DTo3DSubCrvsCb(char* /*form*/, int field, int /*value*/) {
  switch (field) {
    case 2:
      cvxDataDelUnHi(gSubFormDataId, kPickField);
      cvxFormUpdate(kPickField);
      gvSubSeeds.clear();
      cvxEchoDraw();
      break;
    case 3:
      gvSubCrvs = PickFieldIds(gSubFormDataId, kPickField);
      AddArcLaunchMode = kSubLaunch;
      cvxCmdSend("!Kv2DTo3DAddArc");
      break;
    case 6:
      ShowCurvesByOption();
      break;
    case 7:
      cvxFormCreate(kColorForm, 0);
      cvxFormShow(kColorForm);
      break;
    default:
      break;
  }
  return 0;
}

// An unreadable pick takes nothing away.
extern "C" int Kv2DTo3DSubCrvs(int idData) {
  gStateChild = 0;
  IdList kept;
  SubtractIds(gvExtCrvs, PickFieldIds(idData, kPickField), kept);
  gvExtCrvs = kept;
  RestoreBlankState();
  return 0;
}

extern "C" int Kv2DTo3DSubCrvsTerm(int) {
  gStateChild = 0;
  RestoreBlankState();
  return 0;
}
