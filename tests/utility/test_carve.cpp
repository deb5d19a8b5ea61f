// Text carving: the text placed in a sketch on the face (width estimate, turns, serial
// texts), cut into the block (volume, floor, validity, one undo, the view), what it refuses,
// the preview, the form start and the field callback.
#include <cmath>
#include <cstdint>

#include "utility_support.h"

namespace {

constexpr char kForm[] = "KvTextCarve";

struct Frame {
  svxPoint o, x, y, z;
};

Frame FrameOf(int id) {
  svxMatrix m;
  EXPECT_EQ(0, cvxEntMatrix(id, &m));
  auto col = [&](int j) { return svxPoint{m.xx[0][j], m.xx[1][j], m.xx[2][j]}; };
  return {col(3), col(0), col(1), col(2)};
}

double Dot(const svxPoint& a, const svxPoint& b) { return a.x * b.x + a.y * b.y + a.z * b.z; }
svxPoint Minus(const svxPoint& a, const svxPoint& b) { return {a.x - b.x, a.y - b.y, a.z - b.z}; }

class CarveTest : public UtilityTest {
 protected:
  void SetUp() override {
    UtilityTest::SetUp();
    block = Box({0, 0, 0}, {120, 80, 30});
    top = PickAt({60, 40, 30}, VX_CLASS_FACE);
  }
  void TearDown() override {
    unsetenv("OSTREL_NO_UNICODE_FONT");
    UtilityTest::TearDown();
  }
  // The form started, the text source and the turn chosen where set, the text typed into
  // field 2 and the depth into field 4; the caller picks and applies.
  void Start(const std::string& text, double depth) {
    StartCommand("KvTextCarve");
    if (source >= 0) Choose(9, source);
    if (turn >= 0) Choose(8, turn);
    FillItem(2, text);
    FillItem(4, std::to_string(depth));
  }
  // The entry at index (0 the first) chosen in one of the form's lists.
  void Choose(int field, int index) {
    Select(field, index + 1);
    Callback(field);
  }
  int Carve(const std::string& text, const svxPoint& at, double depth = 2.0) {
    Start(text, depth);
    PickInto(1, at, VX_CLASS_FACE);
    const int rc = Apply();
    EndCommand();
    return rc;
  }
  // The sketch a run without a carving keeps; 0 when there is none or more than one.
  static int KeptSketch() {
    const std::vector<int> sketches = OfClass(VX_CLASS_SKETCH);
    return sketches.size() == 1 ? sketches[0] : 0;
  }
  std::string RunLine(const std::string& command) const {
    for (const std::string& l : Log())
      if (l.rfind("cmd: " + command + " ", 0) == 0) return l;
    return "";
  }
  int block = 0;
  int top = 0;
  // Text source (0 shape's name, 1 serial, 2 typed text) and quarter turns; -1 leaves the list as it opens.
  int source = -1, turn = -1;
};

TEST_F(CarveTest, SerialTextIsCutToTheDepthAndOneUndoTakesItBack) {
  const double before = model_query::Volume(block);
  const int steps = cvxUndoStepCount();
  int ops = 0, *hist = nullptr;
  cvxPartHistList(0, &ops, &hist);
  cvxMemFree(hist);
  svxMatrix view;
  double scale = 0;
  cvxViewGet(&view, &scale);
  ASSERT_EQ(0, Carve("A-009", {40, 20, 30})) << LogText();
  const double after = model_query::Volume(block);
  // Five glyphs 10 high cut 2 deep: each some tens of square millimetres of outline.
  EXPECT_LT(after, before - 5 * 10.0 * 2) << LogText();
  EXPECT_GT(after, before - 5 * 10 * 7 * 2.0);
  EXPECT_TRUE(ostrel::ShapeIsValid(block));
  // The floor of the cut lies at the depth, and nothing reaches below it.
  svxBndBox box = model_query::BoxOf(block);
  EXPECT_NEAR(0.0, box.zMin, 1e-9);
  int floorFaces = 0;
  int n = 0, *faces = nullptr;
  cvxPartInqShapeFaces(block, &n, &faces);
  for (int i = 0; i < n; ++i) {
    svxBndBox fb{};
    cvxEntBndBox(faces[i], &fb);
    if (std::abs(fb.zMin - 28.0) < 1e-6 && std::abs(fb.zMax - 28.0) < 1e-6) ++floorFaces;
    EXPECT_FALSE(fb.zMin > 0.5 && fb.zMin < 28.0 - 1e-6) << "face " << faces[i] << " below the floor";
  }
  cvxMemFree(faces);
  EXPECT_GE(floorFaces, 5);
  EXPECT_EQ("A-010", Stored("StrCarve"));
  EXPECT_TRUE(OfClass(VX_CLASS_SKETCH).empty());
  svxMatrix viewAfter;
  double scaleAfter = 0;
  cvxViewGet(&viewAfter, &scaleAfter);
  EXPECT_EQ(scale, scaleAfter);
  for (int i = 0; i < 3; ++i)
    for (int j = 0; j < 4; ++j) EXPECT_NEAR(view.xx[i][j], viewAfter.xx[i][j], 1e-12);
  // The top keeps its id through the cut, so a further carving can pick it again.
  EXPECT_EQ(top, PickAt({110, 70, 30}, VX_CLASS_FACE));
  EXPECT_EQ(steps + 1, cvxUndoStepCount());
  int opsAfter = 0;
  cvxPartHistList(0, &opsAfter, &hist);
  cvxMemFree(hist);
  EXPECT_EQ(ops + 1, opsAfter);
  ASSERT_EQ(0, cvxUndoRedo(1));
  EXPECT_NEAR(before, model_query::Volume(block), 1e-6);
}

TEST_F(CarveTest, KoreanTextIsCutWithItsCounters) {
  const double before = model_query::Volume(block);
  source = 2;
  ASSERT_EQ(0, Carve("금형 ㅇ", {60, 40, 30}, 1.0)) << LogText();
  EXPECT_NE(std::string::npos, RunLine("CdPrfRdText").find("\"@Arial Unicode MS\"")) << LogText();
  const double cut = before - model_query::Volume(block);
  EXPECT_GT(cut, 30.0);
  // The counter of ㅇ stays: a filled ring would take more than its full disc.
  EXPECT_LT(cut, 3 * 10 * 10 * 1.0);
  EXPECT_TRUE(ostrel::ShapeIsValid(block));
}

TEST_F(CarveTest, AGlyphTheFontLacksCarvesNothingAndKeepsTheSerial) {
  setenv("OSTREL_NO_UNICODE_FONT", "1", 1);
  test_registry::PutText(HKEY_CURRENT_USER, kCarveKey, "StrCarve", "금형7");
  const double before = model_query::Volume(block);
  const int steps = cvxUndoStepCount();
  StartCommand("KvTextCarve");
  PickInto(1, {60, 40, 30}, VX_CLASS_FACE);
  EXPECT_EQ(1, Apply());
  EndCommand();
  EXPECT_EQ(steps, cvxUndoStepCount());
  EXPECT_EQ("The font has no glyph for a character of the text: nothing was carved.", MessageLine());
  EXPECT_NEAR(before, model_query::Volume(block), 1e-9);
  EXPECT_TRUE(OfClass(VX_CLASS_SKETCH).empty());
  EXPECT_EQ("금형7", Stored("StrCarve"));
}

TEST_F(CarveTest, AFaceOfNoSolidIsNotCutAndSaysSo) {
  int sheet = 0;
  ASSERT_EQ(0, ostrel::MakePlanarSheet({{{0, 100, 0}, {60, 100, 0}, {60, 140, 0}, {0, 140, 0}}}, &sheet));
  const double area = model_query::Area(sheet);
  const int steps = cvxUndoStepCount();
  EXPECT_EQ(1, Carve("A-009", {30, 120, 0}));
  EXPECT_EQ(steps, cvxUndoStepCount());
  EXPECT_EQ("The text could not be cut into the face (it belongs to no solid): nothing was carved.", MessageLine());
  EXPECT_NEAR(area, model_query::Area(sheet), 1e-9);
  EXPECT_TRUE(OfClass(VX_CLASS_SKETCH).empty());
  EXPECT_EQ("", Stored("StrCarve"));
}

struct Refusal {
  const char* name;
  const char* text;
  const char* height;
  const char* message;
};

class RefusalTest : public CarveTest, public ::testing::WithParamInterface<Refusal> {};

// Each refusal names its own cause, and nothing is made, kept or counted on.
TEST_P(RefusalTest, SaysWhatIsWrongAndMakesNothing) {
  const Refusal& r = GetParam();
  const double before = model_query::Volume(block);
  const int steps = cvxUndoStepCount();
  Start(r.text, 2.0);
  FillItem(3, r.height);
  PickInto(1, {60, 40, 30}, VX_CLASS_FACE);
  EXPECT_EQ(1, Apply());
  EndCommand();
  EXPECT_EQ(r.message, MessageLine());
  EXPECT_EQ(steps, cvxUndoStepCount());
  EXPECT_NEAR(before, model_query::Volume(block), 1e-9);
  EXPECT_TRUE(OfClass(VX_CLASS_SKETCH).empty());
  EXPECT_EQ("", Stored("StrCarve")) << "the serial does not count on";
}

INSTANTIATE_TEST_SUITE_P(
    Cases, RefusalTest,
    ::testing::Values(
        Refusal{"HeightZero", "A-009", "0", "The text height must be greater than 0: nothing was carved."},
        Refusal{"HeightBelowZero", "A-009", "-5", "The text height must be greater than 0: nothing was carved."},
        Refusal{"Blanks", "   ", "10", "The text holds only blanks: type the text to carve. Nothing was carved."},
        Refusal{"BlanksAndTab", " \t ", "10",
                "The text holds only blanks: type the text to carve. Nothing was carved."}),
    [](const auto& i) { return std::string(i.param.name); });

struct Estimate {
  const char* text;
  bool unicodeFont;
  double alongX;
};

class EstimateTest : public CarveTest, public ::testing::WithParamInterface<Estimate> {};

// With a depth of 0 nothing is cut and the text's sketch stays: its origin shows the shift.
TEST_P(EstimateTest, TheTextIsShiftedByItsEstimatedHalfExtent) {
  if (!GetParam().unicodeFont) setenv("OSTREL_NO_UNICODE_FONT", "1", 1);
  source = 2;
  const double before = model_query::Volume(block);
  ASSERT_EQ(0, Carve(GetParam().text, {50, 30, 30}, 0.0)) << LogText();
  EXPECT_NEAR(before, model_query::Volume(block), 1e-9);
  const int sketch = KeptSketch();
  ASSERT_NE(0, sketch);
  const Frame f = FrameOf(sketch);
  const svxPoint shift = Minus({50, 30, 30}, f.o);
  EXPECT_NEAR(GetParam().alongX, Dot(shift, f.x), 1e-9);
  EXPECT_NEAR(5.0, Dot(shift, f.y), 1e-9);
  EXPECT_NEAR(0.0, Dot(shift, f.z), 1e-9);
}

// Four bytes at height 10; a Hangul character counts as two.
INSTANTIATE_TEST_SUITE_P(Widths, EstimateTest,
                         ::testing::Values(Estimate{"AB12", true, 19.25}, Estimate{"AB12", false, 13.0},
                                           Estimate{"금형", true, 19.25}, Estimate{"A", false, 2.5}));

class TurnTest : public CarveTest, public ::testing::WithParamInterface<int> {};

TEST_P(TurnTest, TheTextTurnsByQuarterTurnsClockwiseAboutTheNormal) {
  turn = GetParam();
  source = 2;
  ASSERT_EQ(0, Carve("T1", {60, 40, 30}, 0.0)) << LogText();
  const Frame face = FrameOf(top);
  const Frame text = FrameOf(KeptSketch());
  const double a = -90.0 * turn * M_PI / 180.0;
  EXPECT_NEAR(std::cos(a), Dot(text.x, face.x), 1e-9);
  EXPECT_NEAR(std::sin(a), Dot(text.x, face.y), 1e-9);
  EXPECT_NEAR(1.0, Dot(text.z, face.z), 1e-9);
  // Centred on the pick whichever way it reads.
  const svxPoint shift = Minus({60, 40, 30}, text.o);
  EXPECT_NEAR((0.15 * 10 * 1 + 0.85 * 10 * 2) / 2, Dot(shift, text.x), 1e-9);
}

INSTANTIATE_TEST_SUITE_P(Turns, TurnTest, ::testing::Values(0, 1, 2, 3));

struct Serial {
  const char* text;
  const char* next;
};

class SerialTest : public CarveTest, public ::testing::WithParamInterface<Serial> {};

TEST_P(SerialTest, TheSerialTextCountsOnInTheSettings) {
  ASSERT_EQ(0, Carve(GetParam().text, {60, 40, 30}, 0.0)) << LogText();
  EXPECT_EQ(GetParam().next, Stored("StrCarve"));
}

INSTANTIATE_TEST_SUITE_P(Serials, SerialTest,
                         ::testing::Values(Serial{"A-009", "A-010"}, Serial{"SN9", "SN10"}, Serial{"A-099", "A-100"},
                                           Serial{"No7", "No8"}, Serial{"AB", "AC"}, Serial{"12.", "12"},
                                           Serial{"P,", "P"}, Serial{"X4294967299", "X4294967300"}));

TEST_F(CarveTest, ATypedTextIsCarvedAsItIsAndNoSerialIsKept) {
  source = 2;
  ASSERT_EQ(0, Carve("LOT 5", {60, 40, 30}, 0.0));
  EXPECT_EQ("", Stored("StrCarve"));
}

TEST_F(CarveTest, WhatCannotBePlacedChangesNothing) {
  const int cylinder = [&] {
    int id = 0;
    EXPECT_EQ(0, ostrel::MakeCylinder({200, 0, 0}, {0, 0, 1}, 10, 30, &id));
    return id;
  }();
  const double before = model_query::Volume(block);
  const int steps = cvxUndoStepCount();
  // The side of a cylinder is not planar.
  EXPECT_EQ(1, Carve("A-1", {210, 0, 15}));
  // A face given without the point it was picked at.
  Start("A-1", 2.0);
  PickIdsInto(1, {top});
  EXPECT_EQ(1, Apply());
  EndCommand();
  // An empty text.
  EXPECT_EQ(1, Carve("", {60, 40, 30}));
  EXPECT_NEAR(before, model_query::Volume(block), 1e-9);
  EXPECT_GT(model_query::Volume(cylinder), 0);
  EXPECT_TRUE(OfClass(VX_CLASS_SKETCH).empty());
  EXPECT_EQ(steps, cvxUndoStepCount());
  EXPECT_EQ("", Stored("StrCarve"));
}

TEST_F(CarveTest, TheFaceCentreTakesThePlaceOfThePick) {
  StartCommand("KvTextCarve");
  Choose(9, 2);
  Choose(6, 1);
  FillItem(2, "C");
  FillItem(4, "0");
  PickIdsInto(7, {top});
  ASSERT_EQ(0, Apply()) << LogText();
  EndCommand();
  const Frame f = FrameOf(KeptSketch());
  // One character with the Unicode font: half of 0.85 h along X, half of h along Y.
  const svxPoint shift = Minus({60, 40, 30}, f.o);
  EXPECT_NEAR(4.25, Dot(shift, f.x), 1e-9);
  EXPECT_NEAR(5.0, Dot(shift, f.y), 1e-9);
}

TEST_F(CarveTest, PreviewDrawsInTheEchoOnlyAndFillsTheShapeName) {
  cvxEntSetNameTag(block, "CORE-12");
  StartCommand("KvTextCarve");
  Choose(9, 0);
  PickInto(1, {60, 40, 30}, VX_CLASS_FACE);
  const size_t before = OfClass(VX_CLASS_ANY).size();
  const int steps = cvxUndoStepCount();
  EXPECT_EQ(0, Preview());
  EXPECT_EQ(0, Preview());
  EXPECT_EQ(before, OfClass(VX_CLASS_ANY).size());
  EXPECT_EQ(steps, cvxUndoStepCount());
  char text[256] = {};
  cvxItemGet(kForm, 2, 1, text);
  EXPECT_STREQ("CORE-12", text);
  // The command writes the name the preview put into the field.
  FillItem(4, "0");
  ASSERT_EQ(0, Apply());
  EndCommand();
  EXPECT_NE(std::string::npos, RunLine("CdPrfRdText").find("1=txt:\"CORE-12\"")) << LogText();
}

TEST_F(CarveTest, FormStartShowsTheKeptValues) {
  test_registry::PutText(HKEY_CURRENT_USER, kCarveKey, "StrCarve", "B-7");
  test_registry::PutText(HKEY_CURRENT_USER, kCarveKey, "CarveTxtSize", "12.7");
  // An earlier run left the face centre chosen.
  StartCommand("KvTextCarve");
  Choose(6, 1);
  EndCommand();
  Var<double>("VgKvCarveDepth") = 4.0;  // in use yet never kept: typing it into field 4 would keep it
  StartCommand("KvTextCarve");
  char text[256] = {};
  cvxItemGet(kForm, 2, 1, text);
  EXPECT_STREQ("B-7", text);
  cvxItemGet(kForm, 3, 1, text);
  EXPECT_STREQ("12", text);
  // No depth kept: the same 1.0 as at load.
  EXPECT_EQ(1.0, Var<double>("VgKvCarveDepth"));
  EXPECT_EQ(0, ostrel::FormVisibility(kForm, 1));
  EXPECT_EQ(1, ostrel::FormVisibility(kForm, 7));
  EXPECT_EQ(0, ostrel::FormVisibility(kForm, 20));
  EXPECT_TRUE(ostrel::FormEnabled(kForm, 2));
  Choose(9, 0);
  Choose(6, 0);
  EndCommand();
  StartCommand("KvTextCarve");
  EXPECT_FALSE(ostrel::FormEnabled(kForm, 2));
  EXPECT_EQ(1, ostrel::FormVisibility(kForm, 1));
  EXPECT_EQ(0, ostrel::FormVisibility(kForm, 7));
  EndCommand();
}

TEST_F(CarveTest, WithoutTheUnicodeFontThePlainFontWrites) {
  setenv("OSTREL_NO_UNICODE_FONT", "1", 1);
  source = 2;
  ASSERT_EQ(0, Carve("AB12", {60, 40, 30}, 1.0)) << LogText();
  EXPECT_NE(std::string::npos, RunLine("CdPrfRdText").find("\"Ostrel Mod SSS Regular\"")) << LogText();
}

TEST_F(CarveTest, TheCallbackKeepsEachChangeAndSwitchesThePositionFields) {
  StartCommand("KvTextCarve");
  FillItem(2, "K-1");
  Callback(2);
  FillItem(3, "8");
  Callback(3);
  FillItem(4, "0.5");
  Callback(4);
  Select(8, 3);
  Callback(8);
  PickInto(1, {60, 40, 30}, VX_CLASS_FACE);
  Select(6, 2);
  Callback(6);
  EXPECT_EQ("K-1", Stored("StrCarve"));
  EXPECT_EQ("8", Stored("CarveTxtSize"));
  EXPECT_EQ("0.5", Stored("CarveDepth"));
  EXPECT_EQ("dword:2", Stored("AngIdx"));
  EXPECT_EQ("dword:1", Stored("PosIdx"));
  EXPECT_EQ(0, ostrel::FormVisibility(kForm, 1));
  EXPECT_EQ(1, ostrel::FormVisibility(kForm, 7));
  EXPECT_EQ(7, ostrel::FormFocus(kForm));
  svxData d;
  EXPECT_NE(0, cvxDataGet(ostrel::ActiveDataId(), 1, &d));
  // Text source 0 empties and locks the text; another source brings the kept text back.
  Select(9, 1);
  Callback(9);
  char text[256] = {};
  cvxItemGet(kForm, 2, 1, text);
  EXPECT_STREQ("", text);
  EXPECT_FALSE(ostrel::FormEnabled(kForm, 2));
  Select(9, 2);
  Callback(9);
  cvxItemGet(kForm, 2, 1, text);
  EXPECT_STREQ("K-1", text);
  EndCommand();
}

}  // namespace
