// The order list workbook (CreateOrderList).
#include "design/ElecOrderList.h"

#include <algorithm>
#include <set>

#include "ElecSettings.h"
#include "design/ElecDirFrame.h"
#include "design/ElecWorkbook.h"
#include "ostrel.h"

namespace {

constexpr int kRowsPerSheet = 25;

// Reference offsets of an electrode with a jig, then its remark.
std::string OrderRemark(const ElecInfo& e) {
  std::string ref;
  if (!e.jigIds.empty()) {
    double u = 0, v = 0;
    GetElecRefOffset(e, &u, &v);
    ref = Format("(%g, %g)", u, v);
  }
  if (!ref.empty() && !e.remark.empty()) return ref + ", " + e.remark;
  return ref + e.remark;
}

// The text of a column placeholder for the record in row j of the sheet; false for a text
// that is no column placeholder.
bool ColumnValue(const std::string& key, const ElecInfo& e, int j, const MoldData& mold, std::string* out) {
  if (key == "%NO") *out = Format("%d", j + 1);
  else if (key == "%NAME") *out = e.name;
  else if (key == "%MOLDNAME") *out = mold.moldName;
  else if (key == "%X") *out = Format("%f", e.stockSize[0]);
  else if (key == "%Y") *out = Format("%f", e.stockSize[1]);
  else if (key == "%Z") *out = Format("%f", e.stockSize[2]);
  else if (key == "%REMARK") *out = OrderRemark(e);
  else if (key == "%ROUGHNUM") *out = Format("%d", e.roughNum);
  else if (key == "%FINISHNUM") *out = Format("%d", e.finishNum);
  else return false;
  return true;
}

}  // namespace

void FillOrderListSheet(CSheets& sheets, CWorksheet& sheet, std::vector<ElecInfo> records, int page) {
  const MoldData mold = ReadMoldData();
  const std::string today = TodayText();
  std::set<std::string> handled;
  std::string value;
  for (const SheetCell& cell : ScanSheet(sheets, page + 1, &sheet)) {
    const std::string& key = cell.text;
    if (key == "%MOLDNO") {
      WriteCell(sheet, cell.row, cell.col, mold.moldNo);
    } else if (key == "%COMPANY") {
      WriteCell(sheet, cell.row, cell.col, mold.company);
    } else if (key == "%DATE") {
      if (handled.insert(key).second) WriteCell(sheet, cell.row, cell.col, today);
    } else if (!records.empty() && ColumnValue(key, records[0], 0, mold, &value)) {
      if (!handled.insert(key).second) continue;
      for (size_t j = 0; j < records.size(); ++j) {
        ColumnValue(key, records[j], static_cast<int>(j), mold, &value);
        WriteCell(sheet, cell.row + static_cast<int>(j), cell.col, value);
      }
    }
  }
}

int WriteOrderListBook(std::vector<ElecInfo> records, const char* templatePath, const char* output) {
  const int n = static_cast<int>(records.size());
  if (n == 0) return 1;
  OpenBook b;
  if (!OpenTemplateBook(templatePath, &b)) return 1;
  const int pages = (n - 1) / kRowsPerSheet + 1;
  CopyFirstSheet(b, pages - 1);
  for (int p = 0; p < pages; ++p) {
    const auto from = records.begin() + p * kRowsPerSheet;
    const auto to = records.begin() + std::min(n, (p + 1) * kRowsPerSheet);
    CWorksheet sheet;
    FillOrderListSheet(b.sheets, sheet, std::vector<ElecInfo>(from, to), p);
  }
  return SaveAndShow(b, output) ? 0 : 1;
}

int CreateOrderList() {
  std::string templatePath, output;
  if (!PrepareListRun("OrderTemplate", "ElecMaterial.xlsx", "orderList", &templatePath, &output)) return 0;
  QuietHost quiet;
  WorkbookTimer timer;
  std::vector<ElecInfo> list;
  GetElecInfoList(list, RegGetSetting("tableShowIdx", 1) != 1, false);
  WriteOrderListBook(list, templatePath.c_str(), output.c_str());
  timer.Show();
  return 0;
}
