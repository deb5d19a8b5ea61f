// The common library's own chaining rule, shared by its ChainCurvesByEnds and the chain
// functions that run without a plug-in's rule.
#pragma once

#include <vector>

#include "IdFrame.h"

bool ChainByCommonRule(const IdList& ids, std::vector<int>& used, IdList& chain, double tol);
