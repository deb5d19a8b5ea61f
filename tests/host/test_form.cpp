// Forms, data records and the command life cycle, driven through a small test plug-in.
#include <cstring>

#include "HostFixture.h"

namespace {

// The plug-in calls the host made, in order ("KvTestInit(0)", ...).
std::vector<std::string> Calls() {
  // Keeps the log lines that begin with "call: KvTest" and drops the 6 characters of "call: ".
  // KvTestOther's calls share that beginning and are kept as well.
  std::vector<std::string> out;
  for (const auto& line : ostrel::Log())
    if (line.rfind("call: KvTest", 0) == 0) out.push_back(line.substr(6));
  return out;
}

svxData Pick(int id, svxPoint at, double t) {
  svxData d;
  // Zeroing comes first so that the members not set here have a defined value. A later test
  // compares whole records with memcmp.
  cvxDataZero(&d);
  d.isEntity = d.isPick = d.isPickPnt = 1;
  d.idEntity = id;
  d.pnt = at;
  d.crvParam = t;
  return d;
}

}  // namespace

class FormTest : public HostFixture {
 protected:
  void SetUp() override {
    // The base fixture has to be set up before a plug-in can be loaded into it.
    HostFixture::SetUp();
    LoadPlugin("KV_TestPlug");
  }
};

TEST_F(FormTest, FieldsExistFromTheirFirstUse) {
  // The old text shows that a failed read still writes: the buffer must come back empty, not
  // unchanged.
  char text[256] = "stale";
  EXPECT_EQ(cvxItemGet("KvNever", 3, 1, text), 1);
  EXPECT_STREQ(text, "");
  EXPECT_EQ(cvxItemSelected("KvNever", 3), 0);

  // Writing item 2 brings the field into being. Item 1 then reads as an empty text with result 0,
  // where the untouched field above gave 1.
  EXPECT_EQ(cvxItemSet("KvNever", 3, 2, "second item"), 0);
  EXPECT_EQ(cvxItemGet("KvNever", 3, 2, text), 0);
  EXPECT_STREQ(text, "second item");
  EXPECT_EQ(cvxItemGet("KvNever", 3, 1, text), 0);
  EXPECT_STREQ(text, "");

  // A text of more than 255 characters arrives cut, never past the caller's buffer.
  cvxItemSet("KvNever", 4, 1, std::string(400, 'a').c_str());
  // The buffer is longer than the 256 bytes a text may take. 255 characters and the terminator
  // fill indexes 0 to 255, so index 256 must still hold its 'x'.
  char big[300];
  std::memset(big, 'x', sizeof big);
  cvxItemGet("KvNever", 4, 1, big);
  EXPECT_EQ(std::strlen(big), 255u);
  EXPECT_EQ(big[256], 'x');

  EXPECT_EQ(cvxItemStateSet("KvNever", 5, 1, 1), 0);  // before the form ever starts
  EXPECT_EQ(cvxItemStateGet("KvNever", 5, 1), 1);
  EXPECT_EQ(cvxItemStateGet("KvNever", 6, 1), 0);
  EXPECT_NE(cvxItemSet(nullptr, 1, 1, "x"), 0);
  // Field numbers start at 1, so 0 is refused just like a missing form name.
  EXPECT_NE(cvxItemSet("KvNever", 0, 1, "x"), 0);
}

TEST_F(FormTest, ListSelectionIsOneBasedAndDeletingEntryOneEmptiesAList) {
  for (const char* t : {"E01", "E02", "E03"}) cvxItemAdd("KvList", 2, t);
  // The first entry added becomes the selected one without a call to select it.
  EXPECT_EQ(cvxItemSelected("KvList", 2), 1);
  EXPECT_EQ(cvxItemSelect("KvList", 2, 3), 0);
  EXPECT_EQ(cvxItemSelected("KvList", 2), 3);
  // Position 4 of 3 is refused and the selection stays at 3. It is not moved to the nearest entry.
  EXPECT_NE(cvxItemSelect("KvList", 2, 4), 0);
  EXPECT_EQ(cvxItemSelected("KvList", 2), 3);
  EXPECT_EQ(cvxItemSelectText("KvList", 2, "E02"), 0);
  EXPECT_EQ(cvxItemSelected("KvList", 2), 2);
  // Texts are matched with their letter case, unlike part names.
  EXPECT_NE(cvxItemSelectText("KvList", 2, "e02"), 0);

  cvxItemDel("KvList", 2, 1);  // the selected entry moves up with its text
  EXPECT_EQ(cvxItemSelected("KvList", 2), 1);
  EXPECT_EQ(ostrel::FormItems("KvList", 2), (std::vector<std::string>{"E02", "E03"}));

  // Plug-ins empty a list with this loop, which ends only if the selection drops to 0 with the
  // last entry. The bound of 10 turns an endless loop into a failed check.
  int rounds = 0;
  while (cvxItemSelected("KvList", 2) && rounds++ < 10) cvxItemDel("KvList", 2, 1);
  EXPECT_TRUE(ostrel::FormItems("KvList", 2).empty());
  EXPECT_EQ(cvxItemSelected("KvList", 2), 0);
  EXPECT_NE(cvxItemDel("KvList", 2, 1), 0);

  // Position 0 means no selection and is accepted even when the list is empty.
  cvxItemSelect("KvList", 2, 0);
  EXPECT_EQ(cvxItemSelected("KvList", 2), 0);
}

TEST_F(FormTest, FieldStatesAndEvents) {
  StartCommand("KvTest");
  EXPECT_EQ(ostrel::FormVisibility("KvTest", 6), 1);
  // The visibility is kept as the number given, so -1 reads back as -1 and is not folded into 0.
  cvxFormFieldVisSet("KvTest", 6, -1);
  cvxFormFieldVisSet("KvTest", 7, 0);
  EXPECT_EQ(ostrel::FormVisibility("KvTest", 6), -1);
  EXPECT_EQ(ostrel::FormVisibility("KvTest", 7), 0);
  cvxFieldDisable("KvTest", 52);
  EXPECT_FALSE(ostrel::FormEnabled("KvTest", 52));
  cvxFieldEnable("KvTest", 52);
  EXPECT_TRUE(ostrel::FormEnabled("KvTest", 52));

  // "@@" and a field number move the focus to that field of the active form.
  EXPECT_EQ(VxApiEventString("@@4"), 0);
  EXPECT_EQ(ostrel::FormFocus("KvTest"), 4);
  EXPECT_TRUE(LogHas("event: @@4"));
  // No number, a single @, a letter for the number, a character after it, and nothing at all. Each
  // is refused and the focus stays on field 4.
  for (const char* bad : {"@@", "@4", "@@x", "@@4a", ""}) EXPECT_NE(VxApiEventString(bad), 0) << bad;
  EXPECT_EQ(ostrel::FormFocus("KvTest"), 4);

  char name[32];
  cvxCmdInqActive(name);
  EXPECT_STREQ(name, "KvTest");
  // Once the command has ended the name is written as an empty text, and a focus event has no form
  // to act on.
  EndCommand();
  cvxCmdInqActive(name);
  EXPECT_STREQ(name, "");
  EXPECT_NE(VxApiEventString("@@2"), 0);
}

TEST_F(FormTest, LifeCycleCallsEachMemberInTheHostsOrder) {
  StartCommand("KvTest");
  // The record exists only with a running command, so its id is taken now and used for the
  // expected texts after the end.
  const int id = ostrel::ActiveDataId();
  ASSERT_GT(id, 0);
  EXPECT_EQ(Preview(), 0);
  EXPECT_EQ(MessageLine(), "EO " + std::to_string(id) + " preview");

  // The variable is set before the callback fires, and the callback's message shows that the
  // plug-in read 5 from it.
  ASSERT_EQ(ostrel::SetVariable("VgKvTestInt", "int", "5"), 0);
  EXPECT_EQ(Callback(3), 0);
  EXPECT_EQ(MessageLine(), "Cb KvTest 3 " + std::to_string(id) + " int 5");

  // The 7 is the plug-in's own return value, handed through unchanged.
  EXPECT_EQ(Apply(), 7);
  EndCommand();
  const std::string d = std::to_string(id);
  // Init, InitAft and Term get 0, while the echo and apply functions get the record id. A callback
  // gets the form name, the field and the id. Term comes last, since applying leaves the command
  // running.
  EXPECT_EQ(Calls(), (std::vector<std::string>{"KvTestInit(0)", "KvTestInitAft(0)", "KvTestEO(" + d + ")",
                                               "KvTestCb(KvTest, 3, " + d + ")", "KvTest(" + d + ")",
                                               "KvTestTerm(0)"}));
  EXPECT_TRUE(ostrel::ActiveCommand().empty());
  EXPECT_FALSE(ostrel::InPreview());
}

TEST_F(FormTest, PreviewGeometryIsThrownAwayAndARedrawRunsTheEchoAgain) {
  StartCommand("KvTest");
  // With 42 in this variable the plug-in's echo function makes a box and adds its id to the
  // message.
  Var<int32_t>("VgKvTestInt") = 42;
  Preview();
  const std::string line = MessageLine();
  const std::string prefix = "EO " + std::to_string(ostrel::ActiveDataId()) + " preview box ";
  ASSERT_EQ(line.rfind(prefix, 0), 0u) << line;
  // The id of the preview box is known only from the message, so it is cut out after the prefix.
  // By then the preview is over and the entity must be gone.
  const int box = std::stoi(line.substr(prefix.size()));
  EXPECT_EQ(cvxEntExists(box, VX_CLASS_SHAPE), 0);
  // The echo function asks for a redraw of its own. The host ignores that, because obeying would
  // call the same function again without end.
  EXPECT_TRUE(LogHas("cvxEchoDraw inside KvTestEO ignored"));

  // The log still holds the first echo call. Without clearing it the check below would pass even
  // if the redraw did nothing.
  ostrel::ClearLog();
  Callback(5, "KvTestRedrawCb");
  EXPECT_TRUE(LogHas("call: KvTestEO(" + std::to_string(ostrel::ActiveDataId()) + ")"));
  // Only the beginning of the message is compared, since the redraw makes a new box whose id need
  // not be the old one.
  EXPECT_EQ(MessageLine().rfind("EO " + std::to_string(ostrel::ActiveDataId()) + " preview box", 0), 0u);
}

TEST_F(FormTest, PicksReachTheApplyFunctionInPickOrder) {
  StartCommand("KvTest");
  const svxPoint at{1.5, -2, 30};
  // Only the first pick carries a point, and that is the point the apply message shows.
  ostrel::AddFieldPick(2, 41, &at);
  ostrel::AddFieldPick(2, 17);
  ostrel::AddFieldPick(2, 41);  // picked twice: both stay
  EXPECT_EQ(Apply(), 7);
  EXPECT_EQ(MessageLine(), "apply " + std::to_string(ostrel::ActiveDataId()) + " ents 41 17 41 at 1.5 -2 30");
}

TEST_F(FormTest, DataRecordsGiveBackWhatWasWritten) {
  StartCommand("KvTest");
  const int id = ostrel::ActiveDataId();
  svxData a = Pick(12, {1, 2, 3}, 0.25);
  // Writing to a field adds a value and does not replace the one before. Field 5 holds two picks
  // after the second call.
  ASSERT_EQ(cvxDataSet(id, 5, &a), 0);
  svxData b = Pick(13, {4, 5, 6}, 0.75);
  ASSERT_EQ(cvxDataSet(id, 5, &b), 0);

  svxData got;
  // The calls for a single value return the first one, entity 12 at z 3, however many the field
  // holds.
  ASSERT_EQ(cvxDataGet(id, 5, &got), 0);
  EXPECT_EQ(std::memcmp(&got, &a, sizeof got), 0);
  int ent = 0;
  ASSERT_EQ(cvxDataGetEnt(id, 5, &ent), 0);
  EXPECT_EQ(ent, 12);
  svxPoint p;
  ASSERT_EQ(cvxDataGetPnt(id, 5, &p), 0);
  EXPECT_EQ(p.z, 3);
  double num = 0;
  // A pick is no number, so asking for one fails instead of giving 0.
  EXPECT_NE(cvxDataGetNum(id, 5, &num), 0);

  int count = 0;
  svxData* list = nullptr;
  // The list is allocated for the caller, who releases it with cvxMemFree. The same holds for the
  // points below.
  ASSERT_EQ(cvxDataGetList(id, 5, &count, &list), 0);
  ASSERT_EQ(count, 2);
  EXPECT_EQ(list[1].crvParam, 0.75);
  cvxMemFree(list);
  svxPoint* pts = nullptr;
  ASSERT_EQ(cvxDataGetPnts(id, 5, &count, &pts), 0);
  EXPECT_EQ(pts[1].x, 4);
  cvxMemFree(pts);

  ostrel::SetFieldNumber(8, 2.0, 2);
  ASSERT_EQ(cvxDataGetNum(id, 8, &num), 0);
  EXPECT_EQ(num, 2.0);

  // Empty fields fail and hand out nothing to free.
  ASSERT_EQ(cvxDataDelUnHi(id, 5), 0);
  // The pointer starts with a value that is not null, so finding null afterwards proves that the
  // failed call wrote it. A caller may then pass it on or skip the release without harm.
  int* ids = reinterpret_cast<int*>(0x1);
  EXPECT_NE(cvxDataGetEnts(id, 5, &count, &ids), 0);
  EXPECT_EQ(ids, nullptr);
  EXPECT_EQ(count, 0);
  EXPECT_NE(cvxDataGetPnt(id, 5, &p), 0);
  // 9999 is no record's id. Reading and writing both fail, so a write does not create a record.
  EXPECT_NE(cvxDataGet(9999, 5, &got), 0);
  EXPECT_NE(cvxDataSet(9999, 5, &a), 0);
}

TEST_F(FormTest, ApplyClearsPicksButKeepsNumbersAndARestartKeepsTheRecordId) {
  StartCommand("KvTest");
  const int id = ostrel::ActiveDataId();
  // A pick, a point and a number, one in each field. Applying empties the first two, so the next
  // round needs new picks, and keeps the number.
  ostrel::AddFieldPick(2, 5);
  ostrel::SetFieldPoint(3, {1, 1, 1});
  ostrel::SetFieldNumber(8, 4.0);
  Apply();
  EXPECT_TRUE(ostrel::DataValues(id, 2).empty());
  EXPECT_TRUE(ostrel::DataValues(id, 3).empty());
  EXPECT_EQ(ostrel::DataValues(id, 8).size(), 1u);

  ostrel::AddFieldPick(2, 6);
  StartCommand("KvTest");  // as "!KvTest" from its own callback: Term, then a fresh form
  EXPECT_EQ(ostrel::ActiveDataId(), id);
  EXPECT_TRUE(ostrel::DataValues(id, 2).empty());
  EXPECT_EQ(ostrel::ActiveCommands(), std::vector<std::string>{"KvTest"});
  // One Term in all, from the restart. Applying must not have called it, or there would be two.
  int terms = 0;
  for (const auto& c : Calls()) terms += c == "KvTestTerm(0)";
  EXPECT_EQ(terms, 1);
}

TEST_F(FormTest, NestedCommandReturnsToItsParentAndRedrawsItsPreview) {
  StartCommand("KvTest");
  std::string err;
  // With true the new command is stacked on the running one, which stays active below it.
  ASSERT_EQ(ostrel::StartCommand("KvTestOther", true, &err), 0) << err;
  EXPECT_EQ(ostrel::ActiveCommands(), (std::vector<std::string>{"KvTest", "KvTestOther"}));
  // An InitAft that was registered as a callback runs as one.
  EXPECT_TRUE(LogHas("call: KvTestOtherInitAft(KvTestOther, 0, 0)"));
  EXPECT_TRUE(LogHas("OtherInitAft KvTestOther 0"));

  // The start of both commands is logged already. Cleared here, the log shows only what the return
  // to the parent does.
  ostrel::ClearLog();
  EndCommand();
  EXPECT_EQ(ostrel::ActiveCommand(), "KvTest");
  // The parent gets its echo function and nothing else. A second Init would throw away what the
  // user has put in so far.
  EXPECT_EQ(Calls(), std::vector<std::string>{"KvTestEO(" + std::to_string(ostrel::ActiveDataId()) + ")"});

  // With false the running command is ended first, which its Term call shows, and only the new one
  // is left.
  ASSERT_EQ(ostrel::StartCommand("KvTestOther", false, &err), 0) << err;
  EXPECT_EQ(ostrel::ActiveCommands(), std::vector<std::string>{"KvTestOther"});
  EXPECT_TRUE(LogHas("call: KvTestTerm(0)"));
}

TEST_F(FormTest, ANestedCommandStartedAgainRestartsInItsPlace) {
  StartCommand("KvTest");
  std::string err;
  ASSERT_EQ(ostrel::StartCommand("KvTestOther", true, &err), 0) << err;
  // Everything logged from here on belongs to the restart, so a single call of the parent would
  // show up in the loop below.
  ostrel::ClearLog();
  ASSERT_EQ(ostrel::SendCommand("!KvTestOther", &err), 0) << err;
  EXPECT_EQ(ostrel::ActiveCommands(), (std::vector<std::string>{"KvTest", "KvTestOther"}));
  EXPECT_TRUE(LogHas("command: end KvTestOther"));
  EXPECT_TRUE(LogHas("call: KvTestOtherInitAft")) << "and starts again";
  for (const std::string& call : Calls())
    EXPECT_EQ(call.rfind("KvTestOther", 0), 0u) << call << ": the parent is neither ended nor redrawn";
}

TEST_F(FormTest, CommandStringsStartRunAndCloseForms) {
  // The cases run in this order on one session, and each starts from the commands the one before
  // left running. Moving a row changes what the others expect.
  struct Case {
    const char* text;
    // 0 when the string was carried out, 1 when it names an unknown command, 2 for the strings
    // that are none of the test plug-in's.
    int rc;
    std::vector<std::string> running;  // afterwards
  } cases[] = {
      {"!KvTest", 0, {"KvTest"}},
      {"~KvTestOther", 0, {"KvTest"}},  // runs once, the form stays
      {"!KvTest", 0, {"KvTest"}},       // a restart, not a second instance
      {"|FormEscape", 0, {}},
      {"!KvNothing", 1, {}},
      {"$CdPartCAM", 2, {}},
      {"PntSnpOff", 2, {}},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(ostrel::SendCommand(c.text), c.rc) << c.text;
    EXPECT_EQ(ostrel::ActiveCommands(), c.running) << c.text;
  }
  EXPECT_TRUE(LogHas("call: KvTestOther(0)"));
  // Two Term calls: one when "!KvTest" restarts the running form, one when "|FormEscape" closes
  // it. Running KvTestOther once with "~" adds none for KvTest.
  int terms = 0;
  for (const auto& call : Calls()) terms += call == "KvTestTerm(0)";
  EXPECT_EQ(terms, 2);
}

TEST_F(FormTest, CallsWithoutACommandOrARegisteredNameFailClearly) {
  // Every entry point that needs a running command is tried with none started, and each must give
  // the same reason.
  struct Case {
    const char* what;
    std::function<int(std::string*)> call;
  } cases[] = {
      {"apply", [](std::string* e) { return ostrel::Apply(nullptr, e); }},
      {"preview", [](std::string* e) { return ostrel::Preview(nullptr, e); }},
      {"callback", [](std::string* e) { return ostrel::FireCallback(2, "", nullptr, e); }},
      {"end", [](std::string* e) { return ostrel::EndCommand(e); }},
      {"item", [](std::string* e) { return ostrel::SetItem(1, "x", 1, e); }},
      {"pick", [](std::string* e) { return ostrel::AddFieldPick(2, 1, nullptr, 0.0, e); }},
  };
  for (const Case& c : cases) {
    // A fresh text for each case, so the reason left by one call can't make the next one pass.
    std::string err;
    EXPECT_NE(c.call(&err), 0) << c.what;
    EXPECT_NE(err.find("no command is active"), std::string::npos) << c.what << ": " << err;
  }
  std::string err;
  EXPECT_NE(ostrel::StartCommand("KvUnknown", false, &err), 0);
  EXPECT_NE(err.find("unknown command KvUnknown"), std::string::npos) << err;
  // From here a command is running, so the failures that follow come from the callback's name and
  // the list position.
  StartCommand("KvTest");
  EXPECT_NE(ostrel::FireCallback(2, "KvNoSuchCb", nullptr, &err), 0);
  EXPECT_NE(ostrel::SelectItem(4, 3, &err), 0);  // InitAft put two entries into field 4
  EXPECT_NE(err.find("has 2 entries"), std::string::npos) << err;
}

TEST_F(FormTest, AThrowingPluginFunctionBecomesAnErrorResult) {
  int result = 0;
  // The call itself succeeds because the function was found and run. The exception it threw ends
  // at the host and turns into the result -1.
  ASSERT_EQ(ostrel::CallFunction("KvTestThrow", 0, &result), 0);
  EXPECT_EQ(result, -1);
  EXPECT_TRUE(LogHas("plug-in fault"));
}

TEST_F(FormTest, VariablesAreWrittenWithTheTypeTheCallerNames) {
  // Besides plain values the rows hold a character after the number, an empty text, and
  // 4294967296, which is 2^32 and would become 0 if cut to 32 bits. The 32 letters leave no room
  // for a terminator in 32 bytes. The last two rows name an unknown type and an unknown variable.
  struct Case {
    const char* name;
    const char* type;
    std::string value;
    bool ok;
  } cases[] = {
      {"VgKvTestInt", "int", "-12", true},
      {"VgKvTestInt", "int", "12x", false},
      {"VgKvTestInt", "int", "4294967296", false},
      {"VgKvTestInt", "int", "", false},
      {"VgKvTestDouble", "double", "0.125", true},
      {"VgKvTestDouble", "double", "abc", false},
      {"VgKvTestText", "text", "도면1", true},
      {"VgKvTestText", "text", std::string(32, 'L'), false},
      {"VgKvTestText", "float", "1", false},
      {"VgKvMissing", "int", "1", false},
  };
  for (const Case& c : cases) {
    std::string err;
    EXPECT_EQ(ostrel::SetVariable(c.name, c.type, c.value, &err) == 0, c.ok)
        << c.name << " " << c.type << " " << c.value << ": " << err;
  }
  // -12 was written by the first row, and three refused rows followed it. It is still there, so a
  // refusal leaves the old value; the number and the text show the same.
  EXPECT_EQ(Var<int32_t>("VgKvTestInt"), -12);
  EXPECT_EQ(Var<double>("VgKvTestDouble"), 0.125);
  EXPECT_STREQ(&Var<char>("VgKvTestText"), "도면1");
}

// --- Fields bound to form variables ----------------------------------------------------

class BoundFieldTest : public FormTest {
 protected:
  void SetUp() override {
    // The plug-in registers the variables, so it must be loaded by FormTest before the fields are
    // used through them.
    FormTest::SetUp();
    using K = ostrel::FieldKind;
    ASSERT_EQ(ostrel::BindFormField("KvTest", 4, "VgKvTestInt", K::List), 0);  // InitAft fills it
    // Fields 4 and 5 share one variable. A test that fills either also changes what the other
    // shows, so each test works with one of them.
    ASSERT_EQ(ostrel::BindFormField("KvTest", 5, "VgKvTestInt", K::Check), 0);
    ASSERT_EQ(ostrel::BindFormField("KvTest", 6, "VgKvTestDouble", K::Number), 0);
    // 32 is the size of the variable with its terminator, which leaves 31 bytes of text.
    ASSERT_EQ(ostrel::BindFormField("KvTest", 7, "VgKvTestText", K::Text, 32), 0);
  }
};

// A row is read in two steps. In the row "List" the user picks position 2, so the variable holds 1
// and the field shows 2. Then the plug-in writes 0, and the field shows 1.
struct KindCase {
  const char* name;
  ostrel::FieldKind kind;
  int field;
  const char* variable;
  const char* type;       // as SetVariable names it
  const char* filled;     // what the user puts in: a list position, a check state, a text
  const char* held;       // the variable's value then
  const char* shownFill;  // and what the field shows
  const char* written;    // the plug-in's write to the variable
  const char* shown;      // what the field shows then
};

class BoundKindTest : public BoundFieldTest, public ::testing::WithParamInterface<KindCase> {
 protected:
  std::string VariableText(const KindCase& c) {
    const std::string type = c.type;
    if (type == "int") return std::to_string(Var<int32_t>(c.variable));
    if (type == "double") {
      char text[32];
      // %g gives six significant digits, enough for the values a fill leaves, such as 12.75 or
      // -300. Longer numbers like 5.123456789 are checked through the field's text, which keeps
      // them in full.
      std::snprintf(text, sizeof text, "%g", Var<double>(c.variable));
      return text;
    }
    return &Var<char>(c.variable);
  }
  // As the plug-in reads the field.
  std::string FieldText(const KindCase& c) {
    // A list is read by its selected position and a check by the state of its item 1. The other
    // kinds are read as text.
    if (c.kind == ostrel::FieldKind::List) return std::to_string(cvxItemSelected("KvTest", c.field));
    if (c.kind == ostrel::FieldKind::Check) return std::to_string(cvxItemStateGet("KvTest", c.field, 1));
    char text[256];
    EXPECT_EQ(cvxItemGet("KvTest", c.field, 1, text), 0);
    return text;
  }
  // Fills go in from the user's side, by list position, check state or text, so the variable
  // changes only if the binding carries the value over.
  void Fill(const KindCase& c) {
    if (c.kind == ostrel::FieldKind::List)
      Select(c.field, std::stoi(c.filled));
    else if (c.kind == ostrel::FieldKind::Check)
      Check(c.field, std::stoi(c.filled));
    else
      FillItem(c.field, c.filled);
  }
};

// A fill is the variable's value before the callback runs; a write to the variable is what the
// field shows, also at the next start of the form.
TEST_P(BoundKindTest, FieldAndVariableAreOneValue) {
  const KindCase& c = GetParam();
  StartCommand("KvTest");
  Fill(c);
  // No callback has run yet, so the value must have arrived with the fill itself.
  EXPECT_EQ(VariableText(c), c.held);
  EXPECT_EQ(FieldText(c), c.shownFill);

  // The write goes to the variable alone. The field is not told, so it can show the new value only
  // by reading the variable.
  ASSERT_EQ(ostrel::SetVariable(c.variable, c.type, c.written), 0);
  EXPECT_EQ(FieldText(c), c.shown);
  EndCommand();
  // A new start builds a fresh form. What the field shows now can come only from the variable,
  // which outlives the form.
  StartCommand("KvTest");
  EXPECT_EQ(FieldText(c), c.shown);
}

using K = ostrel::FieldKind;
// The numbers also cover how text is read: a leading blank and an exponent are accepted, so "
// -3e2" is held as -300, and "12.750" is shown without its last zero. Index 5 in a list of two
// entries gives position 0.
INSTANTIATE_TEST_SUITE_P(
    FieldKinds, BoundKindTest,
    ::testing::Values(
        // Lists hold the 0-based index; an index beyond the entries shows no selection.
        KindCase{"List", K::List, 4, "VgKvTestInt", "int", "2", "1", "2", "0", "1"},
        KindCase{"ListBeyondItsEntries", K::List, 4, "VgKvTestInt", "int", "1", "0", "1", "5", "0"},
        KindCase{"Check", K::Check, 5, "VgKvTestInt", "int", "1", "1", "1", "0", "0"},
        KindCase{"Number", K::Number, 6, "VgKvTestDouble", "double", "12.750", "12.75", "12.75",
                 "0.1", "0.1"},
        KindCase{"NumberInFull", K::Number, 6, "VgKvTestDouble", "double", " -3e2", "-300", "-300",
                 "5.123456789", "5.123456789"},
        KindCase{"Text", K::Text, 7, "VgKvTestText", "text", "E05", "E05", "E05", "도면1", "도면1"}),
    [](const ::testing::TestParamInfo<KindCase>& i) { return std::string(i.param.name); });

// The callback sees the fill; a number field's data value and its text are the same number.
TEST_F(BoundFieldTest, CallbackSeesTheFillAndTheDataFieldHoldsTheSameNumber) {
  StartCommand("KvTest");
  const int id = ostrel::ActiveDataId();
  // Position 2 is index 1, and that is the number the callback reports.
  Select(4, 2);
  EXPECT_EQ(Callback(4), 0);
  EXPECT_EQ(MessageLine(), "Cb KvTest 4 " + std::to_string(id) + " int 1");

  NumberInto(6, 3.5);
  EXPECT_EQ(Var<double>("VgKvTestDouble"), 3.5);
  EXPECT_EQ(ostrel::FormItem("KvTest", 6), "3.5");
  // The plug-in's direct write has to win over the 3.5 that was put into the field before, in the
  // single read as well as in the list of values.
  Var<double>("VgKvTestDouble") = -2.25;
  double num = 0;
  ASSERT_EQ(cvxDataGetNum(id, 6, &num), 0);
  EXPECT_EQ(num, -2.25);
  // One value, not the old number beside the variable's.
  const auto values = ostrel::DataValues(id, 6);
  ASSERT_EQ(values.size(), 1u);
  EXPECT_EQ(values[0].num, -2.25);
  // Cleared or never set, a number field still shows its variable.
  cvxDataDel(id, 6);
  ASSERT_EQ(cvxDataGetNum(id, 6, &num), 0);
  EXPECT_EQ(num, -2.25);
  // The text of item 1 is a third way to the same number, and writing it reaches the variable too.
  cvxItemSet("KvTest", 6, 1, "4");
  EXPECT_EQ(Var<double>("VgKvTestDouble"), 4.0);
}

// A bound check reads as the number of its state, and a number written to it sets the state.
TEST_F(BoundFieldTest, ACheckIsAlsoTheNumberOfItsState) {
  StartCommand("KvTest");
  const int id = ostrel::ActiveDataId();
  Check(5, 1);
  // -1 is neither state, so the 1 must come from the call.
  double num = -1;
  ASSERT_EQ(cvxDataGetNum(id, 5, &num), 0);
  EXPECT_EQ(num, 1.0);
  // The number goes in as a data value, yet both the variable and the item's state follow it.
  NumberInto(5, 0);
  EXPECT_EQ(Var<int32_t>("VgKvTestInt"), 0);
  EXPECT_EQ(cvxItemStateGet("KvTest", 5, 1), 0);
}

// A bound list reads as the number of its entry (from 0), and a number written to it chooses one.
TEST_F(BoundFieldTest, AListIsAlsoTheNumberOfItsEntry) {
  StartCommand("KvTest");  // entries "first", "second"
  const int id = ostrel::ActiveDataId();
  // Three ways of counting meet here: position 2 in the list, index 1 in the variable and 1.0 as
  // the field's number. Writing the number 0 leads back to position 1.
  Select(4, 2);
  double num = -1;
  ASSERT_EQ(cvxDataGetNum(id, 4, &num), 0);
  EXPECT_EQ(num, 1.0);
  NumberInto(4, 0);
  EXPECT_EQ(Var<int32_t>("VgKvTestInt"), 0);
  EXPECT_EQ(cvxItemSelected("KvTest", 4), 1);
}

// An unbound field's number and the text of its item 1 are one value too.
TEST_F(FormTest, AnUnboundFieldsNumberIsTheTextOfItsFirstItem) {
  StartCommand("KvTest");
  const int id = ostrel::ActiveDataId();
  NumberInto(15, 1.5);
  EXPECT_EQ(ostrel::FormItem("KvTest", 15), "1.5");
  // The text replaces the number 1.5 set before. If the two were stored apart, the read below
  // would give the old one.
  FillItem(15, "2.25");
  double num = 0;
  ASSERT_EQ(cvxDataGetNum(id, 15, &num), 0);
  EXPECT_EQ(num, 2.25);
  ASSERT_EQ(ostrel::DataValues(id, 15).size(), 1u) << "one number, not the old beside the new";
  FillItem(15, "abc");
  EXPECT_NE(cvxDataGetNum(id, 15, &num), 0) << "a text that is no number holds none";
  NumberInto(15, 3);
  // Deleting the field's data empties the text of item 1 as well, since both are the same value.
  cvxDataDel(id, 15);
  EXPECT_EQ(ostrel::FormItem("KvTest", 15), "");
  // Other items and entity values stay apart.
  FillItem(15, "x", 2);
  EXPECT_EQ(ostrel::FormItem("KvTest", 15, 2), "x");
}

// What the field cannot hold is refused with the reason, and the variable keeps its value.
TEST_F(BoundFieldTest, AFillTheFieldCannotHoldLeavesTheVariable) {
  StartCommand("KvTest");
  // Known values first, so that a refused fill that wrote anything would show at the end.
  Var<double>("VgKvTestDouble") = 1.5;
  std::strcpy(&Var<char>("VgKvTestText"), "E01");
  // "nan" and "1e999" are refused although number parsers accept such texts: the first is no
  // number and the second lies beyond the largest double, about 1.8e308. The 32 letters need 33
  // bytes with their terminator.
  const struct {
    int field;
    std::string text;
    const char* why;
  } cases[] = {{6, "abc", "not a number"}, {6, "", "not a number"}, {6, "2mm", "not a number"},
               {6, "nan", "not a number"}, {6, "1e999", "not a number"},
               {7, std::string(32, 'L'), "does not fit in 32"}};
  for (const auto& c : cases) {
    std::string err;
    EXPECT_NE(ostrel::SetItem(c.field, c.text, 1, &err), 0) << c.text;
    EXPECT_NE(err.find(c.why), std::string::npos) << err;
    EXPECT_NE(err.find("field " + std::to_string(c.field) + " of KvTest"), std::string::npos) << err;
    // The plug-in's own call has to refuse the same texts as the host's, or the variable could be
    // spoiled from that side.
    EXPECT_NE(cvxItemSet("KvTest", c.field, 1, c.text.c_str()), 0) << c.text;
  }
  EXPECT_EQ(Var<double>("VgKvTestDouble"), 1.5);
  EXPECT_STREQ(&Var<char>("VgKvTestText"), "E01");
  // 31 letters and the terminator fill the 32 bytes exactly, so this is the longest text accepted.
  EXPECT_EQ(ostrel::SetItem(7, std::string(31, 'L')), 0);
  EXPECT_EQ(ostrel::SetItem(6, "2", 2), 0) << "other items of a number field are texts";
  EXPECT_EQ(ostrel::FormItem("KvTest", 6, 2), "2");
}

// Deleting entries keeps the variable on its entry, and the host's way of emptying a list
// ("while an entry is selected, delete entry 1") ends.
TEST_F(BoundFieldTest, ABoundListFollowsItsEntryAndEmpties) {
  StartCommand("KvTest");  // entries "first", "second"
  cvxItemAdd("KvTest", 4, "third");
  // Position 3 is index 2. Deleting entry 1 moves "third" up, so the variable must drop to 1 to
  // stay on it; left at 2 it would point past the end.
  Select(4, 3);
  cvxItemDel("KvTest", 4, 1);
  EXPECT_EQ(Var<int32_t>("VgKvTestInt"), 1);
  EXPECT_EQ(ostrel::FormItem("KvTest", 4, cvxItemSelected("KvTest", 4)), "third");
  // "second" is now the first entry, which makes its index 0.
  EXPECT_EQ(cvxItemSelectText("KvTest", 4, "second"), 0);
  EXPECT_EQ(Var<int32_t>("VgKvTestInt"), 0);
  // The count goes up only while an entry is selected. Two entries are left, so two rounds empty
  // the list and the third test ends the loop.
  int rounds = 0;
  while (cvxItemSelected("KvTest", 4) && rounds++ < 10) cvxItemDel("KvTest", 4, 1);
  EXPECT_EQ(rounds, 2);
  EXPECT_TRUE(ostrel::FormItems("KvTest", 4).empty());
  // Position 0 less one is -1, the variable's value for no selection.
  Select(4, 0);
  EXPECT_EQ(Var<int32_t>("VgKvTestInt"), -1);
}

// Without its variable registered a bound field is a plain field of the form.
TEST_F(BoundFieldTest, AFieldWithoutItsVariableIsAPlainField) {
  // Unloading takes the variable away while the binding set up before stays. The field then keeps
  // its own value.
  UnloadPlugin("KV_TestPlug");
  // "abc" would be refused by a bound number field. Here it is stored as plain text.
  EXPECT_EQ(cvxItemSet("KvTest", 6, 1, "abc"), 0);
  char text[256];
  ASSERT_EQ(cvxItemGet("KvTest", 6, 1, text), 0);
  EXPECT_STREQ(text, "abc");
  EXPECT_EQ(cvxItemStateSet("KvTest", 5, 1, 2), 0);
  EXPECT_EQ(cvxItemStateGet("KvTest", 5, 1), 2);

  std::string err;
  // Field 0 and a text size of 0 are refused when the binding is made, before any form uses it.
  EXPECT_NE(ostrel::BindFormField("KvTest", 0, "VgKvTestInt", K::List, 32, &err), 0);
  EXPECT_NE(ostrel::BindFormField("KvTest", 3, "VgKvTestText", K::Text, 0, &err), 0);
  EXPECT_NE(err.find("bad text size"), std::string::npos) << err;
}
