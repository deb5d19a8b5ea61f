// Settings of the curve plug-in in the registry: SOFTWARE\VEMRA\Curve\, read from the current
// user and else from the local machine, written to the current user. Nothing is reported.
#pragma once

#include <string>

#include "Registry.h"

// The plug-in's one settings object, alive while the plug-in is loaded.
extern CKVRegistry gKVRegistry;

// SOFTWARE\VEMRA\Curve\ with its final backslash.
std::string GetSettingKeyPath();
// The REG_DWORD value into value; value stays when nothing (or no DWORD) is stored.
void RegReadSetting(const char* name, int& value);
void RegWriteSetting(const char* name, int value);
