// Electrode placement (KvElecPlacement): the transform, its preview and copy, and the field
// callback that fills in the from point and counts the quarter turns.
#include "design/ElecPlacement.h"

#include "BoxRound.h"
#include "ElecGlobals.h"
#include "ElecRecord.h"
#include "IdFrame.h"
#include "design/ElecPosition.h"

namespace {

svxMatrix Translation(svxPoint t) {
  svxMatrix m;
  cvxMatInit(&m);
  InitFrame(&m, t);
  return m;
}

svxMatrix Rotation(double angle, svxPoint through, svxPoint axis) {
  svxMatrix m;
  cvxMatInit(&m);
  cvxMatRotate(&m, angle, &through, &axis);
  return m;
}

// p goes to Q' + turns(flip(p - P)).
svxMatrix PlacementFrame(svxPoint p, svxPoint q) {
  const svxMatrix t1 = Translation({-p.x, -p.y, -p.z});
  const svxMatrix t2 = Translation({q.x, q.y, q.z + VgKvPlacementOffset});
  const int k = PlacementTurnCount;
  svxMatrix m;
  if (VgKvPlacementCheck == 1) {
    svxMatrix r = Rotation(180, {0, 0, 0}, {0, 1, 0});
    if (k > 0) {
      // Of two of the host's rotations the product turns by its first argument first: the flip
      // goes first, so that p goes to Q' + turns(flip(p - P)).
      const svxMatrix turns = Rotation(k * 90.0, {0, 0, 0}, {0, 0, 1}), flip = r;
      MatMultiply(&flip, &turns, &r);
    }
    svxMatrix rt;
    MatMultiply(&r, &t1, &rt);
    MatMultiply(&t2, &rt, &m);
  } else {
    svxMatrix moved;
    MatMultiply(&t2, &t1, &moved);
    if (k > 0) {
      const svxMatrix turns = Rotation(k * 90.0, p, {0, 0, 1});
      MatMultiply(&moved, &turns, &m);
    } else {
      m = moved;
    }
  }
  return m;
}

// The middle of the bottom of the faces' box of the entity's shape; false when it has none.
bool BottomMiddle(int ent, svxPoint& out) {
  int shape = 0;
  if (cvxPartInqEntShape(ent, &shape) != 0 || shape <= 0) shape = ent;
  svxBndBox b;
  cvxBndBoxInit2(&b);
  int count = 0;
  int* faces = nullptr;
  if (cvxPartInqShapeFaces(shape, &count, &faces) == 0)
    GetFacesBndBox(&b, nullptr, count, faces);
  else
    cvxMemFree(faces);
  if (b.xMin > b.xMax) return false;
  out = {(b.xMin + b.xMax) / 2, (b.yMin + b.yMax) / 2, b.zMin};
  return true;
}

}  // namespace

int ElecPlacementTransform(int preview, int idData) {
  int first = 0, second = 0;
  if (cvxDataGetEnt(idData, 1, &first) != 0) return 1;
  const int n = cvxDataGetEnt(idData, 2, &second) == 0 ? 2 : 1;
  svxPoint p, q;
  if (cvxDataGetPnt(idData, 3, &p) != 0 || cvxDataGetPnt(idData, 4, &q) != 0) return 1;
  int* ids = static_cast<int*>(cvxMemAlloc(n * static_cast<int>(sizeof(int))));
  cvxMemZero(ids, n * static_cast<int>(sizeof(int)));
  ids[0] = first;
  if (n == 2) ids[1] = second;
  const svxMatrix m = PlacementFrame(p, q);
  int kept = 1;
  if (preview == 1) {
    cvxEchoStart();
    cvxDispState(0, &kept);
    cvxPartMoveTransformList(n, ids, &m);
    cvxDispState(1, kept);
    cvxEchoEnd();
  } else {
    cvxDispState(0, &kept);
    cvxMsgDisp("Copy Apply!");
    int count = 0;
    int* copies = nullptr;
    cvxPartCopyTransformList(n, ids, &m, &count, &copies);
    cvxMemFree(copies);
    cvxDispState(1, kept);
  }
  cvxMemFree(ids);
  return 0;
}

int KvElecPlacement(int) {
  ElecPlacementTransform(0, ActiveFormDataId);
  return 0;
}

int KvElecPlacementEO(int idData) {
  ElecPlacementTransform(1, idData);
  return 0;
}

int KvElecPlacementCb(char*, int field, int idData) {
  ActiveFormDataId = idData;
  if (field == 7) {
    ++PlacementTurnCount;
    ElecPlacementTransform(1, idData);
    cvxEchoDraw();
    return 0;
  }
  if (field != 1 && field != 2) return 0;
  int picked = 0, ent = 0;
  if (cvxDataGetEnt(idData, field, &picked) != 0) return 0;
  if (cvxDataGetEnt(idData, 1, &ent) != 0) return 0;
  double setting = 0.0;
  if (!GetElecItemReal(ent, "elecSetting", setting)) setting = 0.0;
  svxPoint from;
  if (setting == 1.0) {
    if (field == 2) return 0;
    // An electrode whose position cannot be read is taken like any other body.
    if (!ElecWorldPosition(ent, from) && !BottomMiddle(ent, from)) return 0;
  } else if (!BottomMiddle(field == 2 ? picked : ent, from)) {
    return 0;
  }
  svxData d;
  cvxDataZero(&d);
  d.isPoint = 1;
  d.pnt = from;
  // The host keeps every value set on a field; the from point is one value.
  cvxDataDel(idData, 3);
  cvxDataSet(idData, 3, &d);
  cvxFormUpdate(3);
  return 0;
}
