/*
 * Reads and writes the plug-in's integer settings through one shared registry object, under the
 * Curve section.
 */
#include "CurveSettings.h"

namespace {
const char kCurve[] = "Curve";
}

CKVRegistry gKVRegistry;

std::string GetSettingKeyPath() { return gKVRegistry.SectionPath(kCurve); }

void RegReadSetting(const char* name, int& value) {
  // The casts keep the bits, so -1 is stored as 0xFFFFFFFF and reads back as -1.
  DWORD stored = static_cast<DWORD>(value);
  if (gKVRegistry.ReadSettingDWORD(kCurve, name, stored)) value = static_cast<int>(stored);
}

void RegWriteSetting(const char* name, int value) {
  gKVRegistry.WriteSettingDWORD(kCurve, name, static_cast<DWORD>(value));
}
