// The host's fonts: the names the plug-ins ask for, each standing for an outline font installed
// here (the set-up script installs them). OSTREL_NO_UNICODE_FONT=1 takes the Unicode font off
// the list, as on a machine that lacks it.
#include <cstdlib>
#include <string>
#include <vector>

#include <Font_FontMgr.hxx>
#include <Font_SystemFont.hxx>

#include "sketch/Sketch.h"

namespace ostrel::sketch {

namespace {

struct HostFont {
  const char* name;    // as the plug-ins name it
  const char* family;  // the installed family that stands for it
  bool unicode;
};

// The Unicode font covers Hangul as well as Latin.
const HostFont kFonts[] = {
    {"Ostrel Mod SSS Regular", "DejaVu Sans", false},
    {"@Arial Unicode MS", "NanumGothic", true},
};

bool UnicodeFontLeftOut() {
  const char* v = std::getenv("OSTREL_NO_UNICODE_FONT");
  return v && std::string(v) == "1";
}

std::string InstalledFile(const char* family) {
  Handle(Font_FontMgr) mgr = Font_FontMgr::GetInstance();
  Font_FontAspect aspect = Font_FontAspect_Regular;
  Handle(Font_SystemFont) f = mgr->FindFont(family, Font_StrictLevel_Strict, aspect);
  if (f.IsNull()) return {};
  bool synthItalic = false;
  int faceId = 0;
  return f->FontPathAny(aspect, synthItalic, faceId).ToCString();
}

}  // namespace

std::string FontFile(const std::string& hostFontName) {
  for (const HostFont& f : kFonts)
    if (hostFontName == f.name) {
      if (f.unicode && UnicodeFontLeftOut()) return {};
      return InstalledFile(f.family);
    }
  return {};
}

std::vector<std::string> HostFonts() {
  std::vector<std::string> names;
  for (const HostFont& f : kFonts)
    if (!FontFile(f.name).empty()) names.push_back(f.name);
  return names;
}

}  // namespace ostrel::sketch
