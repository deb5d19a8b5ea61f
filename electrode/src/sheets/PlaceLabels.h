// The boxed name labels of the placement sheet's top picture: two rows outside the workpiece,
// the lower half of the page's electrodes in front, the upper half behind, pushed apart so
// that neighbours stand at least one label pitch from each other.
#pragma once

#include <vector>

#include "../ElecRecord.h"
#include "ostrel/types.h"

extern "C" {
// One label "[Box]<name>" per electrode, its leader at the electrode's centre; the new ids are
// appended to out. 1, and nothing made, without the centre lists or the label box; else 0.
OSTREL_API int LayoutElecLabels(const std::vector<ElecInfo>& electrodes, const std::vector<double>* centreX,
                                const std::vector<double>* centreY, const svxBndBox* labelBox, int plane,
                                int textHeight, std::vector<int>& out);
// Spreads one row's ascending positions (two or more) from its middle outward until
// neighbours are 4.85 s apart.
OSTREL_API void CalcLabelLength(std::vector<double>& positions, int textHeight);
}
