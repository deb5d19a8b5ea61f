// The drilling order: the corners, lines along X or Y, and the grid search against a scan.
#include <random>

#include "HoleOrder.h"
#include "holecam_support.h"

namespace {

using Pts = std::vector<std::pair<double, double>>;

// Both searches reorder the points in place, so they work on a copy. The result goes back to
// pairs, which compare and print in the checks.
Pts Ordered(const Pts& in, int s, int c, bool scan = false) {
  std::vector<svxPoint> pts;
  for (auto [x, y] : in) pts.push_back({x, y, 0});
  if (scan)
    OrderHolesScan(pts, s, c);
  else
    OrderHolesBy(pts, s, c);
  Pts out;
  for (const svxPoint& p : pts) out.push_back({p.x, p.y});
  return out;
}

const Pts kSix = {{0, 0}, {10, 0}, {20, 0}, {0, 10}, {10, 10}, {20, 10}};

}  // namespace

// s picks the start corner: 1 lower left, 2 upper left, 3 lower right, 4 upper right, and 0 gives
// the same order as 1. c = 0 runs along X, c = 1 along Y. From corner 1 along Y the path goes up x
// = 0, down x = 10 and up x = 20.
TEST(HoleOrder, CornersAndLines) {
  struct Case {
    int s, c;
    Pts in, want;
  } cases[] = {
      {1, 0, kSix, {{0, 0}, {10, 0}, {20, 0}, {20, 10}, {10, 10}, {0, 10}}},
      {1, 1, kSix, {{0, 0}, {0, 10}, {10, 10}, {10, 0}, {20, 0}, {20, 10}}},
      {0, 0, kSix, {{0, 0}, {10, 0}, {20, 0}, {20, 10}, {10, 10}, {0, 10}}},
      {2, 0, kSix, {{0, 10}, {10, 10}, {20, 10}, {20, 0}, {10, 0}, {0, 0}}},
      {3, 0, kSix, {{20, 0}, {10, 0}, {0, 0}, {0, 10}, {10, 10}, {20, 10}}},
      {4, 0, kSix, {{20, 10}, {10, 10}, {0, 10}, {0, 0}, {10, 0}, {20, 0}}},
      // X within 0.5 is one line along Y.
      {1, 1, {{0, 0}, {0.5, 20}, {10, 0}}, {{0, 0}, {0.5, 20}, {10, 0}}},
      {1, 0, {}, {}},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(c.want, Ordered(c.in, c.s, c.c)) << "s " << c.s << " c " << c.c;
    EXPECT_EQ(c.want, Ordered(c.in, c.s, c.c, true)) << "scan s " << c.s << " c " << c.c;
  }
}

TEST(HoleOrder, GridSearchKeepsTheScansOrderWithTies) {
  // A fixed seed makes a failing round repeatable.
  std::mt19937 rng(7);
  for (int round = 0; round < 6; ++round) {
    Pts in;
    // A coarse lattice gives many equal costs; repeated points tie exactly.
    std::uniform_int_distribution<int> cell(0, 30);
    // 400 points fall on 31 x 31 cells. Odd rounds also shift y by 0, 0.3 or 0.6, so lines are no
    // longer exact.
    for (int i = 0; i < 400; ++i) in.push_back({cell(rng) * 5.0, cell(rng) * 5.0 + (round % 2) * 0.3 * (i % 3)});
    for (int s = 0; s <= 4; ++s)
      for (int c = 0; c <= 1; ++c) ASSERT_EQ(Ordered(in, s, c, true), Ordered(in, s, c)) << round << " " << s << " " << c;
  }
}
