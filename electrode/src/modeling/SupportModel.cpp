// The support body command KvSupportModel: the picked faces are moved out, then a rectangular
// or a round support is extruded down from the middle of the first face's top edge and joined
// to the electrode; the round one gets fillets where its side meets the electrode.
#include "SupportModel.h"

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "BoxRound.h"
#include "CurveChain.h"
#include "CurveTest.h"
#include "ElecGlobals.h"
#include "HostCmd.h"
#include "ModelSupport.h"
#include "ostrel/modeling.h"

namespace {

const char kForm[] = "KvSupportModel";

// The tolerance the host works to, never finer than this.
constexpr double kMinTol = 0.01;
// A side face is the one as tall as the picked face, within this.
constexpr double kHeightTol = 0.1;
// Edges of these radii count as straight.
constexpr double kStraightBelow = 0.001;
constexpr double kStraightAbove = 1000.0;

double ItemNumber(int field) {
  char text[256] = {};
  cvxItemGet(kForm, field, 1, text);
  return atof(text);
}

// The edge whose middle lies highest (the first of equals), with its middle point.
int TopEdge(int face, svxPoint* middle) {
  int top = 0;
  double best = -10000000.0;
  for (int edge : EdgesOfFace(face)) {
    double t0 = 0, t1 = 0;
    svxPoint p;
    if (cvxCrvParam(edge, &t0, &t1) != 0 || cvxCrvEval(edge, (t0 + t1) / 2, &p, nullptr) != 0) continue;
    if (p.z > best) {
      best = p.z;
      top = edge;
      *middle = p;
    }
  }
  return top;
}

double ZExtent(int id) {
  svxBndBox box;
  GetEntBndBox(id, &box);
  return std::fabs(box.zMax - box.zMin);
}

svxExtrudeRec ExtrusionInto(int target, int profile, double height, svxPoint dir, double next) {
  svxExtrudeRec rec;
  std::memset(&rec, 0, sizeof rec);
  rec.combine = VX_EXTRUDE_JOIN;
  rec.profile = profile;
  rec.start = 0.0;
  rec.end = height;
  rec.next = next;
  rec.dirFlag = 1;
  rec.dir = dir;
  rec.targetCount = 1;
  rec.target = target;
  return rec;
}

// A rectangle c long along the top edge and b wide across it, centred on the edge's middle,
// swept down by the face's height into the electrode. Its curves never stay.
void RectSupport(int shape, int topEdge, const svxPoint& middle, double b, double c, double h) {
  svxPoint start, end, d, w;
  cvxEntEndPnt(topEdge, &start, &end);
  cvxVecInit(&start, &end, &d);
  const svxPoint up{0, 0, 1};
  cvxVecCross(&d, &up, &w);
  svxRectangle rect;
  std::memset(&rect, 0, sizeof rect);
  rect.method = 2;
  rect.byCentre = 1;
  rect.p1 = middle;
  svxPoint m = middle;
  cvxPntTranslate(&m, &d, c / 2, &rect.p2);
  cvxPntTranslate(&m, &w, b / 2, &rect.p3);
  int count = 0;
  int* curves = nullptr;
  if (cvxPartRectangle(&rect, &count, &curves) != 0 || count <= 0) {
    cvxMemFree(curves);
    return;
  }
  int list = 0;
  if (cvxPartCrvList(count, curves, &list) == 0) {
    svxExtrudeRec rec = ExtrusionInto(shape, list, h, {0, 0, -1}, 0.0);
    cvxPartExtrude(&rec, nullptr);
  }
  cvxPartErase(count, curves);
  cvxMemFree(curves);
}

// A circle of diameter b on the neighbour face about the edge's middle, swept into the
// electrode against the face's normal; the straight edges of its new side face are filleted.
// Its circle never stays.
void RoundSupport(int shape, int neighbour, const svxPoint& middle, double b, double e, double f,
                  double h, double tol) {
  double u = 0, v = 0;
  svxPoint p, n;
  svxMatrix frame;
  int circle = 0;
  if (cvxFacePntProj(neighbour, &middle, &u, &v) != 0 || cvxFaceEval(neighbour, u, v, &p, &n) != 0)
    return;
  cvxMatPntVec(&p, &n, &frame);
  if (cvxPartCirRad(&frame, b / 2, &circle) != 0) return;
  const IdList before = FacesOfShape(shape);
  cvxVecReverse(&n);
  int list = 0;
  int body = shape;
  if (CheckClosedLoops({circle}, tol) && cvxPartCrvList(1, &circle, &list) == 0) {
    const int start = cvxOpCount();
    svxExtrudeRec rec = ExtrusionInto(shape, list, h, n, f);
    std::snprintf(rec.name, sizeof rec.name, "%s", "extrude");
    if (cvxPartExtrude(&rec, nullptr) != 0) cvxMsgDisp("ext 실패");
    int count = 0;
    int* made = nullptr;
    cvxEntNewList(start, VX_CLASS_SHAPE, &count, &made);
    const IdList shapes = TakeIds(count, made);
    if (!shapes.empty()) body = shapes[0];
  }
  // The circle was only the support's outline, as the rectangle is.
  cvxPartErase(1, &circle);
  if (body <= 0) return;
  IdList fresh;
  SubtractIds(FacesOfShape(body), before, fresh);
  int side = 0;
  for (int face : fresh)
    if (std::fabs(ZExtent(face) - h) < kHeightTol) side = face;
  if (!side) return;
  IdList straight;
  for (int edge : EdgesOfFace(side)) {
    const double r = GetCurveRadius(edge);
    if (r <= kStraightBelow || r >= kStraightAbove) straight.push_back(edge);
  }
  if (!straight.empty()) cvxPartFillet(static_cast<int>(straight.size()), straight.data(), e);
}

}  // namespace

void OffsetFace(int count, const int* faces, double distance) {
  HostCmdInput in("FtOffsetFace1");
  in.Entities(19, count, faces);
  in.Number(20, distance, 2);
  in.Number(4, 1.0);
  in.Number(8, 0.0);
  in.Number(16, 0.0);
  in.Exec();
}

extern "C" int KvSupportModelEO(int) {
  const bool rect = VgKvSuppModelType == 0;
  const int shown[2] = {rect ? 5 : 7, rect ? 6 : 9};
  const int hidden[2] = {rect ? 7 : 5, rect ? 9 : 6};
  for (int field : shown) cvxFormFieldVisSet(kForm, field, 1);
  for (int field : hidden) cvxFormFieldVisSet(kForm, field, 0);
  char install[256] = {};
  cvxPathInstall(install);
  char path[512];
  std::snprintf(path, sizeof path, "%sVemra\\image\\%s", install, rect ? "RectS.bmp" : "CircleS.bmp");
  cvxFieldImageSet(kForm, 3, path);
  return 0;
}

extern "C" int KvSupportModel(int idData) {
  int count = 0;
  int* picked = nullptr;
  if (cvxDataGetEnts(idData, 2, &count, &picked) != 0 || count <= 0) {
    cvxMemFree(picked);
    return 0;
  }
  const IdList faces = TakeIds(count, picked);
  const bool rect = VgKvSuppModelType == 0;
  const double a = ItemNumber(4);
  // The round type shows its width in item 7 (item 5 is hidden then).
  const double b = rect ? ItemNumber(5) : ItemNumber(7);
  const double c = ItemNumber(6);
  const double e = ItemNumber(8);
  const double f = ItemNumber(9);

  OffsetFace(static_cast<int>(faces.size()), faces.data(), a + b / 2);
  svxPoint middle{};
  const int topEdge = TopEdge(faces[0], &middle);
  if (!topEdge) return 0;
  int neighbour = 0;
  for (int face : FacesOfEdge(topEdge))
    if (face != faces[0]) neighbour = face;
  if (!neighbour) return 0;
  int shape = 0;
  cvxPartInqEntShape(faces[0], &shape);
  double tol = 0.0;
  cvxGlobalGet(1, &tol);
  if (tol < kMinTol) tol = kMinTol;
  const double h = ZExtent(faces[0]);
  if (rect)
    RectSupport(shape, topEdge, middle, b, c, h);
  else
    RoundSupport(shape, neighbour, middle, b, e, f, h, tol);
  return 0;
}
