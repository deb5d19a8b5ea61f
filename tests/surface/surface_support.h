// Shared by the surface plug-in's tests: the plug-in loaded into a fresh host, and small
// builders and readers of the model.
#pragma once

#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <functional>
#include <string>
#include <vector>

#include "BoxRound.h"
#include "HostFixture.h"
#include "ModelQueries.h"
#include "ostrel.h"
#include "ostrel/geom.h"

struct SurfModel {
  // The ids a host query hands out as a count and an array, the array freed.
  static std::vector<int> Listed(const std::function<void(int*, int**)>& query) {
    int n = 0;
    int* ids = nullptr;
    query(&n, &ids);
    std::vector<int> out;
    if (ids && n > 0) out.assign(ids, ids + n);
    cvxMemFree(ids);
    return out;
  }
  static std::vector<int> Shapes() {
    return Listed([](int* n, int** ids) { cvxPartInqShapes(0, 0, n, ids); });
  }
  static std::vector<int> Faces(int shape) {
    return Listed([&](int* n, int** ids) { cvxPartInqShapeFaces(shape, n, ids); });
  }
  static std::vector<int> FaceEdges(int face) {
    return Listed([&](int* n, int** ids) { cvxPartInqFaceEdges(face, n, ids); });
  }
  static std::vector<int> Curves() { return Listed(cvxPartInqCurves); }
  static std::vector<int> NewSince(int count, int cls) {
    return Listed([&](int* n, int** ids) { cvxEntNewList(count, cls, n, ids); });
  }
  static double Area(int face) {
    double a = 0;
    EXPECT_EQ(cvxFaceGetArea(face, 0.001, &a), 0);
    return a;
  }
  static int Color(int id) {
    int c = -1;
    cvxEntColorGet(id, &c);
    return c;
  }
  static int MarkingColor() {
    int c = 0;
    cvxDispColorGet(2, &c);
    return c;
  }
  static svxBndBox FaceBox(int face) {
    svxBndBox b{};
    GetEntListBox(1, &face, &b);
    return b;
  }
  // The face of the shape that lies flat at height z, the first one listed; 0 when none.
  static int FlatFace(int shape, double z) {
    for (int f : Faces(shape)) {
      const svxBndBox b = FaceBox(f);
      if (std::abs(b.zMin - z) < 1e-6 && std::abs(b.zMax - z) < 1e-6) return f;
    }
    return 0;
  }
  static void SetColor(int id, int color) { EXPECT_EQ(cvxEntColorSet(color, 1, &id), 0); }
  static bool Exists(int id) { return cvxEntExists(id, -1) != 0; }
  static int NewestOp() {
    const std::vector<int> all = Listed([](int* n, int** ops) { cvxPartHistList(0, n, ops); });
    return all.empty() ? 0 : all.back();
  }
  // True when the operation is called name: a fresh operation cannot take the name, the
  // operation itself keeps it. The fresh operation is undone again.
  static bool OpNamed(int op, const std::string& name) {
    int probe = 0;
    const svxPoint far{1e4, 1e4, 1e4};
    EXPECT_EQ(0, cvxPartPnt(&far, &probe));
    const bool taken = cvxPartHistRename(NewestOp(), name.c_str(), "") != 0;
    const bool held = cvxPartHistRename(op, name.c_str(), "") == 0;
    cvxUndoRedo(1);
    return taken && held;
  }
};

class SurfaceTest : public HostFixture, public SurfModel {
 protected:
  void SetUp() override {
    HostFixture::SetUp();
    LoadPlugin("KV_SurfUtil");
  }

  // A plate of x0..x1, y0..y1, z 0..h with vertical through holes (centre x, y and radius).
  int Plate(double x0, double y0, double x1, double y1, double h,
            const std::vector<std::array<double, 3>>& holes) {
    const int plate = Box({x0, y0, 0}, {x1, y1, h});
    std::vector<int> tools;
    for (const auto& c : holes) {
      int id = 0;
      EXPECT_EQ(0, ostrel::MakeCylinder({c[0], c[1], -1}, {0, 0, 1}, c[2], h + 2, &id));
      tools.push_back(id);
    }
    if (!tools.empty()) {
      EXPECT_EQ(0, cvxPartBool(2, plate, static_cast<int>(tools.size()), tools.data(), 0));
    }
    return plate;
  }

  int Sheet(const std::vector<std::vector<svxPoint>>& polygons) {
    int id = 0;
    EXPECT_EQ(0, ostrel::MakePlanarSheet(polygons, &id));
    return id;
  }
};
