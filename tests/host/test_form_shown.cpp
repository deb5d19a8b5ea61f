// Forms a command function opens and leaves open: their state, their field events while other
// commands run, and their closing.
#include <string>
#include <vector>

#include "HostFixture.h"
#include "ostrel/command.h"
#include "ostrel/geom.h"

namespace {

// One callback call as Listens received it. The tests read these back by index, so the order of
// entries is the order in which events were fired.
struct Heard {
  std::string form;
  int field;
  int value;
};
// Shared by Listens and the test bodies. It outlives a single test, so SetUp clears it; otherwise
// the size checks would count calls from an earlier test.
std::vector<Heard> heard;

// Creates the form before showing it, since showing alone fails, and returns without closing it,
// so the form outlives the command. The entries go in after the show, which makes "STEP" entry 2
// of field 1.
int Opens(int) {
  cvxFormCreate("KvProbeShown", 0);
  cvxFormShow("KvProbeShown");
  cvxItemAdd("KvProbeShown", 1, "O7PRT");
  cvxItemAdd("KvProbeShown", 1, "STEP");
  return 0;
}
// Callback for both probe forms. It records the call first and then acts on the field number, so
// the events that close KvProbeShown (4 and 5) are recorded too. Both closings happen while the
// form's own callback is still running.
int Listens(char* form, int field, int value) {
  heard.push_back({form, field, value});
  if (field == 4) cvxCmdMacro("[vxSendEvt,\"KvProbeShown\",-1,0,-3]", 0);
  if (field == 5) cvxFormKill("KvProbeShown");
  return 0;
}
// Adds no entries itself, so whatever the lists hold comes from the form's definition. Returning
// the result of the show lets a failure reach RunCommand.
int OpensExport(int) {
  cvxFormCreate("KvExportElec", 0);
  return cvxFormShow("KvExportElec");
}
// Opens no form and changes nothing, so it can stand as the other running command without
// affecting what the tests observe.
int Quiet(int) { return 0; }

class ShownFormTest : public HostFixture {
 protected:
  void SetUp() override {
    HostFixture::SetUp();
    heard.clear();
    // The casts to void* drop the signatures, so the compiler cannot catch a mismatch: commands
    // must stay int(int) and callbacks int(char*, int, int).
    ASSERT_EQ(cvxCmdFunc("KvProbeShown", reinterpret_cast<void*>(&Opens), 0.0), 0);
    // The name is the form's name plus "Cb", the one used when an event is fired with an empty
    // callback name.
    ASSERT_EQ(cvxCmdCallback("KvProbeShownCb", reinterpret_cast<void*>(&Listens)), 0);
    ASSERT_EQ(cvxCmdFunc("KvExportElec", reinterpret_cast<void*>(&OpensExport), 0.0), 0);
    ASSERT_EQ(cvxCmdCallback("KvExportElecCb", reinterpret_cast<void*>(&Listens)), 0);
    ASSERT_EQ(cvxCmdFunc("KvOther", reinterpret_cast<void*>(&Quiet), 0.0), 0);
  }
};

TEST_F(ShownFormTest, AFormStaysShownAfterItsCommandAndHearsItsFieldsWhileOthersRun) {
  EXPECT_EQ(cvxFormState("KvProbeShown"), 0);
  EXPECT_NE(cvxFormShow("KvProbeShown"), 0) << "a form is created before it is shown";
  EXPECT_EQ(cvxFormState("KvProbeShown"), 0);
  EXPECT_EQ(RunCommand("KvProbeShown"), 0);
  EXPECT_EQ(cvxFormState("KvProbeShown"), 2);
  EXPECT_TRUE(ostrel::ActiveCommand().empty()) << "the command has ended, its form has not";

  StartCommand("KvOther");
  std::string err;
  ASSERT_EQ(ostrel::SelectShownItem("KvProbeShown", 1, 2, &err), 0) << err;
  ASSERT_EQ(ostrel::FireShownCallback("KvProbeShown", 1, "", nullptr, nullptr, &err), 0) << err;
  // Passed by address; a null pointer in this place leaves the value to the host, as in the field
  // 1 event above.
  const int seven = 7;
  ASSERT_EQ(ostrel::FireShownCallback("KvProbeShown", 3, "", &seven, nullptr, &err), 0) << err;
  EXPECT_EQ(ostrel::ActiveCommand(), "KvOther");
  ASSERT_EQ(heard.size(), 2u);
  EXPECT_EQ(heard[0].form, "KvProbeShown");
  EXPECT_EQ(heard[0].field, 1);
  const int record = ostrel::FormDataId("KvProbeShown");
  EXPECT_GT(record, 0);
  EXPECT_EQ(heard[0].value, record) << "most forms pass their data record";
  EXPECT_EQ(heard[1].value, 7) << "a value given with the event";
  EXPECT_EQ(cvxItemSelected("KvProbeShown", 1), 2);

  // The closing event from its own callback closes it; events then fail.
  ASSERT_EQ(ostrel::FireShownCallback("KvProbeShown", 4, "", nullptr, nullptr, &err), 0) << err;
  EXPECT_EQ(cvxFormState("KvProbeShown"), 0);
  EXPECT_NE(ostrel::FireShownCallback("KvProbeShown", 1, "", nullptr, nullptr, &err), 0);
  EXPECT_NE(err.find("not shown"), std::string::npos) << err;
  EXPECT_NE(ostrel::SetShownItem("KvProbeShown", 2, "x", 1, &err), 0);
  EXPECT_EQ(ostrel::ActiveCommand(), "KvOther") << "closing the form ends no other command";

  // Shown again, then killed by its own callback.
  EXPECT_EQ(RunCommand("KvProbeShown"), 0);
  EXPECT_EQ(ostrel::FormDataId("KvProbeShown"), record) << "the record is kept across showings";
  ASSERT_EQ(ostrel::FireShownCallback("KvProbeShown", 5, "", nullptr, nullptr, &err), 0) << err;
  EXPECT_EQ(cvxFormState("KvProbeShown"), 0);
}

TEST_F(ShownFormTest, CreatedFormsAndRunningCommandsReportTheirStates) {
  EXPECT_EQ(cvxFormState(nullptr), 0);
  ASSERT_EQ(cvxFormCreate("KvProbeShown", 0), 0);
  EXPECT_EQ(cvxFormState("KvProbeShown"), 1);
  ASSERT_EQ(cvxFormShow("KvProbeShown"), 0);
  ASSERT_EQ(cvxFormShow("KvProbeShown"), 0) << "showing a shown form leaves it as it is";
  ASSERT_EQ(cvxFormCreate("KvProbeShown", 0), 0);
  EXPECT_EQ(cvxFormState("KvProbeShown"), 2) << "creating it again does not hide it";
  // Quiet never creates a form, so state 2 here can only come from the command running, and it
  // drops to 0 once the command ends.
  StartCommand("KvOther");
  EXPECT_EQ(cvxFormState("KvOther"), 2) << "a running command's form is shown";
  EndCommand();
  EXPECT_EQ(cvxFormState("KvOther"), 0);
}

TEST_F(ShownFormTest, TheExportFormPassesTheChangedFieldsNewValue) {
  EXPECT_EQ(RunCommand("KvExportElec"), 0);
  std::string err;
  EXPECT_EQ(ostrel::FormItems("KvExportElec", 1), (std::vector<std::string>{"O7PRT", "STEP", "IGES", "X_T"}))
      << "the lists of the form's definition";
  ASSERT_EQ(ostrel::SelectShownItem("KvExportElec", 7, 3, &err), 0) << err;
  ASSERT_EQ(ostrel::FireShownCallback("KvExportElec", 7, "", nullptr, nullptr, &err), 0) << err;
  ASSERT_EQ(ostrel::SetShownCheck("KvExportElec", 8, 1, 1, &err), 0) << err;
  ASSERT_EQ(ostrel::FireShownCallback("KvExportElec", 8, "", nullptr, nullptr, &err), 0) << err;
  ASSERT_EQ(ostrel::SetShownCheck("KvExportElec", 5, 0, 1, &err), 0) << err;
  // Listens kills KvProbeShown on any field 5 event, but that is not the form open here, so
  // KvExportElec stays shown for the next event.
  ASSERT_EQ(ostrel::FireShownCallback("KvExportElec", 5, "", nullptr, nullptr, &err), 0) << err;
  ASSERT_EQ(ostrel::FireShownCallback("KvExportElec", 3, "", nullptr, nullptr, &err), 0) << err;
  // Fields 7, 8, 5 and 3 were fired in that order, giving the values 3, 1, 0 and 0.
  ASSERT_EQ(heard.size(), 4u);
  EXPECT_EQ(heard[0].value, 3) << "a list: its selected entry";
  EXPECT_EQ(heard[1].value, 1) << "a check: its state";
  EXPECT_EQ(heard[2].value, 0);
  EXPECT_EQ(heard[3].value, 0) << "a button has no value";
  // Field 3 worked with the default callback just above, so the failure here comes from the
  // unregistered callback name.
  EXPECT_NE(ostrel::FireShownCallback("KvExportElec", 3, "KvNoSuchCb", nullptr, nullptr, &err), 0);
}

}  // namespace
