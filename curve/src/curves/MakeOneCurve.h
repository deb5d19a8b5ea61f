// Joining into one curve: picked curves and edges ordered, their gaps bridged by blends and
// joined by the host's concatenation.
#pragma once

#include "IdFrame.h"

// The visiting order from start: each time the nearest curve not yet visited (ties to the
// earlier one in ids), taken only below 1,000,000.0.
IdList WalkNearest(const IdList& ids, int start);

extern "C" int KvMakeOneCurve(int idData);
