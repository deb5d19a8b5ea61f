// Saves that last: temporary file, flush to disk, rename, and the leftovers of killed saves.
#include "platform/savefile.h"

#include <dirent.h>
#include <fcntl.h>
#include <signal.h>
#include <sys/file.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <mutex>
#include <utility>

namespace platform {

namespace {

constexpr const char* kTempSuffix = ".ostrel-tmp";

std::string FolderOf(const std::string& path) {
  size_t slash = path.find_last_of('/');
  if (slash == std::string::npos) return ".";
  return slash == 0 ? "/" : path.substr(0, slash);
}

std::string NameOf(const std::string& path) { return path.substr(path.find_last_of('/') + 1); }

// The longest temporary name: the stem, the dot, a pid of up to 7 digits and the suffix.
constexpr size_t kTempExtra = 1 + 7 + 11;

// The stem of a target's temporary names: its own name, or for a name too long to take the
// rest, a short one made from it, so that every name that can be saved has a temporary.
std::string TempStem(const std::string& name) {
  if (name.size() + kTempExtra <= 255) return name;
  unsigned long long h = 1469598103934665603ull;  // FNV-1a
  for (unsigned char c : name) h = (h ^ c) * 1099511628211ull;
  char stem[24];
  std::snprintf(stem, sizeof stem, ".~%016llx", h);
  return stem;
}

// "<stem>.<pid>.ostrel-tmp": the pid of the save that made it, 0 when the name is not one.
long TempOwner(const std::string& name, const std::string& target) {
  const size_t suffix = std::strlen(kTempSuffix);
  if (name.size() <= target.size() + 1 + suffix) return 0;
  if (name.compare(0, target.size(), target) != 0 || name[target.size()] != '.') return 0;
  if (name.compare(name.size() - suffix, suffix, kTempSuffix) != 0) return 0;
  const std::string digits = name.substr(target.size() + 1, name.size() - suffix - target.size() - 1);
  if (digits.empty() || digits.size() > 9 || digits.find_first_not_of("0123456789") != std::string::npos) return 0;
  return std::stol(digits);
}

bool Running(long pid) { return pid != (long)getpid() && (kill((pid_t)pid, 0) == 0 || errno == EPERM); }

// A save in progress holds a lock on its temporary file and its process runs; a file without
// both was left by a save that died.
void RemoveLeftovers(const std::string& folder, const std::string& target) {
  DIR* d = opendir(folder.c_str());
  if (!d) return;
  while (dirent* ent = readdir(d)) {
    const std::string name = ent->d_name;
    const long owner = TempOwner(name, target);
    if (!owner || Running(owner)) continue;
    const std::string path = folder + "/" + name;
    int fd = open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NOFOLLOW);
    if (fd < 0) continue;
    if (flock(fd, LOCK_EX | LOCK_NB) == 0) unlink(path.c_str());
    close(fd);
  }
  closedir(d);
}

void SyncFolder(const std::string& folder) {
  int fd = open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (fd < 0) return;
  fsync(fd);  // the rename itself reaches the disk; a file system that cannot sync folders says EINVAL
  close(fd);
}

}  // namespace

std::string FileErrorText(int err) {
  switch (err) {
    case EACCES:
    case EPERM: return "permission denied";
    case EROFS: return "the disk is read-only";
    case ENOSPC:
    case EDQUOT: return "no space left on the disk";
    case EFBIG: return "the file is too large (over the file-size limit)";
    case ENOENT: return "no such file or folder";
    case ENOTDIR: return "a part of the path is not a folder";
    case EISDIR: return "a folder has that name";
    case ENAMETOOLONG: return "the name is too long";
    case EIO: return "the disk reported an error";
    case EMFILE:
    case ENFILE: return "too many open files";
    default: return err ? std::strerror(err) : "the writer failed";
  }
}

SaveFile::SaveFile(std::string path) : path_(std::move(path)) {}

SaveFile::~SaveFile() {
  if (fd_ >= 0) close(fd_);
  if (!committed_ && !tmp_.empty()) unlink(tmp_.c_str());
}

bool SaveFile::Fail(int err) {
  errno_ = err;
  error_ = FileErrorText(err);
  return false;
}

void IgnoreFileSizeSignal() {
  static std::once_flag once;
  std::call_once(once, [] {
    struct sigaction ignore {};
    ignore.sa_handler = SIG_IGN;
    sigemptyset(&ignore.sa_mask);
    sigaction(SIGXFSZ, &ignore, nullptr);
  });
}

bool SaveFile::Begin() {
  IgnoreFileSizeSignal();
  const std::string folder = FolderOf(path_), name = NameOf(path_);
  if (name.empty()) return Fail(EISDIR);
  const std::string stem = TempStem(name);
  RemoveLeftovers(folder, stem);
  tmp_ = path_.substr(0, path_.size() - name.size()) + stem + "." + std::to_string(getpid()) + kTempSuffix;
  unlink(tmp_.c_str());  // a leftover of this process's own pid from an earlier life
  fd_ = open(tmp_.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
  if (fd_ < 0) {
    int err = errno;
    tmp_.clear();
    if (err == ENOENT) {
      errno_ = err;
      error_ = "the folder does not exist";
      return false;
    }
    return Fail(err);
  }
  flock(fd_, LOCK_EX);
  return true;
}

bool SaveFile::Write(const void* data, size_t size) {
  if (fd_ < 0) return Fail(EBADF);
  const char* p = static_cast<const char*>(data);
  while (size > 0) {
    ssize_t n = ::write(fd_, p, size);
    if (n < 0) {
      if (errno == EINTR) continue;
      return Fail(errno);
    }
    p += n;
    size -= (size_t)n;
  }
  return true;
}

void SaveFile::WriterFailed(int err) {
  switch (err) {
    case ENOSPC:
    case EDQUOT:
    case EFBIG:
    case EIO:
    case EACCES:
    case EPERM:
    case EROFS: Fail(err); break;
    default: Fail(0);
  }
}

bool SaveFile::Commit() {
  if (fd_ < 0) return Fail(EBADF);
  // A writer that wrote by name may have hit a full disk that only the flush reports.
  if (fsync(fd_) != 0 && errno != EINVAL) return Fail(errno);
  // Renamed while still locked, so no other save takes it for a leftover meanwhile.
  if (std::rename(tmp_.c_str(), path_.c_str()) != 0) return Fail(errno);
  committed_ = true;
  close(fd_);
  fd_ = -1;
  SyncFolder(FolderOf(path_));
  return true;
}

}  // namespace platform

namespace platform {

bool SaveWhole(const std::string& path, const void* data, size_t size, std::string* error) {
  SaveFile file(path);
  if (file.Begin() && file.Write(data, size) && file.Commit()) return true;
  if (error) *error = file.Error();
  errno = file.ErrorNumber();
  return false;
}

}  // namespace platform
