// The curve plug-in loaded into the host: what it registers with which defaults, the one
// setting it keeps, and the message file it reads for the host's language.
#include <algorithm>
#include <cstdint>
#include <cstring>
#include <fstream>
#include <set>
#include <string>
#include <vector>

#include "RegistryValues.h"
#include "curve_support.h"
#include "win32.h"

namespace {

// The same path is used under the current user's and the machine's root key.
const char kSection[] = "SOFTWARE\\VEMRA\\Curve";
const char kPlugin[] = "KV_CurveUtil";

// Compared for equality with what the host reports, so a function added to or removed from the
// plug-in has to be entered here as well.
const std::set<std::string> kFunctions = {
    "KvCheckCurve",   "KvCheckCurveEO",        "KvCheckCurveInitAft", "KvCrvProjection", "KvCrvProjectionEO",
    "KvCrvProjectionInitAft", "KvMakeIntCrvs", "KvMakeIntCrvsInitAft", "KvRToolPath",   "KvRToolPathInitAft",
    "KvMakeOneCurve", "KvMakeOneCurveInitAft", "KvArcOffset",         "KvArcOffsetInitAft", "KvTrimCurves",
    "KvTrimCurvesInitAft", "KvLineCamInitAft", "KvBoltHole", "KvBoltHoleEO", "KvBoltHoleInitAft",
    "KvCrvTrimExtCam", "KvCrvTrimExtCamEO", "KvCrvTrimExtCamInitAft",
    "KvLineCam", "KvLineCamEO", "KvLineCamTerm", "KvCircleCam", "KvCircleCamEO", "KvCircleCamInitAft",
    "KvCircleCamTerm", "KvCrvOffsetCam", "KvCrvOffsetCamEO", "KvCrvOffsetCamInitAft", "KvCrvOffsetCamTerm",
    "KvCrvMoveCam", "KvCrvMoveCamEO", "KvCrvMoveCamInitAft", "KvCrvMoveCamTerm",
    "Kv2DTo3DAddArc", "Kv2DTo3DAddArcInit", "Kv2DTo3DAddArcInitAft", "Kv2DTo3DAddArcEO", "Kv2DTo3DAddArcTerm", "Kv2DTo3D", "Kv2DTo3DEO",
    "Kv2DTo3DInitAft", "Kv2DTo3DInit", "Kv2DTo3DAddPlan", "Kv2DTo3DAddPlanInitAft", "Kv2DTo3DAddPlanTerm",
    "Kv2DTo3DRefD", "Kv2DTo3DRefDInitAft", "Kv2DTo3DRefDEO"};
const std::set<std::string> kCallbacks = {"KvMakeIntCrvsCb", "KvBoltHoleCb", "KvCrvTrimExtCamCb", "KvLineCamCb", "KvCircleCamCb",
                                           "KvCrvOffsetCamCb", "KvCrvMoveCamCb", "Kv2DTo3DAddArcCb", "Kv2DTo3DCb"};

// One table serves both numeric types: the value is kept as a double, which holds the small whole
// numbers exactly, and isDouble tells which type to read from the host. The one text variable does
// not fit in and is checked separately.
struct VariableDefault {
  const char* name;
  bool isDouble;
  double value;
};

// The variables of the curve commands and of the 2D-to-3D forms, with their defaults.
const VariableDefault kVariables[] = {
    {"VgKvCheckCrvTol", true, 0.01},         {"VgKvCheckCrvMode", false, 0},
    {"VgKvCheckCrvAction", false, 0},        {"VgKv2DTo3DLayType", false, 0},
    {"VgKv2DTo3DManualType", false, 0},      {"VgKv2DTo3DExtType", false, 0},
    {"VgKv2DTo3DExtDepth", true, 10.0},      {"VgKv2DTo3DRotType", false, 0},
    {"VgKv2DTo3DProjIdx", false, 1},         {"VgKv2DTo3DColIdx", false, 0},
    {"VgKv2DTo3DCol", false, 1},             {"VgKv2DTo3DSingleDepth", true, 10.0},
    {"VgKv2DTo3DOnlyOuterCheck", false, 0},  {"VgKv2DTo3DPenetCheck", false, 0},
    {"VgKv2DTo3DAddArcCheck", false, 1},     {"VgKv2DTo3DAddArcColCheck", false, 1},
    {"VgKv2DTo3DAddArcPlaneCheck", false, 1}, {"VgKvSubCrvShowIdx", false, 0},
    {"VgKv2DTo3DRefDOpt", false, 0},         {"VgKv2DTo3DExtDirIdx1", false, 2},
    {"VgKv2DTo3DExtDirIdx2", false, 1},      {"VgKv2DTo3DExtPosIdx", false, 0},
    {"VgKv2DTo3DExtPosIdx2", false, 0},      {"VgKvChkKeepOriCrvs", false, 1},
    {"VgKvMakeOneKeepCvs", false, 1},        {"KvArcOffsetVal", true, 1.0},
    {"KvArcOffsetKeepOriCheck", false, 1},   {"VgKvTrimCrvsPtCheck", false, 1},
    {"VgKvBoltType", false, 1},
    {"VgKvCrvTrimExtCamMode", false, 1},
    {"VgKvCrvTrimExtCamType", false, 0},
    {"VgKvCircleCamDia", true, 10.0},
    {"VgKvOffsetCamDist", true, 5.0},
    {"VgKvMoveCamDist", true, 5.0},
    {"VgKvMoveCamKeepOriCrvs", false, 1},
    {"VgKvMoveCamOpt", false, 0},
};

// The tests load the plug-in themselves, since the registry, the language and the message files
// have to be prepared before the load.
class CurveFrameTest : public CurveGeomTest {
 protected:
  std::string Stored(const char* name) { return test_registry::Stored(HKEY_CURRENT_USER, kSection, name); }
  void WriteMessageFile(const std::string& file, const std::string& text) {
    // Binary mode writes the line ends exactly as given. The stream is a temporary, so the file is
    // closed at the end of the statement and ready for the plug-in.
    std::ofstream(installDir / "Vemra" / file, std::ios::binary) << text;
  }
  // The text of the closed-loop message box of a check run on a closed square.
  std::string ClosedMessage() {
    // The plug-in must already be loaded. The square is a closed loop, which is what makes the
    // check command show its message box.
    const IdList square = Square(0, 0, 10, 10);
    StartCommand("KvCheckCurve");
    Var<int>("VgKvCheckCrvMode") = 1;
    PickIdsInto(1, square);
    Apply();
    const std::vector<std::string> boxes = MessageBoxes();
    // Without a box an empty text is returned, so the caller's comparison fails readably; back()
    // on an empty list would be undefined.
    return boxes.empty() ? "" : boxes.back();
  }
};

TEST_F(CurveFrameTest, RegistersItsNamesAndForgetsEveryOneAtUnload) {
  LoadPlugin(kPlugin);
  const std::vector<std::string> functions = ostrel::RegisteredFunctions();
  // Going through a set ignores the order of registration, but it also hides a name registered
  // twice.
  EXPECT_EQ(kFunctions, std::set<std::string>(functions.begin(), functions.end()));
  const std::vector<std::string> callbacks = ostrel::RegisteredCallbacks();
  EXPECT_EQ(kCallbacks, std::set<std::string>(callbacks.begin(), callbacks.end()));
  const std::vector<std::string> variables = ostrel::RegisteredVariables();
  std::set<std::string> expected;
  for (const VariableDefault& v : kVariables) expected.insert(v.name);
  // This variable holds text and is therefore absent from the numeric table.
  expected.insert("VgKv2DTo3DAddPlanLayer");
  EXPECT_EQ(expected, std::set<std::string>(variables.begin(), variables.end()));

  UnloadPlugin(kPlugin);
  EXPECT_TRUE(ostrel::RegisteredFunctions().empty());
  EXPECT_TRUE(ostrel::RegisteredCallbacks().empty());
  EXPECT_TRUE(ostrel::RegisteredVariables().empty());

  LoadPlugin(kPlugin);
  // Here the plain list is counted, so names left over from the first load or registered twice
  // would make it longer than the set.
  EXPECT_EQ(kFunctions.size(), ostrel::RegisteredFunctions().size()) << "a reload registers everything again";
}

TEST_F(CurveFrameTest, VariablesHoldTheirDefaults) {
  LoadPlugin(kPlugin);
  for (const VariableDefault& v : kVariables) {
    // The type has to match the variable, because reading a double's memory as an int would give a
    // meaningless number.
    if (v.isDouble)
      EXPECT_EQ(v.value, Var<double>(v.name)) << v.name;
    else
      EXPECT_EQ(static_cast<int>(v.value), Var<int>(v.name)) << v.name;
  }
  const char* layer = static_cast<const char*>(ostrel::VariableAddress("VgKv2DTo3DAddPlanLayer"));
  ASSERT_NE(nullptr, layer);
  EXPECT_STREQ("도면1", layer);
}

// Where "2DTo3DLayType" stands before the load, and what the variable reads afterwards.
struct LayTypeCase {
  const char* what;
  bool userKey;       // the current user's section exists
  int userValue;      // -1: no value there; -2: a text "7" instead of a DWORD
  int machineValue;   // -1: none
  int loaded;
};

// The presence of the user's section decides where to look. Once it exists the machine's value is
// ignored, and a missing or non-numeric user value gives 0: with only "Other" stored for the user
// and 5 for the machine, 0 is loaded.
TEST_F(CurveFrameTest, LayerTypeComesFromTheUserThenTheMachine) {
  const LayTypeCase cases[] = {
      {"empty registry", false, -1, -1, 0},
      {"only the machine has it", false, -1, 5, 5},
      {"the user's key wins even without the value", true, -1, 5, 0},
      {"a text is no number", true, -2, 5, 0},
      {"the user's value", true, 3, 5, 3},
  };
  for (const LayTypeCase& c : cases) {
    SCOPED_TRACE(c.what);
    ostrel::ResetSession(installDir.string());
    // The previous round's unload stored a 4 for the user. Left in place, it would give the next
    // case a user section and hide the machine's 5.
    std::filesystem::remove_all(registryDir);
    std::filesystem::create_directories(registryDir);
    // An unrelated value makes the section exist without the one being looked for.
    if (c.userKey) test_registry::PutDword(HKEY_CURRENT_USER, kSection, "Other", 1);
    if (c.userValue >= 0) test_registry::PutDword(HKEY_CURRENT_USER, kSection, "2DTo3DLayType", c.userValue);
    // The three possible outcomes stay distinct: 7 would mean the text was converted, 5 that the
    // machine was asked, and the expected 0 that neither happened.
    if (c.userValue == -2) test_registry::PutText(HKEY_CURRENT_USER, kSection, "2DTo3DLayType", "7");
    if (c.machineValue >= 0)
      test_registry::PutDword(HKEY_LOCAL_MACHINE, kSection, "2DTo3DLayType", c.machineValue);
    LoadPlugin(kPlugin);
    EXPECT_EQ(c.loaded, Var<int>("VgKv2DTo3DLayType"));
    // No case loads a 4, so finding it in the registry afterwards proves that the unload wrote it.
    // It goes to the current user even when the loaded value came from the machine.
    Var<int>("VgKv2DTo3DLayType") = 4;
    UnloadPlugin(kPlugin);
    EXPECT_EQ("dword:4", Stored("2DTo3DLayType")) << "the unload keeps the value for the next run";
  }
}

TEST_F(CurveFrameTest, MessageFileOfTheHostLanguage) {
  // Texts are keyed by a number and a language letter. Message 11 reads the same in all languages,
  // so message 37 alone shows which file and letter were used.
  WriteMessageFile("Vemra.msg", "MSG 37\nE \"closed, English\"\nK \"closed, Korean\"\nMSG 11\nE \"note\"\nK \"note\"\n");
  WriteMessageFile("Vemra_zh_CN.msg", "MSG 37\nC \"closed, Chinese\"\nE \"closed, fallback\"\nMSG 11\nC \"note\"\n");
  const struct {
    const char* language;
    // "Chinese-simplified" takes the C text from the zh_CN file although an E text is there too.
    // Plain "Chinese" does not select that file and ends up with the English text of Vemra.msg.
    const char* text;
  } cases[] = {{"English", "closed, English"},
               {"Korean", "closed, Korean"},
               {"Chinese-simplified", "closed, Chinese"},
               {"Chinese", "closed, English"}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.language);
    // The session is restarted with the new language before the plug-in is loaded, so every round
    // begins with a fresh load in that language.
    ostrel::ResetSession(installDir.string(), c.language);
    LoadPlugin(kPlugin);
    EXPECT_EQ(std::string("[Vemra] ") + c.text + " | note (kind 2, option 1) -> 1", ClosedMessage());
  }
}

TEST_F(CurveFrameTest, WithoutAMessageFileNumbersStandForTheTexts) {
  // The file is removed before the load. The box must still appear, with the message numbers 37
  // and 11 in place of the texts.
  std::filesystem::remove(installDir / "Vemra" / "Vemra.msg");
  LoadPlugin(kPlugin);
  EXPECT_EQ("[Vemra] Unknown(37) | Unknown(11) (kind 2, option 1) -> 1", ClosedMessage());
}

}  // namespace
