// The electrode body from a multi-face sheet: the blank less the core, its surplus faces removed
// by the host's simplify when every burning face is found again on it, and the sheet erased on
// every path.
#include <cmath>
#include <string>
#include <utility>

#include "test_modeling_support.h"

namespace {

class Model3Test : public ModelingTest {
 protected:
  // Floor and four walls of the pocket core, copied as a sheet.
  std::vector<int> PocketSheet() {
    return CopyAsSheet({{20, 20, 10}, {10, 20, 15}, {30, 20, 15}, {20, 10, 15}, {20, 30, 15}});
  }
  static bool AnyExists(const std::vector<int>& faces) {
    for (int f : faces)
      if (cvxEntExists(f, VX_CLASS_FACE)) return true;
    return false;
  }
  // The one shape named "block", 0 when there is none or several.
  static int Body() {
    int found = 0, count = 0;
    for (int s : Shapes())
      if (Name(s) == "block") found = s, ++count;
    return count == 1 ? found : 0;
  }
};

TEST_F(Model3Test, PocketFloorAndWallsGiveTheClosedPocketBodyUpToTheBlanksTop) {
  for (bool autoDirection : {false, true}) {
    SCOPED_TRACE(autoDirection);
    const int core = PocketCore();
    const double coreVolume = Volume(core);
    const std::vector<int> coreFaces = FacesOf(core);
    const std::vector<int> burning = {PickAt({20, 20, 10}, VX_CLASS_FACE), PickAt({10, 20, 15}, VX_CLASS_FACE),
                                      PickAt({30, 20, 15}, VX_CLASS_FACE), PickAt({20, 10, 15}, VX_CLASS_FACE),
                                      PickAt({20, 30, 15}, VX_CLASS_FACE)};
    const std::vector<int> sheet = PocketSheet();
    ASSERT_EQ(sheet.size(), 5u);
    EXPECT_EQ(Model3(core, sheet, 0.5, autoDirection), 1);
    const int body = Body();
    ASSERT_GT(body, 0);
    EXPECT_NEAR(Volume(body), 20 * 20 * 10.5, 1e-6);
    EXPECT_BOX(ShapeBox(body), 10, 30, 10, 30, 10, 20.5);
    EXPECT_EQ(FacesOf(body).size(), 6u) << "closed: floor, four walls, top";
    // The floor is the body's own; each wall lies on a body face that runs on up to the top.
    EXPECT_NE(SameFaceOn(body, burning[0], 0.2), 0);
    for (size_t i = 1; i < burning.size(); ++i) {
      const int onBody = SameFaceOn(body, burning[i], 0.2, true);
      ASSERT_NE(onBody, 0) << "wall " << i;
      svxBndBox b;
      cvxEntBndBox(onBody, &b);
      EXPECT_NEAR(b.zMax, 20.5, 1e-6);
    }
    int top = 0;
    for (int f : FacesOf(body)) {
      svxBndBox b;
      cvxEntBndBox(f, &b);
      if (b.zMin > 20.49) top = f;
    }
    ASSERT_NE(top, 0) << "the top is the blank's top";
    EXPECT_FALSE(AnyExists(sheet));
    EXPECT_EQ(Shapes(), (std::vector<int>{core, body}));
    EXPECT_NEAR(Volume(core), coreVolume, 1e-9);
    EXPECT_EQ(FacesOf(core), coreFaces);
    for (int s : Shapes()) cvxPartErase(1, &s);
  }
}

TEST_F(Model3Test, PocketWithASlopedWallGivesItsBodyWithTheSlope) {
  const int core = SlopedPocketCore(30);
  const int slope = PickAt({10 - 5 * std::tan(3.14159265358979323846 / 6), 20, 15}, VX_CLASS_FACE);
  const std::vector<int> sheet = CopyAsSheet(
      {{20, 20, 10}, {10 - 5 * std::tan(3.14159265358979323846 / 6), 20, 15}, {30, 20, 15}, {20, 10, 15}, {20, 30, 15}});
  ASSERT_EQ(sheet.size(), 5u);
  EXPECT_EQ(Model3(core, sheet, 0.5), 1);
  const int body = Body();
  ASSERT_GT(body, 0);
  EXPECT_EQ(FacesOf(body).size(), 6u);
  EXPECT_NE(SameFaceOn(body, slope, 0.2, true), 0) << "the sloped wall lies on the body";
  const double run = 10.5 * std::tan(3.14159265358979323846 / 6);
  EXPECT_NEAR(ShapeBox(body).xMin, 10 - run, 1e-6) << "the slope runs on up to the blank's top";
  EXPECT_NEAR(Volume(body), 20 * 20 * 10.5 + 20 * 10.5 * run / 2, 1e-4);
}

TEST_F(Model3Test, RayIntoTheBottomFarFromVerticalKeepsTheSideItsProjectionHits) {
  // The walls alone: the sloped wall's corner edges run down into the open boundary at the floor
  // and point at the blank's bottom, tilted as the slope. Within 10 degrees of vertical the ray
  // records the bottom, which the core takes away: every candidate goes to the simplify (the
  // floor, the ring under the blank's sides, its four sides). At 30 degrees the ray's horizontal
  // projection records the side across the pocket, which keeps its slab: that side stays out.
  for (const auto& [degrees, removed] : {std::pair{8.0, 6}, std::pair{30.0, 5}}) {
    SCOPED_TRACE(degrees);
    const int core = SlopedPocketCore(degrees);
    const double run = 5 * std::tan(degrees * 3.14159265358979323846 / 180);
    const std::vector<int> sheet = CopyAsSheet({{10 - run, 20, 15}, {30, 20, 15}, {20, 10, 15}, {20, 30, 15}});
    ASSERT_EQ(sheet.size(), 4u);
    const size_t logStart = Log().size();
    // Without the floor the body cannot be closed over: the simplify fails and the body goes.
    EXPECT_EQ(Model3(core, sheet, 0.5), 0);
    EXPECT_EQ(Body(), 0);
    const std::vector<std::string> log = Log();
    int listed = -1;
    for (size_t i = logStart; i < log.size(); ++i)
      if (log[i].rfind("cmd: CdSimplify 1=", 0) == 0) {
        listed = 0;
        for (size_t at = log[i].find(" 1=ent:"); at != std::string::npos; at = log[i].find(" 1=ent:", at + 1)) ++listed;
      }
    EXPECT_EQ(listed, removed);
    for (int s : Shapes()) cvxPartErase(1, &s);
  }
}

TEST_F(Model3Test, SheetNotFoundAgainOnTheBodyLeavesItUnsimplified) {
  // The sheet comes from a pocket 2 deeper: its walls lie on the body's, its floor does not.
  const int deeper = Box({0, 0, 0}, {40, 40, 20});
  int pocket = Box({10, 10, 8}, {30, 30, 25});
  ASSERT_EQ(cvxPartBool(2, deeper, 1, &pocket, 0), 0);
  const std::vector<int> sheet =
      CopyAsSheet({{20, 20, 8}, {10, 20, 15}, {30, 20, 15}, {20, 10, 15}, {20, 30, 15}});
  ASSERT_EQ(cvxPartErase(1, &deeper), 0);
  const int core = PocketCore();
  EXPECT_EQ(Model3(core, sheet, 0.5), 0);
  const int body = Body();
  ASSERT_GT(body, 0) << "the blank less the core stays";
  EXPECT_NEAR(Volume(body), 21 * 21 * 0.5 + 20 * 20 * 10, 1e-6);
  EXPECT_FALSE(AnyExists(sheet));
}

TEST_F(Model3Test, BooleanOfTwoPiecesIsErasedAndACoreThatIsNoShapeLeavesTheBlank) {
  PocketCore();
  // A plate through the whole blank splits it in two.
  Box({0, 0, 16}, {40, 40, 16.5});
  const std::vector<int> before = Shapes();
  const std::vector<int> sheet = PocketSheet();
  EXPECT_EQ(Model3(before[1], sheet, 0.5), 0);
  EXPECT_FALSE(AnyExists(sheet));
  EXPECT_EQ(Shapes(), before) << "the two pieces and the sheet went, nothing else";

  const std::vector<int> again = PocketSheet();
  EXPECT_EQ(Model3(0, again, 0.5), 0);
  EXPECT_GT(Body(), 0) << "no boolean: the blank stays";
  EXPECT_FALSE(AnyExists(again));
}

TEST_F(Model3Test, BadInputMakesNoBlankAndErasesTheSheet) {
  const int core = PocketCore();
  struct Case {
    const char* name;
    std::vector<svxPoint> faces;  // copied as one sheet
    bool secondSheet;             // add a face of another copy
    double offset;
  };
  const Case cases[] = {{"OneFace", {{20, 20, 10}}, false, 0.5},
                        {"FacesOfTwoShapes", {{20, 20, 10}, {10, 20, 15}}, true, 0.5},
                        {"ZeroOffset", {{20, 20, 10}, {10, 20, 15}, {30, 20, 15}}, false, 0.0},
                        {"NegativeOffset", {{20, 20, 10}, {10, 20, 15}, {30, 20, 15}}, false, -2.0}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    std::vector<int> faces = CopyAsSheet(c.faces);
    if (c.secondSheet) faces.push_back(CopyAsSheet({{20, 10, 15}})[0]);
    const int start = cvxOpCount();
    EXPECT_EQ(Model3(core, faces, c.offset), 0);
    EXPECT_TRUE(NewSince(start, VX_CLASS_SHAPE).empty());
    EXPECT_FALSE(AnyExists(faces));
    EXPECT_EQ(Shapes(), std::vector<int>{core});
  }
  // Faces of the core itself are never erased.
  const std::vector<int> own = {PickAt({20, 20, 10}, VX_CLASS_FACE), PickAt({10, 20, 15}, VX_CLASS_FACE)};
  EXPECT_EQ(Model3(core, own, 0.5), 0);
  EXPECT_TRUE(cvxEntExists(own[0], VX_CLASS_FACE));
  EXPECT_EQ(FacesOf(core).size(), 11u);
}

}  // namespace
