// The dimensions of one electrode for its own views: width, depth and height of its shape, the
// positions of the shape's sides, its levels along the direction, the jig's level and the
// centre of the jig (or of the electrode); and the command that puts them on every electrode.
#pragma once

#include <vector>

#include "../ElecRecord.h"
#include "ostrel/types.h"

extern "C" {
// Empties both lists and fills planDims (across the direction) and frontDims (along it).
// 1 for direction 1 (nothing made), else 0.
OSTREL_API int CreateElecViewDims(ElecInfo record, std::vector<int>& planDims, std::vector<int>& frontDims);
// The view dimensions of every electrode recognised in the part. Returns 0.
OSTREL_API int ElecDimTest(int idData);
}
