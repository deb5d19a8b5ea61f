// The part list and purchase order of the form-driven flow, from fixed product templates, for
// the electrodes recognised from the part's solids.
#pragma once

#include <vector>

#include "ElecRecord.h"

extern "C" {
// "<name>_partList.xlsx" from ElecPartList.xlsx, 15 electrodes a sheet. Returns 0.
OSTREL_API int ElecPartList(int);
// "<name>_purchaseOrder.xlsx" from ElecMaterial.xlsx, 25 electrodes a sheet. Returns 0.
OSTREL_API int ElecOrderList(int);
OSTREL_API void WritePartListBookFixed(std::vector<ElecInfo> elecs, const char* templatePath, const char* output);
OSTREL_API void WriteOrderListBookFixed(std::vector<ElecInfo> elecs, const char* templatePath, const char* output);
}
