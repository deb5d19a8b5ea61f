// Operations of a machining plan: listed for the active plan only, attributes by number, one
// undo for a write, refused without a plan.
#include "HostFixture.h"
#include "ostrel/geom.h"

namespace {

// Checks that a plan lists its own operations only, that attributes are read and written by
// number, and that one undo reverts one write. Ops() and Attr() turn the C calls into values the
// tests can compare. The active plan outlives a test body, so TearDown clears it before the base
// fixture is taken down.
class PlanOpsTest : public HostFixture {
 protected:
  void TearDown() override {
    ostrel::SetActivePlan("");
    HostFixture::TearDown();
  }
  static std::vector<int> Ops() {
    int n = 0, *ops = nullptr;
    // A refused call leaves n at 0 and ops null, which gives an empty vector.
    cvxCmInqAl(0, &n, &ops);
    std::vector<int> out(ops, ops + n);
    cvxMemFree(ops);
    return out;
  }
  static std::string Attr(int op, int number) {
    // The junk shows that the host clears the buffer even for an unknown operation or an unset
    // attribute.
    char text[256] = "junk";
    cvxCmOpGetAttr2(op, number, 2, 0, text);
    return text;
  }
};

TEST_F(PlanOpsTest, OperationsBelongToTheirPlan) {
  int id = 0;
  EXPECT_NE(0, ostrel::AddPlanOperation("Rough", "", &id));
  EXPECT_EQ(0, id);
  EXPECT_NE(0, cvxCmInqAl(0, nullptr, nullptr));
  ostrel::SetActivePlan("P1");
  int a = 0, b = 0;
  ASSERT_EQ(0, ostrel::AddPlanOperation("Rough", "first", &a));
  ostrel::SetActivePlan("P2");
  ASSERT_EQ(0, ostrel::AddPlanOperation("Drill", "second", &b));
  EXPECT_EQ(std::vector<int>{b}, Ops());
  ostrel::SetActivePlan("P1");
  EXPECT_EQ(std::vector<int>{a}, Ops());
  EXPECT_EQ("Rough", Attr(a, 2));
  EXPECT_EQ("first", Attr(a, 10000));
  EXPECT_EQ("", Attr(a, 14103));
  EXPECT_EQ("", Attr(a + 100, 2));
}

TEST_F(PlanOpsTest, AWrittenAttributeReadsBackAndOneUndoTakesItBack) {
  ostrel::SetActivePlan("P1");
  int op = 0;
  ASSERT_EQ(0, ostrel::AddPlanOperation("Rough", "", &op));
  ASSERT_EQ(0, cvxCmOpSetAttr2(op, 14103, 2, "12.50"));
  EXPECT_EQ("12.50", Attr(op, 14103));
  ASSERT_EQ(0, cvxCmOpSetAttr2(op, 14103, 2, "3.00"));
  EXPECT_EQ("3.00", Attr(op, 14103));
  // Takes back the write of 3.00 alone; 12.50 came from an earlier step.
  ASSERT_EQ(0, cvxUndoRedo(1));
  EXPECT_EQ("12.50", Attr(op, 14103));
  EXPECT_NE(0, cvxCmOpSetAttr2(op + 1, 14103, 2, "1"));
  EXPECT_NE(0, cvxCmOpSetAttr2(op, 14103, 1, "1"));
  EXPECT_NE(0, cvxCmOpSetAttr2(op, 14103, 2, nullptr));
}

}  // namespace
