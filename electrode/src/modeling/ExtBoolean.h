// The extend and boolean command KvExtBoolean: picked faces enlarged beyond their boundaries
// and extruded by a thickness into their shapes, with temporary copies for the preview.
#pragma once

#include "IdFrame.h"

// The face copies a pick of the form made, and the copies of those copies: one undo step each.
extern IdList ExtBoolFaceCopies;
extern IdList ExtBoolMoveCopies;

// Enlarges the face by the four distances (start and end of u, then of v) with the host
// command "CdFaceEnlarge"; mode 0 makes a new face (*newFace, 0 when none), mode 1 grows the
// face in place. Returns 0.
int EnlargeFaces(int face, double u0, double u1, double v0, double v1, int mode, int* newFace);
// Extrudes the profile face by distance along dir, into the target face's shape when a target
// is given. Returns the new entity, 0 when the target has no shape.
int ExtrudeFace(int profile, int target, double distance, svxPoint dir);

extern "C" {
int KvExtBoolean(int idData);
int KvExtBooleanEO(int idData);
int KvExtBooleanCb(char* form, int field, int idData);
int KvExtBooleanTerm(int idData);
}
