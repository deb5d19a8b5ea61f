// Planar faces bounded by closed loops of curves: the profile of a trimmed plane and of an
// extrusion.
#pragma once

#include <vector>

#include <TopoDS_Edge.hxx>
#include <TopoDS_Face.hxx>

namespace ostrel::geom {

enum class LoopFault { kNone, kNoCurve, kOpen, kNotPlanar, kBuild };
const char* LoopFaultText(LoopFault f);

// The edges joined into loops (ends within tol count as joined); every loop must close and
// lie in a plane. The largest loops bound faces, and a loop inside one of them is a hole of
// it. Empty, with the reason in *fault, when the edges make no such faces.
std::vector<TopoDS_Face> FacesFromLoops(const std::vector<TopoDS_Edge>& edges, double tol,
                                        LoopFault* fault);

}  // namespace ostrel::geom
