// Shared by the curve plug-in tests: host geometry, the plug-in loaded into a fresh host, and
// readers of what the host showed.
#pragma once

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "CurveChain.h"
#include "CurveNetwork.h"
#include "HostFixture.h"
#include "ModelQueries.h"
#include "IdFrame.h"
#include "ostrel/geom.h"
#include "ostrel/hostctl.h"
#include "ostrel/part.h"

// The ids of a host array, which is freed.
inline IdList Take(int n, int* ids) {
  IdList out(ids, ids + (ids ? n : 0));
  cvxMemFree(ids);
  return out;
}

// Every free curve of the part, blanked ones too.
inline IdList PartCurves() {
  int n = 0;
  int* ids = nullptr;
  cvxPartInqCurves(&n, &ids);
  return Take(n, ids);
}
// The entities of a form field, in order.
inline IdList FieldIds(int idData, int field) {
  IdList out;
  for (const svxData& d : ostrel::DataValues(idData, field))
    if (d.isEntity) out.push_back(d.idEntity);
  return out;
}
// Every shape of the part.
inline IdList PartShapes() {
  int n = 0;
  int* ids = nullptr;
  cvxPartInqShapes(0, 0, &n, &ids);
  return Take(n, ids);
}
inline svxBndBox BoxOf(int id) {
  svxBndBox b{};
  cvxEntBndBox(id, &b);
  return b;
}
// The curves inside the window (x and y), as a window pick takes them.
inline IdList CurvesInWindow(double x0, double y0, double x1, double y1) {
  IdList out;
  for (int id : PartCurves()) {
    const svxBndBox b = BoxOf(id);
    if (b.xMin >= x0 && b.xMax <= x1 && b.yMin >= y0 && b.yMax <= y1) out.push_back(id);
  }
  return out;
}

// A fresh host with geometry helpers. The plug-in's families are linked into the tests too:
// this fixture runs them directly, with the plug-in's chaining in the common chain functions as
// the loaded plug-in has it.
class CurveGeomTest : public HostFixture {
 protected:
  void SetUp() override {
    HostFixture::SetUp();
    SetChainCurvesFunc(ChainCurvesByEnds);
  }
  void TearDown() override {
    SetChainCurvesFunc(nullptr);
    HostFixture::TearDown();
  }

  static int Line(svxPoint a, svxPoint b) {
    int id = 0;
    EXPECT_EQ(0, cvxPartLine2pt(&a, &b, &id));
    return id;
  }
  // Arc about centre in the XY plane (normal +Z) from a0 to a1 degrees.
  static int Arc(svxPoint centre, double radius, double a0, double a1) {
    int id = 0;
    EXPECT_EQ(0, ostrel::MakeArc(centre, {0, 0, 1}, radius, a0, a1, &id));
    return id;
  }
  static int Circle(svxPoint centre, double radius) {
    svxMatrix m;
    cvxMatInit(&m);
    m.xx[0][3] = centre.x, m.xx[1][3] = centre.y, m.xx[2][3] = centre.z;
    int id = 0;
    EXPECT_EQ(0, cvxPartCirRad(&m, radius, &id));
    return id;
  }
  // The open polyline through the points, one line per leg.
  static IdList Polyline(const std::vector<svxPoint>& pts) {
    IdList ids;
    for (size_t i = 1; i < pts.size(); ++i) ids.push_back(Line(pts[i - 1], pts[i]));
    return ids;
  }
  // The closed rectangle in z = 0 as four lines: bottom, right, top, left.
  static IdList Square(double x0, double y0, double x1, double y1) {
    return Polyline({{x0, y0, 0}, {x1, y0, 0}, {x1, y1, 0}, {x0, y1, 0}, {x0, y0, 0}});
  }
  // Every point entity of the part.
  static IdList Points() { return model_query::Points(); }
  static svxPoint Where(int point) { return model_query::Where(point); }
  static int Colour(int id) { return cvxEntColorGet(id, nullptr); }

  // The texts of the message boxes shown, in order (the host logs each one).
  std::vector<std::string> MessageBoxes() const {
    std::vector<std::string> out;
    for (const std::string& line : Log())
      if (line.rfind("msgbox: ", 0) == 0) out.push_back(line.substr(8));
    return out;
  }
};

// The same with the real plug-in loaded, for its commands.
class CurvePluginTest : public CurveGeomTest {
 protected:
  void SetUp() override {
    CurveGeomTest::SetUp();
    LoadPlugin("KV_CurveUtil");
  }
};

inline void ExpectPoint(const svxPoint& want, const svxPoint& got, double tol, const std::string& what = "") {
  EXPECT_NEAR(want.x, got.x, tol) << what;
  EXPECT_NEAR(want.y, got.y, tol) << what;
  EXPECT_NEAR(want.z, got.z, tol) << what;
}
