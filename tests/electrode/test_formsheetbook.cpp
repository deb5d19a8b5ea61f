// The electrode sheet of the form-driven flow, on recognised electrodes in the host: the
// pictures as the model stood at each capture, the workbook read back with openpyxl, and the
// model as it was before.
#include <map>
#include <string>
#include <tuple>
#include <vector>

#include "../excel/xlsx_files.h"
#include "ostrel/commandctl.h"
#include "ostrel/form.h"
#include "ostrel/view.h"
#include "test_export_support.h"
#include "test_sheet_pictures.h"

namespace {

namespace fs = std::filesystem;
using json = nlohmann::json;
using Ids = std::vector<int>;
using FillFn = int (*)(const ElecInfo*, std::vector<ElecInfo>, const char*, const char*);
using DimsFn = int (*)(ElecInfo, std::vector<int>&, std::vector<int>&);

bool Shown(int id) {
  if (cvxEntIsBlanked(id)) return false;
  char layer[32] = "";
  cvxEntLayer(id, layer);
  int s1 = 1, s2 = 0;
  cvxLayerStateGet(layer, &s1, &s2);
  return s1 != 0 && s2 == 0;
}

Ids All(int cls) {
  int n = 0, *ids = nullptr;
  cvxEntNewList(0, cls, &n, &ids);
  Ids out(ids, ids + n);
  cvxMemFree(ids);
  return out;
}

// The model as each capture saw it.
struct Shot {
  std::string file;
  double width = 0, height = 0;
  double scale = 0;
  std::vector<bool> shown;  // of gWatched, in order
  std::vector<int> trans;   // of gWatched
  Ids lines;                // shown line curves
};
std::vector<Shot> gShots;
Ids gWatched;

int RecordCapture(int idData) {
  Shot s;
  svxData d{};
  cvxDataGet(idData, 1, &d);
  s.file = d.text;
  cvxDataGetNum(idData, 2, &s.width);
  cvxDataGetNum(idData, 3, &s.height);
  cvxViewGet(nullptr, &s.scale);
  for (int id : gWatched) {
    s.shown.push_back(Shown(id));
    s.trans.push_back(cvxEntTransGet(id));
  }
  for (int id : All(VX_CLASS_CURVE_LINE))
    if (Shown(id)) s.lines.push_back(id);
  gShots.push_back(s);
  // A small picture: the cells size it, and the tests need not wait for full ones.
  return ostrel::CaptureViewToFile(s.file, 64, 51);
}

class FormSheetBookTest : public ExportFixture {
 protected:
  void SetUp() override {
    ExportFixture::SetUp();
    out = tmp / "out";
    fs::create_directories(out);
    gShots.clear();
    gWatched.clear();
    ostrel::SetHostCommandStandIn("CdCgCapture", RecordCapture);
  }
  void TearDown() override {
    ostrel::SetHostCommandStandIn("CdCgCapture", nullptr);
    Fn<void (*)()>("ExcelCloseAll")();
    ExportFixture::TearDown();
  }
  std::string Template() const { return (installDir / "Vemra" / "db" / "ElecSheet.xlsx").string(); }
  json Read(const fs::path& book) {
    json j = xlsxtest::ReadBack(book);
    EXPECT_FALSE(j.contains("error")) << j.dump();
    return j;
  }
  static std::string Cell(const json& sheet, const std::string& address) { return xlsxtest::CellText(sheet, address); }
  // The recognised workpiece (its box) and electrodes, each with its sheet dimensions.
  std::vector<ElecInfo> Recognized(ElecInfo* work) {
    std::vector<ElecInfo> pieces;
    std::vector<ElecInfo> elecs = Recognize(&pieces);
    EXPECT_EQ(pieces.size(), 1u);
    if (work && !pieces.empty()) *work = pieces[0];
    for (ElecInfo& e : elecs) Fn<DimsFn>("CreateElecSheetDims")(e, e.topViewDimIds, e.frontViewDimIds);
    return elecs;
  }
  int Fill(const ElecInfo* work, const std::vector<ElecInfo>& elecs, const fs::path& book) {
    return Fn<FillFn>("FillElecSheetFromForm")(work, elecs, Template().c_str(), book.string().c_str());
  }
  static void FormTexts(const std::vector<std::string>& texts) {
    for (size_t i = 0; i < texts.size(); ++i) cvxItemSet("KvElecSheet", 9 + static_cast<int>(i), 1, texts[i].c_str());
  }
  // Every entity with its layer, colour, transparency and box.
  static std::map<int, std::tuple<std::string, int, int, std::vector<double>>> Model() {
    std::map<int, std::tuple<std::string, int, int, std::vector<double>>> m;
    for (int id : All(VX_CLASS_ANY)) {
      char layer[32] = "";
      cvxEntLayer(id, layer);
      svxBndBox b{};
      cvxEntBndBox(id, &b);
      m[id] = std::make_tuple(std::string(layer), cvxEntColorGet(id, nullptr), cvxEntTransGet(id),
                              std::vector<double>{b.xMin, b.xMax, b.yMin, b.yMax, b.zMin, b.zMax});
    }
    return m;
  }
  std::vector<std::string> Files() const {
    std::vector<std::string> files;
    for (const Shot& s : gShots) files.push_back(s.file);
    return files;
  }
  fs::path out;
};

const std::vector<std::string> kFivePictures = {"C:\\temp\\topView.bmp", "C:\\temp\\frontView.bmp",
                                                "C:\\temp\\isoView.bmp", "C:\\temp\\layoutFrontView.bmp",
                                                "C:\\temp\\layoutView.bmp"};

TEST_F(FormSheetBookTest, NoElectrodeSavesTheTemplateAsItIs) {
  ElecInfo work;
  work.kind = 0;
  work.layer = "1";
  work.bodyIds = {Core()};
  const fs::path book = out / "none.xlsx";
  EXPECT_EQ(Fill(&work, {}, book), 0);
  const json j = Read(book), t = Read(Template());
  ASSERT_EQ(j["sheets"].size(), 1u);
  EXPECT_EQ(j["sheets"][0]["name"], t["sheets"][0]["name"]);
  EXPECT_EQ(j["sheets"][0]["cells"], t["sheets"][0]["cells"]);
  EXPECT_EQ(j["sheets"][0]["merges"], t["sheets"][0]["merges"]);
  EXPECT_TRUE(j["sheets"][0]["pictures"].empty());
  EXPECT_TRUE(gShots.empty());
}

TEST_F(FormSheetBookTest, OneSheetPerElectrodeWithTheFormsTextsAndFivePictures) {
  setenv("OSTREL_TODAY", "2026-12-27", 1);
  Core();
  const int body = PlateDown("7");
  const int jig = BoxOn("7", {5, 5, 0}, {15, 15, 30});
  PlateDown("12", 100);
  BoxOn("0012", {100, 60, -20}, {140, 70, 0});
  PlateDown("9", -60, 60);
  SaveMold("mold7.o7");
  ElecInfo work;
  std::vector<ElecInfo> es = Recognized(&work);
  ASSERT_EQ(es.size(), 4u);
  ASSERT_EQ(es[0].jigIds, Ids{jig});
  ASSERT_FALSE(es[0].topViewDimIds.empty());
  es[0].stockSize[0] = 25, es[0].stockSize[1] = 25, es[0].stockSize[2] = 40.5;
  es[2].dir = 7;
  // The last electrode's dimensions were erased meanwhile.
  Ids gone = es[3].topViewDimIds;
  gone.insert(gone.end(), es[3].frontViewDimIds.begin(), es[3].frontViewDimIds.end());
  ASSERT_EQ(cvxPartErase(static_cast<int>(gone.size()), gone.data()), 0);
  FormTexts({"0.2", "0.05", "2", "1"});
  gWatched = {body, jig, work.bodyIds[0]};
  const int bodyTrans = cvxEntTransGet(body);

  const fs::path book = out / "sheet.xlsx";
  EXPECT_EQ(Fill(&work, es, book), 0);
  unsetenv("OSTREL_TODAY");
  const json j = Read(book), t = Read(Template());
  ASSERT_EQ(j["sheets"].size(), 4u);
  std::vector<std::string> names;
  for (const json& s : j["sheets"]) names.push_back(s["name"]);
  EXPECT_EQ(names, (std::vector<std::string>{"E07", "E12", "E12(2)", "Sheet (2)"}));
  const json& first = j["sheets"][0];
  EXPECT_EQ(first["pictures"].size(), 5u);
  for (const char* address : {"A10", "E10", "A27", "E27", "A44"}) EXPECT_EQ(Cell(first, address), "") << address;
  const std::map<std::string, std::string> texts = {{"B3", "mold7"}, {"B4", "E07"},     {"F4", "2026/12/27"},
                                                    {"B5", "25x25x40.5"}, {"F5", "+Z"}, {"B6", "0.2"},
                                                    {"F6", "2"},     {"B7", "0.05"},    {"F7", "1"}};
  for (const auto& [address, text] : texts) EXPECT_EQ(Cell(first, address), text) << address;
  // Not this flow's: the company and the remark keep their placeholders.
  EXPECT_EQ(Cell(first, "F3"), "%COMPANY");
  EXPECT_EQ(Cell(first, "B60"), "%REMARK");
  EXPECT_EQ(Cell(j["sheets"][2], "F5"), "-Y");
  // Its dimensions gone, the fourth sheet stays as the template's.
  EXPECT_EQ(j["sheets"][3]["cells"], t["sheets"][0]["cells"]);
  EXPECT_TRUE(j["sheets"][3]["pictures"].empty());

  // Five pictures for each of the three, in their order, each 1280 across and as high as the
  // proportion of its cells asks: the template's four small areas are near square, the layout
  // area twice as wide as high.
  const double heights[5] = {1245, 1245, 1245, 1245, 620};
  ASSERT_EQ(gShots.size(), 15u);
  for (size_t k = 0; k < gShots.size(); ++k) {
    EXPECT_EQ(gShots[k].file, kFivePictures[k % 5]) << k;
    EXPECT_EQ(gShots[k].width, 1280.0) << k;
    EXPECT_EQ(gShots[k].height, heights[k % 5]) << k;
  }
  // The jig hidden and the body see-through only in the top picture; the workpiece only in the
  // layout pictures.
  for (size_t k = 0; k < 5; ++k) {
    SCOPED_TRACE(k);
    EXPECT_TRUE(gShots[k].shown[0]);
    EXPECT_EQ(gShots[k].shown[1], k != 0);
    EXPECT_EQ(gShots[k].trans[0] != bodyTrans, k == 0);
    EXPECT_EQ(gShots[k].shown[2], k >= 3);
  }
  EXPECT_FALSE(gShots[5].shown[0]) << "the next electrode's pictures show it alone";
  // The extents: the top one by the wider side, the front one by the taller, the layout ones
  // by the workpiece (300 x 300 x 100); a direction out of range turns no axis.
  const struct {
    size_t shot;
    double scale;
  } extents[] = {{0, 2.25 * 20 * 1.1}, {1, 50 * 1.75 * 1.1}, {3, 480}, {4, 480}, {10, 1.75 * 40 * 1.1},
                 {11, 40 * 1.75 * 1.1}};
  for (const auto& c : extents) EXPECT_NEAR(gShots[c.shot].scale, c.scale, 1e-9) << c.shot;
  EXPECT_EQ(cvxEntTransGet(body), bodyTrans);
  // The layers as the run left them for its caller: the last pictured electrode's active and
  // shown beside the workpiece's, every other one off.
  char active[32] = "";
  cvxLayerInqActive(active);
  EXPECT_STREQ(active, "0012");
  for (const char* layer : {"1", "0012", "7", "12", "9"}) {
    int s1 = 0, s2 = 0;
    cvxLayerStateGet(layer, &s1, &s2);
    EXPECT_EQ(s1 != 0 && s2 == 0, layer == std::string("1") || layer == std::string("0012")) << layer;
  }
}

TEST_F(FormSheetBookTest, OutlinesOfTheElectrodeAndItsClustersAreTakenBackExactly) {
  Core();
  PlateDown("7");
  for (double x : {40.0, 60.0, 80.0}) BoxOn("7", {x, 0, -10}, {x + 5, 5, -5});
  const int other = PlateDown("8", -80, -80);
  ElecInfo work;
  std::vector<ElecInfo> es = Recognized(&work);
  ASSERT_EQ(es.size(), 2u);
  ASSERT_EQ(es[0].otherGroups.size(), 3u);
  es[0].otherGroups.push_back({});  // a group left empty has no outline and no undo step
  // A marker made last: one undo too many would take it.
  const int marker = Box({-90, 150, -100}, {-80, 160, -90});
  const auto before = Model();

  EXPECT_EQ(Fill(&work, {es[0]}, out / "outlines.xlsx"), 0);
  ASSERT_EQ(gShots.size(), 5u);
  const Ids& lines = gShots[4].lines;
  ASSERT_EQ(lines.size(), 16u) << "four rectangles in the layout picture";
  for (int k = 0; k < 4; ++k) EXPECT_TRUE(gShots[k].lines.empty()) << k;
  for (int id : lines) {
    EXPECT_EQ(cvxEntExists(id, -1), 0);
  }
  EXPECT_TRUE(All(VX_CLASS_CURVE_LINE).empty());
  EXPECT_EQ(Model(), before);
  EXPECT_TRUE(cvxEntExists(marker, VX_CLASS_SHAPE));
  // The last show-only step stands: the other electrode stays hidden.
  EXPECT_FALSE(Shown(other));
  EXPECT_TRUE(Shown(work.bodyIds[0]));
}

// The isometric picture at a size that shows its rim.
int LargeIsoCapture(int idData) {
  svxData d{};
  cvxDataGet(idData, 1, &d);
  const std::string file = d.text;
  const bool iso = file.find("isoView") != std::string::npos;
  return ostrel::CaptureViewToFile(file, iso ? 400 : 64, iso ? 320 : 51);
}

// The isometric picture holds the whole electrode clear of its borders, centred on it, also
// where the box centre is not the middle of what the view shows (a stem off one corner).
TEST_F(FormSheetBookTest, TheIsometricPictureHoldsTheWholeElectrode) {
  Core();
  OnLayer("7", {United({0, 0, -5}, {60, 40, 0}, {50, 30, -30}, {60, 40, -5})});
  for (int triad : {VX_TRIAD_FRAME, VX_TRIAD_COMPASS})
    if (cvxVisDispStatusGet(triad)) ostrel::ToggleTriad(triad);
  ElecInfo work;
  std::vector<ElecInfo> es = Recognized(&work);
  ASSERT_EQ(es.size(), 1u);
  ostrel::SetHostCommandStandIn("CdCgCapture", LargeIsoCapture);
  EXPECT_EQ(Fill(&work, es, out / "iso.xlsx"), 0);
  const xlsxtest::Drawn d = xlsxtest::DrawnArea(driveC / "temp" / "isoView.bmp");
  ASSERT_EQ(d.width, 400);
  ExpectDrawnWholeAndCentred(d);
}

TEST_F(FormSheetBookTest, WithoutAWorkpieceBoxTheLayoutCellsKeepTheirText) {
  // Pictures of an earlier run are still there.
  for (const char* f : {"layoutView.bmp", "layoutFrontView.bmp"})
    xlsxtest::WriteBmp(driveC / "temp" / f, 40, 30, 200, 30, 30);
  Core();
  PlateDown("7");
  ElecInfo recognised;
  std::vector<ElecInfo> es = Recognized(&recognised);
  ASSERT_EQ(es.size(), 1u);
  ElecInfo shapeless = recognised;
  shapeless.bodyIds.clear();
  const struct {
    const char* label;
    const ElecInfo* work;
  } cases[] = {{"no workpiece", nullptr}, {"no shapes", &shapeless}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.label);
    gShots.clear();
    const fs::path book = out / (std::string(c.label) + ".xlsx");
    EXPECT_EQ(Fill(c.work, es, book), 0);
    EXPECT_EQ(Files(), (std::vector<std::string>(kFivePictures.begin(), kFivePictures.begin() + 3)));
    const json j = Read(book);
    ASSERT_EQ(j["sheets"].size(), 1u);
    EXPECT_EQ(j["sheets"][0]["pictures"].size(), 3u);
    EXPECT_EQ(Cell(j["sheets"][0], "A44"), "%LAYOUTVIEW");
    EXPECT_EQ(Cell(j["sheets"][0], "E27"), "%LAYOUTFRONTVIEW");
    EXPECT_TRUE(All(VX_CLASS_CURVE_LINE).empty());
  }
}

TEST_F(FormSheetBookTest, LongTextsAreCutBetweenCharacters) {
  Core();
  PlateDown("7");
  PlateDown("8", 100);
  std::string part = "EE";
  for (int i = 0; i < 10; ++i) part += "가";  // 32 bytes: the last character does not fit
  const std::string cut = part.substr(0, 29);
  SaveMold("abc");
  ElecInfo work;
  std::vector<ElecInfo> es = Recognized(&work);
  ASSERT_EQ(es.size(), 2u);
  es[0].name = es[1].name = part;
  FormTexts({std::string(40, '1'), "0.05", "갑을병정무기경신임계갑을병정무기", "1"});
  const fs::path book = out / "long.xlsx";
  EXPECT_EQ(Fill(&work, es, book), 0);
  const json j = Read(book);
  ASSERT_EQ(j["sheets"].size(), 2u);
  EXPECT_EQ(j["sheets"][0]["name"], cut);
  EXPECT_EQ(j["sheets"][1]["name"], "EE가가가가가가가가(2)") << "the count kept within 31";
  const json& s = j["sheets"][0];
  EXPECT_EQ(Cell(s, "B4"), cut);
  EXPECT_EQ(Cell(s, "B3"), "abc") << "a name of three stays whole";
  EXPECT_EQ(Cell(s, "B6"), std::string(31, '1'));
  EXPECT_EQ(Cell(s, "F6"), "갑을병정무기경신임계");
}

TEST_F(FormSheetBookTest, TheCaptureIsLaidInWhenThereAndCellsWithoutAValueKeepTheirText) {
  // The product template with the company, the remark and the size label replaced.
  xlsxtest::Parts parts = xlsxtest::FolderParts(fs::path(VEMRA_SOURCE_DIR) / "product/Vemra/db/ElecSheet.xlsx.d");
  std::string& strings = parts["xl/sharedStrings.xml"];
  for (const auto& [from, to] : {std::pair<std::string, std::string>{">%COMPANY<", ">%MODELNAME<"},
                                 {">%REMARK<", ">%CAPTURE<"}, {">SIZE<", ">%SIDEVIEW<"}}) {
    const size_t at = strings.find(from);
    ASSERT_NE(at, std::string::npos) << from;
    strings.replace(at, from.size(), to);
  }
  const fs::path tpl = tmp / "capture.xlsx";
  xlsxtest::Zip(tpl, parts);
  Core();
  PlateDown("7");
  ElecInfo work;
  const std::vector<ElecInfo> es = Recognized(&work);
  ASSERT_EQ(es.size(), 1u);
  for (bool made : {false, true}) {
    SCOPED_TRACE(made);
    if (made) xlsxtest::WriteBmp(driveC / "temp" / "capture.bmp", 40, 30, 30, 200, 30);
    const fs::path book = out / (made ? "with.xlsx" : "without.xlsx");
    EXPECT_EQ(Fn<FillFn>("FillElecSheetFromForm")(&work, es, tpl.string().c_str(), book.string().c_str()), 0);
    const json j = Read(book);
    ASSERT_EQ(j["sheets"].size(), 1u);
    const json& s = j["sheets"][0];
    EXPECT_EQ(s["pictures"].size(), made ? 6u : 5u);
    EXPECT_EQ(Cell(s, "B60"), made ? "" : "%CAPTURE");
    EXPECT_EQ(Cell(s, "F3"), "%MODELNAME");
    EXPECT_EQ(Cell(s, "A5"), "%SIDEVIEW");
  }
}

}  // namespace
