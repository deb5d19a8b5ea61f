// Registry key wrapper and the product's settings rules.
#include "Registry.h"

#include <cassert>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "StringSort.h"

namespace {

// 199 characters and their zero: a longer stored text is not taken at all.
constexpr DWORD kStringBytes = 200;

// The predefined roots are not opened by this class, so TakeKey and Close must not close them.
bool IsRootKey(HKEY key) {
  return key == HKEY_CLASSES_ROOT || key == HKEY_CURRENT_USER || key == HKEY_LOCAL_MACHINE ||
         key == HKEY_USERS;
}

}  // namespace

CRegistry::~CRegistry() { Close(); }

// Every open goes through here, so the previous handle is closed and not leaked. A failed open
// hands in null, which leaves the object without a key instead of with the old one.
void CRegistry::TakeKey(HKEY key) {
  if (key_ && key_ != key && !IsRootKey(key_)) RegCloseKey(key_);
  key_ = key;
}

void CRegistry::Close() {
  if (key_ && !IsRootKey(key_)) RegCloseKey(key_);
  key_ = nullptr;
}

// Opens under the current user only. On failure the earlier key is gone too, and type_ and size_
// are reset; on success they keep their last values.
bool CRegistry::Open(const char* path, REGSAM access) {
  assert(path);
  if (!path) return false;
  HKEY key = nullptr;
  error_ = RegOpenKeyExA(HKEY_CURRENT_USER, path, 0, access, &key);
  TakeKey(key);
  if (error_ != ERROR_SUCCESS) {
    type_ = 0;
    size_ = 0;
    return false;
  }
  return true;
}

// RegCreateKeyExA opens the key if it already exists, so existing values survive.
bool CRegistry::Create(const char* path) {
  assert(path);
  if (!path) return false;
  HKEY key = nullptr;
  DWORD disposition = 0;
  error_ = RegCreateKeyExA(HKEY_CURRENT_USER, path, 0, nullptr, REG_OPTION_NON_VOLATILE,
                           KEY_ALL_ACCESS, nullptr, &key, &disposition);
  TakeKey(key);
  type_ = 0;
  size_ = 0;
  return error_ == ERROR_SUCCESS;
}

bool CRegistry::OpenRoot(HKEY root, const char* path, REGSAM access) {
  assert(path);
  if (!path) return false;
  // The path is remembered even if the open below fails.
  path_ = path;
  HKEY key = nullptr;
  error_ = RegOpenKeyExA(root, path, 0, access, &key);
  TakeKey(key);
  type_ = 0;
  size_ = 0;
  return error_ == ERROR_SUCCESS;
}

bool CRegistry::WriteDWORD(const char* name, DWORD value) {
  assert(key_ && name);
  if (!key_ || !name) return false;
  error_ = RegSetValueExA(key_, name, 0, REG_DWORD, reinterpret_cast<const BYTE*>(&value),
                          sizeof value);
  // Type and size describe the attempted write, whether or not it succeeded; error_ tells which.
  type_ = REG_DWORD;
  size_ = sizeof value;
  return error_ == ERROR_SUCCESS;
}

bool CRegistry::WriteString(const char* name, const char* text) {
  assert(key_ && name && text);
  if (!key_ || !name || !text) return false;
  // The stored size counts the closing zero, as REG_SZ data should: "abc" takes 4 bytes.
  const DWORD bytes = static_cast<DWORD>(std::strlen(text) + 1);
  error_ = RegSetValueExA(key_, name, 0, REG_SZ, reinterpret_cast<const BYTE*>(text), bytes);
  type_ = REG_SZ;
  size_ = bytes;
  return error_ == ERROR_SUCCESS;
}

// The caller's value is written only on full success, so a default put there beforehand survives a
// missing or wrongly typed entry.
bool CRegistry::ReadDWORD(const char* name, DWORD& value) {
  assert(key_ && name);
  if (!key_ || !name) return false;
  DWORD read = 0;
  DWORD type = 0;
  DWORD bytes = sizeof read;
  error_ = RegQueryValueExA(key_, name, nullptr, &type, reinterpret_cast<BYTE*>(&read), &bytes);
  type_ = type;
  size_ = bytes;
  // A short text where a number belongs fits the 4 bytes but is no number.
  if (error_ != ERROR_SUCCESS || type != REG_DWORD || bytes != sizeof read) return false;
  value = read;
  return true;
}

bool CRegistry::ReadString(const char* name, std::string& text) {
  assert(key_ && name);
  if (!key_ || !name) return false;
  char buffer[kStringBytes] = {};
  DWORD type = 0;
  DWORD bytes = kStringBytes;
  // Data over 200 bytes makes the call return ERROR_MORE_DATA, so the read fails and text stays as
  // it was.
  error_ = RegQueryValueExA(key_, name, nullptr, &type, reinterpret_cast<BYTE*>(buffer), &bytes);
  type_ = type;
  size_ = bytes;
  if (error_ != ERROR_SUCCESS || (type != REG_SZ && type != REG_EXPAND_SZ)) return false;
  const DWORD used = bytes < kStringBytes ? bytes : kStringBytes;
  // Registry text may be stored without a closing zero, so the search for the end stops at the
  // bytes actually read.
  text.assign(buffer, strnlen(buffer, used));
  return true;
}

CKVRegistry::CKVRegistry() : base_("SOFTWARE\\VEMRA") {}

CKVRegistry::~CKVRegistry() = default;

// Joins base and section with single backslashes and ends in one: "Tools" gives
// SOFTWARE\VEMRA\Tools\. A null or empty section gives the base key itself.
std::string CKVRegistry::SectionPath(const char* section) const {
  std::string path = base_;
  if (path.empty() || path.back() != '\\') path += '\\';
  path += section ? section : "";
  if (path.back() != '\\') path += '\\';
  return path;
}

// The user's key wins over the machine's. The choice is made per key, not per value: if the user's
// key opens but lacks a value, the machine's key is not tried.
bool CKVRegistry::OpenForRead(const std::string& path) {
  return OpenRoot(HKEY_CURRENT_USER, path.c_str(), KEY_READ) ||
         OpenRoot(HKEY_LOCAL_MACHINE, path.c_str(), KEY_READ);
}

// Makes sure the key exists, then reopens it through OpenRoot, whose result alone decides. Writes
// go to the current user, never to the machine's key.
bool CKVRegistry::OpenForWrite(const std::string& path) {
  if (!Open(path.c_str(), KEY_WRITE)) Create(path.c_str());
  Close();
  return OpenRoot(HKEY_CURRENT_USER, path.c_str(), KEY_WRITE);
}

// Opens, reads and closes in one go, so no handle stays open between settings; the other setting
// methods work the same way.
bool CKVRegistry::ReadSettingDWORD(const char* section, const char* name, DWORD& value) {
  bool ok = false;
  if (OpenForRead(SectionPath(section))) ok = ReadDWORD(name, value);
  Close();
  return ok;
}

bool CKVRegistry::ReadSettingString(const char* section, const char* name, std::string& text) {
  bool ok = false;
  if (OpenForRead(SectionPath(section))) ok = ReadString(name, text);
  Close();
  return ok;
}

bool CKVRegistry::ReadSettingDouble(const char* section, const char* name, double& value) {
  std::string text;
  if (!ReadSettingString(section, name, text)) return false;
  // Read as the C runtime reads it, but a value of no size ("nan", "inf", "1e400", a number past
  // the model's size limit) cannot be read and keeps the variable's value.
  const double v = std::atof(text.c_str());
  if (!IsModelNumber(v)) return false;
  value = v;
  return true;
}

bool CKVRegistry::WriteSettingDWORD(const char* section, const char* name, DWORD value) {
  bool ok = false;
  if (OpenForWrite(SectionPath(section))) ok = WriteDWORD(name, value);
  Close();
  return ok;
}

bool CKVRegistry::WriteSettingString(const char* section, const char* name, const char* text) {
  bool ok = false;
  if (OpenForWrite(SectionPath(section))) ok = WriteString(name, text);
  Close();
  return ok;
}

bool CKVRegistry::WriteSettingDouble(const char* section, const char* name, double value) {
  char text[64];
  // %g keeps six significant digits, so 1234.5678 is stored as 1234.57 and reads back as that.
  std::snprintf(text, sizeof text, "%g", value);
  return WriteSettingString(section, name, text);
}
