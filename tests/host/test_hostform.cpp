// Host commands that open a form of the host's own when sent as strings: the running command
// stays open below the form, and "|FormEscape" closes only the host's form.
#include <algorithm>

#include "HostFixture.h"
#include "ostrel/modeling.h"

namespace {

using HostFormTest = HostFixture;

int CallsOf(const std::vector<std::string>& log, const std::string& what) {
  return static_cast<int>(std::count(log.begin(), log.end(), "call: " + what));
}

TEST_F(HostFormTest, PlaneListOpensAboveTheRunningCommandAndEscapesAlone) {
  LoadPlugin("KV_TestPlug");
  StartCommand("KvTest");
  const int data = ostrel::ActiveDataId();
  ostrel::ClearLog();
  ASSERT_EQ(cvxCmdSend("!CdPlnAll"), 0);
  EXPECT_EQ(ostrel::ActiveCommands(), (std::vector<std::string>{"KvTest", "CdPlnAll"}));
  EXPECT_TRUE(LogHas("command: send !CdPlnAll"));
  ASSERT_EQ(cvxCmdSend("|FormEscape"), 0);
  EXPECT_EQ(ostrel::ActiveCommands(), std::vector<std::string>{"KvTest"});
  EXPECT_EQ(ostrel::ActiveDataId(), data);
  const std::vector<std::string> log = Log();
  EXPECT_EQ(CallsOf(log, "KvTestTerm(0)"), 0) << "the command below goes on";
  EXPECT_EQ(CallsOf(log, "KvTestEO(" + std::to_string(data) + ")"), 0)
      << "closing the host's form draws no preview of the command below";
}

TEST_F(HostFormTest, PlaneListWithoutACommandAndUnknownHostCommands) {
  ASSERT_EQ(cvxCmdSend("!CdPlnAll"), 0);
  EXPECT_EQ(ostrel::ActiveCommand(), "CdPlnAll");
  ASSERT_EQ(cvxCmdSend("|FormEscape"), 0);
  EXPECT_TRUE(ostrel::ActiveCommands().empty());
  EXPECT_EQ(cvxCmdSend("!CdNoSuchForm"), 1);
  EXPECT_TRUE(LogHas("CdNoSuchForm"));
}

}  // namespace
