// Curve projection: picked curves, edges and face boundaries projected flat onto a datum plane,
// the plane touching a face, or the part's "XY" plane.
#pragma once

#include "IdFrame.h"
#include "ostrel.h"

// The curves projected onto the plane along its normal (host command "CdCvProjSrf2").
// *outCount always; *outIds (a new host array) only when it is above 0. Returns 0.
int ProjectCurvesToPlane(int count, const int* curves, int plane, int* outCount, HostIdArray* outIds);

extern "C" OSTREL_API int KvCrvProjection(int idData);
