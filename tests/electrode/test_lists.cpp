// The order list and part list workbooks, written from the product's templates on electrodes of
// a saved part and read back with the independent reader.
#include <png.h>
#include <sys/stat.h>

#include <cmath>
#include <cstdlib>
#include <ctime>
#include <fstream>
#include <optional>
#include <string>
#include <vector>

#include "../excel/xlsx_files.h"
#include "RegistryValues.h"
#include "test_display_support.h"
#include "test_export_support.h"

namespace {

namespace fs = std::filesystem;
using json = nlohmann::json;

using CommandFn = int (*)();
using WriteFn = int (*)(std::vector<ElecInfo>, const char*, const char*);
using ListFn = void (*)(std::vector<ElecInfo>&, bool, bool);
using CollectFn = int (*)(int, int**);

// Registry key under HKEY_CURRENT_USER where the tests put the "OrderTemplate" and "PartTemplate"
// paths that the two commands then read.
const char kElecKey[] = "SOFTWARE\\VEMRA\\Elec";


std::string Cell(const json& sheet, const std::string& address) { return xlsxtest::CellText(sheet, address); }

// Each test builds electrodes, saves the part, runs a plugin function by its exported name and
// reads the written workbook back from disk. The host's log is the second witness: message boxes,
// responses and the "errors off" and "errors on" turns are counted there, so a test that runs a
// command twice clears the log or allows for the earlier lines.
class ListTest : public ExportFixture {
 protected:
  void SetUp() override {
    ExportFixture::SetUp();
    SetMold("M-100", "Cover", "Vemra Tools");
  }
  void TearDown() override {
    // Workbooks stay open after a command, and an open output refuses the next run, so they are
    // closed while the base fixture's session still exists.
    Fn<void (*)()>("ExcelCloseAll")();
    ExportFixture::TearDown();
  }
  // Sets the three part items that the templates' mold number, mold name and company cells are
  // filled from. Text too long for the item's buffer is cut by snprintf. A failed ASSERT here
  // leaves this function only; the calling test runs on.
  static void SetMold(const std::string& no, const std::string& name, const std::string& company) {
    for (auto [item, text] : {std::pair{"moldNo", no}, {"moldName", name}, {"company", company}}) {
      svxAtItem it{};
      snprintf(it.name, sizeof it.name, "%s", item);
      snprintf(it.text, sizeof it.text, "%s", text.c_str());
      ASSERT_EQ(cvxPartAtItemSet(0, &it), 0);
    }
  }
  // n electrodes E01.. on layer "E", 20 x 20 x 10 blocks in a row, with counts and a remark.
  std::vector<int> Electrodes(int n, const std::string& layer = "E") {
    std::vector<int> ids;
    for (int i = 0; i < n; ++i) {
      // Blocks are 20 wide at a pitch of 30, so neighbours stay 10 apart. Each call starts again
      // at x = 0 and at E01, so a second call in the same session would put its blocks on top of
      // the first ones.
      const double x = 30.0 * i;
      const int body = BoxOn(layer, {x, 0, 0}, {x + 20, 20, 10});
      char name[16];
      snprintf(name, sizeof name, "E%02d", i + 1);
      // The reference point is the middle of the block's bottom face.
      MakeElectrode(body, name, 2, {x + 10, 10, 0});
      // The two counts differ on purpose: roughing and finishing numbers swapped between their
      // columns would show as 1 and 2 instead of 2 and 1.
      SetItem(body, "roughNum", VX_ITEM_INT, 2);
      SetItem(body, "finishNum", VX_ITEM_INT, 1);
      SetItem(body, "material", VX_ITEM_TEXT, 0, "Cu");
      ids.push_back(body);
    }
    return ids;
  }
  std::vector<ElecInfo> Records() {
    std::vector<ElecInfo> list;
    Fn<ListFn>("GetElecInfoList")(list, false, false);
    return list;
  }
  // The "core" in the name comes from the part file the tests save as core.o7, so a test must call
  // SaveMold with that name before it looks here.
  fs::path Output(const char* suffix) const { return work / "Sheet" / (std::string("core_") + suffix + ".xlsx"); }
  json Read(const fs::path& p) {
    // The reader reports a failure as an "error" key. The check is an EXPECT because ASSERT cannot
    // be used in a function that returns a value; the caller gets the JSON either way.
    json j = xlsxtest::ReadBack(p);
    EXPECT_FALSE(j.contains("error")) << j.dump();
    return j;
  }
  std::vector<std::string> Boxes() const {
    // The "msgbox: " prefix stays on each line, so an expected text may include it.
    std::vector<std::string> out;
    for (const auto& l : Log())
      if (l.rfind("msgbox: ", 0) == 0) out.push_back(l);
    return out;
  }
  int ReportTurns(const std::string& turn) const {
    int n = 0;
    // Adds one for each log line that equals the turn exactly. Equal counts of "errors off" and
    // "errors on" mean that a command put Excel's error reports back.
    for (const auto& l : Log()) n += l == "reports: " + turn;
    return n;
  }
  // A template whose only sheet holds the cells given (row, column, text), packed from the
  // product template's other parts.
  fs::path CustomTemplate(const std::vector<std::tuple<int, int, std::string>>& cells) {
    // Content types, styles and relationships come from the unpacked product template; just the
    // sheet, the shared strings and the workbook part are replaced below.
    xlsxtest::Parts parts = xlsxtest::FolderParts(fs::path(VEMRA_SOURCE_DIR) / "product/Vemra/db/ElecMaterial.xlsx.d");
    std::string rows, sst;
    int k = 0;
    for (const auto& [r, c, t] : cells) {
      std::string col;
      // Column letters count from 1 with no zero digit, hence the x - 1 in both places. For 27: 26
      // % 26 gives A, then x = 26 / 26 = 1 gives A again, so "AA"; 28 gives B, then A, so "AB".
      for (int x = c; x > 0; x = (x - 1) / 26) col.insert(col.begin(), static_cast<char>('A' + (x - 1) % 26));
      // The cell stores an index into the shared strings, so the row and its string must be
      // appended in the same pass. The text goes in unescaped and must not hold & or <.
      rows += "<row r=\"" + std::to_string(r) + "\"><c r=\"" + col + std::to_string(r) + "\" t=\"s\"><v>" +
              std::to_string(k++) + "</v></c></row>";
      sst += "<si><t>" + t + "</t></si>";
    }
    parts["xl/worksheets/sheet1.xml"] =
        "<?xml version=\"1.0\" encoding=\"UTF-8\" standalone=\"yes\"?>\n<worksheet "
        "xmlns=\"http://schemas.openxmlformats.org/spreadsheetml/2006/main\"><sheetData>" + rows +
        "</sheetData></worksheet>";
    parts["xl/sharedStrings.xml"] =
        "<?xml version=\"1.0\" encoding=\"UTF-8\" standalone=\"yes\"?>\n<sst "
        "xmlns=\"http://schemas.openxmlformats.org/spreadsheetml/2006/main\">" + sst + "</sst>";
    // The sheet's rId1 has to match an id in the relationships part taken over from the product
    // template.
    parts["xl/workbook.xml"] =
        "<?xml version=\"1.0\" encoding=\"UTF-8\" standalone=\"yes\"?>\n<workbook "
        "xmlns=\"http://schemas.openxmlformats.org/spreadsheetml/2006/main\" "
        "xmlns:r=\"http://schemas.openxmlformats.org/officeDocument/2006/relationships\"><sheets><sheet "
        "name=\"Order\" sheetId=\"1\" r:id=\"rId1\"/></sheets></workbook>";
    const fs::path out = tmp / "custom.xlsx";
    xlsxtest::Zip(out, parts);
    return out;
  }
};

// A sheet has room for rows 6 to 30. With 25 electrodes the last one lands in row 30 of a single
// sheet; the 26th goes to row 6 of a second sheet, where numbering restarts at 1 and the header is
// filled again.
TEST_F(ListTest, OrderListFillsTwentyFiveRowsASheetAndNumbersEachSheetFromOne) {
  for (int n : {25, 26}) {
    SCOPED_TRACE(n);
    // A fresh session keeps the first pass's 25 blocks out of the second pass; the plugin and the
    // mold items must then be set up again.
    ostrel::ResetSession(installDir.string());
    LoadPlugin("KV_ElecUtil");
    SetMold("M-100", "Cover", "Vemra Tools");
    Electrodes(n);
    SaveMold("core.o7");
    const std::vector<ElecInfo> records = Records();
    ASSERT_EQ(records.size(), static_cast<size_t>(n));
    // With the earlier output closed and removed, the workbook read below can only come from this
    // pass.
    Fn<void (*)()>("ExcelCloseAll")();
    fs::remove(Output("orderList"));
    EXPECT_EQ(Fn<CommandFn>("CreateOrderList")(), 0);
    json book = Read(Output("orderList"));
    ASSERT_EQ(book["sheets"].size(), n == 25 ? 1u : 2u);
    const json& first = book["sheets"][0];
    EXPECT_EQ(Cell(first, "B3"), xlsxtest::Today());
    EXPECT_EQ(Cell(first, "E3"), "M-100");
    EXPECT_EQ(Cell(first, "H3"), "Vemra Tools");
    EXPECT_EQ(Cell(first, "A6"), "1");
    EXPECT_EQ(Cell(first, "A30"), "25");
    EXPECT_EQ(Cell(first, "B6"), records[0].name);
    EXPECT_EQ(Cell(first, "C30"), "Cover");
    char x[64];
    // Sizes are written with six decimals, as "%f" prints them, so the expected text is built the
    // same way from the record.
    snprintf(x, sizeof x, "%f", records[0].stockSize[0]);
    EXPECT_EQ(Cell(first, "D6"), x);
    EXPECT_EQ(Cell(first, "H6"), "2");
    EXPECT_EQ(Cell(first, "I6"), "1");
    if (n == 26) {
      const json& second = book["sheets"][1];
      EXPECT_EQ(Cell(second, "A6"), "1");
      EXPECT_EQ(Cell(second, "B6"), "E26");
      EXPECT_EQ(Cell(second, "A7"), "");
      EXPECT_EQ(Cell(second, "E3"), "M-100");
    }
    EXPECT_TRUE(MessageLine().rfind("총 ", 0) == 0) << MessageLine();
    EXPECT_EQ(ReportTurns("errors off"), 1);
    EXPECT_EQ(ReportTurns("errors on"), 1);
  }
}

// Records are handed straight to the writer, so remarks, jigs and stock sizes can be combined
// freely. A jig puts the reference offsets before the remark, joined by a comma; with an empty
// remark the offsets stand alone, without a trailing comma.
TEST_F(ListTest, RemarksJoinTheReferenceOffsetsOfAJigAndKeepPercentAndLongTexts) {
  SaveMold("core.o7");
  const double stock[3] = {25, 14, 40};
  auto record = [&](const char* name, const std::string& remark, bool jig) {
    ElecInfo e;
    e.name = name;
    e.bodyIds = {Box({0, 0, -30}, {20, 10, 0})};
    if (jig) e.jigIds = {Box({500, 500, 500}, {510, 510, 510})};
    e.dir = 1;
    // The position is the middle of the 20 x 10 body. The offsets expected for records with a jig,
    // (12.5, 7), are half of the 25 x 14 stock.
    e.pos[0] = 10, e.pos[1] = 5;
    for (int i = 0; i < 3; ++i) e.stockSize[i] = stock[i];
    e.remark = remark;
    return e;
  };
  const std::string longText(255, 'r');
  std::vector<ElecInfo> records = {record("A", "spare", false), record("B", "spare", true), record("C", "", true),
                                   record("D", "100% %s %d", false), record("E", longText, false)};
  const fs::path out = tmp / "remarks.xlsx";
  // The values look like a template token and like printf formats. They must arrive unchanged,
  // which fails if filled text is searched for tokens again or passed on as a format string.
  SetMold("%MOLDNO %d", std::string(255, 'm'), "100%");
  ASSERT_EQ(Fn<WriteFn>("WriteOrderListBook")(records, (installDir / "Vemra/db/ElecMaterial.xlsx").c_str(), out.c_str()), 0);
  json sheet = Read(out)["sheets"][0];
  EXPECT_EQ(Cell(sheet, "G6"), "spare");
  EXPECT_EQ(Cell(sheet, "G7"), "(12.5, 7), spare");
  EXPECT_EQ(Cell(sheet, "G8"), "(12.5, 7)");
  EXPECT_EQ(Cell(sheet, "G9"), "100% %s %d");
  EXPECT_EQ(Cell(sheet, "G10"), longText);
  EXPECT_EQ(Cell(sheet, "E3"), "%MOLDNO %d");
  EXPECT_EQ(Cell(sheet, "C6"), std::string(255, 'm'));
  EXPECT_EQ(Cell(sheet, "H3"), "100%");
  EXPECT_EQ(Cell(sheet, "D6"), "25.000000");
  EXPECT_EQ(Cell(sheet, "F6"), "40.000000");
}

TEST_F(ListTest, CellsAreAddressedByTheirTrueRowAndColumn) {
  Electrodes(2);
  SaveMold("core.o7");
  // Columns 27 and 28 are the first with two letters, AA and AB. The single %NAME cell in B2 must
  // grow downwards over both electrodes, into B3, which the template does not have.
  const fs::path tpl = CustomTemplate({{2, 2, "%NAME"}, {2, 3, "%NAME"}, {3, 27, "%MOLDNO"}, {4, 28, "%MOLDNO"}, {5, 2, "kept"}});
  test_registry::PutText(HKEY_CURRENT_USER, kElecKey, "OrderTemplate", tpl.string());
  EXPECT_EQ(Fn<CommandFn>("CreateOrderList")(), 0);
  json sheet = Read(Output("orderList"))["sheets"][0];
  EXPECT_EQ(Cell(sheet, "B2"), "E01");
  EXPECT_EQ(Cell(sheet, "B3"), "E02");
  EXPECT_EQ(Cell(sheet, "C2"), "%NAME");  // a second column of the same kind keeps its text
  EXPECT_EQ(Cell(sheet, "AA3"), "M-100");
  EXPECT_EQ(Cell(sheet, "AB4"), "M-100");
  EXPECT_EQ(Cell(sheet, "A1"), "");
  // AA3 holds the mold number; an address cut to one letter would have put it here.
  EXPECT_EQ(Cell(sheet, "A3"), "");
  EXPECT_EQ(Cell(sheet, "B5"), "kept");
}

TEST_F(ListTest, ASecondRunReplacesTheOutputUnlessItIsOpen) {
  Electrodes(1);
  SaveMold("core.o7");
  EXPECT_EQ(Fn<CommandFn>("CreateOrderList")(), 0);
  ASSERT_TRUE(fs::exists(Output("orderList")));
  // Excel still shows the first output.
  SetMold("M-200", "Cover", "Vemra Tools");
  // Clears the first run's lines, so that the zero "errors off" turns below belong to the refused
  // run alone.
  ostrel::ClearLog();
  EXPECT_EQ(Fn<CommandFn>("CreateOrderList")(), 0);
  EXPECT_TRUE(LogHas("response: (mode 1) The output workbook is open in another program."));
  // The mold number tells which run wrote the file: M-100 is still the first run's, M-200 can only
  // come from a later one.
  EXPECT_EQ(Cell(Read(Output("orderList"))["sheets"][0], "E3"), "M-100");
  EXPECT_EQ(ReportTurns("errors off"), 0);
  // Closed by its user, it is replaced.
  Fn<void (*)()>("ExcelCloseAll")();
  EXPECT_EQ(Fn<CommandFn>("CreateOrderList")(), 0);
  EXPECT_EQ(Cell(Read(Output("orderList"))["sheets"][0], "E3"), "M-200");
}

TEST_F(ListTest, BadTemplatesAndFoldersWriteNothing) {
  Electrodes(1);
  SaveMold("core.o7");
  // The temporary stream is destroyed at the end of the statement, so the text is flushed and the
  // file closed before a command opens it.
  std::ofstream(tmp / "text.xlsx") << "not a workbook";
  // Each box text is searched for within the message. In the empty case the two spaces after
  // "Error:" are where the path would stand.
  const struct {
    const char* label;
    std::string path;
    bool sheetFile;
    std::string box;
  } cases[] = {
      {"empty", "", false, "msgbox: Error:  is not exist!!"},
      {"missing", (tmp / "none.xlsx").string(), false, "is not exist!!"},
      {"not_a_workbook", (tmp / "text.xlsx").string(), false, "is not a workbook."},
      {"sheet_is_a_file", (installDir / "Vemra/db/ElecMaterial.xlsx").string(), true, "cannot be made."},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.label);
    fs::remove_all(work / "Sheet");
    // A plain file named Sheet makes it impossible to create the output folder of that name.
    if (c.sheetFile) std::ofstream(work / "Sheet") << "x";
    test_registry::PutText(HKEY_CURRENT_USER, kElecKey, "OrderTemplate", c.path);
    test_registry::PutText(HKEY_CURRENT_USER, kElecKey, "PartTemplate", c.path);
    for (const char* command : {"CreateOrderList", "CreatePartList"}) {
      ostrel::ClearLog();
      const std::vector<int> shapes = Shapes();
      EXPECT_EQ(Fn<CommandFn>(command)(), 0);
      const std::vector<std::string> boxes = Boxes();
      ASSERT_EQ(boxes.size(), 1u) << command;
      EXPECT_NE(boxes[0].find(c.box), std::string::npos) << boxes[0];
      EXPECT_FALSE(fs::exists(Output("orderList")) || fs::exists(Output("partList")));
      EXPECT_EQ(Shapes(), shapes);
      // The cases stop at different stages, so just the balance is required here, not a fixed
      // number of turns.
      EXPECT_EQ(ReportTurns("errors off"), ReportTurns("errors on"));
    }
    fs::remove_all(work / "Sheet");
  }
}

// Adds the display to what is checked: a test notes its state before the command and compares it
// afterwards, because taking the pictures changes what is shown.
class PartListTest : public ListTest {
 protected:
  using Noted = DisplayState;
  static Noted Note() { return DisplayState::Note(); }
  static void ExpectSame(const Noted& a, const Noted& b) { ExpectSameDisplay(a, b); }
  // The part around the electrodes: a core on layer 1 shown, a user's line blanked, a point and
  // a datum-free layer "Off" switched off, the view turned, the active layer "1".
  void Surroundings() {
    // The blanked line, the layer switched off, the turned view and the toggled triad each give
    // the comparison something that an incomplete restore would get wrong.
    Core();
    int line = 0;
    svxPoint a{0, 0, 50}, b{10, 0, 50};
    ASSERT_EQ(cvxPartLine2pt(&a, &b, &line), 0);
    ASSERT_EQ(cvxEntBlank(0, 1, &line), 0);
    Point({5, 5, 60});
    BoxOn("Off", {300, 300, 0}, {310, 310, 10});
    ASSERT_EQ(cvxLayerStateSet("Off", 0, -1), 0);
    ASSERT_EQ(cvxLayerActivate("1"), 0);
    ASSERT_EQ(cvxViewStd(VX_VIEW_FRONT, 250.0), 0);
    ostrel::ToggleTriad(VX_TRIAD_COMPASS);
  }
};

TEST_F(PartListTest, SevenElectrodesFillSevenBlocksAndTheDisplayComesBack) {
  Surroundings();
  Electrodes(4, "E");
  Electrodes(0);
  for (int i = 0; i < 3; ++i) {
    const double x = 30.0 * i;
    const int body = BoxOn("F", {x, 100, 0}, {x + 20, 120, 10});
    // The jig stands on the body's top face, 5 in from each side.
    const int jig = BoxOn("F", {x + 5, 105, 10}, {x + 15, 115, 30});
    char name[16];
    snprintf(name, sizeof name, "F%02d", i + 1);
    MakeElectrode(body, name, 2, {x + 10, 110, 0}, jig);
  }
  SaveMold("core.o7");
  const Noted before = Note();
  EXPECT_EQ(Fn<CommandFn>("CreatePartList")(), 0);
  ExpectSame(Note(), before);
  EXPECT_FALSE(fs::exists(driveC / "temp" / "isoView.bmp"));
  EXPECT_EQ(ReportTurns("errors off"), 1);
  EXPECT_EQ(ReportTurns("errors on"), 1);
  EXPECT_TRUE(LogHas("progress: closed"));

  json book = Read(Output("partList"));
  ASSERT_EQ(book["sheets"].size(), 1u);
  const json& sheet = book["sheets"][0];
  ASSERT_EQ(sheet["pictures"].size(), 7u);
  const std::string today = xlsxtest::Today();
  for (int k = 0; k < 15; ++k) {
    SCOPED_TRACE(k);
    // A sheet holds 15 blocks, three across and five down, each 13 rows by 8 columns. For k = 4, r
    // = 14 and c = 8, so the name at (8, 1) is cell J22.
    const int r = 1 + (k / 3) * 13, c = (k % 3) * 8;
    auto at = [&](int dr, int dc) {
      std::string col(1, static_cast<char>('A' + c + dc));
      return Cell(sheet, col + std::to_string(r + dr));
    };
    EXPECT_EQ(at(0, 1), "M-100");
    EXPECT_EQ(at(0, 4), "Cover");
    EXPECT_EQ(at(1, 1), "Vemra Tools");
    // The date is expected in the seven used blocks and the one after them; later blocks keep the
    // token, while the mold fields above are filled in all 15.
    EXPECT_EQ(at(1, 4), k < 8 ? today : "%DATE");
    EXPECT_EQ(at(2, 0), "");
    if (k < 7) {
      // k = 0 to 3 give E01 to E04, k = 4 to 6 give F01 to F03. The F electrodes were made without
      // material and counts, hence the empty text and the "0" below.
      EXPECT_EQ(at(8, 1), k < 4 ? "E0" + std::to_string(k + 1) : "F0" + std::to_string(k - 3));
      EXPECT_EQ(at(9, 1), k < 4 ? "Cu" : "");
      EXPECT_EQ(at(11, 1), k < 4 ? "2" : "0");
      // The picture fills the block's merged area from 3 points in (PicturesSitInset... below).
      const json& pic = sheet["pictures"][k];
      EXPECT_EQ(pic["from"][0], c);
      // Picture anchors count rows and columns from zero, cell addresses from one: r + 1 is the
      // cell row r + 2, so row 3 in the first block.
      EXPECT_EQ(pic["from"][2], r + 1);
      EXPECT_TRUE(pic["png"].get<bool>());
    } else {
      for (int dr : {8, 9, 10, 11})
        for (int dc : {1, 4}) EXPECT_EQ(at(dr, dc), "");
    }
  }
}

TEST_F(PartListTest, TheSixteenthElectrodeStartsTheFirstCopyAndFailedCapturesLeaveNoPicture) {
  Electrodes(16);
  SaveMold("core.o7");
  // A file where the pictures' folder should be: no capture can be written.
  std::ofstream(driveC / "temp") << "x";
  const Noted before = Note();
  EXPECT_EQ(Fn<CommandFn>("CreatePartList")(), 0);
  ExpectSame(Note(), before);
  json book = Read(Output("partList"));
  ASSERT_EQ(book["sheets"].size(), 2u);
  // E06 is k = 5, so r = 14 and c = 16, name cell R22; E15 is k = 14, so r = 53, name cell R61.
  // E16 starts over at B9 on the copied sheet.
  EXPECT_EQ(Cell(book["sheets"][0], "R22"), "E06");
  EXPECT_EQ(Cell(book["sheets"][0], "R61"), "E15");
  EXPECT_EQ(Cell(book["sheets"][1], "B9"), "E16");
  EXPECT_EQ(Cell(book["sheets"][1], "J9"), "");
  // The picture's cell is emptied even though no picture could be taken.
  EXPECT_EQ(Cell(book["sheets"][1], "A3"), "");
  EXPECT_EQ(book["sheets"][0]["pictures"].size(), 0u);
  EXPECT_EQ(ReportTurns("errors off"), ReportTurns("errors on"));
}

TEST_F(PartListTest, PicturesSitInsetInTheirMergedAreaAndExcelFailingChangesNothing) {
  Electrodes(1);
  SaveMold("core.o7");
  EXPECT_EQ(Fn<CommandFn>("CreatePartList")(), 0);
  json pic = Read(Output("partList"))["sheets"][0]["pictures"][0];
  // Columns A 14, B:C 8, D 14, E:G 6 characters (325.5 points), rows 3..8 of 24 points; less
  // 5 each way that leaves 320.5 x 139. The picture is taken in that proportion and fills it
  // from 3 points in, to within a pixel of the capture's whole pixels.
  EXPECT_NEAR(pic["ext"][0].get<double>(), 320.5 * 12700.0, 2.0);
  EXPECT_NEAR(pic["ext"][1].get<double>(), 139 * 12700.0, 0.75 * 12700.0);
  EXPECT_EQ(pic["from"][0], 0);
  EXPECT_EQ(pic["from"][2], 2);
  EXPECT_NEAR(pic["from"][1].get<double>(), 3 * 12700.0, 2.0);
  EXPECT_NEAR(pic["from"][3].get<double>(), 3 * 12700.0, 0.75 * 12700.0);

  // Left open, the first output would be refused as open before Excel's failure could matter; left
  // on disk, it would hide whether the failing run wrote anything.
  Fn<void (*)()>("ExcelCloseAll")();
  fs::remove(Output("partList"));
  const Noted before = Note();
  setenv("OSTREL_EXCEL_FAIL", "1", 1);
  ostrel::ClearLog();
  EXPECT_EQ(Fn<CommandFn>("CreatePartList")(), 0);
  // The variable holds for the whole process, so it is removed right after the command and later
  // tests start Excel normally.
  unsetenv("OSTREL_EXCEL_FAIL");
  EXPECT_TRUE(LogHas("msgbox: Error: Couldn't start Excel."));
  EXPECT_FALSE(fs::exists(Output("partList")));
  ExpectSame(Note(), before);
}

TEST_F(PartListTest, TheRecordedEntitiesComeInTheirOrderAndBlankedOnesOnlyWhenAsked) {
  // The line is made first, then the shape, then the point; the expected lists rely on that order.
  // Only the shape is blanked, so it drops out when shownOnly is 1.
  const int line = [&] {
    int id = 0;
    svxPoint a{0, 0, 0}, b{1, 0, 0};
    cvxPartLine2pt(&a, &b, &id);
    return id;
  }();
  const int shape = Box({0, 0, 0}, {1, 1, 1});
  const int point = Point({3, 3, 3});
  ASSERT_EQ(cvxEntBlank(0, 1, &shape), 0);
  for (int shownOnly : {0, 1}) {
    int* ids = nullptr;
    const int n = Fn<CollectFn>("CollectVisibleEntities")(shownOnly, &ids);
    std::vector<int> got(ids, ids + n);
    // The array is the caller's to release with the host's own free, after its ids have been
    // copied.
    cvxMemFree(ids);
    EXPECT_EQ(got, shownOnly ? std::vector<int>({line, point}) : std::vector<int>({line, shape, point}));
  }
}

// The pictures as a reader sees them: each shows its electrode and its jig alone, turned by the
// view of the opposite direction, so that electrodes of opposite codes look alike.
TEST_F(PartListTest, EachPictureShowsItsElectrodeAndJigTurnedByTheOppositeView) {
  auto coloured = [&](const svxPoint& a, const svxPoint& b, unsigned char r, unsigned char g, unsigned char bl) {
    const int id = BoxOn("E", a, b);
    EXPECT_EQ(cvxEntRgbSet(id, r, g, bl), 0);
    return id;
  };
  // E02 is E01 turned half about Y: its jig lies below it, towards -X.
  const int body1 = coloured({0, 0, 0}, {40, 20, 10}, 220, 0, 0);
  const int jig1 = coloured({25, 5, 10}, {35, 15, 30}, 0, 0, 220);
  MakeElectrode(body1, "E01", 1, {20, 10, 10}, jig1);
  // From body middle to jig middle E01 measures (10, 0, 15) and E02 (-10, 0, -15), which is what
  // half a turn about Y does. The direction codes, 1 and 2, are opposite too, so the two pictures
  // should match.
  const int body2 = coloured({100, 0, -10}, {140, 20, 0}, 220, 0, 0);
  const int jig2 = coloured({105, 5, -30}, {115, 15, -10}, 0, 0, 220);
  MakeElectrode(body2, "E02", 2, {120, 10, -10}, jig2);
  coloured({0, 50, 0}, {200, 80, 5}, 0, 220, 0);  // the core, on the electrodes' layer
  BoxOn("1", {0, -60, 0}, {200, -30, 5});
  cvxEntRgbSet(Box({0, -120, 0}, {200, -90, 5}), 0, 220, 0);
  SaveMold("core.o7");
  ASSERT_EQ(Fn<CommandFn>("CreatePartList")(), 0);

  const json pictures = Read(Output("partList"))["sheets"][0]["pictures"];
  ASSERT_EQ(pictures.size(), 2u);
  double offset[2][2] = {};
  for (int k = 0; k < 2; ++k) {
    SCOPED_TRACE(k);
    const std::optional<std::string> png = xlsxtest::ZipEntry(Output("partList"), pictures[k]["image"].get<std::string>());
    ASSERT_TRUE(png.has_value());
    png_image image{};
    image.version = PNG_IMAGE_VERSION;
    ASSERT_TRUE(png_image_begin_read_from_memory(&image, png->data(), png->size()));
    // libpng wants the version set before the header is read and the format chosen between the two
    // read calls. The buffer size depends on that format, so it is worked out afterwards.
    image.format = PNG_FORMAT_RGB;
    std::vector<unsigned char> px(PNG_IMAGE_SIZE(image));
    ASSERT_TRUE(png_image_finish_read(&image, nullptr, px.data(), 0, nullptr));
    // 320.5 x 139 points of room, taken 1280 wide.
    EXPECT_EQ(image.width, 1280u);
    EXPECT_EQ(image.height, 555u);
    struct Hue {
      long n = 0;
      double x = 0, y = 0;
    } red, blue, green;
    for (png_uint_32 y = 0; y < image.height; ++y)
      for (png_uint_32 x = 0; x < image.width; ++x) {
        const unsigned char* p = &px[(y * image.width + x) * 3];
        const int r = p[0], g = p[1], b = p[2];
        // A pixel counts as a hue when its channel is above 60 and more than three times each of
        // the others. Shading therefore does not matter: (120, 10, 10) is still red, while white,
        // greys and near black count as nothing.
        Hue* hue = r > 60 && g < r / 3 && b < r / 3   ? &red
                   : b > 60 && r < b / 3 && g < b / 3 ? &blue
                   : g > 60 && r < g / 3 && b < g / 3 ? &green
                                                      : nullptr;
        if (!hue) continue;
        ++hue->n;
        hue->x += x;
        hue->y += y;
      }
    EXPECT_GT(red.n, 10000) << "the electrode fills the picture";
    EXPECT_GT(blue.n, 1000) << "its jig shows";
    EXPECT_EQ(green.n, 0) << "nothing else shows";
    // The EXPECTs above do not stop the test, so this avoids dividing by zero. The offset then
    // stays 0 and the comparison after the loop fails as well.
    if (red.n == 0 || blue.n == 0) continue;
    // Vector from the body's mean pixel to the jig's. Image rows count downwards, so a positive
    // second value means the jig appears below the body.
    offset[k][0] = blue.x / blue.n - red.x / red.n;
    offset[k][1] = blue.y / blue.n - red.y / red.n;
  }
  // The view of the opposite code turns E01 over: its jig shows under its body.
  EXPECT_GT(offset[0][1], 20.0) << offset[0][0] << ", " << offset[0][1];
  for (int axis = 0; axis < 2; ++axis) {
    SCOPED_TRACE(axis);
    // A clear offset on both axes is required first, since the next check's tolerance is a fifth
    // of it. An offset with the wrong sign, as from a mirrored or unturned view, then falls
    // outside.
    EXPECT_GT(std::abs(offset[0][axis]), 20.0) << "the jig lies off the body's middle";
    EXPECT_NEAR(offset[1][axis], offset[0][axis], std::abs(offset[0][axis]) * 0.2);
  }
}

TEST_F(PartListTest, ExcelRefusingTheSaveLeavesNoWorkbookAndRestoresTheDisplay) {
  Surroundings();
  Electrodes(3);
  SaveMold("core.o7");
  // Another program holds the output's name, so that only the save at the end fails.
  fs::create_directories(work / "Sheet");
  // The "~$" name is the lock file Excel keeps beside an open workbook. It must survive the run,
  // and the loop below accepts nothing in the folder but names with that prefix.
  std::ofstream(work / "Sheet" / "~$core_partList.xlsx") << "someone else";
  const Noted before = Note();
  ostrel::ClearLog();
  EXPECT_EQ(Fn<CommandFn>("CreatePartList")(), 0);
  EXPECT_TRUE(LogHas("cannot be saved.")) << "the user is told";
  EXPECT_FALSE(fs::exists(Output("partList")));
  for (const auto& entry : fs::directory_iterator(work / "Sheet"))
    EXPECT_EQ(entry.path().filename().string().rfind("~$", 0), 0u) << entry.path() << " left behind";
  EXPECT_FALSE(fs::exists(driveC / "temp" / "isoView.bmp"));
  ExpectSame(Note(), before);
  // The reports go off once and come back on once even though the save fails in between.
  EXPECT_EQ(ReportTurns("errors off"), 1);
  EXPECT_EQ(ReportTurns("errors on"), 1);
  EXPECT_TRUE(LogHas("progress: closed"));
}

}  // namespace
