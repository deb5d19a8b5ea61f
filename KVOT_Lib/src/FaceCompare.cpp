/*
 * Decides whether two faces coincide or one lies close to the other, working from records prepared
 * in advance. BuildFaceRecord gathers a face's box, loop count and seam flag and makes part copies
 * of its edge curves. IsSameFace and IsFaceNear then compare two records, and ReleaseFaceRecord
 * erases the copies. A record must therefore be built before it is compared and released
 * afterwards, or the copied curves stay in the part.
 */
#include "FaceCompare.h"

#include <cmath>
#include <unordered_set>

#include "BoxRound.h"
#include "CurveTest.h"

namespace {

// Limit for box sizes and positions in IsSameFace; it is fixed and does not follow the caller's
// tol.
constexpr double kBoxLimit = 0.5;
constexpr double kArcLengthLimit = 0.1;
constexpr double kCentreMarkZ = 1000000.0;
constexpr double kAreaAccuracy = 0.01;

double Length(int id) {
  double len = 0.0;
  cvxCrvLen(id, &len);
  return len;
}

// Exact comparison works because ArcCenter hands the mark back unchanged.
bool IsMark(const svxPoint& c) { return c.z == kCentreMarkZ; }

// Two arcs of equal length about the same centre are partners even when their ends differ.
bool SameArc(int a, int b, double tol) {
  // Lines have to go first: ArcCenter finds no centre for them, and two marks count as equal
  // below, so any two lines of similar length would pass as the same arc.
  if (IsLineCurve(a) || IsLineCurve(b)) return false;
  if (!(std::fabs(Length(a) - Length(b)) < kArcLengthLimit)) return false;
  const svxPoint ca = ArcCenter(a), cb = ArcCenter(b);
  if (IsMark(ca) || IsMark(cb)) return IsMark(ca) && IsMark(cb);
  return std::fabs(ca.x - cb.x) <= tol && std::fabs(ca.y - cb.y) <= tol && std::fabs(ca.z - cb.z) <= tol;
}

}  // namespace

// Expects faceId to be set; the other fields it uses are filled here.
void BuildFaceRecord(FaceCmpInfo* rec) {
  rec->edgeCount = 0;
  rec->edgeCurves = nullptr;
  int n = 0;
  int* edges = nullptr;
  if (cvxPartInqFaceEdges(rec->faceId, &n, &edges) == 0 && edges) {
    rec->edgeCount = n;
    rec->edgeCurves = edges;
  } else {
    cvxMemFree(edges);
  }
  // A seam edge is listed twice by its own face. This must be checked before the ids are replaced,
  // since each copy gets an id of its own.
  std::unordered_set<int> seen;
  rec->hasSeam = 0;
  for (int i = 0; i < rec->edgeCount; ++i)
    if (!seen.insert(rec->edgeCurves[i]).second) rec->hasSeam = 1;
  for (int i = 0; i < rec->edgeCount; ++i) {
    svxCurve crv;
    int copy = 0;
    if (cvxPartInqCurve(rec->edgeCurves[i], 0, &crv) == 0) {
      cvxPartCurve(&crv, &copy);
      cvxCurveFree(&crv);
    }
    // The copy's id overwrites the edge's id in place. It stays 0 when the curve cannot be read,
    // and the curve tests reject 0 as no match.
    rec->edgeCurves[i] = copy;
  }
  cvxBndBoxInit2(&rec->box);
  int nf = 0;
  svxFacet* facets = nullptr;
  if (cvxPartInqFaceFacets(rec->faceId, &nf, &facets) == 0) GetFacetBndBox(&rec->box, nullptr, nf, facets);
  rec->dx = std::fabs(rec->box.xMax - rec->box.xMin);
  rec->dy = std::fabs(rec->box.yMax - rec->box.yMin);
  rec->dz = std::fabs(rec->box.zMax - rec->box.zMin);
  int loops = 0;
  int* loopIds = nullptr;
  rec->loopCount = 0;
  if (cvxPartInqFaceLoops(rec->faceId, 1, &loops, &loopIds) == 0) rec->loopCount = loops;
  cvxMemFree(loopIds);
  rec->matched = 0;
}

// Erases the copied curves from the part, then frees the id array. The count is reset, so a second
// call erases nothing.
void ReleaseFaceRecord(FaceCmpInfo* rec) {
  if (rec->edgeCount > 0 && rec->edgeCurves) {
    IdList copies;
    // Edges that were not copied hold 0 and are left out of the erase list.
    for (int i = 0; i < rec->edgeCount; ++i)
      if (rec->edgeCurves[i]) copies.push_back(rec->edgeCurves[i]);
    if (!copies.empty()) {
      auto* arr = static_cast<int*>(cvxMemAlloc(static_cast<int>(copies.size() * sizeof(int))));
      for (size_t i = 0; i < copies.size(); ++i) arr[i] = copies[i];
      cvxPartErase(static_cast<int>(copies.size()), arr);
      cvxMemFree(arr);
    }
  }
  cvxMemFree(rec->edgeCurves);
  rec->edgeCurves = nullptr;
  rec->edgeCount = 0;
}

bool IsSameFace(const FaceCmpInfo& a, const FaceCmpInfo& b, double tol) {
  // Sizes are checked as well as bounds, because opposite shifts add up: x from 0 to 10 against
  // 0.4 to 9.6 keeps each bound within 0.5, yet the widths differ by 0.8.
  if (std::fabs(a.dx - b.dx) > kBoxLimit || std::fabs(a.dy - b.dy) > kBoxLimit ||
      std::fabs(a.dz - b.dz) > kBoxLimit || a.loopCount != b.loopCount)
    return false;
  const double bounds[6][2] = {{a.box.xMin, b.box.xMin}, {a.box.yMin, b.box.yMin}, {a.box.zMin, b.box.zMin},
                               {a.box.xMax, b.box.xMax}, {a.box.yMax, b.box.yMax}, {a.box.zMax, b.box.zMax}};
  for (const auto& pair : bounds)
    if (std::fabs(pair[0] - pair[1]) > kBoxLimit) return false;
  int matched = 0;
  // With equal counts, each edge of a looks for one whole partner in b. Partners are not marked as
  // used, so one edge of b can serve several edges of a.
  if (a.edgeCount == b.edgeCount) {
    for (int i = 0; i < a.edgeCount; ++i)
      for (int j = 0; j < b.edgeCount; ++j) {
        const int ai = a.edgeCurves[i], bj = b.edgeCurves[j];
        if (IsDuplicateCrv(ai, bj, tol) || SameArc(ai, bj, tol)) {
          ++matched;
          break;
        }
      }
  } else {
    // With unequal counts the same outline may be split differently, such as one edge of 10
    // against pieces of 4 and 6. Total lengths must agree, and then it is enough that either edge
    // lies on the other.
    double la = 0.0, lb = 0.0;
    for (int i = 0; i < a.edgeCount; ++i) la += Length(a.edgeCurves[i]);
    for (int j = 0; j < b.edgeCount; ++j) lb += Length(b.edgeCurves[j]);
    if (std::fabs(la - lb) > tol) return false;
    for (int i = 0; i < a.edgeCount; ++i)
      for (int j = 0; j < b.edgeCount; ++j) {
        const int ai = a.edgeCurves[i], bj = b.edgeCurves[j];
        if (IsCurveOnCurve(ai, bj, tol) || IsCurveOnCurve(bj, ai, tol)) {
          ++matched;
          break;
        }
      }
  }
  // A seam may leave two edges unmatched: a face with four edges then passes with two matches.
  return matched >= a.edgeCount || (a.hasSeam && matched >= a.edgeCount - 2);
}

// The face with the smaller area must fit in the other's box widened by tol, and its edges must
// each be within tol of the other face. On equal areas b is taken as the large one.
bool IsFaceNear(const FaceCmpInfo& a, const FaceCmpInfo& b, double tol) {
  double areaA = 0.0, areaB = 0.0;
  cvxFaceGetArea(a.faceId, kAreaAccuracy, &areaA);
  cvxFaceGetArea(b.faceId, kAreaAccuracy, &areaB);
  const FaceCmpInfo& large = areaA > areaB ? a : b;
  const FaceCmpInfo& small = areaA > areaB ? b : a;
  const svxBndBox& L = large.box;
  const svxBndBox& S = small.box;
  if (S.xMin < L.xMin - tol || S.xMax > L.xMax + tol || S.yMin < L.yMin - tol || S.yMax > L.yMax + tol ||
      S.zMin < L.zMin - tol || S.zMax > L.zMax + tol)
    return false;
  for (int i = 0; i < small.edgeCount; ++i) {
    double d = 0.0;
    if (cvxEntGetDistance(large.faceId, small.edgeCurves[i], nullptr, nullptr, &d) != 0 || d > tol) return false;
  }
  return true;
}

// The records keep part curves and host memory until they go through ReleaseFaceRecords.
std::vector<FaceCmpInfo> BuildFaceRecords(const IdList& faces) {
  std::vector<FaceCmpInfo> out(faces.size());
  for (size_t i = 0; i < faces.size(); ++i) {
    out[i] = FaceCmpInfo{};
    out[i].faceId = faces[i];
    BuildFaceRecord(&out[i]);
  }
  return out;
}

void ReleaseFaceRecords(std::vector<FaceCmpInfo>& records) {
  for (FaceCmpInfo& r : records) ReleaseFaceRecord(&r);
}
