// The arc picking sub-command through the loaded plug-in: what one pick selects under each
// filter, its balloons, its kept length filter, and where the picked arcs go for each caller.
#include <cstdio>
#include <string>
#include <vector>

#include "RegistryValues.h"
#include "curve_support.h"
#include "ostrel/form.h"
#include "win32.h"

namespace {

const char kForm[] = "Kv2DTo3DAddArc";
const char kSection[] = "SOFTWARE\\VEMRA\\Curve";

// A drawing with circles of two sizes, and the look-alikes each filter keeps out.
class AddArcTest : public CurvePluginTest {
 protected:
  enum Curve { A, B, Raised, Blue, Half, Small1, Small2, Tiny, Hidden, Edge, kCurves };

  void SetUp() override {
    CurvePluginTest::SetUp();
    ids[A] = Circle({0, 0, 0}, 5);
    ids[B] = Circle({20, 0, 0}, 5);
    ids[Raised] = Circle({40, 0, 10}, 5);  // the same size one plane up
    ids[Blue] = Circle({60, 20, 0}, 5);
    ids[Half] = Arc({60, 0, 0}, 5, 0, 180);
    ids[Small1] = Circle({0, 30, 0}, 3);
    ids[Small2] = Circle({20, 30, 0}, 3);
    ids[Tiny] = Circle({40, 30, 0}, 0.005);
    ids[Hidden] = Circle({80, 0, 0}, 5);
    ids[Edge] = Line({-10, -10, 0}, {90, -10, 0});
    cvxEntRgbSet(ids[Blue], 0, 64, 255);
    cvxEntBlank(0, 1, &ids[Hidden]);
  }

  IdList Of(std::initializer_list<Curve> cs) const {
    IdList out;
    for (Curve c : cs) out.push_back(ids[c]);
    return out;
  }
  int Data() const { return ostrel::FormDataId(kForm); }
  IdList Pick() const { return FieldIds(Data(), 1); }
  // The user clicks one more arc into the pick, and the echo runs.
  IdList Click(int id) {
    std::string err;
    EXPECT_EQ(0, ostrel::AddFieldPick(1, id, nullptr, 0.0, &err)) << err;
    Preview();
    return Pick();
  }
  // The filters ticked in the running form.
  void Filters(int length, int colour, int plane) {
    Check(3, length);
    Callback(3);
    Check(4, colour);
    Callback(4);
    Var<int32_t>("VgKv2DTo3DAddArcPlaneCheck") = plane;  // the form has no field for the plane filter
  }
  // The balloon texts the last echo drew.
  static std::vector<std::string> Balloons() {
    std::vector<std::string> out;
    for (const ostrel::EchoEntity& e : ostrel::LastEchoDrawing())
      if (e.cls == VX_CLASS_BALLOON) out.push_back(e.text);
    return out;
  }
  std::string Stored(const char* name) { return test_registry::Stored(HKEY_CURRENT_USER, kSection, name); }

  int ids[kCurves] = {};
};

TEST_F(AddArcTest, OnePickSelectsItsSizeUnderEachFilter) {
  struct Case {
    const char* what;
    int length, colour, plane;
    std::vector<Curve> clicks;
    std::vector<Curve> want;
    std::vector<std::string> balloons;
  };
  const std::vector<Case> cases = {
      {"every full circle of the size in its plane and colour", 1, 1, 1, {A}, {A, B}, {"D:10x2"}},
      {"the plane filter off takes the raised circle", 1, 1, 0, {A}, {A, B, Raised}, {"D:10x3"}},
      {"the colour filter off takes the blue circle", 1, 0, 1, {A}, {A, B, Blue}, {"D:10x3"}},
      {"the length filter off takes the half arc too", 0, 1, 1, {A}, {A, B, Half}, {"D:10x3"}},
      {"a half arc under the length filter changes nothing", 1, 1, 1, {Half}, {}, {}},
      {"a half arc without the length filter takes the circles", 0, 1, 1, {Half}, {A, B, Half}, {"D:10x3"}},
      {"a radius below 0.01 seeds but selects nothing", 1, 1, 1, {Tiny}, {}, {"D:0.01x0"}},
      {"a second size adds to the first", 1, 1, 1, {A, Small1}, {A, B, Small1, Small2}, {"D:10x2", "D:6x2"}},
      {"a curve already written back selects nothing new", 1, 0, 0, {A, B}, {A, B, Raised, Blue}, {"D:10x4"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    StartCommand(kForm);
    Filters(c.length, c.colour, c.plane);
    // Picks written back by an earlier run would count as kept: start each case from none.
    Callback(2);
    IdList got;
    for (Curve k : c.clicks) got = Click(ids[k]);
    IdList want;
    for (Curve k : c.want) want.push_back(ids[k]);
    EXPECT_EQ(want, got);
    EXPECT_EQ(c.balloons, Balloons());
    EndCommand();
  }
}

TEST_F(AddArcTest, BalloonsAreDrawnInTheEchoOnlyInTheSizesColours) {
  StartCommand(kForm);
  const int count = cvxOpCount();
  Click(ids[A]);
  Click(ids[Small1]);
  EXPECT_EQ((std::vector<std::string>{"D:10x2", "D:6x2"}), Balloons());
  for (int index : {1, 2}) {
    unsigned char rgb[3] = {};
    ASSERT_EQ(0, cvxColorRGB(index, rgb));
    char colour[32];
    std::snprintf(colour, sizeof colour, " 13=rgb:%d,%d,%d", rgb[0], rgb[1], rgb[2]);
    EXPECT_TRUE(LogHas(colour)) << colour;
  }
  int n = 0;
  int* made = nullptr;
  cvxEntNewList(count, VX_CLASS_ANY, &n, &made);
  cvxMemFree(made);
  EXPECT_EQ(0, n) << "the balloons leave nothing in the part";
  // Clearing the pick forgets the seeds: the echo draws no balloon.
  Callback(2);
  EXPECT_TRUE(Pick().empty());
  EXPECT_TRUE(Balloons().empty());
}

TEST_F(AddArcTest, PicksKeptFromTheLastRunSeedNothing) {
  StartCommand(kForm);
  Filters(1, 1, 1);
  Click(ids[A]);
  EndCommand();
  StartCommand(kForm);
  EXPECT_EQ(Of({B}), Click(ids[B])) << "B was written back last time: it is kept, not new";
  EXPECT_EQ((Of({B, A})), Click(ids[A])) << "and so is A";
  EXPECT_EQ(Of({B, A, Small1, Small2}), Click(ids[Small1]));
}

// The length filter of the conversion and that of the bolt holes, each kept in the registry.
class AddArcSettingTest : public AddArcTest {
 protected:
  enum Starter { Alone, Conversion, Bolts };
  void Launch(Starter s) {
    if (s == Alone) {
      StartCommand(kForm);
    } else if (s == Conversion) {
      StartCommand("Kv2DTo3D");
      Callback(12);
    } else {
      StartCommand("KvBoltHole");
      Preview();
      ASSERT_EQ(0, ostrel::FireCallbackValue(3, 1));
    }
    ASSERT_EQ(kForm, ostrel::ActiveCommand());
  }
  static void Forget(const char* name) {
    HKEY k = nullptr;
    if (RegOpenKeyExA(HKEY_CURRENT_USER, kSection, 0, KEY_ALL_ACCESS, &k) != ERROR_SUCCESS) return;
    RegDeleteValueA(k, name);
    RegCloseKey(k);
  }
};

TEST_F(AddArcSettingTest, LengthFilterComesFromItsOwnValueWithItsDefault) {
  struct Value {
    enum { None, Dword, Text } kind;
    DWORD number;
  };
  struct Case {
    const char* what;
    Starter starter;
    Value check1, check2;
    int want;
    std::string stored1, stored2;
  };
  const Value none{Value::None, 0};
  const std::vector<Case> cases = {
      {"alone, nothing kept", Alone, none, none, 1, "dword:1", ""},
      {"conversion, nothing kept", Conversion, none, none, 1, "dword:1", ""},
      {"bolt holes, nothing kept", Bolts, none, none, 0, "", "dword:0"},
      {"conversion reads its own", Conversion, {Value::Dword, 0}, {Value::Dword, 1}, 0, "dword:0", "dword:1"},
      {"bolt holes read theirs", Bolts, {Value::Dword, 0}, {Value::Dword, 1}, 1, "dword:0", "dword:1"},
      {"a text for the conversion counts as missing", Conversion, {Value::Text, 0}, none, 1, "dword:1", ""},
      {"a text for the bolt holes counts as missing", Bolts, none, {Value::Text, 1}, 0, "", "dword:0"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Forget("2DTo3DAddArcCheck1");
    Forget("2DTo3DAddArcCheck2");
    for (const auto& [name, v] : {std::pair{"2DTo3DAddArcCheck1", c.check1}, std::pair{"2DTo3DAddArcCheck2", c.check2}}) {
      if (v.kind == Value::Dword) test_registry::PutDword(HKEY_CURRENT_USER, kSection, name, v.number);
      if (v.kind == Value::Text) test_registry::PutText(HKEY_CURRENT_USER, kSection, name, "0");
    }
    // Left over from an earlier run, before the form opens: opening must set both itself.
    Var<int32_t>("VgKv2DTo3DAddArcCheck") = 7;
    Var<int32_t>("VgKv2DTo3DAddArcColCheck") = 0;
    Launch(c.starter);
    EXPECT_EQ(c.want, Var<int32_t>("VgKv2DTo3DAddArcCheck"));
    EXPECT_EQ(c.want, ostrel::FormState(kForm, 3));
    EXPECT_EQ(0, ostrel::FormState(kForm, 4)) << "the colour filter's state";
    EXPECT_EQ(c.stored1, Stored("2DTo3DAddArcCheck1"));
    EXPECT_EQ(c.stored2, Stored("2DTo3DAddArcCheck2"));
    ostrel::EndAllCommands();
  }
}

TEST_F(AddArcSettingTest, ChangingTheFilterKeepsItForTheCallerOnly) {
  Launch(Bolts);
  Check(3, 1);
  EXPECT_EQ(1, Var<int32_t>("VgKv2DTo3DAddArcCheck")) << "the field shows the filter";
  Callback(3);
  EXPECT_EQ("dword:1", Stored("2DTo3DAddArcCheck2"));
  EXPECT_EQ("", Stored("2DTo3DAddArcCheck1"));
  Launch(Conversion);
  EXPECT_EQ(1, Var<int32_t>("VgKv2DTo3DAddArcCheck"));
  Check(3, 0);
  Callback(3);
  EXPECT_EQ("dword:0", Stored("2DTo3DAddArcCheck1"));
  EXPECT_EQ("dword:1", Stored("2DTo3DAddArcCheck2"));
}

// Who started the arc picking decides where its pick goes.
class AddArcLaunchTest : public AddArcTest {
 protected:
  // The conversion form with curves in field 30; its add-arcs button opens the arc picking.
  int FromConversion(const IdList& curves) {
    StartCommand("Kv2DTo3D");
    const int form = ostrel::FormDataId("Kv2DTo3D");
    PickIdsInto(30, curves);
    Preview();
    Callback(12);
    EXPECT_EQ((std::vector<std::string>{"Kv2DTo3D", kForm}), ostrel::ActiveCommands());
    EXPECT_TRUE(FieldIds(form, 30).empty()) << "the curves went to the arc picking";
    return form;
  }
  std::vector<svxPoint> BoltPositions() {
    StartCommand("KvBoltHole");
    Preview();
    std::vector<svxPoint> got;
    for (const svxData& d : ostrel::DataValues(ostrel::FormDataId("KvBoltHole"), 2)) got.push_back(d.pnt);
    return got;
  }
};

TEST_F(AddArcLaunchTest, FromTheConversionFormTheArcsJoinItsCurvePick) {
  const int form = FromConversion(Of({Edge}));
  Click(ids[A]);
  EXPECT_EQ(0, Apply());
  EndCommand();
  EXPECT_EQ(Of({A, B, Edge}), FieldIds(form, 30)) << "the conversion's echo takes them back";
  EXPECT_TRUE(cvxEntIsBlanked(ids[Hidden])) << "a curve the user hid stays hidden";
  EXPECT_TRUE(BoltPositions().empty());
}

TEST_F(AddArcLaunchTest, LeavingWithoutApplyingGivesTheConversionItsCurvesBack) {
  const int form = FromConversion(Of({Edge, Half}));
  Click(ids[A]);
  EndCommand();
  EXPECT_EQ(Of({Edge, Half}), FieldIds(form, 30));
  EXPECT_TRUE(cvxEntIsBlanked(ids[Hidden]));
}

TEST_F(AddArcLaunchTest, AfterTheConversionTheModeIsSpentAndALoneRunGivesCentres) {
  const int form = FromConversion(Of({Edge}));
  Click(ids[Small1]);
  EXPECT_EQ(0, Apply());
  EndCommand();
  ASSERT_EQ(0, ostrel::SendCommand("!Kv2DTo3DAddArc"));
  Click(ids[A]);
  EXPECT_EQ(0, Apply());
  EndCommand();
  EXPECT_EQ(Of({Small1, Small2, Edge}), FieldIds(form, 30)) << "nothing more for the conversion";
  const std::vector<svxPoint> got = BoltPositions();
  ASSERT_EQ(2u, got.size());
  ExpectPoint({0, 0, 0}, got[0], 1e-6);
  ExpectPoint({20, 0, 0}, got[1], 1e-6);
}

TEST_F(AddArcLaunchTest, BoltCentresWithinAHundredthAreOnePosition) {
  Circle({0.006, -0.009, 0}, 5);  // within 0.01 of A's centre on each axis
  Circle({0.011, 0, 0}, 5);       // 0.011 away in X
  StartCommand("KvBoltHole");
  ostrel::SetFieldPoints(2, {{20, 0.004, 0}});
  Preview();
  ASSERT_EQ(0, ostrel::FireCallbackValue(3, 1));
  Filters(1, 1, 0);
  Click(ids[A]);
  EXPECT_EQ(0, Apply());
  EndCommand();
  const std::vector<svxPoint> got = BoltPositions();
  // B's centre lies within 0.01 of the kept position, the near circle's within 0.01 of A's.
  ASSERT_EQ(4u, got.size());
  ExpectPoint({20, 0.004, 0}, got[0], 1e-9);
  ExpectPoint({0, 0, 0}, got[1], 1e-6);
  ExpectPoint({40, 0, 10}, got[2], 1e-6);
  ExpectPoint({0.011, 0, 0}, got[3], 1e-6);
}

// The sub-curve picking opens the arc picking from its own form, above the conversion form.
class AddArcSubCrvsTest : public AddArcLaunchTest {
 protected:
  void OpenSubCrvs(const IdList& curves) {
    Var<int32_t>("VgKvSubCrvShowIdx") = 1;  // every curve shown: left from the form's last run, read as it opens
    StartCommand("Kv2DTo3D");
    PickIdsInto(30, curves);
    Preview();
    Callback(10);
    ASSERT_EQ((std::vector<std::string>{"Kv2DTo3D", "Kv2DTo3DSubCrvs"}), ostrel::ActiveCommands());
  }
  void OpenArcs() {
    Callback(3);
    ASSERT_EQ((std::vector<std::string>{"Kv2DTo3D", "Kv2DTo3DSubCrvs", kForm}), ostrel::ActiveCommands());
  }
  static IdList SubPick() { return FieldIds(ostrel::FormDataId("Kv2DTo3DSubCrvs"), 1); }
};

TEST_F(AddArcSubCrvsTest, TheArcsJoinTheSubCurvePick) {
  OpenSubCrvs(Of({Edge, A, B, Small1, Small2}));
  PickIdsInto(1, Of({Edge}));
  Preview();
  OpenArcs();
  Click(ids[Small1]);
  EXPECT_EQ(0, Apply());
  EndCommand();
  ASSERT_EQ("Kv2DTo3DSubCrvs", ostrel::ActiveCommand()) << "the sub-curve picking stays open";
  EXPECT_EQ(Of({Small1, Small2, Edge}), SubPick()) << "its echo takes them";
  EXPECT_EQ((std::vector<std::string>{"D:6x2"}), Balloons());
  // The arc picking's mode is spent: the sub-curve picking's own echo keeps working.
  EXPECT_EQ(0, Apply());
  EndCommand();
  EXPECT_EQ(Of({A, B}), FieldIds(ostrel::FormDataId("Kv2DTo3D"), 30));
}

TEST_F(AddArcSubCrvsTest, LeavingWithoutApplyingGivesTheSubCurvePickingItsEchoBack) {
  OpenSubCrvs(Of({Edge, A, B, Small1, Small2}));
  PickIdsInto(1, Of({Edge}));
  Preview();
  OpenArcs();
  Click(ids[Small1]);
  EndCommand();
  ASSERT_EQ("Kv2DTo3DSubCrvs", ostrel::ActiveCommand());
  EXPECT_EQ(Of({Edge}), SubPick()) << "nothing came back";
  EXPECT_EQ((std::vector<std::string>{"D:6x0"}), Balloons()) << "the seed is drawn by the sub-curve echo";
}

}  // namespace
