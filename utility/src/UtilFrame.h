// The utility plug-in's shared state: its form variables, the font flag of the text carving,
// and its settings below the section "TextCarve".
#pragma once

#include <cstdint>
#include <string>

#include "Registry.h"

extern double VgKvCarveTxtSize;
extern double VgKvCarveDepth;
extern double VgKvCarveAng;
extern int32_t VgKvCarvePosIdx;
extern int32_t VgKvCarveAngIdx;
extern int32_t VgKvCarveNameIdx;
// Set when the host lists the Unicode font; chooses the font and the width estimate.
extern unsigned char gCarveFontFlag;

extern CKVRegistry gKVRegistry;

std::string GetSettingKeyPath();
// A missing key or value leaves the out value as it was.
void RegReadSetting(const char* name, int* value);
void RegWriteSetting(const char* name, int value);
void RegReadSettingDouble(const char* name, double* value);
void RegWriteSettingDouble(const char* name, double value);
// The value "StrCarve".
void RegReadSettingString(std::string* value);
void RegWriteSettingString(const std::string& value);
// The saved "StrCarve", or the default when there is none.
std::string RegGetSettingString(const std::string& fallback);
