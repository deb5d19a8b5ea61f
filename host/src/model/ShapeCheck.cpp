#include "model/ShapeCheck.h"

#include <algorithm>
#include <atomic>
#include <cmath>
#include <numeric>
#include <vector>

#include <BRepAdaptor_Surface.hxx>
#include <BRepBndLib.hxx>
#include <BRepCheck_Analyzer.hxx>
#include <BRepCheck_Face.hxx>
#include <BRepCheck_ListOfStatus.hxx>
#include <BRepCheck_Shell.hxx>
#include <BRepCheck_Solid.hxx>
#include <BRepTools.hxx>
#include <BRep_Builder.hxx>
#include <BRep_Tool.hxx>
#include <Bnd_Box.hxx>
#include <Bnd_Box2d.hxx>
#include <NCollection_IndexedDataMap.hxx>
#include <OSD_Parallel.hxx>
#include <Standard_Failure.hxx>
#include <TopExp_Explorer.hxx>
#include <TopTools_IndexedMapOfOrientedShape.hxx>
#include <TopTools_OrientedShapeMapHasher.hxx>
#include <TopoDS.hxx>
#include <TopoDS_Iterator.hxx>

namespace ostrel::model {

namespace {

// The kernel's check of a face compares every loop with every other: whether they cross, which
// lies inside which, how each is turned. Two loops whose boxes are apart (in the parameter
// plane and in space, both widened by the tolerances) can neither cross nor hold one another,
// so a face whose loops all lie in one loop (the hub, whose box holds every other box) gives
// the kernel's verdict when the hub is checked with each group of loops whose boxes touch.
struct Loop {
  TopoDS_Shape wire;
  double u0 = 0, u1 = 0, v0 = 0, v1 = 0;
  Bnd_Box box;
};

bool Overlap2d(const Loop& a, const Loop& b) {
  return a.u0 <= b.u1 && b.u0 <= a.u1 && a.v0 <= b.v1 && b.v0 <= a.v1;
}
bool Holds2d(const Loop& a, const Loop& b) {
  return a.u0 <= b.u0 && b.u1 <= a.u1 && a.v0 <= b.v0 && b.v1 <= a.v1;
}

// Loops checked together with the hub, at least.
constexpr int kLoopsPerBatch = 8;

struct Groups {
  std::vector<int> up;
  explicit Groups(int n) : up(n) { std::iota(up.begin(), up.end(), 0); }
  int Root(int i) {
    while (up[i] != i) i = up[i] = up[up[i]];
    return i;
  }
  void Join(int a, int b) { up[Root(a)] = Root(b); }
};

// Joins every two loops whose spans along a sorting axis overlap and that the test finds
// touching; a sweep, so loops spread over the face cost about their number.
template <class Lo, class Hi, class Touch>
void JoinTouching(const std::vector<int>& ids, Lo lo, Hi hi, Touch touch, Groups& g) {
  std::vector<int> order = ids;
  std::sort(order.begin(), order.end(), [&](int a, int b) { return lo(a) < lo(b); });
  std::vector<int> open;
  for (int i : order) {
    open.erase(std::remove_if(open.begin(), open.end(), [&](int j) { return hi(j) < lo(i); }), open.end());
    for (int j : open)
      if (touch(i, j)) g.Join(i, j);
    open.push_back(i);
  }
}

// The largest tolerance on the face's boundary: loops closer than it may touch.
double BoundaryTolerance(const TopoDS_Face& f) {
  double tol = BRep_Tool::Tolerance(f);
  for (TopExp_Explorer ex(f, TopAbs_EDGE); ex.More(); ex.Next())
    tol = std::max(tol, BRep_Tool::Tolerance(TopoDS::Edge(ex.Current())));
  for (TopExp_Explorer ex(f, TopAbs_VERTEX); ex.More(); ex.Next())
    tol = std::max(tol, BRep_Tool::Tolerance(TopoDS::Vertex(ex.Current())));
  return tol;
}

// Faces on the same surface with the hub and one group of loops each, in the face's own
// order; empty when the face is to be checked whole.
std::vector<TopoDS_Face> LoopGroups(const TopoDS_Face& f, int groupsFrom) {
  std::vector<Loop> loops;
  for (TopoDS_Iterator it(f); it.More(); it.Next()) {
    if (it.Value().ShapeType() != TopAbs_WIRE) return {};  // a face with loose vertices or edges
    loops.push_back(Loop{it.Value()});
  }
  const int n = (int)loops.size();
  if (n < groupsFrom) return {};
  BRepAdaptor_Surface surface(f, false);
  const double tol = 2 * BoundaryTolerance(f);
  double du = surface.UResolution(tol), dv = surface.VResolution(tol);
  if (!std::isfinite(du) || !std::isfinite(dv)) return {};
  for (Loop& l : loops) {
    Bnd_Box2d b;
    BRepTools::AddUVBounds(f, TopoDS::Wire(l.wire), b);
    if (b.IsVoid() || b.IsWhole() || b.IsOpenXmin() || b.IsOpenXmax() || b.IsOpenYmin() || b.IsOpenYmax()) return {};
    b.Get(l.u0, l.v0, l.u1, l.v1);
    BRepBndLib::Add(l.wire, l.box, false);
    if (l.box.IsVoid() || l.box.IsOpen()) return {};
  }
  int hub = 0;
  for (int i = 1; i < n; ++i)
    if ((loops[i].u1 - loops[i].u0) * (loops[i].v1 - loops[i].v0) >
        (loops[hub].u1 - loops[hub].u0) * (loops[hub].v1 - loops[hub].v0))
      hub = i;
  // Rounding in the boxes is far below the tolerances; widen by both.
  du = std::max(du, 1e-9 * (loops[hub].u1 - loops[hub].u0)) + 1e-12;
  dv = std::max(dv, 1e-9 * (loops[hub].v1 - loops[hub].v0)) + 1e-12;
  for (Loop& l : loops) {
    l.u0 -= du;
    l.u1 += du;
    l.v0 -= dv;
    l.v1 += dv;
  }
  std::vector<int> rest;
  for (int i = 0; i < n; ++i) {
    if (i == hub) continue;
    if (!Holds2d(loops[hub], loops[i])) return {};
    rest.push_back(i);
  }
  Groups g(n);
  JoinTouching(
      rest, [&](int i) { return loops[i].u0; }, [&](int i) { return loops[i].u1; },
      [&](int i, int j) { return Overlap2d(loops[i], loops[j]); }, g);
  auto xLo = [&](int i) {
    double x0, y0, z0, x1, y1, z1;
    loops[i].box.Get(x0, y0, z0, x1, y1, z1);
    return x0;
  };
  auto xHi = [&](int i) {
    double x0, y0, z0, x1, y1, z1;
    loops[i].box.Get(x0, y0, z0, x1, y1, z1);
    return x1;
  };
  JoinTouching(rest, xLo, xHi, [&](int i, int j) { return !loops[i].box.IsOut(loops[j].box); }, g);

  std::vector<std::vector<int>> members(n);
  for (int i : rest) members[g.Root(i)].push_back(i);
  // Small groups go together, so the hub's own checks repeat less; loops of different groups
  // are apart, so checking them in one face changes no verdict.
  std::vector<std::vector<int>> batches;
  for (const std::vector<int>& m : members) {
    if (m.empty()) continue;
    if (m.size() == rest.size()) return {};  // one group: nothing to gain
    if (batches.empty() || (int)batches.back().size() >= kLoopsPerBatch) batches.emplace_back();
    batches.back().insert(batches.back().end(), m.begin(), m.end());
  }
  std::vector<TopoDS_Face> parts;
  BRep_Builder b;
  for (std::vector<int>& m : batches) {
    m.push_back(hub);
    std::sort(m.begin(), m.end());
    TopoDS_Face part = TopoDS::Face(f.EmptyCopied());
    part.Infinite(f.Infinite());
    part.Orientable(f.Orientable());
    part.Closed(f.Closed());
    part.Convex(f.Convex());
    for (int i : m) b.Add(part, loops[i].wire);
    parts.push_back(part);
  }
  return parts;
}

bool Clear(const BRepCheck_ListOfStatus& l) {
  for (BRepCheck_ListIteratorOfListOfStatus it(l); it.More(); it.Next())
    if (it.Value() != BRepCheck_NoError) return false;
  return true;
}

// The result's statuses on its own shape and in every context (the context iterator leaves
// out the shape's own).
bool Clear(const Handle(BRepCheck_Result)& r, const TopoDS_Shape& s) {
  if (r->IsStatusOnShape(s) && !Clear(r->StatusOnShape(s))) return false;
  for (r->InitContextIterator(); r->MoreShapeInContext(); r->NextShapeInContext())
    if (!Clear(r->StatusOnShape())) return false;
  return true;
}

// One piece of the check. Every piece is the kernel's own: a whole analysis of a face (or a
// loop group of one, or a loose wire, edge or vertex), a face's own minimum, a shell in the
// solids that hold it, a solid.
struct Piece {
  enum Kind { kWhole, kFace, kShell, kSolid } kind;
  TopoDS_Shape shape;
  std::vector<TopoDS_Shape> solids;  // for a shell
};

bool PieceValid(const Piece& p) {
  try {
    switch (p.kind) {
      case Piece::kWhole: return BRepCheck_Analyzer(p.shape, true, false).IsValid();
      case Piece::kFace: return Clear(new BRepCheck_Face(TopoDS::Face(p.shape)), p.shape);
      case Piece::kShell: {
        Handle(BRepCheck_Shell) r = new BRepCheck_Shell(TopoDS::Shell(p.shape));
        for (const TopoDS_Shape& s : p.solids) r->InContext(s);
        return Clear(r, p.shape);
      }
      case Piece::kSolid: return Clear(new BRepCheck_Solid(TopoDS::Solid(p.shape)), p.shape);
    }
  } catch (const Standard_Failure&) {
  }
  return false;
}

struct CheckPieces {
  const std::vector<Piece>* pieces;
  std::atomic<bool>* valid;
  void operator()(int i) const {
    if (*valid && !PieceValid((*pieces)[i])) *valid = false;
  }
};

}  // namespace

bool CheckShape(const TopoDS_Shape& s, bool parallel, int groupsFrom) {
  if (s.IsNull()) return BRepCheck_Analyzer(s, true, parallel).IsValid();
  TopTools_IndexedMapOfOrientedShape faces;
  for (TopExp_Explorer ex(s, TopAbs_FACE); ex.More(); ex.Next()) faces.Add(ex.Current());
  std::vector<std::vector<TopoDS_Face>> groups(faces.Extent());
  bool grouped = false;
  for (int i = 1; i <= faces.Extent(); ++i) {
    try {
      groups[i - 1] = LoopGroups(TopoDS::Face(faces(i)), groupsFrom);
    } catch (const Standard_Failure&) {
      groups[i - 1].clear();
    }
    grouped = grouped || !groups[i - 1].empty();
  }
  // Without a face of many loops the kernel's analysis runs as it stands.
  if (!grouped) return BRepCheck_Analyzer(s, true, parallel).IsValid();

  std::vector<Piece> pieces;
  // A shell is checked on its own and in every solid that holds it, as the kernel does. Its
  // check walks the faces next to each face, which is long beside a face of many loops: it
  // goes first, so the rest runs beside it.
  NCollection_IndexedDataMap<TopoDS_Shape, std::vector<TopoDS_Shape>, TopTools_OrientedShapeMapHasher> shells;
  for (TopExp_Explorer ex(s, TopAbs_SHELL); ex.More(); ex.Next())
    if (!shells.Contains(ex.Current())) shells.Add(ex.Current(), {});
  TopTools_IndexedMapOfOrientedShape solids;
  for (TopExp_Explorer ex(s, TopAbs_SOLID); ex.More(); ex.Next()) solids.Add(ex.Current());
  for (int i = 1; i <= solids.Extent(); ++i) {
    pieces.push_back(Piece{Piece::kSolid, solids(i)});
    for (TopExp_Explorer ex(solids(i), TopAbs_SHELL); ex.More(); ex.Next()) {
      if (!shells.Contains(ex.Current())) shells.Add(ex.Current(), {});
      shells.ChangeFromKey(ex.Current()).push_back(solids(i));
    }
  }
  for (int i = 1; i <= shells.Extent(); ++i) pieces.push_back(Piece{Piece::kShell, shells.FindKey(i), shells(i)});

  for (int i = 1; i <= faces.Extent(); ++i) {
    if (groups[i - 1].empty()) {
      pieces.push_back(Piece{Piece::kWhole, faces(i)});
      continue;
    }
    pieces.push_back(Piece{Piece::kFace, faces(i)});
    for (const TopoDS_Face& part : groups[i - 1]) pieces.push_back(Piece{Piece::kWhole, part});
  }
  TopTools_IndexedMapOfOrientedShape loose;
  for (TopExp_Explorer ex(s, TopAbs_WIRE, TopAbs_FACE); ex.More(); ex.Next()) loose.Add(ex.Current());
  for (TopExp_Explorer ex(s, TopAbs_EDGE, TopAbs_WIRE); ex.More(); ex.Next()) loose.Add(ex.Current());
  for (TopExp_Explorer ex(s, TopAbs_VERTEX, TopAbs_EDGE); ex.More(); ex.Next()) loose.Add(ex.Current());
  for (int i = 1; i <= loose.Extent(); ++i) pieces.push_back(Piece{Piece::kWhole, loose(i)});
  std::atomic<bool> valid{true};
  OSD_Parallel::For(0, (int)pieces.size(), CheckPieces{&pieces, &valid}, !parallel);
  return valid;
}

}  // namespace ostrel::model
