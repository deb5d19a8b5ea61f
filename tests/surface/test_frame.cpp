// The surface plug-in loaded into the host: its names in order, the variables' defaults, the
// message file by language, nothing left after unload, and "KeepColor" in the section
// "Surface".
#include <dlfcn.h>

#include <algorithm>
#include <cstdint>
#include <set>

#include "MessageTable.h"
#include "RegistryValues.h"
#include "SurfGlobals.h"
#include "surface_support.h"

namespace {

// Written without the closing backslash that GetSettingKeyPath puts at the end of the same path.
const char kKey[] = "SOFTWARE\\VEMRA\\Surface";
const char kPlugin[] = "KV_SurfUtil";

const std::set<std::string> kFunctions = {
    "KvHoleFilling", "KvHoleFillingInitAft", "KvHoleFilling2", "KvHoleFilling2InitAft",
    "KvSmartSfTrim", "KvSmartSfTrimEO", "KvSmartSfTrimInitAft", "KvSurfaceCopy",
    "KvSurfaceCopyInitAft", "KvCheckSurface", "KvCheckSurfaceInitAft", "KvFillingHole",
    "KvFillingHoleInitAft"};
const std::set<std::string> kCallbacks = {"KvSmartSfTrimCb", "KvSurfaceCopyCb", "KvFillingHoleCb"};

// Narrows the host's names to the expected ones, so names from elsewhere do not disturb the
// comparison. A name that is not registered is absent from the result, which then differs from the
// full set.
std::set<std::string> Registered(const std::vector<std::string>& all, const std::set<std::string>& ours) {
  std::set<std::string> out;
  for (const auto& n : all)
    if (ours.count(n)) out.insert(n);
  return out;
}

using SurfaceFrame = SurfaceTest;

TEST_F(SurfaceFrame, RegistersItsNamesWithTheirDefaults) {
  EXPECT_EQ(Registered(ostrel::RegisteredFunctions(), kFunctions), kFunctions);
  EXPECT_EQ(Registered(ostrel::RegisteredCallbacks(), kCallbacks), kCallbacks);
  const std::vector<std::pair<const char*, int>> defaults = {
      {"VgSmartSfTrimType", 0}, {"VgSmartSfTrimCheck", 1}, {"VgKvSrfCopyColor", 0},
      {"VgKvCheckSrfAction", 0}, {"VgKvFillingHoleType", 0}};
  for (const auto& [name, value] : defaults) EXPECT_EQ(Var<int32_t>(name), value) << name;
  // The empty members answer 0 without a form.
  for (const char* name : {"KvHoleFillingInitAft", "KvSmartSfTrimEO", "KvCheckSurfaceInitAft"}) {
    // Starts at -1, so the 0 checked below must have come from the function.
    int result = -1;
    EXPECT_EQ(ostrel::CallFunction(name, 0, &result), 0) << name;
    EXPECT_EQ(result, 0) << name;
  }
}

TEST_F(SurfaceFrame, ExportsItsEntriesAndItsSixCommandsOnly) {
  const std::string path = std::string(OSTREL_INSTALL_DIR) + "/KV_SurfUtil.so";
  // RTLD_NOLOAD yields a handle only if the library is already in memory, so this looks at the
  // copy the fixture loaded and fails rather than loading one itself.
  void* lib = dlopen(path.c_str(), RTLD_NOW | RTLD_NOLOAD);
  ASSERT_NE(lib, nullptr);
  for (const char* name : {"KV_SurfUtilInit", "KV_SurfUtilExit", "KvHoleFilling", "KvHoleFilling2", "KvSmartSfTrim",
                           "KvSurfaceCopy", "KvCheckSurface", "KvFillingHole"})
    EXPECT_NE(dlsym(lib, name), nullptr) << name;
  // Callbacks, form members and helpers stay internal: the host gets the first two through
  // registration, not by symbol lookup.
  for (const char* name : {"KvSurfaceCopyCb", "KvSmartSfTrimInitAft", "TrimFacesToCurves", "ColorEntity"})
    EXPECT_EQ(dlsym(lib, name), nullptr) << name;
  // Gives back the reference dlopen took; otherwise the library could stay mapped after the
  // plug-in is unloaded.
  dlclose(lib);
}

TEST_F(SurfaceFrame, UnloadLeavesNothingAndReloadStartsFromTheDefaults) {
  // Moved away from its default of 1, so the 1 read after the reload cannot be a leftover.
  Var<int32_t>("VgSmartSfTrimCheck") = 0;
  UnloadPlugin(kPlugin);
  for (const auto& n : ostrel::RegisteredFunctions()) EXPECT_FALSE(kFunctions.count(n)) << n;
  for (const auto& n : ostrel::RegisteredCallbacks()) EXPECT_FALSE(kCallbacks.count(n)) << n;
  for (const auto& n : ostrel::RegisteredVariables()) EXPECT_EQ(n.find("SmartSfTrim"), std::string::npos) << n;
  LoadPlugin(kPlugin);
  EXPECT_EQ(Var<int32_t>("VgSmartSfTrimCheck"), 1);
}

TEST_F(SurfaceFrame, LoadsTheMessageFileOfTheHostLanguage) {
  struct Case {
    const char* language;
    const char* copyName;
  };
  for (const Case& c : {Case{"Chinese-simplified", "曲面复制"}, Case{"Korean", "면복사"}, Case{"English", "SurfaceCopy"}}) {
    // The language changes while the plug-in is out, so the load that follows already meets the
    // new one.
    UnloadPlugin(kPlugin);
    ostrel::SetLanguage(c.language);
    LoadPlugin(kPlugin);
    const int face = Box({0, 0, 0}, {10, 10, 10}) ? PickAt({5, 5, 10}, VX_CLASS_FACE) : 0;
    StartCommand("KvSurfaceCopy");
    PickIdsInto(1, {face});
    EXPECT_EQ(Apply(), 0);
    EndCommand();
    // The history name is the translated word plus a number, such as "SurfaceCopy1" for English.
    EXPECT_TRUE(OpNamed(NewestOp(), std::string(c.copyName) + "1")) << c.language;
    // Every round builds the same box in the same place; emptying the model leaves the next pick
    // just one top face to find.
    ostrel::ResetModel();
  }
}

// The field callbacks pass the form's events on to the host.
TEST_F(SurfaceFrame, FieldCallbacksSendTheFormsEvents) {
  struct Case {
    const char* command;
    int field;
    int trimType;
    const char* sent;
  };
  // The trim type matters for field 2 of KvSmartSfTrim: type 0 must log "@@3", type 1 a focus line
  // for field 1. Field 3 is tested with a face already picked.
  const Case cases[] = {
      {"KvFillingHole", 2, 0, "[vxSendEvtOpt,-3,0,1,2]"},
      {"KvSmartSfTrim", 2, 0, "@@3"},
      {"KvSmartSfTrim", 2, 1, "focus: KvSmartSfTrim 1"},
      {"KvSmartSfTrim", 3, 0, "[vxSendEvtOpt,-3,0,1,2]"},
  };
  const int box = Box({0, 0, 0}, {10, 10, 10});
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.command) + " " + std::to_string(c.field));
    // Set before the command starts, so the form opens with the case's trim type.
    Var<int32_t>("VgSmartSfTrimType") = c.trimType;
    StartCommand(c.command);
    if (c.field == 3) PickInto(3, {5, 5, 10}, VX_CLASS_FACE);
    // Drops what starting and picking have logged, so a match below can only come from the
    // callback.
    ostrel::ClearLog();
    EXPECT_EQ(Callback(c.field), 0);
    EXPECT_TRUE(LogHas(c.sent));
    EndCommand();
  }
  EXPECT_NE(box, 0);
}

// "KeepColor" is read from the local machine when the user has no key, written to the user.
TEST_F(SurfaceFrame, KeepColorIsReadWhereItIsAndWrittenForTheUser) {
  EXPECT_EQ(GetSettingKeyPath(), "SOFTWARE\\VEMRA\\Surface\\");
  // Only the local machine holds the value at first, so the 1 seen after the start must come from
  // there.
  test_registry::PutDword(HKEY_LOCAL_MACHINE, kKey, "KeepColor", 1);
  StartCommand("KvSurfaceCopy");
  EXPECT_EQ(Var<int32_t>("VgKvSrfCopyColor"), 1);
  EXPECT_EQ(ostrel::FormSelected("KvSurfaceCopy", 2), 2) << "a saved 1 selects item 2";
  // Items count from 1 and values from 0, so item 1 means value 0. The callback then stores it
  // under the user's key, while the machine's value stays 1.
  Select(2, 1);
  EXPECT_EQ(Callback(2), 0);
  EndCommand();
  EXPECT_EQ(test_registry::Stored(HKEY_CURRENT_USER, kKey, "KeepColor"), "dword:0");
  EXPECT_EQ(test_registry::Stored(HKEY_LOCAL_MACHINE, kKey, "KeepColor"), "dword:1");
}

TEST_F(SurfaceFrame, KeepColorOfAnotherTypeCountsAsMissing) {
  // The text "1" stands where a number is expected. If it were converted, the variable would
  // become 1 and item 2 would be selected; instead 0 and item 1 remain.
  test_registry::PutText(HKEY_CURRENT_USER, kKey, "KeepColor", "1");
  Var<int32_t>("VgKvSrfCopyColor") = 0;
  StartCommand("KvSurfaceCopy");
  EXPECT_EQ(Var<int32_t>("VgKvSrfCopyColor"), 0);
  EXPECT_EQ(ostrel::FormSelected("KvSurfaceCopy", 2), 1);
  EndCommand();
}

}  // namespace
