// Trim family: a face of a sheet cut back by curves on or near it, keeping the region at a pick.
#include <algorithm>
#include <cmath>

#include <BRepAdaptor_Curve.hxx>
#include <BRepAlgoAPI_Splitter.hxx>
#include <BRepBuilderAPI_MakeEdge.hxx>
#include <BRepBuilderAPI_Sewing.hxx>
#include <BRepClass_FaceClassifier.hxx>
#include <BRep_Tool.hxx>
#include <GeomAPI_ProjectPointOnSurf.hxx>
#include <GeomProjLib.hxx>
#include <Geom_Plane.hxx>
#include <Geom_TrimmedCurve.hxx>
#include <TopExp.hxx>
#include <TopTools_IndexedMapOfShape.hxx>
#include <TopTools_ListOfShape.hxx>
#include <TopoDS.hxx>

#include "commands/CmdKernel.h"
#include "model/Kernel.h"

namespace ostrel::commands {
namespace {

using model::Id;
using model::TheStore;

// A curve this close to the surface is on it already and cuts as it is (mm).
constexpr double kOnSurface = 1e-4;
// The looser projection of the retry takes curves up to this far from the surface (mm): the
// distance within which the trim's callers gather curves as lying near a face.
constexpr double kLooseGap = 1.0;
constexpr int kSamples = 24;

Handle(Geom_Surface) SurfaceOf(const TopoDS_Face& f) {
  TopLoc_Location loc;
  Handle(Geom_Surface) s = BRep_Tool::Surface(f, loc);
  if (!loc.IsIdentity()) s = Handle(Geom_Surface)::DownCast(s->Transformed(loc.Transformation()));
  return s;
}

// The largest distance of the curve's samples from the surface; infinite when a sample does
// not project.
double GapToSurface(const BRepAdaptor_Curve& c, const Handle(Geom_Surface)& s) {
  double gap = 0.0;
  for (int k = 0; k <= kSamples; ++k) {
    const double t = c.FirstParameter() + (c.LastParameter() - c.FirstParameter()) * k / kSamples;
    GeomAPI_ProjectPointOnSurf proj(c.Value(t), s);
    if (!proj.IsDone() || proj.NbPoints() == 0) return HUGE_VAL;
    gap = std::max(gap, proj.LowerDistance());
  }
  return gap;
}

// The curve laid onto the surface along its normals; null when the kernel cannot.
TopoDS_Edge Projected(const TopoDS_Edge& e, const Handle(Geom_Surface)& s) {
  double t0 = 0, t1 = 0;
  Handle(Geom_Curve) c = BRep_Tool::Curve(e, t0, t1);
  if (c.IsNull()) return {};
  c = new Geom_TrimmedCurve(c, t0, t1);
  Handle(Geom_Curve) on;
  if (auto pl = Handle(Geom_Plane)::DownCast(s); !pl.IsNull())
    on = GeomProjLib::ProjectOnPlane(c, pl, pl->Position().Direction(), Standard_True);
  else
    on = GeomProjLib::Project(c, s);
  if (on.IsNull()) return {};
  BRepBuilderAPI_MakeEdge mk(on);
  return mk.IsDone() ? mk.Edge() : TopoDS_Edge();
}

// The given curves as cutting edges on the face's surface: those on it as they are, those
// within tol (kLooseGap on the retry) projected, farther ones left out.
TopTools_ListOfShape CuttingEdges(const std::vector<Id>& curves, const Handle(Geom_Surface)& s, double tol,
                                  bool retry) {
  TopTools_ListOfShape tools;
  const double reach = retry ? std::max(tol, kLooseGap) : tol;
  for (Id id : curves) {
    const TopoDS_Edge e = EdgeOfEntity(id);
    if (BRep_Tool::Degenerated(e)) continue;
    const double gap = GapToSurface(BRepAdaptor_Curve(e), s);
    if (gap <= kOnSurface) {
      tools.Append(e);
    } else if (gap <= reach) {
      const TopoDS_Edge on = Projected(e, s);
      if (!on.IsNull()) tools.Append(on);
    }
  }
  return tools;
}

int RunTrimFcsToCvs(const CmdInput& in) {
  const Id faceId = model::AsFace(in.Entity(1, {model::kFace, model::kShape}));
  const std::vector<Id> curves = in.Entities(2);
  svxPoint pick{};
  if (!in.PickPoint(3, &pick)) Fail(Reason::kMissingField, "field 3: no pick point");
  for (int f : {14, 20, 30, 12}) in.NumberOr(f, 0.0);
  const bool retry = in.NumberOr(40, 0.0) != 0.0;
  const double tol = in.NumberOr(10, 0.01);
  if (!(tol > 0.0) || tol > kLooseGap) Fail(Reason::kBadValue, "tolerance " + std::to_string(tol));
  model::Store& store = TheStore();
  const TopoDS_Face face = FaceOfEntity(faceId);
  const Id owner = store.OwnerShape(faceId);
  model::EntPtr sheet = store.Find(owner);
  if (HasSolid(sheet->shape)) Fail(Reason::kWrongClass, "face " + std::to_string(faceId) + " bounds a solid");

  const Handle(Geom_Surface) surface = SurfaceOf(face);
  TopTools_ListOfShape tools = CuttingEdges(curves, surface, tol, retry);
  if (tools.IsEmpty()) Fail(Reason::kNothingMade, "no curve lies on the face");

  BRepAlgoAPI_Splitter split;
  TopTools_ListOfShape args;
  args.Append(face);
  split.SetArguments(args);
  split.SetTools(tools);
  split.SetRunParallel(model::KernelParallel());
  split.Build();
  if (!split.IsDone() || split.HasErrors()) Fail(Reason::kKernelFailure, "split of the face");
  TopTools_IndexedMapOfShape pieces;
  TopExp::MapShapes(split.Shape(), TopAbs_FACE, pieces);
  if (pieces.Extent() < 2) Fail(Reason::kNothingMade, "the curves bound no region of the face");

  // The pick classified on the face: its foot on the surface decides, wherever the user clicked.
  GeomAPI_ProjectPointOnSurf foot(model::ToPnt(pick), surface);
  if (!foot.IsDone() || foot.NbPoints() == 0) Fail(Reason::kBadValue, "the pick does not project onto the face");
  const gp_Pnt at = foot.NearestPoint();
  TopoDS_Face kept;
  for (int i = 1; i <= pieces.Extent() && kept.IsNull(); ++i) {
    const TopoDS_Face piece = TopoDS::Face(pieces(i));
    BRepClass_FaceClassifier cls(piece, at, tol);
    if (cls.State() == TopAbs_IN) kept = piece;
  }
  if (kept.IsNull()) Fail(Reason::kBadValue, "no closed region bounds the pick");

  if (sheet->topo->faceIds.size() == 1) {
    ReplaceInPlace(owner, CheckedShape(kept, "trimmed face"), split.History());
    return VX_CMD_OK;
  }
  // The face's edges were split where the curves meet them: sewing joins the neighbours again.
  BRepBuilderAPI_Sewing sew(tol);
  for (int i = 1; i <= sheet->topo->faces.Extent(); ++i)
    sew.Add(sheet->topo->faces(i).IsSame(face) ? TopoDS_Shape(kept) : sheet->topo->faces(i));
  sew.Perform();
  const TopoDS_Shape result = CheckedShape(sew.SewedShape(), "trimmed sheet");
  Handle(BRepTools_History) hist = new BRepTools_History;
  for (int i = 1; i <= sheet->topo->faces.Extent(); ++i) {
    const TopoDS_Shape& f = sheet->topo->faces(i);
    const TopoDS_Shape& src = f.IsSame(face) ? TopoDS_Shape(kept) : f;
    if (sew.IsModified(src)) hist->AddModified(f, sew.Modified(src));
    else if (f.IsSame(face)) hist->AddModified(f, kept);
  }
  ReplaceInPlace(owner, result, hist);
  return VX_CMD_OK;
}

const bool kRows = RegisterCommands({
    {"FtTrimFcsToCvs", "trim", RunTrimFcsToCvs,
     "1 ent face of a sheet (or a one-face sheet); 2 ent curves or edges on or near it; 3 pick on the "
     "region to keep; 14, 20, 30, 12 num; 40 num 1: curves up to 1.0 away are projected; 10 num "
     "tolerance"},
});

}  // namespace
}  // namespace ostrel::commands
