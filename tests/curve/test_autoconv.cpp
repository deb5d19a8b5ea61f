// The automatic 2D-to-3D conversion: the sample drawing into the plate, the solid primitives,
// holes from circles and side lines, and face colours after the drawing's curves.
#include <algorithm>
#include <array>
#include <cmath>

#include "Conv2DTo3DAuto.h"
#include "Conv2DTo3DForm.h"
#include "CurveGlobals.h"
#include "CurveHelpers.h"
#include "FaceColour.h"
#include "HoleRecognition.h"
#include "RevolvedSolid.h"
#include "SolidPrimitives.h"
#include "ThreeViewSolid.h"
#include "curve_support.h"
#include "ModelQueries.h"
#include "ostrel/modelctl.h"

namespace {

// Runs the 2D-to-3D conversion on drawings and checks the solids left in the model by volume,
// bounding box, face lookup and logged calls. The whole-conversion tests fill ViewCurveSlots and
// the option globals, call Convert2DTo3DAuto and read back shapes, curves, messages and progress.
// Other tests enter lower down, at MakeSolidsFromViews, FindHoles, MakeRevolvedSolid or
// ExtrudeLoop, with small hand-made views whose volumes can be worked out on paper. Slots and
// options are global state, so the fixture resets them before each test, and loops over several
// cases reset the model themselves.
const char kDrawing[] = VEMRA_SOURCE_DIR "/examples/drawings/mold_plate.igs";

class AutoConvTest : public CurveGeomTest {
 protected:
  void SetUp() override {
    CurveGeomTest::SetUp();
    ClearViewSlots();
    // The options are globals that outlive a test, so they are put back here: layout 0, colour
    // option 0, holes wanted, and a depth of 10 for a single view. Tests change them after this
    // point and rely on the rest being at these values.
    VgKv2DTo3DLayType = 0;
    VgKv2DTo3DColIdx = 0;
    VgKv2DTo3DOnlyOuterCheck = 0;
    VgKv2DTo3DSingleDepth = 10.0;
  }
  void TearDown() override {
    ClearViewSlots();
    CurveGeomTest::TearDown();
  }
  static IdList Curves() { return PartCurves(); }
  static IdList Shapes() { return PartShapes(); }
  static IdList InWindow(double x0, double y0, double x1, double y1) { return CurvesInWindow(x0, y0, x1, y1); }
  // ASSERT_EQ needs a function that returns void and on failure leaves just this helper, so the
  // caller still runs on and fails in its own checks.
  void ImportDrawing() {
    std::string err;
    ASSERT_EQ(0, ostrel::ImportIges(kDrawing, &err)) << err;
  }
  // The windows pick the three views by their place on the sheet: slot 0 the top view, slot 2 the
  // main view, slot 3 the right view. Import the drawing first, as the slots hold ids of curves
  // already in the model. Slot 1 stays empty because layout 0 does not read it.
  void FillPlateSlots() {
    ViewCurveSlots[0].curveIds = InWindow(-10, 90, 265, 310);
    ViewCurveSlots[2].curveIds = InWindow(-10, -5, 265, 46);
    ViewCurveSlots[3].curveIds = InWindow(320, -5, 560, 70);
  }
};


constexpr double kPi = 3.14159265358979323846;
// The plate by hand: the base 250 x 200 x 10 and the upper 230 x 200 x 30, less four stepped
// bolt holes (11 through 30, 17.5 for the last 10), two pin holes of 16 and the sprue of 12.
const double kPlate = 250.0 * 200 * 10 + 230.0 * 200 * 30 -
                      4 * kPi * (5.5 * 5.5 * 30 + 8.75 * 8.75 * 10) - 2 * kPi * 8 * 8 * 40 - kPi * 6 * 6 * 40;

// Keeps the order of the log and strips the 10 characters of the prefix, so "progress: 65" becomes
// "65" and the sequence can be compared as a whole.
std::vector<std::string> Progress(const std::vector<std::string>& log) {
  std::vector<std::string> out;
  for (const auto& line : log)
    if (line.rfind("progress: ", 0) == 0) out.push_back(line.substr(10));
  return out;
}

// Matches from the start of the message, not anywhere inside it, so callers can leave off the
// figures that follow the prefix.
bool HasMessage(const std::vector<std::string>& msgs, const std::string& prefix) {
  return std::any_of(msgs.begin(), msgs.end(), [&](const std::string& m) { return m.rfind(prefix, 0) == 0; });
}

TEST_F(AutoConvTest, TheSampleDrawingBecomesThePlateWithItsHoles) {
  ImportDrawing();
  // Both counts are taken before the conversion, so that the curves it adds can be told from those
  // of the drawing.
  const size_t before = Curves().size();
  FillPlateSlots();
  const size_t slotCurves = ViewCurveSlots[0].curveIds.size() + ViewCurveSlots[2].curveIds.size() +
                            ViewCurveSlots[3].curveIds.size();
  EXPECT_EQ(0, Convert2DTo3DAuto());
  const IdList shapes = Shapes();
  ASSERT_EQ(1u, shapes.size()) << "hole solids and prisms are gone";
  // The tolerance is about 1838 on a volume of about 1838366. The smallest hole, the sprue of 12,
  // takes away about 4524, so leaving out a single hole already fails the check.
  EXPECT_NEAR(kPlate, model_query::Volume(shapes[0]), kPlate * 0.001);
  const svxBndBox box = BoxOf(shapes[0]);
  EXPECT_NEAR(250.0, box.xMax - box.xMin, 0.01);
  EXPECT_NEAR(40.0, box.yMax - box.yMin, 0.01);
  EXPECT_NEAR(200.0, box.zMax - box.zMin, 0.01);
  // One copy for each slot curve is expected and nothing else; a leftover profile or section curve
  // would raise the count.
  EXPECT_EQ(before + slotCurves, Curves().size()) << "only the layer copies stay beside the drawing";
  EXPECT_EQ((std::vector<std::string>{"10", "20", "40", "60", "65", "70", "75", "80", "90", "closed"}),
            Progress(Log()));
  const auto msgs = Messages();
  // Seven circles and seven hole solids are the four bolt holes, two pin holes and the sprue. A
  // stepped bolt hole counts once, although its plan shows two diameters.
  for (const char* m : {"mainSol : ", "topFrontSol : ", "rightSol : ", "circle_cvs.size() : 7, hole_sols:7"})
    EXPECT_TRUE(HasMessage(msgs, m)) << m;
  // The main view's copies stand lifted by the plate's depth onto its back face, the others
  // turned into 3D.
  int lifted = 0;
  bool turned = false;
  for (int id : Curves()) {
    const svxBndBox b = BoxOf(id);
    // Adds 1 for a curve lying flat at z 200 within the main view's window. The originals stay at
    // z 0, so they do not count.
    lifted += std::fabs(b.zMin - 200.0) < 0.01 && std::fabs(b.zMax - 200.0) < 0.01 && b.xMin > -10 &&
              b.xMax < 265 && b.yMin > -5 && b.yMax < 46;
    // A curve of the flat sheet has no extent in z; more than 100 means a view was stood upright
    // along the plate's 200 of depth.
    turned = turned || b.zMax - b.zMin > 100.0;
  }
  // At least, not exactly: copies from the turned views may also lie flat at z 200 inside the same
  // window.
  EXPECT_GE(lifted, int(ViewCurveSlots[2].curveIds.size()));
  EXPECT_TRUE(turned);
}

TEST_F(AutoConvTest, OuterOnlyCutsNoHoles) {
  ImportDrawing();
  FillPlateSlots();
  VgKv2DTo3DOnlyOuterCheck = 1;
  EXPECT_EQ(0, Convert2DTo3DAuto());
  const IdList shapes = Shapes();
  ASSERT_EQ(1u, shapes.size());
  // Without holes the section is 250 x 10 + 230 x 30 = 9400, times the depth of 200 gives 1880000.
  // Only flat faces are involved, so the tolerance can be 1.
  EXPECT_NEAR(1880000.0, model_query::Volume(shapes[0]), 1.0);
  // Steps 65, 70 and 75 of the full run are missing here, as they belong to the hole work that
  // this option skips.
  EXPECT_EQ((std::vector<std::string>{"10", "20", "40", "60", "80", "90", "closed"}), Progress(Log()));
}

TEST_F(AutoConvTest, FacesTakeTheColourOfTheOneCurveOnThem) {
  // A square of four colours extruded: each side face holds one side's mid point, the caps hold
  // four or none and keep their own colour.
  const IdList square = Square(0, 0, 10, 10);
  const unsigned char rgb[4][3] = {{255, 0, 0}, {0, 255, 0}, {0, 0, 255}, {255, 255, 0}};
  for (int i = 0; i < 4; ++i) cvxEntRgbSet(square[i], rgb[i][0], rgb[i][1], rgb[i][2]);
  int solid = 0;
  ASSERT_EQ(0, ExtrudeLoop(square, 5.0, 0.01, &solid));
  int n = 0;
  int* faces = nullptr;
  cvxPartInqShapeFaces(solid, &n, &faces);
  const IdList before = Take(n, faces);
  std::vector<std::array<unsigned char, 3>> was;
  // The colours are read after the extrusion, so whatever the faces got from it is the state that
  // must survive a call without curves.
  for (int f : before) {
    std::array<unsigned char, 3> c{};
    cvxEntRgbGet(f, &c[0], &c[1], &c[2]);
    was.push_back(c);
  }
  ColorFacesByCrv(solid, {}, 0, 0);
  for (size_t i = 0; i < before.size(); ++i) {
    std::array<unsigned char, 3> c{};
    cvxEntRgbGet(before[i], &c[0], &c[1], &c[2]);
    EXPECT_EQ(was[i], c) << "no curve, no change";
  }
  ColorFacesByCrv(solid, square, 0, 0);
  int coloured = 0;
  for (int f : before) {
    unsigned char c[3] = {0, 0, 0};
    cvxEntRgbGet(f, &c[0], &c[1], &c[2]);
    const svxBndBox b = BoxOf(f);
    for (int i = 0; i < 4; ++i) {
      // Side i of the square carries colour i, and its mid point lies in the thin bounding box of
      // one upright face. The caps' boxes contain all four mid points as well; the height test on
      // the last term keeps them out, since a cap has no extent in z.
      svxPoint mid = CrvPntAtRatio(square[i], 0.5);
      const bool onFace = mid.x >= b.xMin - 1e-6 && mid.x <= b.xMax + 1e-6 && mid.y >= b.yMin - 1e-6 &&
                          mid.y <= b.yMax + 1e-6 && b.zMax - b.zMin > 1.0;
      if (!onFace) continue;
      EXPECT_TRUE(c[0] == rgb[i][0] && c[1] == rgb[i][1] && c[2] == rgb[i][2]) << "face " << f;
      ++coloured;
    }
  }
  // Guards the loop above: if no mid point matched a face, the colour checks would never run and
  // the test would pass empty.
  EXPECT_EQ(4, coloured);
}

TEST_F(AutoConvTest, KeptColoursLeaveTheDisplayColourAlone) {
  ImportDrawing();
  FillPlateSlots();
  // 7 is set as a marker that differs from the colours in play, so a change by the conversion
  // shows when it is read back.
  cvxDispColorSet(2, 7);
  VgKv2DTo3DColIdx = 1;
  EXPECT_EQ(0, Convert2DTo3DAuto());
  EXPECT_EQ(1u, Shapes().size());
  int colour = -1;
  cvxDispColorGet(2, &colour);
  EXPECT_EQ(7, colour);
}

TEST_F(AutoConvTest, ColourOptionZeroUsesTheFormColourAndGivesTheDisplayColourBack) {
  ImportDrawing();
  FillPlateSlots();
  cvxDispColorSet(2, 7);
  VgKv2DTo3DCol = 4;
  // Outer only keeps the run short and leaves one solid made from the views, whose colour is then
  // checked.
  VgKv2DTo3DOnlyOuterCheck = 1;
  EXPECT_EQ(0, Convert2DTo3DAuto());
  const IdList shapes = Shapes();
  ASSERT_EQ(1u, shapes.size());
  // The solid shows that the form colour was in force while it was made; the display colour read
  // below shows that 7 was restored afterwards.
  EXPECT_EQ(4, cvxEntColorGet(shapes[0], nullptr));
  int colour = -1;
  cvxDispColorGet(2, &colour);
  EXPECT_EQ(7, colour);
}

TEST_F(AutoConvTest, OneViewIsExtrudedByTheSingleDepth) {
  ImportDrawing();
  ViewCurveSlots[2].curveIds = InWindow(-10, -5, 265, 46);
  VgKv2DTo3DSingleDepth = 25.0;
  const size_t before = Curves().size();
  EXPECT_EQ(0, Convert2DTo3DAuto());
  const IdList shapes = Shapes();
  ASSERT_EQ(1u, shapes.size());
  // The section of 9400 times 25 gives 235000; the default depth of 10 from SetUp would give
  // 94000.
  EXPECT_NEAR(9400.0 * 25.0, model_query::Volume(shapes[0]), 1.0);
  int profileCurves = 0, onTop = 0;
  const IdList all = Curves();
  // Counts on new curves being listed after the old ones, so everything from index before onwards
  // came from the conversion. Colour 9 marks the profile curves; of the rest, those lying at z 25
  // are the layer copies.
  for (size_t i = before; i < all.size(); ++i) {
    const svxBndBox b = BoxOf(all[i]);
    if (cvxEntColorGet(all[i], nullptr) == 9) ++profileCurves;
    else if (std::fabs(b.zMin - 25.0) < 1e-6) ++onTop;
  }
  EXPECT_GT(profileCurves, 0);
  EXPECT_EQ(int(ViewCurveSlots[2].curveIds.size()), onTop) << "the layer copies lie on the top face";
}

TEST_F(AutoConvTest, ADashedViewAloneGivesOne) {
  ImportDrawing();
  IdList dashed;
  // Takes every curve of the view whose style is not 0, so nothing is left that could form an
  // outline.
  for (int id : InWindow(-10, -5, 265, 46))
    if (CrvLineStyle(id) != 0) dashed.push_back(id);
  ASSERT_FALSE(dashed.empty());
  ViewCurveSlots[2].curveIds = dashed;
  EXPECT_EQ(1, Convert2DTo3DAuto());
  EXPECT_TRUE(Shapes().empty());
}

TEST_F(AutoConvTest, NoViewAndIgnoredSlotsMakeNothing) {
  ImportDrawing();
  ViewCurveSlots[1].curveIds = InWindow(320, -5, 560, 70);  // not read with layout 0
  // Nothing to convert is not a failure: the result is 0, whereas a view that holds only styled
  // lines gives 1.
  EXPECT_EQ(0, Convert2DTo3DAuto());
  EXPECT_TRUE(Shapes().empty());
}

TEST_F(AutoConvTest, AMainViewAloneGivesOnePrismOfTen) {
  const IdList mainView = Square(0, 0, 50, 20);
  // Called directly, the function moves the curves it is given instead of copies, which the last
  // check of this test relies on.
  EXPECT_EQ(0, MakeSolidsFromViews(mainView, {}, {}, 0.01, nullptr, false));
  const IdList shapes = Shapes();
  ASSERT_EQ(1u, shapes.size());
  EXPECT_NEAR(50.0 * 20 * 10, model_query::Volume(shapes[0]), 1e-3);
  // With no second view there is nothing to intersect with, so the boolean must not be called at
  // all.
  for (const auto& line : Log()) EXPECT_EQ(std::string::npos, line.find("FtBoolIsect"));
  EXPECT_NEAR(10.0, BoxOf(mainView[0]).zMin, 1e-9) << "the view's curves are lifted by 10";
}

TEST_F(AutoConvTest, MainAndTopViewsAreIntersected) {
  // Layout 0: a 40 x 10 main view and a 40 x 30 top view above it with a notch at its far side.
  const IdList mainView = Square(0, 0, 40, 10);
  // The notch is 20 x 10 and lies at x 0 to 20, y 70 to 80. The turned view has z = 80 - y, so it
  // ends up at z 0 to 10 and the volume is (1200 - 200) x 10 = 10000.
  const IdList top = Polyline({{0, 50, 0}, {40, 50, 0}, {40, 80, 0}, {20, 80, 0}, {20, 70, 0}, {0, 70, 0}, {0, 50, 0}});
  EXPECT_EQ(0, MakeSolidsFromViews(mainView, top, {}, 0.01, nullptr, false));
  const IdList shapes = Shapes();
  ASSERT_EQ(1u, shapes.size());
  EXPECT_NEAR((40.0 * 30 - 20 * 10) * 10, model_query::Volume(shapes[0]), 1e-2);
  // The top view turns by -90 about X: its far edge (y 80) comes to the main view's plane.
  const svxBndBox b = BoxOf(shapes[0]);
  EXPECT_NEAR(0.0, b.zMin, 1e-6);
  EXPECT_NEAR(30.0, b.zMax, 1e-6);
}

// A notched second view shows by where its step lands which way its prism was turned.
TEST_F(AutoConvTest, PrismsAreTurnedTheWayTheLayoutSays) {
  struct Case {
    const char* name;
    int layout;
    bool rightView;
    svxPoint step, mirrored;  // a point on the step face, and where a mirrored turn would put it
  };
  // The first view's step at y 70 lands at z 80 - 70 = 10 when turned by -90, but at 70 - 50 = 20
  // when turned by +90. For the right view z = 120 - x, which puts the notch at z 10 to 20 and the
  // step face at y 15 under it, so z 15 hits it and z 5 does not.
  const Case cases[] = {
      {"top view, layout 0: -90 about X", 0, false, {10, 5, 10}, {10, 5, 20}},
      {"front view, other layouts: +90 about X", 1, false, {10, 5, 20}, {10, 5, 10}},
      {"right view: +90 about Y", 0, true, {20, 15, 15}, {20, 15, 5}},
  };
  for (const Case& c : cases) {
    // Each case needs an empty model, or the solid of the case before would be counted and could
    // be found at the tested points.
    ostrel::ResetModel();
    VgKv2DTo3DLayType = c.layout;
    // The main view's height must match the second view: 10 is enough beside a top view, while the
    // right view's step needs the full 30.
    const IdList mainView = Square(0, 0, 40, c.rightView ? 30 : 10);
    IdList other = c.rightView
                       ? Polyline({{100, 0, 0}, {120, 0, 0}, {120, 30, 0}, {110, 30, 0}, {110, 15, 0}, {100, 15, 0}, {100, 0, 0}})
                       : Polyline({{0, 50, 0}, {40, 50, 0}, {40, 80, 0}, {20, 80, 0}, {20, 70, 0}, {0, 70, 0}, {0, 50, 0}});
    if (c.rightView)
      MakeSolidsFromViews(mainView, {}, other, 0.01, nullptr, true);
    else
      MakeSolidsFromViews(mainView, other, {}, 0.01, nullptr, true);
    ASSERT_EQ(1u, Shapes().size()) << c.name;
    int face = 0;
    EXPECT_EQ(0, cvxEntFind(&c.step, 5, &face)) << c.name;
    // The mirrored point lies inside the solid, away from its faces, so the lookup must fail.
    // Finding the step alone would not rule out a symmetric shape.
    EXPECT_NE(0, cvxEntFind(&c.mirrored, 5, &face)) << c.name;
  }
}

TEST_F(AutoConvTest, AHoleSeenFromTwoPairsOfViewsIsCutOnce) {
  // A 40 x 20 x 30 block with a hole of radius 3 along Z: a circle in the main view, side lines
  // and an axis in both the top and the right view.
  auto styled = [](int id, unsigned char style) {
    svxLineAt at{};
    cvxEntLineAtGet(id, &at);
    at.style = style;
    cvxEntLineAtSet(&at, 1, &id);
    return id;
  };
  IdList mainView = Square(0, 0, 40, 20);
  mainView.push_back(Circle({20, 10, 0}, 3));
  IdList top = Square(0, 50, 40, 80);
  top.push_back(styled(Line({17, 50, 0}, {17, 80, 0}), 1));
  top.push_back(styled(Line({23, 50, 0}, {23, 80, 0}), 1));
  top.push_back(styled(Line({20, 47, 0}, {20, 83, 0}), 3));
  IdList right = Square(100, 0, 130, 20);
  right.push_back(styled(Line({100, 7, 0}, {130, 7, 0}), 1));
  right.push_back(styled(Line({100, 13, 0}, {130, 13, 0}), 1));
  right.push_back(styled(Line({97, 10, 0}, {133, 10, 0}), 3));
  EXPECT_EQ(0, MakeSolidsFromViews(mainView, top, right, 0.01, nullptr, false));
  const IdList shapes = Shapes();
  ASSERT_EQ(1u, shapes.size()) << "the second hole solid and the tool are erased";
  // 24000 less 9 pi x 30, about 282.7, leaves about 23717.3. Cutting twice would not change this
  // volume, which is why the cuts are counted separately in the log.
  EXPECT_NEAR(40.0 * 20 * 30 - kPi * 9 * 30, model_query::Volume(shapes[0]), 0.5);
  int cuts = 0;
  for (const auto& line : Log())
    cuts += line.find("FtBoolRm") != std::string::npos;
  EXPECT_EQ(1, cuts);
  size_t found = 0;
  for (const auto& m : Messages()) found += m.rfind("circle_cvs.size() : 1, hole_sols:1", 0) == 0;
  EXPECT_EQ(2u, found) << "found from the main/right and the main/top pairs";
  // The hole runs through: the face at its wall half way down exists.
  int face = 0;
  // The bore is centred at x 20 with radius 3, so x 23 at y 10 is on its wall, and z 15 is half of
  // the depth of 30.
  const svxPoint wall{23, 10, 15};
  EXPECT_EQ(0, cvxEntFind(&wall, 5, &face));
}

// Broken drawings go through: a main view that makes no prism leaves the right prism alone and
// unintersected; doubled and crossing lines are cleaned away. The progress is always closed.
TEST_F(AutoConvTest, BrokenViewsGoThrough) {
  // The views are held as functions because the curves may only be created after the model has
  // been reset for their case; ids made earlier would belong to the old model.
  struct Case {
    const char* name;
    IdList (*mainView)();
    double volume;  // of the one shape left: the common part, or the right prism alone
  };
  // The right prism alone is 30 x 10 x 60 = 18000 and the common part 40 x 10 x 30 = 12000, so the
  // volume tells whether the main view took part.
  const Case cases[] = {
      {"open", [] { return Polyline({{0, 0, 0}, {40, 0, 0}, {40, 10, 0}}); }, 30.0 * 10 * 60},
      {"duplicated",
       [] {
         IdList ids = Square(0, 0, 40, 10);
         IdList again = Square(0, 0, 40, 10);
         ids.insert(ids.end(), again.begin(), again.end());
         return ids;
       },
       40.0 * 10 * 30},
      {"crossed",
       [] {
         IdList ids = Square(0, 0, 40, 10);
         ids.push_back(Line({-5, 5, 0}, {45, 5, 0}));
         ids.push_back(Line({20, -5, 0}, {20, 15, 0}));
         return ids;
       },
       40.0 * 10 * 30},
      {"dashed only",
       [] {
         IdList ids = Square(0, 0, 40, 10);
         svxLineAt at{};
         cvxEntLineAtGet(ids[0], &at);
         at.style = 1;
         cvxEntLineAtSet(&at, int(ids.size()), ids.data());
         return ids;
       },
       30.0 * 10 * 60},
  };
  for (const Case& c : cases) {
    ostrel::ResetModel();
    // The slots still hold curve ids from the model just dropped, so they are emptied along with
    // it.
    ClearViewSlots();
    ViewCurveSlots[2].curveIds = c.mainView();
    ViewCurveSlots[3].curveIds = Square(100, 0, 130, 10);
    EXPECT_EQ(0, Convert2DTo3DAuto()) << c.name;
    const IdList shapes = Shapes();
    ASSERT_EQ(1u, shapes.size()) << c.name;
    EXPECT_NEAR(c.volume, model_query::Volume(shapes[0]), 1e-3) << c.name;
    EXPECT_EQ("closed", Progress(Log()).back()) << c.name;
  }
}

TEST_F(AutoConvTest, AnEmptyMainViewReturnsAtOnce) {
  // The other two views are valid closed squares, so the missing main view alone causes the early
  // return. It comes before the first progress call, hence no "closed" either.
  EXPECT_EQ(0, MakeSolidsFromViews({}, Square(0, 0, 10, 10), Square(20, 0, 30, 10), 0.01, nullptr, false));
  EXPECT_TRUE(Progress(Log()).empty());
  EXPECT_TRUE(Shapes().empty());
}

TEST_F(AutoConvTest, ExtrudeLoopCases) {
  struct Case {
    double depth;
    double zMin, zMax;
  };
  // The sign of the depth gives the direction: 5 fills z 0 to 5, -7 fills z -7 to 0.
  for (const Case c : {Case{5.0, 0.0, 5.0}, Case{-7.0, -7.0, 0.0}}) {
    int solid = 0;
    EXPECT_EQ(0, ExtrudeLoop(Square(0, 0, 10, 10), c.depth, 0.01, &solid)) << c.depth;
    const svxBndBox b = BoxOf(solid);
    EXPECT_NEAR(c.zMin, b.zMin, 1e-6) << c.depth;
    EXPECT_NEAR(c.zMax, b.zMax, 1e-6) << c.depth;
  }
  // Starts at -1 so that the check for 0 proves the output is reset on failure too.
  int solid = -1;
  IdList open = Polyline({{0, 0, 0}, {10, 0, 0}, {10, 10, 0}});
  EXPECT_EQ(1, ExtrudeLoop(open, 5.0, 0.01, &solid));
  EXPECT_EQ(0, solid);
  for (const auto& line : Log()) EXPECT_EQ(std::string::npos, line.find("cvxPartCrvList")) << "refused before";
  // An empty loop is refused the same way, and here the output pointer may be null.
  EXPECT_EQ(1, ExtrudeLoop({}, 5.0, 0.01, nullptr));
}

TEST_F(AutoConvTest, ViewCornersLeaveOutStyledLines) {
  const IdList box = Square(0, 0, 20, 10);
  // The centre line reaches x 40, beyond the box's 20, so a corner at 40 would mean the styled
  // line was counted.
  const int centre = Line({-5, 5, 0}, {40, 5, 0});
  svxLineAt at{};
  cvxEntLineAtGet(centre, &at);
  at.style = 3;
  cvxEntLineAtSet(&at, 1, &centre);
  IdList all = box;
  all.push_back(centre);
  const svxPoint k1 = GetViewCorner(all, 1), k2 = GetViewCorner(all, 2);
  EXPECT_DOUBLE_EQ(20.0, k1.x);
  EXPECT_DOUBLE_EQ(10.0, k1.y);
  EXPECT_DOUBLE_EQ(0.0, k2.y);
  // With no plain line left, the corners keep their starting values: -1000000 where a maximum is
  // sought, 1000000 where a minimum is. Callers get these values back and not an error.
  const svxPoint none1 = GetViewCorner({centre}, 1), none3 = GetViewCorner({centre}, 3);
  EXPECT_DOUBLE_EQ(-1000000.0, none1.x);
  EXPECT_DOUBLE_EQ(-1000000.0, none1.y);
  EXPECT_DOUBLE_EQ(1000000.0, none1.z);
  EXPECT_DOUBLE_EQ(1000000.0, none3.y);
  EXPECT_NEAR(20.0, GetViewCrvsBndBox(all).xMax, 1e-6);
}

TEST_F(AutoConvTest, RevolutionOfAHalfProfile) {
  // A half section of a stepped pin about the Y axis: r 5 up to 10, r 3 up to 20.
  const int axis = Line({0, -2, 0}, {0, 22, 0});
  // The profile closes along the axis from (0, 20) to (0, 0) without a line of its own there. The
  // volume is pi x (25 x 10 + 9 x 10), about 1068.1.
  IdList half = Polyline({{0, 0, 0}, {5, 0, 0}, {5, 10, 0}, {3, 10, 0}, {3, 20, 0}, {0, 20, 0}});
  EXPECT_EQ(0, MakeRevolvedSolid(axis, half, 0, 1, nullptr, 0, 0.01, false));
  const IdList shapes = Shapes();
  ASSERT_EQ(1u, shapes.size());
  EXPECT_NEAR(kPi * (25 * 10 + 9 * 10), model_query::Volume(shapes[0]), 0.5);
  // A zero axis, an empty profile and an empty loop each return 1, and the count below shows that
  // none of them leaves a shape behind.
  EXPECT_EQ(1, MakeRevolvedSolid(0, half, 0, 1, nullptr, 0, 0.01, false));
  EXPECT_EQ(1, MakeRevolvedSolid(axis, {}, 0, 1, nullptr, 0, 0.01, false));
  EXPECT_EQ(1, RevolveLoop({}, axis, nullptr));
  EXPECT_EQ(1u, Shapes().size());
}

TEST_F(AutoConvTest, OfTwoLoopsTheLongerIsRevolved) {
  const int axis = Line({0, -2, 0}, {0, 10, 0});
  // The first loop has a perimeter of 4, the second of 12. Revolved, the second is a ring from r 1
  // to r 4, 3 high, about 141.4; the first would give about 9.4.
  IdList loops = Square(1, 0, 2, 1);
  for (int id : Square(1, 3, 4, 6)) loops.push_back(id);
  EXPECT_EQ(0, MakeRevolvedSolid(axis, loops, 0, 2, nullptr, 0, 0.01, false));
  const IdList shapes = Shapes();
  ASSERT_EQ(1u, shapes.size());
  EXPECT_NEAR(kPi * (16 - 1) * 3, model_query::Volume(shapes[0]), 0.5);
}

TEST_F(AutoConvTest, EqualSidesRevolveTheSecond) {
  // A full rectangle across the axis: both halves are equal, the -1 side is turned.
  const int axis = Line({0, -2, 0}, {0, 12, 0});
  // Either half sweeps the same cylinder of radius 4 and height 10, about 502.7. What matters is
  // that a tie still ends in one solid.
  EXPECT_EQ(0, MakeRevolvedSolid(axis, Square(-4, 0, 4, 10), 0, 1, nullptr, 0, 0.01, false));
  const IdList shapes = Shapes();
  ASSERT_EQ(1u, shapes.size());
  EXPECT_NEAR(kPi * 16 * 10, model_query::Volume(shapes[0]), 0.5);
}

TEST_F(AutoConvTest, AHoleOnAnAxisInclinedAt30DegreesGetsSquareEnds) {
  // A slanted hole of radius 2 through a plate 10 thick: its side lines run along the axis,
  // its ends are the plate's faces. The repair squares the ends to the axis.
  const double a = 30.0 * kPi / 180.0;
  // u runs along the axis and n is at right angles to it, both of length 1.
  const svxPoint u{std::cos(a), std::sin(a), 0}, n{-std::sin(a), std::cos(a), 0};
  // Gives the point at distance off from the axis and at height y, by solving off * n.y + t * u.y
  // = y for t. For off 2 and y 0, t is -1.732 / 0.5 = -3.46 and x is -1 - 3 = -4. It needs u.y
  // other than 0, so the axis must not be level.
  auto onAxisAtY = [&](double off, double y) {
    const double t = (y - off * n.y) / u.y;
    return svxPoint{off * n.x + t * u.x, y, 0};
  };
  const int axis = Line(onAxisAtY(0, -3), onAxisAtY(0, 13));
  IdList profile;
  profile.push_back(Line(onAxisAtY(2, 0), onAxisAtY(2, 10)));
  profile.push_back(Line(onAxisAtY(-2, 0), onAxisAtY(-2, 10)));
  profile.push_back(Line(onAxisAtY(2, 0), onAxisAtY(-2, 0)));
  profile.push_back(Line(onAxisAtY(2, 10), onAxisAtY(-2, 10)));
  EXPECT_EQ(0, MakeRevolvedSolid(axis, profile, 0, 1, nullptr, 0, 0.01, false));
  const IdList shapes = Shapes();
  ASSERT_EQ(1u, shapes.size());
  // Between the cylinder over the shorter and over the longer side line.
  const double side = 10.0 / std::sin(a);
  const double v = model_query::Volume(shapes[0]);
  EXPECT_GT(v, kPi * 4 * (side - 2 * 2 / std::tan(a)) - 1e-6);
  EXPECT_LT(v, kPi * 4 * (side + 2 * 2 / std::tan(a)) + 1e-6);
}

TEST_F(AutoConvTest, ConcentricCirclesGiveOneSteppedHole) {
  // A counterbore in a view of circles and its section in the other view (kind 4 pairs them
  // by X): the larger circle of the centre wins and one stepped solid is made.
  const int small = Circle({20, 50, 0}, 3), large = Circle({20, 50, 0}, 5);
  // The smaller circle comes first in the list, so taking the first one found would not give the
  // expected result.
  IdList circles{small, large};
  const int axis = Line({20, -2, 0}, {20, 22, 0});
  svxLineAt at{};
  cvxEntLineAtGet(axis, &at);
  at.style = 3;
  cvxEntLineAtSet(&at, 1, &axis);
  // The section's walls are at x 15 and 25 from y 15 to 20, and at x 17 and 23 below, both about x
  // 20 like the circles' centre. That gives pi x (25 x 5 + 9 x 15), about 816.8.
  IdList section = Polyline({{15, 20, 0}, {15, 15, 0}, {17, 15, 0}, {17, 0, 0}});
  IdList other = Polyline({{25, 20, 0}, {25, 15, 0}, {23, 15, 0}, {23, 0, 0}});
  section.insert(section.end(), other.begin(), other.end());
  section.push_back(Line({0, 0, 0}, {40, 0, 0}));
  section.push_back(Line({0, 20, 0}, {40, 20, 0}));
  section.push_back(axis);
  svxMatrix identity;
  cvxMatInit(&identity);
  FindHoles(4, circles, section, identity, {40, 60, 0}, false, 0);
  const IdList shapes = Shapes();
  ASSERT_EQ(1u, shapes.size());
  EXPECT_NEAR(kPi * (25 * 5 + 9 * 15), model_query::Volume(shapes[0]), 0.5);
  EXPECT_TRUE(HasMessage(Messages(), "circle_cvs.size() : 1, hole_sols:1, cenlines:1"));
}

// Across the same section, a full circle gives the hole and an arc short of a full turn none.
TEST_F(AutoConvTest, AnArcShortOfAFullTurnIsNoHole) {
  struct Case {
    double degrees;
    double volume;  // of the hole solid, 0 for none
  };
  // 359.8 degrees looks closed on a drawing but leaves a gap, and must not be taken for a circle.
  // The full circle gives pi x 25 x 20, about 1570.8.
  for (const Case c : {Case{360.0, kPi * 25 * 20}, Case{359.8, 0.0}}) {
    ostrel::ResetModel();
    const int curve = c.degrees < 360.0 ? Arc({20, 50, 0}, 5, 0, c.degrees) : Circle({20, 50, 0}, 5);
    IdList section = Polyline({{15, 20, 0}, {15, 0, 0}});
    section.push_back(Line({25, 20, 0}, {25, 0, 0}));
    section.push_back(Line({20, -2, 0}, {20, 22, 0}));
    section.push_back(Line({0, 0, 0}, {40, 0, 0}));
    section.push_back(Line({0, 20, 0}, {40, 20, 0}));
    svxMatrix identity;
    cvxMatInit(&identity);
    FindHoles(4, {curve}, section, identity, {40, 60, 0}, false, 0);
    const IdList shapes = Shapes();
    if (c.volume == 0.0) {
      EXPECT_TRUE(shapes.empty()) << c.degrees;
      continue;
    }
    ASSERT_EQ(1u, shapes.size()) << c.degrees;
    EXPECT_NEAR(c.volume, model_query::Volume(shapes[0]), 0.5) << c.degrees;
  }
}

TEST_F(AutoConvTest, HostRevolutionRefusesBadAxes) {
  const IdList square = Square(-2, 0, 2, 10);
  HostIdArray ids = ToHostArray(square);
  int profile = 0;
  ASSERT_EQ(0, cvxPartCrvList(4, ids, &profile));
  // The array belongs to the caller and is freed once the profile exists; from here on the
  // profile's id is all that is used.
  cvxMemFree(ids);
  svxRevolveRec rec{};
  rec.profile = profile;
  rec.end = 360.0;
  rec.axisDir = {0, 1, 0};
  int out = -1;
  // The square spans x -2 to 2 and the axis starts at x 0, as the record is zeroed. The output
  // begins at -1, so reading 0 shows it is cleared on failure.
  EXPECT_NE(0, cvxPartRevolve(&rec, &out)) << "the profile crosses the axis";
  EXPECT_EQ(0, out);
  rec.axisDir = {0, 0, 0};
  EXPECT_NE(0, cvxPartRevolve(&rec, &out)) << "a zero axis";
  rec.axisDir = {0, 1, 0};
  // Moves the axis onto the square's left edge. The same profile now lies on one side of it and
  // sweeps a radius of 4.
  rec.axisPnt = {-2, 0, 0};
  EXPECT_EQ(0, cvxPartRevolve(&rec, &out)) << "an edge on the axis";
  EXPECT_NEAR(kPi * 16 * 10, model_query::Volume(out), 0.5);
}

TEST_F(AutoConvTest, TheFaceAtAPointNamesItsShape) {
  int solid = 0;
  ASSERT_EQ(0, ExtrudeLoop(Square(0, 0, 10, 10), 5.0, 0.01, &solid));
  const svxPoint onTop{5, 5, 5}, off{50, 50, 50};
  int face = 0, shape = 0;
  ASSERT_EQ(0, cvxEntFind(&onTop, 5, &face));
  ASSERT_EQ(0, cvxPartInqFaceShape(face, &shape));
  EXPECT_EQ(solid, shape);
  // face still holds the id found before, so the 0 read afterwards comes from the failed lookup.
  EXPECT_NE(0, cvxEntFind(&off, 5, &face));
  EXPECT_EQ(0, face);
  // These curves lie at z 0 inside the solid's bottom face, which is how the target shape can be
  // chosen from them.
  const IdList curves = Square(2, 2, 8, 8);
  HostIdArray ids = ToHostArray(curves);
  EXPECT_EQ(solid, ChooseTargetShape(4, ids));
  cvxMemFree(ids);
}

}  // namespace
