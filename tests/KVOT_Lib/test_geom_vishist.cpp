// Visibility, shapes by layer and history names on the host's part.
#include <string>

#include "VisHistory.h"
#include "test_geom_support.h"

// Exercises visibility, grouping by layer and the renaming of operations on the host's active
// part. New operation names are not read back: NameFree tries to give the name to a fresh box, and
// a refused rename shows that the name is taken. Each probe therefore adds an operation, and a
// successful one uses the name up, so the order of the probes matters. TearDown resets the active
// plan before the base fixture cleans up, even when a test stopped early.
class VisHistTest : public GeomTest {
 protected:
  void TearDown() override {
    ostrel::SetActivePlan("");
    GeomTest::TearDown();
  }
  // Relies on the host listing operations oldest first. Take copies the host's array and frees it;
  // an empty history gives 0.
  int NewestOp() {
    int n = 0;
    int* ops = nullptr;
    EXPECT_EQ(0, cvxPartHistList(0, &n, &ops));
    const IdList all = Take(n, ops);
    return all.empty() ? 0 : all.back();
  }
  // Whether the host would still accept name for an operation (a probe op is renamed).
  bool NameFree(const std::string& name) {
    // The box stands far from the tests' own geometry and becomes the newest operation, so the
    // rename hits the probe and not the operation under test.
    Box({500, 500, 500}, {501, 501, 501});
    return cvxPartHistRename(NewestOp(), name.c_str(), "") == 0;
  }
};

TEST_F(VisHistTest, NumbersTheNewestOperation) {
  Box({0, 0, 0}, {1, 1, 1});
  ASSERT_EQ(0, cvxPartHistRename(NewestOp(), "ElecBlock1", ""));
  Box({2, 0, 0}, {3, 1, 1});
  RenameLastHistory("ElecBlock");
  EXPECT_FALSE(NameFree("ElecBlock2")) << "1 was taken, so the newest became ElecBlock2";

  Box({4, 0, 0}, {5, 1, 1});
  RenameLastHistory("ElecBlock");
  // The refused probe for ElecBlock2 kept its own name, so the next free number is 3. The probe
  // for ElecBlock4 below succeeds and takes that name.
  EXPECT_FALSE(NameFree("ElecBlock3"));
  EXPECT_TRUE(NameFree("ElecBlock4"));

  // Korean texts pass as they are.
  Box({6, 0, 0}, {7, 1, 1});
  RenameLastHistory("언더컷 블록");
  EXPECT_FALSE(NameFree("언더컷 블록1"));
}

TEST_F(VisHistTest, LongTextsStayWithin31Characters) {
  const std::string text(40, 'X');
  Box({0, 0, 0}, {1, 1, 1});
  RenameLastHistory(text.c_str());
  Box({2, 0, 0}, {3, 1, 1});
  RenameLastHistory(text.c_str());
  // The text is cut to leave room for the number: 30 letters and one digit make 31. Cutting after
  // the number was added would drop the digit and give both operations the same name.
  EXPECT_FALSE(NameFree(std::string(30, 'X') + "1"));
  EXPECT_FALSE(NameFree(std::string(30, 'X') + "2")) << "distinct numbers, still 31 characters";
}

TEST_F(VisHistTest, NothingOutsideAPart) {
  Box({0, 0, 0}, {1, 1, 1});
  ostrel::SetActivePlan("Plan1");
  char root[500];
  ASSERT_EQ(0, cvxRootInqActive(root, sizeof root));
  int id = 0, type = 0;
  // Confirms that a plan really is the active root; without that, the missing rename below would
  // prove nothing.
  cvxRootId(root, &id, &type);
  EXPECT_EQ(VX_ROOT_PLAN, type);
  RenameLastHistory("ElecBlock");
  ostrel::SetActivePlan("");
  // The probe has to wait until the plan is left. Had the call inside the plan renamed the box,
  // ElecBlock1 would be taken by now.
  EXPECT_TRUE(NameFree("ElecBlock1")) << "no rename inside a machining plan";
  // An empty history is left alone.
  ostrel::NewPart();
  // There is no value to check here: the call only has to return with nothing to rename.
  RenameLastHistory("ElecBlock");
}

TEST_F(VisHistTest, VisibilityOfBlankedAndLayeredEntities) {
  const int shown = Box({0, 0, 0}, {1, 1, 1});
  const int blanked = Box({2, 0, 0}, {3, 1, 1});
  const int layered = Box({4, 0, 0}, {5, 1, 1});
  const int hidden = Box({6, 0, 0}, {7, 1, 1});
  ASSERT_EQ(0, cvxEntBlank(0, 1, &blanked));
  ASSERT_EQ(0, cvxLayerAdd("Fixed"));
  ASSERT_EQ(0, cvxLayerAssign("Fixed", 1, &layered));
  ASSERT_EQ(0, cvxLayerStateSet("Fixed", 1, 1));  // shown, but its second state set
  ASSERT_EQ(0, cvxLayerAdd("Off"));
  ASSERT_EQ(0, cvxLayerAssign("Off", 1, &hidden));
  ASSERT_EQ(0, cvxLayerStateSet("Off", 0, -1));
  EXPECT_TRUE(IsEntVisible(shown));
  EXPECT_FALSE(IsEntVisible(blanked));
  EXPECT_FALSE(IsEntVisible(layered));
  EXPECT_FALSE(IsEntVisible(hidden));
  EXPECT_FALSE(IsEntVisible(0));

  int n = 0;
  HostIdArray ids = nullptr;
  // This is looser than IsEntVisible, which said no to layered and hidden as well: with true, the
  // list loses only the blanked box.
  EXPECT_EQ(0, GetVisibleShapes(&n, &ids, true));
  EXPECT_EQ((IdList{shown, layered, hidden}), Take(n, ids)) << "only blanking filters here";
  EXPECT_EQ(0, GetVisibleShapes(&n, &ids, false));
  EXPECT_EQ((IdList{shown, blanked, layered, hidden}), Take(n, ids));
}

TEST_F(VisHistTest, ShapesGroupedByLayer) {
  // The layers are added in another order than they are filled: "7" is added last but gets the
  // first assigned box. The expected names thus tell layer-list order from order of use.
  ASSERT_EQ(0, cvxLayerAdd("도면1"));
  ASSERT_EQ(0, cvxLayerAdd("Blank"));
  ASSERT_EQ(0, cvxLayerAdd("Empty"));
  ASSERT_EQ(0, cvxLayerAdd("7"));
  const int a = Box({0, 0, 0}, {1, 1, 1});
  const int b = Box({2, 0, 0}, {3, 1, 1});
  const int c = Box({4, 0, 0}, {5, 1, 1});
  const int d = Box({6, 0, 0}, {7, 1, 1});
  const int e = Box({8, 0, 0}, {9, 1, 1});
  const int line = Line({0, 5, 0}, {1, 5, 0});
  cvxLayerAssign("7", 1, &b);
  cvxLayerAssign("도면1", 1, &c);
  cvxLayerAssign("7", 1, &d);
  cvxLayerAssign("Blank", 1, &e);
  // A line is not a shape, so the layer "Empty" stays out of both results although it holds an
  // entity.
  cvxLayerAssign("Empty", 1, &line);
  cvxEntBlank(0, 1, &e);

  // Both outputs start with leftovers, which must be replaced and not appended to.
  std::vector<std::string> names{"stale"};
  std::vector<IdList> groups{{99}};
  GroupShapesByLayer(true, &names, &groups);
  EXPECT_EQ((std::vector<std::string>{"0", "도면1", "7"}), names) << "layer-list order, layers with shapes";
  EXPECT_EQ((std::vector<IdList>{{a}, {c}, {b, d}}), groups);

  GroupShapesByLayer(false, &names, &groups);
  EXPECT_EQ((std::vector<std::string>{"0", "도면1", "Blank", "7"}), names);
  EXPECT_EQ((std::vector<IdList>{{a}, {c}, {e}, {b, d}}), groups);

  GroupShapesByLayer(true, &names, nullptr);
  EXPECT_EQ(3u, names.size());

  // With no shapes left the old names and groups must still be cleared; returning early would
  // leave those of the previous part.
  ostrel::NewPart();
  GroupShapesByLayer(false, &names, &groups);
  EXPECT_TRUE(names.empty());
  EXPECT_TRUE(groups.empty());
}
