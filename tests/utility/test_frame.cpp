// The utility plug-in loaded into the host: its names and defaults, the four carving values
// taken from the settings without writing any, the message file by language, and nothing
// left after unload.
#include <algorithm>
#include <cstdint>
#include <set>

#include "utility_support.h"
#include "win32.h"

namespace {

const std::set<std::string> kFunctions = {
    "KvChangeStPt", "KvChangeStPtInitAft", "KvCapture", "KvExeSnipTool", "KvOpen", "KvOpenSC",
    "KvTextCarve", "KvTextCarveEO", "KvTextCarveInitAft", "KvTextCarveTerm",
    "KvElecManual", "KvBasicManual", "KvModelingManual"};
const std::set<std::string> kVariables = {"VgKvCarveTxtSize", "VgKvCarveDepth", "VgKvCarveAng",
                                          "VgKvCarvePosIdx", "VgKvCarveAngIdx", "VgKvCarveNameIdx"};

std::set<std::string> Mine(const std::vector<std::string>& all, const std::set<std::string>& known) {
  std::set<std::string> out;
  for (const auto& n : all)
    if (known.count(n) || n.rfind("KvTextCarve", 0) == 0 || n.rfind("VgKvCarve", 0) == 0) out.insert(n);
  return out;
}

using UtilityFrameTest = UtilityTest;

TEST_F(UtilityFrameTest, RegistersItsNamesWithTheirDefaultsAndWritesNoSetting) {
  EXPECT_EQ(kFunctions, Mine(ostrel::RegisteredFunctions(), kFunctions));
  EXPECT_EQ(std::set<std::string>{"KvTextCarveCb"}, Mine(ostrel::RegisteredCallbacks(), {}));
  EXPECT_EQ(kVariables, Mine(ostrel::RegisteredVariables(), kVariables));
  EXPECT_EQ(10.0, Var<double>("VgKvCarveTxtSize"));
  EXPECT_EQ(1.0, Var<double>("VgKvCarveDepth"));
  EXPECT_EQ(0.0, Var<double>("VgKvCarveAng"));
  EXPECT_EQ(0, Var<int32_t>("VgKvCarvePosIdx"));
  EXPECT_EQ(0, Var<int32_t>("VgKvCarveAngIdx"));
  EXPECT_EQ(1, Var<int32_t>("VgKvCarveNameIdx"));
  HKEY k = nullptr;
  EXPECT_NE(ERROR_SUCCESS, RegOpenKeyExA(HKEY_CURRENT_USER, kCarveKey, 0, KEY_READ, &k));
}

TEST_F(UtilityFrameTest, TakesTheKeptValuesAtLoadFromEitherRoot) {
  UnloadPlugin("KV_Utility");
  // The depth kept for the machine only, the rest for the user; a height that is no number
  // reads as atof reads it.
  test_registry::PutText(HKEY_LOCAL_MACHINE, kCarveKey, "CarveDepth", "2.5");
  test_registry::PutText(HKEY_CURRENT_USER, kCarveKey, "CarveTxtSize", "7.5mm");
  test_registry::PutDword(HKEY_CURRENT_USER, kCarveKey, "PosIdx", 1);
  test_registry::PutDword(HKEY_CURRENT_USER, kCarveKey, "AngIdx", 3);
  LoadPlugin("KV_Utility");
  EXPECT_EQ(7.5, Var<double>("VgKvCarveTxtSize"));
  EXPECT_EQ(1, Var<int32_t>("VgKvCarvePosIdx"));
  EXPECT_EQ(3, Var<int32_t>("VgKvCarveAngIdx"));
  EXPECT_EQ(1, Var<int32_t>("VgKvCarveNameIdx"));
  // The user's key exists, so the machine's depth is not looked up: the default stays.
  EXPECT_EQ(1.0, Var<double>("VgKvCarveDepth"));
}

TEST_F(UtilityFrameTest, ReadsTheMachineDepthWhenTheUserHasNoKey) {
  UnloadPlugin("KV_Utility");
  test_registry::PutText(HKEY_LOCAL_MACHINE, kCarveKey, "CarveDepth", "2.5");
  LoadPlugin("KV_Utility");
  EXPECT_EQ(2.5, Var<double>("VgKvCarveDepth"));
  EXPECT_EQ("", Stored("CarveDepth"));
}

TEST_F(UtilityFrameTest, LoadsTheMessageFileOfTheHostLanguage) {
  const std::string english = GetMissingManualText();
  UnloadPlugin("KV_Utility");
  ostrel::SetLanguage("Chinese-simplified");
  LoadPlugin("KV_Utility");
  EXPECT_NE(english, GetMissingManualText());
  EXPECT_EQ("未找到帮助文档。", GetMissingManualText());
}

TEST_F(UtilityFrameTest, UnloadLeavesNoNameRegistered) {
  UnloadPlugin("KV_Utility");
  EXPECT_TRUE(Mine(ostrel::RegisteredFunctions(), kFunctions).empty());
  EXPECT_TRUE(Mine(ostrel::RegisteredCallbacks(), {}).empty());
  EXPECT_TRUE(Mine(ostrel::RegisteredVariables(), kVariables).empty());
  LoadPlugin("KV_Utility");
  EXPECT_EQ(kFunctions, Mine(ostrel::RegisteredFunctions(), kFunctions));
}

}  // namespace
