// The workbook steps shared by the Excel writers of the plug-in.
#include "design/ElecWorkbook.h"

#include <cstdarg>
#include <cstdio>
#include <ctime>

#include "ElecGlobals.h"
#include "ElecSettings.h"
#include "MessageTable.h"
#include "ostrel.h"
#include "win32.h"

namespace {

// Carries an Excel list from its template to a saved, visible workbook. PrepareListRun comes first
// and checks Excel, the template, the output folder and the old output in that order, stopping
// with a message at the first failure. OpenTemplateBook then fills an OpenBook, on whose sheets
// the scanning, writing and picture functions work, and SaveAndShow ends the run. QuietHost
// silences the host for as long as it lives.
bool IsFile(const std::string& path) {
  const DWORD a = GetFileAttributesA(path.c_str());
  return a != INVALID_FILE_ATTRIBUTES && !(a & FILE_ATTRIBUTE_DIRECTORY);
}

bool IsFolder(const std::string& path) {
  const DWORD a = GetFileAttributesA(path.c_str());
  return a != INVALID_FILE_ATTRIBUTES && (a & FILE_ATTRIBUTE_DIRECTORY);
}

void Tell(const std::string& text) { MessageBoxA(nullptr, text.c_str(), nullptr, MB_OK); }

// A value that is not a double counts as 0.
double Points(const COleVariant& v) { return v.vt == VT_R8 ? v.dblVal : 0.0; }

}  // namespace

std::string Format(const char* format, ...) {
  // The first vsnprintf only measures and uses up args, so the second one needs its own copy. A
  // formatting error gives an empty string.
  va_list args, again;
  va_start(args, format);
  va_copy(again, args);
  const int n = std::vsnprintf(nullptr, 0, format, args);
  va_end(args);
  std::string out(n > 0 ? static_cast<size_t>(n) : 0, '\0');
  if (n > 0) std::vsnprintf(out.data(), out.size() + 1, format, again);
  va_end(again);
  return out;
}

bool ExcelStarts() {
  CApplication probe;
  if (probe.CreateDispatch("Excel.Application")) return true;
  Tell("Couldn't start Excel.");
  return false;
}

bool TemplateExists(std::string& path) {
  // The caller's string is cut as well, so the path opened later is the one tested here.
  if (path.size() > 255) path.resize(255);
  if (!path.empty() && IsFile(path)) return true;
  Tell(Format("%s is not exist!!", path.c_str()));
  return false;
}

bool MakeSheetFolder(std::string* folder) {
  char dir[256] = "";
  cvxFileDirectory(dir);
  std::string base = dir;
  // An unsaved part has no folder of its own.
  if (base.empty()) {
    base = "C:\\temp";
    // CreateDirectoryA makes one level at a time, so the parent has to exist before Sheet is made
    // in it.
    CreateDirectoryA(base.c_str(), nullptr);
  }
  *folder = base + "\\Sheet";
  CreateDirectoryA(folder->c_str(), nullptr);
  // The result of CreateDirectoryA is no guide, as it also fails when the folder is already there;
  // what counts is that the folder exists.
  if (IsFolder(*folder)) return true;
  Tell(Format("The folder %s cannot be made.", folder->c_str()));
  return false;
}

std::string WorkbookOutputPath(const std::string& folder, const char* suffix) {
  char name[256] = "";
  cvxFileInqActive(name);
  std::string title = name;
  // The last three characters, such as ".o7", are dropped: "mold.o7" with suffix "List" becomes
  // "mold_List.xlsx". A shorter name leaves an empty title.
  title.resize(title.size() >= 3 ? title.size() - 3 : 0);
  return Format("%s\\%s_%s.xlsx", folder.c_str(), title.c_str(), suffix);
}

bool ReplaceOutput(const std::string& output, const std::string& busyText) {
  if (GetFileAttributesA(output.c_str()) == INVALID_FILE_ATTRIBUTES) return true;
  // Whether the file is gone decides, not the return value. A workbook still open elsewhere
  // usually resists deletion, and the user then gets busyText.
  DeleteFileA(output.c_str());
  if (GetFileAttributesA(output.c_str()) == INVALID_FILE_ATTRIBUTES) return true;
  cvxGetResponse(1, busyText.c_str());
  return false;
}

std::string ProductTemplate(const char* fileName) {
  char install[256] = "";
  cvxPathInstall(install);
  // No separator is added before Vemra, so the install path has to end with one.
  return Format("%sVemra\\db\\%s", install, fileName);
}

bool PrepareListRun(const char* setting, const char* productFile, const char* suffix, std::string* templatePath,
                    std::string* output) {
  if (!ExcelStarts()) return false;
  *templatePath = RegGetSettingString("elec", setting, ProductTemplate(productFile).c_str());
  if (!TemplateExists(*templatePath)) return false;
  std::string folder;
  if (!MakeSheetFolder(&folder)) return false;
  *output = WorkbookOutputPath(folder, suffix);
  // The old output is deleted last, so a missing template or folder does not cost the user the
  // previous list.
  return ReplaceOutput(*output, GetMsg(gMessageTable, 4));
}

QuietHost::QuietHost() {
  // The -1 shows that no setting was read; 0 is then stored, which means quiet.
  int value = -1;
  RegReadSetting("gTest", value);
  if (value < 0) {
    value = 0;
    RegWriteSetting("Elec", "gTest", value);
  }
  gTest = value;
  // Remembered in the object, so the destructor enables exactly what was disabled even if gTest
  // changes in between.
  quiet_ = gTest == 0;
  if (!quiet_) return;
  cvxErrDisable();
  cvxMsgDisable();
  cvxPromptDisable();
}

QuietHost::~QuietHost() {
  if (!quiet_) return;
  cvxErrEnable();
  cvxMsgEnable();
  cvxPromptEnable();
}

void WorkbookTimer::Show() const {
  const auto ms = std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now() - start_);
  cvxMsgDisp(Format("총 %f초", static_cast<double>(ms.count()) / 1000.0).c_str());
}

bool OpenTemplateBook(const std::string& templatePath, OpenBook* b) {
  if (!b->app.CreateDispatch("Excel.Application")) {
    Tell("Couldn't start Excel.");
    return false;
  }
  b->app.put_Visible(FALSE);
  // Under user control Excel stays open after the program lets go of its last reference.
  b->app.put_UserControl(TRUE);
  b->books.AttachDispatch(b->app.get_Workbooks());
  LPDISPATCH book = b->books.Open(templatePath.c_str());
  if (!book) {
    Tell(Format("%s is not a workbook.", templatePath.c_str()));
    return false;
  }
  b->book.AttachDispatch(book);
  b->sheets.AttachDispatch(b->book.get_Sheets());
  b->first.AttachDispatch(b->sheets.get_Item(COleVariant(static_cast<short>(1))));
  return b->first.m_lpDispatch != nullptr;
}

// Each copy lands directly behind the first sheet and pushes earlier copies back: two copies take
// positions 2 and 3, and the template's other sheets follow.
void CopyFirstSheet(OpenBook& b, int copies) {
  const COleVariant after(b.first.m_lpDispatch);
  for (int i = 0; i < copies; ++i) b.first.Copy(vtMissing, after);
}

bool SaveAndShow(OpenBook& b, const std::string& output) {
  const COleVariant name(output);
  const BOOL saved = b.book.SaveAs(name, vtMissing, vtMissing, vtMissing, vtMissing, vtMissing, 0);
  // Closed without saving again, whether or not SaveAs worked; on failure Excel can then quit.
  b.book.Close(COleVariant(0L), name, COleVariant(0L));
  b.book.ReleaseDispatch();
  if (!saved) {
    b.app.Quit();
    Tell(Format("%s cannot be saved.", output.c_str()));
    return false;
  }
  // Only book is attached anew. The members sheets and first still refer to the closed workbook
  // and must not be used after this call.
  b.book.AttachDispatch(b.books.Open(output.c_str()));
  b.app.put_Visible(TRUE);
  return true;
}

std::vector<SheetCell> ScanSheet(CSheets& sheets, int index, CWorksheet* sheet) {
  std::vector<SheetCell> cells;
  sheet->AttachDispatch(sheets.get_Item(COleVariant(static_cast<short>(index))));
  if (!sheet->m_lpDispatch) return cells;
  sheet->Activate();
  CRange used(sheet->get_UsedRange());
  if (!used.m_lpDispatch) return cells;
  const int row0 = used.get_Row(), col0 = used.get_Column();
  COleVariant values = used.get_Value2();
  // Excel returns a plain value instead of an array when the used range is a single cell.
  if (!(values.vt & VT_ARRAY)) {
    if (values.vt == VT_BSTR) cells.push_back({row0, col0, values.Text()});
    return cells;
  }
  COleSafeArray array(values);
  long rows = 0, cols = 0;
  array.GetUBound(1, &rows);
  array.GetUBound(2, &cols);
  for (long r = 1; r <= rows; ++r) {
    for (long c = 1; c <= cols; ++c) {
      long at[2] = {r, c};
      COleVariant v;
      array.GetElement(at, &v);
      // Only text cells are collected. The array counts from 1 within the used range: if that
      // starts at row 3, column 2, element (2, 1) is row 4, column 2.
      if (v.vt == VT_BSTR) cells.push_back({row0 + static_cast<int>(r) - 1, col0 + static_cast<int>(c) - 1, v.Text()});
    }
  }
  return cells;
}

std::string CellAddress(int row, int col) {
  std::string letters;
  // Column letters have no zero digit, hence the c - 1. Column 28 gives B, then 27 / 26 = 1 gives
  // A, so row 5 reads "AB5"; column 26 stays "Z".
  for (int c = col; c > 0; c = (c - 1) / 26) letters.insert(letters.begin(), static_cast<char>('A' + (c - 1) % 26));
  return letters + std::to_string(row);
}

void WriteCell(CWorksheet& sheet, int row, int col, const std::string& text) {
  // The same address for both corners makes a range of one cell.
  const COleVariant address(CellAddress(row, col));
  CRange cell(sheet.get_Range(address, address));
  cell.put_Value2(COleVariant(text));
}

std::string TodayText() {
  const std::time_t now = std::time(nullptr);
  std::tm local{};
  if (!localtime_r(&now, &local)) return "0/0/0";
  return Format("%d/%d/%d", local.tm_year + 1900, local.tm_mon + 1, local.tm_mday);
}

bool PutPictureInCell(CWorksheet& sheet, int row, int col, const char* bitmap) {
  if (!IsFile(bitmap)) return false;
  const COleVariant address(CellAddress(row, col));
  CRange cell(sheet.get_Range(address, address));
  // In a merged cell the picture fills the whole merged area; otherwise this is the cell itself.
  CRange area(cell.get_MergeArea());
  const double left = Points(area.get_Left()), top = Points(area.get_Top());
  const double width = Points(area.get_Width()), height = Points(area.get_Height());
  CShapes shapes(sheet.get_Shapes());
  // The bitmap is embedded, not linked, so the workbook does not need the file later. An area 100
  // points wide leaves 3 free on the left and 2 on the right of a picture 95 wide.
  LPDISPATCH picture = shapes.AddPicture(bitmap, 0, -1, static_cast<float>(left + 3), static_cast<float>(top + 3),
                                         static_cast<float>(width - 5), static_cast<float>(height - 5));
  if (!picture) return false;
  CShape shape(picture);
  shape.put_Width(static_cast<float>(width - 5));
  shape.put_Height(static_cast<float>(height - 5));
  // Cleared only once the picture is in, so a failure leaves the cell's text standing.
  cell.put_Value2(COleVariant(""));
  return true;
}

MoldData ReadMoldData() {
  auto read = [](const char* name) {
    svxAtItem item{};
    std::snprintf(item.name, sizeof item.name, "%s", name);
    // An item that cannot be read becomes an empty string, so callers see no error.
    return cvxPartAtItemGet(0, &item) == 0 ? std::string(item.text) : std::string();
  };
  return {read("moldNo"), read("moldName"), read("company")};
}
