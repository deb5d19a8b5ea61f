// The host's curve and surface records, loops, projections and distances that the helpers
// stand on, checked against closed forms.
#include <cmath>

#include "test_geom_support.h"

using HostGeom = GeomTest;

// Reads each curve into a record, builds a new curve from it and compares lengths. This round trip
// is what lets an edge, which belongs to a solid, be copied as a free curve.
TEST_F(HostGeom, CurveRecordsRebuildTheirCurves) {
  struct Case {
    const char* what;
    int id;
    int type;
    double radius, length;
  };
  // The cylinder must exist before the table is filled, because the last entry picks its top rim
  // by position.
  Cylinder({0, 0, 0}, 3, 5);
  // The lengths follow from the inputs: the line spans (3, 4, 0), so 5; the quarter arc of radius
  // 2 is 2 * pi / 2 = pi; the rim of radius 3 is 6 * pi. A line reports radius 0.
  const Case cases[] = {
      {"line", Line({1, 2, 3}, {4, 6, 3}), VX_CRV_LINE, 0, 5},
      {"arc", Arc({0, 0, 0}, 2, 0, 90), VX_CRV_ARC, 2, M_PI},
      {"circle", Arc({10, 0, 0}, 1, 0, 360), VX_CRV_CIRCLE, 1, 2 * M_PI},
      {"circular edge", PickAt({0, 3, 5}, VX_CLASS_EDGE), VX_CRV_CIRCLE, 3, 6 * M_PI},
  };
  for (const auto& c : cases) {
    svxCurve rec;
    ASSERT_EQ(0, cvxPartInqCurve(c.id, 0, &rec)) << c.what;
    EXPECT_EQ(c.type, rec.type) << c.what;
    EXPECT_NEAR(c.radius, rec.radius, 1e-9) << c.what;
    EXPECT_NEAR(c.length, rec.length, 1e-9) << c.what;
    int copy = 0;
    ASSERT_EQ(0, cvxPartCurve(&rec, &copy)) << c.what;
    cvxCurveFree(&rec);
    cvxCurveFree(&rec);  // a second release is harmless
    double len = 0;
    cvxCrvLen(copy, &len);
    EXPECT_NEAR(c.length, len, 1e-9) << c.what;
    EXPECT_NE(VX_CLASS_EDGE, cvxEntClassNum(copy)) << c.what << ": a free curve";
  }
  svxCurve rec;
  EXPECT_NE(0, cvxPartInqCurve(Point({0, 0, 0}), 0, &rec)) << "a point is no curve";

  // A record filled by hand: an arc from its centre, axis, radius and ends.
  svxCurve hand{};
  hand.type = VX_CRV_ARC;
  hand.centre = {0, 0, 0};
  hand.axis = {0, 0, 1};
  hand.radius = 4;
  hand.start = {4, 0, 0};
  hand.end = {0, 4, 0};
  int arc = 0;
  ASSERT_EQ(0, cvxPartCurve(&hand, &arc));
  double len = 0;
  cvxCrvLen(arc, &len);
  // The direction matters: the same ends taken clockwise would give three quarters of the circle,
  // 6 * pi instead of 2 * pi.
  EXPECT_NEAR(2 * M_PI, len, 1e-9) << "a quarter of radius 4, counter-clockwise about the axis";
  hand.type = VX_CRV_FREE;
  EXPECT_NE(0, cvxPartCurve(&hand, &arc)) << "a free-form curve needs the host's geometry";
}

// The parameter is the fraction of the curve's length from its start, between 0 and 1. A foot at x
// = 2.5 on a line of length 10 gives 0.25, and points past an end are clamped to that end.
TEST_F(HostGeom, ProjectionOntoCurvesAsLengthFractions) {
  const int line = Line({0, 0, 0}, {10, 0, 0});
  struct Case {
    svxPoint p;
    double param;
    svxPoint foot;
  };
  const Case cases[] = {
      {{2.5, 3, 0}, 0.25, {2.5, 0, 0}},
      {{-4, 1, 0}, 0.0, {0, 0, 0}},     // beyond the start: the start
      {{14, -1, 2}, 1.0, {10, 0, 0}},   // beyond the end: the end
  };
  for (const auto& c : cases) {
    double t = -1;
    svxPoint foot;
    ASSERT_EQ(0, cvxCrvPntProj(line, &c.p, &t, &foot));
    EXPECT_NEAR(c.param, t, 1e-9);
    ExpectPoint(c.foot, foot, 1e-9);
  }
  const int arc = Arc({0, 0, 0}, 5, 0, 180);
  double t = 0;
  svxPoint foot;
  // Straight above the arc's peak, which lies at 90 of its 180 degrees.
  const svxPoint p{0, 9, 0};
  ASSERT_EQ(0, cvxCrvPntProj(arc, &p, &t, &foot));
  EXPECT_NEAR(0.5, t, 1e-9) << "half the arc's length";
  ExpectPoint({0, 5, 0}, foot, 1e-9);
}

TEST_F(HostGeom, SurfacesLoopsAndAreas) {
  const int block = Box({0, 0, 0}, {10, 10, 10});
  const int drill = Cylinder({5, 5, -1}, 2, 12);
  ASSERT_EQ(0, cvxPartBool(2, block, 1, &drill, 0));
  const int top = PickAt({1, 1, 10}, VX_CLASS_FACE);
  const int bore = PickAt({7, 5, 5}, VX_CLASS_FACE);

  svxSurface s;
  ASSERT_EQ(0, cvxPartInqFaceSrf(top, &s));
  EXPECT_EQ(VX_SRF_PLANE, s.type);
  svxPoint p, n;
  ASSERT_EQ(0, cvxSrfEval(&s, (s.uMin + s.uMax) / 2, (s.vMin + s.vMax) / 2, &p, &n));
  // The point (5, 5) lies inside the drilled hole, yet evaluation succeeds: the surface record
  // ignores the face's trimming, so a result from it need not be on the face.
  ExpectPoint({5, 5, 10}, p, 1e-9, "the middle of the face's own ranges");
  ExpectPoint({0, 0, 1}, n, 1e-12, "out of the material");
  cvxSurfaceFree(&s);
  EXPECT_NE(0, cvxSrfEval(&s, 0, 0, &p, &n)) << "a released record";

  ASSERT_EQ(0, cvxPartInqFaceSrf(bore, &s));
  EXPECT_EQ(VX_SRF_CYLINDER, s.type);
  ASSERT_EQ(0, cvxSrfEval(&s, (s.uMin + s.uMax) / 2, (s.vMin + s.vMax) / 2, &p, &n));
  EXPECT_NEAR(2.0, std::hypot(p.x - 5, p.y - 5), 1e-9);
  // The normal points out of the material, which for a bore means towards the axis. Dividing by
  // the radius 2 gives it unit length, and the minus sign turns it inwards.
  EXPECT_NEAR(-(p.x - 5) / 2, n.x, 1e-9) << "a hole's wall faces its axis";
  cvxSurfaceFree(&s);

  int loops = 0;
  int* ids = nullptr;
  ASSERT_EQ(0, cvxPartInqFaceLoops(top, 1, &loops, &ids));
  EXPECT_EQ(2, loops);
  // A 0 closes each loop, so the array holds 4 + 1 + 1 + 1 = 7 entries. The loop count of 2 does
  // not tell its length; a reader has to walk to the zeros.
  const IdList all = Take(4 + 1 + 1 + 1, ids);  // outer square, 0, the hole's circle, 0
  EXPECT_EQ(0, all[4]);
  EXPECT_EQ(0, all[6]);
  svxCurve rec;
  ASSERT_EQ(0, cvxPartInqCurve(all[5], 0, &rec));
  EXPECT_EQ(VX_CRV_CIRCLE, rec.type) << "the inner loop comes after the outer one";
  cvxCurveFree(&rec);

  double area = 0;
  ASSERT_EQ(0, cvxFaceGetArea(top, 0.01, &area));
  // The square of 100 less the hole, pi * 2 * 2.
  EXPECT_NEAR(100 - 4 * M_PI, area, 1e-6);
  int count = 0;
  svxFacet* facets = nullptr;
  ASSERT_EQ(0, cvxPartInqFaceFacets(top, &count, &facets));
  double sum = 0;
  for (int i = 0; i < count; ++i) {
    const svxFacet& f = facets[i];
    // The face is level, so x and y are enough. Half the cross product is a signed area: a facet
    // wound the wrong way would be subtracted and spoil the sum.
    const svxPoint a{f.p[1].x - f.p[0].x, f.p[1].y - f.p[0].y, 0}, b{f.p[2].x - f.p[0].x, f.p[2].y - f.p[0].y, 0};
    sum += 0.5 * (a.x * b.y - a.y * b.x);
    EXPECT_NEAR(1.0, f.normal.z, 1e-9);
  }
  cvxMemFree(facets);
  // The margin is wider than for the exact area because straight facet sides only approximate the
  // hole's circle.
  EXPECT_NEAR(100 - 4 * M_PI, sum, 0.1) << "the facets cover the face, wound about its normal";
}

TEST_F(HostGeom, DistancesAndIntersections) {
  Box({0, 0, 0}, {10, 10, 10});
  const int top = PickAt({5, 5, 10}, VX_CLASS_FACE);
  const int above = Line({2, 2, 13}, {8, 2, 13});
  double d = 0;
  svxPoint onA, onB;
  ASSERT_EQ(0, cvxEntGetDistance(top, above, &onA, &onB, &d));
  EXPECT_NEAR(3.0, d, 1e-9);
  EXPECT_NEAR(10.0, onA.z, 1e-9);
  EXPECT_NEAR(13.0, onB.z, 1e-9);
  EXPECT_NE(0, cvxEntGetDistance(top, 0, nullptr, nullptr, &d));

  // Along this line x + z = 10, so it reaches z = 10 at x = 0, right on the border of the face. A
  // hit on the border has to count.
  const int diagonal = Line({-5, 5, 15}, {15, 5, -5});
  int n = 0;
  svxPoint* pts = nullptr;
  ASSERT_EQ(0, cvxIsectCrvFace(diagonal, top, 1, 0, &n, &pts));
  ASSERT_EQ(1, n);
  ExpectPoint({0, 5, 10}, pts[0], 1e-7, "the trimmed face's corner edge");
  cvxMemFree(pts);
  const int lying = Line({2, 2, 10}, {8, 8, 10});
  ASSERT_EQ(0, cvxIsectCrvFace(lying, top, 1, 0, &n, &pts));
  // The contact is a whole segment rather than a point, so only the presence of a hit is checked,
  // not the number.
  EXPECT_GE(n, 1) << "a curve lying in the face meets it";
  cvxMemFree(pts);

  double u = 0, v = 0;
  const svxPoint q{3, 4, 25};
  // The projection yields surface parameters, not a point; cvxFaceEval turns them into the foot,
  // here 15 below q.
  ASSERT_EQ(0, cvxFacePntProj(top, &q, &u, &v));
  svxPoint foot, normal;
  ASSERT_EQ(0, cvxFaceEval(top, u, v, &foot, &normal));
  ExpectPoint({3, 4, 10}, foot, 1e-9);

  // Zeroed first, so the axis stays unset and the host's default direction applies.
  svxCylRec cyl{};
  cyl.centre = {50, 0, 0};
  cyl.radius = 2;
  cyl.height = 7;
  int shape = 0;
  ASSERT_EQ(0, cvxPartCyl(&cyl, &shape));
  svxBndBox b;
  cvxEntBndBox(shape, &b);
  EXPECT_NEAR(0.0, b.zMin, 1e-9);
  EXPECT_NEAR(7.0, b.zMax, 1e-9) << "up the +Z axis by default";
  // The rest of the record is still valid, so the refusal comes from the zero radius alone.
  cyl.radius = 0;
  EXPECT_NE(0, cvxPartCyl(&cyl, &shape));
}
