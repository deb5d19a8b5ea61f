// Filling a template sheet of N placeholder rows the way the workbook writers do (scan the
// used range, write each placeholder cell as text) and saving it: the cost has to stay
// linear in the cells written.
#include <benchmark/benchmark.h>

#include "../tests/excel/xlsx_files.h"
#include "excel.h"

using namespace xlsxtest;

namespace {

constexpr int kCols = 5;

// N rows of kCols placeholders, each cell its own shared text.
fs::path MakeTemplate(const fs::path& dir, int rows) {
  std::string data = "<sheetData>";
  for (int r = 1; r <= rows; ++r) {
    data += "<row r=\"" + std::to_string(r) + "\">";
    for (int c = 0; c < kCols; ++c) {
      std::string ref = std::string(1, static_cast<char>('A' + c)) + std::to_string(r);
      data += "<c r=\"" + ref + "\" t=\"inlineStr\"><is><t>%P</t></is></c>";
    }
    data += "</row>";
  }
  data += "</sheetData>";
  fs::path tpl = dir / ("tpl" + std::to_string(rows) + ".xlsx");
  Zip(tpl, OneSheetParts(data));
  return tpl;
}

void BM_FillAndSave(benchmark::State& state) {
  TempDir dir;
  int rows = static_cast<int>(state.range(0));
  fs::path tpl = MakeTemplate(dir.path, rows);
  fs::path out = dir.path / "out.xlsx";
  for (auto _ : state) {
    CApplication app;
    app.CreateDispatch("Excel.Application");
    CWorkbooks books = app.get_Workbooks();
    CWorkbook book = books.Open(tpl.c_str());
    CWorksheets sheets = book.get_Sheets();
    CWorksheet sheet = sheets.get_Item(COleVariant(static_cast<short>(1)));
    CRange used = sheet.get_UsedRange();
    COleVariant values = used.get_Value2();
    LONG nr = 0, nc = 0;
    SafeArrayGetUBound(values.parray, 1, &nr);
    SafeArrayGetUBound(values.parray, 2, &nc);
    for (LONG r = 1; r <= nr; ++r)
      for (LONG c = 1; c <= nc; ++c) {
        LONG idx[2] = {r, c};
        COleVariant v;
        SafeArrayGetElement(values.parray, idx, &v);
        if (v.Text() != "%P") continue;
        std::string addr = std::string(1, static_cast<char>('A' + (c - 1) % 26)) + std::to_string(r);
        CRange cell = sheet.get_Range(COleVariant(addr), COleVariant(addr));
        cell.put_Value2(COleVariant("value " + std::to_string(r * 10 + c)));
      }
    if (!book.SaveAs(COleVariant(out.string()))) state.SkipWithError(ExcelLastError());
    book.Close(COleVariant(0L));
  }
  state.SetComplexityN(static_cast<int64_t>(rows) * kCols);
  state.counters["cells"] = static_cast<double>(rows) * kCols;
}

}  // namespace

BENCHMARK(BM_FillAndSave)->Arg(250)->Arg(500)->Arg(1000)->Arg(2000)->Arg(4000)
    ->Unit(benchmark::kMillisecond)->Complexity(benchmark::oN);
BENCHMARK_MAIN();
