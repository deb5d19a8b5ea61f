// Chains of host curves and closed loops.
#include <algorithm>
#include <random>

#include "CurveChain.h"
#include "test_geom_support.h"

using ChainTest = GeomTest;

TEST_F(ChainTest, EmptyListMakesNoChain) {
  std::vector<int> used{7};
  IdList chain{9};
  EXPECT_FALSE(ChainCurvesByEnds({}, used, chain, 0.01));
  EXPECT_EQ((std::vector<int>{7}), used) << "outputs untouched";
  EXPECT_EQ((IdList{9}), chain);
  std::vector<int> sizes{3};
  EXPECT_FALSE(BuildCurveChains(sizes, 0, nullptr, 0.01));
  EXPECT_TRUE(sizes.empty());
}

TEST_F(ChainTest, SquareGivenOutOfOrder) {
  const int top = Line({0, 1, 0}, {1, 1, 0});
  const int bottom = Line({0, 0, 0}, {1, 0, 0});
  const int left = Line({0, 0, 0}, {0, 1, 0});
  const int right = Line({1, 0, 0}, {1, 1, 0});
  std::vector<int> used;
  IdList chain;
  ASSERT_TRUE(ChainCurvesByEnds({top, bottom, left, right}, used, chain, 0.01));
  // The start side grows from (0,1) through left, bottom and right and is reversed.
  EXPECT_EQ((IdList{right, bottom, left, top}), chain);
  EXPECT_EQ((std::vector<int>{1, 1, 1, 1}), used);
  svxPoint s{9, 9, 9}, e = s;
  EXPECT_TRUE(IsChainClosed(chain, &s, &e, 0.01));
  ExpectPoint({9, 9, 9}, s, 0, "a closed chain leaves the ends untouched");
}

TEST_F(ChainTest, TwoSquaresMixed) {
  const IdList a = Square(0, 0, 10, 10), b = Square(50, 0, 60, 10);
  int ids[] = {a[0], b[2], a[2], b[0], a[1], b[1], a[3], b[3]};
  std::vector<int> sizes;
  ASSERT_TRUE(BuildCurveChains(sizes, 8, ids, 0.01));
  EXPECT_EQ((std::vector<int>{4, 4}), sizes);
  IdList first, second, none{5};
  ASSERT_EQ(0, GetChainIds(0, first, sizes, ids));
  ASSERT_EQ(0, GetChainIds(1, second, sizes, ids));
  EXPECT_EQ(1, GetChainIds(2, none, sizes, ids));
  EXPECT_EQ(1, GetChainIds(-1, none, sizes, ids));
  EXPECT_EQ((IdList{5}), none);
  EXPECT_TRUE(IsInIntVector(first, a[0])) << "the chain of the first listed curve comes first";
  for (int id : a) EXPECT_TRUE(IsInIntVector(first, id));
  for (int id : b) EXPECT_TRUE(IsInIntVector(second, id));
  svxPoint s, e;
  EXPECT_TRUE(IsChainClosed(first, &s, &e, 0.01));
  EXPECT_TRUE(IsChainClosed(second, &s, &e, 0.01));
}

struct GapCase {
  double gapStart;  // the second line starts here on the x axis
  double tol;
  std::vector<int> sizes;
};

TEST_F(ChainTest, GapsAgainstTolerance) {
  const GapCase cases[] = {
      {10.02, 0.01, {1, 1}},
      {10.02, 0.05, {2}},
      {10.01, 0.01, {2}},         // a gap of exactly tol joins
      {11.5, 0.01, {1, 1}},
      {11.5, 5.0, {1, 1}},        // boxes 1.5 apart never join, whatever tol is
      {10.9, 5.0, {2}},           // within the box margin 1.0
  };
  for (const auto& c : cases) {
    int ids[] = {Line({0, 0, 0}, {10, 0, 0}), Line({c.gapStart, 0, 0}, {c.gapStart + 10, 0, 0})};
    std::vector<int> sizes;
    BuildCurveChains(sizes, 2, ids, c.tol);
    EXPECT_EQ(c.sizes, sizes) << "gap start " << c.gapStart << " tol " << c.tol;
  }
}

TEST_F(ChainTest, ReversedAndBranchedCurves) {
  // A polyline whose middle line runs backwards: still one chain, its free ends reported.
  const int l1 = Line({0, 0, 0}, {10, 0, 0});
  const int l2 = Line({10, 10, 0}, {10, 0, 0});
  const int l3 = Line({10, 10, 0}, {0, 10, 0});
  std::vector<int> used;
  IdList chain;
  ASSERT_TRUE(ChainCurvesByEnds({l2, l3, l1}, used, chain, 0.01));
  EXPECT_EQ((IdList{l3, l2, l1}), chain) << "the seed's start side comes first, reversed";
  svxPoint s, e;
  EXPECT_FALSE(IsChainClosed(chain, &s, &e, 0.01));
  ExpectPoint({0, 10, 0}, s, 1e-12);
  ExpectPoint({0, 0, 0}, e, 1e-12);

  // A branch: at (10,0) two lines continue; the nearer end wins, the other is left over.
  const int branchFar = Line({10.004, 0, 0}, {20, 0, 0});
  const int branchNear = Line({10.001, 0, 0}, {10, -10, 0});
  ASSERT_TRUE(ChainCurvesByEnds({l1, branchFar, branchNear}, used, chain, 0.01));
  EXPECT_EQ((IdList{l1, branchNear}), chain);
  EXPECT_EQ((std::vector<int>{1, 0, 1}), used);
  // Equal distances: the first listed candidate wins.
  const int twinA = Line({10, 0, 0}, {10, 5, 0});
  const int twinB = Line({10, 0, 0}, {15, 0, 0});
  ASSERT_TRUE(ChainCurvesByEnds({l1, twinB, twinA}, used, chain, 0.01));
  EXPECT_EQ((IdList{l1, twinB}), chain);
}

TEST_F(ChainTest, ClosedAndOpenLoops) {
  const int circle = Arc({0, 0, 0}, 5, 0, 360);
  EXPECT_TRUE(CheckClosedLoops({circle}, 0.01));
  svxPoint s, e;
  EXPECT_TRUE(IsChainClosed({circle}, &s, &e, 0.01));

  const int upper = Arc({0, 0, 0}, 5, 0, 180), lower = Arc({0, 0, 0}, 5, 180, 360);
  EXPECT_TRUE(IsChainClosed({upper, lower}, &s, &e, 0.01));
  const int half = Arc({20, 0, 0}, 5, 0, 180);
  EXPECT_FALSE(IsChainClosed({half}, &s, &e, 0.01));
  ExpectPoint({25, 0, 0}, s, 1e-9);
  ExpectPoint({15, 0, 0}, e, 1e-9);
  EXPECT_FALSE(CheckClosedLoops({half}, 0.01));

  // Two lines of a corner: open, the ends are the two free ends.
  const int a = Line({0, 50, 0}, {10, 50, 0}), b = Line({10, 50, 0}, {10, 60, 0});
  EXPECT_FALSE(IsChainClosed({a, b}, &s, &e, 0.01));
  ExpectPoint({0, 50, 0}, s, 1e-12);
  ExpectPoint({10, 60, 0}, e, 1e-12);
  EXPECT_FALSE(IsChainClosed({}, &s, &e, 0.01));

  // Only the first curve is chained: its caller hands over one boundary curve.
  EXPECT_FALSE(CheckClosedLoops({upper, lower}, 0.01));
}

struct TwoCurveCase {
  const char* what;
  svxPoint s0, e0, s1, e1;
  bool closed;
  svxPoint start, end;
};

TEST_F(ChainTest, FreeEndsOfTwoCurves) {
  const TwoCurveCase cases[] = {
      {"end meets start", {0, 0, 0}, {10, 0, 0}, {10, 0, 0}, {10, 10, 0}, false, {0, 0, 0}, {10, 10, 0}},
      {"end meets end", {0, 0, 0}, {10, 0, 0}, {10, 10, 0}, {10, 0, 0}, false, {0, 0, 0}, {10, 10, 0}},
      {"start meets start", {0, 0, 0}, {10, 0, 0}, {0, 0, 0}, {0, 10, 0}, false, {10, 0, 0}, {0, 10, 0}},
      {"start meets end", {0, 0, 0}, {10, 0, 0}, {0, 10, 0}, {0, 0, 0}, false, {10, 0, 0}, {0, 10, 0}},
  };
  for (const auto& c : cases) {
    const IdList chain{Line(c.s0, c.e0), Line(c.s1, c.e1)};
    svxPoint s{9, 9, 9}, e{9, 9, 9};
    EXPECT_EQ(c.closed, IsChainClosed(chain, &s, &e, 0.01)) << c.what;
    ExpectPoint(c.start, s, 1e-12, c.what);
    ExpectPoint(c.end, e, 1e-12, c.what);
  }
  // Two arcs whose ends meet at both sides close.
  const int upper = Arc({100, 0, 0}, 5, 0, 180), lower = Arc({100, 0, 0}, 5, 180, 360);
  svxPoint s{9, 9, 9}, e{9, 9, 9};
  EXPECT_TRUE(IsChainClosed({lower, upper}, &s, &e, 0.01));
  ExpectPoint({9, 9, 9}, s, 0, "a closed chain leaves the ends untouched");
}

// A plug-in's chaining rule, standing in for the common one: it records the lists it is handed.
namespace {
std::vector<size_t> gRuleCalls;
bool RecordingRule(IdList ids, std::vector<int>& used, IdList& chain, double tol) {
  gRuleCalls.push_back(ids.size());
  return ChainCurvesByEnds(ids, used, chain, tol);
}
}  // namespace

class PluginRuleTest : public GeomTest {
 protected:
  void TearDown() override {
    SetChainCurvesFunc(nullptr);
    gRuleCalls.clear();
    GeomTest::TearDown();
  }
};

TEST_F(PluginRuleTest, ChainFunctionsFollowThePluginRuleWithTheSameChains) {
  // Squares in a row, an open polyline and a lone line, listed mixed.
  IdList all;
  for (int k = 0; k < 5; ++k) {
    const IdList sq = Square(20.0 * k, 0, 20.0 * k + 10, 10);
    all.insert(all.end(), sq.rbegin(), sq.rend());
  }
  all.push_back(Line({0, 50, 0}, {10, 50, 0}));
  all.push_back(Line({200, 0, 0}, {210, 0, 0}));
  all.push_back(Line({10, 50, 0}, {10, 60, 0}));
  std::rotate(all.begin(), all.begin() + 7, all.end());

  IdList common = all;
  std::vector<int> commonSizes;
  ASSERT_TRUE(BuildCurveChains(commonSizes, static_cast<int>(common.size()), common.data(), 0.01));

  SetChainCurvesFunc(RecordingRule);
  IdList ruled = all;
  std::vector<int> ruledSizes;
  ASSERT_TRUE(BuildCurveChains(ruledSizes, static_cast<int>(ruled.size()), ruled.data(), 0.01));
  EXPECT_EQ(commonSizes, ruledSizes);
  EXPECT_EQ(common, ruled);
  EXPECT_EQ(ruledSizes.size(), gRuleCalls.size()) << "one call per chain";
  for (size_t n : gRuleCalls) EXPECT_LE(n, 4u) << "each call sees only the curves near its seed";

  gRuleCalls.clear();
  IdList chain;
  ASSERT_EQ(0, GetChainIds(0, chain, ruledSizes, ruled.data()));
  svxPoint s, e;
  EXPECT_TRUE(IsChainClosed(chain, &s, &e, 0.01));
  EXPECT_EQ(1u, gRuleCalls.size()) << "IsChainClosed orders the chain by the plug-in's rule";
}

namespace {
// The rule with ties going to the curve listed last: its chains differ from the common rule's
// where several curves meet at one point.
bool LastOfEqualRule(IdList ids, std::vector<int>& used, IdList& chain, double tol) {
  gRuleCalls.push_back(ids.size());
  if (ids.empty()) return false;
  IdList turned{ids[0]};
  turned.insert(turned.end(), ids.rbegin(), ids.rend() - 1);
  std::vector<int> turnedUsed;
  const bool made = ChainCurvesByEnds(turned, turnedUsed, chain, tol);
  used.assign(ids.size(), 0);
  for (size_t i = 0; i < ids.size(); ++i) used[i] = turnedUsed[i == 0 ? 0 : ids.size() - i];
  return made;
}

// The chains as the rule defines them: again and again from the first curve left over, the
// rule handed every curve left over.
IdList ChainsByDefinition(ChainCurvesFunc rule, IdList left, std::vector<int>& sizes, double tol) {
  IdList out;
  sizes.clear();
  while (!left.empty()) {
    std::vector<int> used;
    IdList chain;
    rule(left, used, chain, tol);
    used[0] = 1;
    out.insert(out.end(), chain.begin(), chain.end());
    sizes.push_back(static_cast<int>(chain.size()));
    IdList rest;
    for (size_t i = 0; i < left.size(); ++i)
      if (!used[i]) rest.push_back(left[i]);
    left = rest;
  }
  return out;
}
}  // namespace

TEST_F(PluginRuleTest, DenseDrawingsChainAsTheRuleDefinesThem) {
  // A mesh of unit lines meeting four at a node, a grid of short lines with gaps, and hatched
  // squares whose strokes end on the sides, each listed in a fixed shuffle.
  IdList mesh, grid, hatch;
  for (int i = 0; i <= 6; ++i)
    for (int j = 0; j < 6; ++j) {
      mesh.push_back(Line({double(j), double(i), 0}, {j + 1.0, double(i), 0}));
      mesh.push_back(Line({double(i), double(j), 0}, {double(i), j + 1.0, 0}));
    }
  for (int k = 0; k < 120; ++k) grid.push_back(Line({100 + (k % 12) * 1.0, (k / 12) * 0.5, 0}, {100.8 + (k % 12), (k / 12) * 0.5, 0}));
  for (int cell = 0; cell < 4; ++cell) {
    const double x0 = 200 + cell * 10.5;
    const IdList sq = Square(x0, 0, x0 + 10, 10);
    hatch.insert(hatch.end(), sq.begin(), sq.end());
    for (double c = -9.65; c < 10; c += 0.7) {
      const double xa = std::max(0.0, -c), xb = std::min(10.0, 10 - c);
      hatch.push_back(Line({x0 + xa, xa + c, 0}, {x0 + xb, xb + c, 0}));
    }
  }
  struct Case {
    const char* what;
    IdList* ids;
    ChainCurvesFunc rule;
  };
  const Case cases[] = {
      {"mesh", &mesh, ChainCurvesByEnds},          {"mesh, last of equal", &mesh, LastOfEqualRule},
      {"grid", &grid, ChainCurvesByEnds},          {"grid, last of equal", &grid, LastOfEqualRule},
      {"hatch", &hatch, ChainCurvesByEnds},        {"hatch, last of equal", &hatch, LastOfEqualRule},
  };
  std::mt19937 rng(7);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    IdList all = *c.ids;
    std::shuffle(all.begin(), all.end(), rng);
    std::vector<int> wantSizes;
    const IdList want = ChainsByDefinition(c.rule, all, wantSizes, 0.01);
    SetChainCurvesFunc(c.rule);
    IdList got = all;
    std::vector<int> sizes;
    gRuleCalls.clear();
    ASSERT_TRUE(BuildCurveChains(sizes, static_cast<int>(got.size()), got.data(), 0.01));
    SetChainCurvesFunc(nullptr);
    EXPECT_EQ(wantSizes, sizes);
    EXPECT_EQ(want, got);
    size_t handed = 0;
    for (size_t n : gRuleCalls) handed += n;
    EXPECT_LT(handed, 8 * all.size()) << "the rule is not handed the whole drawing per chain";
  }
}
