// Placement and coordinate labels of a box (CreatePlacementDims, CreateCoordDims).
#include "sheets/PlaceDims.h"

#include <cmath>
#include <functional>
#include <optional>

#include "BoxRound.h"
#include "HostCmd.h"
#include "ostrel.h"

namespace {

const char kX[] = "X<C_X>", kY[] = "Y<C_Y>", kZ[] = "Z<C_Z>";

int Datum(svxPoint x, svxPoint y, svxPoint z, svxPoint origin) {
  svxMatrix m;
  cvxMatInit(&m);
  const svxPoint cols[4] = {x, y, z, origin};
  for (int c = 0; c < 4; ++c) {
    m.xx[0][c] = cols[c].x;
    m.xx[1][c] = cols[c].y;
    m.xx[2][c] = cols[c].z;
  }
  int id = 0;
  cvxPartDatum(&m, &id);
  return id;
}

// The labels and lines of one call, styled from the first of each.
class Run {
 public:
  Run(double h, std::function<void(svxDimAt&)> firstStyle) : h_(h), firstStyle_(std::move(firstStyle)) {}

  void Label(const char* text, svxPoint anchor, svxPoint at, double value, int datum, std::vector<int>& list) {
    const int decimals = CoordDecimals(value);
    int id = 0;
    RunPMICoord(&anchor, &at, text, h_, decimals, datum, &id);
    if (!id) return;
    if (!style_) {
      svxDimAt first;
      if (cvxDwgDimAtGet(id, &first) == 0) {
        firstStyle_(first);
        cvxDwgDimAtSet(id, &first);
        style_ = first;
      }
    } else {
      // The copied style keeps the label's own precision.
      svxDimAt at2 = *style_;
      at2.decimals = decimals;
      cvxDwgDimAtSet(id, &at2);
    }
    list.push_back(id);
    made_.push_back(id);
  }
  void Line(svxPoint from, svxPoint to, std::vector<int>& list) {
    int id = 0;
    if (cvxPartLine2pt(&from, &to, &id) != 0 || !id) return;
    if (!line_) {
      svxLineAt at{};
      cvxEntLineAtGet(id, &at);
      at.style = 3;
      line_ = at;
    }
    cvxEntLineAtSet(&*line_, 1, &id);
    list.push_back(id);
    made_.push_back(id);
  }
  void ToLayerOf(int entity) {
    char layer[32] = "";
    cvxEntLayer(entity, layer);
    if (!made_.empty()) cvxLayerAssign(layer, static_cast<int>(made_.size()), made_.data());
  }

 private:
  double h_;
  std::function<void(svxDimAt&)> firstStyle_;
  std::optional<svxDimAt> style_;
  std::optional<svxLineAt> line_;
  std::vector<int> made_;
};

svxBndBox BoxOf(int count, const int* ids) {
  svxBndBox b;
  cvxBndBoxInit2(&b);
  GetEntsBndBox(count, ids, &b, nullptr);
  return b;
}

}  // namespace

int CoordDecimals(double v) { return std::fabs(v - std::trunc(v)) < 0.01 ? 0 : 2; }

int CreatePlacementDims(int count, const int* ids, double h, std::vector<int>& top, std::vector<int>& right,
                        std::vector<int>& front) {
  top.clear(), right.clear(), front.clear();
  if (count < 1 || !ids) return 0;
  const svxBndBox b = BoxOf(count, ids);
  const double off = 1.5 * h;
  const double ex = 0.05 * (b.xMax - b.xMin), ey = 0.05 * (b.yMax - b.yMin), ez = 0.05 * (b.zMax - b.zMin);
  Run run(h, [](svxDimAt& at) { at.leader = 1; });

  int datum = Datum({1, 0, 0}, {0, 1, 0}, {0, 0, 1}, {0, 0, b.zMax});
  run.Label(kX, {b.xMin, b.yMax, b.zMax}, {b.xMin, b.yMax + off, b.zMax}, b.xMin, datum, top);
  run.Label(kX, {b.xMax, b.yMax, b.zMax}, {b.xMax, b.yMax + off, b.zMax}, b.xMax, datum, top);
  run.Label(kY, {b.xMax, b.yMin, b.zMax}, {b.xMax + off, b.yMin, b.zMax}, b.yMin, datum, top);
  run.Label(kY, {b.xMax, b.yMax, b.zMax}, {b.xMax + off, b.yMax, b.zMax}, b.yMax, datum, top);
  run.Line({b.xMin - ex, 0, b.zMax}, {b.xMax + ex, 0, b.zMax}, top);
  run.Line({0, b.yMin - ey, b.zMax}, {0, b.yMax + ey, b.zMax}, top);
  if (datum) cvxPartErase(1, &datum);

  datum = Datum({0, 1, 0}, {0, 0, 1}, {1, 0, 0}, {b.xMax, 0, 0});
  run.Label(kZ, {b.xMax, b.yMax, b.zMin}, {b.xMax, b.yMax + off, b.zMin}, b.zMin, datum, right);
  run.Label(kZ, {b.xMax, b.yMax, b.zMax}, {b.xMax, b.yMax + off, b.zMax}, b.zMax, datum, right);
  run.Line({b.xMax, b.yMin - ey, 0}, {b.xMax, b.yMax + ey, 0}, right);
  run.Line({b.xMax, 0, b.zMin - ez}, {b.xMax, 0, b.zMax + ez}, right);
  if (datum) cvxPartErase(1, &datum);

  datum = Datum({1, 0, 0}, {0, 0, 1}, {0, -1, 0}, {0, b.yMin, 0});
  run.Label(kZ, {b.xMax, b.yMin, b.zMin}, {b.xMax + off, b.yMin, b.zMin}, b.zMin, datum, front);
  run.Label(kZ, {b.xMax, b.yMin, b.zMax}, {b.xMax + off, b.yMin, b.zMax}, b.zMax, datum, front);
  run.Line({b.xMin - ex, b.yMin, 0}, {b.xMax + ex, b.yMin, 0}, front);
  run.Line({0, b.yMin, b.zMin - ez}, {0, b.yMin, b.zMax + ez}, front);
  if (datum) cvxPartErase(1, &datum);

  run.ToLayerOf(ids[0]);
  return 0;
}

int CreateCoordDims(int count, const int* ids, std::vector<int>& plan, std::vector<int>& front) {
  plan.clear(), front.clear();
  if (count < 1 || !ids) return 0;
  const svxBndBox b = BoxOf(count, ids);
  const double h = 0.0625 * std::max(b.xMax - b.xMin, b.yMax - b.yMin);
  const double off = 1.5 * h;
  Run run(h, [](svxDimAt& at) {
    at.style[0] = 3;
    at.style[1] = 2;
    at.leader = 1;
  });
  int datums[2] = {Datum({1, 0, 0}, {0, 1, 0}, {0, 0, 1}, {0, 0, b.zMax}),
                   Datum({1, 0, 0}, {0, 0, 1}, {0, -1, 0}, {0, b.yMin, 0})};
  run.Label(kX, {b.xMin, b.yMax, b.zMax}, {b.xMin, b.yMax + off, b.zMax}, b.xMin, datums[0], plan);
  run.Label(kX, {b.xMax, b.yMax, b.zMax}, {b.xMax, b.yMax + off, b.zMax}, b.xMax, datums[0], plan);
  run.Label(kY, {b.xMax, b.yMin, b.zMax}, {b.xMax + off, b.yMin, b.zMax}, b.yMin, datums[0], plan);
  run.Label(kY, {b.xMax, b.yMax, b.zMax}, {b.xMax + off, b.yMax, b.zMax}, b.yMax, datums[0], plan);
  run.Label(kZ, {b.xMin, b.yMin, b.zMin}, {b.xMin - off, b.yMin, b.zMin}, b.zMin, datums[1], front);
  run.Label(kZ, {b.xMin, b.yMin, b.zMax}, {b.xMin - off, b.yMin, b.zMax}, b.zMax, datums[1], front);
  for (int d : datums)
    if (d) cvxPartErase(1, &d);
  run.ToLayerOf(ids[0]);
  return 0;
}
