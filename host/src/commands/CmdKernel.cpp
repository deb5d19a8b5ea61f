/*
 * Turns entity ids into kernel shapes for the command handlers, and carries results back towards
 * the store. The lookups share one pattern: find the entity, refuse a missing id as kNoSuchEntity,
 * then refuse an unsuitable one as kWrongClass. A handler usually resolves its inputs here, builds
 * a shape, passes it through CheckedShape and only then stores it, so a failed check leaves that
 * entity unchanged.
 */
#include "model/Kernel.h"
#include "commands/CmdKernel.h"

#include <algorithm>

#include <BRepGProp.hxx>
#include <BRep_Tool.hxx>
#include <GProp_GProps.hxx>
#include <Geom_Plane.hxx>
#include <ShapeFix_Shape.hxx>
#include <TopExp_Explorer.hxx>
#include <TopoDS.hxx>

namespace ostrel::commands {

TopoDS_Shape ShapeOfEntity(model::Id id) {
  model::EntPtr e = model::TheStore().Find(id);
  if (!e) Fail(Reason::kNoSuchEntity, std::to_string(id));
  if (e->shape.IsNull()) Fail(Reason::kWrongClass, "entity " + std::to_string(id) + " has no shape");
  return e->shape;
}

TopoDS_Edge EdgeOfEntity(model::Id id) {
  model::EntPtr e = model::TheStore().Find(id);
  if (!e) Fail(Reason::kNoSuchEntity, std::to_string(id));
  // The null test comes first because ShapeType cannot be asked of a null shape.
  if (e->shape.IsNull() || e->shape.ShapeType() != TopAbs_EDGE ||
      (e->cls != model::kEdge && !model::IsCurveClass(e->cls)))
    Fail(Reason::kWrongClass, "entity " + std::to_string(id) + " is no curve or edge");
  return TopoDS::Edge(e->shape);
}

TopoDS_Face FaceOfEntity(model::Id id) {
  model::EntPtr e = model::TheStore().Find(id);
  if (!e) Fail(Reason::kNoSuchEntity, std::to_string(id));
  if (e->cls != model::kFace || e->shape.IsNull() || e->shape.ShapeType() != TopAbs_FACE)
    Fail(Reason::kWrongClass, "entity " + std::to_string(id) + " is no face");
  return TopoDS::Face(e->shape);
}

gp_Ax2 PlaneOfEntity(model::Id id) {
  model::EntPtr e = model::TheStore().Find(id);
  if (!e) Fail(Reason::kNoSuchEntity, std::to_string(id));
  if (e->cls == model::kDatum) return e->frame.Ax2();
  if (e->cls == model::kFace) {
    TopoDS_Face f = TopoDS::Face(e->shape);
    // Surface gives the geometry with the face's location applied; a cylinder, say, casts to null
    // and falls through to the failure. The face's orientation is not applied, so the axis of a
    // reversed face points against its outward normal.
    Handle(Geom_Plane) pl = Handle(Geom_Plane)::DownCast(BRep_Tool::Surface(f));
    if (!pl.IsNull()) return pl->Position().Ax2();
  }
  Fail(Reason::kWrongClass, "entity " + std::to_string(id) + " is no datum or planar face");
}

TopoDS_Shape CheckedShape(const TopoDS_Shape& shape, const std::string& what) {
  if (shape.IsNull()) Fail(Reason::kInvalidResult, what + ": empty result");
  if (model::IsValidShape(shape)) return shape;
  ShapeFix_Shape fix(shape);
  fix.Perform();
  TopoDS_Shape fixed = fix.Shape();
  if (fixed.IsNull() || !model::IsValidShape(fixed))
    Fail(Reason::kInvalidResult, what);
  return fixed;
}

void ReplaceInPlace(model::Id owner, const TopoDS_Shape& result, const Handle(BRepTools_History)& hist) {
  model::Store& store = model::TheStore();
  // Read before Replace, which may change the stamp; owner must exist here and still be a valid id
  // for the Update afterwards.
  const model::Stamp stamp = store.Find(owner)->stamp;
  store.Replace({owner}, result, hist);
  store.Update(owner, [&](model::Entity& e) { e.stamp = stamp; });
}

double VolumeOf(const TopoDS_Shape& shape) {
  GProp_GProps props;
  BRepGProp::VolumeProperties(shape, props);
  return props.Mass();
}

bool HasSolid(const TopoDS_Shape& shape) {
  return TopExp_Explorer(shape, TopAbs_SOLID).More();
}

// Ids 11, 21, 12 with owners 1, 2, 1 give {1: 11, 12}, {2: 21}; a repeated id stays repeated.
std::vector<std::pair<model::Id, std::vector<model::Id>>> GroupByOwner(
    const std::vector<model::Id>& ids) {
  std::vector<std::pair<model::Id, std::vector<model::Id>>> groups;
  for (model::Id id : ids) {
    model::Id owner = model::TheStore().OwnerShape(id);
    if (!owner) Fail(Reason::kWrongClass, "entity " + std::to_string(id) + " has no shape");
    auto it = std::find_if(groups.begin(), groups.end(),
                           [&](const auto& g) { return g.first == owner; });
    if (it == groups.end()) {
      groups.push_back({owner, {}});
      // push_back may move the vector's storage, so the iterator is taken afresh.
      it = groups.end() - 1;
    }
    it->second.push_back(id);
  }
  return groups;
}

}  // namespace ostrel::commands
