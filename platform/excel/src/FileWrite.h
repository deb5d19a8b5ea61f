// Replacing a file so that a crash, a kill or a full disk never leaves it half written.
#pragma once

#include <string>

namespace xlsx {

// Writes bytes to ".~<name>.<pid>.tmp" beside path, flushes it to the disk and renames it over
// path. Temporary files of that form left by an ended process are removed first. False with
// the cause in err ("no space left on the disk", ...); the old file is then as it was.
bool ReplaceFile(const std::string& path, const std::string& bytes, std::string* err);

// The cause of a failed write, as a user reads it.
std::string WriteCause(int errnum);

}  // namespace xlsx
