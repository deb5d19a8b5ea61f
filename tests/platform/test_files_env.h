// A private folder per test, with every platform setting pointed into it.
#pragma once

#include <gtest/gtest.h>
#include <stdlib.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include "ostrel/hostctl.h"

namespace platform_test {

// Gives each platform test its own temporary folder and points the home, registry and drive
// settings into it, so that no test touches real files or sees those of another. The two helpers
// read and write raw bytes by local path, past the path mapping under test.
inline std::string ReadAll(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::stringstream ss;
  ss << in.rdbuf();
  return ss.str();
}

inline void WriteAll(const std::string& path, const std::string& text) {
  std::ofstream out(path, std::ios::binary);
  out << text;
}

class PlatformEnv : public ::testing::Test {
 protected:
  void SetUp() override {
    // An array rather than a pointer to a literal, because mkdtemp writes the final name over the
    // X characters.
    char tmpl[] = "/tmp/platform-test-XXXXXX";
    ASSERT_NE(mkdtemp(tmpl), nullptr);
    root = tmpl;
    home = root + "/home";
    drive = root + "/c";
    registry = root + "/registry";
    // Only the home folder is made. The folder for drive C stays missing, and some tests count on
    // that.
    std::filesystem::create_directories(home);
    setenv("HOME", home.c_str(), 1);
    setenv("OSTREL_REGISTRY_DIR", registry.c_str(), 1);
    setenv("OSTREL_DRIVE_C", drive.c_str(), 1);
    // Values inherited from the calling shell would otherwise change the results.
    for (const char* name : {"OSTREL_DRIVE_D", "OSTREL_DRIVE_E", "OSTREL_SHELL_RUN", "OSTREL_TIME_SCALE"})
      unsetenv(name);
    ostrel::ClearLog();
  }
  void TearDown() override {
    std::error_code ec;
    // With an error code, a failed removal does not throw out of the teardown.
    std::filesystem::remove_all(root, ec);
  }

  // The lines of the host log on one channel, without the channel's prefix.
  std::vector<std::string> LogOf(const std::string& channel) const {
    std::vector<std::string> lines;
    const std::string prefix = channel + ": ";
    // Searching from position 0 matches only at the start, so the prefix appearing later in a line
    // does not count.
    for (const auto& l : ostrel::Log())
      if (l.rfind(prefix, 0) == 0) lines.push_back(l.substr(prefix.size()));
    return lines;
  }

  std::string root, home, drive, registry;
};

}  // namespace platform_test
