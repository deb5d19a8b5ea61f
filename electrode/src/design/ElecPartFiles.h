// What the exports of electrodes into part files share: names that may become file names,
// folders made level by level, the active file's folder, and closing an open part by name.
#pragma once

#include <string>

// True when text can be one part of a path: not empty, no separator, drive, wildcard or
// quote, and no "..".
bool IsFileNamePart(const std::string& text);
// Makes every missing level of the folder (a Windows or local path). True when it exists.
bool MakeFolders(const std::string& folder);
// The folder of the active file; "C:\temp" (made when missing) for a file not saved yet.
std::string ActiveFileFolder();
// The active file's whole name, with its extension.
std::string ActiveFileName();
// Makes the open part of that name active; true when it is active afterwards.
bool ActivateOpenPart(const std::string& name);
// Closes the open file whose name is exactly name (never one that only begins like it).
void CloseOpenFile(const std::string& name);
