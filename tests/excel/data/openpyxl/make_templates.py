#!/usr/bin/env python3
"""Writes the templates that another spreadsheet tool makes (openpyxl), for the Excel tests.

Usage: make_templates.py FOLDER. The files are committed beside this script; run it again
only to change them. openpyxl declares the relationships namespace on each <sheet> element
rather than on the workbook, which is what the tests need.
"""
import os
import sys

from openpyxl import Workbook
from openpyxl.worksheet.properties import PageSetupProperties


def main():
    folder = sys.argv[1] if len(sys.argv) > 1 else os.path.dirname(os.path.abspath(__file__))
    wb = Workbook()
    ws = wb.active
    ws.title = "Template"
    ws["A1"] = "Electrode"
    ws["B1"] = "%NAME"
    ws["A2"] = "Date"
    ws["B2"] = "%DATE"
    ws.column_dimensions["A"].width = 14
    ws.column_dimensions["B"].width = 30
    ws.column_dimensions["C"].width = 30
    ws.merge_cells("B4:C12")
    ws["B4"] = "%ISOVIEW"
    ws.print_area = "A1:C12"
    ws.sheet_properties.pageSetUpPr = PageSetupProperties(fitToPage=True)
    ws.page_setup.fitToWidth = 1
    ws.page_setup.fitToHeight = 1
    notes = wb.create_sheet("Notes")
    notes["A1"] = "kept as it is"
    wb.save(os.path.join(folder, "Generated.xlsx"))


if __name__ == "__main__":
    main()
