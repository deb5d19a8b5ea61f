// Settings in the registry: CRegistry wraps one key, CKVRegistry adds the product's base
// path and the read and write rules that every plug-in's settings accessors share.
#pragma once

#include <string>

#include "mfc.h"
#include "win32.h"

class CRegistry : public CObject {
 public:
  CRegistry() = default;
  CRegistry(const CRegistry&) = delete;
  CRegistry& operator=(const CRegistry&) = delete;
  ~CRegistry() override;

  // path below HKEY_CURRENT_USER with the access mask.
  bool Open(const char* path, REGSAM access);
  // Creates path below HKEY_CURRENT_USER, or opens it when it is there, with full access.
  bool Create(const char* path);
  // path below root; path is kept as the key path.
  bool OpenRoot(HKEY root, const char* path, REGSAM access);
  // Closes a held key; the handle is none afterwards.
  void Close();

  bool WriteDWORD(const char* name, DWORD value);
  bool WriteString(const char* name, const char* text);
  // A value of another type, or larger than 4 bytes, is not read: value stays.
  bool ReadDWORD(const char* name, DWORD& value);
  // At most 199 characters (200 bytes with the zero); a longer text, or a value that is no
  // text, is not read: text stays.
  bool ReadString(const char* name, std::string& text);

  LONG ErrorCode() const { return error_; }
  DWORD ValueType() const { return type_; }
  DWORD DataSize() const { return size_; }
  HKEY Key() const { return key_; }
  const std::string& KeyPath() const { return path_; }

 private:
  // Replaces the held key by a fresh one, closing the old one first.
  void TakeKey(HKEY key);

  LONG error_ = ERROR_SUCCESS;
  DWORD type_ = 0;
  DWORD size_ = 0;
  HKEY key_ = HKEY_LOCAL_MACHINE;
  std::string path_;
};

class CKVRegistry : public CRegistry {
 public:
  CKVRegistry();
  ~CKVRegistry() override;

  const std::string& BasePath() const { return base_; }

  // The base path and section, each ended by one backslash.
  std::string SectionPath(const char* section) const;

  // Reads from the current user's section key, or from the local machine's when the user's key
  // cannot be opened; a value missing from an open user key is not looked up further. value
  // keeps its preset when nothing could be read. The key is closed again in every case.
  bool ReadSettingDWORD(const char* section, const char* name, DWORD& value);
  bool ReadSettingString(const char* section, const char* name, std::string& text);
  // Stored as "%g" text; a text that is no number reads as 0.0.
  bool ReadSettingDouble(const char* section, const char* name, double& value);

  // Writes to the current user's section key, created when missing.
  bool WriteSettingDWORD(const char* section, const char* name, DWORD value);
  bool WriteSettingString(const char* section, const char* name, const char* text);
  bool WriteSettingDouble(const char* section, const char* name, double value);

 private:
  bool OpenForRead(const std::string& path);
  bool OpenForWrite(const std::string& path);

  std::string base_;
};
