// Judging drawing curves by their end points: closed chains and curves with a free end.
#pragma once

#include <vector>

#include "HostCmd.h"
#include "IdFrame.h"

// Two points coincide when they differ by at most tol on each axis (a box, not a distance).
bool SamePnt(const svxPoint& a, const svxPoint& b, double tol);
// Each curve's start and end point, in list order.
void CollectEndPnts(const IdList& curves, std::vector<svxPoint>& out);
// True when every end meets exactly one other end (per axis within tol); true when empty.
bool IsClosedChain(const IdList& curves, double tol);
// Removes curves with an end that meets no other end, until none is left.
void RemoveDanglingCrvs(IdList& curves, double tol);
void RemoveDanglingCrvArray(int count, const int* ids, double tol, int* outCount, HostIdArray* outIds);
