// Pairs of boxes that lie within a margin of each other, found by a sweep instead of testing
// every pair.
#pragma once

#include <vector>

#include "ostrel.h"

// For every box i, the indexes j != i (ascending) of the boxes that lie at most margin apart
// from box i on every axis (no minimum of one above the other's maximum + margin; touching
// counts). An empty box (min above max) has no neighbours.
std::vector<std::vector<int>> OverlapNeighbours(const std::vector<svxBndBox>& boxes, double margin);
