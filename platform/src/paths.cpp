// The path gateway: Windows paths of the plug-ins to local paths.
#include <dirent.h>
#include <sys/stat.h>

#include <cctype>
#include <string>
#include <vector>

#include "internal.h"
#include "platform/paths.h"

namespace platform {
namespace {

// Collapses each run of '/' into one, at the start too: "//a///b/" becomes "/a/b/". A single
// trailing separator stays.
std::string FoldSeparators(const std::string& s) {
  std::string out;
  out.reserve(s.size());
  for (char c : s) {
    if (c == '/' && !out.empty() && out.back() == '/') continue;
    out += c;
  }
  return out;
}

// The environment setting is looked up with the upper-case letter and the default folder is named
// with the lower-case one, so "c:" and "C:" reach the same place. The result is "" when neither
// the setting nor a home folder exists, and Map then fails the path.
std::string DriveFolder(char letter) {
  char upper = char(std::toupper(static_cast<unsigned char>(letter)));
  char lower = char(std::tolower(static_cast<unsigned char>(letter)));
  std::string env = detail::Env((std::string("OSTREL_DRIVE_") + upper).c_str());
  if (!env.empty()) return env;
  std::string home = detail::Home();
  if (home.empty()) return "";
  return home + "/.ostrel/drive_" + lower;
}

bool IsDrive(const std::string& p) {
  // The cast keeps a negative char out of isalpha, where it would be undefined behaviour.
  return p.size() >= 2 && p[1] == ':' && std::isalpha(static_cast<unsigned char>(p[0])) &&
         static_cast<unsigned char>(p[0]) < 0x80;
}

// Maps the path; driveRoot receives the drive's folder for a drive path, "" otherwise.
std::string Map(const std::string& path, std::string* driveRoot) {
  if (driveRoot) driveRoot->clear();
  if (path.empty()) return "";
  // UNC shares and device paths have no local counterpart.
  if (path.size() >= 2 && path[0] == '\\' && path[1] == '\\') return "";
  std::string s = path;
  for (char& c : s)
    if (c == '\\') c = '/';
  // Without a drive, "." and ".." stay in the path for the file system to resolve.
  if (!IsDrive(s)) return FoldSeparators(s);

  std::string root = DriveFolder(s[0]);
  if (root.empty()) return "";
  root = FoldSeparators(root);
  if (root.size() > 1 && root.back() == '/') root.pop_back();
  const std::string rest = s.substr(2);
  std::vector<std::string> parts;
  size_t start = 0;
  // The bound includes rest.size() so that an empty rest still takes one pass; the last part sets
  // start past the end, which stops the loop.
  while (start <= rest.size()) {
    size_t end = rest.find('/', start);
    if (end == std::string::npos) end = rest.size();
    std::string part = rest.substr(start, end - start);
    if (part == "..") {
      // A ".." with nothing left to remove is dropped, so the text cannot climb above the drive's
      // folder: "C:\a\..\..\b" gives root + "/b".
      if (!parts.empty()) parts.pop_back();
    } else if (!part.empty() && part != ".") {
      parts.push_back(part);
    }
    start = end + 1;
  }
  if (driveRoot) *driveRoot = root;
  std::string out = root;
  // A root of "/" already ends in a separator and must not get a second one.
  for (const auto& p : parts) out += (out.back() == '/' ? "" : "/") + p;
  // Keeps a trailing separator, as in "C:\a\". A part in the list means rest is not empty, so
  // back() is valid here.
  if (!parts.empty() && rest.back() == '/') out += '/';
  return out;
}

bool Matches(const char* pattern, const char* name) {
  if (!*pattern) return !*name;
  // '*' first tries to match nothing, then takes one character of the name and tries again.
  if (*pattern == '*') return Matches(pattern + 1, name) || (*name && Matches(pattern, name + 1));
  if (!*name) return false;
  if (*pattern != '?' && std::tolower(static_cast<unsigned char>(*pattern)) !=
                             std::tolower(static_cast<unsigned char>(*name)))
    return false;
  return Matches(pattern + 1, name + 1);
}

}  // namespace

// Wildcards count only in the last part of the pattern; the folder before it is taken literally.
// Bare names come back, subfolders included, in the order readdir gives them.
std::vector<std::string> ListFiles(const std::string& pattern) {
  std::vector<std::string> names;
  std::string p = LocalPath(pattern);
  if (p.empty()) return names;
  size_t slash = p.rfind('/');
  std::string folder = slash == std::string::npos ? "." : (slash == 0 ? "/" : p.substr(0, slash));
  std::string wild = slash == std::string::npos ? p : p.substr(slash + 1);
  if (wild.empty()) return names;
  DIR* dir = opendir(folder.c_str());
  if (!dir) return names;
  while (dirent* e = readdir(dir)) {
    std::string n = e->d_name;
    if (n == "." || n == "..") continue;
    if (Matches(wild.c_str(), n.c_str())) names.push_back(n);
  }
  closedir(dir);
  return names;
}

std::string LocalPath(const std::string& path) { return Map(path, nullptr); }

// True for folders as well as files, and false for a path that maps to "".
bool FileExists(const std::string& path) {
  std::string p = LocalPath(path);
  struct stat st;
  return !p.empty() && stat(p.c_str(), &st) == 0;
}

namespace detail {

std::string OpenablePath(const char* path) {
  std::string root;
  // A null path is mapped as an empty one, which leaves root empty, so no folder is created.
  std::string p = Map(path ? path : "", &root);
  // On Windows a drive's root always exists.
  if (!root.empty()) MakeFolders(root);
  return p;
}

}  // namespace detail
}  // namespace platform
