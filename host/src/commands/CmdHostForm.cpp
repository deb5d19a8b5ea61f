// Host commands that open a form of the host's own when they are sent as strings. Nothing is
// built here: the form stands open until "|FormEscape" closes it, and the run is recorded.
#include <string>

#include "commands/HostStrings.h"
#include "form/forms.h"

namespace ostrel::commands {
namespace {

// The plane list: the electrode and shape plug-ins open and escape it once per load so that
// the host has it ready before their first command.
const char* const kHostFormCommands[] = {"CdPlnAll"};

}  // namespace

bool RunHostFormString(const std::string& name) {
  for (const char* c : kHostFormCommands) {
    if (name != c) continue;
    ostrel::OpenHostForm(name);
    return true;
  }
  return false;
}

}  // namespace ostrel::commands
