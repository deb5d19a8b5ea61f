// The placement labels, the placement sheet, the electrode sheet, the view dimensions and the
// sheet batch, run on real shapes in the host and read back with openpyxl.
#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "../../electrode/src/sheets/WorkbookFill.h"
#include "../excel/xlsx_files.h"
#include "ostrel/commandctl.h"
#include "ostrel/view.h"
#include "test_export_support.h"
#include "test_sheet_pictures.h"

namespace {

namespace fs = std::filesystem;
using json = nlohmann::json;
using LabelLenFn = void (*)(std::vector<double>&, int);
using LayoutFn = int (*)(const std::vector<ElecInfo>&, const std::vector<double>*, const std::vector<double>*,
                         const svxBndBox*, int, int, std::vector<int>&);
using PlacementFn = void (*)(const ElecInfo*, const std::vector<ElecInfo>&, const char*, const char*);
using SheetFn = int (*)(ElecInfo&, std::vector<ElecInfo>&, const char*, const char*);
using ViewDimsFn = int (*)(ElecInfo, std::vector<int>&, std::vector<int>&);
using EraseFn = int (*)(const std::vector<int>&);

// Calls the plug-in's sheet functions by name through Fn on records filled by hand, so a test can
// set a value no form would give it. The shapes behind the records are real, as the functions read
// boxes, layers and items from them.
class SheetBooksTest : public ExportFixture {
 protected:
  void SetUp() override {
    // The base comes first because out is built on its tmp folder.
    ExportFixture::SetUp();
    out = tmp / "out";
    fs::create_directories(out);
  }
  void TearDown() override {
    // Mirrors SetUp: the workbooks are closed through the plug-in before the base fixture is taken
    // down.
    Fn<void (*)()>("ExcelCloseAll")();
    ExportFixture::TearDown();
  }
  std::string Product(const char* file) const { return (installDir / "Vemra" / "db" / file).string(); }
  json Read(const fs::path& book) {
    json j = xlsxtest::ReadBack(book);
    // EXPECT and not ASSERT, since an ASSERT cannot stand in a function that returns a value.
    // After a failed read the caller goes on with the error object.
    EXPECT_FALSE(j.contains("error")) << j.dump();
    return j;
  }
  static std::string Cell(const json& sheet, const std::string& address) { return xlsxtest::CellText(sheet, address); }
  // An electrode record over a box on its own layer.
  ElecInfo Elec(const std::string& name, svxPoint lo, svxPoint hi, int dir = 1) {
    // The name serves as layer too, and "r" plus the name as remark, so a cell shows which record
    // filled it. The position is the middle of the top face: {60, 0, 0} to {80, 20, 10} gives 70,
    // 10, 10. That holds whatever dir says, so a test of a side electrode sets pos again.
    ElecInfo e;
    e.name = name;
    e.layer = name;
    e.dir = dir;
    e.bodyIds = {BoxOn(name, lo, hi)};
    e.pos[0] = (lo.x + hi.x) / 2, e.pos[1] = (lo.y + hi.y) / 2, e.pos[2] = hi.z;
    e.roughGap = 0.15, e.finishGap = 0.05;
    e.remark = "r" + name;
    return e;
  }
  // The workpiece is told apart by kind 0. Its top lies at z 0, where the electrodes of these
  // tests mostly stand. Each call builds another box, so call it once per part.
  ElecInfo Work() {
    ElecInfo w;
    w.kind = 0;
    w.layer = "1";
    w.bodyIds = {BoxOn("1", {-100, -100, -60}, {200, 200, 0})};
    return w;
  }
  // The host allocates the id list and the caller frees it. n starts at 0, so a call that sets
  // nothing counts as none.
  static int Count(int cls) {
    int n = 0, *ids = nullptr;
    cvxEntNewList(0, cls, &n, &ids);
    cvxMemFree(ids);
    return n;
  }
  static std::string Item(int shell, const char* name) {
    svxAtItem item{};
    snprintf(item.name, sizeof item.name, "%s", name);
    return cvxShellAtItemGet(shell, 0, &item) == 0 ? std::string(item.text) : std::string("<none>");
  }
  static std::vector<int> Ids(const std::string& text) {
    std::vector<int> ids;
    for (size_t at = 0; at < text.size();) {
      // Without a further comma find gives npos; the minimum turns that into the end of the text,
      // so the last number is read and the loop ends.
      const size_t comma = std::min(text.find(',', at), text.size());
      ids.push_back(std::stoi(text.substr(at, comma - at)));
      at = comma + 1;
    }
    return ids;
  }
  fs::path out;
};

// --- labels -----------------------------------------------------------------------------------

TEST_F(SheetBooksTest, LabelRowsSpreadFromTheMiddleOutward) {
  // With 10 as second argument neighbours end at least 48.5 apart. In the first row -10 stays, 5
  // moves to 38.5, 20 to 87 and -30 to -58.5. Values already wide enough apart stay as they are,
  // and so does the row with 0.
  const struct {
    std::vector<double> in;
    int s;
    std::vector<double> want;
  } cases[] = {
      {{-30, -10, 5, 20}, 10, {-58.5, -10, 38.5, 87}},
      {{10, 30}, 10, {-18.5, 30}},
      {{0, 1, 2}, 0, {0, 1, 2}},
      {{-100, 0, 100}, 10, {-100, 0, 100}},
  };
  for (const auto& c : cases) {
    std::vector<double> p = c.in;
    // The function changes the vector in place, so each case works on a copy of its input.
    Fn<LabelLenFn>("CalcLabelLength")(p, c.s);
    ASSERT_EQ(p.size(), c.want.size());
    for (size_t i = 0; i < p.size(); ++i) EXPECT_NEAR(p[i], c.want[i], 1e-9) << c.s << " at " << i;
  }
}

TEST_F(SheetBooksTest, LabelsSplitHalfInFrontAndHalfBehind) {
  svxMatrix frame;
  cvxMatInit(&frame);
  int plane = 0;
  ASSERT_EQ(cvxPartNewDatum(&frame, &plane), 0);
  const svxBndBox box{-50, 250, -40, 240, -60, 100};
  // An odd count puts the extra label behind: 7 labels give 3 in front and 4 behind, and a single
  // one stands behind.
  for (int n : {1, 2, 7, 20}) {
    SCOPED_TRACE(n);
    std::vector<ElecInfo> es(n);
    std::vector<double> cx, cy;
    for (int i = 0; i < n; ++i) {
      es[i].name = "E" + std::to_string(i);
      es[i].layer = "0";
      cx.push_back(i * 10.0);
      cy.push_back(n - i);  // the last electrodes lie in front
    }
    std::vector<int> ids;
    ASSERT_EQ(Fn<LayoutFn>("LayoutElecLabels")(es, &cx, &cy, &box, plane, 10, ids), 0);
    ASSERT_EQ(static_cast<int>(ids.size()), n);
    int front = 0, back = 0;
    for (int id : ids) {
      svxPoint a{}, t{};
      ASSERT_TRUE(ostrel::AnnotationPoints(id, &a, &t));
      EXPECT_DOUBLE_EQ(a.z, 100.0);
      // Compared exactly on purpose: a label belongs on the front or back edge of the box itself.
      // One standing anywhere else is counted on neither side, and the sums below fail.
      front += t.y == box.yMin, back += t.y == box.yMax;
      // rfind from position 0 can match only at the start, so this tests for a prefix.
      EXPECT_EQ(ostrel::AnnotationText(id).rfind("[Box]E", 0), 0u) << ostrel::AnnotationText(id);
    }
    EXPECT_EQ(front, n / 2);
    EXPECT_EQ(back, n - n / 2);
  }
  std::vector<int> ids;
  // With no electrodes the function returns 1 before it needs the centres, which are null here.
  EXPECT_EQ(Fn<LayoutFn>("LayoutElecLabels")({}, nullptr, nullptr, &box, plane, 10, ids), 1);
  EXPECT_TRUE(ids.empty());
}

// --- sizes and ids ----------------------------------------------------------------------------

TEST_F(SheetBooksTest, PictureSizesFollowTheWindowAndTheRatio) {
  // In these rows the height stays that of the window. From a ratio of 1 upward the width is
  // height times ratio plus 100, cut at the window: 900 x 1.2 + 100 = 1180, while 1000 x 2 + 100
  // is cut to 1600. Below 1 it is the height times the fifth value: 1000 x 0.5 = 500. The fourth
  // value is the inverse of the third.
  const struct {
    double w, h, r, q, t, W, H;
  } cases[] = {
      {1600, 900, 2.0, 0.5, 1.0, 1600, 900},   {1600, 900, 0.5, 2.0, 1.0, 900, 900},
      {1600, 900, 1.2, 1 / 1.2, 1.0, 1180, 900}, {1600, 1000, 1.5, 1 / 1.5, 1.0, 1600, 1000},
      {1600, 1000, 200.0 / 300, 1.5, 1.0, 1000, 1000}, {1600, 1000, 2.0, 0.5, 1.0, 1600, 1000},
      {1600, 1000, 0.25, 4.0, 0.5, 500, 1000},
  };
  for (const auto& c : cases) {
    double W = 0, H = 0;
    Fn<void (*)(double, double, double, double, double, double*, double*)>("CaptureSize")(c.w, c.h, c.r, c.q, c.t,
                                                                                         &W, &H);
    EXPECT_DOUBLE_EQ(W, c.W) << c.r;
    EXPECT_DOUBLE_EQ(H, c.H) << c.r;
  }
  // Negative numbers, zero and a duplicate: the sort must keep both nines.
  std::vector<int> ids = {5, -3, 9, 9, 0, 2};
  Fn<void (*)(std::vector<int>&)>("SortIntsAscending")(ids);
  EXPECT_EQ(ids, (std::vector<int>{-3, 0, 2, 5, 9, 9}));
}

// --- placement sheet --------------------------------------------------------------------------

TEST_F(SheetBooksTest, TwentyElectrodesFillOneSheetAndTheTwentyFirstASecond) {
  // One workpiece serves all three runs, so each run finds the item the one before left on it and
  // can erase those annotations.
  const ElecInfo work = Work();
  for (int n : {0, 20, 21}) {
    SCOPED_TRACE(n);
    std::vector<ElecInfo> es;
    for (int i = 0; i < n; ++i)
      es.push_back(Elec("E" + std::to_string(i + 1), {i * 14.0, 0, 0}, {i * 14.0 + 10, 10, 10}));
    // Two copies take rows 38 and 39 and push E2 down to row 40. E21 still opens the second sheet,
    // so the limit of twenty counts electrodes and not rows.
    if (n == 21) {
      es[0].moveIds = {Box({0, 100, 0}, {10, 110, 10}), Box({30, 100, 0}, {40, 110, 10})};
    }
    const fs::path book = out / ("p" + std::to_string(n) + ".xlsx");
    Fn<PlacementFn>("CreatePlacementSheet")(&work, es, Product("ElecPlacement.xlsx").c_str(), book.string().c_str());
    const json j = Read(book);
    // An empty list still gives a workbook: one sheet with its three pictures and an empty first
    // row.
    ASSERT_EQ(j["sheets"].size(), n > 20 ? 2u : 1u);
    const json& first = j["sheets"][0];
    EXPECT_EQ(first["pictures"].size(), 3u);
    EXPECT_EQ(Cell(first, "A37"), n ? "E1" : "");
    if (n == 21) {
      // The move copies follow their electrode: no name, its gaps, "(Move)", no position of
      // their own.
      EXPECT_EQ(Cell(first, "A38"), "");
      EXPECT_EQ(Cell(first, "E38"), "E1(Move)");
      EXPECT_EQ(Cell(first, "F39"), "0.15");
      EXPECT_EQ(Cell(first, "B38"), "");
      EXPECT_EQ(Cell(first, "A40"), "E2");
      EXPECT_EQ(Cell(j["sheets"][1], "A37"), "E21");
      EXPECT_EQ(Cell(j["sheets"][1], "A38"), "");
    }
    // Only the last run's items are in the part; the range is on the workpiece.
    const std::string range = Item(work.bodyIds[0], "placeDimIds");
    // The item must be there even after the run without electrodes, and no datum may stay behind
    // in the part.
    EXPECT_NE(range, "<none>");
    EXPECT_EQ(Count(VX_CLASS_DATUM), 0);
  }
  // Labels of 20 electrodes, and of the 21: one label per electrode, no more.
  int labels = 0;
  // The runs with 20 and 21 electrodes would leave 41 labels together, so 21 shows that the
  // earlier ones were erased. It also shows that the two move copies get no label.
  for (int id : model_query::Dimensions()) labels += ostrel::AnnotationText(id).rfind("[Box]", 0) == 0;
  EXPECT_EQ(labels, 21);
}

// The labels of the top picture: at least as high as the dimension texts, which are read at
// that size, and in rows whose boxes stay clear of those texts.
TEST_F(SheetBooksTest, PlacementLabelsAreReadableAndClearOfTheDimensionTexts) {
  const struct {
    const char* name;
    svxPoint lo, hi;
  } cores[] = {{"100 mm core", {0, 0, -40}, {100, 80, 0}}, {"600 mm plate", {-300, -200, -80}, {300, 200, 0}}};
  for (const auto& c : cores) {
    SCOPED_TRACE(c.name);
    // A new session for each core, since the annotations are gathered from the whole part and
    // those of the first core would be counted with the second. The plug-in has to be loaded again
    // after it.
    ostrel::ResetSession(installDir.string());
    LoadPlugin("KV_ElecUtil");
    ElecInfo work;
    work.kind = 0;
    work.layer = "1";
    work.bodyIds = {BoxOn("1", c.lo, c.hi)};
    // The scale is a sixtieth of the longer side: about 1.67 for the 100 mm core and 10 for the
    // plate. The labels must therefore be at least 2.33 and 14 high.
    const double S = std::max(c.hi.x - c.lo.x, c.hi.y - c.lo.y) / 60.0;
    std::vector<ElecInfo> es;
    for (int i = 0; i < 4; ++i) {
      // Spread over the core in x and alternating in y: on the 100 x 80 core at (20, 16), (40,
      // 64), (60, 16) and (80, 64). Labels and dimension texts are thus needed near both edges.
      const double x = c.lo.x + (c.hi.x - c.lo.x) * (0.2 + 0.2 * i), y = c.lo.y + (c.hi.y - c.lo.y) * (i % 2 ? 0.8 : 0.2);
      es.push_back(Elec("E0" + std::to_string(i + 1), {x - 3, y - 3, 0}, {x + 3, y + 3, 10}));
    }
    Fn<PlacementFn>("CreatePlacementSheet")(&work, es, Product("ElecPlacement.xlsx").c_str(),
                                            (out / (std::string(c.name) + ".xlsx")).string().c_str());
    struct Text {
      svxPoint at;
      double height;
    };
    std::vector<Text> labels, dims;
    for (int id : model_query::Dimensions()) {
      const std::string text = ostrel::AnnotationText(id);
      svxPoint anchor{}, at{};
      svxDimAt attr{};
      // An annotation without points or attributes is passed over; the two size checks below catch
      // one that should have been found.
      if (!ostrel::AnnotationPoints(id, &anchor, &at) || cvxDwgDimAtGet(id, &attr) != 0) continue;
      // Labels are known by their prefix. Of the rest only X and Y texts at the height of the
      // core's top count, as other views bring dimensions of their own at other heights.
      if (text.rfind("[Box]", 0) == 0) labels.push_back({at, attr.textHeight});
      else if ((text[0] == 'X' || text[0] == 'Y') && std::fabs(at.z - c.hi.z) < 1e-6) dims.push_back({at, attr.textHeight});
    }
    ASSERT_EQ(labels.size(), 4u);
    ASSERT_EQ(dims.size(), 4u);
    for (const Text& l : labels) {
      EXPECT_GE(l.height, 1.4 * S * 0.999);
      // Compares heights on the sheet only, whatever the distance in x. A label and a dimension
      // text both 10 high need 0.8 x 10 + 0.5 x 10 = 13 between their rows.
      for (const Text& d : dims)
        EXPECT_GE(std::fabs(l.at.y - d.at.y), 0.8 * l.height + 0.5 * d.height)
            << "label at y " << l.at.y << ", dimension text at y " << d.at.y;
    }
  }
}

// Pictures are taken in the proportion of their cells, so that each fills its merged area
// (one point in from its top left) whatever the part's proportions: a long plate here.
TEST_F(SheetBooksTest, PicturesAreTakenInTheProportionOfTheirCells) {
  ElecInfo work;
  work.kind = 0;
  work.layer = "1";
  work.bodyIds = {BoxOn("1", {0, 0, -40}, {250, 100, 0})};
  std::vector<ElecInfo> es = {Elec("E01", {20, 20, 0}, {60, 40, 10}), Elec("E02", {150, 50, 0}, {170, 90, 30})};
  // The shape is given the same name, direction and position as its record, so both sources agree.
  for (ElecInfo& e : es) MakeElectrode(e.bodyIds[0], e.name.c_str(), e.dir, {e.pos[0], e.pos[1], e.pos[2]});
  const fs::path place = out / "p.xlsx", sheet = out / "s.xlsx";
  Fn<PlacementFn>("CreatePlacementSheet")(&work, es, Product("ElecPlacement.xlsx").c_str(), place.string().c_str());
  ASSERT_EQ(Fn<SheetFn>("CreateElecSheet")(work, es, Product("ElecSheet.xlsx").c_str(), sheet.string().c_str()), 0);
  // Pictures expected on each sheet of the book: three on a placement sheet, five on an electrode
  // sheet.
  const struct {
    fs::path book;
    size_t pictures;
  } books[] = {{place, 3}, {sheet, 5}};
  for (const auto& b : books) {
    const json j = Read(b.book);
    for (const json& s : j["sheets"]) {
      SCOPED_TRACE(b.book.filename().string() + " " + s["name"].get<std::string>());
      ASSERT_EQ(s["pictures"].size(), b.pictures);
      for (const json& pic : s["pictures"]) {
        // The offsets are in EMU, 12700 to a point, so anything from half a point to one and a
        // half passes.
        EXPECT_NEAR(pic["from"][1].get<double>(), 12700.0, 0.5 * 12700) << pic.dump();
        EXPECT_NEAR(pic["from"][3].get<double>(), 12700.0, 0.5 * 12700) << pic.dump();
      }
    }
  }
}

// The item on the workpiece names what the next run erases. A text that does not give two usable
// ids must erase nothing, and a shape must survive even a text that names it.
TEST_F(SheetBooksTest, DamagedPlacementRangesEraseNoShape) {
  const ElecInfo work = Work();
  const ElecInfo e = Elec("E1", {0, 0, 0}, {10, 10, 10});
  svxRectangle rec{};
  rec.method = 2;
  rec.p1 = {0, 0, 50}, rec.p2 = {0, 10, 50}, rec.p3 = {10, 10, 50};
  int n = 0, *lines = nullptr;
  ASSERT_EQ(cvxPartRectangle(&rec, &n, &lines), 0);
  // The rectangle comes as four lines. One of them stands for an annotation the eraser may take;
  // the list itself is freed here.
  ASSERT_EQ(n, 4);
  const int lineId = lines[0];
  cvxMemFree(lines);
  const struct {
    std::string text;
    int erased;
  } cases[] = {
      {std::to_string(work.bodyIds[0]) + "," + std::to_string(e.bodyIds[0]), 0},  // shapes only
      {"x,1", 0},                                                                    // one id left
      {"1,2,3", 0},                                                                  // three
      {"-5," + std::to_string(lineId), 0},                                           // one id left
      {"1," + std::to_string(lineId), 1},                                            // the line
  };
  // The order matters: the case that erases the line comes last, so the zero counts before it are
  // reached while there is still a line to lose.
  for (const auto& c : cases) {
    SCOPED_TRACE(c.text);
    SetItem(work.bodyIds[0], "placeDimIds", VX_ITEM_TEXT, 0, c.text.c_str());
    EXPECT_EQ(Fn<EraseFn>("ErasePlacementItems")(work.bodyIds), c.erased);
    EXPECT_TRUE(cvxEntExists(work.bodyIds[0], VX_CLASS_SHAPE));
    EXPECT_TRUE(cvxEntExists(e.bodyIds[0], VX_CLASS_SHAPE));
  }
  EXPECT_FALSE(cvxEntExists(lineId, -1));
}

// --- electrode sheet --------------------------------------------------------------------------

TEST_F(SheetBooksTest, ElectrodeSheetsNamePicturesAndTexts) {
  // Two records share the name E01, which must give the sheets "E01" and "E01(2)". The other two
  // bring a side direction with a stock size, and move copies.
  ElecInfo work = Work();
  std::vector<ElecInfo> es = {Elec("E01", {0, 0, 0}, {40, 20, 10}), Elec("E02", {60, 0, 0}, {80, 20, 10}, 3),
                              Elec("E01", {0, 60, 0}, {10, 70, 10}), Elec("E05", {100, 0, 0}, {110, 10, 10})};
  for (ElecInfo& e : es) MakeElectrode(e.bodyIds[0], e.name.c_str(), e.dir, {e.pos[0], e.pos[1], e.pos[2]});
  es[1].pos[0] = 5, es[1].pos[1] = 10, es[1].pos[2] = 80;  // along X: its face at x 80
  es[1].stockSize[0] = 10, es[1].stockSize[1] = 20.5, es[1].stockSize[2] = 30;
  // The copies are plain boxes without electrode items, so their positions in the text come from
  // moveX, moveY and moveZ.
  es[3].moveIds = {Box({100, 100, 0}, {110, 110, 10}), Box({130, 100, 0}, {140, 110, 10})};
  es[3].moveX = {100, 130}, es[3].moveY = {-20, -20}, es[3].moveZ = {5.5, 5.5};
  const fs::path book = out / "sheet.xlsx";
  // The mode only turns the sign of the direction shown, +X to -X and +Z to -Z. Running twice on
  // one part also tests that the second run clears away the annotations of the first.
  for (int mode : {0, 1}) {
    SCOPED_TRACE(mode);
    Var<int32_t>("VgKvElecSheetMode") = mode;  // the workbook writer runs without its form
    // Both rounds write to the same path, so what the round before left open is closed first.
    Fn<void (*)()>("ExcelCloseAll")();
    ASSERT_EQ(Fn<SheetFn>("CreateElecSheet")(work, es, Product("ElecSheet.xlsx").c_str(), book.string().c_str()), 0);
    const json j = Read(book);
    ASSERT_EQ(j["sheets"].size(), 4u);
    std::vector<std::string> names;
    for (const json& s : j["sheets"]) names.push_back(s["name"]);
    EXPECT_EQ(names, (std::vector<std::string>{"E01", "E02", "E01(2)", "E05"}));
    const json& e02 = j["sheets"][1];
    EXPECT_EQ(e02["pictures"].size(), 5u);
    EXPECT_EQ(Cell(e02, "F5"), mode == 0 ? "+X" : "-X");
    // Whole sizes are written without decimals, others with what they need.
    EXPECT_EQ(Cell(e02, "B5"), "10x20.5x30");
    EXPECT_EQ(Cell(e02, "B6"), "0.15");
    EXPECT_EQ(Cell(j["sheets"][0], "F5"), mode == 0 ? "+Z" : "-Z");
    // One line for each copy takes the place of the remark; E01, which has no copies, shows its
    // remark in the same cell.
    EXPECT_EQ(Cell(j["sheets"][3], "B60"), "E05_Move: x100, y-20, z5.5\nE05_Move: x130, y-20, z5.5");
    EXPECT_EQ(Cell(j["sheets"][0], "B60"), "rE01");
    // The outlines of the layout pictures are gone again.
    EXPECT_EQ(Count(VX_CLASS_CURVE_LINE), 0);
  }
  // The second run erased the first run's items: each electrode's text names items that exist.
  for (const ElecInfo& e : es) {
    const std::string text = Item(e.bodyIds[0], "sheetDimIds");
    ASSERT_NE(text, "<none>");
    for (int id : Ids(text)) EXPECT_TRUE(cvxEntExists(id, VX_CLASS_PMI)) << id;
  }
  // Counts the dimensions of the whole part against the ids listed on the electrodes and the
  // workpiece. One left over from the first run would be listed nowhere and make n the larger
  // number.
  int n = 0;
  svxDimName* names = nullptr;
  cvxPartInqDims(&n, &names);
  cvxMemFree(names);
  size_t listed = 0;
  for (const ElecInfo& e : es) listed += Ids(Item(e.bodyIds[0], "sheetDimIds")).size();
  listed += Ids(Item(work.bodyIds[0], "sheetDimIds")).size();
  EXPECT_EQ(static_cast<size_t>(n), listed);
}

// Captures after the first electrode's five fail, as a full disk would make them.
int gCaptures = 0;
// Replaces the host's capture command. It is a plain function, so the count lives in a global that
// the test resets. Failed calls are counted too; the first five write a small picture to the path
// in field 1.
int FirstFiveCaptures(int idData) {
  if (++gCaptures > 5) return 1;
  svxData d{};
  cvxDataGet(idData, 1, &d);
  return ostrel::CaptureViewToFile(d.text, 64, 51);
}

TEST_F(SheetBooksTest, AFailedCaptureLeavesItsCellAndNeverShowsTheElectrodeBefore) {
  ElecInfo work = Work();
  std::vector<ElecInfo> es = {Elec("E01", {0, 0, 0}, {40, 20, 10}), Elec("E02", {60, 0, 0}, {80, 20, 10})};
  for (ElecInfo& e : es) MakeElectrode(e.bodyIds[0], e.name.c_str(), e.dir, {e.pos[0], e.pos[1], e.pos[2]});
  gCaptures = 0;
  ostrel::SetHostCommandStandIn("CdCgCapture", FirstFiveCaptures);
  const fs::path book = out / "s.xlsx";
  const int rc = Fn<SheetFn>("CreateElecSheet")(work, es, Product("ElecSheet.xlsx").c_str(), book.string().c_str());
  ostrel::SetHostCommandStandIn("CdCgCapture", nullptr);
  ASSERT_EQ(rc, 0);
  // Five attempts for each of the two electrodes: a failed capture does not stop the ones after
  // it.
  EXPECT_EQ(gCaptures, 10);
  const json j = Read(book);
  ASSERT_EQ(j["sheets"].size(), 2u);
  EXPECT_EQ(j["sheets"][0]["pictures"].size(), 5u);
  EXPECT_TRUE(j["sheets"][1]["pictures"].empty());
  EXPECT_EQ(Cell(j["sheets"][1], "B4"), "E02");
  // A cell without its picture keeps the template's text, which starts with "%" and contains
  // "VIEW". The type is asked first because get<std::string> throws on a number.
  int kept = 0;
  for (const auto& [address, value] : j["sheets"][1]["cells"].items())
    kept += value.is_string() && value.get<std::string>().find("VIEW") != std::string::npos &&
            value.get<std::string>()[0] == '%';
  EXPECT_EQ(kept, 5);
}

// The isometric picture holds the whole electrode, clear of every border, also where the
// electrode's box centre is not the middle of what the view shows (a stem off one corner).
TEST_F(SheetBooksTest, TheIsometricPictureHoldsTheWholeElectrode) {
  ostrel::SetWindowSize(400, 300);
  ElecInfo work = Work();
  // The triads would stand in a corner of every picture.
  if (cvxVisDispStatusGet(VX_TRIAD_FRAME)) cvxCmdSend("!CdVFrmTriadDisp");
  if (cvxVisDispStatusGet(VX_TRIAD_COMPASS)) cvxCmdSend("!CdVCpsTriadDisp");
  // The first case is a 60 x 40 plate with a 10 x 10 stem under its far corner, the second a thin
  // stem 30 long under a plate only 4 thick. In both the material lies to one side of the box
  // centre.
  struct Case {
    const char* name;
    svxPoint lo, hi, stemLo, stemHi;
    int dir;
  } cases[] = {
      {"plate with a corner stem", {0, 0, 10}, {60, 40, 16}, {50, 30, 0}, {60, 40, 10}, 1},
      {"tall thin stem", {0, 0, 30}, {20, 20, 34}, {0, 0, 0}, {4, 4, 30}, 1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ElecInfo e = Elec("E01", c.lo, c.hi, c.dir);
    // Plate and stem are two bodies of one electrode; a picture framed on the first alone would
    // cut off the stem.
    e.bodyIds.push_back(BoxOn("E01", c.stemLo, c.stemHi));
    MakeElectrode(e.bodyIds[0], "E01", c.dir, {e.pos[0], e.pos[1], e.pos[2]});
    std::vector<ElecInfo> es = {e};
    // Removed so that a capture that fails cannot pass on the picture of the case before.
    fs::remove(driveC / "temp" / "isoView.bmp");
    Fn<void (*)()>("ExcelCloseAll")();
    ASSERT_EQ(Fn<SheetFn>("CreateElecSheet")(work, es, Product("ElecSheet.xlsx").c_str(),
                                             (out / "iso.xlsx").string().c_str()), 0);
    const xlsxtest::Drawn d = xlsxtest::DrawnArea(driveC / "temp" / "isoView.bmp");
    ExpectDrawnWholeAndCentred(d);
    // The next electrode stands in the same place, so this one must go or both would be in the
    // picture.
    cvxPartErase(static_cast<int>(e.bodyIds.size()), e.bodyIds.data());
  }
}

TEST_F(SheetBooksTest, SheetWritersReportAndLeaveTheModelAlone) {
  ElecInfo work = Work();
  std::vector<ElecInfo> es = {Elec("E01", {0, 0, 0}, {40, 20, 10})};
  // Taken after the shapes are built, so a dimension, datum or line left by a writer that gave up
  // changes the count.
  const int before = Count(VX_CLASS_ANY);
  const fs::path book = out / "x.xlsx";
  Fn<SheetFn>("CreateElecSheet")(work, es, (tmp / "none.xlsx").string().c_str(), book.string().c_str());
  Fn<PlacementFn>("CreatePlacementSheet")(&work, es, (tmp / "none.xlsx").string().c_str(), book.string().c_str());
  EXPECT_TRUE(LogHas("none.xlsx is not exist!!"));
  EXPECT_EQ(Count(VX_CLASS_ANY), before);
  EXPECT_FALSE(fs::exists(book));
}

// --- view dimensions --------------------------------------------------------------------------

TEST_F(SheetBooksTest, ViewDimensionsOfABlock) {
  // Depth, the decimals of the depth dimension and its text's distance beyond x max.
  const struct {
    // 20.995 is within 0.005 of 21 and is treated as whole. 20.5 needs two decimals, and its
    // longer text stands 5 further out, at 40 + 13.75 = 53.75.
    double depth;
    int decimals;
    double beyond;
  } cases[] = {{20, 0, 8.75}, {20.995, 0, 8.75}, {20.5, 2, 13.75}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.depth);
    ElecInfo e = Elec("E1", {0, 0, 0}, {40, c.depth, 30}, 2);
    // The lists start with an old id each. The counts of 8 and 3 and the first dimension read from
    // plan[0] show that they are emptied before they are filled.
    std::vector<int> plan = {7}, front = {8};
    EXPECT_EQ(Fn<ViewDimsFn>("CreateElecViewDims")(e, plan, front), 0);
    ASSERT_EQ(plan.size(), 8u);
    EXPECT_EQ(front.size(), 3u);
    svxPoint a{}, t{};
    ASSERT_TRUE(ostrel::AnnotationPoints(plan[0], &a, &t));
    EXPECT_NEAR(t.x, 40 + c.beyond, 1e-6);
    svxDimAt at{};
    ASSERT_EQ(cvxDwgDimAtGet(plan[0], &at), 0);
    EXPECT_EQ(at.decimals, c.decimals);
    ASSERT_TRUE(ostrel::AnnotationPoints(plan[1], &a, &t));
    EXPECT_NEAR(t.y, -6.25, 1e-6);
    char layer[32] = "";
    cvxEntLayer(front.back(), layer);
    EXPECT_STREQ(layer, "E1");
    // Direction 1 is refused with 1. Both lists still hold the ids of the call before, and they
    // must come back empty so the caller does not use them again.
    e.dir = 1;
    EXPECT_EQ(Fn<ViewDimsFn>("CreateElecViewDims")(e, plan, front), 1);
    EXPECT_TRUE(plan.empty() && front.empty());
  }
}

}  // namespace

namespace {

// --- the batch --------------------------------------------------------------------------------

class SheetBatchTest : public SheetBooksTest {
 protected:
  // Two electrodes with records on the core, the part saved as name in the work folder.
  void Part(const std::string& name) {
    // Only the shape is kept; the batch has to build its own records from the part. The last box
    // gets no electrode items, which makes it a pick that is no electrode.
    core = Work().bodyIds[0];
    e1 = BoxOn("E01", {0, 0, 0}, {40, 20, 10});
    e2 = BoxOn("E02", {60, 0, 0}, {80, 20, 10});
    MakeElectrode(e1, "E01", 1, {20, 10, 10});
    MakeElectrode(e2, "E02", 1, {70, 10, 10});
    stray = Box({0, 100, 0}, {10, 110, 10});
    SaveMold(name);
  }
  // Works the form as a user would: the picks first, then each check box with its callback so that
  // the form takes in the change. The result is kept before the command ends.
  int Run(const std::vector<int>& bodies, int place, int sheet, int view) {
    StartCommand("KvElecSheet2");
    PickIdsInto(2, {core});
    PickIdsInto(3, bodies);
    for (const auto& [field, state] : {std::pair{8, place}, {11, sheet}, {6, view}}) {
      Check(field, state);
      Callback(field);
    }
    const int rc = Apply();
    EndCommand();
    return rc;
  }
  fs::path Sheet(const std::string& file) const { return work / "Sheet" / file; }
  int core = 0, e1 = 0, e2 = 0, stray = 0;
};

TEST_F(SheetBatchTest, APickOfNoElectrodeWritesNothingAndTouchesNoSetting) {
  Part("mold7.o7");
  // Set to 1 so that a run that switches it off and does not restore it shows. The log is searched
  // only from its present end, as setting it here may be logged too.
  cvxConfigSetInteger("O7.AutoScaleDim", 1);
  const size_t logged = Log().size();
  EXPECT_EQ(Run({stray}, 1, 1, 1), 0);
  EXPECT_FALSE(fs::exists(work / "Sheet"));
  EXPECT_EQ(cvxConfigGetYesNo("O7.AutoScaleDim"), 1);
  for (size_t i = logged; i < Log().size(); ++i) EXPECT_EQ(Log()[i].find("AutoScaleDim"), std::string::npos) << Log()[i];
  EXPECT_TRUE(ostrel::NamedViewNames().empty());
}

TEST_F(SheetBatchTest, OnlyTheChosenDocumentsAreWrittenAndTheHostIsGivenBack) {
  Part("mold7.o7");
  cvxConfigSetInteger("O7.AutoScaleDim", 1);
  const int frame = cvxVisDispStatusGet(VX_TRIAD_FRAME);
  // Only the view is asked for: a named view after the electrode, no workbook, and the setting and
  // the triad as they were before.
  EXPECT_EQ(Run({e1}, 0, 0, 1), 0);
  EXPECT_FALSE(fs::exists(Sheet("mold7_sheet.xlsx")));
  EXPECT_FALSE(fs::exists(Sheet("mold7_placement.xlsx")));
  EXPECT_EQ(ostrel::NamedViewNames(), (std::vector<std::string>{"E01"}));
  EXPECT_EQ(cvxConfigGetYesNo("O7.AutoScaleDim"), 1);
  EXPECT_EQ(cvxVisDispStatusGet(VX_TRIAD_FRAME), frame);
  // Both writers on: both workbooks, from the templates in the form's fields.
  EXPECT_EQ(Run({e1, e2}, 1, 1, 0), 0);
  EXPECT_TRUE(fs::exists(Sheet("mold7_sheet.xlsx")));
  const json j = Read(Sheet("mold7_placement.xlsx"));
  ASSERT_EQ(j["sheets"].size(), 1u);
  EXPECT_EQ(Cell(j["sheets"][0], "A37"), "E01");
  EXPECT_EQ(Cell(j["sheets"][0], "A38"), "E02");
}

// The last three characters of the file name are dropped as its extension: "mold7.o7" gives
// "mold7", and "a.o" leaves nothing before the suffix.
TEST_F(SheetBatchTest, AShortFileNameGivesBareSuffixes) {
  Part("a.o");
  EXPECT_EQ(Run({e1}, 1, 1, 0), 0);
  EXPECT_TRUE(fs::exists(Sheet("_sheet.xlsx")));
  EXPECT_TRUE(fs::exists(Sheet("_placement.xlsx")));
}

TEST_F(SheetBooksTest, TheDateIsTheClocksAndRefusedSheetNamesAreKept) {
  setenv("OSTREL_TODAY", "2024-03-07", 1);
  ElecInfo work = Work();
  std::vector<ElecInfo> es = {Elec("E01", {0, 0, 0}, {40, 20, 10}), Elec("E02", {60, 0, 0}, {80, 20, 10})};
  for (ElecInfo& e : es) MakeElectrode(e.bodyIds[0], e.name.c_str(), e.dir, {e.pos[0], e.pos[1], e.pos[2]});
  // Three names a sheet cannot take: one with brackets, one of 32 characters where 31 are allowed,
  // and one with a control character.
  es[0].name = "A[1]";
  es[1].name = std::string(32, 'E');
  es.push_back(Elec("E03", {0, 60, 0}, {10, 70, 10}));
  MakeElectrode(es[2].bodyIds[0], "E03", 1, {5, 65, 10});
  // The literal is split because a hex escape takes in all hex digits after it: "\x0103" would be
  // one number.
  es[2].name = "E\x01" "03";  // a control character: no XML may carry it in a sheet name
  const fs::path place = out / "p.xlsx", sheet = out / "s.xlsx";
  Fn<PlacementFn>("CreatePlacementSheet")(&work, es, Product("ElecPlacement.xlsx").c_str(), place.string().c_str());
  ASSERT_EQ(Fn<SheetFn>("CreateElecSheet")(work, es, Product("ElecSheet.xlsx").c_str(), sheet.string().c_str()), 0);
  unsetenv("OSTREL_TODAY");
  // Month and day are written without leading zeros.
  EXPECT_EQ(Cell(Read(place)["sheets"][0], "E3"), "2024/3/7");
  const json j = Read(sheet);
  ASSERT_EQ(j["sheets"].size(), 3u);
  EXPECT_EQ(j["sheets"][0]["name"], "Sheet");
  // Each copy lands right after the first sheet.
  EXPECT_EQ(j["sheets"][1]["name"], "Sheet (3)");
  EXPECT_EQ(j["sheets"][2]["name"], "Sheet (2)");
  // The sheets are filled by position, so the third record is on the last sheet although that one
  // is called "Sheet (2)".
  EXPECT_EQ(Cell(j["sheets"][2], "B4"), "E_x0001_03");  // a cell escapes it
  EXPECT_EQ(Cell(j["sheets"][0], "F4"), "2024/3/7");
  EXPECT_EQ(Cell(j["sheets"][0], "B4"), "A[1]");
  // One message for each refused name; the cells still show the names themselves.
  int refused = 0;
  for (const std::string& m : Messages()) refused += m.find("is refused") != std::string::npos;
  EXPECT_EQ(refused, 3);
}

// A side electrode from the blank box command stores its point as (y, z, x); every document
// shows it in the electrode's view order, as its sheet's reference labels do: X is the world
// z, Y the world y, Z the world x (the reference height along X).
TEST_F(SheetBooksTest, OneElectrodeShowsOnePositionInEveryDocument) {
  ElecInfo work = Work();
  std::vector<ElecInfo> es = {Elec("E02", {60, 0, 0}, {80, 20, 10}, 3)};
  ElecInfo& e = es[0];
  const svxPoint ref{80, 10, 5};
  // Stores the world point as (y, z, x): (80, 10, 5) becomes (10, 5, 80). The documents must turn
  // this into 5, 10, 80.
  auto stamp = [&](int shell, const svxPoint& p) {
    MakeElectrode(shell, "E02", 3, {p.y, p.z, p.x});
    SetItem(shell, "boxStep", VX_ITEM_INT, 0);
  };
  stamp(e.bodyIds[0], ref);
  e.pos[0] = ref.y, e.pos[1] = ref.z, e.pos[2] = ref.x;  // as the record reads the items
  const int copy = Box({60, 100, 0}, {80, 120, 10});
  stamp(copy, {120, 110, 5});
  e.moveIds = {copy};
  // Zeros on purpose: the sheet must show x5, y110, z120, which it can only get from the items
  // stamped on the copy.
  e.moveX = {0}, e.moveY = {0}, e.moveZ = {0};
  const fs::path place = out / "p.xlsx", sheet = out / "s.xlsx";
  Fn<PlacementFn>("CreatePlacementSheet")(&work, es, Product("ElecPlacement.xlsx").c_str(), place.string().c_str());
  ASSERT_EQ(Fn<SheetFn>("CreateElecSheet")(work, es, Product("ElecSheet.xlsx").c_str(), sheet.string().c_str()), 0);
  const json p = Read(place)["sheets"][0];
  EXPECT_EQ(Cell(p, "A37"), "E02");
  EXPECT_EQ(Cell(p, "B37") + " " + Cell(p, "C37") + " " + Cell(p, "D37"), "5.000000 10.000000 80.000000");
  EXPECT_EQ(Cell(p, "B38") + " " + Cell(p, "C38") + " " + Cell(p, "D38"), "5.000000 110.000000 120.000000");
  EXPECT_EQ(Cell(Read(sheet)["sheets"][0], "B60"), "E02_Move: x5, y110, z120");
  // The sheet's own reference labels, as the pictures show them.
  std::vector<std::string> refs;
  // CreateElecSheet takes the records by reference and leaves the ids of its top view in them.
  // Reference labels are the ones whose text starts with "<".
  for (int id : es[0].topViewDimIds) {
    const std::string t = ostrel::AnnotationText(id);
    if (t.rfind("<", 0) == 0) refs.push_back(t);
  }
  EXPECT_EQ(refs, (std::vector<std::string>{"<X5>", "<Y10>"}));
}

}  // namespace
