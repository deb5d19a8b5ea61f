// Holes that two views show together: circles of one view with side and centre lines of the
// other, each turned into a solid of revolution placed where the hole is.
#pragma once

#include "IdFrame.h"

// kind 1: circles of the main view, profile from the right view; 2: main and top-or-front;
// 3: right and main; 4: top-or-front and main. The hole solids stay in the part. The profile
// view's outer contour, when given, tells the part's own outline from the walls of its holes.
void FindHoles(int kind, IdList circleView, IdList profileView, svxMatrix placement, svxPoint corner, bool noColour,
               int layout, const IdList& profileContour = {});
