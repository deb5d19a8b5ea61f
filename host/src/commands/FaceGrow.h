// Faces of a sheet grown past some of their edges or untrimmed at them, on their own surfaces,
// and a sheet rebuilt around changed faces with the ids of every face and edge that stays.
#pragma once

#include <map>
#include <utility>
#include <vector>

#include <BRepTools_History.hxx>
#include <TopTools_IndexedDataMapOfShapeListOfShape.hxx>
#include <TopTools_IndexedMapOfShape.hxx>
#include <TopoDS_Edge.hxx>
#include <TopoDS_Face.hxx>
#include <gp_Vec.hxx>

#include "model/ShapeOrder.h"

namespace ostrel::commands {

// A changed face and where the old face's edges went; an old edge without an image is gone.
struct FaceImage {
  TopoDS_Face face;
  std::vector<std::pair<TopoDS_Edge, TopoDS_Edge>> edges;  // old edge -> its image
};

// Unit direction, at parameter t of edge e, that lies in the surface of f, across e and out of f.
gp_Vec OutwardAt(const TopoDS_Face& f, const TopoDS_Edge& e, double t);

// f grown tangentially past the listed edges (edges of f) by length, on its own surface: every
// other edge and every hole stays; edges that run on into the extension get longer. A curved
// face trimmed off its parameter box grows at edges that run along the box's sides; fails when
// the face cannot be grown (an edge off the box's sides, a closed free-form face off its box).
FaceImage GrowFace(const TopoDS_Face& f, const std::vector<TopoDS_Edge>& edges, double length);

// True when growing the listed edges of the faces (face index -> edges) would tear the sheet: an
// inner edge that the extension of one face carries on, while the face across it is not grown
// at the same corner, would stay shared over part of its length only.
bool GrowthTears(const model::ShapeOrder& faces,
                 const TopTools_IndexedDataMapOfShapeListOfShape& edgeFaces,
                 const std::map<int, std::vector<TopoDS_Edge>>& byFace);

// f with the trims of the listed edges taken away: a hole with a listed edge goes, and listed
// edges of the outer boundary go back to the surface's own bounds where the surface has them; a
// face along its parameter box reaches a long way out in an unbounded direction, while a
// periodic direction keeps the face's own boundary. Listed edges of the outer boundary keep
// their ids on their sides' new edges. changed is false when nothing had to go.
FaceImage UntrimFace(const TopoDS_Face& f, const std::vector<TopoDS_Edge>& edges, bool* changed);

// The sheet's faces (in host order) with some replaced (face index -> image), sewn into one
// sheet; hist maps every old face and edge to its successor (removed when it has none).
TopoDS_Shape RebuildSheet(const model::ShapeOrder& faces, const std::map<int, FaceImage>& replaced,
                          Handle(BRepTools_History)* hist);

}  // namespace ostrel::commands
