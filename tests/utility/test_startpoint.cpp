// Start points of machining operations: the plan's operations listed at form start, the
// distance and angle about Z written on every operation of the chosen name, outside a plan
// the form closing, and the attributes kept with the part.
#include "utility_support.h"

namespace {

constexpr char kForm[] = "KvChangeStPt";

class StartPointTest : public UtilityTest {
 protected:
  void SetUp() override {
    UtilityTest::SetUp();
    ostrel::SetActivePlan("Plan1");
    ASSERT_EQ(0, ostrel::AddPlanOperation("Rough1", "roughing 10", &rough1));
    ASSERT_EQ(0, ostrel::AddPlanOperation("Finish1", "finishing", &finish));
    ASSERT_EQ(0, ostrel::AddPlanOperation("Rough1", "pocket", &rough2));
  }
  void TearDown() override {
    ostrel::SetActivePlan("");
    UtilityTest::TearDown();
  }
  static std::string Attr(int op, int number) {
    char text[256] = {};
    cvxCmOpGetAttr2(op, number, 2, 0, text);
    return text;
  }
  // One apply with the list entry chosen and the three inputs given.
  void Apply(int entry, const svxPoint& start, const svxPoint& dir, const svxPoint& second) {
    StartCommand(kForm);
    Select(1, entry);
    PointInto(2, start);
    ASSERT_EQ(0, ostrel::SetFieldDirection(3, dir));
    PointInto(4, second);
    EXPECT_EQ(0, HostFixture::Apply());
  }
  int rough1 = 0, finish = 0, rough2 = 0;
};

TEST_F(StartPointTest, FormStartListsTheOperationsAndTheirNotes) {
  StartCommand(kForm);
  char text[256] = {};
  std::vector<std::string> items;
  for (int i = 1; cvxItemGet(kForm, 1, i, text) == 0 && text[0]; ++i) items.push_back(text);
  EXPECT_EQ((std::vector<std::string>{"Rough1", "Finish1", "Rough1"}), items);
  const std::vector<std::string> shown = Messages();
  ASSERT_GE(shown.size(), 3u);
  EXPECT_EQ((std::vector<std::string>{"0번째 : roughing 10", "1번째 : finishing", "2번째 : pocket"}),
            std::vector<std::string>(shown.end() - 3, shown.end()));
  // A second start lists them once again, not twice.
  EndCommand();
  StartCommand(kForm);
  int n = 0;
  while (cvxItemGet(kForm, 1, n + 1, text) == 0 && text[0]) ++n;
  EXPECT_EQ(3, n);
  EndCommand();
}

TEST_F(StartPointTest, EveryOperationOfTheChosenNameGetsTheStartPoint) {
  Apply(1, {12.5, 0, 30}, {1, 0, 0}, {0, 0, 30});
  for (int op : {rough1, rough2}) {
    EXPECT_EQ("1", Attr(op, 14400));
    EXPECT_EQ("1", Attr(op, 14102));
    EXPECT_EQ("12.50", Attr(op, 14103));
    EXPECT_EQ("0.00", Attr(op, 14104));
  }
  EXPECT_EQ("", Attr(finish, 14103));
  EXPECT_EQ("Rough1", Attr(rough1, 2));
  // The command starts itself again for the next operation.
  EXPECT_EQ(kForm, ostrel::ActiveCommand());
  EndCommand();
}

TEST_F(StartPointTest, OneApplyIsOneUndoStepForEveryOperationItWrote) {
  Apply(1, {12.5, 0, 30}, {1, 0, 0}, {0, 0, 30});
  EndCommand();
  const int steps = cvxUndoStepCount();
  int histBefore = 0, *hist = nullptr;
  cvxPartHistList(0, &histBefore, &hist);
  cvxMemFree(hist);
  Apply(1, {0, 20, 30}, {1, 0, 0}, {0, 0, 30});
  EndCommand();
  EXPECT_EQ(steps + 1, cvxUndoStepCount());
  int histAfter = 0;
  cvxPartHistList(0, &histAfter, &hist);
  cvxMemFree(hist);
  EXPECT_EQ(histBefore, histAfter) << "values on operations are no history operation";
  ASSERT_EQ(0, cvxUndoRedo(1));
  for (int op : {rough1, rough2}) {
    EXPECT_EQ("12.50", Attr(op, 14103)) << "the first apply's distance";
    EXPECT_EQ("0.00", Attr(op, 14104)) << "with its own angle";
  }
  ASSERT_EQ(0, cvxUndoRedo(1));
  for (int op : {rough1, rough2})
    for (int attr : {14400, 14102, 14103, 14104}) EXPECT_EQ("", Attr(op, attr)) << op << " " << attr;
}

struct Angle {
  svxPoint start;
  svxPoint second;
  svxPoint dir;
  const char* angle;
};

class StartAngleTest : public StartPointTest, public ::testing::WithParamInterface<Angle> {};

// The angle is that of the start point seen from the second point, counter-clockwise about +Z
// from the reference direction.
TEST_P(StartAngleTest, TheAngleRunsAboutZFromTheReference) {
  Apply(2, GetParam().start, GetParam().dir, GetParam().second);
  EXPECT_EQ(GetParam().angle, Attr(finish, 14104));
  EndCommand();
}

INSTANTIATE_TEST_SUITE_P(Angles, StartAngleTest,
                         ::testing::Values(Angle{{10, 0, 0}, {0, 0, 0}, {1, 0, 0}, "0.00"},
                                           Angle{{5, 15, 0}, {5, 5, 0}, {1, 0, 0}, "90.00"},
                                           Angle{{5, -5, 0}, {5, 5, 0}, {1, 0, 0}, "270.00"},
                                           Angle{{0, 0, 0}, {10, 0, 0}, {0, 1, 0}, "90.00"},
                                           Angle{{-1, -1, 0}, {0, 0, 0}, {1, 0, 0}, "225.00"}));

TEST_F(StartPointTest, OutsideAPlanTheFormClosesAtOnce) {
  ostrel::SetActivePlan("");
  StartCommand(kForm);
  EXPECT_EQ("Not CamPlan.", MessageLine());
  EXPECT_EQ("", ostrel::ActiveCommand());
}

TEST_F(StartPointTest, AFailedReadWritesNothingAndRestarts) {
  StartCommand(kForm);
  Select(1, 1);
  PointInto(2, {1, 2, 3});
  EXPECT_EQ(0, HostFixture::Apply());
  EXPECT_EQ("", Attr(rough1, 14103));
  EXPECT_EQ(kForm, ostrel::ActiveCommand());
  EndCommand();
}

TEST_F(StartPointTest, TheAttributesAreKeptWithThePart) {
  Apply(2, {0, 20, 0}, {1, 0, 0}, {0, 0, 0});
  EndCommand();
  const std::string path = (tmp / "plan.o7").string();
  ostrel::SetActivePlan("");
  ASSERT_EQ(0, ostrel::SavePart(path));
  ostrel::NewPart("other");
  ostrel::SetActivePlan("Plan1");
  int n = 0, *ops = nullptr;
  cvxCmInqAl(0, &n, &ops);
  cvxMemFree(ops);
  EXPECT_EQ(0, n);
  ASSERT_EQ(0, ostrel::OpenPart(path));
  ostrel::SetActivePlan("Plan1");
  cvxCmInqAl(0, &n, &ops);
  ASSERT_EQ(3, n);
  EXPECT_EQ("Finish1", Attr(ops[1], 2));
  EXPECT_EQ("20.00", Attr(ops[1], 14103));
  EXPECT_EQ("90.00", Attr(ops[1], 14104));
  EXPECT_EQ("pocket", Attr(ops[2], 10000));
  cvxMemFree(ops);
  // A plan of another name has none of them.
  ostrel::SetActivePlan("Plan2");
  cvxCmInqAl(0, &n, &ops);
  cvxMemFree(ops);
  EXPECT_EQ(0, n);
}

}  // namespace
