#include "FileWrite.h"

#include <dirent.h>
#include <signal.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>

#include "platform/savefile.h"

namespace xlsx {
namespace {

const char kTmpTail[] = ".tmp";

struct Place {
  std::string dir;   // "" or ends with '/'
  std::string name;  // the file's own name
};

Place PlaceOf(const std::string& path) {
  size_t slash = path.rfind('/');
  if (slash == std::string::npos) return {"", path};
  return {path.substr(0, slash + 1), path.substr(slash + 1)};
}

std::string TmpPrefix(const Place& p) { return ".~" + p.name + "."; }

// The process that writes a temporary file of ours: the number after the prefix when the rest
// is ".tmp", or ".tmp." and the suffix a zip library once added. 0 for any other name.
long TmpOwner(const std::string& entry, const std::string& prefix) {
  if (entry.compare(0, prefix.size(), prefix) != 0) return 0;
  size_t i = prefix.size(), digits = i;
  while (digits < entry.size() && entry[digits] >= '0' && entry[digits] <= '9') ++digits;
  if (digits == i || digits - i > 9) return 0;
  const std::string rest = entry.substr(digits);
  if (rest != kTmpTail && rest.rfind(std::string(kTmpTail) + ".", 0) != 0) return 0;
  return std::stol(entry.substr(i, digits - i));
}

bool Running(long pid) { return pid != getpid() && (kill(static_cast<pid_t>(pid), 0) == 0 || errno == EPERM); }

// A save that was killed leaves its temporary file behind: the next save to the place clears
// those whose process has ended. A save running now in another process keeps its file.
void RemoveStaleTemps(const Place& p) {
  DIR* d = opendir(p.dir.empty() ? "." : p.dir.c_str());
  if (!d) return;
  const std::string prefix = TmpPrefix(p);
  while (dirent* e = readdir(d)) {
    long owner = TmpOwner(e->d_name, prefix);
    if (owner > 0 && !Running(owner)) unlink((p.dir + e->d_name).c_str());
  }
  closedir(d);
}

}  // namespace

std::string WriteCause(int errnum) {
  switch (errnum) {
    case EACCES:
    case EPERM: return "no permission to write in its folder";
    case EROFS: return "the disk is read-only";
    case ENOSPC:
    case EDQUOT: return "no space left on the disk";
    case EFBIG: return "the file would be larger than the system allows";
    case ENOENT: return "the folder does not exist";
    case ENOTDIR: return "a part of the path is no folder";
    case EISDIR: return "a folder of that name is in the way";
    default: return std::strerror(errnum);
  }
}

bool ReplaceFile(const std::string& path, const std::string& bytes, std::string* err) {
  RemoveStaleTemps(PlaceOf(path));  // temporaries of an older naming
  platform::SaveFile file(path);
  if (file.Begin() && file.Write(bytes.data(), bytes.size()) && file.Commit()) return true;
  *err = "cannot be written: " + WriteCause(file.ErrorNumber() ? file.ErrorNumber() : EIO);
  return false;
}

}  // namespace xlsx
