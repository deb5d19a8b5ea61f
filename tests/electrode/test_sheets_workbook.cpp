// The workbook filler that every writer uses, driven through a small writer of the test's own
// over a template built here, and read back with openpyxl.
#include <ctime>
#include <string>
#include <vector>

#include "../../electrode/src/sheets/WorkbookFill.h"
#include "../excel/xlsx_files.h"
#include "test_export_support.h"

namespace {

namespace fs = std::filesystem;
using json = nlohmann::json;
using RunFn = int (*)(WorkbookPlan, int);

// Drawing anchors in a workbook are stored in EMU, 12700 to the point, so a height of 58 points
// reads back as 736600.
constexpr double kEmu = 12700.0;  // per point

// An absent cell gives an empty string, so an expected "" holds both for a cell that is gone and
// for one with empty text. A value that is no string comes back as its JSON text: the number 5
// gives "5".
std::string Cell(const json& sheet, const std::string& address) {
  const json& cells = sheet["cells"];
  if (!cells.contains(address)) return "";
  return cells[address].is_string() ? cells[address].get<std::string>() : cells[address].dump();
}

// The parts are not padded: March gives 3, not 03. The text has to match the filled cell character
// by character, so the plan and the checks both take it from here.
std::string Today() {
  const std::time_t now = std::time(nullptr);
  std::tm t{};
  localtime_r(&now, &t);
  return std::to_string(t.tm_year + 1900) + "/" + std::to_string(t.tm_mon + 1) + "/" + std::to_string(t.tm_mday);
}

// The text lies in the cell itself, so the template needs no shared string table. The preserve
// attribute keeps the blank that ends "%DATE ". Nothing is escaped here: a text with & or < would
// make the sheet malformed.
std::string InlineCell(const std::string& address, const std::string& text) {
  return "<c r=\"" + address + "\" t=\"inlineStr\"><is><t xml:space=\"preserve\">" + text + "</t></is></c>";
}

// A workbook of the given sheets (name, sheet body inside <worksheet>).
xlsxtest::Parts Book(const std::vector<std::pair<std::string, std::string>>& sheets) {
  // The one-sheet package supplies the parts that are not rewritten below; its workbook,
  // relationships and first sheet are replaced.
  xlsxtest::Parts p = xlsxtest::OneSheetParts("");
  const std::string main = "http://schemas.openxmlformats.org/spreadsheetml/2006/main";
  const std::string rel = "http://schemas.openxmlformats.org/officeDocument/2006/relationships";
  std::string list, rels, types;
  for (size_t i = 0; i < sheets.size(); ++i) {
    // One number ties the sheet together: for the first, n = 1 gives sheetId 1, rId1 and
    // sheet1.xml. The id in the sheet list must equal the one in the relationships, or the sheet's
    // part cannot be found.
    const std::string n = std::to_string(i + 1);
    list += "<sheet name=\"" + sheets[i].first + "\" sheetId=\"" + n + "\" r:id=\"rId" + n + "\"/>";
    rels += "<Relationship Id=\"rId" + n + "\" Type=\"" + rel + "/worksheet\" Target=\"worksheets/sheet" + n +
            ".xml\"/>";
    types += "<Override PartName=\"/xl/worksheets/sheet" + n +
             ".xml\" ContentType=\"application/vnd.openxmlformats-officedocument.spreadsheetml.worksheet+xml\"/>";
    p["xl/worksheets/sheet" + n + ".xml"] = "<?xml version=\"1.0\" encoding=\"UTF-8\"?><worksheet xmlns=\"" +
                                            main + "\">" + sheets[i].second + "</worksheet>";
  }
  p["xl/workbook.xml"] = "<?xml version=\"1.0\" encoding=\"UTF-8\"?><workbook xmlns=\"" + main + "\" xmlns:r=\"" +
                         rel + "\"><sheets>" + list + "</sheets></workbook>";
  p["xl/_rels/workbook.xml.rels"] =
      "<?xml version=\"1.0\" encoding=\"UTF-8\"?><Relationships xmlns=\"http://"
      "schemas.openxmlformats.org/package/2006/relationships\">" + rels + "</Relationships>";
  // A reference, so the edits below change the part inside p.
  std::string& ct = p["[Content_Types].xml"];
  const size_t at = ct.find("<Override PartName=\"/xl/worksheets/sheet1.xml\"");
  // The base package already declares sheet1, and the loop made a declaration for it too. The old
  // one goes first, up to and including its "/>", because a part may be declared only once.
  ct.erase(at, ct.find("/>", at) + 2 - at);
  ct.insert(ct.find("</Types>"), types);
  return p;
}

// Rows 2 and 3 are 30 points high; B2:C3 is merged.
const char kPage[] =
    "<sheetData>"
    "<row r=\"1\">%A1%B1%C1%D1</row>"
    "<row r=\"2\" ht=\"30\" customHeight=\"1\">%B2</row>"
    "<row r=\"3\" ht=\"30\" customHeight=\"1\"></row>"
    "<row r=\"4\">%Z4</row>"
    "<row r=\"5\">%A5</row>"
    "<row r=\"6\">%AB6</row>"
    "<row r=\"7\">%A7</row>"
    "<row r=\"10\">%A10</row>"
    "</sheetData><mergeCells count=\"1\"><mergeCell ref=\"B2:C3\"/></mergeCells>";

std::string Page() {
  std::string page = kPage;
  const std::vector<std::pair<std::string, std::string>> cells = {
      {"A1", "%DATE"}, {"B1", "%date"},     {"C1", "%DATE "}, {"D1", "%NAME"}, {"B2", "%PIC"},
      {"Z4", "%NAME"}, {"A5", "%MISSING"}, {"AB6", "%NAME"}, {"A7", "%COL"},  {"A10", "%DATE"}};
  for (const auto& [address, text] : cells) {
    // The first match is replaced, so order matters: "%A1" is also the start of "%A10", but row 1
    // comes first in the page and A1 is handled first. By the time A10 is looked for, its mark is
    // the only one left.
    const std::string mark = "%" + address;
    page.replace(page.find(mark), mark.size(), InlineCell(address, text));
  }
  return page;
}

class WorkbookFillTest : public ExportFixture {
 protected:
  void SetUp() override {
    ExportFixture::SetUp();
    bitmap = tmp / "pic.bmp";
    // The folder "out" is not made here; each test creates it before its first run.
    output = tmp / "out" / "book.xlsx";
    xlsxtest::WriteBmp(bitmap, 40, 30, 200, 100, 50);
  }
  void TearDown() override {
    // A finished run leaves its workbook shown, and a shown output blocks the next run, so the
    // books are closed before the base fixture is torn down.
    Fn<void (*)()>("ExcelCloseAll")();
    ExportFixture::TearDown();
  }
  // A second call with the same name writes to the same path. Templates that must exist side by
  // side need names of their own.
  fs::path Template(const xlsxtest::Parts& parts, const char* name = "tpl.xlsx") {
    const fs::path p = tmp / name;
    xlsxtest::Zip(p, parts);
    return p;
  }
  // The test's writer: a sheet per name, each filled in one pass.
  WorkbookPlan Plan(const fs::path& tpl, const std::vector<std::string>& names) {
    WorkbookPlan plan{.templatePath = tpl.string(), .output = output.string()};
    // With no names the plan holds just its two paths, and the caller adds the sheets.
    for (const std::string& name : names) {
      // The picture callbacks hold this fixture's pointer and build their paths when called, so
      // the plan must be run while the fixture lives. The file none.bmp is never written, which
      // makes %MISSING the case of a picture that cannot be found.
      SheetPass pass = {
          {.key = "%NAME", .text = name},
          {.key = "%DATE", .firstOnly = true, .text = Today()},
          {.key = "%PIC", .kind = Placeholder::kPicture, .picture = [this] { return bitmap.string(); }},
          {.key = "%MISSING", .kind = Placeholder::kPicture, .picture = [this] { return (tmp / "none.bmp").string(); }},
          {.key = "%COL", .kind = Placeholder::kColumn, .column = {name + "a", name + "b", name + "c"}},
      };
      plan.sheets.push_back({.name = name, .passes = {pass}});
    }
    return plan;
  }
  int Run(WorkbookPlan plan, InUseReport report = InUseReport::kFileRunning) {
    // The plan crosses into the plug-in by value, so test and plug-in must be built with the same
    // WorkbookPlan. The report travels as an int because the exported function takes one.
    return Fn<RunFn>("RunWorkbookWriter")(std::move(plan), static_cast<int>(report));
  }
  json Read() {
    // A failed read-back comes as an "error" entry. It is recorded as a failure here, but the
    // caller still gets the JSON and goes on.
    json j = xlsxtest::ReadBack(output);
    EXPECT_FALSE(j.contains("error")) << j.dump();
    return j;
  }
  int Boxes(const std::string& part) const {
    int n = 0;
    // Searching backwards from position 0 can match just at the start of the line, so this is a
    // prefix test. Each line adds 1 or 0 to the count.
    for (const auto& l : Log()) n += l.rfind("msgbox: ", 0) == 0 && l.find(part) != std::string::npos;
    return n;
  }

  fs::path bitmap;
  fs::path output;
};

TEST_F(WorkbookFillTest, ThreeRecordsFillThreeSheetsAndLaterTemplateSheetsStayLast) {
  fs::create_directories(output.parent_path());
  const fs::path tpl = Template(Book({{"Page", Page()}, {"Notes", "<sheetData><row r=\"1\">" +
                                                                        InlineCell("A1", "%NAME") + "</row></sheetData>"}}));
  ASSERT_EQ(Run(Plan(tpl, {"E01", "E02", "E03"})), 0);
  const json book = Read();
  // Three filled sheets and Notes: Page itself does not remain beside its copies.
  ASSERT_EQ(book["sheets"].size(), 4u);
  for (int s = 0; s < 3; ++s) {
    const json& sheet = book["sheets"][s];
    const std::string name = "E0" + std::to_string(s + 1);
    SCOPED_TRACE(name);
    EXPECT_EQ(sheet["name"], name);
    EXPECT_EQ(Cell(sheet, "D1"), name);
    EXPECT_EQ(Cell(sheet, "Z4"), name);  // the last column of the letters
    EXPECT_EQ(Cell(sheet, "AB6"), name);  // past Z: its own column, not column B again
    EXPECT_EQ(Cell(sheet, "B6"), "");
    // Placeholders match whole and case-sensitively; only the first date cell is filled.
    EXPECT_EQ(Cell(sheet, "A1"), Today());
    EXPECT_EQ(Cell(sheet, "B1"), "%date");
    EXPECT_EQ(Cell(sheet, "C1"), "%DATE ");
    EXPECT_EQ(Cell(sheet, "A10"), "%DATE");
    // A column runs down from its placeholder.
    EXPECT_EQ(Cell(sheet, "A7"), name + "a");
    // The three texts take A7, A8 and A9; A8 and A9 were not in the template.
    EXPECT_EQ(Cell(sheet, "A9"), name + "c");
    // The missing bitmap keeps its text; the picture lies in B2:C3 (PicturesKeep... below).
    EXPECT_EQ(Cell(sheet, "A5"), "%MISSING");
    // Once the picture is placed, its placeholder text is gone.
    EXPECT_EQ(Cell(sheet, "B2"), "");
    ASSERT_EQ(sheet["pictures"].size(), 1u);
    // Anchor columns and rows count from 0, so column 1 and row 1 mean B2.
    EXPECT_EQ(sheet["pictures"][0]["from"][0], 1);
    EXPECT_EQ(sheet["pictures"][0]["from"][2], 1);
  }
  EXPECT_EQ(book["sheets"][3]["name"], "Notes");
  // The plan has no sheet for Notes, so even a placeholder it knows stays as text.
  EXPECT_EQ(Cell(book["sheets"][3], "A1"), "%NAME");
}

// B2:C3 is 96 x 60 points (two default columns of 48, two rows of 30); less one point each
// side the picture has 94 x 58. It keeps its bitmap's proportions, whole and centred.
TEST_F(WorkbookFillTest, PicturesKeepTheirProportionsCentredInTheirArea) {
  fs::create_directories(output.parent_path());
  const fs::path tpl = Template(Book({{"Page", Page()}}));
  // The smaller of 94 / w and 58 / h sets the scale. For 40 x 30 that is 58 / 30, giving 77.33 x
  // 58 with the left edge 1 + 16.67 / 2 = 9.33 points into column B. The strip starts 25.3 points
  // down, still inside the 30 of row 2, and the tower 40.75 points in, still inside the 48 of
  // column B, so every anchor starts in B2.
  const struct Case {
    const char* name;
    int w, h;             // pixels
    double width, height;  // points
    int col;               // 0-based column of the left edge (A = 0)
    double colOff, rowOff;  // points into the column and into row 2
  } cases[] = {
      {"landscape 4 to 3", 40, 30, 58 * 4.0 / 3, 58, 1, 1 + (94 - 58 * 4.0 / 3) / 2, 1},
      {"strip 10 to 1", 200, 20, 94, 9.4, 1, 1, 1 + (58 - 9.4) / 2},
      {"tower 1 to 4", 10, 40, 14.5, 58, 1, 1 + (94 - 14.5) / 2, 1},
      {"as the area", 94, 58, 94, 58, 1, 1, 1},
  };
  WorkbookPlan plan = Plan(tpl, {});
  for (const Case& c : cases) {
    const fs::path bmp = tmp / (std::string(c.name) + ".bmp");
    xlsxtest::WriteBmp(bmp, c.w, c.h, 20, 120, 200);
    // The path is captured by value, because bmp is gone when the run calls the function. These
    // sheets carry no name and are told apart by their order.
    plan.sheets.push_back(
        {.passes = {{{.key = "%PIC", .kind = Placeholder::kPicture, .picture = [bmp] { return bmp.string(); }}}}});
  }
  ASSERT_EQ(Run(plan), 0);
  const json book = Read();
  ASSERT_EQ(book["sheets"].size(), std::size(cases));
  for (size_t k = 0; k < std::size(cases); ++k) {
    const Case& c = cases[k];
    SCOPED_TRACE(c.name);
    const json& pics = book["sheets"][k]["pictures"];
    ASSERT_EQ(pics.size(), 1u);
    const json& pic = pics[0];
    // Two EMU of tolerance cover the rounding of sizes such as 77.33 points to whole units.
    EXPECT_NEAR(pic["ext"][0].get<double>(), c.width * kEmu, 2.0);
    EXPECT_NEAR(pic["ext"][1].get<double>(), c.height * kEmu, 2.0);
    EXPECT_EQ(pic["from"][0], c.col);
    EXPECT_NEAR(pic["from"][1].get<double>(), c.colOff * kEmu, 2.0);
    EXPECT_EQ(pic["from"][2], 1);
    EXPECT_NEAR(pic["from"][3].get<double>(), c.rowOff * kEmu, 2.0);
  }
}

TEST_F(WorkbookFillTest, ASecondRunWhileTheFirstIsShownReportsAndChangesNothing) {
  fs::create_directories(output.parent_path());
  const fs::path tpl = Template(Book({{"Page", Page()}}));
  ASSERT_EQ(Run(Plan(tpl, {"E01"})), 0);
  // The whole file is kept as bytes, so even a rewrite with other content in one cell would show.
  const std::string first = xlsxtest::ReadFile(output);
  const struct {
    InUseReport report;
    std::string logged;
  } cases[] = {
      {InUseReport::kFileRunning, "response: (mode 1) The file is running."},
      {InUseReport::kSheetBox, "msgbox: Vemra: 해당 파일이 실행 중 입니다."},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.logged);
    // Without clearing, a message from an earlier run could satisfy the check.
    ostrel::ClearLog();
    EXPECT_EQ(Run(Plan(tpl, {"E07", "E08"}), c.report), 1);
    EXPECT_TRUE(LogHas(c.logged));
    EXPECT_EQ(xlsxtest::ReadFile(output), first);
  }
  // Closed by its user, the output is replaced.
  Fn<void (*)()>("ExcelCloseAll")();
  ASSERT_EQ(Run(Plan(tpl, {"E07", "E08"})), 0);
  EXPECT_EQ(Cell(Read()["sheets"][1], "D1"), "E08");
}

TEST_F(WorkbookFillTest, UsedRangesOfOneCellOrAwayFromA1AreFilledWhereTheyAre) {
  fs::create_directories(output.parent_path());
  const struct {
    const char* label;
    std::string body;
    std::vector<std::string> filled;
  } cases[] = {
      {"one_cell", "<sheetData><row r=\"3\">" + InlineCell("B3", "%NAME") + "</row></sheetData>", {"B3"}},
      {"offset", "<sheetData><row r=\"4\">" + InlineCell("C4", "x") + InlineCell("D4", "%NAME") +
                     "</row><row r=\"5\">" + InlineCell("C5", "%NAME") + "</row></sheetData>",
       {"D4", "C5"}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.label);
    // Each case writes the same output, and the book shown by the case before would make this run
    // refuse.
    Fn<void (*)()>("ExcelCloseAll")();
    ASSERT_EQ(Run(Plan(Template(Book({{"Page", c.body}})), {"E05"})), 0);
    const json sheet = Read()["sheets"][0];
    for (const std::string& address : c.filled) EXPECT_EQ(Cell(sheet, address), "E05") << address;
    // The filled cells, plus the "x" in C4 for the offset case: 1 and 2 + 1 = 3. More would mean
    // that something was written outside the used range.
    EXPECT_EQ(sheet["cells"].size(), c.filled.size() + (c.filled.size() > 1 ? 1 : 0));
  }
}

TEST_F(WorkbookFillTest, BrokenTemplatesEndWithAMessageAndNoOutput) {
  fs::create_directories(output.parent_path());
  xlsxtest::Parts noWorkbook = Book({{"Page", Page()}});
  // Still a readable zip, but without the part that lists the sheets.
  noWorkbook.erase("xl/workbook.xml");
  xlsxtest::Parts badXml = Book({{"Page", Page()}});
  // The text breaks off inside a cell's tag, so the package opens and the sheet fails to parse.
  badXml["xl/worksheets/sheet1.xml"] = "<worksheet><sheetData><row r=\"1\"><c r=\"A1\"";
  const fs::path notZip = tmp / "text.xlsx";
  xlsxtest::WriteFile(notZip, "not a workbook at all");
  const struct {
    const char* label;
    fs::path tpl;
    std::string box;
  } cases[] = {
      {"not_a_zip", notZip, "is not a workbook."},
      {"no_workbook_part", Template(noWorkbook, "nobook.xlsx"), "is not a workbook."},
      {"malformed_xml", Template(badXml, "badxml.xlsx"), "is not a workbook."},
      {"missing", tmp / "none.xlsx", "is not exist!!"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.label);
    ostrel::ClearLog();
    EXPECT_EQ(Run(Plan(c.tpl, {"E01", "E02"})), 1);
    // The plan asks for two sheets, yet one message is expected: the run ends at the first
    // failure.
    EXPECT_EQ(Boxes(c.box), 1);
    EXPECT_FALSE(fs::exists(output));
  }
}

}  // namespace
