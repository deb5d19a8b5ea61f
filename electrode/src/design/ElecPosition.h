// The electrode's position items x, y, z and the world point they stand for.
#pragma once

#include "ElecRecord.h"
#include "ostrel/types.h"

// The world axis (0 X, 1 Y, 2 Z) that each of the items x, y, z of an electrode holds. The
// order follows the direction, and for +X/-X it follows the writer too: the blank box command
// stores (Y, Z, X), adding information (Z, Y, X).
struct ElecStoredAxes {
  int axis[3];
};

// boxWriter: the items were written by the blank box command (it alone records a blank
// layout, boxStep 0 or 1).
ElecStoredAxes ElecAxesFor(int dir, bool boxWriter);
bool ElecBoxWritten(int shell);
// The order of the shell's items, from its dir and boxStep (a missing dir counts as 1).
ElecStoredAxes ElecAxesOf(int shell);

svxPoint ElecStoredToWorld(const double pos[3], const ElecStoredAxes& a);
void ElecWorldToStored(const svxPoint& p, const ElecStoredAxes& a, double pos[3]);

// The world point of the shell's items; false when one of them is missing.
bool ElecWorldPosition(int shell, svxPoint& out);

// The record's position in the axis order of a box remapped by the view of its direction (the
// information order), whichever order its items have.
void ElecRemappedPosition(const ElecInfo& info, double out[3]);
// The same for values stored on the shell (a move copy carries its source's items).
void ElecRemappedPosition(int dir, int shell, const double stored[3], double out[3]);
