// A fresh host and an empty part per test, with small readers of the part model.
#pragma once

#include <gtest/gtest.h>
#include <unistd.h>

#include <cmath>
#include <filesystem>
#include <random>
#include <string>
#include <vector>

#include "ostrel.h"
#include "ostrel/hostctl.h"
#include "ostrel/modelctl.h"
#include "ostrel/part.h"

// Gives each test an empty part in a freshly reset session with a temporary folder of its own, and
// wraps the cvx queries so that tests get plain vectors, numbers and ids. SetUp makes the folder,
// then resets the session onto it and the model. The list readers pass the host's array on to
// Take, which copies and frees it. A query that fails is recorded with EXPECT, so the test runs on
// with what the call left in the locals.
class ModelTest : public ::testing::Test {
 protected:
  void SetUp() override {
    std::random_device rd;
    // The process id and a random number keep apart the folders of test processes that run side by
    // side.
    tmp = std::filesystem::temp_directory_path() /
          ("ostrel-model-" + std::to_string(getpid()) + "-" + std::to_string(rd()));
    std::filesystem::create_directories(tmp);
    ostrel::ResetSession(tmp.string());
    ostrel::ResetModel();
  }
  void TearDown() override {
    // With an error_code a failed removal does not throw out of TearDown.
    std::error_code ec;
    std::filesystem::remove_all(tmp, ec);
  }

  // The ids are copied before the array goes back through cvxMemFree, so a caller must not use the
  // pointer afterwards.
  static std::vector<int> Take(int count, int* ids) {
    std::vector<int> v(ids, ids + count);
    cvxMemFree(ids);
    return v;
  }
  static std::vector<int> Faces(int shape) {
    int n = 0, *p = nullptr;
    EXPECT_EQ(cvxPartInqShapeFaces(shape, &n, &p), 0);
    return Take(n, p);
  }
  static std::vector<int> Edges(int shape) {
    int n = 0, *p = nullptr;
    EXPECT_EQ(cvxPartInqShapeEdges(shape, &n, &p), 0);
    return Take(n, p);
  }
  static std::vector<int> Shapes() {
    int n = 0, *p = nullptr;
    EXPECT_EQ(cvxPartInqShapes(0, 0, &n, &p), 0);
    return Take(n, p);
  }
  static std::vector<int> NewSince(int count, int cls) {
    int n = 0, *p = nullptr;
    EXPECT_EQ(cvxEntNewList(count, cls, &n, &p), 0);
    return Take(n, p);
  }
  static double Volume(int shape) {
    svxMassProp m{};
    EXPECT_EQ(cvxPartInqShapeMass(shape, 0, &m), 0);
    return m.volume;
  }
  static int Box(svxPoint a, svxPoint b) {
    int id = 0;
    EXPECT_EQ(ostrel::MakeBox(a, b, &id), 0);
    return id;
  }
  static int Point(svxPoint p) {
    int id = 0;
    EXPECT_EQ(cvxPartPnt(&p, &id), 0);
    return id;
  }
  // Saves the part, starts a new session and opens the file again.
  void SaveAndReopen(const std::string& file) {
    const std::string path = (tmp / file).string();
    std::string err;
    ASSERT_EQ(ostrel::SavePart(path, &err), 0) << err;
    // Emptying the model in between means that what the test finds afterwards came from the file.
    ostrel::ResetModel();
    ASSERT_EQ(ostrel::OpenPart(path, &err), 0) << err;
  }
  // What a click at p takes.
  static int Pick(double x, double y, double z, int cls) {
    int id = 0;
    EXPECT_EQ(ostrel::PickNearest(svxPoint{x, y, z}, cls, &id), 0) << "nothing at " << x << " " << y << " " << z;
    return id;
  }
  static svxMatrix Translation(double dx, double dy, double dz) {
    svxMatrix m;
    cvxMatInit(&m);
    m.xx[0][3] = dx;
    m.xx[1][3] = dy;
    m.xx[2][3] = dz;
    return m;
  }
  static svxBndBox BoxOf(int id) {
    svxBndBox b;
    EXPECT_EQ(cvxEntBndBox(id, &b), 0);
    return b;
  }

  std::filesystem::path tmp;
};
