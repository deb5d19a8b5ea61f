// What a boolean leaves, put in place of its base: one shape for a union, else the base's id on
// the piece that carries it on and new shapes for the rest.
#pragma once

#include <vector>

#include <BRepTools_History.hxx>
#include <TopoDS_Shape.hxx>

#include "model/Store.h"

namespace ostrel::model {

// The solids of a boolean's result, or its shells when it holds no solid.
std::vector<TopoDS_Shape> Pieces(const TopoDS_Shape& result);
// The pieces as one body: a single piece as it is, several in one compound.
TopoDS_Shape OneBody(const std::vector<TopoDS_Shape>& pieces);
// The piece that carries the base on: the one holding most faces the base kept or modified
// (the first of equals), so a split base keeps its id on its main piece whatever order the
// kernel lists the pieces in.
size_t Successor(const std::vector<TopoDS_Shape>& pieces, const Topology& base,
                 const Handle(BRepTools_History)& hist);
// Puts the result in place of the inputs (the base first, inside an operation): a union is one
// shape, also where its solids stay apart; otherwise the successor takes the base's id and the
// other pieces become new shapes with the base's layer, items and colour. Returns the base's id
// and then the new shapes; fails when the result holds nothing.
std::vector<Id> PlaceResult(const std::vector<Id>& inputs, const Entity& base, const TopoDS_Shape& result,
                            const Handle(BRepTools_History)& hist, bool unite);

}  // namespace ostrel::model
