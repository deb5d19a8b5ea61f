// Numbers that are no numbers in jobs: a turn by a huge angle is a turn by what is left of whole
// turns, and geometry of no place never reaches the part or its file.
#include <cmath>
#include <filesystem>

#include "ModelQueries.h"
#include "job_fixture.h"
#include "ostrel/part.h"

namespace fs = std::filesystem;

namespace {

bool FiniteBox(int id, svxBndBox* box) {
  if (cvxPartInqShapeBox(id, 0, box) != 0) return false;
  for (double v : {box->xMin, box->xMax, box->yMin, box->yMax, box->zMin, box->zMax})
    if (!std::isfinite(v)) return false;
  return true;
}

}  // namespace

TEST_F(JobTest, HugeTurnsTurnByWhatIsLeftOfWholeTurnsAndTheSavedPartIsWhole) {
  // 1e308 degrees leave 1e308 mod 360 of a turn; 720.5 leaves half a degree.
  const struct {
    const char* angle;
    double left;
  } cases[] = {{"1e308", std::fmod(1e308, 360.0)}, {"720.5", 0.5}, {"-1e300", std::fmod(-1e300, 360.0)}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.angle);
    ostrel::ResetSession(installDir.string());
    ASSERT_EQ(Run(std::string("box 0 0 0 20 10 5\nturn ") + c.angle + " 10 5 2\nsave turned.o7\n"), 0) << err.str();
    const int id = model_query::Shapes().at(0);
    svxBndBox box;
    ASSERT_TRUE(FiniteBox(id, &box));
    EXPECT_NEAR(model_query::Volume(id), 1000.0, 1e-6);
    // A 20 x 10 block turned about its middle: its box in the plane follows the angle.
    const double a = c.left * M_PI / 180.0;
    EXPECT_NEAR(box.xMax - box.xMin, 20 * std::abs(std::cos(a)) + 10 * std::abs(std::sin(a)), 1e-6);
    EXPECT_NEAR(box.zMax - box.zMin, 5.0, 1e-9);
    ostrel::ResetSession(installDir.string());
    ASSERT_EQ(Run("open " + (tmp / "out" / "turned.o7").string() + "\n"), 0) << err.str();
    ASSERT_TRUE(FiniteBox(model_query::Shapes().at(0), &box)) << "the file holds the turned block";
  }
}
