// Excel.Application through OLE automation, as the plug-ins drive it with MFC's dispatch
// wrappers. Underneath is an engine over real .xlsx files: nothing opens a window unless the
// user asks for it with OSTREL_EXCEL_OPEN=1.
//
// Paths are the plug-ins' Windows paths and go through platform::LocalPath. Optional
// arguments default to vtMissing and keep Excel's defaults. A call on an empty wrapper or
// one that fails returns null/FALSE/an empty value and never throws; the reason is in
// ExcelLastError() and in the host log (channel "excel").
//
// A workbook that Excel shows (Visible true while it is open) is locked the way a
// spreadsheet program locks it: a lock file "~$<name>" lies beside it until the workbook is
// closed or Excel quits, and DeleteFileA or SaveAs over it fail meanwhile.
#pragma once

#include <string>

#include "oleauto.h"

class CApplication : public COleDispatchDriver {
 public:
  using COleDispatchDriver::COleDispatchDriver;
  CApplication() = default;

  // True shows every open workbook (and locks it); the application then outlives its
  // wrappers when UserControl is true, as a visible Excel stays open for its user.
  void put_Visible(BOOL visible);
  BOOL get_Visible();
  void put_UserControl(BOOL userControl);
  BOOL get_UserControl();
  LPDISPATCH get_Workbooks();
  // Closes every workbook without saving and releases their locks.
  void Quit();
};

class CWorkbooks : public COleDispatchDriver {
 public:
  using COleDispatchDriver::COleDispatchDriver;
  CWorkbooks() = default;

  // Opens a workbook file; null when it is missing or not a readable workbook. A workbook
  // already open under the same path is handed back again.
  LPDISPATCH Open(LPCTSTR Filename, const VARIANT& UpdateLinks = vtMissing,
                  const VARIANT& ReadOnly = vtMissing, const VARIANT& Format = vtMissing,
                  const VARIANT& Password = vtMissing, const VARIANT& WriteResPassword = vtMissing,
                  const VARIANT& IgnoreReadOnlyRecommended = vtMissing,
                  const VARIANT& Origin = vtMissing, const VARIANT& Delimiter = vtMissing,
                  const VARIANT& Editable = vtMissing, const VARIANT& Notify = vtMissing,
                  const VARIANT& Converter = vtMissing, const VARIANT& AddToMru = vtMissing,
                  const VARIANT& Local = vtMissing, const VARIANT& CorruptLoad = vtMissing);
  long get_Count();
  // 1-based index or the workbook's file name.
  LPDISPATCH get_Item(const VARIANT& Index);
  void Close();
};

class CWorkbook : public COleDispatchDriver {
 public:
  using COleDispatchDriver::COleDispatchDriver;
  CWorkbook() = default;

  LPDISPATCH get_Sheets();
  LPDISPATCH get_Worksheets();
  // The file name without its folder; the full local path.
  std::string get_Name();
  std::string get_FullName();
  // Writes the workbook as .xlsx to a temporary file renamed over Filename, so a failure
  // leaves no half workbook. Fails (FALSE) when Filename is locked by a shown workbook.
  BOOL SaveAs(const VARIANT& Filename, const VARIANT& FileFormat = vtMissing,
              const VARIANT& Password = vtMissing, const VARIANT& WriteResPassword = vtMissing,
              const VARIANT& ReadOnlyRecommended = vtMissing,
              const VARIANT& CreateBackup = vtMissing, long AccessMode = 1,
              const VARIANT& ConflictResolution = vtMissing, const VARIANT& AddToMru = vtMissing,
              const VARIANT& TextCodepage = vtMissing,
              const VARIANT& TextVisualLayout = vtMissing, const VARIANT& Local = vtMissing);
  BOOL Save();
  // SaveChanges true saves first (under Filename when given); the lock goes either way.
  BOOL Close(const VARIANT& SaveChanges = vtMissing, const VARIANT& Filename = vtMissing,
             const VARIANT& RouteWorkbook = vtMissing);
};

class CWorksheets : public COleDispatchDriver {
 public:
  using COleDispatchDriver::COleDispatchDriver;
  CWorksheets() = default;

  long get_Count();
  // 1-based index (any integer or double variant) or the sheet's name; null when none.
  LPDISPATCH get_Item(const VARIANT& Index);
};
using CSheets = CWorksheets;

class CWorksheet : public COleDispatchDriver {
 public:
  using COleDispatchDriver::COleDispatchDriver;
  CWorksheet() = default;

  void Activate();
  // Places a copy of this sheet (cells, formats, merges, pictures, print settings) before
  // or after the given sheet of the same workbook; it is named as Excel names copies,
  // "Sheet1 (2)". Both omitted (a copy into a new workbook) is not offered here.
  BOOL Copy(const VARIANT& Before = vtMissing, const VARIANT& After = vtMissing);
  std::string get_Name();
  // Excel's rules: at most 31 characters, none of : \ / ? * [ ], not empty, not the name
  // of another sheet (letter case ignored).
  BOOL put_Name(LPCTSTR name);
  long get_Index();
  // The smallest range holding every cell that has a value or a format, and the merges.
  LPDISPATCH get_UsedRange();
  // "B3", "A1:C4", or two corners.
  LPDISPATCH get_Range(const VARIANT& Cell1, const VARIANT& Cell2 = vtMissing);
  LPDISPATCH get_Shapes();
};

class CRange : public COleDispatchDriver {
 public:
  using COleDispatchDriver::COleDispatchDriver;
  CRange() = default;

  // One cell: its value (VT_BSTR, VT_R8, VT_BOOL, VT_ERROR or VT_EMPTY). More cells: a
  // VT_ARRAY | VT_VARIANT of rows by columns, each bound starting at 1.
  COleVariant get_Value2();
  // Every cell of the range gets the value; a string is kept as text, "" empties the cell
  // (its format stays).
  void put_Value2(const VARIANT& value);
  LPDISPATCH get_MergeArea();
  BOOL get_MergeCells();
  // Position and size in points (VT_R8), from the sheet's column widths and row heights.
  COleVariant get_Left();
  COleVariant get_Top();
  COleVariant get_Width();
  COleVariant get_Height();
  long get_Row();
  long get_Column();
  long get_Count();
};

class CShapes : public COleDispatchDriver {
 public:
  using COleDispatchDriver::COleDispatchDriver;
  CShapes() = default;

  // Embeds a picture (BMP, kept as PNG; PNG or JPEG as they are) at a place and size in
  // points; -1 for Width and Height keeps the picture's own size. A linked-only picture
  // (SaveWithDocument 0) is not offered. Null when the file is missing or no picture.
  LPDISPATCH AddPicture(LPCTSTR Filename, long LinkToFile, long SaveWithDocument, float Left,
                        float Top, float Width, float Height);
  long get_Count();
};

class CShape : public COleDispatchDriver {
 public:
  using COleDispatchDriver::COleDispatchDriver;
  CShape() = default;

  float get_Left();
  void put_Left(float left);
  float get_Top();
  void put_Top(float top);
  float get_Width();
  void put_Width(float width);
  float get_Height();
  void put_Height(float height);
};

// Exported by name from a plug-in that carries this library, so that a test loading the
// plug-in can reach that copy with dlsym.
extern "C" {
// Why the last Excel call that failed did so ("" after none).
__attribute__((visibility("default"))) const char* ExcelLastError(void);

// Closes every Excel this process left open, as a user closing its windows: the workbooks
// are dropped unsaved and their locks go. Also done when the process ends.
__attribute__((visibility("default"))) void ExcelCloseAll(void);
}
