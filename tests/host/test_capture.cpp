// Captures of the current view through the host command "CdCgCapture": real BMP files read
// back pixel by pixel.
#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <fstream>
#include <iterator>

#include "HostFixture.h"
#include "ostrel/command.h"
#include "ostrel/modeling.h"
#include "ostrel/part.h"
#include "ostrel/view.h"

namespace fs = std::filesystem;

namespace viewtest {
// Builds small scenes, has the host write them as pictures, and judges these by counting pixels of
// a hue or by probing fixed places. CaptureAt sets a standard view, zooms to all, runs the command
// and decodes the file through ReadBmp; tests that need the view left alone or a size of their own
// call Capture directly. View, triads and dimension colour are host state that outlasts a capture,
// so their order against the drawing calls matters. DimCaptureTest and LabelCapture keep scale and
// centre fixed instead of zooming, which lets them address the picture in millimetres.
void SetText(int h, int field, const std::string& text);
void SetNumber(int h, int field, double value);
}  // namespace viewtest
using viewtest::SetNumber;
using viewtest::SetText;

namespace {

struct Rgb {
  int r, g, b;
  // Lets whole pictures be compared through their pixel vectors.
  bool operator==(const Rgb&) const = default;
};
// A pixel counts as drawn as soon as it differs from this colour in any channel, so it has to
// match the host's background exactly.
const Rgb kBackground{236, 240, 245};

struct Bitmap {
  int width = 0, height = 0;
  std::vector<Rgb> px;  // rows top down
  // x and y must lie inside the picture. In one 320 wide, (160, 120) is px[120 * 320 + 160] =
  // px[38560].
  Rgb At(int x, int y) const { return px[(size_t)y * width + x]; }
};

// Puts four bytes together lowest first: 0x40, 0x01, 0, 0 gives 320. The cast keeps a top byte of
// 128 or more from being shifted into the sign bit of an int.
uint32_t Le32(const std::vector<unsigned char>& b, size_t at) {
  return b[at] | b[at + 1] << 8 | b[at + 2] << 16 | (uint32_t)b[at + 3] << 24;
}

// Decodes a 24-bit file. Without the BM mark or with fewer than 54 bytes the result is an empty
// bitmap and a recorded failure; a file too short for its rows gives the size but no pixels.
Bitmap ReadBmp(const fs::path& file) {
  std::ifstream in(file, std::ios::binary);
  std::vector<unsigned char> b((std::istreambuf_iterator<char>(in)), {});
  Bitmap bmp;
  if (b.size() < 54 || b[0] != 'B' || b[1] != 'M') {
    ADD_FAILURE() << file << " is no BMP";
    return bmp;
  }
  EXPECT_EQ(Le32(b, 2), b.size()) << "file size field";
  EXPECT_EQ(b[28], 24) << "bits per pixel";
  bmp.width = (int)Le32(b, 18);
  bmp.height = (int)Le32(b, 22);
  // Each row is padded to a multiple of four bytes: 17 pixels take 51 bytes, and (51 + 3) & ~3
  // makes 52.
  size_t row = (bmp.width * 3 + 3) & ~3u, data = Le32(b, 10);
  EXPECT_EQ(b.size(), data + row * bmp.height);
  if (b.size() < data + row * bmp.height) return bmp;
  bmp.px.resize((size_t)bmp.width * bmp.height);
  for (int y = 0; y < bmp.height; ++y)
    for (int x = 0; x < bmp.width; ++x) {
      // The file holds the bottom row first, so with a height of 240 the top row y = 0 is read
      // from file row 239. Each pixel is stored blue, green, red, hence p[2] for red.
      const unsigned char* p = &b[data + row * (bmp.height - 1 - y) + x * 3];
      bmp.px[(size_t)y * bmp.width + x] = Rgb{p[2], p[1], p[0]};
    }
  return bmp;
}

// Hues as a flat-shaded face of that colour comes out: dominant channel, the others low.
bool Reddish(Rgb c) { return c.r > 60 && c.g < c.r / 3 && c.b < c.r / 3; }
// With b = 220 the other two must stay below 220 / 3 = 73. Greys and the background fail all three
// tests, since none of their channels is that far below another.
bool Bluish(Rgb c) { return c.b > 60 && c.r < c.b / 3 && c.g < c.b / 3; }
bool Greenish(Rgb c) { return c.g > 60 && c.r < c.g / 3 && c.b < c.g / 3; }

template <class F>
int Count(const Bitmap& bmp, F&& pred) {
  int n = 0;
  for (const Rgb& c : bmp.px) n += pred(c) ? 1 : 0;
  return n;
}

// A distance dimension between the lines a0-a1 and b0-b1, its text at `text`; 0 when none is made.
int DistanceDim(const svxPoint& a0, const svxPoint& a1, const svxPoint& b0, const svxPoint& b1,
                const svxPoint& text) {
  // The two lines stay in the part after the call, so callers that look for the dimension count
  // pixels of its own colour.
  int a = 0, b = 0;
  cvxPartLine2pt(&a0, &a1, &a);
  cvxPartLine2pt(&b0, &b1, &b);
  int h = 0;
  cvxDataInit("CdPMIDimAll", &h);
  svxData d;
  for (auto [field, id] : {std::pair{1, a}, std::pair{2, b}}) {
    cvxDataZero(&d);
    d.isEntity = 1;
    d.idEntity = id;
    cvxDataSet(h, field, &d);
  }
  // Zeroed again so that the entity flag and id of the last line do not travel into the point
  // field.
  cvxDataZero(&d);
  d.isPoint = 1;
  d.pnt = text;
  cvxDataSet(h, 4, &d);
  // Taken after the lines are made, so the listing starts with what the command itself creates.
  const int start = cvxOpCount();
  EXPECT_EQ(cvxCmdExec(h), 0);
  int n = 0, dim = 0;
  int* ids = nullptr;
  cvxEntNewList(start, VX_CLASS_PMI, &n, &ids);
  if (n == 1) dim = ids[0];
  cvxMemFree(ids);
  return dim;
}

class CaptureTest : public HostFixture {
 protected:
  void SetUp() override {
    HostFixture::SetUp();
    ostrel::ResetView();
    // The folder must be there beforehand: a capture into a missing folder fails, as
    // BadPathOrSizeFailsAndLeavesNoFile expects.
    fs::create_directories(driveC / "temp");
  }

  // Runs "CdCgCapture" as the command wrappers fill it; a size below 0 is left out.
  int Capture(const std::string& path, double width, double height) {
    int h = 0;
    EXPECT_EQ(cvxDataInit("CdCgCapture", &h), 0);
    SetText(h, 1, path);
    // Index f - 2 pairs these values with fields 2 to 5. Only width and height can be negative and
    // so drop out; the two zeros are set on every call.
    const double fields[] = {width, height, 0.0, 0.0};
    for (int f = 2; f <= 5; ++f)
      if (fields[f - 2] >= 0 || f > 3) SetNumber(h, f, fields[f - 2]);
    return cvxCmdExec(h);
  }

  // The view and zoom set here stay in force for later Capture calls of the same test. Each call
  // overwrites shot.bmp, but the decoded picture is returned, so two of them can still be
  // compared.
  Bitmap CaptureAt(int view, int width = 320, int height = 240) {
    EXPECT_EQ(cvxViewStd(view, 100.0), 0);
    EXPECT_EQ(cvxDispZoomAll(1), 0);
    EXPECT_EQ(Capture("C:\\temp\\shot.bmp", width, height), 0);
    return ReadBmp(driveC / "temp" / "shot.bmp");
  }

  void TriadsOff() {
    // ToggleTriad flips the state, so the status is asked first; otherwise a second call would
    // bring the triads back.
    for (int t : {VX_TRIAD_FRAME, VX_TRIAD_COMPASS})
      if (cvxVisDispStatusGet(t)) ostrel::ToggleTriad(t);
  }

  int ColoredBox(const svxPoint& a, const svxPoint& b, unsigned char r, unsigned char g,
                 unsigned char bl) {
    int id = Box(a, b);
    EXPECT_EQ(cvxEntRgbSet(id, r, g, bl), 0);
    return id;
  }
};

TEST_F(CaptureTest, EmptyPartGivesOnlyBackground) {
  TriadsOff();
  Bitmap bmp = CaptureAt(VX_VIEW_ISO);
  ASSERT_EQ(bmp.width, 320);
  EXPECT_EQ(Count(bmp, [](Rgb c) { return c == kBackground; }), 320 * 240);
}

TEST_F(CaptureTest, TriadsAreDrawnWhileShown) {
  // Relies on the triads being shown after SetUp. The part is empty, so whatever differs from the
  // background belongs to them.
  Bitmap bmp = CaptureAt(VX_VIEW_ISO);
  EXPECT_GT(Count(bmp, [](Rgb c) { return !(c == kBackground); }), 0);
}

struct ViewCase {
  const char* name;
  int view;
  int shadesAtLeast;  // distinct face tones a box shows from this side
};
// gtest finds this overload by argument type and prints the case's name in its messages instead of
// the bytes of the struct.
void PrintTo(const ViewCase& c, std::ostream* os) { *os << c.name; }

class CaptureBoxView : public CaptureTest, public ::testing::WithParamInterface<ViewCase> {};

TEST_P(CaptureBoxView, BoxFillsThePictureWithItsShadedFaces) {
  TriadsOff();
  // No colour is set: the box's default one passes Greenish, on which the counts below rest.
  Box({0, 0, 0}, {40, 30, 20});
  Bitmap bmp = CaptureAt(GetParam().view);
  ASSERT_EQ(bmp.width, 320);
  ASSERT_EQ(bmp.height, 240);
  // Zoomed to all, the box takes a good part of the picture and stays inside it.
  int box = Count(bmp, Greenish);
  EXPECT_GT(box, 320 * 240 / 5);
  // A clear top and bottom row show that the zoom left a margin above and below the box.
  for (int x = 0; x < bmp.width; ++x) {
    EXPECT_EQ(bmp.At(x, 0), kBackground);
    EXPECT_EQ(bmp.At(x, bmp.height - 1), kBackground);
  }
  // Flat shading: each face one tone, so the tones that cover much of the box are its faces.
  std::map<int, int> tones;
  for (const Rgb& c : bmp.px)
    if (Greenish(c)) ++tones[c.g];
  // A tone counts as a face when it covers more than a twentieth of the green pixels, so the few
  // stray tones along edges drop out. With 20000 green pixels it needs more than 1000.
  int faces = 0;
  for (auto& [g, n] : tones) faces += n > box / 20 ? 1 : 0;
  EXPECT_GE(faces, GetParam().shadesAtLeast);
  // The outline is drawn dark.
  EXPECT_GT(Count(bmp, [](Rgb c) { return c.r < 40 && c.g < 90 && c.b < 40 && c.g > 0; }), 40);
}

INSTANTIATE_TEST_SUITE_P(StandardViews, CaptureBoxView,
                         ::testing::Values(ViewCase{"Front", VX_VIEW_FRONT, 1},
                                           ViewCase{"Top", VX_VIEW_TOP, 1},
                                           ViewCase{"Right", VX_VIEW_RIGHT, 1},
                                           ViewCase{"Iso", VX_VIEW_ISO, 3}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(CaptureTest, TwoBoxesShowTheirOwnColours) {
  TriadsOff();
  ColoredBox({0, 0, 0}, {20, 20, 20}, 220, 0, 0);
  ColoredBox({40, 0, 0}, {60, 20, 20}, 0, 0, 220);
  Bitmap bmp = CaptureAt(VX_VIEW_FRONT);
  int red = Count(bmp, Reddish), blue = Count(bmp, Bluish);
  EXPECT_GT(red, 320 * 240 / 20);
  EXPECT_GT(blue, 320 * 240 / 20);
  // Side by side in the front view: red on the left half, blue on the right.
  int redRight = 0;
  // The boxes span x from 0 to 60 with a gap from 20 to 40. The gap's middle, x = 30, falls on the
  // picture's centre, so no red may cross it.
  for (int y = 0; y < bmp.height; ++y)
    for (int x = bmp.width / 2; x < bmp.width; ++x) redRight += Reddish(bmp.At(x, y));
  EXPECT_EQ(redRight, 0);
}

TEST_F(CaptureTest, FaceWithItsOwnColourShowsIt) {
  TriadsOff();
  Box({0, 0, 0}, {30, 30, 30});
  // The point is the middle of the top side, far from the edges, so the nearest face is not in
  // doubt.
  int top = PickAt({15, 15, 30}, VX_CLASS_FACE);
  ASSERT_EQ(cvxEntRgbSet(top, 220, 0, 0), 0);
  Bitmap fromTop = CaptureAt(VX_VIEW_TOP);
  // (160, 120) is the middle of the 320 x 240 picture and so lies well inside the face.
  EXPECT_TRUE(Reddish(fromTop.At(160, 120)));
  // Only the outline (drawn dark) may show green from above.
  EXPECT_EQ(Count(fromTop, [](Rgb c) { return Greenish(c) && c.g > 120; }), 0);
  // The front view shows a side face, which must keep the shape's colour: colouring one face must
  // not spread to its neighbours.
  Bitmap fromFront = CaptureAt(VX_VIEW_FRONT);
  EXPECT_TRUE(Greenish(fromFront.At(160, 120)));
  EXPECT_EQ(Count(fromFront, Reddish), 0);
}

struct HideCase {
  const char* name;
  // Lambdas without captures convert to this pointer. An ASSERT inside one leaves only the lambda;
  // the test itself goes on to the capture.
  void (*hide)(int id);
};
void PrintTo(const HideCase& c, std::ostream* os) { *os << c.name; }

class CaptureHidden : public CaptureTest, public ::testing::WithParamInterface<HideCase> {};

TEST_P(CaptureHidden, HiddenBoxIsLeftOut) {
  TriadsOff();
  int red = ColoredBox({0, 0, 0}, {20, 20, 20}, 220, 0, 0);
  ColoredBox({40, 0, 0}, {60, 20, 20}, 0, 0, 220);
  cvxViewStd(VX_VIEW_FRONT, 100.0);
  cvxDispZoomAll(1);  // both boxes in the view
  GetParam().hide(red);
  // Capture is called directly because CaptureAt would set the view and zoom again after the
  // hiding, and the frame is meant to stay as it was with both boxes.
  ASSERT_EQ(Capture("C:\\temp\\shot.bmp", 320, 240), 0);
  Bitmap bmp = ReadBmp(driveC / "temp" / "shot.bmp");
  EXPECT_EQ(Count(bmp, Reddish), 0);
  EXPECT_GT(Count(bmp, Bluish), 320 * 240 / 20);
}

INSTANTIATE_TEST_SUITE_P(
    Ways, CaptureHidden,
    ::testing::Values(HideCase{"Blanked", [](int id) { ASSERT_EQ(cvxEntBlank(0, 1, &id), 0); }},
                      HideCase{"OnHiddenLayer",
                               [](int id) {
                                 ASSERT_EQ(cvxLayerAdd("Hidden"), 0);
                                 ASSERT_EQ(cvxLayerAssign("Hidden", 1, &id), 0);
                                 ASSERT_EQ(cvxLayerStateSet("Hidden", 0, -1), 0);
                               }},
                      HideCase{"LayerWithSecondStateSet",
                               [](int id) {
                                 ASSERT_EQ(cvxLayerAdd("Held"), 0);
                                 ASSERT_EQ(cvxLayerAssign("Held", 1, &id), 0);
                                 // Both state values are 1 here, where the case before passes 0
                                 // and -1; either way the box has to stay out of the picture.
                                 ASSERT_EQ(cvxLayerStateSet("Held", 1, 1), 0);
                               }}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(CaptureTest, TransparentBoxShowsWhatLiesBehind) {
  TriadsOff();
  // Seen from the top, the red box lies over the middle of the blue one.
  ColoredBox({0, 0, 0}, {60, 60, 10}, 0, 0, 220);
  int red = ColoredBox({20, 20, 20}, {40, 40, 30}, 220, 0, 0);
  Bitmap opaque = CaptureAt(VX_VIEW_TOP);
  Rgb centre = opaque.At(160, 120);
  EXPECT_TRUE(Reddish(centre)) << centre.r << " " << centre.g << " " << centre.b;

  ASSERT_EQ(cvxEntTransSet(red, 50), 0);
  Bitmap seeThrough = CaptureAt(VX_VIEW_TOP);
  Rgb mixed = seeThrough.At(160, 120);
  // In the opaque picture blue was below a third of red. Now both channels must pass 40, so the
  // blue box shows through the red one.
  EXPECT_GT(mixed.r, 40);
  EXPECT_GT(mixed.b, 40);
  // Outside the red box nothing changed.
  EXPECT_EQ(seeThrough.At(60, 120), opaque.At(60, 120));
}

TEST_F(CaptureTest, ShowOnlyASetAndRestoreThroughTheHostsDisplayCommands) {
  TriadsOff();
  int red = ColoredBox({0, 0, 0}, {20, 20, 20}, 220, 0, 0);
  int blue = ColoredBox({40, 0, 0}, {60, 20, 20}, 0, 0, 220);
  int green = ColoredBox({80, 0, 0}, {100, 20, 20}, 0, 220, 0);
  ASSERT_EQ(cvxEntBlank(0, 1, &green), 0);  // blanked by the user beforehand
  cvxViewStd(VX_VIEW_FRONT, 100.0);
  ASSERT_EQ(cvxCmdSend("!CdUnBlankAll"), 0);
  cvxDispZoomAll(1);  // every box in the view

  // Show only the red box.
  EXPECT_EQ(cvxEntIsBlanked(green), 0);
  // Blanking red alone and then swapping turns the set round: red shows, blue and green are
  // blanked. This needs everything unblanked first, as a green box still blanked would be brought
  // into view by the swap.
  ASSERT_EQ(cvxEntBlank(0, 1, &red), 0);
  ASSERT_EQ(cvxCmdSend("!CdSwapVis"), 0);
  EXPECT_EQ(cvxEntIsBlanked(red), 0);
  EXPECT_NE(cvxEntIsBlanked(blue), 0);
  int faceCount = 0;
  int* faces = nullptr;
  ASSERT_EQ(cvxPartInqShapeFaces(blue, &faceCount, &faces), 0);
  // Guards the read of faces[0], which has to happen before the array is freed.
  ASSERT_GT(faceCount, 0);
  EXPECT_NE(cvxEntIsBlanked(faces[0]), 0) << "faces follow their shape";
  cvxMemFree(faces);
  ASSERT_EQ(Capture("C:\\temp\\only.bmp", 320, 240), 0);
  Bitmap only = ReadBmp(driveC / "temp" / "only.bmp");
  EXPECT_GT(Count(only, Reddish), 0);
  EXPECT_EQ(Count(only, Bluish), 0);
  EXPECT_EQ(Count(only, Greenish), 0);

  // Back to what was shown before: the user's blanking comes back too.
  const int shown[] = {red, blue};
  // Unblanking all and swapping leaves all three boxes blanked. Unblanking just red and blue then
  // leaves green as the user had it. The first argument of cvxEntBlank is 1 to show and 0 to hide.
  ASSERT_EQ(cvxCmdSend("!CdUnBlankAll"), 0);
  ASSERT_EQ(cvxCmdSend("!CdSwapVis"), 0);
  ASSERT_EQ(cvxEntBlank(1, 2, shown), 0);
  EXPECT_EQ(cvxEntIsBlanked(red), 0);
  EXPECT_EQ(cvxEntIsBlanked(blue), 0);
  EXPECT_NE(cvxEntIsBlanked(green), 0);
  EXPECT_TRUE(LogHas("send !CdSwapVis"));
}

TEST_F(CaptureTest, TriadCommandsToggleTheTriadsOfTheCapture) {
  // The commands toggle, so each triad must start out shown for this round to switch it off;
  // sending both again further down switches them back on.
  for (const auto& [triad, command] : {std::pair{VX_TRIAD_FRAME, "!CdVFrmTriadDisp"},
                                       std::pair{VX_TRIAD_COMPASS, "!CdVCpsTriadDisp"}}) {
    SCOPED_TRACE(command);
    ASSERT_NE(cvxVisDispStatusGet(triad), 0);
    ASSERT_EQ(cvxCmdSend(command), 0);
    EXPECT_EQ(cvxVisDispStatusGet(triad), 0);
  }
  Bitmap bare = CaptureAt(VX_VIEW_ISO, 120, 90);
  EXPECT_EQ(Count(bare, [](Rgb c) { return c == kBackground; }), 120 * 90);
  for (const char* command : {"!CdVFrmTriadDisp", "!CdVCpsTriadDisp"}) ASSERT_EQ(cvxCmdSend(command), 0);
  EXPECT_NE(cvxVisDispStatusGet(VX_TRIAD_FRAME), 0);
  EXPECT_NE(cvxVisDispStatusGet(VX_TRIAD_COMPASS), 0);
  Bitmap withTriads = CaptureAt(VX_VIEW_ISO, 120, 90);
  EXPECT_LT(Count(withTriads, [](Rgb c) { return c == kBackground; }), 120 * 90);
}

// Runs "CdTransToggle" on the ids, as the wrappers do around a capture.
void ToggleTransparency(const std::vector<int>& ids) {
  int h = 0;
  ASSERT_EQ(cvxDataInit("CdTransToggle", &h), 0);
  // Field 1 takes a list: each cvxDataSet adds one more entity, so a single run toggles them all.
  for (int id : ids) {
    svxData d;
    cvxDataZero(&d);
    d.isEntity = 1;
    d.idEntity = id;
    cvxDataSet(h, 1, &d);
  }
  ASSERT_EQ(cvxCmdExec(h), 0);
}

TEST_F(CaptureTest, ToggledTransparencyFadesBodiesAndCurvesInTheCaptureOnly) {
  TriadsOff();
  int red = ColoredBox({0, 0, 0}, {20, 20, 20}, 220, 0, 0);
  // The line runs from x = 30 to 60 and the box from 0 to 20, so from the top neither covers the
  // other and each pixel can be put down to one of them.
  svxPoint a{30, 10, 20}, b{60, 10, 20};
  int line = 0;
  ASSERT_EQ(cvxPartLine2pt(&a, &b, &line), 0);
  ASSERT_EQ(cvxEntRgbSet(line, 0, 0, 220), 0);
  Bitmap before = CaptureAt(VX_VIEW_TOP);
  ASSERT_GT(Count(before, Reddish), 0);
  ASSERT_GT(Count(before, Bluish), 0);

  ToggleTransparency({red, line});
  Bitmap during = CaptureAt(VX_VIEW_TOP);
  // The loop walks both pictures with one index, so they must be equally large.
  ASSERT_EQ(during.px.size(), before.px.size());
  int lineFaded = 0, boxFaded = 0;
  for (size_t i = 0; i < before.px.size(); ++i) {
    const Rgb was = before.px[i], now = during.px[i];
    // Background mixed into the blue line raises its red: halfway between 0 and 236 is 118, which
    // is over the 60 asked for and too much for Bluish. For the shaded box it is the green that
    // rises.
    if (Bluish(was)) lineFaded += !Bluish(now) && now.r > was.r + 60 ? 1 : 0;
    if (Reddish(was)) boxFaded += now.g > was.g + 40 ? 1 : 0;
  }
  EXPECT_EQ(lineFaded, Count(before, Bluish)) << "the line lets the background through";
  EXPECT_GT(boxFaded, Count(before, Reddish) / 2) << "the box lets the background through";

  // A second run on the same ids undoes the first. The picture must match the one from before
  // pixel for pixel, so the fading leaves nothing behind.
  ToggleTransparency({red, line});
  Bitmap after = CaptureAt(VX_VIEW_TOP);
  EXPECT_EQ(after.px, before.px);
}

struct SizeCase {
  double width, height;
  int wantW, wantH;
};

TEST_F(CaptureTest, PictureHasTheAskedSize) {
  // The window's size is what a capture takes when width and height are left out or 0. 300 x 200
  // is none of the sizes asked for outright, so the fallback can be told apart.
  ASSERT_TRUE(ostrel::SetWindowSize(300, 200));
  Box({0, 0, 0}, {10, 10, 10});
  // Fractions go to the nearest whole pixel: 640.4 gives 640 and 479.6 gives 480. A size of -1
  // makes Capture skip the field.
  const SizeCase cases[] = {
      {1280, 1024, 1280, 1024}, {1600, 1024, 1600, 1024}, {17, 9, 17, 9},  // odd rows pad
      {1, 1, 1, 1},             {-1, -1, 300, 200},                         // fields left out
      {0, 0, 300, 200},         {640.4, 479.6, 640, 480},
  };
  for (const SizeCase& c : cases) {
    SCOPED_TRACE(std::to_string(c.width) + " x " + std::to_string(c.height));
    ASSERT_EQ(Capture("C:\\temp\\size.bmp", c.width, c.height), 0);
    Bitmap bmp = ReadBmp(driveC / "temp" / "size.bmp");
    EXPECT_EQ(bmp.width, c.wantW);
    EXPECT_EQ(bmp.height, c.wantH);
  }
}

TEST_F(CaptureTest, BadPathOrSizeFailsAndLeavesNoFile) {
  Box({0, 0, 0}, {10, 10, 10});
  struct Case {
    const char* path;
    double width, height;
    // Relative to driveC; empty where there is no such file to look for.
    fs::path mustNotExist;
  };
  const Case cases[] = {
      {"C:\\nofolder\\shot.bmp", 100, 100, "nofolder/shot.bmp"},
      {"", 100, 100, ""},
      {"C:\\temp", 100, 100, ""},                     // a folder, not a file
      {"\\\\server\\share\\shot.bmp", 100, 100, ""},  // cannot be mapped
      {"C:\\temp\\neg.bmp", -5, 100, ""},
      {"C:\\temp\\huge.bmp", 100000, 100, "temp/huge.bmp"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.path);
    // Filled by hand because Capture leaves out negative sizes: the -5 would never reach the
    // command, and the window's width would be used instead.
    int h = 0;
    cvxDataInit("CdCgCapture", &h);
    SetText(h, 1, c.path);
    SetNumber(h, 2, c.width);
    SetNumber(h, 3, c.height);
    EXPECT_NE(cvxCmdExec(h), 0);
    if (!c.mustNotExist.empty()) EXPECT_FALSE(fs::exists(driveC / c.mustNotExist));
  }
  // Nothing half-written was left behind.
  for (const auto& entry : fs::recursive_directory_iterator(driveC))
    EXPECT_FALSE(entry.is_regular_file()) << entry.path();
}

TEST_F(CaptureTest, MissingOrWrongKindPathFails) {
  int h = 0;
  cvxDataInit("CdCgCapture", &h);
  EXPECT_EQ(cvxCmdExec(h), VX_CMD_MISSING);
  // The same handle again, now with a number where the path belongs: the field is no longer
  // missing but of the wrong kind.
  SetNumber(h, 1, 3.0);
  EXPECT_EQ(cvxCmdExec(h), VX_CMD_WRONG_KIND);
}

TEST_F(CaptureTest, SameSceneGivesTheSameBytes) {
  ColoredBox({0, 0, 0}, {20, 30, 10}, 200, 120, 0);
  Box({25, 0, 0}, {35, 10, 40});
  cvxViewStd(VX_VIEW_ISO, 100.0);
  cvxDispZoomAll(1);
  // Nothing changes between the two captures, and the triads are left on, so they too must be
  // drawn the same way twice.
  ASSERT_EQ(Capture("C:\\temp\\a.bmp", 400, 300), 0);
  ASSERT_EQ(Capture("C:\\temp\\b.bmp", 400, 300), 0);
  auto bytes = [](const fs::path& p) {
    std::ifstream in(p, std::ios::binary);
    return std::vector<char>((std::istreambuf_iterator<char>(in)), {});
  };
  EXPECT_EQ(bytes(driveC / "temp" / "a.bmp"), bytes(driveC / "temp" / "b.bmp"));
}

TEST_F(CaptureTest, CaptureReplacesAnOlderPicture) {
  TriadsOff();
  // The temporary stream closes at the end of the statement, so the old text is on disk before the
  // capture. Had it stayed, ReadBmp would find no BM mark.
  std::ofstream(driveC / "temp" / "shot.bmp") << "old";
  Box({0, 0, 0}, {10, 10, 10});
  Bitmap bmp = CaptureAt(VX_VIEW_ISO, 64, 48);
  EXPECT_EQ(bmp.width, 64);
  EXPECT_GT(Count(bmp, Greenish), 0);
}

TEST_F(CaptureTest, DimensionsShowInTheDimColourTheyWereMadeWith) {
  TriadsOff();
  Box({0, 0, 0}, {10, 10, 10});
  auto dimension = [](double x) {
    return DistanceDim({x, 0, 10}, {x, 10, 10}, {x + 10, 0, 10}, {x + 10, 10, 10}, {x + 5, -5, 10});
  };
  const Rgb grey{128, 128, 128};  // palette colour 8
  dimension(0);
  // This dimension was made before grey was set, so none may show.
  EXPECT_EQ(Count(CaptureAt(VX_VIEW_TOP), [&](Rgb c) { return c == grey; }), 0);
  // The colour is kept from the moment a dimension is made. It is set for the second one only and
  // put back before the capture, so the grey counted further down is not merely the current
  // setting.
  ASSERT_EQ(cvxConfigSetColor("O7.DangDimColor", 8), 0);
  const int dim = dimension(20);
  ASSERT_EQ(cvxConfigSetColor("O7.DangDimColor", 1), 0);
  EXPECT_GT(Count(CaptureAt(VX_VIEW_TOP), [&](Rgb c) { return c == grey; }), 0) << "the marker of dimension " << dim;
}

}  // namespace

namespace {

// Along one screen row, how many pixels a curve covers and in how many runs.
std::pair<int, int> RowRuns(const Bitmap& bmp, int y) {
  // A run begins where a drawn pixel follows an undrawn one: two drawn, one empty and one drawn
  // pixel give 3 pixels in 2 runs.
  int on = 0, runs = 0;
  bool prev = false;
  for (int x = 0; x < bmp.width; ++x) {
    const bool drawn = !(bmp.At(x, y) == kBackground);
    on += drawn;
    runs += drawn && !prev;
    prev = drawn;
  }
  return {on, runs};
}

TEST_F(CaptureTest, CentreLinesAreDrawnDashDot) {
  TriadsOff();
  int solid = 0, centre = 0;
  svxPoint a{-40, 10, 0}, b{40, 10, 0}, c{-40, -10, 0}, d{40, -10, 0};
  ASSERT_EQ(cvxPartLine2pt(&a, &b, &solid), 0);
  ASSERT_EQ(cvxPartLine2pt(&c, &d, &centre), 0);
  svxLineAt at{};
  // The whole record is read first, so writing it back changes the style alone.
  ASSERT_EQ(cvxEntLineAtGet(centre, &at), 0);
  at.style = 3;
  ASSERT_EQ(cvxEntLineAtSet(&at, 1, &centre), 0);
  const Bitmap bmp = CaptureAt(VX_VIEW_TOP, 400, 400);
  int solidRow = -1, centreRow = -1;
  // Rows count downwards, so the line at y = 10 comes before the one at y = -10. A single run of
  // over 100 pixels marks the solid line, more than ten runs the centre line.
  for (int y = 0; y < bmp.height; ++y) {
    const auto [on, runs] = RowRuns(bmp, y);
    if (on > 100 && runs == 1 && solidRow < 0) solidRow = y;
    if (on > 100 && runs > 10) centreRow = y;
  }
  // The upper line solid, the lower one broken into dashes and dots, its gaps a fifth or more.
  ASSERT_GE(solidRow, 0);
  ASSERT_GT(centreRow, solidRow);
  // Both lines are 80 long, so the solid one gives the full length against which the drawn share
  // of the other is measured.
  const int full = RowRuns(bmp, solidRow).first;
  const auto [on, runs] = RowRuns(bmp, centreRow);
  EXPECT_GT(static_cast<double>(on) / full, 0.55);
  EXPECT_LT(static_cast<double>(on) / full, 0.85);
  // Asks for a dash and a dot per 20 pixels, less two for the ends: with full = 360 that is more
  // than 2 * 360 / 20 - 2 = 34 runs.
  EXPECT_GT(runs, 2 * full / 20 - 2);
}

// The lengths of the drawn runs down the picture's column x, top to bottom.
std::vector<int> ColumnRuns(const Bitmap& bmp, int x) {
  // A column drawn at rows 5, 9, 10 and 11 gives {1, 3}. The first drawn pixel finds prev false
  // and pushes an entry, so back() has something to count on.
  std::vector<int> runs;
  bool prev = false;
  for (int y = 0; y < bmp.height; ++y) {
    const bool drawn = !(bmp.At(x, y) == kBackground);
    if (drawn && !prev) runs.push_back(0);
    if (drawn) ++runs.back();
    prev = drawn;
  }
  return runs;
}

TEST_F(CaptureTest, CurvesMadeWhileTheLineFormIsSetAreWiderUntilItIsReset) {
  TriadsOff();
  // Returns a value, so it checks with EXPECT; ASSERT works only where the function returns void.
  auto line = [](double y) {
    svxPoint a{-40, y, 0}, b{40, y, 0};
    int id = 0;
    EXPECT_EQ(cvxPartLine2pt(&a, &b, &id), 0);
    return id;
  };
  // Field 3 carries the width and field 52 applies it. For width 5 the first macro reads
  // [vxSendEvt,"UiLineAt",3,5,2].
  auto send = [](int width, bool apply) {
    ASSERT_EQ(cvxFormCreate("UiLineAt", 1), 0);
    ASSERT_EQ(cvxCmdMacro(("[vxSendEvt,\"UiLineAt\",3," + std::to_string(width) + ",2]").c_str(), 0), 0);
    if (apply) ASSERT_EQ(cvxCmdMacro("[vxSendEvt,\"UiLineAt\",52,1,2]", 0), 0);
  };
  const int before = line(30);
  send(5, false);
  const int unapplied = line(15);  // field 3 alone changes nothing
  send(5, true);
  const int wide = line(0);
  // Applying width 1 ends the wide setting: the next line records width 0 again, just like the one
  // made before the form was used.
  send(1, true);
  const int after = line(-15);
  for (auto [id, width] : {std::pair{before, 0}, std::pair{unapplied, 0}, std::pair{wide, 5}, std::pair{after, 0}}) {
    svxLineAt at{};
    ASSERT_EQ(cvxEntLineAtGet(id, &at), 0);
    EXPECT_EQ(at.width, width) << id;
    EXPECT_EQ(at.style, 0) << id;
  }
  const Bitmap bmp = CaptureAt(VX_VIEW_TOP, 400, 400);
  // Column 200 is the picture's middle and crosses the lines at y = 30, 15, 0 and -15 in that
  // order. Only the third was made with width 5, and it comes out 3 pixels thick.
  EXPECT_EQ(ColumnRuns(bmp, 200), (std::vector<int>{1, 1, 3, 1})) << "top to bottom";
}

}  // namespace

namespace {

// A dimension of 20 between x = -10 and x = 10, its line at y = -15, seen from the top at
// 4 pixels per mm with the origin at the picture's centre.
class DimCaptureTest : public CaptureTest {
 protected:
  static constexpr int kSide = 400;
  // x = -10 gives 200 - 40 = column 160 and x = 10 gives 240. Unlike a bare cast, floor also
  // rounds down left of the picture.
  static int Px(double x) { return (int)std::floor(kSide / 2.0 + 4 * x); }
  // Rows run down while y runs up, so the dimension line at y = -15 lies in row 200 + 60 = 260.
  static int Py(double y) { return (int)std::floor(kSide / 2.0 - 4 * y); }

  void SetUp() override {
    CaptureTest::SetUp();
    TriadsOff();
    ASSERT_TRUE(ostrel::SetWindowSize(kSide, kSide));
    // Must come before DistanceDim, because a dimension keeps the colour that was set when it was
    // made.
    ASSERT_EQ(cvxConfigSetColor("O7.DangDimColor", 8), 0);
    dim = DistanceDim({-10, 0, 0}, {-10, 10, 0}, {10, 0, 0}, {10, 10, 0}, {0, -15, 0});
    ASSERT_NE(dim, 0);
  }
  void TearDown() override {
    // Puts the colour back to 1, so grey does not carry over into later tests.
    cvxConfigSetColor("O7.DangDimColor", 1);
    CaptureTest::TearDown();
  }

  // Reads the attributes first, so style entries not named here keep their values. A call without
  // textHeight sets 3.5 again, even after a larger one.
  void Restyle(int arrows, int extension, int frame, double textHeight = 3.5) {
    svxDimAt at;
    ASSERT_EQ(cvxDwgDimAtGet(dim, &at), 0);
    at.style[1] = arrows, at.style[2] = extension, at.style[3] = frame;
    at.textHeight = textHeight;
    ASSERT_EQ(cvxDwgDimAtSet(dim, &at), 0);
  }

  // Does not zoom, unlike CaptureAt: an extent of 100 over 400 pixels gives the 4 pixels per mm,
  // and the origin in the centre completes what Px and Py assume.
  Bitmap Shot() {
    EXPECT_EQ(cvxViewStd(VX_VIEW_TOP, 100.0), 0);
    const svxPoint origin{0, 0, 0};
    EXPECT_EQ(cvxViewOrigin(&origin), 0);
    EXPECT_EQ(Capture("C:\\temp\\dim.bmp", kSide, kSide), 0);
    return ReadBmp(driveC / "temp" / "dim.bmp");
  }

  // Pixels of the dimension colour in a box of world coordinates.
  static int Inked(const Bitmap& bmp, double x0, double y0, double x1, double y1) {
    const Rgb grey{128, 128, 128};
    // The larger y is the upper row, so y1 gives the first row. Parts outside the picture are cut
    // off: x from 15 to 50 means columns 260 to 400, of which 399 is the last one read.
    int n = 0;
    for (int y = std::max(0, Py(y1)); y <= std::min(kSide - 1, Py(y0)); ++y)
      for (int x = std::max(0, Px(x0)); x <= std::min(kSide - 1, Px(x1)); ++x) n += bmp.At(x, y) == grey;
    return n;
  }

  int dim = 0;
};

TEST_F(DimCaptureTest, ValueArrowsAndExtensionLinesShowInTheDimColour) {
  Restyle(2, 7, 0);
  const Bitmap on = Shot();
  EXPECT_GT(Inked(on, -7, -14, 7, -10.6), 40) << "the value above the dimension line";
  // The dimension line itself is in row 260. The arrow boxes take rows 261 to 263 below it and 257
  // to 258 above it, so the line's own pixels cannot pass for an arrow.
  EXPECT_GT(Inked(on, -8.8, -15.8, -7.4, -15.35), 0) << "the left arrow beside the line";
  EXPECT_GT(Inked(on, 7.4, -14.7, 8.8, -14.3), 0) << "the right arrow beside the line";
  EXPECT_EQ(Inked(on, -3, -15.8, 3, -15.35), 0) << "no arrow under the value";
  EXPECT_GT(Inked(on, -10.2, -8, -9.8, -7), 0) << "the left extension line";
  EXPECT_GT(Inked(on, 9.8, -8, 10.2, -7), 0) << "the right extension line";
  EXPECT_EQ(Inked(on, 15, -40, 50, 50), 0) << "nothing right of the dimension";
  EXPECT_EQ(Inked(on, -8, -8, 8, -2), 0) << "nothing between the extension lines";

  Restyle(0, 0, 0);
  const Bitmap off = Shot();
  EXPECT_EQ(Inked(off, -8.8, -15.8, -7.4, -15.35), 0) << "arrows switched off";
  EXPECT_EQ(Inked(off, -10.2, -8, -9.8, -7), 0) << "extension lines switched off";
  EXPECT_GT(Inked(off, -7, -14, 7, -10.6), 40) << "the value stays";
}

TEST_F(DimCaptureTest, FramedValueAndZoomTakeTheTextIn) {
  const Bitmap plain = Shot();
  Restyle(0, 0, 1);
  const Bitmap framed = Shot();
  // The frame's top runs a little above the value.
  EXPECT_EQ(Inked(plain, -8, -9.6, 8, -9.2), 0);
  // The strip covers rows 236 to 238 and 65 columns, and the plain picture has no grey there at
  // all.
  EXPECT_GT(Inked(framed, -8, -9.6, 8, -9.2), 30);
  // A value wider than the measured gap: zooming with dimensions keeps all of it in the picture.
  Restyle(0, 0, 0, 10.0);
  // Starts from an extent of 1000, ten times the usual one, so the fit has to come from the zoom.
  // Shot cannot be used afterwards, as it would set the fixed scale again.
  EXPECT_EQ(cvxViewStd(VX_VIEW_TOP, 1000.0), 0);
  EXPECT_EQ(cvxDispZoomAllIncludeDim(1), 0);
  EXPECT_EQ(Capture("C:\\temp\\dim.bmp", kSide, kSide), 0);
  const Bitmap zoomed = ReadBmp(driveC / "temp" / "dim.bmp");
  const Rgb grey{128, 128, 128};
  int left = kSide, right = -1;
  for (int y = 0; y < kSide; ++y)
    for (int x = 0; x < kSide; ++x)
      if (zoomed.At(x, y) == grey) left = std::min(left, x), right = std::max(right, x);
  EXPECT_GT(left, 2) << "the value reaches the picture's left edge";
  EXPECT_LT(right, kSide - 3) << "the value reaches the picture's right edge";
}

// The value of a dimension in any plane, seen from any side, reads as the value of the
// fixture's dimension in the top view: the same strokes above its text point on the screen.
TEST_F(DimCaptureTest, ValuesFaceTheViewerAndReadLeftToRightInEveryPlane) {
  // Dimension-coloured pixels of the value's place above a text point at screen (u, v) mm.
  auto valueInk = [](const Bitmap& bmp, double u, double v) {
    const Rgb grey{128, 128, 128};
    // For the point (0, -15) this takes in rows 242 to 256 and columns 172 to 228, 855 pixels in
    // all. The cases use whole millimetres, so the box keeps its size and the results can be
    // compared index by index.
    std::vector<bool> ink;
    for (int y = Py(v + 4.4); y <= Py(v + 1.0); ++y)
      for (int x = Px(u - 7); x <= Px(u + 7); ++x) ink.push_back(bmp.At(x, y) == grey);
    return ink;
  };
  const std::vector<bool> reference = valueInk(Shot(), 0, -15);
  const long inked = std::count(reference.begin(), reference.end(), true);
  ASSERT_GT(inked, 40);
  // Erased so that its grey does not mix with that of the dimensions made below.
  ASSERT_EQ(cvxPartErase(1, &dim), 0);

  const struct Case {
    const char* name;
    svxPoint a0, a1, b0, b1, text;
    int view;
    // Seen from below, y = -15 appears at v = 15. Seen edge-on from the front, y is depth and the
    // text point falls on v = 0.
    double u, v;  // the text point on the screen
  } cases[] = {
      {"upright, from the front", {-10, 0, 0}, {-10, 0, 10}, {10, 0, 0}, {10, 0, 10}, {0, 0, -15}, VX_VIEW_FRONT, 0, -15},
      {"upright, from the back", {-10, 0, 0}, {-10, 0, 10}, {10, 0, 0}, {10, 0, 10}, {0, 0, -15}, VX_VIEW_BACK, 0, -15},
      {"flat, seen edge-on", {-10, 0, 0}, {-10, 10, 0}, {10, 0, 0}, {10, 10, 0}, {0, -15, 0}, VX_VIEW_FRONT, 0, 0},
      {"flat, from below", {-10, 0, 0}, {-10, 10, 0}, {10, 0, 0}, {10, 10, 0}, {0, -15, 0}, VX_VIEW_BOTTOM, 0, 15},
      {"side plane, from the right", {0, -10, 0}, {0, -10, 10}, {0, 10, 0}, {0, 10, 10}, {0, 0, -15}, VX_VIEW_RIGHT, 0, -15},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(cvxViewStd(c.view, 100.0), 0);
    const int made = DistanceDim(c.a0, c.a1, c.b0, c.b1, c.text);
    ASSERT_NE(made, 0);
    const svxPoint origin{0, 0, 0};
    EXPECT_EQ(cvxViewOrigin(&origin), 0);
    EXPECT_EQ(Capture("C:\\temp\\dim.bmp", kSide, kSide), 0);
    const std::vector<bool> seen = valueInk(ReadBmp(driveC / "temp" / "dim.bmp"), c.u, c.v);
    ASSERT_EQ(seen.size(), reference.size());
    long same = 0;
    for (size_t i = 0; i < seen.size(); ++i) same += seen[i] && reference[i];
    // Counts the strokes found at the same place in both. With 200 inked reference pixels at least
    // 190 must coincide, which a mirrored or turned value would miss, and at most 210 may be inked
    // in all.
    EXPECT_GE(same, inked * 95 / 100) << "of " << inked << " pixels of the value";
    EXPECT_LE(std::count(seen.begin(), seen.end(), true), inked * 105 / 100);
    // The next case's picture must hold no value but its own.
    cvxPartErase(1, &made);
  }
}

// A label on the XY datum from (-20, 20) to its text point (0, 20): the text starts just right
// of the text point, its codes resolved with the anchor's coordinates.
struct LabelCase {
  const char* name;
  const char* text;
  bool framed;
  // For E01 this is 1.4 + 9.625 - 0.875 = 10.15. The six characters of -20.00 take twice the 16.5
  // of three, which gives 1.4 + 19.25 - 0.875 = 19.775.
  double right;  // the text's right end, mm
};
void PrintTo(const LabelCase& c, std::ostream* os) { *os << c.name; }

class LabelCapture : public DimCaptureTest, public ::testing::WithParamInterface<LabelCase> {};

TEST_P(LabelCapture, LabelShowsItsLeaderArrowTextAndFrame) {
  const LabelCase& c = GetParam();
  svxMatrix frame;
  cvxMatInit(&frame);
  int plane = 0;
  ASSERT_EQ(cvxPartNewDatum(&frame, &plane), 0);
  int h = 0;
  ASSERT_EQ(cvxDataInit("CdPMILabel", &h), 0);
  svxData d;
  cvxDataZero(&d);
  d.isPoint = 1;
  d.pnt = {-20, 20, 0};
  cvxDataSet(h, 1, &d);
  // d is still marked as a point, so only the coordinates change between the anchor and the text
  // point.
  d.pnt = {0, 20, 0};
  cvxDataSet(h, 4, &d);
  cvxDataZero(&d);
  d.isEntity = 1;
  d.idEntity = plane;
  cvxDataSet(h, 8, &d);
  SetText(h, 30, c.text);
  SetNumber(h, 1116, 2);  // arrow at the anchor
  // The dimension colour from SetUp is still in force, so the label comes out in the grey that
  // Inked counts.
  ASSERT_EQ(cvxCmdExec(h), 0);

  // The fixture's own dimension is in this picture too, but it lies at y = -15 and its lines end
  // at y = 10, clear of the boxes around y = 20.
  const Bitmap bmp = Shot();
  EXPECT_GT(Inked(bmp, -15, 19.9, -5, 20.1), 30) << "the leader";
  EXPECT_GT(Inked(bmp, -18.5, 20.3, -17.5, 20.7), 0) << "the arrow at the anchor";
  EXPECT_GT(Inked(bmp, 1.4, 18, c.right, 22), 40) << "the text";
  EXPECT_GT(Inked(bmp, c.right - 1.5, 18, c.right, 22), 0) << "the text's last character";
  // For E01 these are columns 241 to 243. The framed case has to pass as well, so the frame's
  // right side must stand further out than 0.8 mm.
  EXPECT_EQ(Inked(bmp, c.right + 0.3, 17.5, c.right + 0.8, 22.5), 0) << "nothing past the text";
  // Comparing with the flag makes one check serve both ways: the frame must be there for Boxed and
  // absent for the other two.
  EXPECT_EQ(Inked(bmp, 2, 22.6, 8, 23.0) > 0, c.framed) << "the frame's top";
}

INSTANTIATE_TEST_SUITE_P(
    Texts, LabelCapture,
    ::testing::Values(LabelCase{"Plain", "E01", false, 1.4 + 16.5 * 3.5 / 6 - 0.875},
                      LabelCase{"Boxed", "[Box]E01", true, 1.4 + 16.5 * 3.5 / 6 - 0.875},
                      // "-20.00": six characters
                      LabelCase{"AnchorX", "<C_X>", false, 1.4 + 33.0 * 3.5 / 6 - 0.875}),
    [](const ::testing::TestParamInfo<LabelCase>& i) { return std::string(i.param.name); });

}  // namespace
