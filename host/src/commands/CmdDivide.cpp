// Division family: faces divided along curves, and shapes divided at a plane. Every piece is
// a new entity; what was divided is no longer there.
#include <algorithm>
#include <cmath>
#include <map>

#include <BRepAlgoAPI_Section.hxx>
#include <BRepAlgoAPI_Splitter.hxx>
#include <BRepBndLib.hxx>
#include <BRepBuilderAPI_Copy.hxx>
#include <BRepBuilderAPI_MakeFace.hxx>
#include <BRepPrimAPI_MakePrism.hxx>
#include <BRepTools.hxx>
#include <BRep_Builder.hxx>
#include <BRep_Tool.hxx>
#include <Bnd_Box.hxx>
#include <ElSLib.hxx>
#include <Precision.hxx>
#include <TopExp.hxx>
#include <TopExp_Explorer.hxx>
#include <TopTools_IndexedMapOfShape.hxx>
#include <TopoDS.hxx>
#include <TopoDS_Compound.hxx>
#include <TopoDS_Shell.hxx>
#include <gp_Pln.hxx>

#include "model/Kernel.h"
#include "commands/CmdKernel.h"
#include "model/Pieces.h"

namespace ostrel::commands {
namespace {

using model::Id;
using model::TheStore;

// Shorter directions are no directions.
constexpr double kShortest = 1e-9;

Bnd_Box BoxOf(const TopoDS_Shape& s) {
  Bnd_Box b;
  BRepBndLib::Add(s, b, false);
  return b;
}

double Diagonal(const Bnd_Box& b) { return b.IsVoid() ? 0.0 : std::sqrt(b.SquareExtent()); }

// A new shape for a piece of `source`, carrying its name, layer, items and colour; the faces of
// the source with colours of their own pass them on to their images in the piece (hist: the
// division's history, null when the piece holds them unchanged).
Id AddPiece(const TopoDS_Shape& piece, const model::Entity& source, const Handle(BRepTools_History)& hist) {
  model::Store& store = TheStore();
  BRepBuilderAPI_Copy copy(piece);
  const Id id = store.AddShape(copy.Shape(), source.name);
  store.Update(id, [&](model::Entity& e) {
    e.layer = source.layer;
    e.items = source.items;
    e.color = source.color;
    e.hasRgb = source.hasRgb;
    std::copy(source.rgb, source.rgb + 3, e.rgb);
  });
  TopTools_IndexedMapOfShape inPiece;
  TopExp::MapShapes(piece, TopAbs_FACE, inPiece);
  const model::Topology& made = *store.Find(id)->topo;
  for (size_t i = 0; i < source.topo->faceIds.size(); ++i) {
    model::EntPtr face = store.Find(source.topo->faceIds[i]);
    if (!face || (face->color < 0 && !face->hasRgb)) continue;
    const TopoDS_Shape& old = source.topo->faces((int)i + 1);
    TopTools_ListOfShape images;
    if (!hist.IsNull() && !hist->Modified(old).IsEmpty())
      images = hist->Modified(old);
    else
      images.Append(old);
    for (TopTools_ListIteratorOfListOfShape it(images); it.More(); it.Next()) {
      if (!inPiece.Contains(it.Value())) continue;
      const Id target = made.FaceId(copy.ModifiedShape(it.Value()));
      if (!target) continue;
      store.Update(target, [&](model::Entity& e) {
        e.color = face->color;
        e.hasRgb = face->hasRgb;
        std::copy(face->rgb, face->rgb + 3, e.rgb);
      });
    }
  }
  return id;
}

TopoDS_Compound Compound(const std::vector<TopoDS_Shape>& shapes) {
  BRep_Builder b;
  TopoDS_Compound c;
  b.MakeCompound(c);
  for (const auto& s : shapes) b.Add(c, s);
  return c;
}

// Faces grouped into sheets of faces that share edges, the first-seen order kept.
std::vector<TopoDS_Shape> ConnectedSheets(const std::vector<TopoDS_Face>& faces) {
  std::vector<int> parent(faces.size());
  for (size_t k = 0; k < faces.size(); ++k) parent[k] = (int)k;
  auto root = [&](int k) {
    while (parent[k] != k) k = parent[k] = parent[parent[k]];
    return k;
  };
  TopTools_IndexedMapOfShape edges;
  std::map<int, int> firstHolder;
  for (size_t k = 0; k < faces.size(); ++k)
    for (TopExp_Explorer ex(faces[k], TopAbs_EDGE); ex.More(); ex.Next()) {
      auto [it, fresh] = firstHolder.emplace(edges.Add(ex.Current()), (int)k);
      if (!fresh) parent[root((int)k)] = root(it->second);
    }
  std::map<int, size_t> place;
  std::vector<TopoDS_Shell> shells;
  BRep_Builder b;
  for (size_t k = 0; k < faces.size(); ++k) {
    auto [it, fresh] = place.emplace(root((int)k), shells.size());
    if (fresh) {
      shells.emplace_back();
      b.MakeShell(shells.back());
    }
    b.Add(shells[it->second], faces[k]);
  }
  std::vector<TopoDS_Shape> out;
  for (auto& sh : shells) {
    sh.Closed(BRep_Tool::IsClosed(sh));
    out.push_back(sh);
  }
  return out;
}

// ---------------------------------------------------------------- faces along curves

// The dividing edges on the face: the curves themselves when they lie on it, else where
// their sweep along dir (both ways, through the whole face) meets it.
TopoDS_Shape EdgesOnFace(const TopoDS_Face& face, const std::vector<TopoDS_Edge>& curves, const gp_Dir* dir) {
  if (!dir) {
    // Copied together, so that curves meeting at a vertex still share it.
    return BRepBuilderAPI_Copy(Compound({curves.begin(), curves.end()})).Shape();
  }
  Bnd_Box all = BoxOf(face);
  for (const auto& c : curves) all.Add(BoxOf(c));
  const double reach = Diagonal(all) + 10.0;
  gp_Trsf back;
  back.SetTranslation(gp_Vec(*dir) * -reach);
  std::vector<TopoDS_Shape> cuts;
  for (const auto& c : curves) {
    TopoDS_Shape swept = BRepPrimAPI_MakePrism(c.Moved(back), gp_Vec(*dir) * (2 * reach)).Shape();
    BRepAlgoAPI_Section sec(face, swept, Standard_False);
    sec.Approximation(Standard_True);
    sec.ComputePCurveOn1(Standard_True);
    sec.SetRunParallel(model::KernelParallel());
    sec.Build();
    if (!sec.IsDone() || sec.HasErrors()) Fail(Reason::kKernelFailure, "the swept curve meets the face nowhere sound");
    for (TopExp_Explorer ex(sec.Shape(), TopAbs_EDGE); ex.More(); ex.Next()) cuts.push_back(ex.Current());
  }
  return Compound(cuts);
}

// The owner's body with the face divided by the edges; the face's pieces, or none when the
// edges do not divide it.
TopoDS_Shape DivideFace(const TopoDS_Shape& body, const TopoDS_Face& face, const TopoDS_Shape& edges,
                        std::vector<TopoDS_Face>* pieces, Handle(BRepTools_History)* hist) {
  pieces->clear();
  if (!TopExp_Explorer(edges, TopAbs_EDGE).More()) return body;
  BRepAlgoAPI_Splitter split;
  TopTools_ListOfShape args, tools;
  args.Append(body);
  tools.Append(edges);
  split.SetArguments(args);
  split.SetTools(tools);
  split.SetRunParallel(model::KernelParallel());
  split.Build();
  if (!split.IsDone() || split.HasErrors()) Fail(Reason::kKernelFailure, "face division");
  for (TopTools_ListIteratorOfListOfShape it(split.Modified(face)); it.More(); it.Next())
    pieces->push_back(TopoDS::Face(it.Value()));
  if (pieces->size() < 2) {
    pieces->clear();
    return body;
  }
  *hist = split.History();
  std::vector<TopoDS_Shape> bodies = model::Pieces(split.Shape());
  return model::OneBody(bodies);
}

gp_Dir DivisionDirection(const CmdInput& in, int field) {
  const svxData& d = in.Values(field).front();
  const svxPoint v = d.isDirection ? d.dir : d.isPoint ? d.pnt : svxPoint{0, 0, 0};
  if (std::sqrt(v.x * v.x + v.y * v.y + v.z * v.z) < kShortest)
    Fail(Reason::kBadValue, "field " + std::to_string(field) + ": no direction");
  return gp_Dir(v.x, v.y, v.z);
}

int RunDivFacesByCurves(const CmdInput& in) {
  const std::vector<Id> given = in.Entities(1, {model::kFace, model::kShape});
  std::vector<TopoDS_Edge> curves;
  for (Id c : in.Entities(2)) curves.push_back(EdgeOfEntity(c));
  gp_Dir dir;
  const bool swept = in.Has(9);
  if (swept) dir = DivisionDirection(in, 9);
  for (int f : {20, 12, 40, 5, 25}) in.NumberOr(f, 0.0);

  model::Store& store = TheStore();
  std::vector<Id> faces;  // a shape stands for its faces
  for (Id id : given) {
    model::EntPtr e = store.Find(id);
    const std::vector<Id> own = e->cls == model::kFace ? std::vector<Id>{id} : e->topo->faceIds;
    for (Id f : own)
      if (std::find(faces.begin(), faces.end(), f) == faces.end()) faces.push_back(f);
  }
  int divided = 0;
  for (Id f : faces) {
    model::EntPtr face = store.Find(f, model::kFace);
    if (!face) continue;  // taken along with an earlier face's sheet
    model::EntPtr owner = store.Find(face->owner);
    const TopoDS_Face geom = TopoDS::Face(face->shape);
    std::vector<TopoDS_Face> pieces;
    Handle(BRepTools_History) hist;
    const TopoDS_Shape body =
        DivideFace(owner->shape, geom, EdgesOnFace(geom, curves, swept ? &dir : nullptr), &pieces, &hist);
    if (pieces.empty()) continue;
    ++divided;
    if (owner->topo->faceIds.size() == 1) {
      // A sheet of this face alone: each piece becomes a sheet of its own.
      for (const auto& p : pieces) AddPiece(p, *owner, hist);
      store.Erase(owner->id);
    } else {
      hist->Remove(geom);  // the pieces are new faces; the divided face's id goes
      ReplaceInPlace(owner->id, CheckedShape(body, "face division"), hist);
    }
  }
  if (!divided) Fail(Reason::kNothingMade, "the curves divide none of the faces");
  return VX_CMD_OK;
}

// ---------------------------------------------------------------- shapes at a plane

// A face on the plane reaching well beyond the shape's box on every side.
TopoDS_Face CuttingFace(const gp_Ax2& plane, const Bnd_Box& box) {
  double x0, y0, z0, x1, y1, z1;
  box.Get(x0, y0, z0, x1, y1, z1);
  const gp_Pnt mid((x0 + x1) / 2, (y0 + y1) / 2, (z0 + z1) / 2);
  const gp_Pln pln{gp_Ax3(plane)};
  double u, v;
  ElSLib::Parameters(pln, mid, u, v);
  const double r = Diagonal(box) + 10.0;
  BRepBuilderAPI_MakeFace mk(pln, u - r, u + r, v - r, v + r);
  if (!mk.IsDone()) Fail(Reason::kKernelFailure, "cutting face");
  return mk.Face();
}

// True when the box has corners on both sides of the plane.
bool PlaneCrosses(const gp_Ax2& plane, const Bnd_Box& box) {
  double c[6];
  box.Get(c[0], c[1], c[2], c[3], c[4], c[5]);
  const gp_Pln pln{gp_Ax3(plane)};
  bool below = false, above = false;
  for (int k = 0; k < 8; ++k) {
    const gp_Pnt p(c[(k & 1) ? 3 : 0], c[(k & 2) ? 4 : 1], c[(k & 4) ? 5 : 2]);
    const double d = gp_Vec(pln.Location(), p).Dot(gp_Vec(pln.Axis().Direction()));
    below = below || d < -Precision::Confusion();
    above = above || d > Precision::Confusion();
  }
  return below && above;
}

// Which side of the plane a face lies on, judged at the middle of its parameter box.
bool Above(const TopoDS_Face& f, const gp_Pln& pln) {
  double u0, u1, v0, v1;
  BRepTools::UVBounds(f, u0, u1, v0, v1);
  const gp_Pnt p = BRep_Tool::Surface(f)->Value((u0 + u1) / 2, (v0 + v1) / 2);
  return gp_Vec(pln.Location(), p).Dot(gp_Vec(pln.Axis().Direction())) > 0;
}

// The pieces of the shape on both sides of the plane: solids, or for a sheet its faces on
// each side in connected sheets. Fewer than two: the plane does not divide it.
std::vector<TopoDS_Shape> DivideAtPlane(const TopoDS_Shape& shape, const gp_Ax2& plane,
                                        Handle(BRepTools_History)* hist) {
  const Bnd_Box box = BoxOf(shape);
  if (box.IsVoid() || !PlaneCrosses(plane, box)) return {};
  BRepAlgoAPI_Splitter split;
  TopTools_ListOfShape args, tools;
  args.Append(shape);
  tools.Append(CuttingFace(plane, box));
  split.SetArguments(args);
  split.SetTools(tools);
  split.SetRunParallel(model::KernelParallel());
  split.Build();
  if (!split.IsDone() || split.HasErrors()) Fail(Reason::kKernelFailure, "division at the plane");
  *hist = split.History();
  std::vector<TopoDS_Shape> pieces;
  if (HasSolid(shape)) {
    for (TopExp_Explorer ex(split.Shape(), TopAbs_SOLID); ex.More(); ex.Next()) pieces.push_back(ex.Current());
    return pieces;
  }
  const gp_Pln pln{gp_Ax3(plane)};
  std::vector<TopoDS_Face> side[2];
  for (TopExp_Explorer ex(split.Shape(), TopAbs_FACE); ex.More(); ex.Next()) {
    const TopoDS_Face f = TopoDS::Face(ex.Current());
    side[Above(f, pln) ? 1 : 0].push_back(f);
  }
  for (const auto& s : side)
    for (const auto& sheet : ConnectedSheets(s)) pieces.push_back(sheet);
  return pieces;
}

int RunSolidDiv(const CmdInput& in) {
  const std::vector<Id> targets = in.Entities(1, {model::kShape});
  const gp_Ax2 plane = PlaneOfEntity(in.Entity(2, {model::kDatum, model::kFace}));
  in.NumberOr(4, 1.0);
  in.NumberOr(8, 1.0);
  model::Store& store = TheStore();
  int divided = 0;
  for (Id t : targets) {
    model::EntPtr target = store.Find(t, model::kShape);
    if (!target) continue;  // named twice
    Handle(BRepTools_History) hist;
    const std::vector<TopoDS_Shape> pieces = DivideAtPlane(target->shape, plane, &hist);
    if (pieces.size() < 2) continue;
    ++divided;
    for (const auto& p : pieces) AddPiece(CheckedShape(p, "divided piece"), *target, hist);
    store.Erase(t);
  }
  if (!divided) Fail(Reason::kNothingMade, "the plane divides none of the shapes");
  return VX_CMD_OK;
}

const bool kRows = RegisterCommands({
    {"FtDivFcsToCvs", "division", RunDivFacesByCurves,
     "1 ent faces (or shapes: their faces); 2 ent curves or edges; 9 dir (optional): the curves "
     "swept along it through the faces, else curves lying on the faces; 20, 12, 40, 5, 25 num. "
     "A face of a one-face sheet leaves a sheet per piece, a face of a larger shape its pieces in "
     "that shape; faces the curves miss stay; fails when no face is divided"},
    {"FtSolidDiv", "division", RunSolidDiv,
     "1 ent shapes (solids or sheets); 2 ent datum or planar face; 4 num; 8 num. Each divided "
     "shape gives way to its pieces as new shapes with its layer, items and colour; shapes the "
     "plane misses stay; fails when none is divided"},
});

}  // namespace
}  // namespace ostrel::commands
