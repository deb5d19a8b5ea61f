// The host's view: standard views, frames handed back unchanged, zoom to all on what is shown,
// the window size, triads and named views kept in the part.
#include <cmath>

#include "HostFixture.h"
#include "ostrel/command.h"
#include "ostrel/part.h"
#include "ostrel/view.h"

// Field setters for command input sets, shared with the capture tests.
namespace viewtest {

// Exercises the host's view through its C calls: standard views, given frames, zooming to all,
// named views and the settings around them. The view is a matrix plus a scale; columns 0 to 2 hold
// the screen's x, y and z axes in model space, with z pointing at the viewer, and column 3 holds
// the centre. The fixture resets the view before each test, and its Get helper reads the state
// back for comparison. Commands run in a fixed order: an input set is created, its numbered fields
// are filled by the setters, and then it is executed.
void SetText(int h, int field, const std::string& text) {
  svxData d;
  cvxDataZero(&d);
  d.isText = 1;
  // Text too long for the field is cut, and snprintf still ends it with a zero byte.
  std::snprintf(d.text, sizeof d.text, "%s", text.c_str());
  cvxDataSet(h, field, &d);
}

void SetNumber(int h, int field, double value) {
  svxData d;
  cvxDataZero(&d);
  d.isNumber = 1;
  d.num = value;
  cvxDataSet(h, field, &d);
}

}  // namespace viewtest

namespace {

using viewtest::SetNumber;
using viewtest::SetText;

struct Vec {
  double x, y, z;
};

// Takes the first three rows of a column, so j from 0 to 2 gives an axis and j = 3 gives the
// centre.
Vec Column(const svxMatrix& m, int j) { return Vec{m.xx[0][j], m.xx[1][j], m.xx[2][j]}; }
double Dot(Vec a, Vec b) { return a.x * b.x + a.y * b.y + a.z * b.z; }
// The order of the arguments sets the sign: for a right-handed frame x cross y is +z, while y
// cross x is -z.
Vec Cross(Vec a, Vec b) {
  return Vec{a.y * b.z - a.z * b.y, a.z * b.x - a.x * b.z, a.x * b.y - a.y * b.x};
}
// Uses EXPECT, so one wrong component does not hide the others. The tolerance only leaves room for
// rounding in computed axes.
void ExpectVec(Vec got, Vec want, const char* what) {
  EXPECT_NEAR(got.x, want.x, 1e-12) << what;
  EXPECT_NEAR(got.y, want.y, 1e-12) << what;
  EXPECT_NEAR(got.z, want.z, 1e-12) << what;
}

// Places the vectors as columns without scaling or straightening them, so tests can also build
// frames that are not orthonormal. Entries not written stay zero.
svxMatrix Frame(Vec x, Vec y, Vec z, Vec origin = {0, 0, 0}) {
  svxMatrix m{};
  const Vec cols[4] = {x, y, z, origin};
  for (int j = 0; j < 4; ++j) {
    m.xx[0][j] = cols[j].x;
    m.xx[1][j] = cols[j].y;
    m.xx[2][j] = cols[j].z;
  }
  return m;
}

class ViewTest : public HostFixture {
 protected:
  // The view calls take no handle and so work on one shared state, which is put back here once the
  // base fixture is ready. The test with the sloppy frame relies on the scale of 100 this leaves.
  void SetUp() override {
    HostFixture::SetUp();
    ostrel::ResetView();
  }
  // Matrix and scale start at zero, so a read that fails does not pass on leftover values. The
  // check is an EXPECT because ASSERT macros cannot be used in a function that returns a value.
  svxMatrix Get(double* scale = nullptr) {
    svxMatrix m{};
    double s = 0;
    EXPECT_EQ(cvxViewGet(&m, &s), 0);
    if (scale) *scale = s;
    return m;
  }
};

// The vector towardsViewer points from the model to the eye: Front has {0, -1, 0}, so it is seen
// from -Y. The up vector only has to agree roughly with the screen's y axis.
struct StdCase {
  const char* name;
  int number;
  Vec towardsViewer, up;
};
// GoogleTest finds this by argument lookup and prints the case's name instead of its raw bytes.
void PrintTo(const StdCase& c, std::ostream* os) { *os << c.name; }

class StandardView : public ViewTest, public ::testing::WithParamInterface<StdCase> {};

TEST_P(StandardView, GivesItsFrameAndScale) {
  const StdCase& c = GetParam();
  ASSERT_EQ(cvxViewStd(c.number, 250.0), 0);
  double scale = 0;
  svxMatrix m = Get(&scale);
  EXPECT_EQ(scale, 250.0);
  double r3 = 1 / std::sqrt(3.0);
  // Iso looks from the right, front and top, so its axis is (1, -1, 1) divided by its length,
  // about (0.577, -0.577, 0.577). The vector in the Iso row is not read.
  Vec z = c.number == VX_VIEW_ISO ? Vec{r3, -r3, r3} : c.towardsViewer;
  ExpectVec(Column(m, 2), z, "viewing direction reversed");
  // The six straight views give 1 here. In Iso the screen's y axis is tilted against world Z, and
  // their product can reach only sqrt(2/3), about 0.816, so the bound lies below that.
  EXPECT_GT(Dot(Column(m, 1), c.up), 0.7) << "screen up";
  // Right-handed and orthonormal: plug-ins invert it by transposing.
  ExpectVec(Cross(Column(m, 0), Column(m, 1)), Column(m, 2), "x cross y");
  // Unit lengths together with x cross y = z also prove that x and y are perpendicular, because
  // the length of the product is the sine of the angle between them.
  for (int j = 0; j < 3; ++j) EXPECT_NEAR(Dot(Column(m, j), Column(m, j)), 1.0, 1e-12);
}

INSTANTIATE_TEST_SUITE_P(
    Numbers, StandardView,
    ::testing::Values(StdCase{"Front", VX_VIEW_FRONT, {0, -1, 0}, {0, 0, 1}},
                      StdCase{"Back", VX_VIEW_BACK, {0, 1, 0}, {0, 0, 1}},
                      StdCase{"Top", VX_VIEW_TOP, {0, 0, 1}, {0, 1, 0}},
                      StdCase{"Bottom", VX_VIEW_BOTTOM, {0, 0, -1}, {0, -1, 0}},
                      StdCase{"Left", VX_VIEW_LEFT, {-1, 0, 0}, {0, 0, 1}},
                      StdCase{"Right", VX_VIEW_RIGHT, {1, 0, 0}, {0, 0, 1}},
                      StdCase{"Iso", VX_VIEW_ISO, {0, 0, 0}, {0, 0, 1}}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(ViewTest, UnknownStandardViewKeepsTheView) {
  cvxViewStd(VX_VIEW_TOP, 80.0);
  // The refused call carries a scale of its own, so reading 80 afterwards shows that neither its
  // number nor its scale was taken over.
  EXPECT_NE(cvxViewStd(42, 10.0), 0);
  double scale = 0;
  svxMatrix m = Get(&scale);
  EXPECT_EQ(scale, 80.0);
  ExpectVec(Column(m, 2), {0, 0, 1}, "still the top view");
}

TEST_F(ViewTest, FrameIsHandedBackUnchanged) {
  // Seen from +X with world Y up.
  svxMatrix right = Frame({0, 0, -1}, {0, 1, 0}, {1, 0, 0}, {5, 6, 7});
  ASSERT_EQ(cvxViewSet(&right, 123.5), 0);
  double scale = 0;
  svxMatrix back = Get(&scale);
  EXPECT_EQ(scale, 123.5);
  // Compared exactly, without a tolerance: the axes are already unit length and perpendicular, and
  // x cross y = (1, 0, 0) is the given z, so straightening must not alter a single bit. Column 3
  // checks the centre as well.
  for (int i = 0; i < 3; ++i)
    for (int j = 0; j < 4; ++j) EXPECT_EQ(back.xx[i][j], right.xx[i][j]) << i << "," << j;
  // A saved view set again gives the same view.
  ASSERT_EQ(cvxViewSet(&back, scale), 0);
  svxMatrix again = Get();
  for (int i = 0; i < 3; ++i)
    for (int j = 0; j < 4; ++j) EXPECT_EQ(again.xx[i][j], right.xx[i][j]);
}

TEST_F(ViewTest, SloppyFrameIsStraightenedAndDegenerateOneRefused) {
  // The axes have lengths of about 2, 5 and 3, and x leans towards y, with x · y = 0.5. Only the
  // direction of z is expected to survive as given.
  svxMatrix sloppy = Frame({2, 0.1, 0}, {0, 5, 0}, {0, 0, 3});
  ASSERT_EQ(cvxViewSet(&sloppy, 0.0), 0);  // scale 0 keeps the scale
  double scale = 0;
  svxMatrix m = Get(&scale);
  EXPECT_EQ(scale, 100.0);
  ExpectVec(Column(m, 2), {0, 0, 1}, "z kept");
  EXPECT_NEAR(Dot(Column(m, 0), Column(m, 2)), 0.0, 1e-12);
  EXPECT_NEAR(Dot(Column(m, 0), Column(m, 0)), 1.0, 1e-12);

  svxMatrix flat = Frame({1, 0, 0}, {0, 1, 0}, {1, 0, 0});  // x along z
  // With x parallel to z, nothing of x is left once its part along z is removed, so no screen axis
  // can be formed. The scale of 50 must be dropped along with the frame.
  EXPECT_NE(cvxViewSet(&flat, 50.0), 0);
  svxMatrix still = Get(&scale);
  EXPECT_EQ(scale, 100.0);
  ExpectVec(Column(still, 2), {0, 0, 1}, "view unchanged");
}

TEST_F(ViewTest, OriginAndExtent) {
  svxPoint c{10, 20, 30};
  ASSERT_EQ(cvxViewOrigin(&c), 0);
  ASSERT_EQ(cvxViewExtent(77.0), 0);
  // An extent of zero is refused and leaves the 77 set just before.
  EXPECT_NE(cvxViewExtent(0.0), 0);
  double scale = 0;
  svxMatrix m = Get(&scale);
  EXPECT_EQ(scale, 77.0);
  ExpectVec(Column(m, 3), {10, 20, 30}, "centre");
}

TEST_F(ViewTest, ZoomAllFitsWhatIsShown) {
  ASSERT_TRUE(ostrel::SetWindowSize(1000, 500));
  Box({100, 50, 0}, {140, 60, 10});
  int far = Box({1000, 1000, 0}, {1010, 1010, 10});
  // If the blanked box still counted, the centre would move from (120, 55) to (555, 530).
  ASSERT_EQ(cvxEntBlank(0, 1, &far), 0);
  cvxViewStd(VX_VIEW_TOP, 100.0);
  ASSERT_EQ(cvxDispZoomAll(1), 0);
  double scale = 0;
  svxMatrix m = Get(&scale);
  EXPECT_NEAR(m.xx[0][3], 120.0, 1e-6);
  EXPECT_NEAR(m.xx[1][3], 55.0, 1e-6);
  // 40 x 10 mm in a 2:1 window: the width rules, 40 mm across 1000 px is 20 mm across 500 px.
  EXPECT_GE(scale, 20.0);
  // Allows a margin of up to a fifth, so 24 at most. Fitting the height of 10 mm alone would give
  // a scale near 10 and fail the lower bound.
  EXPECT_LE(scale, 20.0 * 1.2);
}

TEST_F(ViewTest, ZoomAllOfNothingKeepsTheView) {
  cvxViewStd(VX_VIEW_FRONT, 64.0);
  // With nothing to show, the call still reports success.
  ASSERT_EQ(cvxDispZoomAll(1), 0);
  double scale = 0;
  Get(&scale);
  EXPECT_EQ(scale, 64.0);
}

TEST_F(ViewTest, ZoomAllIncludingDimensionsCountsLabels) {
  Box({0, 0, 0}, {10, 10, 10});
  int h = 0;
  ASSERT_EQ(cvxDataInit("CdBalloonFtr", &h), 0);
  svxData d;
  cvxDataZero(&d);
  d.isPoint = 1;
  // The label sits far to the right of the 10 mm box, so counting it or leaving it out gives
  // clearly different scales.
  d.pnt = svxPoint{200, 5, 5};
  cvxDataSet(h, 2, &d);
  SetText(h, 1, "E01");
  SetNumber(h, 3, 10.0);
  ASSERT_EQ(cvxCmdExec(h), 0);

  cvxViewStd(VX_VIEW_TOP, 100.0);
  cvxDispZoomAll(1);
  double without = 0;
  Get(&without);
  cvxDispZoomAllIncludeDim(1);
  double with = 0;
  svxMatrix m = Get(&with);
  EXPECT_LT(without, 20.0);
  // From the box to the label is at least 200 mm. In a 1280 x 1024 window that makes 200 * 1024 /
  // 1280 = 160 along the shorter side, hence the bound of 150.
  EXPECT_GT(with, 150.0);
  EXPECT_GT(m.xx[0][3], 50.0);
}

TEST_F(ViewTest, WindowSizeAndTriads) {
  // The position starts at -1, so the 0 expected for x must have been written by the call.
  int x = -1, y = -1, w = 0, h = 0;
  ASSERT_EQ(cvxDispWindowRectGet(0, 1, &x, &y, &w, &h), 0);
  EXPECT_EQ(w, 1280);
  EXPECT_EQ(h, 1024);
  EXPECT_EQ(x, 0);
  EXPECT_TRUE(ostrel::SetWindowSize(800, 600));
  EXPECT_FALSE(ostrel::SetWindowSize(0, 600));
  // The position pointers may be null when only the size is wanted. The refused width of 0 must
  // not have disturbed 800 x 600.
  ASSERT_EQ(cvxDispWindowRectGet(0, 1, nullptr, nullptr, &w, &h), 0);
  EXPECT_EQ(w, 800);
  EXPECT_EQ(h, 600);

  // Both triads start out shown. Toggling twice returns each one to where it began, so neither
  // affects the other's check.
  for (int t : {VX_TRIAD_FRAME, VX_TRIAD_COMPASS}) {
    EXPECT_NE(cvxVisDispStatusGet(t), 0);
    ostrel::ToggleTriad(t);
    EXPECT_EQ(cvxVisDispStatusGet(t), 0);
    ostrel::ToggleTriad(t);
    EXPECT_NE(cvxVisDispStatusGet(t), 0);
  }
}

// Stores the current view under the name and passes on the result of the command, 0 for success,
// so callers can expect a failure too.
int StoreView(const std::string& name) {
  int h = 0;
  cvxDataInit("CdViewSto", &h);
  SetText(h, 1, name);
  SetNumber(h, 2, 0.0);
  SetNumber(h, 3, 1.0);
  return cvxCmdExec(h);
}

TEST_F(ViewTest, NamedViewsAreKeptInThePartFile) {
  svxPoint c{1, 2, 3};
  cvxViewStd(VX_VIEW_FRONT, 42.0);
  cvxViewOrigin(&c);
  ASSERT_EQ(StoreView("E01_elec"), 0);
  cvxViewStd(VX_VIEW_TOP, 10.0);
  // The percent sign must come through storing, saving and opening as an ordinary character.
  ASSERT_EQ(StoreView("100%_jig"), 0);
  cvxViewStd(VX_VIEW_RIGHT, 7.0);
  ASSERT_EQ(StoreView("E01_elec"), 0);  // stored again: the newer view wins

  std::string err;
  const std::string file = (tmp / "views.o7").string();
  ASSERT_EQ(ostrel::SavePart(file, &err), 0) << err;
  ostrel::NewPart();
  // The name has to be gone from the new part; otherwise the restore after opening would not prove
  // that the view came from the file.
  EXPECT_FALSE(ostrel::RestoreNamedView("E01_elec"));
  ASSERT_EQ(ostrel::OpenPart(file, &err), 0) << err;

  struct Want {
    const char* name;
    Vec z;
    double scale;
  };
  for (const Want& w : {Want{"E01_elec", {1, 0, 0}, 7.0}, Want{"100%_jig", {0, 0, 1}, 10.0}}) {
    SCOPED_TRACE(w.name);
    // Moves to a view that matches neither stored one, so a restore that changes nothing is
    // noticed.
    cvxViewStd(VX_VIEW_ISO, 99.0);
    ASSERT_TRUE(ostrel::RestoreNamedView(w.name));
    double scale = 0;
    svxMatrix m = Get(&scale);
    EXPECT_EQ(scale, w.scale);
    ExpectVec(Column(m, 2), w.z, "stored direction");
  }
  EXPECT_FALSE(ostrel::RestoreNamedView("nothing"));
}

TEST_F(ViewTest, StoringAViewWithoutANameFails) {
  EXPECT_NE(StoreView(""), 0);
  int h = 0;
  cvxDataInit("CdViewSto", &h);
  // Here the name field is never set at all, unlike the empty text above, and the command must
  // answer with this particular code.
  EXPECT_EQ(cvxCmdExec(h), VX_CMD_MISSING);
}

TEST_F(ViewTest, TransparencyOfFacesFollowsTheirShape) {
  int box = Box({0, 0, 0}, {10, 10, 10});
  int face = PickAt({5, 5, 10}, VX_CLASS_FACE);
  EXPECT_EQ(cvxEntTransGet(box), 0);
  ASSERT_EQ(cvxEntTransSet(box, 75), 0);
  // A face without a value of its own reports that of its shape.
  EXPECT_EQ(cvxEntTransGet(face), 75);
  ASSERT_EQ(cvxEntTransSet(1, &face, 0), 0);  // an opaque face in a transparent shape
  EXPECT_EQ(cvxEntTransGet(face), 0);
  EXPECT_EQ(cvxEntTransGet(box), 75);
  // The valid shape comes first, so a call that applied values one by one would have changed it
  // before reaching the unknown id.
  int bad[] = {box, 999999};
  EXPECT_NE(cvxEntTransSet(2, bad, 10), 0);
  EXPECT_EQ(cvxEntTransGet(box), 75);  // nothing changed
  // A value above the range is accepted and limited to 100 rather than refused.
  EXPECT_EQ(cvxEntTransSet(box, 250), 0);
  EXPECT_EQ(cvxEntTransGet(box), 100);
}

}  // namespace
