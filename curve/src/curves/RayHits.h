// The first and the last face of a shape that a line crosses.
#pragma once

#include "ostrel.h"

// The faces of surface type 3 of the shape crossed by the line through point along dir (dir as
// given, not normalised), measured from 100000 behind the point: *nearest the one crossed
// first, *farthest the one crossed last. Both are written only when some face is hit. For a
// direction along a world axis, faces whose facet box the line passes more than 0.1 aside are
// not intersected. Returns 0.
int GetRayHitFaces(int shape, svxPoint dir, svxPoint point, int* nearest, int* farthest);
