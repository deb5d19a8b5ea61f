// Shared by the utility plug-in's tests: the plug-in loaded into a fresh host, a block to
// carve into, and small readers of the model and the settings.
#pragma once

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "HostFixture.h"
#include "ModelQueries.h"
#include "RegistryValues.h"
#include "ostrel.h"

inline constexpr char kCarveKey[] = "SOFTWARE\\VEMRA\\TextCarve";

class UtilityTest : public HostFixture {
 protected:
  void SetUp() override {
    HostFixture::SetUp();
    LoadPlugin("KV_Utility");
  }

  static std::vector<int> OfClass(int cls) {
    int n = 0, *ids = nullptr;
    cvxEntNewList(0, cls, &n, &ids);
    std::vector<int> out(ids, ids + n);
    cvxMemFree(ids);
    return out;
  }
  static std::string Stored(const char* name) {
    return test_registry::Stored(HKEY_CURRENT_USER, kCarveKey, name);
  }
  std::string LogText() const {
    std::string all;
    for (const std::string& l : Log()) all += l + "\n";
    return all;
  }
};
