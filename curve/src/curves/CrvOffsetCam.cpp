// KvCrvOffsetCam: the picked curves offset by the distance, to the flipped side on request.
#include "CurveGlobals.h"
#include "SketchPreview.h"

namespace {
// Offsets each picked curve by a signed distance, inside the steps handed to RunSketchFrame.
// OffsetFlipFlag holds the side between callbacks: field 2 toggles it, and an empty pick or a
// final run resets it.
constexpr int kOffsetColour = 1;
}

extern "C" int KvCrvOffsetCam(int idData) {
  int n = 0;
  int* picked = nullptr;
  if (cvxDataGetEnts(idData, 1, &n, &picked) != 0) {
    PreviewRunFlag = false;
    return 0;
  }
  const IdList curves(picked, picked + (picked ? n : 0));
  const bool preview = PreviewRunFlag;
  // The sign selects the side: a distance of 5 becomes -5 when flipped.
  const double dist = OffsetFlipFlag ? -VgKvOffsetCamDist : VgKvOffsetCamDist;
  RunSketchFrame(
      "KvCrvOffsetCam", kOffsetColour, true,
      [&] {
        for (int id : curves) {
          int made = 0;
          // A curve that cannot be offset is passed over and the others are still made.
          if (cvxPartCurveOffset(id, dist, &made) == 0 && made) PreviewEntityList.push_back(made);
        }
      },
      [&] {
        cvxEntUnhighlightAll();
        RefillEntities(1, curves);
      });
  if (preview) {
    for (int id : curves) cvxEntHighlight(id);
  } else {
    // The next use of the command starts on the unflipped side; a preview keeps the flag so that
    // the final run matches what was shown.
    OffsetFlipFlag = false;
  }
  cvxMemFree(picked);
  return 0;
}

extern "C" int KvCrvOffsetCamCb(char* /*form*/, int field, int idData) {
  PreviewRunFlag = true;
  if (field == 1) {
    int n = 0;
    int* picked = nullptr;
    if (cvxDataGetEnts(idData, 1, &n, &picked) != 0 || n == 0) OffsetFlipFlag = false;
    cvxMemFree(picked);
    return KvCrvOffsetCam(idData);
  }
  if (field == 2) {
    OffsetFlipFlag = !OffsetFlipFlag;
    // This rerun reads its input through ActiveFormDataId, not through the idData of the call.
    return KvCrvOffsetCam(ActiveFormDataId);
  }
  return KvCrvOffsetCam(idData);
}
