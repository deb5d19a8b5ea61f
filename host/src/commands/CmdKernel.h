// Kernel front of the host commands: what a handler needs between entity ids and shapes.
#pragma once

#include <string>
#include <vector>

#include <BRepTools_History.hxx>
#include <TopoDS_Edge.hxx>
#include <TopoDS_Face.hxx>
#include <TopoDS_Shape.hxx>
#include <gp_Ax2.hxx>

#include "commands/CommandTable.h"
#include "model/Store.h"

namespace ostrel::commands {

// The shape held by an entity (body, face, edge, curve); fails for an entity without one.
TopoDS_Shape ShapeOfEntity(model::Id id);
// The edge of an edge entity or a free curve; fails otherwise.
TopoDS_Edge EdgeOfEntity(model::Id id);
// The face of a face entity; fails otherwise.
TopoDS_Face FaceOfEntity(model::Id id);
// The plane of a datum (its XY plane) or of a planar face; fails otherwise.
gp_Ax2 PlaneOfEntity(model::Id id);
// Fails with kInvalidResult (naming what) unless the shape is valid, after at most one fix.
TopoDS_Shape CheckedShape(const TopoDS_Shape& shape, const std::string& what);
// Puts a changed body in place of the shape `owner` as an edit of it: ids kept as Replace keeps
// them, and the shape keeps its creation stamp, so it is not listed as made by the command.
void ReplaceInPlace(model::Id owner, const TopoDS_Shape& result, const Handle(BRepTools_History)& hist);
// Volume of the solids in a shape (0 for sheets).
double VolumeOf(const TopoDS_Shape& shape);
bool HasSolid(const TopoDS_Shape& shape);
// Groups face or edge entities by the shape that owns them, keeping the first-seen order.
std::vector<std::pair<model::Id, std::vector<model::Id>>> GroupByOwner(
    const std::vector<model::Id>& ids);

}  // namespace ostrel::commands
