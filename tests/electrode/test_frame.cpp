// The electrode plug-in loaded into the host: what it registers, the settings it leaves in a
// user's registry, and the form values it keeps from one run of the host to the next.
#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <cstdint>
#include <fstream>
#include <map>
#include <set>
#include <string>

#include "HostFixture.h"
#include "RegistryValues.h"
#include "platform/registry.h"
#include "win32.h"

namespace {

const char kSection[] = "SOFTWARE\\VEMRA\\Elec";
const char kPlugin[] = "KV_ElecUtil";

std::string Lower(std::string s) {
  for (char& c : s) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return s;
}

bool Contains(const std::vector<std::string>& names, const std::string& name) {
  return std::find(names.begin(), names.end(), name) != names.end();
}

class ElecFrameTest : public HostFixture {
 protected:
  void PutText(HKEY root, const char* name, const std::string& text) {
    test_registry::PutText(root, kSection, name, text);
  }
  void PutDword(HKEY root, const char* name, DWORD value) {
    test_registry::PutDword(root, kSection, name, value);
  }

  // The value below the current user as text: a DWORD as "dword:<decimal>", a text as it is;
  // "" when it is not there.
  std::string Stored(const char* name) {
    HKEY k = nullptr;
    if (RegOpenKeyExA(HKEY_CURRENT_USER, kSection, 0, KEY_READ, &k) != ERROR_SUCCESS) return "";
    DWORD type = 0;
    char data[512] = {};
    DWORD size = sizeof data;
    const LSTATUS rc =
        RegQueryValueExA(k, name, nullptr, &type, reinterpret_cast<BYTE*>(data), &size);
    RegCloseKey(k);
    if (rc != ERROR_SUCCESS) return "";
    if (type == REG_DWORD) return "dword:" + std::to_string(*reinterpret_cast<int32_t*>(data));
    return data;
  }

  // Every value name of the current user's "Elec" section, read from the store file itself.
  std::set<std::string> StoredNames() {
    std::set<std::string> names;
    std::ifstream in(platform::RegistryFile(HKEY_CURRENT_USER));
    const std::string header = Lower(std::string("[HKEY_CURRENT_USER\\") + kSection + "]");
    bool inSection = false;
    for (std::string line; std::getline(in, line);) {
      if (!line.empty() && line.back() == '\r') line.pop_back();
      if (!line.empty() && line[0] == '[') {
        inSection = Lower(line) == header;
      } else if (inSection && !line.empty() && line[0] == '"') {
        names.insert(line.substr(1, line.find('"', 1) - 1));
      }
    }
    return names;
  }

  void LoadAndUnload() {
    LoadPlugin(kPlugin);
    UnloadPlugin(kPlugin);
  }
};

TEST_F(ElecFrameTest, RegistersEmptyTargetsAndEveryFormVariableWithItsDefault) {
  LoadPlugin(kPlugin);
  const auto functions = ostrel::RegisteredFunctions();
  for (const char* name : {"KvElecSheet", "KvElecSheetEO", "KvElecSetupInitAft", "KvElecUtil",
                           "KvElecModelUtil", "KvAutoModelingInitAft", "KvPreviewTool",
                           "KvElecSimul", "KvElecSimulTerm", "KvElecBox2Term", "KvElecReposEO",
                           "KvMoveElecEdit", "KvEDMSimul", "KvExtBooleanInitAft"})
    EXPECT_TRUE(Contains(functions, name)) << name;
  EXPECT_TRUE(Contains(ostrel::RegisteredCallbacks(), "KvElecSheetCb"));

  // The empty targets answer 0 when the host runs them.
  for (const char* name : {"KvElecSheet", "KvElecSimulTerm", "KvExtBooleanInitAft"}) {
    int result = -1;
    EXPECT_EQ(ostrel::CallFunction(name, 0, &result), 0) << name;
    EXPECT_EQ(result, 0) << name;
  }

  // A few of each kind, across the table; the registry-backed ones hold their presets here.
  EXPECT_EQ(Var<int32_t>("VgKvElecSetupCheck"), 0);
  EXPECT_EQ(Var<int32_t>("VgKvPlacementCheck"), 1);
  EXPECT_EQ(Var<double>("VgKvPlacementOffset"), 15.0);
  EXPECT_EQ(Var<double>("VfKvModelingOffset"), 0.5);
  EXPECT_EQ(Var<int32_t>("VgKvAddElecRoughGapIdx"), 4);
  EXPECT_EQ(Var<int32_t>("VgKvElecSheetMode"), 1);
  EXPECT_EQ(Var<int32_t>("VgElecBoxModeIdx"), 2);
  EXPECT_EQ(Var<int32_t>("VgKvElecBoxPtXYIdx"), 4);
  EXPECT_EQ(Var<double>("VgKvBoxXYGap1"), 5.0);
  EXPECT_EQ(Var<double>("VgKvMoveUtilMoveVal"), 100.0);
  EXPECT_EQ(Var<double>("VfKvBoolOffset"), 0.5);
  EXPECT_EQ(Var<double>("VgElecReposFontSize"), 10.0);
  EXPECT_EQ(Var<int32_t>("VgKvEMTransCheck"), 1);
  EXPECT_EQ(Var<double>("VgKvExtBoolT"), 5.0);
  EXPECT_EQ(Var<int32_t>("VgKvExtBoolType"), 2);
}

TEST_F(ElecFrameTest, ExitUnregistersEverythingAndReloadRegistersItAgain) {
  LoadPlugin(kPlugin);
  const auto functions = ostrel::RegisteredFunctions();
  const auto callbacks = ostrel::RegisteredCallbacks();
  const auto variables = ostrel::RegisteredVariables();
  ASSERT_FALSE(variables.empty());
  Var<int32_t>("VgKvBoolDir") = 2;  // not kept: the next load gives it its default again

  UnloadPlugin(kPlugin);
  EXPECT_TRUE(ostrel::RegisteredFunctions().empty());
  EXPECT_TRUE(ostrel::RegisteredCallbacks().empty());
  EXPECT_TRUE(ostrel::RegisteredVariables().empty());

  LoadPlugin(kPlugin);
  EXPECT_EQ(ostrel::RegisteredFunctions(), functions);
  EXPECT_EQ(ostrel::RegisteredCallbacks(), callbacks);
  EXPECT_EQ(ostrel::RegisteredVariables(), variables);
  EXPECT_EQ(Var<int32_t>("VgKvBoolDir"), 0);
}

TEST_F(ElecFrameTest, FreshAccountGetsExactlyTheFrameAndKeptValues) {
  LoadAndUnload();
  const std::map<std::string, std::string> expected = {
      // Made sure of at load.
      {"CaptureWidth", "1280"}, {"CaptureHeight", "1024"}, {"RefDepth", "15"},
      {"ElecSheetMode", "dword:1"}, {"ElecBoxIntIdx", "dword:2"}, {"ElecBoxIntCheck", "dword:1"},
      {"BooleanTest", "dword:0"},
      // Kept form values (the two box values belong to both).
      {"ModelingOptCheck", "dword:0"}, {"ModelingTransCheck", "dword:0"},
      {"ModelingType", "dword:0"}, {"ModelingOffset", "0.5"}, {"ToolHolderIdx", "dword:0"},
      {"BoxLayerIdx", "dword:0"}, {"BoxModeIdx", "dword:2"}, {"BoxXYGap1", "5"},
      {"BoxHeight1", "5"}, {"BoxPosIdx", "dword:0"}, {"BoxMatIdx", "dword:0"},
      {"BoxPtXYIdx", "dword:4"}, {"BoxPtZIdx", "dword:1"}, {"BoxIntIdx", "dword:2"},
      {"BoxRefPosIdx", "dword:2"}, {"BoxRefActIdx", "dword:0"}, {"BoxStep", "dword:0"},
      {"BoxDir", "dword:1"}, {"EMType", "dword:0"}, {"EMEntType", "dword:0"},
      {"EMAutoDir", "dword:0"}, {"EMBlockDir", "dword:0"}, {"EMBoolCheck", "dword:0"},
      {"EMTransCheck", "dword:1"}, {"ReposRowAlignType", "dword:0"},
      {"ReposOrderIdx", "dword:0"}, {"ReposGapIdx", "dword:0"}, {"ReposRotXCheck", "dword:1"},
      {"ReposRotYCheck", "dword:1"}, {"ReposLineCheck", "dword:0"},
      {"ReposHideCheck", "dword:1"}, {"ReposNameIdx", "dword:0"}, {"ReposFontSize", "10"},
      {"AddElecName", "E01"}, {"AddElecPtIdx", "dword:1"}, {"AddElecRoughGapIdx", "dword:4"},
      {"AddElecFinishGapIdx", "dword:2"}, {"AddElecMatIdx", "dword:0"},
      {"AddElecPosIntIdx", "dword:2"}, {"AddElecDirIdx", "dword:1"},
      {"AddElecNameCheck", "dword:1"}, {"AddElecHideCheck", "dword:0"},
      {"AddElecJigCheck", "0"},
  };
  std::set<std::string> expectedNames;
  for (const auto& [name, value] : expected) {
    expectedNames.insert(name);
    EXPECT_EQ(Stored(name.c_str()), value) << name;
  }
  EXPECT_EQ(StoredNames(), expectedNames);
}

TEST_F(ElecFrameTest, LocalMachineServesOnlyUntilTheUserKeyExists) {
  PutText(HKEY_LOCAL_MACHINE, "CaptureWidth", "800");
  PutText(HKEY_LOCAL_MACHINE, "BoxXYGap1", "7.5");
  PutDword(HKEY_LOCAL_MACHINE, "MoveElecType", 1);

  // The first setting of the load comes from the machine and is copied to the user; that
  // write makes the user's key, and from then on the machine's values are not looked at.
  LoadPlugin(kPlugin);
  EXPECT_EQ(Stored("CaptureWidth"), "800");
  EXPECT_EQ(Var<double>("VgKvBoxXYGap1"), 5.0);
  EXPECT_EQ(Stored("BoxXYGap1"), "5");
  EXPECT_EQ(Var<int32_t>("VgKvMoveElecType"), 0);
}

TEST_F(ElecFrameTest, MoveChoicesAreReadButNeverWrittenBack) {
  PutDword(HKEY_CURRENT_USER, "MoveElecType", 1);
  PutDword(HKEY_CURRENT_USER, "MoveElecPtIdx", 2);
  LoadPlugin(kPlugin);
  EXPECT_EQ(Var<int32_t>("VgKvMoveElecType"), 1);
  EXPECT_EQ(Var<int32_t>("VgKvMoveElecPtIdx"), 2);
  EXPECT_EQ(Var<int32_t>("VgKvMoveElecLayerIdx"), 0);
  Var<int32_t>("VgKvMoveElecType") = 0;
  UnloadPlugin(kPlugin);
  EXPECT_EQ(Stored("MoveElecType"), "dword:1");
  EXPECT_EQ(Stored("MoveElecLayerIdx"), "");
}

TEST_F(ElecFrameTest, KeptValuesComeBackAtNextLoad) {
  LoadPlugin(kPlugin);
  Var<double>("VgKvBoxXYGap1") = 5.123456789;
  Var<int32_t>("VgKvElecBoxDir") = 4;
  Var<int32_t>("VgKvAddElecJigCheck") = 1;
  Var<double>("VgElecReposFontSize") = 12.5;
  Var<int32_t>("VgKvBoolDir") = 2;  // not kept
  UnloadPlugin(kPlugin);
  EXPECT_EQ(Stored("BoxXYGap1"), "5.12346");
  EXPECT_EQ(Stored("BoxDir"), "dword:4");
  EXPECT_EQ(Stored("AddElecJigCheck"), "1");

  LoadPlugin(kPlugin);
  EXPECT_EQ(Var<double>("VgKvBoxXYGap1"), 5.12346);
  EXPECT_EQ(Var<int32_t>("VgKvElecBoxDir"), 4);
  EXPECT_EQ(Var<int32_t>("VgKvAddElecJigCheck"), 1);
  EXPECT_EQ(Var<double>("VgElecReposFontSize"), 12.5);
  EXPECT_EQ(Var<int32_t>("VgKvBoolDir"), 0);
}

struct JigCheckCase {
  const char* stored;
  int loaded;
};
void PrintTo(const JigCheckCase& c, std::ostream* os) { *os << c.stored; }


class ElecJigCheckTest : public ElecFrameTest,
                         public ::testing::WithParamInterface<JigCheckCase> {};

TEST_P(ElecJigCheckTest, StoredAsTextAndTruncatedAtLoad) {
  PutText(HKEY_CURRENT_USER, "AddElecJigCheck", GetParam().stored);
  LoadPlugin(kPlugin);
  EXPECT_EQ(Var<int32_t>("VgKvAddElecJigCheck"), GetParam().loaded) << GetParam().stored;
}

INSTANTIATE_TEST_SUITE_P(Texts, ElecJigCheckTest,
                         ::testing::Values(JigCheckCase{"1", 1}, JigCheckCase{"1.9", 1},
                                           JigCheckCase{"-2.7", -2}, JigCheckCase{"yes", 0},
                                           JigCheckCase{"1e30", 0}, JigCheckCase{"nan", 0}));

TEST_F(ElecFrameTest, AddElecNameStartsAgainAtEveryLoad) {
  PutText(HKEY_CURRENT_USER, "AddElecName", "E07");
  LoadPlugin(kPlugin);
  EXPECT_EQ(Stored("AddElecName"), "E01");
}

TEST_F(ElecFrameTest, BoxIntervalFollowsKeptValueOnceItExists) {
  PutDword(HKEY_CURRENT_USER, "ElecBoxIntIdx", 5);
  LoadPlugin(kPlugin);
  EXPECT_EQ(Var<int32_t>("VgKvElecBoxIntIdx"), 5);
  UnloadPlugin(kPlugin);
  EXPECT_EQ(Stored("BoxIntIdx"), "dword:5");

  PutDword(HKEY_CURRENT_USER, "BoxIntIdx", 3);
  LoadPlugin(kPlugin);
  EXPECT_EQ(Var<int32_t>("VgKvElecBoxIntIdx"), 3);
}

TEST_F(ElecFrameTest, UnreadableSettingsLeaveDefaults) {
  PutText(HKEY_CURRENT_USER, "ElecSheetMode", "0");          // text where a number belongs
  PutText(HKEY_CURRENT_USER, "BoxPtXYIdx", "123456789");     // an integer kept as text
  PutDword(HKEY_CURRENT_USER, "BoxHeight1", 9);               // a number where text belongs
  PutText(HKEY_CURRENT_USER, "BoxMatIdx", std::string(300, '9'));
  LoadPlugin(kPlugin);
  EXPECT_EQ(Var<int32_t>("VgKvElecSheetMode"), 1);
  EXPECT_EQ(Var<int32_t>("VgKvElecBoxPtXYIdx"), 4);
  EXPECT_EQ(Var<double>("VgKvBoxHeight1"), 5.0);
  EXPECT_EQ(Var<int32_t>("VgKvElecBoxMatIdx"), 0);
}

TEST_F(ElecFrameTest, LoadsWithoutMessageFile) {
  std::filesystem::remove(installDir / "Vemra" / "Vemra.msg");
  LoadPlugin(kPlugin);
  EXPECT_FALSE(ostrel::RegisteredVariables().empty());
}

TEST_F(ElecFrameTest, LoadsWithDamagedRegistryStore) {
  std::ofstream(platform::RegistryFile(HKEY_CURRENT_USER)) << "not a registry\n\x01\x02\n";
  LoadPlugin(kPlugin);
  EXPECT_EQ(Var<int32_t>("VgKvElecBoxPtXYIdx"), 4);
  UnloadPlugin(kPlugin);
  EXPECT_EQ(Stored("BoxPtXYIdx"), "dword:4");
}

}  // namespace
