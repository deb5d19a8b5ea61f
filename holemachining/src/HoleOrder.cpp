/*
 * Puts the holes of the current table row into a drilling order and offers it in two forms: lines
 * drawn in the model and rows of a coordinate list. Both commands collect the holes from the
 * shared hole records with RowHoles and pass them through OrderHoles, which starts at a corner and
 * then keeps taking the cheapest remaining hole. The k-d tree in OrderTree answers the same
 * question as the plain scan without visiting each point. Verification reads the coordinate list
 * back from its table, so the list has to be filled before picked texts can match it.
 */
#include "HoleOrder.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <limits>

#include "BoxRound.h"
#include "FaceEdge.h"
#include "MessageTable.h"
#include "HoleCamGlobals.h"
#include "HoleTable.h"
#include "StringSort.h"
#include "win32.h"

namespace {

// One unit across costs as much as 1000 units along, so a line is normally finished before the
// next one is begun.
constexpr double kCrossWeight = 1000.0;
// Offsets across below this count as the same line and cost nothing.
constexpr double kSameLine = 1.0;
constexpr double kSameDia = 0.00001;
constexpr int kMismatchColor = 2;

// Along and across the lines of holes.
struct LinePoint {
  double a, c;
};

// From here on only a (along) and c (across) are used, so the search needs no case for the line
// direction.
LinePoint ToLine(const svxPoint& p, int c) { return c == 1 ? LinePoint{p.y, p.x} : LinePoint{p.x, p.y}; }

// From (0, 0), a point at a = 500, c = 0.5 costs 500, while one at a = 0, c = 2 costs 2000, so the
// far hole on the same line wins.
double Cost(const LinePoint& last, const LinePoint& j) {
  const double da = std::fabs(last.a - j.a), dc = std::fabs(last.c - j.c);
  return dc < kSameLine ? da : da + kCrossWeight * dc;
}

// Negating x for s 3 and 4, and y for s 2 and 4, turns each corner into a search for the smallest
// key. The coordinate across the lines weighs 10000: with c = 0 and s = 1, (50, 10) gives 100050
// and beats (0, 20) with 200000. The strict comparison keeps the lowest index on a tie.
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

// The indices refer to the old sequence, so the result is built apart and swapped in at the end.
void Reorder(std::vector<svxPoint>& points, const std::vector<size_t>& order) {
  std::vector<svxPoint> out;
  out.reserve(order.size());
  for (size_t i : order) out.push_back(points[i]);
  points.swap(out);
}

// The remaining points in a k-d tree. The cheapest next point is found by descending the
// tree nearest side first and skipping every subtree whose box cannot hold a point cheaper
// than the best found: along the line the bound is the distance along it, across lines the
// weighted distance. Removed points leave their boxes as they were, which keeps the bounds low.
class OrderTree {
 public:
  // The tree keeps a reference to pts, so the vector must outlive it and stay unchanged.
  explicit OrderTree(const std::vector<LinePoint>& pts) : pts_(pts), index_(pts.size()), gone_(pts.size(), false) {
    for (size_t i = 0; i < pts.size(); ++i) index_[i] = i;
    nodes_.reserve(2 * pts.size() / kLeaf + 2);
    slot_.resize(pts.size());
    Build(0, pts.size());
  }

  // Lowers the count from the point's leaf up to the root, so that emptied subtrees are skipped.
  // Call it once per point: a second call would count the same point off again.
  void Remove(size_t i) {
    for (size_t node = slot_[i]; node != kNone; node = nodes_[node].parent) --nodes_[node].alive;
    gone_[i] = true;
  }

  // The cheapest remaining point from last; ties go to the lowest index.
  size_t Next(const LinePoint& last) {
    best_ = std::numeric_limits<double>::infinity();
    bestIndex_ = std::numeric_limits<size_t>::max();
    Search(0, last);
    return bestIndex_;
  }

 private:
  static constexpr size_t kLeaf = 8;
  static constexpr size_t kNone = std::numeric_limits<size_t>::max();
  struct Node {
    double aMin, aMax, cMin, cMax;
    // A half-open range; a parent's range is exactly its two children's ranges joined.
    size_t begin, end;           // the node's points in index_
    // A node without low is a leaf; the root is the one without parent.
    size_t low = kNone, high = kNone, parent = kNone;
    size_t alive;
  };

  size_t Build(size_t begin, size_t end, size_t parent = kNone) {
    Node n{0, 0, 0, 0, begin, end, kNone, kNone, parent, end - begin};
    n.aMin = n.cMin = std::numeric_limits<double>::infinity();
    n.aMax = n.cMax = -std::numeric_limits<double>::infinity();
    for (size_t k = begin; k < end; ++k) {
      const LinePoint& p = pts_[index_[k]];
      n.aMin = std::min(n.aMin, p.a), n.aMax = std::max(n.aMax, p.a);
      n.cMin = std::min(n.cMin, p.c), n.cMax = std::max(n.cMax, p.c);
    }
    const size_t id = nodes_.size();
    nodes_.push_back(n);
    if (end - begin <= kLeaf) {
      for (size_t k = begin; k < end; ++k) slot_[index_[k]] = id;
      return id;
    }
    // Across lines a unit costs a thousand along them: split where the cost spreads most.
    const bool alongA = n.aMax - n.aMin >= kCrossWeight * (n.cMax - n.cMin);
    // More than kLeaf points are left here, so both halves are non-empty and the recursion ends.
    // nth_element moves indices only inside this range, which keeps the ranges of the nodes above
    // valid.
    const size_t mid = begin + (end - begin) / 2;
    std::nth_element(index_.begin() + begin, index_.begin() + mid, index_.begin() + end, [&](size_t x, size_t y) {
      return alongA ? pts_[x].a < pts_[y].a : pts_[x].c < pts_[y].c;
    });
    const size_t low = Build(begin, mid, id);
    const size_t high = Build(mid, end, id);
    // The children are linked by index after both calls, because the recursion appends to nodes_
    // and may move its elements.
    nodes_[id].low = low;
    nodes_[id].high = high;
    return id;
  }

  // No point of the node's box costs less than this from last (rounding only lowers it).
  static double Bound(const Node& n, const LinePoint& last) {
    // The distance to the box is 0 on an axis where last lies within the box's range.
    const double da = last.a < n.aMin ? n.aMin - last.a : last.a > n.aMax ? last.a - n.aMax : 0.0;
    const double dc = last.c < n.cMin ? n.cMin - last.c : last.c > n.cMax ? last.c - n.cMax : 0.0;
    return dc < kSameLine ? da : da + kCrossWeight * dc;
  }

  void Search(size_t id, const LinePoint& last) {
    const Node& n = nodes_[id];
    // A subtree whose bound equals the best cost is still searched, since it may hold a tie with a
    // lower index.
    if (n.alive == 0 || Bound(n, last) > best_) return;
    if (n.low == kNone) {
      for (size_t k = n.begin; k < n.end; ++k) {
        const size_t j = index_[k];
        if (gone_[j]) continue;
        const double cost = Cost(last, pts_[j]);
        if (cost < best_ || (cost == best_ && j < bestIndex_)) best_ = cost, bestIndex_ = j;
      }
      return;
    }
    // The nearer child first brings best_ down early; the other child is then tested against the
    // lowered value on entry.
    const double bl = Bound(nodes_[n.low], last), bh = Bound(nodes_[n.high], last);
    if (bl <= bh) {
      Search(n.low, last);
      Search(n.high, last);
    } else {
      Search(n.high, last);
      Search(n.low, last);
    }
  }

  const std::vector<LinePoint>& pts_;
  std::vector<size_t> index_;
  std::vector<bool> gone_;
  std::vector<size_t> slot_;  // the leaf of each point
  std::vector<Node> nodes_;
  double best_ = 0;
  size_t bestIndex_ = 0;
};

// Keeps the index of each point, so an order found on the result applies to the original points
// too.
std::vector<LinePoint> LinePoints(const std::vector<svxPoint>& points, int c) {
  std::vector<LinePoint> out;
  out.reserve(points.size());
  for (const svxPoint& p : points) out.push_back(ToLine(p, c));
  return out;
}

// The list's position is the work sequence: 1 to 4 the start corners, 0 none (as 1).
int SelectedWorkSequence() { return cvxItemSelected(kHoleForm, 9); }


// The holes of table row `row`, relative to the work origin.
std::vector<svxPoint> RowHoles(int row) {
  // atof stops at the comma, so d1 is the first diameter of a text such as "6.6,11"; the fold then
  // tells apart rows that share it but differ in a later diameter.
  char text[256] = {};
  cvxTableCellTextGet(kHoleForm, kHoleTable, row, 1, text, sizeof text);
  const double d1 = std::atof(text);
  const double fold = FoldDiameters(text);
  std::vector<svxPoint> out;
  for (size_t i = 0; i < gHoleRecords.size() && i < gHoleTexts.size(); ++i)
    if (std::fabs(gHoleRecords[i].dia - d1) <= kSameDia && FoldDiameters(gHoleTexts[i]) == fold)
      out.push_back({gHoleRecords[i].x, gHoleRecords[i].y, 0});
  return out;
}

// A coordinate mark's number; false for a text that is not one number.
bool MarkNumber(const char* text, double* v) {
  char* end = nullptr;
  *v = std::strtod(text, &end);
  // Blanks after the number are accepted, other trailing text is not: "12.5 " passes, "12.5mm"
  // does not. The finite test also refuses "inf" and "nan".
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
    // A text that is no number keeps its place in the list, so the X and Y pairing of the marks
    // after it does not shift.
    m.isNumber = MarkNumber(text, &m.value);
    cvxMemFree(text);
    const float cx = (box[0].x + box[1].x) / 2, cy = (box[0].y + box[1].y) / 2;
    // Height outweighs x by 10000 to 1. Mid points (10, 50), (90, 50) and (10, 40) give -49999000,
    // -49991000 and -39999000, which is reading order when sorted upwards. Keys and marks are
    // pushed together so that the sorted indices fit both.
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

// %g drops trailing zeros, so 12.0 becomes "12", and keeps six significant digits.
std::string G(double v) {
  char buf[64];
  std::snprintf(buf, sizeof buf, "%g", v);
  return buf;
}

}  // namespace

// "6.6, OutD 11" is first reduced to "6.6,11" and then gives 6.6 * 1000 + 11 = 6611, the same as
// the short spelling. The text is taken by value because it is cut here.
double FoldDiameters(std::string diaText) {
  for (size_t at; (at = diaText.find(" OutD ")) != std::string::npos;) diaText.erase(at, 6);
  double k = 0;
  for (const std::string& part : SplitString(diaText, ",")) k = k * 1000 + std::atof(part.c_str());
  return k;
}

// Going through j upwards with a strict comparison gives ties to the lowest index, the same rule
// that Search applies explicitly. A change to the cost or tie rule must keep both in step.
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
  OrderTree tree(pts);
  std::vector<size_t> order{StartIndex(points, s, c)};
  // The start has to leave the tree before the first Next, or it would be found again at cost 0.
  // The loop condition then ensures that a point remains whenever Next is called.
  tree.Remove(order[0]);
  while (order.size() < pts.size()) {
    const size_t next = tree.Next(pts[order.back()]);
    tree.Remove(next);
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
  // Drawn at the origin's height, where the user sees the holes (the plate's top).
  for (svxPoint& p : pts) p = {p.x + gWorkOrigin.x, p.y + gWorkOrigin.y, gWorkOrigin.z};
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
    cvxMessageBox(5, 1, kTitle, WithTexts(GetMsg(gMessageTable, 59), {std::to_string(pairs)}).c_str());
    SetFacesColor(mismatched, kMismatchColor);
  }
  cvxMemFree(ids);
  return 0;
}
