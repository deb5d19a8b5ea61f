// Colour settings of the host: palette indexes that later annotations take.
#include <map>
#include <string>

#include "ostrel/part.h"
#include "session/host_internal.h"

namespace ostrel {

namespace {

// Keeps palette indexes by name in a table of its own, which starts from ColorDefaults and returns
// to it on reset. Unlike the integer settings, names are fixed: both calls refuse an unknown one
// with 1 and an error line.
constexpr char kDimColor[] = "O7.DangDimColor";

// A dimension's own default colour, so that an untouched setting changes nothing.
std::map<std::string, int> ColorDefaults() { return {{kDimColor, 1}}; }

std::map<std::string, int>& Colors() {
  static std::map<std::string, int> colors = ColorDefaults();
  return colors;
}

}  // namespace

void ResetColorConfig() { Colors() = ColorDefaults(); }

// The lookup finds its key, since the defaults hold it and nothing here erases entries.
int DimensionColor() { return Colors().at(kDimColor); }

}  // namespace ostrel

extern "C" int cvxConfigGetColor(const char* name, int* color) {
  return ostrel::Guarded("cvxConfigGetColor", 1, [&] {
    // A null name is treated as an unknown one.
    auto it = name ? ostrel::Colors().find(name) : ostrel::Colors().end();
    if (it == ostrel::Colors().end() || !color) {
      ostrel::AppendLog("error", std::string("cvxConfigGetColor: no colour setting ") + (name ? name : ""));
      return 1;
    }
    *color = it->second;
    return 0;
  });
}

extern "C" int cvxConfigSetColor(const char* name, int color) {
  return ostrel::Guarded("cvxConfigSetColor", 1, [&] {
    auto it = name ? ostrel::Colors().find(name) : ostrel::Colors().end();
    // Colour 0 is accepted; a negative one is refused and the old value stays.
    if (it == ostrel::Colors().end() || color < 0) {
      ostrel::AppendLog("error", std::string("cvxConfigSetColor: no colour setting ") + (name ? name : "") +
                                     " or colour " + std::to_string(color));
      return 1;
    }
    it->second = color;
    ostrel::AppendLog("config", it->first + " = colour " + std::to_string(color));
    return 0;
  });
}
