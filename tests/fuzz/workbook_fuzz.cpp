// The workbook engine: any bytes as a template, driven as the sheet writers drive one (open,
// scan the used range, read merge areas and positions, copy a sheet, write a cell, save).
// A workbook it saved must open again.
#include <zip.h>

#include <fstream>
#include <map>
#include <sstream>

#include "FuzzSupport.h"
#include "excel.h"
#include "ostrel/hostctl.h"

namespace fs = std::filesystem;

namespace {

// An input that is no zip archive stands for one part of a real template: its first byte picks
// the part, the rest is the part's text. So the fuzzer reaches the XML behind the archive's
// checksums.
const char* const kParts[] = {"xl/worksheets/sheet1.xml", "xl/workbook.xml", "xl/sharedStrings.xml",
                              "xl/_rels/workbook.xml.rels", "[Content_Types].xml", "_rels/.rels",
                              "xl/worksheets/sheet2.xml", "xl/styles.xml"};

// Reads the unpacked template into memory, keyed by path relative to its folder. generic_string()
// gives forward slashes, so the keys match the names in kParts and can serve as archive entry
// names.
std::map<std::string, std::string> TemplateParts() {
  std::map<std::string, std::string> parts;
  const fs::path dir = fs::path(VEMRA_SOURCE_DIR) / "tests/excel/data/Fill.xlsx.d";
  for (const auto& e : fs::recursive_directory_iterator(dir)) {
    if (!e.is_regular_file()) continue;
    std::ifstream in(e.path(), std::ios::binary);
    std::ostringstream bytes;
    bytes << in.rdbuf();
    parts[fs::relative(e.path(), dir).generic_string()] = bytes.str();
  }
  return parts;
}

// Needs size >= 1, as data[0] picks the part: 'A' is 65, and 65 % 8 = 1 replaces xl/workbook.xml.
// An input of one byte gives an empty part. The template is read once, and each input changes its
// own copy.
void WriteTemplateWith(const fs::path& file, const uint8_t* data, size_t size) {
  static const std::map<std::string, std::string> base = TemplateParts();
  std::map<std::string, std::string> parts = base;
  parts[kParts[data[0] % std::size(kParts)]] = std::string(reinterpret_cast<const char*>(data) + 1, size - 1);
  int err = 0;
  zip_t* z = zip_open(file.c_str(), ZIP_CREATE | ZIP_TRUNCATE, &err);
  if (!z) fuzz::Broken("cannot write a template");
  for (const auto& [name, bytes] : parts) {
    // The last argument 0 leaves the buffer with the caller. libzip reads it only in zip_close, so
    // parts must stay alive and unchanged until then.
    zip_source_t* src = zip_source_buffer(z, bytes.data(), bytes.size(), 0);
    zip_file_add(z, name.c_str(), src, ZIP_FL_OVERWRITE);
  }
  zip_close(z);
}

// Column letters have no zero digit, hence the c - 1 in both steps. Column 28 gives 'B' (27 % 26 =
// 1), then c = 27 / 26 = 1 gives 'A', so row 3 is "AB3"; column 26 stays "Z".
std::string CellName(long row, long col) {
  std::string letters;
  for (long c = col; c > 0; c = (c - 1) / 26) letters.insert(letters.begin(), static_cast<char>('A' + (c - 1) % 26));
  return letters + std::to_string(row);
}

void Scan(CWorksheet& sheet) {
  CRange used = sheet.get_UsedRange();
  COleVariant values = used.get_Value2();
  // A used range of one cell gives a plain value instead of an array, and the scan ends there.
  if (!(values.vt & VT_ARRAY)) return;
  LONG rows = 0, cols = 0;
  SafeArrayGetUBound(values.parray, 1, &rows);
  SafeArrayGetUBound(values.parray, 2, &cols);
  int texts = 0;
  // Both loops test the limit, so the scan stops after 16 text cells however large the range is.
  for (LONG r = 1; r <= rows && texts < 16; ++r)
    for (LONG c = 1; c <= cols && texts < 16; ++c) {
      LONG idx[2] = {r, c};
      COleVariant v;
      SafeArrayGetElement(values.parray, idx, &v);
      if (v.vt != VT_BSTR) continue;
      ++texts;
      const std::string cell = CellName(r, c);
      CRange area = CRange(sheet.get_Range(COleVariant(cell))).get_MergeArea();
      area.get_Left();
      area.get_Top();
      area.get_Width();
      area.get_Height();
    }
  CShapes shapes = sheet.get_Shapes();
  shapes.get_Count();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static const auto in = fuzz::Scratch() / "in.xlsx";
  static const auto out = fuzz::Scratch() / "out" / "saved.xlsx";
  static const bool ready = (fuzz::ResetHost(), true);
  (void)ready;
  ostrel::ClearLog();
  // An empty input goes to WriteInput, because WriteTemplateWith reads data[0].
  if (size > 0 && (size < 2 || data[0] != 'P' || data[1] != 'K'))
    WriteTemplateWith(in, data, size);
  else
    fuzz::WriteInput(in, data, size);
  {
    // This block ends the life of the wrapper objects before ExcelCloseAll runs.
    CApplication app;
    if (!app.CreateDispatch("Excel.Application")) fuzz::Broken("Excel does not start");
    CWorkbooks books = app.get_Workbooks();
    CWorkbook book = books.Open(in.c_str());
    // A template that does not open is an accepted result; only a workbook that SaveAs reports as
    // saved has to open again.
    if (book.m_lpDispatch) {
      CWorksheets sheets = book.get_Sheets();
      const long count = sheets.get_Count();
      for (long i = 1; i <= count && i <= 8; ++i) {
        CWorksheet sheet = sheets.get_Item(COleVariant(i));
        Scan(sheet);
      }
      CWorksheet first = sheets.get_Item(COleVariant(1L));
      // The first argument (before) is left out and the second (after) is the sheet itself, so the
      // copy lands right behind it.
      first.Copy(vtMissing, COleVariant(first.m_lpDispatch));
      CRange(first.get_Range(COleVariant("B2"))).put_Value2(COleVariant("fuzz"));
      if (book.SaveAs(COleVariant(out.string()))) {
        CWorkbook again = books.Open(out.c_str());
        if (!again.m_lpDispatch) fuzz::Broken(std::string("a saved workbook does not open: ") + ExcelLastError());
      }
    }
  }
  ExcelCloseAll();
  return 0;
}
