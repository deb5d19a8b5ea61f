// The part list workbook: one block per electrode, 15 blocks a sheet, each with a picture of the
// electrode and its jig alone, seen from the side it burns.
#pragma once

#include <functional>
#include <string>
#include <utility>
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

// The pixels of a part list's pictures.
struct PartPictureSize {
  double width = 1280, height = 1024;
};

// The placeholders of the next free block of a sheet, filled from the record; without one,
// those that free blocks of the sheet still hold, cleared.
SheetPass PartListPass(const ElecInfo* record, PartPictureSize size);

// The electrode and its jig alone, their layer active and shown, seen in the view frame of
// viewDir, captured into "c:\temp\isoView.bmp" at the size given. Returns that path.
std::string CapturePartPicture(const ElecInfo& e, int viewDir, PartPictureSize size);

// Text placeholders of one block: with a record each takes its text in the first cell still
// holding it; without one, every cell still holding it is emptied.
void AddBlockTexts(SheetPass& pass, const std::vector<std::pair<const char*, std::string>>& texts, bool filled);

// A part list's sheet filler: the block of the record (none: the free blocks emptied) added to
// the sheet of the page, its picture taken at the size given.
using PartListFill = std::function<void(WorkbookPlan& plan, const ElecInfo* record, int page, PartPictureSize size)>;
// The part list of the records, 15 a sheet: fill once per record, then once without one on the
// last page. The pictures are taken in the proportion of the template's picture area, so that
// they fill it. Switches the layers other than the active one off (the caller gives them back),
// shows the progress from 10 on and removes the picture file at the end. Nothing for no
// records; 0 when written, else 1.
int WritePartListPages(const std::vector<ElecInfo>& records, const char* templatePath, const char* output,
                       const PartListFill& fill);
