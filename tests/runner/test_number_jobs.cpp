// Numbers that are no numbers in jobs: a turn by a huge angle is a turn by what is left of whole
// turns, and geometry of no place never reaches the part or its file.
#include <algorithm>
#include <cmath>
#include <filesystem>

#include "FileContents.h"
#include "ModelQueries.h"
#include "job_fixture.h"
#include "ostrel/form.h"
#include "ostrel/hostctl.h"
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

// What a user types into a number field of the hole form must be a number within the model's
// size limit: anything else is refused with a message that names the field, and neither the
// field, nor the stored setting, nor a later program takes it.
TEST_F(JobTest, TheHoleFormRefusesTypedNumbersThatAreNoNumbers) {
  const char* const garbage[] = {"inf", "-inf", "nan", "12345678901234567890", "1e400", "2e7", "12,5", "thick"};
  {
    for (const char* text : garbage) {
      SCOPED_TRACE(text);
      ostrel::UnloadAllPlugins();
      ostrel::ResetSession(installDir.string());
      EXPECT_EQ(Run(std::string("load KV_HoleCAM\nrun KvHoleCAM\nform KvHoleCAM\nitem 14 ") + text + "\n"), 1);
      EXPECT_NE(err.str().find("field 14 of KvHoleCAM takes a number from -1e+07 to 1e+07, not \"" +
                               std::string(text) + "\""),
                std::string::npos)
          << err.str();
      EXPECT_NE(ostrel::MessageLine().find("field 14 of KvHoleCAM"), std::string::npos) << ostrel::MessageLine();
      EXPECT_NE(ostrel::FormItem("KvHoleCAM", 14), text);
      std::string store = file_query::Slurp(registryDir / "HKCU.reg");
      std::transform(store.begin(), store.end(), store.begin(), ::tolower);
      for (const char* bad : {"=\"inf", "=\"-inf", "=\"nan", "=\"1234567890123"})
        EXPECT_EQ(store.find(bad), std::string::npos) << store;
    }
  }
  ostrel::UnloadAllPlugins();
  ostrel::ResetSession(installDir.string());
  ASSERT_EQ(Run("load KV_HoleCAM\nrun KvHoleCAM\nform KvHoleCAM\nitem 14 -12.5e1\n"), 0) << err.str();
  EXPECT_EQ(ostrel::FormItem("KvHoleCAM", 14), "-12.5e1");
}
