// Coordinate labels of the box of some entities (in practice the workpiece) with the part's
// centre lines, for the placement sheet's three pictures and the electrode sheet's two.
#pragma once

#include "../ElecRecord.h"
#include <vector>

#include "ostrel/types.h"

extern "C" {
// Top, right and front labels and centre lines at text height h; each list is replaced by the
// items of its view. All items go to the layer of the first entity. Returns 0.
OSTREL_API int CreatePlacementDims(int count, const int* ids, double h, std::vector<int>& topIds,
                                   std::vector<int>& rightIds, std::vector<int>& frontIds);
// The four X and Y labels of the top and the two Z labels of the front, the text height from
// the box. Returns 0.
OSTREL_API int CreateCoordDims(int count, const int* ids, std::vector<int>& planIds, std::vector<int>& frontIds);
}

// 0 when the coordinate is within 0.01 of its whole part, else 2.
int CoordDecimals(double v);
