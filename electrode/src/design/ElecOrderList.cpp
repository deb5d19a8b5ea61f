// The order list workbook (CreateOrderList).
#include "design/ElecOrderList.h"

#include <algorithm>

#include "ElecSettings.h"
#include "design/ElecDirFrame.h"
#include "sheets/WorkbookFill.h"
#include "ostrel.h"

namespace {

// Builds the order list workbook from the electrode records. The records are cut into pages, a
// filler adds each page's placeholders to a shared plan, and the workbook is written once from the
// finished plan. The paging and the common columns are separate functions, so another list can
// reuse them with its own filler.
constexpr int kRowsPerSheet = 25;

// Reference offsets of an electrode with a jig, then its remark.
std::string OrderRemark(const ElecInfo& e) {
  std::string ref;
  if (!e.jigIds.empty()) {
    double u = 0, v = 0;
    GetElecRefOffset(e, &u, &v);
    ref = Format("(%g, %g)", u, v);
  }
  // The comma appears only when both parts exist, as in "(7.5, 12), polish"; otherwise the sum
  // below is whichever part is filled, or empty.
  if (!ref.empty() && !e.remark.empty()) return ref + ", " + e.remark;
  return ref + e.remark;
}

}  // namespace

Placeholder OrderColumn(const char* key, const std::vector<ElecInfo>& records, const OrderColumnText& text) {
  Placeholder p{.key = key, .kind = Placeholder::kColumn, .firstOnly = true};
  // The texts are made here and stored, so a callback may capture the caller's locals by
  // reference. The index j counts within the records passed in, not over the whole list.
  for (size_t j = 0; j < records.size(); ++j) p.column.push_back(text(records[j], static_cast<int>(j)));
  return p;
}

void AddRecordColumns(SheetPass& pass, const std::vector<ElecInfo>& records) {
  pass.push_back(OrderColumn("%NO", records, [](const ElecInfo&, int j) { return Format("%d", j + 1); }));
  pass.push_back(OrderColumn("%NAME", records, [](const ElecInfo& e, int) { return e.name; }));
  const char* sizes[] = {"%X", "%Y", "%Z"};
  for (int k = 0; k < 3; ++k)
    pass.push_back(OrderColumn(sizes[k], records, [k](const ElecInfo& e, int) { return Format("%f", e.stockSize[k]); }));
}

SheetPass OrderListPass(const std::vector<ElecInfo>& records) {
  const MoldAttributes mold = ReadMoldAttributes();
  SheetPass pass = {
      {.key = "%MOLDNO", .text = mold.moldNo},
      {.key = "%COMPANY", .text = mold.company},
      {.key = "%DATE", .firstOnly = true, .text = TodayText()},
  };
  // Without records the pass holds just the header placeholders and no column.
  if (records.empty()) return pass;
  AddRecordColumns(pass, records);
  pass.push_back(OrderColumn("%MOLDNAME", records, [&mold](const ElecInfo&, int) { return mold.moldName; }));
  pass.push_back(OrderColumn("%REMARK", records, [](const ElecInfo& e, int) { return OrderRemark(e); }));
  pass.push_back(OrderColumn("%ROUGHNUM", records, [](const ElecInfo& e, int) { return Format("%d", e.roughNum); }));
  pass.push_back(OrderColumn("%FINISHNUM", records, [](const ElecInfo& e, int) { return Format("%d", e.finishNum); }));
  return pass;
}

int WriteOrderListPages(const std::vector<ElecInfo>& records, const char* templatePath, const char* output,
                        const OrderListFill& fill) {
  const int n = static_cast<int>(records.size());
  if (n == 0) return 1;
  WorkbookPlan plan{.templatePath = templatePath, .output = output};
  for (int from = 0; from < n; from += kRowsPerSheet) {
    const auto first = records.begin() + from;
    // The end is capped at n for a short last page: 60 records give pages 0, 1 and 2 with 25, 25
    // and 10 records.
    fill(plan, std::vector<ElecInfo>(first, records.begin() + std::min(n, from + kRowsPerSheet)), from / kRowsPerSheet);
  }
  return WriteWorkbook(plan);
}

int WriteOrderListBook(std::vector<ElecInfo> records, const char* templatePath, const char* output) {
  return WriteOrderListPages(records, templatePath, output,
                             [](WorkbookPlan& plan, const std::vector<ElecInfo>& page, int p) {
                               PlanSheet(plan, p).passes.push_back(OrderListPass(page));
                             });
}

// Returns 0 even when the preparation fails or the workbook is not written, so callers cannot tell
// from the result. The quiet object is declared before the timer and therefore outlives it,
// covering the time display too.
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
