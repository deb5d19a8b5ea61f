// The host's own forms that plug-ins drive with macros ("UiPMIDmAtLeader", "UiTolForm", ...):
// field values by number, read by the host commands that use them.
#pragma once

#include <string>

namespace ostrel::commands {

// The number set in a field of a host form, or fallback when the form or field was never set.
double FormValue(const std::string& form, int field, double fallback);
// True when the field of the host form was set by an event since it was last taken; the value
// is forgotten, so each event counts once.
bool TakeFormEvent(const std::string& form, int field);
// Forgets every host form (a new session).
void ResetHostForms();

}  // namespace ostrel::commands
