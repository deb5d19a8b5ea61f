// Curves meeting, cut and offset in the host, and the curve commands built on them: trimming
// at intersections, arc offset and joining into one curve.
#include <algorithm>
#include <cmath>
#include <set>
#include <string>
#include <vector>

#include "MakeOneCurve.h"
#include "ostrel/modeling.h"
#include "curve_support.h"

namespace {

using CurveHostTest = CurveGeomTest;

// Copies the host's points into a vector before the host array is freed, so the caller owns the
// result. The count starts at -1 and is read only when an array came back; without one the range
// is empty instead of running backwards from null.
std::vector<svxPoint> Crossings(int a, int b) {
  int n = -1;
  svxPoint* pts = nullptr;
  EXPECT_EQ(0, cvxIsectCrvCrv(a, b, 1, &n, &pts));
  std::vector<svxPoint> out(pts, pts + (pts ? n : 0));
  cvxMemFree(pts);
  return out;
}

// Matches by distance below 0.01, so a caller can check a set of points without relying on the
// order in which the host lists them. It does not notice extra points; callers compare the counts
// for that.
bool Has(const std::vector<svxPoint>& pts, svxPoint p) {
  for (const svxPoint& q : pts)
    if (cvxPntDist(&p, &q) < 0.01) return true;
  return false;
}

// The radius is read out before cvxCurveFree releases what the inquiry attached to the record.
double Radius(int id) {
  svxCurve rec{};
  cvxPartInqCurve(id, 0, &rec);
  const double r = rec.radius;
  cvxCurveFree(&rec);
  return r;
}

TEST_F(CurveHostTest, CrossingAndTouchingPointsOfEveryKind) {
  struct Case {
    const char* what;
    int a, b;
    std::vector<svxPoint> want;
  };
  const Case cases[] = {
      {"lines crossing", Line({-5, 0, 0}, {5, 0, 0}), Line({0, -5, 0}, {0, 5, 0}), {{0, 0, 0}}},
      {"T-junction", Line({-5, 10, 0}, {5, 10, 0}), Line({0, 0, 0}, {0, 10, 0}), {{0, 10, 0}}},
      {"end to end", Line({0, 20, 0}, {5, 20, 0}), Line({5, 20, 0}, {5, 25, 0}), {{5, 20, 0}}},
      {"circle cut twice", Circle({50, 0, 0}, 10), Line({30, 0, 0}, {70, 0, 0}), {{40, 0, 0}, {60, 0, 0}}},
      {"tangent line", Circle({50, 50, 0}, 10), Line({30, 60, 0}, {70, 60, 0}), {{50, 60, 0}}},
      {"collinear overlap", Line({0, 80, 0}, {10, 80, 0}), Line({5, 80, 0}, {20, 80, 0}),
       {{5, 80, 0}, {10, 80, 0}}},
      {"concentric arcs overlapping", Arc({100, 0, 0}, 10, 0, 90), Arc({100, 0, 0}, 10, 45, 180),
       {{100 + 10 * std::cos(M_PI / 4), 10 * std::sin(M_PI / 4), 0}, {100, 10, 0}}},
      {"apart", Line({0, 200, 0}, {5, 200, 0}), Line({0, 201, 0}, {5, 201, 0}), {}},
  };
  for (const Case& c : cases) {
    const std::vector<svxPoint> got = Crossings(c.a, c.b);
    EXPECT_EQ(c.want.size(), got.size()) << c.what;
    // The count alone says little when it is wrong, so the points found are printed as well.
    if (c.want.size() != got.size())
      for (const svxPoint& p : got) ADD_FAILURE() << c.what << " gives " << p.x << "," << p.y;
    for (const svxPoint& p : c.want) EXPECT_TRUE(Has(got, p)) << c.what << " misses " << p.x << "," << p.y;
  }
}

TEST_F(CurveHostTest, SpiltKeepsTheIdOnTheFirstPieceAndTheLooksOnAll) {
  const int line = Line({0, 0, 0}, {10, 0, 0});
  svxLineAt at{};
  at.kind = 2;
  at.style = 3;
  // Style and layer are set before the split, since the test is about the pieces inheriting them.
  cvxEntLineAtSet(&at, 1, &line);
  cvxLayerAdd("cut");
  cvxLayerAssign("cut", 1, &line);
  // A repeated cut and cuts at the ends cut nothing more.
  const svxPoint pts[] = {{4, 0, 0}, {4, 0, 0}, {0, 0, 0}, {10, 0, 0}, {7, 0, 0}};
  // Taken after the line and its looks are set up, so the list of new entities below holds what
  // the split made and not the line itself.
  const int since = cvxOpCount();
  int n = 0;
  int* pieces = nullptr;
  // Of the five points two lie inside the line and differ, 4 and 7, so the pieces measure 4, 3 and
  // 3.
  ASSERT_EQ(0, cvxPartCrvSplitAtPnts(line, 5, pts, &n, &pieces));
  const IdList all = Take(n, pieces);
  ASSERT_EQ(3u, all.size());
  EXPECT_EQ(line, all[0]);
  int m = 0;
  int* made = nullptr;
  cvxEntNewList(since, VX_CLASS_ANY, &m, &made);
  // The vectors are compared in order, so the split has to return the new pieces in the sequence
  // in which the host lists them.
  EXPECT_EQ(IdList(all.begin() + 1, all.end()), Take(m, made)) << "the new ones are the other pieces";
  double total = 0;
  for (int id : all) {
    double l = 0;
    cvxCrvLen(id, &l);
    total += l;
    svxLineAt got{};
    cvxEntLineAtGet(id, &got);
    EXPECT_EQ(3, got.style);
    char layer[64] = {};
    cvxEntLayer(id, layer);
    EXPECT_STREQ("cut", layer);
  }
  // The lengths add up to the uncut line, which rules out a lost stretch or pieces that overlap.
  EXPECT_NEAR(10.0, total, 1e-6);
}

TEST_F(CurveHostTest, OffsetSideFollowsTheSign) {
  const int arc = Arc({0, 0, 0}, 10, 0, 90);
  const int circle = Circle({50, 0, 0}, 5);
  const int line = Line({0, 0, 0}, {10, 0, 0});
  int id = 0;
  // For arcs and circles the sign changes the radius: 10 + 2 = 12 here and 5 - 2 = 3 for the
  // circle. For a line running towards +X, left is +Y, so an offset of 3 lands on y = 3 with the
  // direction kept.
  ASSERT_EQ(0, cvxPartCurveOffset(arc, 2, &id));
  EXPECT_NEAR(12, Radius(id), 1e-9);
  ASSERT_EQ(0, cvxPartCurveOffset(circle, -2, &id));
  EXPECT_NEAR(3, Radius(id), 1e-9);
  ASSERT_EQ(0, cvxPartCurveOffset(line, 3, &id));
  svxPoint s{}, e{};
  cvxEntEndPnt(id, &s, &e);
  ExpectPoint({0, 3, 0}, s, 1e-9, "a positive line offset goes left");
  ExpectPoint({10, 3, 0}, e, 1e-9);
  EXPECT_NE(0, cvxPartCurveOffset(circle, -5, &id)) << "no radius is left";
}

// Drives the curve commands through their forms. A helper starts the command, sets its form
// variables, fills the numbered pick and text items and expects Apply to return 0. Since Apply
// returns 0 for a refused input too, tests judge the outcome by the entities found in the part
// afterwards.
class CurveCmdTest : public CurvePluginTest {
 protected:
  static IdList ShapeFaces(int shape) {
    int n = 0;
    int* faces = nullptr;
    cvxPartInqShapeFaces(shape, &n, &faces);
    return Take(n, faces);
  }
  // The shape's face whose box has the extreme value on the axis (0 x, 1 y, 2 z; top: largest).
  static int FaceAt(int shape, int axis, bool top) {
    // Stays 0 when the shape has no flat face across the axis.
    int best = 0;
    double at = top ? -1e300 : 1e300;
    for (int f : ShapeFaces(shape)) {
      svxBndBox b{};
      cvxEntBndBox(f, &b);
      const double lo[] = {b.xMin, b.yMin, b.zMin}, hi[] = {b.xMax, b.yMax, b.zMax};
      // A face square to the axis has a box without thickness there. The comparison is exact, so
      // this suits axis-aligned boxes; tilted and curved faces are passed over.
      if (lo[axis] != hi[axis]) continue;
      if (top ? lo[axis] > at : lo[axis] < at) at = lo[axis], best = f;
    }
    return best;
  }
  // Lists entities made after the operation count given. Take that count after the fixture
  // geometry is built, or the geometry is listed too.
  static IdList NewOfClass(int since, int cls) {
    int n = 0;
    int* ids = nullptr;
    cvxEntNewList(since, cls, &n, &ids);
    return Take(n, ids);
  }
  // Gives two heights per curve, its start and then its end, which is enough to tell whether a
  // straight curve lies level at a given Z.
  static std::vector<double> EndHeights(const IdList& curves) {
    std::vector<double> z;
    for (int id : curves) {
      svxPoint s{}, e{};
      cvxEntEndPnt(id, &s, &e);
      z.push_back(s.z);
      z.push_back(e.z);
    }
    return z;
  }
  void Project(const IdList& picks, const IdList& target, int keep) {
    StartCommand("KvCrvProjection");
    Var<int>("VgKvChkKeepOriCrvs") = keep;
    PickIdsInto(1, picks);
    // With no target the second item is left unpicked, which the command takes as a projection
    // onto the XY plane.
    if (!target.empty()) PickIdsInto(2, target);
    EXPECT_EQ(0, Apply());
  }
  // Diameter and step are passed as text, as typed into the form, so a test can also enter
  // something that is no number.
  void ToolPath(int face, const char* diameter, const char* step) {
    StartCommand("KvRToolPath");
    PickIdsInto(1, {face});
    FillItem(2, diameter);
    FillItem(3, step);
    EXPECT_EQ(0, Apply());
  }
  // With points at 1 the command also leaves a point at the crossings; with 0 it leaves none.
  void Trim(const IdList& ids, int points = 1) {
    StartCommand("KvTrimCurves");
    Var<int>("VgKvTrimCrvsPtCheck") = points;
    PickIdsInto(1, ids);
    EXPECT_EQ(0, Apply());
  }
  // Collects the curves of the whole part, because the listing starts from operation 0. Tests that
  // count the result must first erase what an earlier case left. The edges of solids do not turn
  // up here, so a box in the part does not disturb the counts.
  static IdList Curves() {
    int n = 0;
    int* ids = nullptr;
    cvxEntNewList(0, VX_CLASS_ANY, &n, &ids);
    IdList out;
    for (int id : Take(n, ids)) {
      const int cls = cvxEntClassNum(id);
      if (cls >= 54 && cls <= 63) out.push_back(id);
    }
    return out;
  }
};

TEST_F(CurveCmdTest, TrimCutsAtCrossingsOnly) {
  struct Case {
    const char* what;
    // A function instead of ready ids: the curves must come into being after the loop has erased
    // those of the case before. Built in the table, they would be erased by the first pass.
    std::vector<int> (*make)();
    size_t pieces, points;
  };
  // Pieces are counted over all curves of the case. A circle cut twice gives two arcs and the line
  // through it three pieces, 2 + 3 = 5. Curves that merely touch at their ends stay whole and get
  // no point.
  const Case cases[] = {
      {"two lines crossing", [] { return IdList{Line({-5, 0, 0}, {5, 0, 0}), Line({0, -5, 0}, {0, 5, 0})}; }, 4, 1},
      {"end contact", [] { return IdList{Line({0, 0, 0}, {5, 0, 0}), Line({5, 0, 0}, {5, 5, 0})}; }, 2, 0},
      {"circle cut twice", [] { return IdList{Circle({0, 0, 0}, 10), Line({0, -20, 0}, {0, 20, 0})}; }, 5, 2},
      // The line meets the circle at its seam (10, 0) and at (-10, 0): both cut it.
      {"circle crossed at its seam", [] { return IdList{Circle({0, 0, 0}, 10), Line({-20, 0, 0}, {20, 0, 0})}; }, 5, 2},
      {"open arc crossed once", [] { return IdList{Arc({0, 0, 0}, 10, 0, 180), Line({0, 0, 0}, {0, 20, 0})}; }, 4, 1},
      {"three through one point",
       [] {
         // Each line is cut once at the shared origin, which makes 3 x 2 = 6 pieces, and the three
         // pairwise crossings leave a single point.
         return IdList{Line({-5, 0, 0}, {5, 0, 0}), Line({0, -5, 0}, {0, 5, 0}), Line({-5, -5, 0}, {5, 5, 0})};
       },
       6, 1},
      // Five lines across, five down and a diagonal between the nodes: each straight line is cut
      // six times, the diagonal ten.
      {"grid of long lines with a diagonal",
       [] {
         // The diagonal is y = x - 0.5, so it passes between the nodes and adds crossings of its
         // own. Ten straight lines with six cuts give 10 x 7 = 70 pieces and the diagonal with ten
         // cuts 11, together 81. The points are the 25 nodes and the diagonal's 10 crossings.
         IdList ids;
         for (int i = 0; i < 5; ++i) {
           ids.push_back(Line({-1, double(i), 0}, {5, double(i), 0}));
           ids.push_back(Line({double(i), -1, 0}, {double(i), 5, 0}));
         }
         ids.push_back(Line({-0.5, -1, 0}, {5, 4.5, 0}));
         return ids;
       },
       81, 35},
  };
  for (const Case& c : cases) {
    // Both curves and points are cleared, since the two counts below cover the whole part.
    const IdList old = Curves();
    if (!old.empty()) cvxPartErase(static_cast<int>(old.size()), old.data());
    const IdList pts0 = Points();
    if (!pts0.empty()) cvxPartErase(static_cast<int>(pts0.size()), pts0.data());
    Trim(c.make());
    EXPECT_EQ(c.pieces, Curves().size()) << c.what;
    EXPECT_EQ(c.points, Points().size()) << c.what;
  }
}

TEST_F(CurveCmdTest, TrimPiecesTakeTheLooksOfTheirCurve) {
  const int a = Line({-5, 0, 0}, {5, 0, 0}), b = Line({0, -5, 0}, {0, 5, 0});
  svxLineAt at{};
  at.style = 3;
  cvxEntLineAtSet(&at, 1, &a);
  cvxLayerAdd("grid");
  cvxLayerAssign("grid", 1, &a);
  // Points are switched off here, which the last check relies on.
  Trim({a, b}, 0);
  int grid = 0;
  for (int id : Curves()) {
    char layer[64] = {};
    cvxEntLayer(id, layer);
    svxLineAt got{};
    cvxEntLineAtGet(id, &got);
    if (std::string(layer) == "grid") {
      ++grid;
      EXPECT_EQ(3, got.style);
    }
  }
  // Line a is cut once at the origin, so exactly its two halves must be on the layer; the halves
  // of b must not have picked it up.
  EXPECT_EQ(2, grid);
  EXPECT_TRUE(Points().empty());
}

TEST_F(CurveCmdTest, ArcOffsetGrowsTheRadius) {
  const int circle = Circle({0, 0, 0}, 10);
  const int arc = Arc({50, 0, 0}, 10, 0, 90);
  const int line = Line({0, 50, 0}, {10, 50, 0});
  struct Case {
    double v;
    int keep;
    std::vector<double> radii;  // of the curves made, sorted
    bool picksLeft;
  };
  // With 1 the circle and the arc go from radius 10 to 11, and the line yields no curve. With -12
  // the radius would fall below zero, so nothing is made.
  const Case cases[] = {{1.0, 1, {11, 11}, true}, {-12.0, 0, {}, false}, {NAN, 1, {}, true}};
  for (const Case& c : cases) {
    // Curves already in the part, including offsets made by an earlier case, are kept out of the
    // radii compared below.
    const IdList before = Curves();
    StartCommand("KvArcOffset");
    Var<double>("KvArcOffsetVal") = c.v;
    Var<int>("KvArcOffsetKeepOriCheck") = c.keep;
    PickIdsInto(1, {circle, arc, line});
    EXPECT_EQ(0, Apply());
    std::vector<double> radii;
    for (int id : Curves())
      if (std::find(before.begin(), before.end(), id) == before.end()) radii.push_back(Radius(id));
    std::sort(radii.begin(), radii.end());
    // Stops on a difference in size, because the loop after it indexes both vectors together.
    ASSERT_EQ(c.radii.size(), radii.size()) << c.v;
    for (size_t i = 0; i < radii.size(); ++i) EXPECT_NEAR(c.radii[i], radii[i], 1e-6);
    EXPECT_EQ(c.picksLeft, cvxEntExists(line, -1) != 0) << "the line is erased only with keep 0";
    if (!c.picksLeft) break;
  }
}

TEST_F(CurveCmdTest, JoinBridgesGapsAboveOneTenth) {
  // Four sides of a square in two chains: gaps of 0.5 at two corners.
  const IdList sides = {Line({0, 0, 0}, {10, 0, 0}), Line({10, 0.5, 0}, {10, 10, 0}),
                        Line({10, 10, 0}, {0, 10, 0}), Line({0, 10, 0}, {0, 0.5, 0})};
  StartCommand("KvMakeOneCurve");
  PickIdsInto(1, sides);
  EXPECT_EQ(0, Apply());
  const IdList left = Curves();
  ASSERT_EQ(1u, left.size()) << "the sides and the blend are one curve";
  double length = 0;
  cvxCrvLen(left[0], &length);
  // The walk ends at the last curve: the gap between it and the start is not bridged.
  EXPECT_GT(length, 39.5);
  // The sides measure 10 + 9.5 + 10 + 9.5 = 39. One blend across a gap of 0.5 adds slightly more
  // than 0.5, as it is not quite straight. A second blend would bring the length to about 40 and
  // fail here.
  EXPECT_LT(length, 39.7);
}

TEST_F(CurveCmdTest, ChainsCloserThanTheGapStayApart) {
  // The gap is 0.05, under the tenth from which a gap is bridged. The final comparison is by id
  // and order, so the picked lines must also survive untouched.
  const IdList two = {Line({0, 0, 0}, {10, 0, 0}), Line({10.05, 0, 0}, {20, 0, 0})};
  StartCommand("KvMakeOneCurve");
  PickIdsInto(1, two);
  EXPECT_EQ(0, Apply());
  EXPECT_EQ(two, Curves());
}

TEST_F(CurveCmdTest, ProjectionOntoADatumDropsDuplicates) {
  // Two curves one above the other project onto one place: one of them stays.
  const int a = Line({0, 0, 5}, {10, 0, 5}), b = Line({0, 0, 9}, {10, 0, 9});
  svxMatrix m;
  cvxMatInit(&m);
  int datum = 0;
  // The identity matrix puts the datum on the XY plane, so both lines land on the segment from (0,
  // 0, 0) to (10, 0, 0).
  ASSERT_EQ(0, cvxPartDatum(&m, &datum));
  StartCommand("KvCrvProjection");
  // With the originals erased, whatever is left afterwards is a projection.
  Var<int>("VgKvChkKeepOriCrvs") = 0;
  PickIdsInto(1, {a, b});
  PickIdsInto(2, {datum});
  EXPECT_EQ(0, Apply());
  const IdList left = Curves();
  ASSERT_EQ(1u, left.size());
  svxPoint s{}, e{};
  cvxEntEndPnt(left[0], &s, &e);
  EXPECT_NEAR(0.0, s.z, 1e-9);
  EXPECT_NEAR(0.0, e.z, 1e-9);
}

TEST_F(CurveCmdTest, ToolPathRefusesAStepOfTooManyLevels) {
  const int box = Box({0, 0, 0}, {10, 10, 20});
  int n = 0;
  int* faces = nullptr;
  cvxPartInqShapeFaces(box, &n, &faces);
  const IdList all = Take(n, faces);
  const int since = cvxOpCount();
  StartCommand("KvRToolPath");
  PickIdsInto(1, {all[0]});
  FillItem(2, "2");
  // A face 20 high at a step of 0.001 would need about 20000 levels, beyond the 10000 the message
  // names.
  FillItem(3, "0.001");
  // A refusal is not an error return: Apply still gives 0, and the message line tells the user why
  // nothing was made.
  EXPECT_EQ(0, Apply());
  EXPECT_NE(std::string::npos, MessageLine().find("10000 levels"));
  int m = 0;
  int* made = nullptr;
  cvxEntNewList(since, VX_CLASS_ANY, &m, &made);
  EXPECT_TRUE(Take(m, made).empty()) << "nothing is made";
}

TEST_F(CurveCmdTest, ProjectionWithoutATargetLandsOnXY) {
  const int a = Line({0, 0, 5}, {10, 0, 5});
  Project({a}, {}, 1);
  const IdList left = Curves();
  ASSERT_EQ(2u, left.size()) << "the original stays with keep 1";
  // Relies on the host listing the newest curve last, after the original at z = 5.
  for (double z : EndHeights({left.back()})) EXPECT_NEAR(0.0, z, 1e-9);
}

TEST_F(CurveCmdTest, ACurveSeenEdgeOnProjectsToTheSegmentItCovers) {
  // Circles and arcs R 20 about (50, 30, 40) in planes that hold Z, projected onto XY. An arc
  // in the XZ plane runs from -X towards +Z: its point at angle a lies at x = 50 - 20 cos a.
  struct Case {
    const char* what;
    svxPoint normal;
    double a0, a1;
    svxPoint from, to;  // the segment's ends, either way round
  };
  // The slanted plane has normal (1, 1, 0), so it meets XY along (1, -1). The radius of 20 along
  // that direction is 14.14 on both X and Y.
  const double h = 20 * M_SQRT1_2;
  // The segment is the range the arc covers, not the span between its ends. From 0 to 270 degrees
  // x runs from 30 to 70 and back to 50, so the answer is 30 to 70, although the arc's ends
  // project to 30 and 50.
  const Case cases[] = {
      {"circle", {0, 1, 0}, 0, 360, {30, 30, 0}, {70, 30, 0}},
      {"three-quarter arc", {0, 1, 0}, 0, 270, {30, 30, 0}, {70, 30, 0}},
      {"quarter arc", {0, 1, 0}, 0, 90, {30, 30, 0}, {50, 30, 0}},
      {"quarter arc on the far side", {0, 1, 0}, 90, 180, {50, 30, 0}, {70, 30, 0}},
      {"circle in a slanted plane", {1, 1, 0}, 0, 360, {50 - h, 30 + h, 0}, {50 + h, 30 - h, 0}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    for (int crv : Curves()) cvxPartErase(1, &crv);
    int arc = 0;
    ASSERT_EQ(0, ostrel::MakeArc({50, 30, 40}, c.normal, 20, c.a0, c.a1, &arc));
    Project({arc}, {}, 0);
    const IdList left = Curves();
    ASSERT_EQ(1u, left.size());
    double length = 0;
    cvxCrvLen(left[0], &length);
    // Catches a curve that retraces itself: the circle there and back would measure 80 instead of
    // 40.
    EXPECT_NEAR(cvxPntDist(&c.from, &c.to), length, 1e-6);
    svxPoint s{}, e{};
    cvxEntEndPnt(left[0], &s, &e);
    // The direction of the projected segment is left open, so the ends are swapped if the start
    // lies nearer to the expected end.
    if (cvxPntDist(&s, &c.from) > cvxPntDist(&s, &c.to)) std::swap(s, e);
    ExpectPoint(c.from, s, 1e-6, "start");
    ExpectPoint(c.to, e, 1e-6, "end");
  }
}

TEST_F(CurveCmdTest, ProjectionOntoAFaceUsesADatumThatIsGoneAfterwards) {
  const int box = Box({0, 0, 0}, {10, 10, 20});
  const int top = FaceAt(box, 2, true);
  // Lies above the top face and within its outline, so the whole line lands on it at z = 20.
  const int a = Line({2, 2, 50}, {8, 2, 50});
  const int since = cvxOpCount();
  Project({a}, {top}, 0);
  EXPECT_FALSE(cvxEntExists(a, -1)) << "keep 0 erases the picked curve";
  const IdList left = Curves();
  ASSERT_EQ(1u, left.size());
  for (double z : EndHeights(left)) EXPECT_NEAR(20.0, z, 1e-6);
  EXPECT_TRUE(NewOfClass(since, 95).empty()) << "the tangent datum is erased";
}

TEST_F(CurveCmdTest, ProjectionOfAFaceWithItsOwnEdgeKeepsTheEdge) {
  const int box = Box({0, 0, 0}, {10, 10, 20});
  const int top = FaceAt(box, 2, true);
  int n = 0;
  int* edges = nullptr;
  ASSERT_EQ(0, cvxPartInqFaceEdges(top, &n, &edges));
  const IdList own = Take(n, edges);
  ASSERT_EQ(4u, own.size());
  svxMatrix m;
  cvxMatInit(&m);
  int datum = 0;
  ASSERT_EQ(0, cvxPartDatum(&m, &datum));
  // The face stands for its four edges, so the picked edge is named twice. The datum lies at z = 0
  // and the edges at z = 20, which tells the projections from what was picked.
  Project({top, own[0]}, {datum}, 0);
  EXPECT_TRUE(cvxEntExists(own[0], -1)) << "edges are never erased";
  const IdList left = Curves();
  EXPECT_EQ(4u, left.size()) << "the face's four sides, the picked edge not twice";
  for (double z : EndHeights(left)) EXPECT_NEAR(0.0, z, 1e-6);
}

TEST_F(CurveCmdTest, ToolPathLevelsStepDownFromTheTop) {
  // A side face 12.5 high: levels at 12.5, 7.5 and 2.5, none at 0; each line lies r below.
  const int box = Box({0, 0, 0}, {10, 10, 12.5});
  // The lowest face along X lies at x = 0 and looks towards -X, so the tool centre belongs at x =
  // -1 for a diameter of 2.
  const int side = FaceAt(box, 0, false);
  const int since = cvxOpCount();
  ToolPath(side, "2", "5");
  std::set<long> levels;
  for (int id : NewOfClass(since, VX_CLASS_ANY)) {
    if (cvxEntClassNum(id) < 54 || cvxEntClassNum(id) > 63) continue;
    svxPoint s{}, e{};
    cvxEntEndPnt(id, &s, &e);
    if (std::fabs(s.z - 12.5) < 1e-6 && std::fabs(e.z - 12.5) < 1e-6) continue;  // border lines
    EXPECT_NEAR(-1.0, s.x, 1e-6) << "the tool centre is r off the face";
    EXPECT_NEAR(s.z, e.z, 1e-9);
    // Heights are stored in tenths as whole numbers, so the set compares exactly. With r = 1 the
    // levels 12.5, 7.5 and 2.5 give 11.5, 6.5 and 1.5, stored as 115, 65 and 15.
    levels.insert(std::lround(s.z * 10));
  }
  EXPECT_EQ((std::set<long>{15, 65, 115}), levels);
  EXPECT_TRUE(NewOfClass(since, 43).empty()) << "the offset face and the planes are erased";
}

TEST_F(CurveCmdTest, ToolPathBallsTouchACurvedFaceAtBothEnds) {
  // A quarter cylinder R 20 about the Z axis, 20 high: a notch cut into a block (concave) and a
  // block rounded to it (convex). Every line end is a tool tip: its ball centre, r above it,
  // lies r from the face, off the material.
  struct Case {
    const char* what;
    int code;                  // boolean of the block with the cylinder
    svxPoint blockTo;          // the block runs from the origin to here
    double centreFromAxis;     // of every ball centre
  };
  const double r = 3.0;
  const Case cases[] = {
      {"concave notch", 2, {40, 40, 20}, 20 - r},
      {"convex round", 3, {20, 20, 20}, 20 + r},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // Shapes and curves of the former case go first, so that the pick below can find the new
    // block's face alone.
    for (int s : PartShapes()) cvxPartErase(1, &s);
    for (int crv : Curves()) cvxPartErase(1, &crv);
    const int block = Box({0, 0, 0}, c.blockTo);
    int cylinder = 0;
    ASSERT_EQ(0, ostrel::MakeCylinder({0, 0, 0}, {0, 0, 1}, 20, 20, &cylinder));
    ASSERT_EQ(0, cvxPartBool(c.code, block, 1, &cylinder, 0));
    // The point lies on the cylinder at 45 degrees and half height, in the middle of the quarter
    // that both cases leave as a face.
    const int face = PickAt({20 * M_SQRT1_2, 20 * M_SQRT1_2, 10}, 43);
    ASSERT_NE(0, face);
    const int since = cvxOpCount();
    ToolPath(face, "6", "5");
    int lines = 0;
    for (int id : NewOfClass(since, VX_CLASS_ANY)) {
      if (cvxEntClassNum(id) < 54 || cvxEntClassNum(id) > 63) continue;
      svxPoint s{}, e{};
      cvxEntEndPnt(id, &s, &e);
      if (s.z > 20 - 1e-6) continue;  // the border lines of the planes
      ++lines;
      for (const svxPoint& tip : {s, e}) {
        // The tip is straight below the ball centre, so both have the same x and y, and the tip's
        // distance from the Z axis is the centre's.
        EXPECT_NEAR(c.centreFromAxis, std::hypot(tip.x, tip.y), 1e-6) << tip.x << "," << tip.y << "," << tip.z;
        // The quarter lies where x and y are positive, so a line must not run past its two
        // straight borders.
        EXPECT_GE(tip.x, -1e-6);
        EXPECT_GE(tip.y, -1e-6);
      }
      EXPECT_GT(std::hypot(s.x - e.x, s.y - e.y), 1.0) << "the line spans the arc";
    }
    // Without this the case would pass when no line was made and the checks above never ran.
    EXPECT_GT(lines, 0);
  }
}

TEST_F(CurveCmdTest, ToolPathStepLimit) {
  // At a height of 0.005 even the smallest step makes about five levels, so 0.0009 is refused for
  // its own size and not for the number of levels.
  const int box = Box({0, 0, 0}, {10, 10, 0.005});
  const int side = FaceAt(box, 0, false);
  struct Case {
    const char* step;
    bool makes;
  };
  for (const Case& c : {Case{"0.0009", false}, Case{"abc", false}, Case{"0.001", true}}) {
    const int since = cvxOpCount();
    ToolPath(side, "2", c.step);
    EXPECT_EQ(c.makes, !NewOfClass(since, VX_CLASS_ANY).empty()) << c.step;
  }
}

TEST_F(CurveCmdTest, JoiningALoneEdgeMakesACurveOfIt) {
  const int box = Box({0, 0, 0}, {10, 10, 20});
  int n = 0;
  int* edges = nullptr;
  ASSERT_EQ(0, cvxPartInqFaceEdges(FaceAt(box, 2, true), &n, &edges));
  const IdList own = Take(n, edges);
  // Placed well off the box, so that the point could not be taken for an end of the edge.
  const svxPoint far{50, 50, 50};
  int point = 0;
  ASSERT_EQ(0, cvxPartPnt(&far, &point));
  StartCommand("KvMakeOneCurve");
  PickIdsInto(1, {own[0], point});
  EXPECT_EQ(0, Apply());
  const IdList left = Curves();
  ASSERT_EQ(1u, left.size()) << "the point is ignored";
  double edgeLength = 0, length = 0;
  cvxCrvLen(own[0], &edgeLength);
  cvxCrvLen(left[0], &length);
  EXPECT_NEAR(edgeLength, length, 1e-6);
  // The edge survives and the curve is a separate entity of the same length.
  EXPECT_TRUE(cvxEntExists(own[0], -1));
}

}  // namespace
