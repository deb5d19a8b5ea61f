// Solid family: boolean removal, face removal with closing, defeaturing and mirror copies.
#include <BRepAdaptor_Surface.hxx>
#include <BRepAlgoAPI_Cut.hxx>
#include <BRepAlgoAPI_Defeaturing.hxx>
#include <BRepAlgoAPI_Splitter.hxx>
#include <BOPAlgo_Alerts.hxx>
#include <BRepBuilderAPI_Transform.hxx>
#include <BRepTools.hxx>
#include <BRep_Builder.hxx>
#include <BRep_Tool.hxx>
#include <GeomAPI_ProjectPointOnSurf.hxx>
#include <ShapeUpgrade_UnifySameDomain.hxx>

#include <cstdio>
#include <TopExp_Explorer.hxx>
#include <TopTools_ListOfShape.hxx>
#include <TopoDS.hxx>
#include <TopoDS_Compound.hxx>

#include "model/Kernel.h"
#include "commands/CmdKernel.h"
#include "commands/KernelBudget.h"

namespace ostrel::commands {
namespace {

using model::Id;
using model::TheStore;

// Outward normal of a face as it lies in its shape, at the middle of its parameter box.
bool FaceMidNormal(const TopoDS_Face& f, gp_Pnt* p, gp_Vec* n) {
  double u0, u1, v0, v1;
  BRepTools::UVBounds(f, u0, u1, v0, v1);
  BRepAdaptor_Surface s(f);
  gp_Vec du, dv;
  s.D1((u0 + u1) / 2, (v0 + v1) / 2, *p, du, dv);
  *n = du.Crossed(dv);
  if (n->Magnitude() < 1e-12) return false;
  n->Normalize();
  if (f.Orientation() == TopAbs_REVERSED) n->Reverse();
  return true;
}

// Normal of the tool face at the point nearest to p (the tool's own orientation).
bool ToolNormalAt(const TopoDS_Face& tool, const gp_Pnt& p, gp_Vec* n) {
  Handle(Geom_Surface) s = BRep_Tool::Surface(tool);
  GeomAPI_ProjectPointOnSurf proj(p, s);
  if (!proj.NbPoints()) return false;
  double u, v;
  proj.LowerDistanceParameters(u, v);
  gp_Pnt q;
  gp_Vec du, dv;
  s->D1(u, v, q, du, dv);
  *n = du.Crossed(dv);
  if (n->Magnitude() < 1e-12) return false;
  n->Normalize();
  if (tool.Orientation() == TopAbs_REVERSED) n->Reverse();
  return true;
}

// Cuts the base along sheet tools and keeps the pieces on the side the sheets face: the sheet
// is taken as the boundary of the material removed, as a solid tool's faces would be.
TopoDS_Shape CutBySheets(const TopoDS_Shape& base, const TopTools_ListOfShape& sheets, double tol,
                         Handle(BRepTools_History)* hist) {
  BRepAlgoAPI_Splitter split;
  TopTools_ListOfShape args;
  args.Append(base);
  split.SetArguments(args);
  split.SetTools(sheets);
  if (tol > 0) split.SetFuzzyValue(tol * 0.01);
  split.SetRunParallel(model::KernelParallel());
  split.Build();
  if (!split.IsDone() || split.HasErrors()) Fail(Reason::kKernelFailure, "sheet split");

  // The pieces of the tool faces inside the base, each with the tool face it came from.
  std::vector<std::pair<TopoDS_Shape, TopoDS_Face>> toolPieces;
  for (TopTools_ListIteratorOfListOfShape it(sheets); it.More(); it.Next())
    for (TopExp_Explorer fx(it.Value(), TopAbs_FACE); fx.More(); fx.Next()) {
      TopoDS_Face tf = TopoDS::Face(fx.Current());
      const TopTools_ListOfShape& mods = split.Modified(tf);
      if (mods.IsEmpty()) toolPieces.push_back({tf, tf});
      for (TopTools_ListIteratorOfListOfShape m(mods); m.More(); m.Next())
        toolPieces.push_back({m.Value(), tf});
    }

  std::vector<TopoDS_Shape> solids, kept;
  for (TopExp_Explorer sx(split.Shape(), TopAbs_SOLID); sx.More(); sx.Next())
    solids.push_back(sx.Current());
  if (solids.size() < 2) Fail(Reason::kNothingMade, "the sheet does not cut the base through");
  for (const TopoDS_Shape& solid : solids) {
    int front = 0, back = 0;
    for (TopExp_Explorer fx(solid, TopAbs_FACE); fx.More(); fx.Next()) {
      const TopoDS_Face& f = TopoDS::Face(fx.Current());
      for (const auto& [piece, tf] : toolPieces) {
        if (!piece.IsSame(f)) continue;
        gp_Pnt p;
        gp_Vec nf, nt;
        if (FaceMidNormal(f, &p, &nf) && ToolNormalAt(tf, p, &nt)) (nf.Dot(nt) < 0 ? front : back)++;
        break;
      }
    }
    if (front > back) kept.push_back(solid);
  }
  if (kept.empty()) Fail(Reason::kNothingMade, "no piece lies on the sheet's side");
  *hist = split.History();
  if (kept.size() == 1) return kept[0];
  TopoDS_Compound c;
  BRep_Builder b;
  b.MakeCompound(c);
  for (const auto& s : kept) b.Add(c, s);
  return c;
}

int RunBoolRm(const CmdInput& in) {
  std::vector<Id> bases = in.Entities(1, {model::kShape});
  std::vector<Id> tools = in.Entities(2, {model::kShape});
  in.NumberOr(7, 0.0);
  const double tol = in.NumberOr(10, 0.01);
  if (tol < 0 || tol > 1.0) Fail(Reason::kBadValue, "tolerance " + std::to_string(tol));
  TopTools_ListOfShape solids, sheets;
  std::vector<Id> sheetIds;
  for (Id t : tools) {
    if (std::find(bases.begin(), bases.end(), t) != bases.end())
      Fail(Reason::kBadValue, "shape " + std::to_string(t) + " is base and tool");
    TopoDS_Shape s = ShapeOfEntity(t);
    (HasSolid(s) ? solids : sheets).Append(s);
    if (!HasSolid(s) && std::find(sheetIds.begin(), sheetIds.end(), t) == sheetIds.end()) sheetIds.push_back(t);
  }
  model::Store& store = TheStore();
  for (Id base : bases) {
    TopoDS_Shape shape = ShapeOfEntity(base);
    if (!HasSolid(shape)) Fail(Reason::kWrongClass, "base " + std::to_string(base) + " is no solid");
    Handle(BRepTools_History) hist;
    auto chain = [&](const Handle(BRepTools_History)& next) {
      if (hist.IsNull())
        hist = next;
      else
        hist->Merge(next);
    };
    if (!solids.IsEmpty()) {
      BRepAlgoAPI_Cut cut;
      TopTools_ListOfShape args;
      args.Append(shape);
      cut.SetArguments(args);
      cut.SetTools(solids);
      cut.SetRunParallel(model::KernelParallel());
      // Tools that meet the base within the tolerance (hole walls flush with a face) cut cleanly.
      if (tol > 0) cut.SetFuzzyValue(tol);
      cut.Build();
      if (!cut.IsDone() || cut.HasErrors()) Fail(Reason::kKernelFailure, "boolean cut");
      shape = cut.Shape();
      chain(cut.History());
    }
    if (!sheets.IsEmpty()) {
      Handle(BRepTools_History) h;
      shape = CutBySheets(shape, sheets, tol, &h);
      chain(h);
    }
    shape = CheckedShape(shape, "boolean removal");
    if (VolumeOf(shape) <= 1e-9) Fail(Reason::kNothingMade, "nothing is left of the base");
    store.Replace({base}, shape, hist);
  }
  // A sheet that cut the base is used up as the new boundary; solid tools stay.
  for (Id t : sheetIds) store.Erase(t);
  return VX_CMD_OK;
}

int RunSimplify(const CmdInput& in) {
  std::vector<Id> faces = in.Entities(1, {model::kFace});
  in.NumberOr(10, 0.01);
  for (const auto& [owner, ids] : GroupByOwner(faces)) {
    TopoDS_Shape body = ShapeOfEntity(owner);
    if (!HasSolid(body)) Fail(Reason::kWrongClass, "shape " + std::to_string(owner) + " is no solid");
    BRepAlgoAPI_Defeaturing df;
    df.SetShape(body);
    for (Id f : ids) df.AddFaceToRemove(FaceOfEntity(f));
    df.SetRunParallel(model::KernelParallel());
    df.SetToFillHistory(true);
    df.Build();
    if (!df.IsDone() || df.HasErrors() || df.HasWarning(STANDARD_TYPE(BOPAlgo_AlertUnableToRemoveTheFeature)))
      Fail(Reason::kKernelFailure, "the faces cannot be closed over");
    // A feature the kernel could not take off stays in its result: that is no simplification.
    for (Id f : ids)
      if (!df.IsDeleted(FaceOfEntity(f))) Fail(Reason::kKernelFailure, "face " + std::to_string(f) + " stays");
    TopoDS_Shape result = CheckedShape(df.Shape(), "face removal");
    if (!HasSolid(result)) Fail(Reason::kInvalidResult, "face removal leaves no solid");
    TheStore().Replace({owner}, result, df.History());
  }
  return VX_CMD_OK;
}

int RunDefeature(const CmdInput& in) {
  std::vector<Id> shapes = in.Entities(3, {model::kShape});
  in.NumberOr(25, 1.0);
  // The merging can run away on slivers; it is tried within the budget first, and a shape it
  // does not get through in time is left as it was.
  const double limit = KernelTimeLimit();
  std::vector<TopoDS_Shape> bodies;
  for (Id id : shapes) bodies.push_back(ShapeOfEntity(id));
  const TrialEnd end = TryWithinBudget(limit, [&] {
    for (const TopoDS_Shape& body : bodies) {
      ShapeUpgrade_UnifySameDomain unify(body, true, true, false);
      unify.Build();
    }
  });
  char seconds[32];
  std::snprintf(seconds, sizeof seconds, "%g", limit);
  if (end == TrialEnd::kOverran)
    Fail(Reason::kKernelFailure, std::string("defeaturing took longer than ") + seconds + " s; the shapes are left as they were");
  if (end == TrialEnd::kCrashed) Fail(Reason::kKernelFailure, "defeaturing stopped the kernel; the shapes are left as they were");
  for (Id id : shapes) {
    // Merging faces and edges that lie on one surface or curve keeps the body and its records.
    ShapeUpgrade_UnifySameDomain unify(ShapeOfEntity(id), true, true, false);
    unify.Build();
    TopoDS_Shape result = CheckedShape(unify.Shape(), "defeaturing");
    TheStore().Replace({id}, result, unify.History());
  }
  return VX_CMD_OK;
}

int RunMirrorGeom(const CmdInput& in) {
  std::vector<Id> sources = in.Entities(1, {model::kShape});
  gp_Ax2 plane = PlaneOfEntity(in.Entity(2, {model::kDatum, model::kFace}));
  in.NumberOr(10, 1.0);
  in.NumberOr(12, 1.0);
  gp_Trsf mirror;
  mirror.SetMirror(plane);
  model::Store& store = TheStore();
  for (Id id : sources) {
    model::EntPtr src = store.Find(id);
    BRepBuilderAPI_Transform xf(src->shape, mirror, true);
    if (!xf.IsDone()) Fail(Reason::kKernelFailure, "mirror");
    // A mirror image is as sound as its source, as a moved copy is: no check of its own.
    const TopoDS_Shape image = xf.Shape();
    if (image.IsNull()) Fail(Reason::kInvalidResult, "mirror copy: empty result");
    Id nid = store.AddShape(image, src->name);
    store.Update(nid, [&](model::Entity& e) {
      e.layer = src->layer;
      e.items = src->items;
      e.color = src->color;
      e.hasRgb = src->hasRgb;
      std::copy(src->rgb, src->rgb + 3, e.rgb);
    });
    model::EntPtr copy = store.Find(nid);
    for (int i = 1; i <= src->topo->faces.Extent(); ++i) {
      model::EntPtr f = store.Find(src->topo->faceIds[i - 1]);
      if (!f || (f->color < 0 && !f->hasRgb && f->name.empty())) continue;
      Id target = copy->topo->FaceId(xf.ModifiedShape(src->topo->faces(i)));
      if (!target) continue;
      store.Update(target, [&](model::Entity& e) {
        e.color = f->color;
        e.hasRgb = f->hasRgb;
        std::copy(f->rgb, f->rgb + 3, e.rgb);
        e.name = f->name;
      });
    }
  }
  return VX_CMD_OK;
}

const bool kRows = RegisterCommands({
    {"FtBoolRm", "solid", RunBoolRm,
     "1 ent base shapes; 2 ent tool shapes (solids, or sheets that cut through and are used up); "
     "7 num flag; 10 num tolerance"},
    {"CdSimplify", "solid", RunSimplify, "1 ent faces to remove; 10 num tolerance"},
    {"CdGeomDefeature", "solid", RunDefeature, "3 ent shapes; 25 num mode"},
    {"FtMirrorGeom", "solid", RunMirrorGeom,
     "1 ent shapes; 2 ent mirror plane (datum or planar face); 10 num; 12 num"},
});

}  // namespace
}  // namespace ostrel::commands
