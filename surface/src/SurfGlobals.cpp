/*
 * Defines the form variables and passes one setting between an int and a registry DWORD.
 */
#include "SurfGlobals.h"

// Init overwrites these with the defaults in Names(), so change both.
int VgSmartSfTrimType = 0;
int VgSmartSfTrimCheck = 1;
int VgKvSrfCopyColor = 0;
int VgKvCheckSrfAction = 0;
int VgKvFillingHoleType = 0;

CKVRegistry gKVRegistry;

namespace {
const char kSection[] = "Surface";
const char kKeepColor[] = "KeepColor";
}  // namespace

std::string GetSettingKeyPath() { return gKVRegistry.SectionPath(kSection); }

void RegReadSetting(int* value) {
  DWORD stored = static_cast<DWORD>(*value);
  if (gKVRegistry.ReadSettingDWORD(kSection, kKeepColor, stored)) *value = static_cast<int>(stored);
}

void RegWriteSetting(int value) {
  // -1 is stored as 0xFFFFFFFF and reads back as -1.
  gKVRegistry.WriteSettingDWORD(kSection, kKeepColor, static_cast<DWORD>(value));
}
