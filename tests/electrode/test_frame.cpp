// The electrode plug-in loaded into the host: what it registers, the settings it leaves in a
// user's registry, and the form values it keeps from one run of the host to the next.
#include <dlfcn.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <cstdint>
#include <fstream>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "HostFixture.h"
#include "RegistryValues.h"
#include "platform/registry.h"
#include "win32.h"

namespace {

// Path below a registry root, without the root's name. PutText, PutDword and Stored pass it on
// with the root as a separate argument, while StoredNames puts "HKEY_CURRENT_USER\" in front of it
// to build the section header it looks for.
const char kSection[] = "SOFTWARE\\VEMRA\\Elec";
// Serves as the name given to the host for loading and unloading, and, with ".so" added, as the
// file name that the export test looks up in the install folder.
const char kPlugin[] = "KV_ElecUtil";

// The cast to unsigned char is needed because std::tolower is undefined for negative values other
// than EOF, which a plain char can hold for bytes above 127.
std::string Lower(std::string s) {
  for (char& c : s) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return s;
}

bool Contains(const std::vector<std::string>& names, const std::string& name) {
  return std::find(names.begin(), names.end(), name) != names.end();
}

// Ties the registry helpers to the one section these tests use. A test seeds values with PutText
// or PutDword before LoadPlugin, then checks a single value with Stored, or the names and their
// order with StoredNames. The load and the unload each write their own part of the settings, so it
// matters at which of the two steps a test looks.
class ElecFrameTest : public HostFixture {
 protected:
  void PutText(HKEY root, const char* name, const std::string& text) {
    test_registry::PutText(root, kSection, name, text);
  }
  void PutDword(HKEY root, const char* name, DWORD value) {
    test_registry::PutDword(root, kSection, name, value);
  }

  // The value below the current user as text ("dword:<n>", a text, or "" when missing).
  std::string Stored(const char* name) { return test_registry::Stored(HKEY_CURRENT_USER, kSection, name); }

  // Every value name of the current user's "Elec" section in the order the store keeps them
  // (the order of their first writes), read from the store file itself.
  std::vector<std::string> StoredNames() {
    std::vector<std::string> names;
    // If the store file cannot be opened, the first getline fails and the answer is an empty list,
    // so a missing file shows up as missing names and not as an error of its own.
    std::ifstream in(platform::RegistryFile(HKEY_CURRENT_USER));
    // Both sides of the comparison are lowered, so the letter case in which the key was first
    // written does not matter. The closing bracket is part of the header, which keeps a key below
    // this one from matching it.
    const std::string header = Lower(std::string("[HKEY_CURRENT_USER\\") + kSection + "]");
    bool inSection = false;
    for (std::string line; std::getline(in, line);) {
      // A store with CR LF line ends would leave the CR on the line, and the whole-line comparison
      // with the header would then fail.
      if (!line.empty() && line.back() == '\r') line.pop_back();
      if (!line.empty() && line[0] == '[') {
        // Each bracketed line decides anew, so the next section's header ends the collecting, and
        // a second block with the same header would start it again.
        inSection = Lower(line) == header;
      } else if (inSection && !line.empty() && line[0] == '"') {
        // The closing quote's index less one is the length of the name: for a line that starts
        // with "RefDepth" in quotes the closing quote is at index 9, so 8 characters are taken
        // from index 1.
        names.push_back(line.substr(1, line.find('"', 1) - 1));
      }
    }
    return names;
  }

  // For tests that look at everything one run leaves behind: the load writes the settings it makes
  // sure of, and the unload adds the kept form values.
  void LoadAndUnload() {
    LoadPlugin(kPlugin);
    UnloadPlugin(kPlugin);
  }
};

// The plug-in's whole vocabulary by family: command, Init, InitAft, EO and Term functions,
// then field callbacks. A family that is not built yet registers only some of its names, but
// never one that is missing here or one of the other kind.
struct FamilyNames {
  const char* family;
  std::vector<std::string> functions;
  std::vector<std::string> callbacks;
};

// A callback belongs to the family that lists it, whatever its prefix: KvElecTableCb stands under
// KvElecTableFunc and not under KvElecTable, and KvElecBoxSettingCb under KvElecBox2. When a name
// is added to the plug-in it must be added here in the right one of the two lists, or the
// vocabulary test fails.
const FamilyNames kVocabulary[] = {
    {"ElecDimTest", {"ElecDimTest"}, {}},
    {"ElecUtilTest", {"ElecUtilTest"}, {}},
    {"ElecPartList", {"ElecPartList"}, {}},
    {"ElecOrderList", {"ElecOrderList"}, {}},
    {"ElecSetupByLayer", {"ElecSetupByLayer"}, {}},
    {"KvElecSheet", {"KvElecSheet", "KvElecSheetInit", "KvElecSheetInitAft", "KvElecSheetEO"},
     {"KvElecSheetCb", "KvElecSheetCb2", "KvElecSheetCb3", "KvElecSheetStrCb"}},
    {"KvElecSetup", {"KvElecSetup", "KvElecSetupInitAft"}, {"KvElecSetupCb"}},
    {"KvElecUtil", {"KvElecUtil", "KvElecUtilInitAft"}, {}},
    {"KvElecJig", {"KvElecJig", "KvElecJigInit", "KvElecJigEO"}, {"KvElecJigCb"}},
    {"KvElecPlaceSheet", {"KvElecPlaceSheet"}, {}},
    {"KvJigView", {"KvJigView"}, {}},
    {"KvElecView", {"KvElecView"}, {}},
    {"KvJigViewBox", {"KvJigViewBox"}, {}},
    {"KvElecModelUtil", {"KvElecModelUtil", "KvElecModelUtilInitAft"}, {}},
    {"KvElecPlacement", {"KvElecPlacement", "KvElecPlacementEO"}, {"KvElecPlacementCb"}},
    {"KvAutoModeling", {"KvAutoModeling", "KvAutoModelingInitAft", "KvAutoModelingEO"}, {}},
    {"KvElecModeling2", {"KvElecModeling2", "KvElecModeling2InitAft"}, {}},
    {"KvPreviewTool",
     {"KvPreviewTool", "KvPreviewToolEO", "KvPreviewToolInitAft", "KvPreviewToolInit"},
     {"KvPreviewToolCb"}},
    {"KvElecArea", {"KvElecArea", "KvElecAreaInitAft"}, {}},
    {"KvCalElecPt", {"KvCalElecPt", "KvCalElecPtEO", "KvCalElecPtInitAft", "KvCalElecPtTerm"},
     {"KvCalElecPtCb"}},
    {"KvElecSimul", {"KvElecSimul", "KvElecSimulEO", "KvElecSimulTerm", "KvElecSimulInitAft"},
     {"KvElecSimulCb"}},
    {"KvElecTable", {"KvElecTable"}, {}},
    {"KvExportElec", {"KvExportElec"}, {"KvExportElecCb"}},
    {"KvElecTemplate", {"KvElecTemplate"}, {"KvElecTemplateCb"}},
    {"KvAddElecInfo",
     {"KvAddElecInfo", "KvAddElecInfoInitAft", "KvAddElecInfoTerm", "KvAddElecInfoEO"},
     {"KvAddElecInfoCb"}},
    {"KvElecTableFunc", {"KvElecTableFunc"}, {"KvElecTableCb"}},
    {"KvDelElecInfo", {"KvDelElecInfo", "KvDelElecInfoTerm"}, {}},
    {"KvElecSheet2", {"KvElecSheet2", "KvElecSheet2InitAft"}, {"KvElecSheet2Cb"}},
    {"KvElecBox2",
     {"KvElecBox2", "KvElecBox2EO", "KvElecBox2Init", "KvElecBox2InitAft", "KvElecBox2Term"},
     {"KvElecBoxSettingCb", "KvElecBox2Cb", "KvElecBox2OriCb"}},
    {"KvMoveUtil", {"KvMoveUtil", "KvMoveUtilInitAft"}, {"KvMoveUtilCb"}},
    {"KvBoxBoolean", {"KvBoxBoolean", "KvBoxBooleanEO", "KvBoxBooleanInitAft"},
     {"KvBoxBooleanCb"}},
    {"KvElecRepos", {"KvElecRepos", "KvElecReposInitAft", "KvElecReposEO"}, {"KvElecReposCb"}},
    {"KvMoveElec",
     {"KvMoveElec", "KvMoveElecEO", "KvMoveElecInitAft", "KvMoveElecInit", "KvMoveElecTerm"},
     {"KvMoveElecCb"}},
    {"KvMoveElecEdit", {"KvMoveElecEdit", "KvMoveElecEditInitAft", "KvMoveElecEditTerm"},
     {"KvMoveElecEditCb"}},
    {"KvDelAllMoveElec", {"KvDelAllMoveElec"}, {}},
    {"KvDelMoveElec", {"KvDelMoveElec"}, {}},
    {"KvEDMInspect", {"KvEDMInspect", "KvEDMInspectEO", "KvEDMInspectInitAft"},
     {"KvEDMInspectCb", "KvEDMInspectExpCb"}},
    {"KvEDMSimul", {"KvEDMSimul"}, {"KvEDMSimulCb"}},
    {"KvElecModeling", {"KvElecModeling", "KvElecModelingInitAft", "KvElecModelingEO"},
     {"KvElecModelingCb"}},
    {"KvSupportModel", {"KvSupportModel", "KvSupportModelEO", "KvSupportModelInitAft"}, {}},
    {"KvExtBoolean", {"KvExtBoolean", "KvExtBooleanEO", "KvExtBooleanTerm", "KvExtBooleanInitAft"},
     {"KvExtBooleanCb"}},
};

// The command functions that the library exports under their registered names.
const std::set<std::string> kExported = {
    "ElecDimTest", "ElecOrderList", "ElecPartList", "ElecSetupByLayer", "ElecUtilTest",
    "KvAddElecInfo", "KvAutoModeling", "KvBoxBoolean", "KvCalElecPt", "KvDelAllMoveElec",
    "KvDelMoveElec", "KvEDMInspect", "KvEDMSimul", "KvElecArea", "KvElecBox2", "KvElecJig",
    "KvElecModelUtil", "KvElecModeling", "KvElecModeling2", "KvElecPlaceSheet", "KvElecRepos",
    "KvElecSetup", "KvElecSheet", "KvElecSheet2", "KvElecSimul", "KvElecTable",
    "KvElecTemplate", "KvElecUtil", "KvElecView", "KvExportElec", "KvJigView", "KvJigViewBox",
    "KvMoveElec", "KvMoveElecEdit", "KvMoveUtil", "KvPreviewTool"};

// Names whose form or host call needs nothing of the plug-in: they answer 0 and do nothing.
const char* const kEmptyFunctions[] = {
    "KvElecSheet", "KvElecSheetEO", "KvElecUtil", "KvElecModelUtil", "KvPreviewTool",
    "KvElecSimul", "KvElecBox2Term", "KvElecReposEO", "KvMoveElecEdit", "KvEDMSimul",
    "KvElecSimulTerm", "KvElecSetupInitAft", "KvAutoModelingInitAft", "KvElecModeling2InitAft",
    "KvElecAreaInitAft", "KvSupportModelInitAft", "KvExtBooleanInitAft"};

// Selects how the defaults test reads a variable: kInt through Var<int32_t>, kDouble through
// Var<double>.
enum VarType { kInt, kDouble };
struct FormVariable {
  const char* name;
  VarType type;
  // One field serves both types: the integers listed here are small enough for a double to hold
  // exactly, so the cast back to int32_t loses nothing.
  double value;
};

// Every form variable with its type and the value it holds after a first load.
const FormVariable kFormVariables[] = {
    {"VgKvElecSetupCheck", kInt, 0},
    {"VgKvElecJigRotCheck", kInt, 0},
    {"VgKvPlacementCheck", kInt, 1}, {"VgKvPlacementOffset", kDouble, 15.0},
    {"VgKvModelingOpt", kInt, 0}, {"VgKvModelingTransCheck", kInt, 0},
    {"VgKvModelingType", kInt, 0}, {"VfKvModelingOffset", kDouble, 0.5},
    {"VgKvModelingOpt2", kInt, 0},
    {"VgKvToolChuckCheck", kInt, 1}, {"VgKvToolHolderIdx", kInt, 0},
    {"VgKvCalElecPtType", kInt, 0}, {"VgKvCalElecCopy", kInt, 0},
    {"VgKvElecSimulDirIdx", kInt, 0},
    {"VgKvElecTplCheck1", kInt, 1},
    {"VgKvAddElecPtIdx", kInt, 1}, {"VgKvAddElecRoughGapIdx", kInt, 4},
    {"VgKvAddElecFinishGapIdx", kInt, 2}, {"VgKvAddElecMatIdx", kInt, 0},
    {"VgKvAddElecPosIntIdx", kInt, 2}, {"VgKvAddElecDirIdx", kInt, 1},
    {"VgKvAddElecNameCheck", kInt, 1}, {"VgKvAddElecHideCheck", kInt, 0},
    {"VgKvAddElecJigCheck", kInt, 0},
    {"VgKvCheckElecView", kInt, 1}, {"VgKvCheckJigView", kInt, 1},
    {"VgKvCheckPlaceSheet", kInt, 1}, {"VgKvCheckElecSheet", kInt, 1},
    {"VgKvElecSheetMode", kInt, 1},
    {"VgKvElecBoxStep", kInt, 0}, {"VgElecBoxModeIdx", kInt, 2}, {"VgKvElecBoxPosIdx", kInt, 0},
    {"VgKvElecBoxDir", kInt, 1}, {"VgKvElecBoxRefPosIdx", kInt, 2},
    {"VgKvElecBoxRefActIdx", kInt, 0}, {"VgKvElecBoxLayerIdx", kInt, 0},
    {"VgKvElecBoxPtXYIdx", kInt, 4}, {"VgKvElecBoxPtZIdx", kInt, 1},
    {"VgKvElecBoxIntIdx", kInt, 2}, {"VgKvElecBoxIntCheck", kInt, 1},
    {"VgKvElecBoxMatIdx", kInt, 0}, {"VgKvBoxXYGap1", kDouble, 5.0},
    {"VgKvBoxHeight1", kDouble, 5.0}, {"VgKvBoxMoveCheck", kInt, 0},
    {"VgKvBoxdX", kDouble, 0.0}, {"VgKvBoxdY", kDouble, 0.0}, {"VgKvBoxCustomOriCheck", kInt, 0},
    {"VgKvBoxOriX", kDouble, 0.0}, {"VgKvBoxOriY", kDouble, 0.0}, {"VgKvBoxOriZ", kDouble, 0.0},
    {"VgKvMoveUtilCopyCheck", kInt, 0}, {"VgKvMoveUtilMoveVal", kDouble, 100.0},
    {"VgKvBoolCheck", kInt, 1}, {"VgKvBoolDir", kInt, 0}, {"VgKvBoolTransCheck", kInt, 0},
    {"VgKvBoolXMinus", kDouble, 0.5}, {"VgKvBoolXPlus", kDouble, 0.5},
    {"VgKvBoolYMinus", kDouble, 0.5}, {"VgKvBoolYPlus", kDouble, 0.5},
    {"VgKvBoolZPlus", kDouble, 0.5}, {"VgKvBoolZMinus", kDouble, 0.5},
    {"VfKvBoolOffset", kDouble, 0.5},
    {"VgElecReposOrderIdx", kInt, 0}, {"VgElecReposGapIdx", kInt, 0},
    {"VgElecReposRowAlignType", kInt, 0}, {"VgElecReposRotXCheck", kInt, 1},
    {"VgElecReposRotYCheck", kInt, 1}, {"VgElecReposLineCheck", kInt, 0},
    {"VgElecReposHideCheck", kInt, 1}, {"VgElecReposNameIdx", kInt, 0},
    {"VgElecReposFontSize", kDouble, 10.0},
    {"VgKvMoveElecType", kInt, 0}, {"VgKvMoveElecPtIdx", kInt, 0},
    {"VgKvMoveElecLayerIdx", kInt, 0},
    {"VgKvEDMSimulStopCh", kInt, 0},
    {"VgKvEMType", kInt, 0}, {"VgKvEMEntType", kInt, 0}, {"VgKvEMAutoDir", kInt, 0},
    {"VgKvEMBlockDir", kInt, 0}, {"VgKvEMBlockOffset", kDouble, 0.5},
    {"VgKvEMAutoOffset", kDouble, 0.5}, {"VgKvEMXMinus", kDouble, 0.5},
    {"VgKvEMXPlus", kDouble, 0.5}, {"VgKvEMYMinus", kDouble, 0.5}, {"VgKvEMYPlus", kDouble, 0.5},
    {"VgKvEMZMinus", kDouble, 0.5}, {"VgKvEMZPlus", kDouble, 0.5}, {"VgKvEMTransCheck", kInt, 1},
    {"VgKvEMBoolCheck", kInt, 0},
    {"VgKvSuppModelType", kInt, 0},
    {"VgKvExtBoolU0", kDouble, 5.0}, {"VgKvExtBoolU1", kDouble, 5.0},
    {"VgKvExtBoolV0", kDouble, 5.0}, {"VgKvExtBoolV1", kDouble, 5.0},
    {"VgKvExtBoolT", kDouble, 5.0}, {"VgKvExtBoolType", kInt, 2},
};

// Works in both directions for variables: each table entry must hold its default, and the set of
// registered names must equal the table's. A new form variable therefore needs an entry in
// kFormVariables. The empty functions are only checked for being present and answering 0, so
// further functions may be registered without failing here.
TEST_F(ElecFrameTest, RegistersEmptyTargetsAndEveryFormVariableWithItsDefault) {
  LoadPlugin(kPlugin);
  const auto functions = ostrel::RegisteredFunctions();
  for (const char* name : kEmptyFunctions) {
    ASSERT_TRUE(Contains(functions, name)) << name;
    // Starts at a value that is not the expected one, so a function that never sets its result is
    // caught.
    int result = -1;
    // Two separate answers are checked: the return value tells whether the host could make the
    // call, and result carries what the called function answered.
    EXPECT_EQ(ostrel::CallFunction(name, 0, &result), 0) << name;
    EXPECT_EQ(result, 0) << name;
  }
  EXPECT_TRUE(Contains(ostrel::RegisteredCallbacks(), "KvElecSheetCb"));

  std::set<std::string> names;
  for (const FormVariable& v : kFormVariables) {
    names.insert(v.name);
    if (v.type == kInt)
      EXPECT_EQ(Var<int32_t>(v.name), static_cast<int32_t>(v.value)) << v.name;
    else
      EXPECT_EQ(Var<double>(v.name), v.value) << v.name;
  }
  const auto variables = ostrel::RegisteredVariables();
  // Compared as sets, since the order in which the variables are registered is not the concern of
  // this test.
  EXPECT_EQ(std::set<std::string>(variables.begin(), variables.end()), names);
}

TEST_F(ElecFrameTest, EveryRegisteredNameIsOneOfItsFamilyAndKind) {
  LoadPlugin(kPlugin);
  // Two maps keep the kinds apart, so a callback name registered as a function fails although the
  // vocabulary knows it. The lookup runs only from the registered names to the vocabulary, which
  // is why a family may still lack some of its names.
  std::map<std::string, std::string> functionFamily, callbackFamily;
  for (const FamilyNames& f : kVocabulary) {
    for (const std::string& n : f.functions) functionFamily[n] = f.family;
    for (const std::string& n : f.callbacks) callbackFamily[n] = f.family;
  }
  for (const std::string& name : ostrel::RegisteredFunctions())
    EXPECT_TRUE(functionFamily.count(name)) << name << " is no function of the vocabulary";
  for (const std::string& name : ostrel::RegisteredCallbacks())
    EXPECT_TRUE(callbackFamily.count(name)) << name << " is no field callback of the vocabulary";
}

// Asks the dynamic linker directly, because a name can be registered with the host without being a
// symbol of the library. The functions are held against kExported, and no callback may be found at
// all.
TEST_F(ElecFrameTest, OnlyCommandFunctionsAreExported) {
  LoadPlugin(kPlugin);
  const std::string path =
      (std::filesystem::path(OSTREL_INSTALL_DIR) / (std::string(kPlugin) + ".so")).string();
  // RTLD_NOLOAD gives a handle only when the library is already in the process, so the test looks
  // at the copy the host loaded and never brings in one of its own. The path must lead to the same
  // file the host used.
  void* lib = dlopen(path.c_str(), RTLD_NOW | RTLD_NOLOAD);
  // Has to stop the test here: with glibc a null handle equals RTLD_DEFAULT, and dlsym would then
  // search the whole process and not just the plug-in.
  ASSERT_NE(lib, nullptr);
  // Compares two yes-or-no answers, so it fails both for a listed command without a symbol and for
  // a symbol that is not listed. KvElecBox2 has to be found, for example, while KvElecBox2Term,
  // which is registered too, must not be.
  for (const std::string& name : ostrel::RegisteredFunctions())
    EXPECT_EQ(dlsym(lib, name.c_str()) != nullptr, kExported.count(name) == 1) << name;
  for (const std::string& name : ostrel::RegisteredCallbacks())
    EXPECT_EQ(dlsym(lib, name.c_str()), nullptr) << name;
  // Gives back the reference that the successful dlopen took. Without it the library would stay
  // mapped after the host unloads it, and a later load in the same process would meet its old
  // static data.
  dlclose(lib);
}

TEST_F(ElecFrameTest, ExitUnregistersEverythingAndReloadRegistersItAgain) {
  LoadPlugin(kPlugin);
  const auto functions = ostrel::RegisteredFunctions();
  const auto callbacks = ostrel::RegisteredCallbacks();
  const auto variables = ostrel::RegisteredVariables();
  // Guards the comparisons after the reload, which would also hold if nothing had been registered
  // either time.
  ASSERT_FALSE(variables.empty());
  Var<int32_t>("VgKvBoolDir") = 2;  // not kept: the next load gives it its default again

  UnloadPlugin(kPlugin);
  // The host drops (and logs) what a library leaves behind, so empty lists alone would not
  // show that Exit took its names back itself.
  for (const std::string& line : Log())
    EXPECT_EQ(line.find("registered; dropped"), std::string::npos) << line;
  EXPECT_TRUE(ostrel::RegisteredFunctions().empty());
  EXPECT_TRUE(ostrel::RegisteredCallbacks().empty());
  EXPECT_TRUE(ostrel::RegisteredVariables().empty());

  LoadPlugin(kPlugin);
  // The saved lists are compared whole, so the second load must bring back the same names in the
  // same order, with none doubled or lost.
  EXPECT_EQ(ostrel::RegisteredFunctions(), functions);
  EXPECT_EQ(ostrel::RegisteredCallbacks(), callbacks);
  EXPECT_EQ(ostrel::RegisteredVariables(), variables);
  EXPECT_EQ(Var<int32_t>("VgKvBoolDir"), 0);
}

// The loop checks each expected value, and the set comparison at the end catches names that were
// written but not expected. The texts also fix the storage form: integers are kept as dwords and
// doubles as short text, so 5.0 becomes "5". AddElecJigCheck is the exception, an integer variable
// kept as the text "0".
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
  // Stored can only answer for a name it is asked for, so unexpected extra names have to be found
  // in the store file.
  const std::vector<std::string> stored = StoredNames();
  EXPECT_EQ(std::set<std::string>(stored.begin(), stored.end()), expectedNames);
}

// Relies on the store keeping a name at the place of its first write. BoxXYGap1 and BoxHeight1 are
// written during the load, so the unload, which saves them again, does not move them, and
// BoxPosIdx follows directly on BoxModeIdx. Moving a step of the load or the unload changes this
// list.
TEST_F(ElecFrameTest, FirstLoadAndUnloadWriteInTheOrderOfTheirSteps) {
  LoadAndUnload();
  const std::vector<std::string> expected = {
      // Load: after the placement family, the sheet batch, the blank box and the last family.
      "CaptureWidth", "CaptureHeight", "RefDepth", "ElecSheetMode", "ElecBoxIntIdx",
      "ElecBoxIntCheck", "BoxXYGap1", "BoxHeight1", "BooleanTest",
      // The kept values' load writes only the name; the unload saves the rest in their order
      // (the two box values are there already).
      "AddElecName", "ModelingOptCheck", "ModelingTransCheck", "ModelingType", "ModelingOffset",
      "ToolHolderIdx", "BoxLayerIdx", "BoxModeIdx", "BoxPosIdx", "BoxMatIdx", "BoxPtXYIdx",
      "BoxPtZIdx", "BoxIntIdx", "BoxRefPosIdx", "BoxRefActIdx", "BoxStep", "BoxDir", "EMType",
      "EMEntType", "EMAutoDir", "EMBlockDir", "EMBoolCheck", "EMTransCheck", "ReposRowAlignType",
      "ReposOrderIdx", "ReposGapIdx", "ReposRotXCheck", "ReposRotYCheck", "ReposLineCheck",
      "ReposHideCheck", "ReposNameIdx", "ReposFontSize", "AddElecPtIdx", "AddElecRoughGapIdx",
      "AddElecFinishGapIdx", "AddElecMatIdx", "AddElecPosIntIdx", "AddElecDirIdx",
      "AddElecNameCheck", "AddElecHideCheck", "AddElecJigCheck"};
  EXPECT_EQ(StoredNames(), expected);
}

TEST_F(ElecFrameTest, LocalMachineServesOnlyUntilTheUserKeyExists) {
  PutText(HKEY_LOCAL_MACHINE, "CaptureWidth", "800");
  // This and the next value differ from the defaults, 7.5 against 5.0 and 1 against 0, so the
  // checks below would show it if the machine's values were still used.
  PutText(HKEY_LOCAL_MACHINE, "BoxXYGap1", "7.5");
  PutDword(HKEY_LOCAL_MACHINE, "MoveElecType", 1);

  // The first setting of the load comes from the machine and is copied to the user; that
  // write makes the user's key, and from then on the machine's values are not looked at.
  LoadPlugin(kPlugin);
  EXPECT_EQ(Stored("CaptureWidth"), "800");
  EXPECT_EQ(Var<double>("VgKvBoxXYGap1"), 5.0);
  // The default went into the user's section and not the machine's 7.5, so the fallback is given
  // up for the whole key, not name by name.
  EXPECT_EQ(Stored("BoxXYGap1"), "5");
  EXPECT_EQ(Var<int32_t>("VgKvMoveElecType"), 0);
}

TEST_F(ElecFrameTest, MoveChoicesAreReadButNeverWrittenBack) {
  PutDword(HKEY_CURRENT_USER, "MoveElecType", 1);
  // MoveElecLayerIdx is left out on purpose of the check below: it shows what happens to a name
  // that is missing.
  PutDword(HKEY_CURRENT_USER, "MoveElecPtIdx", 2);
  LoadPlugin(kPlugin);
  EXPECT_EQ(Var<int32_t>("VgKvMoveElecType"), 1);
  EXPECT_EQ(Var<int32_t>("VgKvMoveElecPtIdx"), 2);
  EXPECT_EQ(Var<int32_t>("VgKvMoveElecLayerIdx"), 0);
  // Makes the variable differ from the stored 1, so a write at unload would show up as "dword:0".
  Var<int32_t>("VgKvMoveElecType") = 0;
  UnloadPlugin(kPlugin);
  EXPECT_EQ(Stored("MoveElecType"), "dword:1");
  // An empty answer means the name does not exist: falling back to the default of 0 did not create
  // it.
  EXPECT_EQ(Stored("MoveElecLayerIdx"), "");
}

// Changes variables between two loads, which is how a user's entries reach the next run. The kinds
// of storage are all covered: doubles as text, integers as dwords, and the one integer that is
// kept as text.
TEST_F(ElecFrameTest, KeptValuesComeBackAtNextLoad) {
  LoadPlugin(kPlugin);
  // More digits than the stored text keeps: six significant digits remain, so 5.123456789 is saved
  // as "5.12346" and the next load gives 5.12346, not the value set here. 12.5 is short enough to
  // come back unchanged.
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
  // Exact comparison is right here, because reading the text "5.12346" yields the same double as
  // the literal.
  EXPECT_EQ(Var<double>("VgKvBoxXYGap1"), 5.12346);
  EXPECT_EQ(Var<int32_t>("VgKvElecBoxDir"), 4);
  EXPECT_EQ(Var<int32_t>("VgKvAddElecJigCheck"), 1);
  EXPECT_EQ(Var<double>("VgElecReposFontSize"), 12.5);
  EXPECT_EQ(Var<int32_t>("VgKvBoolDir"), 0);
}

// One text for AddElecJigCheck and the integer the form variable must hold after the load.
struct JigCheckCase {
  const char* stored;
  int loaded;
};
// GoogleTest finds this by argument-dependent lookup and uses it to show the parameter, so it has
// to stay in the namespace of the struct. Without it the report would show the raw bytes.
void PrintTo(const JigCheckCase& c, std::ostream* os) { *os << c.stored; }


// Adds nothing but the parameter to the fixture, so the cases can use its registry helpers.
class ElecJigCheckTest : public ElecFrameTest,
                         public ::testing::WithParamInterface<JigCheckCase> {};

TEST_P(ElecJigCheckTest, StoredAsTextAndTruncatedAtLoad) {
  PutText(HKEY_CURRENT_USER, "AddElecJigCheck", GetParam().stored);
  LoadPlugin(kPlugin);
  EXPECT_EQ(Var<int32_t>("VgKvAddElecJigCheck"), GetParam().loaded) << GetParam().stored;
}

// The fraction is cut off towards zero, so 1.9 gives 1 and -2.7 gives -2, not -3. A text without a
// number gives 0. The last two are numbers that no int32_t can hold; converting them directly
// would be undefined in C++, and the load has to answer 0 for them.
INSTANTIATE_TEST_SUITE_P(Texts, ElecJigCheckTest,
                         ::testing::Values(JigCheckCase{"1", 1}, JigCheckCase{"1.9", 1},
                                           JigCheckCase{"-2.7", -2}, JigCheckCase{"yes", 0},
                                           JigCheckCase{"1e30", 0}, JigCheckCase{"nan", 0}));

TEST_F(ElecFrameTest, AddElecNameStartsAgainAtEveryLoad) {
  PutText(HKEY_CURRENT_USER, "AddElecName", "E07");
  LoadPlugin(kPlugin);
  // Looked at before the unload, so it is the load itself that puts "E01" over the user's "E07".
  EXPECT_EQ(Stored("AddElecName"), "E01");
}

// Two stored names feed the same variable. While BoxIntIdx is missing, ElecBoxIntIdx supplies the
// 5; the unload then saves that 5 as BoxIntIdx, and from there on the kept value decides.
TEST_F(ElecFrameTest, BoxIntervalFollowsKeptValueOnceItExists) {
  PutDword(HKEY_CURRENT_USER, "ElecBoxIntIdx", 5);
  LoadPlugin(kPlugin);
  EXPECT_EQ(Var<int32_t>("VgKvElecBoxIntIdx"), 5);
  UnloadPlugin(kPlugin);
  EXPECT_EQ(Stored("BoxIntIdx"), "dword:5");

  // A number other than the 5 seeded under ElecBoxIntIdx, so the result tells which of the two
  // names won.
  PutDword(HKEY_CURRENT_USER, "BoxIntIdx", 3);
  LoadPlugin(kPlugin);
  EXPECT_EQ(Var<int32_t>("VgKvElecBoxIntIdx"), 3);
}

// Each seeded value differs from its variable's default, 0 against 1 or 9 against 5.0 for
// instance, so a value that was converted after all would be noticed. The mismatch of kinds counts
// in both directions, and the load still has to go through.
TEST_F(ElecFrameTest, UnreadableSettingsLeaveDefaults) {
  PutText(HKEY_CURRENT_USER, "ElecSheetMode", "0");          // text where a number belongs
  PutText(HKEY_CURRENT_USER, "BoxPtXYIdx", "123456789");     // an integer kept as text
  PutDword(HKEY_CURRENT_USER, "BoxHeight1", 9);               // a number where text belongs
  // Wrong in kind and in length: 300 digits are far more than an integer of any usual size can
  // hold.
  PutText(HKEY_CURRENT_USER, "BoxMatIdx", std::string(300, '9'));
  LoadPlugin(kPlugin);
  EXPECT_EQ(Var<int32_t>("VgKvElecSheetMode"), 1);
  EXPECT_EQ(Var<int32_t>("VgKvElecBoxPtXYIdx"), 4);
  EXPECT_EQ(Var<double>("VgKvBoxHeight1"), 5.0);
  EXPECT_EQ(Var<int32_t>("VgKvElecBoxMatIdx"), 0);
}

TEST_F(ElecFrameTest, LoadsWithoutMessageFile) {
  // Must come before the load. The registered variables then show that the load ran on to its
  // registrations without the file.
  std::filesystem::remove(installDir / "Vemra" / "Vemra.msg");
  LoadPlugin(kPlugin);
  EXPECT_FALSE(ostrel::RegisteredVariables().empty());
}

// The message file that the plug-in loads, seen through the history name that the blank box
// command takes from message 6. Each file and line holds its own text, so the answer tells
// which file and which language line were read.
struct LanguageCase {
  // The host's language name exactly as it is set, including letter case and trailing blanks.
  const char* language;
  bool chineseFile;  // whether Vemra_zh_CN.msg is there
  // Only the text of message 6; the test adds the running number 1 that the command puts behind
  // it.
  const char* historyName;
};
// The quotes make the trailing blank of "Korean " visible in the test's name for the case.
void PrintTo(const LanguageCase& c, std::ostream* os) {
  *os << '"' << c.language << '"' << (c.chineseFile ? "" : " without the Chinese file");
}

class ElecFrameLanguageTest : public ElecFrameTest,
                              public ::testing::WithParamInterface<LanguageCase> {
 protected:
  // The newest history operation took name when the host refuses it for a fresh one.
  bool NameTaken(const std::string& name) {
    // A small box away from the model adds a fresh history operation, so the rename below is tried
    // on that one and not on the operation the command made.
    Box({500, 500, 500}, {501, 501, 501});
    int n = 0;
    int* ops = nullptr;
    EXPECT_EQ(cvxPartHistList(0, &n, &ops), 0);
    // The last entry of the list is taken as the newest, and it is copied out before the list is
    // freed.
    const int newest = n > 0 ? ops[n - 1] : 0;
    cvxMemFree(ops);
    // Any non-zero answer counts as taken. When the name was free the rename goes through and the
    // probe box keeps it, so a second call with the same name would answer true; ask only once for
    // each name.
    return cvxPartHistRename(newest, name.c_str(), "") != 0;
  }
};

TEST_P(ElecFrameLanguageTest, MessageFileAndLineFollowTheHostLanguage) {
  const LanguageCase& c = GetParam();
  const std::filesystem::path vemra = installDir / "Vemra";
  // The stream is a temporary and closes at the end of the statement, so the text is on disk
  // before the plug-in is loaded.
  std::ofstream(vemra / "Vemra.msg", std::ios::trunc)
      << "MSG 6\nE \"MainE\"\nK \"MainK\"\nC \"MainC\"\n";
  // Takes away a Chinese file that the installation may have brought along, so the case without
  // one really runs without it.
  std::filesystem::remove(vemra / "Vemra_zh_CN.msg");
  if (c.chineseFile)
    std::ofstream(vemra / "Vemra_zh_CN.msg") << "MSG 6\nE \"ZhE\"\nK \"ZhK\"\nC \"ZhC\"\n";
  // Set before the load, like the message files, so the plug-in finds the language and the files
  // of this case from the start.
  ostrel::SetLanguage(c.language);
  LoadPlugin(kPlugin);

  const char form[] = "KvElecBox2";
  for (int i = 1; i <= 7; ++i) {
    cvxItemSet(form, 29, i, "0.1");
    cvxItemSet(form, 31, i, "0.1");
  }
  cvxItemSet(form, 33, 1, "Copper");
  // The pick further down, {35, 30, 30}, is the middle of this box's top face: halfway from 20 to
  // 50 and from 20 to 40, at height 30.
  Box({20, 20, 20}, {50, 40, 30});
  StartCommand(form);
  // A first load leaves this variable at 2, so the mode the test needs has to be set, and it is
  // set after the command has started.
  Var<int32_t>("VgElecBoxModeIdx") = 1;
  Var<int32_t>("VgKvElecBoxDir") = 1;
  FillItem(2, "E01");
  ASSERT_GT(PickInto(1, {35, 30, 30}, VX_CLASS_FACE), 0);
  ASSERT_EQ(Apply(), 0);
  EndCommand();

  // The number behind the text is 1 because this is the first such operation in the part: the
  // Korean case looks for "MainK1".
  EXPECT_TRUE(NameTaken(std::string(c.historyName) + "1")) << c.language;
}

// The language name must match exactly: in lower case, or with a blank behind it, it counts as
// unknown, and an unknown language such as German reads the English line of the main file. Only
// the exact Chinese name leads to the second file, and if that is gone the answer is "Unknown(6)"
// and not "MainC".
INSTANTIATE_TEST_SUITE_P(
    Languages, ElecFrameLanguageTest,
    ::testing::Values(LanguageCase{"Chinese-simplified", true, "ZhC"},
                      LanguageCase{"Korean", true, "MainK"},
                      LanguageCase{"English", true, "MainE"},
                      LanguageCase{"German", true, "MainE"},
                      LanguageCase{"chinese-simplified", true, "MainE"},
                      LanguageCase{"Korean ", true, "MainE"},
                      // No other file stands in for a missing one: the text of a missing number.
                      LanguageCase{"Chinese-simplified", false, "Unknown(6)"}));

// A store that cannot be parsed acts like an empty one: the load falls back to the defaults, and
// the unload leaves a store from which values can be read again.
TEST_F(ElecFrameTest, LoadsWithDamagedRegistryStore) {
  std::ofstream(platform::RegistryFile(HKEY_CURRENT_USER)) << "not a registry\n\x01\x02\n";
  LoadPlugin(kPlugin);
  EXPECT_EQ(Var<int32_t>("VgKvElecBoxPtXYIdx"), 4);
  UnloadPlugin(kPlugin);
  EXPECT_EQ(Stored("BoxPtXYIdx"), "dword:4");
}

}  // namespace
