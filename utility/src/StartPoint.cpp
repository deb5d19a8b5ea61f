// KvChangeStPt: the distance and the angle from a second point to the start point, about Z
// from a reference direction, written on every operation of the selected name.
#include "StartPoint.h"

#include <cstdio>
#include <cstring>
#include <string>

#include "VisHistory.h"
#include "ostrel.h"

namespace {

const char kForm[] = "KvChangeStPt";
constexpr int kNameAttr = 2;
constexpr int kNoteAttr = 10000;

void Show(const char* format, double x, double y, double z) {
  char line[256];
  std::snprintf(line, sizeof line, format, x, y, z);
  cvxMsgDisp(line);
}

std::string OperationName(int op) {
  char text[256] = {};
  cvxCmOpGetAttr2(op, kNameAttr, 2, 0, text);
  return text;
}

}  // namespace

int KvChangeStPtInitAft(int) {
  char root[500] = {};
  cvxRootInqActive(root, sizeof root);
  int id = 0, type = 0;
  cvxRootId(root, &id, &type);
  if (type != VX_ROOT_PLAN) {
    cvxMsgDisp("Not CamPlan.");
    cvxCmdSend("|FormEscape");
    return 0;
  }
  while (cvxItemSelected(kForm, 1) != 0) cvxItemDel(kForm, 1, 1);
  int count = 0;
  int* ops = nullptr;
  cvxCmInqAl(0, &count, &ops);
  for (int i = 0; i < count; ++i) {
    cvxItemAdd(kForm, 1, OperationName(ops[i]).c_str());
    char note[256] = {};
    cvxCmOpGetAttr2(ops[i], kNoteAttr, 1, 0, note);
    char line[300];
    std::snprintf(line, sizeof line, "%d번째 : %s", i, note);
    cvxMsgDisp(line);
  }
  cvxMemFree(ops);
  return 0;
}

int KvChangeStPtCmd(int idData) {
  svxPoint start{}, second{};
  svxData ref;
  cvxDataZero(&ref);
  if (cvxDataGetPnt(idData, 2, &start) == 0 && cvxDataGetPnt(idData, 4, &second) == 0 &&
      cvxDataGet(idData, 3, &ref) == 0) {
    const svxPoint dir = ref.dir;
    Show("spt (%f, %f, %f)", start.x, start.y, start.z);
    Show("spt2 (%f, %f, %f)", second.x, second.y, second.z);
    Show("dir (%f, %f, %f)", dir.x, dir.y, dir.z);
    const double dist = cvxPntDist(&start, &second);
    svxPoint v{};
    cvxVecInit(&second, &start, &v);
    cvxVecNormalize(&v);
    double angle = cvxVecAngle(&dir, &v) * 180.0 / 3.14159265359;
    svxPoint cross{};
    cvxVecCross(&dir, &v, &cross);
    if (cross.z < 0) angle = 360.0 - angle;
    char distText[64], angleText[64], line[128];
    std::snprintf(line, sizeof line, "dist : %.2f", dist);
    cvxMsgDisp(line);
    std::snprintf(line, sizeof line, "ang : %.2f", angle);
    cvxMsgDisp(line);
    std::snprintf(distText, sizeof distText, "%0.2f", dist);
    std::snprintf(angleText, sizeof angleText, "%0.2f", angle);

    char item[256] = {};
    const int selected = cvxItemSelected(kForm, 1);
    cvxItemGet(kForm, 1, selected, item);
    cvxMsgDisp("선택된 작업 목록 : ");
    cvxMsgDisp(item);
    int count = 0;
    int* ops = nullptr;
    cvxCmInqAl(0, &count, &ops);
    // All operations' values together are one step: an undo never leaves a distance without
    // its angle.
    const SilentUndoStep step;
    for (int i = 0; i < count; ++i) {
      if (OperationName(ops[i]) != item) continue;
      cvxMsgDisp("선택된 작업 목록과 일치");
      cvxCmOpSetAttr2(ops[i], 14400, 2, "1");
      cvxCmOpSetAttr2(ops[i], 14102, 2, "1");
      cvxCmOpSetAttr2(ops[i], 14103, 2, distText);
      cvxCmOpSetAttr2(ops[i], 14104, 2, angleText);
    }
    cvxMemFree(ops);
  }
  cvxCmdSend("!KvChangeStPt");
  return 0;
}
