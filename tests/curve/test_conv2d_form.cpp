// The 2D-to-3D command's form, view slots and depth measure, through the loaded plug-in.
#include <algorithm>

#include "Conv2DTo3DAddPlan.h"
#include "Conv2DTo3DRefD.h"
#include "conversion_support.h"
#include "ostrel/form.h"

namespace {

// Drives the form through plug-in variables and callbacks, then reads back what the host shows:
// pictures, visible fields, logged events and the current layer name.
class Conv2DFormTest : public ConversionFormTest {
 protected:
  // The file name of the picture a field shows.
  static std::string Picture(int field) {
    const std::string path = ostrel::FormImage(kForm, field);
    // Cuts after the last slash of either kind. A path without one is returned whole, because npos
    // + 1 wraps to 0.
    return path.substr(path.find_last_of("\\/") + 1);
  }
  int Vis(int field) const { return ostrel::FormVisibility(kForm, field); }
  int EventCount(const std::string& event) const {
    const std::vector<std::string> log = Log();
    // Counts log lines equal to the whole text, so an event whose name merely starts the same is
    // not included.
    return int(std::count(log.begin(), log.end(), "event: " + event));
  }
  // The variable is a character array. Its first character is taken by reference, and the string
  // is read from there up to the closing zero.
  std::string Layer() { return std::string(&Var<char>("VgKv2DTo3DAddPlanLayer")); }
};

TEST_F(Conv2DFormTest, FieldVisibilityPerMode) {
  struct Case {
    const char* what;
    int automatic, manualType, extType, penet, posIdx, dirIdx2;
    std::vector<std::pair<int, int>> want;  // field, state
  };
  // The rows list just the fields that matter to them. Position 1 shows field 32, position 2 field
  // 33 and position 3 field 40, while the automatic mode hides these three. Field 16 needs
  // direction 6 and also field 14 shown, so it stays hidden in the third row.
  const std::vector<Case> cases = {
      {"automatic", 1, 0, 0, 0, 0, 1,
       {{8, 0}, {30, 0}, {14, 0}, {17, 0}, {24, 1}, {36, 1}, {28, 0}, {29, 0}, {32, 0}, {40, 0}, {3, 0}, {5, 1}}},
      {"manual curves", 0, 0, 0, 0, 0, 1,
       {{8, 1}, {30, 1}, {34, 1}, {14, 1}, {16, 0}, {17, 0}, {21, 0}, {24, 0}, {29, 1}, {32, 0}, {33, 0}, {38, 0}}},
      {"manual face position", 0, 0, 2, 1, 1, 6,
       {{14, 0}, {16, 0}, {29, 0}, {32, 1}, {33, 0}, {38, 1}, {40, 0}}},
      {"manual shape position, picked direction", 0, 0, 0, 0, 2, 6, {{16, 1}, {32, 0}, {33, 1}}},
      {"manual points position", 0, 0, 0, 0, 3, 1, {{40, 1}, {32, 0}, {33, 0}}},
      {"manual other kind", 0, 1, 0, 0, 2, 1,
       {{8, 0}, {30, 0}, {14, 0}, {17, 1}, {18, 1}, {37, 1}, {39, 1}, {29, 0}, {33, 0}, {38, 0}}},
  };
  StartCommand(kForm);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Var<int32_t>("VgKv2DTo3DManualType") = c.manualType;
    Var<int32_t>("VgKv2DTo3DExtType") = c.extType;
    Var<int32_t>("VgKv2DTo3DPenetCheck") = c.penet;
    Var<int32_t>("VgKv2DTo3DExtPosIdx") = c.posIdx;
    Var<int32_t>("VgKv2DTo3DExtDirIdx2") = c.dirIdx2;
    Automatic(c.automatic);
    // The variables were written behind the form's back; this callback makes it work out the
    // visibility again.
    Callback(28);
    // States above 0 count as shown, the others as hidden, so the table needs no more than 1 and
    // 0.
    for (const auto& [field, state] : c.want) EXPECT_EQ(state, Vis(field) > 0 ? 1 : 0) << "field " << field;
  }
}

TEST_F(Conv2DFormTest, ViewButtonsTakeSlotsLayersAndPictures) {
  // The layout is set before the start, because the start chooses the pictures of the view fields
  // from it.
  Var<int32_t>("VgKv2DTo3DLayType") = 0;
  StartCommand(kForm);
  EXPECT_EQ("TOP.png", Picture(2));
  EXPECT_EQ("Main.png", Picture(4));
  EXPECT_EQ("Right3.png", Picture(5));
  EXPECT_EQ("도면1", Layer());
  const IdList top = Square(0, 0, 10, 10);
  EXPECT_EQ(0, AssignView(2, top));
  // An accepted view uses up the layer name, and the next number is offered. Slots 4 and 5 below
  // take two more, which leads from 2 to 4.
  EXPECT_EQ("도면2", Layer());
  StartCommand(kForm);  // a new start empties the slots, the layer name goes on
  EXPECT_EQ("TOP.png", Picture(2));
  EXPECT_EQ(0, AssignView(4, top));
  EXPECT_EQ(0, AssignView(5, Square(20, 0, 30, 10)));
  EXPECT_EQ("도면4", Layer());

  // Curves off one plane: declining keeps the layer name.
  const IdList bent{Line({0, 0, 0}, {10, 0, 0}), Line({10, 0, 0}, {10, 10, 0}), Line({10, 10, 0}, {10, 10, 10})};
  // The answer is queued before the call, since the question comes up while the view is being
  // assigned.
  ostrel::QueueAnswer("msgbox", "no");
  EXPECT_EQ(1, AssignView(4, bent));
  EXPECT_EQ("도면4", Layer());

  Var<int32_t>("VgKv2DTo3DLayType") = 1;
  StartCommand(kForm);
  EXPECT_EQ("Main.png", Picture(2));
  EXPECT_EQ("Right3.png", Picture(3));
  EXPECT_EQ("Front.png", Picture(4));
}

TEST_F(Conv2DFormTest, AutomaticEventOncePerStartAndPerSwitchChange) {
  StartCommand(kForm);
  Automatic(true);
  Preview();
  Preview();
  EXPECT_EQ(1, EventCount("@@90"));
  // A change of the switch allows the event once more. The counts run on through the test, as the
  // log is not cleared in between.
  ostrel::FireCallbackValue(25, 1);
  Preview();
  EXPECT_EQ(2, EventCount("@@90"));
  StartCommand(kForm);
  Automatic(true);
  Preview();
  EXPECT_EQ(3, EventCount("@@90"));
}

TEST_F(Conv2DFormTest, ApplyEmptiesTheSlotsAndReportsTheConversion) {
  StartCommand(kForm);
  AssignView(2, Square(0, 0, 10, 10));
  StartCommand(kForm);
  Automatic(true);
  // Starting the form again emptied the slots: no view, nothing made, and that is no failure.
  EXPECT_EQ(0, Apply());
  int n = 0;
  int* shapes = nullptr;
  cvxPartInqShapes(0, 0, &n, &shapes);
  // The number of shapes is enough here, so the array is released unread.
  cvxMemFree(shapes);
  EXPECT_EQ(0, n);
  EXPECT_TRUE(LogHas("~CdLyrListRegen"));
  EXPECT_FALSE(LogHas("CdGeomDefeature"));
}

TEST_F(Conv2DFormTest, ApplyWithOneViewBuildsAndDefeaturesTheSolid) {
  StartCommand(kForm);
  Automatic(true);
  // One closed square in a single slot is enough for a solid. The slot is filled after the start,
  // which would have emptied it.
  AssignView(2, Square(0, 0, 10, 10));
  EXPECT_EQ(0, Apply());
  int n = 0;
  int* shapes = nullptr;
  cvxPartInqShapes(0, 0, &n, &shapes);
  cvxMemFree(shapes);
  EXPECT_EQ(1, n);
  EXPECT_TRUE(LogHas("CdGeomDefeature"));
}

TEST_F(Conv2DFormTest, DepthMeasure) {
  const int a = Circle({0, 0, 0}, 3);
  // The centres are 12.3456 apart along y, and the measure rounds this to 12.346. The radii 3 and
  // 5 differ to show that they do not enter the result.
  const int b = Circle({0, 12.3456, 0}, 5);
  StartCommand(kForm);
  // Hands over to the measuring command, so the picks that follow go into the fields of that form.
  Callback(15);
  ASSERT_EQ("Kv2DTo3DRefD", ostrel::ActiveCommand());
  PickIdsInto(2, {a});
  PickIdsInto(3, {b});
  Apply();
  EXPECT_DOUBLE_EQ(12.346, Var<double>("VgKv2DTo3DExtDepth"));
}

TEST(Conv2DRounding, HalfAwayFromZeroInside32Bits) {
  struct Case {
    double in;
    bool fits;
    double out;
  };
  // Times 10000, 214748.3647 becomes 2147483647, the largest 32-bit integer, and the next step up
  // no longer fits. Negative values round away from zero like positive ones.
  for (const Case& c : std::vector<Case>{{12.3456, true, 12.346},
                                         {-12.3456, true, -12.346},
                                         {40.0, true, 40.0},
                                         {214748.3647, true, 214748.365},
                                         {214748.3648, false, 0},
                                         {1e12, false, 0}}) {
    double r = 0;
    EXPECT_EQ(c.fits, RoundDepth(c.in, &r)) << c.in;
    // The output is looked at just when the call reports a fit.
    if (c.fits) {
      EXPECT_NEAR(c.out, r, 1e-9) << c.in;
    }
  }
}

TEST(Conv2DLayerNames, CutOnACharacterBoundary) {
  std::string name;
  for (int i = 0; i < 11; ++i) name += "도";  // 33 bytes
  char out[32];
  CopyCutUtf8(out, sizeof out, name.c_str());
  // The buffer has room for 31 bytes and the closing zero. Ten characters of 3 bytes make 30, and
  // the eleventh would not fit whole, so it is left out.
  EXPECT_EQ(30u, std::string(out).size());
  CopyCutUtf8(out, sizeof out, "plain");
  EXPECT_STREQ("plain", out);
}

}  // namespace
