#include "FaceGroup.h"

#include "BoxRound.h"

namespace {

constexpr double kLinkGap = 1.0;  // faces' boxes further apart on an axis share no edge
constexpr double kNearGap = 0.1;  // slack between two grown boxes
constexpr double kRound = 1e-9;   // a gap given in tenths is met although its double is not

svxBndBox WorldBox(int id) {
  svxBndBox b{};
  GetEntsBndBox(1, &id, &b, nullptr);
  return b;
}

svxBndBox Grown(svxBndBox b, double d) {
  b.xMin -= d, b.yMin -= d, b.zMin -= d;
  b.xMax += d, b.yMax += d, b.zMax += d;
  return b;
}

bool Within(const svxBndBox& a, const svxBndBox& b, double gap) {
  gap += kRound;
  return a.xMin - b.xMax <= gap && b.xMin - a.xMax <= gap && a.yMin - b.yMax <= gap && b.yMin - a.yMax <= gap &&
         a.zMin - b.zMax <= gap && b.zMin - a.zMax <= gap;
}

bool SharesEdge(int face1, int face2) {
  int n1 = 0, n2 = 0;
  int *e1 = nullptr, *e2 = nullptr;
  bool shared = false;
  if (cvxPartInqFaceEdges(face1, &n1, &e1) == 0 && cvxPartInqFaceEdges(face2, &n2, &e2) == 0 && e1 && e2)
    for (int i = 0; i < n1 && !shared; ++i)
      for (int j = 0; j < n2 && !shared; ++j) shared = e1[i] == e2[j];
  cvxMemFree(e1);
  cvxMemFree(e2);
  return shared;
}

// The breadth-first walk both groupings share; layer runs one layer from a frontier.
template <class Layer>
void Group(int count, const int* ids, EntGroups& groups, Layer layer) {
  groups.clear();
  if (count <= 0 || !ids) return;
  const IdList work(ids, ids + count);
  std::vector<bool> visited(work.size(), false);
  IdList found;
  for (size_t i = 0; i < work.size(); ++i) {
    if (visited[i]) continue;
    visited[i] = true;
    IdList group{work[i]};
    IdList frontier{work[i]};
    for (layer(frontier, work, visited, found); !found.empty(); layer(frontier, work, visited, found)) {
      group.insert(group.end(), found.begin(), found.end());
      frontier.swap(found);
    }
    groups.push_back(std::move(group));
  }
}

// A face's shape and box, the cheap half of the link test.
struct FacePlace {
  int shape = 0;
  svxBndBox box{};
};

FacePlace PlaceOf(int face) {
  FacePlace p;
  cvxPartInqFaceShape(face, &p.shape);
  p.box = WorldBox(face);
  return p;
}

bool Linked(int face1, const FacePlace& p1, int face2, const FacePlace& p2) {
  return p1.shape == p2.shape && Within(p1.box, p2.box, kLinkGap) && SharesEdge(face1, face2);
}

}  // namespace

bool IsFaceLinked(int face1, int face2) { return Linked(face1, PlaceOf(face1), face2, PlaceOf(face2)); }

void CollectLinkedFaces(const IdList& frontier, const IdList& work, std::vector<bool>& visited, IdList& found) {
  found.clear();
  // Each open position's shape and box once per layer, not once per frontier entry.
  std::vector<FacePlace> places(work.size());
  for (size_t j = 0; j < work.size(); ++j)
    if (!visited[j]) places[j] = PlaceOf(work[j]);
  for (int f : frontier) {
    const FacePlace at = PlaceOf(f);
    for (size_t j = 0; j < work.size(); ++j)
      if (!visited[j] && Linked(f, at, work[j], places[j])) {
        found.push_back(work[j]);
        visited[j] = true;
      }
  }
}

void CollectNearbyFaces(const IdList& frontier, const IdList& work, std::vector<bool>& visited, double distance,
                        IdList& found) {
  found.clear();
  // Each open position's box once per layer, not once per frontier entry.
  std::vector<svxBndBox> grown(work.size());
  for (size_t j = 0; j < work.size(); ++j)
    if (!visited[j]) grown[j] = Grown(WorldBox(work[j]), distance);
  for (int f : frontier) {
    const svxBndBox near = Grown(WorldBox(f), distance);
    for (size_t j = 0; j < work.size(); ++j)
      if (!visited[j] && Within(near, grown[j], kNearGap)) {
        found.push_back(work[j]);
        visited[j] = true;
      }
  }
}

void GroupConnectedFaces(int count, const int* ids, EntGroups& groups) {
  Group(count, ids, groups, CollectLinkedFaces);
}

void GroupNearbyFaces(int count, const int* ids, double distance, EntGroups& groups) {
  Group(count, ids, groups, [distance](const IdList& frontier, const IdList& work, std::vector<bool>& visited,
                                       IdList& found) { CollectNearbyFaces(frontier, work, visited, distance, found); });
}
