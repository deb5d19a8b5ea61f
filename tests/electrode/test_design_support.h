// Shared by the recognition, frame, export and setup tests: shapes put on layers, stepped
// electrode bodies whose largest flat face is their top, and the plug-in's recognition.
#pragma once

#include <string>
#include <vector>

#include "../../electrode/src/ElecRecord.h"
#include "test_elecbox_support.h"

class DesignTest : public ElecPluginTest {
 protected:
  using RecognizeFn = int (*)(std::vector<ElecInfo>*, std::vector<ElecInfo>&, double, double, double, double);

  static void OnLayer(const std::string& layer, const std::vector<int>& ids) {
    if (!cvxLayerExists(layer.c_str())) ASSERT_EQ(cvxLayerAdd(layer.c_str()), 0);
    ASSERT_EQ(cvxLayerAssign(layer.c_str(), static_cast<int>(ids.size()), ids.data()), 0);
  }
  int BoxOn(const std::string& layer, const svxPoint& a, const svxPoint& b) {
    const int id = Box(a, b);
    OnLayer(layer, {id});
    return id;
  }
  // The shape at a's box united with the one at b's (a keeps its id).
  int United(const svxPoint& a0, const svxPoint& a1, const svxPoint& b0, const svxPoint& b1) {
    const int base = Box(a0, a1), tool = Box(b0, b1);
    EXPECT_EQ(cvxPartBool(1, base, 1, &tool, 0), 0);
    return base;
  }
  // A +Z electrode on the layer: a 20 x 20 plate (z -5..0) over a 10 x 10 stem down to -20,
  // moved by (x, y, z). Its plate top is its largest flat face.
  int PlateDown(const std::string& layer, double x = 0, double y = 0, double z = 0) {
    const int id = United({x, y, z - 5}, {x + 20, y + 20, z}, {x + 5, y + 5, z - 20}, {x + 15, y + 15, z - 5});
    OnLayer(layer, {id});
    return id;
  }
  // The workpiece: the largest shapes of the part, on layer 1.
  int Core() { return BoxOn("1", {-100, -100, -200}, {200, 200, -100}); }

  std::vector<ElecInfo> Recognize(std::vector<ElecInfo>* workpieces = nullptr, int* result = nullptr) {
    std::vector<ElecInfo> elecs;
    const int rc = Fn<RecognizeFn>("RecognizeElecs")(workpieces, elecs, 5.0, 5.0, 0.0, 0.0);
    if (result) *result = rc;
    return elecs;
  }
};
