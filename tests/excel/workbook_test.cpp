// The Excel substitute driven the way the workbook writers drive it, checked by reading the
// saved workbooks back with openpyxl and, where one is installed, with a spreadsheet program.
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <vector>

#include "HostFixture.h"
#include "excel.h"
#include "ostrel/hostctl.h"
#include "win32.h"
#include "xlsx_files.h"

using namespace xlsxtest;

namespace {

constexpr long kEmuPerPt = 12700;

struct Record {
  std::string no, name;
};

// The writers' scan: the used range's values from (1, 1), the cell addressed "%c%d".
void FillSheet(CWorksheet& sheet, const std::vector<Record>& rows, const std::string& moldNo,
               const std::string& date, const std::string& picture) {
  sheet.Activate();
  CRange used = sheet.get_UsedRange();
  COleVariant values = used.get_Value2();
  ASSERT_TRUE(values.vt & VT_ARRAY);
  LONG rowCount = 0, colCount = 0;
  SafeArrayGetUBound(values.parray, 1, &rowCount);
  SafeArrayGetUBound(values.parray, 2, &colCount);
  CShapes shapes = sheet.get_Shapes();
  bool dateDone = false, nameDone = false, noDone = false;
  for (LONG r = 1; r <= rowCount; ++r) {
    for (LONG c = 1; c <= colCount; ++c) {
      LONG idx[2] = {r, c};
      COleVariant v;
      SafeArrayGetElement(values.parray, idx, &v);
      if (v.vt != VT_BSTR) continue;
      std::string text = v.Text();
      char col = static_cast<char>('A' + (c - 1) % 26);
      auto cell = [&](LONG row) {
        std::string addr = col + std::to_string(row);
        return CRange(sheet.get_Range(COleVariant(addr), COleVariant(addr)));
      };
      if (text == "%DATE" && !dateDone) {
        cell(r).put_Value2(COleVariant(date));
        dateDone = true;
      } else if (text == "%MOLDNO") {
        cell(r).put_Value2(COleVariant(moldNo));
      } else if ((text == "%NAME" && !nameDone) || (text == "%NO" && !noDone)) {
        for (size_t j = 0; j < rows.size(); ++j)
          cell(r + static_cast<LONG>(j)).put_Value2(COleVariant(text == "%NAME" ? rows[j].name : rows[j].no));
        (text == "%NAME" ? nameDone : noDone) = true;
      } else if (text == "%ISOVIEW") {
        CRange area = cell(r).get_MergeArea();
        double left = area.get_Left().dblVal, top = area.get_Top().dblVal;
        double width = area.get_Width().dblVal, height = area.get_Height().dblVal;
        CShape shape = shapes.AddPicture(picture.c_str(), 0, -1, static_cast<float>(left + 3),
                                         static_cast<float>(top + 3), static_cast<float>(width - 5),
                                         static_cast<float>(height - 5));
        if (!shape.m_lpDispatch) continue;  // a missing picture keeps the placeholder
        shape.put_Width(static_cast<float>(width - 5));
        shape.put_Height(static_cast<float>(height - 5));
        cell(r).put_Value2(COleVariant(""));
      }
    }
  }
}

// The filler's steps: a new Excel, hidden and under the user's control; the template opened;
// its first sheet copied pages - 1 times, each copy after it; every page filled; saved under
// the output name, closed without saving and, when shown, opened again in a visible Excel.
// Paths are given as the writers give them. True when the workbook was saved.
bool FillBook(const std::string& tpl, const std::string& out, int pages, bool show,
              const std::string& pic, bool nameSheets) {
  CApplication app;
  if (!app.CreateDispatch("Excel.Application")) return false;
  app.put_Visible(FALSE);
  app.put_UserControl(TRUE);
  CWorkbooks books = app.get_Workbooks();
  CWorkbook book = books.Open(tpl.c_str());
  CWorksheets sheets = book.get_Sheets();
  CWorksheet first = sheets.get_Item(COleVariant(static_cast<short>(1)));
  for (int p = 1; p < pages; ++p) first.Copy(vtMissing, COleVariant(first.m_lpDispatch));
  for (int p = 1; p <= pages; ++p) {
    CWorksheet sheet = sheets.get_Item(COleVariant(static_cast<short>(p)));
    if (nameSheets) sheet.put_Name(("E0" + std::to_string(p)).c_str());
    std::vector<Record> rows;
    for (int j = 1; j <= 3; ++j) rows.push_back({std::to_string(j), "P" + std::to_string(p) + "-" + std::to_string(j)});
    FillSheet(sheet, rows, "M-100", "2026/1/2", pic);
  }
  BOOL saved = book.SaveAs(COleVariant(out), vtMissing, vtMissing, vtMissing, vtMissing, vtMissing, 0);
  book.Close(COleVariant(static_cast<short>(0)), COleVariant(out), COleVariant(static_cast<short>(0)));
  if (show) {
    CWorkbook again = books.Open(out.c_str());
    app.put_Visible(TRUE);
  }
  return saved;
}

class WorkbookTest : public ::testing::Test {
 protected:
  void SetUp() override {
    tpl = dir.path / "Fill.xlsx";
    Zip(tpl, FolderParts(TemplateFolder()));
    picture = (dir.path / "isoView.bmp").string();
    WriteBmp(picture, 40, 30, 200, 30, 30);
  }
  void TearDown() override { ExcelCloseAll(); }

  bool WriteBook(const fs::path& out, int pages, bool show, const std::string& pic) {
    return FillBook(tpl.string(), out.string(), pages, show, pic, true);
  }

  // The template open in a new Excel, as the writers open it.
  struct Opened {
    CApplication app;
    CWorkbooks books;
    CWorkbook book;
    CWorksheets sheets;
  };
  void OpenTemplate(Opened* o) {
    ASSERT_TRUE(o->app.CreateDispatch("Excel.Application"));
    o->books = o->app.get_Workbooks();
    o->book = o->books.Open(tpl.c_str());
    ASSERT_NE(o->book.m_lpDispatch, nullptr) << ExcelLastError();
    o->sheets = o->book.get_Sheets();
  }

  TempDir dir;
  fs::path tpl;
  std::string picture;
};

TEST_F(WorkbookTest, TemplateFilledOnThreeSheetsReadsBackInOpenpyxl) {
  fs::path out = dir.path / "core_orderList.xlsx";
  ASSERT_TRUE(WriteBook(out, 3, false, picture)) << ExcelLastError();

  nlohmann::json wb = ReadBack(out);
  ASSERT_FALSE(wb.contains("error")) << wb.dump();
  ASSERT_EQ(wb["sheets"].size(), 4u);
  // The copies sit behind the first sheet; the template's second sheet stays last, unfilled.
  std::vector<std::string> names;
  for (auto& s : wb["sheets"]) names.push_back(s["name"]);
  EXPECT_EQ(names, (std::vector<std::string>{"E01", "E02", "E03", "Notes"}));
  EXPECT_EQ(wb["active"], "E03");

  for (int p = 1; p <= 3; ++p) {
    SCOPED_TRACE("sheet " + std::to_string(p));
    const auto& s = wb["sheets"][p - 1];
    const auto& cells = s["cells"];
    for (int j = 1; j <= 3; ++j) {
      EXPECT_EQ(cells["A" + std::to_string(j + 1)], std::to_string(j));
      EXPECT_EQ(cells["B" + std::to_string(j + 1)], "P" + std::to_string(p) + "-" + std::to_string(j));
    }
    EXPECT_EQ(cells["A1"], "Electrode order");
    EXPECT_EQ(cells["D1"], "2026/1/2");
    EXPECT_EQ(cells["C2"], "M-100");
    EXPECT_EQ(cells["D6"], "M-100");
    EXPECT_EQ(cells["D2"], "Mold no.");  // rich text read as its plain text
    EXPECT_EQ(cells["D5"], "%date");     // case matters: not a placeholder
    EXPECT_FALSE(cells.contains("B6"));  // the picture's placeholder is cleared
    EXPECT_EQ(s["merges"], (nlohmann::json{"A1:C1", "B6:C9"}));
    EXPECT_EQ(s["print_area"].dump().find("$A$1:$D$9") != std::string::npos, true) << s["print_area"];
    ASSERT_EQ(s["pictures"].size(), 1u);
    const auto& pic = s["pictures"][0];
    EXPECT_TRUE(pic["png"]);
    // B6:C9 starts at 56.25 pt (column A, 75 px) and 90 pt (rows 15 + 30 + 15 + 15 + 15).
    EXPECT_EQ(pic["from"], (nlohmann::json{1, 3 * kEmuPerPt, 5, 3 * kEmuPerPt}));
    EXPECT_EQ(pic["ext"], (nlohmann::json{std::lround((217.5 - 5) * kEmuPerPt), std::lround((90 - 5) * kEmuPerPt)}));
    // 217.5 - 5 + 3 = 215.5 pt into B:C ends 215.5 - 108.75 = 106.75 pt into column C;
    // 90 - 5 + 3 = 88 pt into rows 6..9 (15, 45, 15, 15) ends 13 pt into row 9.
    EXPECT_EQ(pic["to"], (nlohmann::json{2, std::lround(106.75 * kEmuPerPt), 8, 13 * kEmuPerPt}));
  }
  const auto& notes = wb["sheets"][3];
  EXPECT_EQ(notes["cells"]["A1"], "kept as it is");
  EXPECT_EQ(notes["cells"]["B1"], "%NAME");
  EXPECT_TRUE(notes["pictures"].empty());
  // Styles are nobody's business here: they pass through byte for byte.
  EXPECT_EQ(ZipEntry(out, "xl/styles.xml"), ReadFile(TemplateFolder() / "xl/styles.xml"));
  // The template itself is never written.
  EXPECT_EQ(ZipEntry(tpl, "xl/worksheets/sheet1.xml"), ReadFile(TemplateFolder() / "xl/worksheets/sheet1.xml"));
}

TEST_F(WorkbookTest, MissingPictureKeepsItsPlaceholder) {
  fs::path out = dir.path / "nopic.xlsx";
  ASSERT_TRUE(WriteBook(out, 1, false, (dir.path / "absent.bmp").string()));
  nlohmann::json wb = ReadBack(out);
  ASSERT_FALSE(wb.contains("error")) << wb.dump();
  EXPECT_EQ(wb["sheets"][0]["cells"]["B6"], "%ISOVIEW");
  EXPECT_TRUE(wb["sheets"][0]["pictures"].empty());
}

TEST_F(WorkbookTest, PositionsFollowColumnWidthsAndRowHeights) {
  // Column A is 10.7109375 characters (75 px = 56.25 pt), B and C 20.7109375 (145 px =
  // 108.75 pt), D the default 64 px = 48 pt; row 2 is 30 pt, row 7 45 pt, the others 15 pt.
  struct Case {
    const char* cell;
    double left, top, width, height;
  } cases[] = {
      {"B6", 56.25, 90, 217.5, 90},   // merged B6:C9
      {"C8", 56.25, 90, 217.5, 90},   // any cell of the merge gives the whole area
      {"A1", 0, 0, 273.75, 15},       // merged A1:C1
      {"D2", 273.75, 15, 48, 30},     // not merged
      {"E12", 321.75, 210, 48, 15},   // outside the used range: defaults
  };
  Opened o;
  ASSERT_NO_FATAL_FAILURE(OpenTemplate(&o));
  CWorksheets& sheets = o.sheets;
  CWorksheet sheet = sheets.get_Item(COleVariant(1L));
  for (const Case& c : cases) {
    SCOPED_TRACE(c.cell);
    CRange cell = sheet.get_Range(COleVariant(c.cell));
    CRange area = cell.get_MergeArea();
    EXPECT_DOUBLE_EQ(area.get_Left().dblVal, c.left);
    EXPECT_DOUBLE_EQ(area.get_Top().dblVal, c.top);
    EXPECT_DOUBLE_EQ(area.get_Width().dblVal, c.width);
    EXPECT_DOUBLE_EQ(area.get_Height().dblVal, c.height);
  }
  // The copy of a sheet keeps its widths, heights and merges.
  ASSERT_TRUE(sheet.Copy(vtMissing, COleVariant(sheet.m_lpDispatch)));
  CWorksheet copy = sheets.get_Item(COleVariant(2L));
  EXPECT_EQ(copy.get_Name(), "Sheet1 (2)");
  CRange area = CRange(copy.get_Range(COleVariant("C7"))).get_MergeArea();
  EXPECT_DOUBLE_EQ(area.get_Left().dblVal, 56.25);
  EXPECT_DOUBLE_EQ(area.get_Height().dblVal, 90);
}

TEST_F(WorkbookTest, ShownWorkbookIsLockedUntilClosed) {
  fs::path out = dir.path / "shown.xlsx";
  fs::path lock = dir.path / "~$shown.xlsx";
  ASSERT_TRUE(WriteBook(out, 1, true, picture));
  EXPECT_TRUE(fs::exists(lock));
  EXPECT_FALSE(DeleteFileA(out.c_str()));
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_SHARING_VIOLATION));
  // A second run cannot replace it either, and the shown file stays whole.
  std::string before = ReadFile(out);
  EXPECT_FALSE(WriteBook(out, 2, false, picture));
  EXPECT_EQ(ReadFile(out), before);
  ExcelCloseAll();  // the user closes Excel
  EXPECT_FALSE(fs::exists(lock));
  EXPECT_TRUE(DeleteFileA(out.c_str()));
}

TEST_F(WorkbookTest, CopiesOfASheetWithAPictureGetTheirOwnDrawing) {
  Opened o;
  ASSERT_NO_FATAL_FAILURE(OpenTemplate(&o));
  CWorksheets& sheets = o.sheets;
  CWorksheet first = sheets.get_Item(COleVariant(1L));
  CShapes shapes = first.get_Shapes();
  CShape shape = shapes.AddPicture(picture.c_str(), 0, -1, 59.25f, 93, 212.5f, 85);
  ASSERT_NE(shape.m_lpDispatch, nullptr) << ExcelLastError();
  CRange(first.get_Range(COleVariant("B2"))).put_Value2(COleVariant("전극 E01"));
  // Before the first sheet, then after it: the copy lands where it is asked to.
  ASSERT_TRUE(first.Copy(COleVariant(first.m_lpDispatch)));
  ASSERT_TRUE(first.Copy(vtMissing, COleVariant(first.m_lpDispatch)));
  // A picture added to one copy afterwards stays on that copy.
  CWorksheet last = sheets.get_Item(COleVariant(3L));
  CShapes lastShapes = last.get_Shapes();
  ASSERT_NE(CShape(lastShapes.AddPicture(picture.c_str(), 0, -1, 0, 0, 30, 30)).m_lpDispatch, nullptr);
  fs::path out = dir.path / "copies.xlsx";
  ASSERT_TRUE(o.book.SaveAs(COleVariant(out.string())));

  nlohmann::json wb = ReadBack(out);
  ASSERT_FALSE(wb.contains("error")) << wb.dump();
  std::vector<std::string> names;
  for (auto& s : wb["sheets"]) names.push_back(s["name"]);
  EXPECT_EQ(names, (std::vector<std::string>{"Sheet1 (2)", "Sheet1", "Sheet1 (3)", "Notes"}));
  for (int i : {0, 1, 2}) {
    SCOPED_TRACE(names[static_cast<size_t>(i)]);
    const auto& s = wb["sheets"][i];
    EXPECT_EQ(s["cells"]["B2"], "전극 E01");
    EXPECT_EQ(s["merges"], (nlohmann::json{"A1:C1", "B6:C9"}));
    ASSERT_EQ(s["pictures"].size(), i == 2 ? 2u : 1u);
    EXPECT_EQ(s["pictures"][0]["from"], (nlohmann::json{1, 3 * kEmuPerPt, 5, 3 * kEmuPerPt}));
  }
}

// A stale lock is taken over, and the log says so: one of an ended process, and an empty one
// whose maker was killed before it wrote its owner line.
TEST_F(WorkbookTest, StaleLockDoesNotHoldTheFileAndIsTakenOver) {
  const struct {
    const char* what;
    const char* lock;
    const char* why;
  } cases[] = {
      // A pid that cannot be running: above the kernel's limit.
      {"ended", "ostrel 2147483646\n", "has ended"},
      {"empty", "", "it is empty"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    fs::path out = dir.path / (std::string(c.what) + ".xlsx"), lock = dir.path / ("~$" + out.filename().string());
    ASSERT_TRUE(WriteBook(out, 1, false, picture));
    WriteFile(lock, c.lock);
    fs::last_write_time(lock, fs::file_time_type::clock::now() - std::chrono::seconds(30));
    ASSERT_TRUE(WriteBook(out, 2, true, picture)) << ExcelLastError();
    EXPECT_EQ(ReadFile(lock), "ostrel " + std::to_string(getpid()) + "\n") << "now ours";
    const std::vector<std::string> log = ostrel::Log();
    EXPECT_TRUE(std::any_of(log.begin(), log.end(), [&](const std::string& line) {
      return line.find("a stale lock is taken over (") != std::string::npos && line.find(c.why) != std::string::npos;
    })) << c.what;
    ExcelCloseAll();
    EXPECT_FALSE(fs::exists(lock));
  }
}

TEST_F(WorkbookTest, ClosingOrQuittingReleasesTheLock) {
  fs::path out = dir.path / "closed.xlsx";
  ASSERT_TRUE(WriteBook(out, 1, false, picture));
  for (bool quit : {false, true}) {
    SCOPED_TRACE(quit ? "quit" : "close");
    CApplication app;
    ASSERT_TRUE(app.CreateDispatch("Excel.Application"));
    app.put_UserControl(TRUE);
    CWorkbooks books = app.get_Workbooks();
    CWorkbook book = books.Open(out.c_str());
    app.put_Visible(TRUE);
    EXPECT_TRUE(fs::exists(dir.path / "~$closed.xlsx"));
    if (quit) {
      app.Quit();
    } else {
      book.Close(COleVariant(0L));
    }
    EXPECT_FALSE(fs::exists(dir.path / "~$closed.xlsx"));
  }
}

TEST_F(WorkbookTest, StartFailureCanBeForced) {
  setenv("OSTREL_EXCEL_FAIL", "1", 1);
  CApplication app;
  EXPECT_FALSE(app.CreateDispatch("Excel.Application"));
  EXPECT_EQ(app.m_lpDispatch, nullptr);
  unsetenv("OSTREL_EXCEL_FAIL");
  EXPECT_TRUE(app.CreateDispatch("Excel.Application"));
  EXPECT_FALSE(app.CreateDispatch("Word.Application"));
}

TEST_F(WorkbookTest, WindowsPathsGoThroughTheDriveMapping) {
  setenv("OSTREL_DRIVE_C", dir.path.c_str(), 1);
  CApplication app;
  ASSERT_TRUE(app.CreateDispatch("Excel.Application"));
  CWorkbooks books = app.get_Workbooks();
  CWorkbook book = books.Open("C:\\Fill.xlsx");
  ASSERT_NE(book.m_lpDispatch, nullptr) << ExcelLastError();
  fs::create_directory(dir.path / "Sheet");
  EXPECT_TRUE(book.SaveAs(COleVariant("c:\\Sheet\\core_sheet.xlsx")));
  unsetenv("OSTREL_DRIVE_C");
  EXPECT_TRUE(fs::exists(dir.path / "Sheet" / "core_sheet.xlsx"));
}

TEST_F(WorkbookTest, SheetNamesFollowExcelsRules) {
  struct Case {
    std::string name;
    bool accepted;
  } cases[] = {
      {"E01", true},         {"전극 E02", true},  {"", false},      {"a/b", false},
      {"a[1]", false},       {"notes", false},    {std::string(32, 'x'), false},
      {std::string(31, 'x'), true},
      // Characters count, not bytes: 11 and 31 Korean characters are 33 and 93 bytes.
      {"전극배치도전극배치도전", true},
      {[] { std::string k; for (int i = 0; i < 31; ++i) k += "가"; return k; }(), true},
      {[] { std::string k; for (int i = 0; i < 32; ++i) k += "가"; return k; }(), false},
      {"Электрод 電極 電極 قطب كهربائي", true},
      // Excel counts a character beyond the basic plane twice.
      {std::string(29, 'x') + "\xF0\x9F\x94\xA7", true},
      {std::string(30, 'x') + "\xF0\x9F\x94\xA7", false},
      // No XML reader takes a control character, not even written as a reference.
      {"E\x01" "01", false},
      {"E\t01", false},
      {std::string(31, 'y'), true},
  };
  Opened o;
  ASSERT_NO_FATAL_FAILURE(OpenTemplate(&o));
  CWorksheets& sheets = o.sheets;
  CWorksheet sheet = sheets.get_Item(COleVariant("Sheet1"));
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    std::string before = sheet.get_Name();
    EXPECT_EQ(sheet.put_Name(c.name.c_str()) != FALSE, c.accepted);
    EXPECT_EQ(sheet.get_Name(), c.accepted ? c.name : before);
  }
  fs::path out = dir.path / "named.xlsx";
  ASSERT_TRUE(o.book.SaveAs(COleVariant(out.string())));
  nlohmann::json wb = ReadBack(out);
  ASSERT_FALSE(wb.contains("error")) << wb.dump();
  EXPECT_EQ(wb["sheets"][0]["name"], std::string(31, 'y'));
  // The print area follows its sheet's new name.
  EXPECT_NE(wb["sheets"][0]["print_area"].dump().find("$A$1:$D$9"), std::string::npos);
}

// A template another tool wrote (openpyxl declares the relationships namespace on every
// <sheet>), copied and named in several scripts: both readers open the result.
TEST_F(WorkbookTest, TemplatesOfAnotherToolGiveWorkbooksThatOpen) {
  tpl = dir.path / "Generated.xlsx";
  fs::copy_file(fs::path(VEMRA_SOURCE_DIR) / "tests/excel/data/openpyxl/Generated.xlsx", tpl);
  const std::vector<std::string> names = {"E01", "전극배치도전극배치도전", "Электрод-2", "電極 3", "قطب 4"};
  fs::path out = dir.path / "generated_out.xlsx";
  {
    Opened o;
    ASSERT_NO_FATAL_FAILURE(OpenTemplate(&o));
    CWorksheet first = o.sheets.get_Item(COleVariant(static_cast<short>(1)));
    for (size_t p = 1; p < names.size(); ++p) first.Copy(vtMissing, COleVariant(first.m_lpDispatch));
    for (size_t p = 0; p < names.size(); ++p) {
      CWorksheet sheet = o.sheets.get_Item(COleVariant(static_cast<short>(p + 1)));
      ASSERT_TRUE(sheet.put_Name(names[p].c_str())) << ExcelLastError();
      FillSheet(sheet, {}, "", "2026/1/2", picture);
    }
    ASSERT_TRUE(o.book.SaveAs(COleVariant(out.string()))) << ExcelLastError();
  }
  nlohmann::json wb = ReadBack(out);
  ASSERT_FALSE(wb.contains("error")) << wb.dump();
  std::vector<std::string> read;
  for (auto& s : wb["sheets"]) read.push_back(s["name"]);
  std::vector<std::string> want = names;
  want.push_back("Notes");
  EXPECT_EQ(read, want);
  for (size_t p = 0; p < names.size(); ++p) {
    SCOPED_TRACE(names[p]);
    EXPECT_EQ(CellText(wb["sheets"][p], "B2"), "2026/1/2");
    EXPECT_EQ(wb["sheets"][p]["pictures"].size(), 1u);
  }
}

// What the substitute cannot write as valid XML is an error with its cause, never a workbook:
// here a template whose sheet uses a prefix it never declares.
TEST_F(WorkbookTest, AWorkbookThatWouldNotBeValidXmlIsNotSaved) {
  Parts parts = OneSheetParts("<sheetData><row r=\"1\"><c r=\"A1\" t=\"inlineStr\"><is><t>%DATE</t></is></c>"
                              "</row></sheetData><x14:extra/>");
  tpl = dir.path / "undeclared.xlsx";
  Zip(tpl, parts);
  Opened o;
  ASSERT_NO_FATAL_FAILURE(OpenTemplate(&o));
  CWorksheet sheet = o.sheets.get_Item(COleVariant(static_cast<short>(1)));
  CRange(sheet.get_Range(COleVariant("A1"), COleVariant("A1"))).put_Value2(COleVariant("2026/1/2"));
  fs::path out = dir.path / "undeclared_out.xlsx";
  WriteFile(out, "the earlier output");
  EXPECT_FALSE(o.book.SaveAs(COleVariant(out.string())));
  EXPECT_NE(std::string(ExcelLastError()).find("undeclared prefix"), std::string::npos) << ExcelLastError();
  EXPECT_EQ(ReadFile(out), "the earlier output");
}

// The workbook mechanism as a writer runs it inside the host: Windows paths through the drive
// mapping, the output folder "Sheet" beside the active file C:\work\core.o7, the old output
// deleted first, the result left shown, and held, in Excel.
class WriterStepsTest : public HostFixture {
 protected:
  static constexpr const char* kTemplate = "C:\\work\\OrderTemplate.xlsx";
  static constexpr const char* kSheetDir = "C:\\work\\Sheet";
  static constexpr const char* kOutput = "C:\\work\\Sheet\\core_orderList.xlsx";
  static constexpr const char* kPicture = "c:\\temp\\isoView.bmp";

  void SetUp() override {
    HostFixture::SetUp();
    fs::create_directories(driveC / "work");
    Zip(driveC / "work" / "OrderTemplate.xlsx", FolderParts(TemplateFolder()));
    WriteBmp(driveC / "temp" / "isoView.bmp", 40, 30, 30, 30, 200);
    output = driveC / "work" / "Sheet" / "core_orderList.xlsx";
  }
  void TearDown() override {
    ExcelCloseAll();
    HostFixture::TearDown();
  }

  static bool Exists(const char* path) { return GetFileAttributesA(path) != INVALID_FILE_ATTRIBUTES; }

  // The driver: Excel starts (the probe is released at once), the template exists, the output
  // folder is made, and an old output is deleted. False where the writer would end.
  static bool Driver() {
    {
      CApplication probe;
      if (!probe.CreateDispatch("Excel.Application")) return false;
    }
    if (!Exists(kTemplate)) return false;
    if (!Exists(kSheetDir)) CreateDirectoryA(kSheetDir, nullptr);
    if (Exists(kOutput)) DeleteFileA(kOutput);
    return !Exists(kOutput);
  }

  fs::path output;
};

TEST_F(WriterStepsTest, OutputIsWrittenBesideTheActiveFileShownAndReplacedOnlyOnceClosed) {
  ASSERT_TRUE(Driver());
  EXPECT_TRUE(fs::is_directory(driveC / "work" / "Sheet"));
  ASSERT_TRUE(FillBook(kTemplate, kOutput, 2, true, kPicture, false)) << ExcelLastError();

  // Shown in Excel, so the next run ends at the replacing step and the output stays.
  EXPECT_TRUE(LogHas("show " + output.string()));
  EXPECT_TRUE(fs::exists(output.parent_path() / "~$core_orderList.xlsx"));
  std::string written = ReadFile(output);
  EXPECT_FALSE(Driver());
  EXPECT_EQ(ReadFile(output), written);

  nlohmann::json wb = ReadBack(output);
  ASSERT_FALSE(wb.contains("error")) << wb.dump();
  std::vector<std::string> names;
  for (auto& s : wb["sheets"]) names.push_back(s["name"]);
  EXPECT_EQ(names, (std::vector<std::string>{"Sheet1", "Sheet1 (2)", "Notes"}));
  for (int p = 1; p <= 2; ++p) {
    SCOPED_TRACE("page " + std::to_string(p));
    const auto& s = wb["sheets"][p - 1];
    EXPECT_EQ(s["cells"]["B4"], "P" + std::to_string(p) + "-3");
    EXPECT_EQ(s["cells"]["D1"], "2026/1/2");
    EXPECT_FALSE(s["cells"].contains("B6"));
    EXPECT_EQ(s["pictures"].size(), 1u);
  }
  // The template is opened, never written.
  EXPECT_EQ(ZipEntry(driveC / "work" / "OrderTemplate.xlsx", "xl/worksheets/sheet1.xml"),
            ReadFile(TemplateFolder() / "xl/worksheets/sheet1.xml"));

  // Another Excel opening the shown output reads what was written, through the same calls.
  {
    CApplication app;
    ASSERT_TRUE(app.CreateDispatch("Excel.Application"));
    CWorkbooks books = app.get_Workbooks();
    CWorkbook book = books.Open(kOutput);
    ASSERT_NE(book.m_lpDispatch, nullptr) << ExcelLastError();
    CWorksheets sheets = book.get_Sheets();
    CWorksheet second = sheets.get_Item(COleVariant(static_cast<short>(2)));
    EXPECT_EQ(CRange(second.get_Range(COleVariant("B4"), COleVariant("B4"))).get_Value2().Text(), "P2-3");
    EXPECT_EQ(CRange(second.get_Range(COleVariant("B6"), COleVariant("B6"))).get_Value2().vt, VT_EMPTY);
    EXPECT_EQ(CShapes(second.get_Shapes()).get_Count(), 1);
    book.Close(COleVariant(static_cast<short>(0)));
  }

  // Once the user has closed Excel the next run replaces the output.
  ExcelCloseAll();
  ASSERT_TRUE(Driver());
  ASSERT_TRUE(FillBook(kTemplate, kOutput, 1, true, kPicture, false)) << ExcelLastError();
  wb = ReadBack(output);
  ASSERT_FALSE(wb.contains("error")) << wb.dump();
  EXPECT_EQ(wb["sheets"].size(), 2u);
}

TEST_F(WriterStepsTest, WrittenWorkbookLoadsInASpreadsheetProgram) {
  ASSERT_TRUE(Driver());
  ASSERT_TRUE(FillBook(kTemplate, kOutput, 3, false, kPicture, true)) << ExcelLastError();
  std::optional<nlohmann::json> wb = ReadBackThroughSpreadsheetProgram(output, tmp / "office");
  ASSERT_TRUE(wb) << "no spreadsheet program: scripts/install-deps.sh installs it";
  ASSERT_FALSE(wb->contains("error")) << wb->dump();
  std::vector<std::string> names;
  for (auto& s : (*wb)["sheets"]) names.push_back(s["name"]);
  EXPECT_EQ(names, (std::vector<std::string>{"E01", "E02", "E03", "Notes"}));
  for (int p = 1; p <= 3; ++p) {
    SCOPED_TRACE("sheet " + std::to_string(p));
    const auto& s = (*wb)["sheets"][p - 1];
    EXPECT_EQ(s["cells"]["A1"], "Electrode order");
    EXPECT_EQ(s["cells"]["B2"], "P" + std::to_string(p) + "-1");
    EXPECT_EQ(s["cells"]["C2"], "M-100");
    EXPECT_EQ(s["merges"], (nlohmann::json{"A1:C1", "B6:C9"}));
    ASSERT_EQ(s["pictures"].size(), 1u);
    // Still over the merged area B6:C9: starting in column B, row 6.
    ASSERT_TRUE(s["pictures"][0].contains("from"));
    EXPECT_EQ(s["pictures"][0]["from"][0], 1);
    EXPECT_EQ(s["pictures"][0]["from"][2], 5);
  }
}

}  // namespace
