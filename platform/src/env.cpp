/*
 * Gives the other platform sources their shared helpers: environment lookups, errno values turned
 * into Win32 error codes, creation of nested folders, and log lines passed on to the host. The
 * helpers keep no state between calls.
 */
#include <cerrno>
#include <cstdlib>
#include <sys/stat.h>

#include "internal.h"
#include "ostrel/bridge.h"

namespace platform::detail {

// An unset variable and an empty one look the same to callers: both give an empty string.
std::string Env(const char* name) {
  const char* v = std::getenv(name);
  return v ? std::string(v) : std::string();
}

std::string Home() { return Env("HOME"); }

DWORD Win32Error(int err) {
  switch (err) {
    case 0: return ERROR_SUCCESS;
    case ENOENT: return ERROR_FILE_NOT_FOUND;
    case ENOTDIR: return ERROR_PATH_NOT_FOUND;
    case EEXIST: return ERROR_ALREADY_EXISTS;
    case EACCES:
    case EPERM:
    case EROFS:
    case EISDIR: return ERROR_ACCESS_DENIED;
    case ENOTEMPTY: return ERROR_DIR_NOT_EMPTY;
    case EXDEV: return ERROR_NOT_SAME_DEVICE;
    case ENOMEM: return ERROR_NOT_ENOUGH_MEMORY;
    case EINVAL:
    case ENAMETOOLONG: return ERROR_INVALID_PARAMETER;
    case EBUSY:
    case ETXTBSY: return ERROR_SHARING_VIOLATION;
    default: return ERROR_WRITE_FAULT;
  }
}

bool MakeFolders(const std::string& path) {
  if (path.empty()) return false;
  struct stat st;
  if (stat(path.c_str(), &st) == 0) return S_ISDIR(st.st_mode);
  // The search starts at 1 to step over a leading slash: "/a/b" makes "/a", then "/a/b" when pos
  // is npos and substr takes the whole path.
  for (size_t pos = path.find('/', 1); ; pos = path.find('/', pos + 1)) {
    std::string part = path.substr(0, pos);
    // EEXIST also comes back when a plain file has the name, so the stat after the loop decides.
    if (!part.empty() && mkdir(part.c_str(), 0777) != 0 && errno != EEXIST) return false;
    if (pos == std::string::npos) break;
  }
  return stat(path.c_str(), &st) == 0 && S_ISDIR(st.st_mode);
}

void Log(const char* channel, const std::string& text) {
  ostrelLog(channel, text.c_str());
}

}  // namespace platform::detail
