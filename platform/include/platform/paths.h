// The one gateway from the plug-ins' Windows paths to local paths. Every file the plug-ins
// touch goes through it: PlatformFopen instead of fopen, and the Win32 file functions.
#pragma once

#include <stdio.h>

#ifdef __cplusplus
#include <string>
#include <vector>

namespace platform {

// Turns a Windows path into a local one:
//  - '\' becomes '/', and runs of separators fold into one ("<install>/\Vemra" is one path);
//  - a drive ("C:", "c:", "D:") maps onto the folder of OSTREL_DRIVE_<LETTER>, default
//    $HOME/.ostrel/drive_<letter>; "." and ".." below a drive are resolved and cannot climb
//    above its folder, as on Windows;
//  - native absolute and relative paths stay as they are.
// Returns "" when the path cannot be mapped (empty input, a drive without a folder, a UNC
// or device path): never a guess.
std::string LocalPath(const std::string& path);

// True when anything (file or folder) exists at the mapped path.
bool FileExists(const std::string& path);

// The names in a folder that match the wildcards ('*', '?') of the pattern's last part,
// without regard to letter case, "." and ".." left out, in the file system's order:
// "<install>Vemra\db\*.xlsx" gives {"ElecSheet.xlsx", ...}. Empty when the folder is missing.
std::vector<std::string> ListFiles(const std::string& pattern);

// While a file is held, DeleteFileA refuses it with ERROR_SHARING_VIOLATION: the Excel
// substitute holds a workbook it shows, as a running spreadsheet program locks its file.
void HoldFile(const std::string& path);
void ReleaseFile(const std::string& path);

// The lock "~$<name>" beside a local file that a spreadsheet program shows. It is made whole,
// with its owner line "ostrel <pid>", or not at all; false when another lock holds the file.
bool MakeLock(const std::string& lockPath);
// Whether a lock file holds its workbook: its owner runs, or it is another program's. A lock
// of an ended owner, or one left empty for some seconds (its maker was killed before it wrote
// its owner line), holds nothing: stale gets why. MakeLock takes a stale lock over and logs it.
bool LockHolds(const std::string& lockPath, std::string* stale = nullptr);

}  // namespace platform

extern "C" {
#endif

// fopen through LocalPath. Without 'b' the stream is in Windows text mode: CR LF reads as
// LF and LF writes as CR LF (so a written "\r\n" becomes CR CR LF). Returns null with errno
// ENOENT when the path cannot be mapped.
FILE* PlatformFopen(const char* path, const char* mode);

#ifdef __cplusplus
}
#endif
