// The extend and boolean command KvExtBoolean: each picked face is enlarged by four distances
// along its parameter directions and extruded by a thickness along its normal into its shape.
// While the form is open, copies of the picked faces stay in the model for the preview; every
// later step takes them back first.
#include "ExtBoolean.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>

#include "ElecGlobals.h"
#include "HostCmd.h"
#include "ostrel/geom.h"
#include "ostrel/modeling.h"
#include "ostrel/part.h"

IdList ExtBoolFaceCopies;
IdList ExtBoolMoveCopies;

namespace {

// Thinner than this, the enlarged faces are the result and nothing is extruded.
constexpr double kThinnest = 0.01;

// The undo step count right after the copies were made, and how many steps they took.
int gCopiesMark = -1;
int gCopySteps = 0;

bool Exists(int id) { return cvxEntExists(id, cvxEntClassNum(id)) != 0; }

// Undo takes the copies back only while their steps are still the newest ones; after any other
// step (the user's, another command's) an undo would take that one instead, so the copies are
// erased by id then.
void TakeCopiesBack() {
  IdList left;
  for (const IdList* list : {&ExtBoolFaceCopies, &ExtBoolMoveCopies})
    for (int id : *list)
      if (Exists(id)) left.push_back(id);
  const size_t all = ExtBoolFaceCopies.size() + ExtBoolMoveCopies.size();
  if (gCopySteps > 0 && left.size() == all && cvxUndoStepCount() == gCopiesMark) {
    for (int i = 0; i < gCopySteps; ++i) cvxUndoRedo(1);
  } else if (!left.empty()) {
    cvxPartErase(static_cast<int>(left.size()), left.data());
  }
  ExtBoolFaceCopies.clear();
  ExtBoolMoveCopies.clear();
  gCopiesMark = -1;
  gCopySteps = 0;
}

IdList PickedFaces(int idData, bool* read) {
  int count = 0;
  int* ids = nullptr;
  *read = cvxDataGetEnts(idData, 1, &count, &ids) == 0;
  IdList out;
  if (*read && ids) out.assign(ids, ids + count);
  cvxMemFree(ids);
  return out;
}

void SetHandle(int idData, int field, svxPoint at, svxPoint dir, double distance) {
  cvxVecNormalize(&dir);
  svxData rec;
  cvxDataZero(&rec);
  rec.isPoint = 1;
  rec.isDirection = 1;
  rec.isHandle = 1;
  cvxPntTranslate(&at, &dir, distance, &rec.pnt);
  rec.dir = dir;
  cvxDataSet(idData, field, &rec);
  cvxFormUpdate(field);
}

// The drag handles on the first face: its four sides along the parameter directions and its
// middle along the normal.
void SetHandles(int idData, int face, const double u[2], const double v[2]) {
  const double um = (u[0] + u[1]) / 2, vm = (v[0] + v[1]) / 2;
  struct Side {
    int field;
    double u, v;
    int axis;   // 0 along the first parameter direction, 1 the second, 2 the normal
    double sense;
    double distance;
  } sides[] = {{11, u[0], vm, 0, -1, VgKvExtBoolU0},
               {12, u[1], vm, 0, 1, VgKvExtBoolU1},
               {13, um, v[0], 1, -1, VgKvExtBoolV0},
               {14, um, v[1], 1, 1, VgKvExtBoolV1},
               {15, um, vm, 2, 1, 0.0}};
  for (const Side& s : sides) {
    svxPoint p, n, du, dv;
    if (cvxFaceEval2(face, s.u, s.v, &p, &n, &du, &dv) != 0) continue;
    svxPoint dir = s.axis == 0 ? du : s.axis == 1 ? dv : n;
    if (s.sense < 0) cvxVecReverse(&dir);
    SetHandle(idData, s.field, p, dir, s.distance);
  }
}

}  // namespace

int EnlargeFaces(int face, double u0, double u1, double v0, double v1, int mode, int* newFace) {
  if (newFace) *newFace = 0;
  HostCmdInput in("CdFaceEnlarge");
  in.Entity(1, face);
  in.Number(2, 0.0);
  in.Number(3, u0, 2);
  in.Number(4, u1);
  in.Number(5, v0);
  in.Number(6, v1);
  in.Number(7, static_cast<double>(mode));
  in.Number(8, 0.0);
  if (in.Exec() != 0 || !newFace) return 0;
  int count = 0;
  int* made = nullptr;
  cvxEntNewList(in.StartCount(), VX_CLASS_FACE, &count, &made);
  if (count > 0 && made) *newFace = made[0];
  cvxMemFree(made);
  return 0;
}

constexpr double kSameVolume = 1e-9;  // relative
const char kNothingChanged[] = "Extend and boolean: the shape did not change.";

// The volume of a shape, -1 when it has none.
double VolumeOf(int shape) {
  svxMassProp m{};
  return shape > 0 && cvxPartInqShapeMass(shape, 1.0, &m) == 0 ? m.volume : -1;
}

int ExtrudeFace(int profile, int target, double distance, svxPoint dir) {
  int shape = 0;
  if (target && (cvxPartInqEntShape(target, &shape) != 0 || shape <= 0)) return 0;
  svxExtrudeRec rec;
  std::memset(&rec, 0, sizeof rec);
  rec.combine = target ? VgKvExtBoolType : 0;
  rec.profile = profile;
  rec.start = 0.0;
  rec.end = distance;
  rec.next = 0.0;
  rec.dirFlag = 1;
  rec.dir = dir;
  rec.targetCount = target ? 1 : 0;
  rec.target = shape;
  std::snprintf(rec.name, sizeof rec.name, "%s", "extrude");
  int id = 0;
  cvxPartExtrude(&rec, &id);
  return id;
}

extern "C" int KvExtBooleanCb(char*, int field, int idData) {
  if (field != 1) return 0;
  TakeCopiesBack();
  bool read = false;
  const IdList faces = PickedFaces(idData, &read);
  if (read) {
    const int before = cvxUndoStepCount();
    svxMatrix identity;
    cvxMatInit(&identity);
    for (int face : faces) {
      int copy = 0;
      EnlargeFaces(face, 0.0, 0.0, 0.0, 0.0, 0, &copy);
      if (!copy) continue;
      ExtBoolFaceCopies.push_back(copy);
      int moved = 0;
      if (cvxPartCopyTransform(copy, &identity, &moved) == 0 && moved) ExtBoolMoveCopies.push_back(moved);
    }
    gCopiesMark = cvxUndoStepCount();
    gCopySteps = gCopiesMark - before;
  }
  cvxEchoDraw();
  return 0;
}

extern "C" int KvExtBooleanEO(int idData) {
  for (int field = 11; field <= 16; ++field) cvxDataDel(idData, field);
  bool read = false;
  PickedFaces(idData, &read);
  if (!read || ExtBoolFaceCopies.size() != ExtBoolMoveCopies.size()) return 0;
  cvxEchoStart();
  int kept = 1;
  cvxDispState(0, &kept);
  for (size_t i = 0; i < ExtBoolFaceCopies.size(); ++i) {
    const int face = ExtBoolFaceCopies[i];
    if (!Exists(face)) {
      cvxMsgDisp("Is not Exist");
      continue;
    }
    svxSurface srf;
    if (cvxPartInqFaceSrf(face, &srf) != 0) continue;
    const double u[2] = {srf.uMin, srf.uMax}, v[2] = {srf.vMin, srf.vMax};
    cvxSurfaceFree(&srf);
    if (i == 0) SetHandles(idData, face, u, v);
    // Each face's far side moves along that face's own normal, as the apply extrudes it.
    svxPoint p, n;
    svxMatrix frame;
    cvxMatInit(&frame);
    if (cvxFaceEval2(face, (u[0] + u[1]) / 2, (v[0] + v[1]) / 2, &p, &n, nullptr, nullptr) == 0) {
      frame.xx[0][3] = VgKvExtBoolT * n.x;
      frame.xx[1][3] = VgKvExtBoolT * n.y;
      frame.xx[2][3] = VgKvExtBoolT * n.z;
    }
    EnlargeFaces(face, VgKvExtBoolU0, VgKvExtBoolU1, VgKvExtBoolV0, VgKvExtBoolV1, 1, nullptr);
    cvxPartMoveTransform(ExtBoolMoveCopies[i], &frame);
    EnlargeFaces(ExtBoolMoveCopies[i], VgKvExtBoolU0, VgKvExtBoolU1, VgKvExtBoolV0, VgKvExtBoolV1, 1,
                 nullptr);
  }
  cvxDispState(1, kept);
  cvxEchoEnd();
  return 0;
}

extern "C" int KvExtBoolean(int idData) {
  cvxErrDisable();
  cvxMsgDisable();
  cvxPromptDisable();
  bool read = false, changed = false;
  const IdList faces = PickedFaces(idData, &read);
  if (read) {
    TakeCopiesBack();
    cvxUndoBundleStart();
    int kept = 1;
    cvxDispState(0, &kept);
    for (int face : faces) {
      int grown = 0;
      EnlargeFaces(face, VgKvExtBoolU0, VgKvExtBoolU1, VgKvExtBoolV0, VgKvExtBoolV1, 0, &grown);
      if (!grown) continue;
      if (std::fabs(VgKvExtBoolT) < kThinnest) {
        changed = true;  // the enlarged face is the result
        continue;
      }
      double u[2] = {0, 0}, v[2] = {0, 0};
      svxPoint p, n;
      int shape = 0;
      cvxPartInqEntShape(face, &shape);
      const double before = VolumeOf(shape);
      if (cvxFaceParam(grown, u, v) == 0 &&
          cvxFaceEval(grown, (u[0] + u[1]) / 2, (v[0] + v[1]) / 2, &p, &n) == 0 &&
          ExtrudeFace(grown, face, VgKvExtBoolT, n) != 0)
        changed = changed || std::fabs(VolumeOf(shape) - before) > kSameVolume * std::max(1.0, before);
      cvxPartErase(1, &grown);
    }
    cvxDispState(1, kept);
    cvxUndoBundleEnd();
  }
  cvxErrEnable();
  cvxMsgEnable();
  cvxPromptEnable();
  // A cut outside the shape or a join inside it leaves the model as it was: say so.
  if (read && !changed) cvxMsgDisp(kNothingChanged);
  return 0;
}

extern "C" int KvExtBooleanTerm(int) {
  TakeCopiesBack();
  return 0;
}
