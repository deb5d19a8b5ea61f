// Shared by the shape plug-in's tests: the plug-in loaded into a fresh host, its visible
// functions reached in the loaded library, the sample molded cover and small readers of the
// model.
#pragma once

#include <dlfcn.h>
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "HostFixture.h"
#include "ostrel.h"

// Small readers of the active part.
struct ShapeModel {
  static std::vector<int> Take(int n, int* ids) {
    std::vector<int> out;
    if (ids && n > 0) out.assign(ids, ids + n);
    cvxMemFree(ids);
    return out;
  }
  static std::vector<int> Faces(int shape) {
    int n = 0;
    int* ids = nullptr;
    cvxPartInqShapeFaces(shape, &n, &ids);
    return Take(n, ids);
  }
  static std::vector<int> Shapes() {
    int n = 0;
    int* ids = nullptr;
    cvxPartInqShapes(0, 0, &n, &ids);
    return Take(n, ids);
  }
  static std::vector<int> NewSince(int count, int cls) {
    int n = 0;
    int* ids = nullptr;
    cvxEntNewList(count, cls, &n, &ids);
    return Take(n, ids);
  }
  // The newest history operation, 0 in an empty history.
  static int NewestOp() {
    int n = 0;
    int* ops = nullptr;
    cvxPartHistList(0, &n, &ops);
    const std::vector<int> all = Take(n, ops);
    return all.empty() ? 0 : all.back();
  }
};

class ShapePluginTest : public HostFixture, public ShapeModel {
 protected:
  void SetUp() override {
    HostFixture::SetUp();
    LoadPlugin("KV_ShapeUtil");
  }

  // The user's choice of entry index + 1 of a list (index -1: none), and a check, each with the
  // callback the form sends.
  void Choose(int field, int index) {
    Select(field, index + 1);
    Callback(field);
  }
  void Tick(int field, int state) {
    Check(field, state);
    Callback(field);
  }

  // A function of the loaded plug-in by its exported name.
  template <class F>
  F Fn(const char* name, const char* plugin = "KV_ShapeUtil") {
    const std::string path = (std::filesystem::path(OSTREL_INSTALL_DIR) / (std::string(plugin) + ".so")).string();
    void* lib = dlopen(path.c_str(), RTLD_NOW | RTLD_NOLOAD);
    EXPECT_NE(lib, nullptr) << plugin << " is not loaded";
    void* f = lib ? dlsym(lib, name) : nullptr;
    if (lib) dlclose(lib);
    EXPECT_NE(f, nullptr) << name << " is not visible";
    return reinterpret_cast<F>(f);
  }

  void WriteDb(const std::string& file, const std::string& text) {
    const auto dir = installDir / "Vemra" / "db";
    std::filesystem::create_directories(dir);
    std::ofstream(dir / file, std::ios::binary) << text;
  }

  static svxBndBox BoxOf(int id) {
    svxBndBox b;
    cvxBndBoxInit2(&b);
    EXPECT_EQ(cvxPartInqShapeBox(id, 0, &b), 0);
    return b;
  }
  static double Volume(int shape) {
    svxMassProp m{};
    EXPECT_EQ(cvxPartInqShapeMass(shape, 1.0, &m), 0);
    return m.volume;
  }
  static unsigned char Mark(int face) {
    svxFaceAt at{};
    EXPECT_EQ(cvxPartInqFaceAt(face, &at), 0);
    return at.mark;
  }
  static int Color(int id) { return cvxEntColorGet(id, nullptr); }
  static std::string Name(int id) {
    char name[32] = {};
    cvxEntName(id, name);
    return name;
  }
  static void ExpectBox(const svxBndBox& b, const svxBndBox& want, double tol = 1e-6) {
    EXPECT_NEAR(b.xMin, want.xMin, tol);
    EXPECT_NEAR(b.xMax, want.xMax, tol);
    EXPECT_NEAR(b.yMin, want.yMin, tol);
    EXPECT_NEAR(b.yMax, want.yMax, tol);
    EXPECT_NEAR(b.zMin, want.zMin, tol);
    EXPECT_NEAR(b.zMax, want.zMax, tol);
  }

  // base with each tool cut from it (code 2) or united with it (code 1).
  static void Combine(int code, int base, int tool) {
    ASSERT_EQ(cvxPartBool(code, base, 1, &tool, 0), 0) << "boolean " << code;
  }

  // A molded cover open at the bottom, 120 x 80 x 40 with walls and top 3 thick, standing at
  // (x, y). Its two undercuts along +Z: a window through the front wall (x 40..70, z 15..25)
  // and a snap hook hanging from the top, whose lip (x 50..70, y 62..66, z 10..14) sits under
  // a pocket in the top (up to z 38.5).
  int Cover(double x = 0, double y = 0) {
    const int cover = Box({x, y, 0}, {x + 120, y + 80, 40});
    Combine(2, cover, Box({x + 3, y + 3, -1}, {x + 117, y + 77, 37}));
    Combine(2, cover, Box({x + 40, y - 1, 15}, {x + 70, y + 4, 25}));
    Combine(2, cover, Box({x + 50, y + 62, 36}, {x + 70, y + 66, 38.5}));
    Combine(1, cover, Box({x + 50, y + 60, 13.5}, {x + 70, y + 62, 37.5}));
    Combine(1, cover, Box({x + 50, y + 60, 10}, {x + 70, y + 66, 14}));
    return cover;
  }
  // The space each undercut block of the cover at (x, y) fills.
  static svxBndBox WindowBlock(double x = 0, double y = 0) { return {x + 40, x + 70, y, y + 3, 15, 25}; }
  static svxBndBox HookBlock(double x = 0, double y = 0) { return {x + 50, x + 70, y + 62, y + 66, 14, 38.5}; }
};
