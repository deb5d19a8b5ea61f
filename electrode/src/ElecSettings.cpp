// The electrode plug-in's settings accessors over its one settings object.
#include "ElecSettings.h"

namespace {
const char kElec[] = "Elec";
}

CKVRegistry gKVRegistry;

std::string GetSettingKeyPath(const char* section) { return gKVRegistry.SectionPath(section); }

void RegReadSetting(const char* name, int& value) {
  // The unsigned round trip keeps negative numbers: -1 is stored as 4294967295 and comes back as
  // -1. The caller's value changes only after a successful read.
  DWORD stored = static_cast<DWORD>(value);
  if (gKVRegistry.ReadSettingDWORD(kElec, name, stored)) value = static_cast<int>(stored);
}

int RegGetSetting(const char* name, int defaultValue) {
  int value = defaultValue;
  RegReadSetting(name, value);
  return value;
}

void RegWriteSetting(const char* section, const char* name, int value) {
  gKVRegistry.WriteSettingDWORD(section, name, static_cast<DWORD>(value));
}

void RegReadSettingDouble(const char* name, double& value) {
  gKVRegistry.ReadSettingDouble(kElec, name, value);
}

void RegWriteSettingDouble(const char* name, double value) {
  gKVRegistry.WriteSettingDouble(kElec, name, value);
}

void RegReadSettingString(const char* section, const char* name, std::string& text) {
  gKVRegistry.ReadSettingString(section, name, text);
}

std::string RegGetSettingString(const char* section, const char* name, const char* defaultText) {
  // A null default becomes an empty text, because building a std::string from a null pointer is
  // undefined.
  std::string text = defaultText ? defaultText : "";
  RegReadSettingString(section, name, text);
  return text;
}

void RegWriteSettingString(const char* name, const std::string& text) {
  gKVRegistry.WriteSettingString(kElec, name, text.c_str());
}

void RegWriteSettingText(const char* name, const char* text) {
  // Null is stored as an empty text, so the value then exists in the registry.
  gKVRegistry.WriteSettingString(kElec, name, text ? text : "");
}

int RegKeptSetting(const char* name, int preset) {
  const int value = RegGetSetting(name, preset);
  // Written in both cases: with preset 1, a stored 3 is written back as 3, while a missing value
  // is created as 1.
  RegWriteSetting("Elec", name, value);
  return value;
}
