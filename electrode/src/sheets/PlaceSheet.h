// The placement sheet: where the electrodes of a job sit on the workpiece, 20 electrodes to a
// page, each page with a top, a right and a front picture of the workpiece and one row per
// electrode and per move copy. The model items drawn for the pictures stay in the part; their
// id range is kept on the workpiece as "placeDimIds" so that the next run erases them first.
#pragma once

#include <string>
#include <vector>

#include "../ElecRecord.h"
#include "ostrel/types.h"
#include "sheets/WorkbookFill.h"

// The size of a capture of extents ratio r (and its inverse ratio q) in a window w x h, with
// t the least ratio of the short side.
extern "C" OSTREL_API void CaptureSize(double w, double h, double r, double q, double t, double* width,
                                       double* height);

// The ids of an attribute item's text: whole positive numbers only; other pieces are left
// out and logged with the item's name.
std::vector<int> ItemIds(const char* text, const char* itemName);
// The ids joined by "," as long as they fit in limit bytes; the rest is left out and logged.
std::string JoinIdsWithin(const std::vector<int>& ids, size_t limit, const char* itemName);

// The rows of one page: each electrode, then one row per move copy.
std::vector<ElecInfo> PageRows(const std::vector<ElecInfo>& electrodes, size_t first, size_t count);
// The placeholders of a page's sheet.
SheetPass PlacementPass(const std::vector<ElecInfo>& rows);

extern "C" {
// Recognises the electrodes from the part's shapes and writes "<name>_전극 배치도.xlsx" in the
// folder Sheet from the product template. Returns 0.
OSTREL_API int KvElecPlaceSheet(int idData);
// Writes the workbook of the electrodes at output from the template; nothing without a
// workpiece or when Excel, the template or the output fails its check.
OSTREL_API void CreatePlacementSheet(const ElecInfo* workpiece, const std::vector<ElecInfo>& electrodes,
                                     const char* templatePath, const char* output);
// Erases the items of the last run that the shapes' "placeDimIds" range names: its two
// limits and the dimensions and curves between them. Returns how many were erased.
OSTREL_API int ErasePlacementItems(const std::vector<int>& shapes);
OSTREL_API void SortIntsAscending(std::vector<int>& ids);
}
