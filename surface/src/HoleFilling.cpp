// Hole filling: the inner loops of a face covered by the pieces of its enlarged face, and an
// open boundary of a set of faces closed on copies of them, all through the host's own face
// commands. The plug-in chains the edges into loops with a chaining of its own.
#include "HoleFilling.h"

#include <cmath>
#include <vector>

#include "CurveChain.h"
#include "FaceCompare.h"
#include "FaceEdge.h"
#include "HostCmd.h"
#include "PointGrid.h"
#include "SurfGlobals.h"
#include "VisHistory.h"

namespace {
// Loops close within this gap (mm); the enlarged face and the copies are divided along them.
constexpr double kLoopTol = 0.01;
}  // namespace

namespace surface {
namespace {

double Dist(const svxPoint& a, const svxPoint& b) {
  return std::sqrt((a.x - b.x) * (a.x - b.x) + (a.y - b.y) * (a.y - b.y) + (a.z - b.z) * (a.z - b.z));
}

// End points of a pool of edges, filed in a grid, so that growing a chain at a free end looks
// only at the edges that end near it. Only an edge ending within the tolerance can join, and
// with the callers' tolerance (0.01, below 1.0) such an edge's box always lies within 1.0 of the
// current edge's, so the nearest end found here is the one a scan of every free edge would find
// (the first of equal distances too).
class Chainer {
 public:
  // Cells a few tolerances wide: a look around one end reads two cells along each axis at most.
  Chainer(const IdList& pool, double tol) : pool_(pool), tol_(tol), grid_(tol > 0 ? 4 * tol : 1e-3) {
    ends_.resize(pool.size());
    free_.assign(pool.size(), 1);
    for (size_t i = 0; i < pool.size(); ++i) {
      End& e = ends_[i];
      e.ok = cvxEntEndPnt(pool[i], &e.start, &e.end) == 0;
      if (!e.ok) continue;
      grid_.Add(e.start, static_cast<int>(i));
      grid_.Add(e.end, static_cast<int>(i));
    }
  }

  bool IsFree(size_t i) const { return free_[i] != 0; }

  // The chain seeded by pool[seed]: start-side curves reversed, the seed, the end-side curves.
  IdList Grow(size_t seed) {
    free_[seed] = 0;
    std::vector<int> before, after;
    if (ends_[seed].ok) {
      GrowFrom(ends_[seed].start, seed, before);
      GrowFrom(ends_[seed].end, seed, after);
    }
    IdList chain;
    for (auto it = before.rbegin(); it != before.rend(); ++it) chain.push_back(pool_[*it]);
    chain.push_back(pool_[seed]);
    for (int i : after) chain.push_back(pool_[i]);
    return chain;
  }

 private:
  struct End {
    bool ok = false;
    svxPoint start{}, end{};
  };

  void GrowFrom(svxPoint at, size_t seed, std::vector<int>& out) {
    for (size_t added = 0; added < pool_.size(); ++added) {
      int best = -1;
      double bestDist = 100000.0;
      grid_.Visit(at, tol_, [&](int i) {
        if (!free_[i] || i == static_cast<int>(seed)) return;
        const double d = std::min(Dist(at, ends_[i].start), Dist(at, ends_[i].end));
        if (d < bestDist || (d == bestDist && i < best)) {
          bestDist = d;
          best = i;
        }
      });
      if (best < 0 || tol_ < bestDist) return;
      free_[best] = 0;
      const End& e = ends_[best];
      at = Dist(at, e.end) < Dist(at, e.start) ? e.start : e.end;
      out.push_back(best);
    }
  }

  IdList pool_;
  double tol_;
  PointGrid grid_;
  std::vector<End> ends_;
  std::vector<char> free_;
};

}  // namespace

bool OrderLoopCurves(IdList pool, std::vector<int>& flags, IdList& chain, double tol) {
  if (pool.empty()) return false;
  Chainer chainer(pool, tol);
  chain = chainer.Grow(0);
  flags.assign(pool.size(), 0);
  for (size_t i = 0; i < pool.size(); ++i) flags[i] = chainer.IsFree(i) ? 0 : 1;
  return true;
}

bool BuildCurveChains(std::vector<int>& sizes, int count, int* ids, double tol) {
  sizes.clear();
  if (count <= 0 || !ids) return false;
  const IdList pool(ids, ids + count);
  // One grid for every chain: each chain is seeded by the first edge still free, in pool order.
  Chainer chainer(pool, tol);
  int written = 0;
  for (size_t seed = 0; seed < pool.size(); ++seed) {
    if (!chainer.IsFree(seed)) continue;
    const IdList chain = chainer.Grow(seed);
    sizes.push_back(static_cast<int>(chain.size()));
    for (int id : chain) ids[written++] = id;
  }
  return !sizes.empty();
}

}  // namespace surface

void ColorEntity(int id, int color) { SetFacesColor(IdList{id}, color); }

namespace {

const char kHistoryName[] = "홀 메우기";

IdList NewSince(int count, int cls) {
  int n = 0;
  int* ids = nullptr;
  cvxEntNewList(count, cls, &n, &ids);
  return TakeIds(n, ids);
}

IdList FaceEdges(int face) {
  int n = 0;
  int* ids = nullptr;
  const bool read = cvxPartInqFaceEdges(face, &n, &ids) == 0;
  return TakeIds(read ? n : 0, ids);
}

// The edges of chain k of a chain set, or none.
IdList Chain(int k, const std::vector<int>& sizes, const IdList& ids) {
  IdList out;
  if (GetChainIds(k, out, sizes, ids.data()) != 0) out.clear();
  return out;
}

void Erase(int id) { cvxPartErase(1, &id); }

// Enlarges the face into an untrimmed one, divides that along the hole edges and erases its
// outer piece (the one with the most edges), so that the patches over the holes stay. True
// when the division left two faces or more.
bool EnlargeAndDivide(int face, const IdList& holeEdges) {
  HostCmdInput enlarge("CdFaceEnlarge");
  enlarge.Entity(1, face);
  enlarge.Number(2, 1.0);
  enlarge.Number(9, 0.0, 2);
  enlarge.Number(8, 0.0);
  enlarge.Exec();
  const int count = enlarge.StartCount();
  const IdList made = NewSince(count, VX_CLASS_FACE);
  if (made.empty()) return false;
  HostCmdInput divide("FtDivFcsToCvs");
  divide.Entity(1, made[0]);
  divide.Entities(2, static_cast<int>(holeEdges.size()), holeEdges.data());
  for (int field : {20, 5, 40, 12, 25}) divide.Number(field, 0.0);
  divide.Exec();
  const IdList pieces = NewSince(count, VX_CLASS_FACE);
  if (pieces.size() == 1) {
    Erase(pieces[0]);  // nothing usable came of the division: the enlarged face goes
    return false;
  }
  if (pieces.empty()) return false;
  int outer = pieces[0];
  size_t most = 0;
  for (int p : pieces) {
    const size_t n = FaceEdges(p).size();
    if (n > most) most = n, outer = p;
  }
  Erase(outer);
  return true;
}

// Every inner loop of the face filled; chain 0, holding the first edge the host lists, is the
// outer boundary. True when something was filled.
bool FillInnerLoops(int face) {
  IdList edges = FaceEdges(face);
  std::vector<int> sizes;
  surface::BuildCurveChains(sizes, static_cast<int>(edges.size()), edges.data(), kLoopTol);
  if (sizes.size() < 2) return false;
  const IdList holes(edges.begin() + sizes[0], edges.end());
  return EnlargeAndDivide(face, holes);
}

// The hole loop of the picked edge, on the first of its faces where that loop is not the
// face's longest; false when the edge bounds only outer loops.
bool FillHoleOfEdge(int edge) {
  int n = 0;
  int* faces = nullptr;
  const bool read = cvxPartInqEdgeFaces(edge, &n, &faces) == 0;
  for (int face : TakeIds(read ? n : 0, faces)) {
    IdList edges = FaceEdges(face);
    std::vector<int> sizes;
    surface::BuildCurveChains(sizes, static_cast<int>(edges.size()), edges.data(), kLoopTol);
    int hole = -1, longest = -1;
    double longestLength = -1.0;
    for (int k = 0; k < static_cast<int>(sizes.size()); ++k) {
      const IdList chain = Chain(k, sizes, edges);
      if (chain.empty()) continue;
      if (IsInIntVector(chain, edge)) hole = k;
      double length = 0.0;
      for (int id : chain) {
        double l = 0.0;
        if (cvxCrvLen(id, &l) == 0) length += l;
      }
      if (length > longestLength) longestLength = length, longest = k;
    }
    if (hole >= 0 && hole != longest) return EnlargeAndDivide(face, Chain(hole, sizes, edges));
  }
  return false;
}

bool SameEnd(const svxPoint& a, const svxPoint& b) {
  return std::abs(a.x - b.x) <= kLoopTol && std::abs(a.y - b.y) <= kLoopTol && std::abs(a.z - b.z) <= kLoopTol;
}

// The chain of the copy's open edges that holds an edge with the picked edge's ends.
IdList HoleLoop(int shape, const svxPoint& a, const svxPoint& b) {
  int n = 0;
  int* all = nullptr;
  const bool read = cvxPartInqShapeEdges(shape, &n, &all) == 0;
  IdList open;
  for (int e : TakeIds(read ? n : 0, all)) {
    int nf = 0;
    int* faces = nullptr;
    cvxPartInqEdgeFaces(e, &nf, &faces);
    cvxMemFree(faces);
    if (nf <= 1) open.push_back(e);
  }
  if (open.empty()) return {};
  std::vector<int> sizes;
  surface::BuildCurveChains(sizes, static_cast<int>(open.size()), open.data(), kLoopTol);
  for (int k = 0; k < static_cast<int>(sizes.size()); ++k) {
    const IdList chain = Chain(k, sizes, open);
    for (int e : chain) {
      svxPoint p1{}, p2{};
      if (cvxEntEndPnt(e, &p1, &p2) != 0) continue;
      if ((SameEnd(a, p1) && SameEnd(b, p2)) || (SameEnd(a, p2) && SameEnd(b, p1))) return chain;
    }
  }
  return {};
}

IdList CurvesOfEdges(const IdList& edges) {
  IdList curves;
  for (int e : edges) {
    svxCurve crv{};
    if (cvxPartInqEdgeCrv(e, &crv) != 0) continue;
    int id = 0;
    if (cvxPartCurve(&crv, &id) == 0 && id) curves.push_back(id);
    cvxCurveFree(&crv);
  }
  return curves;
}

// The faces made since the count that repeat a picked face go; the others are the patches and
// get the marking colour. True when there was a new face.
bool KeepPatches(int count, const IdList& picked) {
  const IdList made = NewSince(count, VX_CLASS_FACE);
  std::vector<FaceCmpInfo> old = BuildFaceRecords(picked);
  std::vector<FaceCmpInfo> fresh = BuildFaceRecords(made);
  int color = 0;
  cvxDispColorGet(2, &color);
  for (const FaceCmpInfo& f : fresh) {
    bool repeats = false;
    for (size_t i = 0; i < old.size() && !repeats; ++i) repeats = IsSameFace(f, old[i], kSameFaceTol);
    if (repeats)
      Erase(f.faceId);
    else
      ColorEntity(f.faceId, color);
  }
  ReleaseFaceRecords(old);
  ReleaseFaceRecords(fresh);
  return !made.empty();
}

// Closes the open boundary that holds the picked edge on copies of the faces. True when a
// copy's division made a new face.
bool FillOpenBoundary(const IdList& faces, int edge) {
  const int copiesCount = cvxOpCount();
  const int facesCount = cvxOpCount();
  HostCmdInput copy("CdAllCopy");
  copy.Entities(2, static_cast<int>(faces.size()), faces.data());
  copy.Record(38, svxData{});
  copy.Number(46, 0.0);
  copy.Exec();
  const IdList copies = NewSince(copiesCount, VX_CLASS_SHAPE);
  if (copies.empty()) return false;
  svxPoint a{}, b{};
  cvxEntEndPnt(edge, &a, &b);
  bool filled = false;
  for (int shape : copies) {
    const IdList loop = HoleLoop(shape, a, b);
    if (loop.empty()) continue;  // no such boundary here: the copy stays as made
    const IdList curves = CurvesOfEdges(loop);
    HostCmdInput simplify("CdSimplifyEdg");
    simplify.Entities(1, static_cast<int>(loop.size()), loop.data());
    if (simplify.Exec() != 0) {
      Erase(shape);
    } else {
      int n = 0;
      int* copyFaces = nullptr;
      const bool read = cvxPartInqShapeFaces(shape, &n, &copyFaces) == 0;
      for (int f : TakeIds(read ? n : 0, copyFaces)) {
        HostCmdInput divide("FtDivFcsToCvs");
        divide.Entity(1, f);
        divide.Entities(2, static_cast<int>(curves.size()), curves.data());
        for (int field : {20, 5, 40, 25}) divide.Number(field, 0.0);
        divide.Number(12, 1.0);
        divide.Exec();
      }
      filled = KeepPatches(facesCount, faces) || filled;
    }
    if (!curves.empty()) cvxPartErase(static_cast<int>(curves.size()), curves.data());
  }
  return filled;
}

IdList PickedFaces(int idData, int field, bool* read) {
  int n = 0;
  int* ids = nullptr;
  *read = cvxDataGetEnts(idData, field, &n, &ids) == 0;
  return TakeIds(*read ? n : 0, ids);
}

// The undo bundle and the display switch around one run.
class RunScope {
 public:
  RunScope() {
    cvxUndoBundleStart();
    cvxDispState(0, &kept_);
  }
  ~RunScope() {
    cvxDispState(1, kept_);
    cvxUndoBundleEnd();
  }
  RunScope(const RunScope&) = delete;
  RunScope& operator=(const RunScope&) = delete;

 private:
  int kept_ = 1;
};

bool FillAcrossBoundary(int idData, int facesField, int edgeField) {
  bool read = false;
  const IdList faces = PickedFaces(idData, facesField, &read);
  int edge = 0;
  if (!read || faces.empty() || cvxDataGetEnt(idData, edgeField, &edge) != 0 || edge == 0) return false;
  return FillOpenBoundary(faces, edge);
}

}  // namespace

extern "C" int KvHoleFilling(int idData) {
  bool read = false;
  const IdList faces = PickedFaces(idData, 1, &read);
  if (!read) return 0;
  RunScope run;
  for (int face : faces) FillInnerLoops(face);
  return 0;
}

extern "C" int KvHoleFilling2(int idData) {
  RunScope run;
  FillAcrossBoundary(idData, 1, 2);
  return 0;
}

extern "C" int KvFillingHole(int idData) {
  RunScope run;
  bool filled = false;
  if (VgKvFillingHoleType == 0) {
    int edge = 0;
    if (cvxDataGetEnt(idData, 2, &edge) == 0 && edge != 0) filled = FillHoleOfEdge(edge);
  } else if (VgKvFillingHoleType == 1) {
    bool read = false;
    for (int face : PickedFaces(idData, 3, &read)) filled = FillInnerLoops(face) || filled;
  } else {
    filled = FillAcrossBoundary(idData, 3, 4);
  }
  if (filled) RenameLastHistory(kHistoryName);
  return filled ? 0 : 1;
}

extern "C" int KvFillingHoleCb(char*, int field, int) {
  if (field == 2) cvxCmdMacro("[vxSendEvtOpt,-3,0,1,2]", 0);
  return 0;
}
