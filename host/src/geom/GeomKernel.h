// Kernel front of the geometry calls: the guard every exported call runs in, and small
// look-ups from entity ids to OpenCASCADE geometry.
#pragma once

#include <exception>
#include <string>
#include <utility>

#include <Standard_Failure.hxx>
#include <TopoDS_Edge.hxx>
#include <TopoDS_Face.hxx>

#include "model/Store.h"
#include "ostrel/bridge.h"

namespace ostrel::geom {

// Why a geometry call failed; one table of texts in GeomKernel.cpp.
enum class Reason {
  kNoSuchEntity,
  kNotACurve,
  kNotAFace,
  kBadRecord,
  kDegenerate,
  kNoProjection,
  kMeshFailed,
  kInvalidShape,
  kBuildFailed,
};
const char* ReasonText(Reason r);
// Logs "fn: reason" on the host channel and returns 1 (the interface's failure result).
int Fail(const char* fn, Reason r);

// Runs f, turning every exception into a log line and the failure result.
template <class R, class F>
R Guard(const char* fn, R failure, F&& f) {
  try {
    return std::forward<F>(f)();
  } catch (const Standard_Failure& e) {
    ostrelLog("host", (std::string(fn) + ": " + e.DynamicType()->Name() + ": " +
                       (e.GetMessageString() ? e.GetMessageString() : "")).c_str());
  } catch (const std::exception& e) {
    ostrelLog("host", (std::string(fn) + ": " + e.what()).c_str());
  } catch (...) {
    ostrelLog("host", (std::string(fn) + ": unknown failure").c_str());
  }
  return failure;
}

// The edge of a free curve or an edge entity; null edge when the id is neither.
TopoDS_Edge EdgeOf(model::Id id);
// The face (oriented, located in its shape) of a face entity; null face otherwise.
TopoDS_Face FaceOf(model::Id id);
// Any entity's shape (body, face, edge, curve, point); null when it has none.
TopoDS_Shape ShapeOf(model::Id id);

}  // namespace ostrel::geom
