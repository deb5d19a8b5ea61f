#include "HoleTable.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <map>
#include <tuple>

#include "BoxRound.h"
#include "CurveTest.h"
#include "HoleCamGlobals.h"
#include "HoleOrder.h"
#include "HoleToolFile.h"
#include "MessageTable.h"
#include "StringSort.h"
#include "ostrel.h"

namespace {

constexpr double kFitTol = 0.0254;
constexpr double kLeastRadius = 0.01;
constexpr double kTwoPi = 6.28318530718;
constexpr double kSameCentre = 0.05;
constexpr double kSameDia = 0.05;
constexpr int kColumns = 9;
constexpr char kReturnMacro[] = "[vxSendEvtOpt,0,0,1,2]";
constexpr char kReturnCmd[] = "~KvHoleCAM";

std::string Format(const char* fmt, double v) {
  char buf[64];
  std::snprintf(buf, sizeof buf, fmt, v);
  return buf;
}

std::string FormatInt(long long v) { return std::to_string(v); }

constexpr int kMsgNoTool = 187;
constexpr int kMsgSkipped = 189;
constexpr double kSameArc = 0.01;

// An arc of a picked circle that a writer split: its circle and the turn it covers about the
// circle's axis, as angles in [0, 2 pi) from a reference direction of that axis.
struct ArcPiece {
  int id;
  svxPoint centre, axis;
  double radius, from, span;
  bool used = false;
};

svxPoint Cross(const svxPoint& a, const svxPoint& b) {
  return {a.y * b.z - a.z * b.y, a.z * b.x - a.x * b.z, a.x * b.y - a.y * b.x};
}
double Dot(const svxPoint& a, const svxPoint& b) { return a.x * b.x + a.y * b.y + a.z * b.z; }

// The angle of p about the axis through c, from a reference direction fixed by the axis alone
// (so that pieces of one circle share it).
double AngleAbout(const svxPoint& c, const svxPoint& axis, const svxPoint& p) {
  const svxPoint seed = std::fabs(axis.x) < 0.9 ? svxPoint{1, 0, 0} : svxPoint{0, 1, 0};
  const svxPoint u = Cross(axis, Cross(seed, axis)), v = Cross(axis, u);
  const svxPoint d{p.x - c.x, p.y - c.y, p.z - c.z};
  double a = std::atan2(Dot(d, v) / std::sqrt(Dot(v, v)), Dot(d, u) / std::sqrt(Dot(u, u)));
  if (a < 0) a += kTwoPi;
  return a;
}

bool ReadArcPiece(int id, const svxPoint& centre, double r, double len, ArcPiece* piece) {
  svxCurve crv;
  if (cvxPartInqCurve(id, 0, &crv) != 0) return false;
  const bool arc = crv.type == VX_CRV_ARC || crv.type == VX_CRV_CIRCLE;
  svxPoint axis = crv.axis;
  const svxPoint start = crv.start, end = crv.end;
  cvxCurveFree(&crv);
  const double norm = std::sqrt(Dot(axis, axis));
  if (!arc || norm < 1e-9) return false;
  axis = {axis.x / norm, axis.y / norm, axis.z / norm};
  // One direction for every piece of a circle: the axis that points to +Z (or +Y, +X).
  const bool flip = axis.z < -1e-9 || (std::fabs(axis.z) <= 1e-9 && (axis.y < -1e-9 || (std::fabs(axis.y) <= 1e-9 && axis.x < 0)));
  if (flip) axis = {-axis.x, -axis.y, -axis.z};
  *piece = {id, centre, axis, r, AngleAbout(centre, axis, flip ? end : start), len / r};
  return true;
}

// Pieces of one circle (same centre, radius and plane) that together cover a full turn without
// gaps or overlaps give one hole circle, the first piece standing for it. Returns the number of
// pieces left over.
int JoinArcPieces(std::vector<ArcPiece>& pieces, IdList& holes) {
  int left = 0;
  for (size_t i = 0; i < pieces.size(); ++i) {
    if (pieces[i].used) continue;
    std::vector<ArcPiece*> circle;
    for (size_t j = i; j < pieces.size(); ++j) {
      ArcPiece& p = pieces[j];
      const ArcPiece& q = pieces[i];
      const svxPoint d{p.centre.x - q.centre.x, p.centre.y - q.centre.y, p.centre.z - q.centre.z};
      if (!p.used && std::sqrt(Dot(d, d)) <= kSameArc && std::fabs(p.radius - q.radius) <= kSameArc &&
          Dot(p.axis, q.axis) > 1 - 1e-6)
        circle.push_back(&p);
    }
    std::sort(circle.begin(), circle.end(), [](const ArcPiece* a, const ArcPiece* b) { return a->from < b->from; });
    const double gap = 0.1 / pieces[i].radius;  // the full-circle test's 0.1 mm, as an angle
    double covered = 0;
    bool closes = circle.size() > 1;
    for (size_t k = 0; k < circle.size() && closes; ++k) {
      const ArcPiece& a = *circle[k];
      const ArcPiece& b = *circle[(k + 1) % circle.size()];
      double step = b.from - (a.from + a.span);
      if (k + 1 == circle.size()) step += kTwoPi;
      closes = std::fabs(step) <= gap;
      covered += a.span;
    }
    closes = closes && std::fabs(covered - kTwoPi) <= gap;
    if (closes) {
      for (ArcPiece* p : circle) p->used = true;
      holes.push_back(pieces[i].id);
    } else {
      pieces[i].used = true;
      ++left;
    }
  }
  return left;
}

// Tool, feed and speed of a key; the file's absence is told once per table by the caller. A key
// the section does not list leaves the three cells empty: "T0", "F0" and "S0" would run.
std::vector<std::string> ToolTexts(const std::string& key, bool fileThere, std::string* missing) {
  std::vector<std::string> t;
  if (fileThere && LookupToolData(key, t) == 1 && t.size() >= 3) return t;
  if (missing) *missing += (missing->empty() ? " " : ", ") + key;
  return {"", "", ""};
}

// An accepted hole while the table is built.
struct Candidate {
  double dia, x, y, z;
  int id;
  bool partner = false;
  bool follower = false;
  int region = 0;
};

// The 16 regions: quadrant, then inner or outer half of the picked circles' extent.
struct Regions {
  double hxMin, hxMax, hyMin, hyMax;
  int Of(double x, double y) const {
    const int qx = x >= 0 ? 1 : 0, qy = y >= 0 ? 1 : 0;
    const int ox = x >= 0 ? (x >= hxMax) : (x >= hxMin);
    const int oy = y >= 0 ? (y >= hyMax) : (y >= hyMin);
    return qx | qy << 1 | ox << 2 | oy << 3;
  }
};

// Accepted holes by region and 0.05 cell, so that a hole meets only the holes near it.
class CentreGrid {
 public:
  void Add(int index, const Candidate& c) { cells_[Key(c.region, c.x, c.y)].push_back(index); }
  // Indexes of holes of the region within the centre tolerance on X and Y, ascending.
  std::vector<int> Near(const std::vector<Candidate>& holes, const Candidate& c) const {
    std::vector<int> out;
    const auto [r, cx, cy] = Key(c.region, c.x, c.y);
    for (long long dx = -1; dx <= 1; ++dx)
      for (long long dy = -1; dy <= 1; ++dy) {
        auto it = cells_.find({r, cx + dx, cy + dy});
        if (it == cells_.end()) continue;
        for (int i : it->second) {
          const Candidate& a = holes[i];
          // Not Z: the rims of one hole and the circles of one counterbore lie at other heights.
          if (std::fabs(c.x - a.x) <= kSameCentre && std::fabs(c.y - a.y) <= kSameCentre) out.push_back(i);
        }
      }
    std::sort(out.begin(), out.end());
    return out;
  }

 private:
  using CellKey = std::tuple<int, long long, long long>;
  static CellKey Key(int region, double x, double y) {
    return {region, static_cast<long long>(std::floor(x / kSameCentre)),
            static_cast<long long>(std::floor(y / kSameCentre))};
  }
  std::map<CellKey, std::vector<int>> cells_;
};

std::vector<Candidate> AcceptHoles(const Regions& regions) {
  std::vector<Candidate> holes;
  CentreGrid grid;
  for (int id : gHoleList) {
    svxPoint c{0, 0, 0};
    const double r = GetCrvArcRadius(id, &c, kFitTol);
    if (r < kLeastRadius) continue;
    Candidate h{RoundThousandth(2 * r + 0.00049), RoundThousandth(c.x - gWorkOrigin.x),
                RoundThousandth(c.y - gWorkOrigin.y), c.z, id};
    h.region = regions.Of(h.x, h.y);
    bool duplicate = false;
    for (int i : grid.Near(holes, h)) {
      // Compared in whole thousandths: both diameters are rounded to them already.
      if (std::llabs(std::llround(h.dia * 1000) - std::llround(holes[i].dia * 1000)) < std::llround(kSameDia * 1000)) {
        duplicate = true;
      } else {
        holes[i].partner = true;
        h.follower = true;
      }
    }
    if (duplicate) continue;
    h.partner = h.follower;
    grid.Add(static_cast<int>(holes.size()), h);
    holes.push_back(h);
  }
  return holes;
}

// Hole texts need each hole's whole concentric set, the later partners included.
void BuildRecords(const std::vector<Candidate>& holes, bool priorDia) {
  gHoleRecords.clear();
  gHoleTexts.clear();
  CentreGrid grid;
  for (size_t i = 0; i < holes.size(); ++i) grid.Add(static_cast<int>(i), holes[i]);
  for (size_t i = 0; i < holes.size(); ++i) {
    const Candidate& h = holes[i];
    double key = h.dia;
    std::string text = Format("%g", h.dia);
    if (h.partner) {
      std::vector<double> dias;
      for (int j : grid.Near(holes, h)) dias.push_back(holes[j].dia);
      std::sort(dias.begin(), dias.end());
      key = dias[0];
      text = Format("%g", dias[0]);
      for (size_t k = 1; k < dias.size(); ++k) {
        key += priorDia ? dias[k] * 0.001 : dias[k] * 1000.0 * static_cast<double>(k);
        text += "," + Format("%g", dias[k]);
      }
    }
    gHoleRecords.push_back({h.dia, h.x, h.y, key, h.id});
    gHoleTexts.push_back(text);
  }
}

Regions RegionsOfPicks() {
  svxBndBox box;
  GetEntListBox(static_cast<int>(gHoleList.size()), gHoleList.data(), &box);
  return {(box.xMin - gWorkOrigin.x) / 2, (box.xMax - gWorkOrigin.x) / 2, (box.yMin - gWorkOrigin.y) / 2,
          (box.yMax - gWorkOrigin.y) / 2};
}

double DrillDepth(double t, double d) {
  const double depth = t + 2.0 + 0.5 * d * std::tan(30.0 * 3.14159265359 / 180.0);
  return RoundToStep(RoundToStep(depth, 0.01), 0.5);
}

void ReturnToForm() {
  cvxCmdMacro(kReturnMacro, 0);
  cvxCmdSend(kReturnCmd);
}

}  // namespace

std::string WithTexts(std::string text, const std::vector<std::string>& args) {
  size_t at = 0;
  for (const std::string& a : args) {
    const size_t s = text.find("%s", at), d = text.find("%d", at);
    const size_t mark = std::min(s, d);
    if (mark == std::string::npos) break;
    text.replace(mark, 2, a);
    at = mark + a.size();
  }
  return text;
}

std::string HoleItemText(int field, int item) {
  char text[256] = {};
  cvxItemGet(kHoleForm, field, item, text);
  return text;
}

std::string HoleSelectedText(int field) {
  const int pos = cvxItemSelected(kHoleForm, field);
  return pos > 0 ? HoleItemText(field, pos) : std::string();
}

bool HoleChecked(int field) { return cvxItemStateGet(kHoleForm, field, 1) == 1; }

std::string HoleCell(int row, int col) {
  char text[256] = {};
  cvxTableCellTextGet(kHoleForm, kHoleTable, row, col, text, sizeof text);
  return text;
}

void SetHoleCell(int row, int col, const std::string& text) {
  cvxTableCellTextSet(kHoleForm, kHoleTable, row, col, text.c_str());
}

// The user may edit tools, hole types, depths, feeds, speeds and cycles; the rest is derived.
void SetHoleCellStates(int row) {
  for (int col = 0; col < kColumns; ++col) cvxTableCellEnableSet(kHoleForm, kHoleTable, row, col, col < 3 ? 1 : 2);
}

void RemoveHoleRows() {
  for (int row = cvxTableRowCnt(kHoleForm, kHoleTable) - 1; row >= 0; --row)
    cvxTableRowRemove(kHoleForm, kHoleTable, row);
}

void SetHoleTypeCell(int row, int option) {
  cvxTableComboSet(kHoleForm, kHoleTable, row, 4, GetMsg(gMessageTable, 62).c_str());
  cvxTableCellEnableSet(kHoleForm, kHoleTable, row, 4, 2);
  if (option > 0) cvxTableComboSetOption(kHoleForm, kHoleTable, row, 4, option);
}

double RoundThousandth(double v) {
  // Beyond this the value has no thousandths left to round in a double.
  if (!(std::fabs(v) < 1e14)) return v;
  // A decimal half such as 1.2345 divides to just under its ten-thousandths: lift it by the
  // division's own error before cutting, so that the half rounds away from zero as written.
  double q = v / 0.0001;
  q += std::copysign(std::fabs(q) * 1e-14, q);
  const int64_t tenth = static_cast<int64_t>(q);
  const int64_t s = v < 0 ? -5 : 5;
  return static_cast<double>(static_cast<int64_t>(static_cast<double>(tenth + s) * 0.1)) * 0.001;
}

std::string FormatNcValueText(double v, bool point) {
  if (!std::isfinite(v)) return Format("%g", v);
  double r = RoundThousandth(v);
  if (r == 0) r = 0;  // no "-0."
  if (!(std::fabs(r) < 1e15)) return Format("%.0f", r) + (point ? "." : "");
  if (std::fabs(std::fmod(r, 1.0)) < 0.0001) {
    std::string text = FormatInt(static_cast<long long>(std::llround(r)));
    return point ? text + "." : text;
  }
  // Always to the thousandth with its point: a control without decimal input reads
  // "X1100" as 1.1 mm, and "%g" would cut 1234.567 to 1234.57.
  std::string text = Format("%.3f", r);
  while (text.back() == '0') text.pop_back();
  return text;
}

bool NcValueFits(double v) { return std::isfinite(v) && std::fabs(RoundThousandth(v)) <= kLargestNcValue; }

void FormatNcNumber(int field, std::string* out) {
  *out = FormatNcValueText(std::atof(HoleItemText(field).c_str()), true);
}

void FormatNcCellNumber(int row, std::string* out) {
  *out = FormatNcValueText(std::atof(HoleCell(row, 7).c_str()), false);
}

void FormatNcValue(std::string* out, double value) { *out = FormatNcValueText(value, true); }

std::string BuildCycleText() {
  std::string cycle = HoleSelectedText(29) + " " + HoleSelectedText(36);
  const struct {
    const char* word;
    int check, value;
  } words[] = {{" Q", 23, 24}, {" R", 30, 31}, {" P", 25, 26}, {" F", 32, 33}, {" L", 27, 28}, {" K", 34, 35}};
  for (const auto& w : words) {
    if (!HoleChecked(w.check)) continue;
    std::string v;
    FormatNcNumber(w.value, &v);
    cycle += w.word + v;
  }
  return cycle;
}

int KvHoleCAMSelPt(int idData) {
  svxPoint p;
  if (cvxDataGetPnt(idData, 1, &p) != 0) return 1;
  gWorkOrigin = p;
  ReturnToForm();
  cvxItemStateSet(kHoleForm, 1, 1, 1);
  return 0;
}

int KvHoleCAMSelCv(int idData) {
  int n = 0;
  int* ids = nullptr;
  int skipped = 0;
  if (cvxDataGetEnts(idData, 1, &n, &ids) == 0) {
    std::vector<ArcPiece> pieces;
    for (int i = 0; i < n; ++i) {
      svxPoint c;
      const double r = GetCrvArcRadius(ids[i], &c, kFitTol);
      if (r < kLeastRadius) {
        ++skipped;
        continue;
      }
      double len = 0;
      cvxCrvLen(ids[i], &len);
      if (r * kTwoPi > len + 0.1) {
        ArcPiece piece;
        if (ReadArcPiece(ids[i], c, r, len, &piece))
          pieces.push_back(piece);
        else
          ++skipped;
        continue;
      }
      gHoleList.push_back(ids[i]);
    }
    skipped += JoinArcPieces(pieces, gHoleList);
  }
  cvxMemFree(ids);
  if (skipped > 0) cvxMsgDisp(WithTexts(GetMsg(gMessageTable, kMsgSkipped), {std::to_string(skipped)}).c_str());
  ReturnToForm();
  BuildHoleRows();
  return 0;
}

int KvHoleCAMSelTerm(int) {
  cvxCmdSend(kReturnCmd);
  return 0;
}

int BuildHoleRows() {
  RemoveHoleRows();
  if (gHoleList.empty()) return 1;
  const std::string programText = HoleItemText(11);
  // The option is a check field: its state, not a text, tells whether it is on.
  const bool priorDia = HoleChecked(13);

  const std::vector<Candidate> holes = AcceptHoles(RegionsOfPicks());
  BuildRecords(holes, priorDia);
  // One position per concentric set: its later circles follow the first.
  const auto positions = std::count_if(holes.begin(), holes.end(), [](const Candidate& h) { return !h.follower; });

  std::vector<double> keys;
  for (const HoleStruct& h : gHoleRecords) keys.push_back(h.key);
  std::sort(keys.begin(), keys.end());
  std::vector<double> distinct = keys;
  distinct.erase(std::unique(distinct.begin(), distinct.end()), distinct.end());

  const std::string cycle = BuildCycleText();
  std::string depthText, thickText;
  FormatNcNumber(38, &depthText);
  FormatNcNumber(21, &thickText);
  const double thickness = std::atof(thickText.c_str());
  const bool byThickness = HoleChecked(20);
  const bool fileThere = CheckToolFile();

  // Row 0: the centre drill of every position.
  const int program = std::atoi(programText.c_str());
  cvxTableRowInsert(kHoleForm, kHoleTable, 0);
  std::string missing;
  const std::vector<std::string> centreTool = ToolTexts("0.1", fileThere, &missing);
  const std::string row0[kColumns] = {FormatInt(program), "0.1", FormatInt(positions), centreTool[0], GetMsg(gMessageTable, 72),
                                      "1.5", centreTool[1], centreTool[2], cycle};
  for (int col = 0; col < kColumns; ++col) SetHoleCell(0, col, row0[col]);
  SetHoleCellStates(0);

  int p = program;
  for (double k : distinct) {
    ++p;
    size_t first = 0;
    while (gHoleRecords[first].key != k) ++first;
    const std::vector<std::string> parts = SplitString(gHoleTexts[first], ",");
    if (parts.empty()) {
      cvxMsgDisp("splitStr.size() == 0");
      continue;
    }
    // The row's own holes only: a key a thousandth away is another row with its own count.
    const auto [lo, hi] = std::equal_range(keys.begin(), keys.end(), k);
    const long long count = (hi - lo) / static_cast<long long>(parts.size());
    std::string diaText = parts[0];
    if (parts.size() > 1) {
      diaText += ", OutD " + parts[1];
      for (size_t i = 2; i < parts.size(); ++i) diaText += "," + parts[i];
    }
    const int row = cvxTableRowCnt(kHoleForm, kHoleTable);
    cvxTableRowInsert(kHoleForm, kHoleTable, row);
    const std::vector<std::string> tool = ToolTexts(parts[0], fileThere, &missing);
    const std::string depth =
        byThickness ? Format("%g", DrillDepth(thickness, std::atof(parts[0].c_str()))) : depthText;
    const std::string cells[kColumns] = {FormatInt(p), diaText, FormatInt(count), tool[0], "", depth,
                                         tool[1], tool[2], cycle};
    for (int col = 0; col < kColumns; ++col)
      if (col != 4) SetHoleCell(row, col, cells[col]);
    SetHoleCellStates(row);
    SetHoleTypeCell(row, 0);
  }
  // A missing file was told by its message box already.
  if (fileThere && !missing.empty()) {
    cvxMsgDisp((WithTexts(GetMsg(gMessageTable, kMsgNoTool), {HoleSelectedText(7)}) + missing).c_str());
  }
  cvxFileInqActive(gLastActiveFile);
  return 1;
}

int KvHoleCAMAdd(int) {
  if (cvxTableRowCnt(kHoleForm, kHoleTable) < 1) return 0;
  for (int r : gSelectedRows) {
    const int rows = cvxTableRowCnt(kHoleForm, kHoleTable);
    if (r < 0 || r >= rows) continue;
    const int n = std::atoi(HoleCell(rows - 1, 0).c_str());
    std::string cells[kColumns];
    for (int col = 1; col < kColumns; ++col) cells[col] = HoleCell(r, col);
    char comboText[256] = {};
    int option = 0;
    cvxTableComboGet(kHoleForm, kHoleTable, r, 4, comboText, &option);
    cvxTableRowInsert(kHoleForm, kHoleTable, rows);
    SetHoleCell(rows, 0, FormatInt(n + 1));
    for (int col = 1; col < kColumns; ++col)
      if (col != 4) SetHoleCell(rows, col, cells[col]);
    SetHoleCellStates(rows);
    SetHoleTypeCell(rows, option);
  }
  return 0;
}

int KvHoleCAMDel(int) {
  // Removed from the bottom up, so that a removal never moves a row still to be removed.
  IdList rows = gSelectedRows;
  std::sort(rows.begin(), rows.end(), std::greater<int>());
  rows.erase(std::unique(rows.begin(), rows.end()), rows.end());
  for (int r : rows) cvxTableRowRemove(kHoleForm, kHoleTable, r);
  gSelectedRows.clear();
  return 0;
}
