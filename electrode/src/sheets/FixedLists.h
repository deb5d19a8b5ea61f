// The part list and purchase order of the form-driven flow, from fixed product templates, for
// the electrodes recognised from the part's solids.
#pragma once

#include <vector>

#include "ElecRecord.h"
#include "design/ElecPartList.h"
#include "sheets/WorkbookFill.h"

extern "C" {
// "<name>_partList.xlsx" from ElecPartList.xlsx, 15 electrodes a sheet. Returns 0.
OSTREL_API int ElecPartList(int);
// "<name>_purchaseOrder.xlsx" from ElecMaterial.xlsx, 25 electrodes a sheet. Returns 0.
OSTREL_API int ElecOrderList(int);
// The workbooks of the two commands; nothing is written for no electrode.
OSTREL_API void WritePartListBookFixed(std::vector<ElecInfo> elecs, const char* templatePath, const char* output);
OSTREL_API void WriteOrderListBookFixed(std::vector<ElecInfo> elecs, const char* templatePath, const char* output);
}

// The next free block of sheet page + 1 for the electrode: its picture, name and blank size and
// the fixed material, gap and count texts. Without an electrode every block placeholder still on
// that sheet is emptied.
void FillPartListSheetFromForm(WorkbookPlan& plan, const ElecInfo* elec, int page, PartPictureSize size);
// Sheet page + 1 of the purchase order: the date and a row per electrode of the page, numbered
// from 1.
void FillOrderListSheetBasic(WorkbookPlan& plan, const std::vector<ElecInfo>& elecs, int page);
