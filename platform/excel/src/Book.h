// A workbook in memory: the package's parts, with the workbook, its sheets, shared strings
// and drawings parsed. Parts nobody changes are written back byte for byte.
#pragma once

#include <map>
#include <memory>
#include <pugixml.hpp>
#include <string>
#include <unordered_map>
#include <vector>

#include "Package.h"

namespace xlsx {

// Rows and columns count from 1.
struct Area {
  int r1 = 1, c1 = 1, r2 = 1, c2 = 1;
  bool Contains(int r, int c) const { return r >= r1 && r <= r2 && c >= c1 && c <= c2; }
  bool operator==(const Area&) const = default;
};

struct CellValue {
  enum Kind { Empty, Text, Number, Bool, Error } kind = Empty;
  std::string text;  // Text, and the code of an Error ("#N/A")
  double number = 0;  // Number, and 0/1 for Bool
};

// "AB12" or "$AB$12" → row 12, column 28; false for anything else.
bool ParseCell(const std::string& ref, int* row, int* col);
// "A1", "A1:C3"; false for anything else.
bool ParseArea(const std::string& ref, Area* area);
std::string CellName(int row, int col);
// False with the reason when a namespace-aware reader would refuse the part as written.
bool ReadableXml(const pugi::xml_document& doc, const std::string& part, std::string* err);

struct ColSpec {
  int min, max;
  double width;  // characters, as stored
  bool hidden;
  int style;
};

class Sheet {
 public:
  std::string name, part;
  bool isWorksheet = true;
  pugi::xml_node entry;  // its <sheet> in the workbook part
  pugi::xml_document doc;
  bool dirty = false;

  struct Row {
    pugi::xml_node node;
    std::map<int, pugi::xml_node> cells;
  };
  std::map<int, Row> rows;
  std::vector<Area> merges;
  std::vector<ColSpec> cols;
  double defaultColPx = 64;
  double defaultRowPt = 15;
};

// A picture on a sheet: its anchor in a drawing part.
struct PictureRef {
  Sheet* sheet = nullptr;
  std::string drawing;
  pugi::xml_node anchor;
  double left = 0, top = 0, width = 0, height = 0;  // points
};

class Book {
 public:
  // False with a reason: not a zip, no workbook part, malformed XML in a part that is read.
  bool Load(const std::string& localPath, std::string* err);
  bool Save(const std::string& localPath, std::string* err);

  int SheetCount() const { return static_cast<int>(sheets_.size()); }
  Sheet* SheetAt(int index) { return sheets_[static_cast<size_t>(index)].get(); }
  int IndexOf(const Sheet* sheet) const;
  Sheet* FindSheet(const std::string& name);

  // Inserts a copy of src so that it gets the 0-based index position.
  Sheet* CopySheet(Sheet* src, int position, std::string* err);
  bool RenameSheet(Sheet* sheet, const std::string& name, std::string* err);
  void Activate(Sheet* sheet);

  CellValue Get(const Sheet* sheet, int row, int col) const;
  void SetText(Sheet* sheet, int row, int col, const std::string& text);
  void SetNumber(Sheet* sheet, int row, int col, double value);

  Area UsedRange(const Sheet* sheet) const;
  Area MergeAreaOf(const Sheet* sheet, int row, int col) const;
  bool IsMerged(const Sheet* sheet, const Area& area) const;

  // Points, from the sheet's column widths and row heights.
  double ColWidthPt(const Sheet* sheet, int col) const;
  double RowHeightPt(const Sheet* sheet, int row) const;
  double LeftOf(const Sheet* sheet, int col) const;
  double TopOf(const Sheet* sheet, int row) const;

  bool AddPicture(Sheet* sheet, const std::string& fileBytes, const std::string& title,
                  double left, double top, double width, double height, PictureRef* out,
                  std::string* err);
  void MovePicture(PictureRef* pic);
  int PictureCount(Sheet* sheet);

 private:
  bool ParseXml(const std::string& part, pugi::xml_document* doc, std::string* err) const;
  bool IndexSheet(Sheet* sheet, std::string* err);
  Sheet::Row& EnsureRow(Sheet* sheet, int row);
  pugi::xml_node EnsureCell(Sheet* sheet, int row, int col);
  void ClearValue(Sheet* sheet, pugi::xml_node cell);
  int SharedString(const std::string& text);
  Rels LoadRels(const std::string& part) const;
  void PutRels(const std::string& part, const Rels& rels);
  void SetOverride(const std::string& part, const std::string& contentType);
  std::string OverrideOf(const std::string& part) const;
  void EnsureDefault(const std::string& ext, const std::string& contentType);
  pugi::xml_document* Drawing(const std::string& part, std::string* err);
  std::string DrawingOf(Sheet* sheet, bool create, std::string* err);
  void ShiftLocalNames(int from, int by);
  void SyncTabs();
  std::string SerializeXml(const pugi::xml_document& doc) const;

  Package pkg_;
  pugi::xml_document types_, wb_, sst_;
  std::string wbPart_, sstPart_;
  Rels wbRels_;
  std::vector<std::unique_ptr<Sheet>> sheets_;
  std::vector<std::string> strings_;
  std::unordered_map<std::string, int> stringIndex_;
  std::map<std::string, std::unique_ptr<pugi::xml_document>> drawings_;
  int activeSheet_ = 0;
  bool wbDirty_ = false, typesDirty_ = false, sstDirty_ = false, dropCalcChain_ = false;
};

}  // namespace xlsx
