// Command strings sent by name: the form family's strings go to the session, the host's
// display commands change the display.
#include <string>

#include "commands/HostStrings.h"
#include "model/Guard.h"
#include "ostrel/bridge.h"
#include "ostrel/hostctl.h"
#include "ostrel/modeling.h"

extern "C" int cvxCmdSend(const char* text) {
  const std::string s = text ? text : "";
  const std::string name = (!s.empty() && (s[0] == '!' || s[0] == '~' || s[0] == '$')) ? s.substr(1) : s;
  const int plan = ostrel::model::Guard("cvxCmdSend", 1, [&] { return ostrel::commands::RunPlanString(name); });
  if (plan >= 0) {
    ostrelLog("command", ("send " + s).c_str());
    return plan;
  }
  // The host's display commands, and its commands that open a form of their own.
  const auto hostString = [&] {
    return ostrel::commands::RunDisplayString(name) ||
           (!s.empty() && s[0] == '!' && ostrel::commands::RunHostFormString(name));
  };
  if (ostrel::model::Guard("cvxCmdSend", false, hostString)) {
    ostrelLog("command", ("send " + s).c_str());
    return 0;
  }
  std::string err;
  const int rc = ostrel::SendCommand(s, &err);
  if (rc == 0) return 0;
  ostrelLog("host", ("cvxCmdSend: " + (rc == 2 ? std::string("unknown command string") : err) + ": " + s).c_str());
  return 1;
}
