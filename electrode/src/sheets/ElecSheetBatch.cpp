// The electrode sheet batch (KvElecSheet2, its form functions and MakeElecSheets).
#include "sheets/ElecSheetBatch.h"

#include <algorithm>
#include <string>
#include <vector>

#include "ElecGlobals.h"
#include "ElecSettings.h"
#include "ostrel.h"
#include "sheets/ElecSheetBook.h"
#include "sheets/ElecViews.h"
#include "sheets/PlaceSheet.h"
#include "sheets/WorkbookFill.h"

namespace {

constexpr char kForm[] = "KvElecSheet2";

// Afterwards the global, the stored setting and the check field all hold the same value.
void RestoreCheck(const char* setting, int& variable, int field) {
  RegReadSetting(setting, variable);
  RegWriteSetting("Elec", setting, variable);
  cvxItemStateSet(kForm, field, 1, variable);
}

void RestorePath(const char* setting, const std::string& fallback, int field) {
  const std::string path = RegGetSettingString("Elec", setting, fallback.c_str());
  // The path in use is stored even when it came from the fallback, so the setting and the field
  // agree from the first opening on.
  RegWriteSettingString(setting, path);
  cvxItemSet(kForm, field, 1, path.c_str());
  cvxFieldCaretSet(kForm, field, static_cast<int>(path.size()) - 1);
}

void ChooseTemplate(int field, const char* setting) {
  char path[256] = "";
  // A failed call or an empty path leaves both the field and the setting untouched.
  if (cvxGetFile(1, "Select File", "", "*.xlsx", path) != 0 || path[0] == '\0') return;
  cvxItemSet(kForm, field, 1, path);
  RegWriteSettingString(setting, path);
}

// A failed read and an empty pick both give an empty list; only ok tells them apart.
std::vector<int> Picked(int idData, int field, bool* ok) {
  int n = 0, *ids = nullptr;
  *ok = cvxDataGetEnts(idData, field, &n, &ids) == 0;
  // The ids are copied before the host's array is freed; after a failed read the range is empty.
  std::vector<int> out(ids, ids + (*ok ? n : 0));
  cvxMemFree(ids);
  return out;
}

// The output of a writer: "<folder>\<name>_<suffix>.xlsx"; empty when the folder cannot be had.
std::string Output(const char* suffix) {
  std::string folder;
  if (!MakeSheetFolder(&folder)) return "";
  return WorkbookOutputPath(folder, suffix);
}

std::string FieldText(int field) {
  char text[256] = "";
  cvxItemGet(kForm, field, 1, text);
  return text;
}

}  // namespace

int KvElecSheet2(int idData) { return MakeElecSheets(idData); }

int KvElecSheet2InitAft(int) {
  RestoreCheck("ElecViewCheck", VgKvCheckElecView, 6);
  RestoreCheck("JigViewCheck", VgKvCheckJigView, 7);
  RestoreCheck("PlacementCheck", VgKvCheckPlaceSheet, 8);
  RestorePath("PlaceTemplate", ProductTemplate("ElecPlacement.xlsx"), 9);
  RestoreCheck("SettingCheck", VgKvCheckElecSheet, 11);
  RestorePath("SettingTemplate", ProductTemplate("ElecSheet.xlsx"), 12);
  cvxFormFieldVisSet(kForm, 4, 0);
  cvxFormFieldVisSet(kForm, 5, 0);
  // RestoreCheck has just loaded the stored jig check. It is put back to 0 and its field hidden,
  // so a stored 1 does not make this run save jig views.
  VgKvCheckJigView = 0;
  cvxFormFieldVisSet(kForm, 7, 0);
  return 0;
}

int KvElecSheet2Cb(char*, int field, int) {
  // The check and mode cases save what the globals hold, not the value passed to the callback.
  // Fields 10 and 13 choose the paths shown in fields 9 and 12.
  switch (field) {
    case 1: RegWriteSetting("Elec", "ElecSheetMode", VgKvElecSheetMode); break;
    case 6: RegWriteSetting("Elec", "ElecViewCheck", VgKvCheckElecView); break;
    case 7: RegWriteSetting("Elec", "JigViewCheck", VgKvCheckJigView); break;
    case 8: RegWriteSetting("Elec", "PlacementCheck", VgKvCheckPlaceSheet); break;
    case 10: ChooseTemplate(9, "PlaceTemplate"); break;
    case 11: RegWriteSetting("Elec", "SettingCheck", VgKvCheckElecSheet); break;
    case 13: ChooseTemplate(12, "SettingTemplate"); break;
    case 14: cvxCmdSend("~KvElecTemplate"); break;
    default: break;
  }
  return 0;
}

int MakeElecSheets(int idData) {
  // Read once, so the run keeps to these choices even if the globals change while it works.
  const int sheetCheck = VgKvCheckElecSheet, placeCheck = VgKvCheckPlaceSheet, jigCheck = VgKvCheckJigView,
            viewCheck = VgKvCheckElecView;
  ElecInfo workpiece;
  bool ok = false;
  const std::vector<int> shapes = Picked(idData, 2, &ok);
  // A field that cannot be read ends the run before any host setting is touched.
  if (!ok) return 0;
  const std::vector<int> bodies = Picked(idData, 3, &ok);
  if (!ok) return 0;
  int tableShowIdx = 1;
  RegReadSetting("tableShowIdx", tableShowIdx);
  std::vector<ElecInfo> all, electrodes;
  GetElecInfoList(all, tableShowIdx != 1, false);
  // One picked body is enough to take the whole electrode: with bodies 4 and 5, picking 5 brings
  // in both. The order is that of GetElecInfoList, not of the picks.
  for (const ElecInfo& e : all)
    if (std::any_of(e.bodyIds.begin(), e.bodyIds.end(),
                    [&](int id) { return std::find(bodies.begin(), bodies.end(), id) != bodies.end(); }))
      electrodes.push_back(e);
  if (electrodes.empty()) return 0;

  const bool autoScale = cvxConfigGetYesNo("O7.AutoScaleDim") == 1;
  // The early returns all lie above this line, so what is switched from here on reaches the calls
  // at the end that switch it back.
  if (autoScale) cvxConfigSetInteger("O7.AutoScaleDim", 0);
  workpiece.kind = 0;
  // The first shape's layer stands for the whole workpiece; without shapes the layer is left
  // unset.
  if (!shapes.empty()) {
    char layer[32] = "";
    cvxEntLayer(shapes[0], layer);
    workpiece.layer = layer;
  }
  workpiece.bodyIds = shapes;
  cvxEntUnhighlightAll();
  // Noted once and used for both calls of the lambda, so a triad that was hidden at the start gets
  // no command either time.
  const bool frame = cvxVisDispStatusGet(VX_TRIAD_FRAME) != 0, compass = cvxVisDispStatusGet(VX_TRIAD_COMPASS) != 0;
  cvxErrDisable();
  cvxMsgDisable();
  cvxPromptDisable();
  auto triads = [&] {
    if (frame) cvxCmdSend("!CdVFrmTriadDisp");
    if (compass) cvxCmdSend("!CdVCpsTriadDisp");
  };
  triads();
  if (placeCheck) {
    const std::string tpl = FieldText(9), out = Output("placement");
    // An empty output name skips this writer alone; the others still run.
    if (!out.empty()) CreatePlacementSheet(&workpiece, electrodes, tpl.c_str(), out.c_str());
  }
  if (sheetCheck) {
    const std::string tpl = FieldText(12), out = Output("sheet");
    if (!out.empty()) CreateElecSheet(workpiece, electrodes, tpl.c_str(), out.c_str());
  }
  // Runs after CreateElecSheet because that fills the dimension lists of these same records by
  // reference.
  if (viewCheck) SaveElecViews(electrodes, workpiece);
  if (jigCheck) SaveJigViews(electrodes);
  if (autoScale) cvxConfigSetInteger("O7.AutoScaleDim", 1);
  triads();
  cvxErrEnable();
  cvxMsgEnable();
  cvxPromptEnable();
  cvxEntUnhighlightAll();
  return 0;
}
