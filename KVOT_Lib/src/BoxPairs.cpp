#include "BoxPairs.h"

#include <algorithm>

namespace {

double Lo(const svxBndBox& b, int axis) { return axis == 0 ? b.xMin : axis == 1 ? b.yMin : b.zMin; }
double Hi(const svxBndBox& b, int axis) { return axis == 0 ? b.xMax : axis == 1 ? b.yMax : b.zMax; }

bool IsEmpty(const svxBndBox& b) { return b.xMin > b.xMax || b.yMin > b.yMax || b.zMin > b.zMax; }

// The axis along which the boxes overlap least (their summed lengths, each with the margin,
// against the whole span), so that the sweep along it meets the fewest pairs. A flat drawing
// is no help along its normal: there every box overlaps every other.
int SweepAxis(const std::vector<svxBndBox>& boxes, const std::vector<int>& live, double margin) {
  int best = 0;
  double bestDensity = 0.0;
  for (int axis = 0; axis < 3; ++axis) {
    double lo = 1e300, hi = -1e300, sum = 0.0;
    for (int i : live) {
      lo = std::min(lo, Lo(boxes[i], axis));
      hi = std::max(hi, Hi(boxes[i], axis));
      sum += Hi(boxes[i], axis) - Lo(boxes[i], axis) + std::max(margin, 0.0);
    }
    const double density = sum / std::max(hi - lo, 1e-9);
    if (axis == 0 || density < bestDensity) {
      best = axis;
      bestDensity = density;
    }
  }
  return best;
}

}  // namespace

std::vector<std::vector<int>> OverlapNeighbours(const std::vector<svxBndBox>& boxes, double margin) {
  const int n = static_cast<int>(boxes.size());
  std::vector<std::vector<int>> out(n);
  std::vector<int> live;
  for (int i = 0; i < n; ++i)
    if (!IsEmpty(boxes[i])) live.push_back(i);
  if (live.size() < 2) return out;
  const int axis = SweepAxis(boxes, live, margin);
  std::sort(live.begin(), live.end(),
            [&](int a, int b) { return Lo(boxes[a], axis) < Lo(boxes[b], axis); });
  for (size_t a = 0; a < live.size(); ++a) {
    const svxBndBox& A = boxes[live[a]];
    for (size_t b = a + 1; b < live.size(); ++b) {
      const svxBndBox& B = boxes[live[b]];
      if (Lo(B, axis) > Hi(A, axis) + margin) break;
      bool near = true;
      for (int k = 0; k < 3 && near; ++k)
        near = Lo(A, k) <= Hi(B, k) + margin && Lo(B, k) <= Hi(A, k) + margin;
      if (!near) continue;
      out[live[a]].push_back(live[b]);
      out[live[b]].push_back(live[a]);
    }
  }
  for (std::vector<int>& list : out) std::sort(list.begin(), list.end());
  return out;
}
