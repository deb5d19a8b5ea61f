/*
 * Turns id lists, points, boxes and text into the small answers that curve commands need, asking
 * the host for geometry and handing arrays back in host memory. Box queries go entity by entity
 * through a class switch and are merged into one box. Distance and radius tests build on the same
 * box and evaluation helpers, with a floor under the host's tolerance. The layer name counter
 * reads a global name and works on it as UTF-8 text. Most failed host queries are absorbed as a
 * neutral value, such as 0, an empty list or a skipped entity, so callers seldom see an error
 * code.
 */
#include "CurveHelpers.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <cstring>

#include "BoxRound.h"
#include "CurveGlobals.h"
#include "CurveTest.h"
#include "StringSort.h"
#include "VisHistory.h"

namespace {

constexpr double kLeastWorkTol = 0.01;
constexpr double kTouchMargin = 0.5;
constexpr double kSmallestRadius = 0.001;

// The host's result is not checked; p starts at the origin so that it has a defined value before
// the call.
svxPoint Eval(int id, double t) {
  svxPoint p{0, 0, 0};
  cvxCrvEval(id, t, &p, nullptr);
  return p;
}

void Grow(svxBndBox* into, const svxBndBox& b) {
  into->xMin = std::min(into->xMin, b.xMin);
  into->xMax = std::max(into->xMax, b.xMax);
  into->yMin = std::min(into->yMin, b.yMin);
  into->yMax = std::max(into->yMax, b.yMax);
  into->zMin = std::min(into->zMin, b.zMin);
  into->zMax = std::max(into->zMax, b.zMax);
}

// The box of one entity by its class; 0 when it has one.
int EntityBox(int id, svxBndBox* box, const svxMatrix* frame) {
  // The box is reset before the class is looked at, so even a class without a box leaves it
  // initialised. A result other than 0 tells GetEntVecBndBox to leave the entity out.
  cvxBndBoxInit2(box);
  const int cls = cvxEntClassNum(id);
  if (cls == VX_CLASS_SHAPE) {
    int n = 0;
    int* faces = nullptr;
    if (cvxPartInqShapeFaces(id, &n, &faces) != 0) return 1;
    return GetFacesBndBox(box, frame, n, faces);
  }
  if (cls == VX_CLASS_FACE) {
    int n = 0;
    svxFacet* facets = nullptr;
    if (cvxPartInqFaceFacets(id, &n, &facets) != 0) return 1;
    return GetFacetBndBox(box, frame, n, facets);
  }
  if (IsCurveClassNum(cls)) return GetCurveBndBox(id, box, frame);
  return 1;
}

// The UTF-8 character that ends s: where it starts, and its code point; false when the last
// bytes form no valid character.
bool LastCharacter(const std::string& s, size_t* start, unsigned* code) {
  // s must not be empty, or size() - 1 would wrap round. The walk back passes at most three
  // continuation bytes, the most a UTF-8 character can have, and stops on the byte that should be
  // its lead.
  size_t i = s.size() - 1;
  int continuation = 0;
  while (i > 0 && continuation < 3 && (static_cast<unsigned char>(s[i]) & 0xC0) == 0x80) {
    --i;
    ++continuation;
  }
  const unsigned char lead = static_cast<unsigned char>(s[i]);
  int length = lead < 0x80 ? 1 : (lead & 0xE0) == 0xC0 ? 2 : (lead & 0xF0) == 0xE0 ? 3 : (lead & 0xF8) == 0xF0 ? 4 : 0;
  // The length announced by the lead byte must match the bytes walked over. This rejects a
  // truncated character, a stray continuation byte (length 0) and surplus continuation bytes.
  if (length != continuation + 1) return false;
  // The shift strips the length marker from the lead, then each further byte adds six bits. For EB
  // 8F 84 the length is 3, the lead gives 0x0B, and the steps 0x2CF and 0xB3C4 follow.
  unsigned cp = length == 1 ? lead : lead & (0x7F >> length);
  for (size_t k = i + 1; k < s.size(); ++k) cp = (cp << 6) | (static_cast<unsigned char>(s[k]) & 0x3F);
  *start = i;
  *code = cp;
  return true;
}

std::string EncodeUtf8(unsigned cp) {
  std::string out;
  if (cp < 0x80) {
    out += static_cast<char>(cp);
  } else if (cp < 0x800) {
    out += static_cast<char>(0xC0 | (cp >> 6));
    out += static_cast<char>(0x80 | (cp & 0x3F));
  } else if (cp < 0x10000) {
    out += static_cast<char>(0xE0 | (cp >> 12));
    out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
    out += static_cast<char>(0x80 | (cp & 0x3F));
  } else {
    out += static_cast<char>(0xF0 | (cp >> 18));
    out += static_cast<char>(0x80 | ((cp >> 12) & 0x3F));
    out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
    out += static_cast<char>(0x80 | (cp & 0x3F));
  }
  return out;
}

// s with its last character raised to the next one. Texts are UTF-8 here, so raising the last
// byte alone could break a Korean character; only bytes that form no character are raised as
// bytes.
std::string RaiseLastCharacter(const std::string& s) {
  size_t start = 0;
  unsigned cp = 0;
  // The last code point, 0x10FFFF, has no successor, so it takes the byte path as well. There a
  // final 0xFF stays as it is, because raising it would wrap to a zero byte.
  if (!LastCharacter(s, &start, &cp) || cp >= 0x10FFFF) {
    std::string out = s;
    if (static_cast<unsigned char>(out.back()) != 0xFF) out.back() = static_cast<char>(out.back() + 1);
    return out;
  }
  ++cp;
  if (cp >= 0xD800 && cp <= 0xDFFF) cp = 0xE000;  // no surrogates in UTF-8
  return s.substr(0, start) + EncodeUtf8(cp);
}

}  // namespace

HostIdArray ToHostArray(const IdList& ids) {
  // The size is passed to the host as an int count of bytes. EraseEntVec and FilterVisibleEnts
  // both keep empty lists away from this allocation.
  HostIdArray out = static_cast<HostIdArray>(cvxMemAlloc(static_cast<int>(ids.size() * sizeof(int))));
  cvxMemZero(out, static_cast<int>(ids.size() * sizeof(int)));
  std::copy(ids.begin(), ids.end(), out);
  return out;
}

void CopyLooks(int from, const IdList& to) {
  if (to.empty()) return;
  svxLineAt at{};
  // Line attributes and layer are copied independently: when one cannot be read from the source,
  // the other is still applied.
  if (cvxEntLineAtGet(from, &at) == 0) cvxEntLineAtSet(&at, static_cast<int>(to.size()), to.data());
  char layer[64] = {};
  if (cvxEntLayer(from, layer) == 0) cvxLayerAssign(layer, static_cast<int>(to.size()), to.data());
}

bool IsCurveClassNum(int cls) {
  switch (cls) {
    case 46: case 54: case 56: case 58: case 60: case 61: case 62: case 63: return true;
    default: return false;
  }
}

IdList UniqueIds(const IdList& ids) {
  IdList out;
  for (int id : ids)
    if (!IsInIntVector(out, id)) out.push_back(id);
  return out;
}

// a and b are copies, so out may be the same list as either argument. Membership is tested against
// a and not against out, so repeats inside b survive: {1, 1} and {2, 2, 1} append 1, 1, 2, 2.
void UnionIds(IdList a, IdList b, IdList& out) {
  out.insert(out.end(), a.begin(), a.end());
  for (int id : b)
    if (!IsInIntVector(a, id)) out.push_back(id);
}

void IntersectIds(IdList a, IdList b, IdList& out) {
  for (int id : a)
    if (IsInIntVector(b, id)) out.push_back(id);
}

void EraseEntVec(IdList ids) {
  if (ids.empty()) return;
  HostIdArray arr = ToHostArray(ids);
  cvxPartErase(static_cast<int>(ids.size()), arr);
  cvxMemFree(arr);
}

void SortIndexByValue(const std::vector<double>& values, IdList& out) {
  // A NaN equals no value, so it takes no place; left out of the sort it cannot upset the order.
  std::vector<double> sorted;
  for (double v : values)
    if (!std::isnan(v)) sorted.push_back(v);
  if (!sorted.empty()) std::qsort(sorted.data(), sorted.size(), sizeof(double), CompareDoubleAsc);
  // Each sorted value claims the first index not yet taken that holds it, which keeps equal values
  // in input order although qsort is not stable. {3, 1, 3} sorts to 1, 3, 3 and appends 1, 0, 2.
  // The search is quadratic in the number of values.
  std::vector<char> taken(values.size(), 0);
  for (double v : sorted)
    for (size_t i = 0; i < values.size(); ++i)
      if (!taken[i] && values[i] == v) {
        taken[i] = 1;
        out.push_back(static_cast<int>(i));
        break;
      }
}

double VecDot(svxPoint a, svxPoint b) { return a.x * b.x + a.y * b.y + a.z * b.z; }

bool IsSamePntYZ(svxPoint a, svxPoint b, double tol) {
  return std::fabs(a.y - b.y) <= tol && std::fabs(a.z - b.z) <= tol;
}

int FindSamePnt(std::vector<svxPoint> points, svxPoint p, double tol) {
  for (size_t i = 0; i < points.size(); ++i)
    if (std::fabs(points[i].x - p.x) <= tol && std::fabs(points[i].y - p.y) <= tol &&
        std::fabs(points[i].z - p.z) <= tol)
      return static_cast<int>(i);
  return -1;
}

svxPoint GetBndBoxCenter(const svxBndBox& box) {
  return {(box.xMin + box.xMax) * 0.5, (box.yMin + box.yMax) * 0.5, (box.zMin + box.zMax) * 0.5};
}

svxPoint CrvPntAtRatio(int idCurve, double r) {
  // r runs over the parameter range, not the arc length, so 0.5 need not be the middle of the
  // curve by length.
  double t0 = 0, t1 = 0;
  if (cvxCrvParam(idCurve, &t0, &t1) != 0) return {0, 0, 0};
  return Eval(idCurve, t0 + (t1 - t0) * r);
}

svxBndBox GetEntVecBndBox(IdList ids, const svxMatrix* frame) {
  svxBndBox box;
  cvxBndBoxInit2(&box);
  for (int id : ids) {
    svxBndBox one;
    if (EntityBox(id, &one, frame) == 0) Grow(&box, one);
  }
  return box;
}

void GetEntsBndBox(int count, const int* ids, svxBndBox* box) {
  *box = GetEntVecBndBox(count > 0 ? IdList(ids, ids + count) : IdList(), nullptr);
}

bool FilterVisibleEnts(char flag, int* outCount, HostIdArray* out, int* inCount, HostIdArray* in) {
  IdList kept;
  // A null count, array pointer or array counts as no input. The input array is only read here;
  // freeing it stays with the caller.
  const int n = (inCount && in && *in) ? *inCount : 0;
  for (int i = 0; i < n; ++i) {
    const int id = (*in)[i];
    if (!flag || IsEntVisible(id)) kept.push_back(id);
  }
  *outCount = static_cast<int>(kept.size());
  *out = kept.empty() ? nullptr : ToHostArray(kept);
  return true;
}

int GetVisibleShapes(int* count, HostIdArray* ids) { return GetVisibleShapes(count, ids, true); }

bool AreShapesTouching(int a, int b) {
  int na = 0, nb = 0;
  int* fa = nullptr;
  int* fb = nullptr;
  // The counts start at 0, so a shape whose faces cannot be read adds none unless the host writes
  // a count, and without faces the answer is false.
  cvxPartInqShapeFaces(a, &na, &fa);
  cvxPartInqShapeFaces(b, &nb, &fb);
  const double tol = GetWorkTol();
  // The boxes of a's faces are computed once, since each face of b is compared with them.
  std::vector<svxBndBox> boxesA(na);
  for (int i = 0; i < na; ++i) GetEntBndBox(fa[i], &boxesA[i]);
  bool touching = false;
  for (int j = 0; j < nb && !touching; ++j) {
    svxBndBox bb;
    GetEntBndBox(fb[j], &bb);
    for (int i = 0; i < na && !touching; ++i) {
      // The cheap box test spares the exact distance query for face pairs that lie well apart. A
      // distance that cannot be computed counts as not touching, and the first hit ends both
      // loops.
      if (!IsBoxOverlap(bb, boxesA[i], kTouchMargin)) continue;
      double d = 0;
      if (cvxEntGetDistance(fb[j], fa[i], nullptr, nullptr, &d) == 0 && tol >= d) touching = true;
    }
  }
  cvxMemFree(fa);
  cvxMemFree(fb);
  return touching;
}

double GetCrvsLength(IdList ids) {
  double total = 0;
  for (int id : ids) {
    double l = 0;
    if (cvxCrvLen(id, &l) == 0) total += l;
  }
  return total;
}

double GetWorkTol() {
  double tol = 0.0;
  cvxGlobalGet(1, &tol);
  // A failed query leaves 0, which the floor turns into 0.01. A host value of 0.001 also becomes
  // 0.01, while 0.05 passes unchanged.
  return tol < kLeastWorkTol ? kLeastWorkTol : tol;
}

bool IsArcBelowRadius(int idCurve, double limit) {
  svxCurve crv;
  std::memset(&crv, 0, sizeof crv);
  if (cvxPartInqCurve(idCurve, 0, &crv) != 0) return false;
  // Type and radius are copied out before the record is freed, as they are needed afterwards.
  const int type = crv.type;
  double r = crv.radius;
  cvxCurveFree(&crv);
  if (type != VX_CRV_ARC && type != VX_CRV_CIRCLE) {
    double t0 = 0, t1 = 0;
    if (cvxCrvParam(idCurve, &t0, &t1) != 0) return false;
    // For curves that are neither arc nor circle the radius is that of the circle through the
    // start, the middle parameter and the end, so it is an estimate from three points.
    r = Circle3PntRadius(Eval(idCurve, t0), Eval(idCurve, t0 + (t1 - t0) * 0.5), Eval(idCurve, t1));
  }
  return limit > r && r > kSmallestRadius;
}

int SplitTrailingNumber(std::string& out) {
  // strnlen bounds the read to the name's buffer, so a name that fills it without a terminator is
  // not read past its end.
  const std::string s(VgKv2DTo3DAddPlanLayer, strnlen(VgKv2DTo3DAddPlanLayer, kLayerNameBytes));
  if (s.empty()) return 1;
  const char last = s.back();
  // The separator is dropped and nothing is counted on: "L5," gives "L5". The result is 1 as for
  // an empty name, but here out has been written.
  if (last == ',' || last == '.') {
    out = s.substr(0, s.size() - 1);
    return 1;
  }
  size_t digits = 0;
  while (digits < s.size() && s[s.size() - 1 - digits] >= '0' && s[s.size() - 1 - digits] <= '9') ++digits;
  if (digits == 0) {
    out = RaiseLastCharacter(s);
    return 0;
  }
  // Counted on as text: as long a run of digits as the name holds, never an overflow, and the
  // leading zeros kept ("009" -> "010", "99" -> "100").
  std::string number = s.substr(s.size() - digits);
  // The carry runs from the right: nines become 0 until a lower digit takes the one. "A199" has
  // the digits "199", which turn into "200", giving "A200". Only a run made wholly of nines grows
  // by a digit.
  int i = static_cast<int>(number.size()) - 1;
  while (i >= 0 && number[i] == '9') number[i--] = '0';
  if (i < 0)
    number.insert(number.begin(), '1');
  else
    ++number[i];
  out = s.substr(0, s.size() - digits) + number;
  return 0;
}

void SetEntityField(int idData, int field, int id) {
  svxData data;
  cvxDataZero(&data);
  data.isEntity = 1;
  data.idEntity = id;
  cvxDataSet(idData, field, &data);
}

void SetPickField(int idData, int field, const IdList& ids) {
  // The old content and highlights go before the new entities are set, so an empty list leaves the
  // field cleared and nothing highlighted.
  cvxDataDelUnHi(idData, field);
  cvxFormUpdate(field);
  cvxEntUnhighlightAll();
  for (int id : ids) {
    SetEntityField(idData, field, id);
    cvxEntHighlight(id);
  }
  cvxFormUpdate(field);
}

IdList PickFieldIds(int idData, int field) {
  int n = 0;
  int* ids = nullptr;
  // The count is forced to 0 on failure so that TakeIds does not use one left by the failed query.
  if (cvxDataGetEnts(idData, field, &n, &ids) != 0) n = 0;
  return TakeIds(n, ids);
}

// No nesting is counted here, so a caller that goes quiet must call this again with false on each
// way out, early returns included.
void QuietHost(bool quiet) {
  if (quiet) {
    cvxErrDisable();
    cvxMsgDisable();
    cvxPromptDisable();
  } else {
    cvxErrEnable();
    cvxMsgEnable();
    cvxPromptEnable();
  }
}

int CurveFromEdge(int edge) {
  svxCurve crv{};
  if (cvxPartInqCurve(edge, 0, &crv) != 0) return 0;
  // The result of cvxPartCurve is not looked at; the id stays 0 unless the host writes one, and 0
  // is what tells the caller that no curve was made.
  int id = 0;
  cvxPartCurve(&crv, &id);
  cvxCurveFree(&crv);
  return id;
}
