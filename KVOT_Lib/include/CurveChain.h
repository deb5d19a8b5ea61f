// Curve chains: curves ordered so that each touches the next, split into several chains,
// and the test whether a chain closes.
#pragma once

#include <vector>

#include "IdFrame.h"

// The one chain that grows from ids[0] at both its ends (joints within tol). used receives
// 1 for every curve in the chain; false, outputs untouched, for an empty list.
bool ChainCurvesByEnds(IdList ids, std::vector<int>& used, IdList& chain, double tol);
// Splits the ids into chains, rewriting ids in chain order, chain after chain; sizes
// receives each chain's size. True when at least one chain was made.
bool BuildCurveChains(std::vector<int>& sizes, int count, int* ids, double tol);
// The ids of chain k of a chain set; 1 (out untouched) when there is no chain k.
int GetChainIds(int k, IdList& out, const std::vector<int>& sizes, const int* ids);
// True when the chain closes within tol; for an open chain start and end receive its free ends.
bool IsChainClosed(IdList chain, svxPoint* start, svxPoint* end, double tol);
// True unless a chain built from the first curve of ids is open.
bool CheckClosedLoops(const IdList& ids, double tol);

// The chaining that BuildCurveChains and IsChainClosed follow. A plug-in that carries a
// ChainCurvesByEnds of its own hands it in at load and takes it back (nullptr) at unload. Such
// a rule must take into a chain only curves whose sampled boxes lie within 1.0 of a curve
// already in it, as the common rule does.
using ChainCurvesFunc = bool (*)(IdList ids, std::vector<int>& used, IdList& chain, double tol);
void SetChainCurvesFunc(ChainCurvesFunc func);
