// The session: registered names, language and folders, host memory, the message line,
// the quiet switches, the log and the scripted answers.
#include <Standard_Failure.hxx>

#include <cstdlib>
#include <cstring>
#include <deque>
#include <exception>
#include <map>
#include <typeinfo>

#include "ostrel/bridge.h"
#include "ostrel/hostctl.h"
#include "ostrel/modelctl.h"
#include "ostrel/session.h"
#include "ostrel/geom.h"
#include "ostrel/modeling.h"
#include "ostrel/part.h"
#include "ostrel/view.h"
#include "commands/HostForms.h"
#include "session/host_internal.h"
#include "session/state.h"
#include "platform/text.h"

namespace ostrel {

// Built on the first call, so code that registers names during static initialisation also finds a
// constructed state. Later calls return the same object, and references to it stay valid until the
// program ends.
SessionState& State() {
  static SessionState s;
  return s;
}

void AppendLog(const std::string& channel, const std::string& text) {
  State().log.push_back(channel + ": " + text);
}

// Turns an exception from f into a log line and the value onError, so nothing thrown inside f
// reaches the caller. A result that f returns itself passes through unlogged, even when it equals
// onError.
int Guarded(const char* where, int onError, const std::function<int()>& f) {
  try {
    return f();
  } catch (const Standard_Failure& e) {
    // The message pointer is tested because joining a null char pointer to a std::string is
    // undefined behaviour.
    AppendLog("error", std::string(where) + ": " + e.DynamicType()->Name() + ": " +
                           (e.GetMessageString() ? e.GetMessageString() : ""));
  } catch (const std::exception& e) {
    AppendLog("error", std::string(where) + ": " + typeid(e).name() + ": " + e.what());
  } catch (...) {
    AppendLog("error", std::string(where) + ": unknown exception");
  }
  return onError;
}

void GuardedVoid(const char* where, const std::function<void()>& f) {
  // The 0 only fits Guarded's signature. Success and failure both end the same way here, so the
  // log is the only sign that f threw.
  Guarded(where, 0, [&] {
    f();
    return 0;
  });
}

// Does not look at the quiet counts; callers that respect them must test first, as HostMessage and
// HostError do.
static void ShowOnMessageLine(const std::string& text) {
  State().messages.push_back(text);
  AppendLog("msg", text);
}

bool HostMessagesOn() { return State().msgOff == 0; }
bool HostErrorsOn() { return State().errOff == 0; }
bool HostPromptsOn() { return State().promptOff == 0; }

// While messages are off the text still reaches the log, under "quiet", and MessageLine keeps
// returning the earlier text.
void HostMessage(const std::string& text) {
  if (HostMessagesOn())
    ShowOnMessageLine(text);
  else
    AppendLog("quiet", text);
}

void HostError(const std::string& text) {
  if (HostErrorsOn())
    ShowOnMessageLine(text);
  else
    AppendLog("quiet", text);
}

// The order matters. Commands and plug-ins go first, while the registered names and addresses
// still exist. The log is cleared after that, so lines written by those two steps are dropped,
// while lines from the later resets remain.
void ResetSession(const std::string& installDir, const std::string& language) {
  EndAllCommands();  // their Term functions run while their plug-ins are still loaded
  UnloadAllPlugins();
  SessionState& s = State();
  s.installDir = installDir;
  // "/opt/host" becomes "/opt/host/", so file names can be appended directly. The empty test comes
  // first because back() on an empty string is undefined.
  if (s.installDir.empty() || s.installDir.back() != '/') s.installDir += '/';
  s.language = language;
  s.names.clear();
  s.variables.clear();
  s.messages.clear();
  s.log.clear();
  s.answers.clear();
  // An "off" that was never matched in the previous session must not keep the new one quiet.
  s.errOff = s.msgOff = s.promptOff = 0;
  ResetForms();
  ResetDataRecords();
  ResetConfig();
  // A failure while resetting the model is logged and the resets below still run.
  GuardedVoid("ResetModel", [] { ResetModel(); });
  ResetView();
  ResetClipboard();
  commands::ResetHostForms();
  SetActiveFrameEntity(0);
  SetActivePlan("");
  ClearHighlights();
}

void SetLanguage(const std::string& language) { State().language = language; }

// Walks a std::map, so the names come out sorted and not in order of registration.
static std::vector<std::string> NamesOfKind(NameKind kind) {
  std::vector<std::string> out;
  for (const auto& [name, entry] : State().names)
    if (entry.kind == kind) out.push_back(name);
  return out;
}

std::vector<std::string> RegisteredFunctions() { return NamesOfKind(NameKind::Function); }
std::vector<std::string> RegisteredCallbacks() { return NamesOfKind(NameKind::Callback); }

std::vector<std::string> RegisteredVariables() {
  std::vector<std::string> out;
  for (const auto& [name, address] : State().variables) out.push_back(name);
  return out;
}

// Hands back the address exactly as registered. The map holds no type, so the caller must know
// what lies there.
void* VariableAddress(const std::string& name) {
  auto it = State().variables.find(name);
  return it == State().variables.end() ? nullptr : it->second;
}

// The pointer leads into the map. Adding other names leaves it valid, and registering the same
// name again changes the entry it points to; erasing the name or resetting the session makes it
// dangle.
const RegisteredName* FindName(const std::string& name) {
  auto it = State().names.find(name);
  return it == State().names.end() ? nullptr : &it->second;
}

std::string MessageLine() {
  const auto& m = State().messages;
  return m.empty() ? std::string() : m.back();
}
std::vector<std::string> Messages() { return State().messages; }
std::vector<std::string> Log() { return State().log; }
void ClearLog() { State().log.clear(); }

// Each kind has its own first-in, first-out queue, so answers of one kind never use up those of
// another.
void QueueAnswer(const std::string& kind, const std::string& answer) {
  State().answers[kind].push_back(answer);
}

// On false, *answer is left as it was. Uses find and not operator[], so asking for an unknown kind
// adds no entry. A queue that has been used up stays in the map, hence the second test for empty.
bool TakeAnswer(const std::string& kind, std::string* answer) {
  auto it = State().answers.find(kind);
  if (it == State().answers.end() || it->second.empty()) return false;
  *answer = it->second.front();
  it->second.pop_front();
  return true;
}

}  // namespace ostrel

using namespace ostrel;

// A name already present is overwritten, kind and address together, so registering a callback
// under a function's name replaces the function.
static int Register(const char* name, void* func, NameKind kind, const char* where) {
  if (!name || !*name || !func) {
    AppendLog("error", std::string(where) + ": empty name or null function");
    return 1;
  }
  State().names[name] = RegisteredName{kind, func};
  return 0;
}

extern "C" {

int cvxCmdFunc(const char* name, void* func, double) {
  return Register(name, func, NameKind::Function, "cvxCmdFunc");
}

int cvxCmdCallback(const char* name, void* func) {
  return Register(name, func, NameKind::Callback, "cvxCmdCallback");
}

// Only the address is kept. The memory behind it must outlive the registration, because
// SetVariable writes there directly.
int cvxCmdVariable(const char* name, void* address) {
  if (!name || !*name || !address) {
    AppendLog("error", "cvxCmdVariable: empty name or null address");
    return 1;
  }
  State().variables[name] = address;
  return 0;
}

// Removes a callback as readily as a function, since both live in one map. erase returns 0 or 1,
// so an unknown name gives 1.
int cvxCmdFuncUnload(const char* name) {
  if (!name) return 1;
  return State().names.erase(name) ? 0 : 1;
}

int cvxCmdVariableUnload(const char* name) {
  if (!name) return 1;
  return State().variables.erase(name) ? 0 : 1;
}

void cvxLangGet(char* lang) {
  if (!lang) return;
  const std::string& l = State().language;
  // lang must have room for 40 bytes: at most 39 of text and the terminator.
  size_t n = std::min<size_t>(l.size(), 39);
  std::memcpy(lang, l.data(), n);
  lang[n] = '\0';
}

// path must have room for 256 bytes, the longest accepted folder and its terminator.
void cvxPathInstall(char* path) {
  if (!path) return;
  const std::string& d = State().installDir;
  // A cut path would name another folder, so a folder that does not fit comes back empty.
  if (d.size() > 255) {
    AppendLog("error", "cvxPathInstall: install folder longer than 255 characters: " + d);
    path[0] = '\0';
    return;
  }
  std::memcpy(path, d.c_str(), d.size() + 1);
}

void* cvxMemAlloc(int bytes) {
  if (bytes < 0) {
    AppendLog("error", "cvxMemAlloc: negative size " + std::to_string(bytes));
    return nullptr;
  }
  // Memory comes back zeroed. A request for 0 bytes is raised to 1, since calloc may return null
  // for size 0 and callers could take that for a failure.
  return std::calloc(1, bytes > 0 ? static_cast<size_t>(bytes) : 1);
}

// A negative count converted to size_t would be huge, so counts below 1 do nothing.
void cvxMemZero(void* p, int bytes) {
  if (p && bytes > 0) std::memset(p, 0, static_cast<size_t>(bytes));
}

// Must be given a pointer from cvxMemAlloc or null, which free ignores.
void cvxMemFree(void* p) { std::free(p); }

void cvxMsgDisp(const char* text) { ShowOnMessageLine(text ? text : ""); }

// A negative value means the progress display is closed; values above 100 are logged as 100.
void cvxProgress(int percent) {
  if (percent < 0) {
    AppendLog("progress", "closed");
    return;
  }
  AppendLog("progress", std::to_string(percent > 100 ? 100 : percent));
}

// The switches count, so an inner off/on pair inside an outer quiet section keeps it quiet;
// an unmatched "on" never drives a count below zero.
namespace {
// The switches nest; the log shows each turn so that a run can be checked for a balanced pair.
void SwitchReports(int& off, bool on, const char* what) {
  // Off, off, on leaves the count at 1, still quiet; the next on brings it to 0.
  if (on) {
    if (off > 0) --off;
  } else {
    ++off;
  }
  AppendLog("reports", std::string(what) + (on ? " on" : " off"));
}
}  // namespace

void cvxErrDisable(void) { SwitchReports(State().errOff, false, "errors"); }
void cvxErrEnable(void) { SwitchReports(State().errOff, true, "errors"); }
void cvxMsgDisable(void) { SwitchReports(State().msgOff, false, "messages"); }
void cvxMsgEnable(void) { SwitchReports(State().msgOff, true, "messages"); }
void cvxPromptDisable(void) { SwitchReports(State().promptOff, false, "prompts"); }
void cvxPromptEnable(void) { SwitchReports(State().promptOff, true, "prompts"); }

void ostrelLog(const char* channel, const char* text) {
  AppendLog(channel ? channel : "", text ? text : "");
}

// Returns 1 when an answer was taken and 0 when none was queued. The answer leaves the queue even
// when there is no buffer to receive it.
int ostrelNextAnswer(const char* kind, char* answer, int size) {
  std::string a;
  if (!kind || !TakeAnswer(kind, &a)) return 0;
  if (answer && size > 0) {
    platform::CopyCutUtf8(answer, static_cast<size_t>(size), a.c_str());
  }
  return 1;
}

}  // extern "C"
