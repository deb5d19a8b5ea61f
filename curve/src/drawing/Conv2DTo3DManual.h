// The manual 2D-to-3D construction: a picked profile extruded along a direction, onto a face,
// at points or into the faces a target shape shows, or revolved about a picked line.
#pragma once

#include <vector>

#include "IdFrame.h"

// One extrusion of working copies of the curves (projected onto the face when one is given),
// copied to the points when there are any and combined with the target; 0 when a shape was made.
int MakeSolidInteractive(int count, const int* curves, int face, bool through, svxPoint dir,
                         const std::vector<svxPoint>* points, bool oneSided, bool keepColors);
