// The automatic 2D-to-3D conversion of the filled view slots: one view extruded by the single
// depth, or the views handed to the three-view construction.
#pragma once

#include "HostCmd.h"
#include "IdFrame.h"

int Convert2DTo3DAuto();
// Copies of the curves in place, on the layer when one is named (made when missing).
IdList CopyViewCurvesToLayer(IdList curves, const char* layer, bool keepColors);
// The closed curves extruded along dir (both ways unless oneSided); 0 when a shape was made,
// its id in *shape (may be null; 0 when none).
int ExtrudeCrvLists(int count, const int* curves, double depth, svxPoint dir, bool oneSided, double tol,
                    int* shape);
