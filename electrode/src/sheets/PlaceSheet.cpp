// The placement sheet (KvElecPlaceSheet, CreatePlacementSheet, the page placeholders) and the
// bookkeeping of the items a run leaves in the part (placeDimIds, SortIntsAscending).
#include "sheets/PlaceSheet.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <map>
#include <memory>

#include "BoxRound.h"
#include "ElecGlobals.h"
#include "ElecSettings.h"
#include "HostCmd.h"
#include "MessageTable.h"
#include "design/ElecPosition.h"
#include "design/ElecRecognize.h"
#include "excel.h"
#include "ostrel.h"
#include "sheets/ElecViewGeometry.h"
#include "sheets/ElecViews.h"
#include "sheets/PlaceDims.h"
#include "sheets/PlaceLabels.h"
#include "win32.h"

namespace {

// Builds a workbook showing where electrodes sit on a workpiece. KvElecPlaceSheet checks its files
// and recognises the electrodes, then CreatePlacementSheet erases the last run's items, draws the
// dimensions once and plans one sheet per 20 electrodes. Each sheet has an empty pass, after which
// DrawAndCapture writes three bitmaps, and a filling pass that puts them into the cells. All pages
// share one PlacementRun and the same three bitmap names, so a page must be filled before the next
// is drawn. At the end the id range of the drawn items goes onto the workpiece, where the next
// run's ErasePlacementItems reads it.
constexpr int kPerPage = 20;
constexpr char kItemName[] = "placeDimIds";
const char kTopView[] = "c:\\temp\\TopView.bmp";
const char kRightView[] = "c:\\temp\\RightView.bmp";
const char kFrontView[] = "c:\\temp\\FrontView.bmp";

bool Exists(const char* path) { return GetFileAttributesA(path) != INVALID_FILE_ATTRIBUTES; }

void Append(std::vector<int>& to, const std::vector<int>& from) { to.insert(to.end(), from.begin(), from.end()); }

// The part lists its dimensions by name, so each name is looked up for its id; a name that gives
// no positive id is dropped. The name list is freed here once the ids are copied out.
std::vector<int> DimensionIds() {
  int n = 0;
  svxDimName* names = nullptr;
  cvxPartInqDims(&n, &names);
  std::vector<int> ids;
  for (int i = 0; i < n; ++i) {
    int id = 0;
    if (cvxEntByName(names[i].name, &id) && id > 0) ids.push_back(id);
  }
  cvxMemFree(names);
  return ids;
}

std::vector<int> CurveIds() {
  int n = 0, *ids = nullptr;
  cvxPartInqCurves(&n, &ids);
  std::vector<int> out(ids, ids + n);
  cvxMemFree(ids);
  return out;
}

// Items 905, 880 and 931 are stored as "880,931", the same text on each shape. Only the limits are
// kept, so ErasePlacementItems must filter by kind what lies between them. The list is taken by
// value because it is sorted here.
void WriteRange(const std::vector<int>& shapes, std::vector<int> items) {
  if (items.empty()) return;  // nothing made: the last range is gone with the erase
  SortIntsAscending(items);
  svxAtItem item{};
  std::snprintf(item.name, sizeof item.name, "%s", kItemName);
  item.kind = VX_ITEM_TEXT;
  std::snprintf(item.text, sizeof item.text, "%d,%d", items.front(), items.back());
  for (int shape : shapes) cvxShellAtItemSet(shape, 0, &item);
}

// One outline of a box at height z: four lines of the given kind on the layer.
std::vector<int> Outline(const svxBndBox& b, double z, int kind, const std::string& layer) {
  std::vector<int> lines;
  // Without lines there is no lines[0] to read attributes from below.
  if (DrawFlatOutline(b, z, 0.0, lines) == 0) return lines;
  svxLineAt at{};
  // The attributes are read from the first line, so that the set below changes only kind and width
  // and gives the other values back as they were.
  cvxEntLineAtGet(lines[0], &at);
  at.kind = kind;
  at.width = 3;
  cvxEntLineAtSet(&at, static_cast<int>(lines.size()), lines.data());
  cvxLayerAssign(layer.c_str(), static_cast<int>(lines.size()), lines.data());
  return lines;
}

// Callers pass 1 to show and 0 to hide. An empty list is skipped, since a view may have no
// dimensions.
void ShowIds(const std::vector<int>& ids, int flag) {
  if (!ids.empty()) cvxEntBlank(flag, static_cast<int>(ids.size()), ids.data());
}

// Text heights in units of the workpiece's scale (its larger extent across Z / 60).
constexpr double kPlaceDimHeight = 1.4;
constexpr double kPlaceLabelHeight = 2.0;

// Everything one run keeps between its pages.
struct PlacementRun {
  // The workpiece's body ids. They are shown in all the pictures but do not enter items, so the
  // stored range is not built from them.
  std::vector<int> shapes;
  svxBndBox work{};
  bool hasWork = false;
  double scale = 1.0;
  // The dimensions of each view, made once before the first page and shown only in their own
  // picture.
  std::vector<int> top, right, front;
  // Everything drawn over all pages: dimensions, outlines and labels. Its lowest and highest id
  // become the stored range.
  std::vector<int> items;
  // The datum plane the labels are laid out on. It is erased at the end of the run and so is not
  // listed in items.
  int plane = 0;
  svxBndBox labelBox{};
  int labelHeight = 1;
  std::map<std::string, double> areas;  // of the picture placeholders
  double w = 1280, h = 1024;
};

// Maps p finished pages onto the bar from base upward: with 2 pages, p = 0.5 gives 0.25 * 70 + 30
// = 47.5, shown as 47, and p = 2 gives 100.
void Progress(double p, int pages, double base = 30.0) {
  cvxProgress(static_cast<int>((p / pages) * 70 + base));
}

// Draws the page's outlines and labels and takes its three pictures.
void DrawAndCapture(PlacementRun& run, const std::vector<ElecInfo>& electrodes, int page, int pages) {
  int kept = 1;
  cvxDispState(0, &kept);
  // The same height as the datum plane made in CreatePlacementSheet, so outlines and labels lie
  // level above the workpiece.
  const double z = (run.hasWork ? run.work.zMax : 0.0) + 100.0;
  // onPage, cx and cy run in parallel: entry i of each belongs to the same electrode, which is how
  // LayoutElecLabels pairs a name with its centre. They must be filled together.
  std::vector<ElecInfo> onPage;
  std::vector<double> cx, cy;
  std::vector<int> pageItems;
  const size_t first = static_cast<size_t>(page) * kPerPage;
  for (size_t i = first; i < std::min(electrodes.size(), first + kPerPage); ++i) {
    const ElecInfo& e = electrodes[i];
    // The jig counts towards the box, so outline and label centre cover body and jig together.
    std::vector<int> ids = e.bodyIds;
    Append(ids, e.jigIds);
    const svxBndBox b = BoxOfIds(ids);
    // An electrode without a box gets no outline and no label.
    if (HasVolume(b)) {
      onPage.push_back(e);
      cx.push_back((b.xMin + b.xMax) / 2);
      cy.push_back((b.yMin + b.yMax) / 2);
      const std::vector<int> lines = Outline(b, z, 2, e.layer);
      Append(pageItems, lines);
      Append(run.items, lines);
    }
    // Move copies get an outline of another line kind but no label, and they get it even when the
    // electrode itself has no box.
    for (int copy : e.moveIds) {
      const std::vector<int> lines = Outline(BoxOfIds({copy}), z, 8, e.layer);
      Append(pageItems, lines);
      Append(run.items, lines);
    }
  }
  std::vector<int> labels;
  LayoutElecLabels(onPage, &cx, &cy, &run.labelBox, run.plane, run.labelHeight, labels);
  Append(pageItems, labels);
  Append(run.items, labels);
  cvxDispState(1, kept);
  cvxDispRedraw();
  Progress(page + 0.2, pages);
  // The workpiece joins the list of what is shown only after the drawn items went into run.items,
  // which keeps it out of the range to be erased.
  Append(pageItems, run.shapes);

  const double dx = run.work.xMax - run.work.xMin, dy = run.work.yMax - run.work.yMin,
               dz = run.work.zMax - run.work.zMin;
  // Without a workpiece the ratios are 1.
  auto ratio = [&](double a, double b) { return run.hasWork && b > 0 ? a / b : 1.0; };
  double W = 0, H = 0;

  // Hides the earlier pages' outlines and labels, which are still in the part, and all dimensions;
  // the top ones are then shown again.
  ShowOnly(pageItems);
  cvxEntUnhighlightAll();
  ShowIds(run.top, 1);
  cvxViewStd(VX_VIEW_TOP, 100.0);
  cvxDispZoomAllIncludeDim(1);
  // The proportion of the template's picture area comes first, so the bitmap fits its cell. Only
  // when the area is unknown is the size taken from the workpiece's extents.
  if (!AreaCaptureSize(run.areas, "%TOPVIEW", run.w, run.h, &W, &H))
    CaptureSize(run.w, run.h, ratio(dx, dy), ratio(dy, dx), 1.0, &W, &H);
  CaptureView(kTopView, W, H);
  Progress(page + 0.5, pages);

  std::vector<int> rightSet = run.shapes;
  Append(rightSet, run.right);
  ShowOnly(rightSet);
  cvxEntUnhighlightAll();
  svxMatrix fromX;
  cvxMatInit(&fromX);
  // Each row here is one axis of the view and becomes a column of the matrix: -Z runs to the
  // right, +Y up and +X towards the viewer. Hence the width to height ratio below is dz to dy.
  const double axes[3][3] = {{0, 0, -1}, {0, 1, 0}, {1, 0, 0}};
  for (int c = 0; c < 3; ++c)
    for (int r = 0; r < 3; ++r) fromX.xx[r][c] = axes[c][r];
  fromX.identity = 0;
  cvxViewSet(&fromX, 100.0);
  cvxDispZoomAllIncludeDim(1);
  if (!AreaCaptureSize(run.areas, "%RIGHTVIEW", run.w, run.h, &W, &H))
    CaptureSize(run.w, run.h, ratio(dz, dy), ratio(dy, dz), 0.5, &W, &H);
  CaptureView(kRightView, W, H);

  // The workpiece is still the only body shown from the right picture, so swapping the two
  // dimension sets is enough for the front one.
  ShowIds(run.right, 0);
  ShowIds(run.front, 1);
  cvxViewStd(VX_VIEW_FRONT, 100.0);
  cvxDispZoomAllIncludeDim(1);
  // In its own area's proportion: the right picture's would squeeze a long part.
  AreaCaptureSize(run.areas, "%FRONTVIEW", run.w, run.h, &W, &H);
  CaptureView(kFrontView, W, H);
  Progress(page + 0.8, pages);
}

// Runs after each page and again after the workbook. A bitmap left behind could be put into a
// later page if that page's capture failed; a missing file just leaves the cell unfilled.
void DeleteCaptures() {
  for (const char* f : {kTopView, kRightView, kFrontView})
    if (Exists(f)) DeleteFileA(f);
}

}  // namespace

// "12,,x7,0,34" gives 12 and 34: the empty piece is passed over silently, while "x7" and "0" are
// logged. A null text counts as empty and gives no ids.
std::vector<int> ItemIds(const char* text, const char* itemName) {
  std::vector<int> ids;
  const std::string all = text ? text : "";
  size_t start = 0;
  while (start <= all.size()) {
    // Without a further comma the piece ends at the end of the text, and start then moves past it,
    // which ends the loop.
    const size_t comma = std::min(all.find(',', start), all.size());
    const std::string piece = all.substr(start, comma - start);
    char* end = nullptr;
    const long v = std::strtol(piece.c_str(), &end, 10);
    if (!piece.empty() && end && *end == '\0' && v > 0 && v <= INT32_MAX)
      ids.push_back(static_cast<int>(v));
    else if (!piece.empty())
      cvxMsgDisp(Format("%s: \"%s\" is no id, left out", itemName, piece.c_str()).c_str());
    start = comma + 1;
  }
  return ids;
}

// The comma counts towards the limit: 12, 345, 6 with limit 6 gives "12,345", and the log says 1
// of 3 is left out. It stops at the first id that does not fit, even if a shorter one follows, so
// the result is an unbroken start of the list.
std::string JoinIdsWithin(const std::vector<int>& ids, size_t limit, const char* itemName) {
  std::string text;
  for (size_t i = 0; i < ids.size(); ++i) {
    const std::string next = (i ? "," : "") + std::to_string(ids[i]);
    if (text.size() + next.size() > limit) {
      cvxMsgDisp(Format("%s: %d of %d ids do not fit and are left out", itemName, static_cast<int>(ids.size() - i),
                        static_cast<int>(ids.size()))
                     .c_str());
      break;
    }
    text += next;
  }
  return text;
}

void CaptureSize(double w, double h, double r, double q, double t, double* width, double* height) {
  if (h > 0 && w / h > r) {
    *height = h;
    *width = std::min(w, r < t ? t * h : r * h + 100.0);
  } else {
    *width = w;
    *height = std::min(h, q < t ? t * w : q * w + 100.0);
  }
}

// Sorts in place from the back: after each outer step ids[i] is the largest of the entries up to
// i. Duplicates stay.
void SortIntsAscending(std::vector<int>& ids) {
  for (size_t i = ids.size(); i-- > 1;)
    for (size_t j = i; j-- > 0;)
      if (ids[i] < ids[j]) std::swap(ids[i], ids[j]);
}

// Ids are gathered over all shapes first and erased in one call, so the part's lists are not read
// while entities disappear from it. A shape without the item is skipped.
int ErasePlacementItems(const std::vector<int>& shapes) {
  std::string last;
  std::vector<int> doomed;
  for (int shape : shapes) {
    svxAtItem item{};
    std::snprintf(item.name, sizeof item.name, "%s", kItemName);
    // WriteRange puts one text on all the shapes, so a repeat of the text just handled saves
    // listing the part again.
    if (cvxShellAtItemGet(shape, 0, &item) != 0 || last == item.text) continue;
    last = item.text;
    std::vector<int> values;
    for (int v : ItemIds(item.text, kItemName))
      if (std::find(values.begin(), values.end(), v) == values.end()) values.push_back(v);
    // A text that does not give exactly two different ids is no range, and nothing is erased for
    // it.
    if (values.size() != 2) continue;
    const int a = std::min(values[0], values[1]), b = std::max(values[0], values[1]);
    // Only the dimensions and curves of the range go: a damaged text must not take an
    // electrode or the workpiece with it.
    for (const std::vector<int>& kind : {DimensionIds(), CurveIds()})
      for (int id : kind)
        if (id >= a && id <= b && std::find(doomed.begin(), doomed.end(), id) == doomed.end()) doomed.push_back(id);
  }
  if (!doomed.empty()) cvxPartErase(static_cast<int>(doomed.size()), doomed.data());
  return static_cast<int>(doomed.size());
}

// count limits electrodes, not rows: copies come on top, so 20 electrodes with one copy each give
// 40 rows. first may lie past the end, which gives no rows.
std::vector<ElecInfo> PageRows(const std::vector<ElecInfo>& electrodes, size_t first, size_t count) {
  std::vector<ElecInfo> rows;
  for (size_t i = first; i < std::min(electrodes.size(), first + count); ++i) {
    const ElecInfo& e = electrodes[i];
    rows.push_back(e);
    // Every document shows one position: the one the electrode sheet's dimensions show.
    ElecRemappedPosition(e, rows.back().pos);
    for (int copy : e.moveIds) {
      ElecInfo row;
      // A non-zero moveSourceId marks the row as a copy for PlacementPass, and a negative one says
      // its position could not be read. An electrode without a body falls back on the copy's own
      // id, so the mark is not zero.
      row.moveSourceId = e.bodyIds.empty() ? copy : e.bodyIds[0];
      double stored[3] = {0, 0, 0};
      if (GetElecPosition(copy, stored) != 0) row.moveSourceId = -copy;  // no position of its own
      ElecRemappedPosition(e.dir, copy, stored, row.pos);
      row.roughGap = e.roughGap;
      row.finishGap = e.finishGap;
      // The row's name stays empty; the remark tells which electrode was copied.
      row.remark = e.name + "(Move)";
      rows.push_back(row);
    }
  }
  return rows;
}

SheetPass PlacementPass(const std::vector<ElecInfo>& rows) {
  const MoldAttributes mold = ReadMoldAttributes();
  Placeholder name{.key = "%NAME", .kind = Placeholder::kColumn, .firstOnly = true};
  Placeholder x{.key = "%X", .kind = Placeholder::kColumn, .firstOnly = true};
  // Copied while the column is still empty, so only the keys need changing.
  Placeholder y = x, z = x;
  y.key = "%Y", z.key = "%Z";
  Placeholder remark{.key = "%REMARK", .kind = Placeholder::kColumn, .firstOnly = true};
  Placeholder rough{.key = "%ROUGHGAP", .kind = Placeholder::kColumn};
  Placeholder finish{.key = "%FINISHGAP", .kind = Placeholder::kColumn};
  // Every column gets one entry per row, an empty text where there is no value. The columns are
  // written downward independently, so a skipped entry would shift the later rows of that column.
  for (const ElecInfo& r : rows) {
    const bool copy = r.moveSourceId != 0;
    // A copy whose position could not be read gets empty position cells.
    const bool placed = r.moveSourceId >= 0 || !copy;
    name.column.push_back(copy ? std::string() : r.name);
    x.column.push_back(placed ? Format("%f", r.pos[0]) : std::string());
    y.column.push_back(placed ? Format("%f", r.pos[1]) : std::string());
    z.column.push_back(placed ? Format("%f", r.pos[2]) : std::string());
    remark.column.push_back(r.remark);
    rough.column.push_back(Format("%g", r.roughGap));
    finish.column.push_back(Format("%g", r.finishGap));
  }
  // A page without rows still loses its column placeholders.
  if (rows.empty())
    for (Placeholder* p : {&name, &x, &y, &z, &remark, &rough, &finish}) p->column = {""};
  // Only the path is fixed here. The file does not exist yet when the plan is built; it is opened
  // when the filling pass reaches the cell.
  auto picture = [](const char* file) {
    return [file] { return std::string(file); };
  };
  return {{.key = "%DATE", .firstOnly = true, .text = TodayText()},
          {.key = "%MOLDNO", .text = mold.moldNo},
          {.key = "%MOLDNAME", .text = mold.moldName},
          {.key = "%COMPANY", .text = mold.company},
          {.key = "%TOPVIEW", .kind = Placeholder::kPicture, .picture = picture(kTopView)},
          {.key = "%RIGHTVIEW", .kind = Placeholder::kPicture, .picture = picture(kRightView)},
          {.key = "%FRONTVIEW", .kind = Placeholder::kPicture, .picture = picture(kFrontView)},
          name, x, y, z, remark, rough, finish};
}

void CreatePlacementSheet(const ElecInfo* workpiece, const std::vector<ElecInfo>& electrodes,
                          const char* templatePath, const char* output) {
  // Null ends the run, but a workpiece without bodies does not: its sheet is still written,
  // without dimensions or a stored range.
  if (!workpiece) return;
  std::string tpl = templatePath ? templatePath : "";
  const std::string out = output ? output : "";
  if (!PrepareWorkbook(tpl, out, InUseReport::kMessage4)) return;
  const WorkbookTimer timer;
  const LayerDisplay noted = LayerDisplay::Note();

  cvxFormCreate("UiPMIDmAtLeader", 1);
  cvxCmdMacro("[vxSendEvt,\"UiPMIDmAtLeader\",1108,13,2]", 0);
  cvxCmdMacro("[vxSendEvt,\"UiPMIDmAtLeader\",1116,3,2]", 0);
  cvxCmdMacro("[vxSendEvt,\"UiPMIDmAtLeader\",1284,1,2]", 0);
  cvxProgress(10);
  CreateDirectoryA("C:\\temp", nullptr);

  auto run = std::make_shared<PlacementRun>();
  // Read from the template before any drawing, because the captures need the proportions. If the
  // template cannot be opened the map is empty and DrawAndCapture uses its other sizes.
  run->areas = PictureAreaRatios(tpl, {"%TOPVIEW", "%RIGHTVIEW", "%FRONTVIEW"});
  run->shapes = workpiece->bodyIds;
  run->work = BoxOfIds(run->shapes);
  run->hasWork = !run->shapes.empty() && HasVolume(run->work);
  if (run->hasWork) {
    run->scale = std::max(run->work.xMax - run->work.xMin, run->work.yMax - run->work.yMin) / 60.0;
    // Must come before the new dimensions: the stored range still names the last run's items, and
    // WriteRange replaces it at the end.
    ErasePlacementItems(run->shapes);
    int kept = 1;
    cvxDispState(0, &kept);
    CreatePlacementDims(static_cast<int>(run->shapes.size()), run->shapes.data(), kPlaceDimHeight * run->scale, run->top,
                        run->right, run->front);
    Append(run->items, run->top);
    Append(run->items, run->right);
    Append(run->items, run->front);
    cvxDispState(1, kept);
  } else {
    run->work = svxBndBox{};
  }
  cvxProgress(20);
  svxMatrix frame;
  cvxMatInit(&frame);
  frame.xx[2][3] = run->work.zMax + 100.0;
  frame.identity = 0;
  cvxPartNewDatum(&frame, &run->plane);

  int w = 0, h = 0;
  cvxDispWindowRectGet(0, 1, nullptr, nullptr, &w, &h);
  run->w = w, run->h = h;
  // Labels as high as the dimension texts and more (trunc(S) is 1 mm on a 100 mm core, a few
  // pixels in the picture), in rows beyond the dimension texts, which stand 1.5 heights out
  // and reach half a height further; a boxed label reaches 0.8 of its height from its middle.
  const double dimHeight = kPlaceDimHeight * run->scale;
  run->labelHeight = std::max(1, static_cast<int>(std::lround(kPlaceLabelHeight * run->scale)));
  const double m = 1.5 * run->scale;
  // A 120 x 90 workpiece has scale 2, dimension height 2.8 and label height 4, so my = 5.6 + 5.2 =
  // 10.8. The dimension texts reach 5.6 out and the labels reach in to 10.8 - 3.2 = 7.6, which
  // leaves half a label height between them.
  const double my = 2.0 * dimHeight + 1.3 * run->labelHeight;
  run->labelBox = {run->work.xMin - m, run->work.xMax + m, run->work.yMin - my,
                   run->work.yMax + my, run->work.zMin,     run->work.zMax + 100.0};

  const int n = static_cast<int>(electrodes.size());
  // 20 electrodes give 1 page and 21 give 2; without electrodes there is still one page, showing
  // the workpiece.
  const int pages = n > 0 ? (n - 1) / kPerPage + 1 : 1;
  WorkbookPlan plan{.templatePath = tpl, .output = out};
  // The empty first pass writes no cells; it only gives afterPass a moment to take the pictures
  // before the second pass inserts them.
  for (int p = 0; p < pages; ++p)
    plan.sheets.push_back({.passes = {{}, PlacementPass(PageRows(electrodes, static_cast<size_t>(p) * kPerPage,
                                                                 kPerPage))}});
  // Pass 0 draws and captures for the sheet about to be filled. After pass 1 the bitmaps are in
  // the workbook and the names are free for the next page.
  plan.afterPass = [&, run, pages](int sheet, int pass) {
    if (pass == 0) {
      DrawAndCapture(*run, electrodes, sheet, pages);
      return;
    }
    DeleteCaptures();
    Progress(sheet + 1.0, pages);
  };
  cvxProgress(30);
  WriteWorkbook(plan);
  DeleteCaptures();
  if (run->plane > 0) cvxPartErase(1, &run->plane);
  // Written whether or not the workbook could be saved, since the drawn items are in the part
  // either way and the next run has to find them.
  if (run->hasWork) WriteRange(run->shapes, run->items);

  noted.Restore();
  cvxCmdSend("!CdUnBlankAll");
  cvxProgress(-1);
  timer.Show();
}

int KvElecPlaceSheet(int) {
  // Excel, template, folder and output are checked before the part is recognised or the display
  // changed, so a failed check leaves the view as it was.
  if (!ExcelStarts()) return 0;
  const std::string tpl = ProductTemplate("ElecPlacement.xlsx");
  if (GetFileAttributesA(tpl.c_str()) == INVALID_FILE_ATTRIBUTES) {
    MessageBoxA(nullptr, Format("%s is not exist!!", tpl.c_str()).c_str(), nullptr, MB_OK);
    return 0;
  }
  std::string folder;
  if (!MakeSheetFolder(&folder)) return 0;
  const std::string out = WorkbookOutputPath(folder, "전극 배치도");
  if (!ReplaceOutput(out, InUseReport::kFileRunning)) return 0;
  const WorkbookTimer timer;
  const QuietHost quiet;
  const LayerDisplay noted = LayerDisplay::Note();
  cvxProgress(0);
  std::vector<ElecInfo> workpieces, electrodes;
  RecognizeElecs(&workpieces, electrodes, 5.0, 5.0, 0.0, 0.0);
  // Stays without bodies when no workpiece is recognised. Its address is still passed on, so the
  // sheet is made from the electrodes alone.
  ElecInfo workpiece;
  workpiece.kind = 0;
  if (!workpieces.empty()) workpiece = workpieces[0];
  const bool frame = cvxVisDispStatusGet(VX_TRIAD_FRAME) != 0, compass = cvxVisDispStatusGet(VX_TRIAD_COMPASS) != 0;
  // The commands toggle, so the same call hides the triads before the pictures and brings them
  // back afterwards. The states are read once beforehand, and a triad that was off is left alone
  // both times.
  auto triads = [&] {
    if (frame) cvxCmdSend("!CdVFrmTriadDisp");
    if (compass) cvxCmdSend("!CdVCpsTriadDisp");
  };
  triads();
  CreatePlacementSheet(&workpiece, electrodes, tpl.c_str(), out.c_str());
  triads();
  noted.Restore();
  cvxCmdSend("!CdUnBlankAll");
  cvxProgress(-1);
  timer.Show();
  return 0;
}
