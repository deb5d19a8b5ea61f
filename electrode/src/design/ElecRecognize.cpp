// Electrode recognition from the solids of each layer.
#include "design/ElecRecognize.h"

#include <algorithm>
#include <cerrno>
#include <climits>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "BoxRound.h"
#include "ElecBlankSize.h"
#include "ElecSettings.h"
#include "StringSort.h"
#include "VisHistory.h"
#include "design/ElecDirFrame.h"
#include "sheets/ElecViewGeometry.h"

namespace {

// Tolerance of the flat-face tests: a face thinner than this on an axis lies in a plane there.
constexpr double kFlat = 0.01;
// Boxes of an electrode's shapes that lie this close still belong to one electrode.
constexpr double kClusterGap = 1.0;
// A holder reaches this much (exclusive) beyond the body along the electrode's axis.
constexpr double kHolderMin = 24.99, kHolderMax = 35.01;

double Volume(const svxBndBox& b) { return (b.xMax - b.xMin) * (b.yMax - b.yMin) * (b.zMax - b.zMin); }

void Widen(svxBndBox& into, const svxBndBox& b) {
  into.xMin = std::min(into.xMin, b.xMin), into.xMax = std::max(into.xMax, b.xMax);
  into.yMin = std::min(into.yMin, b.yMin), into.yMax = std::max(into.yMax, b.yMax);
  into.zMin = std::min(into.zMin, b.zMin), into.zMax = std::max(into.zMax, b.zMax);
}

svxBndBox UnionOf(const std::vector<svxBndBox>& boxes) {
  svxBndBox u;
  cvxBndBoxInit2(&u);
  for (const svxBndBox& b : boxes) Widen(u, b);
  return u;
}

// The comparisons are strict, so a gap of exactly t still joins: with t = 1 a box ending at 10 and
// one starting at 11 belong together, one starting at 11.01 does not.
bool Apart(const svxBndBox& c, const svxBndBox& b, double t) {
  return c.xMin > b.xMax + t || b.xMin > c.xMax + t || c.yMin > b.yMax + t || b.yMin > c.yMax + t ||
         c.zMin > b.zMax + t || b.zMin > c.zMax + t;
}

svxBndBox ShapeBox(int id) {
  svxBndBox b;
  GetEntsBndBox(1, &id, &b, nullptr);
  return b;
}

std::vector<svxBndBox> ShapeBoxes(const IdList& ids) {
  std::vector<svxBndBox> boxes;
  boxes.reserve(ids.size());
  for (int id : ids) boxes.push_back(ShapeBox(id));
  return boxes;
}

// The group with the largest union box, from each group's shape boxes.
int LargestGroup(const std::vector<std::vector<svxBndBox>>& boxes) {
  if (boxes.empty()) return -1;
  int best = 0;
  double bestVolume = 0.0;
  for (size_t i = 0; i < boxes.size(); ++i) {
    if (boxes[i].empty()) continue;
    const double v = Volume(UnionOf(boxes[i]));
    // A strict comparison keeps the first of equal groups.
    if (v > bestVolume) best = static_cast<int>(i), bestVolume = v;
  }
  return best;
}

void Cluster(const IdList& ids, const std::vector<svxBndBox>& boxes, std::vector<IdList>& clusters,
             std::vector<std::vector<svxBndBox>>& clusterBoxes, double tol) {
  // The marks are shared with GrowBoxCluster, which sets them for each shape it adds. That way a
  // shape ends up in exactly one cluster, and the loop starts new clusters only from shapes left
  // over.
  std::vector<char> taken(ids.size(), 0);
  for (size_t i = 0; i < ids.size(); ++i) {
    if (taken[i]) continue;
    taken[i] = 1;
    svxBndBox box = boxes[i];
    IdList members{ids[i]};
    std::vector<svxBndBox> memberBoxes{boxes[i]};
    GrowBoxCluster(box, ids, boxes, taken, tol, members, memberBoxes);
    clusters.push_back(std::move(members));
    clusterBoxes.push_back(std::move(memberBoxes));
  }
}

// out holds low and high pairs in the axis order of the code, the third pair along the electrode's
// axis. The returned out[5] is the end by which shapes are compared and heights measured.
double Remapped(const svxBndBox& box, int code, double out[6]) {
  double b[6];
  BoxBounds(box, b);
  RemapBndBoxByView(b, code, out);
  return out[5];
}

// The planar faces of a shape.
IdList PlanarFaces(int shape) {
  IdList planar;
  int n = 0;
  int* faces = nullptr;
  if (cvxPartInqShapeFaces(shape, &n, &faces) != 0) {
    cvxMemFree(faces);
    return planar;
  }
  for (int i = 0; i < n; ++i) {
    svxSurface srf;
    cvxMemZero(&srf, sizeof srf);
    // A face whose surface cannot be read is left out, not treated as an error.
    if (cvxPartInqFaceSrf(faces[i], &srf) != 0) continue;
    if (srf.type == VX_SRF_PLANE) planar.push_back(faces[i]);
    cvxSurfaceFree(&srf);
  }
  cvxMemFree(faces);
  return planar;
}

// The largest flat face of the body with box P, a face lying in one of P's sides counted as
// deep as P; 0 when the body has no planar face.
int ReferenceFace(int body, const svxBndBox& P) {
  const double pLo[3] = {P.xMin, P.yMin, P.zMin}, pHi[3] = {P.xMax, P.yMax, P.zMax};
  int best = 0;
  // Starts far below zero so that a face with score 0, flat but inside the box, can still win when
  // there is no better one.
  double bestScore = -100000.0;
  for (int face : PlanarFaces(body)) {
    const svxBndBox f = FaceFacetBox(face);
    const double lo[3] = {f.xMin, f.yMin, f.zMin}, hi[3] = {f.xMax, f.yMax, f.zMax};
    double score = 1.0;
    for (int a = 0; a < 3; ++a) {
      double extent = hi[a] - lo[a];
      const bool onSide = std::fabs(lo[a] - pLo[a]) <= kFlat || std::fabs(hi[a] - pHi[a]) <= kFlat;
      // In a box 30 deep, a 10 x 10 face lying in the top side scores 10 * 10 * 30 = 3000; the
      // same face halfway down keeps its depth of about 0 and scores next to nothing. Outer faces
      // therefore win over inner ones.
      if (extent < kFlat && onSide) extent = pHi[a] - pLo[a];
      score *= extent;
    }
    if (score > bestScore) best = face, bestScore = score;
  }
  return best;
}

// The code in whose axis order the electrode is measured, from its reference face's normal.
int WorkingDirection(int face) {
  if (face == 0) return 2;
  double u[2] = {0, 0}, v[2] = {0, 0};
  svxPoint p{}, n{0, 0, 0};
  // The face is planar, so the normal at one point stands for all of it.
  if (cvxFaceParam(face, u, v) != 0 || cvxFaceEval(face, u[0], v[0], &p, &n) != 0) return 2;
  // For a unit normal, 0.99 allows a tilt of about 8 degrees from the axis. A face tilted further
  // matches no axis and falls through to 2, as a missing face does.
  if (n.z > 0.99) return 2;
  if (n.z < -0.99) return 1;
  if (n.x > 0.99) return 4;
  if (n.x < -0.99) return 3;
  if (n.y > 0.99) return 6;
  if (n.y < -0.99) return 5;
  return 2;
}

// "E07" from the layer "7", "E05" from "105", "E00" from a layer that is no number.
std::string ElecNameOfLayer(const std::string& layer) {
  // strtol sets errno only on a failure, so an old value must be cleared first. Digits before
  // other text still count: "7a" gives 7.
  errno = 0;
  long k = std::strtol(layer.c_str(), nullptr, 10);
  if (errno == ERANGE || k > INT_MAX || k < INT_MIN) k = 0;
  // Takes off 100 once and only above 100: "100" stays "E100" and "207" becomes "E107".
  if (k > 100) k -= 100;
  char name[32];
  snprintf(name, sizeof name, k < 10 ? "E0%ld" : "E%ld", k);
  return name;
}

double Centre(double a, double b) { return RoundToStep((a + b) * 0.5, 0.01); }

ElecInfo RecognizeLayer(const std::string& layer, const IdList& shapes, const std::vector<svxBndBox>& boxes,
                        double refDepth, double stepXY, double stepZ, double addXY, double addZ) {
  ElecInfo e;
  e.layer = layer;
  size_t largest = 0;
  double largestVolume = -100000.0;
  for (size_t i = 0; i < shapes.size(); ++i) {
    const double v = Volume(boxes[i]);
    if (v > largestVolume) largest = i, largestVolume = v;
  }
  // The direction comes from the largest single solid of the layer, before the shapes are
  // clustered; all later measures use this code's axis order.
  const int n = WorkingDirection(ReferenceFace(shapes[largest], boxes[largest]));

  IdList cluster = shapes;
  std::vector<svxBndBox> clusterBoxes = boxes;
  if (shapes.size() > 1) {
    std::vector<IdList> clusters;
    std::vector<std::vector<svxBndBox>> cboxes;
    // Solids more than kClusterGap apart are taken for separate groups. The one with the largest
    // union box becomes the electrode, the others are kept in otherGroups.
    Cluster(shapes, boxes, clusters, cboxes, kClusterGap);
    size_t pick = 0;
    double pickVolume = -10000000.0;
    for (size_t c = 0; c < clusters.size(); ++c) {
      const double v = Volume(UnionOf(cboxes[c]));
      if (v > pickVolume) pick = c, pickVolume = v;
    }
    for (size_t c = 0; c < clusters.size(); ++c)
      if (c != pick) e.otherGroups.push_back(clusters[c]);
    cluster = clusters[pick];
    clusterBoxes = cboxes[pick];
  }

  e.bodyIds = cluster;
  std::vector<svxBndBox> bodyBoxes = clusterBoxes;
  svxBndBox holderBox{};
  if (cluster.size() >= 2) {
    std::vector<double> ends;
    double r[6];
    for (const svxBndBox& b : clusterBoxes) ends.push_back(Remapped(b, n, r));
    std::vector<int> order;
    // The parity of the code sets the sort direction, so that the shape reaching furthest along
    // the axis comes first in either sense.
    SortIndexByValue(n % 2 != 0 ? 1 : 0, ends, order);
    if (order.size() >= 2) {
      const double reach = std::fabs(ends[order[0]] - ends[order[1]]);
      // Ends at 80 and 50 differ by 30, so the first shape is the holder and moves to jigIds. Ends
      // at 80 and 60 differ by 20, and all shapes stay in the body.
      if (reach > kHolderMin && reach < kHolderMax) {
        e.jigIds = {cluster[order[0]]};
        holderBox = clusterBoxes[order[0]];
        // The body lists are rebuilt from the second shape on, both in the same order, so that ids
        // and boxes stay matched.
        e.bodyIds.clear();
        bodyBoxes.clear();
        for (size_t k = 1; k < order.size(); ++k) {
          e.bodyIds.push_back(cluster[order[k]]);
          bodyBoxes.push_back(clusterBoxes[order[k]]);
        }
      }
    }
  }

  e.kind = 1;
  e.dir = OppositeElecDir(n);
  // Measured on the body alone, the holder already taken out.
  CalcElecStockSize(e.bodyIds, n, stepXY, stepZ, addXY, addZ, e.stockSize, e.size);

  double R[6];
  const double top = Remapped(UnionOf(bodyBoxes), n, R);
  double h = top;
  double c[6];
  // Without a holder the centre comes from the body's own box; with one, c is replaced below by
  // the holder's.
  std::copy(R, R + 6, c);
  if (!e.jigIds.empty()) {
    // The reference height lies refDepth away from the body's end, towards lower values for an
    // even code: an end at 50 with the default 15 gives 35. For an odd code the sign turns, and an
    // end at 0 gives 15. Without a holder the end itself is the height.
    h = n % 2 != 0 ? top + refDepth : top - refDepth;
    Remapped(holderBox, n, c);
  }
  // The three values are in the axis order of n, not in world X, Y, Z: two centres across the
  // axis, then the height along it.
  e.pos[0] = Centre(c[0], c[1]);
  e.pos[1] = Centre(c[2], c[3]);
  e.pos[2] = RoundToStep(h, 0.01);

  for (int body : e.bodyIds) {
    for (int face : PlanarFaces(body)) {
      double f[6];
      Remapped(FaceFacetBox(face), n, f);
      // Both bounds along the axis must lie at h, which leaves out planar faces that are tilted or
      // only touch that height. The unrounded h is used, so rounding takes nothing from the
      // tolerance.
      if (std::fabs(f[4] - h) <= kFlat && std::fabs(f[5] - h) <= kFlat) e.refFaceIds.push_back(face);
    }
  }
  e.name = ElecNameOfLayer(layer);
  return e;
}

}  // namespace

int FindLargestShapeGroup(const std::vector<IdList>& groups) {
  std::vector<std::vector<svxBndBox>> boxes;
  for (const IdList& g : groups) boxes.push_back(ShapeBoxes(g));
  return LargestGroup(boxes);
}

int GrowBoxCluster(svxBndBox& clusterBox, const IdList& ids, const std::vector<svxBndBox>& boxes,
                   std::vector<char>& taken, double tol, IdList& clusterIds,
                   std::vector<svxBndBox>& clusterBoxes) {
  // Every shape that joins widens the box, so shapes passed over before may touch it now: the
  // search starts again from the first shape, as a recursion from each new member would.
  size_t i = 0;
  // Stops at the shortest of the three lists, which run in parallel by index.
  while (i < ids.size() && i < boxes.size() && i < taken.size()) {
    if (taken[i] || Apart(clusterBox, boxes[i], tol)) {
      ++i;
      continue;
    }
    taken[i] = 1;
    clusterIds.push_back(ids[i]);
    clusterBoxes.push_back(boxes[i]);
    Widen(clusterBox, boxes[i]);
    // Take boxes along X at 0 to 10, 20.5 to 30 and 10.5 to 20 with tol 1. Starting from the
    // first, the second is passed over; the third joins and widens the box to 20, and only the new
    // search lets the second join. Each restart follows a newly taken shape, so the loop ends.
    i = 0;
  }
  return 0;
}

int ClusterShapesByBox(IdList ids, std::vector<IdList>& clusters,
                       std::vector<std::vector<svxBndBox>>& clusterBoxes, double tol) {
  Cluster(ids, ShapeBoxes(ids), clusters, clusterBoxes, tol);
  return 0;
}

int RecognizeElecs(std::vector<ElecInfo>* workpieces, std::vector<ElecInfo>& elecs, double stepXY,
                   double stepZ, double addXY, double addZ) {
  std::vector<std::string> layers;
  std::vector<IdList> groups;
  GroupShapesByLayer(true, &layers, &groups);
  // Nothing has been written to either list yet. Past this point there is at least one group, so
  // the index w is valid.
  if (groups.empty()) return 1;
  double refDepth = 15.0;
  // The depth stays 15 unless the setting supplies another.
  RegReadSettingDouble("RefDepth", refDepth);

  // Each shape is boxed once; every step below works from these boxes.
  std::vector<std::vector<svxBndBox>> boxes;
  boxes.reserve(groups.size());
  for (const IdList& g : groups) boxes.push_back(ShapeBoxes(g));
  const int w = LargestGroup(boxes);
  if (workpieces) {
    ElecInfo piece;
    piece.kind = 0;
    piece.layer = layers[w];
    piece.bodyIds = groups[w];
    workpieces->push_back(std::move(piece));
  }
  std::vector<ElecInfo> found;
  for (size_t g = 0; g < groups.size(); ++g) {
    // The workpiece's layer gives no electrode, even when the caller did not ask for the workpiece
    // record.
    if (static_cast<int>(g) == w || groups[g].empty()) continue;
    found.push_back(RecognizeLayer(layers[g], groups[g], boxes[g], refDepth, stepXY, stepZ, addXY, addZ));
  }
  // The records are gathered apart and replace the caller's list in one step at the end, so old
  // entries do not mix with new ones.
  elecs = std::move(found);
  return 0;
}
