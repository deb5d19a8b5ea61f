// The steps that every Excel writer of the plug-in shares: the Excel check, the template, the
// output folder and name, replacing an earlier output, the quiet host, the timing, opening,
// copying, saving and reopening a workbook, scanning a sheet for placeholder cells, writing
// cells, the date and pictures in cells; and the mold data that the sheets show.
#pragma once

#include <chrono>
#include <string>
#include <vector>

#include "excel.h"


// Creates Excel once to see that it starts; "Couldn't start Excel." in a message box when not.
bool ExcelStarts();
// The template path as read (at most 255 characters kept); "%s is not exist!!" with the path
// in a message box when no file is there.
bool TemplateExists(std::string& path);
// "%s\Sheet" beside the active file, made when missing; a clear message when it cannot be.
bool MakeSheetFolder(std::string* folder);
// "%s\%s_<suffix>.xlsx" of the folder and the active file's name without its last three
// characters.
std::string WorkbookOutputPath(const std::string& folder, const char* suffix);
// Deletes an earlier output; when it stays (open in Excel) shows busyText with the host's
// response prompt and returns false.
bool ReplaceOutput(const std::string& output, const std::string& busyText);

// Steps 1 to 4 of a list writer: Excel starts, the template in the setting (section "elec",
// default the product template of that file name) exists, the folder Sheet is there and the
// output "<name>_<suffix>.xlsx" in it is free (message 4 when it is open). False, nothing
// written, when one fails.
bool PrepareListRun(const char* setting, const char* productFile, const char* suffix, std::string* templatePath,
                    std::string* output);
// The path of a product template in Vemra\db below the install folder.
std::string ProductTemplate(const char* fileName);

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

// A template opened in a hidden Excel of its own.
struct OpenBook {
  CApplication app;
  CWorkbooks books;
  CWorkbook book;
  CSheets sheets;
  CWorksheet first;
};
// False with a message box naming the path when the template is no workbook.
bool OpenTemplateBook(const std::string& templatePath, OpenBook* b);
// copies copies of the first sheet, each placed right after it.
void CopyFirstSheet(OpenBook& b, int copies);
// Saves under output, closes, opens the output again and shows Excel. False (nothing under
// the output name, the workbook closed unsaved) when Excel cannot save it.
bool SaveAndShow(OpenBook& b, const std::string& output);

// A text cell of a sheet by its true row and column.
struct SheetCell {
  int row, col;
  std::string text;
};
// Activates sheet index (from 1) of the sheets into sheet and lists its text cells, rows from
// the top and within a row columns from the left, as they are at the start.
std::vector<SheetCell> ScanSheet(CSheets& sheets, int index, CWorksheet* sheet);
// "A1", "Z3", "AA3".
std::string CellAddress(int row, int col);
void WriteCell(CWorksheet& sheet, int row, int col, const std::string& text);
// Today as "%d/%d/%d" of the year, the month and the day.
std::string TodayText();
// The bitmap inset into the cell's merged area (3 from its left and top, 5 narrower and
// lower), the cell's text cleared. False, and nothing changed, when the file is missing or
// Excel refuses it.
bool PutPictureInCell(CWorksheet& sheet, int row, int col, const char* bitmap);

// The mold data of the active part; a missing item reads as "".
struct MoldData {
  std::string moldNo, moldName, company;
};
MoldData ReadMoldData();

// "%s" into a std::string of any length.
std::string Format(const char* format, ...) __attribute__((format(printf, 1, 2)));
