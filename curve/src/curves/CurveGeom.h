// Small geometric constructions over points and host curves: a frame for a normal, the crossing
// of two lines, a line's inclination, sides and turns of curves, the plane of a curve set and
// the normal of a chord and a direction.
#pragma once

#include "IdFrame.h"

// n made unit in place; x and y complete it to a right-handed frame whose z axis is n.
void FrameFromNormal(svxPoint* n, svxPoint* x, svxPoint* y);
// Where the line p1-p2 crosses the line p3-p4, with s1, s2 the crossing's parameters along
// p2 - p1 from p1 and p4 - p3 from p3; (0, 0, -10000) with s1, s2 untouched when they do not
// cross.
svxPoint IsectLineLine(svxPoint p1, svxPoint p2, svxPoint p3, svxPoint p4, double* s1, double* s2);
// The inclination of a line in degrees, 0 to 90 (against X in the XY and XZ planes, from Z
// towards Y in the YZ plane).
double GetLineAngle(int idLine);
// -1 or +1: the side of line a on which curve b lies.
int GetCrvSideOfLine(int idLine, int idCurve);
// -1 or +1: the way the curve turns towards p; 0 when p lies straight ahead or behind.
int GetCrvTurnSide(int idCurve, svxPoint p);
// The unit normal of the plane the curves lie in; the zero vector when they lie on one line or
// in no plane.
svxPoint GetCrvsPlaneNormal(IdList curves);
// unit(unit(end - start) x dir).
svxPoint GetChordNormal(int idCurve, svxPoint dir);
