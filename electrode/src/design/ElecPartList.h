// The part list workbook: one block per electrode, 15 blocks a sheet, each with a picture of the
// electrode and its jig alone, seen from the side it burns.
#pragma once

#include <vector>

#include "ElecRecord.h"
#include "sheets/WorkbookFill.h"

// Visible from outside the plug-in, so that its tests reach them.
extern "C" {
// The step of the electrode table: checks, the quiet host, the pictures and the workbook
// "%s\%s_partList.xlsx" in the folder Sheet beside the active file; the model's display comes
// back as it was. Returns 0.
OSTREL_API int CreatePartList();
// The part's curves, shapes, points and annotation texts in this order (shownOnly: the
// blanked ones left out), as a host array in *ids freed by the caller. Returns the count.
OSTREL_API int CollectVisibleEntities(int shownOnly, int** ids);
// Writes the records from the template into output, saved and shown; nothing for no records.
// 0 when written, else 1.
OSTREL_API int WritePartListBook(std::vector<ElecInfo> records, const char* templatePath, const char* output);
}

// The placeholders of the next free block of a sheet, filled from the record; without one,
// those that free blocks of the sheet still hold, cleared.
SheetPass PartListPass(const ElecInfo* record);
