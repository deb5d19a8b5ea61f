// The electrode sheet: one worksheet per electrode with five pictures taken from the model
// (the electrode from above, from the front and isometric with its dimensions, and its place
// on the workpiece from above and from the front) and the electrode's data. The dimension
// items stay in the part; "sheetDimIds" on the bodies names them for the next run to erase.
#pragma once

#include <chrono>
#include <string>
#include <vector>

#include "../ElecRecord.h"
#include "ostrel/types.h"
#include "WorkbookFill.h"

// The files the sheet pictures are captured to and read back from.
inline constexpr char kSheetIsoPicture[] = "c:\\temp\\isoView.bmp";
inline constexpr char kSheetTopPicture[] = "c:\\temp\\topView.bmp";
inline constexpr char kSheetFrontPicture[] = "c:\\temp\\frontView.bmp";
inline constexpr char kSheetCapturePicture[] = "c:\\temp\\capture.bmp";
inline constexpr char kSheetLayoutPicture[] = "c:\\temp\\layoutView.bmp";
inline constexpr char kSheetLayoutFrontPicture[] = "c:\\temp\\layoutFrontView.bmp";

// The picture placeholders of an electrode sheet, each with its file above.
SheetPass SheetPictures();
// Drops the ids that are no dimensions (any more); the others keep their order.
void PruneSheetDims(std::vector<int>& ids);
// cvxEntBlank of the ids (0 hides, 1 shows); nothing for none.
void BlankIds(int state, const std::vector<int>& ids);
void AppendIds(std::vector<int>& to, const std::vector<int>& from);
// Whole milliseconds since, in seconds.
double SecondsSince(std::chrono::steady_clock::time_point since);

// "%DIR" of a direction code in the sheet mode.
const char* SheetDirText(int dir, int sheetMode);
// The remark: the record's own, or one line per move copy with its position; at most 255 bytes,
// cut after the last whole line (logged).
std::string SheetRemark(const ElecInfo& e);
// The sheet names of the list: the name, and "<name>(c+1)" after c earlier equal names.
std::vector<std::string> SheetNames(const std::vector<std::string>& names);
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
