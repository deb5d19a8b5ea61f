// FindFirstFileA, FindNextFileA, FindClose: a folder's entries through the path gateway.
#include <sys/stat.h>

#include <algorithm>
#include <cstring>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "platform/paths.h"
#include "win32.h"

namespace platform {
namespace {

struct Entry {
  std::string name;
  bool folder = false;
  unsigned long long size = 0;
};

// A snapshot taken by FindFirstFileA; next is the index of the entry that the following
// FindNextFileA call returns.
struct Listing {
  std::vector<Entry> entries;
  size_t next = 0;
};

// The open listings by handle; a handle that is not here is refused, not followed.
std::mutex listingsMutex;
// Callers hold listingsMutex for as long as they use the map or a listing in it.
std::map<HANDLE, std::unique_ptr<Listing>>& Listings() {
  static std::map<HANDLE, std::unique_ptr<Listing>> listings;
  return listings;
}

// The memset also supplies the terminator of cFileName, so the name must be shorter than MAX_PATH;
// FindFirstFileA drops longer ones. The size is split in two halves: 0x100000005 gives high 1 and
// low 5.
void Fill(const Entry& e, LPWIN32_FIND_DATAA out) {
  std::memset(out, 0, sizeof *out);
  out->dwFileAttributes = e.folder ? FILE_ATTRIBUTE_DIRECTORY : FILE_ATTRIBUTE_ARCHIVE;
  out->nFileSizeHigh = static_cast<DWORD>(e.size >> 32);
  out->nFileSizeLow = static_cast<DWORD>(e.size & 0xffffffffu);
  std::memcpy(out->cFileName, e.name.data(), e.name.size());
}

// The folder part of a mapped pattern ("" when the pattern has no wildcard part after it).
bool SplitPattern(const std::string& local, std::string* folder) {
  const size_t slash = local.rfind('/');
  const std::string wild = slash == std::string::npos ? local : local.substr(slash + 1);
  if (wild.empty()) return false;
  *folder = slash == std::string::npos ? "." : slash == 0 ? "/" : local.substr(0, slash);
  return true;
}

Entry Stat(const std::string& folder, const std::string& name) {
  Entry e;
  e.name = name;
  struct stat st;
  // stat follows links, so a link to a folder counts as a folder. If it fails, the entry stays in
  // the list as a file of size 0.
  if (stat((folder + "/" + name).c_str(), &st) == 0) {
    e.folder = S_ISDIR(st.st_mode);
    e.size = e.folder ? 0 : static_cast<unsigned long long>(st.st_size);
  }
  return e;
}

}  // namespace
}  // namespace platform

using namespace platform;

extern "C" {

// Reads the whole folder up front and hands out the first entry; FindNextFileA then walks the
// stored list without going back to the disk.
HANDLE FindFirstFileA(LPCSTR lpFileName, LPWIN32_FIND_DATAA lpFindFileData) {
  if (!lpFileName || !lpFindFileData) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return INVALID_HANDLE_VALUE;
  }
  const std::string local = LocalPath(lpFileName);
  std::string folder;
  struct stat st;
  if (local.empty() || !SplitPattern(local, &folder) || stat(folder.c_str(), &st) != 0 || !S_ISDIR(st.st_mode)) {
    SetLastError(ERROR_PATH_NOT_FOUND);
    return INVALID_HANDLE_VALUE;
  }
  auto listing = std::make_unique<Listing>();
  listing->entries = {Entry{".", true}, Entry{"..", true}};
  std::vector<std::string> names = ListFiles(lpFileName);
  // Sorting by byte value makes the order independent of how ListFiles returns the names.
  std::sort(names.begin(), names.end());
  for (const std::string& n : names)
    if (n.size() < MAX_PATH) listing->entries.push_back(Stat(folder, n));
  Fill(listing->entries[0], lpFindFileData);
  listing->next = 1;
  // The address is taken before the move empties the pointer. The listing itself stays where it is
  // on the heap, so the address remains valid as its key.
  HANDLE h = listing.get();
  {
    std::lock_guard<std::mutex> lock(listingsMutex);
    Listings()[h] = std::move(listing);
  }
  SetLastError(ERROR_SUCCESS);
  return h;
}

BOOL FindNextFileA(HANDLE hFindFile, LPWIN32_FIND_DATAA lpFindFileData) {
  // Held to the end of the call, so that a FindClose on another thread cannot free the listing
  // while it is read.
  std::lock_guard<std::mutex> lock(listingsMutex);
  auto it = Listings().find(hFindFile);
  if (it == Listings().end() || !lpFindFileData) {
    SetLastError(it == Listings().end() ? ERROR_INVALID_HANDLE : ERROR_INVALID_PARAMETER);
    return FALSE;
  }
  Listing& l = *it->second;
  // Reaching the end does not remove the listing; it stays in the map until FindClose.
  if (l.next >= l.entries.size()) {
    SetLastError(ERROR_NO_MORE_FILES);
    return FALSE;
  }
  Fill(l.entries[l.next++], lpFindFileData);
  SetLastError(ERROR_SUCCESS);
  return TRUE;
}

BOOL FindClose(HANDLE hFindFile) {
  std::lock_guard<std::mutex> lock(listingsMutex);
  // Erasing the map entry also frees the listing. A count of 0 means the handle is not in the map,
  // as when it has already been closed.
  if (Listings().erase(hFindFile) == 0) {
    SetLastError(ERROR_INVALID_HANDLE);
    return FALSE;
  }
  SetLastError(ERROR_SUCCESS);
  return TRUE;
}

}  // extern "C"
