// Drawings converted through the conversion form as a user converts them: parts whose views
// hold arcs at their extremes, holes among other features' centre lines, circles drawn in
// pieces, turned parts and bosses, and the holes' place along each view's depth.
#include <chrono>
#include <cmath>
#include <filesystem>
#include <fstream>

#include "CurveTest.h"
#include "conversion_support.h"
#include "ostrel/geom.h"

namespace {

constexpr double kPi = 3.14159265358979323846;
const char kDrawing[] = VEMRA_SOURCE_DIR "/examples/drawings/mold_plate.igs";
// The example plate by hand: the base 250 x 200 x 10 and the upper 230 x 200 x 30, less four
// stepped bolt holes (11 through 30, 17.5 for the last 10), two pin holes of 16 and the sprue
// of 12.
const double kPlate = 250.0 * 200 * 10 + 230.0 * 200 * 30 -
                      4 * kPi * (5.5 * 5.5 * 30 + 8.75 * 8.75 * 10) - 2 * kPi * 8 * 8 * 40 - kPi * 6 * 6 * 40;

class DrawingConversionTest : public ConversionFormTest {
 protected:
  static IdList Shapes() { return PartShapes(); }
  bool HasMessage(const std::string& text) const {
    for (const std::string& m : Messages())
      if (m == text) return true;
    return false;
  }
  static bool FaceAt(const svxPoint& p) {
    int face = 0;
    return cvxEntFind(&p, 5, &face) == 0;
  }
  static void Add(IdList& to, const IdList& more) { to.insert(to.end(), more.begin(), more.end()); }
  // A centre cross of a hole seen end on, reaching 3 past its circle.
  static IdList CentreCross(svxPoint c, double r) {
    return {Styled(Line({c.x - r - 3, c.y, 0}, {c.x + r + 3, c.y, 0}), kCentre),
            Styled(Line({c.x, c.y - r - 3, 0}, {c.x, c.y + r + 3, 0}), kCentre)};
  }
  // A hole seen from the side across a view: two hidden side lines at x ± r from y0 to y1 and
  // its centre line reaching 3 past them.
  static IdList HoleAcrossY(double x, double r, double y0, double y1) {
    return {Styled(Line({x - r, y0, 0}, {x - r, y1, 0}), kHidden), Styled(Line({x + r, y0, 0}, {x + r, y1, 0}), kHidden),
            Styled(Line({x, y0 - 3, 0}, {x, y1 + 3, 0}), kCentre)};
  }
  void ImportDrawing() {
    std::string err;
    ASSERT_EQ(0, ostrel::ImportIges(kDrawing, &err)) << err;
  }
  // The example drawing's three views by their windows, as the example job picks them.
  static Views PlateViews() {
    return {CurvesInWindow(-10, 90, 265, 310), CurvesInWindow(-10, -5, 265, 46), CurvesInWindow(320, -5, 560, 70)};
  }
  // Redraws a full circle as arcs turning from the angles given, with its looks and layer.
  static IdList AsArcs(int circle, const std::vector<std::pair<double, double>>& spans) {
    svxLineAt at{};
    cvxEntLineAtGet(circle, &at);
    const int colour = cvxEntColorGet(circle, nullptr);
    char layer[32] = "";
    cvxEntLayer(circle, layer);
    const svxPoint c = ArcCenter(circle);
    const double r = GetCurveRadius(circle);
    IdList arcs;
    for (const auto& [a0, a1] : spans) arcs.push_back(Arc(c, r, a0, a1));
    cvxEntLineAtSet(&at, int(arcs.size()), arcs.data());
    cvxEntColorSet(colour, int(arcs.size()), arcs.data());
    if (layer[0]) cvxLayerAssign(layer, int(arcs.size()), arcs.data());
    cvxPartErase(1, &circle);
    return arcs;
  }
  static IdList HoleAcrossX(double y, double r, double x0, double x1) {
    return {Styled(Line({x0, y - r, 0}, {x1, y - r, 0}), kHidden), Styled(Line({x0, y + r, 0}, {x1, y + r, 0}), kHidden),
            Styled(Line({x0 - 3, y, 0}, {x1 + 3, y, 0}), kCentre)};
  }
};

// A link bar: a 10 thick plate of two R 30 ends 100 apart with a hole of R 10 at each end's
// centre. Its plan's extremes in X lie inside the end arcs, not at any curve's end.
TEST_F(DrawingConversionTest, ALinkBarWithRoundEndsConvertsExactly) {
  const double L = 100, R = 30, r = 10, T = 10, y0 = 50, rx0 = 200;
  Views v;
  v.main = Square(-R, 0, L + R, T);
  Add(v.main, HoleAcrossY(0, r, 0, T));
  Add(v.main, HoleAcrossY(L, r, 0, T));
  const double cy = y0 + R;
  v.other = {Line({0, y0, 0}, {L, y0, 0}), Arc({L, cy, 0}, R, -90, 90), Line({L, y0 + 2 * R, 0}, {0, y0 + 2 * R, 0}),
             Arc({0, cy, 0}, R, 90, 270)};
  for (double cx : {0.0, L}) {
    v.other.push_back(Circle({cx, cy, 0}, r));
    Add(v.other, CentreCross({cx, cy, 0}, r));
  }
  v.right = Square(rx0, 0, rx0 + 2 * R, T);
  Add(v.right, HoleAcrossY(rx0 + R, r, 0, T));
  EXPECT_EQ(0, ConvertViews(0, v));
  const IdList shapes = Shapes();
  ASSERT_EQ(1u, shapes.size());
  const double volume = (L * 2 * R + kPi * R * R - 2 * kPi * r * r) * T;
  EXPECT_NEAR(volume, model_query::Volume(shapes[0]), volume * 1e-9);
  const svxBndBox b = BoxOf(shapes[0]);
  EXPECT_NEAR(-R, b.xMin, 1e-6);
  EXPECT_NEAR(L + R, b.xMax, 1e-6);
  EXPECT_NEAR(0, b.yMin, 1e-6);
  EXPECT_NEAR(T, b.yMax, 1e-6);
  EXPECT_NEAR(2 * R, b.zMax - b.zMin, 1e-6);
  // Each hole's wall stands round its end's centre.
  for (double cx : {0.0, L}) {
    EXPECT_TRUE(FaceAt({cx + r, T / 2, b.zMin + R})) << cx;
    EXPECT_TRUE(FaceAt({cx - r, T / 2, b.zMin + R})) << cx;
  }
}

// A plate with five vertical holes and a cooling channel along X across the front view: the
// channel's centre line crosses every hole's range there, but each hole takes its own.
TEST_F(DrawingConversionTest, EachHoleTakesTheCentreLineThroughItsCentre) {
  const double W = 200, H = 40, D = 60, r = 4, rc = 3, y0 = 60, rx0 = 260, holeDepth = 20, channelDepth = 40,
               channelY = 20;
  const double xs[] = {30, 65, 100, 135, 170};
  Views v;
  v.main = Square(0, 0, W, H);
  for (double x : xs) Add(v.main, HoleAcrossY(x, r, 0, H));
  Add(v.main, HoleAcrossX(channelY, rc, 0, W));  // drawn last, as the last word of the view
  v.other = Square(0, y0, W, y0 + D);
  for (double x : xs) {
    v.other.push_back(Circle({x, y0 + holeDepth, 0}, r));
    Add(v.other, CentreCross({x, y0 + holeDepth, 0}, r));
  }
  v.right = Square(rx0, 0, rx0 + D, H);
  Add(v.right, HoleAcrossY(rx0 + holeDepth, r, 0, H));
  v.right.push_back(Circle({rx0 + channelDepth, channelY, 0}, rc));
  Add(v.right, CentreCross({rx0 + channelDepth, channelY, 0}, rc));
  EXPECT_EQ(0, ConvertViews(0, v));
  const IdList shapes = Shapes();
  ASSERT_EQ(1u, shapes.size());
  const double volume = W * H * D - 5 * kPi * r * r * H - kPi * rc * rc * W;
  EXPECT_NEAR(volume, model_query::Volume(shapes[0]), volume * 1e-9);
  const svxBndBox b = BoxOf(shapes[0]);
  // The top view turns with its far edge to the front: the near edge is the back.
  for (double x : xs) EXPECT_TRUE(FaceAt({x + r, H / 2 + 10, b.zMax - holeDepth})) << "hole at " << x;
}

// Drawings whose circles are written as arcs: arcs of one circle that go round once together
// are a circle; arcs that leave a gap are none.
TEST_F(DrawingConversionTest, CirclesDrawnInArcsAreHoles) {
  struct Case {
    const char* what;
    std::vector<std::pair<double, double>> spans;
    double volume;
  };
  const double kHoleless = 1880000.0;
  const std::vector<Case> cases = {
      {"two halves", {{0, 180}, {180, 360}}, kPlate},
      {"three arcs out of order", {{200, 330}, {0, 200}, {330, 360}}, kPlate},
      {"overlapping halves", {{-10, 185}, {175, 355}}, kPlate},
      {"a quarter missing", {{0, 180}, {180, 270}}, kHoleless},
      {"one half twice", {{0, 180}, {0, 180}}, kHoleless},
      {"a full turn's length with a gap", {{0, 170}, {180, 370}}, kHoleless},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    ostrel::ResetModel();
    ImportDrawing();
    for (int id : CurvesInWindow(-10, 90, 265, 310))
      if (GetCurveRadius(id) > 0.001) AsArcs(id, c.spans);
    const Views views = PlateViews();
    const size_t before = PartCurves().size();
    EXPECT_EQ(0, ConvertViews(0, views));
    const IdList shapes = Shapes();
    ASSERT_EQ(1u, shapes.size());
    EXPECT_NEAR(c.volume, model_query::Volume(shapes[0]), c.volume * 1e-6);
    EXPECT_EQ(before + views.other.size() + views.main.size() + views.right.size(), PartCurves().size())
        << "only the layer copies stay beside the drawing";
  }
}

// A hole seen end on in the view beside the main view goes as deep into the part as that view
// shows it: in layout 0 the top view, whose near edge is the back; in the others the front
// view, whose lower edge stands on the main view's plane. The circle lies off the middle, so a
// hole shifted the wrong way along the depth shows.
TEST_F(DrawingConversionTest, HolesSeenEndOnSitAtTheirDepth) {
  struct Case {
    int layout;
    void (*views)(Views&);
    svxPoint wall, mirrored;  // a point on the hole's wall, and where the wrong shift puts it
  };
  const double r = 3;
  const Case cases[] = {
      // A 40 x 20 front view, the top view 30 deep above it with the circle 9 from its near edge.
      {0,
       [](Views& v) {
         v.main = Square(0, 0, 40, 20);
         Add(v.main, HoleAcrossY(20, 3, 0, 20));
         v.other = Square(0, 50, 40, 80);
         v.other.push_back(Circle({20, 59, 0}, 3));
         Add(v.other, CentreCross({20, 59, 0}, 3));
       },
       {20 + r, 10, 30 - 9},
       {20 + r, 10, 9}},
      // A 40 x 30 plan, the front view 20 high below it with the circle 6 above its lower edge.
      {1,
       [](Views& v) {
         v.main = Square(0, 0, 40, 30);
         Add(v.main, HoleAcrossY(20, 3, 0, 30));
         v.other = Square(0, -60, 40, -40);
         v.other.push_back(Circle({20, -54, 0}, 3));
         Add(v.other, CentreCross({20, -54, 0}, 3));
       },
       {20 + r, 15, 6},
       {20 + r, 15, 20 - 6}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.layout);
    ostrel::ResetModel();
    Views v;
    c.views(v);
    EXPECT_EQ(0, ConvertViews(c.layout, v));
    const IdList shapes = Shapes();
    ASSERT_EQ(1u, shapes.size());
    const double block = 40.0 * 20 * 30, hole = kPi * r * r * (c.layout == 0 ? 20 : 30);
    EXPECT_NEAR(block - hole, model_query::Volume(shapes[0]), 1e-6 * block);
    const svxBndBox b = BoxOf(shapes[0]);
    EXPECT_NEAR(0.0, b.zMin, 1e-6);
    EXPECT_TRUE(FaceAt(c.wall));
    EXPECT_FALSE(FaceAt(c.mirrored));
  }
}

// The example drawing with one line end moved to 1e-9, and with lines shorter than the
// tolerance at a corner of each view: a curve too short to be an edge never reaches the
// kernel, and the plate comes out as without them, at once.
TEST_F(DrawingConversionTest, CurvesShorterThanTheToleranceNeverReachTheKernel) {
  std::string text;
  {
    std::ifstream in(kDrawing);
    text.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
  }
  // The main view's bottom line starts at x = 1e-9; the record keeps its 80 columns.
  const std::string bottom = "110,0.0,0.0,0.0,250.0,0.0,0.0;     ", moved = "110,1.0E-9,0.0,0.0,250.0,0.0,0.0;";
  ASSERT_NE(std::string::npos, text.find(bottom));
  text.replace(text.find(bottom), bottom.size(), moved);
  const std::filesystem::path drawing = tmp / "moved.igs";
  std::ofstream(drawing) << text;
  std::string err;
  ASSERT_EQ(0, ostrel::ImportIges(drawing.string(), &err)) << err;
  for (const svxPoint& at : {svxPoint{0, 0, 0}, svxPoint{0, 100, 0}, svxPoint{330, 0, 0}}) Line(at, {at.x + 1e-5, at.y, 0});
  const auto start = std::chrono::steady_clock::now();
  EXPECT_EQ(0, ConvertViews(0, PlateViews()));
  const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
  EXPECT_LT(seconds, 30.0);
  const IdList shapes = Shapes();
  ASSERT_EQ(1u, shapes.size());
  EXPECT_NEAR(kPlate, model_query::Volume(shapes[0]), kPlate * 1e-6);
  EXPECT_TRUE(HasMessage("short curves left out : 1"));
}
// Circles that are the part's own outline seen end on are no holes: a guide pillar is no hole
// in itself, and of a bush's circles of one centre the bore is cut.
TEST_F(DrawingConversionTest, APartsOwnOutlineSeenEndOnIsNoHole) {
  struct Case {
    const char* what;
    void (*views)(Views&);
    double volume;
  };
  const Case cases[] = {
      // A guide pillar: a head of R 12 and 10 high under a shaft of R 8 and 60 high. The front
      // and right views show its outline with the centre line, the plan its two circles.
      {"guide pillar",
       [](Views& v) {
         v.main = Polyline({{-12, 0, 0}, {12, 0, 0}, {12, 10, 0}, {8, 10, 0}, {8, 70, 0}, {-8, 70, 0}, {-8, 10, 0},
                            {-12, 10, 0}, {-12, 0, 0}});
         v.main.push_back(Styled(Line({0, -3, 0}, {0, 73, 0}), kCentre));
         v.other = {Circle({0, 112, 0}, 12), Circle({0, 112, 0}, 8)};
         Add(v.other, CentreCross({0, 112, 0}, 12));
         v.right = Polyline({{100, 0, 0}, {124, 0, 0}, {124, 10, 0}, {120, 10, 0}, {120, 70, 0}, {104, 70, 0},
                             {104, 10, 0}, {100, 10, 0}, {100, 0, 0}});
         v.right.push_back(Styled(Line({112, -3, 0}, {112, 73, 0}), kCentre));
       },
       // The views' prisms meet in a round head and a square shaft (its corners lie inside R 12).
       kPi * 144 * 10 + 16.0 * 16 * 60},
      // A flanged bush: the same outline 40 high with a bore of R 4 through it; the plan shows
      // three circles of one centre, of which only the bore has its walls inside the part.
      {"flanged bush",
       [](Views& v) {
         v.main = Polyline({{-12, 0, 0}, {12, 0, 0}, {12, 10, 0}, {8, 10, 0}, {8, 40, 0}, {-8, 40, 0}, {-8, 10, 0},
                            {-12, 10, 0}, {-12, 0, 0}});
         Add(v.main, HoleAcrossY(0, 4, 0, 40));
         v.other = {Circle({0, 112, 0}, 12), Circle({0, 112, 0}, 8), Circle({0, 112, 0}, 4)};
         Add(v.other, CentreCross({0, 112, 0}, 12));
         v.right = Polyline({{100, 0, 0}, {124, 0, 0}, {124, 10, 0}, {120, 10, 0}, {120, 40, 0}, {104, 40, 0},
                             {104, 10, 0}, {100, 10, 0}, {100, 0, 0}});
         Add(v.right, HoleAcrossY(112, 4, 0, 40));
       },
       kPi * 144 * 10 + 16.0 * 16 * 30 - kPi * 16 * 40},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    ostrel::ResetModel();
    Views v;
    c.views(v);
    EXPECT_EQ(0, ConvertViews(0, v));
    const IdList shapes = Shapes();
    ASSERT_EQ(1u, shapes.size());
    EXPECT_NEAR(c.volume, model_query::Volume(shapes[0]), c.volume * 1e-6);
  }
}

}  // namespace
