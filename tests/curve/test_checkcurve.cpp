// The curve check through the host: a rectangle with a doubled side and an open polyline,
// checked in every mode, in the part and inside a machining plan.
#include <algorithm>
#include <fstream>
#include <string>
#include <vector>

#include "CheckCurve.h"
#include "curve_support.h"
#include "ostrel/view.h"

namespace {

// The 7 in the counts is the number of curves in picked, and the 1 is the twin.
const char kBlanked[] = "[Vemra] Of 7 curves, 1 duplicate curves were blanked.";
const char kErased[] = "[Vemra] Of 7 curves, 1 duplicate curves were erased.";
const char kClosed[] = "[Vemra] Every curve chain is closed.";
const char kOpen[] = "[Vemra] Some curve chains are open: their open ends are marked with points.";
// The ending that the test host's record of a message box carries after the text. Boxes cuts it
// off so that the cases can list the bare messages.
const char kNote[] = " | Please check. (kind 2, option 1) -> 1";

// SetUp draws the curves, Run sends them through the command, and the tests then read the message
// boxes, the marker points and the state of twin.
class CheckCurveTest : public CurvePluginTest {
 protected:
  // The base class goes first, because the curves below are drawn in the host it prepares.
  void SetUp() override {
    CurvePluginTest::SetUp();
    rectangle = Square(0, 0, 100, 50);
    twin = Line({0, 50, 0}, {0, 0, 0});  // a second left side
    open = Polyline({{0, 100, 0}, {50, 100, 0}, {60, 120, 0}});
    // The doubled side is picked first, so it is the duplicate of the two.
    picked = {rectangle[0], rectangle[1], rectangle[2], twin, rectangle[3], open[0], open[1]};
  }
  // Writes the settings straight into the plug-in's variables, between start and apply, so the
  // form's own choices play no part. The result must be 0 even for a tolerance the command turns
  // down; such a refusal shows in the message line.
  void Run(int mode, int action, double tol = 0.01) {
    StartCommand("KvCheckCurve");
    Var<int>("VgKvCheckCrvMode") = mode;
    Var<int>("VgKvCheckCrvAction") = action;
    Var<double>("VgKvCheckCrvTol") = tol;
    PickIdsInto(1, picked);
    EXPECT_EQ(0, Apply());
  }
  std::vector<std::string> Boxes() const {
    std::vector<std::string> out;
    for (const std::string& b : MessageBoxes()) {
      const size_t at = b.find(kNote);
      // A box of another kind or with another answer lacks the ending and keeps its full text, so
      // comparing it with the bare messages fails.
      out.push_back(at == std::string::npos ? b : b.substr(0, at));
    }
    return out;
  }
  // Whether the host still takes name for a history operation (a probe operation is renamed).
  bool NameFree(const std::string& name) {
    // The probe box adds an operation at the end of the history, and renaming that one tells
    // whether the name is taken. When it succeeds, the probe stays in the part under that name.
    Box({500, 500, 500}, {501, 501, 501});
    int n = 0, *ops = nullptr;
    cvxPartHistList(0, &n, &ops);
    const IdList all = Take(n, ops);
    return !all.empty() && cvxPartHistRename(all.back(), name.c_str(), "") == 0;
  }

  IdList rectangle, open, picked;
  int twin = 0;
};

// The outcome expected for a mode and action: the state of twin, the number of marker points, the
// messages in order, and the visibility of fields 3 and 4, where 1 is shown and -1 hidden.
struct ModeCase {
  int mode, action;
  bool twinShown, twinExists;
  size_t marks;
  std::vector<std::string> boxes;
  int field3, field4;
};

TEST_F(CheckCurveTest, EveryModeAndAction) {
  // Mode 0 does both checks, mode 1 just the chains and mode 2 just the duplicates. Action 0
  // blanks; the 7 in the last row shows that a value other than 1 erases too.
  const ModeCase cases[] = {
      {0, 0, false, true, 2, {kBlanked, kOpen}, 1, 1},
      {0, 1, false, false, 2, {kErased, kOpen}, 1, 1},
      // Without the duplicate search the twin is a chain of its own, open at both ends.
      {1, 0, true, true, 4, {kOpen}, -1, 1},
      {2, 0, false, true, 0, {kBlanked}, 1, -1},
      {2, 7, false, false, 0, {kErased}, 1, -1},
  };
  for (const ModeCase& c : cases) {
    SCOPED_TRACE("mode " + std::to_string(c.mode) + " action " + std::to_string(c.action));
    // Drops the records of the previous case, so that Boxes holds the messages of this run alone.
    ostrel::ClearLog();
    Run(c.mode, c.action);
    EXPECT_EQ(c.twinExists, cvxEntExists(twin, -1) != 0);
    // Asked just while the curve exists, since an erased one has no display state.
    if (c.twinExists) EXPECT_EQ(c.twinShown, cvxEntIsBlanked(twin) == 0);
    for (int id : rectangle) EXPECT_EQ(0, cvxEntIsBlanked(id));
    const IdList marks = Points();
    EXPECT_EQ(c.marks, marks.size());
    for (int m : marks) EXPECT_EQ(2, Colour(m));
    EXPECT_EQ(c.boxes, Boxes());
    // The command is opened again because the form of the finished run does not show the fields.
    // The mode is set before the echo, which decides the visibility from it.
    StartCommand("KvCheckCurve");
    Var<int>("VgKvCheckCrvMode") = c.mode;
    Preview();
    EXPECT_EQ(c.field3, ostrel::FormVisibility("KvCheckCurve", 3));
    EXPECT_EQ(c.field4, ostrel::FormVisibility("KvCheckCurve", 4));
    EndCommand();
    // One undo takes the whole run back.
    ASSERT_EQ(0, cvxUndoRedo(1));
    EXPECT_NE(0, cvxEntExists(twin, -1));
    EXPECT_EQ(0, cvxEntIsBlanked(twin));
    EXPECT_TRUE(Points().empty());
  }
}

TEST_F(CheckCurveTest, PickedEdgesAreComparedAsCurvesAndStayWithTheirSolid) {
  // The four edges of a box's top face, with a free line drawn over one of them, or across
  // the face off its edges (no duplicate, an open chain of its own), or none.
  struct Case {
    const char* what;
    int action;
    svxPoint from, to;
    bool twin;
    std::vector<std::string> boxes;
  };
  const Case cases[] = {
      {"edges alone, blank", 0, {}, {}, false, {kClosed}},
      {"edges alone, erase", 1, {}, {}, false, {kClosed}},
      {"a line over an edge, blank", 0, {200, 0, 10}, {210, 0, 10}, true,
       {"[Vemra] Of 5 curves, 1 duplicate curves were blanked.", kClosed}},
      {"a line over an edge, erase", 1, {200, 0, 10}, {210, 0, 10}, true,
       {"[Vemra] Of 5 curves, 1 duplicate curves were erased.", kClosed}},
      {"a line on the face off its edges", 1, {200, 5, 10}, {206, 5, 10}, false, {kOpen}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // Removes the box of the previous case, because the next one stands in the same place and the
    // pick must hit its face.
    for (int s : PartShapes()) cvxPartErase(1, &s);
    const int box = Box({200, 0, 0}, {210, 10, 10});
    int n = 0;
    int* ids = nullptr;
    // The picked point is the middle of the top face, away from its edges.
    ASSERT_EQ(0, cvxPartInqFaceEdges(PickAt({205, 5, 10}, 43), &n, &ids));
    picked = Take(n, ids);
    ASSERT_EQ(4u, picked.size());
    // Rows without a line leave both points at zero, so equal x values mean that nothing is drawn.
    const bool drawn = c.from.x != c.to.x;
    const int line = drawn ? Line(c.from, c.to) : 0;
    // The line is picked last here, yet it is the one blanked or erased. Between an edge and a
    // free curve the edge stays, whatever the order of the picks.
    if (line) picked.push_back(line);
    ostrel::ClearLog();
    Run(0, c.action);
    EXPECT_EQ(0, cvxEntIsBlanked(box)) << "the solid stays shown";
    for (int e : IdList(picked.begin(), picked.begin() + 4)) EXPECT_NE(0, cvxEntExists(e, -1));
    if (c.twin) EXPECT_TRUE(c.action == 0 ? cvxEntIsBlanked(line) != 0 : cvxEntExists(line, -1) == 0);
    if (drawn && !c.twin) EXPECT_TRUE(cvxEntExists(line, -1) && !cvxEntIsBlanked(line));
    EXPECT_EQ(c.boxes, Boxes());
    EXPECT_EQ(drawn && !c.twin ? 2u : 0u, Points().size()) << "only the lone line's ends are open";
    // The marks are separate points that erasing the box would not remove, so they are cleared for
    // the count of the next case.
    for (int p : Points()) cvxPartErase(1, &p);
  }
}

TEST_F(CheckCurveTest, MarksTheOpenEndsOfThePolyline) {
  Run(0, 0);
  std::vector<svxPoint> at;
  for (int m : Points()) at.push_back(Where(m));
  ASSERT_EQ(2u, at.size());
  // The order in which the marks are made is not part of the check. Sorting by x puts the end at 0
  // before the one at 60.
  std::sort(at.begin(), at.end(), [](const svxPoint& p, const svxPoint& q) { return p.x < q.x; });
  ExpectPoint({0, 100, 0}, at[0], 1e-9);
  ExpectPoint({60, 120, 0}, at[1], 1e-9);
}

TEST_F(CheckCurveTest, RenamesTheHistoryInThePart) {
  Run(0, 0);
  EXPECT_FALSE(NameFree("CurveCheck1"));
  EXPECT_FALSE(LogHas("UiPlanMgr")) << "no round trip outside a plan";
  EXPECT_FALSE(LogHas("CdPartCAM"));
}

TEST_F(CheckCurveTest, InsideAPlanTheWorkLandsInThePartAndThePlanComesBack) {
  // Sets a known view and scale before the plan is entered, for the comparison after the run.
  cvxViewStd(VX_VIEW_TOP, 300.0);
  svxMatrix before;
  double scaleBefore = 0;
  cvxViewGet(&before, &scaleBefore);
  ostrel::SetActivePlan("Plan1");
  // The order checks below look for the first matching line, so older lines must not be in the
  // log.
  ostrel::ClearLog();
  Run(0, 0);

  EXPECT_EQ(2u, Points().size()) << "the marks were made in the plan's part";
  char root[500];
  ASSERT_EQ(0, cvxRootInqActive(root, sizeof root));
  int id = 0, type = 0;
  cvxRootId(root, &id, &type);
  EXPECT_EQ(VX_ROOT_PLAN, type) << "back in the plan";
  svxMatrix after;
  double scaleAfter = 0;
  cvxViewGet(&after, &scaleAfter);
  EXPECT_NEAR(scaleBefore, scaleAfter, 1e-9);
  for (int i = 0; i < 3; ++i)
    for (int j = 0; j < 4; ++j) EXPECT_NEAR(before.xx[i][j], after.xx[i][j], 1e-9) << i << "," << j;

  const std::vector<std::string> log = Log();
  // Gives the index of the first log line containing the text, or the size of the log when there
  // is none, which is larger than the index of any line found.
  auto first = [&](const std::string& text) {
    return std::find_if(log.begin(), log.end(), [&](const std::string& l) { return l.find(text) != std::string::npos; }) -
           log.begin();
  };
  EXPECT_LT(first("UiPlanMgr"), first("plan: opened the part of Plan1"));
  EXPECT_LT(first("plan: back in Plan1"), first("msgbox:")) << "the plan is back before the messages";
  EXPECT_EQ((std::vector<std::string>{kBlanked, kOpen}), Boxes());

  // Leaves the plan first, so that the probe of NameFree is made in the part whose history is in
  // question.
  ostrel::SetActivePlan("");
  EXPECT_TRUE(NameFree("CurveCheck1")) << "no renaming inside a plan";
}

TEST_F(CheckCurveTest, BadInputChangesNothing) {
  Run(0, 0, 0.0);
  EXPECT_EQ("The tolerance must be greater than 0.", MessageLine());
  // Asks for erasing with a negative tolerance. That twin still exists and is shown proves the
  // check comes before any change.
  Run(0, 1, -1.0);
  EXPECT_NE(0, cvxEntExists(twin, -1));
  EXPECT_EQ(0, cvxEntIsBlanked(twin));
  EXPECT_TRUE(Points().empty());
  EXPECT_TRUE(MessageBoxes().empty());

  // Nothing picked: nothing is shown.
  StartCommand("KvCheckCurve");
  EXPECT_EQ(0, Apply());
  EXPECT_TRUE(MessageBoxes().empty());

  // Entities that are no curves are neither duplicates nor chains.
  picked = {Box({200, 0, 0}, {210, 10, 10}), Point({300, 0, 0}), rectangle[0], rectangle[1], rectangle[2],
            rectangle[3]};
  Run(0, 0);
  EXPECT_EQ((std::vector<std::string>{kClosed}), Boxes());
  // The rectangle is closed and gives no marks, so the point drawn for the picks is the one found.
  EXPECT_EQ(1u, Points().size()) << "only the point picked";
}

TEST_F(CheckCurveTest, CountMessagesWithoutTwoCountsAreNoFormats) {
  std::ofstream(installDir / "Vemra" / "Vemra.msg", std::ios::binary)
      << "MSG 35\nE \"%s twins of %n\"\nMSG 37\nE \"closed\"\nMSG 11\nE \"n\"\n";
  // The plug-in is loaded anew so that it works with the message file just written.
  UnloadPlugin("KV_CurveUtil");
  LoadPlugin("KV_CurveUtil");
  Run(2, 0);
  // The text holds no two plain counts, so it is shown as it stands with the numbers 7 and 1
  // behind it. Message 11 supplies the n before the kind. The ending differs from kNote, so the
  // full boxes are compared here.
  EXPECT_EQ((std::vector<std::string>{"[Vemra] %s twins of %n 7 1 | n (kind 2, option 1) -> 1"}), MessageBoxes());
}

TEST(CountMessageTest, OnlyTwoPlainCountsAreAFormat) {
  // A doubled percent sign prints as one and does not count. One or three counts, a width, another
  // letter or a lone percent at the end make the text unfit, and the numbers are then appended.
  const struct {
    std::string text, shown;
  } cases[] = {
      {"%d of %d", "7 of 1"},
      {"%d%% and %d", "7% and 1"},
      {"%d", "%d 7 1"},
      {"%d %d %d", "%d %d %d 7 1"},
      {"%s %d", "%s %d 7 1"},
      {"%5d %d", "%5d %d 7 1"},
      {"no counts", "no counts 7 1"},
      {"%d %d %", "%d %d % 7 1"},
  };
  for (const auto& c : cases) EXPECT_EQ(c.shown, FormatCountMessage(c.text, 7, 1)) << c.text;
  // The result is held to 255 bytes, so the cut falls before the counts are reached.
  const std::string longText = std::string(300, 'a') + " %d %d";
  EXPECT_EQ(std::string(255, 'a'), FormatCountMessage(longText, 7, 1));
  // 85 Korean characters are 255 bytes; one more is cut whole, not in the middle.
  std::string korean;
  for (int i = 0; i < 86; ++i) korean += "가";
  EXPECT_EQ(korean.substr(0, 255), FormatCountMessage(korean + "%d %d", 7, 1));
  // The leading letter shifts the boundary: 1 + 85 * 3 is 256, one byte too many, so the 85th
  // character is dropped whole and 253 bytes remain.
  EXPECT_EQ("a" + korean.substr(0, 252), FormatCountMessage("a" + korean, 7, 1));
}

TEST_F(CheckCurveTest, SketchFormStartClosesItsFormOutsideAPlan) {
  StartCommand("KvLineCam");
  EXPECT_EQ("", ostrel::ActiveCommand()) << "closed at once";
  EXPECT_TRUE(LogHas("|FormEscape"));
  // The same command is started again with a plan active, so the plan is the one thing that
  // differs between the two outcomes.
  ostrel::SetActivePlan("Plan1");
  StartCommand("KvLineCam");
  EXPECT_EQ("KvLineCam", ostrel::ActiveCommand()) << "inside a plan the form stays";
}

}  // namespace
