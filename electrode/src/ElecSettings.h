// Settings of the electrode plug-in in the registry, below SOFTWARE\VEMRA: the section "Elec"
// for all of them but the EDM inspection export's "Basic". Reads start from the caller's
// preset, which stays when the value is missing or unreadable; nothing is ever reported.
#pragma once

#include <string>

#include "Registry.h"

// The plug-in's one settings object, alive while the plug-in is loaded.
extern CKVRegistry gKVRegistry;

// SOFTWARE\VEMRA\<section>\ (each part ended by one backslash).
std::string GetSettingKeyPath(const char* section);

// Integers (REG_DWORD) in "Elec"; the write takes its section.
void RegReadSetting(const char* name, int& value);
int RegGetSetting(const char* name, int defaultValue);
void RegWriteSetting(const char* section, const char* name, int value);
// Read with its default and written back, so that the value exists from now on.
int RegKeptSetting(const char* name, int preset);

// Doubles in "Elec", stored as "%g" text (six significant digits).
void RegReadSettingDouble(const char* name, double& value);
void RegWriteSettingDouble(const char* name, double value);

// Strings (at most 199 characters are read); the reads take their section, the writes use
// "Elec".
void RegReadSettingString(const char* section, const char* name, std::string& text);
std::string RegGetSettingString(const char* section, const char* name, const char* defaultText);
void RegWriteSettingString(const char* name, const std::string& text);
void RegWriteSettingText(const char* name, const char* text);
