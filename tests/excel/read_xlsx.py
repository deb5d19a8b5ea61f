#!/usr/bin/env python3
"""Reads a saved workbook with openpyxl and prints what the tests check, as JSON.

Usage: read_xlsx.py WORKBOOK. Prints {"error": ...} and exits 1 when openpyxl refuses it.
Merged areas come with their size in points ("areas"). Pictures are read from the drawing parts with openpyxl's own drawing reader, so that the
check does not need Pillow.
"""
import json
import sys
import zipfile

from openpyxl import load_workbook
from openpyxl.drawing.spreadsheet_drawing import SpreadsheetDrawing
from openpyxl.packaging.relationship import get_dependents, get_rels_path
from openpyxl.reader.workbook import WorkbookParser
from openpyxl.xml.functions import fromstring


def pictures(archive, sheet_part):
    rels_path = get_rels_path(sheet_part)
    if rels_path not in archive.namelist():
        return []
    out = []
    for rel in get_dependents(archive, rels_path).Relationship:
        if not rel.Type.endswith("/drawing"):
            continue
        drawing = SpreadsheetDrawing.from_tree(fromstring(archive.read(rel.target)))
        deps = get_dependents(archive, get_rels_path(rel.target))
        for anchor in drawing.twoCellAnchor + drawing.oneCellAnchor + drawing.absoluteAnchor:
            pic = anchor.pic
            if pic is None:
                continue
            image = deps[pic.blipFill.blip.embed].target
            data = archive.read(image)
            entry = {
                "image": image,
                "png": data[:8] == b"\x89PNG\r\n\x1a\n",
                "ext": [pic.spPr.xfrm.ext.width, pic.spPr.xfrm.ext.height],
                "off": [pic.spPr.xfrm.off.x, pic.spPr.xfrm.off.y],
            }
            marker = getattr(anchor, "_from", None)
            if marker is not None:
                entry["from"] = [marker.col, marker.colOff, marker.row, marker.rowOff]
            to = getattr(anchor, "to", None)
            if to is not None:
                entry["to"] = [to.col, to.colOff, to.row, to.rowOff]
            out.append(entry)
    return out


def area_points(ws, rng):
    """The width and height in points of a merged range, as a spreadsheet lays the sheet out:
    a column of w characters is trunc((256 w + 18) / 256 * 7) pixels of 3/4 point."""
    fmt = ws.sheet_format
    default_px = 64.0
    if fmt.defaultColWidth:
        default_px = int((256 * float(fmt.defaultColWidth) + 18) / 256 * 7)
    groups = [(d.min, d.max, d.width) for d in ws.column_dimensions.values()
              if d.min is not None and d.max is not None and d.width]
    width = 0.0
    for col in range(rng.min_col, rng.max_col + 1):
        px = default_px
        for lo, hi, w in groups:
            if lo <= col <= hi:
                px = int((256 * w + 18) / 256 * 7)
        width += px * 0.75
    default_pt = float(fmt.defaultRowHeight or 15)
    height = 0.0
    for row in range(rng.min_row, rng.max_row + 1):
        dim = ws.row_dimensions.get(row) if row in ws.row_dimensions else None
        height += dim.height if dim is not None and dim.height else default_pt
    return [width, height]


def main():
    path = sys.argv[1]
    try:
        wb = load_workbook(path)
        archive = zipfile.ZipFile(path)
    except Exception as exc:  # the reader's refusal is the finding
        print(json.dumps({"error": "%s: %s" % (type(exc).__name__, exc)}))
        return 1
    parser = WorkbookParser(archive, "xl/workbook.xml")
    parser.parse()
    parts = {sheet.name: rel.target for sheet, rel in parser.find_sheets()}
    sheets = []
    for ws in wb.worksheets:
        cells = {}
        for row in ws.iter_rows():
            for cell in row:
                if cell.value is not None:
                    cells[cell.coordinate] = cell.value
        widths = {k: v.width for k, v in ws.column_dimensions.items() if v.customWidth}
        heights = {str(k): v.height for k, v in ws.row_dimensions.items() if v.height}
        sheets.append({
            "name": ws.title,
            "cells": cells,
            "merges": sorted(str(m) for m in ws.merged_cells.ranges),
            "areas": {str(m): area_points(ws, m) for m in ws.merged_cells.ranges},
            "pictures": pictures(archive, parts[ws.title]),
            "print_area": ws.print_area,
            "widths": widths,
            "heights": heights,
        })
    print(json.dumps({"sheets": sheets, "active": wb.active.title}, default=str))
    return 0


if __name__ == "__main__":
    sys.exit(main())
