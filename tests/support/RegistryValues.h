// Raw registry values below a root, written as another program or an installer would.
#pragma once

#include <gtest/gtest.h>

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

}  // namespace test_registry
