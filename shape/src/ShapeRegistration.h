// The shape plug-in's frame: its command vocabulary in registration order, its settings in
// the section "Shape", the empty command targets and the once-per-load plane list start.
#pragma once

#include <string>

#include "Registry.h"
#include "ostrel.h"

// The plug-in's one settings object, alive while the plug-in is loaded.
extern CKVRegistry gKVRegistry;

// SOFTWARE\VEMRA\Shape\ (each part ended by one backslash).
std::string GetSettingKeyPath();
// An integer setting of the section: read from the current user's key, else from the local
// machine's when the user's key cannot be opened; value is left as it is when nothing is read.
void RegReadSetting(const char* name, int& value);
// Written to the current user's key, which is created when missing.
void RegWriteSetting(const char* name, int value);

extern "C" {
// The empty target of commands whose form does all the work, and of members that do nothing.
int ReturnZero(int idData);
// Starts the host's plane list once per load and escapes it at once, so that the split
// command's first start finds the host ready. Returns 0.
int KvSplitShapeInit(int idData);
}
