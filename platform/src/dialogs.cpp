// Message boxes and Sleep: the host's log and answer queue stand in for the user.
#include <chrono>
#include <cmath>
#include <cstdlib>
#include <string>
#include <thread>

#include "internal.h"
#include "ostrel/bridge.h"
#include "win32.h"

namespace platform {
namespace {

// MB_TYPEMASK strips the icon and default-button flags, so MB_YESNO combined with an icon flag
// still gives IDYES. The result is the leftmost button of the set, which is why
// MB_CANCELTRYCONTINUE gives IDCANCEL.
int FirstButton(UINT type) {
  switch (type & MB_TYPEMASK) {
    case MB_YESNO:
    case MB_YESNOCANCEL: return IDYES;
    case MB_ABORTRETRYIGNORE: return IDABORT;
    case MB_RETRYCANCEL: return IDRETRY;
    case MB_CANCELTRYCONTINUE: return IDCANCEL;
    default: return IDOK;
  }
}

// "IDYES" and the like, or a number; 0 for anything else.
int ReadAnswer(const std::string& text) {
  static const struct {
    const char* name;
    int id;
  } names[] = {{"IDOK", IDOK},       {"IDCANCEL", IDCANCEL},     {"IDABORT", IDABORT},
               {"IDRETRY", IDRETRY}, {"IDIGNORE", IDIGNORE},     {"IDYES", IDYES},
               {"IDNO", IDNO},       {"IDTRYAGAIN", IDTRYAGAIN}, {"IDCONTINUE", IDCONTINUE}};
  for (const auto& n : names)
    if (text == n.name) return n.id;
  char* end = nullptr;
  long v = std::strtol(text.c_str(), &end, 10);
  // The whole text must be a number: "7" gives 7, but "7x" stops at the x and gives 0. Values of 0
  // or less are refused because 0 tells MessageBoxA that the answer was unreadable.
  if (!text.empty() && end && *end == '\0' && v > 0 && v < 1000) return int(v);
  return 0;
}

}  // namespace
}  // namespace platform

extern "C" int MessageBoxA(HWND, LPCSTR lpText, LPCSTR lpCaption, UINT uType) {
  std::string caption = lpCaption ? lpCaption : "Error";
  std::string text = lpText ? lpText : "";
  platform::detail::Log("msgbox", caption + ": " + text);
  const int fallback = platform::FirstButton(uType);
  char answer[64] = {0};
  if (!ostrelNextAnswer("msgbox", answer, int(sizeof answer))) return fallback;
  // Ends the text even if the host filled all 64 bytes.
  answer[sizeof answer - 1] = '\0';
  int id = platform::ReadAnswer(answer);
  if (id) return id;
  platform::detail::Log("msgbox", std::string("unreadable answer \"") + answer +
                                      "\", the box takes its first button");
  return fallback;
}

// The wait is multiplied by OSTREL_TIME_SCALE, read anew on each call: 0.5 turns 1000 ms into 500,
// and 0 returns at once. An unset, malformed or negative value leaves the scale at 1.
extern "C" void Sleep(DWORD dwMilliseconds) {
  double scale = 1.0;
  std::string s = platform::detail::Env("OSTREL_TIME_SCALE");
  if (!s.empty()) {
    char* end = nullptr;
    double v = std::strtod(s.c_str(), &end);
    // strtod also accepts "inf" and "nan", so isfinite has to turn them away.
    if (end && *end == '\0' && std::isfinite(v) && v >= 0) scale = v;
  }
  double ms = double(dwMilliseconds) * scale;
  if (ms <= 0) return;
  std::this_thread::sleep_for(std::chrono::duration<double, std::milli>(ms));
}
