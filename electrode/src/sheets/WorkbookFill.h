// How every workbook of the plug-in is written. A driver, run before any model work, sees that
// Excel starts, that the template is there and that an earlier output can be replaced; a
// filler opens the template in a hidden Excel of its own, copies its first sheet once per page,
// replaces the placeholder cells of each page by texts or pictures, saves the workbook under
// its new name and opens it again in a visible Excel. Also the date and the mold data that the
// sheets print.
#pragma once

#include <chrono>
#include <functional>
#include <map>
#include <string>
#include <vector>

#include "ostrel/types.h"

// --- Driver ---------------------------------------------------------------------------------

// How a writer tells the user that its earlier output is still open.
enum class InUseReport {
  kSheetBox,     // message box "해당 파일이 실행 중 입니다." captioned "Vemra"
  kMessage4,     // the host's response prompt with message 4
  kFileRunning,  // the host's response prompt with "The file is running."
};

// Creates Excel once to see that it starts; "Couldn't start Excel." in a message box when not.
bool ExcelStarts();
// The template path as read (at most 255 characters kept); "%s is not exist!!" with the path
// in a message box when no file is there.
bool TemplateExists(std::string& path);
// "%s\Sheet" beside the active file, made when missing; a clear message when it cannot be.
bool MakeSheetFolder(std::string* folder);
// The active file's name without its last three characters; a name of three or fewer stays
// whole.
std::string ActivePartTitle();
// "%s\%s_<suffix>.xlsx" of the folder and the active file's name without its last three
// characters (nothing of a name of three or fewer).
std::string WorkbookOutputPath(const std::string& folder, const char* suffix);
// Deletes an earlier output; when it stays (open in Excel) reports it and returns false.
bool ReplaceOutput(const std::string& output, InUseReport report);
// The three checks in their order: Excel, the template, the output. False, and nothing
// changed, when one fails.
bool PrepareWorkbook(std::string& templatePath, const std::string& output, InUseReport report);

// A list writer's driver: Excel, the template, the folder Sheet, then the output that outputIn
// names in that folder, an earlier one replaced (its report when it stays).
bool PrepareListFiles(std::string& templatePath, const std::function<std::string(const std::string&)>& outputIn,
                      InUseReport report, std::string* output);
// The same with the template in the setting (section "elec", default the product template of
// that file name) and the output "<name>_<suffix>.xlsx".
bool PrepareListRun(const char* setting, const char* productFile, const char* suffix, std::string* templatePath,
                    std::string* output);
// The path of a product template in Vemra\db below the install folder.
std::string ProductTemplate(const char* fileName);

// The setting "gTest" into the flag gTest; a missing or negative one is stored as 0.
void ReadTestFlag();

// Reads "gTest" (stored back as 0 when missing) and, while it is 0, keeps the host's error
// reports, messages and prompts off for the object's life.
class QuietHost {
 public:
  QuietHost();
  ~QuietHost();
  QuietHost(const QuietHost&) = delete;
  QuietHost& operator=(const QuietHost&) = delete;

 private:
  bool quiet_;
};

// Notes the start; Show puts "총 %f초" with the elapsed seconds on the message line.
class WorkbookTimer {
 public:
  WorkbookTimer() : start_(std::chrono::steady_clock::now()) {}
  void Show() const;

 private:
  std::chrono::steady_clock::time_point start_;
};

// --- Filler ---------------------------------------------------------------------------------

// One placeholder of a writer: a cell whose whole text equals key, byte for byte.
struct Placeholder {
  enum Kind {
    kText,     // the cell takes text
    kPicture,  // the bitmap that picture() names is laid over the cell's merged area
    kColumn,   // column[j] goes into the cell j rows below, from the placeholder's own cell on
  };
  std::string key;
  Kind kind = kText;
  // Only the first cell that is filled takes it; later ones keep their text.
  bool firstOnly = false;
  std::string text;
  // Asked each time a cell is to get the picture; a missing file leaves the cell as it is.
  std::function<std::string()> picture;
  std::vector<std::string> column;
};

// Scans of one sheet, one after the other; each compares a cell with its placeholders in
// their order and the first equal one decides.
using SheetPass = std::vector<Placeholder>;

struct SheetPlan {
  std::string name;  // empty: the sheet keeps the template's name
  std::vector<SheetPass> passes;
};

// Points a picture keeps from each side of its merged area.
struct PictureInset {
  double offset = 1;  // from the left and the top
  double shrink = 2;  // off the width and the height
};

struct WorkbookPlan {
  std::string templatePath, output;
  PictureInset inset;
  // Sheet s + 1 of the workbook is filled by sheets[s]; the first template sheet is copied
  // until there are as many, and later template sheets stay behind them.
  std::vector<SheetPlan> sheets;
  // Called after every pass (progress, pictures of the next block), may be empty.
  std::function<void(int sheet, int pass)> afterPass;
};

// The plan of sheet page + 1, made with those before it when missing.
SheetPlan& PlanSheet(WorkbookPlan& plan, int page);

extern "C" {
// The filler: opens, copies, fills, saves and shows. 0 when the output was written; else 1
// with a message box naming the cause, nothing under the output name.
OSTREL_API int WriteWorkbook(const WorkbookPlan& plan);
// The driver and then the filler, for a writer without model work between them. 0 written.
OSTREL_API int RunWorkbookWriter(WorkbookPlan plan, int inUseReport);
}

// The width-to-height ratio of the picture's room (its merged area less the inset) under the
// first cell of each key on the template's first sheet, read in a hidden Excel of its own;
// keys it lacks are left out.
std::map<std::string, double> PictureAreaRatios(const std::string& templatePath, const std::vector<std::string>& keys,
                                                PictureInset inset = {});
// A capture in the proportion of its area, as large as the window w x h allows, so that the
// picture fills its cells; false (nothing set) without a ratio.
bool AreaCaptureSize(const std::map<std::string, double>& ratios, const std::string& key, double w, double h,
                     double* width, double* height);
// The longer side of a list's or form sheet's picture taken in its area's proportion.
constexpr double kAreaPictureSide = 1280.0;

// "A1", "Z3", "AA3".
std::string CellAddress(int row, int col);
// Today as "%d/%d/%d" of the year, the month and the day (the platform's local date).
std::string TodayText();

// --- Mold data -------------------------------------------------------------------------------

// The mold data of the active part (items "moldNo", "moldName", "company"); a missing item
// reads as "".
struct MoldAttributes {
  std::string moldNo, moldName, company;
};
MoldAttributes ReadMoldAttributes();

// At most limit bytes of the text, cut between characters; a character left incomplete at the
// end (by a byte-wise cut before) goes too.
std::string CutText(const std::string& text, size_t limit);

// "%s" into a std::string of any length.
std::string Format(const char* format, ...) __attribute__((format(printf, 1, 2)));
