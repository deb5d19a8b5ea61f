/*
 * Finds the planar faces that a line crosses first and last. A ray is started far behind the given
 * point, so faces on both sides of the point are met, and the hits are ranked by their distance
 * from that start. For directions along a world axis, a facet box test spares the exact
 * intersection for faces the line passes by.
 */
#include "RayHits.h"

#include <cfloat>
#include <cmath>

#include "BoxRound.h"

namespace {

constexpr double kBehind = 100000.0;
constexpr double kAxisDir = 0.9999;
constexpr double kMargin = 0.1;

bool Within(double v, double lo, double hi) { return v >= lo - kMargin && v <= hi + kMargin; }

// Whether a line along a world axis through o can meet the face at all, by its facet box.
bool AxisLineMayMeet(int face, svxPoint d, svxPoint o) {
  svxBndBox box;
  cvxBndBoxInit2(&box);
  int n = 0;
  svxFacet* facets = nullptr;
  if (cvxPartInqFaceFacets(face, &n, &facets) == 0 && facets) GetFacetBndBox(&box, nullptr, n, facets);
  // Only the two coordinates across the line's axis are compared, since the line runs through
  // every value of the third.
  if (std::fabs(d.x) > kAxisDir) return Within(o.y, box.yMin, box.yMax) && Within(o.z, box.zMin, box.zMax);
  if (std::fabs(d.y) > kAxisDir) return Within(o.x, box.xMin, box.xMax) && Within(o.z, box.zMin, box.zMax);
  return Within(o.x, box.xMin, box.xMax) && Within(o.y, box.yMin, box.yMax);
}

bool IsPlanarFace(int face) {
  svxSurface srf{};
  const bool planar = cvxPartInqFaceSrf(face, &srf) == 0 && srf.type == VX_SRF_PLANE;
  cvxSurfaceFree(&srf);
  return planar;
}

}  // namespace

int GetRayHitFaces(int shape, svxPoint dir, svxPoint point, int* nearest, int* farthest) {
  int count = 0;
  int* faces = nullptr;
  if (cvxPartInqShapeFaces(shape, &count, &faces) != 0 || !faces) count = 0;
  svxRay ray;
  ray.origin = {point.x - kBehind * dir.x, point.y - kBehind * dir.y, point.z - kBehind * dir.z};
  ray.dir = dir;
  const bool alongAxis =
      std::fabs(dir.x) > kAxisDir || std::fabs(dir.y) > kAxisDir || std::fabs(dir.z) > kAxisDir;
  // The first hit beats both start values, so a single crossed face becomes nearest and farthest
  // alike. On equal distances the earlier face stays.
  double nearDist = DBL_MAX, farDist = -DBL_MAX;
  for (int i = 0; i < count; ++i) {
    const int f = faces[i];
    if (!IsPlanarFace(f)) continue;
    if (alongAxis && !AxisLineMayMeet(f, dir, ray.origin)) continue;
    svxPoint hit{};
    if (cvxIsectRayFace(f, 1, &ray, &hit, nullptr) != 0) continue;
    const double dist = cvxPntDist(&ray.origin, &hit);
    if (dist < nearDist) nearDist = dist, *nearest = f;
    if (dist > farDist) farDist = dist, *farthest = f;
  }
  cvxMemFree(faces);
  return 0;
}
