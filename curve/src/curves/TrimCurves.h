// Trimming at intersections: every picked curve cut where it crosses the others.
#pragma once

#include "ostrel.h"

// Cuts each curve at its crossings with the others; pieces keep the line attributes and layer
// of their curve; with makePoints a point entity at every distinct crossing. Returns 0.
int TrimCurvesAtIntersections(int count, const int* ids, bool makePoints);

extern "C" int KvTrimCurves(int idData);
