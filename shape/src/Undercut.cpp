// Undercut detection: candidate faces, the ray phase over a window of faces sorted by xmin,
// the undercut records, their grouping and one block per group.
#include "Undercut.h"

#include <algorithm>
#include <cfloat>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <unordered_map>
#include <unordered_set>

#include "BoxRound.h"
#include "FaceEdge.h"
#include "StringSort.h"

namespace {

constexpr double kPi = 3.14159265359;
// The wall angle of a face whose normal turns over it.
constexpr double kTurning = DBL_MAX;
// The wall angle of a face none of whose samples could be evaluated.
constexpr double kNoSample = -360.0;
// Faces meshed finer than this are not shot through: rays cost the most of the whole search.
constexpr int kMaxFacets = 200;
// Rays start far above any product and run straight down.
constexpr double kRayTop = 1000000.0;
// A ray is tried on a face whose box, widened by this, holds it in x and y.
constexpr double kRayBoxMargin = 0.01;
// A ray looks for a face's next crossing this far below its last one.
constexpr double kCrossingStep = 1e-4;
// No face of a product is crossed more often by one vertical ray.
constexpr int kMaxCrossings = 16;
// The box of a key face starts as its first hit point grown by this on every axis.
constexpr double kHitGrow = 0.1;
// A key face whose own rays found it at least this often takes its whole face box.
constexpr double kCoveredShare = 0.8;
// The mark left on the input faces of a search that made blocks.
constexpr unsigned char kUndercutMark = 75;
// Undercut faces, the interior faces and the blocks take this colour.
constexpr int kUndercutColor = 2;

IdList FaceEdges(int face) {
  int n = 0;
  int* ids = nullptr;
  if (cvxPartInqFaceEdges(face, &n, &ids) != 0) return TakeIds(0, ids);
  return TakeIds(n, ids);
}

void AddOnce(IdList& list, std::unordered_set<int>& seen, int id) {
  if (seen.insert(id).second) list.push_back(id);
}

// The angle between the surface normal and +Z, in degrees, less 90.
bool SampleAngle(const svxSurface& s, double u, double v, double* value) {
  svxPoint p, n;
  if (cvxSrfEval(&s, u, v, &p, &n) != 0) return false;
  const svxPoint z{0, 0, 1};
  *value = cvxVecAngle(&n, &z) * 180.0 / kPi - 90.0;
  return true;
}

// A face taking part in the search: its id and its box from its facets.
struct Candidate {
  int face;
  svxBndBox box;
  bool curved = false;  // may be crossed more than once by one ray
};

// Every crossing of a vertical ray with a face, from the top down. A plane is crossed once; a
// curved face, such as the wall of a round hole through a side wall, may be crossed twice.
std::vector<svxPoint> Crossings(const Candidate& cand, const svxRay& ray) {
  std::vector<svxPoint> out;
  svxRay r = ray;
  for (int i = 0; i < kMaxCrossings; ++i) {
    svxPoint p;
    if (cvxIsectRayFace(cand.face, 1, &r, &p, 0) != 0) break;
    if (!out.empty() && !(p.z < out.back().z)) break;
    out.push_back(p);
    if (!cand.curved) break;
    r.origin = {p.x, p.y, p.z - kCrossingStep};
  }
  return out;
}

bool IsCurved(int face) {
  svxSurface srf;
  if (cvxPartInqFaceSrf(face, &srf) != 0) return true;
  const bool plane = srf.type == VX_SRF_PLANE;
  cvxSurfaceFree(&srf);
  return !plane;
}

// One face hit second from the top by rays that crossed four or more faces.
struct UndercutFace {
  int face;
  IdList hitFaces;  // the faces hit further down, from the third hit to the last but one
  std::unordered_set<int> hitSeen;
  svxBndBox box;
  int facetCount = 0;    // the key face's triangles, once its own rays found it
  int coveredCount = 0;  // how many of its own triangles did
};

// A face of the grouping: what its block must cover and which faces orient the block.
struct FaceInfo {
  int face = 0;
  int source = -1;  // the UndercutFace it comes from
  IdList edges;     // sorted
  svxBndBox box;
  bool open = true;
  IdList faces;
};

struct Hit {
  int face;
  svxPoint p;
};

// Records by shared edge and by source, so that a group grows without scanning every record
// for every member; both lists are in record order, as the growth visits them.
struct GroupIndex {
  std::unordered_map<int, std::vector<int>> byEdge;
  std::vector<std::vector<int>> bySource;
};

GroupIndex IndexRecords(const std::vector<FaceInfo>& recs, int sources) {
  GroupIndex idx;
  idx.bySource.resize(sources);
  for (int r = 0; r < static_cast<int>(recs.size()); ++r) {
    for (int e : recs[r].edges) {
      std::vector<int>& list = idx.byEdge[e];
      if (list.empty() || list.back() != r) list.push_back(r);
    }
    idx.bySource[recs[r].source].push_back(r);
  }
  return idx;
}

// The records that share an edge id with record a, in record order.
std::vector<int> SharingRecords(int a, const std::vector<FaceInfo>& recs, const GroupIndex& idx) {
  std::vector<int> out;
  for (int e : recs[a].edges) {
    auto it = idx.byEdge.find(e);
    if (it != idx.byEdge.end()) out.insert(out.end(), it->second.begin(), it->second.end());
  }
  std::sort(out.begin(), out.end());
  out.erase(std::unique(out.begin(), out.end()), out.end());
  return out;
}

// Grows the group from record start: every open record that shares an edge with a member
// joins, closed, and then every open record of that record's source joins and grows in turn.
// The growth runs on an explicit stack in the order a recursion would take, so that a product
// with thousands of undercut faces cannot overflow the call stack.
int GroupUndercutFaces(int start, std::vector<FaceInfo>& recs, const GroupIndex& idx, IdList& group) {
  struct Level {
    std::vector<int> sharing;  // records sharing an edge with this level's record
    size_t nextSharing = 0;
    int joined = -1;           // the sharing record whose source is being gathered
    size_t nextSame = 0;
  };
  std::vector<Level> stack;
  stack.push_back({SharingRecords(start, recs, idx)});
  while (!stack.empty()) {
    Level& level = stack.back();
    if (level.joined >= 0) {
      const std::vector<int>& same = idx.bySource[recs[level.joined].source];
      while (level.nextSame < same.size() && !recs[same[level.nextSame]].open) ++level.nextSame;
      if (level.nextSame < same.size()) {
        const int m = same[level.nextSame++];
        recs[m].open = false;
        group.push_back(m);
        stack.push_back({SharingRecords(m, recs, idx)});  // level is no longer valid
        continue;
      }
      level.joined = -1;
    }
    while (level.nextSharing < level.sharing.size() && !recs[level.sharing[level.nextSharing]].open)
      ++level.nextSharing;
    if (level.nextSharing == level.sharing.size()) {
      stack.pop_back();
      continue;
    }
    const int f = level.sharing[level.nextSharing++];
    group.push_back(f);
    recs[f].open = false;
    level.joined = f;
    level.nextSame = 0;
  }
  return 0;
}

void MarkInputFaces(int count, const int* faces) {
  for (int i = 0; i < count; ++i) {
    svxFaceAt at;
    std::memset(&at, 0, sizeof at);
    if (cvxPartInqFaceAt(faces[i], &at) != 0) continue;
    at.mark = kUndercutMark;
    cvxPartSetFaceAt(1, &faces[i], &at);
  }
}

// The point of the block's second face at the middle of its parameter ranges.
svxPoint AnchorOf(int block) {
  svxPoint anchor{0, 0, 0};
  int n = 0;
  int* ids = nullptr;
  if (cvxPartInqShapeFaces(block, &n, &ids) != 0) n = 0;
  const IdList faces = TakeIds(n, ids);
  if (faces.size() < 2) return anchor;
  double u[2] = {0, 0}, v[2] = {0, 0};
  if (cvxFaceParam(faces[1], u, v) == 0)
    cvxFaceEval(faces[1], (u[0] + u[1]) * 0.5, (v[0] + v[1]) * 0.5, &anchor, nullptr);
  return anchor;
}

}  // namespace

void SortFaceKeys(int count, const double* values, int* index) {
  std::vector<int> order;
  SortIndexByValue(1, std::vector<double>(values, values + count), order);
  std::copy(order.begin(), order.end(), index);
}

void SortIndexByValueDesc(const std::vector<double>& values, std::vector<int>& out) {
  out.clear();
  SortIndexByValue(0, values, out);
}

void ExtendBndBox(const svxBndBox& box, svxBndBox& target) {
  target.xMin = std::min(target.xMin, box.xMin);
  target.xMax = std::max(target.xMax, box.xMax);
  target.yMin = std::min(target.yMin, box.yMin);
  target.yMax = std::max(target.yMax, box.yMax);
  target.zMin = std::min(target.zMin, box.zMin);
  target.zMax = std::max(target.zMax, box.zMax);
}

void SetEntFacesColor(int id) { SetFacesColor({id}, kUndercutColor); }

int MakeUndercutBlock(const IdList& faces, double topZ, const char* name, int* block) {
  *block = 0;
  svxMatrix frame;
  cvxMatInit(&frame);
  svxBndBox box;
  GetMinVolumeBox(static_cast<int>(faces.size()), faces.data(), &frame, &box);
  int datum = 0;
  if (cvxPartDatum(&frame, &datum) != 0 || datum == 0) return 1;
  svxMatrix inverse;
  cvxMatInvert(&frame, &inverse);
  svxPoint centre{(box.xMin + box.xMax) * 0.5, (box.yMin + box.yMax) * 0.5, (box.zMin + topZ) * 0.5};
  TransformPnt(&inverse, &centre);
  svxBoxRec rec;
  std::memset(&rec, 0, sizeof rec);
  rec.idRef = datum;
  rec.centre = centre;
  rec.len[0] = box.xMax - box.xMin;
  rec.len[1] = box.yMax - box.yMin;
  rec.len[2] = topZ - box.zMin;
  std::snprintf(rec.name, sizeof rec.name, "%s", name);
  const int rc = cvxPartBox(&rec, block);
  cvxPartErase(1, &datum);
  return rc;
}

extern "C" double EvalFaceSurface(int face, double tol) {
  svxSurface s;
  std::memset(&s, 0, sizeof s);
  if (cvxPartInqFaceSrf(face, &s) != 0) return kNoSample;
  double result = kNoSample;
  if (s.type == VX_SRF_FREE) {
    double value;
    if (SampleAngle(s, s.uMin, s.vMin, &value)) result = value;
  } else {
    const double du = (s.uMax - s.uMin) * 0.25, dv = (s.vMax - s.vMin) * 0.25;
    double ref = 0.0;
    bool haveRef = SampleAngle(s, s.uMin + du, s.vMin + dv, &ref);
    bool any = false;
    for (int i = 1; i <= 3 && result != kTurning; ++i)
      for (int j = 1; j <= 3; ++j) {
        double value;
        if (!SampleAngle(s, s.uMin + i * du, s.vMin + j * dv, &value)) continue;
        if (!haveRef) ref = value, haveRef = true;  // the first sample that could be had
        if (std::fabs(value - ref) > tol) {
          result = kTurning;
          break;
        }
        result = any ? std::max(result, std::fabs(value)) : std::fabs(value);
        any = true;
      }
  }
  cvxSurfaceFree(&s);
  return result;
}

extern "C" int FindUndercutFaces(int faceCount, const int* faces, double tol, int* count, int** blocks,
                                 svxPoint** anchors) {
  // 1. Candidates: faces parallel to the pull direction take no further part.
  std::vector<Candidate> cands;
  for (int i = 0; i < faceCount; ++i) {
    if (!(std::fabs(EvalFaceSurface(faces[i], 0.01)) >= tol)) continue;
    Candidate c{faces[i], {}, IsCurved(faces[i])};
    GetEntsBndBox(1, &faces[i], &c.box, nullptr);
    cands.push_back(c);
  }
  const int k = static_cast<int>(cands.size());

  // 2. Order by xmin.
  std::vector<double> xmins(k);
  for (int i = 0; i < k; ++i) xmins[i] = cands[i].box.xMin;
  std::vector<int> order(k);
  SortFaceKeys(k, xmins.data(), order.data());
  auto at = [&](int pos) -> const Candidate& { return cands[order[pos]]; };

  // 3. Rays.
  std::vector<UndercutFace> undercuts;
  std::unordered_map<int, int> undercutOf;  // key face -> its record
  IdList interior;
  std::unordered_set<int> interiorSeen;
  std::unordered_map<int, IdList> edgesOf;  // a candidate's edges, read at its first hit
  int s = 0;
  for (int i = 0; i < k; ++i) {
    const Candidate& f = at(i);
    while (s < i - 1 && f.box.xMin > at(s).box.xMax) ++s;
    cvxProgress(15 + (65 * i) / k);
    int e = i + 1;
    while (e < k && at(e).box.xMin <= f.box.xMax) ++e;

    int triCount = 0;
    svxFacet* facets = nullptr;
    if (cvxPartInqFaceFacets(f.face, &triCount, &facets) != 0) triCount = 0;
    if (triCount > kMaxFacets) triCount = 0;
    for (int t = 0; t < triCount; ++t) {
      const svxFacet& tri = facets[t];
      const svxPoint c{(tri.p[0].x + tri.p[1].x + tri.p[2].x) / 3.0, (tri.p[0].y + tri.p[1].y + tri.p[2].y) / 3.0,
                       (tri.p[0].z + tri.p[1].z + tri.p[2].z) / 3.0};
      const svxRay ray{{c.x, c.y, kRayTop}, {0, 0, -1.0}};
      std::vector<Hit> hits;
      for (int g = s; g < e; ++g) {
        const Candidate& cand = at(g);
        if (c.x < cand.box.xMin - kRayBoxMargin || c.x > cand.box.xMax + kRayBoxMargin ||
            c.y < cand.box.yMin - kRayBoxMargin || c.y > cand.box.yMax + kRayBoxMargin)
          continue;
        for (const svxPoint& p : Crossings(cand, ray)) {
          auto known = edgesOf.find(cand.face);
          if (known == edgesOf.end()) known = edgesOf.emplace(cand.face, FaceEdges(cand.face)).first;
          const IdList& edges = known->second;
          if (std::any_of(edges.begin(), edges.end(), [&](int edge) { return cvxPntIsOn(&p, edge) != 0; }))
            continue;
          hits.push_back({cand.face, p});
        }
      }
      const int h = static_cast<int>(hits.size());
      if (h < 4) continue;
      std::vector<double> zs(h);
      for (int j = 0; j < h; ++j) zs[j] = hits[j].p.z;
      std::vector<int> byZ;
      SortIndexByValueDesc(zs, byZ);
      for (int j = 1; j <= h - 2; ++j) AddOnce(interior, interiorSeen, hits[byZ[j]].face);

      const Hit& key = hits[byZ[1]];
      auto known = undercutOf.find(key.face);
      if (known == undercutOf.end()) {
        UndercutFace u{key.face, {}, {}, {}};
        u.box = {key.p.x - kHitGrow, key.p.x + kHitGrow, key.p.y - kHitGrow,
                 key.p.y + kHitGrow, key.p.z - kHitGrow, key.p.z + kHitGrow};
        known = undercutOf.emplace(key.face, static_cast<int>(undercuts.size())).first;
        undercuts.push_back(std::move(u));
      } else {
        cvxBndBoxAdd(&undercuts[known->second].box, &key.p);
      }
      UndercutFace& u = undercuts[known->second];
      for (int j = 2; j <= h - 2; ++j) AddOnce(u.hitFaces, u.hitSeen, hits[byZ[j]].face);
      if (f.face == key.face) {
        ++u.coveredCount;
        u.facetCount = triCount;
      }
    }
    cvxMemFree(facets);
  }
  cvxProgress(80);

  // 5. Records for grouping.
  std::unordered_map<int, svxBndBox> faceBox;
  for (const Candidate& c : cands) faceBox.emplace(c.face, c.box);
  std::vector<FaceInfo> recs;
  for (int r = 0; r < static_cast<int>(undercuts.size()); ++r) {
    const UndercutFace& u = undercuts[r];
    FaceInfo key;
    key.source = r;
    key.edges = FaceEdges(u.face);
    if (u.facetCount * kCoveredShare > u.coveredCount) {
      key.box = u.box;
    } else {
      key.box = faceBox.at(u.face);
      key.faces = {u.face};
    }
    recs.push_back(std::move(key));
    for (int g : u.hitFaces) {
      FaceInfo below;
      below.source = r;
      below.edges = FaceEdges(g);
      below.box = faceBox.at(g);
      below.faces = {g};
      recs.push_back(std::move(below));
    }
  }
  for (FaceInfo& rec : recs) std::sort(rec.edges.begin(), rec.edges.end());

  // 6. Groups.
  const GroupIndex idx = IndexRecords(recs, static_cast<int>(undercuts.size()));
  std::vector<IdList> groups;
  for (int i = 0; i < static_cast<int>(recs.size()); ++i) {
    if (!recs[i].open) continue;
    IdList group{i};
    recs[i].open = false;
    GroupUndercutFaces(i, recs, idx, group);
    for (int m : idx.bySource[recs[i].source]) {
      if (!recs[m].open) continue;
      recs[m].open = false;
      group.push_back(m);
      GroupUndercutFaces(m, recs, idx, group);
    }
    groups.push_back(std::move(group));
  }

  // 7. Blocks.
  IdList made;
  std::vector<svxPoint> points;
  int number = 1;
  for (const IdList& group : groups) {
    svxBndBox box;
    cvxBndBoxInit2(&box);
    IdList blockFaces;
    for (int r : group) {
      ExtendBndBox(recs[r].box, box);
      blockFaces.insert(blockFaces.end(), recs[r].faces.begin(), recs[r].faces.end());
    }
    char name[32];
    std::snprintf(name, sizeof name, "Undercut %d", number);
    int block = 0;
    if (MakeUndercutBlock(blockFaces, box.zMax, name, &block) != 0 || block == 0) continue;
    ++number;
    made.push_back(block);
    points.push_back(AnchorOf(block));
    SetEntFacesColor(block);
  }
  cvxProgress(95);

  // 9. The faces between the outer crossings.
  if (!interior.empty()) cvxEntColorSet(kUndercutColor, static_cast<int>(interior.size()), interior.data());

  // 10. Hand out.
  if (!made.empty()) {
    const int n = static_cast<int>(made.size());
    *blocks = static_cast<int*>(cvxMemAlloc(n * static_cast<int>(sizeof(int))));
    *anchors = static_cast<svxPoint*>(cvxMemAlloc(n * static_cast<int>(sizeof(svxPoint))));
    std::copy(made.begin(), made.end(), *blocks);
    std::copy(points.begin(), points.end(), *anchors);
    MarkInputFaces(faceCount, faces);
  }
  *count = static_cast<int>(made.size());
  cvxProgress(-1);
  return 0;
}
