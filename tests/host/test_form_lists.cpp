// List fields that a plug-in empties and fills again: the entry the user chose stays chosen
// when the new entries hold its text.
#include <string>
#include <vector>

#include "HostFixture.h"
#include "ostrel/form.h"
#include "ostrel/hostctl.h"

namespace {

const char kForm[] = "KvRefilled";

void Fill(const std::vector<std::string>& entries) {
  for (const std::string& e : entries) cvxItemAdd(kForm, 3, e.c_str());
}

// The way plug-ins empty a list: entry 1 deleted while the list reports a selection.
void Empty() {
  while (cvxItemSelected(kForm, 3) != 0) cvxItemDel(kForm, 3, 1);
}

std::string Chosen() {
  char text[256] = "";
  cvxItemGet(kForm, 3, cvxItemSelected(kForm, 3), text);
  return text;
}

class FormListTest : public HostFixture {};

TEST_F(FormListTest, ARefillKeepsTheChosenTextWhenItHoldsIt) {
  const struct {
    std::vector<std::string> before;
    int chosen;
    std::vector<std::string> after;
    std::string kept;
  } cases[] = {
      {{"Steel", "Aluminium"}, 2, {"Steel", "Aluminium"}, "Aluminium"},
      {{"Steel", "Aluminium"}, 1, {"Steel", "Aluminium"}, "Steel"},
      {{"Steel", "Aluminium", "Brass"}, 3, {"Brass", "Steel"}, "Brass"},  // moved up
      {{"Steel", "Aluminium"}, 2, {"Steel", "Brass"}, "Steel"},         // gone: the first entry
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.kept);
    Fill(c.before);
    ASSERT_EQ(0, cvxItemSelect(kForm, 3, c.chosen));
    Empty();
    ASSERT_EQ(0u, ostrel::FormItems(kForm, 3).size());
    Fill(c.after);
    EXPECT_EQ(c.kept, Chosen());
    Empty();
  }
}

TEST_F(FormListTest, AChoiceMadeAfterTheRefillIsNotUndoneByLaterEntries) {
  Fill({"Steel", "Aluminium"});
  cvxItemSelect(kForm, 3, 2);
  Empty();
  Fill({"Steel"});
  cvxItemSelect(kForm, 3, 1);  // the plug-in or the user chooses anew
  Fill({"Aluminium"});
  EXPECT_EQ("Steel", Chosen());
}

}  // namespace
