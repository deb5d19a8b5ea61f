// A solid from three orthographic views: the views' prisms placed about the main view,
// intersected, and the holes the views show cut from the result.
#pragma once

#include "IdFrame.h"

// colour: the display colour the faces keep (set back after each step), or null to colour the
// faces after the view curves on them. outerOnly: no holes. Always 0.
int MakeSolidsFromViews(IdList mainView, IdList topFront, IdList right, double tol, const int* colour,
                        bool outerOnly);
