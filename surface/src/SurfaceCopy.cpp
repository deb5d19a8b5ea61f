// Surface copy: picked faces copied in place, coloured to stand out when the option says so,
// the option kept as "KeepColor"; and the duplicate-face check, which colours both faces of
// every pair that repeat each other.
#include "SurfaceCopy.h"

#include <vector>

#include "BoxPairs.h"
#include "FaceCompare.h"
#include "FaceEdge.h"
#include "HostCmd.h"
#include "MessageTable.h"
#include "SurfGlobals.h"
#include "VisHistory.h"

namespace {

const char kCopyForm[] = "KvSurfaceCopy";

// Each face not yet matched pairs with the first later unmatched face that repeats it. Only faces
// whose boxes lie within 0.5 of each other can repeat one another, so only those are compared,
// in the same order as a comparison of every pair would take them.
void PairSameFaces(std::vector<FaceCmpInfo>& records, double tol) {
  std::vector<svxBndBox> boxes;
  boxes.reserve(records.size());
  for (const FaceCmpInfo& r : records) boxes.push_back(r.box);
  const std::vector<std::vector<int>> near = OverlapNeighbours(boxes, 0.5);
  for (size_t i = 0; i < records.size(); ++i) {
    if (records[i].matched) continue;
    for (int k : near[i]) {
      if (k <= static_cast<int>(i) || records[k].matched) continue;
      if (!IsSameFace(records[i], records[k], tol)) continue;
      records[i].matched = 1;
      records[k].matched = 1;
      break;
    }
  }
}

int MarkingColor() {
  int color = 0;
  cvxDispColorGet(2, &color);
  return color;
}

}  // namespace

extern "C" int KvSurfaceCopy(int idData) {
  const int keepColor = VgKvSrfCopyColor;
  int count = 0;
  int* faces = nullptr;
  if (cvxDataGetEnts(idData, 1, &count, &faces) == 0) {
    cvxUndoBundleStart(1);
    int kept = 1;
    cvxDispState(0, &kept);
    cvxHistDisable();
    HostCmdInput copy("CdAllCopy");
    copy.Entities(2, count, faces);
    copy.Record(38, svxData{});
    copy.Number(46, 0.0);
    copy.Exec();
    int made = 0;
    int* copies = nullptr;
    cvxEntNewList(copy.StartCount(), VX_CLASS_FACE, &made, &copies);
    const IdList newFaces = TakeIds(made, copies);
    if (keepColor == 1 && !newFaces.empty()) SetFacesColor(newFaces, MarkingColor());
    cvxHistEnable();
    cvxDispState(1, kept);
    cvxUndoBundleEnd(1);
  }
  cvxMemFree(faces);
  if (count < 1) return 1;
  RenameLastHistory(GetMsg(gMessageTable, 74).c_str());
  return 0;
}

extern "C" int KvSurfaceCopyInitAft(int) {
  int value = VgKvSrfCopyColor;
  RegReadSetting(&value);
  VgKvSrfCopyColor = value;
  cvxItemSelect(kCopyForm, 2, VgKvSrfCopyColor + 1);
  return 0;
}

extern "C" int KvSurfaceCopyCb(char*, int, int) {
  RegWriteSetting(VgKvSrfCopyColor);
  return 0;
}

extern "C" int KvCheckSurface(int idData) {
  int count = 0;
  int* faces = nullptr;
  if (cvxDataGetEnts(idData, 1, &count, &faces) != 0) {
    cvxMemFree(faces);
    return 0;
  }
  // The records copy every edge into the part and erase the copies again: inside one silent
  // step, so the user's own steps stay within undo reach and no stray curve comes back.
  const int steps = cvxUndoStepCount();
  IdList matched;
  {
    const SilentUndoStep step;
    std::vector<FaceCmpInfo> records = BuildFaceRecords(TakeIds(count, faces));
    PairSameFaces(records, kSameFaceTol);
    for (const FaceCmpInfo& r : records)
      if (r.matched) matched.push_back(r.faceId);
    if (!matched.empty()) SetFacesColor(matched, MarkingColor());
    ReleaseFaceRecords(records);
  }
  // A check that coloured nothing changed nothing: it leaves no step either.
  if (matched.empty() && cvxUndoStepCount() > steps) cvxUndoRedo(1);
  return 0;
}
