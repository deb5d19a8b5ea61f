#include "CurveNetwork.h"

#include <algorithm>
#include <cmath>
#include <cstring>

#include "BoxPairs.h"
#include "BoxRound.h"
#include "CurveChain.h"
#include "CurveHelpers.h"
#include "CurveTest.h"
#include "PointGrid.h"

namespace {

constexpr double kChainBoxMargin = 1.0;
constexpr double kFarthestJoint = 100000.0;
// The host's boxes hold the whole curve; this keeps a pair whose gap equals the tolerance.
constexpr double kBoxSlack = 1e-6;

svxBndBox HostBox(int id) {
  svxBndBox b;
  if (cvxEntBndBox(id, &b) != 0) cvxBndBoxInit2(&b);
  return b;
}

HostIdArray NewHostArray(const IdList& ids) {
  const int bytes = static_cast<int>(ids.size() * sizeof(int));
  HostIdArray out = static_cast<HostIdArray>(cvxMemAlloc(bytes));
  cvxMemZero(out, bytes);
  std::copy(ids.begin(), ids.end(), out);
  return out;
}

// The overlap flags (0 unseen, 1 kept, -1 duplicate) in the order the decision is defined: i,
// then every j. Pairs whose boxes lie farther apart than tol are skipped, as one curve cannot
// lie on the other. An edge belongs to its solid and cannot go on its own: it is never a
// duplicate; a free curve that is the same curve as the edge goes in its place.
std::vector<int> OverlapFlags(const IdList& c, double tol) {
  const int n = static_cast<int>(c.size());
  std::vector<int> flag(n, 0);
  if (n < 2 || !(tol > 0)) return flag;
  std::vector<svxBndBox> boxes(n);
  for (int i = 0; i < n; ++i) boxes[i] = HostBox(c[i]);
  const std::vector<std::vector<int>> near = OverlapNeighbours(boxes, tol + kBoxSlack);
  std::vector<double> length(n, -1.0);
  auto lengthOf = [&](int i) {
    if (length[i] < 0) {
      length[i] = 0.0;
      cvxCrvLen(c[i], &length[i]);
    }
    return length[i];
  };
  std::vector<char> edge(n);
  for (int i = 0; i < n; ++i) edge[i] = cvxEntClassNum(c[i]) == VX_CLASS_EDGE;
  for (int i = 0; i < n; ++i) {
    for (int j : near[i]) {
      if (j == i || flag[j] == -1) continue;
      if (!IsCurveOnCurve(c[i], c[j], tol)) continue;
      int keep = j, drop = i;
      if (lengthOf(i) > lengthOf(j)) std::swap(keep, drop);
      if (edge[drop]) {
        // The edge stays; its free twin goes when it lies on the edge too.
        if (edge[keep] || !IsCurveOnCurve(c[keep], c[drop], tol)) continue;
        std::swap(keep, drop);
      }
      flag[drop] = -1;
      if (flag[keep] != -1) flag[keep] = 1;
    }
  }
  return flag;
}

}  // namespace

int MarkOverlapCrvs(IdList ids, IdList& kept, IdList& dups, double tol) {
  kept.clear();
  dups.clear();
  const std::vector<int> flag = OverlapFlags(ids, tol);
  for (size_t i = 0; i < ids.size(); ++i) (flag[i] == -1 ? dups : kept).push_back(ids[i]);
  return 0;
}

int FindOverlapCrvs(int count, const int* ids, int* keptCount, HostIdArray* kept, int* dupCount,
                    HostIdArray* dups, double tol) {
  IdList keptList, dupList;
  MarkOverlapCrvs(count > 0 ? IdList(ids, ids + count) : IdList(), keptList, dupList, tol);
  *keptCount = static_cast<int>(keptList.size());
  *dupCount = static_cast<int>(dupList.size());
  if (!keptList.empty()) *kept = NewHostArray(keptList);
  if (!dupList.empty()) *dups = NewHostArray(dupList);
  return 0;
}

double LocatePntOnCrv(int idCurve, svxPoint p, double tol) {
  svxBndBox box;
  GetEntsBndBox(1, &idCurve, &box);
  if (p.x < box.xMin - tol || p.x > box.xMax + tol || p.y < box.yMin - tol || p.y > box.yMax + tol ||
      p.z < box.zMin - tol || p.z > box.zMax + tol)
    return -1.0;
  double t = 0;
  svxPoint q{};
  if (cvxCrvPntProj(idCurve, &p, &t, &q) != 0) return -1.0;
  if (cvxPntDist(&p, &q) > tol) return -1.0;
  double length = 0;
  cvxCrvLen(idCurve, &length);
  // The projection's parameter is the fraction of the length from the start.
  if (tol > length * t) return 0.0;
  if (tol > (1 - t) * length) return 1.0;
  return t;
}

bool ChainCurvesByEnds(IdList ids, std::vector<int>& flags, IdList& chain, double tol) {
  const int n = static_cast<int>(ids.size());
  if (n < 1) return false;
  flags.assign(n, 1);
  std::vector<svxPoint> start(n, svxPoint{0, 0, 0}), end(n, svxPoint{0, 0, 0});
  // Each step needs only the curves with an end near the free end; their boxes are read when
  // they are first met.
  PointGrid grid(std::min(tol, kFarthestJoint));
  std::vector<char> readable(n, 0);
  for (int i = 0; i < n; ++i) {
    readable[i] = cvxEntEndPnt(ids[i], &start[i], &end[i]) == 0;
    if (i > 0 && readable[i]) {
      grid.Add(start[i], i);
      grid.Add(end[i], i);
    }
  }
  std::vector<svxBndBox> box(n);
  std::vector<char> boxed(n, 0);
  auto boxOf = [&](int i) -> const svxBndBox& {
    if (!boxed[i]) {
      GetEntsBndBox(1, &ids[i], &box[i]);
      boxed[i] = 1;
    }
    return box[i];
  };
  flags[0] = 0;
  const double reach = std::min(tol, kFarthestJoint);
  auto grow = [&](svxPoint free) {
    IdList side;
    if (!readable[0]) return side;
    int boxCurve = 0;
    for (int step = 0; step < n; ++step) {
      const svxBndBox current = boxOf(boxCurve);
      int best = -1;
      double bestD = kFarthestJoint;
      // The grid visits in no order; the lowest index wins a tie, as in a scan from the front.
      grid.Visit(free, reach, [&](int i) {
        if (flags[i] != 1 || !IsBoxOverlap(current, boxOf(i), kChainBoxMargin)) return;
        const double d = std::min(cvxPntDist(&free, &start[i]), cvxPntDist(&free, &end[i]));
        if (d < bestD || (d == bestD && best >= 0 && i < best)) {
          bestD = d;
          best = i;
        }
      });
      if (best < 0 || bestD > tol) break;
      flags[best] = 0;
      side.push_back(ids[best]);
      free = cvxPntDist(&free, &start[best]) > cvxPntDist(&free, &end[best]) ? start[best] : end[best];
      boxCurve = best;
    }
    return side;
  };
  const IdList back = grow(start[0]);
  const IdList forward = grow(end[0]);
  chain.assign(back.rbegin(), back.rend());
  chain.push_back(ids[0]);
  chain.insert(chain.end(), forward.begin(), forward.end());
  for (int& f : flags) f = 1 - f;
  return true;
}

int CheckClosedLoops(int count, int* ids, double tol, char mark) {
  if (count < 1 || !(tol > 0)) return 1;
  // Entities that are no curves have no ends to chain: they stay out of the chains.
  IdList curves, others;
  for (int i = 0; i < count; ++i) (IsCurveClassNum(cvxEntClassNum(ids[i])) ? curves : others).push_back(ids[i]);
  std::vector<int> sizes;
  if (!curves.empty()) BuildCurveChains(sizes, static_cast<int>(curves.size()), curves.data(), tol);
  std::copy(curves.begin(), curves.end(), ids);
  std::copy(others.begin(), others.end(), ids + curves.size());
  int result = 1;
  size_t offset = 0;
  for (int size : sizes) {
    // The chains lie one after the other: each is read where the last one ended.
    const IdList chain(curves.begin() + offset, curves.begin() + offset + size);
    offset += size;
    svxPoint s{0, 0, 0}, e{0, 0, 0};
    if (IsChainClosed(chain, &s, &e, tol)) continue;
    result = 0;
    if (!mark) continue;
    for (const svxPoint& p : {s, e}) {
      int point = 0;
      if (cvxPartPnt(&p, &point) == 0 && point) cvxEntColorSet(2, 1, &point);
    }
  }
  return result;
}

void MakeFaceEdgeCrvs(int faceCount, const int* faces, int* outCount, HostIdArray* outIds, double tol) {
  // A free curve made from an edge's record; 0 when it cannot be made.
  auto curveOfEdge = [](int edge) {
    svxCurve crv;
    std::memset(&crv, 0, sizeof crv);
    int made = 0;
    if (cvxPartInqCurve(edge, 0, &crv) == 0 && cvxPartCurve(&crv, &made) != 0) made = 0;
    cvxCurveFree(&crv);
    return made;
  };
  if (faceCount == 1) {
    int n = 0;
    int* edges = nullptr;
    if (cvxPartInqFaceEdges(faces[0], &n, &edges) != 0) {
      cvxMemFree(edges);
      n = 0;
      edges = nullptr;
    }
    for (int i = 0; i < n; ++i)
      if (const int made = curveOfEdge(edges[i])) edges[i] = made;
    *outCount = n;
    *outIds = edges;
    return;
  }
  IdList made;
  for (int f = 0; f < faceCount; ++f) {
    int n = 0;
    int* edges = nullptr;
    if (cvxPartInqFaceEdges(faces[f], &n, &edges) == 0)
      for (int i = 0; i < n; ++i)
        if (const int c = curveOfEdge(edges[i])) made.push_back(c);
    cvxMemFree(edges);
  }
  // An edge two faces share comes out twice: both copies go, leaving the patch's outline.
  const int m = static_cast<int>(made.size());
  std::vector<svxBndBox> boxes(m);
  for (int i = 0; i < m; ++i) boxes[i] = HostBox(made[i]);
  const std::vector<std::vector<int>> near = OverlapNeighbours(boxes, tol + kBoxSlack);
  std::vector<char> keep(m, 1);
  for (int i = 0; i < m; ++i)
    for (int j : near[i])
      if (IsDuplicateCrv(made[i], made[j], tol)) keep[i] = keep[j] = 0;
  IdList result;
  for (int i = 0; i < m; ++i) {
    double length = 0;
    if (keep[i]) cvxCrvLen(made[i], &length);
    if (!keep[i] || length < tol)
      cvxPartErase(1, &made[i]);
    else
      result.push_back(made[i]);
  }
  *outCount = static_cast<int>(result.size());
  *outIds = NewHostArray(result);
}
