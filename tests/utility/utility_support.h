// Shared by the utility plug-in's tests: the plug-in loaded into a fresh host, a block to
// carve into, and small readers of the model and the settings.
#pragma once

#include <gtest/gtest.h>

#include <filesystem>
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
  // The message boxes shown since the log was last cleared, as "text1 | text2 (kind, option)".
  std::vector<std::string> MessageBoxes() const {
    std::vector<std::string> out;
    for (const std::string& l : Log())
      if (l.rfind("msgbox: [Vemra] ", 0) == 0) out.push_back(l.substr(16));
    return out;
  }
  // The first text of the box a missing manual shows.
  std::string GetMissingManualText() {
    std::filesystem::remove(installDir / "Vemra" / "Doc" / "Basic_Vemra.chm");
    ostrel::ClearLog();
    RunCommand("KvBasicManual");
    const std::vector<std::string> boxes = MessageBoxes();
    if (boxes.empty()) return "";
    return boxes[0].substr(0, boxes[0].find(" | "));
  }
  std::string LogText() const {
    std::string all;
    for (const std::string& l : Log()) all += l + "\n";
    return all;
  }
};
