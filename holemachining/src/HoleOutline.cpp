#include "HoleOutline.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <vector>

#include "BoxRound.h"
#include "HoleCamGlobals.h"
#include "HoleTable.h"
#include "HostCmd.h"

namespace {

constexpr char kDimColor[] = "O7.DangDimColor";
constexpr int kOutlineDimColor = 8;
constexpr double kMarkRatio = 70.0;
constexpr double kDimTextOffset = 1.7;

// Decimal places a length needs: none for a whole one, one or two for tenths and finer. The
// length is taken at 0.001 first: a box sampled along its curves ends a hair short of their
// ends (49.9999999 for 50), and that hair is no fraction of the outline.
int Precision(double length) {
  const double l = RoundThousandth(length);
  const double f = std::fabs(l - std::trunc(l));
  if (f < 0.01) return 0;
  return f < 0.1 ? 1 : 2;
}

std::string Number(double v) {
  char text[64];
  std::snprintf(text, sizeof text, "%g", v);
  return text;
}

// A line passed to a dimension as the user picks it: at a point on it, with its parameter.
svxData LinePick(int line) {
  svxData d;
  cvxDataZero(&d);
  d.isPick = 1;
  d.isEntity = 1;
  d.idEntity = line;
  cvxEntPnt(line, &d.pnt);
  double t0 = 0, t1 = 0;
  cvxCrvParam(line, &t0, &t1);
  d.crvParam = t0;
  return d;
}

// Marks and their helper lines lie at the origin's height, where the user sees the holes.
int Line(double x1, double y1, double x2, double y2) {
  const svxPoint a{x1, y1, gWorkOrigin.z}, b{x2, y2, gWorkOrigin.z};
  int id = 0;
  cvxPartLine2pt(&a, &b, &id);
  return id;
}

// Marks drawn after the outline: no automatic placement and no arrows (152, 156), the leader
// on (184).
void Restyle(int mark) {
  svxDimAt at;
  if (cvxDwgDimAtGet(mark, &at) != 0) return;
  at.style[0] = 0;
  at.style[1] = 0;
  at.leader = 1;
  cvxDwgDimAtSet(mark, &at);
}

void MarkOutline(const svxBndBox& box, int datum, std::vector<int>& temporary) {
  const double s = std::max(box.xMax - box.xMin, box.yMax - box.yMin) / kMarkRatio;
  std::vector<int> marks;
  auto label = [&](double x1, double y1, double x2, double y2, double value) {
    const svxPoint p1{x1, y1, gWorkOrigin.z}, p2{x2, y2, gWorkOrigin.z};
    int id = 0;
    RunHolePMICoord(&p1, &p2, Number(std::fabs(value)).c_str(), s, datum, &id);
    if (id) marks.push_back(id);
  };
  label(box.xMin, box.yMax, box.xMin, box.yMax + s, box.xMin - gWorkOrigin.x);
  label(box.xMax, box.yMax, box.xMax, box.yMax + s, box.xMax - gWorkOrigin.x);
  label(box.xMax, box.yMin, box.xMax + s, box.yMin, box.yMin - gWorkOrigin.y);
  label(box.xMax, box.yMax, box.xMax + s, box.yMax, box.yMax - gWorkOrigin.y);

  int saved = 0;
  const bool haveColor = cvxConfigGetColor(kDimColor, &saved) == 0;
  cvxConfigSetColor(kDimColor, kOutlineDimColor);
  const int left = Line(box.xMin, box.yMin, box.xMin, box.yMax);
  const int right = Line(box.xMax, box.yMin, box.xMax, box.yMax);
  const int bottom = Line(box.xMin, box.yMin, box.xMax, box.yMin);
  const int top = Line(box.xMin, box.yMax, box.xMax, box.yMax);
  for (int id : {left, right, bottom, top})
    if (id) temporary.push_back(id);
  const double w = box.xMax - box.xMin, h = box.yMax - box.yMin;
  int width = 0, height = 0;
  RunPMIDimAll(LinePick(left), LinePick(right), {(box.xMin + box.xMax) / 2, box.yMin - kDimTextOffset * s, gWorkOrigin.z}, s,
               Precision(w), &width);
  RunPMIDimAll(LinePick(bottom), LinePick(top), {box.xMin - kDimTextOffset * s, (box.yMin + box.yMax) / 2, gWorkOrigin.z}, s,
               Precision(h), &height);
  for (int id : {width, height})
    if (id) marks.push_back(id);
  if (haveColor) cvxConfigSetColor(kDimColor, saved);
  for (int mark : marks) Restyle(mark);
}

}  // namespace

int RunHolePMICoord(const svxPoint* point1, const svxPoint* point2, const char* text, double size, int entity,
                    int* newId) {
  return RunPMICoord(point1, point2, text, size, 2, entity, newId);
}

int KvHoleCAMOutCv(int idData) {
  int n = 0;
  int* ids = nullptr;
  std::vector<int> temporary;
  if (cvxDataGetEnts(idData, 1, &n, &ids) == 0) {
    svxMatrix frame;
    cvxMatInit(&frame);
    int datum = 0;
    cvxPartDatum(&frame, &datum);
    if (datum) temporary.push_back(datum);
    svxBndBox box;
    cvxBndBoxInit2(&box);
    if (n > 0) GetEntListBox(n, ids, &box);
    // Entities that add nothing to the box leave it empty: there is no outline to mark.
    if (box.xMin <= box.xMax && box.yMin <= box.yMax) MarkOutline(box, datum, temporary);
  }
  cvxMemFree(ids);
  if (!temporary.empty()) cvxPartErase(static_cast<int>(temporary.size()), temporary.data());
  cvxCmdMacro("[vxSendEvtOpt,0,0,1,2]", 0);
  return 0;
}
