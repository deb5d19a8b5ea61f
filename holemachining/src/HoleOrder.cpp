#include "HoleOrder.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <limits>
#include <unordered_map>

#include "BoxRound.h"
#include "FaceEdge.h"
#include "MessageTable.h"
#include "HoleCamGlobals.h"
#include "StringSort.h"
#include "win32.h"

namespace {

constexpr double kCrossWeight = 1000.0;
constexpr double kSameLine = 1.0;
constexpr double kSameDia = 0.00001;
constexpr int kMismatchColor = 2;

// Along and across the lines of holes.
struct LinePoint {
  double a, c;
};

LinePoint ToLine(const svxPoint& p, int c) { return c == 1 ? LinePoint{p.y, p.x} : LinePoint{p.x, p.y}; }

double Cost(const LinePoint& last, const LinePoint& j) {
  const double da = std::fabs(last.a - j.a), dc = std::fabs(last.c - j.c);
  return dc < kSameLine ? da : da + kCrossWeight * dc;
}

size_t StartIndex(const std::vector<svxPoint>& points, int s, int c) {
  size_t best = 0;
  double bestKey = std::numeric_limits<double>::infinity();
  for (size_t i = 0; i < points.size(); ++i) {
    const double x = s > 2 ? -points[i].x : points[i].x;
    const double y = s == 2 || s == 4 ? -points[i].y : points[i].y;
    const double key = c == 1 ? x * 10000 + y : y * 10000 + x;
    if (key < bestKey) {
      bestKey = key;
      best = i;
    }
  }
  return best;
}

void Reorder(std::vector<svxPoint>& points, const std::vector<size_t>& order) {
  std::vector<svxPoint> out;
  out.reserve(order.size());
  for (size_t i : order) out.push_back(points[i]);
  points.swap(out);
}

// Remaining points in square cells; a search widens ring by ring from the last point and
// stops once no point of a further ring can cost less than the best found.
class OrderGrid {
 public:
  OrderGrid(const std::vector<LinePoint>& pts) : pts_(pts) {
    double aMin = 0, aMax = 0, cMin = 0, cMax = 0;
    for (size_t i = 0; i < pts.size(); ++i) {
      if (i == 0 || pts[i].a < aMin) aMin = pts[i].a;
      if (i == 0 || pts[i].a > aMax) aMax = pts[i].a;
      if (i == 0 || pts[i].c < cMin) cMin = pts[i].c;
      if (i == 0 || pts[i].c > cMax) cMax = pts[i].c;
    }
    const double area = std::max(aMax - aMin, 1.0) * std::max(cMax - cMin, 1.0);
    cell_ = std::max(std::sqrt(area / static_cast<double>(pts.size())), 1.0);
    a0_ = aMin;
    c0_ = cMin;
    na_ = static_cast<long long>((aMax - aMin) / cell_) + 1;
    nc_ = static_cast<long long>((cMax - cMin) / cell_) + 1;
    for (size_t i = 0; i < pts.size(); ++i) cells_[Id(Ia(pts[i].a), Ic(pts[i].c))].push_back(i);
  }

  void Remove(size_t i) {
    auto& v = cells_[Id(Ia(pts_[i].a), Ic(pts_[i].c))];
    v.erase(std::find(v.begin(), v.end(), i));
  }

  size_t Next(const LinePoint& last) const {
    const long long ia = Ia(last.a), ic = Ic(last.c);
    const long long rings = std::max({ia, na_ - 1 - ia, ic, nc_ - 1 - ic}) + 1;
    double best = std::numeric_limits<double>::infinity();
    size_t bestIndex = std::numeric_limits<size_t>::max();
    for (long long k = 0; k <= rings; ++k) {
      // Every point of ring k lies more than (k - 1) cells from the last point on one axis,
      // and its cost is at least that distance; one ring more keeps rounding on the safe side.
      if (static_cast<double>(k - 2) * cell_ > best) break;
      for (long long a = ia - k; a <= ia + k; ++a)
        for (long long c = ic - k; c <= ic + k; ++c) {
          if (std::max(std::llabs(a - ia), std::llabs(c - ic)) != k) continue;
          if (a < 0 || c < 0 || a >= na_ || c >= nc_) continue;
          auto it = cells_.find(Id(a, c));
          if (it == cells_.end()) continue;
          for (size_t j : it->second) {
            const double cost = Cost(last, pts_[j]);
            if (cost < best || (cost == best && j < bestIndex)) {
              best = cost;
              bestIndex = j;
            }
          }
        }
    }
    return bestIndex;
  }

 private:
  long long Ia(double a) const { return std::clamp(static_cast<long long>((a - a0_) / cell_), 0LL, na_ - 1); }
  long long Ic(double c) const { return std::clamp(static_cast<long long>((c - c0_) / cell_), 0LL, nc_ - 1); }
  long long Id(long long a, long long c) const { return a * nc_ + c; }

  const std::vector<LinePoint>& pts_;
  double cell_ = 1, a0_ = 0, c0_ = 0;
  long long na_ = 1, nc_ = 1;
  std::unordered_map<long long, std::vector<size_t>> cells_;
};

std::vector<LinePoint> LinePoints(const std::vector<svxPoint>& points, int c) {
  std::vector<LinePoint> out;
  out.reserve(points.size());
  for (const svxPoint& p : points) out.push_back(ToLine(p, c));
  return out;
}

// The list's position is the work sequence: 1 to 4 the start corners, 0 none (as 1).
int SelectedWorkSequence() { return cvxItemSelected(kHoleForm, 9); }

// The number folded from a diameter combination: k = k * 1000 + each part.
double FoldDias(const std::string& text) {
  double k = 0;
  for (const std::string& part : SplitString(text, ",")) k = k * 1000 + std::atof(part.c_str());
  return k;
}

// The holes of table row `row`, relative to the work origin.
std::vector<svxPoint> RowHoles(int row) {
  char text[256] = {};
  cvxTableCellTextGet(kHoleForm, kHoleTable, row, 1, text, sizeof text);
  std::string dias = text;
  const double d1 = std::atof(dias.c_str());
  for (size_t at; (at = dias.find(" OutD ")) != std::string::npos;) dias.erase(at, 6);
  const double fold = FoldDias(dias);
  std::vector<svxPoint> out;
  for (size_t i = 0; i < gHoleRecords.size(); ++i)
    if (std::fabs(gHoleRecords[i].dia - d1) <= kSameDia && FoldDias(gHoleTexts[i]) == fold)
      out.push_back({gHoleRecords[i].x, gHoleRecords[i].y, 0});
  return out;
}

// A coordinate mark's number; false for a text that is not one number.
bool MarkNumber(const char* text, double* v) {
  char* end = nullptr;
  *v = std::strtod(text, &end);
  if (end == text) return false;
  while (*end == ' ' || *end == '\t') ++end;
  return *end == '\0' && std::isfinite(*v);
}

// The coordinate marks picked: texts only, each with its number (false: not a number) and
// the sort key of its box's mid point, top line first and left to right within a line.
struct Mark {
  int id;
  bool isNumber;
  double value;
};

std::vector<Mark> SortedMarks(int n, const int* ids) {
  std::vector<Mark> marks;
  std::vector<double> keys;
  for (int i = 0; i < n; ++i) {
    const int cls = cvxEntClassNum(ids[i]);
    if (cls != VX_CLASS_TEXT && cls != 83) continue;
    svxPointf box[2];
    char* text = nullptr;
    if (cvxEntTextLocGet(ids[i], box) != 0 || cvxEntTextInq(ids[i], &text) != 0) {
      cvxMemFree(text);
      continue;
    }
    Mark m{ids[i], false, 0};
    m.isNumber = MarkNumber(text, &m.value);
    cvxMemFree(text);
    const float cx = (box[0].x + box[1].x) / 2, cy = (box[0].y + box[1].y) / 2;
    keys.push_back(static_cast<double>(cx) * 100 - static_cast<double>(cy) * 1000000);
    marks.push_back(m);
  }
  std::vector<int> order;
  SortIndexByValue(1, keys, order);
  std::vector<Mark> out;
  for (int i : order) out.push_back(marks[i]);
  return out;
}

std::vector<std::pair<double, double>> CoordinateList() {
  std::vector<std::pair<double, double>> rows;
  const int n = cvxTableRowCnt(kCoordForm, kCoordTable);
  for (int row = 0; row < n; ++row) {
    char x[256] = {}, y[256] = {};
    cvxTableCellTextGet(kCoordForm, kCoordTable, row, 0, x, sizeof x);
    cvxTableCellTextGet(kCoordForm, kCoordTable, row, 1, y, sizeof y);
    rows.emplace_back(std::atof(x), std::atof(y));
  }
  return rows;
}

// Message 59 comes from a file: only its first "%d" takes the count, nothing else is a format.
std::string WithCount(std::string text, int count) {
  const size_t at = text.find("%d");
  if (at != std::string::npos) text.replace(at, 2, std::to_string(count));
  return text;
}

std::string G(double v) {
  char buf[64];
  std::snprintf(buf, sizeof buf, "%g", v);
  return buf;
}

}  // namespace

void OrderHolesScan(std::vector<svxPoint>& points, int s, int c) {
  if (points.empty()) return;
  const std::vector<LinePoint> pts = LinePoints(points, c);
  std::vector<bool> placed(pts.size(), false);
  std::vector<size_t> order{StartIndex(points, s, c)};
  placed[order[0]] = true;
  while (order.size() < pts.size()) {
    const LinePoint& last = pts[order.back()];
    size_t best = 0;
    double bestCost = std::numeric_limits<double>::infinity();
    for (size_t j = 0; j < pts.size(); ++j) {
      if (placed[j]) continue;
      const double cost = Cost(last, pts[j]);
      if (cost < bestCost) {
        bestCost = cost;
        best = j;
      }
    }
    placed[best] = true;
    order.push_back(best);
  }
  Reorder(points, order);
}

void OrderHolesBy(std::vector<svxPoint>& points, int s, int c) {
  if (points.empty()) return;
  const std::vector<LinePoint> pts = LinePoints(points, c);
  OrderGrid grid(pts);
  std::vector<size_t> order{StartIndex(points, s, c)};
  grid.Remove(order[0]);
  while (order.size() < pts.size()) {
    const size_t next = grid.Next(pts[order.back()]);
    grid.Remove(next);
    order.push_back(next);
  }
  Reorder(points, order);
}

void OrderHoles(std::vector<svxPoint>& points) {
  OrderHolesBy(points, SelectedWorkSequence(), cvxItemStateGet(kHoleForm, 10, 1) == 1 ? 1 : 0);
}

int KvHoleCAMTS(int) {
  if (cvxTableRowCnt(kHoleForm, kHoleTable) < 1) return 0;
  std::vector<svxPoint> pts = RowHoles(gCurrentRow);
  for (svxPoint& p : pts) p = {p.x + gWorkOrigin.x, p.y + gWorkOrigin.y, 0};
  cvxUndoBundleStart();
  int kept = 0;
  cvxDispState(0, &kept);
  if (!gOrderLines.empty()) cvxPartErase(static_cast<int>(gOrderLines.size()), gOrderLines.data());
  gOrderLines.clear();
  if (!pts.empty()) {
    OrderHoles(pts);
    for (size_t i = 0; i + 1 < pts.size(); ++i) {
      int id = 0;
      cvxPartLine2pt(&pts[i], &pts[i + 1], &id);
      if (id > 0) gOrderLines.push_back(id);
    }
  }
  cvxDispState(1, &kept);
  cvxUndoBundleEnd();
  return 0;
}

int KvHoleCAMS(int) {
  if (cvxTableRowCnt(kHoleForm, kHoleTable) < 1) return 0;
  const int state = cvxFormState(kCoordForm);
  if (state != 2) {
    if (state == 0 && cvxFormCreate(kCoordForm, 0) != 0) MessageBoxA(nullptr, "실패", kTitle, MB_OK);
    cvxFormShow(kCoordForm);
  }
  for (int row = cvxTableRowCnt(kCoordForm, kCoordTable) - 1; row >= 0; --row)
    cvxTableRowRemove(kCoordForm, kCoordTable, row);
  std::vector<svxPoint> pts = RowHoles(gCurrentRow);
  OrderHoles(pts);
  for (const svxPoint& p : pts) {
    const int row = cvxTableRowCnt(kCoordForm, kCoordTable);
    cvxTableRowInsert(kCoordForm, kCoordTable, row);
    cvxTableCellTextSet(kCoordForm, kCoordTable, row, 0, G(RoundToStep(p.x, 0.1)).c_str());
    cvxTableCellTextSet(kCoordForm, kCoordTable, row, 1, G(RoundToStep(p.y, 0.1)).c_str());
  }
  return 0;
}

int KvHoleCAMSCb(char*, int field, int) {
  if (field == 1) cvxCmdSend("!KvHoleCAMVerify");
  return 0;
}

int KvHoleCAMVerify(int idData) {
  int n = 0;
  int* ids = nullptr;
  if (cvxDataGetEnts(idData, 1, &n, &ids) != 0) {
    cvxMemFree(ids);
    return 0;
  }
  const auto rows = CoordinateList();
  const std::vector<Mark> marks = SortedMarks(n, ids);
  IdList mismatched;
  for (size_t i = 0; i + 1 < marks.size(); i += 2) {
    const Mark& x = marks[i];
    const Mark& y = marks[i + 1];
    const bool found = x.isNumber && y.isNumber && std::any_of(rows.begin(), rows.end(), [&](const auto& r) {
                         return std::fabs(x.value - r.first) < 0.001 && std::fabs(y.value - r.second) < 0.001;
                       });
    if (!found) {
      mismatched.push_back(x.id);
      mismatched.push_back(y.id);
    }
  }
  if (mismatched.empty()) {
    cvxMessageBox(2, 1, kTitle, GetMsg(gMessageTable, 60).c_str());
  } else {
    const int pairs = static_cast<int>(mismatched.size() / 2);
    cvxMessageBox(5, 1, kTitle, WithCount(GetMsg(gMessageTable, 59), pairs).c_str());
    SetFacesColor(mismatched, kMismatchColor);
  }
  cvxMemFree(ids);
  return 0;
}
