/*
 * Builds a box around the picked entities when their extent along the axis chosen by VgKvInsertDir
 * exceeds VgKvInsertAllow. InsertBox merges the entity bounds and moves only the low end of that
 * axis, then MakeBox turns the result into a part box. The final run also adds a dimension, while
 * the preview draws the box alone between the echo calls.
 */
#include "InsertArea.h"

#include <cmath>

#include "BoxRound.h"
#include "HostCmd.h"
#include "IdFrame.h"
#include "ShapeGlobals.h"

namespace {

// Axis 0 is Z, 1 is X, and any other value falls to Y, so InsertBox checks the range before
// calling this or Extent.
double* Low(svxBndBox& b, int axis) { return axis == 0 ? &b.zMin : axis == 1 ? &b.xMin : &b.yMin; }
double Extent(const svxBndBox& b, int axis) {
  return axis == 0 ? b.zMax - b.zMin : axis == 1 ? b.xMax - b.xMin : b.yMax - b.yMin;
}

// Down to a whole unit unless already within 0.001 above one.
double LowEnd(double v) {
  const double t = std::trunc(v);
  // For example, 12.4 gives 11, while 12.0005 stays at 12.
  return v - t > 0.001 ? std::trunc(v - 1) : t;
}

// The insert's box of the picked entities; false when none is needed.
bool InsertBox(int idData, bool preview, svxBndBox* box) {
  int count = 0;
  int* ids = nullptr;
  if (cvxDataGetEnts(idData, 1, &count, &ids) != 0 || count < 1) {
    cvxMemFree(ids);
    return false;
  }
  GetEntsBndBox(1, ids, box, nullptr);
  for (int i = 1; i < count; ++i) {
    svxBndBox b;
    cvxBndBoxInit2(&b);
    GetEntsBndBox(1, ids + i, &b, nullptr);
    box->xMin = std::fmin(box->xMin, b.xMin), box->xMax = std::fmax(box->xMax, b.xMax);
    box->yMin = std::fmin(box->yMin, b.yMin), box->yMax = std::fmax(box->yMax, b.yMax);
    box->zMin = std::fmin(box->zMin, b.zMin), box->zMax = std::fmax(box->zMax, b.zMax);
  }
  cvxMemFree(ids);
  const int axis = VgKvInsertDir;
  // The limit is tested on the raw extent, before the offset, and an extent equal to it makes no
  // box.
  if (axis < 0 || axis > 2 || !(Extent(*box, axis) > VgKvInsertAllow)) return false;
  double* low = Low(*box, axis);
  if (VgKvInsertCheck == 1) *low -= VgKvInsertOffset;
  if (!preview || VgKvInsertCheck == 1) *low = LowEnd(*low);
  return true;
}

int MakeBox(const svxBndBox& b) {
  svxBoxRec rec{};
  rec.centre = {(b.xMin + b.xMax) / 2, (b.yMin + b.yMax) / 2, (b.zMin + b.zMax) / 2};
  rec.len[0] = b.xMax - b.xMin;
  rec.len[1] = b.yMax - b.yMin;
  rec.len[2] = b.zMax - b.zMin;
  int id = 0;
  cvxPartBox(&rec, &id);
  return id;
}

// Picks the edge at its t1 end and also hands that point back, so Dimension can place the text
// from it.
svxData EndPick(int edge, svxPoint* end) {
  double t0 = 0, t1 = 0;
  cvxCrvParam(edge, &t0, &t1);
  cvxCrvEval(edge, t1, end, nullptr);
  svxData d;
  cvxDataZero(&d);
  d.isEntity = 1;
  d.isPick = 1;
  d.isPickPnt = 1;
  d.idEntity = edge;
  d.pnt = *end;
  d.crvParam = t1;
  return d;
}

// The height of the box along Z, between the two X edges of its front face.
void Dimension(int box, const svxBndBox& b) {
  HostCmdInput in("CdPMIDimAll");
  if (in.DataId() == 0) return;
  if (VgKvInsertDir != 0) {
    in.Exec();
    return;
  }
  int count = 0;
  int* edges = nullptr;
  cvxPartInqShapeEdges(box, &count, &edges);
  IdList front;
  for (int i = 0; i < count; ++i) {
    double len = 0;
    svxBndBox e;
    cvxBndBoxInit2(&e);
    cvxCrvLen(edges[i], &len);
    GetEntsBndBox(1, edges + i, &e, nullptr);
    // An edge whose highest Y is the box's lowest lies wholly in the front face.
    if (std::fabs(len - (b.xMax - b.xMin)) < 0.01 && std::fabs(e.yMax - b.yMin) < 0.01) front.push_back(edges[i]);
  }
  cvxMemFree(edges);
  if (front.size() != 2) return;
  svxPoint p1, p2;
  in.Record(1, EndPick(front[0], &p1));
  in.Record(2, EndPick(front[1], &p2));
  // The text goes 15 beyond the first pick in X, at mid height.
  in.Point(4, {p1.x + 15, p1.y, (p1.z + p2.z) / 2});
  in.Exec();
}

}  // namespace

int KvChkInsertArea(int idData) {
  svxBndBox box;
  cvxBndBoxInit2(&box);
  if (!InsertBox(idData, false, &box)) return 0;
  const int id = MakeBox(box);
  if (id != 0) Dimension(id, box);
  return 0;
}

int KvChkInsertAreaEO(int idData) {
  svxBndBox box;
  cvxBndBoxInit2(&box);
  if (!InsertBox(idData, true, &box)) return 0;
  cvxEchoStart();
  MakeBox(box);
  cvxEchoEnd();
  return 0;
}
