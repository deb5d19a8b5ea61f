// The electrode sheet workbook (CreateElecSheet, FillElecSheet).
#include "sheets/ElecSheetBook.h"

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <map>
#include <memory>

#include "BoxRound.h"
#include "ElecBlankSize.h"
#include "ElecGlobals.h"
#include "HostCmd.h"
#include "IdFrame.h"
#include "design/ElecDirFrame.h"
#include "design/ElecPosition.h"
#include "ostrel.h"
#include "sheets/ElecSheetDims.h"
#include "sheets/ElecViewGeometry.h"
#include "sheets/ElecViews.h"
#include "sheets/PlaceDims.h"
#include "sheets/PlaceSheet.h"
#include "sheets/WorkbookFill.h"
#include "win32.h"

namespace {

constexpr char kItemName[] = "sheetDimIds";
// In bytes; it bounds both the id list stored on a body and the remark of a sheet.
constexpr size_t kTextLimit = 255;
using Clock = std::chrono::steady_clock;

void Show(const std::string& text) { cvxMsgDisp(text.c_str()); }

void Isolate(const std::vector<int>& ids) {
  ShowOnly(ids);
  cvxEntUnhighlightAll();
}

// Stores the dimension ids on the bodies so that the next run can find and erase them. All bodies
// of a record get the same text.
void WriteItem(const std::vector<int>& bodies, const std::vector<int>& plan, const std::vector<int>& front) {
  std::vector<int> ids = plan;
  AppendIds(ids, front);
  svxAtItem item{};
  std::snprintf(item.name, sizeof item.name, "%s", kItemName);
  item.kind = VX_ITEM_TEXT;
  std::snprintf(item.text, sizeof item.text, "%s", JoinIdsWithin(ids, kTextLimit, kItemName).c_str());
  for (int body : bodies) cvxShellAtItemSet(body, 0, &item);
}

// The items the bodies' "sheetDimIds" name, as far as they still are dimensions.
void EraseLastRun(const ElecInfo& workpiece, const std::vector<ElecInfo>& electrodes) {
  std::string last;
  std::vector<int> doomed;
  auto visit = [&](const std::vector<int>& bodies) {
    for (int body : bodies) {
      svxAtItem item{};
      std::snprintf(item.name, sizeof item.name, "%s", kItemName);
      // Bodies of one record carry the same text, so a repeat of the last text read is skipped
      // without parsing it again.
      if (cvxShellAtItemGet(body, 0, &item) != 0 || last == item.text) continue;
      last = item.text;
      for (int id : ItemIds(item.text, kItemName))
        if (cvxEntExists(id, VX_CLASS_PMI) && std::find(doomed.begin(), doomed.end(), id) == doomed.end())
          doomed.push_back(id);
    }
  };
  visit(workpiece.bodyIds);
  for (const ElecInfo& e : electrodes) visit(e.bodyIds);
  // Erased in one call after all records have been visited, since ids may be named by more than
  // one of them.
  if (!doomed.empty()) cvxPartErase(static_cast<int>(doomed.size()), doomed.data());
}

svxMatrix Times(const svxMatrix& a, const svxMatrix& b) {
  svxMatrix c;
  MatMultiply(&a, &b, &c);
  return c;
}

// The view at the standard scale, zoomed with dimensions, and 10% farther out.
void ViewWithDims(const svxMatrix* frame, int standard, double s0) {
  // With a frame given, the standard view number is not used.
  if (frame) cvxViewSet(frame, s0);
  else cvxViewStd(standard, s0);
  cvxDispZoomAllIncludeDim(1);
  svxMatrix v;
  double scale = 0;
  cvxViewGet(&v, &scale);
  // A scale of 200 after the zoom becomes 220.
  cvxViewSet(&v, scale * 1.1);
}

// The outlines of the layout picture: the electrode, its move copies, its other groups.
std::vector<int> DrawOutlines(const ElecInfo& e, const svxBndBox& B, double z) {
  std::vector<int> lines;
  auto rect = [&](const svxBndBox& b, int colour) {
    // The new lines are appended, so the old size marks where they start and the colour reaches
    // only them. A negative colour leaves them as drawn.
    const size_t first = lines.size();
    const int n = DrawFlatOutline(b, z, 1.0, lines);
    if (colour >= 0 && n > 0) cvxEntColorSet(colour, n, lines.data() + first);
  };
  rect(B, 2);
  for (int copy : e.moveIds) rect(BoxOfIds({copy}), 8);
  for (const std::vector<int>& group : e.otherGroups) rect(BoxOfIds(group), -1);
  if (lines.empty()) return lines;
  svxLineAt at{};
  // The first line's attributes serve as the pattern for all, with only the width changed.
  cvxEntLineAtGet(lines[0], &at);
  at.width = 5;
  cvxEntLineAtSet(&at, static_cast<int>(lines.size()), lines.data());
  // On the electrode's own layer, which TakePictures has switched on, so that the outlines show.
  cvxLayerAssign(e.layer.c_str(), static_cast<int>(lines.size()), lines.data());
  return lines;
}

// What the pictures of a run share.
struct SheetRun {
  // The isometric view's axes, normalised; combined with each electrode's frame for its isometric
  // picture.
  svxMatrix S{};
  // The scale read with that view, from which the later views start before they are zoomed.
  double s0 = 100.0;
  // The window's size, replaced by the real one in FillElecSheet.
  double w = 1280, h = 1024;
  // Follows the electrodes from picture to picture, so that the layer left behind can be switched
  // off.
  std::string currentLayer;
  // The box of the workpiece's bodies: it gives the layout pictures their ratios and the outlines
  // their height.
  svxBndBox WB{};
  std::map<std::string, double> areas;  // of the picture placeholders
};

// In the proportion of the picture's area when the template shows it, so that the picture
// fills its cells; else by the window and the ratios.
void Capture(const char* file, const char* key, const SheetRun& run, double r, double q, double* width,
             double* height) {
  if (!AreaCaptureSize(run.areas, key, run.w, run.h, width, height)) CaptureSize(run.w, run.h, r, q, 1.0, width, height);
  CaptureView(file, *width, *height);
}

// A flat box would divide by zero; it counts as square instead.
double Ratio(double a, double b) { return b != 0 ? a / b : 1.0; }

// The five pictures of one electrode; Dp and Df are its pruned lists.
void TakePictures(SheetRun& run, const ElecInfo& work, const ElecInfo& e) {
  // A capture that fails must leave its cell empty, not show the electrode before.
  for (const char* file : {kSheetTopPicture, kSheetFrontPicture, kSheetIsoPicture, kSheetLayoutFrontPicture,
                           kSheetLayoutPicture})
    DeleteFileA(file);
  const std::vector<int>& Dp = e.topViewDimIds;
  const std::vector<int>& Df = e.frontViewDimIds;
  std::vector<int> E = e.bodyIds;
  AppendIds(E, e.jigIds);
  if (e.layer != run.currentLayer && !e.layer.empty()) {
    // The new layer becomes active before the old one goes off, so the layer switched off is no
    // longer the active one.
    cvxLayerActivate(e.layer.c_str());
    cvxLayerStateSet(run.currentLayer.c_str(), 0, -1);
    run.currentLayer = e.layer;
  }
  // The other layers are off while the sheets are made; the electrode's must show.
  if (!e.layer.empty()) cvxLayerStateSet(e.layer.c_str(), 1, -1);
  Isolate(E);
  // Includes the jigs, so the centre and the ratios below cover them too.
  const svxBndBox B = BoxOfIds(E);
  const svxPoint Bc{(B.xMin + B.xMax) / 2, (B.yMin + B.yMax) / 2, (B.zMin + B.zMax) / 2};
  const int opposite = OppositeElecDir(e.dir);
  const double box[6] = {B.xMin, B.xMax, B.yMin, B.yMax, B.zMin, B.zMax};
  double V[6];
  RemapBndBoxByView(box, opposite, V);
  // Extents along the view's axes rather than the part's; absolute, so the order of the remapped
  // ends does not matter.
  const double X = std::fabs(V[1] - V[0]), Y = std::fabs(V[3] - V[2]), Z = std::fabs(V[5] - V[4]);
  cvxViewOrigin(&Bc);
  // Isolate left only the bodies and jigs visible; state 1 brings the top view's dimensions back
  // for the first picture.
  BlankIds(1, Dp);

  svxMatrix T;
  cvxMatInit(&T);
  GetElecDirMatrix(opposite, &T);
  // The matrix started as an identity and now holds the electrode's axes, so the flag must no
  // longer say otherwise.
  T.identity = 0;
  // Mode 0 adds half a turn about Y. The front and isometric views are built from T and turn with
  // it.
  if (VgKvElecSheetMode == 0) T = Times(AxisRotation(180.0, {0, 1, 0}), T);
  ViewWithDims(&T, 0, run.s0);
  double width = 0, height = 0;
  if (VgKvElecSheetMode == 0) {
    Capture(kSheetTopPicture, "%TOPVIEW", run, Ratio(X, Y), Ratio(Y, X), &width, &height);
  } else {
    // In the other mode the jigs are blanked and the bodies toggled for this one picture. The
    // second toggle must get the same ids as the first to undo it.
    BlankIds(0, e.jigIds);
    RunTransToggle(static_cast<int>(e.bodyIds.size()), e.bodyIds.data());
    Capture(kSheetTopPicture, "%TOPVIEW", run, Ratio(X, Y), Ratio(Y, X), &width, &height);
    RunTransToggle(static_cast<int>(e.bodyIds.size()), e.bodyIds.data());
    BlankIds(1, e.jigIds);
  }

  // The two dimension sets change places, so each picture shows only its own.
  BlankIds(1, Df);
  BlankIds(0, Dp);
  // A quarter turn about X takes the top view to the front view.
  const svxMatrix F = Times(AxisRotation(90.0, {1, 0, 0}), T);
  ViewWithDims(&F, 0, run.s0);
  // Directions 5 and 6 show the Y side from the front. With X 40, Y 20 and Z 50 they give 0.4, the
  // others 0.8.
  const double rf = opposite == 5 || opposite == 6 ? Ratio(Y, Z) : Ratio(X, Z);
  Capture(kSheetFrontPicture, "%FRONTVIEW", run, rf, rf, &width, &height);

  // The isometric picture carries no dimensions; the top view's were blanked for the front
  // picture.
  BlankIds(0, Df);
  const svxMatrix I = Times(run.S, T);
  double scale = 0;
  cvxViewGet(nullptr, &scale);
  cvxViewSet(&I, scale);
  // Centred by the zoom on what it shows, which the box centre is not (a stem off a corner):
  // moving the origin after the zoom would cut the picture. A tenth more for a rim.
  cvxViewOrigin(&Bc);
  cvxDispZoomAll(1);
  svxMatrix zoomed;
  cvxViewGet(&zoomed, &scale);
  cvxViewSet(&zoomed, scale * 1.1);
  AreaCaptureSize(run.areas, "%ISOVIEW", run.w, run.h, &width, &height);
  CaptureView(kSheetIsoPicture, width, height);

  // The layout pictures show the electrode in its workpiece, so that layer has to be on as well.
  cvxLayerStateSet(work.layer.c_str(), 1, -1);
  std::vector<int> LF = E;
  for (const std::vector<int>& g : e.otherGroups) AppendIds(LF, g);
  AppendIds(LF, work.bodyIds);
  // Copied before any dimensions are added: both lists share the bodies, but LF gets the
  // workpiece's front dimensions and L its top ones.
  std::vector<int> L = LF;
  AppendIds(LF, work.frontViewDimIds);
  AppendIds(L, work.topViewDimIds);
  for (size_t k = 0; k < LF.size(); ++k) Show(Format("[%d] : %d", static_cast<int>(k + 1), LF[k]));
  Isolate(LF);
  const double wX = run.WB.xMax - run.WB.xMin, wY = run.WB.yMax - run.WB.yMin, wZ = run.WB.zMax - run.WB.zMin;
  ViewWithDims(nullptr, VX_VIEW_FRONT, run.s0);
  Capture(kSheetLayoutFrontPicture, "%LAYOUTFRONTVIEW", run, Ratio(wX, wZ), Ratio(wZ, wX), &width, &height);

  Clock::time_point t = Clock::now();
  Isolate(L);
  Show(Format("배치뷰 셋팅 : %f초", SecondsSince(t)));

  // The outlines live in a bundle of their own, so that one step takes exactly them away.
  t = Clock::now();
  cvxUndoBundleStart(0);
  // The outlines lie 1.0 above the workpiece, at 31 for a top of 30, so that it does not cover
  // them from above. Without a workpiece volume the electrode's top counts.
  DrawOutlines(e, B, (HasVolume(run.WB) ? run.WB.zMax : B.zMax) + 1.0);
  cvxUndoBundleEnd(0, 1, 0);
  Show(Format("라인 생성 & 셋팅 : %f초", SecondsSince(t)));

  t = Clock::now();
  ViewWithDims(nullptr, VX_VIEW_TOP, run.s0);
  Capture(kSheetLayoutPicture, "%LAYOUTVIEW", run, Ratio(wX, wY), Ratio(wY, wX), &width, &height);
  Show(Format("캡쳐 : %f초", SecondsSince(t)));

  t = Clock::now();
  // Takes back the outlines' bundle and must come after the capture. Nothing that makes an undo
  // step of its own may stand between the bundle's end and this call.
  cvxUndoRedo(2);
  Show(Format("라인 삭제 : %f초", SecondsSince(t)));
  // Both dimension sets are shown again, whatever the pictures blanked.
  BlankIds(1, Df);
  BlankIds(1, Dp);
}

SheetPass SheetTexts(const ElecInfo& e, const std::string& date) {
  // Picks one member out of the active part's mold data, which is read anew on each call.
  auto mold = [](std::string MoldAttributes::*field) {
    return ReadMoldAttributes().*field;
  };
  // The texts are settled here while the plan is built; the picture entries hold functions that
  // are asked for their file name later.
  SheetPass pass = SheetPictures();
  pass.insert(pass.end(), {
      {.key = "%MOLDNO", .text = mold(&MoldAttributes::moldNo)},
      {.key = "%COMPANY", .text = mold(&MoldAttributes::company)},
      {.key = "%PARTNO", .text = e.name},
      {.key = "%SIZE", .text = Format("%gx%gx%g", e.stockSize[0], e.stockSize[1], e.stockSize[2])},
      {.key = "%ROUGHGAP", .text = Format("%g", e.roughGap)},
      {.key = "%FINISHGAP", .text = Format("%g", e.finishGap)},
      {.key = "%DIR", .text = SheetDirText(e.dir, VgKvElecSheetMode)},
      {.key = "%DATE", .text = date},
      {.key = "%ROUGHNUM", .text = Format("%d", e.roughNum)},
      {.key = "%FINISHNUM", .text = Format("%d", e.finishNum)},
      {.key = "%REMARK", .text = SheetRemark(e)},
  });
  return pass;
}

}  // namespace

void AppendIds(std::vector<int>& to, const std::vector<int>& from) { to.insert(to.end(), from.begin(), from.end()); }

// State 1 shows the ids and 0 blanks them, as TakePictures relies on. An empty list never reaches
// the host.
void BlankIds(int state, const std::vector<int>& ids) {
  if (!ids.empty()) cvxEntBlank(state, static_cast<int>(ids.size()), ids.data());
}

// Drops ids that no longer name a dimension, so an empty list afterwards means there is nothing to
// picture.
void PruneSheetDims(std::vector<int>& ids) {
  std::erase_if(ids, [](int id) { return !cvxEntExists(id, VX_CLASS_PMI); });
}

double SecondsSince(std::chrono::steady_clock::time_point since) {
  // Cut to whole milliseconds: 1234.9 ms gives 1.234.
  const auto ms = std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now() - since);
  return static_cast<double>(ms.count()) / 1000.0;
}

SheetPass SheetPictures() {
  // The file names are the same for each electrode, so a sheet's pictures must be placed before
  // the next electrode's are taken.
  auto picture = [](const char* file) { return [file] { return std::string(file); }; };
  return {
      {.key = "%ISOVIEW", .kind = Placeholder::kPicture, .picture = picture(kSheetIsoPicture)},
      {.key = "%TOPVIEW", .kind = Placeholder::kPicture, .picture = picture(kSheetTopPicture)},
      {.key = "%FRONTVIEW", .kind = Placeholder::kPicture, .picture = picture(kSheetFrontPicture)},
      {.key = "%CAPTURE", .kind = Placeholder::kPicture, .picture = picture(kSheetCapturePicture)},
      {.key = "%LAYOUTVIEW", .kind = Placeholder::kPicture, .picture = picture(kSheetLayoutPicture)},
      {.key = "%LAYOUTFRONTVIEW", .kind = Placeholder::kPicture, .picture = picture(kSheetLayoutFrontPicture)},
  };
}

const char* SheetDirText(int dir, int sheetMode) {
  static const char* const plain[] = {"-Y", "+Z", "-Z", "+X", "-X", "+Y"};
  static const char* const turned[] = {"+Y", "-Z", "+Z", "-X", "+X", "-Y"};
  // Directions 1 to 5 index the tables and anything else, 6 included, takes entry 0. Direction 1
  // reads "+Z" in mode 0 and "-Z" otherwise; the second table is the first with its signs turned.
  const int k = dir >= 1 && dir <= 5 ? dir : 0;
  return sheetMode == 0 ? plain[k] : turned[k];
}

std::string SheetRemark(const ElecInfo& e) {
  // The record's own remark is used only without move copies; with them, the text is one position
  // line per copy.
  if (e.moveIds.empty()) {
    if (e.remark.size() <= kTextLimit) return e.remark;
    Show(Format("The remark of %s is cut to %d bytes", e.name.c_str(), static_cast<int>(kTextLimit)));
    return CutText(e.remark, kTextLimit);
  }
  std::string text;
  for (size_t j = 0; j < e.moveIds.size(); ++j) {
    double stored[3] = {0, 0, 0}, p[3];
    int shell = e.moveIds[j];
    // When the copy has no stored position, the recorded move is used with the first body as its
    // shell. Move lists shorter than moveIds count as 0.
    if (GetElecPosition(shell, stored) != 0) {
      stored[0] = j < e.moveX.size() ? e.moveX[j] : 0.0;
      stored[1] = j < e.moveY.size() ? e.moveY[j] : 0.0;
      stored[2] = j < e.moveZ.size() ? e.moveZ[j] : 0.0;
      shell = e.bodyIds.empty() ? 0 : e.bodyIds[0];  // the record's own order
    }
    ElecRemappedPosition(e.dir, shell, stored, p);
    const std::string line =
        CutText(Format("%s_Move: x%g, y%g, z%g", e.name.c_str(), p[0], p[1], p[2]), kTextLimit);
    const std::string next = (j ? "\n" : "") + line;
    // The line break counts too: 200 bytes and a line of 60 make 261, over the limit. The loop
    // then stops, so lines are kept whole and in order and j is the number kept.
    if (text.size() + next.size() > kTextLimit) {
      Show(Format("The remark of %s keeps %d of %d move lines", e.name.c_str(), static_cast<int>(j),
                  static_cast<int>(e.moveIds.size())));
      break;
    }
    text += next;
  }
  return text;
}

std::vector<std::string> SheetNames(const std::vector<std::string>& names) {
  std::vector<std::string> out;
  for (size_t i = 0; i < names.size(); ++i) {
    int c = 0;
    // Counts only earlier equals, so the first keeps its plain name: A, B, A, A gives A, B, A(2),
    // A(3).
    for (size_t k = 0; k < i; ++k) c += names[k] == names[i];
    out.push_back(c > 0 ? Format("%s(%d)", names[i].c_str(), c + 1) : names[i]);
  }
  return out;
}

std::vector<std::string> SheetNames(const std::vector<ElecInfo>& electrodes) {
  std::vector<std::string> names;
  for (const ElecInfo& e : electrodes) names.push_back(e.name);
  return SheetNames(names);
}

// Plans one sheet per electrode and has WriteWorkbook carry the plan out. A sheet's first pass is
// empty and serves only to trigger afterPass, which takes the pictures; the second pass then fills
// the placeholders from those files. The dimension lists must be filled before the call.
int FillElecSheet(ElecInfo& workpiece, std::vector<ElecInfo>& electrodes, const char* templatePath,
                  const char* output) {
  const std::string date = TodayText();
  const int n = static_cast<int>(electrodes.size());
  if (n == 0) return 0;
  // The result is ignored, since the call also fails when the folder already exists.
  CreateDirectoryA("C:\\temp", nullptr);
  // The afterPass function holds a share of this but takes the rest by reference, so the plan has
  // to be written before this function returns.
  auto run = std::make_shared<SheetRun>();
  cvxMatInit(&run->S);
  // The view is switched to isometric only to read its axes and scale; each picture sets its own
  // view later.
  cvxViewStd(VX_VIEW_ISO, 100.0);
  cvxViewGet(&run->S, &run->s0);
  NormalizeMatrixAxes(&run->S);
  PruneSheetDims(workpiece.topViewDimIds);
  PruneSheetDims(workpiece.frontViewDimIds);
  run->WB = BoxOfIds(workpiece.bodyIds);
  // Every layer but the active one goes off and the workpiece's comes back on; each electrode's
  // own follows in TakePictures.
  run->currentLayer = ActiveLayerName();
  for (const std::string& layer : LayerNames())
    if (layer != run->currentLayer) cvxLayerStateSet(layer.c_str(), 0, -1);
  cvxLayerStateSet(workpiece.layer.c_str(), 1, -1);
  cvxProgress(40);
  int w = 0, h = 0;
  cvxDispWindowRectGet(0, 1, nullptr, nullptr, &w, &h);
  run->w = w, run->h = h;
  run->areas = PictureAreaRatios(templatePath ? templatePath : "",
                                 {"%TOPVIEW", "%FRONTVIEW", "%ISOVIEW", "%LAYOUTFRONTVIEW", "%LAYOUTVIEW"});

  // Numbered over all electrodes, including those left without a filled sheet, so the names stay
  // in step with the indices.
  const std::vector<std::string> names = SheetNames(electrodes);
  WorkbookPlan plan{.templatePath = templatePath ? templatePath : "", .output = output ? output : ""};
  std::vector<int> pictured;
  for (int i = 0; i < n; ++i) {
    ElecInfo& e = electrodes[i];
    PruneSheetDims(e.topViewDimIds);
    PruneSheetDims(e.frontViewDimIds);
    // Without dimensions the sheet stays as the template was, under the copy's own name.
    if (e.topViewDimIds.empty() && e.frontViewDimIds.empty()) {
      // The empty entry holds the place: afterPass uses the sheet's index to find its electrode.
      plan.sheets.push_back({});
      continue;
    }
    plan.sheets.push_back({.name = names[i], .passes = {{}, SheetTexts(e, date)}});
  }
  plan.afterPass = [&, run](int sheet, int pass) {
    if (pass != 0) {
      // Runs on from the 40 reached by the dimensions: sheet 1 of 4 gives 55.
      cvxProgress(static_cast<int>(static_cast<double>(sheet) / n * 60.0 + 40.0));
      return;
    }
    Show(Format("시트 생성 (%d / %d)", sheet + 1, n));
    TakePictures(*run, workpiece, electrodes[sheet]);
  };
  WriteWorkbook(plan);
  return 0;
}

int CreateElecSheet(ElecInfo& workpiece, std::vector<ElecInfo>& electrodes, const char* templatePath,
                    const char* output) {
  std::string tpl = templatePath ? templatePath : "";
  const std::string out = output ? output : "";
  // Checked first, so a refusal leaves the part and the display as they were.
  if (!PrepareWorkbook(tpl, out, InUseReport::kSheetBox)) return 0;
  const Clock::time_point t0 = Clock::now();
  // One undo step covers erasing the old dimensions and making the new. It is closed before the
  // pictures, which open bundles of their own.
  cvxUndoBundleStart(0);
  int kept = 1;
  cvxDispState(0, &kept);
  // FillElecSheet switches layers off and on; this note is what the end of the run restores.
  const LayerDisplay noted = LayerDisplay::Note();
  StoreNamedView("ElecUtilView");
  // Must come before WriteItem, which overwrites the only record of the last run's dimensions.
  EraseLastRun(workpiece, electrodes);
  cvxProgress(0);

  // Cleared here because a workpiece without bodies skips the call that would fill them.
  workpiece.topViewDimIds.clear();
  workpiece.frontViewDimIds.clear();
  if (!workpiece.bodyIds.empty()) {
    CreateCoordDims(static_cast<int>(workpiece.bodyIds.size()), workpiece.bodyIds.data(), workpiece.topViewDimIds,
                    workpiece.frontViewDimIds);
    WriteItem(workpiece.bodyIds, workpiece.topViewDimIds, workpiece.frontViewDimIds);
  }
  cvxProgress(5);
  const int n = static_cast<int>(electrodes.size());
  for (int i = 0; i < n; ++i) {
    ElecInfo& e = electrodes[i];
    CreateElecSheetDims(e, e.topViewDimIds, e.frontViewDimIds);
    WriteItem(e.bodyIds, e.topViewDimIds, e.frontViewDimIds);
    // Spreads the electrodes over 5 to 40, cut to whole numbers: index 2 of 4 gives 22.
    cvxProgress(static_cast<int>(static_cast<double>(i) / n * 35.0 + 5.0));
  }
  cvxDispState(1, kept);
  cvxUndoBundleEnd(0, 1, 0);
  cvxDispRedraw();
  Show(Format("[치수 생성] 총 %f초", SecondsSince(t0)));

  const Clock::time_point t1 = Clock::now();
  cvxProgress(40);
  int colour = 0;
  // The old colour is put back only if it could be read; otherwise the variable's 0 would be
  // written as a setting.
  const bool hadColour = cvxConfigGetColor("O7.DangDimColor", &colour) == 0;
  cvxConfigSetColor("O7.DangDimColor", 8);
  FillElecSheet(workpiece, electrodes, tpl.c_str(), out.c_str());
  if (hadColour) cvxConfigSetColor("O7.DangDimColor", colour);
  Show(Format("[시트 생성] 총 %f초", SecondsSince(t1)));
  cvxProgress(100);
  cvxProgress(-1);
  noted.Restore();
  // The pictures left everything outside the last view blanked, so all entities are shown again.
  cvxCmdSend("!CdUnBlankAll");
  return 0;
}
