// What the Excel substitute does with damaged templates, failing saves, odd used ranges and
// cell kinds, and the templates the build packs into the product folder.
#include <gtest/gtest.h>

#include <sys/resource.h>

#include <functional>
#include <set>

#include "excel.h"
#include "xlsx_files.h"

using namespace xlsxtest;

namespace {

// Feeds an Excel substitute damaged, extreme and ordinary workbooks and checks what it returns,
// what reason it reports and which files it leaves behind. A typical test zips in-memory parts
// into the temporary folder, calls Start, opens the file through books, then reads cells or saves
// and reads the saved file back as JSON. Start has to succeed before books can open anything. The
// last three tests turn to the product's own templates and to the CMake step that packs them.
class InputTest : public ::testing::Test {
 protected:
  // Runs after a failed ASSERT too, and before the fixture's members are destroyed, so no test
  // hands open workbooks on to the next.
  void TearDown() override { ExcelCloseAll(); }

  // Returns false instead of asserting, so callers wrap it in ASSERT_TRUE and stop there. Some
  // tests call it once per loop pass, which replaces app's dispatch and books with new ones.
  bool Start() {
    if (!app.CreateDispatch("Excel.Application")) return false;
    books = app.get_Workbooks();
    return true;
  }

  // Members are destroyed in reverse order, so books and app go before the folder their files lie
  // in.
  TempDir dir;
  CApplication app;
  CWorkbooks books;
};

// Everything in the folder but the given files.
bool OnlyFiles(const fs::path& dir, std::set<std::string> names) {
  // The result is true only when the entries and names are the same set: an unexpected leftover
  // fails as well as a missing file. Subfolders count as entries, but their contents are not
  // looked at.
  std::set<std::string> found;
  for (const auto& e : fs::directory_iterator(dir)) found.insert(e.path().filename().string());
  return found == names;
}

TEST_F(InputTest, DamagedTemplatesFailClearlyAndWriteNothing) {
  Parts good = FolderParts(TemplateFolder());
  Parts malformed = good;
  // Half the bytes leave the XML ending with elements still open, while the zip around it stays
  // intact. The fault is therefore found by the XML reader and not by the archive reader.
  malformed["xl/worksheets/sheet1.xml"].resize(malformed["xl/worksheets/sheet1.xml"].size() / 2);
  Parts noWorkbook = good;
  noWorkbook.erase("xl/workbook.xml");
  Parts badCell = good;
  // A reference into badCell's map, so the edit below changes the part that gets zipped.
  std::string& sheet = badCell["xl/worksheets/sheet1.xml"];
  // The searched text r="A2" is 6 characters long, and so is its replacement. If the template had
  // no such cell, find would give npos and replace would throw, so the case cannot quietly test an
  // undamaged sheet.
  sheet.replace(sheet.find("r=\"A2\""), 6, "r=\"2A\"");
  struct Case {
    const char* what;
    // Some of these functions capture the Parts above by reference; those live until the test
    // ends, longer than the loop that calls them.
    std::function<void(const fs::path&)> make;
    const char* reason;
  } cases[] = {
      {"not a zip", [](const fs::path& p) { WriteFile(p, "just some text\n"); }, "no zip archive"},
      {"empty file", [](const fs::path& p) { WriteFile(p, ""); }, "no zip archive"},
      {"a zip without a workbook", [](const fs::path& p) { Zip(p, {{"readme.txt", "hello"}}); },
       "no [Content_Types].xml"},
      {"no workbook part", [&](const fs::path& p) { Zip(p, noWorkbook); }, "no workbook part"},
      {"a sheet of malformed XML", [&](const fs::path& p) { Zip(p, malformed); }, "malformed XML"},
      {"a cell with a bad name", [&](const fs::path& p) { Zip(p, badCell); }, "cell named '2A'"},
      {"no file at all", [](const fs::path&) {}, "does not exist"},
  };
  ASSERT_TRUE(Start());
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    fs::path in = dir.path / "in.xlsx", out = dir.path / "out.xlsx";
    // Needed for the last case, whose make writes nothing: without this it would find the file of
    // the case before.
    fs::remove(in);
    c.make(in);
    CWorkbook book = books.Open(in.c_str());
    EXPECT_EQ(book.m_lpDispatch, nullptr);
    // Only a fragment of the message is compared, so the wording around the reason may change
    // freely.
    EXPECT_NE(std::string(ExcelLastError()).find(c.reason), std::string::npos) << ExcelLastError();
    // A writer that goes on regardless gets nothing and writes nothing.
    CWorksheets sheets = book.get_Sheets();
    // These calls go through objects got from a workbook that did not open. They have to come back
    // empty rather than crash, down to the VT_EMPTY value below.
    CWorksheet first = sheets.get_Item(COleVariant(1L));
    CRange used = first.get_UsedRange();
    EXPECT_EQ(used.get_Value2().vt, VT_EMPTY);
    EXPECT_FALSE(book.SaveAs(COleVariant(out.string())));
    EXPECT_FALSE(fs::exists(out));
  }
}

// A small archive whose index claims a huge part is refused before anything is allocated for
// the part, and says why.
TEST_F(InputTest, PartSizesTheArchiveCannotHoldAreRefusedBeforeReading) {
  const std::string sheet = "xl/worksheets/sheet1.xml";
  struct Case {
    const char* what;
    // Each size meets a different limit. 3,400,000,000 / 2^30 is about 3.2 GB, over the 256 MB
    // cap. 200 MB is under the cap, but deflate expands at most about 1032 to 1, so a file below
    // 8000 bytes can yield only some 8 MB. The last claims a plausible 1 MB, but also 1 MB of
    // packed bytes, more than the whole file.
    uint32_t size;
    int64_t compressed;
    const char* reason;
  } cases[] = {
      {"3.4 GB claimed", 3'400'000'000u, -1, "claims 3.2 GB, more than a workbook part may hold (256.0 MB)"},
      {"200 MB from a few bytes", 200u << 20, -1, "the archive is damaged"},
      {"more packed bytes than the file has", 1u << 20, 1 << 20, "the archive is damaged"},
  };
  ASSERT_TRUE(Start());
  struct rusage before {};
  // ru_maxrss is the process's peak so far, in kB on Linux, and does not fall when memory is
  // freed. A large buffer that was filled and released again would still show in the second
  // reading.
  getrusage(RUSAGE_SELF, &before);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    fs::path in = dir.path / "in.xlsx";
    // The archive is built afresh on each pass because ClaimSizes alters the file in place.
    Zip(in, FolderParts(TemplateFolder()));
    ClaimSizes(in, sheet, c.size, c.compressed);
    // The claims are impossible only while the file is small, so a template grown past this size
    // stops the test here.
    ASSERT_LT(fs::file_size(in), 8000u);
    CWorkbook book = books.Open(in.c_str());
    EXPECT_EQ(book.m_lpDispatch, nullptr);
    const std::string error = ExcelLastError();
    EXPECT_NE(error.find("part " + sheet + " claims"), std::string::npos) << error;
    EXPECT_NE(error.find(c.reason), std::string::npos) << error;
  }
  struct rusage after {};
  getrusage(RUSAGE_SELF, &after);
  // 100 * 1024 kB is 100 MB, half of what the 200 MB claim would take if it were believed.
  EXPECT_LT(after.ru_maxrss - before.ru_maxrss, 100 * 1024) << "kB more at the peak";
}

TEST_F(InputTest, FailedSaveLeavesNoFileAndKeepsTheOldOne) {
  fs::path tpl = dir.path / "Fill.xlsx";
  Zip(tpl, FolderParts(TemplateFolder()));
  // A directory under the target's own name: the folder above it is writable, yet no file can take
  // its place.
  fs::create_directory(dir.path / "folder.xlsx");
  ASSERT_TRUE(Start());
  CWorkbook book = books.Open(tpl.c_str());
  struct Case {
    const char* what;
    fs::path target;
  } cases[] = {
      {"a folder that does not exist", dir.path / "missing" / "out.xlsx"},
      {"a folder in the way", dir.path / "folder.xlsx"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    EXPECT_FALSE(book.SaveAs(COleVariant(c.target.string())));
    EXPECT_NE(std::string(ExcelLastError()), "");
  }
  // An exact comparison, so a temporary file left by either save would show, and so would a folder
  // "missing" created along the way.
  EXPECT_TRUE(OnlyFiles(dir.path, {"Fill.xlsx", "folder.xlsx"}));
  EXPECT_TRUE(fs::is_directory(dir.path / "folder.xlsx"));
}

TEST_F(InputTest, PictureFilesThatAreNoPictures) {
  fs::path tpl = dir.path / "Fill.xlsx";
  Zip(tpl, FolderParts(TemplateFolder()));
  // It starts with the two letters of a bitmap's signature but has no valid header after them, so
  // a check of the signature alone would accept it.
  WriteFile(dir.path / "text.bmp", "BM but not a bitmap");
  WriteFile(dir.path / "note.png", "plain text");
  WriteBmp(dir.path / "ok.bmp", 3, 2, 0, 0, 255);
  struct Case {
    const char* file;
    bool inserted;
  } cases[] = {
      {"absent.bmp", false}, {"text.bmp", false}, {"note.png", false}, {"ok.bmp", true},
  };
  ASSERT_TRUE(Start());
  CWorkbook book = books.Open(tpl.c_str());
  CWorksheets sheets = book.get_Sheets();
  CWorksheet sheet = sheets.get_Item(COleVariant(1L));
  CShapes shapes = sheet.get_Shapes();
  for (const Case& c : cases) {
    SCOPED_TRACE(c.file);
    // The arguments after the path are link to file (0), save with document (-1), left, top, width
    // and height.
    CShape shape = shapes.AddPicture((dir.path / c.file).c_str(), 0, -1, 10, 20, -1, -1);
    EXPECT_EQ(shape.m_lpDispatch != nullptr, c.inserted) << ExcelLastError();
    if (c.inserted) {
      // -1 keeps the picture's own size: 3 x 2 px at 96 dpi.
      EXPECT_FLOAT_EQ(shape.get_Width(), 2.25f);
      // A point is 1/72 inch, so 2 px * 72 / 96 = 1.5 pt, and the width is 3 px * 72 / 96 = 2.25
      // pt.
      EXPECT_FLOAT_EQ(shape.get_Height(), 1.5f);
    }
  }
  // The three refused files must leave no empty shape behind.
  EXPECT_EQ(shapes.get_Count(), 1);
  fs::path out = dir.path / "pics.xlsx";
  ASSERT_TRUE(book.SaveAs(COleVariant(out.string())));
  nlohmann::json wb = ReadBack(out);
  ASSERT_FALSE(wb.contains("error")) << wb.dump();
  ASSERT_EQ(wb["sheets"][0]["pictures"].size(), 1u);
  // The inserted file was a bitmap, yet the saved workbook has to hold it as a PNG.
  EXPECT_TRUE(wb["sheets"][0]["pictures"][0]["png"]);
}

TEST_F(InputTest, UsedRangeValuesAreAnArrayFromOne) {
  struct Case {
    const char* what;
    std::string sheetData;
    // The first two are the sheet position of the range's top left cell, the last two its size.
    // For B2 to D4 that is row 2, column 2, 3 rows and 3 columns.
    long row, col, rows, cols;  // the used range
    // Positions count from the range's corner, not the sheet's: D4 in a range starting at B2 is (4
    // - 2 + 1, 4 - 2 + 1) = (3, 3). Positions not listed are expected to be empty.
    std::map<std::pair<long, long>, std::string> texts;  // array position → text
  } cases[] = {
      {"starts at B2",
       "<sheetData><row r=\"2\"><c r=\"B2\" t=\"inlineStr\"><is><t>%NAME</t></is></c></row>"
       "<row r=\"4\"><c r=\"D4\" t=\"inlineStr\"><is><t>end</t></is></c></row></sheetData>",
       2, 2, 3, 3, {{{1, 1}, "%NAME"}, {{3, 3}, "end"}}},
      {"a formatted cell widens it",
       "<sheetData><row r=\"1\"><c r=\"A1\" t=\"inlineStr\"><is><t>a</t></is></c><c r=\"F1\" s=\"0\"/>"
       "</row></sheetData>",
       1, 1, 1, 6, {{{1, 1}, "a"}}},
      {"a merge widens it",
       "<sheetData><row r=\"1\"><c r=\"A1\" t=\"inlineStr\"><is><t>a</t></is></c></row></sheetData>"
       "<mergeCells count=\"1\"><mergeCell ref=\"A1:B3\"/></mergeCells>",
       1, 1, 3, 2, {{{1, 1}, "a"}}},
      {"columns Z and AA at positions 26 and 27",
       "<sheetData><row r=\"1\"><c r=\"A1\" t=\"inlineStr\"><is><t>a</t></is></c>"
       "<c r=\"Z1\" t=\"inlineStr\"><is><t>%NAME</t></is></c>"
       "<c r=\"AA1\" t=\"inlineStr\"><is><t>%NO</t></is></c></row></sheetData>",
       1, 1, 1, 27, {{{1, 1}, "a"}, {{1, 26}, "%NAME"}, {{1, 27}, "%NO"}}},
      {"texts with runs, escapes and spaces",
       "<sheetData><row r=\"1\"><c r=\"A1\" t=\"inlineStr\"><is><r><t>%NA</t></r><r><t>ME</t></r></is></c>"
       "<c r=\"B1\" t=\"inlineStr\"><is><t xml:space=\"preserve\"> %DATE </t></is></c>"
       "<c r=\"C1\" t=\"inlineStr\"><is><t>a_x0009_b</t></is></c></row></sheetData>",
       1, 1, 1, 3, {{{1, 1}, "%NAME"}, {{1, 2}, " %DATE "}, {{1, 3}, "a\tb"}}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    fs::path in = dir.path / "range.xlsx";
    Zip(in, OneSheetParts(c.sheetData));
    ASSERT_TRUE(Start());
    CWorkbook book = books.Open(in.c_str());
    ASSERT_NE(book.m_lpDispatch, nullptr) << ExcelLastError();
    CWorksheets sheets = book.get_Sheets();
    CWorksheet sheet = sheets.get_Item(COleVariant(static_cast<short>(1)));
    CRange used = sheet.get_UsedRange();
    EXPECT_EQ(used.get_Row(), c.row);
    EXPECT_EQ(used.get_Column(), c.col);
    COleSafeArray values(used.get_Value2());
    // Dimension 1 holds the rows and dimension 2 the columns; the bounds calls below number
    // dimensions from 1.
    ASSERT_EQ(values.GetDim(), 2u);
    long lb = 0, rows = 0, cols = 0;
    values.GetLBound(1, &lb);
    // With a lower bound of 1 the upper bounds are also the counts, which is how they are compared
    // below.
    EXPECT_EQ(lb, 1);
    values.GetUBound(1, &rows);
    values.GetUBound(2, &cols);
    EXPECT_EQ(rows, c.rows);
    EXPECT_EQ(cols, c.cols);
    for (long r = 1; r <= rows; ++r)
      for (long col = 1; col <= cols; ++col) {
        long idx[2] = {r, col};
        COleVariant v;
        values.GetElement(idx, &v);
        auto want = c.texts.find({r, col});
        if (want == c.texts.end()) {
          // Covers cells inside the range that have no value, such as F1 with only a style or B3
          // reached only by the merge: they widen the range but read as empty.
          EXPECT_EQ(v.vt, VT_EMPTY) << r << "," << col;
        } else {
          // Runs of rich text are joined ("%NA" and "ME" give "%NAME"), outer spaces are kept, and
          // the escape _x0009_ becomes a tab.
          EXPECT_EQ(v.Text(), want->second) << r << "," << col;
        }
      }
    // The next pass writes its own workbook under the same file name, so this one is closed first.
    book.Close();
  }
}

// One cell at the sheet's far corner makes a used range of 17 billion cells: its values are
// refused with the reason, and nothing is allocated for them; the cells can still be read.
TEST_F(InputTest, UsedRangeTooLargeForAnArrayIsRefused) {
  fs::path in = dir.path / "far.xlsx";
  Zip(in, OneSheetParts("<sheetData><row r=\"1\"><c r=\"A1\" t=\"inlineStr\"><is><t>%NAME</t></is></c></row>"
                        "<row r=\"1048576\"><c r=\"XFD1048576\"><v>1</v></c></row></sheetData>"));
  ASSERT_TRUE(Start());
  CWorkbook book = books.Open(in.c_str());
  ASSERT_NE(book.m_lpDispatch, nullptr) << ExcelLastError();
  CWorksheets sheets = book.get_Sheets();
  CWorksheet sheet = sheets.get_Item(COleVariant(1L));
  CRange used = sheet.get_UsedRange();
  EXPECT_EQ(used.get_Value2().vt, VT_EMPTY);
  // 1048576 rows * 16384 columns (XFD) = 17179869184 = 2^34, which does not fit in 32 bits; the
  // count in the message shows that the product was taken in a wider type.
  EXPECT_EQ(std::string(ExcelLastError()),
            "Range.Value2: A1:XFD1048576 holds 17179869184 cells, more than one read takes (4194304)");
  EXPECT_EQ(CRange(sheet.get_Range(COleVariant("A1"))).get_Value2().Text(), "%NAME");
  EXPECT_DOUBLE_EQ(CRange(sheet.get_Range(COleVariant("XFD1048576"))).get_Value2().dblVal, 1.0);
  // A small range at the same corner is still handed out as an array. It is 2 x 2 and numbered
  // from its own first cell, so XFD1048576 sits at (2, 2).
  COleVariant corner = CRange(sheet.get_Range(COleVariant("XFC1048575:XFD1048576"))).get_Value2();
  // parray is valid only when VT_ARRAY is set, so the test must stop here otherwise.
  ASSERT_TRUE(corner.vt & VT_ARRAY);
  LONG idx[2] = {2, 2};
  COleVariant v;
  SafeArrayGetElement(corner.parray, idx, &v);
  EXPECT_DOUBLE_EQ(v.dblVal, 1.0);
  book.Close();
}

TEST_F(InputTest, CellKindsReadAsExcelHandsThemOut) {
  fs::path in = dir.path / "kinds.xlsx";
  Parts parts = OneSheetParts(
      "<sheetData><row r=\"1\"><c r=\"A1\"><v>2.5</v></c><c r=\"B1\" t=\"b\"><v>1</v></c>"
      "<c r=\"C1\" t=\"str\"><f>\"x\"&amp;\"y\"</f><v>xy</v></c><c r=\"D1\" t=\"e\"><v>#N/A</v></c>"
      "<c r=\"E1\" s=\"0\"/></row></sheetData>");
  Zip(in, parts);
  struct Case {
    const char* cell;
    // A cell without a type is a number, "b" a boolean, "str" a formula's stored text result and
    // "e" an error. E1 has a style but no value and must read as empty, not as zero or "".
    VARTYPE vt;
  } cases[] = {{"A1", VT_R8}, {"B1", VT_BOOL}, {"C1", VT_BSTR}, {"D1", VT_ERROR}, {"E1", VT_EMPTY}};
  ASSERT_TRUE(Start());
  CWorkbook book = books.Open(in.c_str());
  CWorksheets sheets = book.get_Sheets();
  CWorksheet sheet = sheets.get_Item(COleVariant(1L));
  for (const Case& c : cases) {
    SCOPED_TRACE(c.cell);
    COleVariant v = CRange(sheet.get_Range(COleVariant(c.cell))).get_Value2();  // one cell: no array
    EXPECT_EQ(v.vt, c.vt);
  }
  EXPECT_DOUBLE_EQ(CRange(sheet.get_Range(COleVariant("A1"))).get_Value2().dblVal, 2.5);
  // Overwriting values, the formula among them, keeps the workbook readable.
  CRange row = sheet.get_Range(COleVariant("A1"), COleVariant("C1"));
  // One value put into a range of three cells fills all of them, replacing the number, the boolean
  // and the formula's result alike. It is a string, so it must not turn into the number 12.5.
  row.put_Value2(COleVariant("12.500000"));
  CRange(sheet.get_Range(COleVariant("E1"))).put_Value2(COleVariant(7.0));
  fs::path out = dir.path / "kinds_out.xlsx";
  ASSERT_TRUE(book.SaveAs(COleVariant(out.string())));
  nlohmann::json wb = ReadBack(out);
  ASSERT_FALSE(wb.contains("error")) << wb.dump();
  const auto& cells = wb["sheets"][0]["cells"];
  for (const char* c : {"A1", "B1", "C1"}) EXPECT_EQ(cells[c], "12.500000") << c;  // texts stay texts
  // The JSON library compares numbers by value, so 7 and 7.0 both match.
  EXPECT_EQ(cells["E1"], 7);
}

TEST_F(InputTest, ProductTemplatesArePackedFromTheirFolders) {
  fs::path src = fs::path(VEMRA_SOURCE_DIR) / "product/Vemra/db";
  fs::path installed = fs::path(OSTREL_INSTALL_DIR) / "Vemra/db";
  if (!fs::exists(src)) GTEST_SKIP() << "no db folder";
  for (const auto& e : fs::directory_iterator(src)) {
    std::string name = e.path().filename().string();
    // The length test comes first because size() - 7 would wrap around on a shorter name;
    // ".xlsx.d" is exactly 7 characters.
    if (!e.is_directory() || name.size() < 7 || name.substr(name.size() - 7) != ".xlsx.d") continue;
    SCOPED_TRACE(name);
    // Dropping the last two characters gives the packed name: "Order.xlsx.d" becomes "Order.xlsx".
    std::string book = name.substr(0, name.size() - 2);
    // The source folder itself must not be installed next to the workbook made from it.
    EXPECT_FALSE(fs::exists(installed / name));
    ASSERT_TRUE(fs::exists(installed / book));
    nlohmann::json wb = ReadBack(installed / book);
    EXPECT_FALSE(wb.contains("error")) << wb.dump();
    ASSERT_TRUE(Start());
    CWorkbook opened = books.Open((installed / book).c_str());
    EXPECT_NE(opened.m_lpDispatch, nullptr) << ExcelLastError();
  }
}

// Every fixed text of a product template fits its cell as a spreadsheet program shows it
// (its labels, "ROUGH NUM", "FINISH GAP", "MOLD NAME", are not cut or run over).
TEST_F(InputTest, ProductTemplateLabelsFitTheirCells) {
  fs::path installed = fs::path(OSTREL_INSTALL_DIR) / "Vemra/db";
  std::string python = fs::exists("/usr/bin/python3") ? "/usr/bin/python3" : "python3";
  std::string script = (fs::path(VEMRA_SOURCE_DIR) / "tests/excel/label_widths.py").string();
  int checked = 0;
  for (const auto& e : fs::directory_iterator(installed)) {
    if (e.path().extension() != ".xlsx") continue;
    SCOPED_TRACE(e.path().filename().string());
    const fs::path report = dir.path / (e.path().stem().string() + ".json");
    // The script writes its findings to standard output, which the shell redirects into the
    // report. The single quotes keep paths with spaces in one piece.
    ASSERT_EQ(std::system((python + " '" + script + "' '" + e.path().string() + "' > '" + report.string() + "'").c_str()), 0);
    // With exceptions turned off, unreadable JSON gives a discarded value that is no array, so the
    // next line fails and prints the raw report.
    nlohmann::json misfits = nlohmann::json::parse(ReadFile(report), nullptr, false);
    ASSERT_TRUE(misfits.is_array()) << ReadFile(report);
    EXPECT_TRUE(misfits.empty()) << misfits.dump();
    ++checked;
  }
  // Without a minimum the test would pass on a folder that holds no workbooks at all.
  EXPECT_GE(checked, 4);
}

// The product folder's layout step, run on a product folder of its own: template folders
// become workbooks that spreadsheet programs and the Excel substitute open, and nothing else
// changes on the way.
TEST_F(InputTest, LayoutPacksTemplateFoldersIntoWorkbooks) {
  fs::path src = dir.path / "src", dst = dir.path / "dst" / "Vemra";
  fs::create_directories(src / "db" / "Order.xlsx.d");
  fs::copy(TemplateFolder(), src / "db" / "Order.xlsx.d", fs::copy_options::recursive);
  WriteFile(src / "db" / "elec_db.dat", "!stock\n10x20\n");
  std::string script = (fs::path(VEMRA_SOURCE_DIR) / "product/LayOut.cmake").string();
  // Gives the exit code of the layout script. In script mode cmake takes its -D definitions only
  // before -P, so the order of the arguments matters.
  auto layOut = [&](const fs::path& from, const fs::path& to) {
    return RunQuietly({"cmake", "-DSRC=" + from.string(), "-DDST=" + to.string(), "-P", script});
  };
  ASSERT_EQ(layOut(src, dst), 0);

  fs::path book = dst / "db" / "Order.xlsx";
  EXPECT_TRUE(OnlyFiles(dst / "db", {"Order.xlsx", "elec_db.dat"}));
  EXPECT_EQ(ReadFile(dst / "db" / "elec_db.dat"), "!stock\n10x20\n");
  // Every part of the folder is in the archive unchanged, the content types first.
  Parts parts = FolderParts(TemplateFolder());
  int err = 0;
  zip_t* z = zip_open(book.c_str(), ZIP_RDONLY, &err);
  ASSERT_NE(z, nullptr);
  // The equal count and the loop below work together: each part is found with the same bytes, and
  // there is no room for an extra entry.
  EXPECT_EQ(zip_get_num_entries(z, 0), static_cast<zip_int64_t>(parts.size()));
  EXPECT_STREQ(zip_get_name(z, 0, 0), "[Content_Types].xml");
  // Closes the archive without writing anything back.
  zip_discard(z);
  for (const auto& [name, bytes] : parts) EXPECT_EQ(ZipEntry(book, name), bytes) << name;

  nlohmann::json wb = ReadBack(book);
  ASSERT_FALSE(wb.contains("error")) << wb.dump();
  EXPECT_EQ(wb["sheets"][0]["cells"]["B6"], "%ISOVIEW");
  ASSERT_TRUE(Start());
  CWorkbook opened = books.Open(book.c_str());
  EXPECT_NE(opened.m_lpDispatch, nullptr) << ExcelLastError();

  // The same folder packs to the same parts in the same order, so a rebuild changes no
  // content. (The archive's bytes also carry the files' access and change times.)
  fs::path again = dir.path / "again" / "Vemra";
  ASSERT_EQ(layOut(src, again), 0);
  zip_t* first = zip_open(book.c_str(), ZIP_RDONLY, &err);
  zip_t* second = zip_open((again / "db" / "Order.xlsx").c_str(), ZIP_RDONLY, &err);
  ASSERT_NE(first, nullptr);
  ASSERT_NE(second, nullptr);
  // The loop below indexes both archives by the first one's count, so the counts have to agree
  // before it runs.
  ASSERT_EQ(zip_get_num_entries(second, 0), zip_get_num_entries(first, 0));
  for (zip_int64_t i = 0; i < zip_get_num_entries(first, 0); ++i) {
    const std::string name = zip_get_name(first, i, 0);
    EXPECT_EQ(name, zip_get_name(second, i, 0));
    EXPECT_EQ(ZipEntry(again / "db" / "Order.xlsx", name), ZipEntry(book, name)) << name;
  }
  zip_discard(first);
  zip_discard(second);

  // A folder named like a workbook but holding none stops the layout.
  fs::create_directories(src / "db" / "Broken.xlsx.d" / "xl");
  // There is a workbook part but no [Content_Types].xml, which a workbook cannot do without. This
  // step comes last because the folder stays in src and makes later layouts of it fail.
  WriteFile(src / "db" / "Broken.xlsx.d" / "xl" / "workbook.xml", "<workbook/>");
  EXPECT_NE(layOut(src, dir.path / "broken" / "Vemra"), 0);
  // A nonzero exit is not enough: no partly packed workbook may be left where the product would
  // look for it.
  EXPECT_FALSE(fs::exists(dir.path / "broken" / "Vemra" / "db" / "Broken.xlsx"));
}

}  // namespace
