/*
 * Turns the form's picks into electrode bodies, or into a preview of them. Both entries read edges
 * or faces as VgKvModelingType says, gather the options and pass the two to the matching builder
 * while display and host reports are held back. The command also wraps its work in one undo bundle
 * and recognises its result as the shapes newer than an operation count.
 */
#include "AutoModeling.h"

#include "ElecGlobals.h"
#include "ModelPicks.h"
#include "ModelSupport.h"
#include "VisHistory.h"

namespace {

const char kForm[] = "KvAutoModeling";

bool EdgeMode() { return VgKvModelingType == 1; }

// The preview never makes the blank transparent.
BuildOptions Options(bool preview) {
  BuildOptions o;
  o.offset = FieldNumberText(kForm, 2);
  o.autoDirection = VgKvModelingOpt != 0;
  o.transparent = preview ? 0 : VgKvModelingTransCheck;
  return o;
}

bool ReadModelPicks(int idData, IdList* ids) {
  return EdgeMode() ? ReadPicks(idData, 7, VX_CLASS_EDGE, ids) : ReadPicks(idData, 1, VX_CLASS_FACE, ids);
}

}  // namespace

extern "C" int KvElecModelUtilInitAft(int) {
  cvxFormFieldVisSet("KvElecModelUtil", 1, -1);
  return 0;
}

extern "C" int KvAutoModeling(int idData) {
  IdList picks;
  if (!ReadModelPicks(idData, &picks)) return 1;
  const BuildOptions o = Options(false);
  cvxUndoBundleStart(1);
  int kept = 1;
  cvxDispState(0, &kept);
  const bool quiet = gTest == 0;
  if (quiet) QuietHostReports();
  // BuildFromEdges gets this count by address and can move it, so the result is measured from the
  // value it leaves.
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
  const BuildOptions o = Options(true);
  int kept = 1;
  cvxDispState(0, &kept);
  QuietHostReports();
  if (EdgeMode())
    PreviewEdges(picks, o);
  else
    PreviewFaces(picks, o);
  EnableHostMessages();
  cvxDispState(1, kept);
  return 0;
}
