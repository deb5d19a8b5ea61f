/*
 * Turns a loose set of edges into planar faces with holes. The edges are first chained into wires,
 * and each wire gets a face of its own that serves to measure its area and to test what lies
 * inside it. Sorting by area then lets every loop look for its containers among the loops before
 * it, and the nesting depth decides whether it becomes a face or a hole. A failure at any stage
 * drops all faces and reports one reason through fault.
 */
#include "geom/Loops.h"

#include <algorithm>

#include <BRepBuilderAPI_MakeFace.hxx>
#include <BRepClass_FaceClassifier.hxx>
#include <BRepGProp.hxx>
#include <BRep_Tool.hxx>
#include <ElSLib.hxx>
#include <GProp_GProps.hxx>
#include <Geom_Plane.hxx>
#include <ShapeAnalysis_FreeBounds.hxx>
#include <ShapeFix_Face.hxx>
#include <TopExp.hxx>
#include <TopExp_Explorer.hxx>
#include <TopTools_HSequenceOfShape.hxx>
#include <TopoDS.hxx>
#include <TopoDS_Vertex.hxx>
#include <TopoDS_Wire.hxx>

namespace ostrel::geom {

const char* LoopFaultText(LoopFault f) {
  switch (f) {
    case LoopFault::kNone: return "no fault";
    case LoopFault::kNoCurve: return "no closed curves";
    case LoopFault::kOpen: return "the curves do not close";
    case LoopFault::kNotPlanar: return "the curves do not lie in one plane";
    case LoopFault::kBuild: return "the loops make no face";
  }
  return "unknown";
}

namespace {

// The members are filled in this order by a brace initialiser in FacesFromLoops, so a reordering
// here must be matched there.
struct Loop {
  TopoDS_Wire wire;
  TopoDS_Face plain;  // the loop's own face, to size and nest loops
  double area = 0;
  gp_Pnt probe;       // a point of the loop
};

double FaceArea(const TopoDS_Face& f) {
  GProp_GProps props;
  BRepGProp::SurfaceProperties(f, props);
  return props.Mass();
}

// Whether the point lies inside the loop's own face (in its plane, off its boundary).
bool Inside(const Loop& outer, const gp_Pnt& p, double tol) {
  // The plane distance is tested first because the classifier works in the plane's u, v only and
  // would accept a point hovering above the face. A point on the boundary is classified as ON, so
  // it does not count as inside.
  Handle(Geom_Plane) pl = Handle(Geom_Plane)::DownCast(BRep_Tool::Surface(outer.plain));
  if (pl.IsNull() || pl->Pln().Distance(p) > tol) return false;
  double u, v;
  ElSLib::Parameters(pl->Pln(), p, u, v);
  BRepClass_FaceClassifier cls(outer.plain, gp_Pnt2d(u, v), tol);
  return cls.State() == TopAbs_IN;
}

}  // namespace

std::vector<TopoDS_Face> FacesFromLoops(const std::vector<TopoDS_Edge>& edges, double tol,
                                        LoopFault* fault) {
  auto failWith = [&](LoopFault f) {
    if (fault) *fault = f;
    return std::vector<TopoDS_Face>{};
  };
  if (fault) *fault = LoopFault::kNone;
  Handle(TopTools_HSequenceOfShape) seq = new TopTools_HSequenceOfShape;
  for (const auto& e : edges) seq->Append(e);
  Handle(TopTools_HSequenceOfShape) wires;
  // The false flag joins ends by distance within tol, so the edges need not share vertices.
  ShapeAnalysis_FreeBounds::ConnectEdgesToWires(seq, tol, false, wires);

  std::vector<Loop> loops;
  for (int i = 1; !wires.IsNull() && i <= wires->Length(); ++i) {
    TopoDS_Wire w = TopoDS::Wire(wires->Value(i));
    if (!BRep_Tool::IsClosed(w)) return failWith(LoopFault::kOpen);
    // The true flag allows a plane only, so a closed but twisted loop fails here.
    BRepBuilderAPI_MakeFace mk(w, true);
    if (!mk.IsDone()) return failWith(LoopFault::kNotPlanar);
    Loop l{w, mk.Face(), FaceArea(mk.Face()), {}};
    // One vertex stands for the whole loop in the nesting test, which relies on the loops not
    // crossing each other.
    l.probe = BRep_Tool::Pnt(TopExp::FirstVertex(TopoDS::Edge(TopExp_Explorer(w, TopAbs_EDGE).Current())));
    loops.push_back(l);
  }
  if (loops.empty()) return failWith(LoopFault::kNoCurve);
  std::stable_sort(loops.begin(), loops.end(), [](const Loop& a, const Loop& b) { return a.area > b.area; });

  // A loop inside an even number of larger loops bounds a face; inside an odd number it is a
  // hole of the innermost loop around it (an island in a hole is a face again).
  std::vector<int> depth(loops.size(), 0), parent(loops.size(), -1);
  // Only larger loops, j < i, can contain loop i. For three nested squares of area 100, 50 and 10
  // the depths become 0, 1, 2 and the parents -1, 0, 1: the first is a face with the second as its
  // hole, and the third is a face again.
  for (size_t i = 0; i < loops.size(); ++i)
    for (size_t j = 0; j < i; ++j)
      if (Inside(loops[j], loops[i].probe, tol)) {
        ++depth[i];
        // The smallest container is the innermost one, and only that loop may take this one as a
        // hole.
        if (parent[i] < 0 || loops[j].area < loops[parent[i]].area) parent[i] = (int)j;
      }
  std::vector<TopoDS_Face> faces;
  for (size_t i = 0; i < loops.size(); ++i) {
    if (depth[i] % 2) continue;
    TopoDS_Face made = loops[i].plain;
    std::vector<size_t> holes;
    for (size_t h = 0; h < loops.size(); ++h)
      if (parent[h] == (int)i && depth[h] % 2) holes.push_back(h);
    if (!holes.empty()) {
      BRepBuilderAPI_MakeFace mk(made);
      // A hole has to run against the outer boundary, hence the reversed wire. As the chained
      // wires may come in either direction, FixOrientation below settles the final sense.
      for (size_t h : holes) mk.Add(TopoDS::Wire(loops[h].wire.Reversed()));
      if (!mk.IsDone()) return failWith(LoopFault::kBuild);
      made = mk.Face();
    }
    ShapeFix_Face fix(made);
    fix.FixOrientation();
    fix.Perform();
    faces.push_back(fix.Face());
  }
  return faces;
}

}  // namespace ostrel::geom
