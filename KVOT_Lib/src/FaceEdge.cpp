/*
 * Answers questions about faces and their edges, and colours or sews faces. Host lists are turned
 * into IdList for the work, and results that leave through a HostIdArray are new host arrays which
 * the receiver frees with cvxMemFree. CollectEdges is the common walk behind the open-edge and
 * shared-edge queries, which differ in the test they pass to it. SewShapeFaces builds on the
 * open-edge query to find what to sew.
 */
#include "FaceEdge.h"

#include <cmath>
#include <unordered_map>
#include <unordered_set>

#include "CurveTest.h"

namespace {

constexpr double kRadiusAgree = 0.01;
constexpr double kSmallestCylRadius = 0.01;
constexpr double kNormalLimit = 0.001;
constexpr double kAreaAccuracy = 0.01;
// Open edges shorter than this are left out of the boundary.
constexpr double kShortestOpenEdge = 0.001;

// The caller owns the array and must free it. Callers here check for an empty list first, so no
// zero-size block is requested.
HostIdArray ToHostArray(const IdList& ids) {
  auto* out = static_cast<int*>(cvxMemAlloc(static_cast<int>(ids.size() * sizeof(int))));
  cvxMemZero(out, static_cast<int>(ids.size() * sizeof(int)));
  for (size_t i = 0; i < ids.size(); ++i) out[i] = ids[i];
  return out;
}

// Radii through three points along one parameter at three places of the other.
bool ConstantSection(const svxSurface& s, bool acrossU, double& radius) {
  const double du = s.uMax - s.uMin, dv = s.vMax - s.vMin;
  // Sampling at the quarter points keeps off the borders of the range and, in a closed direction,
  // keeps the first and last point apart.
  const double f[3] = {0.25, 0.5, 0.75};
  double r[3];
  for (int i = 0; i < 3; ++i) {
    svxPoint p[3], n;
    for (int k = 0; k < 3; ++k) {
      const double u = acrossU ? s.uMin + f[k] * du : s.uMin + f[i] * du;
      const double v = acrossU ? s.vMin + f[i] * dv : s.vMin + f[k] * dv;
      if (cvxSrfEval(&s, u, v, &p[k], &n) != 0) return false;
    }
    r[i] = Circle3PntRadius(p[0], p[1], p[2]);
  }
  // Radii 5.000, 5.004 and 5.009 pass, since neighbours differ by less than 0.01; a cone's 5, 6
  // and 7 do not. A flat surface gives three equal zeros and is stopped by the minimum radius.
  // radius is written just on success.
  if (std::fabs(r[0] - r[1]) < kRadiusAgree && std::fabs(r[1] - r[2]) < kRadiusAgree &&
      r[0] > kSmallestCylRadius) {
    radius = r[0];
    return true;
  }
  return false;
}

// Edges of the listed faces, in order, that keep accepts (edge, its face count, seam or not).
template <class Keep>
int CollectEdges(int count, const int* ids, int* edgeCount, HostIdArray* edges, Keep keep) {
  // Returns 0 when edges were found and 1 when none were; in that case the count is set to 0 and
  // edges is left untouched. An edge between two listed faces is met once from each, so it can be
  // listed twice.
  IdList found;
  for (int i = 0; i < count; ++i) {
    if (cvxEntClassNum(ids[i]) != VX_CLASS_FACE) continue;
    int n = 0;
    int* faceEdges = nullptr;
    if (cvxPartInqFaceEdges(ids[i], &n, &faceEdges) != 0) continue;
    const IdList own = TakeIds(n, faceEdges);
    // Counts how often this face lists each edge; more than once marks a seam.
    std::unordered_map<int, int> uses;
    for (int e : own) ++uses[e];
    for (int e : own) {
      int nf = 0;
      int* faces = nullptr;
      cvxPartInqEdgeFaces(e, &nf, &faces);
      cvxMemFree(faces);
      // A seam bounds its face on both sides: it is no open edge, whatever count it reports.
      if (keep(e, nf, uses[e] > 1)) found.push_back(e);
    }
  }
  if (found.empty()) {
    if (edgeCount) *edgeCount = 0;
    return 1;
  }
  if (edgeCount) *edgeCount = static_cast<int>(found.size());
  if (edges) *edges = ToHostArray(found);
  return 0;
}

}  // namespace

// Shapes are replaced by their faces; other ids are passed on for colouring as they are.
void SetFacesColor(IdList ids, int color) {
  IdList faces;
  for (int id : ids) {
    if (cvxEntClassNum(id) == VX_CLASS_SHAPE) {
      int n = 0;
      int* list = nullptr;
      if (cvxPartInqShapeFaces(id, &n, &list) == 0) {
        const IdList f = TakeIds(n, list);
        faces.insert(faces.end(), f.begin(), f.end());
      }
    } else {
      faces.push_back(id);
    }
  }
  if (faces.empty()) return;
  HostIdArray arr = ToHostArray(faces);
  cvxEntColorSet(color, static_cast<int>(faces.size()), arr);
  cvxMemFree(arr);
}

bool IsCylFace(int idFace, double& radius) {
  svxSurface s;
  if (cvxPartInqFaceSrf(idFace, &s) != 0) return false;
  // The round direction may be either surface parameter, so both are tried.
  const bool cyl = ConstantSection(s, true, radius) || ConstantSection(s, false, radius);
  cvxSurfaceFree(&s);
  return cyl;
}

// Mode 1 looks for the lowest horizontal plane, any other mode for the highest. Returns 0 when
// there is none.
int FindHorizontalFaces(int idShape, int mode) {
  int n = 0;
  int* list = nullptr;
  if (cvxPartInqShapeFaces(idShape, &n, &list) != 0) return 0;
  // The starting height also bounds the search: mode 1 finds faces below 10000, the other modes
  // faces above -10000.
  double bestHeight = mode == 1 ? 10000.0 : -10000.0;
  double bestArea = 0.0;
  int best = 0;
  for (int face : TakeIds(n, list)) {
    svxSurface s;
    if (cvxPartInqFaceSrf(face, &s) != 0) continue;
    svxPoint p, nrm;
    const bool plane = s.type == VX_SRF_PLANE;
    // Other surface types get a nonzero status here, so they are skipped after the surface has
    // been freed.
    const int ok = plane ? cvxSrfEval(&s, (s.uMin + s.uMax) / 2, (s.vMin + s.vMax) / 2, &p, &nrm) : 1;
    cvxSurfaceFree(&s);
    if (ok != 0) continue;
    // The sign of z is not looked at, so planes facing up and down both count.
    if (!(std::fabs(nrm.x) < kNormalLimit && std::fabs(nrm.y) < kNormalLimit && std::fabs(nrm.z) > kNormalLimit))
      continue;
    double area = 0.0;
    cvxFaceGetArea(face, kAreaAccuracy, &area);
    const double h = p.z;
    // Area settles ties of exactly equal height: of two faces at z 5 with areas 20 and 30, the
    // second wins. With equal areas the first one found stays.
    const bool better = mode == 1 ? (h < bestHeight || (h == bestHeight && area > bestArea))
                                  : (h > bestHeight || (h == bestHeight && area > bestArea));
    if (better) {
      best = face;
      bestHeight = h;
      bestArea = area;
    }
  }
  return best;
}

bool IsectCurvesFaces(int curveCount, const int* curves, int faceCount, const int* faces,
                      IdList& hitCurves, std::vector<svxPoint>& hitPoints) {
  bool hit = false;
  for (int f = 0; f < faceCount; ++f)
    for (int c = 0; c < curveCount; ++c) {
      int n = 0;
      svxPoint* pts = nullptr;
      // Each curve and face pair that meets adds one entry to both lists, with the first point
      // alone, so equal positions belong together. The lists are added to, not cleared.
      if (cvxIsectCrvFace(curves[c], faces[f], 1, 0, &n, &pts) == 0 && n > 0) {
        hitCurves.push_back(curves[c]);
        hitPoints.push_back(pts[0]);
        hit = true;
      }
      cvxMemFree(pts);
    }
  return hit;
}

// neighbours and sharedEdges run in parallel. They are not written when nothing is found or a
// query fails, so the caller should set them to null beforehand.
void GetFaceNeighbours(int idFace, int* count, HostIdArray* neighbours, HostIdArray* sharedEdges) {
  int shape = 0, nf = 0, ne = 0;
  int* faces = nullptr;
  int* own = nullptr;
  if (cvxPartInqFaceShape(idFace, &shape) != 0 || cvxPartInqShapeFaces(shape, &nf, &faces) != 0 ||
      cvxPartInqFaceEdges(idFace, &ne, &own) != 0) {
    // The queries stop at the first failure, so either list may still hold its initial null here.
    cvxMemFree(faces);
    cvxMemFree(own);
    if (count) *count = 0;
    return;
  }
  const IdList shapeFaces = TakeIds(nf, faces);
  const IdList ownEdges = TakeIds(ne, own);
  IdList found, shared;
  for (int other : shapeFaces) {
    if (other == idFace) continue;
    int n = 0;
    int* edges = nullptr;
    if (cvxPartInqFaceEdges(other, &n, &edges) != 0) continue;
    const IdList otherEdges = TakeIds(n, edges);
    const std::unordered_set<int> theirs(otherEdges.begin(), otherEdges.end());
    for (int e : ownEdges)
      if (theirs.count(e)) {
        found.push_back(other);
        shared.push_back(e);
        // One shared edge is enough: a face that meets this one along several edges is listed
        // once, with the first of them.
        break;
      }
  }
  if (count) *count = static_cast<int>(found.size());
  if (found.empty()) return;
  if (neighbours) *neighbours = ToHostArray(found);
  if (sharedEdges) *sharedEdges = ToHostArray(shared);
}

int GetBoundaryEdges(int count, const int* ids, int* edgeCount, HostIdArray* edges) {
  return CollectEdges(count, ids, edgeCount, edges, [](int e, int faces, bool seam) {
    if (faces > 1 || seam) return false;
    double len = 0.0;
    cvxCrvLen(e, &len);
    return len >= kShortestOpenEdge;
  });
}

int GetSharedEdges(int count, const int* ids, int* edgeCount, HostIdArray* edges) {
  // Exactly two faces are required, so an edge where three faces meet is not reported.
  return CollectEdges(count, ids, edgeCount, edges, [](int, int faces, bool) { return faces == 2; });
}

void SewShapeFaces(int idShape, double tol) {
  int n = 0;
  int* faces = nullptr;
  if (cvxPartInqShapeFaces(idShape, &n, &faces) != 0) return;
  int ne = 0;
  HostIdArray edges = nullptr;
  // A nonzero result means there is no open edge; nothing is sewn and edges is still null.
  if (GetBoundaryEdges(n, faces, &ne, &edges) == 0) {
    int result = 0;
    cvxPartSew(tol, ne, edges, &result);
  }
  cvxMemFree(faces);
  cvxMemFree(edges);
}
