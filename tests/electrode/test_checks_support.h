// Shared by the tests of the electrode checks: electrodes in a colour of their own, the faces
// of a shape with their colours, and what the host drew and made.
#pragma once

#include <algorithm>
#include <string>
#include <vector>

#include "test_elecbox_support.h"

class CheckTest : public ElecPluginTest {
 protected:
  static std::vector<int> FacesOf(int shape) {
    int n = 0, *ids = nullptr;
    cvxPartInqShapeFaces(shape, &n, &ids);
    std::vector<int> out(ids, ids + n);
    cvxMemFree(ids);
    return out;
  }
  // The face of the shape whose middle lies at p.
  static int FaceAt(int shape, svxPoint p) {
    for (int f : FacesOf(shape)) {
      double u[2], v[2];
      svxPoint q, n;
      if (cvxFaceParam(f, u, v) == 0 && cvxFaceEval(f, (u[0] + u[1]) / 2, (v[0] + v[1]) / 2, &q, &n) == 0 &&
          cvxPntDist(&p, &q) < 1e-6)
        return f;
    }
    ADD_FAILURE() << "no face in the middle at " << p.x << " " << p.y << " " << p.z;
    return 0;
  }
  static int Colour(int id) { return cvxEntColorGet(id, nullptr); }
  static std::vector<int> Colours(int shape) {
    std::vector<int> out;
    for (int f : FacesOf(shape)) out.push_back(Colour(f));
    return out;
  }
  // An electrode in copper (13): the mark colour 2 is also the colour of new solids.
  int Electrode(const svxPoint& lo, const svxPoint& hi) {
    const int e = Box(lo, hi);
    EXPECT_EQ(cvxEntColorSet(13, 1, &e), 0);
    return e;
  }
  // Every entity of the class in the part, in creation order.
  static std::vector<int> OfClass(int cls) {
    int n = 0, *ids = nullptr;
    cvxEntNewList(0, cls, &n, &ids);
    std::vector<int> out(ids, ids + n);
    cvxMemFree(ids);
    return out;
  }
  size_t Redraws() const {
    const auto log = Log();
    return std::count_if(log.begin(), log.end(), [](const std::string& l) { return l.find("redraw") != std::string::npos; });
  }
};
