// Hole filling: inner loops of faces covered by pieces of the enlarged face, and open
// boundaries of sheets closed by simplified copies, through the host's face commands.
#pragma once

#include <vector>

#include "IdFrame.h"
#include "ostrel.h"

extern "C" {
// Always 0.
OSTREL_API int KvHoleFilling(int idData);
OSTREL_API int KvHoleFilling2(int idData);
// 0 when something was filled, else 1.
OSTREL_API int KvFillingHole(int idData);
int KvFillingHoleCb(char* form, int field, int idData);
}

// The plug-in's own chaining of edges into loops, apart from the common library's.
namespace surface {

// Chain sizes (cleared first) and ids rewritten in chain order; the chain holding ids[0] is
// chain 0. True when at least one chain was made.
bool BuildCurveChains(std::vector<int>& sizes, int count, int* ids, double tol);
// One chain grown from pool[0] at both its ends; flags gets 1 for the chain's ids, 0 for the
// ids still free. False for an empty pool.
bool OrderLoopCurves(IdList pool, std::vector<int>& flags, IdList& chain, double tol);

}  // namespace surface

// Gives the face the colour.
void ColorEntity(int id, int color);
