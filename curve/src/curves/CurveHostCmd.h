// Geometry the curve plug-in makes by running host commands by name, as a user would through
// the host's forms. None of them switches host messages off or opens an undo bundle: the
// calling command does that where it wants to.
#pragma once

#include "HostCmd.h"
#include "IdFrame.h"

// A balloon with the text (at most 255 characters) at the point, of size h; colour may be null.
void MakeBalloon(svxPoint point, const char* text, double h, const svxColor* colour);
// The curves projected onto the surface (a face or a datum plane). 0 on success, 1 with
// "커브 투영 실패" on the message line when the host could not run it.
int ProjCrvOnSrf(int count, const int* curves, int surface);
// The same, handing out the new curves: *outCount always, *outIds (a new host array) only when
// there are any.
int ProjCrvsOnSrf(int count, const int* curves, int surface, int* outCount, HostIdArray* outIds);
// A tangent blend between the two curves at their closest pair of ends; *outId the blend.
// 0 on success, 1 when the host made nothing.
int BlendTwoCrvs(int a, int b, int* outId);
// The curves joined into one; the new entities go straight into *outCount and *outIds (a host
// array for the caller to free). 0 when something was made; 1 when nothing was, and when the
// run failed (then *outCount is left as it was).
int ConcatCrvs(int count, const int* curves, int* outCount, HostIdArray* outIds);
// The tool shapes cut from every base shape; the host's result is not reported.
void BoolRemove(int baseCount, const int* bases, int toolCount, const int* tools);
// Defeatures the shapes; the host's result is not reported.
void DefeatureShapes(int count, const int* shapes);
