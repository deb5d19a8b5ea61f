// Message boxes, response prompts and the file dialog, answered from the scripted queue.
#include <cctype>
#include <cstdlib>
#include <cstring>

#include "ostrel/session.h"
#include "session/host_internal.h"
#include "session/state.h"

namespace {

// Answers dialogs without waiting for anyone: TakeAnswer supplies the next scripted answer for a
// channel, and a default stands in when there is none. The message box and the prompt compare
// answers without regard to case and log an unreadable one before falling back to the default.
// Each call logs its texts with the outcome.
std::string Lower(std::string s) {
  for (char& c : s) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return s;
}

// The whole text must be a number: "12" passes, "12x" does not. On failure value is left alone,
// which callers use to keep their default.
bool ParseInt(const std::string& s, int* value) {
  if (s.empty()) return false;
  char* end = nullptr;
  long v = std::strtol(s.c_str(), &end, 10);
  if (*end != '\0') return false;
  *value = static_cast<int>(v);
  return true;
}

std::string Text(const char* t) { return t ? t : ""; }

}  // namespace

using namespace ostrel;

extern "C" {

int cvxMessageBox(int kind, int option, const char* title, const char* text1, const char* text2,
                  const char* text3, int, int* answer) {
  std::string line = "[" + Text(title) + "] " + Text(text1);
  if (text2) line += " | " + Text(text2);
  if (text3) line += " | " + Text(text3);
  line += " (kind " + std::to_string(kind) + ", option " + std::to_string(option) + ")";
  // Stays 1 without an answer or with an unreadable one; a numeric answer such as "3" is returned
  // as it is.
  int code = 1;
  std::string a;
  if (TakeAnswer("msgbox", &a)) {
    std::string l = Lower(a);
    if (l == "ok" || l == "yes")
      code = 1;
    else if (l == "no" || l == "cancel")
      code = -1;
    else if (!ParseInt(a, &code))
      AppendLog("error", "msgbox: unreadable answer \"" + a + "\"; answering 1");
  }
  AppendLog("msgbox", line + " -> " + std::to_string(code));
  if (answer) *answer = code;
  return code;
}

int cvxGetResponse(int mode, const char* text) {
  // Mode 2 defaults to no, the other modes to yes.
  int result = mode == 2 ? 0 : 1;
  std::string a;
  if (TakeAnswer("response", &a)) {
    std::string l = Lower(a);
    if (l == "yes" || l == "ok" || l == "1")
      result = 1;
    else if (l == "no" || l == "cancel" || l == "0")
      result = 0;
    else
      AppendLog("error", "response: unreadable answer \"" + a + "\"; answering " +
                             std::to_string(result));
  }
  AppendLog("response", "(mode " + std::to_string(mode) + ") " + Text(text) + " -> " +
                            (result ? "yes" : "no"));
  return result;
}

int cvxGetFile(int mode, const char* title, const char* initial, const char* filter, char* path) {
  std::string chosen;
  std::string a;
  if (TakeAnswer("filedialog", &a) && Lower(a) != "cancel") chosen = a;
  // With its terminator the longest path takes 256 bytes, and the caller's buffer must hold that.
  if (chosen.size() > 255) {
    AppendLog("error", "filedialog: answer longer than 255 characters; cancelled");
    chosen.clear();
  }
  AppendLog("filedialog", "(mode " + std::to_string(mode) + ") [" + Text(title) + "] " +
                              Text(initial) + " {" + Text(filter) + "} -> " +
                              (chosen.empty() ? std::string("cancelled") : chosen));
  // A cancelled dialog writes an empty string.
  if (path) std::memcpy(path, chosen.c_str(), chosen.size() + 1);
  // Here 0 means a file was chosen, the reverse of the prompt's result.
  return chosen.empty() ? 1 : 0;
}

}  // extern "C"
