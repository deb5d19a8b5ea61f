// Joining the curves of a view that continue each other (collinear pieces of one edge) into one
// curve each, through the host's concatenation.
#pragma once

#include "HostCmd.h"
#include "IdFrame.h"

// Joined curves take the current display colour. *out (may be null) gets the new curves, then
// the input curves that still exist.
void JoinCollinearCrvs(IdList curves, double tol, IdList* out);
// Each joined curve takes the palette colour nearest to its first curve's; the display colour
// is left as it was found.
void JoinCollinearCrvsColor(IdList curves, double tol, IdList* out);
// The same over host arrays: *outIds (a new host array, also when empty) for the caller to free.
void JoinCollinearCrvsColor2(int count, const int* ids, double tol, int* outCount, HostIdArray* outIds);
// Whether a and b share an end and the shorter lies on the longer one extended past that end.
// Works on copies, which it erases.
bool IsCrvContinuation(int a, int b, double tol);
// Extends the curve in place at its start by lenStart when that is above 0, else at its end
// by lenEnd.
void ExtendCrv(int idCurve, double lenStart, double lenEnd);
