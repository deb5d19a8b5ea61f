// The order list workbook (CreateOrderList).
#include "design/ElecOrderList.h"

#include <algorithm>

#include "ElecSettings.h"
#include "design/ElecDirFrame.h"
#include "sheets/WorkbookFill.h"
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

// The column placeholders with the text of the record in row j of the page.
using ColumnText = std::string (*)(const ElecInfo&, int, const MoldAttributes&);
const std::vector<std::pair<const char*, ColumnText>>& ColumnKeys() {
  static const std::vector<std::pair<const char*, ColumnText>> keys = {
          {"%NO", [](const ElecInfo&, int j, const MoldAttributes&) { return Format("%d", j + 1); }},
          {"%NAME", [](const ElecInfo& e, int, const MoldAttributes&) { return e.name; }},
          {"%MOLDNAME", [](const ElecInfo&, int, const MoldAttributes& m) { return m.moldName; }},
          {"%X", [](const ElecInfo& e, int, const MoldAttributes&) { return Format("%f", e.stockSize[0]); }},
          {"%Y", [](const ElecInfo& e, int, const MoldAttributes&) { return Format("%f", e.stockSize[1]); }},
          {"%Z", [](const ElecInfo& e, int, const MoldAttributes&) { return Format("%f", e.stockSize[2]); }},
          {"%REMARK", [](const ElecInfo& e, int, const MoldAttributes&) { return OrderRemark(e); }},
          {"%ROUGHNUM", [](const ElecInfo& e, int, const MoldAttributes&) { return Format("%d", e.roughNum); }},
          {"%FINISHNUM", [](const ElecInfo& e, int, const MoldAttributes&) { return Format("%d", e.finishNum); }},
      };
  return keys;
}

}  // namespace

SheetPass OrderListPass(const std::vector<ElecInfo>& records) {
  const MoldAttributes mold = ReadMoldAttributes();
  SheetPass pass = {
      {.key = "%MOLDNO", .text = mold.moldNo},
      {.key = "%COMPANY", .text = mold.company},
      {.key = "%DATE", .firstOnly = true, .text = TodayText()},
  };
  if (records.empty()) return pass;
  for (const auto& [key, value] : ColumnKeys()) {
    Placeholder p{.key = key, .kind = Placeholder::kColumn, .firstOnly = true};
    for (size_t j = 0; j < records.size(); ++j) p.column.push_back(value(records[j], static_cast<int>(j), mold));
    pass.push_back(std::move(p));
  }
  return pass;
}

int WriteOrderListBook(std::vector<ElecInfo> records, const char* templatePath, const char* output) {
  const int n = static_cast<int>(records.size());
  if (n == 0) return 1;
  WorkbookPlan plan{.templatePath = templatePath, .output = output};
  for (int from = 0; from < n; from += kRowsPerSheet) {
    const auto first = records.begin() + from;
    const std::vector<ElecInfo> page(first, records.begin() + std::min(n, from + kRowsPerSheet));
    plan.sheets.push_back({.passes = {OrderListPass(page)}});
  }
  return WriteWorkbook(plan);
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
