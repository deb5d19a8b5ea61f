// The small solid operations of the drawing conversion: a closed curve list extruded along Z or
// revolved about a line, the common of two shapes, and the corner and box of a view's outline.
#pragma once

#include "IdFrame.h"

// The line style of a curve (0 outline, 3 centre line).
int CrvLineStyle(int idCurve);
// The start and end points of a curve (the origin when they cannot be read).
struct CrvEnds {
  svxPoint s{}, e{};
};
CrvEnds EndsOf(int idCurve);
// The first shape the host lists as made since the operation count, else fallback.
int FirstNewShape(int opCount, int fallback);
// The shapes made since the operation count, in the host's order.
IdList NewShapes(int opCount);
// Writes the text of a diagnostic on the message line.
void ShowDiag(const char* format, ...);

// The curves longer than the tolerance. Shorter ones are no edge a solid can carry: handed to
// the kernel they leave slivers its later steps may not get through. How many were left out
// shows on the message line.
IdList WithoutShortCrvs(const IdList& curves, double tol);

// Prism of the closed curves along +Z (depth >= 0) or -Z by |depth|; 0 when a solid was made.
int ExtrudeLoop(IdList curves, double depth, double tol, int* solid);
// The curves turned through a full turn about the line; 0 when a solid was made.
int RevolveLoop(IdList curves, int axis, int* solid);
// The common of base and tool through the host's intersection; the host's result.
int BoolIntersect(int base, int tool);
// Kind 1: (largest X, largest Y, smallest Z) of the outline curves' ends; kinds 2 and 3:
// (largest X, smallest Y, smallest Z).
svxPoint GetViewCorner(IdList curves, int kind);
// Union box of the outline curves.
svxBndBox GetViewCrvsBndBox(IdList curves);
