// Saving a file whole or not at all, so that a crash, a kill or a full disk during a save
// leaves the old file as it was.
#pragma once

#include <signal.h>

#include <cstddef>
#include <string>

namespace platform {

// The contents go into a temporary file beside the target, "<file name>.<pid>.ostrel-tmp",
// locked while it is written; Commit flushes it to the disk and renames it over the target.
// Temporary files that a killed save left beside the same target are removed when the next
// save begins. Writers that write by file name write TempPath() between Begin and Commit.
// Every failure keeps its cause in Error() ("permission denied", "no space left on the disk").
class SaveFile {
 public:
  explicit SaveFile(std::string path);
  ~SaveFile();  // an uncommitted temporary file goes away
  SaveFile(const SaveFile&) = delete;
  SaveFile& operator=(const SaveFile&) = delete;

  bool Begin();
  bool Write(const void* data, size_t size);
  bool Commit();
  // Records that a writer using TempPath() failed; errno names the cause when it knows one.
  void WriterFailed(int err);

  const std::string& TempPath() const { return tmp_; }
  const std::string& Error() const { return error_; }

 private:
  bool Fail(int err);

  std::string path_;
  std::string tmp_;
  std::string error_;
  int fd_ = -1;
  bool committed_ = false;
  bool signalSaved_ = false;
  struct sigaction oldXfsz_ {};
};

// A failed file operation's errno in the user's words.
std::string FileErrorText(int err);

}  // namespace platform
