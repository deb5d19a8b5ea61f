// Taking curves away from the 2D-to-3D curve pick: the sub-curve form above the conversion
// form, what it shows while it is open, its balloons, and the arc pick started from it.
#include <algorithm>

#include "curve_support.h"
#include "ostrel/form.h"

namespace {

const char kConv[] = "Kv2DTo3D";
const char kSub[] = "Kv2DTo3DSubCrvs";
const char kArc[] = "Kv2DTo3DAddArc";

IdList Shown(const IdList& ids) {
  IdList out;
  for (int id : ids)
    if (!cvxEntIsBlanked(id)) out.push_back(id);
  return out;
}

int CallsOf(const std::vector<std::string>& log, const std::string& call) {
  return int(std::count(log.begin(), log.end(), "call: " + call));
}

class SubCrvsTest : public CurvePluginTest {
 protected:
  // The conversion form in its manual mode with the curves picked into field 30, then its
  // sub-curve button: the sub-curve form opens above it.
  void OpenOn(const IdList& picked) {
    StartCommand(kConv);
    conv = ostrel::ActiveDataId();
    PickIdsInto(30, picked);
    Preview();
    Callback(10);
    ASSERT_EQ((std::vector<std::string>{kConv, kSub}), ostrel::ActiveCommands());
    sub = ostrel::ActiveDataId();
    EXPECT_TRUE(FieldIds(conv, 30).empty()) << "the pick went over to the sub-curve form";
  }
  // What the conversion's own preview puts into field 30 now, run from outside.
  IdList ConversionPreview() {
    ostrel::CallFunction("Kv2DTo3DEO", conv);
    return FieldIds(conv, 30);
  }

  int conv = 0, sub = 0;
};

TEST_F(SubCrvsTest, ApplyTakesThePickAwayInTheConversionsOrder) {
  const int a = Line({0, 0, 0}, {10, 0, 0});
  const int b = Line({10, 0, 0}, {10, 10, 0});
  const int c = Line({10, 10, 0}, {0, 10, 0});
  const int d = Line({0, 10, 0}, {0, 0, 0});
  const int e = Circle({5, 5, 0}, 2);
  OpenOn({d, a, e, c, b});
  EXPECT_TRUE(ConversionPreview().empty()) << "field 30 waits while the sub-curve form runs";

  PickIdsInto(1, {c, e});
  EXPECT_EQ(0, Apply());
  EXPECT_EQ((IdList{d, a, b}), ConversionPreview()) << "reduced in the order of the conversion's pick";

  ostrel::ClearLog();
  EndCommand();
  EXPECT_EQ(kConv, ostrel::ActiveCommand());
  EXPECT_EQ(1, CallsOf(Log(), "Kv2DTo3DEO(" + std::to_string(conv) + ")")) << "the parent's preview ran again";
  EXPECT_EQ((IdList{d, a, b}), FieldIds(conv, 30));
}

TEST_F(SubCrvsTest, LeavingWithoutApplyGivesThePickBackWhole) {
  const IdList square = Square(0, 0, 10, 10);
  OpenOn(square);
  PickIdsInto(1, {square[1]});
  EndCommand();
  EXPECT_EQ(kConv, ostrel::ActiveCommand());
  EXPECT_EQ(square, FieldIds(conv, 30));
}

TEST_F(SubCrvsTest, AnUnreadablePickTakesNothingAway) {
  const IdList square = Square(0, 0, 10, 10);
  OpenOn(square);
  EXPECT_EQ(0, Apply());
  EndCommand();
  EXPECT_EQ(square, FieldIds(conv, 30));
}

TEST_F(SubCrvsTest, ShowsThePickOrAllAndPutsTheUsersBlankingBack) {
  struct Case {
    const char* what;
    int showIdx;
    bool apply;
  };
  const std::vector<Case> cases = {
      {"only the pick, applied", 0, true},
      {"only the pick, left", 0, false},
      {"all curves, applied", 1, true},
      {"all curves, left", 1, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const IdList all = PartCurves();
    if (!all.empty()) cvxPartErase(int(all.size()), all.data());
    const IdList square = Square(0, 0, 10, 10);
    const int other = Circle({30, 0, 0}, 3);
    const int hidden = Circle({50, 0, 0}, 3);        // the user hid it before
    const int hiddenPicked = Line({0, 0, 0}, {0, -5, 0});  // hidden, yet in the pick
    cvxEntBlank(0, 1, &hidden);
    cvxEntBlank(0, 1, &hiddenPicked);
    IdList picked = square;
    picked.push_back(hiddenPicked);

    // The choice left from the form's last run: the form reads it as it opens.
    Var<int32_t>("VgKvSubCrvShowIdx") = c.showIdx;
    OpenOn(picked);
    const IdList everything{square[0], square[1], square[2], square[3], other, hidden, hiddenPicked};
    if (c.showIdx == 0)
      EXPECT_EQ(picked, Shown(everything));
    else
      EXPECT_EQ(everything, Shown(everything));
    EXPECT_EQ(0, ostrel::FormVisibility(kSub, 4));
    EXPECT_EQ(0, ostrel::FormVisibility(kSub, 5));

    if (c.apply) EXPECT_EQ(0, Apply());
    EndCommand();
    IdList want = square;
    want.push_back(other);
    EXPECT_EQ(want, Shown(everything)) << "what the user hid stays hidden";
  }
}

TEST_F(SubCrvsTest, AnEmptyPickBlanksEveryCurveUntilTheFormEnds) {
  const IdList square = Square(0, 0, 10, 10);
  Var<int32_t>("VgKvSubCrvShowIdx") = 0;  // left from the form's last run: read as it opens
  OpenOn({});
  EXPECT_TRUE(Shown(PartCurves()).empty());
  // The show option switched in the form shows everything at once.
  Select(6, 2);
  Callback(6);
  EXPECT_EQ(square, Shown(square));
  Select(6, 1);
  Callback(6);
  EXPECT_TRUE(Shown(PartCurves()).empty());
  EndCommand();
  EXPECT_EQ(square, Shown(square));
}

TEST_F(SubCrvsTest, ClearButtonEmptiesThePickAndTheColourButtonOpensItsForm) {
  const IdList square = Square(0, 0, 10, 10);
  OpenOn(square);
  PickIdsInto(1, {square[0], square[2]});
  Callback(2);
  EXPECT_TRUE(FieldIds(sub, 1).empty());
  EXPECT_EQ(0, cvxFormState("Kv2DTo3DColor"));
  Callback(7);
  EXPECT_EQ(2, cvxFormState("Kv2DTo3DColor"));
  EXPECT_EQ(kSub, ostrel::ActiveCommand()) << "the colour form opens beside it";
}

TEST_F(SubCrvsTest, ArcButtonStartsTheArcPickAboveTheSubCurveForm) {
  const IdList square = Square(0, 0, 10, 10);
  const int hole = Circle({5, 5, 0}, 1);
  OpenOn({square[0], square[1], square[2], square[3], hole});
  PickIdsInto(1, {square[3]});
  Callback(3);
  EXPECT_EQ((std::vector<std::string>{kConv, kSub, kArc}), ostrel::ActiveCommands());
  EXPECT_TRUE(ConversionPreview().empty()) << "the arc pick keeps field 30 waiting too";
  // While it runs the form below leaves its pick alone.
  ostrel::CallFunction("Kv2DTo3DSubCrvsEO", sub);
  EXPECT_EQ((IdList{square[3]}), FieldIds(sub, 1));
}

TEST_F(SubCrvsTest, AnArcPickLeftUnappliedLeavesNothingForTheNextForm) {
  const IdList square = Square(0, 0, 10, 10);
  OpenOn(square);
  PickIdsInto(1, {square[0], square[1]});
  Callback(3);
  EndCommand();  // the arc pick, left
  EndCommand();  // the sub-curve form, left
  ASSERT_EQ(square, FieldIds(conv, 30));
  Callback(10);
  ASSERT_EQ(kSub, ostrel::ActiveCommand());
  Preview();
  EXPECT_TRUE(FieldIds(ostrel::ActiveDataId(), 1).empty());
}

// The two levels of nesting as the host runs them: each end returns to the form below,
// whose preview runs again.
TEST_F(SubCrvsTest, EachEndReturnsToTheFormBelowAndRedrawsIt) {
  const IdList square = Square(0, 0, 10, 10);
  OpenOn(square);
  Callback(3);
  ASSERT_EQ(kArc, ostrel::ActiveCommand());

  ostrel::ClearLog();
  EndCommand();
  EXPECT_EQ((std::vector<std::string>{kConv, kSub}), ostrel::ActiveCommands());
  EXPECT_EQ(1, CallsOf(Log(), "Kv2DTo3DSubCrvsEO(" + std::to_string(sub) + ")"));
  EXPECT_EQ(0, CallsOf(Log(), "Kv2DTo3DEO(" + std::to_string(conv) + ")"));

  // Started again from its own form, the arc pick takes its old place: no second instance.
  Callback(3);
  EXPECT_EQ((std::vector<std::string>{kConv, kSub, kArc}), ostrel::ActiveCommands());
  EXPECT_EQ(0, ostrel::SendCommand("!Kv2DTo3DAddArc"));
  EXPECT_EQ((std::vector<std::string>{kConv, kSub, kArc}), ostrel::ActiveCommands());
  // The sub-curve form started again ends the arc pick above it too.
  EXPECT_EQ(0, ostrel::SendCommand("!Kv2DTo3DSubCrvs"));
  EXPECT_EQ((std::vector<std::string>{kConv, kSub}), ostrel::ActiveCommands());

  ostrel::ClearLog();
  EndCommand();
  EXPECT_EQ((std::vector<std::string>{kConv}), ostrel::ActiveCommands());
  EXPECT_EQ(1, CallsOf(Log(), "Kv2DTo3DEO(" + std::to_string(conv) + ")"));
  EXPECT_EQ(square, FieldIds(conv, 30));
}

// The arc pick started from the sub-curve form takes its sizes among the curves that form
// shows; applied, its arcs join that form's pick, and the form's echo labels each size.
TEST_F(SubCrvsTest, ArcPickRoundTripJoinsThePickAndLabelsTheSizes) {
  const IdList square = Square(0, 0, 40, 40);
  const int hole1 = Circle({10, 10, 0}, 5);
  const int hole2 = Circle({30, 10, 0}, 5);
  const int pin = Circle({20, 30, 0}, 2);
  const int elsewhere = Circle({80, 0, 0}, 5);  // not in the conversion's pick: not shown
  Var<int32_t>("VgKvSubCrvShowIdx") = 0;  // left from the form's last run: read as it opens
  OpenOn({square[0], square[1], square[2], square[3], hole1, hole2, pin});
  PickIdsInto(1, {square[0]});
  Callback(3);
  ASSERT_EQ((std::vector<std::string>{kConv, kSub, kArc}), ostrel::ActiveCommands());
  const int arc = ostrel::ActiveDataId();
  ASSERT_EQ(0, ostrel::AddFieldPick(1, hole1, nullptr, 0.0));
  Preview();
  EXPECT_EQ((IdList{hole1, hole2}), FieldIds(arc, 1));
  EXPECT_EQ(0, Apply());

  const int count = cvxOpCount();
  EndCommand();
  EXPECT_EQ((std::vector<std::string>{kConv, kSub}), ostrel::ActiveCommands());
  EXPECT_EQ((IdList{hole1, hole2, square[0]}), FieldIds(sub, 1)) << "the union came back into field 1";
  std::vector<std::string> balloons;
  for (const ostrel::EchoEntity& e : ostrel::LastEchoDrawing())
    if (e.cls == VX_CLASS_BALLOON) balloons.push_back(e.text);
  EXPECT_EQ((std::vector<std::string>{"D:10x2"}), balloons);
  int n = 0;
  int* made = nullptr;
  cvxEntNewList(count, VX_CLASS_ANY, &n, &made);
  cvxMemFree(made);
  EXPECT_EQ(0, n) << "the balloons leave nothing in the part";
  EXPECT_TRUE(ConversionPreview().empty()) << "field 30 still waits for the sub-curve form";

  EXPECT_EQ(0, Apply());
  EndCommand();
  EXPECT_EQ((IdList{square[1], square[2], square[3], pin}), FieldIds(conv, 30));
  EXPECT_EQ((IdList{elsewhere}), Shown({elsewhere})) << "shown again";
}

}  // namespace
