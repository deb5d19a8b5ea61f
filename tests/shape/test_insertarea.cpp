// The insert area check: the box below tall geometry with its low end on a whole unit, the
// height dimension on its front, the unrounded preview and the cases that make nothing.
#include "ostrel/commandctl.h"
#include "ostrel/hostctl.h"
#include "test_shape_support.h"

namespace {

// Each test starts with one rib measuring 20 by 4 by 16.8, KvChkInsertArea running and the rib
// picked into field 1.
class InsertAreaTest : public ShapePluginTest {
 protected:
  void SetUp() override {
    ShapePluginTest::SetUp();
    rib = Box({10, 5, 3.2}, {30, 9, 20});
    StartCommand("KvChkInsertArea");
    PickIdsInto(1, {rib});
  }
  static int Dims() {
    int n = 0;
    svxDimName* names = nullptr;
    cvxPartInqDims(&n, &names);
    cvxMemFree(names);
    return n;
  }
  int rib = 0;
};

// One run of the command. want is read when made is true and lists low then high for X, Y and Z;
// dims is the growth in the dimension count, not the total.
struct InsertCase {
  const char* what;
  int dir, check;
  double allow;
  bool made;
  svxBndBox want;
  int dims;
};

TEST_F(InsertAreaTest, BoxReachesTheOffsetDownOnAWholeUnit) {
  const std::vector<InsertCase> cases = {
      {"Z, offset", 0, 1, 12, true, {10, 30, 5, 9, -11, 20}, 1},
      {"Z, no offset", 0, 0, 12, true, {10, 30, 5, 9, 2, 20}, 1},
      {"Z, extent 16.8 not above 16.8", 0, 1, 16.8, false, {}, 0},
      {"X, offset", 1, 1, 12, true, {-5, 30, 5, 9, 3.2, 20}, 0},
      {"Y, extent 4 not above 12", 2, 1, 12, false, {}, 0},
      {"no such axis", 3, 1, 0, false, {}, 0},
  };
  for (const InsertCase& c : cases) {
    SCOPED_TRACE(c.what);
    Var<int>("VgKvInsertDir") = c.dir;
    Var<int>("VgKvInsertCheck") = c.check;
    Var<double>("VgKvInsertAllow") = c.allow;
    // Each case picks the rib afresh. The counts are taken just before Apply because nothing here
    // removes what earlier cases made, so results are judged by their difference.
    PickIdsInto(1, {rib});
    const int dims = Dims();
    const size_t before = Shapes().size();
    Apply();
    std::vector<int> shapes = Shapes();
    if (!c.made) {
      EXPECT_EQ(shapes.size(), before);
      EXPECT_EQ(Dims(), dims);
      continue;
    }
    ASSERT_EQ(shapes.size(), before + 1);
    ExpectBox(BoxOf(shapes.back()), c.want);
    EXPECT_EQ(Dims() - dims, c.dims) << "a dimension without its inputs makes nothing";
  }
}

TEST_F(InsertAreaTest, HeightDimensionStandsBesideTheFrontFace) {
  Apply();
  int n = 0;
  svxDimName* names = nullptr;
  ASSERT_EQ(cvxPartInqDims(&n, &names), 0);
  ASSERT_EQ(n, 1);
  cvxMemFree(names);
  int count = 0;
  int* dims = nullptr;
  cvxEntNewList(0, VX_CLASS_PMI, &count, &dims);
  const std::vector<int> all = Take(count, dims);
  ASSERT_EQ(all.size(), 1u);
  // The text is the box height from the offset case, 20 - (-11) = 31, not the rib's own 16.8.
  EXPECT_EQ(ostrel::AnnotationText(all[0]), "31.00");
}

TEST_F(InsertAreaTest, PreviewLeavesNothing) {
  Var<int>("VgKvInsertCheck") = 0;
  ostrel::BeginPreview();
  // The function is called directly between the two preview calls, so the one shape left
  // afterwards is the rib from SetUp.
  Fn<int (*)(int)>("KvChkInsertAreaEO")(ostrel::ActiveDataId());
  ostrel::EndPreview();
  EXPECT_EQ(Shapes().size(), 1u);
}

}  // namespace
