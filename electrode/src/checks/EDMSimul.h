// The EDM path simulation of the form KvEDMSimul: an electrode moved along the path of points
// in the form's table, coloured while it cuts into the core.
#pragma once

#include "ostrel.h"

// Appends a path row of the point with the angle 0, every cell editable. Returns 0.
int AddPathRow(const char* form, svxPoint p);

extern "C" {
// 1 when the run or the preset rows find no start point, else 0.
int KvEDMSimulCb(char* form, int field, int idData);
}
