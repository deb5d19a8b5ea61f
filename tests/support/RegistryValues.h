// Raw registry values below a root, written as another program or an installer would.
#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <string>

#include "win32.h"

namespace test_registry {

inline void PutValue(HKEY root, const char* key, const char* name, DWORD type, const void* data,
                     DWORD size) {
  HKEY k = nullptr;
  ASSERT_EQ(RegCreateKeyExA(root, key, 0, nullptr, 0, KEY_ALL_ACCESS, nullptr, &k, nullptr), ERROR_SUCCESS);
  ASSERT_EQ(RegSetValueExA(k, name, 0, type, static_cast<const BYTE*>(data), size), ERROR_SUCCESS);
  RegCloseKey(k);
}

inline void PutText(HKEY root, const char* key, const char* name, const std::string& text) {
  PutValue(root, key, name, REG_SZ, text.c_str(), static_cast<DWORD>(text.size() + 1));
}

inline void PutDword(HKEY root, const char* key, const char* name, DWORD value) {
  PutValue(root, key, name, REG_DWORD, &value, sizeof value);
}

// The value below root as text: a DWORD as "dword:<decimal>", a text as it is; "" when the
// value or its key is not there.
inline std::string Stored(HKEY root, const char* key, const char* name) {
  HKEY k = nullptr;
  if (RegOpenKeyExA(root, key, 0, KEY_READ, &k) != ERROR_SUCCESS) return "";
  DWORD type = 0;
  char data[512] = {};
  DWORD size = sizeof data - 1;
  const LSTATUS rc = RegQueryValueExA(k, name, nullptr, &type, reinterpret_cast<BYTE*>(data), &size);
  RegCloseKey(k);
  if (rc != ERROR_SUCCESS) return "";
  if (type == REG_DWORD) return "dword:" + std::to_string(*reinterpret_cast<int32_t*>(data));
  return data;
}

}  // namespace test_registry
