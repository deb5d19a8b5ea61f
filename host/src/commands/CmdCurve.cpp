// Curve family: joining touching curves into one, a tangent blend between two curve ends, and
// curves projected onto a face or a datum plane.
#include <algorithm>
#include <cmath>
#include <vector>

#include <BRepAdaptor_Curve.hxx>
#include <BRepAlgoAPI_Common.hxx>
#include <BRepBuilderAPI_MakeEdge.hxx>
#include <BRepLib_FindSurface.hxx>
#include <BRepOffsetAPI_NormalProjection.hxx>
#include <BRepProj_Projection.hxx>
#include <BRepTools_WireExplorer.hxx>
#include <BRep_Tool.hxx>
#include <GCPnts_AbscissaPoint.hxx>
#include <GC_MakeArcOfCircle.hxx>
#include <GeomConvert.hxx>
#include <GeomConvert_CompCurveToBSplineCurve.hxx>
#include <GeomProjLib.hxx>
#include <Geom_BSplineCurve.hxx>
#include <Geom_BezierCurve.hxx>
#include <Geom_Plane.hxx>
#include <Geom_TrimmedCurve.hxx>
#include <ShapeAnalysis_FreeBounds.hxx>
#include <TColgp_Array1OfPnt.hxx>
#include <TopExp.hxx>
#include <TopExp_Explorer.hxx>
#include <TopTools_HSequenceOfShape.hxx>
#include <TopoDS.hxx>
#include <TopoDS_Vertex.hxx>
#include <TopoDS_Wire.hxx>

#include "commands/CmdKernel.h"
#include "ostrel/bridge.h"

namespace ostrel::commands {
namespace {

using model::Id;
using model::TheStore;

// Curve ends closer than this touch (mm): the host's working tolerance.
constexpr double kTouch = 0.01;
// Shorter pieces are no curves (mm).
constexpr double kShortest = 1e-7;

double LengthOf(const TopoDS_Edge& e) {
  BRepAdaptor_Curve c(e);
  return GCPnts_AbscissaPoint::Length(c);
}

// The edge's curve as it runs along the edge (reversed for a reversed edge), trimmed to it.
Handle(Geom_TrimmedCurve) OrientedCurve(const TopoDS_Edge& e) {
  double f = 0, l = 0;
  Handle(Geom_Curve) c = BRep_Tool::Curve(e, f, l);
  if (c.IsNull()) Fail(Reason::kWrongKind, "an edge without a 3D curve");
  Handle(Geom_TrimmedCurve) t = new Geom_TrimmedCurve(c, f, l);
  if (e.Orientation() == TopAbs_REVERSED) t->Reverse();
  return t;
}

// A free edge of the curve that an edge lies on, running the edge's way.
TopoDS_Edge FreeEdge(const TopoDS_Edge& e) {
  Handle(Geom_TrimmedCurve) t = OrientedCurve(e);
  return BRepBuilderAPI_MakeEdge(t, t->FirstParameter(), t->LastParameter()).Edge();
}

// The edges of the wire in chain order, each oriented the wire's way.
std::vector<TopoDS_Edge> ChainOrder(const TopoDS_Wire& w) {
  std::vector<TopoDS_Edge> out;
  for (BRepTools_WireExplorer ex(w); ex.More(); ex.Next()) out.push_back(ex.Current());
  return out;
}

// When every edge is a straight line running one way along the line from the chain's start to
// its end: those two ends.
bool StraightChain(const std::vector<TopoDS_Edge>& chain, gp_Pnt* from, gp_Pnt* to) {
  *from = BRep_Tool::Pnt(TopExp::FirstVertex(chain.front(), true));
  *to = BRep_Tool::Pnt(TopExp::LastVertex(chain.back(), true));
  if (from->Distance(*to) < kShortest) return false;
  const gp_Dir dir(gp_Vec(*from, *to));
  auto offLine = [&](const gp_Pnt& p) { return gp_Vec(*from, p).Crossed(gp_Vec(dir)).Magnitude() > kTouch; };
  for (const TopoDS_Edge& e : chain) {
    if (BRepAdaptor_Curve(e).GetType() != GeomAbs_Line) return false;
    const gp_Pnt a = BRep_Tool::Pnt(TopExp::FirstVertex(e, true));
    const gp_Pnt b = BRep_Tool::Pnt(TopExp::LastVertex(e, true));
    if (offLine(a) || offLine(b) || gp_Vec(a, b).Dot(gp_Vec(dir)) < 0) return false;
  }
  return true;
}

// When every edge lies on one circle: that circle, else none.
bool OneCircle(const std::vector<TopoDS_Edge>& chain, gp_Circ* circ) {
  for (size_t i = 0; i < chain.size(); ++i) {
    BRepAdaptor_Curve c(chain[i]);
    if (c.GetType() != GeomAbs_Circle) return false;
    const gp_Circ ci = c.Circle();
    if (i == 0) {
      *circ = ci;
      continue;
    }
    if (ci.Location().Distance(circ->Location()) > kTouch || std::fabs(ci.Radius() - circ->Radius()) > kTouch ||
        !ci.Axis().IsParallel(circ->Axis(), 1e-6))
      return false;
  }
  return true;
}

// The chain on one circle as one arc from its start to its end through its middle (the whole
// circle when it closes).
TopoDS_Edge ArcOfChain(const std::vector<TopoDS_Edge>& chain, const gp_Circ& circ) {
  const gp_Pnt from = BRep_Tool::Pnt(TopExp::FirstVertex(chain.front(), true));
  const gp_Pnt to = BRep_Tool::Pnt(TopExp::LastVertex(chain.back(), true));
  if (from.Distance(to) <= kTouch) return BRepBuilderAPI_MakeEdge(circ).Edge();
  // A point inside the chain that is neither end: the middle of the longest piece.
  size_t longest = 0;
  for (size_t i = 1; i < chain.size(); ++i)
    if (LengthOf(chain[i]) > LengthOf(chain[longest])) longest = i;
  BRepAdaptor_Curve mid(chain[longest]);
  const gp_Pnt through = mid.Value((mid.FirstParameter() + mid.LastParameter()) / 2);
  GC_MakeArcOfCircle mk(from, through, to);
  if (!mk.IsDone()) Fail(Reason::kKernelFailure, "joined arc");
  return BRepBuilderAPI_MakeEdge(mk.Value()).Edge();
}

// The chain as one B-spline curve (kinks stay as they are).
TopoDS_Edge JoinedCurve(const std::vector<TopoDS_Edge>& chain) {
  Handle(Geom_BSplineCurve) first = GeomConvert::CurveToBSplineCurve(OrientedCurve(chain[0]));
  GeomConvert_CompCurveToBSplineCurve joined(first);
  for (size_t i = 1; i < chain.size(); ++i) {
    Handle(Geom_BSplineCurve) next = GeomConvert::CurveToBSplineCurve(OrientedCurve(chain[i]));
    if (!joined.Add(next, kTouch, true)) Fail(Reason::kBadValue, "the curves do not join end to end");
  }
  Handle(Geom_BSplineCurve) c = joined.BSplineCurve();
  BRepBuilderAPI_MakeEdge mk(c, c->FirstParameter(), c->LastParameter());
  if (!mk.IsDone()) Fail(Reason::kKernelFailure, "joined curve");
  return mk.Edge();
}

int RunCvConcat(const CmdInput& in) {
  std::vector<Id> ids = in.Entities(1);
  in.NumberOr(10, 0.0);
  in.NumberOr(11, 0.0);
  std::vector<Id> unique;
  for (Id id : ids)
    if (std::find(unique.begin(), unique.end(), id) == unique.end()) unique.push_back(id);
  Handle(TopTools_HSequenceOfShape) edges = new TopTools_HSequenceOfShape;
  for (Id id : unique) edges->Append(EdgeOfEntity(id));
  Handle(TopTools_HSequenceOfShape) wires;
  ShapeAnalysis_FreeBounds::ConnectEdgesToWires(edges, kTouch, false, wires);
  if (wires.IsNull() || wires->Length() != 1) Fail(Reason::kBadValue, "the curves do not form one chain");
  const std::vector<TopoDS_Edge> chain = ChainOrder(TopoDS::Wire(wires->Value(1)));
  if (chain.size() != unique.size()) Fail(Reason::kBadValue, "the curves do not form one chain");
  gp_Pnt from, to;
  gp_Circ circ;
  const TopoDS_Edge made = StraightChain(chain, &from, &to) ? BRepBuilderAPI_MakeEdge(from, to).Edge()
                           : OneCircle(chain, &circ)        ? ArcOfChain(chain, circ)
                                                            : JoinedCurve(chain);
  model::Store& store = TheStore();
  // The joined curve looks like the first curve of the group: its line attributes and layer.
  const model::EntPtr seed = store.Find(unique.front());
  const Id joined = store.AddCurve(made);
  store.Update(joined, [&](model::Entity& e) {
    e.record = seed->record;
    e.layer = seed->layer;
  });
  // The pieces are used up; edges stay with their shapes.
  for (Id id : unique)
    if (model::IsCurveClass(store.Find(id)->cls)) store.Erase(id);
  return VX_CMD_OK;
}

// One picked end of a curve: the point, and the direction pointing away from the curve there.
struct PickedEnd {
  gp_Pnt p;
  gp_Vec out;
};

PickedEnd EndOfPick(const CmdInput& in, int field) {
  const Id id = in.Entity(field);
  const svxData& rec = in.Values(field).front();
  BRepAdaptor_Curve c(EdgeOfEntity(id));
  const double f = c.FirstParameter(), l = c.LastParameter();
  // The pick names its end by the curve parameter; a pick without one by the point.
  bool atStart;
  if (rec.isPick) {
    atStart = std::fabs(rec.crvParam - f) <= std::fabs(rec.crvParam - l);
  } else {
    svxPoint pp{};
    if (!in.PickPoint(field, &pp)) Fail(Reason::kMissingField, "field " + std::to_string(field) + ": pick point");
    const gp_Pnt q(pp.x, pp.y, pp.z);
    atStart = q.Distance(c.Value(f)) <= q.Distance(c.Value(l));
  }
  gp_Pnt p;
  gp_Vec d;
  c.D1(atStart ? f : l, p, d);
  if (d.Magnitude() < kShortest) Fail(Reason::kBadValue, "the curve has no direction at its end");
  d.Normalize();
  return {p, atStart ? -d : d};
}

int RunBlend2Crvs(const CmdInput& in) {
  const PickedEnd a = EndOfPick(in, 1);
  const PickedEnd b = EndOfPick(in, 2);
  const double gap = a.p.Distance(b.p);
  if (gap < kShortest) Fail(Reason::kNothingMade, "the ends meet already");
  // A cubic leaving a along its direction and arriving at b against b's outward direction:
  // tangent-continuous at both ends.
  TColgp_Array1OfPnt poles(1, 4);
  poles(1) = a.p;
  poles(2) = a.p.Translated(a.out * (gap / 3));
  poles(3) = b.p.Translated(b.out * (gap / 3));
  poles(4) = b.p;
  Handle(Geom_BezierCurve) bezier = new Geom_BezierCurve(poles);
  Handle(Geom_BSplineCurve) c = GeomConvert::CurveToBSplineCurve(bezier);
  TheStore().AddCurve(BRepBuilderAPI_MakeEdge(c).Edge());
  return VX_CMD_OK;
}

// The projection direction of field 2 when one is given.
bool Direction(const CmdInput& in, gp_Dir* dir) {
  if (!in.Has(2)) return false;
  const svxData& d = in.Values(2).front();
  const svxPoint v = d.isDirection ? d.dir : d.isPoint ? d.pnt : svxPoint{0, 0, 0};
  if (std::sqrt(v.x * v.x + v.y * v.y + v.z * v.z) < kShortest)
    Fail(Reason::kBadValue, "field 2: no direction");
  *dir = gp_Dir(v.x, v.y, v.z);
  return true;
}

bool IsPlanar(const TopoDS_Face& f) {
  return !Handle(Geom_Plane)::DownCast(BRep_Tool::Surface(f)).IsNull();
}

// A curve lying in a plane that holds dir is seen edge-on: every point of it lands on the line
// where its plane meets the target plane. Its projection is the segment it covers there; the
// kernel's would run there and back (a circle as a flat loop twice its length). True when the
// curve is seen so, with the segment in out (null when it collapses to a point).
bool EdgeOnSegment(const Handle(Geom_TrimmedCurve)& t, const TopoDS_Edge& e, const gp_Ax2& plane,
                   const gp_Dir& dir, TopoDS_Edge* out) {
  if (BRepAdaptor_Curve(e).GetType() == GeomAbs_Line) return false;
  BRepLib_FindSurface find(e, 1e-7, true);
  if (!find.Found()) return false;
  Handle(Geom_Plane) own = Handle(Geom_Plane)::DownCast(find.Surface());
  if (own.IsNull()) return false;
  const gp_Dir nq = own->Position().Direction().Transformed(find.Location().Transformation());
  const gp_Vec np(plane.Direction());
  const double across = gp_Vec(dir).Dot(np);
  if (std::fabs(gp_Vec(nq).Dot(gp_Vec(dir))) > 1e-9 || std::fabs(across) < 1e-9) return false;
  const gp_Vec line = gp_Vec(nq).Crossed(np);
  if (line.Magnitude() < 1e-9) return false;
  const gp_Vec u = line.Normalized();
  const gp_Pnt o = plane.Location();
  auto onPlane = [&](const gp_Pnt& p) {
    return p.Translated(gp_Vec(dir) * (-gp_Vec(o, p).Dot(np) / across));
  };
  // The place along the line of a curve point's projection.
  auto along = [&](double par) { return gp_Vec(onPlane(t->Value(par)).XYZ()).Dot(u); };
  const double f = t->FirstParameter(), l = t->LastParameter();
  constexpr int kSamples = 256;
  int lo = 0, hi = 0;
  std::vector<double> v(kSamples + 1);
  for (int i = 0; i <= kSamples; ++i) {
    v[i] = along(f + (l - f) * i / kSamples);
    if (v[i] < v[lo]) lo = i;
    if (v[i] > v[hi]) hi = i;
  }
  // Each extreme refined within its neighbours' span by golden-section search.
  auto refine = [&](int i, double sign) {
    double a = f + (l - f) * std::max(0, i - 1) / kSamples, b = f + (l - f) * std::min(kSamples, i + 1) / kSamples;
    const double g = (std::sqrt(5.0) - 1) / 2;
    for (int k = 0; k < 200 && b - a > 1e-15 * (1 + std::fabs(a)); ++k) {
      const double c = b - g * (b - a), d = a + g * (b - a);
      if (sign * along(c) > sign * along(d))
        b = d;
      else
        a = c;
    }
    const double m = (a + b) / 2;
    const double best = sign * along(m) > sign * v[i] ? m : f + (l - f) * i / kSamples;
    return onPlane(t->Value(best));
  };
  gp_Pnt a = refine(lo, -1), b = refine(hi, 1);
  // The segment runs from the end the curve starts nearer.
  if (std::fabs(v[0] - v[hi]) < std::fabs(v[0] - v[lo])) std::swap(a, b);
  *out = a.Distance(b) < kShortest ? TopoDS_Edge() : BRepBuilderAPI_MakeEdge(a, b).Edge();
  return true;
}

// The curve projected onto the plane along dir; null when it collapses there (a line along dir),
// so that one such curve does not spoil the others of the run.
TopoDS_Edge OntoPlane(const TopoDS_Edge& e, const gp_Ax2& plane, const gp_Dir& dir) {
  Handle(Geom_TrimmedCurve) t = OrientedCurve(e);
  TopoDS_Edge segment;
  if (EdgeOnSegment(t, e, plane, dir, &segment)) return segment;
  Handle(Geom_Curve) p;
  try {
    p = GeomProjLib::ProjectOnPlane(t, new Geom_Plane(gp_Ax3(plane)), dir, true);
  } catch (const Standard_Failure& f) {
    ostrelLog("cmd", (std::string("CdCvProjSrf2: a curve collapses on the plane: ") + f.DynamicType()->Name() +
                      ": " + (f.GetMessageString() ? f.GetMessageString() : "")).c_str());
    return {};
  }
  if (p.IsNull()) return {};
  BRepBuilderAPI_MakeEdge mk(p, p->FirstParameter(), p->LastParameter());
  if (!mk.IsDone() || LengthOf(mk.Edge()) < kShortest) return {};
  return mk.Edge();
}

// The pieces of the edge that lie on the face.
std::vector<TopoDS_Edge> TrimmedTo(const TopoDS_Edge& e, const TopoDS_Face& face) {
  BRepAlgoAPI_Common common(e, face);
  if (!common.IsDone()) Fail(Reason::kKernelFailure, "curve trimmed to the face");
  std::vector<TopoDS_Edge> out;
  for (TopExp_Explorer ex(common.Shape(), TopAbs_EDGE); ex.More(); ex.Next())
    out.push_back(TopoDS::Edge(ex.Current()));
  return out;
}

std::vector<TopoDS_Edge> Projected(const TopoDS_Edge& e, Id target, const gp_Dir* along) {
  std::vector<TopoDS_Edge> pieces;
  model::EntPtr t = TheStore().Find(target);
  const bool datum = t->cls == model::kDatum;
  const TopoDS_Face face = datum ? TopoDS_Face() : FaceOfEntity(target);
  if (datum || IsPlanar(face)) {
    const gp_Ax2 plane = PlaneOfEntity(target);
    const TopoDS_Edge flat = OntoPlane(e, plane, along ? *along : plane.Direction());
    if (flat.IsNull()) return pieces;
    if (datum) return {flat};
    return TrimmedTo(flat, face);
  }
  TopoDS_Shape result;
  if (along) {
    BRepProj_Projection proj(e, face, *along);
    if (!proj.IsDone()) return pieces;
    result = proj.Shape();
  } else {
    BRepOffsetAPI_NormalProjection proj(face);
    proj.Add(e);
    proj.SetLimit(true);
    proj.Build();
    if (!proj.IsDone()) return pieces;
    result = proj.Shape();
  }
  for (TopExp_Explorer ex(result, TopAbs_EDGE); ex.More(); ex.Next())
    pieces.push_back(TopoDS::Edge(ex.Current()));
  return pieces;
}

int RunCvProjSrf2(const CmdInput& in) {
  const std::vector<Id> curves = in.Entities(1);
  const Id target = in.Entity(3, {model::kFace, model::kDatum});
  gp_Dir dir;
  const bool along = Direction(in, &dir);
  model::Store& store = TheStore();
  // A curve that misses the face gives no piece; the run itself still succeeds.
  for (Id id : curves)
    for (const TopoDS_Edge& piece : Projected(EdgeOfEntity(id), target, along ? &dir : nullptr))
      if (LengthOf(piece) >= kShortest) store.AddCurve(FreeEdge(piece));
  return VX_CMD_OK;
}

const bool kRows = RegisterCommands({
    {"CdCvConcat", "curve", RunCvConcat, "1 ent curves (a chain, any order); 10 num; 11 num"},
    {"CdBlend2CrvsII3", "curve", RunBlend2Crvs, "1 pick curve at its end; 2 pick curve at its end"},
    {"CdCvProjSrf2", "curve", RunCvProjSrf2,
     "1 ent curves or edges; 3 ent face or datum; 2 dir (onto a plane); 5, 8, 10 num"},
});

}  // namespace
}  // namespace ostrel::commands
