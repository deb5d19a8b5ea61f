// Names, folders and open parts of the electrode exports.
#include "design/ElecPartFiles.h"

#include <cctype>
#include <cstring>

#include "ostrel.h"
#include "win32.h"

namespace {

std::string Folded(std::string s) {
  for (char& c : s) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return s;
}

bool IsFolder(const std::string& path) {
  const DWORD a = GetFileAttributesA(path.c_str());
  return a != INVALID_FILE_ATTRIBUTES && (a & FILE_ATTRIBUTE_DIRECTORY) != 0;
}

}  // namespace

bool IsFileNamePart(const std::string& text) {
  if (text.empty() || text.find("..") != std::string::npos) return false;
  // The test for codes below 32 runs first, so a null byte is refused before strchr, which would
  // otherwise match its own terminator.
  for (unsigned char c : text)
    if (c < 32 || std::strchr("\\/:*?\"<>|", c)) return false;
  return true;
}

bool MakeFolders(const std::string& folder) {
  if (folder.empty()) return false;
  // Each prefix that ends before a separator is one level; a drive ("C:") or the root is none.
  for (size_t i = 1; i <= folder.size(); ++i) {
    // For "C:\temp\a" the levels are "C:" (passed over), "C:\temp" and "C:\temp\a". A doubled or
    // trailing separator gives a level that ends in one, which is passed over too.
    if (i < folder.size() && folder[i] != '\\' && folder[i] != '/') continue;
    const std::string level = folder.substr(0, i);
    if (level.back() == ':' || level.back() == '\\' || level.back() == '/') continue;
    // A level that cannot be made does not stop the loop; only the last test of the whole folder
    // decides the result.
    if (!IsFolder(level)) CreateDirectoryA(level.c_str(), nullptr);
  }
  return IsFolder(folder);
}

std::string ActiveFileFolder() {
  char dir[256] = "";
  cvxFileDirectory(dir);
  if (dir[0]) return dir;
  MakeFolders("C:\\temp");
  return "C:\\temp";
}

std::string ActiveFileName() {
  char name[256] = "";
  cvxFileInqActive(name);
  return name;
}

bool ActivateOpenPart(const std::string& name) {
  cvxFileActivate(name.c_str());
  const std::string active = Folded(ActiveFileName()), wanted = Folded(name);
  // The active name is read back and compared without regard to case, so "e07" matches "E07.o7".
  return active == wanted || active == wanted + ".o7";
}

void CloseOpenFile(const std::string& name) {
  int count = 0;
  char* names = nullptr;
  if (cvxFileOpenList(&count, &names) != 0) {
    cvxMemFree(names);
    return;
  }
  for (int i = 0; i < count; ++i) {
    // Names lie in slots of 256 bytes; strnlen keeps a slot without a terminator from running into
    // the next.
    if (name == std::string(names + 256 * i, strnlen(names + 256 * i, 256))) {
      cvxFileClose2(name.c_str(), 2);
      break;
    }
  }
  cvxMemFree(names);
}
