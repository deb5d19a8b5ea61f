// The electrode record (its id lists are std::vector<int>, spelled out so that the header stands
// alone): the attribute items on every electrode shell, the ElecInfo record
// built from them, direction codes and division steps.
#pragma once

#include <string>
#include <vector>

#include "ostrel/types.h"

// Direction codes 1..6 as tables and workbooks show them ("+Z" .. "-Y"); "" for others.
const char* ElecDirText(int dir);
// Rounding step of a division step index: 1 -> 0, 2 -> 1, 3 -> 5; other indices give 5.
double ElecDivStep(int index);

// Single items of a shell, through one cleared host item record per call.
// Reads return true when the item exists; a missing item leaves the output alone.
bool GetElecItemInt(int shell, const char* name, int& value);
bool GetElecItemReal(int shell, const char* name, double& value);
bool GetElecItemText(int shell, const char* name, std::string& text);
void SetElecItemInt(int shell, const char* name, int value);
void SetElecItemReal(int shell, const char* name, double value);
void SetElecItemText(int shell, const char* name, const std::string& text);

// Decimal ids joined by commas ("%d" then ",%d"), and back (0 for a piece that is no number).
std::string JoinIds(const std::vector<int>& ids);
std::vector<int> SplitIds(const std::string& text);

// One electrode (kind 1) or, in recognition, the workpiece (kind 0).
struct ElecInfo {
  unsigned char kind = 1;
  std::vector<int> bodyIds;
  std::vector<int> frontViewDimIds, topViewDimIds;  // annotations of the sheet's pictures
  std::vector<int> jigIds;
  std::vector<std::vector<int>> otherGroups;
  double stockSize[3] = {0, 0, 0};
  double size[3] = {0, 0, 0};
  int dir = 0;
  std::string layer;
  std::string name;
  double pos[3] = {0, 0, 0};
  int roughNum = 0, finishNum = 0;
  double roughGap = 0.0, finishGap = 0.0;
  std::string material;
  std::string remark;
  std::vector<int> refFaceIds;
  std::vector<int> moveIds;
  std::vector<double> moveX, moveY, moveZ;
  int mirrorSourceId = 0;
  int moveSourceId = 0;  // the source electrode of a placement row made for a move copy
};

// The two below are visible from outside the plug-in, so that its tests reach them.
extern "C" {
// Appends a record per electrode (elecSetting 1, with a name) of the active part. shownOnly
// skips blanked shapes; applyTable first writes the registry's allowances and steps onto
// every electrode.
OSTREL_API void GetElecInfoList(std::vector<ElecInfo>& list, bool shownOnly, bool applyTable);
// 0 with the items x, y, z in pos when the shell is an electrode or a move copy, else 1.
OSTREL_API int GetElecPosition(int shell, double pos[3]);
}
