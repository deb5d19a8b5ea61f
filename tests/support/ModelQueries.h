// Small readers of the active part for tests: what is there, how big, which parts are open.
#pragma once

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "ostrel.h"

namespace model_query {

// Every shape of the active part, blanked ones too.
inline std::vector<int> Shapes() {
  int n = 0, *ids = nullptr;
  cvxPartInqShapes(0, 0, &n, &ids);
  std::vector<int> out(ids, ids + n);
  cvxMemFree(ids);
  return out;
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

}  // namespace model_query
