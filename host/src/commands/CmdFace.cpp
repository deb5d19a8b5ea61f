// Face family: single faces of a solid offset with their neighbours following, and faces
// enlarged beyond their boundaries on their own surfaces.
#include <cmath>
#include <limits>
#include <map>

#include <BRepAdaptor_Curve.hxx>
#include <BRepBuilderAPI_MakeFace.hxx>
#include <BRepOffset_MakeOffset.hxx>
#include <BRepTools.hxx>
#include <BRep_Tool.hxx>
#include <GeomConvert.hxx>
#include <GeomLib.hxx>
#include <Geom_BSplineSurface.hxx>
#include <Geom_BoundedSurface.hxx>
#include <Geom_RectangularTrimmedSurface.hxx>
#include <Precision.hxx>
#include <TopExp.hxx>
#include <TopTools_IndexedDataMapOfShapeListOfShape.hxx>
#include <TopoDS.hxx>

#include "commands/CmdKernel.h"

namespace ostrel::commands {
namespace {

using model::Id;
using model::TheStore;

// Lengths beyond this are typing errors, not geometry (mm).
constexpr double kMaxLength = 1e5;

double CheckedLength(double value, const char* what) {
  if (!std::isfinite(value) || std::abs(value) > kMaxLength)
    Fail(Reason::kBadValue, std::string(what) + " " + std::to_string(value));
  return value;
}

gp_Pnt MidPoint(const TopoDS_Edge& e) {
  BRepAdaptor_Curve c(e);
  return c.Value((c.FirstParameter() + c.LastParameter()) / 2);
}

// The offset rebuilds every face and edge; each old face has one image, and an old edge's
// image is the edge its two faces' images share (the nearest, where they share several).
Handle(BRepTools_History) OffsetHistory(BRepOffset_MakeOffset& mk, const model::Topology& old,
                                        const TopoDS_Shape& result) {
  Handle(BRepTools_History) hist = new BRepTools_History;
  TopTools_IndexedMapOfShape newFaces;
  TopExp::MapShapes(result, TopAbs_FACE, newFaces);
  TopTools_IndexedDataMapOfShapeListOfShape newEdgeFaces;
  TopExp::MapShapesAndAncestors(result, TopAbs_EDGE, TopAbs_FACE, newEdgeFaces);
  std::map<int, TopoDS_Shape> image;  // old face place -> its face in the result
  for (int i = 1; i <= old.faces.Extent(); ++i) {
    // Both lists live in the builder and are refilled by the next query: copy them first.
    TopTools_ListOfShape found = mk.Generated(old.faces(i));
    TopTools_ListOfShape modified = mk.Modified(old.faces(i));
    found.Append(modified);
    for (TopTools_ListIteratorOfListOfShape it(found); it.More(); it.Next())
      if (newFaces.Contains(it.Value())) {
        image[i] = it.Value();
        hist->AddModified(old.faces(i), it.Value());
        break;
      }
  }
  TopTools_MapOfShape taken;
  for (int j = 1; j <= old.edges.Extent(); ++j) {
    const TopoDS_Edge oldEdge = TopoDS::Edge(old.edges(j));
    std::vector<TopoDS_Shape> holders;  // the images of the faces along the old edge
    for (TopTools_ListIteratorOfListOfShape it(old.EdgeFaces().FindFromKey(oldEdge)); it.More(); it.Next()) {
      auto im = image.find(old.faces.FindIndex(it.Value()));
      if (im == image.end()) break;
      bool seen = false;
      for (const auto& h : holders) seen = seen || h.IsSame(im->second);
      if (!seen) holders.push_back(im->second);
    }
    if (holders.empty()) continue;
    const gp_Pnt mid = MidPoint(oldEdge);
    TopoDS_Shape best;
    double bestDist = std::numeric_limits<double>::max();
    for (int k = 1; k <= newEdgeFaces.Extent(); ++k) {
      const TopoDS_Edge e = TopoDS::Edge(newEdgeFaces.FindKey(k));
      if (taken.Contains(e)) continue;
      const TopTools_ListOfShape& faces = newEdgeFaces(k);
      bool fits = true;
      for (const auto& h : holders) {
        bool holds = false;
        for (TopTools_ListIteratorOfListOfShape it(faces); it.More(); it.Next()) holds = holds || it.Value().IsSame(h);
        fits = fits && holds;
      }
      // A seam stays a seam: an edge along one face only is one closed on that face.
      if (holders.size() == 1) fits = fits && BRep_Tool::IsClosed(e, TopoDS::Face(holders[0]));
      if (!fits) continue;
      const double d = MidPoint(e).Distance(mid);
      if (d < bestDist) bestDist = d, best = e;
    }
    if (best.IsNull()) continue;
    taken.Add(best);
    hist->AddModified(oldEdge, best);
  }
  return hist;
}

int RunOffsetFace(const CmdInput& in) {
  const std::vector<Id> faces = in.Entities(19, {model::kFace});
  const double distance = CheckedLength(in.Number(20), "distance");
  in.NumberOr(4, 1.0);
  in.NumberOr(8, 0.0);
  in.NumberOr(16, 0.0);
  if (std::abs(distance) < Precision::Confusion()) Fail(Reason::kNothingMade, "an offset of 0");
  model::Store& store = TheStore();
  for (const auto& [owner, ids] : GroupByOwner(faces)) {
    TopoDS_Shape body = ShapeOfEntity(owner);
    if (!HasSolid(body)) Fail(Reason::kWrongClass, "shape " + std::to_string(owner) + " is no solid");
    // The other faces offset by 0: they stay on their surfaces and are trimmed to follow.
    BRepOffset_MakeOffset mk;
    mk.Initialize(body, 0.0, Precision::Confusion(), BRepOffset_Skin, Standard_True, Standard_False,
                  GeomAbs_Intersection);
    for (Id f : ids) mk.SetOffsetOnFace(FaceOfEntity(f), distance);
    mk.MakeOffsetShape();
    if (!mk.IsDone()) Fail(Reason::kKernelFailure, "face offset (error " + std::to_string(mk.Error()) + ")");
    TopoDS_Shape result = CheckedShape(mk.Shape(), "face offset");
    if (!HasSolid(result)) Fail(Reason::kInvalidResult, "the offset left no solid");
    ReplaceInPlace(owner, result, OffsetHistory(mk, *store.Find(owner)->topo, result));
  }
  return VX_CMD_OK;
}

// The face's surface over its parameter box grown by the lengths at the start and end of u,
// then of v. An elementary surface is taken at its own speed; a free-form one is extended
// beyond its own bounds by the length still missing there.
TopoDS_Face GrowFace(const TopoDS_Face& face, const double grow[4]) {
  Handle(Geom_Surface) s = Handle(Geom_Surface)::DownCast(BRep_Tool::Surface(face)->Copy());
  if (auto t = Handle(Geom_RectangularTrimmedSurface)::DownCast(s); !t.IsNull()) s = t->BasisSurface();
  double b[4];
  BRepTools::UVBounds(face, b[0], b[1], b[2], b[3]);
  const double um = (b[0] + b[1]) / 2, vm = (b[2] + b[3]) / 2;
  double speed[4];
  for (int k = 0; k < 4; ++k) {
    gp_Pnt p;
    gp_Vec du, dv;
    s->D1(k < 2 ? b[k] : um, k < 2 ? vm : b[k], p, du, dv);
    speed[k] = (k < 2 ? du : dv).Magnitude();
    if (grow[k] != 0.0 && speed[k] < 1e-9) Fail(Reason::kBadValue, "the surface does not run on at that side");
  }
  double want[4];
  for (int k = 0; k < 4; ++k) want[k] = b[k] + (k % 2 ? 1 : -1) * grow[k] / (grow[k] != 0.0 ? speed[k] : 1.0);
  double sb[4];
  s->Bounds(sb[0], sb[1], sb[2], sb[3]);
  const bool freeForm = !Handle(Geom_BoundedSurface)::DownCast(s).IsNull();
  for (int k = 0; k < 4; ++k) {
    const bool beyond = k % 2 ? want[k] > sb[k] : want[k] < sb[k];
    if (!beyond || (k < 2 ? s->IsUPeriodic() : s->IsVPeriodic())) continue;
    if (!freeForm) {
      want[k] = sb[k];  // a sphere's pole, a cone's apex: the surface ends there
      continue;
    }
    Handle(Geom_BoundedSurface) ext = GeomConvert::SurfaceToBSplineSurface(s);
    GeomLib::ExtendSurfByLength(ext, std::abs(want[k] - sb[k]) * speed[k], 1, k < 2, k % 2 == 1);
    s = ext;
    s->Bounds(sb[0], sb[1], sb[2], sb[3]);
    want[k] = sb[k];
  }
  if (s->IsUPeriodic() && want[1] - want[0] > s->UPeriod()) want[1] = want[0] + s->UPeriod();
  if (s->IsVPeriodic() && want[3] - want[2] > s->VPeriod()) want[3] = want[2] + s->VPeriod();
  if (!(want[1] - want[0] > Precision::PConfusion()) || !(want[3] - want[2] > Precision::PConfusion()))
    Fail(Reason::kBadValue, "the face shrinks to nothing");
  BRepBuilderAPI_MakeFace mk(s, want[0], want[1], want[2], want[3], Precision::Confusion());
  if (!mk.IsDone()) Fail(Reason::kKernelFailure, "enlarged face");
  TopoDS_Face grown = mk.Face();
  if (face.Orientation() == TopAbs_REVERSED) grown.Reverse();
  return grown;
}

// The one face of a sheet made of it alone, which is what an enlargement in place takes.
Id SheetOfOneFace(Id face) {
  model::EntPtr owner = TheStore().Find(TheStore().OwnerShape(face));
  if (!owner || HasSolid(owner->shape) || owner->topo->faceIds.size() != 1)
    Fail(Reason::kWrongClass, "face " + std::to_string(face) + " is no sheet of its own");
  return owner->id;
}

void GrowInPlace(Id sheet, const TopoDS_Face& face, const double grow[4]) {
  TopoDS_Face grown = GrowFace(face, grow);
  Handle(BRepTools_History) hist = new BRepTools_History;
  hist->AddModified(face, grown);
  ReplaceInPlace(sheet, CheckedShape(grown, "enlarged face"), hist);
}

int RunFaceEnlarge(const CmdInput& in) {
  const std::vector<Id> ids = in.Entities(1, {model::kFace, model::kShape});
  const int how = static_cast<int>(in.NumberOr(2, 0.0));
  double grow[4];
  for (int k = 0; k < 4; ++k)
    grow[k] = CheckedLength(how == 1 ? in.NumberOr(9, 0.0) : in.NumberOr(3 + k, 0.0), "distance");
  const int mode = static_cast<int>(in.NumberOr(7, 0.0));
  in.NumberOr(8, 0.0);
  if (how != 0 && how != 1) Fail(Reason::kBadValue, "field 2: " + std::to_string(how));
  if (mode != 0 && mode != 1) Fail(Reason::kBadValue, "mode " + std::to_string(mode));
  // Four distances of 0 copy the face as it is, boundary and holes kept.
  const bool plainCopy = how == 0 && grow[0] == 0 && grow[1] == 0 && grow[2] == 0 && grow[3] == 0;
  model::Store& store = TheStore();
  std::vector<Id> faces;
  for (Id id : ids) {
    model::EntPtr e = store.Find(id);
    if (e->cls == model::kFace)
      faces.push_back(id);
    else
      faces.insert(faces.end(), e->topo->faceIds.begin(), e->topo->faceIds.end());
  }
  for (Id f : faces) {
    if (mode == 1) {
      const Id sheet = SheetOfOneFace(f);
      if (!plainCopy) GrowInPlace(sheet, FaceOfEntity(f), grow);
      continue;
    }
    // A copy first, so the new face carries the source's layer and colour.
    const Id copy = store.Copy(f, gp_Trsf());
    if (!plainCopy) GrowInPlace(copy, FaceOfEntity(store.Find(copy)->topo->faceIds.at(0)), grow);
  }
  return VX_CMD_OK;
}

const bool kRows = RegisterCommands({
    {"FtOffsetFace1", "face", RunOffsetFace,
     "19 ent faces of a solid; 20 num distance (kind 2), outward; 4 num; 8 num; 16 num"},
    {"CdFaceEnlarge", "face", RunFaceEnlarge,
     "1 ent faces (or shapes: their faces); 2 num 0 four distances, 1 one distance; 3, 4, 5, 6 num "
     "distances at the start and end of u, then of v (kind 2); 9 num the one distance; 7 num mode: "
     "0 a new face (four distances of 0: a plain copy), 1 the face of a one-face sheet grown in "
     "place; 8 num"},
});

}  // namespace
}  // namespace ostrel::commands
