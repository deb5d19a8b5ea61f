// The part list workbook (CreatePartList).
#include "design/ElecPartList.h"

#include <cstring>
#include <string>

#include "ElecBlankSize.h"
#include "ElecSettings.h"
#include "HostCmd.h"
#include "design/ElecDirFrame.h"
#include "sheets/ElecViews.h"
#include "sheets/WorkbookFill.h"
#include "ostrel.h"
#include "win32.h"

namespace {

constexpr int kBlocksPerSheet = 15;
const char kPicture[] = "c:\\temp\\isoView.bmp";

// The host's array is copied and freed here, so callers own only the vector. The inquiry's result
// is not looked at: a call that leaves n at 0 gives an empty list.
std::vector<int> Listed(int (*inquire)(int*, int**)) {
  int n = 0, *ids = nullptr;
  inquire(&n, &ids);
  std::vector<int> out(ids, ids + n);
  cvxMemFree(ids);
  return out;
}

// Fixes the first two arguments at 0, so that the shapes fit the signature Listed expects.
int InqShapes(int* n, int** ids) { return cvxPartInqShapes(0, 0, n, ids); }

// What the pictures change and the run gives back.
struct Display {
  LayerDisplay layers;
  std::vector<int> shown;
};

// Entities with a visibility of their own that the four part lists leave out (datums, labels,
// balloons and the like), shown ones only.
std::vector<int> OtherShownEntities() {
  int n = 0, *ids = nullptr;
  cvxEntNewList(0, VX_CLASS_ANY, &n, &ids);
  std::vector<int> out;
  for (int i = 0; i < n; ++i) {
    const int cls = cvxEntClassNum(ids[i]);
    const bool listed = cls == VX_CLASS_SHAPE || cls == VX_CLASS_FACE || cls == VX_CLASS_EDGE ||
                        (cls >= VX_CLASS_CURVE_LINE && cls <= VX_CLASS_CURVE_OTHER) || cls == VX_CLASS_CURVE ||
                        cls == VX_CLASS_POINT || cls == VX_CLASS_TEXT || cls == VX_CLASS_TEXT2 ||
                        cls == VX_CLASS_ANNOTATION;
    if (!listed && !cvxEntIsBlanked(ids[i])) out.push_back(ids[i]);
  }
  cvxMemFree(ids);
  return out;
}

// Must run before a layer is switched or an entity blanked, since it records what is shown at that
// moment. RestoreDisplay needs both parts: the layer states and the ids that were not blanked.
Display NoteDisplay() {
  Display d;
  d.layers = LayerDisplay::Note();
  // Each entity gets its own state back, also one the user had blanked.
  int* ids = nullptr;
  const int n = CollectVisibleEntities(1, &ids);
  d.shown.assign(ids, ids + n);
  cvxMemFree(ids);
  for (int id : OtherShownEntities()) d.shown.push_back(id);
  return d;
}

void RestoreDisplay(const Display& d) {
  d.layers.Restore();
  // Unblanking everything and then swapping leaves everything hidden, whatever the last picture
  // had blanked. From that known state the noted ids alone are shown again.
  cvxCmdSend("!CdUnBlankAll");
  cvxCmdSend("!CdSwapVis");
  if (!d.shown.empty()) cvxEntBlank(1, static_cast<int>(d.shown.size()), d.shown.data());
}

std::vector<std::pair<const char*, std::string>> BlockTexts(const ElecInfo& e) {
  return {{"%PARTNO", e.name},
          {"%SIZE", Format("%gx%gx%g", e.stockSize[0], e.stockSize[1], e.stockSize[2])},
          {"%MAT", e.material},
          {"%ROUGHGAP", Format("%g", e.roughGap)},
          {"%FINISHGAP", Format("%g", e.finishGap)},
          {"%ROUGHNUM", Format("%d", e.roughNum)},
          {"%FINISHNUM", Format("%d", e.finishNum)},
          {"%REMARK", e.remark}};
}

}  // namespace

std::string CapturePartPicture(const ElecInfo& e, int viewDir, PartPictureSize size) {
  std::vector<int> ids = e.bodyIds;
  ids.insert(ids.end(), e.jigIds.begin(), e.jigIds.end());
  const std::string active = ActiveLayerName();
  if (active != e.layer && !e.layer.empty() && cvxLayerExists(e.layer.c_str())) {
    cvxLayerActivate(e.layer.c_str());
    // The electrode's layer stays active after the picture. For the next electrode it is the layer
    // found active here, so it is switched off before it can show in that picture.
    cvxLayerStateSet(active.c_str(), 0, -1);
  }
  // The other layers are off while the list is written; the electrode's must show.
  if (cvxLayerExists(e.layer.c_str())) cvxLayerStateSet(e.layer.c_str(), 1, -1);
  // Drawing is held until the view is set, so the steps between do not appear on the screen.
  cvxDispState(0);
  cvxCmdSend("!CdUnBlankAll");
  // Blanks just the electrode and its jig while all else is visible; the swap then turns this
  // round, and they alone remain.
  cvxEntBlank(0, static_cast<int>(ids.size()), ids.data());
  cvxCmdSend("!CdSwapVis");
  svxMatrix view;
  cvxMatInit(&view);
  GetDirViewMatrix(viewDir, &view);
  cvxViewSet(&view, 100.0);
  cvxDispState(1);
  cvxDispRedraw();
  cvxDispZoomAll(1);
  CreateDirectoryA("c:\\temp", nullptr);
  // A capture that fails must not leave the previous electrode's picture to be taken.
  DeleteFileA(kPicture);
  CaptureView(kPicture, size.width, size.height);
  return kPicture;
}

void AddBlockTexts(SheetPass& pass, const std::vector<std::pair<const char*, std::string>>& texts, bool filled) {
  for (const auto& [key, text] : texts)
    pass.push_back({.key = key, .firstOnly = filled, .text = filled ? text : std::string()});
}

int CollectVisibleEntities(int shownOnly, int** ids) {
  std::vector<int> all = Listed(cvxPartInqCurves);
  for (auto inquire : {InqShapes, cvxPartInqPoints, cvxPartInqAnnoTexts})
    for (int id : Listed(inquire)) all.push_back(id);
  // Works on the joined list, so the order curves, shapes, points, texts holds with and without
  // the filter.
  if (shownOnly) std::erase_if(all, [](int id) { return cvxEntIsBlanked(id) != 0; });
  *ids = static_cast<int*>(cvxMemAlloc(static_cast<int>(all.size() * sizeof(int))));
  // An empty list skips the copy, as the array may then be null.
  if (!all.empty()) std::memcpy(*ids, all.data(), all.size() * sizeof(int));
  return static_cast<int>(all.size());
}

// Each pass with a record takes the first cells that still hold the placeholders, so records land
// in the blocks in the order their passes were added. The pass without a record must come last on
// its sheet, or it would empty blocks that later records need.
SheetPass PartListPass(const ElecInfo* record, PartPictureSize size) {
  const MoldAttributes mold = ReadMoldAttributes();
  SheetPass pass = {
      {.key = "%MOLDNO", .text = mold.moldNo},
      {.key = "%MOLDNAME", .text = mold.moldName},
      {.key = "%COMPANY", .text = mold.company},
      {.key = "%DATE", .firstOnly = true, .text = TodayText()},
  };
  if (record) {
    // The picture is taken when the workbook is written, after this function has returned, so the
    // callback keeps its own copy of the record.
    pass.push_back({.key = "%ISOVIEW", .kind = Placeholder::kPicture, .firstOnly = true, .picture = [e = *record, size] {
                      return CapturePartPicture(e, OppositeElecDir(e.dir), size);
                    }});
  } else {
    pass.push_back({.key = "%ISOVIEW"});
  }
  // A free block loses its placeholders.
  AddBlockTexts(pass, BlockTexts(record ? *record : ElecInfo{}), record != nullptr);
  return pass;
}

int WritePartListPages(const std::vector<ElecInfo>& records, const char* templatePath, const char* output,
                       const PartListFill& fill) {
  const int n = static_cast<int>(records.size());
  // Leaves before any layer is switched or file written.
  if (n == 0) return 1;
  WorkbookPlan plan{.templatePath = templatePath, .output = output, .inset = {3, 5}};
  PartPictureSize size;
  AreaCaptureSize(PictureAreaRatios(templatePath, {"%ISOVIEW"}, plan.inset), "%ISOVIEW", kAreaPictureSide, kAreaPictureSide,
                  &size.width, &size.height);
  // Records 0 to 14 go to page 0, record 15 opens page 1.
  for (int i = 0; i < n; ++i) fill(plan, &records[static_cast<size_t>(i)], i / kBlocksPerSheet, size);
  // With 15 records (n - 1) / 15 is 0, the page that was filled last; n / 15 would give 1, a page
  // without any record. Earlier pages are full and need no clearing.
  fill(plan, nullptr, (n - 1) / kBlocksPerSheet, size);
  int done = 0;
  // With 4 records the bar moves to 10, 32, 55 and 77. There is one pass more than there are
  // records, and the test against n keeps that clearing pass from moving it further.
  plan.afterPass = [&done, n](int, int) {
    if (done < n) cvxProgress(10 + 90 * done++ / n);
  };
  // The layers go off only now, just before the writing that takes the pictures;
  // CapturePartPicture switches each electrode's layer on again.
  const std::string active = ActiveLayerName();
  for (const std::string& name : LayerNames())
    if (name != active) cvxLayerStateSet(name.c_str(), 0, -1);
  cvxProgress(10);
  const bool saved = WriteWorkbook(plan) == 0;
  // The picture goes whether or not the workbook was saved.
  if (GetFileAttributesA(kPicture) != INVALID_FILE_ATTRIBUTES) DeleteFileA(kPicture);
  return saved ? 0 : 1;
}

int WritePartListBook(std::vector<ElecInfo> records, const char* templatePath, const char* output) {
  return WritePartListPages(records, templatePath, output,
                            [](WorkbookPlan& plan, const ElecInfo* record, int page, PartPictureSize size) {
                              PlanSheet(plan, page).passes.push_back(PartListPass(record, size));
                            });
}

int CreatePartList() {
  std::string templatePath, output;
  if (!PrepareListRun("PartTemplate", "ElecPartList.xlsx", "partList", &templatePath, &output)) return 0;
  WorkbookTimer timer;
  QuietHost quiet;
  // Only the value 1 lists every electrode; any other value asks for the shown ones.
  const bool shownOnly = RegGetSetting("tableShowIdx", 1) != 1;
  // Noted before the list is read and the pictures change layers and blanking.
  const Display noted = NoteDisplay();
  cvxProgress(0);
  std::vector<ElecInfo> list;
  GetElecInfoList(list, shownOnly, false);
  {
    // The inner block ends the hiding of the triads before RestoreDisplay runs. The result of the
    // writing is not used, so the display is given back after a failed one as well.
    const HiddenTriads triads;
    WritePartListBook(list, templatePath.c_str(), output.c_str());
  }
  cvxProgress(-1);
  RestoreDisplay(noted);
  timer.Show();
  return 0;
}
