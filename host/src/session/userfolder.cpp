// cvxPathUserFolder: the user's own folder, where the product keeps per-user files below
// "profiles". OSTREL_USER_FOLDER sets it; else the home folder.
#include <cstdlib>
#include <cstring>
#include <string>

#include "ostrel/session.h"
#include "session/host_internal.h"

extern "C" OSTREL_API void cvxPathUserFolder(char* path) {
  if (!path) return;
  const char* set = std::getenv("OSTREL_USER_FOLDER");
  const char* home = std::getenv("HOME");
  std::string d = set && *set ? set : home ? home : "";
  while (d.size() > 1 && d.back() == '/') d.pop_back();
  // A cut path would name another folder, so one that does not fit comes back empty.
  if (d.size() > 255) {
    ostrel::AppendLog("error", "cvxPathUserFolder: user folder longer than 255 characters: " + d);
    d.clear();
  }
  std::memcpy(path, d.c_str(), d.size() + 1);
}
