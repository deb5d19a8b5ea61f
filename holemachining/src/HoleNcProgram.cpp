#include "HoleNcProgram.h"

#include <algorithm>
#include <cctype>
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
constexpr int kMsgUnfitNumber = 182;
constexpr int kMsgNumberTwice = 183;
constexpr int kMsgRowName = 184;
constexpr int kMsgMainName = 185;
constexpr int kMsgConnectName = 186;
constexpr int kMsgNoToolWritten = 188;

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

bool IsGWord(const std::string& word) {
  return word.size() > 1 && word[0] == 'G' && std::isdigit(static_cast<unsigned char>(word[1]));
}

// The depth word goes in front of the Q word; a cycle without Q gets it after its G words, as a
// cycle without a depth drills nowhere. Every F word becomes the row's feed (a cycle without one
// gets it). A cycle without a K word gets K0., so that the cycle line itself drills nothing at
// the start position.
std::string CycleLine(const NcRowCells& row) {
  double d = std::atof(row.cell[5].c_str());
  if (d > 0) d = -d;
  std::string depth;
  FormatNcValue(&depth, d);
  std::string cycle = row.cell[8];
  const bool hasQ = cycle.find('Q') != std::string::npos;
  if (hasQ) cycle = ReplaceAll(cycle, "Q", "Z" + depth + " Q");
  std::vector<std::string> words = SplitString(cycle, " ");
  bool hasF = false, hasK = false;
  for (std::string& w : words) {
    if (w.size() > 1 && w[0] == 'F' && (std::isdigit(static_cast<unsigned char>(w[1])) || w[1] == '.' || w[1] == '-'))
      w = "F" + row.cell[6], hasF = true;
    hasK = hasK || (w.size() > 1 && w[0] == 'K');
  }
  if (!hasQ) {
    size_t at = 0;
    while (at < words.size() && IsGWord(words[at])) ++at;
    words.insert(words.begin() + static_cast<long>(at), "Z" + depth);
  }
  if (!hasF) {
    auto k = std::find_if(words.begin(), words.end(), [](const std::string& w) { return w.size() > 1 && w[0] == 'K'; });
    words.insert(k, "F" + row.cell[6]);
  }
  if (!hasK) words.push_back("K0.");
  std::string out;
  for (const std::string& w : words) out += (out.empty() ? "" : " ") + w;
  return out;
}

std::string Speed(const NcRowCells& row) { return FormatNcValueText(std::atof(row.cell[7].c_str()), false); }

// The hole records by diameter (in the thousandths they are rounded to) and by the fold of
// their diameter texts, grouped once for all rows.
class RecordsByDiameter {
 public:
  RecordsByDiameter() {
    for (size_t i = 0; i < gHoleRecords.size() && i < gHoleTexts.size(); ++i)
      groups_[{Thousandths(gHoleRecords[i].dia), FoldDiameters(gHoleTexts[i])}].push_back(i);
  }
  // The relative positions of the records of the row's first diameter and diameter fold.
  std::vector<svxPoint> Holes(const std::string& diaText) const {
    std::vector<svxPoint> out;
    const double d1 = std::atof(diaText.c_str());
    auto it = groups_.find({Thousandths(d1), FoldDiameters(diaText)});
    if (it == groups_.end()) return out;
    for (size_t i : it->second)
      if (std::fabs(gHoleRecords[i].dia - d1) <= kSameDia) out.push_back({gHoleRecords[i].x, gHoleRecords[i].y, 0});
    return out;
  }

 private:
  static long long Thousandths(double d) { return std::llround(d * 1000.0); }
  std::map<std::pair<long long, double>, std::vector<size_t>> groups_;
};

// The positions of a row as a set, for rows that share one subprogram.
std::vector<std::pair<double, double>> PositionSet(const std::vector<svxPoint>& holes) {
  std::vector<std::pair<double, double>> set;
  for (const svxPoint& p : holes) set.emplace_back(p.x, p.y);
  std::sort(set.begin(), set.end());
  return set;
}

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

// The number after the last row's, and after every other number of the table: rows renumbered
// out of order must not give the tool-connect program a row's number.
int ConnectNumber(const std::vector<NcRowCells>& rows, const NcSettings& s) {
  int top = s.program;
  for (size_t r = 1; r < rows.size(); ++r) top = std::max(top, std::atoi(rows[r].cell[0].c_str()));
  return top + 1;
}

// The words of an NC line whose number no control reads: not finite, in exponent form, or
// beyond the largest NC value. Comments and words that are no letter with a number pass.
std::vector<std::string> UnfitWords(const std::string& line) {
  std::vector<std::string> out;
  std::string bare;
  int depth = 0;
  for (char c : line) {
    if (c == '(') ++depth;
    if (depth == 0) bare += c;
    if (c == ')' && depth > 0) --depth;
  }
  for (const std::string& w : SplitString(bare, " \t")) {
    if (w.size() < 2 || !std::isupper(static_cast<unsigned char>(w[0]))) continue;
    const char* p = w.c_str() + 1;
    char* end = nullptr;
    const double v = std::strtod(p, &end);
    if (end == p || *end != '\0') continue;
    const bool plain = w.find_first_not_of("+-.0123456789", 1) == std::string::npos;
    if (!plain || !NcValueFits(v)) out.push_back(w.size() > 24 ? w.substr(0, 20) + "..." : w);
  }
  return out;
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
  // At the origin's height, beside the holes where the user sees them.
  const double z = gWorkOrigin.z;
  RunPMILabel({box.xMax + 5, box.yMin - 10, z}, {box.xMax + 10, box.yMin - 10, z}, datum, summary.c_str(),
              kLabelHeight, &label);
  if (datum) cvxPartErase(1, &datum);
  cvxDispState(1, kept);
  cvxUndoBundleEnd();
}

void DrawPaths(const std::vector<std::vector<svxPoint>>& paths) {
  for (const auto& path : paths)
    for (size_t i = 0; i + 1 < path.size(); ++i) {
      const svxPoint a{path[i].x + gWorkOrigin.x, path[i].y + gWorkOrigin.y, gWorkOrigin.z};
      const svxPoint b{path[i + 1].x + gWorkOrigin.x, path[i + 1].y + gWorkOrigin.y, gWorkOrigin.z};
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

std::string HoleNcRefusal(const std::vector<NcRowCells>& rows, const NcSettings& s, int mode, int currentRow) {
  const int n = static_cast<int>(rows.size());
  if (n == 0) return "";
  auto written = [&](int r) { return r == 0 || mode != 1 || r == currentRow; };
  std::vector<std::string> unfit;
  auto check = [&](const std::string& line) {
    for (const std::string& w : UnfitWords(line)) unfit.push_back(w);
  };
  check("X" + s.startX + " Y" + s.startY + " Z" + s.startZ + " Z" + s.safety);
  const RecordsByDiameter records;
  std::string noTool;
  for (int r = 0; r < n; ++r) {
    if (!written(r)) continue;
    const NcRowCells& row = rows[r];
    check(CycleLine(row) + " S" + Speed(row));
    if (r > 0 && !IsNumber(row.cell[0], true)) unfit.push_back("O" + row.cell[0]);
    if (r > 0)
      for (const svxPoint& p : records.Holes(row.cell[1]))
        if (!NcValueFits(p.x) || !NcValueFits(p.y)) {
          std::string x, y;
          FormatNcValue(&x, p.x);
          FormatNcValue(&y, p.y);
          unfit.push_back("X" + x + " Y" + y);
          break;
        }
    std::string tool = row.cell[3];
    tool.erase(std::remove(tool.begin(), tool.end(), ' '), tool.end());
    if (tool.empty() || tool == "T0" || !(std::atof(row.cell[6].c_str()) > 0) || !(std::atof(row.cell[7].c_str()) > 0))
      noTool += (noTool.empty() ? " " : ", ") + row.cell[1];
  }
  if (!unfit.empty()) {
    std::string words;
    for (const std::string& w : unfit) words += " " + w;
    return GetMsg(gMessageTable, kMsgUnfitNumber) + words;
  }
  if (!noTool.empty()) return GetMsg(gMessageTable, kMsgNoToolWritten) + noTool;

  // One O number, one program: rows of one number share its subprogram, so their holes must be
  // the same; the main and the tool-connect program have numbers of their own.
  struct Owner {
    int number;
    int row;  // -1 the main program, -2 the tool-connect program
  };
  std::vector<Owner> owners{{s.program, -1}};
  bool anyRow = false;
  for (int r = 1; r < n; ++r)
    if (written(r)) owners.push_back({std::atoi(rows[r].cell[0].c_str()), r}), anyRow = true;
  if (anyRow) owners.push_back({ConnectNumber(rows, s), -2});
  auto name = [&](int row) {
    if (row == -1) return GetMsg(gMessageTable, kMsgMainName);
    if (row == -2) return GetMsg(gMessageTable, kMsgConnectName);
    return WithTexts(GetMsg(gMessageTable, kMsgRowName), {std::to_string(row)});
  };
  for (size_t i = 0; i < owners.size(); ++i)
    for (size_t j = i + 1; j < owners.size(); ++j) {
      if (owners[i].number != owners[j].number) continue;
      const int a = owners[i].row, b = owners[j].row;
      if (a > 0 && b > 0 &&
          PositionSet(records.Holes(rows[a].cell[1])) == PositionSet(records.Holes(rows[b].cell[1])))
        continue;
      return WithTexts(GetMsg(gMessageTable, kMsgNumberTwice), {std::to_string(owners[i].number), name(a), name(b)});
    }
  return "";
}

NcProgram ComposeHoleNcProgram(const std::vector<NcRowCells>& rows, const NcSettings& s, int mode, int currentRow,
                               const std::string& path) {
  NcProgram out;
  const int n = static_cast<int>(rows.size());
  if (n == 0) return out;
  out.refused = HoleNcRefusal(rows, s, mode, currentRow);
  if (!out.refused.empty()) return out;
  auto written = [&](int r) { return mode != 1 || r == currentRow; };
  for (int r = 0; r < n; ++r)
    if ((r == 0 || written(r)) && RowWithoutNumbers(rows[r])) out.rowsWithoutNumbers.push_back(r);
  NcText t(s.blockNumbers);
  // Rows of one number share one subprogram: it is called and written once.
  auto number = [&](int r) { return std::atoi(rows[r].cell[0].c_str()); };
  auto firstOfNumber = [&](int r) {
    for (int q = 1; q < r; ++q)
      if (written(q) && number(q) == number(r)) return false;
    return true;
  };

  const std::string heading = "O" + std::to_string(s.program) + " (";
  t.Line("%");
  t.Line(heading + CommentSafe(path) + ")");
  out.summary = heading + path + ")\n";
  WriteStart(t, s, rows[0]);
  int block = 4;
  for (int r = 1; r < n; ++r) {
    if (!written(r) || !firstOfNumber(r)) continue;
    const NcRowCells& first = rows[r];
    const std::string* outer = nullptr;
    int typeRow = r;
    // A later row of the same number is this one's outer diameter: one call for both.
    // (A copy of this row's holes under its number, for a second tool, adds nothing to say.)
    for (int q = r + 1; q < n && !outer; ++q)
      if (written(q) && number(q) == number(r) && rows[q].cell[1] != first.cell[1])
        outer = &rows[q].cell[1], typeRow = q;
    const std::string call = first.cell[0] + Heading(GetHoleTypeName(rows[typeRow].cell[4]), first, outer);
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
    if (!written(r) || !firstOfNumber(r)) continue;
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
      t.Line("O" + std::to_string(ConnectNumber(rows, s)) + "(TOOL CONNECT)");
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
  const std::vector<NcRowCells> rows = ReadRows(n);
  const NcSettings settings = ReadSettings();
  // Told before the file is asked for: nothing is written.
  const std::string refused = HoleNcRefusal(rows, settings, mode, gCurrentRow);
  if (!refused.empty()) {
    cvxMsgDisp(refused.c_str());
    return;
  }
  char folder[256] = {};
  cvxFileDirectory(folder);
  char path[256] = {};
  if (cvxGetFile(0, "Save File", folder, "File Name (*.nc)|*.nc|", path) != 0 || !path[0]) return;

  const NcProgram program = ComposeHoleNcProgram(rows, settings, mode, gCurrentRow, path);
  if (!program.refused.empty()) {
    cvxMsgDisp(program.refused.c_str());
    return;
  }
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
