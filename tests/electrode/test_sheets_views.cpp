// Stored views of electrodes and jigs: the names from the layer numbers, what each view was
// zoomed on, and the display, the host option and the reports given back afterwards.
#include <cmath>
#include <map>
#include <string>
#include <vector>

#include "RegistryValues.h"
#include "test_design_support.h"

namespace {

const char kElecKey[] = "SOFTWARE\\VEMRA\\Elec";

using SaveElecFn = int (*)(const std::vector<ElecInfo>&, const ElecInfo&);
using SaveJigFn = int (*)(const std::vector<ElecInfo>&);

// Fixture for the view commands. Tests run a command by name, then judge it by the named views it
// stored and by the host's log, which records config writes and the switching of error reports.
class ElecViewsTest : public DesignTest {
 protected:
  // Commands run without arguments. The error text is checked here, so the callers only have to
  // look at the return code.
  int Run(const char* command) {
    std::string err;
    const int rc = ostrel::CallFunction(command, 0, nullptr, &err);
    EXPECT_EQ(err, "");
    return rc;
  }
  // The layers of the layer-name cases around a core on "Core".
  void Layers() {
    // The shapes stand well apart, so a view centred on the wrong layer's shape misses the
    // expected centre.
    core = BoxOn("Core", {-100, -100, -100}, {100, 100, 0});
    boxes["3"] = {BoxOn("3", {0, 0, 0}, {10, 10, 10})};
    boxes["12"] = {BoxOn("12", {50, 0, 0}, {70, 10, 20})};
    boxes["103"] = {BoxOn("103", {-80, 40, 0}, {-60, 60, 5})};
    boxes["abc"] = {BoxOn("abc", {-30, -70, 0}, {-20, -60, 30})};
    boxes["99999999999"] = {BoxOn("99999999999", {30, -70, 0}, {40, -60, 10})};
  }
  // The stored view is isometric and centred on the picture of the shapes it was zoomed on.
  static void ExpectViewOn(const std::string& name, const std::vector<int>& ids) {
    SCOPED_TRACE(name);
    ASSERT_TRUE(ostrel::RestoreNamedView(name));
    svxMatrix m;
    double scale = 0;
    cvxViewGet(&m, &scale);
    // In an isometric view the viewing axis has equal parts along X, Y and Z, each 1/sqrt(3) long.
    EXPECT_NEAR(m.xx[2][2], 1 / std::sqrt(3.0), 1e-9);
    // Depth is left out: zooming on shapes says nothing about the position along the viewing axis.
    for (int axis : {0, 1}) {
      double lo = 1e300, hi = -1e300;
      for (int id : ids) {
        const svxBndBox b = ShapeBox(id);
        // The three bits of k pick the min or max of X, Y and Z, which gives every corner once.
        for (int k = 0; k < 8; ++k) {
          const double p[3] = {k & 1 ? b.xMax : b.xMin, k & 2 ? b.yMax : b.yMin, k & 4 ? b.zMax : b.zMin};
          const double u = p[0] * m.xx[0][axis] + p[1] * m.xx[1][axis] + p[2] * m.xx[2][axis];
          lo = std::min(lo, u), hi = std::max(hi, u);
        }
      }
      // The fourth column holds the view's origin in world coordinates, so it is projected on the
      // same axis as the corners before comparing.
      const double centre = m.xx[0][3] * m.xx[0][axis] + m.xx[1][3] * m.xx[1][axis] + m.xx[2][3] * m.xx[2][axis];
      EXPECT_NEAR(centre, (lo + hi) / 2, 1e-6) << axis;
    }
  }
  // Matches the whole log line, so "errors off" and "errors on" are counted separately.
  int Turns(const std::string& what) const {
    int n = 0;
    for (const auto& l : Log()) n += l == "reports: " + what;
    return n;
  }
  // Matches only the start of the line, so a write counts whatever value it sets.
  int ConfigWrites() const {
    int n = 0;
    for (const auto& l : Log()) n += l.rfind("config: O7.AutoScaleDim", 0) == 0;
    return n;
  }

  int core = 0;
  std::map<std::string, std::vector<int>> boxes;
};

TEST_F(ElecViewsTest, LayerNumbersNameTheViewsAndEachViewShowsItsLayers) {
  Layers();
  // The expected names fit 100 being taken off the large numbers: 103 gives 3, and 2147483647, the
  // end of the int range, gives 2147483547. 12 stays as it is. Five layers therefore leave only
  // four names.
  ASSERT_EQ(Run("KvJigView"), 0);
  // "103" gives E03 again and stores over the view of "3"; "abc" has no number; a number past
  // the int range is held at its end.
  EXPECT_EQ(ostrel::NamedViewNames(),
            (std::vector<std::string>{"E03_jig", "E12_jig", "E00_jig", "E2147483547_jig"}));
  ExpectViewOn("E03_jig", boxes["103"]);
  ExpectViewOn("E12_jig", boxes["12"]);
  ExpectViewOn("E00_jig", boxes["abc"]);

  // The jig views are still stored, so the electrode views follow them from the fifth name on.
  ASSERT_EQ(Run("KvElecView"), 0);
  const auto names = ostrel::NamedViewNames();
  EXPECT_EQ(std::vector<std::string>(names.begin() + 4, names.end()),
            (std::vector<std::string>{"E03_elec", "E12_elec", "E00_elec", "E2147483547_elec"}));
  // An electrode view shows the workpiece together with the electrode, while a jig view shows the
  // layer's shape alone. The centres differ because the core is much larger.
  ExpectViewOn("E03_elec", {core, boxes["103"][0]});
  ExpectViewOn("E12_elec", {core, boxes["12"][0]});
  EXPECT_EQ(ostrel::MessageLine(), "완료");
}

TEST_F(ElecViewsTest, TheWorkpieceFirstStartsWithTheNextLayerActive) {
  core = BoxOn("Core", {-100, -100, -100}, {100, 100, 0});
  const int e1 = BoxOn("1", {0, 0, 0}, {10, 10, 10});
  // Only layer "1" may get a view. The core's layer is the workpiece and must not show up as a
  // name of its own.
  ASSERT_EQ(Run("KvJigView"), 0);
  EXPECT_EQ(ostrel::NamedViewNames(), std::vector<std::string>{"E01_jig"});
  ExpectViewOn("E01_jig", {e1});
  // One layer alone has no view of its own.
  ostrel::ResetSession(installDir.string());
  LoadPlugin("KV_ElecUtil");
  BoxOn("Core", {-100, -100, -100}, {100, 100, 0});
  ASSERT_EQ(Run("KvJigView"), 0);
  EXPECT_TRUE(ostrel::NamedViewNames().empty());
}

TEST_F(ElecViewsTest, TheDisplayTheOptionAndTheReportsComeBack) {
  Layers();
  // A hidden layer, an active layer other than the last one made and a front view at a set scale:
  // a command that just turned everything on or left its isometric view behind would be noticed.
  ASSERT_EQ(cvxLayerStateSet("abc", 0, -1), 0);
  ASSERT_EQ(cvxLayerActivate("12"), 0);
  ASSERT_EQ(cvxViewStd(VX_VIEW_FRONT, 250.0), 0);
  svxMatrix before;
  double scale = 0;
  cvxViewGet(&before, &scale);
  for (const char* command : {"KvElecView", "KvJigView"}) {
    for (int autoScale : {1, 0}) {
      SCOPED_TRACE(std::string(command) + " " + std::to_string(autoScale));
      cvxConfigSetInteger("O7.AutoScaleDim", autoScale);
      ostrel::ClearLog();
      ASSERT_EQ(Run(command), 0);
      EXPECT_EQ(cvxConfigGetYesNo("O7.AutoScaleDim"), autoScale);
      // With the option on, the command writes it twice, once to switch it off and once to put it
      // back. With the option already off it must not write at all.
      EXPECT_EQ(ConfigWrites(), autoScale ? 2 : 0);
      char active[32] = "";
      cvxLayerInqActive(active);
      EXPECT_STREQ(active, "12");
      for (const char* layer : {"Core", "3", "12", "103", "abc", "99999999999"}) {
        int s1 = 0, s2 = 0;
        cvxLayerStateGet(layer, &s1, &s2);
        // A layer counts as shown when its first state is set and its second is zero. That must
        // hold for every layer except "abc", which was hidden before the command.
        EXPECT_EQ(s1 != 0 && s2 == 0, std::string(layer) != "abc") << layer;
      }
      svxMatrix after;
      double scaleAfter = 0;
      cvxViewGet(&after, &scaleAfter);
      EXPECT_EQ(scaleAfter, scale);
      for (int r = 0; r < 3; ++r)
        for (int c = 0; c < 4; ++c) EXPECT_NEAR(after.xx[r][c], before.xx[r][c], 1e-9);
      // Only the balance matters here; how often the host is made quiet depends on the flag tested
      // below.
      EXPECT_EQ(Turns("errors off"), Turns("errors on"));
    }
  }
}

TEST_F(ElecViewsTest, TheTestFlagDecidesTheQuietHostFromTheSecondCommandOn) {
  // Missing: stored as 0, and the host is quiet each time.
  Layers();
  ASSERT_EQ(Run("KvElecView"), 0);
  EXPECT_EQ(test_registry::Stored(HKEY_CURRENT_USER, kElecKey, "gTest"), "dword:0");
  EXPECT_EQ(Turns("errors off"), 1);
  // Set to 1: the first command after loading still starts quiet, the later ones do not.
  UnloadPlugin("KV_ElecUtil");
  test_registry::PutDword(HKEY_CURRENT_USER, kElecKey, "gTest", 1);
  LoadPlugin("KV_ElecUtil");
  // The loop value is the expected number of quiet turns: one for the first command, none for the
  // second.
  for (int turn : {1, 0}) {
    ostrel::ClearLog();
    ASSERT_EQ(Run("KvJigView"), 0);
    EXPECT_EQ(Turns("errors off"), turn);
    EXPECT_EQ(Turns("errors off"), Turns("errors on"));
  }
}

TEST_F(ElecViewsTest, APartWithoutShapesStoresNothingAndReadsNoFlag) {
  // No reset is needed between the two commands, as neither may leave a view behind.
  for (const char* command : {"KvElecView", "KvJigView"}) {
    SCOPED_TRACE(command);
    ostrel::ClearLog();
    ASSERT_EQ(Run(command), 0);
    EXPECT_TRUE(ostrel::NamedViewNames().empty());
    EXPECT_EQ(cvxConfigGetYesNo("O7.AutoScaleDim"), 1);
    EXPECT_EQ(ostrel::MessageLine(), "완료");
    EXPECT_EQ(test_registry::Stored(HKEY_CURRENT_USER, kElecKey, "gTest"), "");
    // Holds for a command that never makes the host quiet as well; what must not happen is reports
    // staying off.
    EXPECT_EQ(Turns("errors off"), Turns("errors on"));
  }
}

TEST_F(ElecViewsTest, ElectrodeViewsTakeTheirNamesAsTextAndCutLongOnesBetweenCharacters) {
  core = BoxOn("Core", {-100, -100, -100}, {100, 100, 0});
  ElecInfo work;
  work.bodyIds = {core};
  ElecInfo a, b;
  a.bodyIds = {BoxOn("1", {0, 0, 0}, {10, 10, 10})};
  // Percent signs would be taken as conversions if the name were ever used as a format string.
  a.name = "E%d%s%n";
  b.bodyIds = {BoxOn("2", {40, 0, 0}, {50, 10, 10})};
  a.layer = "1", b.layer = "2";
  // Ends up 301 bytes long: one for the "x" and 100 characters of three bytes.
  std::string longName = "x";
  while (longName.size() < 300) longName += "가";  // three bytes each
  b.name = longName;
  ASSERT_EQ(Fn<SaveElecFn>("SaveElecViews")({a, b}, work), 0);
  const std::vector<std::string> names = ostrel::NamedViewNames();
  ASSERT_EQ(names.size(), 2u);
  EXPECT_EQ(names[0], "E%d%s%n");
  // 1 + 84 * 3 = 253. One more character would end at byte 256, and a cut inside it would leave
  // broken UTF-8.
  EXPECT_EQ(names[1], longName.substr(0, 253));  // "x" and 84 whole characters
  ExpectViewOn(names[0], {core, a.bodyIds[0]});

  // Jig views ignore the electrode names and are named after the layers, so the same two entries
  // give E01 and E02.
  ASSERT_EQ(Fn<SaveJigFn>("SaveJigViews")({a, b}), 0);
  ExpectViewOn("E01_jig", a.bodyIds);
  ExpectViewOn("E02_jig", b.bodyIds);
}

TEST_F(ElecViewsTest, JigBoxesTwiceDrawEveryOutlineTwiceAndOneUndoTakesTheLast) {
  const int jig = Box({2, 2, 0}, {10, 8, 10});
  const int body = Box({0, 0, -10}, {12, 10, 0});
  // These items mark the body as a finished electrode and tie it to its jig by id; the command is
  // given no arguments and has to find the pair through them.
  SetItem(body, "elecSetting", VX_ITEM_INT, 1);
  SetItem(body, "elecName", VX_ITEM_TEXT, 0, "E01");
  SetItem(body, "dir", VX_ITEM_INT, 2);
  SetItem(body, "jigId", VX_ITEM_REAL, jig);
  auto lines = [] {
    int n = 0, *ids = nullptr;
    cvxEntNewList(0, VX_CLASS_CURVE_LINE, &n, &ids);
    cvxMemFree(ids);
    return n;
  };
  ASSERT_EQ(Run("KvJigViewBox"), 0);
  ASSERT_EQ(Run("KvJigViewBox"), 0);
  // A box has 12 edges. The second run adds its own 12 lines and does not replace the first ones.
  EXPECT_EQ(lines(), 24);
  // One undo step must cover a whole run, so 12 lines go at once and not just the last one drawn.
  cvxUndoRedo(1);
  EXPECT_EQ(lines(), 12);
}

}  // namespace
