// Frames keyed by an electrode direction code 1..6: the rotation that turns an electrode into
// its own file, the view that looks at it, and the reference box of an electrode with a jig
// grown to its stock around the reference position, with the offsets of that position.
#pragma once

#include "ElecRecord.h"

// Visible from outside the plug-in, so that its tests reach them.
extern "C" {
// The 3 by 3 part of frame becomes the rotation of the code, its origin 0; the header stays.
OSTREL_API void GetElecDirMatrix(int dir, svxMatrix* frame);
// The whole frame becomes the view frame of the code. Leaves the host's view on its standard
// view 6 (isometric).
OSTREL_API void GetDirViewMatrix(int dir, svxMatrix* frame);
// 1 (box untouched) for an electrode without jig ids; else 0 with box set.
OSTREL_API int GetElecRefBox(ElecInfo info, svxBndBox* box);
// The offsets of the reference position from the reference box's upper sides, to hundredths;
// 0 and 0 for an electrode without jig ids, which has no reference box. Returns 0.
OSTREL_API int GetElecRefOffset(ElecInfo info, double* u, double* v);
}

// The rotation by angle degrees about a world axis through the origin.
svxMatrix AxisRotation(double angle, svxPoint axis);
// The box's six bounds in the record order (xmin, xmax, ymin, ymax, zmin, zmax).
void BoxBounds(const svxBndBox& box, double out[6]);
