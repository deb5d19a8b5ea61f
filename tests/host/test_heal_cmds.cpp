// "CdHealTtAll": the listed shapes healed in place within the tolerance, sound shapes left as
// they are, and the heal check form that the caller's macro closes.
#include "HostFixture.h"
#include "ModelQueries.h"
#include "host_cmd.h"

namespace {

// Builds and runs one heal command per call, so that a test varies the shapes, the tolerance or
// the angle and compares the returned code with 0.
class HealCmds : public HostFixture {
 protected:
  static int Heal(const std::vector<int>& shapes, double tol, double angle) {
    Cmd c("CdHealTtAll");
    c.Ents(7, shapes);
    for (int f : {4, 5, 6, 10}) c.Num(f, 0.0);
    c.Num(11, 1.0).Num(1, tol).Num(2, angle);
    return c.Exec();
  }
};

TEST_F(HealCmds, SoundShapesKeepTheirIdsAndTheCheckFormClosesByItsMacro) {
  const int a = Box({0, 0, 0}, {10, 10, 10});
  const int b = Box({20, 0, 0}, {30, 5, 5});
  const std::vector<int> facesA = FacesOf(a), facesB = FacesOf(b);
  // Read before the heal, because the new-entity list below counts from this mark.
  const int start = cvxOpCount();
  ASSERT_EQ(Heal({a, b}, 0.01, 30), 0);
  EXPECT_EQ(FacesOf(a), facesA);
  EXPECT_EQ(FacesOf(b), facesB);
  EXPECT_NEAR(model_query::Volume(a), 1000, 1e-9);
  int n = 0, *made = nullptr;
  cvxEntNewList(start, VX_CLASS_SHAPE, &n, &made);
  // Only the count matters, so the list is freed before n is checked.
  cvxMemFree(made);
  EXPECT_EQ(n, 0) << "a healed shape is an edit, not a new shape";
  EXPECT_TRUE(ostrel::FormShown("CdFmTtChkHeal"));
  ASSERT_EQ(cvxCmdMacro("[vxSendEvt,\"CdFmTtChkHeal\",-1,0,-3]", 0), 0);
  EXPECT_FALSE(ostrel::FormShown("CdFmTtChkHeal"));
}

TEST_F(HealCmds, BadValuesAndWrongEntitiesAreRefused) {
  const int a = Box({0, 0, 0}, {10, 10, 10});
  const int face = FacesOf(a).front();
  // One input is spoiled per call: zero tolerance, zero angle, a face in place of a shape, then an
  // empty list.
  EXPECT_NE(Heal({a}, 0, 30), 0);
  EXPECT_NE(Heal({a}, 0.01, 0), 0);
  EXPECT_NE(Heal({face}, 0.01, 30), 0);
  EXPECT_NE(Heal({}, 0.01, 30), 0);
  // Holds only because no call above succeeded; a successful heal leaves the form shown.
  EXPECT_FALSE(ostrel::FormShown("CdFmTtChkHeal")) << "nothing was checked";
}

}  // namespace
