// The tool section the user chooses in the hole form (field 7) outlives the form's reloading
// after a pick, and the holes take that section's feeds.
#include <string>

#include "holecam_support.h"

namespace {

TEST_F(HoleFormTest, TheChosenToolSectionStaysThroughAPickAndGivesItsFeeds) {
  const struct {
    int entry;
    const char* section;
    const char* centreFeed;
    const char* drillFeed;
    const char* drillSpeed;
  } cases[] = {{2, "Aluminium", "250", "400", "4800"}, {1, "Steel", "80", "130", "1600"}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.section);
    std::string err;
    ASSERT_EQ(0, ostrel::SelectShownItem(kForm, 7, c.entry, &err)) << err;
    Fire(7);
    PickHoles({Circle(10, 10, 0, 5), Circle(30, 10, 0, 5)});
    ASSERT_TRUE(LogHas("send: ~KvHoleCAM"));
    const int chosen = cvxItemSelected(kForm, 7);
    ASSERT_GT(chosen, 0);
    EXPECT_EQ(c.section, ostrel::FormItems(kForm, 7)[static_cast<size_t>(chosen - 1)]);
    ASSERT_EQ(2, Rows());
    EXPECT_EQ(c.centreFeed, Cell(0, 6));
    EXPECT_EQ(c.drillFeed, Cell(1, 6));
    EXPECT_EQ(c.drillSpeed, Cell(1, 7));
  }
}

}  // namespace
