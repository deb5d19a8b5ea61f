// The undercut block command KvUndercutBlock.
#include "UndercutBlock.h"

#include <cstdio>
#include <cstdlib>

#include "HostCmd.h"
#include "IdFrame.h"
#include "Undercut.h"
#include "VisHistory.h"
#include "ShapeGlobals.h"
#include "win32.h"

namespace {

const char kForm[] = "KvUndercutBlock";
const char kLayer[] = "UndercutBlock";
const char kHistoryName[] = "언더컷 블록";
const char kTooManyFaces[] = "선택한 형상의 면 개수가 최대 검사 면 개수보다 많습니다. \n계속 하시겠습니까?";
const char kTitle[] = "Mold Vemar";
// What the command asks the search for: the least wall angle of a candidate face, degrees.
constexpr double kWallTol = 0.01;
constexpr double kBalloonSize = 10.0;

int FaceCount(int shape) {
  int n = 0;
  int* ids = nullptr;
  if (cvxPartInqShapeFaces(shape, &n, &ids) != 0) n = 0;
  cvxMemFree(ids);
  return n;
}

// The face limit of item 6: above 0 and below the picked shapes' face total, the user decides.
bool GoesOnPastTheFaceLimit(int count, const int* shapes) {
  char text[256] = {};
  cvxItemGet(kForm, 6, 1, text);
  const int limit = std::atoi(text);
  if (limit <= 0) return true;
  int total = 0;
  for (int i = 0; i < count; ++i) total += FaceCount(shapes[i]);
  if (total <= limit) return true;
  return MessageBoxA(nullptr, kTooManyFaces, kTitle, MB_YESNO) != IDNO;
}

bool PullDirection(int idData, svxPoint* dir) {
  switch (VgKvUndercutDir) {
    case 0: *dir = {0, 0, 1}; return true;
    case 1: *dir = {1, 0, 0}; return true;
    case 2: *dir = {0, 1, 0}; return true;
    default: break;
  }
  svxData d;
  cvxDataZero(&d);
  if (cvxDataGet(idData, 4, &d) != 0 || !d.isDirection) return false;
  *dir = d.dir;
  return cvxVecNormalize(dir) == 0;
}

// The search on one shape already turned to +Z; its blocks go back with the shape's turn.
void MarkUndercuts(int shape, const svxMatrix& frame, const svxMatrix& inverse, int& balloons) {
  int faceCount = 0;
  int* faces = nullptr;
  if (cvxPartInqShapeFaces(shape, &faceCount, &faces) != 0) {
    cvxMemFree(faces);
    return;
  }
  int count = 0;
  int* blocks = nullptr;
  svxPoint* anchors = nullptr;
  FindUndercutFaces(faceCount, faces, kWallTol, &count, &blocks, &anchors);
  if (count > 0) {
    cvxPartMoveTransformList(count, blocks, &frame);
    for (int b = 0; b < count; ++b) {
      // The frame's origin is 0, so the inverse's mapping turns the anchor as the move did.
      svxPoint anchor = anchors[b];
      TransformPnt(&inverse, &anchor);
      char text[256];
      std::snprintf(text, sizeof text, "Undercut %d", ++balloons);
      MakeUndercutBalloon(anchor, text, kBalloonSize);
    }
    if (!cvxLayerExists(kLayer)) cvxLayerAdd(kLayer);
    cvxLayerAssign(kLayer, count, blocks);
  }
  cvxMemFree(faces);
  cvxMemFree(blocks);
  cvxMemFree(anchors);
}

}  // namespace

void MakeUndercutBalloon(svxPoint anchor, const char* text, double size) {
  MakeBalloon(anchor, text, size, 1, nullptr);
}

extern "C" int KvUndercutBlockInitAft(int) {
  cvxFormFieldVisSet(kForm, 5, 0);
  cvxFormFieldVisSet(kForm, 2, 0);
  return 0;
}

extern "C" int KvUndercutBlockCb(int) { return 0; }

extern "C" int KvUndercutBlock(int idData) {
  cvxUndoBundleStart();
  int display = 1;
  cvxDispState(0, &display);
  int count = 0;
  int* shapes = nullptr;
  svxPoint dir{0, 0, 1};
  if (cvxDataGetEnts(idData, 1, &count, &shapes) == 0 && GoesOnPastTheFaceLimit(count, shapes) &&
      PullDirection(idData, &dir)) {
    const svxPoint origin{0, 0, 0};
    svxMatrix frame, inverse;
    cvxMatPntVec(&origin, &dir, &frame);
    NormalizeMatrixAxes(&frame);
    cvxMatInvert(&frame, &inverse);
    cvxPartMoveTransformList(count, shapes, &inverse);
    int balloons = 0;
    for (int i = 0; i < count; ++i) MarkUndercuts(shapes[i], frame, inverse, balloons);
    cvxPartMoveTransformList(count, shapes, &frame);
  }
  cvxMemFree(shapes);
  cvxDispState(1, display);
  cvxUndoBundleEnd(1);
  RenameLastHistory(kHistoryName);
  return 0;
}
