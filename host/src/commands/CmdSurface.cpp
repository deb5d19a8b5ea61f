// Surface family: trimmed planes from closed curves, untrimming, closing holes of sheets, sheet
// extension and face-face intersection curves.
#include <algorithm>
#include <cmath>

#include <BRepAlgoAPI_Section.hxx>
#include <BRepBndLib.hxx>
#include <BRepBuilderAPI_MakeFace.hxx>
#include <BRepTools.hxx>
#include <ElSLib.hxx>
#include <BRep_Builder.hxx>
#include <BRep_Tool.hxx>
#include <Bnd_Box.hxx>
#include <Geom_Plane.hxx>
#include <ShapeFix_Face.hxx>
#include <TopExp.hxx>
#include <TopExp_Explorer.hxx>
#include <TopTools_IndexedMapOfShape.hxx>
#include <TopoDS.hxx>
#include <TopoDS_Iterator.hxx>
#include <TopoDS_Wire.hxx>
#include <gp_Pln.hxx>

#include "model/Kernel.h"
#include "commands/CmdKernel.h"
#include "commands/FaceGrow.h"
#include "geom/Loops.h"

namespace ostrel::commands {
namespace {

using model::Id;
using model::TheStore;

// Curves within this gap of each other count as joined (mm).
constexpr double kJoinTol = 1e-3;

int RunTrimPlane(const CmdInput& in) {
  std::vector<Id> curves = in.Entities(1);
  in.NumberOr(6, 0.0);
  std::vector<TopoDS_Edge> edges;
  for (Id id : curves) edges.push_back(EdgeOfEntity(id));
  geom::LoopFault fault;
  std::vector<TopoDS_Face> faces = geom::FacesFromLoops(edges, kJoinTol, &fault);
  if (faces.empty())
    Fail(fault == geom::LoopFault::kNoCurve ? Reason::kNothingMade
         : fault == geom::LoopFault::kBuild ? Reason::kKernelFailure
                                            : Reason::kBadValue,
         geom::LoopFaultText(fault));
  model::Store& store = TheStore();
  for (const TopoDS_Face& f : faces) store.AddShape(CheckedShape(f, "trimmed plane"));
  return VX_CMD_OK;
}

// The sheet a face or edge belongs to; fails for a face of a solid.
TopoDS_Shape SheetOf(Id owner) {
  TopoDS_Shape body = ShapeOfEntity(owner);
  if (HasSolid(body)) Fail(Reason::kWrongClass, "shape " + std::to_string(owner) + " is a solid");
  return body;
}

// The listed edges by the index of the sheet's face they bound; fails unless each is an open
// edge of the sheet (bounding one face).
std::map<int, std::vector<TopoDS_Edge>> EdgesByFace(const model::Entity& sheet, const std::vector<Id>& ids) {
  std::map<int, std::vector<TopoDS_Edge>> byFace;
  for (Id e : ids) {
    TopoDS_Edge edge = EdgeOfEntity(e);
    const int k = sheet.topo->EdgeFaces().FindIndex(edge);
    if (k <= 0) Fail(Reason::kBadValue, "edge " + std::to_string(e) + " is not on the sheet");
    if (sheet.topo->EdgeFaces()(k).Extent() != 1)
      Fail(Reason::kBadValue, "edge " + std::to_string(e) + " is no open edge");
    auto& list = byFace[sheet.topo->faces.FindIndex(sheet.topo->EdgeFaces()(k).First())];
    if (std::none_of(list.begin(), list.end(), [&](const TopoDS_Edge& x) { return x.IsSame(edge); }))
      list.push_back(edge);
  }
  return byFace;
}

void PutInPlace(Id owner, const model::Entity& sheet, const std::map<int, FaceImage>& replaced,
                const char* what) {
  Handle(BRepTools_History) hist;
  TopoDS_Shape result = RebuildSheet(sheet.topo->faces, replaced, &hist);
  result = CheckedShape(result, what);
  // In place: a caller tells an untrim or extension from one that made new shapes by listing.
  ReplaceInPlace(owner, result, hist);
}

int RunSfUntrim(const CmdInput& in) {
  Id faceId = in.Entity(1, {model::kFace});
  std::vector<Id> edgeIds = in.Entities(2, {model::kEdge});
  in.NumberOr(10, 3.0);
  in.NumberOr(11, 0.0);
  model::Store& store = TheStore();
  Id owner = store.OwnerShape(faceId);
  SheetOf(owner);
  model::EntPtr ent = store.Find(owner);
  TopoDS_Face face = FaceOfEntity(faceId);
  const int index = ent->topo->faces.FindIndex(face);
  if (index <= 0) Fail(Reason::kKernelFailure, "face not found in its shape");
  std::vector<TopoDS_Edge> listed;
  TopTools_IndexedMapOfShape faceEdges;
  TopExp::MapShapes(face, TopAbs_EDGE, faceEdges);
  for (Id e : edgeIds) {
    TopoDS_Edge edge = EdgeOfEntity(e);
    if (!faceEdges.Contains(edge))
      Fail(Reason::kBadValue, "edge " + std::to_string(e) + " is not on face " + std::to_string(faceId));
    listed.push_back(edge);
  }
  bool changed = false;
  FaceImage img = UntrimFace(face, listed, &changed);
  // Edges already on the surface's own bounds have no trim to take away: the face stays.
  if (!changed) return VX_CMD_OK;
  PutInPlace(owner, *ent, {{index, img}}, "untrimmed sheet");
  return VX_CMD_OK;
}

// Closes a hole of a sheet: the listed edges must make up one inner loop of one face, which is
// rebuilt without it. Anything else changes nothing and fails.
int RunSimplifyEdg(const CmdInput& in) {
  std::vector<Id> edgeIds = in.Entities(1, {model::kEdge});
  model::Store& store = TheStore();
  const auto groups = GroupByOwner(edgeIds);
  if (groups.size() != 1) Fail(Reason::kBadValue, "the edges lie on several shapes");
  const Id owner = groups[0].first;
  SheetOf(owner);
  model::EntPtr ent = store.Find(owner);
  const auto byFace = EdgesByFace(*ent, edgeIds);
  if (byFace.size() != 1) Fail(Reason::kBadValue, "the loop runs over several faces");
  const int index = byFace.begin()->first;
  const std::vector<TopoDS_Edge>& edges = byFace.begin()->second;
  TopoDS_Face face = TopoDS::Face(ent->topo->faces(index));
  const TopoDS_Wire outer = BRepTools::OuterWire(face);
  bool isHole = false;
  for (TopoDS_Iterator it(face); it.More() && !isHole; it.Next()) {
    if (it.Value().ShapeType() != TopAbs_WIRE || it.Value().IsSame(outer)) continue;
    TopTools_IndexedMapOfShape wireEdges;
    TopExp::MapShapes(it.Value(), TopAbs_EDGE, wireEdges);
    bool all = wireEdges.Extent() == static_cast<int>(edges.size());
    for (const TopoDS_Edge& e : edges) all = all && wireEdges.Contains(e);
    isHole = all;
  }
  if (!isHole) Fail(Reason::kBadValue, "the edges are not one whole hole of a face");
  bool changed = false;
  FaceImage img = UntrimFace(face, edges, &changed);
  if (!changed) Fail(Reason::kNothingMade, "the hole stays");
  PutInPlace(owner, *ent, {{index, img}}, "simplified sheet");
  return VX_CMD_OK;
}

// Extends the sheet in place when it can take the extension as one sheet, or when each face is
// grown at one edge; when faces grown at several edges would tear the sheet (an inner edge
// carried on by one face only), the sheet stays and each extended face comes out as a sheet of
// its own.
int RunShellExt(const CmdInput& in) {
  std::vector<Id> edgeIds = in.Entities(2, {model::kEdge});
  double length = in.Number(3);
  in.NumberOr(20, 0.0);
  in.NumberOr(6, 0.0);
  if (!(length > 0) || length > 1e5) Fail(Reason::kBadValue, "distance " + std::to_string(length));
  model::Store& store = TheStore();
  for (const auto& [owner, ids] : GroupByOwner(edgeIds)) {
    SheetOf(owner);
    model::EntPtr ent = store.Find(owner);
    const auto byFace = EdgesByFace(*ent, ids);
    std::map<int, FaceImage> replaced;
    for (const auto& [index, edges] : byFace)
      replaced[index] = GrowFace(TopoDS::Face(ent->topo->faces(index)), edges, length);
    // A face grown at one edge only runs on past its neighbours in place, the part beyond them
    // left open; faces grown at several edges at once tear off as sheets of their own.
    const bool singleEdges =
        std::all_of(byFace.begin(), byFace.end(), [](const auto& row) { return row.second.size() == 1; });
    if (singleEdges || !GrowthTears(ent->topo->faces, ent->topo->EdgeFaces(), byFace)) {
      PutInPlace(owner, *ent, replaced, "extended sheet");
      continue;
    }
    for (const auto& [index, img] : replaced) {
      Id nid = store.AddShape(CheckedShape(img.face, "extended face"));
      store.Update(nid, [&](model::Entity& e) {
        e.layer = ent->layer;
        e.color = ent->color;
      });
    }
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
      sec.SetRunParallel(model::KernelParallel());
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
    {"FtSfUntrim", "surface", RunSfUntrim,
     "1 ent face of a sheet; 2 ent its edges whose trims go (in place); 10 num; 11 num"},
    {"CdShellExt", "surface", RunShellExt,
     "2 ent open edges of a sheet (grown in place, or as new sheets where faces grown at several edges "
     "would tear it); "
     "3 num distance (kind 2); 20 num; 6 num"},
    {"CdSimplifyEdg", "surface", RunSimplifyEdg,
     "1 ent every edge of one hole of a sheet's face (the face is rebuilt without it, in place)"},
    {"CdCvSSi", "surface", RunIsectCrvs, "1 ent faces, shapes or datums; 2 ent the same; 4 num"},
});

}  // namespace
}  // namespace ostrel::commands
