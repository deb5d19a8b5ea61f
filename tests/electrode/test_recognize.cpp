// Electrodes recognised from plain solids by the loaded plug-in: the workpiece layer, one
// record per other layer, its name, holder, groups, direction, reference position and faces.
#include <cmath>
#include <string>
#include <vector>

#include "RegistryValues.h"
#include "ostrel/geom.h"
#include "test_design_support.h"

namespace {

using Ids = std::vector<int>;

class RecognizeTest : public DesignTest {
 protected:
  // A flat square sheet: a shape whose box has no volume.
  int MakeSheetLike() {
    int id = 0;
    EXPECT_EQ(ostrel::MakePlanarSheet({{{0, 0, 50}, {10, 0, 50}, {10, 10, 50}, {0, 10, 50}}}, &id), 0);
    return id;
  }
};

TEST_F(RecognizeTest, ShapesOnOneLayerAreTheWorkpieceAndNoElectrode) {
  const int a = BoxOn("1", {0, 0, 0}, {50, 50, 20});
  const int b = BoxOn("1", {60, 0, 0}, {70, 10, 10});
  std::vector<ElecInfo> pieces(1);
  int rc = -1;
  EXPECT_TRUE(Recognize(&pieces, &rc).empty());
  EXPECT_EQ(rc, 0);
  ASSERT_EQ(pieces.size(), 2u) << "the workpiece is appended";
  EXPECT_EQ(pieces[1].kind, 0);
  EXPECT_EQ(pieces[1].layer, "1");
  EXPECT_EQ(pieces[1].bodyIds, (Ids{a, b}));
  EXPECT_TRUE(pieces[1].name.empty());
}

TEST_F(RecognizeTest, WithoutAShownShapeBothListsStayAsTheyWere) {
  std::vector<ElecInfo> pieces(1), elecs(2);
  pieces[0].name = "kept";
  auto recognize = Fn<RecognizeFn>("RecognizeElecs");
  EXPECT_EQ(recognize(&pieces, elecs, 5, 5, 0, 0), 1) << "an empty part";
  const int a = BoxOn("1", {0, 0, 0}, {50, 50, 20});
  const int b = PlateDown("7", 100);
  const Ids both{a, b};
  ASSERT_EQ(cvxEntBlank(0, 2, both.data()), 0);
  EXPECT_EQ(recognize(&pieces, elecs, 5, 5, 0, 0), 1) << "every shape blanked";
  EXPECT_EQ(pieces.size(), 1u);
  EXPECT_EQ(pieces[0].name, "kept");
  EXPECT_EQ(elecs.size(), 2u);
  ASSERT_EQ(cvxEntBlank(1, 1, &b), 0);
  EXPECT_EQ(recognize(nullptr, elecs, 5, 5, 0, 0), 0);
  EXPECT_TRUE(elecs.empty()) << "the one shown layer is the workpiece; the old records are gone";
}

TEST_F(RecognizeTest, ElectrodesAreNamedAfterTheirLayersInLayerOrder) {
  Core();
  const struct {
    const char* layer;
    const char* name;
  } cases[] = {{"7", "E07"}, {"12", "E12"}, {"105", "E05"}, {"250", "E150"}, {"Rib", "E00"}, {"0012", "E12"}};
  double x = 0;
  for (const auto& c : cases) PlateDown(c.layer, x += 40);
  const std::vector<ElecInfo> elecs = Recognize();
  ASSERT_EQ(elecs.size(), std::size(cases));
  for (size_t i = 0; i < elecs.size(); ++i) {
    EXPECT_EQ(elecs[i].layer, cases[i].layer);
    EXPECT_EQ(elecs[i].name, cases[i].name) << "layer " << cases[i].layer;
    EXPECT_EQ(elecs[i].kind, 1);
  }
}

TEST_F(RecognizeTest, LargestGroupByUnionBoxAndClustersThatPickUpShapesPassedOver) {
  using LargestFn = int (*)(const std::vector<Ids>&);
  auto largest = Fn<LargestFn>("FindLargestShapeGroup");
  const int small = Box({0, 0, 0}, {10, 10, 10});
  const int flat = MakeSheetLike();
  const int far1 = Box({100, 0, 0}, {101, 1, 1}), far2 = Box({130, 20, 20}, {131, 21, 21});
  EXPECT_EQ(largest({}), -1);
  EXPECT_EQ(largest({{}, {flat}}), 0) << "no group has a volume";
  EXPECT_EQ(largest({{}, {small}, {far1, far2}}), 2) << "the union box of the spread pair is larger";
  EXPECT_EQ(largest({{small}, {Box({20, 0, 0}, {30, 10, 10})}}), 0) << "the first of equals";

  // The seed, then a shape that touches only the third, then the third, which touches the seed:
  // the second joins once the third has widened the cluster.
  using ClusterFn = int (*)(Ids, std::vector<Ids>&, std::vector<std::vector<svxBndBox>>&, double);
  const int seed = Box({200, 0, 0}, {210, 10, 10});
  const int late = Box({222, 0, 0}, {230, 10, 10});
  const int bridge = Box({210.5, 0, 0}, {221.5, 10, 10});
  const int alone = Box({260, 0, 0}, {270, 10, 10});
  std::vector<Ids> clusters;
  std::vector<std::vector<svxBndBox>> boxes;
  Fn<ClusterFn>("ClusterShapesByBox")({seed, late, alone, bridge}, clusters, boxes, 1.0);
  ASSERT_EQ(clusters.size(), 2u);
  EXPECT_EQ(clusters[0], (Ids{seed, bridge, late}));
  EXPECT_EQ(clusters[1], Ids{alone});
  ASSERT_EQ(boxes[0].size(), 3u);
  EXPECT_NEAR(boxes[0][2].xMin, 222, 1e-9) << "each member's own box, in member order";
}

// A stepped body (top at z = 0) and a block standing on it whose top lies `reach` above it.
struct HolderCase {
  const char* label;
  double reach;
  bool holder;
};

class HolderBounds : public RecognizeTest, public ::testing::WithParamInterface<HolderCase> {};

TEST_P(HolderBounds, AHolderReachesMoreThan2499AndLessThan3501BeyondTheBody) {
  const HolderCase& c = GetParam();
  Core();
  const int body = PlateDown("7");
  const int block = BoxOn("7", {5, 5, 0}, {15, 15, c.reach});
  const std::vector<ElecInfo> elecs = Recognize();
  ASSERT_EQ(elecs.size(), 1u);
  const ElecInfo& e = elecs[0];
  EXPECT_EQ(e.dir, 1) << "the plate top faces +Z";
  EXPECT_TRUE(e.otherGroups.empty());
  if (c.holder) {
    EXPECT_EQ(e.jigIds, Ids{block});
    EXPECT_EQ(e.bodyIds, Ids{body});
    EXPECT_DOUBLE_EQ(e.pos[2], -15.0) << "the reference plane lies RefDepth inside the body's end";
    EXPECT_EQ(e.size[2], 20.0) << "the stock is sized from the body alone";
  } else {
    EXPECT_TRUE(e.jigIds.empty());
    EXPECT_EQ(e.bodyIds, (Ids{body, block}));
    EXPECT_NEAR(e.pos[2], c.reach, 1e-9) << "the top of the whole cluster";
    EXPECT_NEAR(e.size[2], 20.0 + c.reach, 1e-9);
  }
  EXPECT_DOUBLE_EQ(e.pos[0], 10.0);
  EXPECT_DOUBLE_EQ(e.pos[1], 10.0);
}

INSTANTIATE_TEST_SUITE_P(Cases, HolderBounds,
                         ::testing::Values(HolderCase{"reach_24_99", 24.99, false},
                                           HolderCase{"reach_25", 25.0, true},
                                           HolderCase{"reach_35", 35.0, true},
                                           HolderCase{"reach_35_01", 35.01, false}),
                         [](const ::testing::TestParamInfo<HolderCase>& info) {
                           return std::string(info.param.label);
                         });

TEST_F(RecognizeTest, RefDepthMovesTheReferencePlaneOnlyWithAHolder) {
  test_registry::PutText(HKEY_CURRENT_USER, "SOFTWARE\\VEMRA\\Elec", "RefDepth", "5");
  Core();
  PlateDown("7");
  BoxOn("7", {5, 5, 0}, {15, 15, 30});
  PlateDown("8", 100);
  const std::vector<ElecInfo> elecs = Recognize();
  ASSERT_EQ(elecs.size(), 2u);
  EXPECT_DOUBLE_EQ(elecs[0].pos[2], -5.0);
  // The plate's underside (the ring around the stem) lies in that plane.
  EXPECT_EQ(elecs[0].refFaceIds, Ids{PickAt({1, 1, -5}, VX_CLASS_FACE)});
  EXPECT_DOUBLE_EQ(elecs[1].pos[2], 0.0) << "without a holder the top itself";
  EXPECT_EQ(elecs[1].refFaceIds, Ids{PickAt({110, 10, 0}, VX_CLASS_FACE)});
}

TEST_F(RecognizeTest, GroupsMoreThanOneApartStaySeparateAndTheLargerIsTheElectrode) {
  Core();
  // A small block first in the layer's list, 1.5 from the electrode; another exactly 1.0 from it.
  const int apart = BoxOn("7", {-6.5, 0, -10}, {-1.5, 5, -5});
  const int body = PlateDown("7");
  const int touching = BoxOn("7", {21, 0, -10}, {25, 5, -5});
  const std::vector<ElecInfo> elecs = Recognize();
  ASSERT_EQ(elecs.size(), 1u);
  EXPECT_EQ(elecs[0].bodyIds, (Ids{body, touching}));
  ASSERT_EQ(elecs[0].otherGroups.size(), 1u);
  EXPECT_EQ(elecs[0].otherGroups[0], Ids{apart});
}

TEST_F(RecognizeTest, ABodyWithoutAPlanarFaceIsMeasuredAsIfItsReferenceFacePointedUp) {
  Core();
  int ball = 0;
  ASSERT_EQ(ostrel::MakeSphere({50, 60, 10}, 8, &ball), 0);
  OnLayer("7", {ball});
  const std::vector<ElecInfo> elecs = Recognize();
  ASSERT_EQ(elecs.size(), 1u);
  EXPECT_EQ(elecs[0].dir, 1);
  EXPECT_NEAR(elecs[0].pos[2], 18.0, 0.011) << "its top";
  EXPECT_NEAR(elecs[0].pos[0], 50.0, 0.011);
  EXPECT_TRUE(elecs[0].refFaceIds.empty());
}

TEST_F(RecognizeTest, TheFirstFaceOfAPlainBoxIsItsReferenceFace) {
  Core();
  const int block = BoxOn("7", {0, 0, 0}, {10, 20, 30});
  // Every side of a box lies in a side of its box: all score alike and the first one stays.
  int n = 0, *faces = nullptr;
  ASSERT_EQ(cvxPartInqShapeFaces(block, &n, &faces), 0);
  double u[2], v[2];
  svxPoint p, normal;
  ASSERT_EQ(cvxFaceParam(faces[0], u, v), 0);
  ASSERT_EQ(cvxFaceEval(faces[0], u[0], v[0], &p, &normal), 0);
  cvxMemFree(faces);
  const int expected = normal.x < -0.99 ? 4 : normal.x > 0.99 ? 3 : normal.y < -0.99 ? 6
                     : normal.y > 0.99 ? 5 : normal.z < -0.99 ? 2 : 1;
  const std::vector<ElecInfo> elecs = Recognize();
  ASSERT_EQ(elecs.size(), 1u);
  EXPECT_EQ(elecs[0].dir, expected);
}

// Electrodes along the other axes: a 5 thick plate whose outer face is the largest flat face,
// and a stem that makes the body 22 deep.
struct AxisCase {
  const char* label;
  svxPoint plate0, plate1, stem0, stem1;
  int dir;
  double pos[3];       // in the axis order of the working direction
  double stock[3];     // across, across, along (rounded up to 5)
  svxPoint refFaceAt;  // a point on the one reference face
};

class AxisOrder : public RecognizeTest, public ::testing::WithParamInterface<AxisCase> {};

TEST_P(AxisOrder, PositionAndReferenceFacesFollowTheAxisOrderOfTheWorkingDirection) {
  const AxisCase& c = GetParam();
  Core();
  const int body = United(c.plate0, c.plate1, c.stem0, c.stem1);
  OnLayer("7", {body});
  const std::vector<ElecInfo> elecs = Recognize();
  ASSERT_EQ(elecs.size(), 1u);
  const ElecInfo& e = elecs[0];
  EXPECT_EQ(e.dir, c.dir);
  for (int i = 0; i < 3; ++i) {
    EXPECT_NEAR(e.pos[i], c.pos[i], 1e-9) << "pos[" << i << "]";
    EXPECT_EQ(e.stockSize[i], c.stock[i]) << "stockSize[" << i << "]";
  }
  EXPECT_EQ(e.refFaceIds, Ids{PickAt(c.refFaceAt, VX_CLASS_FACE)});
}

INSTANTIATE_TEST_SUITE_P(
    Axes, AxisOrder,
    ::testing::Values(
        // Plate face at x = 0 pointing -X: working direction 3, (Z, Y, X) with the top x min.
        AxisCase{"minus_x", {0, 0, 100}, {5, 30, 120}, {5, 10, 105}, {22, 20, 115}, 4, {110, 15, 0},
                 {30, 20, 25}, {0, 15, 110}},
        // Plate face at x = 22 pointing +X: working direction 4, the top is x max.
        AxisCase{"plus_x", {17, 0, 100}, {22, 30, 120}, {0, 10, 105}, {17, 20, 115}, 3, {110, 15, 22},
                 {30, 20, 25}, {22, 15, 110}},
        // Plate face at y = 40 pointing +Y: working direction 6, (X, Z, Y).
        AxisCase{"plus_y", {0, 35, 100}, {20, 40, 130}, {5, 18, 105}, {15, 35, 125}, 5, {10, 115, 40},
                 {20, 30, 25}, {10, 40, 115}},
        // Plate face at z = -3 pointing -Z: working direction 1, the top is z min.
        AxisCase{"minus_z", {0, 0, -3}, {20, 30, 2}, {5, 5, 2}, {15, 25, 19}, 2, {10, 15, -3},
                 {20, 30, 25}, {10, 15, -3}}),
    [](const ::testing::TestParamInfo<AxisCase>& info) { return std::string(info.param.label); });

}  // namespace
