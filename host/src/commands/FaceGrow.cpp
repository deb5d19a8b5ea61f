#include "model/Kernel.h"
#include "commands/FaceGrow.h"

#include <algorithm>
#include <cmath>

#include <BRepAdaptor_Curve.hxx>
#include <BRepAdaptor_Surface.hxx>
#include <BRepAlgoAPI_Fuse.hxx>
#include <BRepBuilderAPI_MakeEdge.hxx>
#include <BRepBuilderAPI_MakeFace.hxx>
#include <BRepBuilderAPI_MakePolygon.hxx>
#include <BRepBuilderAPI_MakeWire.hxx>
#include <BRepBuilderAPI_Sewing.hxx>
#include <BRepClass_FaceClassifier.hxx>
#include <BRepTools.hxx>
#include <BRep_Builder.hxx>
#include <BRep_Tool.hxx>
#include <GeomAPI_ProjectPointOnCurve.hxx>
#include <GeomConvert.hxx>
#include <GeomLib.hxx>
#include <Geom_BSplineSurface.hxx>
#include <Geom_BoundedSurface.hxx>
#include <Geom_OffsetCurve.hxx>
#include <Geom_Plane.hxx>
#include <Geom_TrimmedCurve.hxx>
#include <Precision.hxx>
#include <ShapeFix_Face.hxx>
#include <ShapeUpgrade_UnifySameDomain.hxx>
#include <TopExp.hxx>
#include <TopExp_Explorer.hxx>
#include <TopTools_ListOfShape.hxx>
#include <TopoDS.hxx>
#include <TopoDS_Wire.hxx>

#include "commands/CommandTable.h"

namespace ostrel::commands {
namespace {

// How near an old edge's middle a new edge must pass to be its image (mm).
constexpr double kImageTol = 1e-6;
// How far an untrimmed face reaches where its surface has no bound (mm).
constexpr double kUntrimReach = 1000.0;

gp_Vec SurfaceNormal(const TopoDS_Face& f, const gp_Pnt2d& uv, gp_Vec* du, gp_Vec* dv) {
  BRepAdaptor_Surface s(f, false);
  gp_Pnt p;
  s.D1(uv.X(), uv.Y(), p, *du, *dv);
  gp_Vec n = du->Crossed(*dv);
  if (n.Magnitude() < 1e-12) Fail(Reason::kKernelFailure, "the face has no normal at an edge");
  return n.Normalized();
}

// The outward normal of the face as it lies in its shape, anywhere on it.
gp_Vec FaceNormal(const TopoDS_Face& f) {
  double u0, u1, v0, v1;
  BRepTools::UVBounds(f, u0, u1, v0, v1);
  gp_Vec du, dv;
  gp_Vec n = SurfaceNormal(f, gp_Pnt2d((u0 + u1) / 2, (v0 + v1) / 2), &du, &dv);
  return f.Orientation() == TopAbs_REVERSED ? n.Reversed() : n;
}

gp_Pnt Middle(const TopoDS_Edge& e, gp_Vec* tangent = nullptr) {
  BRepAdaptor_Curve c(e);
  gp_Pnt p;
  gp_Vec t;
  c.D1((c.FirstParameter() + c.LastParameter()) / 2, p, t);
  if (tangent) *tangent = t;
  return p;
}

// The edge of face that runs through p along the tangent, null when there is none.
TopoDS_Edge EdgeThrough(const TopoDS_Face& face, const gp_Pnt& p, const gp_Vec& tangent) {
  for (TopExp_Explorer x(face, TopAbs_EDGE); x.More(); x.Next()) {
    const TopoDS_Edge& e = TopoDS::Edge(x.Current());
    if (BRep_Tool::Degenerated(e)) continue;
    double f, l;
    Handle(Geom_Curve) c = BRep_Tool::Curve(e, f, l);
    if (c.IsNull()) continue;
    GeomAPI_ProjectPointOnCurve proj(p, c, f, l);
    if (!proj.NbPoints() || proj.LowerDistance() > kImageTol) continue;
    gp_Pnt q;
    gp_Vec t;
    c->D1(proj.LowerDistanceParameter(), q, t);
    if (t.Magnitude() < 1e-12 || tangent.Magnitude() < 1e-12 || t.IsParallel(tangent, 1e-6)) return e;
  }
  return TopoDS_Edge();
}

// Where the old face's edges went: each unlisted edge to the new edge that runs through its
// middle, each listed edge to the new edge that runs through its middle moved out by length.
std::vector<std::pair<TopoDS_Edge, TopoDS_Edge>> EdgeImages(const TopoDS_Face& oldFace,
                                                            const TopoDS_Face& newFace,
                                                            const std::vector<TopoDS_Edge>& listed,
                                                            double length) {
  std::vector<std::pair<TopoDS_Edge, TopoDS_Edge>> out;
  TopTools_IndexedMapOfShape edges;
  TopExp::MapShapes(oldFace, TopAbs_EDGE, edges);
  for (int i = 1; i <= edges.Extent(); ++i) {
    const TopoDS_Edge& e = TopoDS::Edge(edges(i));
    if (BRep_Tool::Degenerated(e)) continue;
    gp_Vec t;
    gp_Pnt m = Middle(e, &t);
    const bool moved = std::any_of(listed.begin(), listed.end(), [&](const TopoDS_Edge& l) { return l.IsSame(e); });
    if (moved && length > 0) {
      BRepAdaptor_Curve c(e);
      m.Translate(OutwardAt(oldFace, e, (c.FirstParameter() + c.LastParameter()) / 2) * length);
    }
    TopoDS_Edge image = EdgeThrough(newFace, m, t);
    if (!image.IsNull()) out.push_back({e, image});
  }
  return out;
}

// The face again with the same orientation of its normal as the old one.
TopoDS_Face Oriented(TopoDS_Face nf, const TopoDS_Face& old) {
  if (FaceNormal(nf).Dot(FaceNormal(old)) < 0) nf.Reverse();
  return nf;
}

TopoDS_Face PolygonFace(const Handle(Geom_Plane)& pl, const std::vector<gp_Pnt>& pts) {
  BRepBuilderAPI_MakePolygon poly;
  for (const gp_Pnt& p : pts) poly.Add(p);
  poly.Close();
  if (!poly.IsDone()) Fail(Reason::kKernelFailure, "extension strip");
  BRepBuilderAPI_MakeFace mk(pl, poly.Wire(), true);
  if (!mk.IsDone()) Fail(Reason::kKernelFailure, "extension strip");
  return mk.Face();
}

// f united with pieces on its own surface into one face.
TopoDS_Face United(const TopoDS_Face& f, const TopTools_ListOfShape& pieces) {
  TopTools_ListOfShape args;
  args.Append(f);
  BRepAlgoAPI_Fuse fuse;
  fuse.SetArguments(args);
  fuse.SetTools(pieces);
  fuse.SetRunParallel(model::KernelParallel());
  fuse.Build();
  if (!fuse.IsDone() || fuse.HasErrors()) Fail(Reason::kKernelFailure, "face extension");
  ShapeUpgrade_UnifySameDomain unify(fuse.Shape(), true, true, false);
  unify.Build();
  TopoDS_Face grown;
  int count = 0;
  for (TopExp_Explorer x(unify.Shape(), TopAbs_FACE); x.More(); x.Next(), ++count) grown = TopoDS::Face(x.Current());
  if (count != 1) Fail(Reason::kKernelFailure, "the extension does not make one face");
  return Oriented(grown, f);
}

// The strip that one edge sweeps in the plane when it moves out by length.
TopoDS_Face Strip(const TopoDS_Face& f, const Handle(Geom_Plane)& pl, const TopoDS_Edge& e, double length) {
  BRepAdaptor_Curve c(e);
  const double a = c.FirstParameter(), b = c.LastParameter();
  const gp_Pnt pa = c.Value(a), pb = c.Value(b);
  const gp_Vec oa = OutwardAt(f, e, a) * length, ob = OutwardAt(f, e, b) * length;
  if (c.GetType() == GeomAbs_Line)
    return PolygonFace(pl, {pa, pb, pb.Translated(ob), pa.Translated(oa)});
  double f0, l0;
  Handle(Geom_Curve) base = BRep_Tool::Curve(e, f0, l0);
  const double mid = (a + b) / 2;
  gp_Pnt pm;
  gp_Vec tm;
  base->D1(mid, pm, tm);
  const gp_Dir axis = pl->Pln().Axis().Direction();
  const double sign = tm.Crossed(gp_Vec(axis)).Dot(OutwardAt(f, e, mid)) > 0 ? 1.0 : -1.0;
  Handle(Geom_Curve) trimmed = new Geom_TrimmedCurve(base, a, b);
  Handle(Geom_Curve) off = new Geom_OffsetCurve(trimmed, sign * length, axis);
  BRepBuilderAPI_MakeWire w;
  w.Add(BRepBuilderAPI_MakeEdge(trimmed).Edge());
  w.Add(BRepBuilderAPI_MakeEdge(pb, off->Value(b)).Edge());
  w.Add(BRepBuilderAPI_MakeEdge(off).Edge());
  w.Add(BRepBuilderAPI_MakeEdge(pa, off->Value(a)).Edge());
  if (!w.IsDone()) Fail(Reason::kKernelFailure, "extension strip of a curved edge");
  BRepBuilderAPI_MakeFace mk(pl, w.Wire(), true);
  if (!mk.IsDone()) Fail(Reason::kKernelFailure, "extension strip of a curved edge");
  ShapeFix_Face fix(mk.Face());
  fix.Perform();
  return fix.Face();
}

double ParamOfVertex(const TopoDS_Vertex& v, const TopoDS_Edge& e) { return BRep_Tool::Parameter(v, e); }

// A plane face grown by the union of the face, the strips of its listed edges and a mitred
// patch at each corner where two listed edges meet.
TopoDS_Face GrowPlanar(const TopoDS_Face& f, const Handle(Geom_Plane)& pl, const std::vector<TopoDS_Edge>& edges,
                       double length) {
  TopTools_ListOfShape tools;
  // Pieces on the face's plane face its way, so that they unite into one face with it.
  auto add = [&](TopoDS_Face piece) {
    if (f.Orientation() == TopAbs_REVERSED) piece.Reverse();
    tools.Append(piece);
  };
  for (const TopoDS_Edge& e : edges) add(Strip(f, pl, e, length));
  TopTools_IndexedDataMapOfShapeListOfShape corners;
  for (const TopoDS_Edge& e : edges) TopExp::MapShapesAndAncestors(e, TopAbs_VERTEX, TopAbs_EDGE, corners);
  for (int i = 1; i <= corners.Extent(); ++i) {
    if (corners(i).Extent() < 2) continue;
    const TopoDS_Vertex& v = TopoDS::Vertex(corners.FindKey(i));
    const TopoDS_Edge& e1 = TopoDS::Edge(corners(i).First());
    const TopoDS_Edge& e2 = TopoDS::Edge(corners(i).Last());
    const gp_Vec o1 = OutwardAt(f, e1, ParamOfVertex(v, e1)), o2 = OutwardAt(f, e2, ParamOfVertex(v, e2));
    const double c = o1.Dot(o2);
    if (c > 1 - 1e-9 || 1 + c < 0.05) continue;  // the strips already join, or a hairpin
    const gp_Pnt p = BRep_Tool::Pnt(v);
    const gp_Pnt m = p.Translated((o1 + o2) * (length / (1 + c)));
    add(PolygonFace(pl, {p, p.Translated(o1 * length), m, p.Translated(o2 * length)}));
  }
  return United(f, tools);
}

// True when the face's boundary runs along its parameter box (a rectangle in u and v).
bool OnParameterBox(const TopoDS_Face& f, double u0, double u1, double v0, double v1) {
  const double tu = 1e-7 * std::max(1.0, u1 - u0), tv = 1e-7 * std::max(1.0, v1 - v0);
  for (TopExp_Explorer x(BRepTools::OuterWire(f), TopAbs_EDGE); x.More(); x.Next()) {
    const TopoDS_Edge& e = TopoDS::Edge(x.Current());
    double a, b;
    Handle(Geom2d_Curve) pc = BRep_Tool::CurveOnSurface(e, f, a, b);
    if (pc.IsNull()) return false;
    for (double t : {a, (a + b) / 2, b}) {
      gp_Pnt2d p = pc->Value(t);
      const bool onU = std::abs(p.X() - u0) < tu || std::abs(p.X() - u1) < tu;
      const bool onV = std::abs(p.Y() - v0) < tv || std::abs(p.Y() - v1) < tv;
      if (!onU && !onV) return false;
    }
  }
  return true;
}

// Which sides of the parameter box the edges lie on: u0, u1, v0, v1.
void BoxSides(const TopoDS_Face& f, const std::vector<TopoDS_Edge>& edges, double u0, double u1, double v0,
              double v1, bool side[4]) {
  for (const auto& e : edges) {
    double a, b;
    Handle(Geom2d_Curve) pc = BRep_Tool::CurveOnSurface(e, f, a, b);
    if (pc.IsNull()) Fail(Reason::kKernelFailure, "edge has no curve on its face");
    gp_Pnt2d uv = pc->Value((a + b) / 2);
    double d[4] = {std::abs(uv.X() - u0) / (u1 - u0), std::abs(uv.X() - u1) / (u1 - u0),
                   std::abs(uv.Y() - v0) / (v1 - v0), std::abs(uv.Y() - v1) / (v1 - v0)};
    side[std::min_element(d, d + 4) - d] = true;
  }
}

// A face on s over the parameter box, with the holes of the old face.
TopoDS_Face BoxFace(const Handle(Geom_Surface)& s, double u0, double u1, double v0, double v1,
                    const TopoDS_Face& old, const std::vector<TopoDS_Wire>& holes) {
  BRepBuilderAPI_MakeFace mk(s, u0, u1, v0, v1, Precision::Confusion());
  if (!mk.IsDone()) Fail(Reason::kKernelFailure, "face on its parameter box");
  TopoDS_Face nf = mk.Face();
  BRep_Builder b;
  for (const auto& w : holes) b.Add(nf, w);
  if (!holes.empty()) {
    ShapeFix_Face fix(nf);
    fix.Perform();
    nf = fix.Face();
  }
  return Oriented(nf, old);
}

std::vector<TopoDS_Wire> Holes(const TopoDS_Face& f) {
  std::vector<TopoDS_Wire> out;
  TopoDS_Wire outer = BRepTools::OuterWire(f);
  for (TopExp_Explorer x(f, TopAbs_WIRE); x.More(); x.Next())
    if (!x.Current().IsSame(outer)) out.push_back(TopoDS::Wire(x.Current()));
  return out;
}

// The side of the parameter box (u0, u1, v0, v1) that the whole edge runs along, -1 for none.
int SideOf(const TopoDS_Face& f, const TopoDS_Edge& e, double u0, double u1, double v0, double v1) {
  double a, b;
  Handle(Geom2d_Curve) pc = BRep_Tool::CurveOnSurface(e, f, a, b);
  if (pc.IsNull()) return -1;
  const double tu = 1e-5 * std::max(1.0, u1 - u0), tv = 1e-5 * std::max(1.0, v1 - v0);
  const double at[4] = {u0, u1, v0, v1};
  for (int side = 0; side < 4; ++side) {
    bool along = true;
    for (double t : {a, (a + b) / 2, b}) {
      const gp_Pnt2d p = pc->Value(t);
      along = along && std::abs((side < 2 ? p.X() : p.Y()) - at[side]) < (side < 2 ? tu : tv);
    }
    if (along) return side;
  }
  return -1;
}

// A face trimmed off its parameter box (u0..v1), grown at listed edges that run along sides of
// the box: base (the face on s) united with the bands those edges sweep on s out to the bounds
// in out (u0, u1, v0, v1 moved out), and a patch where two grown sides meet. The edges' curves
// on f give the sides; s has f's parameters.
TopoDS_Face GrowOffBox(const TopoDS_Face& f, const TopoDS_Face& base, const Handle(Geom_Surface)& s,
                       const std::vector<TopoDS_Edge>& edges, const double out[4], double u0, double u1, double v0,
                       double v1) {
  TopTools_ListOfShape pieces;
  auto band = [&](double a0, double a1, double b0, double b1) {
    BRepBuilderAPI_MakeFace mk(s, a0, a1, b0, b1, Precision::Confusion());
    if (!mk.IsDone()) Fail(Reason::kKernelFailure, "extension band");
    TopoDS_Face piece = mk.Face();
    if (base.Orientation() == TopAbs_REVERSED) piece.Reverse();
    pieces.Append(piece);
  };
  struct Run {
    int side;
    double lo, hi;  // its range along the side
  };
  std::vector<Run> runs;
  for (const TopoDS_Edge& e : edges) {
    const int side = SideOf(f, e, u0, u1, v0, v1);
    if (side < 0) continue;  // the caller refuses such edges
    double a, b;
    Handle(Geom2d_Curve) pc = BRep_Tool::CurveOnSurface(e, f, a, b);
    const gp_Pnt2d p = pc->Value(a), q = pc->Value(b);
    double lo = side < 2 ? std::min(p.Y(), q.Y()) : std::min(p.X(), q.X());
    double hi = side < 2 ? std::max(p.Y(), q.Y()) : std::max(p.X(), q.X());
    // A closed edge goes all the way round.
    if (BRep_Tool::IsClosed(e) || hi - lo < 1e-12) {
      lo = side < 2 ? v0 : u0;
      hi = side < 2 ? v1 : u1;
    }
    runs.push_back({side, lo, hi});
    if (side == 0) band(out[0], u0, lo, hi);
    if (side == 1) band(u1, out[1], lo, hi);
    if (side == 2) band(lo, hi, out[2], v0);
    if (side == 3) band(lo, hi, v1, out[3]);
  }
  const double tu = 1e-7 * std::max(1.0, u1 - u0), tv = 1e-7 * std::max(1.0, v1 - v0);
  for (const Run& a : runs)
    for (const Run& b : runs) {
      if (a.side >= 2 || b.side < 2) continue;
      const double cu = a.side == 0 ? u0 : u1, cv = b.side == 2 ? v0 : v1;
      const bool meet = (std::abs(a.lo - cv) < tv || std::abs(a.hi - cv) < tv) &&
                        (std::abs(b.lo - cu) < tu || std::abs(b.hi - cu) < tu);
      if (meet)
        band(a.side == 0 ? out[0] : u1, a.side == 0 ? u0 : out[1], b.side == 2 ? out[2] : v1,
             b.side == 2 ? v0 : out[3]);
    }
  return United(base, pieces);
}

// f rebuilt on s, a larger surface with the same parameters over f's domain: the same edges,
// each given its curve on s.
TopoDS_Face OnLargerSurface(const TopoDS_Face& f, const Handle(Geom_Surface)& s) {
  TopoDS_Face nf;
  BRep_Builder b;
  b.MakeFace(nf, s, BRep_Tool::Tolerance(f));
  for (TopExp_Explorer w(f.Oriented(TopAbs_FORWARD), TopAbs_WIRE); w.More(); w.Next()) {
    for (TopExp_Explorer x(w.Current(), TopAbs_EDGE); x.More(); x.Next()) {
      const TopoDS_Edge& e = TopoDS::Edge(x.Current());
      if (BRep_Tool::IsClosed(e, f)) Fail(Reason::kBadValue, "a closed free-form face cannot be extended off its box");
      double a, c;
      Handle(Geom2d_Curve) pc = BRep_Tool::CurveOnSurface(e, f, a, c);
      if (pc.IsNull()) Fail(Reason::kKernelFailure, "edge has no curve on its face");
      b.UpdateEdge(e, pc, nf, BRep_Tool::Tolerance(e));
    }
    b.Add(nf, w.Current());
  }
  nf.Orientation(f.Orientation());
  return nf;
}

// A curved face whose boundary is its parameter box, grown by moving the sides of the listed
// edges out: elementary surfaces run on by themselves, free-form ones are extended first.
TopoDS_Face GrowOnBox(const TopoDS_Face& f, const std::vector<TopoDS_Edge>& edges, double length) {
  Handle(Geom_Surface) s = BRep_Tool::Surface(f);
  double u0, u1, v0, v1;
  BRepTools::UVBounds(f, u0, u1, v0, v1);
  const bool onBox = OnParameterBox(f, u0, u1, v0, v1);
  const bool analytic = Handle(Geom_BoundedSurface)::DownCast(s).IsNull();
  // Only sides of the box move: a hole's edge, or a trim that cuts across, has no side to move.
  for (const TopoDS_Edge& e : edges)
    if (SideOf(f, e, u0, u1, v0, v1) < 0)
      Fail(Reason::kBadValue, "an edge of a curved face that runs off its parameter box cannot be moved out");
  bool grow[4] = {false, false, false, false};
  BoxSides(f, edges, u0, u1, v0, v1, grow);
  if (analytic) {
    // Parameters of the elementary surfaces run at a steady speed along each direction, so the
    // length converts through the first derivative.
    gp_Pnt p;
    gp_Vec du, dv;
    s->D1((u0 + u1) / 2, (v0 + v1) / 2, p, du, dv);
    const double ku = du.Magnitude() > 1e-12 ? length / du.Magnitude() : 0.0;
    const double kv = dv.Magnitude() > 1e-12 ? length / dv.Magnitude() : 0.0;
    if (!onBox) {
      const double out[4] = {u0 - ku, u1 + ku, v0 - kv, v1 + kv};
      return GrowOffBox(f, f, s, edges, out, u0, u1, v0, v1);
    }
    if (grow[0]) u0 -= ku;
    if (grow[1]) u1 += ku;
    if (grow[2]) v0 -= kv;
    if (grow[3]) v1 += kv;
    if (s->IsUPeriodic() && u1 - u0 > s->UPeriod()) u1 = u0 + s->UPeriod();
    if (s->IsVPeriodic() && v1 - v0 > s->VPeriod()) v1 = v0 + s->VPeriod();
    return BoxFace(s, u0, u1, v0, v1, f, Holes(f));
  }
  Handle(Geom_BoundedSurface) ext = GeomConvert::SurfaceToBSplineSurface(s);
  for (int side = 0; side < 4; ++side)
    if (grow[side]) GeomLib::ExtendSurfByLength(ext, length, 1, side < 2, side % 2 == 1);
  double nu0, nu1, nv0, nv1;
  ext->Bounds(nu0, nu1, nv0, nv1);
  if (!onBox) {
    const double out[4] = {nu0, nu1, nv0, nv1};
    return GrowOffBox(f, OnLargerSurface(f, ext), ext, edges, out, u0, u1, v0, v1);
  }
  if (grow[0]) u0 = nu0;
  if (grow[1]) u1 = nu1;
  if (grow[2]) v0 = nv0;
  if (grow[3]) v1 = nv1;
  // The extension keeps the parameters of the old domain: the holes' curves lie on it as before.
  return BoxFace(ext, u0, u1, v0, v1, f, Holes(f));
}

// An edge that sewing cut where a neighbour's edge ends comes back as its pieces: the one that
// runs through the old edge's middle carries it on.
TopoDS_Shape PieceThrough(const TopoDS_Shape& image, const TopoDS_Shape& old) {
  if (image.IsNull() || image.ShapeType() == TopAbs_EDGE || old.ShapeType() != TopAbs_EDGE) return image;
  const gp_Pnt m = Middle(TopoDS::Edge(old));
  TopoDS_Shape best;
  double nearest = kImageTol;
  for (TopExp_Explorer x(image, TopAbs_EDGE); x.More(); x.Next()) {
    double f, l;
    Handle(Geom_Curve) c = BRep_Tool::Curve(TopoDS::Edge(x.Current()), f, l);
    if (c.IsNull()) continue;
    GeomAPI_ProjectPointOnCurve proj(m, c, f, l);
    if (proj.NbPoints() && proj.LowerDistance() <= nearest) nearest = proj.LowerDistance(), best = x.Current();
  }
  return best;
}

bool Bounded(double a, double b, bool periodic) {
  return !periodic && !Precision::IsInfinite(a) && !Precision::IsInfinite(b);
}

}  // namespace

gp_Vec OutwardAt(const TopoDS_Face& f, const TopoDS_Edge& e, double t) {
  double a, b;
  Handle(Geom2d_Curve) pc = BRep_Tool::CurveOnSurface(e, f, a, b);
  if (pc.IsNull()) Fail(Reason::kKernelFailure, "edge has no curve on its face");
  BRepAdaptor_Curve c(e);
  // Normal of the surface crossed with the edge's tangent, at a parameter of the edge.
  auto across = [&](double at, gp_Pnt2d* uv, gp_Vec* du, gp_Vec* dv) {
    *uv = pc->Value(at);
    const gp_Vec n = SurfaceNormal(f, *uv, du, dv);
    gp_Pnt q;
    gp_Vec tan;
    c.D1(at, q, tan);
    gp_Vec out = n.Crossed(tan);
    if (out.Magnitude() < 1e-12) Fail(Reason::kKernelFailure, "edge without a direction");
    return out.Normalized();
  };
  // Which side is the face's does not change along the edge: a step across its middle,
  // classified against the face's loops, tells it.
  gp_Pnt2d uv;
  gp_Vec du, dv;
  const gp_Vec mid = across((a + b) / 2, &uv, &du, &dv);
  const double aa = du.Dot(du), ab = du.Dot(dv), bb = dv.Dot(dv), det = aa * bb - ab * ab;
  if (std::abs(det) < 1e-24) Fail(Reason::kKernelFailure, "degenerate surface at an edge");
  double sign = 0;
  for (double step : {1e-4, 1e-3, 1e-2}) {
    const gp_Vec w = mid * step;
    const double r1 = du.Dot(w), r2 = dv.Dot(w);
    const gp_Pnt2d probe(uv.X() + (bb * r1 - ab * r2) / det, uv.Y() + (aa * r2 - ab * r1) / det);
    BRepClass_FaceClassifier cls(f, probe, Precision::PConfusion());
    if (cls.State() == TopAbs_IN) sign = -1;
    if (cls.State() == TopAbs_OUT) sign = 1;
    if (sign != 0) break;
  }
  if (sign == 0) Fail(Reason::kKernelFailure, "cannot tell the face's side of an edge");
  return across(t, &uv, &du, &dv) * sign;
}

FaceImage GrowFace(const TopoDS_Face& f, const std::vector<TopoDS_Edge>& edges, double length) {
  FaceImage img;
  Handle(Geom_Plane) pl = Handle(Geom_Plane)::DownCast(BRep_Tool::Surface(f));
  img.face = pl.IsNull() ? GrowOnBox(f, edges, length) : GrowPlanar(f, pl, edges, length);
  img.edges = EdgeImages(f, img.face, edges, length);
  return img;
}

bool GrowthTears(const model::ShapeOrder& faces,
                 const TopTools_IndexedDataMapOfShapeListOfShape& edgeFaces,
                 const std::map<int, std::vector<TopoDS_Edge>>& byFace) {
  // Listed edges by the vertices they touch, with their face.
  TopTools_IndexedDataMapOfShapeListOfShape listedAt;
  std::map<int, int> faceOfListed;  // index in a local map of listed edges -> face index
  TopTools_IndexedMapOfShape listed;
  for (const auto& [index, edges] : byFace)
    for (const TopoDS_Edge& e : edges) {
      faceOfListed[listed.Add(e)] = index;
      TopExp::MapShapesAndAncestors(e, TopAbs_VERTEX, TopAbs_EDGE, listedAt);
    }
  auto grownAt = [&](int faceIndex, const TopoDS_Shape& v) {
    const int k = listedAt.FindIndex(v);
    if (k <= 0) return false;
    for (TopTools_ListIteratorOfListOfShape it(listedAt(k)); it.More(); it.Next())
      if (faceOfListed[listed.FindIndex(it.Value())] == faceIndex) return true;
    return false;
  };
  for (const auto& [index, edges] : byFace) {
    const TopoDS_Face& f = TopoDS::Face(faces(index));
    TopTools_IndexedDataMapOfShapeListOfShape ownAt;
    TopExp::MapShapesAndAncestors(f, TopAbs_VERTEX, TopAbs_EDGE, ownAt);
    for (const TopoDS_Edge& e : edges) {
      TopoDS_Vertex ends[2];
      TopExp::Vertices(e, ends[0], ends[1]);
      for (const TopoDS_Vertex& v : ends) {
        if (v.IsNull()) continue;
        const gp_Vec out = OutwardAt(f, e, BRep_Tool::Parameter(v, e));
        const int k = ownAt.FindIndex(v);
        for (TopTools_ListIteratorOfListOfShape it(ownAt(k)); it.More(); it.Next()) {
          const TopoDS_Edge& i = TopoDS::Edge(it.Value());
          const int ki = edgeFaces.FindIndex(i);
          if (i.IsSame(e) || ki <= 0 || edgeFaces(ki).Extent() != 2 || BRep_Tool::Degenerated(i)) continue;
          // The inner edge's direction away from the corner: along it when it starts there.
          BRepAdaptor_Curve c(i);
          TopoDS_Vertex i0, i1;
          TopExp::Vertices(i, i0, i1);
          gp_Pnt p;
          gp_Vec d;
          const bool starts = i0.IsSame(v);
          c.D1(starts ? c.FirstParameter() : c.LastParameter(), p, d);
          if (d.Magnitude() < 1e-12) continue;
          if (!starts) d.Reverse();
          if (d.Normalized().Dot(out) > -1 + 1e-6) continue;  // the extension does not carry it on
          const TopoDS_Shape& other = edgeFaces(ki).First().IsSame(f) ? edgeFaces(ki).Last() : edgeFaces(ki).First();
          if (!grownAt(faces.FindIndex(other), v)) return true;
        }
      }
    }
  }
  return false;
}

FaceImage UntrimFace(const TopoDS_Face& f, const std::vector<TopoDS_Edge>& edges, bool* changed) {
  auto isListed = [&](const TopoDS_Shape& x) {
    return std::any_of(edges.begin(), edges.end(), [&](const TopoDS_Edge& l) { return l.IsSame(x); });
  };
  auto holdsListed = [&](const TopoDS_Wire& w) {
    for (TopExp_Explorer x(w, TopAbs_EDGE); x.More(); x.Next())
      if (isListed(x.Current())) return true;
    return false;
  };
  const TopoDS_Wire outer = BRepTools::OuterWire(f);
  std::vector<TopoDS_Wire> keptHoles;
  bool holeDropped = false;
  for (const TopoDS_Wire& w : Holes(f)) {
    if (holdsListed(w))
      holeDropped = true;
    else
      keptHoles.push_back(w);
  }
  Handle(Geom_Surface) s = BRep_Tool::Surface(f);
  double su0, su1, sv0, sv1, u0, u1, v0, v1;
  s->Bounds(su0, su1, sv0, sv1);
  BRepTools::UVBounds(f, u0, u1, v0, v1);
  // An open direction of a plane, cylinder or cone has no bound of its own: a face along its
  // parameter box reaches out as far as a part can be large.
  const bool onBox = OnParameterBox(f, u0, u1, v0, v1);
  if (onBox && !s->IsUPeriodic()) {
    if (Precision::IsInfinite(su0)) su0 = u0 - kUntrimReach;
    if (Precision::IsInfinite(su1)) su1 = u1 + kUntrimReach;
  }
  if (onBox && !s->IsVPeriodic()) {
    if (Precision::IsInfinite(sv0)) sv0 = v0 - kUntrimReach;
    if (Precision::IsInfinite(sv1)) sv1 = v1 + kUntrimReach;
  }
  const double ou0 = u0, ou1 = u1, ov0 = v0, ov1 = v1;
  const bool uBounded = Bounded(su0, su1, s->IsUPeriodic()), vBounded = Bounded(sv0, sv1, s->IsVPeriodic());
  std::vector<TopoDS_Edge> outerListed;
  int outerCount = 0;
  for (TopExp_Explorer x(outer, TopAbs_EDGE); x.More(); x.Next(), ++outerCount)
    if (isListed(x.Current())) outerListed.push_back(TopoDS::Edge(x.Current()));
  bool side[4] = {false, false, false, false};
  bool outerChanges = false;
  if (!outerListed.empty() && (uBounded || vBounded)) {
    if (onBox) {
      BoxSides(f, outerListed, u0, u1, v0, v1, side);
    } else if ((int)outerListed.size() == outerCount) {
      side[0] = side[1] = side[2] = side[3] = true;
    } else {
      Fail(Reason::kBadValue, "part of the trimmed boundary of a face off its parameter box");
    }
    if (!uBounded) side[0] = side[1] = false;
    if (!vBounded) side[2] = side[3] = false;
    const double tol = 1e-9;
    outerChanges = (side[0] && u0 > su0 + tol) || (side[1] && u1 < su1 - tol) ||
                   (side[2] && v0 > sv0 + tol) || (side[3] && v1 < sv1 - tol);
  }
  *changed = holeDropped || outerChanges;
  FaceImage img;
  if (!*changed) return img;
  if (outerChanges) {
    if (side[0]) u0 = su0;
    if (side[1]) u1 = su1;
    if (side[2]) v0 = sv0;
    if (side[3]) v1 = sv1;
    img.face = BoxFace(s, u0, u1, v0, v1, f, keptHoles);
  } else {
    TopoDS_Face nf = TopoDS::Face(f.EmptyCopied());
    BRep_Builder b;
    b.Add(nf, outer);
    for (const auto& w : keptHoles) b.Add(nf, w);
    img.face = nf;
  }
  img.edges = EdgeImages(f, img.face, {}, 0.0);
  // A listed edge of the outer boundary goes on as the edge on its side's new bound.
  if (outerChanges && onBox) {
    double nu0, nu1, nv0, nv1;
    BRepTools::UVBounds(img.face, nu0, nu1, nv0, nv1);
    TopTools_IndexedMapOfShape newEdges;
    TopExp::MapShapes(img.face, TopAbs_EDGE, newEdges);
    for (const TopoDS_Edge& e : outerListed) {
      bool was[4] = {false, false, false, false};
      BoxSides(f, {e}, ou0, ou1, ov0, ov1, was);
      for (int i = 1; i <= newEdges.Extent(); ++i) {
        const TopoDS_Edge& ne = TopoDS::Edge(newEdges(i));
        if (BRep_Tool::Degenerated(ne)) continue;
        bool now[4] = {false, false, false, false};
        BoxSides(img.face, {ne}, nu0, nu1, nv0, nv1, now);
        if (std::equal(was, was + 4, now)) {
          img.edges.push_back({e, ne});
          break;
        }
      }
    }
  }
  return img;
}

TopoDS_Shape RebuildSheet(const model::ShapeOrder& faces, const std::map<int, FaceImage>& replaced,
                          Handle(BRepTools_History)* hist) {
  *hist = new BRepTools_History;
  std::vector<TopoDS_Shape> images;
  for (int i = 1; i <= faces.Extent(); ++i) {
    auto it = replaced.find(i);
    images.push_back(it == replaced.end() ? faces(i) : TopoDS_Shape(it->second.face));
  }
  TopoDS_Shape result;
  BRepBuilderAPI_Sewing sew(1e-4);
  const bool sewn = faces.Extent() > 1;
  if (sewn) {
    for (const auto& img : images) sew.Add(img);
    sew.Perform();
    result = sew.SewedShape();
  } else {
    result = images[0];
  }
  auto final = [&](const TopoDS_Shape& x) {
    return sewn && sew.IsModifiedSubShape(x) ? sew.ModifiedSubShape(x) : x;
  };
  TopTools_IndexedMapOfShape done;
  for (int i = 1; i <= faces.Extent(); ++i) {
    const TopoDS_Shape img = final(images[i - 1]);
    if (!img.IsSame(faces(i))) (*hist)->AddModified(faces(i), img);
    auto it = replaced.find(i);
    for (TopExp_Explorer x(faces(i), TopAbs_EDGE); x.More(); x.Next()) {
      const TopoDS_Shape& e = x.Current();
      TopoDS_Shape next = e;
      if (it != replaced.end()) {
        next.Nullify();
        for (const auto& [old, image] : it->second.edges)
          if (old.IsSame(e)) next = image;
        if (next.IsNull()) continue;  // gone with this face; another face may keep it
      }
      next = PieceThrough(final(next), e);
      if (next.IsNull()) continue;
      if (!next.IsSame(e)) (*hist)->AddModified(e, next);
      done.Add(e);
    }
  }
  for (int i = 1; i <= faces.Extent(); ++i)
    for (TopExp_Explorer x(faces(i), TopAbs_EDGE); x.More(); x.Next())
      if (!done.Contains(x.Current())) (*hist)->Remove(x.Current());
  return result;
}

}  // namespace ostrel::commands
