// The host's definitions of the hole forms: list entries, what each field calls with which
// value, the form's end, the pick commands' end, and the form hidden and brought back.
#include "holecam_support.h"

TEST_F(HoleFormTest, DefinitionsFillTheListsAndTieTheFieldsToTheirCallbacks) {
  EXPECT_EQ(4u, ostrel::FormItems(kForm, 9).size());
  EXPECT_EQ((std::vector<std::string>{"G98", "G99"}), ostrel::FormItems(kForm, 29));
  EXPECT_EQ((std::vector<std::string>{"G81", "G83", "G73", "G84", "G85"}), ostrel::FormItems(kForm, 36));
  // The callback gets the position of the selected entry, so selecting entry 3 logs the value 3
  // and stores it as a dword; field 17 is stored as the text typed.
  KeepSelect(9, 3);
  EXPECT_TRUE(LogHas("call: KvHoleCAMRegIntCb(KvHoleCAM, 9, 3)"));
  EXPECT_EQ("dword:3", test_registry::Stored(HKEY_CURRENT_USER, kHoleKey, "WorkSeqIdx"));
  Keep(17, "42.5");
  EXPECT_EQ("42.5", test_registry::Stored(HKEY_CURRENT_USER, kHoleKey, "SafetyHeight"));
  // The editor's name sits in item 2 of the field. Keep writes item 1, so the text is set by hand
  // and the callback fired after it.
  cvxItemSet(kForm, 42, 2, "gedit");
  Fire(42);
  EXPECT_EQ("gedit", test_registry::Stored(HKEY_CURRENT_USER, kHoleKey, "NCEditor"));
  // Kept values come back when the command loads the form again.
  cvxItemSelect(kForm, 9, 1);
  // Entry 1 was selected without firing the callback, so the store still holds 3 and the loading
  // has to put 3 back over it.
  RunCommand(kForm);
  EXPECT_EQ(3, cvxItemSelected(kForm, 9));
  EXPECT_EQ("42.5", ostrel::FormItem(kForm, 17));
  EXPECT_EQ("gedit", ostrel::FormItem(kForm, 42, 2));
}

TEST_F(HoleFormTest, PicksHideTheFormAndBringItBackAndTheFormEndsWithMinusThree) {
  Fire(2);
  EXPECT_EQ(1, cvxFormState(kForm)) << "hidden while the origin is picked";
  EXPECT_EQ("KvHoleCAMSelPt", ostrel::ActiveCommand());
  PointInto(1, {5, 5, 0});
  Apply();
  EXPECT_EQ(2, cvxFormState(kForm));
  EXPECT_EQ(1, cvxItemStateGet(kForm, 1, 1));
  EndCommand();
  EXPECT_TRUE(LogHas("call: KvHoleCAMSelTerm(0)"));

  Fire(4);
  EXPECT_EQ(1, cvxFormState(kForm));
  PickIdsInto(1, {Circle(10, 10, 0, 5)});
  Apply();
  EXPECT_EQ(2, cvxFormState(kForm));
  // One circle gives two rows: row 0 for the centre drill and row 1 for the 5 mm group.
  EXPECT_EQ(2, Rows());
  Fire(6);
  EXPECT_EQ(0, Rows());
  Fire(5);
  EXPECT_EQ(2, Rows()) << "rebuilt from the kept picks";

  cvxFormKill(kForm);
  EXPECT_TRUE(LogHas("call: KvHoleCAMFunc(-3)"));
}

TEST_F(HoleFormTest, CoordinateFormsButtonStartsTheMarkCheck) {
  PickHoles({Circle(10, 10, 0, 5)});
  StartCommand(kForm);
  // Event 5 makes row 1 the current row, whose holes KvHoleCAMS then lists in the coordinate form.
  ASSERT_EQ(0, ostrel::TableEvent(22, 5, 1));
  RunCommand("KvHoleCAMS");
  std::string err;
  ASSERT_EQ(0, ostrel::FireShownCallback("KvHoleCAMCoord", 1, "", nullptr, nullptr, &err)) << err;
  EXPECT_EQ("KvHoleCAMVerify", ostrel::ActiveCommand());
}
