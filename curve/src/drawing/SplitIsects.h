// Splitting the curves of a set at the points where they cross or touch each other.
#pragma once

#include <vector>

#include "HostCmd.h"

// Pieces take their curve's colour.
void SplitCrvsAtIsects(int count, const int* ids);
// Pieces take the current display colour; hands back the unsplit curves, then the pieces.
void SplitCrvsAtIsectsB(int count, const int* ids, int* outCount, HostIdArray* outIds);
void SplitCrvsAtIsects2(int count, const int* ids, int* outCount, HostIdArray* outIds, bool keepColor);
// Every crossing of every pair of the curves, in pair order (a point met by several pairs once
// per pair); pairs whose boxes lie apart are passed over.
std::vector<svxPoint> IntersectionPool(int count, const int* ids);
