// Pairs of boxes within a margin of each other, against the test of every pair.
#include <gtest/gtest.h>

#include <random>
#include <vector>

#include "BoxPairs.h"
#include "BoxRound.h"

namespace {

// Reference answer by brute force: entry i lists the partners of box i in ascending order, and
// since the vectors are compared whole, OverlapNeighbours has to return that same order.
std::vector<std::vector<int>> EveryPair(const std::vector<svxBndBox>& boxes, double margin) {
  std::vector<std::vector<int>> out(boxes.size());
  for (size_t i = 0; i < boxes.size(); ++i)
    for (size_t j = 0; j < boxes.size(); ++j) {
      const svxBndBox& a = boxes[i];
      const svxBndBox& b = boxes[j];
      // An inverted x range alone marks a box as empty; such a box pairs with nothing, whichever
      // side it is on.
      const bool empty = a.xMin > a.xMax || b.xMin > b.xMax;
      if (i != j && !empty && IsBoxOverlap(a, b, margin)) out[i].push_back(static_cast<int>(j));
    }
  return out;
}

TEST(BoxPairsTest, SameAsTestingEveryPair) {
  std::mt19937 rng(3);
  std::uniform_real_distribution<double> at(0, 100), size(0, 8);
  // At -1 all three axes stay random; 0 to 2 collapse that axis to zero, so every non-empty box
  // ties there.
  for (int flatAxis = -1; flatAxis < 3; ++flatAxis) {
    std::vector<svxBndBox> boxes;
    for (int i = 0; i < 300; ++i) {
      double lo[3], hi[3];
      for (int k = 0; k < 3; ++k) {
        lo[k] = k == flatAxis ? 0.0 : at(rng);
        hi[k] = k == flatAxis ? 0.0 : lo[k] + size(rng);
      }
      boxes.push_back({lo[0], hi[0], lo[1], hi[1], lo[2], hi[2]});
    }
    boxes.push_back({1e6, -1e6, 1e6, -1e6, 1e6, -1e6});  // empty
    for (double margin : {0.0, 0.01, 1.0}) EXPECT_EQ(EveryPair(boxes, margin), OverlapNeighbours(boxes, margin))
        << "flat along " << flatAxis << ", margin " << margin;
  }
}

TEST(BoxPairsTest, TouchingCountsAndTheGapMustNotExceedTheMargin) {
  // Boxes 0 and 1 share the face x = 1; box 2 starts 0.5 beyond box 1, so only the margin 0.5
  // joins them; box 3 lies 2 away in y.
  const std::vector<svxBndBox> boxes = {
      {0, 1, 0, 1, 0, 1}, {1, 2, 0, 1, 0, 1}, {2.5, 3, 0, 1, 0, 1}, {0, 1, 3, 4, 0, 1}};
  EXPECT_EQ((std::vector<std::vector<int>>{{1}, {0}, {}, {}}), OverlapNeighbours(boxes, 0.0));
  EXPECT_EQ((std::vector<std::vector<int>>{{1}, {0, 2}, {1}, {}}), OverlapNeighbours(boxes, 0.5));
  EXPECT_TRUE(OverlapNeighbours({}, 1.0).empty());
}

}  // namespace
