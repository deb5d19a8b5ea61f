// The electrode sheet's dimensions and labels of one electrode (CreateElecSheetDims) and
// ComposeFrames.
#include "sheets/ElecSheetDims.h"

#include <cmath>
#include <cstdio>
#include <cstring>

#include "BoxRound.h"
#include "ElecBlankSize.h"
#include "IdFrame.h"
#include "design/ElecPosition.h"
#include "ostrel.h"
#include "sheets/ElecViewGeometry.h"

namespace {

// Measures one electrode in the view opposite its direction and makes PMI dimensions and
// coordinate labels for it, sorted into a plan list and a front list. CreateElecSheetDims chooses
// what to measure, either the body box cut at the reference height or the union of the reference
// walls found, and builds a temporary box whose edges carry the dimensions. Text positions come
// from the larger box that includes the jig. The first dimension supplies the style for what
// follows, and the temporary box is erased last. ComposeFrames stands apart and multiplies two
// rotations.
constexpr double kTextFactor = 0.0625;
// Stands for a wall without a label. It lies so far from ordinary coordinates that the nearness
// tests for the reference labels fail without a separate check.
constexpr double kNoLabel = -1000000.0;

// The walls of the sheet's view of each direction (read from the opposite side).
const WallRule kSheetWalls[7][4] = {
    {{0, -1}, {0, 1}, {1, -1}, {1, 1}},  // any other: as 1 and 2
    {{0, -1}, {0, 1}, {1, -1}, {1, 1}},
    {{0, -1}, {0, 1}, {1, -1}, {1, 1}},
    {{2, 1}, {2, -1}, {1, -1}, {1, 1}},
    {{2, -1}, {2, 1}, {1, -1}, {1, 1}},
    {{0, -1}, {0, 1}, {2, 1}, {2, -1}},
    {{0, -1}, {0, 1}, {2, -1}, {2, 1}},
};

// Directions outside 1 to 6 become 0, the first row of the seven-row tables, so the result can
// index them directly.
int Dir(int dir) { return dir >= 1 && dir <= 6 ? dir : 0; }

double Extent(const svxBndBox& b, int axis) { return Bound(b, 2 * axis + 1) - Bound(b, 2 * axis); }

// The side's bound moved d away from the box.
double Beyond(const svxBndBox& b, const ViewSides& v, ViewSide s, double d) {
  return Side(b, v, s) + (v.IsMax(s) ? d : -d);
}

// A missing item gives 0, so callers cannot tell it from a stored zero; the cast drops any
// fraction.
int ItemNumber(int shell, const char* name) {
  svxAtItem item;
  std::memset(&item, 0, sizeof item);
  std::snprintf(item.name, sizeof item.name, "%s", name);
  if (cvxShellAtItemGet(shell, 0, &item) != 0) return 0;
  return static_cast<int>(item.num);
}

// Two or more straight curves among the loops of the face.
bool HasTwoLines(int face) {
  int n = 0, *curves = nullptr;
  cvxPartInqFaceLoops(face, 1, &n, &curves);
  int lines = 0;
  for (int i = 0; i < n && lines < 2; ++i) {
    svxCurve c{};
    if (cvxPartInqCurve(curves[i], 0, &c) != 0) continue;
    if (c.type == VX_CRV_LINE) ++lines;
    cvxCurveFree(&c);
  }
  cvxMemFree(curves);
  return lines >= 2;
}

// The end of the edge nearer the side (the start on a tie).
svxPoint EndNear(int edge, const ViewSides& v, ViewSide s) {
  svxPoint a{}, b{};
  cvxEntEndPnt(edge, &a, &b);
  const int axis = v.Axis(s);
  const bool later = v.IsMax(s) ? Coord(b, axis) > Coord(a, axis) : Coord(b, axis) < Coord(a, axis);
  return later ? b : a;
}

}  // namespace

// 12.996 counts as whole and gives 0, 12.5 gives 1 because ten times it is whole, and 12.25 gives
// 2. The tolerance applies on both sides of a whole number.
int SheetDecimals(double v) {
  const double f = std::fabs(v - std::trunc(v));
  if (f < 0.01 || f > 0.99) return 0;
  const double h = std::fabs(10 * v - std::trunc(10 * v));
  return h < 0.01 || h > 0.99 ? 1 : 2;
}

int CreateElecSheetDims(ElecInfo e, IdList& planIds, IdList& frontIds) {
  planIds.clear();
  frontIds.clear();
  if (e.bodyIds.empty()) return 0;
  const int dir = Dir(e.dir);
  const ViewSides v = SidesOfView(OppositeElecDir(e.dir));
  const int ax = v.Axis(kLeft), ay = v.Axis(kFront), az = v.Axis(kTop);
  double pos[3];
  ElecRemappedPosition(e, pos);  // the items' order depends on their writer
  const double p0 = pos[0], p1 = pos[1], p2 = pos[2];
  IdList all = e.bodyIds;
  all.insert(all.end(), e.jigIds.begin(), e.jigIds.end());
  // W, with the jig, decides the text size and where text clears the shape; B, the bodies alone,
  // supplies the measured bounds.
  const svxBndBox W = BoxOfIds(all), B = BoxOfIds(e.bodyIds);
  const bool hasJig = !e.jigIds.empty();
  const svxBndBox J = hasJig ? BoxOfIds(e.jigIds) : svxBndBox{};

  // e is a copy, so faces found here serve this run and do not reach the caller's record.
  if (e.refFaceIds.empty()) e.refFaceIds = PlanarFacesAtHeight(e.bodyIds, az, p2);

  const int shell = e.bodyIds[0];
  const int boxStep = ItemNumber(shell, "boxStep"), refZIdx = ItemNumber(shell, "refZIdx");
  // Walls are searched when boxStep is 1 with a nonzero refZIdx, or has any other nonzero value.
  // With boxStep 3 and a single reference face with two straight edges, the next line cancels the
  // search.
  bool search = boxStep == 1 ? refZIdx != 0 : boxStep != 0;
  if (boxStep != 0 && boxStep != 1 && e.refFaceIds.size() == 1 && HasTwoLines(e.refFaceIds[0])) search = false;

  WallSearch walls;
  if (search) {
    char line[256];
    std::snprintf(line, sizeof line, "refNum : %d", static_cast<int>(e.refFaceIds.size()));
    cvxMsgDisp(line);
    if (!e.refFaceIds.empty()) {
      const int lateral[2] = {ax, ay};
      walls = FindWalls(e.refFaceIds, lateral, kSheetWalls[dir]);
    }
  }

  svxBndBox S = B;
  if (walls.boxes.empty()) {
    Bound(S, v.bound[kTop]) = p2;
  } else {
    cvxBndBoxInit2(&S);
    for (const svxBndBox& f : walls.boxes)
      for (int i = 0; i < 6; i += 2) {
        Bound(S, i) = std::min(Bound(S, i), Bound(f, i));
        Bound(S, i + 1) = std::max(Bound(S, i + 1), Bound(f, i + 1));
      }
    Bound(S, v.bound[kBottom]) = Side(B, v, kBottom);
    for (const int axis : {ax, ay}) {
      const bool both = axis == ax ? walls.found[0] && walls.found[1] : walls.found[2] && walls.found[3];
      if (both) continue;
      // One wall alone cannot bound a width. With a left wall at 2, no right wall and a body from
      // 0 to 40, the box spans 0 to 40, while the label still reads the wall's own edge.
      Bound(S, 2 * axis) = Bound(B, 2 * axis);
      Bound(S, 2 * axis + 1) = Bound(B, 2 * axis + 1);
    }
  }

  TempBox t;
  if (!BuildTempBox(S, v, &t)) return 0;
  bool found[4];
  int wallEdge[4];
  for (int s = 0; s < 4; ++s) {
    found[s] = walls.boxes.empty() || walls.found[s];
    // When walls were found, labels sit on their edges, not on the temporary box; a missing wall
    // holds 0 and is skipped through found.
    wallEdge[s] = walls.boxes.empty() ? t.edge[s] : (walls.found[s] ? walls.edge[s] : 0);
  }
  ShowSideEdges(wallEdge);

  // Text height is a sixteenth of the larger extent in the view: 80 by 48 gives 5, and the wall
  // labels then stand 7.5 away.
  const double g = std::max(Extent(W, ax), Extent(W, ay)) * kTextFactor;
  const double gz = std::max(Extent(W, ax), Extent(W, az)) * kTextFactor;
  const double a = 1.5 * g, b = 1.5 * gz;
  DimStyle style;
  bool first = true;

  // A dimension between two edges, its text d beyond the side on that side's axis.
  auto dimension = [&](int edge1, int edge2, double value, ViewSide side, double (*distance)(int, double),
                       double unit, double height, IdList& list) {
    const int decimals = SheetDecimals(value);
    // Longer numbers get more room, and whole ones still get that of one decimal. With a unit of
    // 5, a depth of 12.25 has its text (2 + 1.5) * 5 = 17.5 beyond the side.
    const int k = decimals == 0 ? 1 : decimals;
    const svxData pick1 = EdgePick(edge1), pick2 = EdgePick(edge2);
    svxPoint at{(pick1.pnt.x + pick2.pnt.x) / 2, (pick1.pnt.y + pick2.pnt.y) / 2, (pick1.pnt.z + pick2.pnt.z) / 2};
    Coord(at, v.Axis(side)) = Beyond(W, v, side, distance(k, unit));
    int id = 0;
    RunPMIDimAll(pick1, pick2, at, height, decimals, &id);
    const bool wasFirst = first;
    first = false;
    if (!id) return;
    if (wasFirst) style.Take(id, dir);
    else style.Give(id, decimals, false, false);
    list.push_back(id);
  };
  // A coordinate label of the point with its text beyond the side by d.
  auto label = [&](svxPoint point, svxPoint text, double value, const char* labelText, double height, int face,
                   bool reference, IdList& list) {
    const int decimals = SheetDecimals(value);
    int id = 0;
    RunPMICoord(&point, &text, labelText, height, decimals, face, &id);
    if (!id) return;
    style.Give(id, decimals, true, reference);
    list.push_back(id);
  };
  auto beyond = [&](svxPoint p, ViewSide side, double d) {
    Coord(p, v.Axis(side)) = Beyond(W, v, side, d);
    return p;
  };

  dimension(t.edge[kBack], t.edge[kFront], Extent(S, ay), kRight, [](int k, double u) { return (k + 1.5) * u; }, g,
            g, planIds);
  dimension(t.edge[kLeft], t.edge[kRight], Extent(S, ax), kFront, [](int, double u) { return 2.5 * u; }, g, g,
            planIds);

  const char* const* texts = kViewAxisTexts[dir];
  double wallValue[4] = {kNoLabel, kNoLabel, kNoLabel, kNoLabel};
  for (int s = 0; s < 4; ++s) {
    if (!found[s]) continue;
    const bool xWall = s < 2;
    const ViewSide towards = xWall ? kBack : (dir == 4 ? kRight : kLeft);
    const svxPoint p = EndNear(wallEdge[s], v, towards);
    svxPoint text = beyond(p, xWall ? kBack : kLeft, a);
    if (s == kLeft && (dir == 1 || dir == 2 || dir == 5 || dir == 6)) text.x = p.x - 0.01;
    if (s == kRight && (dir == 5 || dir == 6)) text.x = p.x + 0.01;
    wallValue[s] = Coord(p, xWall ? ax : ay);
    label(p, text, wallValue[s], texts[xWall ? 0 : 1], g, t.top, false, planIds);
  }

  dimension(t.backBottom, t.edge[kBack], Extent(S, az), kRight, [](int k, double u) { return (2 * k + 1.5) * u; },
            gz, gz, frontIds);

  const svxPoint topPoint = EndNear(t.edge[kFront], v, dir == 3 || dir == 5 || dir == 6 ? kRight : kLeft);
  const double topValue = Coord(topPoint, az);
  label(topPoint, beyond(topPoint, kLeft, b), topValue, texts[2], gz, t.back, false, frontIds);
  if (t.backBottom) {
    const svxPoint tip = EndNear(t.backBottom, v, dir == 3 ? kRight : kLeft);
    label(tip, beyond(tip, kLeft, b), Coord(tip, az), texts[2], gz, t.back, false, frontIds);
  }
  if (hasJig) {
    svxPoint pj{};
    Coord(pj, az) = Beyond(B, v, kTop, 25.0);
    Coord(pj, ax) = (Bound(J, 2 * ax) + Bound(J, 2 * ax + 1)) / 2;
    Coord(pj, ay) = Bound(B, 2 * ay + 1);
    label(pj, beyond(pj, kLeft, b), Coord(pj, az), texts[2], gz, t.back, false, frontIds);
    // Far from the top level, the body's end level is labelled too. Where the top is the maximum
    // side, a body top at 30 and a top level at 10 put the jig label at 55, which is 45 away and
    // over the limit.
    if (std::fabs(Coord(pj, az) - topValue) > 40.1) {
      const svxPoint ends[7] = {{B.xMax, B.yMax, B.zMax}, {B.xMax, B.yMax, B.zMax}, {B.xMax, B.yMax, B.zMin},
                                {B.xMax, B.yMax, B.zMax}, {B.xMin, B.yMax, B.zMin}, {B.xMin, B.yMax, B.zMax},
                                {B.xMin, B.yMin, B.zMax}};
      const svxPoint pe = ends[dir];
      label(pe, beyond(pe, kLeft, b), Coord(pe, az), texts[2], gz, t.back, false, frontIds);
    }
  }

  // The reference point, in world axes.
  svxPoint P{};
  Coord(P, ax) = p0, Coord(P, ay) = p1, Coord(P, az) = p2;
  char refX[32], refY[32];
  std::snprintf(refX, sizeof refX, "<%s>", texts[0]);
  std::snprintf(refY, sizeof refY, "<%s>", texts[1]);
  // With g at 5 the reference text normally sits 3.75 out. A left or right wall label closer than
  // 30 moves it to 13.75, past the row of wall labels at 7.5.
  const bool nearX = std::fabs(p0 - wallValue[kLeft]) < 6 * g || std::fabs(p0 - wallValue[kRight]) < 6 * g;
  label(P, beyond(P, kBack, 0.75 * g + (nearX ? 2 * g : 0.0)), p0, refX, g, t.bottom, true, planIds);
  svxPoint refYText = beyond(P, kLeft, 0.75 * g);
  const bool nearY = std::fabs(p1 - wallValue[kFront]) < a || std::fabs(p1 - wallValue[kBack]) < a;
  // A front or back label closer than 1.5 g would crowd this one, so the text slides 2.8 g along
  // the axis, 14 for a g of 5.
  if (nearY) {
    if (dir == 3) {
      refYText.y = p1 + 2.8 * g;
      refYText.z = W.zMin + 0.75 * g + 4 * g;
    } else {
      const ViewSide towards = dir == 5 || dir == 6 ? kBack : kFront;
      Coord(refYText, ay) = p1 + (v.IsMax(towards) ? 2.8 * g : -2.8 * g);
    }
  }
  label(P, refYText, p1, refY, g, t.bottom, true, planIds);

  char layer[32] = "";
  cvxEntLayer(shell, layer);
  IdList made = planIds;
  made.insert(made.end(), frontIds.begin(), frontIds.end());
  if (!made.empty()) cvxLayerAssign(layer, static_cast<int>(made.size()), made.data());
  // The dimensions and labels above were made on its edges and faces, so it goes only after all of
  // them exist.
  cvxPartErase(1, &t.id);
  return 0;
}

void ComposeFrames(svxMatrix a, svxMatrix b, svxMatrix* out) {
  // The rows of b say how to mix the rows of a: a first row of (0, 1, 0) in b makes a's second row
  // the first row of the result. Swapping the arguments generally gives another frame.
  double m[3][3];
  for (int i = 0; i < 3; ++i)
    for (int j = 0; j < 3; ++j) {
      m[i][j] = 0;
      for (int k = 0; k < 3; ++k) m[i][j] += b.xx[i][k] * a.xx[k][j];
    }
  for (int i = 0; i < 3; ++i)
    for (int j = 0; j < 3; ++j) out->xx[i][j] = m[i][j];
  NormalizeMatrixAxes(out);
}
