// The small part of MFC that the plug-ins' classes stand on.
#pragma once

class CObject {
 public:
  virtual ~CObject() = default;
};

#include <string>

#include "platform/paths.h"

// Tells whether a file is there before it is read or opened; wildcards are not looked up.
class CFileFind {
 public:
  // Nonzero when a file or folder exists at the path.
  int FindFile(const char* path) {
    found_ = path && platform::FileExists(path);
    path_ = found_ ? path : "";
    return found_ ? 1 : 0;
  }
  // A single path has no further match.
  int FindNextFile() { return 0; }
  std::string GetFilePath() const { return path_; }
  void Close() {
    found_ = false;
    path_.clear();
  }

 private:
  bool found_ = false;
  std::string path_;
};
