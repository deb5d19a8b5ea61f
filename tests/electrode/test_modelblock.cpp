// The electrode block from burning faces: copies of a core's faces as an open sheet, extended
// through a blank by the host's commands and cut from it; the branch where the extension makes
// new sheets; the preview; and what every failure leaves in the part.
#include <algorithm>
#include <cmath>
#include <limits>

#include "test_modeling_support.h"

namespace {

class BlockTest : public ModelingTest {
 protected:
  // A block with a channel along X: the floor at z 10 between walls at y 10 and y 20 (20 high
  // on the first side, secondHeight on the second: a ledge when low).
  int ChannelCore(double secondHeight = 10) {
    const int core = Box({0, 0, 0}, {40, 30, 20});
    int slot = Box({-1, 10, 10}, {41, 20, 25});
    EXPECT_EQ(cvxPartBool(2, core, 1, &slot, 0), 0);
    if (secondHeight < 10) {
      int low = Box({-1, 20, 10 + secondHeight}, {41, 31, 25});
      EXPECT_EQ(cvxPartBool(2, core, 1, &low, 0), 0);
    }
    return core;
  }
  // The channel's edges along X: the box entities of its group.
  std::vector<int> ChannelEdges(double secondHeight = 10) {
    return {PickAt({20, 10, 20}, VX_CLASS_EDGE), PickAt({20, 10, 10}, VX_CLASS_EDGE),
            PickAt({20, 20, 10}, VX_CLASS_EDGE), PickAt({20, 20, 10 + secondHeight}, VX_CLASS_EDGE)};
  }
  std::vector<int> ChannelSheet(double secondHeight = 10) {
    return CopyAsSheet({{20, 10, 15}, {20, 15, 10}, {20, 20, 10 + secondHeight / 2}});
  }
  // A boss cut off at a slant on top, and at its foot too when footTilt is not 0 (degrees about X).
  int SlantedBoss(double footTilt) {
    int boss = 0;
    EXPECT_EQ(ostrel::MakeCylinder({0, 0, 0}, {0, 0, 1}, 5, 20, &boss), 0);
    auto cutAway = [&](const svxPoint& lo, const svxPoint& hi, double degrees, const svxPoint& about, double lift) {
      int cutter = Box(lo, hi);
      svxMatrix turn;
      cvxMatInit(&turn);
      const svxPoint xAxis{1, 0, 0};
      cvxMatRotate(&turn, degrees, &about, &xAxis);
      turn.xx[2][3] += lift;
      EXPECT_EQ(cvxPartMoveTransform(cutter, &turn), 0);
      EXPECT_EQ(cvxPartBool(2, boss, 1, &cutter, 0), 0);
    };
    cutAway({-20, -20, 0}, {20, 20, 20}, 30, {0, 0, 10}, 10);
    if (footTilt != 0) cutAway({-20, -20, -20}, {20, 20, 3}, footTilt, {0, 0, 3}, 0);
    return boss;
  }
};

TEST_F(BlockTest, FloorAndWallOfAPocketGiveTheBlockBesideTheWallAndLeaveTheCore) {
  const int core = PocketCore();
  const double coreVolume = Volume(core);
  const std::vector<int> coreFaces = FacesOf(core);
  const int wall = PickAt({10, 20, 15}, VX_CLASS_FACE);
  const std::vector<int> sheet = CopyAsSheet({{20, 20, 10}, {10, 20, 15}});
  ASSERT_EQ(sheet.size(), 2u);
  int body = -1;
  ASSERT_EQ(Block({}, sheet, 0.2, false, false, &body), 1);
  ASSERT_GT(body, 0);
  EXPECT_EQ(Name(body), "block");
  // The wall alone sizes the blank (the floor is a top face); the body lies in front of both.
  EXPECT_NEAR(Volume(body), 0.2 * 20.4 * 10.2, 1e-6);
  EXPECT_BOX(ShapeBox(body), 10, 10.2, 9.8, 30.2, 10, 20.2);
  EXPECT_NE(SameFaceOn(body, wall, 0.5), 0) << "the body's face on the wall repeats the wall";
  EXPECT_NEAR(Volume(core), coreVolume, 1e-9);
  EXPECT_EQ(FacesOf(core), coreFaces);
  EXPECT_EQ(Shapes(), (std::vector<int>{core, body})) << "the sheet went into the cut";
}

TEST_F(BlockTest, ChannelWithItsEdgesAsBoxEntitiesGivesBlock1FromTheNewSheets) {
  const int core = ChannelCore();
  const std::vector<int> edges = ChannelEdges();
  const std::vector<int> sheet = ChannelSheet();
  const int start = cvxOpCount();
  int body = 0;
  ASSERT_EQ(Block(edges, sheet, 0.5, false, false, &body), 1);
  EXPECT_EQ(Name(body), "block1");
  // Inside the channel by the margin, standing on its floor.
  EXPECT_BOX(ShapeBox(body), 0.5, 39.5, 10.5, 19.5, 10, 19.5);
  EXPECT_NEAR(Volume(body), 39 * 9 * 9.5, 1e-6);
  for (int s : NewSince(start, VX_CLASS_SHAPE)) EXPECT_NE(Name(s), "block") << "the first blank is gone";
  EXPECT_TRUE(NewSince(start, 54).empty()) << "no construction line stays";
  EXPECT_TRUE(Exists(core));
}

TEST_F(BlockTest, TurnedChannelGivesBlock1InTheSmallestBoxFrame) {
  // The channel turned 30 degrees about Z: the smallest box about Z finds the turn, and block1
  // stands in the channel along it as it does unturned.
  const int core = ChannelCore();
  const double a = 30 * 3.14159265358979323846 / 180;
  svxMatrix turn;
  cvxMatInit(&turn);
  const svxPoint origin{0, 0, 0}, zAxis{0, 0, 1};
  cvxMatRotate(&turn, 30, &origin, &zAxis);
  ASSERT_EQ(cvxPartMoveTransform(core, &turn), 0);
  auto at = [&](double x, double y, double z) {
    return svxPoint{x * std::cos(a) - y * std::sin(a), x * std::sin(a) + y * std::cos(a), z};
  };
  const std::vector<int> edges = {PickAt(at(20, 10, 20), VX_CLASS_EDGE), PickAt(at(20, 10, 10), VX_CLASS_EDGE),
                                  PickAt(at(20, 20, 10), VX_CLASS_EDGE), PickAt(at(20, 20, 20), VX_CLASS_EDGE)};
  const std::vector<int> sheet = CopyAsSheet({at(20, 10, 15), at(20, 15, 10), at(20, 20, 15)});
  int body = 0;
  ASSERT_EQ(Block(edges, sheet, 0.5, true, false, &body), 1);
  EXPECT_EQ(Name(body), "block1");
  EXPECT_NEAR(Volume(body), 39 * 9 * 9.5, 1e-4);
  // Its centre is the unturned one's, turned.
  svxMassProp m{};
  ASSERT_EQ(cvxPartInqShapeMass(body, 1.0, &m), 0);
  const svxPoint c = at(20, 15, 14.75);
  EXPECT_NEAR(m.centre.x, c.x, 1e-4);
  EXPECT_NEAR(m.centre.y, c.y, 1e-4);
  EXPECT_NEAR(m.centre.z, c.z, 1e-4);
  EXPECT_EQ(NewSince(0, 95).size(), 0u) << "the datum is gone";
}

TEST_F(BlockTest, PocketRimWithItsEdgesGivesTheBlockInThePocket) {
  // Each wall grows up past its rim edge alone and runs on past its neighbours in place; the
  // open corners left between them are sewn again, and the sheet cuts the blank in one go.
  const int core = PocketCore();
  const double coreVolume = Volume(core);
  const std::vector<int> edges = {PickAt({20, 10, 20}, VX_CLASS_EDGE), PickAt({20, 30, 20}, VX_CLASS_EDGE),
                                  PickAt({10, 20, 20}, VX_CLASS_EDGE), PickAt({30, 20, 20}, VX_CLASS_EDGE),
                                  PickAt({20, 10, 10}, VX_CLASS_EDGE), PickAt({20, 30, 10}, VX_CLASS_EDGE),
                                  PickAt({10, 20, 10}, VX_CLASS_EDGE), PickAt({30, 20, 10}, VX_CLASS_EDGE)};
  const std::vector<int> sheet =
      CopyAsSheet({{20, 20, 10}, {10, 20, 15}, {30, 20, 15}, {20, 10, 15}, {20, 30, 15}});
  ASSERT_EQ(sheet.size(), 5u);
  const int floor = PickAt({20, 20, 10}, VX_CLASS_FACE);
  int body = 0;
  ASSERT_EQ(Block(edges, sheet, 0.5, false, false, &body), 1);
  EXPECT_EQ(Name(body), "block");
  EXPECT_BOX(ShapeBox(body), 10, 30, 10, 30, 10, 20.5);
  EXPECT_NEAR(Volume(body), 20 * 20 * 10.5, 1e-6);
  EXPECT_NE(SameFaceOn(body, floor, 0.2), 0) << "the body stands on the floor";
  EXPECT_NEAR(Volume(core), coreVolume, 1e-9);
  EXPECT_EQ(Shapes(), (std::vector<int>{core, body}));
}

TEST_F(BlockTest, ExtensionPastTheSizeLimitErasesTheBlankAndTheLeadingFace) {
  // With a wall leading, a rim grown by three times an offset of 4000 makes that wall more than
  // 10000 high: the blank and the wall go, the rest of the sheet and the core stay.
  const int core = PocketCore();
  const double coreVolume = Volume(core);
  const std::vector<int> edges = {PickAt({20, 10, 20}, VX_CLASS_EDGE), PickAt({20, 30, 20}, VX_CLASS_EDGE),
                                  PickAt({10, 20, 20}, VX_CLASS_EDGE), PickAt({30, 20, 20}, VX_CLASS_EDGE)};
  std::vector<int> sheet = CopyAsSheet({{20, 20, 10}, {10, 20, 15}, {30, 20, 15}, {20, 10, 15}, {20, 30, 15}});
  ASSERT_EQ(sheet.size(), 5u);
  int sheetShape = 0;
  cvxPartInqFaceShape(sheet[0], &sheetShape);
  const int wall = SameFaceOn(sheetShape, PickAt({10, 20, 15}, VX_CLASS_FACE), 0.2);
  ASSERT_NE(wall, 0);
  std::iter_swap(sheet.begin(), std::find(sheet.begin(), sheet.end(), wall));
  const int start = cvxOpCount();
  int body = -1;
  EXPECT_EQ(Block(edges, sheet, 4000, false, false, &body), 0);
  EXPECT_EQ(body, 0);
  EXPECT_EQ(cvxEntExists(wall, VX_CLASS_FACE), 0) << "the leading face is erased";
  for (size_t i = 1; i < sheet.size(); ++i) EXPECT_NE(cvxEntExists(sheet[i], VX_CLASS_FACE), 0);
  for (int s : NewSince(start, VX_CLASS_SHAPE)) EXPECT_NE(Name(s), "block");
  EXPECT_EQ(Shapes(), (std::vector<int>{core, sheetShape}));
  EXPECT_NEAR(Volume(core), coreVolume, 1e-9);
}

TEST_F(BlockTest, PreviewDrawsOnlyAndGivesZero) {
  PocketCore();
  const std::vector<int> sheet = CopyAsSheet({{20, 20, 10}, {10, 20, 15}});
  const std::vector<int> before = Shapes();
  for (bool autoDirection : {false, true}) {
    const int start = cvxOpCount();
    int body = -1;
    EXPECT_EQ(Block({}, sheet, 0.5, autoDirection, true, &body), 0);
    EXPECT_EQ(body, 0);
    EXPECT_EQ(Shapes(), before);
    EXPECT_TRUE(NewSince(start, -1).empty());
  }
}

TEST_F(BlockTest, SideFacesSizeTheBlankUpToTheSlopeLimit) {
  // A wall and a face rising away from it: with the slope's normal at most 2 to 1 upright the
  // sloped face is a side face and the blank reaches over it; steeper, it is a top face.
  for (double rise : {5.02, 4.98}) {
    int sheetShape = 0;
    ASSERT_EQ(ostrel::MakePlanarSheet({{{0, 0, 0}, {0, 20, 0}, {0, 20, 10}, {0, 0, 10}},
                                       {{0, 0, 0}, {10, 0, rise}, {10, 20, rise}, {0, 20, 0}}},
                                      &sheetShape),
              0);
    int body = 0;
    ASSERT_EQ(Block({}, FacesOf(sheetShape), 0.5, false, false, &body), 1) << rise;
    EXPECT_NEAR(ShapeBox(body).xMax, rise > 5 ? 10.5 : 0.5, 1e-6) << rise;
    cvxPartErase(1, &body);
  }
}

TEST_F(BlockTest, SheetOfTopFacesOnlyIsSizedByAllItsFaces) {
  int sheetShape = 0;
  ASSERT_EQ(ostrel::MakePlanarSheet({{{0, 0, 0}, {10, 0, 0}, {10, 10, 0}, {0, 10, 0}},
                                     {{10, 0, 0}, {20, 0, 0}, {20, 10, 0}, {10, 10, 0}}},
                                    &sheetShape),
            0);
  int body = 0;
  ASSERT_EQ(Block({}, FacesOf(sheetShape), 0.5, false, false, &body), 1);
  EXPECT_BOX(ShapeBox(body), -0.5, 20.5, -0.5, 10.5, 0, 0.5);
}

TEST_F(BlockTest, SpecialRuleTakesOnlyStripsOfThreeOrFiveFaces) {
  // Chains of faces along X whose two end faces have one inner edge each: three and five faces
  // are grown face by face into new sheets (block1); four faces, or three around a corner, are
  // untrimmed in place until they reach through the blank, which they cut whole (block).
  struct Case {
    const char* name;
    double ledge;      // height of the second wall (10: a plain channel)
    bool chamfered;    // the floor's edges chamfered by 2
    bool pocket;       // faces of the pocket core instead
    std::vector<svxPoint> faces;
    const char* body;
  };
  const Case cases[] = {
      {"ThreeFaces", 10, false, false, {{20, 10, 15}, {20, 15, 10}, {20, 20, 15}}, "block1"},
      {"FiveFaces", 10, true, false, {{20, 10, 16}, {20, 11, 11}, {20, 15, 10}, {20, 19, 11}, {20, 20, 16}}, "block1"},
      {"FourFaces", 5, false, false, {{20, 10, 15}, {20, 15, 10}, {20, 20, 12.5}, {20, 25, 15}}, "block"},
      {"ThreeAroundACorner", 10, false, true, {{20, 20, 10}, {10, 20, 15}, {20, 10, 15}}, "block"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const int core = c.pocket ? PocketCore() : ChannelCore(c.ledge);
    const std::vector<int> edges = c.pocket ? std::vector<int>{} : ChannelEdges(c.ledge);
    if (c.chamfered) {
      const int floorEdges[2] = {edges[1], edges[2]};
      ASSERT_EQ(cvxPartChamConst(2, floorEdges, 2.0), 0);
    }
    const std::vector<int> sheet = CopyAsSheet(c.faces);
    ASSERT_EQ(sheet.size(), c.faces.size());
    int body = 0;
    const int r = Block(c.chamfered ? std::vector<int>{} : edges, sheet, 0.5, false, false, &body);
    EXPECT_EQ(r, 1);
    ASSERT_GT(body, 0);
    EXPECT_EQ(Name(body), c.body);
    // Around the corner the blank runs on past the pocket's other walls, into the core.
    if (!c.pocket) EXPECT_EQ(cvxPartIsectShpChk(body, core), 0) << "the body keeps clear of the core";
    for (int s : Shapes()) cvxPartErase(1, &s);
  }
}

TEST_F(BlockTest, CrossingEdgesNearerThanHalfAMillimetreArePaired) {
  // The ledge's top edge crosses the middle plane 0.49 or 0.5 above the floor's edge beside it:
  // paired it leaves the box alone, unpaired it lowers the box below the floor and no block1 is
  // made (the blank and the new sheets stay).
  for (double height : {0.19, 0.2}) {
    SCOPED_TRACE(height);
    const int core = ChannelCore(height);
    const std::vector<int> edges = ChannelEdges(height);
    const std::vector<int> sheet = ChannelSheet(height);
    const int start = cvxOpCount();
    int body = 0;
    const int r = Block(edges, sheet, 0.1, false, false, &body);
    if (height < 0.195) {
      EXPECT_EQ(r, 1);
      EXPECT_EQ(Name(body), "block1");
      EXPECT_NEAR(ShapeBox(body).zMax, 10 + 10 + 0.1 - 1, 1e-6);
    } else {
      EXPECT_EQ(r, 0);
      ASSERT_GT(body, 0);
      EXPECT_EQ(Name(body), "block") << "the uncut blank stays";
      EXPECT_EQ(NewSince(start, VX_CLASS_SHAPE).size(), 1u + 3u);
    }
    for (int s : Shapes()) cvxPartErase(1, &s);
    (void)core;
  }
}

TEST_F(BlockTest, BadInputMakesNothing) {
  const int core = PocketCore();
  const std::vector<int> sheet = CopyAsSheet({{20, 20, 10}, {10, 20, 15}});
  const std::vector<int> other = CopyAsSheet({{30, 20, 15}});
  const int coreFace = PickAt({0, 20, 10}, VX_CLASS_FACE);
  const double nan = std::numeric_limits<double>::quiet_NaN();
  struct Case {
    const char* name;
    std::vector<int> faces;
    double offset;
  };
  const Case cases[] = {{"FacesOfTwoShapes", {sheet[0], other[0]}, 0.5},
                        {"OneFace", {sheet[0]}, 0.5},
                        {"NoFace", {sheet[0], core}, 0.5},
                        {"FacesOfASolid", {coreFace, PickAt({40, 20, 10}, VX_CLASS_FACE)}, 0.5},
                        {"ZeroOffset", sheet, 0.0},
                        {"NegativeOffset", sheet, -1.0},
                        {"NoNumber", sheet, nan}};
  const std::vector<int> before = Shapes();
  const double coreVolume = Volume(core);
  for (const Case& c : cases) {
    const int start = cvxOpCount();
    int body = -1;
    EXPECT_EQ(Block({}, c.faces, c.offset, false, false, &body), 0) << c.name;
    EXPECT_EQ(body, 0) << c.name;
    EXPECT_TRUE(NewSince(start, -1).empty()) << c.name;
    EXPECT_EQ(Shapes(), before) << c.name;
  }
  EXPECT_NEAR(Volume(core), coreVolume, 1e-9);
}

TEST_F(BlockTest, BossCutAtASlantGivesTheBlockAroundIt) {
  // The round side grows down past its foot circle on its own surface (its slanted rim runs off
  // its parameter box and stays), the sheet reaches through the blank, and the body is the
  // blank less the boss.
  const int boss = SlantedBoss(0);
  const double bossVolume = Volume(boss);
  const std::vector<int> sheet = CopyAsSheet({{5, 0, 5}, {0, 0, 10.01}});
  ASSERT_EQ(sheet.size(), 2u);
  int body = 0;
  ASSERT_EQ(Block({}, sheet, 0.5, false, false, &body), 1);
  EXPECT_EQ(Name(body), "block");
  const svxBndBox b = ShapeBox(body);
  EXPECT_NEAR(b.zMin, -0.5, 1e-6);
  EXPECT_NEAR(b.xMax - b.xMin, 11, 1e-6);
  const double blank = (b.xMax - b.xMin) * (b.yMax - b.yMin) * (b.zMax - b.zMin);
  // The side runs on down through the blank's bottom, 0.5 below the boss's foot.
  const double belowFoot = 3.14159265358979323846 * 5 * 5 * 0.5;
  EXPECT_NEAR(Volume(body), blank - bossVolume - belowFoot, 1e-3 * blank) << "the boss is taken out of the blank";
  EXPECT_EQ(cvxPartIsectShpChk(body, boss), 0);
  EXPECT_NEAR(Volume(boss), bossVolume, 1e-9);
  EXPECT_EQ(Shapes(), (std::vector<int>{boss, body}));
}

TEST_F(BlockTest, SheetThatCannotReachThroughTheBlankLeavesNothing) {
  // Cut at a slant at its foot too, the round side has no edge along its parameter box left to
  // grow at: the open rim stays inside the blank, the cut cannot go through, and the blank, the
  // sheet and all that was made go again.
  SlantedBoss(20);
  const std::vector<int> sheet = CopyAsSheet({{5, 0, 5}, {0, 0, 10.01}});
  ASSERT_EQ(sheet.size(), 2u);
  const std::vector<int> before = Shapes();
  int sheetShape = 0;
  cvxPartInqFaceShape(sheet[0], &sheetShape);
  int body = -1;
  EXPECT_EQ(Block({}, sheet, 0.5, false, false, &body), 0);
  EXPECT_EQ(body, 0);
  std::vector<int> left = before;
  left.erase(std::find(left.begin(), left.end(), sheetShape));
  EXPECT_EQ(Shapes(), left) << "only the boss stays";
}

TEST_F(BlockTest, ClosedSheetErasesItsBlankAndHandsOutNoBody) {
  Box({0, 0, 0}, {10, 10, 10});
  const std::vector<int> closed =
      CopyAsSheet({{5, 5, 0}, {5, 5, 10}, {0, 5, 5}, {10, 5, 5}, {5, 0, 5}, {5, 10, 5}});
  ASSERT_EQ(closed.size(), 6u);
  const std::vector<int> before = Shapes();
  int body = -1;
  EXPECT_EQ(Block({}, closed, 0.5, false, false, &body), 0);
  EXPECT_EQ(body, 0);
  EXPECT_EQ(Shapes(), before);
}

}  // namespace
