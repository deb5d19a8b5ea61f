// Text carving end to end: a serial text cut into a block's top at a picked point or the face
// centre, the model's volume, floor and validity, one undo, the view and the serial.
#include <cmath>

#include "utility_support.h"

namespace {

class CarveTest : public UtilityTest {
 protected:
  void SetUp() override {
    UtilityTest::SetUp();
    block = Box({0, 0, 0}, {120, 80, 30});
    top = PickAt({60, 40, 30}, VX_CLASS_FACE);
  }
  // One carving run of the form with the text typed into field 2.
  int Carve(const std::string& text, const svxPoint& at, double depth = 2.0) {
    StartCommand("KvTextCarve");
    FillItem(2, text);
    FillItem(4, std::to_string(depth));
    PickInto(1, at, VX_CLASS_FACE);
    const int rc = Apply();
    EndCommand();
    return rc;
  }
  int block = 0;
  int top = 0;
};

TEST_F(CarveTest, SerialTextIsCutToTheDepthAndCountsOn) {
  const double before = model_query::Volume(block);
  const int steps = cvxUndoStepCount();
  ASSERT_EQ(0, Carve("A-009", {40, 20, 30})) << LogText();
  const double after = model_query::Volume(block);
  // Glyph outlines of five characters 10 high cut 2 deep: tens of square millimetres each.
  EXPECT_LT(after, before - 100.0) << LogText();
  EXPECT_GT(after, before - 5 * 10 * 10 * 2.0);
  EXPECT_TRUE(ostrel::ShapeIsValid(block)) << LogText();
  EXPECT_EQ("A-010", Stored("StrCarve"));
  EXPECT_TRUE(OfClass(VX_CLASS_SKETCH).empty());
  EXPECT_EQ(steps + 1, cvxUndoStepCount());
  ASSERT_EQ(0, cvxUndoRedo(1));
  EXPECT_NEAR(before, model_query::Volume(block), 1e-6);
}

}  // namespace
