// Tracing the outer contour of a view's curve network by the sharpest right turn.
#pragma once

#include "IdFrame.h"

void TraceOuterContour(IdList& curves, IdList& result, double tol);
bool TraceContourFromPoint(IdList& curves, svxPoint start, IdList& result, double tol);
