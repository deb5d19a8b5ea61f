// Shared bits of the geometry helper tests: a fixture that builds host geometry.
#pragma once

#include <gtest/gtest.h>

#include <vector>

#include "HostFixture.h"
#include "IdFrame.h"
#include "ostrel/geom.h"
#include "ostrel/part.h"

class GeomTest : public HostFixture {
 protected:
  int Line(svxPoint a, svxPoint b) {
    int id = 0;
    EXPECT_EQ(0, cvxPartLine2pt(&a, &b, &id));
    return id;
  }
  // Arc about centre in the XY plane (normal +Z) from a0 to a1 degrees.
  int Arc(svxPoint centre, double radius, double a0, double a1) {
    int id = 0;
    EXPECT_EQ(0, ostrel::MakeArc(centre, {0, 0, 1}, radius, a0, a1, &id));
    return id;
  }
  int Cylinder(svxPoint base, double radius, double height) {
    int id = 0;
    EXPECT_EQ(0, ostrel::MakeCylinder(base, {0, 0, 1}, radius, height, &id));
    return id;
  }
  int Sheet(const std::vector<std::vector<svxPoint>>& polys, bool sewn = true) {
    int id = 0;
    EXPECT_EQ(0, ostrel::MakePlanarSheet(polys, &id, sewn));
    return id;
  }
  // The closed polyline of a rectangle in z = 0 as four lines: bottom, right, top, left.
  IdList Square(double x0, double y0, double x1, double y1) {
    return {Line({x0, y0, 0}, {x1, y0, 0}), Line({x1, y0, 0}, {x1, y1, 0}),
            Line({x1, y1, 0}, {x0, y1, 0}), Line({x0, y1, 0}, {x0, y0, 0})};
  }
  static IdList Take(int n, int* ids) {
    IdList out(ids, ids + (ids ? n : 0));
    cvxMemFree(ids);
    return out;
  }
};

inline void ExpectPoint(const svxPoint& want, const svxPoint& got, double tol, const char* what = "") {
  EXPECT_NEAR(want.x, got.x, tol) << what;
  EXPECT_NEAR(want.y, got.y, tol) << what;
  EXPECT_NEAR(want.z, got.z, tol) << what;
}
