// Small readers of the active part for tests: what is there, how big, which parts are open.
#pragma once

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "ostrel.h"
#include "ostrel/command.h"

// Each bound of the box within tol of the one expected.
#define EXPECT_BOX_WITHIN(box, tol, x0, x1, y0, y1, z0, z1) \
  do {                                                     \
    EXPECT_NEAR((box).xMin, x0, tol);                      \
    EXPECT_NEAR((box).xMax, x1, tol);                      \
    EXPECT_NEAR((box).yMin, y0, tol);                      \
    EXPECT_NEAR((box).yMax, y1, tol);                      \
    EXPECT_NEAR((box).zMin, z0, tol);                      \
    EXPECT_NEAR((box).zMax, z1, tol);                      \
  } while (0)

namespace model_query {

// Every shape of the active part, blanked ones too.
inline std::vector<int> Shapes() {
  int n = 0, *ids = nullptr;
  cvxPartInqShapes(0, 0, &n, &ids);
  std::vector<int> out(ids, ids + n);
  cvxMemFree(ids);
  return out;
}

// Every dimension and label of the active part, by id.
inline std::vector<int> Dimensions() {
  int n = 0;
  svxDimName* names = nullptr;
  cvxPartInqDims(&n, &names);
  std::vector<int> out;
  for (int i = 0; i < n; ++i) {
    int id = 0;
    cvxEntByName(names[i].name, &id);
    out.push_back(id);
  }
  cvxMemFree(names);
  return out;
}

// How many entities of the class the active part holds.
inline int Count(int cls) {
  int n = 0, *ids = nullptr;
  cvxEntNewList(0, cls, &n, &ids);
  cvxMemFree(ids);
  return n;
}

// Every point entity of the active part.
inline std::vector<int> Points() {
  int n = 0, *ids = nullptr;
  cvxPartInqPoints(&n, &ids);
  std::vector<int> out(ids, ids + n);
  cvxMemFree(ids);
  return out;
}

inline svxPoint Where(int point) {
  svxPoint p{};
  cvxEntPnt(point, &p);
  return p;
}

inline double Volume(int shape) {
  svxMassProp m{};
  EXPECT_EQ(cvxPartInqShapeMass(shape, 1.0, &m), 0);
  return m.volume;
}

inline double Area(int shape) {
  svxMassProp m{};
  EXPECT_EQ(cvxPartInqShapeMass(shape, 1.0, &m), 0);
  return m.area;
}

inline svxBndBox BoxOf(int id) {
  svxBndBox b{};
  EXPECT_EQ(cvxPartInqShapeBox(id, 0, &b), 0);
  return b;
}

// The names of the open parts, in opening order.
inline std::vector<std::string> OpenList() {
  int n = 0;
  char* names = nullptr;
  EXPECT_EQ(cvxFileOpenList(&n, &names), 0);
  std::vector<std::string> out;
  for (int i = 0; i < n; ++i) out.emplace_back(names + 256 * i);
  cvxMemFree(names);
  return out;
}

inline std::string ActiveName() {
  char name[256] = "";
  EXPECT_EQ(cvxFileInqActive(name), 0);
  return name;
}

// The four lines of an axis-parallel rectangle at height z, made by the host.
inline std::vector<int> Rectangle(double x0, double y0, double x1, double y1, double z = 0.0) {
  svxRectangle r;
  std::memset(&r, 0, sizeof r);
  r.method = 2;
  r.p1 = {x0, y0, z};
  r.p2 = {x0, y1, z};
  r.p3 = {x1, y1, z};
  int n = 0;
  int* ids = nullptr;
  EXPECT_EQ(cvxPartRectangle(&r, &n, &ids), 0);
  std::vector<int> out(ids, ids + n);
  cvxMemFree(ids);
  return out;
}

}  // namespace model_query
