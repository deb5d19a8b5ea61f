// Shared by the blank, stock, blank box, box boolean and record tests: the electrode plug-in
// loaded into a fresh host, its visible helpers reached in the loaded library, and small
// readers of the model.
#pragma once

#include <dlfcn.h>
#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "HostFixture.h"
#include "ModelQueries.h"
#include "ostrel.h"

class ElecPluginTest : public HostFixture {
 protected:
  void SetUp() override {
    HostFixture::SetUp();
    LoadPlugin("KV_ElecUtil");
  }

  // A function of the loaded plug-in by its exported name.
  template <class F>
  F Fn(const char* name) {
    const std::string path = (std::filesystem::path(OSTREL_INSTALL_DIR) / "KV_ElecUtil.so").string();
    void* lib = dlopen(path.c_str(), RTLD_NOW | RTLD_NOLOAD);
    EXPECT_NE(lib, nullptr) << "the plug-in is not loaded";
    void* f = lib ? dlsym(lib, name) : nullptr;
    if (lib) dlclose(lib);
    EXPECT_NE(f, nullptr) << name << " is not visible";
    return reinterpret_cast<F>(f);
  }

  void WriteStockDb(const std::string& text) {
    const auto dir = installDir / "Vemra" / "db";
    std::filesystem::create_directories(dir);
    std::ofstream(dir / "elec_db.dat", std::ios::binary) << text;
  }

  static double Volume(int shape) {
    svxMassProp m{};
    EXPECT_EQ(cvxPartInqShapeMass(shape, 1.0, &m), 0);
    return m.volume;
  }
  static svxBndBox ShapeBox(int shape) {
    svxBndBox b;
    cvxPartInqShapeBox(shape, 0, &b);
    return b;
  }
  static std::vector<int> Shapes() {
    int n = 0;
    int* ids = nullptr;
    cvxPartInqShapes(0, 0, &n, &ids);
    std::vector<int> out(ids, ids + n);
    cvxMemFree(ids);
    return out;
  }
  // The first shape carrying the item elecSetting, 0 when none does.
  static int ElectrodeShell() {
    for (int s : Shapes()) {
      svxAtItem item{};
      strcpy(item.name, "elecSetting");
      if (cvxShellAtItemGet(s, 0, &item) == 0) return s;
    }
    return 0;
  }
  static bool Item(int shell, const char* name, svxAtItem* out) {
    memset(out, 0, sizeof *out);
    snprintf(out->name, sizeof out->name, "%s", name);
    return cvxShellAtItemGet(shell, 0, out) == 0;
  }
  static void SetItem(int shell, const char* name, int kind, double num, const char* text = "") {
    svxAtItem item{};
    snprintf(item.name, sizeof item.name, "%s", name);
    snprintf(item.text, sizeof item.text, "%s", text);
    item.kind = kind;
    item.num = num;
    ASSERT_EQ(cvxShellAtItemSet(shell, 0, &item), 0);
  }
};

#define EXPECT_BOX(box, x0, x1, y0, y1, z0, z1) EXPECT_BOX_WITHIN(box, 1e-6, x0, x1, y0, y1, z0, z1)
