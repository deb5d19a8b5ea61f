// The order list workbook: one row per electrode, 25 rows a sheet, the mold data in the header.
#pragma once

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
