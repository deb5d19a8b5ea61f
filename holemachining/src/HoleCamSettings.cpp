/*
 * Keeps the form's values in section "HoleCAM" of the registry. One table ties each setting's
 * name, kind and default to its form field. LoadHoleCamForm walks that table to fill the form, and
 * the three callbacks look a changed field up in it and write the new value back under the
 * setting's name.
 */
#include "HoleCamSettings.h"

#include <cstdio>
#include <cstdlib>

#include "HoleCamGlobals.h"
#include "ostrel.h"

namespace {
const char kSection[] = "HoleCAM";
const char kEditorValue[] = "NCEditor";
const char kDefaultEditor[] = "notepad";

// Whether the whole text reads as a number, as the user meant one.
bool IsNumberText(const char* text) {
  char* end = nullptr;
  std::strtod(text, &end);
  // strtod leaves end at the start when it read nothing, so "" and "abc" fail here.
  if (end == text) return false;
  while (*end == ' ' || *end == '\t') ++end;
  // Only blanks may follow the number: "12 " passes, while "12mm" stops at the m and fails.
  return *end == '\0';
}
}  // namespace

CKVRegistry gKVRegistry;

std::string GetSettingKeyPath() { return gKVRegistry.SectionPath(kSection); }

// The caller puts the default into *value first; when the read fails it stays there. A negative
// number survives the trip through DWORD: -1 is stored as 0xFFFFFFFF and comes back as -1.
void RegReadSetting(const char* name, int* value) {
  DWORD stored = static_cast<DWORD>(*value);
  if (gKVRegistry.ReadSettingDWORD(kSection, name, stored)) *value = static_cast<int>(stored);
}

void RegWriteSetting(const char* name, int value) {
  gKVRegistry.WriteSettingDWORD(kSection, name, static_cast<DWORD>(value));
}

void RegReadSettingDouble(const char* name, double* value) { gKVRegistry.ReadSettingDouble(kSection, name, *value); }

void RegWriteSettingDouble(const char* name, double value) { gKVRegistry.WriteSettingDouble(kSection, name, value); }

void RegReadSettingString(std::string* value) { gKVRegistry.ReadSettingString(kSection, kEditorValue, *value); }

void RegWriteSettingString(const char* name, const char* value) {
  gKVRegistry.WriteSettingString(kSection, name, value);
}

// The default goes in as the starting value, as with the other readers.
std::string GetNcEditor() {
  std::string editor = kDefaultEditor;
  RegReadSettingString(&editor);
  return editor;
}

const std::vector<HoleSetting>& HoleSettings() {
  using K = HoleSetting::Kind;
  // Each entry holds name, kind, numeric default, text default and form field. The static table is
  // built on the first call and never changes, so the pointers FindHoleSetting returns into it
  // stay valid.
  static const std::vector<HoleSetting> table = {
      {"WorkSeqIdx", K::Integer, 1, nullptr, 9},    {"PriorDiaCheck", K::Check, 0, nullptr, 13},
      {"SNCheck", K::Check, 1, nullptr, 18},        {"SDPCheck", K::Check, 0, nullptr, 19},
      {"MatTCheck", K::Check, 1, nullptr, 20},      {"QCheck", K::Check, 1, nullptr, 23},
      {"PCheck", K::Check, 0, nullptr, 25},         {"LCheck", K::Check, 0, nullptr, 27},
      {"LIdx", K::Integer, 1, nullptr, 29},         {"RCheck", K::Check, 1, nullptr, 30},
      {"FCheck", K::Check, 1, nullptr, 32},         {"KCheck", K::Check, 1, nullptr, 34},
      {"KIdx", K::Integer, 2, nullptr, 36},         {"PGNo", K::Number, 1.0, nullptr, 11},
      {"TVal", K::Number, 30.0, nullptr, 21},       {"StartX", K::Number, 0.0, nullptr, 14},
      {"StartY", K::Number, 0.0, nullptr, 15},      {"StartZ", K::Number, 150.0, nullptr, 16},
      {"SafetyHeight", K::Number, 50.0, nullptr, 17}, {"QVal", K::Number, 1.5, nullptr, 24},
      {"PVal", K::Number, 300.0, nullptr, 26},      {"LVal", K::Number, 0.0, nullptr, 28},
      {"RVal", K::Number, 1.0, nullptr, 31},        {"FVal", K::Number, 150.0, nullptr, 33},
      {"KVal", K::Number, 0.0, nullptr, 35},        {kEditorValue, K::Text, 0, kDefaultEditor, 42},
  };
  return table;
}

const HoleSetting* FindHoleSetting(int field) {
  for (const HoleSetting& s : HoleSettings())
    if (s.field == field) return &s;
  return nullptr;
}

// Serves two kinds: an Integer stores the value handed in, a Check ignores it and asks the form
// for the state. So a change of field 9 stores value as "WorkSeqIdx", while field 18 stores its
// check state as "SNCheck". Fields of another kind, or without a setting, store nothing.
int KvHoleCAMRegIntCb(char* form, int field, int value) {
  const HoleSetting* s = FindHoleSetting(field);
  if (!s) return 0;
  if (s->kind == HoleSetting::Integer)
    RegWriteSetting(s->name, value);
  else if (s->kind == HoleSetting::Check)
    RegWriteSetting(s->name, cvxItemStateGet(form, field, 1));
  return 0;
}

int KvHoleCAMRegDoubleCb(char* form, int field, int) {
  const HoleSetting* s = FindHoleSetting(field);
  if (!s || s->kind != HoleSetting::Number) return 0;
  char text[256] = {};
  cvxItemGet(form, field, 1, text);
  if (!IsNumberText(text)) {
    char line[256];
    // The cut at 180 bytes leaves room in line for the setting's name and the rest of the
    // sentence.
    std::snprintf(line, sizeof line, "%s: \"%.180s\" is not a number; 0 is stored", s->name, text);
    cvxMsgDisp(line);
  }
  RegWriteSettingDouble(s->name, std::atof(text));
  return 0;
}

// Reads the field with the same argument 2 that LoadHoleCamForm uses to fill it; GetNcEditor picks
// the stored text up at the next load.
int KvHoleCAMRegStrCb(char* form, int field, int) {
  const HoleSetting* s = FindHoleSetting(field);
  if (!s || s->kind != HoleSetting::Text) return 0;
  char text[256] = {};
  cvxItemGet(form, field, 2, text);
  RegWriteSettingString(s->name, text);
  return 0;
}
