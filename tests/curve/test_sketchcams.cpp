// The plan sketch commands and their live preview: each form change makes the geometry as a
// pending preview and restarts the command; apply keeps one set, cancelling leaves nothing.
#include <cmath>

#include "curve_support.h"

namespace {

// Pending curves must have this colour and applied ones must not, which is how the tests tell a
// preview from a final result.
constexpr int kPreviewColour = 4;

// Commands run with Plan1 active while the resulting curves are counted in the part, so the
// helpers switch between the two and tests rely on Plan1 being active again afterwards.
class SketchCamTest : public CurvePluginTest {
 protected:
  void SetUp() override {
    CurvePluginTest::SetUp();
    ostrel::SetActivePlan("Plan1");
  }
  // Starts the command in the plan and lets its echo note the form's record, as the host does.
  void Open(const std::string& command) {
    StartCommand(command);
    // A failed ASSERT leaves only this helper; the calling test carries on.
    ASSERT_EQ(command, ostrel::ActiveCommand());
    Preview();
  }
  // The curves of the plan's part, looked at from the part.
  IdList PartCurves() {
    // The empty name leaves the plan for the part. Plan1 is set again before returning, whatever
    // was active before, so the next callback or apply runs in the plan.
    ostrel::SetActivePlan("");
    int n = 0;
    int* ids = nullptr;
    cvxPartInqCurves(&n, &ids);
    IdList out = Take(n, ids);
    ostrel::SetActivePlan("Plan1");
    return out;
  }
  int Form(const std::string& command) const { return ostrel::FormDataId(command); }
};

TEST_F(SketchCamTest, LinesPreviewAsTheyArePickedAndApplyOnce) {
  Open("KvLineCam");
  ASSERT_EQ(0, ostrel::SetFieldPoints(1, {{0, 0, 0}, {10, 0, 0}, {10, 5, 0}}));
  Callback(1);
  EXPECT_EQ("KvLineCam", ostrel::ActiveCommand()) << "restarted with the same inputs";
  EXPECT_EQ(3u, ostrel::DataValues(Form("KvLineCam"), 1).size()) << "the points written back";
  IdList lines = PartCurves();
  ASSERT_EQ(2u, lines.size()) << "three points, two lines";
  for (int id : lines) EXPECT_EQ(kPreviewColour, Colour(id));
  // A second change replaces the preview instead of adding to it.
  Preview();
  // The points are unchanged, so a preview that was not taken back first would show here as 4
  // lines instead of 2.
  Callback(1);
  EXPECT_EQ(2u, PartCurves().size());
  EXPECT_EQ(0, Apply());
  lines = PartCurves();
  ASSERT_EQ(2u, lines.size()) << "exactly one set stays";
  for (int id : lines) EXPECT_NE(kPreviewColour, Colour(id)) << "not in the preview's colour";
  // Ending after an apply must keep the lines, whereas ending with only a preview pending removes
  // them, as the next test shows.
  EndCommand();
  EXPECT_EQ(2u, PartCurves().size());
}

TEST_F(SketchCamTest, CancellingAfterAPreviewLeavesNothing) {
  Open("KvLineCam");
  ostrel::SetFieldPoints(1, {{0, 0, 0}, {10, 0, 0}});
  Callback(1);
  ASSERT_EQ(1u, PartCurves().size());
  EndCommand();
  EXPECT_TRUE(PartCurves().empty());
}

TEST_F(SketchCamTest, OnePointTakesThePreviewBackAndDoesNotRestart) {
  Open("KvLineCam");
  ostrel::SetFieldPoints(1, {{0, 0, 0}, {10, 0, 0}});
  Callback(1);
  ASSERT_EQ(1u, PartCurves().size());
  Preview();
  ostrel::SetFieldPoints(1, {{0, 0, 0}});
  // The log already holds starts from opening and from the first preview, so only entries past
  // this size can prove a new restart.
  const size_t starts = Log().size();
  Callback(1);
  EXPECT_TRUE(PartCurves().empty());
  bool restarted = false;
  const std::vector<std::string> log = Log();
  for (size_t i = starts; i < log.size(); ++i) restarted = restarted || log[i].find("start KvLineCam") != std::string::npos;
  EXPECT_FALSE(restarted);
}

TEST_F(SketchCamTest, CirclesOfTheDiameterAndTheSmallestRadius) {
  struct Case {
    double dia, radius;
  };
  // Half the diameter is the radius, but never less than 0.01: 10 gives 5, while 0.01 would give
  // 0.005 and is raised to 0.01, as is 0.
  for (const Case& c : {Case{10.0, 5.0}, Case{0.01, 0.01}, Case{0.0, 0.01}}) {
    Open("KvCircleCam");
    Var<double>("VgKvCircleCamDia") = c.dia;
    ostrel::SetFieldPoints(1, {{0, 0, 0}, {30, 0, 0}});
    EXPECT_EQ(0, Apply());
    EndCommand();
    const IdList circles = PartCurves();
    ASSERT_EQ(2u, circles.size()) << c.dia;
    for (int id : circles) {
      svxCurve rec{};
      cvxPartInqCurve(id, 0, &rec);
      EXPECT_NEAR(c.radius, rec.radius, 1e-9) << c.dia;
      cvxCurveFree(&rec);
    }
    // The circles are erased in the part so that the next case again finds exactly 2.
    ostrel::SetActivePlan("");
    cvxPartErase(int(circles.size()), circles.data());
    ostrel::SetActivePlan("Plan1");
  }
}

TEST_F(SketchCamTest, OffsetFlipsToTheOtherSideUntilTheFinalRun) {
  ostrel::SetActivePlan("");
  const int line = Line({0, 0, 0}, {10, 0, 0});
  ostrel::SetActivePlan("Plan1");
  Var<double>("VgKvOffsetCamDist") = 2.0;
  // Gives the y of the first curve that is not the source line. With no offset curve it returns
  // 0.0, which fails the check for a distance of 2.
  auto offsetY = [&] {
    for (int id : PartCurves())
      if (id != line) {
        svxPoint s{}, e{};
        cvxEntEndPnt(id, &s, &e);
        return s.y;
      }
    return 0.0;
  };
  Open("KvCrvOffsetCam");
  PickIdsInto(1, {line});
  Callback(1);
  ASSERT_EQ(2u, PartCurves().size());
  // Which side comes first is left open: only the distance is checked, and later checks use this
  // sign.
  const double side = offsetY();
  EXPECT_NEAR(2.0, std::fabs(side), 1e-9);
  Preview();
  Callback(2);
  ASSERT_EQ(2u, PartCurves().size());
  EXPECT_NEAR(-side, offsetY(), 1e-9) << "field 2 flips the side";
  EXPECT_EQ(0, Apply());
  EXPECT_NEAR(-side, offsetY(), 1e-9) << "the final run keeps the flipped side";
  EndCommand();
  EXPECT_EQ(2u, PartCurves().size());
  // The flip was cleared by the final run.
  Open("KvCrvOffsetCam");
  // A flip still in force would put this second offset on top of the first one at -side, and the
  // count at side would be 0. The source line at y = 0 matches neither.
  PickIdsInto(1, {line});
  EXPECT_EQ(0, Apply());
  EndCommand();
  int sides = 0;
  for (int id : PartCurves()) {
    svxPoint s{}, e{};
    cvxEntEndPnt(id, &s, &e);
    sides += std::fabs(s.y - side) < 1e-9;
  }
  EXPECT_EQ(1, sides);
}

TEST_F(SketchCamTest, MoveToThreeTargetsErasesTheOriginalsOnlyInTheFinalRun) {
  ostrel::SetActivePlan("");
  const int line = Line({0, 0, 0}, {10, 0, 0});
  ostrel::SetActivePlan("Plan1");
  Var<int>("VgKvMoveCamOpt") = 0;
  // With 0 the originals are not kept, yet the previews must still leave them alone.
  Var<int>("VgKvMoveCamKeepOriCrvs") = 0;
  Open("KvCrvMoveCam");
  PickIdsInto(2, {line});
  PointInto(3, {0, 0, 0});
  // Measured from the base point at the origin, the targets put copies at y = 10, 20 and 30. With
  // the original that makes 4 curves in the preview and 3 after apply.
  ostrel::SetFieldPoints(4, {{0, 10, 0}, {0, 20, 0}, {0, 30, 0}});
  Callback(4);
  IdList curves = PartCurves();
  EXPECT_EQ(4u, curves.size()) << "three copies beside the picked line";
  EXPECT_TRUE(IsInIntVector(curves, line)) << "a preview never erases the originals";
  EXPECT_TRUE(LogHas("event: @@4"));
  EXPECT_EQ(0, Apply());
  EndCommand();
  curves = PartCurves();
  EXPECT_EQ(3u, curves.size());
  EXPECT_FALSE(IsInIntVector(curves, line)) << "the final run moves them";
}

}  // namespace
