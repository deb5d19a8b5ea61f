// An imported drawing's views cleaned into their outlines, the joining of curves that continue
// each other, and the host's curve edits they rest on.
#include <algorithm>
#include <cmath>
#include <fstream>
#include <set>

#include "CurveHelpers.h"
#include "CurveTest.h"
#include "DanglingCrvs.h"
#include "JoinCrvs.h"
#include "SplitIsects.h"
#include "ViewCleanup.h"
#include "curve_support.h"
#include "CurveHostCmd.h"
#include "ostrel/modelctl.h"

namespace {

// VEMRA_SOURCE_DIR has to be a macro holding a string literal, because the path is formed by
// joining adjacent literals at compile time.
const char kDrawing[] = VEMRA_SOURCE_DIR "/examples/drawings/mold_plate.igs";

// The visible attributes of a curve as one value, so that a test can record them before an
// operation and compare them afterwards. The tests below read style 0 as solid, 1 as hidden and 3
// as a centre line.
struct Looks {
  int color;
  unsigned char style;
  std::string layer;
  bool operator==(const Looks& o) const { return color == o.color && style == o.style && layer == o.layer; }
};

class DrawingViewTest : public CurveGeomTest {
 protected:
  static IdList Curves() { return PartCurves(); }
  // Lists the drawing's notes by asking for everything of class 76 made since operation count 0,
  // that is since the part began. The depth test passes the same class number when it picks a
  // note.
  static IdList Texts() {
    IdList out;
    int n = 0;
    int* ids = nullptr;
    cvxEntNewList(0, 76, &n, &ids);
    return Take(n, ids);
  }
  static Looks LooksOf(int id) {
    // Both results start out empty, so a call that writes nothing yields style 0 and an empty
    // layer name instead of stale memory.
    svxLineAt at{};
    cvxEntLineAtGet(id, &at);
    char layer[32] = "";
    cvxEntLayer(id, layer);
    return {cvxEntColorGet(id, nullptr), at.style, layer};
  }
  static IdList InWindow(double x0, double y0, double x1, double y1) { return CurvesInWindow(x0, y0, x1, y1); }
  static double Length(const IdList& ids) {
    double sum = 0;
    for (int id : ids) {
      // The length is reset for every curve. If it lived outside the loop, a curve whose length
      // could not be read would add the previous curve's length again.
      double l = 0;
      cvxCrvLen(id, &l);
      sum += l;
    }
    return sum;
  }
  static int DispColour() {
    // The start value -1 shows up in a failed comparison if the host wrote no colour. Tests read
    // this before and after an operation to prove that the current drawing colour was put back.
    int c = -1;
    cvxDispColorGet(1, &c);
    return c;
  }
  // This has to return void because ASSERT_EQ leaves the function with a plain return. A failed
  // import therefore ends this helper, while the calling test runs on and reports its own failures
  // too.
  void ImportDrawing() {
    std::string err;
    ASSERT_EQ(0, ostrel::ImportIges(kDrawing, &err)) << err;
  }
};

TEST_F(DrawingViewTest, TheDrawingComesInWithItsStylesColoursLevelsAndNotes) {
  ImportDrawing();
  int centre = 0, hidden = 0, solid = 0;
  std::set<std::string> layers;
  for (int id : Curves()) {
    const Looks l = LooksOf(id);
    layers.insert(l.layer);
    if (l.style == 3) {
      ++centre;
      EXPECT_EQ(1, l.color) << "centre lines are red";
    }
    // The comparison adds 1 or 0. Hidden and solid curves are held to lower bounds below, whereas
    // the centre lines are counted exactly.
    hidden += l.style == 1;
    solid += l.style == 0;
  }
  // The sum is 14 + 5 + 2 + 1 = 22: two lines for each hole's cross, then the axes and the pin.
  // Another drawing file needs another sum.
  EXPECT_EQ(2 * 7 + 5 + 2 + 1, centre) << "crosses of seven holes, axes in the main and right views, the guide pin's";
  EXPECT_GT(hidden, 10);
  EXPECT_GT(solid, 30);
  EXPECT_EQ((std::set<std::string>{"1", "2", "3", "4"}), layers) << "three views and the detail";
  std::set<std::string> notes;
  for (int id : Texts()) {
    // The host hands over the text in memory of its own, which is released once the set has made
    // its copy. The ASSERT stops the test before an unset pointer could be turned into a string.
    char* text = nullptr;
    ASSERT_EQ(0, cvxEntTextInq(id, &text));
    notes.insert(text);
    cvxMemFree(text);
  }
  EXPECT_EQ((std::set<std::string>{"250", "200", "40", "4-M10 C'BORE 17.5 DP10", "R5"}), notes);
  EXPECT_TRUE(LogHas("1 entity of other kinds left out (types 406)")) << "the drawing's name property";
}

TEST_F(DrawingViewTest, BadDrawingFilesGiveAReasonAndLeaveThePart) {
  const std::filesystem::path foreign = tmp / "foreign.igs", cut = tmp / "cut.igs";
  std::ofstream(foreign) << "ISO-10303-21;\nHEADER;\nENDSEC;\n";
  {
    // The inner block closes both streams at its end, so the shortened copy is fully written to
    // disk before the import opens it. The first third of the file is kept, which breaks the
    // drawing off in the middle.
    std::ifstream in(kDrawing);
    std::string whole((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    std::ofstream(cut) << whole.substr(0, whole.size() / 3);
  }
  const int line = Line({0, 0, 0}, {1, 0, 0});
  for (const std::filesystem::path& p : {tmp / "missing.igs", foreign, cut}) {
    // The operation count is a bookmark: the entity list taken from it later holds whatever the
    // failed import made, of any class because the filter is -1. An empty list means that the part
    // gained nothing.
    const int count = cvxOpCount();
    std::string err;
    EXPECT_NE(0, ostrel::ImportIges(p.string(), &err)) << p;
    EXPECT_FALSE(err.empty()) << p;
    int n = 0;
    int* made = nullptr;
    cvxEntNewList(count, -1, &n, &made);
    cvxMemFree(made);
    EXPECT_EQ(0, n) << p;
  }
  EXPECT_EQ(IdList{line}, Curves());
}

// Each view cleans into one closed chain that is its outline; nothing else it made stays.
TEST_F(DrawingViewTest, EachViewCleansIntoItsOutline) {
  ImportDrawing();
  struct View {
    const char* name;
    double x0, y0, x1, y1;      // window
    // The box is given as xMin, xMax, yMin, yMax and then z, unlike the window above, which is
    // corner by corner. For the top view {0, 250, 100, 300} is 250 wide and 200 high, hence its
    // perimeter of 2 * (250 + 200) = 900.
    svxBndBox outline;          // its box
    double perimeter;
    // The count is checked beside the perimeter because length alone does not fix the shape. The
    // main view has 8 curves, yet its 580 equals the perimeter of a plain 250 by 40 rectangle; a
    // step cut into a corner leaves that length unchanged.
    size_t sides;               // curves of the joined outline
  };
  const std::vector<View> views = {
      {"top", -10, 90, 265, 310, {0, 250, 100, 300, 0, 0}, 900, 4},
      {"main", -10, -5, 265, 46, {0, 250, 0, 40, 0, 0}, 580, 8},
      {"right", 320, -5, 560, 70, {330, 530, 0, 40, 0, 0}, 480, 4},
  };
  for (const View& v : views) {
    // The three windows do not overlap, so a view is cleaned without curves of its neighbours. The
    // ids are collected before the cleaning and stand for the originals in the checks that follow.
    const IdList input = InWindow(v.x0, v.y0, v.x1, v.y1);
    std::vector<Looks> before;
    for (int id : input) before.push_back(LooksOf(id));
    // Taken before the cleaning, so that working copies left behind would make the later total
    // exceed this number plus the size of the result.
    const size_t curvesBefore = Curves().size();
    const int colour = DispColour();
    const IdList out = CleanViewCrvs(input, true, true, GetWorkTol());
    ASSERT_FALSE(out.empty()) << v.name;
    EXPECT_TRUE(IsClosedChain(out, 0.01)) << v.name;
    EXPECT_EQ(v.sides, out.size()) << v.name;
    EXPECT_NEAR(v.perimeter, Length(out), 1e-6) << v.name;
    const svxBndBox b = GetEntVecBndBox(out, nullptr);
    EXPECT_NEAR(v.outline.xMin, b.xMin, 1e-6) << v.name;
    EXPECT_NEAR(v.outline.xMax, b.xMax, 1e-6) << v.name;
    EXPECT_NEAR(v.outline.yMin, b.yMin, 1e-6) << v.name;
    EXPECT_NEAR(v.outline.yMax, b.yMax, 1e-6) << v.name;
    for (int id : out) {
      EXPECT_FALSE(IsInIntVector(input, id)) << v.name << ": the result is made of copies";
      EXPECT_EQ(0, LooksOf(id).style) << v.name;
    }
    EXPECT_EQ(curvesBefore + out.size(), Curves().size()) << v.name << ": only the result stays";
    // Looks were recorded in the order of the input, so the same index pairs a curve with its
    // earlier state. Existence is asserted first, since attributes read from an erased curve would
    // say nothing.
    for (size_t i = 0; i < input.size(); ++i) {
      ASSERT_TRUE(cvxEntExists(input[i], cvxEntClassNum(input[i]))) << v.name;
      EXPECT_TRUE(before[i] == LooksOf(input[i])) << v.name << ": curve " << input[i];
    }
    EXPECT_EQ(colour, DispColour()) << v.name;
    EXPECT_TRUE(Points().empty()) << v.name << ": no helper point left";
    // The outline is erased before the next view, which puts the curve count back to that of the
    // imported drawing.
    EraseEntVec(out);
  }
}

// A side drawn twice is copied once; each step shows what it kept.
TEST_F(DrawingViewTest, ADoubledLineIsCopiedOnce) {
  IdList view = Square(0, 0, 20, 10);
  // The fifth line repeats the bottom side of the square. The message for the copying step already
  // reports 4, so the double is dropped there and the later steps have nothing more to remove.
  view.push_back(Line({0, 0, 0}, {20, 0, 0}));
  const IdList out = CleanViewCrvs(view, true, true, 0.01);
  EXPECT_EQ(4u, out.size());
  const std::vector<std::string> shown = Messages();
  for (const char* text : {"tol : 0.01", "복사한 커브 : 4", "중복 제거 : 4", "제외될 커브 정리 : 4", "최외곽 커브 : 4",
                           "정리한 커브 : 4"})
    EXPECT_NE(shown.end(), std::find(shown.begin(), shown.end(), text)) << text;
}

// The line style goes with a curve into its copies, its pieces and what it is joined into.
TEST_F(DrawingViewTest, LineStylesGoWithCopiesPiecesAndJoins) {
  // Returns the id it was given, so a curve can be drawn and styled in one expression.
  auto styled = [](int id) {
    svxLineAt at{};
    at.style = 2;
    cvxEntLineAtSet(&at, 1, &id);
    return id;
  };
  auto style = [](int id) {
    svxLineAt at{};
    cvxEntLineAtGet(id, &at);
    // The style is an unsigned char, which a failed check would print as a character; as an int it
    // is printed as a number.
    return int(at.style);
  };
  const int line = styled(Line({0, 0, 0}, {10, 0, 0}));
  svxMatrix identity;
  cvxMatInit(&identity);
  int copy = 0;
  ASSERT_EQ(0, cvxPartCopyTransform(line, &identity, &copy));
  EXPECT_EQ(2, style(copy));
  const svxPoint cut{4, 0, 0};
  int n = 0;
  int* pieces = nullptr;
  // The copy is split rather than the original, which is still needed for the join below. The cut
  // at x = 4 divides the 10 long copy into pieces of 4 and 6.
  ASSERT_EQ(0, cvxPartCrvSplitAtPnts(copy, 1, &cut, &n, &pieces));
  for (int id : Take(n, pieces)) EXPECT_EQ(2, style(id));
  // Style 2 is set on the first line alone, so finding it on the result shows that the style comes
  // from the curve the run starts with.
  const IdList run{line, Line({10, 0, 0}, {20, 0, 0})};
  IdList out;
  JoinCollinearCrvs(run, 0.01, &out);
  ASSERT_FALSE(out.empty());
  EXPECT_EQ(2, style(out.front()));
}

TEST_F(DrawingViewTest, EmptyOrUnstyledViewsGiveNothingAndChangeNothing) {
  const int centre = Line({0, 0, 0}, {10, 0, 0});
  svxLineAt at{};
  at.style = 3;
  cvxEntLineAtSet(&at, 1, &centre);
  // A view holding nothing but a centre line has to behave like an empty one: no result, and no
  // entity made since the operation count was read.
  for (const IdList& in : {IdList{}, IdList{centre}}) {
    const int count = cvxOpCount();
    EXPECT_TRUE(CleanViewCrvs(in, true, true, 0.01).empty());
    int n = 0;
    int* made = nullptr;
    cvxEntNewList(count, -1, &n, &made);
    cvxMemFree(made);
    EXPECT_EQ(0, n);
  }
  // Open chains only: everything made is erased again.
  const IdList open = Polyline({{0, 50, 0}, {20, 50, 0}, {20, 70, 0}});
  // The two lines form an L, so no closed chain can be found in them.
  EXPECT_TRUE(CleanViewCrvs(open, true, false, 0.01).empty());
  IdList want = open;
  // The comparison is between ordered lists, and the centre line was drawn before the L, so it has
  // to stand in front.
  want.insert(want.begin(), centre);
  EXPECT_EQ(want, Curves());
}

TEST_F(DrawingViewTest, JoiningCurvesThatContinueEachOther) {
  struct Case {
    const char* what;
    std::vector<std::pair<svxPoint, svxPoint>> lines;
    size_t joined;  // new curves made
  };
  const std::vector<Case> cases = {
      {"collinear 10 and 4 end to end", {{{0, 0, 0}, {10, 0, 0}}, {{10, 0, 0}, {14, 0, 0}}}, 1},
      {"right angle", {{{0, 0, 0}, {10, 0, 0}}, {{10, 0, 0}, {10, 4, 0}}}, 0},
      {"gap over the tolerance", {{{0, 0, 0}, {10, 0, 0}}, {{10.5, 0, 0}, {14, 0, 0}}}, 0},
      {"middle, left, right", {{{10, 0, 0}, {20, 0, 0}}, {{0, 0, 0}, {10, 0, 0}}, {{20, 0, 0}, {30, 0, 0}}}, 1},
      {"one curve", {{{0, 0, 0}, {10, 0, 0}}}, 0},
      {"0.009 apart, the tolerance 0.001 raised to 0.01", {{{0, 0, 0}, {10, 0, 0}}, {{10.009, 0, 0}, {14, 0, 0}}}, 1},
      // A fragment no longer than the tolerance joins a group by its box alone; the host then
      // refuses the gap and both curves stay as they were.
      {"fragment apart", {{{0, 0, 0}, {10, 0, 0}}, {{10.5, 0, 0}, {10.505, 0, 0}}}, 0},
  };
  for (const Case& c : cases) {
    IdList in;
    for (const auto& [a, b] : c.lines) in.push_back(Line(a, b));
    const double total = Length(in);
    const size_t before = Curves().size();
    const int colour = DispColour();
    // The list starts with an id that belongs to no curve. The join must replace the contents: a
    // -1 left in place would be counted as a new curve and spoil the count.
    IdList out{-1};
    JoinCollinearCrvsColor(in, 0.001, &out);
    EXPECT_EQ(colour, DispColour()) << c.what;
    size_t made = 0;
    // Curves that found no partner come back under their own ids, so an id absent from the input
    // means a curve made by joining.
    for (int id : out) made += !IsInIntVector(in, id);
    EXPECT_EQ(c.joined, made) << c.what;
    EXPECT_NEAR(total, Length(out), 0.01) << c.what << ": a join closes a gap within the tolerance";
    // A join consumes its inputs. Three lines becoming one lower the count by 2, and a case
    // without a join leaves it as it was.
    EXPECT_EQ(before - (c.joined ? in.size() - 1 : 0), Curves().size()) << c.what << ": no copy left behind";
    if (c.joined) EXPECT_EQ(VX_CLASS_CURVE_LINE, cvxEntClassNum(out.front())) << c.what;
    // The cases reuse the same coordinates, so whatever came out, joined or not, is erased before
    // the next case is drawn.
    EraseEntVec(out);
  }
  // Arcs of one circle become one arc.
  IdList arcs{Arc({0, 0, 0}, 5, 0, 60), Arc({0, 0, 0}, 5, 60, 150)};
  IdList out;
  JoinCollinearCrvs(arcs, 0.01, &out);
  ASSERT_EQ(1u, out.size());
  EXPECT_NEAR(5.0, GetCrvArcRadius(out[0], nullptr, 0.01), 1e-6);
}

// A view's edges broken into many pieces, listed out of order: every piece finds the pieces it
// continues wherever they lie in the view, and each edge comes out whole.
TEST_F(DrawingViewTest, EveryEdgeOfManyPiecesIsJoinedWhole) {
  const double size = 300, piece = 5;
  const int perSide = int(size / piece);
  // The first corner is repeated as the fifth point so that c[s + 1] is valid for the last side as
  // well.
  const svxPoint c[5] = {{0, 0, 0}, {size, 0, 0}, {size, size, 0}, {0, size, 0}, {0, 0, 0}};
  std::vector<std::pair<svxPoint, svxPoint>> pieces;
  for (int s = 0; s < 4; ++s)
    for (int k = 0; k < perSide; ++k) {
      // Both parameters come from the same division, so the end of piece k and the start of piece
      // k + 1 are the same number. Adding up steps of 5 / 300 would let rounding errors build up
      // between neighbours.
      const double t0 = double(k) / perSide, t1 = double(k + 1) / perSide;
      pieces.push_back({{c[s].x + (c[s + 1].x - c[s].x) * t0, c[s].y + (c[s + 1].y - c[s].y) * t0, 0},
                        {c[s].x + (c[s + 1].x - c[s].x) * t1, c[s].y + (c[s + 1].y - c[s].y) * t1, 0}});
    }
  IdList in;
  for (size_t k = 0; k < pieces.size(); ++k) {
    // Because of that the index visits all 240 pieces once, in jumps of 37 that wrap around: k = 6
    // gives 222 and k = 7 gives 259 - 240 = 19.
    const auto& [a, b] = pieces[(k * 37) % pieces.size()];  // 37 and 240 share no factor
    in.push_back(Line(a, b));
  }
  IdList out;
  JoinCollinearCrvs(in, 0.01, &out);
  // Four curves and not one: the pieces of a side are joined, but a join does not run round a
  // corner.
  ASSERT_EQ(4u, out.size());
  for (int id : out) EXPECT_NEAR(size, Length({id}), 1e-6);
}

// What the extension hands the host: the end by the lengths given, field 5 set only when both are.
TEST_F(DrawingViewTest, ExtendPicksTheEndByTheLengths) {
  const int line = Line({0, 0, 0}, {10, 0, 0});
  const std::string id = std::to_string(line);
  ExtendCrv(line, 2.0, 3.0);
  EXPECT_TRUE(LogHas("CdCvExtnd 1=pick:" + id + "@0,0,0 2=num:2 4=num:2 5=num:1"));
  svxPoint s{}, e{};
  // The end point is read back after the first call, which may have moved it. The cast to int
  // matches the log, where whole coordinates stand without decimals.
  cvxEntEndPnt(line, &s, &e);
  ExtendCrv(line, 0.0, 3.0);
  EXPECT_TRUE(LogHas("CdCvExtnd 1=pick:" + id + "@" + std::to_string(int(e.x)) + ",0,0 2=num:3 4=num:2 5=num:0"));
}

TEST_F(DrawingViewTest, ExtendingInPlaceKeepsTheCurve) {
  struct Case {
    const char* what;
    int id;
    double lenStart, lenEnd;
    svxPoint start, end;  // after
  };
  const int line = Line({0, 0, 0}, {10, 0, 0});
  const int arc = Arc({0, 0, 0}, 10, 0, 90);
  // A quarter of the circle of radius 10 is about 15.708 long. Added to the end of the 0 to 90
  // degree arc it leads to 180 degrees, the point (-10, 0).
  const double quarter = 10 * M_PI / 2;  // along the circle to the next quarter
  // The order of the cases matters: both line cases extend the same curve, so the second already
  // expects the start at -2.
  const std::vector<Case> cases = {
      {"line at its start", line, 2.0, 0.0, {-2, 0, 0}, {10, 0, 0}},
      {"line at its end", line, 0.0, 3.0, {-2, 0, 0}, {13, 0, 0}},
      {"arc along its circle", arc, 0.0, quarter, {10, 0, 0}, {-10, 0, 0}},
  };
  for (const Case& c : cases) {
    svxLineAt at{};
    at.style = 3;
    cvxEntLineAtSet(&at, 1, &c.id);
    ExtendCrv(c.id, c.lenStart, c.lenEnd);
    svxPoint s{}, e{};
    ASSERT_EQ(0, cvxEntEndPnt(c.id, &s, &e)) << c.what << ": the id stays";
    ExpectPoint(c.start, s, 1e-6, c.what);
    ExpectPoint(c.end, e, 1e-6, c.what);
    svxLineAt got{};
    cvxEntLineAtGet(c.id, &got);
    EXPECT_EQ(3, got.style) << c.what;
  }
  EXPECT_NEAR(10.0, GetCrvArcRadius(arc, nullptr, 0.01), 1e-6);
  // A spline goes on smoothly: its new end lies beyond the old one along the end tangent.
  int spline = 0;
  ASSERT_EQ(0, ostrel::MakeSplineThrough({{0, 0, 0}, {5, 2, 0}, {10, 0, 0}}, &spline, 0));
  double before = 0, after = 0;
  cvxCrvLen(spline, &before);
  ExtendCrv(spline, 0.0, 4.0);
  cvxCrvLen(spline, &after);
  // The spline is held to its length within 0.5, much looser than the 1e-6 used for the end points
  // of the line and the arc.
  EXPECT_NEAR(before + 4.0, after, 0.5);
}

TEST_F(DrawingViewTest, ConcatOfAGapOrABranchFailsAndChangesNothing) {
  // The lines are 1 apart here; in the branch below three lines meet at (10, 10), so no single
  // path runs through all of them. Both must return 1 and leave the inputs in place.
  const IdList gap{Line({0, 0, 0}, {10, 0, 0}), Line({11, 0, 0}, {20, 0, 0})};
  const IdList branch{Line({0, 10, 0}, {10, 10, 0}), Line({10, 10, 0}, {20, 10, 0}), Line({10, 10, 0}, {10, 20, 0})};
  for (const IdList& in : {gap, branch}) {
    const size_t before = Curves().size();
    int n = -1;
    HostIdArray made = nullptr;
    EXPECT_EQ(1, ConcatCrvs(int(in.size()), in.data(), &n, &made));
    EXPECT_EQ(before, Curves().size());
    for (int id : in) EXPECT_TRUE(cvxEntExists(id, cvxEntClassNum(id)));
  }
  // A join carries the line attributes and the layer of its first curve.
  const IdList run{Line({0, 30, 0}, {10, 30, 0}), Line({10, 30, 0}, {20, 30, 0})};
  svxLineAt at{};
  at.style = 1;
  cvxEntLineAtSet(&at, 1, &run[0]);
  // The layer is created before the curve is assigned to it; layers go by name, so "7" is a text.
  cvxLayerAdd("7");
  cvxLayerAssign("7", 1, &run[0]);
  int n = 0;
  HostIdArray made = nullptr;
  ASSERT_EQ(0, ConcatCrvs(2, run.data(), &n, &made));
  const IdList joined = Take(n, made);
  ASSERT_EQ(1u, joined.size());
  // The expected colour is read from the joined curve itself, so this comparison decides on the
  // style and the layer.
  EXPECT_TRUE((Looks{cvxEntColorGet(joined[0], nullptr), 1, "7"}) == LooksOf(joined[0]));
}

TEST_F(DrawingViewTest, IntersectionPoolEqualsAllPairs) {
  // Lines and arcs that cross, touch end to end, lie just 0.02 apart or far away.
  IdList ids;
  for (int k = 0; k < 6; ++k) {
    // These lines rise by 3 over their length, so the last one runs from (0, 50) to (50, 53),
    // where the line added after the loop begins.
    ids.push_back(Line({0, 10.0 * k, 0}, {50, 10.0 * k + 3, 0}));
    ids.push_back(Line({8.0 * k, -5, 0}, {8.0 * k + 2, 60, 0}));
    ids.push_back(Arc({25, 25, 0}, 5.0 + 4 * k, 10.0 * k, 200.0));
  }
  ids.push_back(Line({50, 53, 0}, {70, 53, 0}));          // end to end with a line above
  ids.push_back(Line({0, -0.02, 0}, {50, -0.02, 0}));     // 0.02 below the first line
  ids.push_back(Line({500, 500, 0}, {510, 500, 0}));      // far away
  std::vector<svxPoint> plain;
  for (size_t i = 0; i < ids.size(); ++i)
    for (size_t j = i + 1; j < ids.size(); ++j) {
      int n = -1;
      svxPoint* pts = nullptr;
      if (cvxIsectCrvCrv(ids[i], ids[j], 1, &n, &pts) == 0 && pts) plain.insert(plain.end(), pts, pts + n);
      cvxMemFree(pts);
    }
  const std::vector<svxPoint> pool = IntersectionPool(int(ids.size()), ids.data());
  ASSERT_EQ(plain.size(), pool.size());
  // A tolerance of 0.0 asks for identical coordinates, so a shortcut in the pool may skip pairs
  // that do not meet but may not alter a point.
  for (size_t k = 0; k < pool.size(); ++k) ExpectPoint(plain[k], pool[k], 0.0, std::to_string(k));
  // Guards against two nearly empty lists agreeing. The six flat and six steep lines alone cross
  // 36 times, so passing 40 needs the other curves to contribute.
  EXPECT_GT(pool.size(), 40u);
}

class DrawingFormTest : public CurvePluginTest {
 protected:
  // Reads what the form currently holds in a field, so the chain test sees the effect of a pick
  // without applying the command.
  IdList FieldEntities(int field) {
    IdList out;
    for (const svxData& d : ostrel::DataValues(ostrel::FormDataId("Kv2DTo3D"), field)) out.push_back(d.idEntity);
    return out;
  }
};

// The chain pick button: the next curve picked in the curve field brings the curves it
// continues into, up to a junction; the pick after it is a single curve again.
TEST_F(DrawingFormTest, ChainPickBringsTheConnectedChain) {
  const IdList rect = Square(0, 0, 10, 5);
  const IdList tail = Polyline({{20, 0, 0}, {30, 0, 0}, {30, 10, 0}});
  const int branch = Line({30, 10, 0}, {40, 10, 0});
  Line({30, 10, 0}, {30, 20, 0});  // a junction at (30, 10) ends that chain there
  const int loose = Line({50, 0, 0}, {60, 0, 0});
  StartCommand("Kv2DTo3D");
  Callback(34);
  // One side of the square is picked, and the field must then hold all four. They are compared as
  // sets because the order of a chain is not fixed; the size check after it rules out doubles.
  PickIdsInto(30, {rect[2]});
  IdList got = FieldEntities(30);
  EXPECT_EQ((std::set<int>(rect.begin(), rect.end())), std::set<int>(got.begin(), got.end()));
  EXPECT_EQ(4u, got.size());
  ostrel::AddFieldPick(30, loose, nullptr, 0.0);
  EXPECT_EQ(5u, FieldEntities(30).size()) << "one chain per press of the button";
  // The field is emptied so that the second chain is judged alone, and the button is pressed again
  // because one press serves a single pick.
  ostrel::ClearField(30);
  Callback(34);
  PickIdsInto(30, {tail[0]});
  got = FieldEntities(30);
  EXPECT_EQ((std::set<int>(tail.begin(), tail.end())), std::set<int>(got.begin(), got.end()));
  EXPECT_FALSE(IsInIntVector(got, branch));
}

// The depth from a note: a number is stored rounded, a note that is no number stores nothing.
TEST_F(DrawingFormTest, DepthFromTheDrawingsNotes) {
  std::string err;
  ASSERT_EQ(0, ostrel::ImportIges(kDrawing, &err)) << err;
  struct Case {
    svxPoint at;
    double want;
  };
  // The start value differs from the 40 of the note, so a 40 found later must have been stored by
  // the command. The second case relies on the first: its note is no number, so the 40 stored
  // before has to survive.
  Var<double>("VgKv2DTo3DExtDepth") = 10.0;
  for (const Case& c : {Case{{542, 20, 0}, 40.0}, Case{{135, 210, 0}, 40.0}}) {
    StartCommand("Kv2DTo3D");
    // The button opens a second command on top of the form, which is why two EndCommand calls
    // close each round.
    Callback(15);
    ASSERT_EQ("Kv2DTo3DRefD", ostrel::ActiveCommand());
    Var<int>("VgKv2DTo3DRefDOpt") = 1;
    PickInto(4, c.at, 76);
    EXPECT_EQ(0, Apply());
    EndCommand();
    EndCommand();
    EXPECT_EQ(c.want, Var<double>("VgKv2DTo3DExtDepth"));
  }
}

}  // namespace
