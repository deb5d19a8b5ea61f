// Helpers shared by the platform substitutes' sources.
#pragma once

#include <string>

#include "win32.h"

namespace platform::detail {

// The value of an environment setting, "" when unset.
std::string Env(const char* name);
// $HOME, "" when unset.
std::string Home();
// The Win32 error code for an errno value.
DWORD Win32Error(int err);
// Creates a folder and its parents; true when it exists afterwards.
bool MakeFolders(const std::string& path);
// LocalPath, and when the path names a drive, the drive's folder is created so that
// "C:\temp" can be made one level at a time as on Windows.
std::string OpenablePath(const char* path);
// A line in the host log.
void Log(const char* channel, const std::string& text);

}  // namespace platform::detail
