// The part list and purchase order of the form-driven flow (ElecPartList, ElecOrderList).
#include "sheets/FixedLists.h"

#include <string>

#include "StringSort.h"
#include "design/ElecOrderList.h"
#include "design/ElecPartList.h"
#include "design/ElecRecognize.h"
#include "ostrel.h"
#include "sheets/ElecViews.h"

namespace {

// Excel, the product template, the folder Sheet and "<name>_<suffix>.xlsx" in it (the name
// without its extension), an earlier output removed.
bool PrepareFixedList(const char* productFile, const char* suffix, std::string* templatePath, std::string* output) {
  *templatePath = ProductTemplate(productFile);
  auto named = [suffix](const std::string& folder) {
    char title[256] = "";
    GetActiveFileName(title);
    return Format("%s\\%s_%s.xlsx", folder.c_str(), title, suffix);
  };
  return PrepareListFiles(*templatePath, named, InUseReport::kFileRunning, output);
}

std::vector<ElecInfo> RecognizedElectrodes() {
  std::vector<ElecInfo> elecs;
  RecognizeElecs(nullptr, elecs, 5.0, 5.0, 0.0, 0.0);
  return elecs;
}

}  // namespace

void FillPartListSheetFromForm(WorkbookPlan& plan, const ElecInfo* elec, int page, PartPictureSize size) {
  SheetPass pass;
  if (elec) {
    pass.push_back({.key = "%ISOVIEW", .kind = Placeholder::kPicture, .firstOnly = true,
                    .picture = [e = *elec, size] { return CapturePartPicture(e, e.dir, size); }});
  } else {
    pass.push_back({.key = "%ISOVIEW"});
  }
  const ElecInfo none;
  const ElecInfo& e = elec ? *elec : none;
  AddBlockTexts(pass,
                {{"%PARTNO", CutText(e.name, 255)},
                 {"%SIZE", CutText(Format("%gx%gx%g", e.stockSize[0], e.stockSize[1], e.stockSize[2]), 255)},
                 {"%MAT", "흑연"},
                 {"%ROUGHGAP", "0.1"},
                 {"%FINISHGAP", "0.01"},
                 {"%ROUGHNUM", "1"},
                 {"%FINISHNUM", "1"}},
                elec != nullptr);
  PlanSheet(plan, page).passes.push_back(std::move(pass));
}

void FillOrderListSheetBasic(WorkbookPlan& plan, const std::vector<ElecInfo>& elecs, int page) {
  SheetPass pass = {{.key = "%DATE", .firstOnly = true, .text = TodayText()}};
  AddRecordColumns(pass, elecs);
  pass.push_back(OrderColumn("%REMARK", elecs, [](const ElecInfo&, int) { return std::string(); }));
  pass.push_back(OrderColumn("%ROUGHNUM", elecs, [](const ElecInfo&, int) { return std::string("1"); }));
  pass.push_back(OrderColumn("%FINISHNUM", elecs, [](const ElecInfo&, int) { return std::string("1"); }));
  PlanSheet(plan, page).passes.push_back(std::move(pass));
}

void WritePartListBookFixed(std::vector<ElecInfo> elecs, const char* templatePath, const char* output) {
  WritePartListPages(elecs, templatePath, output, FillPartListSheetFromForm);
}

void WriteOrderListBookFixed(std::vector<ElecInfo> elecs, const char* templatePath, const char* output) {
  WriteOrderListPages(elecs, templatePath, output, FillOrderListSheetBasic);
}

int ElecPartList(int) {
  std::string templatePath, output;
  if (!PrepareFixedList("ElecPartList.xlsx", "partList", &templatePath, &output)) return 0;
  const WorkbookTimer timer;
  const QuietHost quiet;
  const LayerDisplay noted = LayerDisplay::Note();
  cvxProgress(0);
  const std::vector<ElecInfo> elecs = RecognizedElectrodes();
  {
    const HiddenTriads triads;
    WritePartListBookFixed(elecs, templatePath.c_str(), output.c_str());
  }
  cvxProgress(-1);
  noted.Restore();
  cvxCmdSend("!CdUnBlankAll");
  timer.Show();
  return 0;
}

int ElecOrderList(int) {
  std::string templatePath, output;
  if (!PrepareFixedList("ElecMaterial.xlsx", "purchaseOrder", &templatePath, &output)) return 0;
  const QuietHost quiet;
  const WorkbookTimer timer;
  WriteOrderListBookFixed(RecognizedElectrodes(), templatePath.c_str(), output.c_str());
  timer.Show();
  return 0;
}
