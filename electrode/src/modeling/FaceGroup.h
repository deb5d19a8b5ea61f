// Picked entities split into the groups that each become one electrode: faces that share an
// edge of their shape, or entities whose boxes come near each other.
#pragma once

#include <vector>

#include "IdFrame.h"

using EntGroups = std::vector<IdList>;

// groups is cleared, then gets the connected parts of the pick, in the order of their first
// input position; an id given twice is taken twice.
void GroupConnectedFaces(int count, const int* ids, EntGroups& groups);
void GroupNearbyFaces(int count, const int* ids, double distance, EntGroups& groups);
// True when the faces belong to one shape, their boxes come within 1.0 and they share an edge.
bool IsFaceLinked(int face1, int face2);
// One layer of the walk: the unvisited positions of work linked to the frontier, in the order
// found (found is cleared first); their visited flags are set.
void CollectLinkedFaces(const IdList& frontier, const IdList& work, std::vector<bool>& visited, IdList& found);
void CollectNearbyFaces(const IdList& frontier, const IdList& work, std::vector<bool>& visited, double distance,
                        IdList& found);
