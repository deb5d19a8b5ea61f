// The holder cone feature, what a preview drew as the echo keeps it for the display, and the
// direction a face pick carries.
#include <cmath>
#include <string>
#include <utility>
#include <vector>

#include "HostFixture.h"
#include "host_cmd.h"
#include "ostrel/modelctl.h"

namespace {

// Runs the cone command, nested echoes and face picks against the host and compares the outcome
// with values worked out by hand. The fixture loads its plug-in once the base set-up has run. The
// cone tests read the operation count first and then list what was made since, which must be
// nothing. What an echo drew is read back after its outermost end, because the entities themselves
// are gone by then.
class ConeTest : public HostFixture {
 protected:
  void SetUp() override {
    HostFixture::SetUp();
    LoadPlugin("KV_TestPlug");
  }
};

TEST_F(ConeTest, AFrustumStandsOnItsPointInsideAnEchoAndIsGoneAfterIt) {
  const int box = Box({0, 0, 0}, {10, 10, 10});
  const int count = cvxOpCount();
  cvxEchoStart();
  Cmd cone("FtAllCone");
  cone.Pnt(1, {5, 5, 10}).Num(2, 4).Num(4, 8).Num(3, 20);
  ASSERT_EQ(cone.Exec(), 0);
  cvxEchoEnd();
  int n = 0, *ids = nullptr;
  cvxEntNewList(count, VX_CLASS_ANY, &n, &ids);
  cvxMemFree(ids);
  EXPECT_EQ(n, 0) << "nothing stays";
  EXPECT_TRUE(cvxEntExists(box, VX_CLASS_SHAPE));
  const auto drawn = ostrel::LastEchoDrawing();
  ASSERT_EQ(drawn.size(), 1u);
  EXPECT_EQ(drawn[0].cls, VX_CLASS_SHAPE);
  EXPECT_EQ(drawn[0].name, "cone");
  // Bounds run as low and high of x, y, then z: the larger radius 8 about (5, 5) gives -3 to 13,
  // and height 20 from z = 10 gives 30.
  const double expected[6] = {-3, 13, -3, 13, 10, 30};
  for (int i = 0; i < 6; ++i) EXPECT_NEAR(drawn[0].box[i], expected[i], 1e-6) << "bound " << i;
}

TEST_F(ConeTest, AConeWithoutHeightOrRadiiIsRefused) {
  const int count = cvxOpCount();
  // In turn: no height, both radii zero, and one negative radius beside a valid one.
  const double cases[3][3] = {{4, 8, 0}, {0, 0, 5}, {-1, 2, 5}};
  for (const double* v : cases) {
    Cmd cone("FtAllCone");
    cone.Pnt(1, {0, 0, 0}).Num(2, v[0]).Num(4, v[1]).Num(3, v[2]);
    EXPECT_NE(cone.Exec(), 0) << v[0] << " " << v[1] << " " << v[2];
  }
  int n = 0, *ids = nullptr;
  cvxEntNewList(count, VX_CLASS_ANY, &n, &ids);
  cvxMemFree(ids);
  EXPECT_EQ(n, 0);
}

TEST_F(ConeTest, NestedEchoesListEverythingTheyDrew) {
  cvxEchoStart();
  int a = 0, b = 0;
  const svxPoint p{1, 2, 3}, q{4, 5, 6};
  cvxPartPnt(&p, &a);
  cvxEchoStart();
  cvxPartPnt(&q, &b);
  // The inner end must not close the list: the point from the outer echo and the one from the
  // inner are both expected, in the order they were made.
  cvxEchoEnd();
  cvxEchoEnd();
  const auto drawn = ostrel::LastEchoDrawing();
  ASSERT_EQ(drawn.size(), 2u);
  EXPECT_EQ(drawn[0].id, a);
  EXPECT_EQ(drawn[1].id, b);
  cvxEchoStart();
  cvxEchoEnd();
  EXPECT_TRUE(ostrel::LastEchoDrawing().empty()) << "a new preview starts empty";
}

TEST_F(ConeTest, AFacePickCarriesTheFacesOutwardNormal) {
  Box({0, 0, 0}, {10, 20, 30});
  StartCommand("KvTest");
  for (const auto& [at, n] : std::vector<std::pair<svxPoint, svxPoint>>{
           {{5, 0, 15}, {0, -1, 0}}, {{10, 10, 15}, {1, 0, 0}}, {{5, 10, 30}, {0, 0, 1}}}) {
    int face = 0;
    ASSERT_EQ(ostrel::PickNearest(at, VX_CLASS_FACE, &face), 0);
    std::string err;
    ASSERT_EQ(ostrel::AddFieldPick(2, face, &at, 0.0, &err), 0) << err;
    // Each pick is appended to field 2, so the newest value is the last one.
    const svxData d = ostrel::DataValues(ostrel::ActiveDataId(), 2).back();
    EXPECT_TRUE(d.isPickPnt && d.isDirection);
    EXPECT_NEAR(d.dir.x, n.x, 1e-9);
    EXPECT_NEAR(d.dir.y, n.y, 1e-9);
    EXPECT_NEAR(d.dir.z, n.z, 1e-9);
  }
  EXPECT_EQ(ostrel::DataValues(ostrel::ActiveDataId(), 2).size(), 3u) << "in pick order";
}

}  // namespace
