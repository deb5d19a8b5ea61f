#include "HoleNcProgram.h"

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <string_view>
#include <map>
#include <utility>

#include "BoxRound.h"
#include "HostCmd.h"
#include "HoleCamGlobals.h"
#include "HoleOrder.h"
#include "HoleTable.h"
#include "MessageTable.h"
#include "StringSort.h"
#include "platform/paths.h"
#include "platform/savefile.h"
#include "win32.h"

namespace {

constexpr double kSameDia = 0.00001;
constexpr double kLabelHeight = 5.0;
constexpr int kMsgNotWritten = 180;
constexpr int kMsgNoNumber = 181;

// Every line of the file ends in CR LF; the texts are copied, never used as formats.
class NcText {
 public:
  explicit NcText(bool numbered) : numbered_(numbered) {}
  void Line(std::string_view s) {
    out_ += s;
    out_ += "\r\n";
  }
  void Block(int n, std::string_view s) { Line(Prefix(n) + std::string(s)); }
  void Empty() { out_ += "\r\n"; }
  void Raw(std::string_view s) { out_ += s; }
  std::string Prefix(int n) const { return numbered_ ? "N" + std::to_string(n) + " " : std::string(); }
  std::string& Text() { return out_; }

 private:
  bool numbered_;
  std::string out_;
};

std::string ReplaceAll(std::string text, const std::string& what, const std::string& with) {
  if (what.empty()) return text;
  for (size_t at = text.find(what); at != std::string::npos; at = text.find(what, at + with.size()))
    text.replace(at, what.size(), with);
  return text;
}

// A bracket of the path would close the heading's comment early and the program would not read.
std::string CommentSafe(std::string path) {
  for (char& c : path) {
    if (c == '(') c = '[';
    if (c == ')') c = ']';
  }
  return path;
}

// The depth word goes in front of the Q word, and the row's feed replaces the cycle's F word
// (one at the very end of the text stays the form's).
std::string CycleLine(const NcRowCells& row) {
  double d = std::atof(row.cell[5].c_str());
  if (d > 0) d = -d;
  std::string depth;
  FormatNcValue(&depth, d);
  std::string cycle = ReplaceAll(row.cell[8], "Q", "Z" + depth + " Q");
  const size_t f = cycle.find('F');
  if (f != std::string::npos && f != 0) {
    const size_t blank = cycle.find(' ', f);
    if (blank != std::string::npos && blank != f) cycle = ReplaceAll(cycle, cycle.substr(f, blank - f), "F" + row.cell[6]);
  }
  return cycle;
}

std::string Speed(const NcRowCells& row) { return FormatNcValueText(std::atof(row.cell[7].c_str()), false); }

// The sum of the diameters of a diameter text: "6.6, OutD 11" and "6.6,11" both give 17.6.
double DiameterSum(std::string text) {
  text = ReplaceAll(text, " OutD ", "");
  double sum = 0;
  for (const std::string& part : SplitString(text, ",")) sum += std::atof(part.c_str());
  return sum;
}

// The hole records by diameter (in the thousandths they are rounded to) and by the sum of their
// diameter texts, grouped once for all rows.
class RecordsByDiameter {
 public:
  RecordsByDiameter() {
    for (size_t i = 0; i < gHoleRecords.size() && i < gHoleTexts.size(); ++i)
      groups_[{Thousandths(gHoleRecords[i].dia), DiameterSum(gHoleTexts[i])}].push_back(i);
  }
  // The relative positions of the records of the row's first diameter and diameter sum.
  std::vector<svxPoint> Holes(const std::string& diaText) const {
    std::vector<svxPoint> out;
    const double d1 = std::atof(diaText.c_str());
    auto it = groups_.find({Thousandths(d1), DiameterSum(diaText)});
    if (it == groups_.end()) return out;
    for (size_t i : it->second)
      if (std::fabs(gHoleRecords[i].dia - d1) <= kSameDia) out.push_back({gHoleRecords[i].x, gHoleRecords[i].y, 0});
    return out;
  }

 private:
  static long long Thousandths(double d) { return std::llround(d * 1000.0); }
  std::map<std::pair<long long, double>, std::vector<size_t>> groups_;
};

// A number (a whole one when asked), blanks after it allowed.
bool IsNumber(const std::string& text, bool whole) {
  const char* p = text.c_str();
  char* end = nullptr;
  if (whole)
    std::strtol(p, &end, 10);
  else
    std::strtod(p, &end);
  if (end == p) return false;
  while (*end == ' ' || *end == '\t') ++end;
  return *end == '\0';
}

bool RowWithoutNumbers(const NcRowCells& row) {
  return !IsNumber(row.cell[0], true) || !IsNumber(row.cell[5], false) || !IsNumber(row.cell[6], false) ||
         !IsNumber(row.cell[7], false);
}

// "(DR 5, 2EA)": the row's hole type and diameter text and its count, as headings show it.
std::string Heading(const std::string& type, const NcRowCells& row, const std::string* outer) {
  std::string h = "(" + type + row.cell[1] + ", ";
  if (outer) h += "OutD " + *outer + ", ";
  return h + row.cell[2] + "EA)";
}

void WriteStart(NcText& t, const NcSettings& s, const NcRowCells& row) {
  t.Block(1, "G100 " + row.cell[3]);
  t.Block(2, "G90 G54 G0 G80 X" + s.startX + " Y" + s.startY + " Z" + s.startZ + " S" + Speed(row) + " M3");
  t.Block(3, "Z" + s.safety);
  t.Block(4, CycleLine(row));
}

NcSettings ReadSettings() {
  NcSettings s;
  s.program = std::atoi(HoleItemText(11).c_str());
  FormatNcNumber(14, &s.startX);
  FormatNcNumber(15, &s.startY);
  FormatNcNumber(16, &s.startZ);
  FormatNcNumber(17, &s.safety);
  s.blockNumbers = HoleChecked(18);
  s.positioning = HoleChecked(19);
  s.workSequence = cvxItemSelected(kHoleForm, 9);
  s.lineAlongY = HoleChecked(10) ? 1 : 0;
  return s;
}

std::vector<NcRowCells> ReadRows(int n) {
  std::vector<NcRowCells> rows(n);
  for (int r = 0; r < n; ++r) {
    for (int col = 0; col < kNcColumns; ++col) rows[r].cell[col] = HoleCell(r, col);
    char combo[256] = {};
    int option = 0;
    if (cvxTableComboGet(kHoleForm, kHoleTable, r, 4, combo, &option) == 0) rows[r].cell[4] = combo;
  }
  return rows;
}

// The label stands beside the picked circles, or beside the work origin when there are none.
void PlaceSummary(const std::string& summary) {
  svxBndBox box;
  GetEntListBox(static_cast<int>(gHoleList.size()), gHoleList.data(), &box);
  if (gHoleList.empty() || !(box.xMin <= box.xMax && box.yMin <= box.yMax))
    box.xMin = box.xMax = gWorkOrigin.x, box.yMin = box.yMax = gWorkOrigin.y;
  cvxUndoBundleStart();
  int kept = 0;
  cvxDispState(0, &kept);
  svxMatrix frame;
  cvxMatInit(&frame);
  int datum = 0;
  cvxPartDatum(&frame, &datum);
  int label = 0;
  RunPMILabel({box.xMax + 5, box.yMin - 10, 0}, {box.xMax + 10, box.yMin - 10, 0}, datum, summary.c_str(),
              kLabelHeight, &label);
  if (datum) cvxPartErase(1, &datum);
  cvxDispState(1, kept);
  cvxUndoBundleEnd();
}

void DrawPaths(const std::vector<std::vector<svxPoint>>& paths) {
  for (const auto& path : paths)
    for (size_t i = 0; i + 1 < path.size(); ++i) {
      const svxPoint a{path[i].x + gWorkOrigin.x, path[i].y + gWorkOrigin.y, 0};
      const svxPoint b{path[i + 1].x + gWorkOrigin.x, path[i + 1].y + gWorkOrigin.y, 0};
      int id = 0;
      cvxPartLine2pt(&a, &b, &id);
    }
}

// Whole or not at all: the program goes to a temporary file that replaces the target at the end.
bool SaveProgram(const std::string& path, const std::string& text, std::string* why) {
  const std::string local = platform::LocalPath(path);
  if (local.empty()) {
    *why = "the path cannot be used";
    return false;
  }
  platform::SaveFile file(local);
  if (!file.Begin() || !file.Write(text.data(), text.size()) || !file.Commit()) {
    *why = file.Error();
    return false;
  }
  return true;
}

}  // namespace

std::string GetHoleTypeName(const std::string& comboText) {
  static const char* const kNames[] = {"DR ", "CB,UP ", "CB,LOW ", "M", "BOLT CB,UP ", "BOLT CB,LOW ",
                                       "TAP ", "RIMER ", "BORING "};
  std::string name = "DR ";
  for (int i = 0; i < 9; ++i)
    if (comboText.find(GetMsg(gMessageTable, 63 + i)) != std::string::npos) name = kNames[i];
  return name;
}

NcProgram ComposeHoleNcProgram(const std::vector<NcRowCells>& rows, const NcSettings& s, int mode, int currentRow,
                               const std::string& path) {
  NcProgram out;
  const int n = static_cast<int>(rows.size());
  if (n == 0) return out;
  auto written = [&](int r) { return mode != 1 || r == currentRow; };
  for (int r = 0; r < n; ++r)
    if ((r == 0 || written(r)) && RowWithoutNumbers(rows[r])) out.rowsWithoutNumbers.push_back(r);
  NcText t(s.blockNumbers);

  const std::string heading = "O" + std::to_string(s.program) + " (";
  t.Line("%");
  t.Line(heading + CommentSafe(path) + ")");
  out.summary = heading + path + ")\n";
  WriteStart(t, s, rows[0]);
  int block = 4;
  for (int r = 1; r < n; ++r) {
    if (!written(r)) continue;
    const NcRowCells& first = rows[r];
    const std::string* outer = nullptr;
    // A next row whose number lies in this one's is its outer diameter: one call for both.
    if (r < n - 1 && first.cell[0].find(rows[r + 1].cell[0]) != std::string::npos) outer = &rows[++r].cell[1];
    const std::string call = first.cell[0] + Heading(GetHoleTypeName(rows[r].cell[4]), first, outer);
    t.Block(++block, "M98 P" + call);
    out.summary += "O" + call + "\n";
  }
  t.Block(block + 1, "G80 G0 Z" + s.startZ);
  t.Block(block + 2, "M30");
  t.Empty();
  const int mainEnd = block + 2;

  const RecordsByDiameter records;
  int subprograms = 0;
  for (int r = 1; r < n; ++r) {
    if (!written(r)) continue;
    const NcRowCells& row = rows[r];
    t.Line("O" + row.cell[0] + Heading(GetHoleTypeName(row.cell[4]), row, nullptr));
    std::vector<svxPoint> holes = records.Holes(row.cell[1]);
    OrderHolesBy(holes, s.workSequence, s.lineAlongY);
    int k = 0;
    for (const svxPoint& p : holes) {
      std::string x, y;
      FormatNcValue(&x, p.x);
      FormatNcValue(&y, p.y);
      ++k;
      const std::string prefix = s.blockNumbers ? "N" + std::to_string(k) + (s.positioning ? " G60 " : " ") : "";
      t.Line(prefix + "X" + x + " Y" + y);
    }
    t.Block(k + 1, "M99");
    t.Empty();
    out.paths.push_back(std::move(holes));
    ++subprograms;
  }

  bool connected = false;
  for (int r = 1; r < n; ++r) {
    if (!written(r)) continue;
    const NcRowCells& row = rows[r];
    if (!connected)
      t.Line("O" + std::to_string(std::atoi(rows[n - 1].cell[0].c_str()) + 1) + "(TOOL CONNECT)");
    else
      t.Empty();
    connected = true;
    WriteStart(t, s, row);
    t.Block(5, "M98 P" + row.cell[0] + Heading(GetHoleTypeName(row.cell[4]), row, nullptr));
    t.Block(6, "G80 G0 Z" + s.startZ);
  }
  t.Block(connected ? 7 : mainEnd + subprograms + 1, "M30");
  t.Raw("%");
  out.text = std::move(t.Text());
  return out;
}

void WriteHoleNcProgram(int mode) {
  const int n = cvxTableRowCnt(kHoleForm, kHoleTable);
  if (n <= 0) return;
  char folder[256] = {};
  cvxFileDirectory(folder);
  char path[256] = {};
  if (cvxGetFile(0, "Save File", folder, "File Name (*.nc)|*.nc|", path) != 0 || !path[0]) return;

  const NcProgram program = ComposeHoleNcProgram(ReadRows(n), ReadSettings(), mode, gCurrentRow, path);
  std::string why;
  if (!SaveProgram(path, program.text, &why)) {
    cvxMsgDisp((GetMsg(gMessageTable, kMsgNotWritten) + " " + path + ": " + why).c_str());
    return;
  }
  if (HoleChecked(43)) DrawPaths(program.paths);
  if (!program.rowsWithoutNumbers.empty()) {
    std::string rows;
    for (int r : program.rowsWithoutNumbers) rows += (rows.empty() ? " " : ", ") + std::to_string(r);
    cvxMsgDisp((GetMsg(gMessageTable, kMsgNoNumber) + rows).c_str());
  }
  PlaceSummary(program.summary);

  std::string editor = HoleItemText(42, 2);
  if (editor.empty()) editor = "notepad";
  ShellExecuteA(nullptr, "open", editor.c_str(), path, nullptr, 5);
}

int KvHoleCAMNC(int) {
  WriteHoleNcProgram(1);
  return 0;
}
