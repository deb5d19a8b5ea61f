// The form KvElecSheet (KvElecSheetInit, KvElecSheetInitAft, KvElecSheetStrCb, KvElecSheetCb2,
// KvElecSheetCb3) and the test flow ElecUtilTest.
#include "sheets/ElecSheetForm.h"

#include <chrono>
#include <cmath>
#include <string>
#include <vector>

#include "ElecSettings.h"
#include "design/ElecRecognize.h"
#include "ostrel.h"
#include "sheets/ElecViewDims.h"
#include "sheets/ElecViews.h"
#include "sheets/FixedLists.h"
#include "sheets/FormSheetBook.h"
#include "sheets/PlaceDims.h"
#include "sheets/WorkbookFill.h"
#include "win32.h"

namespace {

// Runs the sheet form and its test flow. The form callbacks fill the template list and the text
// fields from stored settings and write each handled edit back at once, so the next opening finds
// it. ElecUtilTest first checks Excel, the template and the output, then dimensions the recognised
// electrodes with the display off inside one undo bundle. With the display on again it hands the
// records to FillElecSheetFromForm. The dimension ids travel in those records, so the dimensions
// have to be made first.
constexpr char kForm[] = "KvElecSheet";
constexpr int kTemplateList = 4, kModelName = 5, kDirList = 13;
constexpr char kDefaultTitle[] = "ElecSheet";

using Clock = std::chrono::steady_clock;

double Seconds(Clock::time_point since) {
  return std::chrono::duration_cast<std::chrono::milliseconds>(Clock::now() - since).count() / 1000.0;
}

std::string ItemText(int field, int item) {
  char text[256] = "";
  cvxItemGet(kForm, field, item, text);
  // The host hands out at most 255 bytes; a character it cut in two is dropped whole.
  return CutText(text, 255);
}

std::string TemplateFolder() {
  char install[256] = "";
  cvxPathInstall(install);
  // No separator is put in between, so the install path has to end with one.
  return Format("%sVemra\\db\\", install);
}

// The titles of the workbooks in the template folder, in the order of the listing.
std::vector<std::string> TemplateTitles() {
  std::vector<std::string> titles;
  WIN32_FIND_DATAA found;
  HANDLE h = FindFirstFileA((TemplateFolder() + "*.xlsx").c_str(), &found);
  // No match leaves no handle to close, so the empty list returns before FindClose.
  if (h == INVALID_HANDLE_VALUE) return titles;
  do {
    const std::string name = found.cFileName;
    if (name == "." || name == ".." || (found.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY)) continue;
    // Cutting at the last dot keeps inner ones: "Mold.v2.xlsx" becomes "Mold.v2", to which
    // ChosenTemplate adds ".xlsx" again.
    const size_t dot = name.rfind('.');
    titles.push_back(dot == std::string::npos ? name : name.substr(0, dot));
  } while (FindNextFileA(h, &found));
  FindClose(h);
  return titles;
}

// Both triads are toggled off before the pictures and on again after them.
void ToggleShownTriads(bool frame, bool compass) {
  // The commands only toggle, so both calls need the flags read before the first one; reading them
  // again in between would leave the triads off.
  if (frame) cvxCmdSend("!CdVFrmTriadDisp");
  if (compass) cvxCmdSend("!CdVCpsTriadDisp");
}

// The host's line attributes for the curves made until the next call.
void SetLineStyle(int style) {
  cvxFormCreate("UiLineAt", 1);
  cvxCmdMacro(Format("[vxSendEvt,\"UiLineAt\",3,%d,2]", style).c_str(), 0);
  cvxCmdMacro("[vxSendEvt,\"UiLineAt\",52,1,2]", 0);
}

void Progress(double percent) { cvxProgress(static_cast<int>(std::trunc(percent))); }

// The template of the run: the title selected in the form, ElecSheet when none is. "" (and the
// message shown) when no such template is there.
std::string ChosenTemplate() {
  const int selected = cvxItemSelected(kForm, kTemplateList);
  const std::string title = selected != 0 ? ItemText(kTemplateList, selected) : kDefaultTitle;
  std::string path = TemplateFolder() + title + ".xlsx";
  if (IsPlainTemplateTitle(title)) return TemplateExists(path) ? path : "";
  // A title that leads out of the template folder is never looked up.
  MessageBoxA(nullptr, Format("%s is not exist!!", path.c_str()).c_str(), nullptr, MB_OK);
  return "";
}

}  // namespace

// Two dots in a row are refused anywhere, so "A..B" fails although it names no other folder, while
// "A.v2" passes.
bool IsPlainTemplateTitle(const std::string& title) {
  return !title.empty() && title.find_first_of("\\/:") == std::string::npos && title.find("..") == std::string::npos;
}

int KvElecSheetInit(int) {
  cvxItemSet(kForm, 8, 1, "");
  for (int field : {1, 2, 6, 7, 8, 13, 15}) cvxFormFieldVisSet(kForm, field, -1);
  return 0;
}

int KvElecSheetInitAft(int) {
  // Each deletion must shorten the list, or the loop would never end.
  while (cvxItemSelected(kForm, kTemplateList) != 0)
    if (cvxItemDel(kForm, kTemplateList, 1) != 0) break;
  const std::string kept = RegGetSettingString("Elec", "ExcelFormat", "");
  // The first title is the fallback. With titles A, B, C and C kept, the third is chosen; once
  // chosen has moved past 1, a later equal title cannot move it.
  int chosen = 1, count = 0;
  for (const std::string& title : TemplateTitles()) {
    cvxItemAdd(kForm, kTemplateList, title.c_str());
    ++count;
    if (title == kept && chosen == 1) chosen = count;
  }
  cvxItemSelect(kForm, kTemplateList, chosen);
  // Stores what is selected now, so a kept title whose workbook is gone gives way to the first
  // one, or to empty text when the folder has none.
  RegWriteSettingString("ExcelFormat", count > 0 ? ItemText(kTemplateList, chosen) : std::string());

  const struct {
    int field;
    const char* setting;
  } texts[] = {{9, "RoughGap"}, {10, "FinishGap"}, {11, "RoughNum"}, {12, "FinishNum"}};
  for (const auto& t : texts) cvxItemSet(kForm, t.field, 1, RegGetSettingString("Elec", t.setting, "").c_str());
  cvxItemSet(kForm, kModelName, 1, ActivePartTitle().c_str());
  cvxItemSelect(kForm, kDirList, RegGetSetting("ElecDirIdx", 2));
  return 0;
}

int KvElecSheetStrCb(char*, int field, int) {
  const char* setting = nullptr;
  switch (field) {
    // The direction is stored as a number and returns here; the other handled fields share the
    // text write below.
    case kDirList: RegWriteSetting("Elec", "ElecDirIdx", cvxItemSelected(kForm, kDirList)); return 0;
    case 6: setting = "MoldName"; break;
    case 9: setting = "RoughGap"; break;
    case 10: setting = "FinishGap"; break;
    case 11: setting = "RoughNum"; break;
    case 12: setting = "FinishNum"; break;
    default: return 0;
  }
  RegWriteSettingString(setting, ItemText(field, 1));
  return 0;
}

int KvElecSheetCb2(char*, int, int) { return ElecUtilTest(0); }

int KvElecSheetCb3(char*, int, int) {
  ElecPartList(0);
  ElecOrderList(0);
  return 0;
}

int ElecUtilTest(int) {
  // The checks down to ReplaceOutput come before any change to the display or the undo state, so
  // their returns have nothing to restore.
  if (!ExcelStarts()) return 0;
  const std::string templatePath = ChosenTemplate();
  if (templatePath.empty()) return 0;
  std::string folder;
  if (!MakeSheetFolder(&folder)) return 0;
  const std::string output = Format("%s\\%s_ElecSheet.xlsx", folder.c_str(), ActivePartTitle().c_str());
  if (!ReplaceOutput(output, InUseReport::kFileRunning)) return 0;

  const QuietHost quiet;
  const Clock::time_point t0 = Clock::now();
  // Each way out from here must turn the display on and close the bundle, as the failure branch
  // below does.
  cvxUndoBundleStart(0);
  cvxDispState(0);
  std::vector<ElecInfo> workpieces, elecs;
  if (RecognizeElecs(&workpieces, elecs, 5.0, 5.0, 0.0, 0.0) != 0) {
    cvxDispState(1);
    cvxUndoBundleEnd(0, 1, 0);
    return 0;
  }
  // Points into workpieces, so that vector must not grow or shrink while the pointer is used. Null
  // stands for no workpiece and is passed on as such.
  ElecInfo* workpiece = workpieces.empty() ? nullptr : &workpieces.front();
  const LayerDisplay display = LayerDisplay::Note();
  const int n = static_cast<int>(elecs.size());
  cvxMsgDisp(Format("elecNum : %d", n).c_str());
  StoreNamedView("ElecUtilView");
  cvxProgress(0);
  if (workpiece && !workpiece->bodyIds.empty())
    CreateCoordDims(static_cast<int>(workpiece->bodyIds.size()), workpiece->bodyIds.data(),
                    workpiece->topViewDimIds, workpiece->frontViewDimIds);
  cvxProgress(5);
  for (int i = 0; i < n; ++i) {
    CreateElecViewDims(elecs[i], elecs[i].topViewDimIds, elecs[i].frontViewDimIds);
    // Climbs from 5 towards 40: with four electrodes the last step shows 31, and the fixed 40
    // follows later. With no electrodes the loop and its division by n are skipped.
    Progress(static_cast<double>(i) / n * 35.0 + 5.0);
  }
  cvxDispState(1);
  cvxUndoBundleEnd(0, 1, 0);
  cvxDispRedraw();
  cvxMsgDisp(Format("[치수 생성] 총 %f초", Seconds(t0)).c_str());

  const Clock::time_point t1 = Clock::now();
  cvxProgress(40);
  SetLineStyle(5);
  const bool frame = cvxVisDispStatusGet(VX_TRIAD_FRAME) != 0, compass = cvxVisDispStatusGet(VX_TRIAD_COMPASS) != 0;
  ToggleShownTriads(frame, compass);
  FillElecSheetFromForm(workpiece, elecs, templatePath.c_str(), output.c_str());
  ToggleShownTriads(frame, compass);
  SetLineStyle(1);
  cvxMsgDisp(Format("[시트 생성] 총 %f초", Seconds(t1)).c_str());
  cvxProgress(100);
  cvxProgress(-1);

  display.Restore();
  cvxCmdSend("!CdUnBlankAll");
  return 0;
}
