// The host's own settings that plug-ins read and switch while the host runs.
#include <map>
#include <string>

#include "ostrel/part.h"
#include "session/host_internal.h"

namespace ostrel {

namespace {

// Keeps named integer settings in one table, filled from Defaults at first use and put back by
// ResetConfig together with the colours. Reading an unknown name gives no, while writing one adds
// it.
std::map<std::string, int> Defaults() { return {{"O7.AutoScaleDim", 1}}; }

std::map<std::string, int>& Settings() {
  static std::map<std::string, int> settings = Defaults();
  return settings;
}

}  // namespace

void ResetConfig() {
  Settings() = Defaults();
  ResetColorConfig();
}

}  // namespace ostrel

extern "C" int cvxConfigGetYesNo(const char* name) {
  if (!name) return 0;
  auto it = ostrel::Settings().find(name);
  // A value other than 0 means yes, so 2 and -1 both give 1.
  return it != ostrel::Settings().end() && it->second != 0 ? 1 : 0;
}

extern "C" int cvxConfigSetInteger(const char* name, int value) {
  if (!name || !*name) return 1;
  ostrel::Settings()[name] = value;
  ostrel::AppendLog("config", std::string(name) + " = " + std::to_string(value));
  return 0;
}
