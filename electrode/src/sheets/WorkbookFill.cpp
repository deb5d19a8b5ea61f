// The workbook driver and filler that every Excel writer of the plug-in uses, and the mold data.
#include "sheets/WorkbookFill.h"

#include <algorithm>
#include <cmath>
#include <cstdarg>
#include <cstdio>
#include <ctime>

#include "ElecGlobals.h"
#include "ElecSettings.h"
#include "MessageTable.h"
#include "excel.h"
#include "ostrel.h"
#include "platform/paths.h"
#include "win32.h"
#include "platform/text.h"

namespace {

bool IsFile(const std::string& path) {
  const DWORD a = GetFileAttributesA(path.c_str());
  return a != INVALID_FILE_ATTRIBUTES && !(a & FILE_ATTRIBUTE_DIRECTORY);
}

bool IsFolder(const std::string& path) {
  const DWORD a = GetFileAttributesA(path.c_str());
  return a != INVALID_FILE_ATTRIBUTES && (a & FILE_ATTRIBUTE_DIRECTORY);
}

void Tell(const std::string& text) { MessageBoxA(nullptr, text.c_str(), nullptr, MB_OK); }

double Points(const COleVariant& v) { return v.vt == VT_R8 ? v.dblVal : 0.0; }

void ReportInUse(InUseReport report) {
  switch (report) {
    case InUseReport::kSheetBox: MessageBoxA(nullptr, "해당 파일이 실행 중 입니다.", "Vemra", MB_OK); break;
    case InUseReport::kMessage4: cvxGetResponse(1, GetMsg(gMessageTable, 4).c_str()); break;
    case InUseReport::kFileRunning: cvxGetResponse(1, "The file is running."); break;
  }
}

}  // namespace

std::string Format(const char* format, ...) {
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

std::string CutText(const std::string& text, size_t limit) { return platform::CutUtf8(text, limit); }

bool ExcelStarts() {
  CApplication probe;
  if (probe.CreateDispatch("Excel.Application")) return true;
  Tell("Couldn't start Excel.");
  return false;
}

bool TemplateExists(std::string& path) {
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
    CreateDirectoryA(base.c_str(), nullptr);
  }
  *folder = base + "\\Sheet";
  CreateDirectoryA(folder->c_str(), nullptr);
  if (IsFolder(*folder)) return true;
  Tell(Format("The folder %s cannot be made.", folder->c_str()));
  return false;
}

std::string ActivePartTitle() {
  char name[256] = "";
  cvxFileInqActive(name);
  std::string title = name;
  if (title.size() > 3) title.resize(title.size() - 3);
  return title;
}

std::string WorkbookOutputPath(const std::string& folder, const char* suffix) {
  char name[256] = "";
  cvxFileInqActive(name);
  std::string title = name;
  title.resize(title.size() >= 3 ? title.size() - 3 : 0);
  return Format("%s\\%s_%s.xlsx", folder.c_str(), title.c_str(), suffix);
}

// The old output stays until the new one is saved whole over it (beside it, then renamed): a
// full disk or a kill on the way keeps it. Here it is only made sure that it can be replaced.
bool ReplaceOutput(const std::string& output, InUseReport report) {
  if (GetFileAttributesA(output.c_str()) == INVALID_FILE_ATTRIBUTES) return true;
  if (FILE* f = PlatformFopen(output.c_str(), "r+b")) {
    std::fclose(f);
    return true;
  }
  ReportInUse(report);
  return false;
}

bool PrepareWorkbook(std::string& templatePath, const std::string& output, InUseReport report) {
  return ExcelStarts() && TemplateExists(templatePath) && ReplaceOutput(output, report);
}

std::string ProductTemplate(const char* fileName) {
  char install[256] = "";
  cvxPathInstall(install);
  return Format("%sVemra\\db\\%s", install, fileName);
}

bool PrepareListFiles(std::string& templatePath, const std::function<std::string(const std::string&)>& outputIn,
                      InUseReport report, std::string* output) {
  if (!ExcelStarts() || !TemplateExists(templatePath)) return false;
  std::string folder;
  if (!MakeSheetFolder(&folder)) return false;
  *output = outputIn(folder);
  return ReplaceOutput(*output, report);
}

bool PrepareListRun(const char* setting, const char* productFile, const char* suffix, std::string* templatePath,
                    std::string* output) {
  *templatePath = RegGetSettingString("elec", setting, ProductTemplate(productFile).c_str());
  return PrepareListFiles(
      *templatePath, [suffix](const std::string& folder) { return WorkbookOutputPath(folder, suffix); },
      InUseReport::kMessage4, output);
}

void ReadTestFlag() {
  int value = -1;
  RegReadSetting("gTest", value);
  if (value < 0) {
    value = 0;
    RegWriteSetting("Elec", "gTest", value);
  }
  gTest = value;
}

QuietHost::QuietHost() {
  ReadTestFlag();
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

namespace {

// A template opened in a hidden Excel of its own.
struct OpenBook {
  CApplication app;
  CWorkbooks books;
  CWorkbook book;
  CSheets sheets;
  CWorksheet first;
};

// False, with a message box naming the path when tell, when the template is no workbook.
bool OpenTemplateBook(const std::string& templatePath, OpenBook* b, bool tell = true) {
  if (!b->app.CreateDispatch("Excel.Application")) {
    if (tell) Tell("Couldn't start Excel.");
    return false;
  }
  b->app.put_Visible(FALSE);
  b->app.put_UserControl(TRUE);
  b->books.AttachDispatch(b->app.get_Workbooks());
  LPDISPATCH book = b->books.Open(templatePath.c_str());
  if (!book) {
    if (tell) Tell(Format("%s is not a workbook.", templatePath.c_str()));
    return false;
  }
  b->book.AttachDispatch(book);
  b->sheets.AttachDispatch(b->book.get_Sheets());
  b->first.AttachDispatch(b->sheets.get_Item(COleVariant(static_cast<short>(1))));
  if (b->first.m_lpDispatch) return true;
  b->book.Close(COleVariant(0L), COleVariant(templatePath), COleVariant(0L));
  if (tell) Tell(Format("%s has no sheet.", templatePath.c_str()));
  return false;
}

// Each copy lands right after the first sheet, so later template sheets stay behind them all.
void CopyFirstSheet(OpenBook& b, int copies) {
  const COleVariant after(b.first.m_lpDispatch);
  for (int i = 0; i < copies; ++i) b.first.Copy(vtMissing, after);
}

// Saves under output, closes, opens the output again and shows Excel. False (nothing under
// the output name, the workbook closed unsaved) when Excel cannot save it.
bool SaveAndShow(OpenBook& b, const std::string& output) {
  const COleVariant name(output);
  const BOOL saved = b.book.SaveAs(name, vtMissing, vtMissing, vtMissing, vtMissing, vtMissing, 0);
  b.book.Close(COleVariant(0L), name, COleVariant(0L));
  b.book.ReleaseDispatch();
  if (!saved) {
    b.app.Quit();
    Tell(Format("%s cannot be saved.", output.c_str()));
    return false;
  }
  b.book.AttachDispatch(b.books.Open(output.c_str()));
  b.app.put_Visible(TRUE);
  return true;
}

// A text cell of a sheet by its true row and column.
struct SheetCell {
  int row, col;
  std::string text;
};

// The text cells of the sheet as they are at the start of a scan, rows from the top and within
// a row columns from the left. A used range of one cell gives no array; one that does not
// begin at A1 is offset by its first cell.
std::vector<SheetCell> TextCells(CWorksheet& sheet) {
  std::vector<SheetCell> cells;
  CRange used(sheet.get_UsedRange());
  if (!used.m_lpDispatch) return cells;
  const int row0 = used.get_Row(), col0 = used.get_Column();
  COleVariant values = used.get_Value2();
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
      if (v.vt == VT_BSTR) cells.push_back({row0 + static_cast<int>(r) - 1, col0 + static_cast<int>(c) - 1, v.Text()});
    }
  }
  return cells;
}

void WriteCell(CWorksheet& sheet, int row, int col, const std::string& text) {
  const COleVariant address(CellAddress(row, col));
  CRange cell(sheet.get_Range(address, address));
  cell.put_Value2(COleVariant(text));
}

// The bitmap over the cell's merged area, inset, and the cell's text cleared. False, and
// nothing changed, when the file is missing or Excel refuses it.
bool PutPicture(CWorksheet& sheet, int row, int col, const std::string& bitmap, PictureInset inset) {
  if (bitmap.empty() || !IsFile(bitmap)) return false;
  const COleVariant address(CellAddress(row, col));
  CRange cell(sheet.get_Range(address, address));
  CRange area(cell.get_MergeArea());
  const double left = Points(area.get_Left()) + inset.offset, top = Points(area.get_Top()) + inset.offset;
  const double width = std::max(0.0, Points(area.get_Width()) - inset.shrink);
  const double height = std::max(0.0, Points(area.get_Height()) - inset.shrink);
  CShapes shapes(sheet.get_Shapes());
  // Placed at its own size first, so that its proportions are known.
  LPDISPATCH picture = shapes.AddPicture(bitmap.c_str(), 0, -1, static_cast<float>(left),
                                         static_cast<float>(top), -1.f, -1.f);
  if (!picture) return false;
  CShape shape(picture);
  const double own = shape.get_Height() > 0 ? shape.get_Width() / shape.get_Height() : 0;
  // A stretched view misleads the reader about the part: fit it whole and centre it.
  double w = width, h = height;
  if (own > 0 && height > 0) {
    if (own > width / height)
      h = width / own;
    else
      w = height * own;
  }
  shape.put_Width(static_cast<float>(w));
  shape.put_Height(static_cast<float>(h));
  shape.put_Left(static_cast<float>(left + (width - w) / 2));
  shape.put_Top(static_cast<float>(top + (height - h) / 2));
  cell.put_Value2(COleVariant(""));
  return true;
}

// One scan: each text cell that equals a placeholder takes its value.
void FillPass(CWorksheet& sheet, const SheetPass& pass, PictureInset inset) {
  if (pass.empty()) return;  // a pass that only marks a step reads no cells
  std::vector<bool> done(pass.size(), false);
  for (const SheetCell& cell : TextCells(sheet)) {
    size_t i = 0;
    while (i < pass.size() && pass[i].key != cell.text) ++i;
    if (i == pass.size() || (pass[i].firstOnly && done[i])) continue;
    const Placeholder& p = pass[i];
    switch (p.kind) {
      case Placeholder::kText:
        WriteCell(sheet, cell.row, cell.col, p.text);
        done[i] = true;
        break;
      case Placeholder::kColumn:
        for (size_t j = 0; j < p.column.size(); ++j)
          WriteCell(sheet, cell.row + static_cast<int>(j), cell.col, p.column[j]);
        done[i] = true;
        break;
      case Placeholder::kPicture:
        if (p.picture && PutPicture(sheet, cell.row, cell.col, p.picture(), inset)) done[i] = true;
        break;
    }
  }
}

}  // namespace

std::map<std::string, double> PictureAreaRatios(const std::string& templatePath, const std::vector<std::string>& keys,
                                                PictureInset inset) {
  std::map<std::string, double> ratios;
  OpenBook b;
  // The writer opens the template next and tells what is wrong with it, once.
  if (!OpenTemplateBook(templatePath, &b, false)) return ratios;
  for (const SheetCell& cell : TextCells(b.first)) {
    if (ratios.count(cell.text) || std::find(keys.begin(), keys.end(), cell.text) == keys.end()) continue;
    const COleVariant address(CellAddress(cell.row, cell.col));
    CRange area(CRange(b.first.get_Range(address, address)).get_MergeArea());
    const double w = Points(area.get_Width()) - inset.shrink, h = Points(area.get_Height()) - inset.shrink;
    if (w > 0 && h > 0) ratios[cell.text] = w / h;
  }
  b.book.Close(COleVariant(0L), COleVariant(templatePath), COleVariant(0L));
  return ratios;
}

bool AreaCaptureSize(const std::map<std::string, double>& ratios, const std::string& key, double w, double h,
                     double* width, double* height) {
  const auto it = ratios.find(key);
  if (it == ratios.end() || !(w > 0) || !(h > 0)) return false;
  if (it->second >= w / h) {
    *width = w;
    *height = std::max(1.0, std::round(w / it->second));
  } else {
    *height = h;
    *width = std::max(1.0, std::round(h * it->second));
  }
  return true;
}

SheetPlan& PlanSheet(WorkbookPlan& plan, int page) {
  const size_t at = static_cast<size_t>(std::max(page, 0));
  if (plan.sheets.size() <= at) plan.sheets.resize(at + 1);
  return plan.sheets[at];
}

int WriteWorkbook(const WorkbookPlan& plan) {
  if (plan.sheets.empty()) return 1;
  OpenBook b;
  if (!OpenTemplateBook(plan.templatePath, &b)) return 1;
  CopyFirstSheet(b, static_cast<int>(plan.sheets.size()) - 1);
  for (size_t s = 0; s < plan.sheets.size(); ++s) {
    const SheetPlan& page = plan.sheets[s];
    CWorksheet sheet(b.sheets.get_Item(COleVariant(static_cast<short>(s + 1))));
    if (!sheet.m_lpDispatch) continue;
    sheet.Activate();
    // A name Excel refuses (too long, a forbidden character, a repeat) leaves the copy's own.
    if (!page.name.empty() && !sheet.put_Name(page.name.c_str()))
      cvxMsgDisp(Format("The sheet name \"%s\" is refused; the sheet stays \"%s\"", page.name.c_str(),
                        sheet.get_Name().c_str())
                     .c_str());
    for (size_t p = 0; p < page.passes.size(); ++p) {
      FillPass(sheet, page.passes[p], plan.inset);
      if (plan.afterPass) plan.afterPass(static_cast<int>(s), static_cast<int>(p));
    }
  }
  return SaveAndShow(b, plan.output) ? 0 : 1;
}

int RunWorkbookWriter(WorkbookPlan plan, int inUseReport) {
  if (!PrepareWorkbook(plan.templatePath, plan.output, static_cast<InUseReport>(inUseReport))) return 1;
  return WriteWorkbook(plan);
}

std::string CellAddress(int row, int col) {
  std::string letters;
  for (int c = col; c > 0; c = (c - 1) / 26) letters.insert(letters.begin(), static_cast<char>('A' + (c - 1) % 26));
  return letters + std::to_string(row);
}

std::string TodayText() {
  SYSTEMTIME now{};
  GetLocalTime(&now);
  return Format("%d/%d/%d", now.wYear, now.wMonth, now.wDay);
}

MoldAttributes ReadMoldAttributes() {
  auto read = [](const char* name) {
    svxAtItem item{};
    std::snprintf(item.name, sizeof item.name, "%s", name);
    return cvxPartAtItemGet(0, &item) == 0 ? std::string(item.text) : std::string();
  };
  return {read("moldNo"), read("moldName"), read("company")};
}
