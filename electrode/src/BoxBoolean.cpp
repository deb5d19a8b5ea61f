// The box boolean KvBoxBoolean: a box around picked targets in a frame, grown per side and
// optionally cut by the first target's shape; and boxes drawn as lines.
#include "BoxBoolean.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "BoxRound.h"
#include "ElecGlobals.h"
#include "ElecSettings.h"
#include "VisHistory.h"
#include "ostrel/modeling.h"

namespace {

const char kForm[] = "KvBoxBoolean";

// Owns the id array the host hands out: the destructor frees it on each way out of the callers, so
// ids must not be kept beyond the life of this object.
struct Targets {
  int count = 0;
  int* ids = nullptr;
  double offsets[6] = {0, 0, 0, 0, 0, 0};  // X-, Y-, Z-, Z+, X+, Y+
  bool ownForm = false;
  ~Targets() { cvxMemFree(ids); }
};

// False (after the redraw that ends every run) when the targets cannot be read.
bool ReadTargets(int idData, Targets& t) {
  char active[32] = {};
  cvxCmdInqActive(active);
  // The same code runs under another command's form. Only under its own form are the offsets read
  // from fields 6 to 11 and the targets from field 1; otherwise globals and field 5 serve.
  t.ownForm = strcmp(active, kForm) == 0;
  if (t.ownForm) {
    for (int i = 0; i < 6; ++i) {
      char text[256] = {};
      cvxItemGet(active, 6 + i, 1, text);
      // Text that is empty or not a number gives an offset of 0.
      t.offsets[i] = atof(text);
    }
  } else {
    const double em[6] = {VgKvEMXMinus, VgKvEMYMinus, VgKvEMZMinus,
                          VgKvEMZPlus,  VgKvEMXPlus,  VgKvEMYPlus};
    for (int i = 0; i < 6; ++i) t.offsets[i] = em[i];
  }
  if (cvxDataGetEnts(idData, t.ownForm ? 1 : 5, &t.count, &t.ids) == 0 && t.count > 0) return true;
  cvxDispRedraw();
  return false;
}

void SetField(int idData, int field, const svxData& d) {
  cvxDataDel(idData, field);
  cvxDataSet(idData, field, &d);
}

// The side centres of the box and the frame's axes, back into the form's data record.
void WriteBack(int idData, const svxBndBox& b, const svxMatrix& frame, const svxMatrix& inverse) {
  // Both callers run this before Grow, so the points lie on the box of the bare targets, without
  // the side offsets. They are computed in the frame and taken to the world by the inverse.
  const double cx = (b.xMin + b.xMax) / 2, cy = (b.yMin + b.yMax) / 2, cz = (b.zMin + b.zMax) / 2;
  const svxPoint sides[6] = {{b.xMin, cy, cz}, {b.xMax, cy, cz}, {cx, b.yMin, cz},
                             {cx, b.yMax, cz}, {cx, cy, b.zMin}, {cx, cy, b.zMax}};
  for (int i = 0; i < 6; ++i) {
    svxPoint p = sides[i];
    TransformPnt(&inverse, &p);
    svxData d;
    cvxDataZero(&d);
    d.isPoint = 1;
    d.pnt = p;
    SetField(idData, 31 + i, d);
  }
  for (int c = 0; c < 3; ++c) {
    svxData d;
    cvxDataZero(&d);
    d.isDirection = 1;
    // Axis c of the frame is column c of the matrix.
    d.dir = svxPoint{frame.xx[0][c], frame.xx[1][c], frame.xx[2][c]};
    SetField(idData, 38 + c, d);
  }
}

// The offsets come in the order of Targets::offsets, not in that of the box fields. With x from 0
// to 10, off[0] = 2 and off[4] = 3 the box runs from -2 to 13; a negative offset shrinks it.
void Grow(svxBndBox& b, const double off[6]) {
  b.xMin -= off[0], b.yMin -= off[1], b.zMin -= off[2];
  b.zMax += off[3], b.xMax += off[4], b.yMax += off[5];
}

// Compares the rotation part only; a shift of the frame does not count.
bool IsWorldAxes(const svxMatrix& m) {
  for (int r = 0; r < 3; ++r)
    for (int c = 0; c < 3; ++c)
      if (std::abs(m.xx[r][c] - (r == c ? 1.0 : 0.0)) > 1e-12) return false;
  return true;
}

// Lengths are measured in the frame while the centre is given in the world, so idRef has to supply
// the orientation of a turned box. Returns 0 when no box was made.
int MakeBox(const svxBndBox& b, const svxMatrix& inverse, int idRef, const char* name,
            bool replaceThin) {
  svxBoxRec rec;
  memset(&rec, 0, sizeof rec);
  rec.idRef = idRef;
  rec.len[0] = b.xMax - b.xMin, rec.len[1] = b.yMax - b.yMin, rec.len[2] = b.zMax - b.zMin;
  // A flat target still gets a box the user can see and boolean.
  if (replaceThin)
    for (double& l : rec.len)
      if (std::abs(l) < 0.01) l = 5.0;
  // The centre comes from the bounds, not from the replaced lengths, so a thin side grows evenly
  // about the target: z from 10 to 10 becomes 7.5 to 12.5.
  svxPoint c{(b.xMin + b.xMax) / 2, (b.yMin + b.yMax) / 2, (b.zMin + b.zMax) / 2};
  TransformPnt(&inverse, &c);
  rec.centre = c;
  snprintf(rec.name, sizeof rec.name, "%s", name);
  int id = 0;
  cvxPartBox(&rec, &id);
  return id;
}

// Transparency and the cut by the first target's shape; the final flag 1 keeps the workpiece
// in the part.
void Finish(int box, const Targets& t, bool combine, bool transparent) {
  if (transparent) {
    int n = 0;
    int* faces = nullptr;
    if (cvxPartInqShapeFaces(box, &n, &faces) == 0) cvxEntTransSet(n, faces, 75);
    cvxMemFree(faces);
  }
  if (!combine) return;
  int shape = 0;
  // Without a shape to cut with, the box stays whole.
  if (cvxPartInqEntShape(t.ids[0], &shape) != 0 || shape <= 0) return;
  cvxPartBool(2, box, 1, &shape, 1);
}

}  // namespace

// Picks the frame, measures the targets in it, writes the bare box back to the form, then grows it
// and makes the block. A preview also makes the block but skips transparency and cut. Modes other
// than 0 and 1 keep the identity matrix.
int BoxBooleanInFrame(int idData, int mode, bool preview, bool combine, bool transparent) {
  Targets t;
  if (!ReadTargets(idData, t)) return 0;
  svxMatrix F;
  cvxMatInit(&F);
  int face = 0;
  if (mode == 0) {
    int idFrame = -1;
    cvxGlobalGet(4, &idFrame);
    // Only the directions of the active frame matter; with the shift cleared, box coordinates
    // count from the world origin.
    if (idFrame > 0 && cvxEntMatrix(idFrame, &F) == 0) F.xx[0][3] = F.xx[1][3] = F.xx[2][3] = 0.0;
  } else if (mode == 1) {
    if (cvxDataGetEnt(idData, t.ownForm ? 3 : 15, &face) != 0) {
      cvxDispRedraw();
      return 0;
    }
    double u[2] = {0, 0}, v[2] = {0, 0};
    svxPoint p, A{1, 0, 0}, B, C{0, 1, 0};
    // The face is evaluated at the first parameter value of each direction. If that fails, the
    // fixed A and C give X = C x A = (0, 0, -1), still a right-handed set with C as second and A
    // as third axis.
    if (cvxFaceParam(face, u, v) != 0 || cvxFaceEval2(face, u[0], v[0], &p, &A, &B, &C) != 0)
      A = {1, 0, 0}, C = {0, 1, 0};
    svxPoint X;
    cvxVecCross(&C, &A, &X);
    const svxPoint cols[3] = {X, C, A};
    for (int c = 0; c < 3; ++c) F.xx[0][c] = cols[c].x, F.xx[1][c] = cols[c].y, F.xx[2][c] = cols[c].z;
    // cvxMatInit set F up as the identity, which no longer holds once its columns are replaced.
    F.identity = 0;
  }
  // Axes must have unit length, or the extents measured along them would be scaled.
  NormalizeMatrixAxes(&F);
  svxBndBox box;
  GetEntsBndBox(t.count, t.ids, &box, &F);
  svxMatrix inverse;
  cvxMatInvert(&F, &inverse);
  WriteBack(idData, box, F, inverse);
  Grow(box, t.offsets);
  // A turned active frame needs a reference of its own, or the block would stand in world axes.
  int datum = 0;
  if (mode == 0 && !IsWorldAxes(F)) cvxPartDatum(&F, &datum);
  const int id = MakeBox(box, inverse, mode == 1 ? face : datum, "box", true);
  // The datum serves only to orient the block and goes once the block exists.
  if (datum > 0) cvxPartErase(1, &datum);
  if (id > 0 && !preview) Finish(id, t, combine, transparent);
  cvxDispRedraw();
  return 0;
}

// Runs like BoxBooleanInFrame, but the frame comes out of the search for the smallest box. Here
// the preview makes no solid, and thin sides keep their real length.
int BoxBooleanMinVolume(int idData, bool preview, bool combine, bool transparent) {
  Targets t;
  if (!ReadTargets(idData, t)) return 0;
  svxMatrix F;
  svxBndBox box;
  GetMinVolumeBox(t.count, t.ids, &F, &box);
  svxMatrix inverse;
  cvxMatInvert(&F, &inverse);
  WriteBack(idData, box, F, inverse);
  Grow(box, t.offsets);
  if (preview) {
    const double b[6] = {box.xMin, box.xMax, box.yMin, box.yMax, box.zMin, box.zMax};
    // The bounds are in the frame, so the inverse is passed to bring the corners to the world.
    DrawBoxLines(b, &inverse, nullptr);
  } else {
    int datum = 0;
    cvxPartDatum(&F, &datum);
    const int id = MakeBox(box, inverse, datum, "block", false);
    if (datum > 0) cvxPartErase(1, &datum);
    if (id > 0) Finish(id, t, combine, transparent);
  }
  cvxDispRedraw();
  return 0;
}

int DrawBoxLines(const double box[6], const svxMatrix* frame, IdList* lines) {
  const double x0 = box[0], x1 = box[1], y0 = box[2], y1 = box[3], z0 = box[4], z1 = box[5];
  struct Seg {
    double ax, ay, az, bx, by, bz;
  };
  // Four edges at z0, four at z1, then the four uprights.
  const Seg segs[12] = {
      {x0, y0, z0, x1, y0, z0}, {x1, y1, z0, x1, y0, z0}, {x1, y1, z0, x0, y1, z0},
      {x0, y0, z0, x0, y1, z0}, {x0, y0, z1, x1, y0, z1}, {x1, y1, z1, x1, y0, z1},
      {x1, y1, z1, x0, y1, z1}, {x0, y0, z1, x0, y1, z1}, {x0, y0, z0, x0, y0, z1},
      {x1, y0, z0, x1, y0, z1}, {x0, y1, z0, x0, y1, z1}, {x1, y1, z0, x1, y1, z1},
  };
  IdList made;
  for (const Seg& s : segs) {
    svxPoint a{s.ax, s.ay, s.az}, b{s.bx, s.by, s.bz};
    if (frame) TransformPnt(frame, &a), TransformPnt(frame, &b);
    int id = 0;
    cvxPartLine2pt(&a, &b, &id);
    // Lines that could not be made are left out, so the list may hold fewer than twelve ids.
    if (id >= 1) made.push_back(id);
  }
  if (lines) *lines = made;
  return 0;
}

void DrawBoxOutline(const double box[6], int* count, HostIdArray* ids) {
  const double x0 = box[0], x1 = box[1], y0 = box[2], y1 = box[3], z0 = box[4], z1 = box[5];
  int* arr = static_cast<int*>(cvxMemAlloc(12 * static_cast<int>(sizeof(int))));
  cvxMemZero(arr, 12 * static_cast<int>(sizeof(int)));
  // No two of these four corners share an edge, so the three edges from each add up to twelve with
  // none drawn twice. Edge k of corner c goes to slot 3c + k: corner 2, edge 1 to slot 7.
  const svxPoint corners[4] = {{x0, y0, z1}, {x1, y1, z1}, {x0, y1, z0}, {x1, y0, z0}};
  const svxPoint ends[4][3] = {
      {{x0, y1, z1}, {x1, y0, z1}, {x0, y0, z0}},
      {{x0, y1, z1}, {x1, y0, z1}, {x1, y1, z0}},
      {{x0, y1, z1}, {x0, y0, z0}, {x1, y1, z0}},
      {{x0, y0, z0}, {x1, y0, z1}, {x1, y1, z0}},
  };
  for (int c = 0; c < 4; ++c)
    for (int k = 0; k < 3; ++k) cvxPartLine2pt(&corners[c], &ends[c][k], &arr[3 * c + k]);
  if (count) *count = 12;
  // The array passes to the caller, who has to free it; without a taker it is freed here.
  if (ids)
    *ids = arr;
  else
    cvxMemFree(arr);
}

extern "C" {

OSTREL_API int KvBoxBoolean(int idData) {
  const int booleanTest = RegGetSetting("BooleanTest", 0);
  // Host messages stay off until EnableHostMessages below, so a return added in between would have
  // to switch them on again.
  cvxErrDisable();
  cvxMsgDisable();
  cvxPromptDisable();
  // A BooleanTest setting of 1 suppresses the cut even when the form asks for it.
  const bool combine = VgKvBoolCheck != 0 && booleanTest != 1;
  const bool transparent = VgKvBoolTransCheck != 0;
  if (VgKvBoolDir <= 1)
    BoxBooleanInFrame(idData, VgKvBoolDir, false, combine, transparent);
  else if (VgKvBoolDir == 2)
    BoxBooleanMinVolume(idData, false, combine, transparent);
  RenameLastHistory("ElecBlock");
  EnableHostMessages();
  return 0;
}

int KvBoxBooleanEO(int idData) {
  // The display state is read before the echo and put back after it, so the preview leaves it as
  // it was.
  int kept = 1;
  cvxDispState(0, &kept);
  cvxEchoStart();
  if (VgKvBoolDir >= 2)
    BoxBooleanMinVolume(idData, true, false, false);
  else
    BoxBooleanInFrame(idData, VgKvBoolDir, true, false, false);
  cvxEchoEnd();
  cvxDispState(1, kept);
  return 0;
}

int KvBoxBooleanInitAft(int) {
  char text[64];
  snprintf(text, sizeof text, "%g", VfKvBoolOffset);
  // These are the fields ReadTargets parses for the side offsets; all six start from the one
  // common offset.
  for (int f = 6; f <= 11; ++f) cvxItemSet(kForm, f, 1, text);
  VgKvBoolXMinus = VgKvBoolYMinus = VgKvBoolZMinus = VfKvBoolOffset;
  VgKvBoolZPlus = VgKvBoolXPlus = VgKvBoolYPlus = VfKvBoolOffset;
  return 0;
}

int KvBoxBooleanCb(char*, int field, int) {
  // Direction 1 needs a face, picked in field 3; the others go straight to the targets in field 1.
  if (field == 2) cvxFieldFocusSet(kForm, VgKvBoolDir == 1 ? 3 : 1);
  if (field == 5) KvBoxBooleanInitAft(0);
  return 0;
}

}  // extern "C"
