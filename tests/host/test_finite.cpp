// Numbers that are no numbers at the host's interface: a point, a vector or a frame with an
// infinite or undefined coordinate is refused with its reason, and the part stays as it was.
#include <limits>

#include "model_helpers.h"

namespace {

constexpr double kInf = std::numeric_limits<double>::infinity();
const double kNan = std::nan("");

TEST_F(ModelTest, CoordinatesThatAreNoFiniteNumbersAreRefused) {
  const int block = Box({0, 0, 0}, {10, 10, 10});
  const int count = cvxOpCount();
  for (const double bad : {kInf, -kInf, kNan}) {
    SCOPED_TRACE(bad);
    int id = 0;
    const svxPoint p{1, bad, 2}, q{5, 5, 5};
    EXPECT_NE(cvxPartPnt(&p, &id), 0);
    EXPECT_NE(cvxPartLine2pt(&q, &p, &id), 0);
    svxMatrix m;
    cvxMatInit(&m);
    m.xx[1][3] = bad;  // a move by no distance
    EXPECT_NE(cvxPartMoveTransform(block, &m), 0);
    cvxMatInit(&m);
    m.xx[0][1] = bad;  // a frame with no direction
    EXPECT_NE(cvxPartMoveTransform(block, &m), 0);
    // A turn by no angle leaves the frame as it was.
    cvxMatInit(&m);
    const svxPoint at{0, 0, 0}, up{0, 0, 1};
    cvxMatRotate(&m, bad, &at, &up);
    for (int i = 0; i < 3; ++i)
      for (int j = 0; j < 4; ++j) EXPECT_EQ(m.xx[i][j], i == j ? 1.0 : 0.0) << i << j;
    int told = 0;
    for (const std::string& line : ostrel::Log()) told += line.find("no finite number") != std::string::npos;
    EXPECT_GE(told, 5) << "each refusal says why";
    ostrel::ClearLog();
  }
  EXPECT_EQ(NewSince(count, VX_CLASS_ANY), std::vector<int>{});
  EXPECT_NEAR(Volume(block), 1000.0, 1e-9);
  svxBndBox box;
  ASSERT_EQ(cvxPartInqShapeBox(block, 0, &box), 0);
  EXPECT_EQ(box.xMin, 0.0);
  EXPECT_EQ(box.yMax, 10.0);
}

}  // namespace
