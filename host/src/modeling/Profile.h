// Profile entities of cvxPartCrvList: the curves they were made of, kept in their record.
#pragma once

#include <vector>

#include <TopoDS_Face.hxx>
#include <gp_Dir.hxx>

#include "model/Store.h"

namespace ostrel::model {

constexpr int kProfile = 120;  // VX_CLASS_PROFILE

std::vector<unsigned char> ProfileRecord(const std::vector<Id>& curves);
std::vector<Id> ProfileCurves(const Entity& profile);

// The host's working tolerance (global item 1): curve ends this close count as joined.
constexpr double kProfileJoinTol = 0.01;
// The planar faces the closed loops of the curves bound (loops inside loops are holes); fails
// on open, non-planar or missing curves.
std::vector<TopoDS_Face> LoopFaces(const std::vector<Id>& curves);

// Unit normal at the middle of the face's parameter box, outward as the face is oriented.
gp_Dir MidNormal(const TopoDS_Face& f);

// Erases the profiles of which a curve no longer exists (inside an operation).
void DropOrphanProfiles(Store& s);

}  // namespace ostrel::model
