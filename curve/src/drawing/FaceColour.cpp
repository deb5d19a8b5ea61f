/*
 * Colours the faces of a solid after the curves found on them, and separately picks the shape that
 * a set of curves belongs to. ColorFacesByCrv works in two passes: faces holding exactly one curve
 * take its colour and pass it to neighbours with a single edge, then the remaining neighbours are
 * coloured where their surroundings agree. ChooseTargetShape tries the sole visible shape, then
 * the face found at the curves' centre, then the nearest shape whose box overlaps theirs.
 */
#include "FaceColour.h"

#include "BoxRound.h"
#include "CopyKeepColor.h"
#include "CurveHelpers.h"
#include "FaceEdge.h"
#include "ostrel.h"

namespace {

void SetRgb(int id, const Rgb& rgb) { cvxEntRgbSet(id, rgb.c[0], rgb.c[1], rgb.c[2]); }

IdList ListOf(int (*query)(int, int*, int**), int id) {
  int count = 0;
  int* ids = nullptr;
  if (query(id, &count, &ids) != 0) count = 0;
  return TakeIds(count, ids);
}

IdList Neighbours(int face) {
  int count = 0;
  HostIdArray ids = nullptr, edges = nullptr;
  GetFaceNeighbours(face, &count, &ids, &edges);
  cvxMemFree(edges);
  return TakeIds(count, ids);
}

svxBndBox FaceFacetBox(int face) {
  svxBndBox box;
  cvxBndBoxInit2(&box);
  int count = 0;
  svxFacet* facets = nullptr;
  if (cvxPartInqFaceFacets(face, &count, &facets) == 0 && facets) GetFacetBndBox(&box, nullptr, count, facets);
  return box;
}

bool InBox(const svxBndBox& b, const svxPoint& p, double grow) {
  return p.x >= b.xMin - grow && p.x <= b.xMax + grow && p.y >= b.yMin - grow && p.y <= b.yMax + grow &&
         p.z >= b.zMin - grow && p.z <= b.zMax + grow;
}

bool LiesOnFace(int face, const svxBndBox& box, const svxPoint& mid, int mode) {
  if (mode == 1) {
    svxPoint on{};
    if (cvxPntProject(&mid, face, &on) != 0) return false;
    // 0.1f widened to double is slightly more than 0.1, so a distance of exactly 0.1 still counts
    // as on the face.
    return cvxPntDist(&mid, &on) < double(0.1f);
  }
  return InBox(box, mid, 1.0);
}

int ShapeFaceCount(int shape) { return int(ListOf(cvxPartInqShapeFaces, shape).size()); }

}  // namespace

void ColorFacesByCrv(int shape, IdList curves, int skipFace, int mode) {
  const IdList faces = ListOf(cvxPartInqShapeFaces, shape);
  std::vector<svxPoint> mids;
  for (int c : curves) mids.push_back(CrvPntAtRatio(c, 0.5));
  IdList pending;
  for (int f : faces) {
    if (f == skipFace) continue;
    svxBndBox box{};
    if (mode != 1) box = FaceFacetBox(f);
    int on = 0, hit = 0;
    // The search stops at the second curve, because a face with two or more has no single colour
    // to take.
    for (size_t i = 0; i < curves.size() && on < 2; ++i)
      if (LiesOnFace(f, box, mids[i], mode)) ++on, hit = curves[i];
    if (on != 1) continue;
    const Rgb rgb = RgbOf(hit);
    SetRgb(f, rgb);
    for (int g : Neighbours(f)) {
      if (ListOf(cvxPartInqFaceEdges, g).size() == 1)
        SetRgb(g, rgb);
      else if (!IsInIntVector(pending, g))
        pending.push_back(g);
    }
  }
  // This pass waits until the curve colours are set. It runs in order, so a face coloured here
  // already counts as a coloured neighbour for later ones.
  for (int p : pending) {
    const IdList around = Neighbours(p);
    if (around.empty()) continue;
    const Rgb first = RgbOf(around.front());
    bool same = true;
    for (int g : around) same = same && RgbOf(g) == first;
    if (same) SetRgb(p, first);
  }
}

void ColorFacesByCrvs(int shape, int count, const int* curves, int skipFace) {
  IdList ids;
  if (curves) ids.assign(curves, curves + (count > 0 ? count : 0));
  ColorFacesByCrv(shape, ids, skipFace, 0);
}

int ChooseTargetShape(int count, const int* curves) {
  int n = 0;
  HostIdArray shapes = nullptr;
  GetVisibleShapes(&n, &shapes);
  const IdList all = TakeIds(n, shapes);
  if (all.empty()) return 0;
  // A sole shape needs at least three faces to be taken unchecked; with fewer it must pass the
  // tests below, which accept two.
  if (all.size() == 1 && ShapeFaceCount(all.front()) > 2) return all.front();
  svxBndBox box{};
  GetEntsBndBox(count, curves, &box);
  const svxPoint centre = GetBndBoxCenter(box);
  int found = 0;
  if (cvxEntFind(&centre, 5, &found) == 0 && found) {
    int shape = 0;
    if (cvxPartInqFaceShape(found, &shape) == 0 && shape && ShapeFaceCount(shape) > 1) return shape;
  }
  IdList candidates;
  for (int s : all) {
    svxBndBox sb{};
    GetEntBndBox(s, &sb);
    if (IsBoxOverlap(sb, box, 1.0) && ShapeFaceCount(s) >= 2) candidates.push_back(s);
  }
  if (candidates.empty()) return 0;
  if (candidates.size() == 1) return candidates.front();
  int point = 0;
  // The distance query works on entities, so a temporary point stands at the centre and is erased
  // after the search.
  cvxPartPnt(&centre, &point);
  int best = 0;
  // Faces farther than this are ignored, and 0 is returned if none is nearer. On equal distances
  // the later shape wins: 4.0 then 4.0 picks the second.
  double bestDist = 100000.0;
  for (int s : candidates)
    for (int f : ListOf(cvxPartInqShapeFaces, s)) {
      double d = 0.0;
      if (cvxEntGetDistance(point, f, nullptr, nullptr, &d) == 0 && d <= bestDist) bestDist = d, best = s;
    }
  if (point) cvxPartErase(1, &point);
  return best;
}
