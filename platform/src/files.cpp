// Files and folders of the Win32 and C runtime names, all through the path gateway.
#include <fcntl.h>
#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <ctime>
#include <mutex>
#include <set>
#include <string>

#include "internal.h"
#include "platform/paths.h"
#include "platform/savefile.h"
#include "win32.h"

namespace platform {
namespace {

thread_local DWORD lastError = ERROR_SUCCESS;

BOOL Fail(DWORD code) {
  lastError = code;
  return FALSE;
}

BOOL FailErrno() { return Fail(detail::Win32Error(errno)); }

BOOL Succeed() {
  lastError = ERROR_SUCCESS;
  return TRUE;
}

std::mutex heldMutex;
std::set<std::string>& Held() {
  static std::set<std::string> held;
  return held;
}

// A workbook shown by the spreadsheet substitute has a lock file "~$<name>" beside it; the host
// and every plug-in carry their own copy of this library, so the lock is looked for on disk.
bool LockedBeside(const std::string& local) {
  size_t slash = local.find_last_of('/');
  std::string lockPath = (slash == std::string::npos ? std::string() : local.substr(0, slash + 1)) + "~$" +
                         local.substr(slash == std::string::npos ? 0 : slash + 1);
  return LockHolds(lockPath);
}

bool IsHeld(const std::string& local) {
  {
    std::lock_guard<std::mutex> lock(heldMutex);
    if (Held().count(local) != 0) return true;
  }
  return LockedBeside(local);
}

// Windows text mode over a binary stream: CR LF reads as LF, LF writes as CR LF.
struct TextStream {
  FILE* raw;
};

ssize_t TextRead(void* cookie, char* buf, size_t size) {
  FILE* raw = static_cast<TextStream*>(cookie)->raw;
  size_t n = 0;
  while (n < size) {
    int c = std::getc(raw);
    if (c == EOF) break;
    if (c == '\r') {
      int next = std::getc(raw);
      if (next == '\n') {
        c = '\n';
      } else if (next != EOF) {
        std::ungetc(next, raw);
      }
    }
    buf[n++] = char(c);
  }
  if (n == 0 && std::ferror(raw)) return -1;
  return ssize_t(n);
}

ssize_t TextWrite(void* cookie, const char* buf, size_t size) {
  FILE* raw = static_cast<TextStream*>(cookie)->raw;
  for (size_t i = 0; i < size; ++i) {
    if (buf[i] == '\n' && std::putc('\r', raw) == EOF) return 0;
    if (std::putc(buf[i], raw) == EOF) return 0;
  }
  return ssize_t(size);
}

int TextSeek(void* cookie, off64_t* pos, int whence) {
  FILE* raw = static_cast<TextStream*>(cookie)->raw;
  if (fseeko(raw, *pos, whence) != 0) return -1;
  *pos = ftello(raw);
  return 0;
}

int TextClose(void* cookie) {
  auto* t = static_cast<TextStream*>(cookie);
  int rc = std::fclose(t->raw);
  delete t;
  return rc;
}

// A file opened for writing from the start is written beside its target and takes the target's
// place when it is closed whole: a failed write or a kill on the way keeps the old file.
struct DurableStream {
  explicit DurableStream(const std::string& path, bool text) : save(path), text(text) {}
  SaveFile save;
  bool text;
  bool failed = false;
};

ssize_t DurableWrite(void* cookie, const char* buf, size_t size) {
  auto* d = static_cast<DurableStream*>(cookie);
  if (d->failed) return -1;
  bool ok = true;
  if (d->text) {
    std::string out;
    out.reserve(size + size / 8);
    for (size_t i = 0; i < size; ++i) {
      if (buf[i] == '\n') out += '\r';
      out += buf[i];
    }
    ok = d->save.Write(out.data(), out.size());
  } else {
    ok = d->save.Write(buf, size);
  }
  if (ok) return ssize_t(size);
  d->failed = true;
  errno = d->save.ErrorNumber() ? d->save.ErrorNumber() : EIO;
  return -1;
}

int DurableClose(void* cookie) {
  auto* d = static_cast<DurableStream*>(cookie);
  const bool ok = !d->failed && d->save.Commit();
  const int err = d->save.ErrorNumber();
  delete d;  // an uncommitted temporary goes with it
  if (ok) return 0;
  errno = err ? err : EIO;
  return EOF;
}

FILE* OpenDurable(const std::string& path, bool text) {
  auto* d = new DurableStream(path, text);
  if (!d->save.Begin()) {
    const int err = d->save.ErrorNumber();
    delete d;
    errno = err ? err : EIO;
    return nullptr;
  }
  cookie_io_functions_t io{nullptr, DurableWrite, nullptr, DurableClose};
  FILE* f = fopencookie(d, "w", io);
  if (!f) {
    const int err = errno;
    delete d;
    errno = err;
  }
  return f;
}

bool CopyContents(const std::string& from, const std::string& to) {
  FILE* in = std::fopen(from.c_str(), "rb");
  if (!in) return false;
  SaveFile out(to);
  bool ok = out.Begin();
  char buf[65536];
  for (size_t n; ok && (n = std::fread(buf, 1, sizeof buf, in)) > 0;) ok = out.Write(buf, n);
  int e = out.ErrorNumber();
  if (ok && std::ferror(in)) {
    ok = false;
    e = errno;
  }
  std::fclose(in);
  if (ok && !out.Commit()) {
    ok = false;
    e = out.ErrorNumber();
  }
  errno = e ? e : EIO;
  return ok;
}

}  // namespace

// An empty lock younger than this may be one whose owner line is on its way.
constexpr int kEmptyLockSeconds = 5;

bool LockHolds(const std::string& lockPath, std::string* stale) {
  int fd = open(lockPath.c_str(), O_RDONLY | O_CLOEXEC);
  if (fd < 0) return false;
  char buf[64] = {0};
  const ssize_t n = read(fd, buf, sizeof buf - 1);
  struct stat st {};
  const bool known = fstat(fd, &st) == 0;
  close(fd);
  long pid = 0;
  if (n > 0 && std::sscanf(buf, "ostrel %ld", &pid) == 1 && pid > 0) {
    if (kill(static_cast<pid_t>(pid), 0) == 0 || errno == EPERM) return true;
    if (stale) *stale = "its owner, process " + std::to_string(pid) + ", has ended";
    return false;
  }
  if (n == 0 && known && st.st_size == 0 && time(nullptr) - st.st_mtime >= kEmptyLockSeconds) {
    if (stale) *stale = "it is empty: its maker was killed before it named its owner";
    return false;
  }
  return true;  // a lock of another program, or one being made
}

bool MakeLock(const std::string& lockPath) {
  // The owner line goes into a file of its own that becomes the lock in one step, so that no
  // lock is ever seen without it.
  IgnoreFileSizeSignal();
  const std::string part = lockPath + "." + std::to_string(getpid()) + ".ostrel-tmp";
  int fd = open(part.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
  if (fd < 0) return false;
  const std::string owner = "ostrel " + std::to_string(getpid()) + "\n";
  const bool written = write(fd, owner.data(), owner.size()) == ssize_t(owner.size());
  close(fd);
  bool made = written && link(part.c_str(), lockPath.c_str()) == 0;
  std::string stale;
  if (!made && written && errno == EEXIST && !LockHolds(lockPath, &stale)) {
    detail::Log("files", "a stale lock is taken over (" + stale + "): " + lockPath);
    unlink(lockPath.c_str());
    made = link(part.c_str(), lockPath.c_str()) == 0;
  }
  unlink(part.c_str());
  return made;
}

void HoldFile(const std::string& path) {
  std::string p = LocalPath(path);
  if (p.empty()) return;
  std::lock_guard<std::mutex> lock(heldMutex);
  Held().insert(p);
}

void ReleaseFile(const std::string& path) {
  std::string p = LocalPath(path);
  std::lock_guard<std::mutex> lock(heldMutex);
  Held().erase(p);
}

}  // namespace platform

using namespace platform;

extern "C" DWORD GetLastError(void) { return lastError; }
extern "C" void SetLastError(DWORD code) { lastError = code; }

extern "C" FILE* PlatformFopen(const char* path, const char* mode) {
  std::string p = detail::OpenablePath(path);
  if (p.empty() || !mode || !*mode) {
    errno = p.empty() ? ENOENT : EINVAL;
    return nullptr;
  }
  // The C runtime's mode letters; Windows-only flags (t, c, n, S, R, T, D, N) mean nothing here.
  char base = mode[0];
  if (base != 'r' && base != 'w' && base != 'a') {
    errno = EINVAL;
    return nullptr;
  }
  bool plus = false, binary = false, exclusive = false;
  for (const char* m = mode + 1; *m && *m != ','; ++m) {
    if (*m == '+') plus = true;
    if (*m == 'b') binary = true;
    if (*m == 'x') exclusive = true;
  }
  std::string rawMode(1, base);
  if (plus) rawMode += '+';
  rawMode += 'b';
  if (exclusive && base == 'w') rawMode += 'x';
  // Linux opens a folder for reading; Windows refuses it.
  struct stat st;
  if (stat(p.c_str(), &st) == 0 && S_ISDIR(st.st_mode)) {
    errno = EACCES;
    return nullptr;
  }
  // As on Windows, a file that a spreadsheet program shows cannot be opened to be changed.
  if ((base != 'r' || plus) && IsHeld(p)) {
    errno = EACCES;
    return nullptr;
  }
  if (base == 'w' && !plus && !exclusive) return OpenDurable(p, !binary);
  FILE* raw = std::fopen(p.c_str(), rawMode.c_str());
  if (!raw || binary) return raw;
  cookie_io_functions_t io{TextRead, TextWrite, TextSeek, TextClose};
  auto* t = new TextStream{raw};
  std::string cookieMode(1, base);
  if (plus) cookieMode += '+';
  FILE* f = fopencookie(t, cookieMode.c_str(), io);
  if (!f) {
    int e = errno;
    std::fclose(raw);
    delete t;
    errno = e;
  }
  return f;
}

extern "C" BOOL CreateDirectoryA(LPCSTR lpPathName, LPSECURITY_ATTRIBUTES) {
  std::string p = detail::OpenablePath(lpPathName);
  if (p.empty()) return Fail(ERROR_PATH_NOT_FOUND);
  if (mkdir(p.c_str(), 0777) != 0) {
    if (errno == ENOENT) return Fail(ERROR_PATH_NOT_FOUND);
    return FailErrno();
  }
  return Succeed();
}

extern "C" BOOL RemoveDirectoryA(LPCSTR lpPathName) {
  std::string p = LocalPath(lpPathName ? lpPathName : "");
  if (p.empty()) return Fail(ERROR_PATH_NOT_FOUND);
  if (rmdir(p.c_str()) != 0) return FailErrno();
  return Succeed();
}

extern "C" BOOL DeleteFileA(LPCSTR lpFileName) {
  std::string p = LocalPath(lpFileName ? lpFileName : "");
  if (p.empty()) return Fail(ERROR_PATH_NOT_FOUND);
  struct stat st;
  if (lstat(p.c_str(), &st) != 0) return FailErrno();
  if (S_ISDIR(st.st_mode)) return Fail(ERROR_ACCESS_DENIED);
  if (IsHeld(p)) return Fail(ERROR_SHARING_VIOLATION);
  if (unlink(p.c_str()) != 0) return FailErrno();
  return Succeed();
}

extern "C" DWORD GetFileAttributesA(LPCSTR lpFileName) {
  std::string p = LocalPath(lpFileName ? lpFileName : "");
  if (p.empty()) {
    lastError = ERROR_PATH_NOT_FOUND;
    return INVALID_FILE_ATTRIBUTES;
  }
  struct stat st;
  if (stat(p.c_str(), &st) != 0) {
    lastError = detail::Win32Error(errno);
    return INVALID_FILE_ATTRIBUTES;
  }
  DWORD attr = S_ISDIR(st.st_mode) ? FILE_ATTRIBUTE_DIRECTORY : 0;
  if (access(p.c_str(), W_OK) != 0) attr |= FILE_ATTRIBUTE_READONLY;
  lastError = ERROR_SUCCESS;
  return attr ? attr : FILE_ATTRIBUTE_NORMAL;
}

extern "C" BOOL CopyFileA(LPCSTR lpExistingFileName, LPCSTR lpNewFileName, BOOL bFailIfExists) {
  std::string from = LocalPath(lpExistingFileName ? lpExistingFileName : "");
  std::string to = detail::OpenablePath(lpNewFileName);
  if (from.empty() || to.empty()) return Fail(ERROR_PATH_NOT_FOUND);
  struct stat st;
  if (stat(from.c_str(), &st) != 0) return FailErrno();
  if (S_ISDIR(st.st_mode)) return Fail(ERROR_ACCESS_DENIED);
  if (stat(to.c_str(), &st) == 0) {
    if (bFailIfExists) return Fail(ERROR_FILE_EXISTS);
    if (S_ISDIR(st.st_mode)) return Fail(ERROR_ACCESS_DENIED);
    if (IsHeld(to)) return Fail(ERROR_SHARING_VIOLATION);
  }
  // Copied beside the target and renamed, so the target is never left half written.
  if (!CopyContents(from, to)) return FailErrno();
  return Succeed();
}

extern "C" BOOL MoveFileA(LPCSTR lpExistingFileName, LPCSTR lpNewFileName) {
  std::string from = LocalPath(lpExistingFileName ? lpExistingFileName : "");
  std::string to = detail::OpenablePath(lpNewFileName);
  if (from.empty() || to.empty()) return Fail(ERROR_PATH_NOT_FOUND);
  if (IsHeld(from)) return Fail(ERROR_SHARING_VIOLATION);
  if (renameat2(AT_FDCWD, from.c_str(), AT_FDCWD, to.c_str(), RENAME_NOREPLACE) != 0) {
    if (errno == EEXIST) return Fail(ERROR_ALREADY_EXISTS);
    if (errno != EINVAL && errno != ENOSYS) return FailErrno();
    // A file system without no-replace renames: check, then rename.
    struct stat st;
    if (lstat(to.c_str(), &st) == 0) return Fail(ERROR_ALREADY_EXISTS);
    if (std::rename(from.c_str(), to.c_str()) != 0) return FailErrno();
  }
  return Succeed();
}
