/*
 * Turns entity ids of the model store into OpenCASCADE shapes, and failure reasons into log lines.
 * A look-up that misses returns a null shape and logs nothing, so the caller has to test for it.
 * Fail does the logging and gives the result 1.
 */
#include "geom/GeomKernel.h"

#include <TopoDS.hxx>

#include "model/Kernel.h"

namespace ostrel::geom {

const char* ReasonText(Reason r) {
  switch (r) {
    case Reason::kNoSuchEntity: return "no such entity";
    case Reason::kNotACurve: return "the entity is not a curve or an edge";
    case Reason::kNotAFace: return "the entity is not a face";
    case Reason::kBadRecord: return "the record does not describe a curve";
    case Reason::kDegenerate: return "degenerate geometry";
    case Reason::kNoProjection: return "the point does not project onto the entity";
    case Reason::kMeshFailed: return "the face could not be meshed";
    case Reason::kInvalidShape: return "the result is not a valid shape";
    case Reason::kBuildFailed: return "the kernel could not build the geometry";
  }
  return "unknown reason";
}

int Fail(const char* fn, Reason r) {
  ostrelLog("host", (std::string(fn) + ": " + ReasonText(r)).c_str());
  return 1;
}

TopoDS_Edge EdgeOf(model::Id id) {
  model::EntPtr e = model::TheStore().Find(id);
  // The shape type is tested before the cast, as TopoDS::Edge does not accept a shape of another
  // type.
  if (!e || e->shape.IsNull() || e->shape.ShapeType() != TopAbs_EDGE) return {};
  if (e->cls != model::kEdge && !model::IsCurveClass(e->cls)) return {};
  return TopoDS::Edge(e->shape);
}

TopoDS_Face FaceOf(model::Id id) {
  // The id goes through AsFace first, and only an entity of class kFace is taken.
  model::EntPtr e = model::TheStore().Find(model::AsFace(id), model::kFace);
  if (!e || e->shape.IsNull() || e->shape.ShapeType() != TopAbs_FACE) return {};
  return TopoDS::Face(e->shape);
}

TopoDS_Shape ShapeOf(model::Id id) {
  model::EntPtr e = model::TheStore().Find(id);
  return e ? e->shape : TopoDS_Shape();
}

}  // namespace ostrel::geom
