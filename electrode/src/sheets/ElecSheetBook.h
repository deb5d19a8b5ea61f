// The electrode sheet: one worksheet per electrode with five pictures taken from the model
// (the electrode from above, from the front and isometric with its dimensions, and its place
// on the workpiece from above and from the front) and the electrode's data. The dimension
// items stay in the part; "sheetDimIds" on the bodies names them for the next run to erase.
#pragma once

#include <string>
#include <vector>

#include "../ElecRecord.h"
#include "ostrel/types.h"

// "%DIR" of a direction code in the sheet mode.
const char* SheetDirText(int dir, int sheetMode);
// The remark: the record's own, or one line per move copy with its position; at most 255 bytes,
// cut after the last whole line (logged).
std::string SheetRemark(const ElecInfo& e);
// The sheet names of the list: the name, and "<name>(c+1)" after c earlier equal names.
std::vector<std::string> SheetNames(const std::vector<ElecInfo>& electrodes);

extern "C" {
// Erases the last run's items, makes the workpiece's and each electrode's dimensions, takes
// the pictures and writes the workbook. Nothing at all when Excel, the template or the output
// fails its check. Returns 0.
OSTREL_API int CreateElecSheet(ElecInfo& workpiece, std::vector<ElecInfo>& electrodes, const char* templatePath,
                               const char* output);
// The pictures and the sheets; prunes the records' dimension lists. Returns 0.
OSTREL_API int FillElecSheet(ElecInfo& workpiece, std::vector<ElecInfo>& electrodes, const char* templatePath,
                             const char* output);
}
