// Moves, copies, booleans, fillets and chamfers: the operations whose results keep ids.
#include <algorithm>
#include <map>
#include <numeric>

#include <BRepAlgoAPI_Common.hxx>
#include <BRepAlgoAPI_Cut.hxx>
#include <BRepAlgoAPI_Fuse.hxx>
#include <BRepFilletAPI_MakeChamfer.hxx>
#include <BRepFilletAPI_MakeFillet.hxx>
#include <BRep_Builder.hxx>
#include <TopExp_Explorer.hxx>
#include <TopoDS.hxx>
#include <TopoDS_Compound.hxx>
#include <TopoDS_Shell.hxx>

#include "model/Guard.h"
#include "model/Kernel.h"
#include "model/Pieces.h"
#include "ostrel/part.h"

using namespace ostrel::model;

namespace {

// Moves, copies, combines, fillets and chamfers entities through the kernel and brings the results
// into the store. The entry points check their arguments and run the helpers under Guard, and
// changes are grouped in a Store::Op that is committed last. Booleans and edge features pass the
// kernel's history along with the new shape, which links old faces and edges to their successors.
// Copies get new ids instead, and connected faces of one shape are copied together as one sheet.
std::vector<Id> IdList(int count, const int* ids) {
  if (count < 0 || (count > 0 && !ids)) Fail(Fault::kBadArgument, "id list");
  return std::vector<Id>(ids, ids + count);
}

gp_Trsf NeedTrsf(const svxMatrix* m) {
  if (!m) Fail(Fault::kBadArgument, "frame");
  return ToTrsf(*m);
}

// Faces of one source shape copied together: connected ones make one sheet.
std::vector<std::vector<Id>> ConnectedGroups(const std::vector<Id>& faces) {
  // Union-find over list positions: faces start in groups of their own and are joined when they
  // share an edge id. The ids must be faces with the same owner, since edges are looked up in the
  // owner's topology.
  Store& s = TheStore();
  std::vector<int> parent(faces.size());
  std::iota(parent.begin(), parent.end(), 0);
  std::function<int(int)> root = [&](int i) { return parent[i] == i ? i : parent[i] = root(parent[i]); };
  std::map<Id, int> edgeOwner;  // edge id -> first face index holding it
  for (size_t i = 0; i < faces.size(); ++i) {
    EntPtr f = s.Find(faces[i]);
    EntPtr o = s.Find(f->owner);
    for (TopExp_Explorer ex(f->shape, TopAbs_EDGE); ex.More(); ex.Next()) {
      Id e = o->topo->EdgeId(ex.Current());
      auto [it, fresh] = edgeOwner.emplace(e, (int)i);
      // The edge was seen before, so the two groups join. If faces 0 and 1 share an edge and 1 and
      // 2 share another, the three end in one group though 0 and 2 never touch.
      if (!fresh) parent[root((int)i)] = root(it->second);
    }
  }
  std::vector<std::vector<Id>> groups;
  std::map<int, size_t> slot;
  for (size_t i = 0; i < faces.size(); ++i) {
    // Groups come out in the order of their first face, and faces inside a group keep the order of
    // the input.
    auto [it, fresh] = slot.emplace(root((int)i), groups.size());
    if (fresh) groups.emplace_back();
    groups[it->second].push_back(faces[i]);
  }
  return groups;
}

// A sheet made of copies of faces of one shape, with the faces' own records carried over.
Id CopyFaces(const std::vector<Id>& faces, const gp_Trsf& t) {
  Store& s = TheStore();
  // A single face needs no shell; the store copies it as it is.
  if (faces.size() == 1) return s.Copy(faces[0], t);
  BRep_Builder b;
  TopoDS_Shell shell;
  b.MakeShell(shell);
  for (Id f : faces) b.Add(shell, s.Find(f)->shape);
  // The sheet is marked open, since it is made from picked faces and not meant as the skin of a
  // solid.
  shell.Closed(false);
  EntPtr owner = s.Find(s.Find(faces[0])->owner);
  Id nid = s.AddShape(shell.Moved(TopLoc_Location(t)));
  EntPtr copy = s.Find(nid);
  s.Update(nid, [&](Entity& e) {
    // The sheet as a whole takes layer, items and colour from the shape the faces came from; the
    // faces get their own colours below.
    e.layer = owner->layer;
    e.items = owner->items;
    e.color = s.ColorOf(*owner);
    e.hasRgb = owner->hasRgb;
    std::copy(owner->rgb, owner->rgb + 3, e.rgb);
  });
  // Copies are matched to sources by position, so this relies on the store listing the new faces
  // in the order they were added to the shell. The second bound stops the loop if it lists fewer.
  for (size_t i = 0; i < faces.size() && i < copy->topo->faceIds.size(); ++i) {
    EntPtr f = s.Find(faces[i]);
    s.Update(copy->topo->faceIds[i], [&](Entity& e) {
      e.color = f->color;
      e.hasRgb = f->hasRgb;
      std::copy(f->rgb, f->rgb + 3, e.rgb);
    });
  }
  return nid;
}

// keepTools: the tools stay as they are (a core that an electrode blank is cut by); otherwise
// they go into the result and disappear. A union is one shape, also where its solids stay
// apart (tools that only touch the base); a cut or common that leaves several pieces gives
// the base's id to its successor and new shapes to the rest.
std::vector<Id> Boolean(int code, Id base, const std::vector<Id>& tools, bool keepTools) {
  EntPtr b = NeedEntity(base, kShape);
  if (tools.empty()) Fail(Fault::kBadArgument, "no tool");
  TopTools_ListOfShape args, toolShapes;
  args.Append(b->shape);
  // The base goes first and is followed only by tools that are used up. Kept tools stay out of
  // this list, so placing the result does not replace them.
  std::vector<Id> inputs{base};
  for (Id t : tools) {
    EntPtr e = NeedEntity(t, kShape);
    if (t == base) Fail(Fault::kBadArgument, "the base is also a tool");
    toolShapes.Append(e->shape);
    if (!keepTools) inputs.push_back(t);
  }
  // The three operations share this base class, so arguments, build and history are handled once
  // for whichever code was chosen.
  std::unique_ptr<BRepAlgoAPI_BooleanOperation> op;
  switch (code) {
    case 1: op = std::make_unique<BRepAlgoAPI_Fuse>(); break;
    case 2: op = std::make_unique<BRepAlgoAPI_Cut>(); break;
    case 3: op = std::make_unique<BRepAlgoAPI_Common>(); break;
    default: Fail(Fault::kBadArgument, "boolean code " + std::to_string(code));
  }
  op->SetArguments(args);
  op->SetTools(toolShapes);
  op->SetRunParallel(KernelParallel());
  op->Build();
  if (!op->IsDone() || op->HasErrors()) Fail(Fault::kNotDone, "boolean");
  // A solid is demanded only where the base holds one; a sheet as base would fail that rule, so it
  // is checked with Rule::kAny.
  bool solidBase = TopExp_Explorer(b->shape, TopAbs_SOLID).More();
  TopoDS_Shape result = Validated(op->Shape(), solidBase ? Rule::kSolid : Rule::kAny);
  // The last argument is true for a union only, which stays one shape even if its solids lie
  // apart.
  return PlaceResult(inputs, *b, result, op->History(), code == 1);
}

// Edges of one shape, for a fillet or chamfer.
Id EdgesOwner(const std::vector<Id>& edges) {
  if (edges.empty()) Fail(Fault::kBadArgument, "no edge");
  // 0 stands for "no owner seen yet"; the first edge sets it and later ones must agree.
  Id owner = 0;
  for (Id e : edges) {
    EntPtr x = NeedEntity(e, kEdge);
    if (owner && x->owner != owner) Fail(Fault::kBadArgument, "edges of several shapes");
    owner = x->owner;
  }
  return owner;
}

// Common path of fillet and chamfer: Maker is the kernel class and add hands it one edge with its
// size. The edges must belong to one shape, as the maker works on a single body.
template <class Maker, class AddFn>
int EdgeFeature(const char* kind, const std::vector<Id>& edges, AddFn add) {
  Store& s = TheStore();
  Id owner = EdgesOwner(edges);
  EntPtr body = NeedEntity(owner);
  Maker mk(body->shape);
  for (Id e : edges) add(mk, TopoDS::Edge(NeedEntity(e)->shape));
  mk.Build();
  if (!mk.IsDone()) Fail(Fault::kNotDone, kind);
  TopoDS_Shape result = Validated(mk.Shape(), Rule::kSolid);
  TopTools_ListOfShape args;
  args.Append(body->shape);
  // The history is read from the maker, so it can only be made after Build. Replace uses it to
  // follow the faces and edges of the old body into the new one.
  Handle(BRepTools_History) hist = new BRepTools_History(args, mk);
  // Opened only after the kernel has succeeded and the result has passed its check, so a failed
  // fillet or chamfer never touches the store.
  Store::Op op(s, kind);
  s.Replace({owner}, result, hist);
  op.Commit();
  return 0;
}

}  // namespace

namespace ostrel::model {

std::vector<Id> CopyEntities(const std::vector<Id>& ids, const gp_Trsf& t) {
  Store& s = TheStore();
  // Faces wait for the other faces of their shape; the sheet takes the first face's place.
  std::vector<Id> out;
  // Keyed by owner, so faces of one shape are gathered even when other ids stand between them in
  // the list.
  std::map<Id, std::vector<Id>> facesByOwner;
  std::vector<std::pair<Id, bool>> order;  // (id, is a face group leader)
  for (Id id : ids) {
    EntPtr e = NeedEntity(id);
    if (e->cls == kFace) {
      auto& list = facesByOwner[e->owner];
      // The owner is queued once, at its first face. For faces 11 and 12 of shape 5 with shape 9
      // between them, order is (5, group), (9, single).
      if (list.empty()) order.push_back({e->owner, true});
      // A face named twice is copied once. Other entities are not filtered, so a repeated shape
      // gives two copies.
      if (std::find(list.begin(), list.end(), id) == list.end()) list.push_back(id);
    } else {
      order.push_back({id, false});
    }
  }
  for (auto [id, group] : order) {
    if (!group) {
      out.push_back(s.Copy(id, t));
      continue;
    }
    // Faces that do not touch give several sheets, so the output can be shorter than the input and
    // does not line up with it.
    for (const auto& g : ConnectedGroups(facesByOwner[id])) out.push_back(CopyFaces(g, t));
  }
  return out;
}

}  // namespace ostrel::model

extern "C" {

int cvxPartMoveTransform(int id, const svxMatrix* m) {
  return cvxPartMoveTransformList(1, &id, m);
}

// Applies one transform to a list of entities as a single operation; the list is checked in full
// before anything moves.
int cvxPartMoveTransformList(int count, const int* ids, const svxMatrix* m) {
  return Guard("cvxPartMoveTransformList", 1, [&] {
    gp_Trsf t = NeedTrsf(m);
    std::vector<Id> list = IdList(count, ids);
    Store& s = TheStore();
    Store::Op op(s, "Move");
    for (Id id : list) {
      EntPtr e = NeedEntity(id);
      if (e->cls == kFace || e->cls == kEdge)
        Fail(Fault::kWrongClass, "a face or edge moves with its shape");
    }
    std::sort(list.begin(), list.end());
    // Without this an id given twice would move twice: {7, 7} with a shift of 10 would end at 20.
    // Sorting first brings equal ids together.
    list.erase(std::unique(list.begin(), list.end()), list.end());
    for (Id id : list) s.Transform(id, t);
    op.Commit();
    return 0;
  });
}

int cvxPartCopyTransform(int id, const svxMatrix* m, int* newId) {
  // Cleared before Guard, so the caller sees 0 if the copy fails.
  if (newId) *newId = 0;
  return Guard("cvxPartCopyTransform", 1, [&] {
    gp_Trsf t = NeedTrsf(m);
    Store& s = TheStore();
    Store::Op op(s, "Copy");
    std::vector<Id> out = CopyEntities({id}, t);
    op.Commit();
    if (newId) *newId = out.empty() ? 0 : out[0];
    return 0;
  });
}

// Copies a list in one operation. Read the new count, not the old one, since connected faces merge
// into one sheet.
int cvxPartCopyTransformList(int count, const int* ids, const svxMatrix* m, int* newCount, int** newIds) {
  ClearOut(newCount, newIds);
  return Guard("cvxPartCopyTransformList", 1, [&] {
    gp_Trsf t = NeedTrsf(m);
    std::vector<Id> list = IdList(count, ids);
    Store& s = TheStore();
    Store::Op op(s, "Copy");
    std::vector<Id> out = CopyEntities(list, t);
    op.Commit();
    HandOut(out, newCount, newIds);
    return 0;
  });
}

int cvxPartBool(int code, int base, int toolCount, const int* tools, int last) {
  return Guard("cvxPartBool", 1, [&] {
    std::vector<Id> list = IdList(toolCount, tools);
    Store& s = TheStore();
    Store::Op op(s, "Boolean");
    // A nonzero last keeps the tools in the part; with 0 they are used up. The resulting ids are
    // not returned here; cvxPartBool2 hands them out.
    Boolean(code, base, list, last != 0);
    op.Commit();
    return 0;
  });
}

int cvxPartBool2(int code, int base, int toolCount, const int* tools, int* count, int** shapes) {
  ClearOut(count, shapes);
  return Guard("cvxPartBool2", 1, [&] {
    std::vector<Id> list = IdList(toolCount, tools);
    Store& s = TheStore();
    Store::Op op(s, "Boolean");
    // The tools are always used up here, as keepTools is false. A cut or common that falls into
    // pieces returns several ids.
    std::vector<Id> out = Boolean(code, base, list, false);
    op.Commit();
    HandOut(out, count, shapes);
    return 0;
  });
}

int cvxPartFillet(int edgeCount, const int* edges, double radius) {
  return Guard("cvxPartFillet", 1, [&] {
    // Written as a negated test so that NaN is refused along with zero and negative values.
    if (!(radius > 0)) Fail(Fault::kBadArgument, "radius " + std::to_string(radius));
    return EdgeFeature<BRepFilletAPI_MakeFillet>(
        "Fillet", IdList(edgeCount, edges),
        [&](BRepFilletAPI_MakeFillet& mk, const TopoDS_Edge& e) { mk.Add(radius, e); });
  });
}

// Cuts each edge back by the same distance on both faces, through the same path as the fillet.
int cvxPartChamConst(int edgeCount, const int* edges, double distance) {
  return Guard("cvxPartChamConst", 1, [&] {
    if (!(distance > 0)) Fail(Fault::kBadArgument, "distance " + std::to_string(distance));
    return EdgeFeature<BRepFilletAPI_MakeChamfer>(
        "Chamfer", IdList(edgeCount, edges),
        [&](BRepFilletAPI_MakeChamfer& mk, const TopoDS_Edge& e) { mk.Add(distance, e); });
  });
}

}  // extern "C"
