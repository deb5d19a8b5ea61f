// The stock block command family KvStockBlock: block mode in three orientations, bar stock,
// the preview, the form's InitAft and field callback.
#include "StockBlock.h"

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "BoxRound.h"
#include "HostCmd.h"
#include "MessageTable.h"
#include "ShapeGlobals.h"
#include "VisHistory.h"
#include "ostrel/modeling.h"

namespace {

const char kForm[] = "KvStockBlock";
constexpr double kPi = 3.14159265359;
// Sizes are shown to a hundredth.
constexpr double kSizeStep = 0.01;
// Two bar faces share an axis within this angle, degrees.
constexpr double kAxisTol = 0.01;
// An edge of the stock is found by its length and its ends within this.
constexpr double kEdgeTol = 0.01;
// Dimension texts stand this far off the edges they measure.
constexpr double kDimOffset = 10.0;
// The mark left on the faces of a new stock block.
constexpr unsigned char kStockMark = 80;
constexpr int kHistoryMessage = 51;

int EntityField() { return VgKvStockEntType != 0 ? 2 : 21; }

void ClearSizeTexts() {
  cvxItemSet(kForm, 8, 1, "");
  cvxItemSet(kForm, 9, 1, "");
}

double NumberOr0(int idData, int field) {
  double v = 0.0;
  return cvxDataGetNum(idData, field, &v) == 0 ? v : 0.0;
}

// A field that reads as a number whose integer part is not 0.
bool NumberIsOn(int idData, int field) {
  double v = 0.0;
  return cvxDataGetNum(idData, field, &v) == 0 && std::trunc(v) != 0.0;
}

double ItemNumber(int field) {
  char text[256] = {};
  cvxItemGet(kForm, field, 1, text);
  return std::atof(text);
}

// Replaces the value of a form field: a point, a direction or a number.
enum class Kind { kPoint, kDirection, kNumber };
void WriteField(int idData, int field, Kind kind, const svxPoint& v, double number = 0.0) {
  svxData d;
  cvxDataZero(&d);
  if (kind == Kind::kPoint) d.isPoint = 1, d.pnt = v;
  if (kind == Kind::kDirection) d.isDirection = 1, d.dir = v;
  if (kind == Kind::kNumber) d.isNumber = 1, d.num = number;
  cvxDataDel(idData, field);
  cvxDataSet(idData, field, &d);
}

void WritePoint(int idData, int field, const svxPoint& p) { WriteField(idData, field, Kind::kPoint, p); }

void WriteNumber(int idData, int field, double value) {
  WriteField(idData, field, Kind::kNumber, {0, 0, 0}, value);
  cvxFormUpdate(field);
}

svxPoint Column(const svxMatrix& m, int c) { return {m.xx[0][c], m.xx[1][c], m.xx[2][c]}; }

void SetColumn(svxMatrix& m, int c, const svxPoint& v) {
  m.xx[0][c] = v.x;
  m.xx[1][c] = v.y;
  m.xx[2][c] = v.z;
}

svxPoint Mapped(const svxMatrix& m, svxPoint p) {
  TransformPnt(&m, &p);
  return p;
}

svxPoint Along(const svxPoint& p, const svxPoint& dir, double d) {
  return {p.x + dir.x * d, p.y + dir.y * d, p.z + dir.z * d};
}

// Entities without geometry to measure leave the box empty (min above max).
bool IsEmpty(const svxBndBox& b) { return b.xMin > b.xMax || b.yMin > b.yMax || b.zMin > b.zMax; }

bool ReadIds(int idData, int field, IdList& ids) {
  int n = 0;
  int* list = nullptr;
  const bool ok = cvxDataGetEnts(idData, field, &n, &list) == 0;
  if (ok && list) ids.assign(list, list + n);
  cvxMemFree(list);
  return ok;
}

IdList ShapePart(int shape, int (*query)(int, int*, int**)) {
  int n = 0;
  int* list = nullptr;
  IdList ids;
  if (query(shape, &n, &list) == 0 && list) ids.assign(list, list + n);
  cvxMemFree(list);
  return ids;
}

void SetSizeText(int item, double x, double y, double z) {
  char text[128];
  std::snprintf(text, sizeof text, "%gx%gx%g ", RoundToStep(x, kSizeStep), RoundToStep(y, kSizeStep),
                RoundToStep(z, kSizeStep));
  cvxItemSet(kForm, item, 1, text);
}

void SetSizeText(int item, const svxBndBox& b) {
  SetSizeText(item, b.xMax - b.xMin, b.yMax - b.yMin, b.zMax - b.zMin);
}

// The stock as the block functions build it: its frame, the entities' box in it and the box
// grown by the offsets (both in the frame's terms), the picked point when one is used.
struct StockPlan {
  svxMatrix frame;
  svxMatrix inverse;
  svxBndBox raw;
  svxBndBox stock;
  bool usePoint = false;
  svxPoint point{0, 0, 0};
};

// Snaps the raw box to the point, writes the face centres and the frame's axes into the form
// and grows the box by the offsets of fields 11 to 16.
void FinishPlan(int idData, StockPlan& plan) {
  svxBndBox b = plan.raw;
  if (plan.usePoint) GetPointsExtent(&b, &plan.point, &plan.frame);
  cvxMatInvert(&plan.frame, &plan.inverse);
  const double xc = (b.xMin + b.xMax) * 0.5, yc = (b.yMin + b.yMax) * 0.5, zc = (b.zMin + b.zMax) * 0.5;
  const svxPoint centres[6] = {{b.xMin, yc, zc}, {b.xMax, yc, zc}, {xc, b.yMin, zc},
                               {xc, b.yMax, zc}, {xc, yc, b.zMin}, {xc, yc, b.zMax}};
  for (int i = 0; i < 6; ++i) WritePoint(idData, 31 + i, Mapped(plan.inverse, centres[i]));
  for (int c = 0; c < 3; ++c) WriteField(idData, 38 + c, Kind::kDirection, Column(plan.frame, c));
  double off[6];
  for (int i = 0; i < 6; ++i) off[i] = NumberOr0(idData, 11 + i);
  plan.stock = {b.xMin - off[0], b.xMax + off[1], b.yMin - off[2], b.yMax + off[3], b.zMin - off[4], b.zMax + off[5]};
}

int MakeStockSolid(const StockPlan& plan, int ref, const char* name, int* solid) {
  const svxBndBox& s = plan.stock;
  svxBoxRec rec;
  std::memset(&rec, 0, sizeof rec);
  rec.idRef = ref;
  rec.centre = Mapped(plan.inverse, {(s.xMin + s.xMax) * 0.5, (s.yMin + s.yMax) * 0.5, (s.zMin + s.zMax) * 0.5});
  rec.len[0] = s.xMax - s.xMin;
  rec.len[1] = s.yMax - s.yMin;
  rec.len[2] = s.zMax - s.zMin;
  std::snprintf(rec.name, sizeof rec.name, "%s", name);
  return cvxPartBox(&rec, solid);
}

// A datum standing for the frame, as a box reference; 0 when none could be made.
int FrameDatum(const svxMatrix& frame) {
  int datum = 0;
  if (cvxPartDatum(&frame, &datum) != 0) datum = 0;
  return datum;
}

// The new solid's faces take the stock mark; its edges are handed back for the dimensions.
IdList MarkStockSolid(int solid) {
  const IdList faces = ShapePart(solid, cvxPartInqShapeFaces);
  svxFaceAt at;
  std::memset(&at, 0, sizeof at);
  if (!faces.empty() && cvxPartInqFaceAt(faces[0], &at) == 0) {
    at.mark = kStockMark;
    cvxPartSetFaceAt(static_cast<int>(faces.size()), faces.data(), &at);
  }
  return ShapePart(solid, cvxPartInqShapeEdges);
}

// The solid of the command with its mark, or its edge lines; the ids the dimensions look at.
// False when the solid could not be made.
bool BuildStock(const StockPlan& plan, bool lines, int ref, const char* name, IdList& kept) {
  if (lines) {
    CreateBoxEdgeLines(plan.stock, plan.inverse, kept);
    return true;
  }
  int solid = 0;
  if (MakeStockSolid(plan, ref, name, &solid) != 0 || solid == 0) return false;
  kept = MarkStockSolid(solid);
  return true;
}

// The stock frame on a face: X = c x a, Y = c, Z = a of the face's second evaluation.
void FaceFrame(int face, svxMatrix& frame) {
  double u[2] = {0, 0}, v[2] = {0, 0};
  cvxFaceParam(face, u, v);
  svxPoint p, a, b, c;
  if (cvxFaceEval2(face, u[0], v[0], &p, &a, &b, &c) != 0) {
    a = {1, 0, 0};
    c = {0, 1, 0};
  }
  svxPoint x;
  cvxVecCross(&c, &a, &x);
  SetColumn(frame, 0, x);
  SetColumn(frame, 1, c);
  SetColumn(frame, 2, a);
}

// Whether the end points s and e of a curve run from c1 to c2 (either way round); the end on
// c2 with its parameter.
bool RunsBetween(const svxPoint& s, const svxPoint& e, double t0, double t1, const svxPoint& c1,
                 const svxPoint& c2, svxPoint* end, double* param) {
  auto same = [](const svxPoint& a, const svxPoint& b) {
    return std::fabs(a.x - b.x) <= kEdgeTol && std::fabs(a.y - b.y) <= kEdgeTol && std::fabs(a.z - b.z) <= kEdgeTol;
  };
  if (same(s, c1) && same(e, c2)) {
    *end = e;
    *param = t1;
    return true;
  }
  if (same(s, c2) && same(e, c1)) {
    *end = s;
    *param = t0;
    return true;
  }
  return false;
}

struct EdgePick {
  int id = 0;
  svxPoint p{0, 0, 0};
  double t = 0.0;
};

svxData PickRecord(const EdgePick& e) {
  svxData d;
  cvxDataZero(&d);
  d.isEntity = 1;
  d.isPick = 1;
  d.isPickPnt = 1;
  d.idEntity = e.id;
  d.pnt = e.p;
  d.crvParam = e.t;
  return d;
}

void RunStockDim(const EdgePick& first, const EdgePick& second, const svxPoint& textPoint) {
  HostCmdInput in("CdPMIDimAll");
  in.Record(1, PickRecord(first));
  in.Record(2, PickRecord(second));
  in.Point(4, textPoint);
  in.Number(10, 1.0);
  in.Number(11, 1.0);
  in.Number(45, 1.0);
  in.Number(50, 0.0);
  in.Exec();
}

// The third vector of a face's second evaluation at the start of its ranges: along the axis of
// a round face.
bool FaceAxis(int face, svxPoint* axis) {
  double u[2] = {0, 0}, v[2] = {0, 0};
  cvxFaceParam(face, u, v);
  svxPoint p, a, b;
  return cvxFaceEval2(face, u[0], v[0], &p, &a, &b, axis) == 0;
}

// The bar's axis: the first face's, while every other face runs along it (either way); Z as
// soon as one does not.
svxPoint BarAxis(const IdList& faces) {
  const svxPoint zAxis{0, 0, 1};
  svxPoint axis;
  if (!FaceAxis(faces[0], &axis)) return zAxis;
  for (size_t i = 1; i < faces.size(); ++i) {
    svxPoint c;
    const double angle = FaceAxis(faces[i], &c) ? cvxVecAngle(&c, &axis) * 180.0 / kPi : 90.0;
    if (angle >= kAxisTol && std::fabs(angle - 180.0) > kAxisTol) return zAxis;
  }
  return cvxVecNormalize(&axis) == 0 ? axis : zAxis;
}

bool ReadPlanPicks(int idData, bool usePoint, IdList& ents, StockPlan& plan) {
  if (!ReadIds(idData, EntityField(), ents)) return false;
  plan.usePoint = usePoint;
  return !usePoint || cvxDataGetPnt(idData, 7, &plan.point) == 0;
}

}  // namespace

extern "C" void GetPointsExtent(svxBndBox* box, const svxPoint* point, const svxMatrix* frame) {
  // The box is in the frame's terms, so the point is taken there too: the frame's own mapping
  // is the one that measured the box.
  svxPoint p = *point;
  TransformPnt(frame, &p);
  // A whole number of units from the point, one more when the remainder is more than a trace.
  auto whole = [](double d) { return std::trunc(d) + (std::fmod(d, 1.0) > 0.001 ? 1 : 0); };
  box->xMin = p.x - whole(p.x - box->xMin);
  box->xMax = p.x + whole(box->xMax - p.x);
  box->yMin = p.y - whole(p.y - box->yMin);
  box->yMax = p.y + whole(box->yMax - p.y);
  box->zMin = p.z - whole(p.z - box->zMin);
  box->zMax = p.z + whole(box->zMax - p.z);
}

void CreateBoxEdgeLines(const svxBndBox& box, const svxMatrix& frame, IdList& ids) {
  svxPoint corner[8];
  for (int i = 0; i < 8; ++i)
    corner[i] = Mapped(frame, {i & 1 ? box.xMax : box.xMin, i & 2 ? box.yMax : box.yMin, i & 4 ? box.zMax : box.zMin});
  // The bottom, the top, then the four uprights.
  static const int kEdges[12][2] = {{0, 1}, {1, 3}, {3, 2}, {2, 0}, {4, 5}, {5, 7},
                                    {7, 6}, {6, 4}, {0, 4}, {1, 5}, {3, 7}, {2, 6}};
  for (const auto& e : kEdges) {
    int id = 0;
    if (cvxPartLine2pt(&corner[e[0]], &corner[e[1]], &id) == 0 && id) ids.push_back(id);
  }
}

int AddStockDims(const IdList& edges, const svxBndBox& b, const svxMatrix& frame) {
  svxMatrix inverse;
  cvxMatInvert(&frame, &inverse);
  auto world = [&](double x, double y, double z) { return Mapped(inverse, {x, y, z}); };
  const svxPoint xAxis = Column(frame, 0), yAxis = Column(frame, 1);
  struct Dim {
    double length;
    svxPoint first[2], second[2];
    svxPoint textDir;
    double textOffset;
  };
  const Dim dims[3] = {
      {b.yMax - b.yMin,
       {world(b.xMin, b.yMax, b.zMin), world(b.xMin, b.yMin, b.zMin)},
       {world(b.xMax, b.yMax, b.zMin), world(b.xMax, b.yMin, b.zMin)},
       yAxis, -kDimOffset},
      {b.xMax - b.xMin,
       {world(b.xMin, b.yMin, b.zMin), world(b.xMax, b.yMin, b.zMin)},
       {world(b.xMin, b.yMax, b.zMin), world(b.xMax, b.yMax, b.zMin)},
       xAxis, kDimOffset},
      {b.xMax - b.xMin,
       {world(b.xMin, b.yMax, b.zMax), world(b.xMax, b.yMax, b.zMax)},
       {world(b.xMin, b.yMax, b.zMin), world(b.xMax, b.yMax, b.zMin)},
       xAxis, kDimOffset},
  };
  for (const Dim& dim : dims) {
    EdgePick first, second;
    for (int id : edges) {
      double length = 0.0;
      if (cvxCrvLen(id, &length) != 0 || std::fabs(length - dim.length) > kEdgeTol) continue;
      svxPoint s, e;
      double t0 = 0.0, t1 = 0.0;
      if (cvxEntEndPnt(id, &s, &e) != 0) continue;
      cvxCrvParam(id, &t0, &t1);
      EdgePick pick{id};
      if (RunsBetween(s, e, t0, t1, dim.first[0], dim.first[1], &pick.p, &pick.t)) first = pick;
      if (RunsBetween(s, e, t0, t1, dim.second[0], dim.second[1], &pick.p, &pick.t)) second = pick;
    }
    if (!first.id || !second.id) continue;
    const svxPoint mid{(first.p.x + second.p.x) * 0.5, (first.p.y + second.p.y) * 0.5,
                       (first.p.z + second.p.z) * 0.5};
    RunStockDim(first, second, Along(mid, dim.textDir, dim.textOffset));
  }
  return 0;
}

int MakeStockBlockByDir(int idData, bool lines, int orientation, bool preview) {
  IdList ents;
  StockPlan plan;
  if (!ReadPlanPicks(idData, VgKvStockCheck != 0, ents, plan)) return 1;
  cvxMatInit(&plan.frame);
  int ref = 0;
  bool datumRef = false;
  if (orientation == 0) {
    int idFrame = -1;
    if (cvxGlobalGet(4, &idFrame) == 0 && idFrame > 0) {
      cvxEntMatrix(idFrame, &plan.frame);
      for (int r = 0; r < 3; ++r) plan.frame.xx[r][3] = 0.0;
      // The host builds a box without a reference along the world axes; the stock measured
      // in the active frame must stand along that frame's axes.
      datumRef = true;
    }
  } else {
    if (cvxDataGetEnt(idData, 4, &ref) != 0) return 1;
    FaceFrame(ref, plan.frame);
  }
  NormalizeMatrixAxes(&plan.frame);
  GetEntsBndBox(static_cast<int>(ents.size()), ents.data(), &plan.raw, &plan.frame);
  if (IsEmpty(plan.raw)) return 1;
  FinishPlan(idData, plan);
  if (datumRef) ref = FrameDatum(plan.frame);

  if (preview) {
    int solid = 0;
    if (MakeStockSolid(plan, ref, "box", &solid) == 0 && solid) {
      SetSizeText(8, plan.raw);
      SetSizeText(9, plan.stock);
    }
  } else {
    IdList kept;
    const bool built = BuildStock(plan, lines, ref, "box", kept);
    if (built && plan.usePoint) cvxPartPnt(&plan.point, nullptr);
    if (built && NumberIsOn(idData, 10)) AddStockDims(kept, plan.stock, plan.frame);
  }
  if (datumRef && ref) cvxPartErase(1, &ref);
  return 0;
}

int MakeStockBlockRotated(int idData, bool lines, bool preview) {
  IdList ents;
  StockPlan plan;
  if (!ReadPlanPicks(idData, NumberIsOn(idData, 6), ents, plan)) return 1;
  GetMinVolumeBox(static_cast<int>(ents.size()), ents.data(), &plan.frame, &plan.raw);
  if (IsEmpty(plan.raw)) return 1;
  FinishPlan(idData, plan);

  IdList kept;
  if (preview) {
    CreateBoxEdgeLines(plan.stock, plan.inverse, kept);
  } else {
    const int datum = lines ? 0 : FrameDatum(plan.frame);
    const bool built = BuildStock(plan, lines, datum, "block", kept);
    if (datum) cvxPartErase(1, &datum);
    if (!built) return 0;
    if (plan.usePoint) cvxPartPnt(&plan.point, nullptr);
    if (!NumberIsOn(idData, 10)) return 0;
    AddStockDims(kept, plan.stock, plan.frame);
  }
  // The entities as the active frame sees them, beside the turned stock.
  svxMatrix active;
  cvxMatInit(&active);
  int idFrame = -1;
  if (cvxGlobalGet(4, &idFrame) == 0 && idFrame > 0) cvxEntMatrix(idFrame, &active);
  svxBndBox seen;
  GetEntsBndBox(static_cast<int>(ents.size()), ents.data(), &seen, &active);
  SetSizeText(8, seen);
  SetSizeText(9, plan.stock);
  return 0;
}

int MakeRoundStock(int idData) {
  cvxUndoBundleStart(0);
  int display = 1;
  cvxDispState(0, &display);
  IdList faces;
  svxMatrix frame;
  cvxMatInit(&frame);
  svxBndBox b;
  cvxBndBoxInit2(&b);
  if (ReadIds(idData, 17, faces) && !faces.empty()) {
    const svxPoint origin{0, 0, 0}, axis = BarAxis(faces);
    cvxMatPntVec(&origin, &axis, &frame);
    GetEntsBndBox(static_cast<int>(faces.size()), faces.data(), &b, &frame);
  }
  // Picks without geometry to measure (points, unreadable faces) give no stock at all.
  if (!IsEmpty(b)) {
    const double below = ItemNumber(15), above = ItemNumber(16), radial = ItemNumber(18);
    const double r = 0.5 * std::sqrt((b.xMax - b.xMin) * (b.xMax - b.xMin) + (b.yMax - b.yMin) * (b.yMax - b.yMin));
    const double length = b.zMax - b.zMin;
    const double xc = (b.xMin + b.xMax) * 0.5, yc = (b.yMin + b.yMax) * 0.5;
    svxMatrix inverse;
    cvxMatInvert(&frame, &inverse);
    WritePoint(idData, 35, Mapped(inverse, {xc, yc, b.zMin}));
    WritePoint(idData, 36, Mapped(inverse, {xc, yc, b.zMax}));
    WritePoint(idData, 37, Mapped(inverse, {xc + r, yc, (b.zMin + b.zMax) * 0.5}));
    char text[128];
    std::snprintf(text, sizeof text, "d %gx%g", 2 * RoundToStep(r, kSizeStep), RoundToStep(length, kSizeStep));
    cvxItemSet(kForm, 8, 1, text);
    std::snprintf(text, sizeof text, "d %gx%g", 2 * RoundToStep(r + radial, kSizeStep),
                  RoundToStep(length + below + above, kSizeStep));
    cvxItemSet(kForm, 9, 1, text);
  }
  cvxDispState(1, display);
  cvxUndoBundleEnd(0);
  return 0;
}

namespace {

int RunStock(int idData, bool lines, bool preview) {
  if (VgKvStockType != 0) return MakeRoundStock(idData);
  if (VgKvStockDir == 0 || VgKvStockDir == 1) return MakeStockBlockByDir(idData, lines, VgKvStockDir, preview);
  if (VgKvStockDir == 2) return MakeStockBlockRotated(idData, lines, preview);
  return 0;
}

// Which of fields 2 and 21 holds the picks, shown and made the active input.
void ShowEntityField() {
  const bool first = VgKvStockEntType != 0;
  cvxFormFieldVisSet(kForm, 2, first ? 1 : -1);
  cvxFormFieldVisSet(kForm, 21, first ? -1 : 1);
  cvxFieldFocusSet(kForm, first ? 2 : 21);
}

}  // namespace

extern "C" int KvStockBlock(int idData) {
  ClearSizeTexts();
  const int newest = NewestHistoryOp();
  const int rc = RunStock(idData, VgKvStockLineCheck != 0, false);
  // A run that made nothing (a round stock is only measured) names none of the user's operations.
  if (NewestHistoryOp() > newest) RenameLastHistory(GetMsg(gMessageTable, kHistoryMessage).c_str());
  return rc;
}

extern "C" int KvStockBlockEO(int idData) {
  ClearSizeTexts();
  cvxEchoStart();
  RunStock(idData, false, true);
  cvxEchoEnd();
  return 0;
}

extern "C" int KvStockBlockInitAft(int) {
  cvxFormFieldVisSet(kForm, 1, -1);
  if (VgKvStockType == 0) {
    if (VgKvStockDir == 1)
      cvxFieldEnable(kForm, 4);
    else
      cvxFieldDisable(kForm, 4);
    ShowEntityField();
  } else {
    cvxFieldFocusSet(kForm, 17);
  }
  if (VgKvStockCheck)
    cvxFieldEnable(kForm, 7);
  else
    cvxFieldDisable(kForm, 7);
  return 0;
}

extern "C" int KvStockBlockCb(char*, int field, int idData) {
  if (field != 2 && field != 3 && field != 6 && field != 21) ClearSizeTexts();
  switch (field) {
    case 1:
      cvxFieldFocusSet(kForm, EntityField());
      break;
    case 3:
      if (VgKvStockDir == 1) {
        cvxFieldEnable(kForm, 4);
        cvxFieldFocusSet(kForm, 4);
      } else {
        cvxFieldDisable(kForm, 4);
        cvxFieldFocusSet(kForm, EntityField());
      }
      break;
    case 5: {
      const double offset = NumberOr0(idData, 5);
      if (VgKvStockType == 0)
        for (int f : {11, 12, 13, 14}) WriteNumber(idData, f, offset);
      else
        WriteNumber(idData, 18, offset);
      for (int f : {15, 16}) WriteNumber(idData, f, offset);
      break;
    }
    case 6:
      if (VgKvStockCheck) {
        cvxFieldEnable(kForm, 7);
        VxApiEventString("@@7");
      } else {
        cvxFieldDisable(kForm, 7);
      }
      break;
    case 20:
      ShowEntityField();
      break;
    default:
      break;
  }
  return 0;
}
