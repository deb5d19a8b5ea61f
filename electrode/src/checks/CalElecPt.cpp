// Electrode start and end points. Type 0 finds the start point p1 = p0 + t v on the approach
// v that keeps the clearance d to a face along its normal (t = d / (n . v)); type 1 finds the
// end point d beyond p0 on the line from the start point s through p0. The computed point and
// the difference p0 - p1 are shown as texts that the apply reads back.
#include "checks/CalElecPt.h"

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "BoxRound.h"
#include "ElecGlobals.h"
#include "HostCmd.h"
#include "checks/CheckMotion.h"

// Set by Compute and needed by both the apply and TakePreviewBack. It must still be true when a
// moved preview is to be undone.
bool CalElecPtComputed = false;
bool CalElecPtPreviewMoved = false;
IdList CalElecPtPreviewIds;
// The translation that undoes the last type 1 preview. It belongs to the ids in
// CalElecPtPreviewIds, so both are set together.
svxMatrix CalElecPtPreviewReturn;

namespace {

const char kForm[] = "KvCalElecPt";
constexpr int kType = 1, kElectrodes = 2, kClearance = 3, kOverTravel = 4, kDirection = 5, kFace = 6;
constexpr int kStartPoint = 7, kBasePoint = 8, kCompute = 9, kPoint = 10, kDifference = 11;
constexpr int kPreviewSteps = 10, kStepPause = 100;
constexpr int kMarkColour = 2;

// Fields that each type shows; the rest of both lists are hidden.
const int kStartFields[] = {kClearance, kDirection, kFace};
const int kEndFields[] = {kOverTravel, kStartPoint};

// "%g, %g, %g" of p, each coordinate rounded to 0.001.
void FormatPoint(svxPoint p, char* text, size_t size) {
  std::snprintf(text, size, "%g, %g, %g", RoundToStep(p.x, 0.001), RoundToStep(p.y, 0.001),
                RoundToStep(p.z, 0.001));
}

// Three numbers separated by ", "; false when the text does not hold three.
bool ParsePoint(const char* text, svxPoint* p) {
  double v[3];
  std::string rest = text ? text : "";
  for (int i = 0; i < 3; ++i) {
    const size_t cut = rest.find(", ");
    // The first two pieces need a separator after them and the third must have none. "1, 2"
    // therefore fails at the second piece and "1, 2, 3, 4" at the third. The separator has to stay
    // the one that FormatPoint writes.
    if ((i < 2) != (cut != std::string::npos)) return false;
    const std::string piece = i < 2 ? rest.substr(0, cut) : rest;
    char* end = nullptr;
    v[i] = std::strtod(piece.c_str(), &end);
    // Rejects an empty piece, trailing characters such as "5mm", and the infinities and NaN that
    // strtod accepts. The output point is untouched on failure.
    if (piece.empty() || end == piece.c_str() || *end != '\0' || !std::isfinite(v[i])) return false;
    if (i < 2) rest = rest.substr(cut + 2);
  }
  *p = {v[0], v[1], v[2]};
  return true;
}

svxPoint Sub(svxPoint a, svxPoint b) { return {a.x - b.x, a.y - b.y, a.z - b.z}; }
svxPoint Add(svxPoint a, svxPoint b) { return {a.x + b.x, a.y + b.y, a.z + b.z}; }
svxPoint Scale(svxPoint a, double s) { return {a.x * s, a.y * s, a.z * s}; }
double Dot(svxPoint a, svxPoint b) { return a.x * b.x + a.y * b.y + a.z * b.z; }

// The unit direction from a to b (zero when they coincide).
svxPoint DirFromTo(svxPoint a, svxPoint b) {
  svxPoint v;
  cvxVecInit(&a, &b, &v);
  cvxVecNormalize(&v);
  return v;
}

double ItemNumber(int field) {
  char text[256] = "";
  cvxItemGet(kForm, field, 1, text);
  // An empty or non-numeric field counts as 0, since atof reports no error.
  return std::atof(text);
}

bool ItemPoint(int field, svxPoint* p) {
  char text[256] = "";
  cvxItemGet(kForm, field, 1, text);
  return ParsePoint(text, p);
}

void ClearResult() {
  cvxItemSet(kForm, kPoint, 1, "");
  cvxItemSet(kForm, kDifference, 1, "");
}

void ShowFieldsOfType(int type) {
  for (int f : kStartFields) cvxFormFieldVisSet(kForm, f, type == 0 ? 1 : -1);
  for (int f : kEndFields) cvxFormFieldVisSet(kForm, f, type == 0 ? -1 : 1);
}

void TakePreviewBack() {
  if (!CalElecPtComputed || !CalElecPtPreviewMoved) return;
  if (!CalElecPtPreviewIds.empty())
    cvxPartMoveTransformList(static_cast<int>(CalElecPtPreviewIds.size()), CalElecPtPreviewIds.data(),
                             &CalElecPtPreviewReturn);
  // Taken back once: a later callback must not move them a second time.
  CalElecPtPreviewMoved = false;
}

// The outward normal of the face at the middle of its parameter ranges.
bool FaceNormal(int face, svxPoint* n) {
  double u[2], v[2];
  svxPoint p;
  if (cvxFaceParam(face, u, v) != 0) return false;
  if (cvxFaceEval(face, (u[0] + u[1]) / 2, (v[0] + v[1]) / 2, &p, n) != 0) return false;
  return cvxVecNormalize(n) == 0;
}

void Compute(int idData, int type, svxPoint p0, svxPoint v, double d) {
  double t = d;
  if (type == 0) {
    int face = 0;
    svxPoint n;
    if (cvxDataGetEnt(idData, kFace, &face) != 0 || !FaceNormal(face, &n)) return;
    const double nv = Dot(n, v);
    if (std::abs(nv) < 1e-9) {
      cvxMsgDisp("The approach runs parallel to the face: no start point");
      return;
    }
    // The sign of v drops out. With n = (0,0,1) and d = 2, v = (0,0,-1) gives t = -2, and p1 lies
    // 2 above p0 just as it does for v = (0,0,1).
    t = d / nv;
  }
  CalElecPtComputed = true;
  // A type 1 preview run before any computation leaves this flag set. Clearing it stops the next
  // callback from applying a return move that was not recorded for that preview.
  CalElecPtPreviewMoved = false;
  const svxPoint p1 = Add(p0, Scale(v, t));
  char text[256];
  FormatPoint(Sub(p0, p1), text, sizeof text);
  cvxItemSet(kForm, kDifference, 1, text);
  FormatPoint(p1, text, sizeof text);
  cvxItemSet(kForm, kPoint, 1, text);
}

int Preview(int idData, int type, svxPoint p0, svxPoint s, svxPoint v) {
  cvxEntUnhighlightAll();
  int count = 0;
  int* ids = nullptr;
  if (cvxDataGetEnts(idData, kElectrodes, &count, &ids) != 0) {
    cvxMemFree(ids);
    return 1;
  }
  const IdList electrodes = TakeIds(count, ids);
  svxPoint p1;
  const bool hasPoint = ItemPoint(kPoint, &p1);
  svxPoint first, dir;
  double length = 0;
  if (type == 0) {
    if (!hasPoint) return 0;
    dir = DirFromTo(p1, p0);
    length = cvxPntDist(&p1, &p0);
    // Jump to the start point, then travel back over the same distance: the moves add up to zero,
    // so type 0 needs no return transform.
    first = Sub(p1, p0);
  } else {
    CalElecPtPreviewMoved = true;
    if (!hasPoint) p1 = p0;
    if (CalElecPtComputed) {
      CalElecPtPreviewIds = electrodes;
      CalElecPtPreviewReturn = Translation(Sub(p0, p1));
    }
    dir = v;
    length = cvxPntDist(&s, &p1);
    // Type 1 ends displaced by p1 - p0. With s = (0,0,10), p0 at the origin and d = 2, p1 is
    // (0,0,-2): the jump is +10, ten steps of 1.2 go down, and the electrodes stop at -2. The
    // recorded return is then +2.
    first = Sub(s, p0);
  }
  StepMover mover(electrodes);
  mover.MoveBy(first);
  ShowStep(kStepPause);
  for (int i = 0; i < kPreviewSteps; ++i) {
    mover.MoveBy(Scale(dir, length / kPreviewSteps));
    ShowStep(kStepPause);
  }
  return 0;
}

void MarkPoint(svxPoint p, const char* label) {
  int id = 0;
  // Only a point that was really created is coloured; the balloon is placed either way.
  if (cvxPartPnt(&p, &id) == 0 && id > 0) cvxEntColorSet(kMarkColour, 1, &id);
  MakeBalloon(p, label, 10.0, 1, nullptr);
}

}  // namespace

int KvCalElecPtInitAft(int) {
  ClearResult();
  if (VgKvCalElecPtType == 0) {
    for (int f : kEndFields) cvxFormFieldVisSet(kForm, f, -1);
  } else {
    for (int f : kStartFields) cvxFormFieldVisSet(kForm, f, -1);
    // A reopened type 1 form starts without a result, so the apply refuses until Compute has run
    // again.
    CalElecPtComputed = false;
    CalElecPtPreviewMoved = false;
  }
  return 0;
}

int KvCalElecPtCb(char*, int field, int idData) {
  // Comes before any field is handled, so that each computation or new preview starts with the
  // electrodes in their original place.
  TakePreviewBack();
  if (field == kFace) return 0;
  if (field == kType || field == kElectrodes) {
    ClearResult();
    CalElecPtComputed = false;
    CalElecPtPreviewMoved = false;
    if (field == kType) ShowFieldsOfType(VgKvCalElecPtType);
    return 0;
  }
  const int type = VgKvCalElecPtType;
  svxPoint p0, s{0, 0, 0}, v;
  if (cvxDataGetPnt(idData, kBasePoint, &p0) != 0) return 0;
  double d = 0;
  if (type == 0) {
    d = ItemNumber(kClearance);
    svxData dir;
    cvxDataZero(&dir);
    if (cvxDataGet(idData, kDirection, &dir) != 0 || !dir.isDirection) return 0;
    v = dir.dir;
    if (cvxVecNormalize(&v) != 0) return 0;
  } else {
    d = ItemNumber(kOverTravel);
    if (cvxDataGetPnt(idData, kStartPoint, &s) != 0) return 0;
    v = DirFromTo(s, p0);
  }
  if (field == kCompute) {
    Compute(idData, type, p0, v, d);
    return 0;
  }
  // Preview aims at the point shown in the form and does not take d, so a changed distance shows
  // up only after the compute field has been used.
  return Preview(idData, type, p0, s, v);
}

int KvCalElecPt(int idData) {
  const int type = VgKvCalElecPtType;
  if (!CalElecPtComputed) return 1;
  // The copies below are moved by p1 - p0. Without this step they would be taken from electrodes
  // already standing at the end point and be shifted twice.
  if (type == 1 && CalElecPtPreviewMoved) TakePreviewBack();
  svxPoint diff, p1;
  // The flag stays set after an apply, but the texts are emptied, so a second apply without a new
  // computation stops here.
  if (!ItemPoint(kDifference, &diff) || !ItemPoint(kPoint, &p1)) return 1;
  svxPoint p0{0, 0, 0};
  cvxDataGetPnt(idData, kBasePoint, &p0);
  svxPoint start = p1, end = p0;
  char startLabel[256], endLabel[256];
  if (type == 0) {
    std::snprintf(startLabel, sizeof startLabel,
                  "[시작점]\nX = %g\nY = %g\nZ = %g\n\r\n[델타]\nX = %g\nY = %g\nZ = %g", start.x, start.y,
                  start.z, diff.x, diff.y, diff.z);
    std::snprintf(endLabel, sizeof endLabel, "[끝점]\nX = %g\nY = %g\nZ = %g", end.x, end.y, end.z);
  } else {
    cvxDataGetPnt(idData, kStartPoint, &start);
    end = p1;
    std::snprintf(startLabel, sizeof startLabel, "[시작점]\nX = %g\nY = %g\nZ = %g", start.x, start.y, start.z);
    std::snprintf(endLabel, sizeof endLabel, "[끝점]\nX = %g\nY = %g\nZ = %g\n\r\n[델타]\nX = %g\nY = %g\nZ = %g",
                  end.x, end.y, end.z, diff.x, diff.y, diff.z);
    char text[256] = "";
    cvxItemGet(kForm, kPoint, 1, text);
    cvxMsgDisp(text);
  }
  // The markers and copies are made inside this bundle. Keep early returns above it, or the bundle
  // would stay open and the display state would not be restored.
  cvxUndoBundleStart();
  int kept = 1;
  cvxDispState(0, &kept);
  MarkPoint(start, startLabel);
  MarkPoint(end, endLabel);
  if (VgKvCalElecCopy) {
    int count = 0, made = 0;
    int* ids = nullptr;
    HostIdArray copies = nullptr;
    if (cvxDataGetEnts(idData, kElectrodes, &count, &ids) == 0 && count > 0 &&
        CopyEntList(count, ids, &made, &copies) == 0) {
      const svxMatrix m = Translation(Sub(p1, p0));
      cvxPartMoveTransformList(made, copies, &m);
    }
    // Both arrays start as null and are released here on every path, also when the copying fails.
    cvxMemFree(ids);
    cvxMemFree(copies);
  }
  cvxDispState(1, kept);
  cvxUndoBundleEnd();
  ClearResult();
  return 0;
}

int KvCalElecPtTerm(int) {
  // A type 0 preview ends where it began, so only type 1 has electrodes to bring back.
  if (VgKvCalElecPtType != 1) return 0;
  ClearResult();
  // Must run before the flags are cleared, since TakePreviewBack does nothing unless both are set.
  TakePreviewBack();
  CalElecPtComputed = false;
  CalElecPtPreviewMoved = false;
  return 0;
}
