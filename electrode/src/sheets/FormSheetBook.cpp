// The form-driven electrode sheet workbook (FillElecSheetFromForm).
#include "sheets/FormSheetBook.h"

#include <algorithm>
#include <chrono>
#include <cmath>
#include <map>
#include <string>

#include "ElecBlankSize.h"
#include "HostCmd.h"
#include "IdFrame.h"
#include "design/ElecDirFrame.h"
#include "ostrel.h"
#include "sheets/ElecSheetBook.h"
#include "sheets/ElecSheetDims.h"
#include "sheets/ElecViewGeometry.h"
#include "sheets/ElecViews.h"
#include "sheets/WorkbookFill.h"
#include "win32.h"

namespace {

constexpr char kForm[] = "KvElecSheet";
constexpr char kFolder[] = "C:\\temp";
// The longest sheet name Excel takes; the sheet's texts keep to it too.
constexpr size_t kTextLimit = 31;
// 1280 x 1024 for a picture without an area.
constexpr double kPictureWidth = 1280.0, kPictureHeight = 1024.0;
constexpr double kOutlineMargin = 10.0;
constexpr int kOutlineColour = 2;

using Clock = std::chrono::steady_clock;

void Show(const std::string& text) { cvxMsgDisp(text.c_str()); }

std::string FormText(int field) {
  char text[256] = "";
  cvxItemGet(kForm, field, 1, text);
  return CutText(text, kTextLimit);
}

svxPoint Centre(const svxBndBox& b) {
  return {(b.xMin + b.xMax) / 2, (b.yMin + b.yMax) / 2, (b.zMin + b.zMax) / 2};
}

// What the pictures of a run share.
struct FormRun {
  std::map<std::string, double> areas;  // of the picture placeholders
  svxMatrix iso{};
  double s0 = 100.0;
  std::string currentLayer;
  bool hasWork = false;
  ElecInfo work;
  bool hasWorkBox = false;
  svxBndBox W{};
};

// The file the picture is captured to, in the proportion of the placeholder's area so that it
// fills it; the placeholder reads it back from the fixed path.
void Capture(const FormRun& run, const char* file, const char* key) {
  double width = kPictureWidth, height = kPictureHeight;
  AreaCaptureSize(run.areas, key, kAreaPictureSide, kAreaPictureSide, &width, &height);
  CaptureView(Format("%s\\%s", kFolder, file).c_str(), width, height);
}

// The workpiece with the electrode from the front, and from the top with the outlines of the
// electrode and of its other groups; the outlines are undone afterwards, one step per call
// that made one.
void TakeLayoutPictures(const FormRun& run, const ElecInfo& e, const svxBndBox& E) {
  const ElecInfo& work = run.work;
  const svxBndBox& W = run.W;
  const svxPoint Wc = Centre(W);
  if (!work.layer.empty()) cvxLayerStateSet(work.layer.c_str(), 1, -1);
  std::vector<int> shapes = e.bodyIds;
  AppendIds(shapes, e.jigIds);
  for (const std::vector<int>& group : e.otherGroups) AppendIds(shapes, group);
  AppendIds(shapes, work.bodyIds);

  std::vector<int> front = shapes;
  AppendIds(front, work.frontViewDimIds);
  for (size_t k = 0; k < front.size(); ++k) Show(Format("[%d] : %d", static_cast<int>(k + 1), front[k]));
  ShowOnly(front);
  cvxViewStd(VX_VIEW_FRONT, run.s0);
  cvxDispZoomAll(1);
  cvxViewExtent(std::max(W.xMax - W.xMin, W.zMax - W.zMin) * 1.6);
  cvxViewOrigin(&Wc);
  Capture(run, "layoutFrontView.bmp", "%LAYOUTFRONTVIEW");

  Clock::time_point t = Clock::now();
  std::vector<int> top = shapes;
  AppendIds(top, work.topViewDimIds);
  ShowOnly(top);
  Show(Format("배치뷰 셋팅 : %f초", SecondsSince(t)));

  t = Clock::now();
  const double z = W.zMax + kOutlineMargin;
  std::vector<int> lines;
  int steps = DrawFlatOutline(E, z, kOutlineMargin, lines) > 0 ? 1 : 0;
  for (const std::vector<int>& group : e.otherGroups)
    steps += DrawFlatOutline(BoxOfIds(group), z, kOutlineMargin, lines) > 0 ? 1 : 0;
  if (!lines.empty()) {
    const int n = static_cast<int>(lines.size());
    steps += cvxEntColorSet(kOutlineColour, n, lines.data()) == 0 ? 1 : 0;
    steps += cvxLayerAssign(e.layer.c_str(), n, lines.data()) == 0 ? 1 : 0;
  }
  Show(Format("라인 생성 & 셋팅 : %f초", SecondsSince(t)));

  t = Clock::now();
  cvxViewStd(VX_VIEW_TOP, run.s0);
  cvxDispZoomAll(1);
  cvxViewExtent(std::max(W.xMax - W.xMin, W.yMax - W.yMin) * 1.6);
  cvxViewOrigin(&Wc);
  Capture(run, "layoutView.bmp", "%LAYOUTVIEW");
  Show(Format("캡쳐 : %f초", SecondsSince(t)));

  t = Clock::now();
  for (int i = 0; i < steps; ++i) cvxUndoRedo(1);
  Show(Format("라인 삭제 : %f초", SecondsSince(t)));
}

// The five pictures of one electrode whose dimension lists are pruned and not both empty.
void TakePictures(FormRun& run, const ElecInfo& e) {
  // A picture this electrode does not get must not be read back from an earlier one.
  for (const char* file : {kSheetTopPicture, kSheetFrontPicture, kSheetIsoPicture, kSheetLayoutFrontPicture,
                           kSheetLayoutPicture})
    DeleteFileA(file);
  if (!e.layer.empty()) {
    if (e.layer != run.currentLayer && cvxLayerActivate(e.layer.c_str()) == 0) {
      cvxLayerStateSet(run.currentLayer.c_str(), 0, -1);
      run.currentLayer = e.layer;
    }
    // The other layers are off while the sheets are made; the electrode's must show.
    cvxLayerStateSet(e.layer.c_str(), 1, -1);
  }
  const std::vector<int>& Dp = e.topViewDimIds;
  const std::vector<int>& Df = e.frontViewDimIds;
  std::vector<int> elec = e.bodyIds;
  AppendIds(elec, e.jigIds);
  ShowOnly(elec);
  const svxBndBox E = BoxOfIds(elec);
  const svxPoint Ec = Centre(E);
  const double box[6] = {E.xMin, E.xMax, E.yMin, E.yMax, E.zMin, E.zMax};
  double V[6];
  RemapBndBoxByView(box, e.dir, V);
  const double dx = std::fabs(V[1] - V[0]), dy = std::fabs(V[3] - V[2]), dz = std::fabs(V[5] - V[4]);
  cvxViewOrigin(&Ec);

  BlankIds(1, Dp);
  svxMatrix identity;
  cvxMatInit(&identity);
  cvxViewSet(&identity, run.s0);
  cvxDispZoomAll(1);
  cvxViewExtent(dx > dy ? 1.75 * dx * 1.1 : 2.25 * dy * 1.1);
  cvxViewOrigin(&Ec);
  BlankIds(0, e.jigIds);
  const int bodies = static_cast<int>(e.bodyIds.size());
  RunTransToggle(bodies, e.bodyIds.data());
  Capture(run, "topView.bmp", "%TOPVIEW");
  RunTransToggle(bodies, e.bodyIds.data());
  BlankIds(1, e.jigIds);

  BlankIds(1, Df);
  BlankIds(0, Dp);
  svxMatrix frontFrame;
  cvxMatInit(&frontFrame);
  ComposeFrames(AxisRotation(90.0, {1, 0, 0}), identity, &frontFrame);
  cvxViewSet(&frontFrame, run.s0);
  cvxDispZoomAll(1);
  const double F = std::max(dx, dz) * 1.75 * 1.1;
  cvxViewExtent(F);
  cvxViewOrigin(&Ec);
  Capture(run, "frontView.bmp", "%FRONTVIEW");
  BlankIds(0, Df);

  // Centred by the zoom on what it shows, which the box centre is not: moving the origin after
  // the zoom would cut the picture. A tenth more for a rim.
  cvxViewSet(&run.iso, F);
  cvxViewOrigin(&Ec);
  cvxDispZoomAll(1);
  svxMatrix zoomed;
  double scale = F;
  cvxViewGet(&zoomed, &scale);
  cvxViewSet(&zoomed, scale * 1.1);
  Capture(run, "isoView.bmp", "%ISOVIEW");

  // Without the workpiece's box there is nothing to lay the electrode out on.
  if (run.hasWork && run.hasWorkBox) TakeLayoutPictures(run, e, E);
  BlankIds(1, Df);
  BlankIds(1, Dp);
}

SheetPass SheetTexts(const ElecInfo& e, const std::string& date, const std::string& model,
                     const std::string form[4]) {
  SheetPass pass = SheetPictures();
  auto text = [](const std::string& value) { return CutText(value, kTextLimit); };
  pass.insert(pass.end(), {
                              {.key = "%MOLDNO", .text = model},
                              {.key = "%PARTNO", .text = text(e.name)},
                              {.key = "%SIZE",
                               .text = text(Format("%gx%gx%g", e.stockSize[0], e.stockSize[1], e.stockSize[2]))},
                              {.key = "%ROUGHGAP", .text = form[0]},
                              {.key = "%FINISHGAP", .text = form[1]},
                              {.key = "%DIR", .text = SheetDirText(e.dir, 0)},
                              {.key = "%DATE", .text = date},
                              {.key = "%ROUGHNUM", .text = form[2]},
                              {.key = "%FINISHNUM", .text = form[3]},
                          });
  return pass;
}

// The part numbers with "(n)" after repeats, cut where needed so that the count still fits.
std::vector<std::string> FormSheetNames(const std::vector<ElecInfo>& elecs) {
  std::vector<std::string> numbers;
  for (const ElecInfo& e : elecs) numbers.push_back(CutText(e.name, kTextLimit));
  std::vector<std::string> names = SheetNames(numbers);
  for (size_t i = 0; i < names.size(); ++i) {
    if (names[i].size() <= kTextLimit) continue;
    const std::string count = names[i].substr(numbers[i].size());
    names[i] = CutText(numbers[i], kTextLimit - count.size()) + count;
  }
  return names;
}

}  // namespace

int FillElecSheetFromForm(const ElecInfo* workpiece, std::vector<ElecInfo> elecs, const char* templatePath,
                          const char* output) {
  const std::string date = CutText(TodayText(), kTextLimit);
  const std::string model = CutText(ActivePartTitle(), kTextLimit);
  const std::string form[4] = {FormText(9), FormText(10), FormText(11), FormText(12)};
  const int n = static_cast<int>(elecs.size());

  CreateDirectoryA(kFolder, nullptr);
  FormRun run;
  cvxViewStd(VX_VIEW_ISO, 100.0);
  cvxViewGet(&run.iso, &run.s0);
  NormalizeMatrixAxes(&run.iso);
  if (workpiece) {
    run.hasWork = true;
    run.work = *workpiece;
    PruneSheetDims(run.work.topViewDimIds);
    PruneSheetDims(run.work.frontViewDimIds);
    if (!run.work.bodyIds.empty()) {
      run.W = BoxOfIds(run.work.bodyIds);
      run.hasWorkBox = HasVolume(run.W);
    }
  }
  run.currentLayer = ActiveLayerName();
  for (const std::string& layer : LayerNames())
    if (layer != run.currentLayer) cvxLayerStateSet(layer.c_str(), 0, -1);
  if (run.hasWork && !run.work.layer.empty()) cvxLayerStateSet(run.work.layer.c_str(), 1, -1);
  cvxProgress(40);
  run.areas = PictureAreaRatios(templatePath ? templatePath : "",
                                {"%TOPVIEW", "%FRONTVIEW", "%ISOVIEW", "%LAYOUTFRONTVIEW", "%LAYOUTVIEW"});

  WorkbookPlan plan{.templatePath = templatePath ? templatePath : "", .output = output ? output : ""};
  const std::vector<std::string> names = FormSheetNames(elecs);
  std::vector<bool> pictured(n, false);
  for (int i = 0; i < n; ++i) {
    ElecInfo& e = elecs[i];
    PruneSheetDims(e.topViewDimIds);
    PruneSheetDims(e.frontViewDimIds);
    pictured[i] = !e.topViewDimIds.empty() || !e.frontViewDimIds.empty();
    // Without dimensions the sheet stays as copied; the first pass only reports it.
    if (pictured[i])
      plan.sheets.push_back({.name = names[i], .passes = {{}, SheetTexts(e, date, model, form)}});
    else
      plan.sheets.push_back({.passes = {{}}});
  }
  // No electrode: the template's first sheet as it is.
  if (n == 0) plan.sheets.push_back({});
  plan.afterPass = [&](int sheet, int pass) {
    if (pass == 0) {
      Show(Format("시트 생성 (%d / %d)", sheet + 1, n));
      if (pictured[sheet]) TakePictures(run, elecs[sheet]);
      return;
    }
    cvxProgress(static_cast<int>(static_cast<double>(sheet) / n * 60.0 + 40.0));
  };
  WriteWorkbook(plan);
  return 0;
}
