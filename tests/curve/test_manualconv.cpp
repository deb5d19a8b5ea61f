// The manual 2D-to-3D construction through the loaded plug-in's form: extrusions along axes and
// picked directions, arcs made whole, copies at points, open profiles handed back, revolutions.
#include <algorithm>
#include <array>
#include <cmath>

#include "ModelQueries.h"
#include "curve_support.h"
#include "ostrel/form.h"

namespace {

const char kForm[] = "Kv2DTo3D";
constexpr double kPi = 3.14159265358979323846;

// Each test opens the form, sets its variables, fills the pick fields and calls Apply. Curves to
// extrude go into field 30, those to revolve into 18 with the axis in 20. Field 32 takes the face
// to stand on, 33 the target, 16 a direction, and 40 or 35 the points for an extrusion or a
// revolution.
class ManualConvTest : public CurvePluginTest {
 protected:
  // posIdx says where the solid goes: 0 at the curves, 1 on a picked face, 2 where rays from the
  // curves hit the target, 3 at points. The form is started first and its variables are set
  // afterwards; tests override single ones after this call.
  void Start(int posIdx, int dirIdx, double depth) {
    StartCommand(kForm);
    Var<int>("VgKv2DTo3DExtPosIdx") = posIdx;
    Var<int>("VgKv2DTo3DExtDirIdx2") = dirIdx;
    // 0 leaves the new solid on its own. Tests set 1 to unite, 2 to cut and 3 to keep the common
    // part.
    Var<int>("VgKv2DTo3DExtType") = 0;
    Var<int>("VgKv2DTo3DPenetCheck") = 0;
    // With 1 the solid takes the colour of its profile. With 0 the colour comes from
    // VgKv2DTo3DCol.
    Var<int>("VgKv2DTo3DColIdx") = 1;
    Var<double>("VgKv2DTo3DExtDepth") = depth;
  }
  static IdList Shapes() { return PartShapes(); }
  // Shapes, curves and points are erased together, so a case in a loop starts with counts of zero.
  // The erase call is skipped when the part is already empty.
  static void ClearPart() {
    IdList all = Shapes();
    for (const IdList& more : {PartCurves(), Points()}) all.insert(all.end(), more.begin(), more.end());
    if (!all.empty()) cvxPartErase(int(all.size()), all.data());
  }
  // The face of the shape whose box is flat at height z.
  static int FaceAtHeight(int shape, double z) {
    int n = 0;
    int* ids = nullptr;
    cvxPartInqShapeFaces(shape, &n, &ids);
    int found = 0;
    for (int f : Take(n, ids)) {
      const svxBndBox b = BoxOf(f);
      // Both limits must lie at z. Side faces reach z with one limit at most and are passed over.
      // With no match the result is 0, with several the last one.
      if (std::fabs(b.zMin - z) < 1e-6 && std::fabs(b.zMax - z) < 1e-6) found = f;
    }
    return found;
  }
  using Rgb = std::array<unsigned char, 3>;
  static Rgb RgbOf(int id) {
    Rgb c{};
    cvxEntRgbGet(id, &c[0], &c[1], &c[2]);
    return c;
  }
  // The curves themselves are moved and the same ids come back, so no copies appear in later
  // counts. Entry [2][3] of the matrix is the shift along z.
  static IdList Lifted(IdList curves, double dz) {
    svxMatrix m{};
    cvxMatInit(&m);
    m.xx[2][3] = dz;
    cvxPartMoveTransformList(int(curves.size()), curves.data(), &m);
    return curves;
  }
  // What a run leaves besides its solids: the given curves and nothing made on the way.
  static void ExpectOnly(const IdList& curves) {
    // Ids are compared, not just their number, so a working copy left in place of an original
    // would show.
    EXPECT_EQ(curves, PartCurves());
    EXPECT_TRUE(Points().empty());
    EXPECT_EQ(0, model_query::Count(VX_CLASS_DATUM));
  }
  // The field is read from the active form, so a command must be running. A failed read gives an
  // empty list, just like an empty field.
  static IdList FieldEnts(int field) {
    int n = 0;
    int* ids = nullptr;
    if (cvxDataGetEnts(ostrel::ActiveDataId(), field, &n, &ids) != 0) return {};
    return Take(n, ids);
  }
};

TEST_F(ManualConvTest, DirectionsAlongTheAxesAndPicked) {
  struct Case {
    const char* what;
    int dirIdx;
    svxPoint picked;
    const char* answer;  // to the question about a direction off the curves' plane; "" none
    int built;           // solids the run leaves
    double zMin, zMax;
  };
  const std::vector<Case> cases = {
      {"+Z as it is", 0, {}, "", 1, 0, 10},
      {"-Z agrees with the plane the other way round", 1, {}, "", 1, -10, 0},
      {"a picked direction as it is", 6, {0, 0, 3}, "", 1, 0, 10},
      {"+X off the plane, declined", 2, {}, "no", 0, 0, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    ClearPart();
    const IdList square = Square(0, 0, 20, 10);
    Start(0, c.dirIdx, 10.0);
    // Field 16 is filled for direction index 6 alone. The picked vector has length 3, yet the
    // solid is 10 high: the depth comes from the form, not from the vector.
    if (c.dirIdx == 6) ostrel::SetFieldDirection(16, c.picked);
    // The answer has to be queued before Apply, because the question comes up while Apply runs.
    if (c.answer[0]) ostrel::QueueAnswer("msgbox", c.answer);
    PickIdsInto(30, square);
    const int result = Apply();
    EndCommand();
    const IdList shapes = Shapes();
    ASSERT_EQ(size_t(c.built), shapes.size());
    EXPECT_EQ(4u, PartCurves().size()) << "working copies are gone";
    if (!c.built) {
      EXPECT_NE(0, result);
      EXPECT_EQ(1u, MessageBoxes().size());
      continue;
    }
    EXPECT_EQ(0, result);
    // 20 by 10 by a depth of 10.
    EXPECT_NEAR(2000.0, model_query::Volume(shapes[0]), 0.1);
    const svxBndBox b = BoxOf(shapes[0]);
    EXPECT_NEAR(c.zMin, b.zMin, 0.01);
    EXPECT_NEAR(c.zMax, b.zMax, 0.01);
    EXPECT_TRUE(MessageBoxes().empty());
  }
}

TEST_F(ManualConvTest, AQuarterArcGivesTheFullCirclesSolidInItsColour) {
  const int arc = Arc({5, 5, 0}, 4.0, 0.0, 90.0);
  cvxEntColorSet(4, 1, &arc);
  Start(0, 0, 5.0);
  PickIdsInto(30, {arc});
  EXPECT_EQ(0, Apply());
  EndCommand();
  const IdList shapes = Shapes();
  ASSERT_EQ(1u, shapes.size());
  // The whole circle of radius 4 has an area of 16 pi, times the depth of 5. The bare quarter
  // would give a fourth of that.
  EXPECT_NEAR(kPi * 16 * 5, model_query::Volume(shapes[0]), 0.5);
  EXPECT_EQ((IdList{arc}), PartCurves()) << "the full circle is erased";
  int faces = 0;
  int* ids = nullptr;
  cvxPartInqShapeFaces(shapes[0], &faces, &ids);
  const IdList faceIds = Take(faces, ids);
  // One face in the arc's colour is enough for this check, it does not ask for all of them.
  bool coloured = false;
  unsigned char want[3];
  ASSERT_EQ(0, cvxColorRGB(4, want));
  for (int f : faceIds) {
    unsigned char r = 0, g = 0, b = 0;
    cvxEntRgbGet(f, &r, &g, &b);
    coloured = coloured || (r == want[0] && g == want[1] && b == want[2]);
  }
  EXPECT_TRUE(coloured);
}

// Extruded or turned, one solid stands at each point's offset from the profile's plane and none
// at the profile itself.
TEST_F(ManualConvTest, SolidsStandAtThePointsAndNotAtTheProfile) {
  struct Case {
    const char* what;
    bool turned;
    double bottom;  // of the solid the profile itself would give
    double volume;
  };
  for (const Case& c : {Case{"extruded", false, 0.0, 400.0}, Case{"turned", true, -10.0, kPi * 100 * 10}}) {
    SCOPED_TRACE(c.what);
    ClearPart();
    const IdList square = Square(0, 0, 10, 10);
    if (c.turned) {
      StartCommand(kForm);
      ostrel::SetFieldNumber(7, 1);
      Var<int>("VgKv2DTo3DRotType") = 0;
      PickIdsInto(18, square);
      // The last side of the square, along x = 0, is both part of the profile and the axis. The
      // turned solid is a cylinder of radius 10 and height 10 that reaches from z = -10 to 10.
      PickIdsInto(20, {square.back()});
    } else {
      Start(3, 0, 4.0);
      PickIdsInto(30, square);
    }
    // The points lie at z = 20 and z = -30. Once the bottom of the solid at the profile is taken
    // off, exactly these two offsets should remain.
    ostrel::SetFieldPoints(c.turned ? 35 : 40, {{50, 50, 20}, {0, 0, -30}});
    EXPECT_EQ(0, Apply());
    EndCommand();
    const IdList shapes = Shapes();
    ASSERT_EQ(2u, shapes.size());
    std::vector<double> bottoms;
    for (int s : shapes) {
      bottoms.push_back(BoxOf(s).zMin - c.bottom);
      EXPECT_NEAR(c.volume, model_query::Volume(s), 1.0);
    }
    // The two solids may be listed in either order, so the offsets are sorted before the
    // comparison.
    std::sort(bottoms.begin(), bottoms.end());
    EXPECT_NEAR(-30.0, bottoms[0], 0.01);
    EXPECT_NEAR(20.0, bottoms[1], 0.01);
    EXPECT_TRUE(LogHas("moveDist : 20"));
    ExpectOnly(square);
  }
}

TEST_F(ManualConvTest, PointsPositionWithoutPointsBuildsNothing) {
  const IdList square = Square(0, 0, 10, 10);
  Start(3, 0, 4.0);
  PickIdsInto(30, square);
  // Field 40 is left empty. The run fails and does not fall back to building at the profile.
  EXPECT_NE(0, Apply());
  EndCommand();
  EXPECT_TRUE(Shapes().empty());
}

TEST_F(ManualConvTest, AnOpenProfileIsMarkedAndHandedBackToTheCurveField) {
  // Three sides of a square, open between (0, 0) and (0, 10). These two free ends account for the
  // two marks below.
  const IdList open = Polyline({{0, 0, 0}, {10, 0, 0}, {10, 10, 0}, {0, 10, 0}});
  Start(0, 0, 4.0);
  PickIdsInto(30, open);
  // Handing the curves back counts as success although nothing was built, so a result of 0 does
  // not promise a solid.
  EXPECT_EQ(0, Apply());
  EXPECT_TRUE(Shapes().empty());
  ASSERT_EQ(1u, MessageBoxes().size());
  EXPECT_NE(std::string::npos, MessageBoxes()[0].find("Some curve chains are open")) << MessageBoxes()[0];
  EXPECT_NE(std::string::npos, MessageBoxes()[0].find("Please check.")) << MessageBoxes()[0];
  const IdList marks = Points();
  ASSERT_EQ(2u, marks.size());
  for (int p : marks) EXPECT_EQ(2, Colour(p));
  EXPECT_EQ(3u, PartCurves().size());
  EndCommand();
  // The picks return when the form starts, so it has to be ended and opened again before field 30
  // is read.
  StartCommand(kForm);
  EXPECT_EQ(open, FieldEnts(30)) << "the picks are back after the next start";
  EndCommand();
}

TEST_F(ManualConvTest, AHalfProfileTurnsAboutThePickedLine) {
  const IdList half = Square(0, 0, 10, 20);
  const int axis = half.back();  // the side along x = 0
  StartCommand(kForm);
  ostrel::SetFieldNumber(7, 1);
  Var<int>("VgKv2DTo3DRotType") = 0;
  PickIdsInto(18, half);
  PickIdsInto(20, {axis});
  EXPECT_EQ(0, Apply());
  EndCommand();
  const IdList shapes = Shapes();
  ASSERT_EQ(1u, shapes.size());
  // The profile is 10 wide from the axis and 20 long, so it sweeps a cylinder of volume pi times
  // 100 times 20.
  EXPECT_NEAR(kPi * 100 * 20, model_query::Volume(shapes[0]), 1.0);
  ExpectOnly(half);
}

TEST_F(ManualConvTest, ARevolutionWithoutAnAxisBuildsNothing) {
  const IdList square = Square(0, 0, 10, 10);
  StartCommand(kForm);
  // Field 7 set to 1 switches the form to a revolution. Field 20, the axis, stays empty here.
  ostrel::SetFieldNumber(7, 1);
  PickIdsInto(18, square);
  EXPECT_NE(0, Apply());
  EndCommand();
  EXPECT_TRUE(Shapes().empty());
}

TEST_F(ManualConvTest, RaysOntoOneFaceOfTheTargetBuildOneCut) {
  const int block = Box({0, 0, 0}, {40, 40, 10});
  const IdList square = Square(10, 10, 20, 20);
  svxMatrix down{};
  cvxMatInit(&down);
  // The curves go to z = -20, below the block. Rays along +Z then meet its underside at z = 0, and
  // the cut goes up from there.
  down.xx[2][3] = -20.0;
  cvxPartMoveTransformList(int(square.size()), square.data(), &down);
  Start(2, 0, 5.0);
  Var<int>("VgKv2DTo3DExtType") = 2;
  PickIdsInto(30, square);
  PickIdsInto(33, {block});
  EXPECT_EQ(0, Apply());
  EndCommand();
  const IdList shapes = Shapes();
  ASSERT_EQ((IdList{block}), shapes) << "one pocket cut into the target";
  // The pocket is 10 by 10 by 5. The block keeps its id after the cut.
  EXPECT_NEAR(16000.0 - 500.0, model_query::Volume(block), 0.5);
  EXPECT_EQ(4u, PartCurves().size());
}

TEST_F(ManualConvTest, ThroughCutsBothWaysAndTheDisplayColourComesBack) {
  const int block = Box({0, 0, 0}, {40, 40, 10});
  const IdList square = Square(10, 10, 20, 20);
  svxMatrix up{};
  cvxMatInit(&up);
  // The profile sits in the middle of the block's height, at z = 5. A cut running one way would
  // take 500 and the depth of 1 just 100, so the 1000 removed proves that it went through both
  // ways.
  up.xx[2][3] = 5.0;
  cvxPartMoveTransformList(int(square.size()), square.data(), &up);
  unsigned char before[3];
  // The run switches the display colour to that of the form, so it is read beforehand to compare
  // with afterwards.
  ASSERT_EQ(0, cvxDispRgbGet(2, before));
  Start(0, 0, 1.0);
  Var<int>("VgKv2DTo3DExtType") = 2;
  Var<int>("VgKv2DTo3DPenetCheck") = 1;
  Var<int>("VgKv2DTo3DColIdx") = 0;
  Var<int>("VgKv2DTo3DCol") = 3;
  PickIdsInto(30, square);
  EXPECT_EQ(0, Apply());
  EndCommand();
  EXPECT_EQ((IdList{block}), Shapes());
  EXPECT_NEAR(16000.0 - 1000.0, model_query::Volume(block), 0.5) << "a depth of 1 would not go through";
  unsigned char after[3];
  ASSERT_EQ(0, cvxDispRgbGet(2, after));
  EXPECT_TRUE(std::equal(before, before + 3, after));
}

// Along an axis the profile may lean off square by less than a tenth of a degree either way;
// +Z is taken as it is.
TEST_F(ManualConvTest, AnAxisDirectionMayLeanOffThePlaneByLessThanATenthOfADegree) {
  struct Case {
    const char* what;
    int dirIdx;
    double lean;  // degrees about X
    bool asked;
  };
  const std::vector<Case> cases = {
      {"-Z, 0.05 degrees off", 1, 0.05, false},
      {"-Z, 0.05 degrees off the other way", 1, -0.05, false},
      {"-Z, 0.2 degrees off", 1, 0.2, true},
      {"+Z, 0.2 degrees off, as it is", 0, 0.2, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    ClearPart();
    // The rise at y = 10 that tilts the square about X: about 0.009 for 0.05 degrees and 0.035 for
    // 0.2 degrees.
    const double t = std::tan(c.lean * kPi / 180.0) * 10.0;
    const IdList square = Polyline({{0, 0, 0}, {10, 0, 0}, {10, 10, t}, {0, 10, t}, {0, 0, 0}});
    Start(0, c.dirIdx, 5.0);
    if (c.asked) ostrel::QueueAnswer("msgbox", "no");
    PickIdsInto(30, square);
    // Boxes are counted as a difference, so those of earlier cases do not matter.
    const size_t asked = MessageBoxes().size();
    const int result = Apply();
    EndCommand();
    EXPECT_EQ(c.asked ? 1u : 0u, MessageBoxes().size() - asked);
    EXPECT_EQ(c.asked ? 1 : 0, result);
    EXPECT_EQ(c.asked ? 0u : 1u, Shapes().size());
  }
}

// Position kind 1: the profile is laid onto the face's plane and stands on it along its normal
// (into it for a cut or a common part).
TEST_F(ManualConvTest, AProfileOnAFaceStandsOnItOrGoesIntoIt) {
  struct Case {
    const char* what;
    int combination;
    double volume;
    double zMin, zMax;
  };
  const std::vector<Case> cases = {
      {"united", 1, 16000.0 + 500.0, 0, 15},
      {"cut", 2, 16000.0 - 500.0, 0, 10},
      {"in common", 3, 500.0, 5, 10},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    ClearPart();
    const int block = Box({0, 0, 0}, {40, 40, 10});
    // The square lies at z = 0 and has to be brought up to the face at z = 10. A solid left at the
    // curves would show in the volume and the height limits.
    const IdList square = Square(10, 10, 20, 20);
    // The curves get a colour of their own so that the cap's colour can be traced back to them.
    cvxEntColorSet(4, int(square.size()), square.data());
    const int top = FaceAtHeight(block, 10);
    // Read before the run, because uniting rebuilds the block around the place where the solid
    // stands.
    const Rgb blockColour = RgbOf(top);
    Start(1, 2, 5.0);  // on a face its normal, not +X, is the direction
    Var<int>("VgKv2DTo3DExtType") = c.combination;
    PickIdsInto(30, square);
    PickIdsInto(32, {top});
    EXPECT_EQ(0, Apply());
    EndCommand();
    // The picked block carries the result under its own id, even for the common part, where just a
    // 10 by 10 by 5 piece of it is left.
    ASSERT_EQ((IdList{block}), Shapes());
    EXPECT_NEAR(c.volume, model_query::Volume(block), 0.5);
    const svxBndBox b = BoxOf(block);
    EXPECT_NEAR(c.zMin, b.zMin, 0.01);
    EXPECT_NEAR(c.zMax, b.zMax, 0.01);
    ExpectOnly(square);
    if (c.combination == 1) {
      EXPECT_EQ(blockColour, RgbOf(FaceAtHeight(block, 10))) << "the face it stands on keeps its colour";
      EXPECT_EQ(RgbOf(square[0]), RgbOf(FaceAtHeight(block, 15))) << "the solid's cap takes the profile's";
    }
  }
}

// On a face that leans off the curves' plane an axis index asks first, as it does without a face.
TEST_F(ManualConvTest, ALeaningFaceIsQuestionedUnderAnAxisIndex) {
  struct Case {
    const char* what;
    int dirIdx;
    bool asked;
  };
  for (const Case& c : {Case{"-Z asks, declined", 1, true}, Case{"+Z does not ask", 0, false}}) {
    SCOPED_TRACE(c.what);
    ClearPart();
    const int block = Box({0, 0, 0}, {40, 40, 10});
    svxMatrix turn{};
    const svxPoint origin{0, 0, 0}, axis{1, 0, 0};
    // The block leans 30 degrees about X, far past the tenth of a degree that an axis direction
    // tolerates.
    cvxMatRotate(&turn, 30.0, &origin, &axis);
    ASSERT_EQ(0, cvxPartMoveTransformList(1, &block, &turn));
    int top = 0;
    int n = 0;
    int* ids = nullptr;
    cvxPartInqShapeFaces(block, &n, &ids);
    for (int f : Take(n, ids)) {
      svxPoint p{}, normal{};
      double u[2]{}, v[2]{};
      cvxFaceParam(f, u, v);
      cvxFaceEval(f, (u[0] + u[1]) / 2, (v[0] + v[1]) / 2, &p, &normal);
      // After the turn the upper face's normal has z = cos 30, about 0.87, and the next steepest
      // face has 0.5. The limit of 0.8 therefore picks one face. FaceAtHeight is no help here,
      // since the leaning face is not flat in z.
      if (normal.z > 0.8) top = f;
    }
    ASSERT_NE(0, top);
    const IdList square = Square(10, 10, 20, 20);
    Start(1, c.dirIdx, 5.0);
    Var<int>("VgKv2DTo3DExtType") = 1;
    if (c.asked) ostrel::QueueAnswer("msgbox", "no");
    PickIdsInto(30, square);
    PickIdsInto(32, {top});
    const size_t before = MessageBoxes().size();
    // Declining ends the run with 1 and leaves the block whole. The +Z case builds without a
    // question.
    EXPECT_EQ(c.asked ? 1 : 0, Apply());
    EndCommand();
    EXPECT_EQ(c.asked ? 1u : 0u, MessageBoxes().size() - before);
    // Laid onto the face along its normal the square shortens across the lean.
    EXPECT_NEAR(16000.0 + (c.asked ? 0.0 : 500.0 * std::cos(kPi / 6)), model_query::Volume(block), 0.5);
    ExpectOnly(square);
  }
}

// Rays from the curves hit two steps of the target: one pocket goes into each.
TEST_F(ManualConvTest, RaysOntoTwoFacesOfTheTargetCutIntoEach) {
  const int low = Box({0, 0, 0}, {40, 20, 10});
  const int high = Box({0, 20, 0}, {40, 40, 20});
  // The two boxes are joined so that the target is one solid with steps at z = 10 and z = 20.
  ASSERT_EQ(0, cvxPartBool(1, low, 1, &high, 0));
  const IdList target = Shapes();
  ASSERT_EQ(1u, target.size());
  IdList squares = Lifted(Square(10, 5, 20, 15), 30);
  const IdList second = Lifted(Square(10, 25, 20, 35), 30);
  squares.insert(squares.end(), second.begin(), second.end());
  // Direction index 1 sends the rays down from z = 30. One square lies over each step, and a depth
  // of 5 puts the pocket floors at z = 5 and z = 15.
  Start(2, 1, 5.0);
  Var<int>("VgKv2DTo3DExtType") = 2;
  PickIdsInto(30, squares);
  PickIdsInto(33, target);
  EXPECT_EQ(0, Apply());
  EndCommand();
  const IdList shapes = Shapes();
  ASSERT_EQ(1u, shapes.size());
  // The two boxes hold 8000 and 16000, and each pocket takes 10 by 10 by 5.
  EXPECT_NEAR(8000.0 + 16000.0 - 2 * 500.0, model_query::Volume(shapes[0]), 0.5);
  EXPECT_NE(0, FaceAtHeight(shapes[0], 5)) << "the pocket's floor in the low step";
  EXPECT_NE(0, FaceAtHeight(shapes[0], 15)) << "the pocket's floor in the high step";
  ExpectOnly(squares);
}

// After a cut into a picked target the form offers the target again, once, for the next cut; a
// common part leaves nothing to offer.
TEST_F(ManualConvTest, TheTargetIsOfferedAgainOnceAfterACut) {
  for (int combination : {2, 3}) {
    SCOPED_TRACE(combination);
    ClearPart();
    const int block = Box({0, 0, 0}, {40, 40, 10});
    const IdList square = Lifted(Square(10, 10, 20, 20), 30);
    Start(2, 1, 5.0);
    Var<int>("VgKv2DTo3DExtType") = combination;
    PickIdsInto(30, square);
    PickIdsInto(33, {block});
    EXPECT_EQ(0, Apply());
    // The field is emptied first, so whatever it holds after the preview was put there by the
    // form. The second round of the same steps shows that the offer is not repeated. All of this
    // happens before the command ends.
    cvxDataDel(ostrel::ActiveDataId(), 33);
    Preview();
    EXPECT_EQ(combination == 2 ? IdList{block} : IdList{}, FieldEnts(33));
    cvxDataDel(ostrel::ActiveDataId(), 33);
    Preview();
    EXPECT_TRUE(FieldEnts(33).empty()) << "offered once";
    EndCommand();
  }
}

// Several profiles are several tools, combined with the target in one go.
TEST_F(ManualConvTest, SeveralToolsCombineWithTheTarget) {
  struct Case {
    const char* what;
    int combination;
    double volume;
    size_t solids;  // the target first
  };
  // Each tool is 20 x 10 x 20, half of its lower half inside the block.
  const std::vector<Case> cases = {
      {"united", 1, 16000.0 + 2 * 3000.0, 1},
      {"cut", 2, 16000.0 - 2 * 1000.0, 1},
      {"in common: one piece in each tool", 3, 2 * 1000.0, 2},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    ClearPart();
    const int block = Box({0, 0, 0}, {40, 40, 10});
    // This square spans x from -10 to 10 and the other from 30 to 50, so half of each lies beyond
    // the block. Of a tool's 4000, a part of 10 by 10 by 10 is inside the block and 3000 is
    // outside.
    IdList profiles = Square(-10, 10, 10, 20);
    const IdList other = Square(30, 10, 50, 20);
    profiles.insert(profiles.end(), other.begin(), other.end());
    Start(0, 0, 20.0);
    Var<int>("VgKv2DTo3DExtType") = c.combination;
    // No target is picked into field 33: the block is combined because it is the solid standing in
    // the part.
    PickIdsInto(30, profiles);
    EXPECT_EQ(0, Apply());
    EndCommand();
    const IdList shapes = Shapes();
    ASSERT_EQ(c.solids, shapes.size()) << "the tools are consumed";
    EXPECT_EQ(block, shapes[0]);
    // The common part leaves two separate pieces, so the volumes are added up before comparing.
    double volume = 0;
    for (int s : shapes) volume += model_query::Volume(s);
    EXPECT_NEAR(c.volume, volume, 0.5);
    ExpectOnly(profiles);
  }
}

// The form's colour is the display colour for the run's solids only: it is given back whichever
// way the run ends.
TEST_F(ManualConvTest, TheDisplayColourComesBackOnEveryWayOut) {
  struct Case {
    const char* what;
    int kind;  // field 7
    int posIdx, dirIdx;
    bool picked, open, axis, answerNo;  // profile picked, open, axis picked, question declined
    svxPoint dir;  // field 16 with direction index 6
    int result;
    size_t built;
  };
  const std::vector<Case> cases = {
      {"built", 0, 0, 0, true, false, false, false, {}, 0, 1},
      {"no curves picked", 0, 0, 0, false, false, false, false, {}, 1, 0},
      {"declined direction", 0, 0, 2, true, false, false, true, {}, 1, 0},
      {"zero picked direction", 0, 0, 6, true, false, false, false, {0, 0, 0}, 1, 0},
      {"open profile handed back", 0, 0, 0, true, true, false, false, {}, 0, 0},
      {"no face to stand on", 0, 1, 0, true, false, false, false, {}, 1, 0},
      {"open profile, no face to stand on", 0, 1, 0, true, true, false, false, {}, 1, 0},
      {"open profile, direction declined", 0, 0, 2, true, true, false, true, {}, 1, 0},
      {"no target to hit", 0, 2, 0, true, false, false, false, {}, 1, 0},
      {"revolution without an axis", 1, 0, 0, true, false, false, false, {}, 1, 0},
      {"revolution", 1, 0, 0, true, false, true, false, {}, 0, 1},
  };
  Rgb mine{}, want{};
  ASSERT_EQ(0, cvxColorRGB(3, want.data()));
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    ClearPart();
    // The display colour is set anew for each case, to a different index than the 3 the form asks
    // for. A run that kept the form's colour would then show.
    ASSERT_EQ(0, cvxDispColorSet(2, 7));
    ASSERT_EQ(0, cvxDispRgbGet(2, mine.data()));
    const IdList profile =
        c.open ? Polyline({{0, 0, 0}, {10, 0, 0}, {10, 10, 0}, {0, 10, 0}}) : Square(0, 0, 10, 10);
    Start(c.posIdx, c.dirIdx, 5.0);
    Var<int>("VgKv2DTo3DColIdx") = 0;
    Var<int>("VgKv2DTo3DCol") = 3;
    Var<int>("VgKv2DTo3DRotType") = 0;
    // Start does not touch field 7, so each case sets it, the extrusions included. It also decides
    // which field the profile is picked into.
    ostrel::SetFieldNumber(7, c.kind);
    if (c.dirIdx == 6) ostrel::SetFieldDirection(16, c.dir);
    if (c.answerNo) ostrel::QueueAnswer("msgbox", "no");
    if (c.picked) PickIdsInto(c.kind == 0 ? 30 : 18, profile);
    if (c.axis) PickIdsInto(20, {profile.back()});
    EXPECT_EQ(c.result, Apply());
    EndCommand();
    Rgb after{};
    ASSERT_EQ(0, cvxDispRgbGet(2, after.data()));
    EXPECT_EQ(mine, after);
    // Marks appear just for the open profile that gets as far as building. With a missing face or
    // a declined direction the run ends with 1 first and leaves no points behind.
    EXPECT_EQ(c.open && c.result == 0 ? 2u : 0u, Points().size()) << "open ends marked only after a try";
    const IdList shapes = Shapes();
    ASSERT_EQ(c.built, shapes.size());
    for (int s : shapes) EXPECT_EQ(want, RgbOf(s)) << "made in the form's colour";
  }
  // Checked after the loop: the zero direction case leaves this line in the log, and no case
  // clears it.
  EXPECT_TRUE(LogHas("The picked direction has no length: nothing is built."));
}

}  // namespace
