// The order list workbook: one row per electrode, 25 rows a sheet, the mold data in the header.
#pragma once

#include <functional>
#include <string>
#include <vector>

#include "ElecRecord.h"
#include "sheets/WorkbookFill.h"

// Visible from outside the plug-in, so that its tests reach them.
extern "C" {
// The step of the electrode table: checks, the quiet host, the electrodes of the part and the
// workbook "%s\%s_orderList.xlsx" in the folder Sheet beside the active file. Returns 0.
OSTREL_API int CreateOrderList();
// Writes the records from the template into output, saved and shown; nothing for no records.
// 0 when written, else 1.
OSTREL_API int WriteOrderListBook(std::vector<ElecInfo> records, const char* templatePath, const char* output);
}

// The placeholders of one page of records: the mold data, the date (its first cell) and the
// columns, each written downward from its first cell.
SheetPass OrderListPass(const std::vector<ElecInfo>& records);

// A column placeholder taking text(record j, j) for each record j of the page, downward from
// its first cell.
using OrderColumnText = std::function<std::string(const ElecInfo& record, int row)>;
Placeholder OrderColumn(const char* key, const std::vector<ElecInfo>& records, const OrderColumnText& text);
// The columns of every order list: "%NO" (from 1 on each page), "%NAME" and the blank size
// "%X", "%Y", "%Z" with six decimals.
void AddRecordColumns(SheetPass& pass, const std::vector<ElecInfo>& records);

// An order list's sheet filler: the records of the page added to its sheet.
using OrderListFill = std::function<void(WorkbookPlan& plan, const std::vector<ElecInfo>& records, int page)>;
// The order list of the records, 25 a sheet, each page filled once. Nothing for no records; 0
// when written, else 1.
int WriteOrderListPages(const std::vector<ElecInfo>& records, const char* templatePath, const char* output,
                        const OrderListFill& fill);
