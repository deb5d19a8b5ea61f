// Face grouping: picked faces joined along the edges of their shape, and entities whose boxes
// come near each other, walked breadth first in the order of the pick.
#include <cmath>
#include <vector>

#include "FaceGroup.h"
#include "HostFixture.h"

namespace {

class FaceGroupTest : public HostFixture {
 protected:
  static int Line(svxPoint a, svxPoint b) {
    int id = 0;
    EXPECT_EQ(cvxPartLine2pt(&a, &b, &id), 0);
    return id;
  }
  // The face of the shape that lies flat at x.
  static int FaceAtX(int shape, double x) {
    int n = 0, *ids = nullptr, found = 0;
    cvxPartInqShapeFaces(shape, &n, &ids);
    for (int i = 0; i < n; ++i) {
      svxBndBox b;
      cvxEntBndBox(ids[i], &b);
      if (std::fabs(b.xMin - x) < 1e-6 && std::fabs(b.xMax - x) < 1e-6) found = ids[i];
    }
    cvxMemFree(ids);
    return found;
  }
  static EntGroups Connected(const std::vector<int>& ids) {
    EntGroups g{{-1}};
    GroupConnectedFaces(static_cast<int>(ids.size()), ids.data(), g);
    return g;
  }
  static EntGroups Nearby(const std::vector<int>& ids, double distance) {
    EntGroups g{{-1}};
    GroupNearbyFaces(static_cast<int>(ids.size()), ids.data(), distance, g);
    return g;
  }
};

TEST_F(FaceGroupTest, NothingPickedGivesNoGroupsAndOldContentsAreCleared) {
  EXPECT_TRUE(Connected({}).empty());
  EXPECT_TRUE(Nearby({}, 0.5).empty());
  const int a = Line({0, 0, 0}, {10, 0, 0});
  EXPECT_EQ(Nearby({a}, 0.5), (EntGroups{{a}}));
  Box({0, 0, 0}, {10, 10, 10});
  const int top = PickAt({5, 5, 10}, VX_CLASS_FACE);
  EXPECT_EQ(Connected({top}), (EntGroups{{top}}));
}

TEST_F(FaceGroupTest, FacesChainedByEdgesFormOneGroupInLayerOrder) {
  Box({0, 0, 0}, {10, 10, 0.5});
  const int top = PickAt({5, 5, 0.5}, VX_CLASS_FACE);
  const int side = PickAt({0, 5, 0.25}, VX_CLASS_FACE);
  const int bottom = PickAt({5, 5, 0}, VX_CLASS_FACE);
  // Top and bottom of a thin plate: boxes within 1.0 of each other, but no common edge.
  EXPECT_FALSE(IsFaceLinked(top, bottom));
  EXPECT_TRUE(IsFaceLinked(top, side));
  EXPECT_TRUE(IsFaceLinked(side, bottom));
  EXPECT_EQ(Connected({top, bottom, side}), (EntGroups{{top, side, bottom}}));
  EXPECT_EQ(Connected({top, bottom}), (EntGroups{{top}, {bottom}}));
}

TEST_F(FaceGroupTest, FacesOfTwoShapesAreNeverLinked) {
  const int first = Box({0, 0, 0}, {10, 10, 10});
  const int second = Box({10, 0, 0}, {20, 10, 10});
  const int a = PickAt({5, 5, 10}, VX_CLASS_FACE);
  const int b = PickAt({15, 5, 10}, VX_CLASS_FACE);
  const int aSide = FaceAtX(first, 10);
  const int bSide = FaceAtX(second, 10);
  ASSERT_TRUE(aSide && bSide && aSide != bSide);
  EXPECT_FALSE(IsFaceLinked(a, b));
  EXPECT_FALSE(IsFaceLinked(aSide, bSide)) << "on one plane, of two shapes";
  EXPECT_EQ(Connected({a, b, aSide}), (EntGroups{{a, aSide}, {b}}));
}

struct NearCase {
  double distance;
  double gap;  // between the two lines across Y
  bool linked;
};

class NearbyGapTest : public FaceGroupTest, public ::testing::WithParamInterface<NearCase> {};

TEST_P(NearbyGapTest, BoxesGrownByTheDistanceMayLieATenthApart) {
  const NearCase& c = GetParam();
  const int a = Line({0, 0, 0}, {10, 0, 0});
  const int b = Line({2, c.gap, 0}, {8, c.gap, 0});
  EXPECT_EQ(Nearby({a, b}, c.distance), c.linked ? (EntGroups{{a, b}}) : (EntGroups{{a}, {b}}));
  EXPECT_EQ(Nearby({b, a}, c.distance), c.linked ? (EntGroups{{b, a}}) : (EntGroups{{b}, {a}}));
}

INSTANTIATE_TEST_SUITE_P(Gaps, NearbyGapTest,
                         ::testing::Values(NearCase{0, 0.1, true}, NearCase{0, 0.11, false},
                                           NearCase{0.5, 1.1, true}, NearCase{0.5, 1.2, false}));

TEST_F(FaceGroupTest, NearbyGroupsAreConnectedPartsInFirstFoundOrder) {
  // a - b - c along Y, 1.0 apart each: a and c are 2.0 apart, joined only through b.
  const int a = Line({0, 0, 0}, {10, 0, 0});
  const int b = Line({0, 1, 0}, {10, 1, 0});
  const int c = Line({0, 2, 0}, {10, 2, 0});
  const int far = Line({0, 50, 0}, {10, 50, 0});
  EXPECT_EQ(Nearby({a, far, c, b}, 0.46), (EntGroups{{a, b, c}, {far}}));
  EXPECT_EQ(Nearby({a, far, c, b}, 0.4), (EntGroups{{a}, {far}, {c}, {b}}));
}

TEST_F(FaceGroupTest, AnIdGivenTwiceIsTakenTwice) {
  const int a = Line({0, 0, 0}, {10, 0, 0});
  EXPECT_EQ(Nearby({a, a}, 0), (EntGroups{{a, a}}));
  Box({0, 0, 0}, {10, 10, 10});
  const int top = PickAt({5, 5, 10}, VX_CLASS_FACE);
  const int side = PickAt({0, 5, 5}, VX_CLASS_FACE);
  EXPECT_EQ(Connected({top, side, top}), (EntGroups{{top, side, top}}));
}

TEST_F(FaceGroupTest, OneLayerFindsByFrontierThenInputOrderAndMarksThePositions) {
  const int a = Line({0, 0, 0}, {10, 0, 0});
  const int b = Line({0, 1, 0}, {10, 1, 0});
  const int c = Line({0, -1, 0}, {10, -1, 0});
  const int d = Line({0, 2, 0}, {10, 2, 0});
  const IdList work{d, c, b, a};
  std::vector<bool> visited{false, false, false, true};
  IdList found{99};
  CollectNearbyFaces({a, b}, work, visited, 0.5, found);
  // a finds c and b (input order), b then finds d; a itself is visited.
  EXPECT_EQ(found, (IdList{c, b, d}));
  EXPECT_EQ(visited, (std::vector<bool>{true, true, true, true}));
  CollectNearbyFaces({d}, work, visited, 0.5, found);
  EXPECT_TRUE(found.empty());
}

}  // namespace
