#include "AutoModeling.h"

#include "ElecGlobals.h"
#include "ModelPicks.h"
#include "ModelSupport.h"
#include "VisHistory.h"

namespace {

const char kForm[] = "KvAutoModeling";

bool EdgeMode() { return VgKvModelingType == 1; }

bool ReadModelPicks(int idData, IdList* ids) {
  return EdgeMode() ? ReadPicks(idData, 7, VX_CLASS_EDGE, ids) : ReadPicks(idData, 1, VX_CLASS_FACE, ids);
}

void QuietHost() {
  cvxErrDisable();
  cvxMsgDisable();
  cvxPromptDisable();
}

}  // namespace

extern "C" int KvElecModelUtilInitAft(int) {
  cvxFormFieldVisSet("KvElecModelUtil", 1, -1);
  return 0;
}

extern "C" int KvAutoModeling(int idData) {
  IdList picks;
  if (!ReadModelPicks(idData, &picks)) return 1;
  BuildOptions o;
  o.offset = FieldNumberText(kForm, 2);
  o.autoDirection = VgKvModelingOpt != 0;
  o.transparent = VgKvModelingTransCheck;
  cvxUndoBundleStart(1);
  int kept = 1;
  cvxDispState(0, &kept);
  const bool quiet = gTest == 0;
  if (quiet) QuietHost();
  int count = cvxOpCount();
  if (EdgeMode())
    BuildFromEdges(picks, o, &count);
  else
    BuildFromFaces(picks, o);
  const IdList made = NewSince(count, VX_CLASS_SHAPE);
  cvxDispState(1, kept);
  cvxUndoBundleEnd(1, 0);
  if (quiet) EnableHostMessages();
  if (made.empty()) return 1;
  RenameLastHistory("ElecModeling");
  return 0;
}

extern "C" int KvAutoModelingEO(int idData) {
  IdList picks;
  if (!ReadModelPicks(idData, &picks)) return 0;
  BuildOptions o;
  o.offset = FieldNumberText(kForm, 2);
  o.autoDirection = VgKvModelingOpt != 0;
  int kept = 1;
  cvxDispState(0, &kept);
  QuietHost();
  if (EdgeMode())
    PreviewEdges(picks, o);
  else
    PreviewFaces(picks, o);
  EnableHostMessages();
  cvxDispState(1, kept);
  return 0;
}
