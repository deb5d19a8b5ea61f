// Saving a file whole or not at all, so that a crash, a kill or a full disk during a save
// leaves the old file as it was.
#pragma once

#include <cstddef>
#include <string>

namespace platform {

// The contents go into a temporary file beside the target, "<file name>.<pid>.ostrel-tmp" (a
// short stem of the name stands for a name too long for that), locked while it is written; Commit flushes it to the disk and renames it over the target.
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
  int ErrorNumber() const { return errno_; }  // 0 where the cause is not known

 private:
  bool Fail(int err);

  std::string path_;
  std::string tmp_;
  std::string error_;
  int fd_ = -1;
  int errno_ = 0;
  bool committed_ = false;
};

// The whole of data under path, through a SaveFile; error gets the cause of a failure.
bool SaveWhole(const std::string& path, const void* data, size_t size, std::string* error);

// Over a file-size limit the system ends the process; once this ran, a write fails instead.
void IgnoreFileSizeSignal();

// A failed file operation's errno in the user's words.
std::string FileErrorText(int err);

}  // namespace platform
