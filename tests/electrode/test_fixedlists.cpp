// The part list and purchase order of the form-driven flow: electrodes recognised from plain
// solids on their layers, the fixed product templates, the workbooks read back with openpyxl.
#include <sys/resource.h>

#include <cstdint>
#include <cstdlib>
#include <fstream>
#include <string>
#include <vector>

#include "../excel/xlsx_files.h"
#include "InChild.h"
#include "RegistryValues.h"
#include "test_display_support.h"
#include "test_export_support.h"
#include "test_sheet_pictures.h"

namespace {

namespace fs = std::filesystem;
using json = nlohmann::json;

using CommandFn = int (*)(int);
using WriteFn = void (*)(std::vector<ElecInfo>, const char*, const char*);
using DirViewFn = void (*)(int, svxMatrix*);

const char kElecKey[] = "SOFTWARE\\VEMRA\\Elec";

std::string Column(int c) {
  std::string col;
  for (int x = c; x > 0; x = (x - 1) / 26) col.insert(col.begin(), static_cast<char>('A' + (x - 1) % 26));
  return col;
}

std::string Cell(const json& sheet, const std::string& address) { return xlsxtest::CellText(sheet, address); }

std::string Cell(const json& sheet, int row, int col) { return Cell(sheet, Column(col) + std::to_string(row)); }

// Where the blocks of the product part list lie: 3 across, 5 down, 13 rows and 8 columns apart.
// The placeholders of a block relative to its top-left cell.
struct BlockCell {
  const char* key;
  int dr, dc;
};
const BlockCell kBlockCells[] = {
    {"%MOLDNO", 0, 1},  {"%MOLDNAME", 0, 4}, {"%COMPANY", 1, 1},    {"%DATE", 1, 4},      {"%ISOVIEW", 2, 0},
    {"%PARTNO", 8, 1},  {"%SIZE", 8, 4},     {"%MAT", 9, 1},        {"%REMARK", 9, 4},    {"%ROUGHGAP", 10, 1},
    {"%FINISHGAP", 10, 4}, {"%ROUGHNUM", 11, 1}, {"%FINISHNUM", 11, 4}};
int BlockRow(int k) { return 1 + (k / 3) * 13; }
int BlockCol(int k) { return 1 + (k % 3) * 8; }

class FixedListTest : public ExportFixture {
 protected:
  void TearDown() override {
    Fn<void (*)()>("ExcelCloseAll")();
    ExportFixture::TearDown();
  }
  // The workpiece on layer 1 and n electrodes on layers 2.. (E02, E03, ...), plates of 20 x 20
  // with a stem, in rows of 16.
  void Electrodes(int n) {
    Core();
    for (int i = 0; i < n; ++i) PlateDown(std::to_string(i + 2), 40.0 * (i % 16), 40.0 * (i / 16));
    ASSERT_EQ(cvxLayerActivate("1"), 0);
    SaveMold("core.o7");
  }
  // A new session with n electrodes and no earlier output of the list: the recognised records.
  std::vector<ElecInfo> FreshPart(int n, const char* suffix) {
    ostrel::ResetSession(installDir.string());
    LoadPlugin("KV_ElecUtil");
    Electrodes(n);
    Fn<void (*)()>("ExcelCloseAll")();
    fs::remove(Output(suffix));
    return Recognize();
  }
  fs::path Output(const char* suffix) const { return work / "Sheet" / (std::string("core_") + suffix + ".xlsx"); }
  fs::path Product(const char* file) const { return installDir / "Vemra" / "db" / file; }
  json Read(const fs::path& p) {
    json j = xlsxtest::ReadBack(p);
    EXPECT_FALSE(j.contains("error")) << j.dump();
    return j;
  }
  int Run(const char* command) {
    ostrel::ClearLog();
    return Fn<CommandFn>(command)(0);
  }
  int Count(const std::string& line) const {
    int n = 0;
    for (const auto& l : Log()) n += l == line;
    return n;
  }
  static bool LayerOn(const char* layer) {
    int s1 = 0, s2 = 0;
    cvxLayerStateGet(layer, &s1, &s2);
    return s1 != 0 && s2 == 0;
  }
  std::vector<std::string> Boxes() const {
    std::vector<std::string> out;
    for (const auto& l : Log())
      if (l.rfind("msgbox: ", 0) == 0) out.push_back(l);
    return out;
  }
  // Replaces a product template by one sheet of the rows given (from A1, "" for no cell).
  void PackTemplate(const char* file, const std::vector<std::vector<std::string>>& rows) {
    xlsxtest::Parts parts = xlsxtest::FolderParts(fs::path(VEMRA_SOURCE_DIR) / "product/Vemra/db/ElecMaterial.xlsx.d");
    std::string data, sst;
    int k = 0;
    for (size_t r = 0; r < rows.size(); ++r) {
      data += "<row r=\"" + std::to_string(r + 1) + "\">";
      for (size_t c = 0; c < rows[r].size(); ++c) {
        if (rows[r][c].empty()) continue;
        data += "<c r=\"" + Column(static_cast<int>(c) + 1) + std::to_string(r + 1) + "\" t=\"s\"><v>" +
                std::to_string(k++) + "</v></c>";
        sst += "<si><t>" + rows[r][c] + "</t></si>";
      }
      data += "</row>";
    }
    parts["xl/worksheets/sheet1.xml"] =
        "<?xml version=\"1.0\" encoding=\"UTF-8\" standalone=\"yes\"?>\n<worksheet "
        "xmlns=\"http://schemas.openxmlformats.org/spreadsheetml/2006/main\"><sheetData>" + data +
        "</sheetData></worksheet>";
    parts["xl/sharedStrings.xml"] =
        "<?xml version=\"1.0\" encoding=\"UTF-8\" standalone=\"yes\"?>\n<sst "
        "xmlns=\"http://schemas.openxmlformats.org/spreadsheetml/2006/main\">" + sst + "</sst>";
    xlsxtest::Zip(Product(file), parts);
  }
};

// --- Part list ------------------------------------------------------------------------------

TEST_F(FixedListTest, PartListHasFifteenBlocksASheetWithFixedTextsAndPicturesInTheirMergedCells) {
  for (int n : {15, 16}) {
    SCOPED_TRACE(n);
    const std::vector<ElecInfo> elecs = FreshPart(n, "partList");
    ASSERT_EQ(elecs.size(), static_cast<size_t>(n));
    const DisplayState before = DisplayState::Note();
    EXPECT_EQ(Run("ElecPartList"), 0);
    ExpectSameDisplay(DisplayState::Note(), before);
    EXPECT_TRUE(Boxes().empty());
    EXPECT_FALSE(fs::exists(driveC / "temp" / "isoView.bmp"));
    // 0 at the start, 10 once the sheets are copied, then after each electrode up to the close.
    std::vector<std::string> progress, expected = {"0", "10"};
    for (const auto& l : Log())
      if (l.rfind("progress: ", 0) == 0) progress.push_back(l.substr(10));
    for (int i = 0; i < n; ++i) expected.push_back(std::to_string(static_cast<int>(i * 90.0 / n + 10.0)));
    expected.push_back("closed");
    EXPECT_EQ(progress, expected);

    const json book = Read(Output("partList"));
    ASSERT_EQ(book["sheets"].size(), n == 15 ? 1u : 2u);
    for (size_t s = 0; s < book["sheets"].size(); ++s) {
      const json& sheet = book["sheets"][s];
      const int filled = s == 0 ? 15 : 1;
      ASSERT_EQ(sheet["pictures"].size(), static_cast<size_t>(filled));
      for (int k = 0; k < 15; ++k) {
        SCOPED_TRACE("sheet " + std::to_string(s) + " block " + std::to_string(k));
        const int r = BlockRow(k), c = BlockCol(k);
        auto at = [&](const char* key) {
          for (const BlockCell& b : kBlockCells)
            if (std::string(b.key) == key) return Cell(sheet, r + b.dr, c + b.dc);
          return std::string("?");
        };
        // The cells these lists do not know keep their text.
        for (const char* kept : {"%MOLDNO", "%MOLDNAME", "%COMPANY", "%DATE", "%REMARK"}) EXPECT_EQ(at(kept), kept);
        EXPECT_EQ(at("%ISOVIEW"), "");
        if (k < filled) {
          const ElecInfo& e = elecs[s * 15 + k];
          EXPECT_EQ(at("%PARTNO"), e.name);
          char size[96];
          snprintf(size, sizeof size, "%gx%gx%g", e.stockSize[0], e.stockSize[1], e.stockSize[2]);
          EXPECT_EQ(at("%SIZE"), size);
          EXPECT_EQ(at("%MAT"), "흑연");
          EXPECT_EQ(at("%ROUGHGAP"), "0.1");
          EXPECT_EQ(at("%FINISHGAP"), "0.01");
          EXPECT_EQ(at("%ROUGHNUM"), "1");
          EXPECT_EQ(at("%FINISHNUM"), "1");
          // The picture is taken in the proportion of the block's merged area (325.5 x 144
          // points, 3 in from the top left, 5 less in each size: 320.5 x 139) and fills it, to
          // within a pixel of the capture's whole pixels.
          const json& pic = sheet["pictures"][k];
          EXPECT_EQ(pic["from"][0], c - 1);
          EXPECT_EQ(pic["from"][2], r + 1);
          EXPECT_NEAR(pic["from"][1].get<double>(), 3 * 12700.0, 2.0);
          EXPECT_NEAR(pic["from"][3].get<double>(), 3 * 12700.0, 0.75 * 12700.0);
          EXPECT_NEAR(pic["ext"][0].get<double>(), 320.5 * 12700.0, 2.0);
          EXPECT_NEAR(pic["ext"][1].get<double>(), 139 * 12700.0, 0.75 * 12700.0);
          const auto png = xlsxtest::ZipEntry(Output("partList"), pic["image"].get<std::string>());
          ASSERT_TRUE(png.has_value());
          EXPECT_EQ(xlsxtest::PngSize(*png), std::make_pair(1280u, 555u));
        } else {
          for (const char* emptied : {"%PARTNO", "%SIZE", "%MAT", "%ROUGHGAP", "%FINISHGAP", "%ROUGHNUM", "%FINISHNUM"})
            EXPECT_EQ(at(emptied), "") << emptied;
        }
      }
    }
    EXPECT_EQ(Cell(book["sheets"][0], BlockRow(0) + 8, 2), "E02");
    if (n == 16) EXPECT_EQ(Cell(book["sheets"][1], BlockRow(0) + 8, 2), "E17");
  }
}

// A page of blocks of text placeholders, one a row, and a cell of the mold data at the end.
std::vector<std::vector<std::string>> TextBlocks(int blocks) {
  std::vector<std::vector<std::string>> rows;
  for (int b = 0; b < blocks; ++b)
    rows.push_back({"%PARTNO", "%SIZE", "%MAT", "%ROUGHGAP", "%FINISHGAP", "%ROUGHNUM", "%FINISHNUM", "%MOLDNO"});
  return rows;
}

TEST_F(FixedListTest, PagesWithFewerOrMoreBlocksListWhatFitsAndEmptyOnlyTheLastPage) {
  const struct {
    const char* label;
    int blocks, electrodes;
    std::vector<int> sheetRows;  // per sheet, the rows listing electrodes
  } cases[] = {
      {"fewer", 4, 6, {4}},
      {"more", 17, 16, {15, 1}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.label);
    FreshPart(c.electrodes, "partList");
    PackTemplate("ElecPartList.xlsx", TextBlocks(c.blocks));
    EXPECT_EQ(Run("ElecPartList"), 0);
    EXPECT_TRUE(Boxes().empty());
    const json book = Read(Output("partList"));
    ASSERT_EQ(book["sheets"].size(), c.sheetRows.size());
    int listed = 0;
    for (size_t s = 0; s < c.sheetRows.size(); ++s) {
      const json& sheet = book["sheets"][s];
      const bool last = s + 1 == c.sheetRows.size();
      for (int r = 1; r <= c.blocks; ++r) {
        SCOPED_TRACE("sheet " + std::to_string(s) + " row " + std::to_string(r));
        EXPECT_EQ(Cell(sheet, r, 8), "%MOLDNO");
        if (r <= c.sheetRows[s]) {
          ++listed;
          EXPECT_EQ(Cell(sheet, r, 1), "E" + std::string(listed + 1 < 10 ? "0" : "") + std::to_string(listed + 1));
          EXPECT_EQ(Cell(sheet, r, 3), "흑연");
        } else {
          // Beyond the 15th block of a full page the placeholders stay; the last page's go.
          EXPECT_EQ(Cell(sheet, r, 1), last ? "" : "%PARTNO");
          EXPECT_EQ(Cell(sheet, r, 7), last ? "" : "%FINISHNUM");
        }
      }
      EXPECT_TRUE(sheet["pictures"].empty());
    }
  }
}

TEST_F(FixedListTest, OnlyAPictureCellMovesTheLayersAndTheView) {
  Electrodes(3);
  const std::vector<ElecInfo> elecs = Recognize();
  ASSERT_EQ(elecs.size(), 3u);
  svxMatrix last;
  Fn<DirViewFn>("GetDirViewMatrix")(elecs.back().dir, &last);
  const std::string product = Product("ElecPartList.xlsx").string();
  const std::string plain = (tmp / "plain.xlsx").string();
  fs::copy_file(product, tmp / "product.xlsx");
  PackTemplate("ElecPartList.xlsx", TextBlocks(15));
  fs::rename(product, plain);
  fs::rename(tmp / "product.xlsx", product);
  for (const bool picture : {false, true}) {
    SCOPED_TRACE(picture ? "with %ISOVIEW" : "without %ISOVIEW");
    ASSERT_EQ(cvxLayerActivate("1"), 0);
    for (const char* layer : {"1", "2", "3", "4"}) ASSERT_EQ(cvxLayerStateSet(layer, 1, -1), 0);
    ASSERT_EQ(cvxViewStd(VX_VIEW_FRONT, 250.0), 0);
    const DisplayState before = DisplayState::Note();
    const fs::path out = tmp / (picture ? "with.xlsx" : "without.xlsx");
    Fn<WriteFn>("WritePartListBookFixed")(elecs, (picture ? product : plain).c_str(), out.c_str());
    const DisplayState after = DisplayState::Note();
    // The writer keeps only the active layer on; a picture shows its electrode's layer alone.
    const std::string shown = picture ? elecs.back().layer : "1";
    EXPECT_EQ(after.active, shown);
    for (const char* layer : {"1", "2", "3", "4"}) EXPECT_EQ(LayerOn(layer), layer == shown) << layer;
    EXPECT_EQ(after.blanked.empty(), !picture);
    // The last picture was taken looking along the electrode's own direction frame.
    const svxMatrix& view = picture ? last : before.view;
    for (int r = 0; r < 3; ++r)
      for (int k = 0; k < 3; ++k) EXPECT_NEAR(after.view.xx[r][k], view.xx[r][k], 1e-9) << r << k;
    EXPECT_EQ(Read(out)["sheets"][0]["pictures"].size(), picture ? 3u : 0u);
    EXPECT_FALSE(fs::exists(driveC / "temp" / "isoView.bmp"));
  }
}

TEST_F(FixedListTest, PicturesThatCannotBeTakenLeaveTheTextsAndEmptyTheirCells) {
  Electrodes(2);
  // A file where the pictures' folder should be: no capture can be written.
  std::ofstream(driveC / "temp") << "x";
  EXPECT_EQ(Run("ElecPartList"), 0);
  EXPECT_TRUE(Boxes().empty());
  const json sheet = Read(Output("partList"))["sheets"][0];
  EXPECT_TRUE(sheet["pictures"].empty());
  EXPECT_EQ(Cell(sheet, BlockRow(0) + 8, 2), "E02");
  EXPECT_EQ(Cell(sheet, BlockRow(1) + 8, BlockCol(1) + 1), "E03");
  // Each electrode tried every picture cell; the last call emptied them all.
  for (int k = 0; k < 15; ++k) EXPECT_EQ(Cell(sheet, BlockRow(k) + 2, BlockCol(k)), "") << k;
}

// Each picture is taken in the proportion of the template's picture area, 1280 pixels on its
// longer side, and fills the area 3 points in from its top left, 5 less each way: the product's
// wide block and a tall area of another template.
TEST_F(FixedListTest, PartListPicturesAreTakenInTheProportionOfTheirAreaAndFillIt) {
  // Columns A:B of 10 characters (52.5 points each), rows 1..20 of 15: 100 x 295 points of room.
  const std::string tall =
      "<?xml version=\"1.0\" encoding=\"UTF-8\" standalone=\"yes\"?>\n<worksheet "
      "xmlns=\"http://schemas.openxmlformats.org/spreadsheetml/2006/main\"><sheetFormatPr defaultRowHeight=\"15\"/>"
      "<cols><col min=\"1\" max=\"2\" width=\"10\" customWidth=\"1\"/></cols><sheetData>"
      "<row r=\"1\"><c r=\"A1\" t=\"inlineStr\"><is><t>%ISOVIEW</t></is></c></row>"
      "<row r=\"21\"><c r=\"A21\" t=\"inlineStr\"><is><t>%PARTNO</t></is></c></row>"
      "</sheetData><mergeCells count=\"1\"><mergeCell ref=\"A1:B20\"/></mergeCells></worksheet>";
  const struct {
    const char* name;
    std::string sheet;  // empty: the product template as it is
    std::pair<uint32_t, uint32_t> image;
  } cases[] = {{"product block", "", {1280, 555}}, {"tall area", tall, {434, 1280}}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    FreshPart(2, "partList");
    if (!c.sheet.empty()) {
      xlsxtest::Parts parts = xlsxtest::FolderParts(fs::path(VEMRA_SOURCE_DIR) / "product/Vemra/db/ElecPartList.xlsx.d");
      parts["xl/worksheets/sheet1.xml"] = c.sheet;
      xlsxtest::Zip(Product("ElecPartList.xlsx"), parts);
    }
    EXPECT_EQ(Run("ElecPartList"), 0);
    EXPECT_TRUE(Boxes().empty());
    const json sheet = Read(Output("partList"))["sheets"][0];
    ASSERT_EQ(sheet["pictures"].size(), c.sheet.empty() ? 2u : 1u);
    ExpectPicturesFillTheirAreas(sheet, Output("partList"), 3, 5);
    for (const json& pic : sheet["pictures"]) {
      const auto png = xlsxtest::ZipEntry(Output("partList"), pic["image"].get<std::string>());
      ASSERT_TRUE(png.has_value());
      EXPECT_EQ(xlsxtest::PngSize(*png), c.image);
    }
  }
}

// --- Purchase order -------------------------------------------------------------------------

TEST_F(FixedListTest, PurchaseOrderHasTwentyFiveRowsASheetNumberedFromOneOnEach) {
  for (int n : {25, 26}) {
    SCOPED_TRACE(n);
    const std::vector<ElecInfo> elecs = FreshPart(n, "purchaseOrder");
    ASSERT_EQ(elecs.size(), static_cast<size_t>(n));
    const DisplayState before = DisplayState::Note();
    EXPECT_EQ(Run("ElecOrderList"), 0);
    ExpectSameDisplay(DisplayState::Note(), before);
    EXPECT_FALSE(LogHas("progress:")) << "the order list shows no progress";
    const json book = Read(Output("purchaseOrder"));
    ASSERT_EQ(book["sheets"].size(), n == 25 ? 1u : 2u);
    for (size_t s = 0; s < book["sheets"].size(); ++s) {
      SCOPED_TRACE(s);
      const json& sheet = book["sheets"][s];
      EXPECT_EQ(Cell(sheet, "B3"), xlsxtest::Today());
      EXPECT_EQ(Cell(sheet, "E3"), "%MOLDNO");
      EXPECT_EQ(Cell(sheet, "H3"), "%COMPANY");
      EXPECT_EQ(Cell(sheet, "C6"), "%MOLDNAME");
      const int rows = s == 0 ? 25 : 1;
      for (int j = 0; j < 25; ++j) {
        const int r = 6 + j;
        if (j >= rows) {
          EXPECT_EQ(Cell(sheet, r, 1), "") << r;
          continue;
        }
        const ElecInfo& e = elecs[s * 25 + j];
        EXPECT_EQ(Cell(sheet, r, 1), std::to_string(j + 1));
        EXPECT_EQ(Cell(sheet, r, 2), e.name);
        for (int k = 0; k < 3; ++k) {
          char size[64];
          snprintf(size, sizeof size, "%f", e.stockSize[k]);
          EXPECT_EQ(Cell(sheet, r, 4 + k), size);
        }
        EXPECT_EQ(Cell(sheet, r, 7), "");
        EXPECT_EQ(Cell(sheet, r, 8), "1");
        EXPECT_EQ(Cell(sheet, r, 9), "1");
      }
    }
    EXPECT_EQ(Cell(book["sheets"][0], "B6"), "E02");
    if (n == 26) EXPECT_EQ(Cell(book["sheets"][1], "B6"), "E27");
  }
}

TEST_F(FixedListTest, PurchaseOrderSizesHaveSixDecimalsAndColumnsWriteOverTheCellsBelow) {
  Core();
  // A 40 x 40 plate on a stem, 20 high: its blank is 40 x 40 x 20.
  const int plate = United({0, 0, -5}, {40, 40, 0}, {10, 10, -20}, {30, 30, -5});
  OnLayer("2", {plate});
  PlateDown("3", 100);
  SaveMold("core.o7");
  const std::vector<ElecInfo> elecs = Recognize();
  ASSERT_EQ(elecs.size(), 2u);
  ASSERT_EQ(elecs[0].stockSize[0], 40.0);
  PackTemplate("ElecMaterial.xlsx", {{"%DATE", "%DATE", "%X"},
                                     {"%NAME", "%REMARK", "old"},
                                     {"old", "old", "old"},
                                     {"old", "old", "old"},
                                     {"%NAME", "", ""}});
  EXPECT_EQ(Run("ElecOrderList"), 0);
  const json sheet = Read(Output("purchaseOrder"))["sheets"][0];
  EXPECT_EQ(Cell(sheet, "A1"), xlsxtest::Today());
  EXPECT_EQ(Cell(sheet, "B1"), "%DATE") << "only the first date cell";
  EXPECT_EQ(Cell(sheet, "C1"), "40.000000");
  EXPECT_EQ(Cell(sheet, "C2"), "20.000000");
  EXPECT_EQ(Cell(sheet, "C3"), "old");
  EXPECT_EQ(Cell(sheet, "A2"), "E02");
  EXPECT_EQ(Cell(sheet, "A3"), "E03");
  EXPECT_EQ(Cell(sheet, "A4"), "old");
  EXPECT_EQ(Cell(sheet, "B2"), "");
  EXPECT_EQ(Cell(sheet, "B3"), "");
  EXPECT_EQ(Cell(sheet, "B4"), "old");
  EXPECT_EQ(Cell(sheet, "A5"), "%NAME") << "a second head of the same column keeps its text";
}

// --- Both -----------------------------------------------------------------------------------

// Nothing new is written, so the earlier list stays: an old output goes only under a whole new one.
TEST_F(FixedListTest, WithoutElectrodesTheEarlierListStaysAndTheTimeIsShown) {
  const struct {
    const char* command;
    const char* suffix;
  } commands[] = {{"ElecPartList", "partList"}, {"ElecOrderList", "purchaseOrder"}};
  for (const bool workpiece : {false, true}) {
    if (workpiece) Core();
    SaveMold("core.o7");
    for (const auto& c : commands) {
      SCOPED_TRACE(std::string(c.command) + (workpiece ? " workpiece only" : " no shape"));
      xlsxtest::WriteFile(Output(c.suffix), "an earlier list");
      EXPECT_EQ(Run(c.command), 0);
      EXPECT_EQ(xlsxtest::ReadFile(Output(c.suffix)), "an earlier list");
      EXPECT_TRUE(Boxes().empty());
      EXPECT_EQ(MessageLine().rfind("총 ", 0), 0u) << MessageLine();
      EXPECT_NE(MessageLine().find("초"), std::string::npos);
      EXPECT_EQ(Count("reports: errors off"), Count("reports: errors on"));
    }
  }
}

TEST_F(FixedListTest, RefusalsEndBeforeAnythingChanges) {
  Electrodes(2);
  const struct {
    const char* command;
    const char* suffix;
    const char* product;
  } commands[] = {{"ElecPartList", "partList", "ElecPartList.xlsx"},
                  {"ElecOrderList", "purchaseOrder", "ElecMaterial.xlsx"}};
  for (const auto& c : commands) {
    SCOPED_TRACE(c.command);
    const DisplayState before = DisplayState::Note();
    // Excel does not start.
    setenv("OSTREL_EXCEL_FAIL", "1", 1);
    EXPECT_EQ(Run(c.command), 0);
    unsetenv("OSTREL_EXCEL_FAIL");
    ASSERT_EQ(Boxes().size(), 1u);
    EXPECT_NE(Boxes()[0].find("Couldn't start Excel."), std::string::npos) << Boxes()[0];
    EXPECT_EQ(Count("reports: errors off"), 0);
    // The template is gone.
    const fs::path moved = tmp / c.product;
    fs::rename(Product(c.product), moved);
    EXPECT_EQ(Run(c.command), 0);
    ASSERT_EQ(Boxes().size(), 1u);
    EXPECT_NE(Boxes()[0].find(Product(c.product).filename().string() + " is not exist!!"), std::string::npos)
        << Boxes()[0];
    fs::rename(moved, Product(c.product));
    EXPECT_FALSE(fs::exists(Output(c.suffix)));
    EXPECT_EQ(Count("reports: errors off"), 0);
    // The earlier list is still open in Excel.
    EXPECT_EQ(Run(c.command), 0);
    ASSERT_TRUE(fs::exists(Output(c.suffix)));
    const auto written = fs::last_write_time(Output(c.suffix));
    EXPECT_EQ(Run(c.command), 0);
    EXPECT_TRUE(LogHas("response: (mode 1) The file is running."));
    EXPECT_EQ(Count("reports: errors off"), 0);
    EXPECT_EQ(fs::last_write_time(Output(c.suffix)), written);
    ExpectSameDisplay(DisplayState::Note(), before);
  }
}

// A full disk (here a file-size limit) while the new list is saved: the earlier list stays as it
// was, the user is told, and no temporary file is left beside it.
TEST_F(FixedListTest, AListThatCannotBeSavedWholeKeepsTheEarlierOne) {
  Electrodes(2);
  const struct {
    const char* command;
    const char* suffix;
  } commands[] = {{"ElecPartList", "partList"}, {"ElecOrderList", "purchaseOrder"}};
  for (const auto& c : commands) {
    SCOPED_TRACE(c.command);
    xlsxtest::WriteFile(Output(c.suffix), "an earlier list");
    // Pictures small enough to pass under the limit, so that the workbook's save meets it.
    test_registry::PutText(HKEY_CURRENT_USER, "SOFTWARE\\VEMRA\\Elec", "CaptureWidth", "16");
    test_registry::PutText(HKEY_CURRENT_USER, "SOFTWARE\\VEMRA\\Elec", "CaptureHeight", "12");
    const std::string told = child_run::InChild([&] {
      rlimit small{3 * 1024, 3 * 1024};
      setrlimit(RLIMIT_FSIZE, &small);
      Run(c.command);
      std::string text;
      for (const std::string& line : Log()) text += line + "\n";
      return text;
    });
    ASSERT_NE(told, "<died>");
    EXPECT_NE(told.find("cannot be saved"), std::string::npos) << told;
    EXPECT_EQ(xlsxtest::ReadFile(Output(c.suffix)), "an earlier list");
    for (const auto& e : fs::directory_iterator(work / "Sheet"))
      EXPECT_TRUE(e.path() == Output(c.suffix) || e.path().filename().string().find("tmp") == std::string::npos)
          << e.path() << " is left";
  }
}

TEST_F(FixedListTest, TheTestSettingDecidesWhetherTheHostIsQuietAndIsStoredWhenMissing) {
  Electrodes(1);
  const struct {
    const char* label;
    int stored;  // -100: no value
    int quietTurns;
    const char* after;
  } cases[] = {{"missing", -100, 1, "dword:0"}, {"negative", -3, 1, "dword:0"}, {"zero", 0, 1, "dword:0"},
               {"set", 1, 0, "dword:1"}};
  for (const char* command : {"ElecPartList", "ElecOrderList"}) {
    for (const auto& c : cases) {
      SCOPED_TRACE(std::string(command) + " " + c.label);
      Fn<void (*)()>("ExcelCloseAll")();
      HKEY key = nullptr;
      if (RegOpenKeyExA(HKEY_CURRENT_USER, kElecKey, 0, KEY_ALL_ACCESS, &key) == ERROR_SUCCESS) {
        RegDeleteValueA(key, "gTest");
        RegCloseKey(key);
      }
      if (c.stored != -100) test_registry::PutDword(HKEY_CURRENT_USER, kElecKey, "gTest", static_cast<DWORD>(c.stored));
      EXPECT_EQ(Run(command), 0);
      EXPECT_EQ(Count("reports: errors off"), c.quietTurns);
      EXPECT_EQ(Count("reports: errors on"), c.quietTurns);
      EXPECT_EQ(test_registry::Stored(HKEY_CURRENT_USER, kElecKey, "gTest"), c.after);
    }
  }
}

}  // namespace

// --- On paper ---------------------------------------------------------------------------------

// The product templates' documents as a spreadsheet program loads and prints them (one run for
// all four): the electrode sheet one page an electrode, the placement sheet and the purchase
// order one page, the part list's blocks whole, two rows of blocks a page.
TEST_F(FixedListTest, ProductWorkbooksOpenInASpreadsheetProgramAndPrintWhole) {
  ASSERT_FALSE(xlsxtest::SpreadsheetProgram().empty()) << "no spreadsheet program: scripts/install-deps.sh installs it";
  std::vector<ElecInfo> pieces;
  FreshPart(3, "partList");
  std::vector<ElecInfo> elecs = Recognize(&pieces);
  ASSERT_EQ(elecs.size(), 3u);
  ASSERT_EQ(pieces.size(), 1u);
  using SheetFn = int (*)(ElecInfo&, std::vector<ElecInfo>&, const char*, const char*);
  using PlacementFn = void (*)(const ElecInfo*, const std::vector<ElecInfo>&, const char*, const char*);
  EXPECT_EQ(Run("ElecPartList"), 0);
  EXPECT_EQ(Run("ElecOrderList"), 0);
  const fs::path sheet = work / "Sheet" / "core_sheet.xlsx", place = work / "Sheet" / "core_placement.xlsx";
  Fn<SheetFn>("CreateElecSheet")(pieces[0], elecs, Product("ElecSheet.xlsx").c_str(), sheet.c_str());
  Fn<PlacementFn>("CreatePlacementSheet")(&pieces[0], elecs, Product("ElecPlacement.xlsx").c_str(), place.c_str());
  const struct {
    fs::path book;
    int pages;
  } cases[] = {{sheet, 3}, {place, 1}, {Output("partList"), 3}, {Output("purchaseOrder"), 1}};
  std::vector<fs::path> books;
  for (const auto& c : cases) books.push_back(c.book);
  const std::vector<fs::path> pdfs = xlsxtest::ConvertWithSpreadsheetProgram(books, "pdf", tmp / "office");
  for (size_t i = 0; i < std::size(cases); ++i) {
    SCOPED_TRACE(cases[i].book.filename().string());
    ASSERT_FALSE(pdfs[i].empty()) << "the spreadsheet program could not load it";
    EXPECT_EQ(xlsxtest::PdfPages(pdfs[i]), cases[i].pages);
  }
}
