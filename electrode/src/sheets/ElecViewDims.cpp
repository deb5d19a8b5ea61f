// The electrode view dimensions (CreateElecViewDims, ElecDimTest).
#include "sheets/ElecViewDims.h"

#include <chrono>
#include <cmath>
#include <cstdio>

#include "HostCmd.h"
#include "design/ElecRecognize.h"
#include "ostrel.h"
#include "sheets/ElecViewGeometry.h"

namespace {

// Dimensions one electrode in its own views, and repeats that for the electrodes recognised in the
// part. CreateElecViewDims has AnalyseElecView put a temporary box into the model, picks that
// box's edges for depth, width and height, labels the side positions, the levels and the centre,
// moves the results to the body's layer and then erases the box. Text sizes scale with the whole
// electrode. The first dimension supplies the style for the later items, so the order of the calls
// matters. Plan items and front items are collected in separate lists.
constexpr double kNoValue = -1000000.0;

// The fraction is tested from both ends, so 12.004 and 11.995 both count as whole and get no
// decimals, while 12.5 gets two.
int Decimals(double x) {
  const double f = std::fabs(x - std::trunc(x));
  return f < 0.01 || f > 0.99 ? 0 : 2;
}

// The end of the edge with the larger (or smaller) coordinate on the axis; the start on a tie.
svxPoint End(int edge, int axis, bool larger) {
  svxPoint a{}, b{};
  cvxEntEndPnt(edge, &a, &b);
  const double ca = Coord(a, axis), cb = Coord(b, axis);
  return (larger ? cb > ca : cb < ca) ? b : a;
}

}  // namespace

// Both lists are emptied before the direction is looked at, so a caller gets no old ids back on an
// early return. A failed analysis also returns 0; empty lists are then the sign that nothing was
// made.
int CreateElecViewDims(ElecInfo record, std::vector<int>& planDims, std::vector<int>& frontDims) {
  planDims.clear();
  frontDims.clear();
  const int dir = record.dir;
  if (dir == 1) return 1;
  ElecViewGeometry g;
  if (dir < 2 || dir > 6 || !AnalyseElecView(record, &g)) return 0;
  const svxBndBox& W = g.wholeBox;
  const svxBndBox& B = g.bodyBox;
  const svxBndBox& J = g.jigBox;
  const double* Wv = g.wholeView;
  const double* Sv = g.shapeView;
  // One sixteenth of the larger extent serves as text size and spacing: a plan of 80 by 48 gives u
  // = 5 and a = 7.5. The front view has its own v, taken from width and height, so a tall
  // electrode gets larger text there than in plan.
  const double u = std::max(std::fabs(Wv[1] - Wv[0]), std::fabs(Wv[3] - Wv[2])) * 0.0625;
  const double v = std::max(std::fabs(Wv[1] - Wv[0]), std::fabs(Wv[5] - Wv[4])) * 0.0625;
  const double a = 1.5 * u, b = 1.5 * v;
  const double eX = std::fabs(Sv[1] - Sv[0]), eY = std::fabs(Sv[3] - Sv[2]), eZ = std::fabs(Sv[5] - Sv[4]);
  const bool across = dir == 3 || dir == 4;  // the view's X runs along world Z
  DimStyle style;
  bool first = true;

  auto dimension = [&](int e1, int e2, double value, double size, double offset0, double offset2, int placing,
                       std::vector<int>& list) {
    // A value with two decimals makes a longer text, so the caller hands over two offsets. For the
    // depth with u = 5 and a = 7.5 they are 17.5 for a whole number and 27.5 otherwise.
    const int decimals = Decimals(value);
    const double off = decimals == 0 ? offset0 : offset2;
    const svxData p1 = EdgePick(e1), p2 = EdgePick(e2);
    svxPoint at{(p1.pnt.x + p2.pnt.x) / 2, (p1.pnt.y + p2.pnt.y) / 2, (p1.pnt.z + p2.pnt.z) / 2};
    if (placing == 1) {  // beyond the depth side
      if (dir == 3) at.z = W.zMax + off;
      else if (dir == 4) at.z = W.zMin - off;
      else at.x = W.xMax + off;
    } else {  // in front of the width
      if (dir == 5) at.z = W.zMin - off;
      else if (dir == 6) at.z = W.zMax + off;
      else at.y = W.yMin - off;
    }
    int id = 0;
    RunPMIDimAll(p1, p2, at, size, decimals, &id);
    // The flag is cleared before the id is checked, so only the very first call can supply the
    // style. If that one makes nothing, the later items find no record to copy and keep the style
    // of their runner.
    const bool wasFirst = first;
    first = false;
    // A runner that made nothing adds nothing: no stale id goes into the list twice.
    if (id <= 0) return;
    if (wasFirst) style.Take(id, dir);
    else style.Give(id);
    list.push_back(id);
  };
  auto label = [&](svxPoint p, svxPoint text, double value, const char* caption, double size, int face,
                   std::vector<int>& list) {
    int id = 0;
    RunPMICoord(&p, &text, caption, size, Decimals(value), face, &id);
    if (id <= 0) return;
    style.Give(id);
    list.push_back(id);
  };

  dimension(g.topBackEdge, g.topFrontEdge, eY, u, 2 * u + a, 4 * u + a, 1, planDims);
  dimension(g.topLeftEdge, g.topRightEdge, eX, u, u + a, u + a, 2, planDims);
  // From here on the copied style has field 2 cleared; the two plan dimensions above got it as
  // Take set it. Moving this line changes the look of the items between.
  style.Set(2, 0);

  const char* const* texts = kViewAxisTexts[dir];
  // Sides without a wall keep kNoValue, which lies so far off that the nearness tests for the
  // centre texts further down fail for them on parts of ordinary size.
  double sideValue[4] = {kNoValue, kNoValue, kNoValue, kNoValue};
  for (int s = 0; s < 4; ++s) {
    if (!g.sideFound[s]) continue;
    const int edge = g.sideEdge[s];
    svxPoint p{}, t{};
    if (s < 2) {  // left, right
      // The label starts at the end of the side edge nearest its text: for direction 5 the text
      // stands beyond zMax, so the end with the larger Z is taken, and for direction 6 the
      // reverse.
      p = dir == 5 ? End(edge, 2, true) : dir == 6 ? End(edge, 2, false) : End(edge, 1, true);
      const double nudge = s == 0 ? -0.01 : 0.01;
      if (dir == 5 || dir == 6) t = {p.x + nudge, p.y, dir == 5 ? W.zMax + a : W.zMin - a};
      else t = {dir == 2 && s == 0 ? p.x - 0.01 : p.x, W.yMax + a, p.z};
      sideValue[s] = across ? p.z : p.x;
      label(p, t, sideValue[s], texts[0], u, g.topFaceId, planDims);
    } else {  // front, back
      p = across ? End(edge, 2, true) : End(edge, 0, false);
      if (dir == 3) t = {p.x, p.y, W.zMin - a};
      else if (dir == 4) t = {p.x, p.y, W.zMax + a};
      else t = {W.xMin - a, p.y, p.z};
      sideValue[s] = dir == 5 || dir == 6 ? p.z : p.y;
      label(p, t, sideValue[s], texts[1], u, g.topFaceId, planDims);
    }
  }

  dimension(g.backBottomEdge, g.topBackEdge, eZ, v, 2 * v + b, 4 * v + b, 1, frontDims);
  auto levelText = [&](svxPoint p) {
    if (dir == 3) return svxPoint{p.x, p.y, W.zMin - b};
    if (dir == 4) return svxPoint{p.x, p.y, W.zMax + b};
    return svxPoint{W.xMin - b, p.y, p.z};
  };
  // The level is the world coordinate along the electrode's direction: Z for 2, X for 3 and 4, Y
  // for 5 and 6. It must agree with the coordinate chosen as jigValue and endValue below.
  auto levelValue = [&](svxPoint p) { return dir == 2 ? p.z : across ? p.x : p.y; };
  const svxPoint top = dir == 2 ? End(g.topFrontEdge, 0, false)
                       : across ? End(g.topFrontEdge, 2, false)
                                : End(g.topFrontEdge, 0, true);
  const double topValue = levelValue(top);
  label(top, levelText(top), topValue, texts[2], v, g.backFaceId, frontDims);
  if (g.backBottomEdge) {
    const svxPoint tip = across ? End(g.backBottomEdge, 2, false) : End(g.backBottomEdge, 0, false);
    label(tip, levelText(tip), levelValue(tip), texts[2], v, g.backFaceId, frontDims);
  }
  // bodyBox and jigBox are filled only when there is a jig, so B and J must not be read outside
  // this condition.
  if (g.hasJig) {
    const double jx = (J.xMin + J.xMax) / 2, jz = (J.zMin + J.zMax) / 2;
    svxPoint pj{};
    double jigValue = 0;
    switch (dir) {
      // The comma runs left to right, so the point is set before its coordinate is read as the
      // level. The point lies 25 beyond the body's box: a body ending at Z 30 gives a jig level of
      // 55.
      case 2: pj = {jx, B.yMax, B.zMax + 25.0}, jigValue = pj.z; break;
      case 3: pj = {B.xMin - 25.0, B.yMax, jz}, jigValue = pj.x; break;
      case 4: pj = {B.xMax + 25.0, B.yMax, jz}, jigValue = pj.x; break;
      case 5: pj = {jx, B.yMin - 25.0, B.zMax}, jigValue = pj.y; break;
      default: pj = {jx, B.yMax + 25.0, B.zMax}, jigValue = pj.y; break;
    }
    label(pj, levelText(pj), jigValue, texts[2], v, g.backFaceId, frontDims);
    // The body's end gets its own label only when there is room between the other two. With the
    // body ending at 30 the jig level is 55: a top edge at 10 is 45 away and the label is made,
    // one at 20 is 35 away and it is not.
    if (std::fabs(jigValue - topValue) > 40.1) {
      svxPoint pe{};
      double endValue = 0;
      switch (dir) {
        case 2: pe = {B.xMax, B.yMax, B.zMax}, endValue = B.zMax; break;
        case 3: pe = {B.xMin, B.yMax, B.zMin}, endValue = B.xMin; break;
        case 4: pe = {B.xMax, B.yMax, B.zMax}, endValue = B.xMax; break;
        case 5: pe = {B.xMin, B.yMin, B.zMax}, endValue = B.yMin; break;
        default: pe = {B.xMin, B.yMax, B.zMax}, endValue = B.yMax; break;
      }
      label(pe, levelText(pe), endValue, texts[2], v, g.backFaceId, frontDims);
    }
  }

  style.Set(1, 0);
  const svxBndBox& K = g.hasJig ? J : W;
  const svxPoint Kc{(K.xMin + K.xMax) / 2, (K.yMin + K.yMax) / 2, (K.zMin + K.zMax) / 2};
  svxPoint p{};
  switch (dir) {
    case 2: p = {Kc.x, Kc.y, W.zMin}; break;
    case 3: p = {W.xMax, Kc.y, Kc.z}; break;
    case 4: p = {W.xMin, Kc.y, Kc.z}; break;
    default: p = {Kc.x, W.yMax, Kc.z}; break;
  }
  char centreX[32], centreY[32];
  std::snprintf(centreX, sizeof centreX, "<%s>", texts[0]);
  std::snprintf(centreY, sizeof centreY, "<%s>", texts[1]);
  const double xValue = across ? Kc.z : Kc.x;
  // A centre text close to a side's text moves one row further out. With u = 5 the limit is 30,
  // and the distance from the box grows from 3.75 to 13.75.
  const bool nearX = std::fabs(xValue - sideValue[0]) < 6 * u || std::fabs(xValue - sideValue[1]) < 6 * u;
  const double out = nearX ? 2 * u : 0.0;
  svxPoint tx{};
  switch (dir) {
    case 2: tx = {Kc.x, W.yMax + 0.75 * u + out, W.zMin}; break;
    case 3: tx = {W.xMax, W.yMax + 0.75 * u + out, Kc.z}; break;
    case 4: tx = {W.xMin, W.yMax + 0.75 * u + out, Kc.z}; break;
    case 5: tx = {Kc.x, W.yMax, W.zMax + 0.75 * u + out}; break;
    default: tx = {Kc.x, W.yMax, W.zMin - 0.75 * u - out}; break;
  }
  label(p, tx, xValue, centreX, u, g.bottomFaceId, planDims);
  const double yValue = dir == 5 || dir == 6 ? Kc.z : Kc.y;
  // The second centre text is stacked along the other axis, so a smaller gap will do: 1.5 u, or
  // 7.5 with u = 5. When closer, it is shifted by 2.8 u, or 14.
  const bool nearY = std::fabs(yValue - sideValue[3]) < 1.5 * u || std::fabs(yValue - sideValue[2]) < 1.5 * u;
  svxPoint ty{};
  switch (dir) {
    case 2: ty = {W.xMin - 0.75 * u, nearY ? Kc.y - 2.8 * u : Kc.y, W.zMin}; break;
    case 3: ty = {W.xMax, nearY ? Kc.y - 2.8 * u : Kc.y, W.zMin - 0.75 * u}; break;
    case 4: ty = nearY ? svxPoint{W.xMin, Kc.y + 2.8 * u, W.zMin + 4.75 * u} : svxPoint{W.xMin, Kc.y, W.zMax + 0.75 * u};
      break;
    case 5: ty = {W.xMin - 0.75 * u, W.yMax, nearY ? Kc.z + 2.8 * u : Kc.z}; break;
    default: ty = {W.xMin - 0.75 * u, W.yMax, nearY ? Kc.z - 2.8 * u : Kc.z}; break;
  }
  label(p, ty, yValue, centreY, u, g.bottomFaceId, planDims);

  char layer[32] = "";
  if (!record.bodyIds.empty()) cvxEntLayer(record.bodyIds[0], layer);
  // The ids are joined in a copy, because the layer call takes one array while the caller needs
  // the two lists apart.
  std::vector<int> made = planDims;
  made.insert(made.end(), frontDims.begin(), frontDims.end());
  if (!made.empty()) cvxLayerAssign(layer, static_cast<int>(made.size()), made.data());
  // The dimensions pick edges and faces of this box, so it has to stay until the last of them is
  // made. After a successful analysis, erasing it is this function's task.
  if (g.tempBoxId > 0) cvxPartErase(1, &g.tempBoxId);
  return 0;
}

int ElecDimTest(int) {
  int kept = 1;
  cvxDispState(0, &kept);
  std::vector<ElecInfo> records;
  RecognizeElecs(nullptr, records, 5.0, 5.0, 0.0, 0.0);
  char line[256];
  std::snprintf(line, sizeof line, "elecNum : %d", static_cast<int>(records.size()));
  cvxMsgDisp(line);
  // The clock starts after the recognition and is read after the redraw, so the reported seconds
  // cover dimensioning and drawing. A steady clock is not disturbed when the system time is
  // changed.
  const auto start = std::chrono::steady_clock::now();
  for (ElecInfo& e : records) {
    cvxMsgDisp("");
    std::snprintf(line, sizeof line, "layer : %s", e.layer.c_str());
    cvxMsgDisp(line);
    // The record is passed by value and its two lists by reference, so the call works on a copy
    // while it empties and fills the lists of e itself.
    CreateElecViewDims(e, e.topViewDimIds, e.frontViewDimIds);
  }
  cvxDispState(1, kept);
  cvxDispRedraw();
  const auto ms = std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now() - start);
  std::snprintf(line, sizeof line, "총 %f초", ms.count() / 1000.0);
  cvxMsgDisp(line);
  return 0;
}
