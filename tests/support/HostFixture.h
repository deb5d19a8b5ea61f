// A fresh host per test: its own temporary install folder (with the product folder),
// registry and drive C:, and helpers that drive the host as a user and a job would.
#pragma once

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "ostrel.h"
#include "ostrel/hostctl.h"
#include "ostrel/modelctl.h"

class HostFixture : public ::testing::Test {
 protected:
  void SetUp() override;
  void TearDown() override;

  // "KV_ElecUtil" loads OSTREL_INSTALL_DIR/KV_ElecUtil.so (its Init runs); fails the test
  // when it does not load.
  void LoadPlugin(const std::string& name);
  void UnloadPlugin(const std::string& name);

  // A registered form variable of type T (int32_t, double, char[N] as char).
  template <class T>
  T& Var(const std::string& name) {
    void* address = ostrel::VariableAddress(name);
    if (!address) {
      ADD_FAILURE() << "form variable " << name << " is not registered";
      static T dummy{};
      return dummy;
    }
    return *static_cast<T*>(address);
  }

  // Geometry. Each fails the test (and returns 0) when the host refuses.
  int Box(const svxPoint& corner1, const svxPoint& corner2);
  int Point(const svxPoint& p);
  // The entity a user's click at p takes (42 shape, 43 face, 46 edge, -1 any).
  int PickAt(const svxPoint& p, int classFilter = VX_CLASS_ANY);

  // Commands: each fails the test when the host could not make the call; the plug-in's
  // result is returned where there is one.
  void StartCommand(const std::string& name);
  int Apply();
  int Preview();
  int Callback(int field, const std::string& callback = "");
  void EndCommand();
  int RunCommand(const std::string& name);

  // Fields of the running command's form, as the user fills them.
  void FillItem(int field, const std::string& text, int item = 1);
  void Select(int field, int pos);
  void Check(int field, int state);
  // Clicks at p: the nearest entity of the class goes into the field, picked at p.
  int PickInto(int field, const svxPoint& p, int classFilter = VX_CLASS_ANY);
  void PickIdsInto(int field, const std::vector<int>& ids);
  void PointInto(int field, const svxPoint& p);
  void NumberInto(int field, double value);

  // What the host showed.
  std::string MessageLine() const { return ostrel::MessageLine(); }
  std::vector<std::string> Messages() const { return ostrel::Messages(); }
  std::vector<std::string> Log() const { return ostrel::Log(); }
  bool LogHas(const std::string& text) const;  // some log line contains text

  std::filesystem::path tmp;          // removed at the end of the test
  std::filesystem::path installDir;   // tmp/install, with the product folder Vemra/
  std::filesystem::path registryDir;  // tmp/registry (OSTREL_REGISTRY_DIR)
  std::filesystem::path driveC;       // tmp/driveC (OSTREL_DRIVE_C)
};
