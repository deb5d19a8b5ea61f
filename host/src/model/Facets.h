// Display facets of a face as the interface hands them out: the face's mesh, with the points
// where its curved boundary edges reach their extremes along the world axes (and the active
// frame's) put in, so that boxes measured from facets reach a planar face's exact extent.
#pragma once

#include <array>
#include <vector>

#include <gp_Pnt.hxx>

#include "model/Store.h"

namespace ostrel::model {

struct FaceFacets {
  std::vector<gp_Pnt> nodes;               // world coordinates
  std::vector<std::array<int, 3>> tris;    // indexes into nodes, wound as the mesh winds them
};

// The facets of a face entity; the face meshes with its whole shape (EnsureMesh). False when
// the face cannot be meshed.
bool FacetsOf(const Entity& face, FaceFacets& out);

}  // namespace ostrel::model
