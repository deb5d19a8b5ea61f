// The automatic 2D-to-3D conversion: the sample drawing into the plate, the solid primitives,
// holes from circles and side lines, and face colours after the drawing's curves.
#include <algorithm>
#include <cmath>

#include "Conv2DTo3DAuto.h"
#include "Conv2DTo3DForm.h"
#include "CurveGlobals.h"
#include "CurveHelpers.h"
#include "FaceColour.h"
#include "HoleRecognition.h"
#include "RevolvedSolid.h"
#include "SolidPrimitives.h"
#include "ThreeViewSolid.h"
#include "curve_support.h"
#include "ModelQueries.h"
#include "ostrel/modelctl.h"

namespace {

const char kDrawing[] = VEMRA_SOURCE_DIR "/examples/drawings/mold_plate.igs";

class AutoConvTest : public CurveGeomTest {
 protected:
  void SetUp() override {
    CurveGeomTest::SetUp();
    ClearViewSlots();
    VgKv2DTo3DLayType = 0;
    VgKv2DTo3DColIdx = 0;
    VgKv2DTo3DOnlyOuterCheck = 0;
    VgKv2DTo3DSingleDepth = 10.0;
  }
  void TearDown() override {
    ClearViewSlots();
    CurveGeomTest::TearDown();
  }
  static IdList Curves() {
    int n = 0;
    int* ids = nullptr;
    cvxPartInqCurves(&n, &ids);
    return Take(n, ids);
  }
  static IdList Shapes() {
    int n = 0;
    int* ids = nullptr;
    cvxPartInqShapes(0, 0, &n, &ids);
    return Take(n, ids);
  }
  static svxBndBox BoxOf(int id) {
    svxBndBox b{};
    cvxEntBndBox(id, &b);
    return b;
  }
  static IdList InWindow(double x0, double y0, double x1, double y1) {
    IdList out;
    for (int id : Curves()) {
      const svxBndBox b = BoxOf(id);
      if (b.xMin >= x0 && b.xMax <= x1 && b.yMin >= y0 && b.yMax <= y1) out.push_back(id);
    }
    return out;
  }
  void ImportDrawing() {
    std::string err;
    ASSERT_EQ(0, ostrel::ImportIges(kDrawing, &err)) << err;
  }
  void FillPlateSlots() {
    ViewCurveSlots[0].curveIds = InWindow(-10, 90, 265, 310);
    ViewCurveSlots[2].curveIds = InWindow(-10, -5, 265, 46);
    ViewCurveSlots[3].curveIds = InWindow(320, -5, 560, 70);
  }
  void Dump() {
    for (const auto& m : Messages()) std::printf("msg %s\n", m.c_str());
    for (const auto& m : Log()) std::printf("log %s\n", m.c_str());
  }
};

TEST_F(AutoConvTest, Debug) {
  ImportDrawing();
  FillPlateSlots();
  EXPECT_EQ(0, Convert2DTo3DAuto());
  Dump();
  for (int s : Shapes()) std::printf("shape %d vol %g\n", s, model_query::Volume(s));
}

}  // namespace
