// A solid of revolution from the curves of one view and a line of it as the axis.
#pragma once

#include <vector>

#include "IdFrame.h"

// mode 1: the axis joins the profile and its inclination steers the side filter and the
// repair of inclined sides; mode 2: the picked curves close the half profile themselves.
// circle: the hole's circle in the other view (0 for none); positions: copies at those depths;
// boolCode: the host boolean with the target shape (0 none). 0 when a solid was made.
int MakeRevolvedSolid(int axis, IdList profile, int circle, int mode, const std::vector<svxPoint>* positions,
                      int boolCode, double tol, bool colourFaces);
