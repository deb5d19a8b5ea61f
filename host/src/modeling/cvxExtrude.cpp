// Profiles and extrusion: closed curves gathered into one profile entity, and a profile, a
// face or a curve swept along a direction into a new shape or combined with a target shape.
#include <algorithm>
#include <cmath>
#include <cstring>
#include <memory>
#include <string>

#include <BRepAlgoAPI_Common.hxx>
#include <BRepAlgoAPI_Cut.hxx>
#include <BRepAlgoAPI_Fuse.hxx>
#include <BRepBuilderAPI_Copy.hxx>
#include <BRepGProp.hxx>
#include <BRepOffsetAPI_DraftAngle.hxx>
#include <BRepPrimAPI_MakePrism.hxx>
#include <BRepTools.hxx>
#include <BRep_Builder.hxx>
#include <BRep_Tool.hxx>
#include <GProp_GProps.hxx>
#include <Geom_Plane.hxx>
#include <ShapeUpgrade_UnifySameDomain.hxx>
#include <TopExp_Explorer.hxx>
#include <TopoDS.hxx>
#include <TopTools_DataMapOfShapeInteger.hxx>
#include <TopoDS_Compound.hxx>
#include <TopoDS_Iterator.hxx>
#include <TopoDS_Shell.hxx>
#include <TopoDS_Solid.hxx>
#include <gp_Pln.hxx>

#include "geom/Loops.h"
#include "model/Guard.h"
#include "model/Kernel.h"
#include "model/Pieces.h"
#include "modeling/Profile.h"
#include "ostrel/modeling.h"

using namespace ostrel::model;

namespace ostrel::model {

std::vector<unsigned char> ProfileRecord(const std::vector<Id>& curves) {
  std::vector<unsigned char> bytes(curves.size() * sizeof(Id));
  if (!curves.empty()) std::memcpy(bytes.data(), curves.data(), bytes.size());
  return bytes;
}

std::vector<Id> ProfileCurves(const Entity& profile) {
  std::vector<Id> ids(profile.record.size() / sizeof(Id));
  if (!ids.empty()) std::memcpy(ids.data(), profile.record.data(), ids.size() * sizeof(Id));
  return ids;
}

std::vector<TopoDS_Face> LoopFaces(const std::vector<Id>& curves) {
  std::vector<TopoDS_Edge> edges;
  for (Id c : curves) edges.push_back(NeedCurve(c));
  ostrel::geom::LoopFault fault;
  std::vector<TopoDS_Face> faces = ostrel::geom::FacesFromLoops(edges, kProfileJoinTol, &fault);
  if (faces.empty()) Fail(Fault::kBadArgument, ostrel::geom::LoopFaultText(fault));
  return faces;
}

gp_Dir MidNormal(const TopoDS_Face& f) {
  double u0, u1, v0, v1;
  BRepTools::UVBounds(f, u0, u1, v0, v1);
  gp_Pnt p;
  gp_Vec du, dv, n;
  EvalFace(f, (u0 + u1) / 2, (v0 + v1) / 2, p, du, dv, n);
  return gp_Dir(n);
}

void DropOrphanProfiles(Store& s) {
  for (Id p : s.OfClass(kProfile))
    for (Id c : ProfileCurves(*s.Find(p)))
      if (!s.Find(c)) {
        s.Erase(p);
        break;
      }
}

}  // namespace ostrel::model

namespace {

// Draft angles from here on leave no usable side faces.
constexpr double kMaxDraft = 80.0;

// What is swept: faces (a solid comes of them) or one curve (a sheet).
struct Section {
  TopoDS_Shape shape;
  std::vector<TopoDS_Face> faces;
  gp_Dir normal;
  bool hasNormal = false;
  Id usedUp = 0;  // a profile entity that the extrusion consumes
};

Section SectionOf(Id profile) {
  EntPtr e = NeedEntity(profile);
  Section sec;
  if (e->cls == kFace) {
    // A copy, so the body shares no sub-shape with the face's own shape.
    TopoDS_Face f = TopoDS::Face(BRepBuilderAPI_Copy(e->shape).Shape());
    sec.normal = MidNormal(f);
    sec.hasNormal = true;
    f.Orientation(TopAbs_FORWARD);
    sec.faces = {f};
    sec.shape = f;
  } else if (e->cls == kProfile) {
    sec.faces = LoopFaces(ProfileCurves(*e));
    sec.normal = MidNormal(sec.faces.front());
    sec.hasNormal = true;
    sec.usedUp = profile;
    if (sec.faces.size() == 1) {
      sec.shape = sec.faces.front();
    } else {
      BRep_Builder b;
      TopoDS_Compound c;
      b.MakeCompound(c);
      for (const auto& f : sec.faces) b.Add(c, f);
      sec.shape = c;
    }
  } else {
    sec.shape = BRepBuilderAPI_Copy(NeedCurve(profile)).Shape();
  }
  return sec;
}

// The side faces of the prism lean in by the angle, the section at the start staying as it is.
TopoDS_Shape Drafted(BRepPrimAPI_MakePrism& prism, const std::vector<TopoDS_Face>& faces,
                     const gp_Dir& pull, double degrees) {
  BRepOffsetAPI_DraftAngle draft(prism.Shape());
  for (const TopoDS_Face& f : faces) {
    Handle(Geom_Plane) pl = Handle(Geom_Plane)::DownCast(BRep_Tool::Surface(f));
    if (pl.IsNull()) Fail(Fault::kBadArgument, "a draft needs a planar profile");
    const gp_Pln neutral = pl->Pln();
    for (TopExp_Explorer ex(f, TopAbs_EDGE); ex.More(); ex.Next())
      for (TopTools_ListIteratorOfListOfShape it(prism.Generated(ex.Current())); it.More(); it.Next()) {
        draft.Add(TopoDS::Face(it.Value()), pull, degrees * M_PI / 180.0, neutral);
        if (!draft.AddDone()) Fail(Fault::kNotDone, "the draft cannot lean a side face");
      }
  }
  draft.Build();
  if (!draft.IsDone()) Fail(Fault::kNotDone, "draft");
  return draft.Shape();
}

double SignedVolume(const TopoDS_Shape& s) {
  GProp_GProps props;
  BRepGProp::VolumeProperties(s, props);
  return props.Mass();
}

TopoDS_Shape SweptBody(const svxExtrudeRec& rec, Section& sec) {
  gp_Dir dir;
  if (rec.dirFlag == 1) {
    gp_Vec d = ToVec(rec.dir);
    if (d.Magnitude() < 1e-12) Fail(Fault::kBadArgument, "extrusion direction is zero");
    dir = gp_Dir(d);
    // A direction in the profile's plane sweeps no volume.
    if (sec.hasNormal && std::abs(dir.Dot(sec.normal)) < 1e-9)
      Fail(Fault::kBadArgument, "extrusion direction lies in the profile's plane");
  } else if (sec.hasNormal) {
    dir = sec.normal;
  } else {
    Fail(Fault::kBadArgument, "a curve is swept along a given direction only");
  }
  gp_Trsf toStart;
  toStart.SetTranslation(gp_Vec(dir) * rec.start);
  TopoDS_Shape moved = sec.shape.Moved(TopLoc_Location(toStart));
  std::vector<TopoDS_Face> faces;
  for (TopExp_Explorer ex(moved, TopAbs_FACE); ex.More(); ex.Next()) faces.push_back(TopoDS::Face(ex.Current()));
  BRepPrimAPI_MakePrism prism(moved, gp_Vec(dir) * (rec.end - rec.start), true);
  prism.Build();
  if (!prism.IsDone()) Fail(Fault::kNotDone, "extrusion");
  TopoDS_Shape body = prism.Shape();
  const bool solid = !faces.empty();
  if (rec.next != 0.0) {
    if (!solid) Fail(Fault::kBadArgument, "a sheet takes no draft");
    gp_Dir pull = rec.end > rec.start ? dir : dir.Reversed();
    body = Drafted(prism, faces, pull, rec.next);
  }
  if (solid && SignedVolume(body) < 0) body.Reverse();
  // A straight prism is valid as built; a drafted one is checked.
  const Rule rule = solid ? Rule::kSolid : Rule::kAny;
  return rec.next != 0.0 ? Validated(body, rule) : Built(body, rule);
}

// The shells of merged rebuilt with their faces in the order of the faces of source they came
// from, so the host order stays that of the combination: the target's faces first, the body's
// after them.
TopoDS_Shape InOrderOf(const TopoDS_Shape& source, const TopoDS_Shape& merged,
                       const Handle(BRepTools_History)& unify) {
  TopTools_DataMapOfShapeInteger rank;
  int next = 0;
  for (TopExp_Explorer fx(source, TopAbs_FACE); fx.More(); fx.Next(), ++next) {
    TopTools_ListOfShape images = unify->Modified(fx.Current());
    if (images.IsEmpty() && !unify->IsRemoved(fx.Current())) images.Append(fx.Current());
    for (TopTools_ListIteratorOfListOfShape it(images); it.More(); it.Next())
      if (!rank.IsBound(it.Value())) rank.Bind(it.Value(), next);
  }
  BRep_Builder b;
  TopoDS_Compound all;
  b.MakeCompound(all);
  for (TopExp_Explorer sx(merged, TopAbs_SOLID); sx.More(); sx.Next()) {
    TopoDS_Solid solid;
    b.MakeSolid(solid);
    for (TopoDS_Iterator shells(sx.Current()); shells.More(); shells.Next()) {
      std::vector<std::pair<int, TopoDS_Shape>> faces;
      for (TopoDS_Iterator f(shells.Value()); f.More(); f.Next())
        faces.push_back({rank.IsBound(f.Value()) ? rank.Find(f.Value()) : next, f.Value()});
      std::stable_sort(faces.begin(), faces.end(),
                       [](const auto& x, const auto& y) { return x.first < y.first; });
      TopoDS_Shell shell;
      b.MakeShell(shell);
      for (const auto& [r, f] : faces) b.Add(shell, f);
      shell.Closed(shells.Value().Closed());
      shell.Orientation(shells.Value().Orientation());
      b.Add(solid, shell);
    }
    solid.Orientation(sx.Current().Orientation());
    b.Add(all, solid);
  }
  return all;
}

// Faces the combination split or brought on one surface are one face again: the body's side
// that its seam cut in two, the body's top flush with the target's. Faces of the target that
// the combination left alone stay as they are.
TopoDS_Shape Merged(const TopoDS_Shape& combined, const Topology& before, Handle(BRepTools_History)& hist) {
  ShapeUpgrade_UnifySameDomain unify(combined, Standard_True, Standard_True, Standard_False);
  TopTools_MapOfShape keep;
  for (TopExp_Explorer fx(combined, TopAbs_FACE); fx.More(); fx.Next())
    if (before.faces.Contains(fx.Current()))
      for (TopExp_Explorer ex(fx.Current(), TopAbs_EDGE); ex.More(); ex.Next()) keep.Add(ex.Current());
  unify.KeepShapes(keep);
  unify.Build();
  hist->Merge(unify.History());
  return InOrderOf(combined, unify.Shape(), unify.History());
}

// The body combined with the target, which keeps its id; pieces a cut or common leaves apart
// become new shapes.
Id Combine(int method, Id target, const TopoDS_Shape& body) {
  EntPtr t = NeedEntity(target, kShape);
  if (!TopExp_Explorer(t->shape, TopAbs_SOLID).More())
    Fail(Fault::kNoSolid, "the target " + std::to_string(target) + " is no solid");
  if (!TopExp_Explorer(body, TopAbs_SOLID).More()) Fail(Fault::kNoSolid, "a sheet combines with nothing");
  std::unique_ptr<BRepAlgoAPI_BooleanOperation> op;
  switch (method) {
    case VX_EXTRUDE_JOIN: op = std::make_unique<BRepAlgoAPI_Fuse>(); break;
    case VX_EXTRUDE_CUT: op = std::make_unique<BRepAlgoAPI_Cut>(); break;
    default: op = std::make_unique<BRepAlgoAPI_Common>(); break;
  }
  TopTools_ListOfShape args, tools;
  args.Append(t->shape);
  tools.Append(body);
  op->SetArguments(args);
  op->SetTools(tools);
  op->SetRunParallel(KernelParallel());
  op->Build();
  if (!op->IsDone() || op->HasErrors()) Fail(Fault::kNotDone, "combination with the target");
  Handle(BRepTools_History) hist = op->History();
  TopoDS_Shape result = Validated(Merged(op->Shape(), *t->topo, hist), Rule::kSolid);
  return PlaceResult({target}, *t, result, hist, method == VX_EXTRUDE_JOIN).front();
}

}  // namespace

extern "C" {

int cvxPartCrvList(int count, const int* curves, int* id) {
  if (id) *id = 0;
  return Guard("cvxPartCrvList", 1, [&] {
    if (count <= 0 || !curves) Fail(Fault::kBadArgument, "no curve");
    std::vector<Id> ids(curves, curves + count);
    LoopFaces(ids);
    Entity e;
    e.cls = kProfile;
    e.record = ProfileRecord(ids);
    Store& s = TheStore();
    Store::Op op(s, "Profile", false);
    Id pid = s.AddEntity(std::move(e));
    op.Commit();
    if (id) *id = pid;
    return 0;
  });
}

int cvxPartExtrude(const svxExtrudeRec* rec, int* id) {
  if (id) *id = 0;
  return Guard("cvxPartExtrude", 1, [&] {
    if (!rec) Fail(Fault::kBadArgument, "extrusion record");
    if (rec->combine < VX_EXTRUDE_NEW || rec->combine > VX_EXTRUDE_COMMON)
      Fail(Fault::kBadArgument, "combination method " + std::to_string(rec->combine));
    if (!std::isfinite(rec->start) || !std::isfinite(rec->end) || rec->end == rec->start)
      Fail(Fault::kBadArgument, "start and end distances");
    if (!std::isfinite(rec->next) || std::abs(rec->next) >= kMaxDraft)
      Fail(Fault::kBadArgument, "draft angle " + std::to_string(rec->next));
    if (rec->targetCount < 0 || rec->targetCount > 1)
      Fail(Fault::kBadArgument, "target count " + std::to_string(rec->targetCount));
    if (rec->combine != VX_EXTRUDE_NEW && rec->targetCount == 0)
      Fail(Fault::kBadArgument, "a combination needs a target");
    const Id target = rec->targetCount ? NeedShape(rec->target) : 0;
    Section sec = SectionOf(rec->profile);
    TopoDS_Shape body = SweptBody(*rec, sec);
    std::string kind(rec->name, strnlen(rec->name, sizeof rec->name));
    Store& s = TheStore();
    Store::Op op(s, kind.empty() ? "extrude" : kind);
    Id made = target && rec->combine != VX_EXTRUDE_NEW ? Combine(rec->combine, target, body)
                                                       : s.AddShape(body);
    if (sec.usedUp) s.Erase(sec.usedUp);
    op.Commit();
    if (id) *id = made;
    return 0;
  });
}

}  // extern "C"
