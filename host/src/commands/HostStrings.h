// Host commands sent as strings (cvxCmdSend) that only change what the display shows.
#pragma once

#include <string>

namespace ostrel::commands {

// Runs the display command of that name (without its "!", "~" or "$"); false when the name is
// none of them.
bool RunDisplayString(const std::string& name);

// Runs the machining plan string of that name ("PmCompPop(5)", "CdPartCAM", without the prefix):
// 0 done, 1 refused (the reason is logged), -1 when the name is none of them.
int RunPlanString(const std::string& name);

// Opens the host form of the command of that name (without its "!"); false when the name is
// no host command with a form of its own.
bool RunHostFormString(const std::string& name);

}  // namespace ostrel::commands
