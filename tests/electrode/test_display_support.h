// Shared by the list tests: what a user sees of the model's display (active layer, layer
// states, view, blanked entities, triads), noted before a command and compared after it.
#pragma once

#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#include "ostrel.h"
#include "ostrel/view.h"

struct DisplayState {
  std::string active;
  std::vector<std::pair<int, int>> layers;
  svxMatrix view;
  double scale;
  std::vector<int> blanked;
  int frame, compass;

  static DisplayState Note() {
    DisplayState n{};
    char active[32] = "";
    cvxLayerInqActive(active);
    n.active = active;
    int count = 0;
    char* names = nullptr;
    cvxLayerList(&count, &names);
    for (int i = 0; i < count; ++i) {
      int s1 = 0, s2 = 0;
      cvxLayerStateGet(names + 32 * i, &s1, &s2);
      n.layers.push_back({s1, s2});
    }
    cvxMemFree(names);
    cvxViewGet(&n.view, &n.scale);
    int m = 0, *ids = nullptr;
    cvxEntNewList(0, VX_CLASS_ANY, &m, &ids);
    for (int i = 0; i < m; ++i)
      if (cvxEntIsBlanked(ids[i])) n.blanked.push_back(ids[i]);
    cvxMemFree(ids);
    n.frame = cvxVisDispStatusGet(VX_TRIAD_FRAME);
    n.compass = cvxVisDispStatusGet(VX_TRIAD_COMPASS);
    return n;
  }
};

inline void ExpectSameDisplay(const DisplayState& a, const DisplayState& b) {
  EXPECT_EQ(a.active, b.active);
  EXPECT_EQ(a.layers, b.layers);
  EXPECT_EQ(a.scale, b.scale);
  for (int r = 0; r < 3; ++r)
    for (int c = 0; c < 4; ++c) EXPECT_NEAR(a.view.xx[r][c], b.view.xx[r][c], 1e-9);
  EXPECT_EQ(a.blanked, b.blanked);
  EXPECT_EQ(a.frame, b.frame);
  EXPECT_EQ(a.compass, b.compass);
}
