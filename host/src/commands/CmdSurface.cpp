// Surface family: trimmed planes from closed curves, untrimming, sheet extension and
// face-face intersection curves.
#include <algorithm>
#include <cmath>

#include <BRepAlgoAPI_Section.hxx>
#include <BRepBndLib.hxx>
#include <BRepBuilderAPI_MakeFace.hxx>
#include <BRepBuilderAPI_Sewing.hxx>
#include <BRepClass_FaceClassifier.hxx>
#include <BRepGProp.hxx>
#include <BRepTools.hxx>
#include <ElSLib.hxx>
#include <BRep_Builder.hxx>
#include <BRep_Tool.hxx>
#include <Bnd_Box.hxx>
#include <GProp_GProps.hxx>
#include <GeomConvert.hxx>
#include <GeomLib.hxx>
#include <Geom_BSplineSurface.hxx>
#include <Geom_BoundedSurface.hxx>
#include <Geom_Plane.hxx>
#include <Precision.hxx>
#include <ShapeAnalysis_FreeBounds.hxx>
#include <ShapeFix_Face.hxx>
#include <TopExp.hxx>
#include <TopExp_Explorer.hxx>
#include <TopTools_HSequenceOfShape.hxx>
#include <TopTools_IndexedMapOfShape.hxx>
#include <TopoDS.hxx>
#include <TopoDS_Wire.hxx>
#include <gp_Pln.hxx>

#include "commands/CmdKernel.h"

namespace ostrel::commands {
namespace {

using model::Id;
using model::TheStore;

// Curves within this gap of each other count as joined (mm).
constexpr double kJoinTol = 1e-3;

double PlaneArea(const TopoDS_Face& f) {
  GProp_GProps props;
  BRepGProp::SurfaceProperties(f, props);
  return props.Mass();
}

int RunTrimPlane(const CmdInput& in) {
  std::vector<Id> curves = in.Entities(1);
  in.NumberOr(6, 0.0);
  Handle(TopTools_HSequenceOfShape) edges = new TopTools_HSequenceOfShape;
  for (Id id : curves) edges->Append(EdgeOfEntity(id));
  Handle(TopTools_HSequenceOfShape) wires;
  ShapeAnalysis_FreeBounds::ConnectEdgesToWires(edges, kJoinTol, false, wires);

  struct Loop {
    TopoDS_Wire wire;
    TopoDS_Face plain;  // the loop's own face, to size and nest loops
    double area;
  };
  std::vector<Loop> loops;
  for (int i = 1; i <= wires->Length(); ++i) {
    TopoDS_Wire w = TopoDS::Wire(wires->Value(i));
    if (!BRep_Tool::IsClosed(w)) Fail(Reason::kBadValue, "the curves do not close");
    BRepBuilderAPI_MakeFace mk(w, true);
    if (!mk.IsDone()) Fail(Reason::kBadValue, "the curves do not lie in one plane");
    loops.push_back({w, mk.Face(), PlaneArea(mk.Face())});
  }
  if (loops.empty()) Fail(Reason::kNothingMade, "no closed curves");
  std::stable_sort(loops.begin(), loops.end(),
                   [](const Loop& a, const Loop& b) { return a.area > b.area; });

  // The largest loops bound faces; a loop inside one of them is a hole of it.
  struct Made {
    size_t outer;
    std::vector<size_t> holes;
  };
  std::vector<Made> faces;
  for (size_t i = 0; i < loops.size(); ++i) {
    bool placed = false;
    for (Made& m : faces) {
      gp_Pnt p = BRep_Tool::Pnt(TopExp::FirstVertex(TopoDS::Edge(
          TopExp_Explorer(loops[i].wire, TopAbs_EDGE).Current())));
      const TopoDS_Face& outer = loops[m.outer].plain;
      Handle(Geom_Surface) s = BRep_Tool::Surface(outer);
      Handle(Geom_Plane) pl = Handle(Geom_Plane)::DownCast(s);
      if (pl.IsNull()) continue;
      double u, v;
      ElSLib::Parameters(pl->Pln(), p, u, v);
      BRepClass_FaceClassifier cls(outer, gp_Pnt2d(u, v), kJoinTol);
      if (cls.State() == TopAbs_IN) {
        m.holes.push_back(i);
        placed = true;
        break;
      }
    }
    if (!placed) faces.push_back({i, {}});
  }
  model::Store& store = TheStore();
  for (const Made& m : faces) {
    TopoDS_Face made = loops[m.outer].plain;
    if (!m.holes.empty()) {
      BRepBuilderAPI_MakeFace mk(made);
      for (size_t h : m.holes) mk.Add(TopoDS::Wire(loops[h].wire.Reversed()));
      if (!mk.IsDone()) Fail(Reason::kKernelFailure, "trimmed plane");
      made = mk.Face();
    }
    ShapeFix_Face fix(made);
    fix.FixOrientation();
    fix.Perform();
    TopoDS_Shape face = CheckedShape(fix.Face(), "trimmed plane");
    store.AddShape(face);
  }
  return VX_CMD_OK;
}

// The sheet a face or edge belongs to; fails for a face of a solid.
TopoDS_Shape SheetOf(Id owner) {
  TopoDS_Shape body = ShapeOfEntity(owner);
  if (HasSolid(body)) Fail(Reason::kWrongClass, "shape " + std::to_string(owner) + " is a solid");
  return body;
}

// Rebuilds a sheet after some of its faces were replaced; the history maps every old face
// that changed to its successor.
TopoDS_Shape RebuildSheet(const TopoDS_Shape& body, const std::map<int, TopoDS_Face>& replaced,
                          const TopTools_IndexedMapOfShape& oldFaces,
                          Handle(BRepTools_History)* hist) {
  *hist = new BRepTools_History;
  if (oldFaces.Extent() == 1) {
    const TopoDS_Face& nf = replaced.begin()->second;
    (*hist)->AddModified(oldFaces(1), nf);
    return nf;
  }
  BRepBuilderAPI_Sewing sew(1e-4);
  std::vector<TopoDS_Shape> images;
  for (int i = 1; i <= oldFaces.Extent(); ++i) {
    auto it = replaced.find(i);
    images.push_back(it == replaced.end() ? oldFaces(i) : TopoDS_Shape(it->second));
    sew.Add(images.back());
  }
  sew.Perform();
  for (int i = 1; i <= oldFaces.Extent(); ++i) {
    TopoDS_Shape img = sew.IsModified(images[i - 1]) ? sew.Modified(images[i - 1]) : images[i - 1];
    if (!img.IsSame(oldFaces(i))) (*hist)->AddModified(oldFaces(i), img);
  }
  return sew.SewedShape();
}

int RunSfUntrim(const CmdInput& in) {
  Id faceId = in.Entity(1, {model::kFace});
  std::vector<Id> edgeIds = in.Entities(2, {model::kEdge});
  in.NumberOr(10, 3.0);
  in.NumberOr(11, 0.0);
  model::Store& store = TheStore();
  Id owner = store.OwnerShape(faceId);
  TopoDS_Shape body = SheetOf(owner);
  TopoDS_Face face = FaceOfEntity(faceId);
  TopTools_IndexedMapOfShape faceEdges;
  TopExp::MapShapes(face, TopAbs_EDGE, faceEdges);
  std::vector<TopoDS_Shape> listed;
  for (Id e : edgeIds) {
    TopoDS_Edge edge = EdgeOfEntity(e);
    if (!faceEdges.Contains(edge))
      Fail(Reason::kBadValue, "edge " + std::to_string(e) + " is not on face " + std::to_string(faceId));
    listed.push_back(edge);
  }
  auto holdsListed = [&](const TopoDS_Wire& w) {
    for (TopExp_Explorer x(w, TopAbs_EDGE); x.More(); x.Next())
      for (const auto& l : listed)
        if (l.IsSame(x.Current())) return true;
    return false;
  };
  TopoDS_Wire outer = BRepTools::OuterWire(face);
  std::vector<TopoDS_Wire> keptInner;
  bool innerDropped = false;
  for (TopExp_Explorer x(face, TopAbs_WIRE); x.More(); x.Next()) {
    TopoDS_Wire w = TopoDS::Wire(x.Current());
    if (w.IsSame(outer)) continue;
    if (holdsListed(w))
      innerDropped = true;
    else
      keptInner.push_back(w);
  }
  if (!innerDropped && !holdsListed(outer)) Fail(Reason::kNothingMade, "no boundary to untrim");
  TopoDS_Face nf;
  BRep_Builder b;
  if (holdsListed(outer)) {
    // The outer boundary goes back to the surface's own bounds (the face's extent where the
    // surface is unbounded).
    Handle(Geom_Surface) s = BRep_Tool::Surface(face);
    double su0, su1, sv0, sv1, fu0, fu1, fv0, fv1;
    s->Bounds(su0, su1, sv0, sv1);
    BRepTools::UVBounds(face, fu0, fu1, fv0, fv1);
    if (Precision::IsInfinite(su0) || Precision::IsInfinite(su1) || s->IsUPeriodic()) su0 = fu0, su1 = fu1;
    if (Precision::IsInfinite(sv0) || Precision::IsInfinite(sv1) || s->IsVPeriodic()) sv0 = fv0, sv1 = fv1;
    BRepBuilderAPI_MakeFace mk(s, su0, su1, sv0, sv1, Precision::Confusion());
    if (!mk.IsDone()) Fail(Reason::kKernelFailure, "untrimmed face");
    nf = mk.Face();
    for (const auto& w : keptInner) b.Add(nf, w);
    ShapeFix_Face fix(nf);
    fix.Perform();
    nf = fix.Face();
    if (face.Orientation() == TopAbs_REVERSED) nf.Reverse();
  } else {
    nf = TopoDS::Face(face.EmptyCopied());
    b.Add(nf, outer);
    for (const auto& w : keptInner) b.Add(nf, w);
  }
  model::EntPtr ent = store.Find(owner);
  int index = ent->topo->faces.FindIndex(face);
  if (index <= 0) Fail(Reason::kKernelFailure, "face not found in its shape");
  Handle(BRepTools_History) hist;
  TopoDS_Shape result = RebuildSheet(body, {{index, nf}}, ent->topo->faces, &hist);
  result = CheckedShape(result, "untrimmed sheet");
  // In place: a caller tells an untrim or extension from one that made new shapes by listing.
  ReplaceInPlace(owner, result, hist);
  return VX_CMD_OK;
}

// The parameter box of a face grown by `length` on the sides of its listed edges.
TopoDS_Face ExtendFace(const TopoDS_Face& face, const std::vector<TopoDS_Edge>& edges,
                       double length) {
  Handle(Geom_Surface) s = BRep_Tool::Surface(face);
  double u0, u1, v0, v1;
  BRepTools::UVBounds(face, u0, u1, v0, v1);
  bool grow[4] = {false, false, false, false};  // u0, u1, v0, v1
  for (const auto& e : edges) {
    double f, l;
    Handle(Geom2d_Curve) pc = BRep_Tool::CurveOnSurface(e, face, f, l);
    if (pc.IsNull()) Fail(Reason::kKernelFailure, "edge has no curve on its face");
    gp_Pnt2d uv = pc->Value((f + l) / 2);
    double d[4] = {std::abs(uv.X() - u0) / (u1 - u0), std::abs(uv.X() - u1) / (u1 - u0),
                   std::abs(uv.Y() - v0) / (v1 - v0), std::abs(uv.Y() - v1) / (v1 - v0)};
    grow[std::min_element(d, d + 4) - d] = true;
  }
  const bool analytic = Handle(Geom_BoundedSurface)::DownCast(s).IsNull();
  if (analytic) {
    // Parameters of planes and the other elementary surfaces run at a steady speed along each
    // direction, so the length converts through the first derivative.
    gp_Pnt p;
    gp_Vec du, dv;
    s->D1((u0 + u1) / 2, (v0 + v1) / 2, p, du, dv);
    double ku = du.Magnitude() > 1e-12 ? length / du.Magnitude() : 0.0;
    double kv = dv.Magnitude() > 1e-12 ? length / dv.Magnitude() : 0.0;
    if (grow[0]) u0 -= ku;
    if (grow[1]) u1 += ku;
    if (grow[2]) v0 -= kv;
    if (grow[3]) v1 += kv;
    if (s->IsUPeriodic() && u1 - u0 > s->UPeriod()) u1 = u0 + s->UPeriod();
    if (s->IsVPeriodic() && v1 - v0 > s->VPeriod()) v1 = v0 + s->VPeriod();
  } else {
    Handle(Geom_BSplineSurface) bs = GeomConvert::SurfaceToBSplineSurface(s);
    Handle(Geom_BoundedSurface) ext = bs;
    for (int side = 0; side < 4; ++side)
      if (grow[side]) GeomLib::ExtendSurfByLength(ext, length, 1, side < 2, side % 2 == 1);
    s = ext;
    double nu0, nu1, nv0, nv1;
    s->Bounds(nu0, nu1, nv0, nv1);
    if (grow[0]) u0 = nu0;
    if (grow[1]) u1 = nu1;
    if (grow[2]) v0 = nv0;
    if (grow[3]) v1 = nv1;
  }
  BRepBuilderAPI_MakeFace mk(s, u0, u1, v0, v1, Precision::Confusion());
  if (!mk.IsDone()) Fail(Reason::kKernelFailure, "extended face");
  TopoDS_Face nf = mk.Face();
  if (face.Orientation() == TopAbs_REVERSED) nf.Reverse();
  return nf;
}

int RunShellExt(const CmdInput& in) {
  std::vector<Id> edgeIds = in.Entities(2, {model::kEdge});
  double length = in.Number(3);
  in.NumberOr(20, 0.0);
  in.NumberOr(6, 0.0);
  if (!(length > 0) || length > 1e5) Fail(Reason::kBadValue, "distance " + std::to_string(length));
  model::Store& store = TheStore();
  for (const auto& [owner, ids] : GroupByOwner(edgeIds)) {
    TopoDS_Shape body = SheetOf(owner);
    model::EntPtr ent = store.Find(owner);
    std::map<int, std::vector<TopoDS_Edge>> byFace;
    for (Id e : ids) {
      TopoDS_Edge edge = EdgeOfEntity(e);
      int k = ent->topo->edgeFaces.FindIndex(edge);
      if (k <= 0 || ent->topo->edgeFaces(k).Extent() != 1)
        Fail(Reason::kBadValue, "edge " + std::to_string(e) + " is no open edge");
      byFace[ent->topo->faces.FindIndex(ent->topo->edgeFaces(k).First())].push_back(edge);
    }
    std::map<int, TopoDS_Face> replaced;
    for (const auto& [index, edges] : byFace)
      replaced[index] = ExtendFace(TopoDS::Face(ent->topo->faces(index)), edges, length);
    Handle(BRepTools_History) hist;
    TopoDS_Shape result = RebuildSheet(body, replaced, ent->topo->faces, &hist);
    result = CheckedShape(result, "extended sheet");
    ReplaceInPlace(owner, result, hist);
  }
  return VX_CMD_OK;
}

// What takes part in an intersection: a face, a shape, or a datum plane as a face sized to
// reach across the other operand.
TopoDS_Shape SectionOperand(Id id, const Bnd_Box& other) {
  model::EntPtr e = TheStore().Find(id);
  if (e->cls != model::kDatum) return ShapeOfEntity(id);
  double size = other.IsVoid() ? 1000.0 : 2.0 * std::sqrt(other.SquareExtent()) + 1.0;
  gp_Pln pln(e->frame);
  gp_Pnt c = other.IsVoid() ? e->frame.Location()
                            : gp_Pnt((other.CornerMin().XYZ() + other.CornerMax().XYZ()) / 2);
  double u, v;
  ElSLib::Parameters(pln, c, u, v);
  return BRepBuilderAPI_MakeFace(pln, u - size, u + size, v - size, v + size).Face();
}

int RunIsectCrvs(const CmdInput& in) {
  std::vector<Id> first = in.Entities(1, {model::kFace, model::kShape, model::kDatum});
  std::vector<Id> second = in.Entities(2, {model::kFace, model::kShape, model::kDatum});
  in.NumberOr(4, 1.0);
  model::Store& store = TheStore();
  int made = 0;
  for (Id a : first)
    for (Id b : second) {
      if (a == b) continue;
      Bnd_Box boxA, boxB;
      if (TheStore().Find(a)->cls != model::kDatum) BRepBndLib::Add(ShapeOfEntity(a), boxA);
      if (TheStore().Find(b)->cls != model::kDatum) BRepBndLib::Add(ShapeOfEntity(b), boxB);
      BRepAlgoAPI_Section sec(SectionOperand(a, boxB), SectionOperand(b, boxA), false);
      sec.Approximation(true);
      sec.SetRunParallel(false);
      sec.Build();
      if (!sec.IsDone() || sec.HasErrors()) Fail(Reason::kKernelFailure, "intersection");
      TopTools_IndexedMapOfShape edges;
      TopExp::MapShapes(sec.Shape(), TopAbs_EDGE, edges);
      // Section curves are one class (56) whatever their shape: callers collect them by it.
      for (int i = 1; i <= edges.Extent(); ++i) {
        store.AddCurve(TopoDS::Edge(edges(i)), model::kArc);
        ++made;
      }
    }
  return made ? VX_CMD_OK : VX_CMD_NOTHING;
}

const bool kRows = RegisterCommands({
    {"FtCrTrimPln", "surface", RunTrimPlane, "1 ent closed curves (free curves or edges); 6 num"},
    {"FtSfUntrim", "surface", RunSfUntrim, "1 ent face of a sheet; 2 ent its boundary edges; 10 num; 11 num"},
    {"CdShellExt", "surface", RunShellExt,
     "2 ent open edges of a sheet; 3 num distance (kind 2); 20 num; 6 num"},
    {"CdCvSSi", "surface", RunIsectCrvs, "1 ent faces, shapes or datums; 2 ent the same; 4 num"},
});

}  // namespace
}  // namespace ostrel::commands
