#include "ElecStockBox.h"

#include <cmath>
#include <cstdlib>
#include <cstring>

#include "BoxRound.h"
#include "ElecStockDb.h"
#include "IdFrame.h"
#include "ShapeGlobals.h"
#include "platform/text.h"

namespace {

const char kForm[] = "KvElecBox";
const char kRefForm[] = "RefFace";
constexpr double kPi = 3.14159265359;
constexpr double kNear = 0.01;  // mm, and degrees for the vertical test
constexpr double kMaxSize = 1e5;  // mm

bool HasFraction(double v) { return std::fmod(v, 1.0) != 0.0; }

// Whole-number rules of the plan: a centre away from zero, a top up to the next unit, the
// extent's low and high ends one unit beyond a fraction.
int Centre(double c) {
  if (c > 0) return static_cast<int>(HasFraction(c) ? std::trunc(c + 1) : c);
  return static_cast<int>(HasFraction(c) ? std::trunc(c - 1) : c);
}
int Top(double z) { return static_cast<int>(std::fmod(z, 1.0) > 0 ? std::trunc(z + 1) : std::trunc(z)); }
int Low(double m) { return static_cast<int>(HasFraction(m) ? std::trunc(m) - 1 : m); }
int High(double m) { return static_cast<int>(HasFraction(m) ? std::trunc(m) + 1 : m); }

double NumberOr(int idData, int field, double fallback) {
  double v = 0.0;
  return cvxDataGetNum(idData, field, &v) == 0 ? v : fallback;
}

// A text item read as a decimal number; anything else counts as 0 (no chamfer, no fillet).
double ItemNumber(int field) {
  char text[256] = {};
  if (cvxItemGet(kRefForm, field, 1, text) != 0) return 0.0;
  char* end = nullptr;
  const double v = std::strtod(text, &end);
  while (end && (*end == ' ' || *end == '\t')) ++end;
  return end != text && end && *end == '\0' && std::isfinite(v) ? v : 0.0;
}

// The layer name typed into field 19, at most 31 bytes, never cut inside a UTF-8 sequence;
// an empty or missing text keeps the last name.
void ReadLayerName() {
  char text[256] = {};
  if (cvxItemGet(kForm, 19, 1, text) != 0 || text[0] == '\0') return;
  platform::CopyCutUtf8(VgKvElecLayerName, sizeof VgKvElecLayerName, text);
}

struct BoxInput {
  bool stage2 = false;  // field 2 exactly 1
  double stock = 0;     // field 3
  double side = 10;     // field 4
  double height = 10;   // field 5
  double side2 = 10;    // field 6
  double height2 = 10;  // field 7
  double gap = 10;      // field 8
  int corner = 0;       // RefFace 10
  int chamfer = 0;      // RefFace 11
  double refSize = 0;   // RefFace 12
  double roundR = 0;    // RefFace 13
};

// Fields and RefFace items; false when field 1 holds no entity.
bool ReadInput(int idData, bool preview, IdList* ents, BoxInput* in) {
  int n = 0;
  int* ids = nullptr;
  const int rc = cvxDataGetEnts(idData, 1, &n, &ids);
  *ents = TakeIds(rc == 0 ? n : 0, ids);
  if (rc != 0 || ents->empty()) return false;
  in->stage2 = NumberOr(idData, 2, 0) == 1.0;
  in->stock = NumberOr(idData, 3, preview ? 0 : 2);
  in->side = NumberOr(idData, 4, 10);
  in->height = NumberOr(idData, 5, 10);
  in->gap = NumberOr(idData, 8, 10);
  in->corner = cvxItemSelected(kRefForm, 10);
  in->chamfer = cvxItemSelected(kRefForm, 11);
  in->refSize = ItemNumber(12);
  in->roundR = ItemNumber(13);
  if (in->stage2) {
    in->side2 = NumberOr(idData, 6, 10);
    in->height2 = NumberOr(idData, 7, 10);
  }
  // Sizes past any stock (or no numbers at all) would overflow the whole-number rules.
  for (double v : {in->side, in->height, in->side2, in->height2, in->gap})
    if (!(std::fabs(v) <= kMaxSize)) return false;
  return true;
}

// Both orders of the two lookups; the smaller plan wins, the second order on a tie.
void SnapToStock(double* x, double* y) {
  const double a1 = LookupElecDb(1, *x, 0.0);
  const double a2 = LookupElecDb(2, a1, *y);
  const double b2 = LookupElecDb(1, *y, 0.0);
  const double b1 = LookupElecDb(2, b2, *x);
  if (b1 * b2 > a1 * a2) {
    *x = a1, *y = a2;
  } else {
    *x = b1, *y = b2;
  }
}

int MakeBox(double cx, double cy, double cz, double x, double y, double z, const char* name) {
  svxBoxRec rec{};
  rec.centre = {cx, cy, cz};
  rec.len[0] = x, rec.len[1] = y, rec.len[2] = z;
  std::strncpy(rec.name, name, sizeof rec.name - 1);
  int id = 0;
  cvxPartBox(&rec, &id);
  return id;
}

// The plan of the stock around the entities and where it stands.
struct Plan {
  int cx = 0, cy = 0, zTop = 0;
  int dx = 0, dy = 0;
  double x = 0, y = 0;
};

Plan PlanOf(const IdList& ents, const BoxInput& in) {
  svxBndBox b;
  cvxBndBoxInit2(&b);
  GetEntsBndBox(static_cast<int>(ents.size()), ents.data(), &b, nullptr);
  Plan p;
  p.cx = Centre((b.xMin + b.xMax) / 2);
  p.cy = Centre((b.yMin + b.yMax) / 2);
  p.zTop = Top(b.zMax) + static_cast<int>(std::trunc(in.height * 0.5 + in.gap));
  p.dx = High(b.xMax) - Low(b.xMin);
  p.dy = High(b.yMax) - Low(b.yMin);
  p.x = 2 * in.side + p.dx;
  p.y = 2 * in.side + p.dy;
  if (in.stock == 1.0) SnapToStock(&p.x, &p.y);
  return p;
}

// A size the stock table could not give (0) makes no box.
bool Usable(double x, double y) { return x > 0 && y > 0; }

// The second stage's plan, snapped for any stock choice but 0.
bool SecondPlan(const Plan& p, const BoxInput& in, double* x2, double* y2) {
  *x2 = (in.side2 + in.side) * 2 + p.dx;
  *y2 = (in.side2 + in.side) * 2 + p.dy;
  if (in.stock != 0) SnapToStock(x2, y2);
  return Usable(*x2, *y2);
}

// The vertical edge at the reference corner chamfered or rounded, the other three rounded,
// when the box has exactly those four vertical edges.
void FinishEdges(int box, const Plan& p, const BoxInput& in) {
  const double m = in.corner == 1 || in.corner == 3 ? p.cx - p.x / 2 : p.cx + p.x / 2;
  const double l = in.corner == 3 || in.corner == 4 ? p.cy + p.y / 2 : p.cy - p.y / 2;
  int n = 0;
  int* edges = nullptr;
  cvxPartInqShapeEdges(box, &n, &edges);
  int ref = 0;
  IdList others;
  const svxPoint up{0, 0, 1};
  for (int id : TakeIds(n, edges)) {
    svxPoint s{}, e{};
    cvxEntEndPnt(id, &s, &e);
    svxPoint v{};
    cvxVecInit(&s, &e, &v);
    const double deg = cvxVecAngle(&v, &up) * 180.0 / kPi;
    if (deg > kNear && deg < 180.0 - kNear) continue;
    if (std::fabs(s.x - m) < kNear && std::fabs(s.y - l) < kNear)
      ref = id;
    else
      others.push_back(id);
  }
  if (ref == 0 || others.size() != 3) return;
  if (in.refSize > 0) {
    if (in.chamfer == 1)
      cvxPartChamConst(1, &ref, in.refSize);
    else
      cvxPartFillet(1, &ref, in.refSize);
  }
  if (in.roundR > 0) cvxPartFillet(3, others.data(), in.roundR);
}

// The active layer becomes the named one, added when missing; the one active before is
// handed back.
int EnterLayer() {
  int before = 0;
  cvxActiveLayerNumGet(&before);
  int number = before;
  if (cvxLayerExists(VgKvElecLayerName)) {
    cvxLayerNum(VgKvElecLayerName, &number);
  } else if (cvxLayerAdd(VgKvElecLayerName) == 0) {
    cvxLayerNum(VgKvElecLayerName, &number);
  }
  cvxActiveLayerNumSet(number);
  return before;
}

// The boxes, the point below the first and, when not a preview, the finished edges and the join.
void BuildStock(const Plan& p, const BoxInput& in, bool preview) {
  const int first = MakeBox(p.cx, p.cy, p.zTop, p.x, p.y, in.height, "KvElecbox");
  const svxPoint bottom{static_cast<double>(p.cx), static_cast<double>(p.cy), p.zTop - in.height * 0.5};
  int point = 0;
  cvxPartPnt(&bottom, &point);
  if (!preview && first != 0) FinishEdges(first, p, in);
  double x2 = 0, y2 = 0;
  if (!in.stage2 || !SecondPlan(p, in, &x2, &y2)) return;
  const int second = MakeBox(p.cx, p.cy, p.zTop + (in.height2 + in.height) * 0.5, x2, y2, in.height2, "KvElecbox2");
  if (!preview && first != 0 && second != 0) cvxPartBool(1, first, 1, &second, 0);
}

}  // namespace

int KvElecBox(int idData) {
  IdList ents;
  BoxInput in;
  if (!ReadInput(idData, false, &ents, &in)) return 0;
  ReadLayerName();
  const Plan p = PlanOf(ents, in);
  if (!Usable(p.x, p.y)) return 0;  // the stock table gave no size: said on the message line
  const int layer = EnterLayer();
  BuildStock(p, in, false);
  cvxActiveLayerNumSet(layer);
  return 0;
}

int KvElecBoxEO(int idData) {
  IdList ents;
  BoxInput in;
  if (!ReadInput(idData, true, &ents, &in)) return 0;
  const Plan p = PlanOf(ents, in);
  if (!Usable(p.x, p.y)) return 0;
  cvxEchoStart();
  BuildStock(p, in, true);
  cvxEchoEnd();
  return 0;
}

int KvElecBoxInit(int) {
  ElecStockDb.clear();
  LoadElecDb();
  cvxFieldDisable(kForm, 6);
  cvxFieldDisable(kForm, 7);
  return 0;
}

int KvElecBoxCb(char*, int field, int idData) {
  double v = 0.0;
  if (cvxDataGetNum(idData, field, &v) == 0 && v != 0.0) {
    cvxFieldEnable(kForm, 6);
    cvxFieldEnable(kForm, 7);
  } else {
    cvxFieldDisable(kForm, 6);
    cvxFieldDisable(kForm, 7);
  }
  return 0;
}
