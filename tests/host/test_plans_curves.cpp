// Machining plans that own the part, points projected onto datums and faces, line attributes of
// curves and highlights.
#include <cmath>
#include <cstring>
#include <string>

#include "model_helpers.h"
#include "ostrel/command.h"
#include "ostrel/geom.h"
#include "ostrel/modeling.h"

namespace {

// Drives the modelling calls that depend on which root is open, then point projection, line
// attributes and highlights. An active plan becomes the root and blocks geometry until the plan
// manager's event, followed by the pop command, opens the part; another command leads back to the
// plan. Projection is checked against a datum, a flat face and a cylinder wall. Line attributes
// are followed through a mixed list, undo and a save, and highlights through an erase.
const char kPlanManager[] = "[vxSendEvt,\"UiPlanMgr\",910,3,4,4]";

class PlanTest : public ModelTest {
 protected:
  void TearDown() override {
    ostrel::SetActivePlan("");
    ModelTest::TearDown();
  }
  // Gives -1 when no root is active and 0 when the active name has no id, so neither can pass for
  // a plan or a part.
  static int RootType() {
    char name[500];
    if (cvxRootInqActive(name, sizeof name) != 0) return -1;
    int id = 0, type = 0;
    cvxRootId(name, &id, &type);
    return id ? type : 0;
  }
  // A success leaves a real line in the part, so this probe changes the model it asks about.
  static bool CanMakeALine() {
    svxPoint a{0, 0, 0}, b{1, 0, 0};
    int id = 0;
    return cvxPartLine2pt(&a, &b, &id) == 0 && id != 0;
  }
};

TEST_F(PlanTest, ThePlanManagerOpensThePlansPartAndCdPartCAMGoesBack) {
  ostrel::SetActivePlan("Plan1");
  EXPECT_EQ(VX_ROOT_PLAN, RootType());
  EXPECT_FALSE(CanMakeALine()) << "geometry belongs in the plan's part, which is not open";

  // The pop is refused until the event has been sent, and the refusal must leave the plan as root.
  EXPECT_EQ(1, cvxCmdSend("~PmCompPop(5)")) << "without the plan manager's event first";
  EXPECT_EQ(VX_ROOT_PLAN, RootType());

  // The event allows one pop: the first opens the part, the second below returns 1.
  EXPECT_EQ(0, cvxCmdMacro(kPlanManager, 0));
  EXPECT_EQ(0, cvxCmdSend("~PmCompPop(5)"));
  EXPECT_EQ(VX_ROOT_PART, RootType());
  EXPECT_TRUE(CanMakeALine());
  EXPECT_EQ(1, cvxCmdSend("~PmCompPop(5)")) << "the part is open already, and the event was used";

  EXPECT_EQ(0, cvxCmdSend("$CdPartCAM"));
  EXPECT_EQ(VX_ROOT_PLAN, RootType());
  EXPECT_FALSE(CanMakeALine());
  EXPECT_EQ(1, cvxCmdSend("$CdPartCAM")) << "nothing to return from";

  // Clearing the plan while it is the root has to bring the part back, or later modelling calls
  // would stay refused.
  ostrel::SetActivePlan("");
  EXPECT_EQ(VX_ROOT_PART, RootType());
  EXPECT_TRUE(CanMakeALine());
  EXPECT_EQ(1, cvxCmdSend("$CdPartCAM")) << "no plan at all";
}

TEST_F(PlanTest, WhileThePlanIsActiveHostCommandsMakeNothing) {
  svxPoint a{0, 0, 0}, b{10, 0, 0}, c{10, 10, 0};
  int l1 = 0, l2 = 0;
  // The lines are made before the plan is activated, since afterwards the part takes no geometry.
  ASSERT_EQ(0, cvxPartLine2pt(&a, &b, &l1));
  ASSERT_EQ(0, cvxPartLine2pt(&b, &c, &l2));
  ostrel::SetActivePlan("Plan1");
  int h = 0;
  ASSERT_EQ(0, cvxDataInit("CdCvConcat", &h));
  svxData d;
  cvxDataZero(&d);
  d.isEntity = 1;
  // Field 1 is set once for each line, so the command gets both curves to join.
  for (int id : {l1, l2}) {
    d.idEntity = id;
    cvxDataSet(h, 1, &d);
  }
  EXPECT_NE(0, cvxCmdExec(h));
  EXPECT_NE(0, cvxEntExists(l1, -1)) << "a failed command leaves the part as it was";
  svxPoint p{0, 0, 0};
  int point = 0;
  EXPECT_NE(0, cvxPartPnt(&p, &point));
  // The plan is still active here; the reset alone has to drop it.
  ostrel::ResetSession(tmp.string());
  EXPECT_EQ(VX_ROOT_PART, RootType()) << "a new session has no plan";
}

using ProjectTest = ModelTest;

TEST_F(ProjectTest, PointsOntoDatumsAndBoundedFaces) {
  svxMatrix frame;
  cvxMatInit(&frame);
  // Row 2, column 3 holds the z part of the frame's origin.
  frame.xx[2][3] = 5;  // the plane z = 5
  int datum = 0;
  ASSERT_EQ(0, cvxPartDatum(&frame, &datum));
  int box = 0;
  ASSERT_EQ(0, ostrel::MakeBox({0, 0, 0}, {10, 10, 10}, &box));
  int top = 0;
  ASSERT_EQ(0, ostrel::PickNearest({5, 5, 10}, VX_CLASS_FACE, &top));
  int cylinder = 0;
  ASSERT_EQ(0, ostrel::MakeCylinder({50, 0, 0}, {0, 0, 1}, 5, 10, &cylinder));
  int side = 0;
  ASSERT_EQ(0, ostrel::PickNearest({55, 0, 5}, VX_CLASS_FACE, &side));

  // The foot is the expected projection. The cylinder's axis stands at x = 50 with radius 5, so
  // (60, 0, 3) lands on the wall at x = 55, while z = 30 lies beyond its height of 10. A datum has
  // no boundary, so x = 100 still projects onto it.
  const struct {
    const char* what;
    int target;
    svxPoint p;
    bool projects;
    svxPoint foot;
  } cases[] = {
      {"onto the datum", datum, {100, -3, 40}, true, {100, -3, 5}},
      {"onto the face from above", top, {3, 4, 50}, true, {3, 4, 10}},
      {"beside the face", top, {30, 4, 50}, false, {}},
      {"onto the cylinder from outside", side, {60, 0, 3}, true, {55, 0, 3}},
      {"above the cylinder's side", side, {60, 0, 30}, false, {}},
      {"onto a shape, which is no face", box, {3, 4, 50}, false, {}},
  };
  for (const auto& c : cases) {
    svxPoint out{-1, -1, -1};
    EXPECT_EQ(c.projects, cvxPntProject(&c.p, c.target, &out) == 0) << c.what;
    if (!c.projects) continue;
    EXPECT_NEAR(c.foot.x, out.x, 1e-7) << c.what;
    EXPECT_NEAR(c.foot.y, out.y, 1e-7) << c.what;
    EXPECT_NEAR(c.foot.z, out.z, 1e-7) << c.what;
  }
}

using LineAtTest = ModelTest;

TEST_F(LineAtTest, CurvesKeepTheirLineAttributes) {
  svxPoint a{0, 0, 0}, b{10, 0, 0}, c{10, 10, 0};
  int l1 = 0, l2 = 0;
  ASSERT_EQ(0, cvxPartLine2pt(&a, &b, &l1));
  ASSERT_EQ(0, cvxPartLine2pt(&b, &c, &l2));
  svxLineAt at;
  // Filling the record with 0x55 first proves that the getter writes every byte, not just the
  // fields it knows.
  std::memset(&at, 0x55, sizeof at);
  ASSERT_EQ(0, cvxEntLineAtGet(l1, &at));
  const svxLineAt zero{};
  EXPECT_EQ(0, std::memcmp(&zero, &at, sizeof at)) << "a solid outline until set";

  at.kind = 8;
  at.style = 3;
  at.width = 5;
  const int both[] = {l1, l2};
  ASSERT_EQ(0, cvxEntLineAtSet(&at, 2, both));
  svxLineAt back{};
  ASSERT_EQ(0, cvxEntLineAtGet(l2, &back));
  EXPECT_EQ(0, std::memcmp(&at, &back, sizeof at)) << "the record whole";

  int box = 0;
  ASSERT_EQ(0, ostrel::MakeBox({20, 0, 0}, {30, 10, 10}, &box));
  EXPECT_NE(0, cvxEntLineAtGet(box, &back));
  // The valid curve comes first, so a setter that worked through the list before checking it would
  // already have changed l1.
  const int mixed[] = {l1, box};
  svxLineAt other{};
  EXPECT_NE(0, cvxEntLineAtSet(&other, 2, mixed));
  ASSERT_EQ(0, cvxEntLineAtGet(l1, &back));
  EXPECT_EQ(3, back.style) << "a list with a non-curve changes nothing";

  const std::string path = (tmp / "lines.o7").string();
  ASSERT_EQ(0, ostrel::SavePart(path));
  // Undo runs backwards: the box was made after the attributes were set, so it goes first. Saving
  // adds no step of its own.
  ASSERT_EQ(0, cvxUndoRedo(1));  // the box
  ASSERT_EQ(0, cvxUndoRedo(1));  // the attributes
  ASSERT_EQ(0, cvxEntLineAtGet(l1, &back));
  EXPECT_EQ(0, back.style) << "one undo step";
  ASSERT_EQ(0, ostrel::OpenPart(path));
  ASSERT_EQ(0, cvxEntLineAtGet(l2, &back));
  EXPECT_EQ(0, std::memcmp(&at, &back, sizeof at)) << "saved with the part";
}

TEST_F(LineAtTest, HighlightsStayUntilTakenOff) {
  svxPoint a{0, 0, 0}, b{10, 0, 0};
  int l1 = 0, l2 = 0;
  ASSERT_EQ(0, cvxPartLine2pt(&a, &b, &l1));
  ASSERT_EQ(0, cvxPartLine2pt(&b, &a, &l2));
  EXPECT_EQ(0, cvxEntHighlight(l2));
  EXPECT_EQ(0, cvxEntHighlight(l1));
  // Highlighting l2 again succeeds but neither repeats it nor moves it, so the order stays l2, l1.
  EXPECT_EQ(0, cvxEntHighlight(l2));
  EXPECT_NE(0, cvxEntHighlight(9999));
  EXPECT_EQ((std::vector<int>{l2, l1}), ostrel::HighlightedEntities());
  cvxPartErase(1, &l1);
  EXPECT_EQ((std::vector<int>{l2}), ostrel::HighlightedEntities()) << "an erased entity is no longer shown";
  cvxEntUnhighlightAll();
  EXPECT_TRUE(ostrel::HighlightedEntities().empty());
}

}  // namespace
