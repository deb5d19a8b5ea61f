// Outline marks of form field 3: four coordinate labels and two overall dimensions of the
// picked geometry's box, relative to the work origin; nothing of the helper geometry stays.
#include <cmath>

#include "holecam_support.h"
#include "ostrel/command.h"
#include "ostrel/commandctl.h"

namespace {

class HoleOutlineTest : public HoleFormTest {
 protected:
  // The order matters: field 3 hides the form and starts the pick command, the picks go into that
  // command's field 1, Apply makes the marks, and ending the command brings the form back. A
  // failed ASSERT leaves only this helper, not the test that called it.
  void MarkOutline(const std::vector<int>& picks) {
    Fire(3);
    ASSERT_EQ(1, cvxFormState(kForm)) << "hidden while the outline is picked";
    ASSERT_EQ("KvHoleCAMOutCv", ostrel::ActiveCommand());
    PickIdsInto(1, picks);
    Apply();
    EndCommand();
    EXPECT_EQ(2, cvxFormState(kForm)) << "the form is back";
  }
  struct Mark {
    std::string text;
    svxDimAt at;
    int color;
  };
  // Marks come in the order EntitiesOf lists them, and the tests rely on it: four labels first,
  // then the two dimensions. A colour that can't be read stays -1 and fails the comparison.
  static std::vector<Mark> Marks() {
    std::vector<Mark> out;
    for (int id : EntitiesOf(VX_CLASS_PMI)) {
      Mark m{ostrel::AnnotationText(id), {}, -1};
      cvxDwgDimAtGet(id, &m.at);
      cvxEntColorGet(id, &m.color);
      out.push_back(m);
    }
    return out;
  }
};

}  // namespace

TEST_F(HoleOutlineTest, PlateOutlineGetsItsEdgesAndSizesFromTheOrigin) {
  struct Case {
    double width;
    const char* widthText;
    int widthDecimals;
  };
  bool fresh = true;
  // The label prints the width by %g while the dimension rounds to its own decimals, so a width of
  // 150.05 is expected as "150.05" on one and "150.1" on the other.
  for (const Case& c : {Case{200, "200", 0}, Case{150.05, "150.1", 1}, Case{150.5, "150.50", 2}}) {
    SCOPED_TRACE(c.widthText);
    if (!fresh) TearDown(), SetUp();
    fresh = false;
    const int plate = Box({0, 0, 0}, {c.width, 100, 30});
    PickOrigin({0, 0, 30});
    EndCommand();
    // The helper lines are erased again, so the count taken here must come back at the end.
    const int lines = static_cast<int>(EntitiesOf(VX_CLASS_CURVE_LINE).size());
    MarkOutline({plate});
    const std::vector<Mark> marks = Marks();
    ASSERT_EQ(6u, marks.size());
    char right[32];
    std::snprintf(right, sizeof right, "%g", c.width);
    // The order is left, right, bottom, top, then width and height.
    const std::vector<std::string> texts = {"0", right, "0", "100", c.widthText, "100"};
    // The text grows with the plate: a width of 200 gives a height of about 2.857.
    const double s = c.width / 70;
    for (size_t i = 0; i < marks.size(); ++i) {
      SCOPED_TRACE(i);
      EXPECT_EQ(texts[i], marks[i].text);
      EXPECT_NEAR(s, marks[i].at.textHeight, 1e-9);
      EXPECT_STREQ("Ostrel Triplex Roman", marks[i].at.font);
      EXPECT_EQ(0, marks[i].at.style[0]);
      EXPECT_EQ(0, marks[i].at.style[1]);
      EXPECT_EQ(1, marks[i].at.leader);
      EXPECT_EQ(i < 4 ? 1 : 8, marks[i].color) << "the dimensions take the outline colour";
    }
    EXPECT_EQ(c.widthDecimals, marks[4].at.decimals);
    EXPECT_NEAR(c.width, marks[4].at.value, 1e-6);
    EXPECT_EQ(0, marks[5].at.decimals);
    EXPECT_TRUE(EntitiesOf(VX_CLASS_DATUM).empty()) << "no datum left";
    EXPECT_EQ(lines, static_cast<int>(EntitiesOf(VX_CLASS_CURVE_LINE).size())) << "no edge line left";
    int color = 0;
    ASSERT_EQ(0, cvxConfigGetColor("O7.DangDimColor", &color));
    EXPECT_EQ(1, color) << "restored";
  }
}

// The box runs from (20, 10) to (120, 60) and the origin is (50, 30). The left edge lies at -30
// but is labelled 30, so labels show distances without a sign. The sizes 100 and 50 don't depend
// on the origin.
TEST_F(HoleOutlineTest, LabelsMeasureFromTheWorkOrigin) {
  const svxPoint a{20, 10, 0}, b{120, 10, 0}, c{120, 60, 0};
  int l1 = 0, l2 = 0;
  ASSERT_EQ(0, cvxPartLine2pt(&a, &b, &l1));
  ASSERT_EQ(0, cvxPartLine2pt(&b, &c, &l2));
  PickOrigin({50, 30, 0});
  EndCommand();
  MarkOutline({l1, l2});
  std::vector<std::string> texts;
  for (const Mark& m : Marks()) texts.push_back(m.text);
  EXPECT_EQ((std::vector<std::string>{"30", "70", "20", "30", "100", "50"}), texts);
}

TEST_F(HoleOutlineTest, PicksThatAddNothingToTheBoxMakeNoMarks) {
  int point = 0;
  // A single point leaves the box empty, so there is nothing to measure.
  ASSERT_EQ(0, ostrel::MakePoint({5, 5, 0}, &point));
  MarkOutline({point});
  EXPECT_TRUE(Marks().empty());
  EXPECT_TRUE(EntitiesOf(VX_CLASS_DATUM).empty()) << "the datum is erased all the same";
  EXPECT_TRUE(EntitiesOf(VX_CLASS_CURVE_LINE).empty());
}
