// Splitting the curves of a set at the points where they cross or touch each other.
#pragma once

#include "HostCmd.h"

// Pieces take their curve's colour.
void SplitCrvsAtIsects(int count, const int* ids);
// Pieces take the current display colour; hands back the unsplit curves, then the pieces.
void SplitCrvsAtIsectsB(int count, const int* ids, int* outCount, HostIdArray* outIds);
void SplitCrvsAtIsects2(int count, const int* ids, int* outCount, HostIdArray* outIds, bool keepColor);
