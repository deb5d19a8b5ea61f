// Corner trim of two curves and one curve brought to a point, through the plug-in's command.
#include <cmath>

#include "curve_support.h"

namespace {

class TrimExtTest : public CurvePluginTest {
 protected:
  static svxPoint Start(int id) {
    svxPoint s{}, e{};
    cvxEntEndPnt(id, &s, &e);
    return s;
  }
  static svxPoint End(int id) {
    svxPoint s{}, e{};
    cvxEntEndPnt(id, &s, &e);
    return e;
  }
  // Runs one pair of picks as the form's callback does: the command runs, then restarts.
  int Run(int type, int mode, int field1, int id1, svxPoint at1, int id2, svxPoint at2) {
    StartCommand("KvCrvTrimExtCam");
    Var<int>("VgKvCrvTrimExtCamType") = type;
    Var<int>("VgKvCrvTrimExtCamMode") = mode;
    if (id1)
      EXPECT_EQ(0, ostrel::AddFieldPick(field1, id1, &at1, 0.0));
    else
      PointInto(field1, at1);
    EXPECT_EQ(0, ostrel::AddFieldPick(4, id2, &at2, 0.0));
    const int rc = Callback(4);
    EXPECT_EQ("KvCrvTrimExtCam", ostrel::ActiveCommand()) << "restarted for the next pair";
    EndCommand();
    return rc;
  }
};

TEST_F(TrimExtTest, CornerTrimBringsBothCurvesToTheirCornerKeepingThePickedSides) {
  for (int mode : {1, 0}) {
    const double y = 100.0 * mode;
    // One line overshoots the corner, the other stops short of it.
    const int a = Line({0, y, 0}, {12, y, 0});
    const int b = Line({10, y + 2, 0}, {10, y + 20, 0});
    const size_t before = Points().size();
    Run(0, mode, 3, a, {2, y, 0}, b, {10, y + 15, 0});
    // Mode 0 hands the first curve over as a copy, which goes again: only the second changes.
    ExpectPoint({mode == 1 ? 10.0 : 12.0, y, 0}, End(a), 1e-6, "mode " + std::to_string(mode));
    ExpectPoint({10, y, 0}, Start(b), 1e-6, "mode " + std::to_string(mode));
    EXPECT_EQ(before, Points().size());
  }
}

TEST_F(TrimExtTest, ExtendOrCutBackToAPoint) {
  // Beyond the end: the line goes on to the point's foot, keeping its id and attributes.
  const int line = Line({0, 0, 0}, {10, 0, 0});
  svxLineAt at{};
  at.style = 3;
  cvxEntLineAtSet(&at, 1, &line);
  Run(1, 1, 2, 0, {15, 3, 0}, line, {8, 0, 0});
  ExpectPoint({15, 0, 0}, End(line), 1e-6, "extended");
  svxLineAt got{};
  cvxEntLineAtGet(line, &got);
  EXPECT_EQ(3, got.style);
  EXPECT_TRUE(Points().empty()) << "the helper point is gone";

  // Beside the middle: cut at the foot, the piece under the pick stays with the attributes.
  const int cut = Line({0, 20, 0}, {10, 20, 0});
  cvxEntLineAtSet(&at, 1, &cut);
  int n = 0;
  int* before = nullptr;
  cvxPartInqCurves(&n, &before);
  cvxMemFree(before);
  Run(1, 1, 2, 0, {4, 25, 0}, cut, {8, 20, 0});
  int m = 0;
  int* after = nullptr;
  cvxPartInqCurves(&m, &after);
  IdList curves = Take(m, after);
  EXPECT_EQ(n, m) << "the cut-off piece is erased";
  int kept = 0;
  for (int id : curves) {
    const svxPoint s = Start(id);
    if (std::fabs(s.y - 20) < 1e-9) kept = id;
  }
  ASSERT_NE(0, kept);
  ExpectPoint({4, 20, 0}, Start(kept), 1e-6, "kept piece");
  ExpectPoint({10, 20, 0}, End(kept), 1e-6, "kept piece");
  cvxEntLineAtGet(kept, &got);
  EXPECT_EQ(3, got.style);
  EXPECT_TRUE(Points().empty());
}

TEST_F(TrimExtTest, InAPlanItWorksInThePlansPartAndReturns) {
  const int line = Line({0, 0, 0}, {10, 0, 0});
  ostrel::SetActivePlan("Plan1");
  Run(1, 1, 2, 0, {14, 2, 0}, line, {8, 0, 0});
  ostrel::SetActivePlan("");
  ExpectPoint({14, 0, 0}, End(line), 1e-6);
  EXPECT_TRUE(LogHas("plan: back in Plan1"));
}

TEST_F(TrimExtTest, AFailingRunIsTakenBack) {
  // Parallel lines have no corner: the host command fails and the run is undone.
  const int a = Line({0, 0, 0}, {10, 0, 0});
  const int b = Line({0, 5, 0}, {10, 5, 0});
  Run(0, 0, 3, a, {2, 0, 0}, b, {2, 5, 0});
  ExpectPoint({10, 0, 0}, End(a), 1e-9);
  ExpectPoint({10, 5, 0}, End(b), 1e-9);
  int n = 0;
  int* ids = nullptr;
  cvxPartInqCurves(&n, &ids);
  cvxMemFree(ids);
  EXPECT_EQ(2, n) << "the copy of mode 0 went with the undo";
}

TEST_F(TrimExtTest, UnreadablePicksChangeNothing) {
  StartCommand("KvCrvTrimExtCam");
  EXPECT_EQ(1, Apply());
  EXPECT_EQ(0, Callback(4));
}

}  // namespace
