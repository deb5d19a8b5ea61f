// EDM inspection points. Each pick of field 2 adds a row to the point table; the preview draws
// a balloon per pick; the export writes the report, leaves points and balloons on a layer named
// after the first picked entity, and (for the workbook) starts the command again with the
// picks and the rows put back. The export form "KvEDMInspectExp" writes the same report under
// a name typed into it.
#include "checks/EDMInspect.h"

#include <cerrno>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "BoxRound.h"
#include "ElecGlobals.h"
#include "ElecSettings.h"
#include "StringSort.h"
#include "VisHistory.h"
#include "modeling/ModelPicks.h"
#include "platform/paths.h"
#include "sheets/WorkbookFill.h"
#include "win32.h"
#include "platform/text.h"

// Turns picks on faces into named table rows, balloons and a report. A pick appends a row and
// rebuilds InspPointList from the table, so row i has to belong to pick i throughout. The main
// export works on a copy of that list, creates the model entities, writes the report and then
// hands the entity ids on for the layer. The workbook is filled from the form's table rather than
// from the list, so the rows must still be there when it is written. ActiveFormDataId links the
// callbacks, the preview and the export form to the same picks.
std::vector<PtInspInfo> InspPointList;
IdList InspExportIds;

namespace {

const char kForm[] = "KvEDMInspect";
const char kExpForm[] = "KvEDMInspectExp";
constexpr int kName = 1, kPicks = 2, kTable = 3, kExport = 4, kClear = 5;
constexpr int kExpPath = 1, kExpKind = 2, kExpWrite = 3, kExpBrowse = 4;
constexpr int kColumns = 7;
// Upper limit of rows written to the workbook; a longer table is cut and the user is told.
constexpr int kReportRows = 26;
const char kTempFolder[] = "c:\\temp";
const char kExpCapture[] = "C:\\temp\\Insp.bmp";
const char kTemplateFile[] = "InspectionReport.xlsx";
const char kFilter[] = "Excel (*.xlsx)|*.xlsx|텍스트 문서 (*.txt)|*.txt|";

// The host's error reports, messages and prompts off for the object's life.
class HostSilent {
 public:
  // Tied to scope so that the early returns of OnExport switch the messages on again too.
  HostSilent() { QuietHostReports(); }
  ~HostSilent() { EnableHostMessages(); }
  HostSilent(const HostSilent&) = delete;
  HostSilent& operator=(const HostSilent&) = delete;
};

std::string Cell(int row, int col) {
  char text[256] = "";
  cvxTableCellTextGet(kForm, kTable, row, col, text, sizeof text);
  return text;
}

std::string Item(const char* form, int field) {
  char text[256] = "";
  cvxItemGet(form, field, 1, text);
  return text;
}

// %g drops trailing zeros and keeps six significant digits: 12.5 stays 12.5, 1234.5678 becomes
// 1234.57.
std::string Numbered(double v) { return Format("%g", v); }

// Half away from zero to four decimals, through the fifth as the table has always shown it.
double RoundHalfAway4(double v) {
  // For 1.23457 the scaled value is about 123457; adding 5 and dropping the last digit leaves
  // 12346, so the result is 1.2346. Negative values subtract 5 instead, which gives -1.2346 for
  // -1.23457.
  double t = std::trunc(v / 0.00001);
  t += v < 0 ? -5 : 5;
  return std::trunc(t * 0.1) * 0.0001;
}

std::string NextName(const std::string& name) {
  std::string next;
  IncrementTrailingNumber(name, next);
  return next;
}

void RemoveRows() {
  // Goes from the last row up, because removing a row shifts the indices of those below it.
  for (int r = cvxTableRowCnt(kForm, kTable) - 1; r >= 0; --r) cvxTableRowRemove(kForm, kTable, r);
}

// The picks of field 2; false (and none) when the host has none.
bool ReadPicks(int idData, std::vector<svxData>* picks) {
  int count = 0;
  svxData* list = nullptr;
  const bool ok = cvxDataGetList(idData, kPicks, &count, &list) == 0 && count > 0 && list;
  // Copied before the host's array is freed; the free below also runs when the read failed.
  if (ok) picks->assign(list, list + count);
  cvxMemFree(list);
  return ok;
}

void WriteRow(int row, const std::string& name, const double values[6], double (*round)(double)) {
  cvxTableCellTextSet(kForm, kTable, row, 0, name.c_str());
  // Column 0 holds the name, so value c goes to column c + 1. The caller chooses the rounding:
  // RoundTable for a new pick, RoundHalfAway4 when rows are put back.
  for (int c = 0; c < 6; ++c) cvxTableCellTextSet(kForm, kTable, row, c + 1, Numbered(round(values[c])).c_str());
}

double RoundTable(double v) { return RoundToStep(v, 0.0001); }

void PickValues(const svxData& pick, double values[6]) {
  const double v[6] = {pick.pnt.x, pick.pnt.y, pick.pnt.z, pick.dir.x, pick.dir.y, pick.dir.z};
  std::memcpy(values, v, sizeof v);
}

void OnPick(int idData) {
  // Emptied before the picks are read, so a form without picks leaves no stale points for an
  // export.
  InspPointList.clear();
  std::vector<svxData> picks;
  if (!ReadPicks(idData, &picks)) return;
  const std::string name = Item(kForm, kName);
  const int rows = cvxTableRowCnt(kForm, kTable);
  int row = rows;
  // A single row with an empty name counts as unused and is filled in place; otherwise the first
  // point would land in row 1 while its pick has index 0.
  if (rows == 1 && Cell(0, 0).empty()) {
    row = 0;
  } else {
    cvxTableRowInsert(kForm, kTable, rows);
  }
  double values[6];
  // Only the newest pick is written; the rows of the earlier ones date from their own callbacks
  // and keep whatever the cells hold now.
  PickValues(picks.back(), values);
  WriteRow(row, name, values, RoundTable);
  // Advanced after the row is written, so the field shows the name for the next pick.
  cvxItemSet(kForm, kName, 1, NextName(name).c_str());
  for (size_t i = 0; i < picks.size(); ++i) {
    PtInspInfo p{};
    p.pick = picks[i];
    platform::CopyCutUtf8(p.name, sizeof p.name, Cell(static_cast<int>(i), 0).c_str());
    // Values come back from the cells, not from the pick, so the text report prints the numbers
    // the table shows. A cell without a number reads as 0.
    for (int c = 0; c < 6; ++c) p.values[c] = std::atof(Cell(static_cast<int>(i), c + 1).c_str());
    InspPointList.push_back(p);
  }
}

void OnClear() {
  for (const PtInspInfo& p : InspPointList) {
    for (int id : {p.balloonId, p.pointId})
      if (id > 0) cvxPartErase(1, &id);
  }
  RemoveRows();
  cvxDataDelUnHi(ActiveFormDataId, kPicks);
  cvxFormUpdate(kPicks);
}

// Points and balloons in the model, one pair per point, in one undo step.
void MakeLabels(std::vector<PtInspInfo>& points) {
  cvxUndoBundleStart();
  for (PtInspInfo& p : points) {
    // The new ids are stored in the caller's points, from where EDMInspectExport collects them.
    cvxPartPnt(&p.pick.pnt, &p.pointId);
    MakeBalloon(p.pick.pnt, p.name, 10.0, 2, &p.balloonId);
  }
  cvxUndoBundleEnd();
}

std::string TempFolder() {
  if (GetFileAttributesA(kTempFolder) == INVALID_FILE_ATTRIBUTES) CreateDirectoryA(kTempFolder, nullptr);
  return kTempFolder;
}

// The view without its triads, captured for the report.
void CaptureReportView(const std::string& capture) {
  // The same command is sent before and after the capture, and only for a triad that was showing,
  // so a hidden one is not switched on.
  const bool frame = cvxVisDispStatusGet(0) != 0, part = cvxVisDispStatusGet(1) != 0;
  if (frame) cvxCmdSend("!CdVFrmTriadDisp");
  if (part) cvxCmdSend("!CdVCpsTriadDisp");
  CaptureView(capture.c_str(), 1600, 1024);
  if (frame) cvxCmdSend("!CdVFrmTriadDisp");
  if (part) cvxCmdSend("!CdVCpsTriadDisp");
}

bool FileExists(const std::string& path) { return GetFileAttributesA(path.c_str()) != INVALID_FILE_ATTRIBUTES; }

// The whole text in one write, under its own name only when all of it is there (the platform
// writes it beside and renames it over): a report that cannot be written keeps the old one and
// says so.
bool WriteTextFile(const std::string& path, const std::string& text) {
  // Binary mode, because ReportLine already ends its lines with \r\n.
  FILE* f = PlatformFopen(path.c_str(), "wb");
  if (f) {
    const bool written = std::fwrite(text.data(), 1, text.size(), f) == text.size();
    // fclose is tested first so that the file is closed after a short write as well; a failure
    // while closing also counts as not written.
    if (std::fclose(f) == 0 && written) return true;
  }
  const std::string cause = std::strerror(errno);
  MessageBoxA(nullptr, Format("The report %s cannot be written: %s.", path.c_str(), cause.c_str()).c_str(), nullptr,
              MB_OK);
  return false;
}

std::string ReportLine(const std::string& name, const double values[6]) {
  return Format("%s,%g,%g,%g,%g,%g,%g\r\n", name.c_str(), values[0], values[1], values[2], values[3], values[4],
                values[5]);
}

void ShowInNotepad(const std::string& path) { ShellExecuteA(nullptr, "open", "notepad", path.c_str(), nullptr, 5); }

// Picks and rows as they were before the command started again.
void PutBack(const std::vector<PtInspInfo>& points) {
  // The old picks go first, then the saved ones are added in list order, which keeps pick i and
  // row i together.
  cvxDataDel(ActiveFormDataId, kPicks);
  for (const PtInspInfo& p : points) cvxDataSet(ActiveFormDataId, kPicks, &p.pick);
  cvxFormUpdate(kPicks);
  for (size_t i = 0; i < points.size(); ++i) {
    cvxTableRowInsert(kForm, kTable, static_cast<int>(i));
    WriteRow(static_cast<int>(i), points[i].name, points[i].values, RoundHalfAway4);
  }
}

void PutOnLayer(const PtInspInfo& first, int count, const int* ids) {
  char layer[32] = "";
  cvxEntName(first.pick.idEntity, layer);
  if (!layer[0] || count < 1) return;  // an unnamed entity leaves them on the active layer
  // An existing layer of that name is reused, so repeated exports from the same entity gather
  // there.
  if (!cvxLayerExists(layer)) cvxLayerAdd(layer);
  cvxUndoBundleStart();
  cvxLayerAssign(layer, count, ids);
  cvxUndoBundleEnd();
  cvxDispRedraw();
}

void OnExport() {
  HostSilent silent;
  char dir[256] = "", name[256] = "", path[256] = "";
  cvxFileDirectory(dir);
  GetActiveFileName(name);
  const std::string initial = Format("%s\\%s_point", dir, name);
  // A cancelled dialog writes nothing and only draws the preview balloons again.
  if (cvxGetFile(0, "Save File", initial.c_str(), kFilter, path) != 0 || !path[0]) {
    KvEDMInspectEO(ActiveFormDataId);
    return;
  }
  int kind;
  if (std::strstr(path, ".xlsx")) {
    kind = 0;
  } else if (std::strstr(path, ".txt")) {
    kind = 1;
  } else {
    return;
  }
  // A copy, so that the entity ids and the restart of the command do not touch InspPointList while
  // the report is made.
  std::vector<PtInspInfo> points = InspPointList;
  if (points.empty()) return;
  int count = 0;
  HostIdArray ids = nullptr;
  EDMInspectExport(kind, points, path, &count, &ids);
  // With a missing template the count is 0 and the array null: the list becomes empty and
  // PutOnLayer returns at once.
  InspExportIds.assign(ids, ids + count);
  cvxMemFree(ids);
  PutOnLayer(points.front(), static_cast<int>(InspExportIds.size()), InspExportIds.data());
  // Continues the naming after the last exported point.
  cvxItemSet(kForm, kName, 1, NextName(points.back().name).c_str());
  KvEDMInspectEO(ActiveFormDataId);
}

// The export form's report of the picks of the main form.
void OnExpWrite(int kindIndex) {
  const std::string path = Item(kExpForm, kExpPath);
  if (path.empty()) return;
  std::vector<svxData> picks;
  // Each pick must have its row; with 3 picks and 2 rows nothing is written or created.
  if (!ReadPicks(ActiveFormDataId, &picks) || cvxTableRowCnt(kForm, kTable) != static_cast<int>(picks.size()))
    return;
  cvxDataDelUnHi(ActiveFormDataId, kPicks);
  std::string label = Item(kForm, kName);
  std::vector<svxPoint> rounded;
  for (const svxData& pick : picks) {
    int id = 0;
    cvxPartPnt(&pick.pnt, &id);
    MakeBalloon(pick.pnt, label.c_str(), 10.0, 2, nullptr);
    label = NextName(label);
    // Coordinates are rounded to 0.01 for the text report only; directions stay as picked, and the
    // workbook takes its values from the table.
    rounded.push_back({RoundToStep(pick.pnt.x, 0.01), RoundToStep(pick.pnt.y, 0.01), RoundToStep(pick.pnt.z, 0.01)});
  }
  // Here index 1 is the workbook, whereas EDMInspectExport uses kind 0 for it.
  if (kindIndex == 1) {
    std::string templatePath = ProductTemplate(kTemplateFile);
    if (!TemplateExists(templatePath)) return;
    // Called for its side effect: the folder must exist before the capture is saved into it.
    TempFolder();
    CaptureReportView(kExpCapture);
    EDMInspectExcel(kExpCapture, templatePath.c_str(), path.c_str());
  } else {
    if (FileExists(path)) {
      const std::string ask =
          Format("이 위치에 '%s' 파일이 이미 있습니다.\n기존 파일을 바꾸시겠습니까?", path.c_str());
      if (cvxGetResponse(2, ask.c_str()) == 0) return;
    }
    // Starts again from the same field so that each text line carries the label its balloon got in
    // the loop above.
    label = Item(kForm, kName);
    std::string text;
    for (size_t i = 0; i < picks.size(); ++i) {
      const double values[6] = {rounded[i].x, rounded[i].y, rounded[i].z,
                                picks[i].dir.x, picks[i].dir.y, picks[i].dir.z};
      text += ReportLine(label, values);
      label = NextName(label);
    }
    if (WriteTextFile(path, text)) ShowInNotepad(path);
  }
  cvxFormKill(kExpForm);
  cvxCmdSend("!KvEDMInspect");
  RemoveRows();
}

}  // namespace

void EDMInspectExport(int kind, std::vector<PtInspInfo>& points, const char* path, int* count, HostIdArray* ids) {
  *count = 0;
  *ids = nullptr;
  if (points.empty()) return;
  // The balloons must exist before the view is captured, or the picture would lack them. They also
  // stay in the model when the template turns out to be missing.
  MakeLabels(points);
  const std::string capture = TempFolder() + "\\Insp.bmp";
  if (kind == 0) {
    std::string templatePath = ProductTemplate(kTemplateFile);
    if (!TemplateExists(templatePath)) return;
    CaptureReportView(capture);
    // Has to run before the command is restarted, since it reads the rows of the open form;
    // PutBack then rebuilds picks and rows from points.
    EDMInspectExcel(capture.c_str(), templatePath.c_str(), path);
    if (FileExists(capture)) DeleteFileA(capture.c_str());
    cvxCmdSend("!KvEDMInspect");
    PutBack(points);
  } else {
    std::string text;
    for (const PtInspInfo& p : points) text += ReportLine(p.name, p.values);
    if (WriteTextFile(path, text)) ShowInNotepad(path);
  }
  // Three points give six ids: point i sits at 2i and its balloon at 2i + 1. The pairs are handed
  // out even if the report itself could not be written.
  const int n = static_cast<int>(points.size());
  *count = 2 * n;
  *ids = static_cast<HostIdArray>(cvxMemAlloc(2 * n * static_cast<int>(sizeof(int))));
  for (int i = 0; i < n; ++i) {
    (*ids)[2 * i] = points[i].pointId;
    (*ids)[2 * i + 1] = points[i].balloonId;
  }
}

int EDMInspectExcel(const char* capture, const char* templatePath, const char* output) {
  // Gives up with 1 before any table cell is read when the output cannot be replaced.
  if (!ReplaceOutput(output, InUseReport::kMessage4)) return 1;
  const int rows = cvxTableRowCnt(kForm, kTable);
  // With 30 rows, 26 are listed and the message at the end names the 4 left out.
  const int listed = rows < kReportRows ? rows : kReportRows;
  static const char* const kKeys[kColumns] = {"%NAME", "%X", "%Y", "%Z", "%NX", "%NY", "%NZ"};
  SheetPass pass;
  Placeholder picture;
  picture.key = "%CAPTURE";
  picture.kind = Placeholder::kPicture;
  const std::string bitmap = capture ? capture : "";
  picture.picture = [bitmap] { return bitmap; };
  pass.push_back(picture);
  Placeholder numbers;
  numbers.key = "%NO";
  numbers.kind = Placeholder::kColumn;
  // Has as many entries as the table columns below, so numbers and points line up.
  for (int r = 0; r < listed; ++r) numbers.column.push_back(std::to_string(r + 1));
  pass.push_back(numbers);
  for (int c = 0; c < kColumns; ++c) {
    Placeholder column;
    column.key = kKeys[c];
    column.kind = Placeholder::kColumn;
    for (int r = 0; r < listed; ++r) column.column.push_back(CutText(Cell(r, c), 32));
    pass.push_back(column);
  }
  WorkbookPlan plan;
  plan.templatePath = templatePath;
  plan.output = output;
  plan.inset = {3, 5};
  plan.sheets.push_back(SheetPlan{"", {pass}});
  const int rc = WriteWorkbook(plan);
  if (rc == 0 && rows > kReportRows)
    MessageBoxA(nullptr,
                Format("The report holds the first %d points; the other %d were left out.", kReportRows,
                       rows - kReportRows)
                    .c_str(),
                nullptr, MB_OK);
  return rc;
}

int KvEDMInspect(int) {
  // Acts on the pairs of the last export; without one there is no host call.
  if (!InspExportIds.empty()) cvxEntBlank(1, static_cast<int>(InspExportIds.size()), InspExportIds.data());
  return 0;
}

int KvEDMInspectEO(int idData) {
  // Remembered here too, so that the export form can find the picks of the main form.
  ActiveFormDataId = idData;
  std::vector<svxData> picks;
  if (!ReadPicks(idData, &picks)) return 0;
  const int rows = cvxTableRowCnt(kForm, kTable);
  const int count = static_cast<int>(picks.size());
  cvxEchoStart();
  for (int i = 0; i < count; ++i) {
    if (!picks[i].isPickPnt) continue;
    // The newest pick may be previewed before OnPick has added its row. With 3 picks and 2 rows,
    // the first two take their names from the table and the third takes the name field.
    std::string label = (i == count - 1 && count != rows) ? Item(kForm, kName) : Cell(i, 0);
    // 31 characters plus the terminator fill the 32 bytes of PtInspInfo::name.
    label = CutText(label, 31);
    MakeBalloon(picks[i].pnt, label.c_str(), 10.0, 2, nullptr);
  }
  cvxEchoEnd();
  return 0;
}

int KvEDMInspectInitAft(int) {
  RemoveRows();
  // Forgets the ids of an earlier export, so KvEDMInspect cannot act on them in a new session of
  // the form.
  InspExportIds.clear();
  return 0;
}

int KvEDMInspectCb(char*, int field, int idData) {
  // The export and the clear work on the open form's record even before a first preview.
  if (idData > 0) ActiveFormDataId = idData;
  switch (field) {
    case kPicks: OnPick(idData); break;
    case kExport: OnExport(); break;
    case kClear: OnClear(); break;
    default: break;
  }
  return 0;
}

int KvEDMInspectExpCb(char*, int field, int) {
  const int kindIndex = cvxItemSelected(kExpForm, kExpKind);
  switch (field) {
    case kExpKind:
      RegWriteSetting("Basic", "InspectPtExtIdx", kindIndex);
      // The path is emptied because its extension belonged to the kind chosen before.
      cvxItemSet(kExpForm, kExpPath, 1, "");
      break;
    case kExpBrowse: {
      char dir[256] = "", path[256] = "";
      cvxFileDirectory(dir);
      if (cvxGetFile(0, "Save File", dir, kindIndex == 1 ? "*.xlsx" : "*.txt", path) == 0 && path[0]) {
        cvxItemSet(kExpForm, kExpPath, 1, path);
        cvxFieldCaretSet(kExpForm, kExpPath, static_cast<int>(std::strlen(path)) - 2);
      }
      break;
    }
    case kExpWrite: OnExpWrite(kindIndex); break;
    default: break;
  }
  return 0;
}
