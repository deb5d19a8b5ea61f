#!/usr/bin/env python3
"""Lists the fixed texts of a workbook's sheets that do not fit their cells, as JSON.

Usage: label_widths.py WORKBOOK. A text is measured in DejaVu Sans, the face a spreadsheet
program here shows for the templates' Arial (it is wider), at its cell's font size, bold a
little wider, with a few points of cell padding; placeholders ("%...") are left out. Prints
[{"sheet", "cell", "text", "needs", "has"}] in points, or {"error": ...}.
"""
import json
import sys

from openpyxl import load_workbook
from PIL import ImageFont

FONT = "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf"
PADDING = 4.0


def column_points(ws, col):
    width = 8.43
    for dim in ws.column_dimensions.values():
        if dim.min is not None and dim.max is not None and dim.min <= col <= dim.max and dim.width:
            width = dim.width
    return int(width * 7 + 0.5) * 0.75


def main():
    try:
        wb = load_workbook(sys.argv[1])
        font = ImageFont.truetype(FONT, 100)
    except Exception as exc:
        print(json.dumps({"error": "%s: %s" % (type(exc).__name__, exc)}))
        return 1
    out = []
    for ws in wb.worksheets:
        merged = {}
        for m in ws.merged_cells.ranges:
            merged[(m.min_row, m.min_col)] = (m.min_col, m.max_col)
        for row in ws.iter_rows():
            for cell in row:
                if not isinstance(cell.value, str) or cell.value.startswith("%") or "\n" in cell.value:
                    continue
                first, last = merged.get((cell.row, cell.column), (cell.column, cell.column))
                has = sum(column_points(ws, c) for c in range(first, last + 1))
                size = cell.font.sz or 11
                needs = font.getlength(cell.value) / 100 * size * (1.07 if cell.font.b else 1.0) + PADDING
                # A text on the first row with nothing right of it is a title that may run on.
                if needs > has and not (first == last and ws.cell(cell.row, last + 1).value is None
                                        and cell.row == 1):
                    out.append({"sheet": ws.title, "cell": cell.coordinate, "text": cell.value,
                                "needs": round(needs, 1), "has": round(has, 1)})
    print(json.dumps(out, ensure_ascii=False))
    return 0


if __name__ == "__main__":
    sys.exit(main())
