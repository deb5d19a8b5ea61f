// The plug-in's own chaining of edges into loops: whatever order the host lists the edges in,
// joints within 0.01 make one chain and wider gaps start another; chain 0 holds the first id.
#include <algorithm>
#include <numeric>
#include <random>

#include "HoleFilling.h"
#include "surface_support.h"

namespace {

class ChainTest : public SurfaceTest {
 protected:
  int Line(const svxPoint& a, const svxPoint& b) {
    int id = 0;
    EXPECT_EQ(cvxPartLine2pt(&a, &b, &id), 0);
    return id;
  }
  // A closed square of four lines, corner (x, y), side s; every second line drawn backwards.
  std::vector<int> Square(double x, double y, double s) {
    return {Line({x, y, 0}, {x + s, y, 0}), Line({x + s, y + s, 0}, {x + s, y, 0}),
            Line({x + s, y + s, 0}, {x, y + s, 0}), Line({x, y, 0}, {x, y + s, 0})};
  }
  static double Gap(int a, int b) {
    svxPoint a0{}, a1{}, b0{}, b1{};
    cvxEntEndPnt(a, &a0, &a1);
    cvxEntEndPnt(b, &b0, &b1);
    auto d = [](const svxPoint& p, const svxPoint& q) { return std::hypot(p.x - q.x, p.y - q.y, p.z - q.z); };
    return std::min({d(a0, b0), d(a0, b1), d(a1, b0), d(a1, b1)});
  }
};

TEST_F(ChainTest, LoopsChainWhateverTheOrderOfTheEdges) {
  const std::vector<int> outer = Square(0, 0, 40);
  const std::vector<int> hole = Square(10, 10, 5);
  std::vector<int> all = outer;
  all.insert(all.end(), hole.begin(), hole.end());
  std::mt19937 shuffle(7);
  for (int round = 0; round < 30; ++round) {
    std::vector<int> ids = all;
    std::shuffle(ids.begin(), ids.end(), shuffle);
    const int first = ids[0];
    std::vector<int> sizes;
    ASSERT_TRUE(surface::BuildCurveChains(sizes, static_cast<int>(ids.size()), ids.data(), 0.01));
    ASSERT_EQ(sizes, (std::vector<int>{4, 4})) << round;
    const std::vector<int>& firstLoop = IsInIntVector(outer, first) ? outer : hole;
    for (int k = 0; k < 4; ++k) EXPECT_TRUE(IsInIntVector(firstLoop, ids[k])) << "chain 0 holds the first id";
    for (int c = 0; c < 2; ++c)
      for (int k = 1; k < 4; ++k) EXPECT_LT(Gap(ids[4 * c + k - 1], ids[4 * c + k]), 1e-9) << "end to end";
    std::vector<int> sorted = ids;
    std::sort(sorted.begin(), sorted.end());
    std::vector<int> expected = all;
    std::sort(expected.begin(), expected.end());
    EXPECT_EQ(sorted, expected) << "every id once";
  }
}

TEST_F(ChainTest, AGapWiderThanTheToleranceStartsAnotherChain) {
  struct Case {
    double gap;
    std::vector<int> sizes;
  };
  for (const Case& c : {Case{0.0, {3}}, Case{0.009, {3}}, Case{0.011, {2, 1}}}) {
    SCOPED_TRACE(c.gap);
    // Three lines in a row; the gap lies between the second and the third.
    std::vector<int> ids = {Line({0, 0, 0}, {10, 0, 0}), Line({20, 0, 0}, {10, 0, 0}),
                            Line({20 + c.gap, 0, 0}, {30, 0, 0})};
    std::vector<int> sizes;
    ASSERT_TRUE(surface::BuildCurveChains(sizes, 3, ids.data(), 0.01));
    EXPECT_EQ(sizes, c.sizes);
  }
}

// Ids that name no curve (gone, or never there) cannot join: each is a chain of its own, and the
// curves around them chain as they would without them.
TEST_F(ChainTest, IdsWithoutEndsStandAlone) {
  const std::vector<int> square = Square(0, 0, 10);
  std::vector<int> ids = {square[0], 0, square[1], 999999, square[2], square[3]};
  std::vector<int> sizes;
  ASSERT_TRUE(surface::BuildCurveChains(sizes, static_cast<int>(ids.size()), ids.data(), 0.01));
  EXPECT_EQ(sizes, (std::vector<int>{4, 1, 1}));
  EXPECT_EQ(ids[4], 0);
  EXPECT_EQ(ids[5], 999999);
}

TEST_F(ChainTest, OneStepChainsThePoolsFirstEdgeAndFlagsItsMembers) {
  const std::vector<int> square = Square(0, 0, 10);
  const int stray = Line({50, 50, 0}, {60, 50, 0});
  std::vector<int> flags;
  IdList chain;
  EXPECT_FALSE(surface::OrderLoopCurves({}, flags, chain, 0.01));
  ASSERT_TRUE(surface::OrderLoopCurves({square[2], stray, square[0], square[1], square[3]}, flags, chain, 0.01));
  EXPECT_EQ(flags, (std::vector<int>{1, 0, 1, 1, 1}));
  EXPECT_EQ(chain.size(), 4u);
  EXPECT_TRUE(IsInIntVector(chain, square[2]));
  std::vector<int> none;
  EXPECT_FALSE(surface::BuildCurveChains(none, 0, nullptr, 0.01));
  EXPECT_TRUE(none.empty());
}

}  // namespace
