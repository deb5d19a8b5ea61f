// The outermost closed outline of a view's curves, inner curves left out.
#pragma once

#include "IdFrame.h"

IdList FindOutermostLoop(IdList curves, double tol);
void GetChainOpenEnds(const IdList& chain, svxPoint& first, svxPoint& last);
