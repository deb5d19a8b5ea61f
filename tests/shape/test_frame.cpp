// The shape plug-in loaded into the host: its vocabulary and defaults, the product-move
// settings at first load, the message file by language, the plane list started once per load,
// its own stock table, and nothing left after unload.
#include <algorithm>
#include <cstdint>
#include <set>

#include "RegistryValues.h"
#include "test_shape_support.h"
#include "win32.h"

namespace {

// Both the seeded values and the ones read back sit below this key, under the user's root and the
// machine's root alike.
const char kSection[] = "SOFTWARE\\VEMRA\\Shape";
const char kPlugin[] = "KV_ShapeUtil";

// A name's ending does not decide its list: KvUndercutBlockCb is registered as a function, while
// KvMoldSizeInitAft is among the callbacks.
const std::set<std::string> kFunctions = {
    "KvStockBlock", "KvStockBlockInitAft", "KvStockBlockEO",
    "KvUndercutBlock", "KvUndercutBlockCb", "KvUndercutBlockInitAft",
    "KvMoldSize", "KvMoldSizeEO",
    "KvElecBox", "KvElecBoxEO", "KvElecBoxInit", "KvElecBoxInitAft",
    "KvSplitShape", "KvSplitShapeEO", "KvSplitShapeInit", "KvSplitShapeInitAft",
    "KvChkInsertArea", "KvChkInsertAreaEO", "KvChkInsertAreaInitAft",
    "KvMoldSetup", "KvMoldSetupEO",
    "KvMoveProd", "KvMoveProdInitAft", "KvMoveProdEO",
    "KvMoveProd2", "KvMoveProd2EO", "KvMoveProd2InitAft"};

const std::set<std::string> kCallbacks = {
    "KvStockBlockCb", "KvMoldSizeCb", "KvMoldSizeInitAft", "KvElecBoxCb", "KvSplitShapeCb",
    "KvMoldSetupCb", "KvMoldSetupInitAft", "KvMoveProdCb", "KvMoveProd2Cb"};

enum VarType { kInt, kDouble };
// The type picks how the variable's memory is read, as int32_t or double, so it must match what
// the plug-in registers. The expected value is held as a double for both and cast back for kInt.
struct FormVariable {
  const char* name;
  VarType type;
  double value;
};

// These 26 numbers and the text VgKvElecLayerName make up the 27 registered variables. Most start
// at 0; VgKvMoveProdXYIdx starts at -1.
const FormVariable kNumberVariables[] = {
    {"VgKvStockType", kInt, 0},        {"VgKvStockDimCheck", kInt, 0},    {"VgKvStockCheck", kInt, 0},
    {"VgKvStockLineCheck", kInt, 0},   {"VgKvStockDir", kInt, 0},         {"VgKvStockEntType", kInt, 0},
    {"VgKvUndercutDir", kInt, 0},      {"VgKvMoldSizeType", kInt, 0},     {"VgKvMoldSizRotCheck", kInt, 1},
    {"VgKvSplitType", kInt, 0},        {"VgKvSplitCheck", kInt, 0},       {"VgKvSplitViewIdx", kInt, 0},
    {"VgKvSplitDirIdx", kInt, 0},      {"VgKvSplitEntTypeIdx", kInt, 0},  {"VgKvInsertAllow", kDouble, 12.0},
    {"VgKvInsertOffset", kDouble, 15.0}, {"VgKvInsertCheck", kInt, 1},    {"VgKvInsertDir", kInt, 0},
    {"VgKvSetupPosIdx", kInt, 0},      {"VgKvSetupDirIdx", kInt, 0},      {"VgKvSetupOriCheck", kInt, 0},
    {"VgKvMoveProdXYIdx", kInt, -1},   {"VgKvMoveProdZIdx", kInt, 0},     {"VgKvMoveProdOriCheck", kInt, 0},
    {"VgKvMoveProdLineCheck", kInt, 0}, {"VgKvMoveProd2DirIdx", kInt, 0}};

// The two arrays are paired by index: setting i is stored from and loaded into variable i, so
// their order must stay the same.
const char* const kMoveSettings[] = {"MoveProdZIdx", "MoveProdOriCheck", "MoveProdLineCheck"};
const char* const kMoveVariables[] = {"VgKvMoveProdZIdx", "VgKvMoveProdOriCheck", "VgKvMoveProdLineCheck"};

// Each test loads the plug-in itself, because registry values, the language and the message file
// have to be in place before the load.
class ShapeFrameTest : public HostFixture, public ShapeModel {
 protected:
  // The DWORD below the root, or -12345 when it is not there.
  static int64_t Stored(HKEY root, const char* name) {
    HKEY k = nullptr;
    if (RegOpenKeyExA(root, kSection, 0, KEY_READ, &k) != ERROR_SUCCESS) return -12345;
    DWORD type = 0, value = 0, size = sizeof value;
    // The size passed in limits the read to four bytes; a longer value makes the call fail and
    // counts as not there, as does any type other than REG_DWORD.
    const LSTATUS rc = RegQueryValueExA(k, name, nullptr, &type, reinterpret_cast<BYTE*>(&value), &size);
    RegCloseKey(k);
    if (rc != ERROR_SUCCESS || type != REG_DWORD) return -12345;
    // Going through int32_t keeps the sign: a stored 0xFFFFFFFF comes back as -1, not 4294967295.
    return static_cast<int32_t>(value);
  }
  // The history name the stock block command gives (the text of message 51 and a number),
  // found as the candidate that a fresh operation is refused.
  std::string StockHistoryName() {
    // Runs the command once on a 10 mm cube so that its history name is taken, then tries to give
    // each candidate to another operation. A refused rename means the name is already in use.
    Box({0, 0, 0}, {10, 10, 10});
    StartCommand("KvStockBlock");
    PickIdsInto(21, {Shapes().back()});
    Apply();
    EndCommand();
    for (const char* text : {"StockBlock1", "소재블록1", "毛坯块1", "Unknown(51)1"}) {
      Box({50, 0, 0}, {51, 1, 1});
      // Each try gets a new box, since an accepted rename leaves that operation carrying the
      // candidate's name.
      if (cvxPartHistRename(NewestOp(), text, "") != 0) return text;
    }
    return "";
  }
};

TEST_F(ShapeFrameTest, RegistersTheVocabularyWithItsDefaults) {
  LoadPlugin(kPlugin);
  const auto functions = ostrel::RegisteredFunctions();
  const auto callbacks = ostrel::RegisteredCallbacks();
  // Comparing as sets ignores order but also hides duplicates; the size checks below catch a name
  // registered twice.
  EXPECT_EQ(std::set<std::string>(functions.begin(), functions.end()), kFunctions);
  EXPECT_EQ(std::set<std::string>(callbacks.begin(), callbacks.end()), kCallbacks);
  EXPECT_EQ(functions.size(), 27u);
  EXPECT_EQ(callbacks.size(), 9u);

  // The layer name is text and so has no row in the number table; it is added here and its default
  // is checked on its own.
  std::set<std::string> names{"VgKvElecLayerName"};
  for (const FormVariable& v : kNumberVariables) {
    names.insert(v.name);
    if (v.type == kInt)
      EXPECT_EQ(Var<int32_t>(v.name), static_cast<int32_t>(v.value)) << v.name;
    else
      EXPECT_EQ(Var<double>(v.name), v.value) << v.name;
  }
  EXPECT_STREQ(&Var<char>("VgKvElecLayerName"), "0");
  const auto variables = ostrel::RegisteredVariables();
  EXPECT_EQ(std::set<std::string>(variables.begin(), variables.end()), names);
  EXPECT_EQ(variables.size(), 27u);

  // An empty record: these answer 0 and change nothing.
  for (const char* name : {"KvMoldSize", "KvElecBox", "KvMoveProd2", "KvMoldSizeEO"}) {
    // Starting from -1 shows that the 0 was really written by the call and not left over.
    int result = -1;
    EXPECT_EQ(ostrel::CallFunction(name, 0, &result), 0) << name;
    EXPECT_EQ(result, 0) << name;
  }
}

TEST_F(ShapeFrameTest, UnloadLeavesNoNameAndAReloadRegistersAllAgain) {
  LoadPlugin(kPlugin);
  // A value other than the default, so that the 0 after the reload proves a fresh start and not an
  // untouched variable.
  Var<int32_t>("VgKvUndercutDir") = 2;
  UnloadPlugin(kPlugin);
  EXPECT_TRUE(ostrel::RegisteredFunctions().empty());
  EXPECT_TRUE(ostrel::RegisteredCallbacks().empty());
  EXPECT_TRUE(ostrel::RegisteredVariables().empty());
  // The variables' addresses must go with the plug-in, or a form could write into unloaded memory.
  EXPECT_EQ(ostrel::VariableAddress("VgKvUndercutDir"), nullptr);
  EXPECT_EQ(ostrel::VariableAddress("VgKvMoveProd2DirIdx"), nullptr);
  LoadPlugin(kPlugin);
  EXPECT_EQ(ostrel::RegisteredFunctions().size(), 27u);
  EXPECT_EQ(Var<int32_t>("VgKvUndercutDir"), 0) << "the default again, nothing saved at unload";
}

TEST_F(ShapeFrameTest, FirstLoadWritesTheProductMoveSettings) {
  // Nothing is stored beforehand, so the zeros found after the load were written by it.
  for (const char* s : kMoveSettings) EXPECT_EQ(Stored(HKEY_CURRENT_USER, s), -12345);
  LoadPlugin(kPlugin);
  for (int i = 0; i < 3; ++i) {
    EXPECT_EQ(Var<int32_t>(kMoveVariables[i]), 0) << kMoveVariables[i];
    EXPECT_EQ(Stored(HKEY_CURRENT_USER, kMoveSettings[i]), 0) << kMoveSettings[i];
  }
}

TEST_F(ShapeFrameTest, SettingsComeFromTheUserElseTheMachineAndGoToTheUser) {
  // Only the local machine knows the three values: all are read, then kept for the user.
  test_registry::PutDword(HKEY_LOCAL_MACHINE, kSection, "MoveProdZIdx", 2);
  test_registry::PutDword(HKEY_LOCAL_MACHINE, kSection, "MoveProdOriCheck", 1);
  test_registry::PutDword(HKEY_LOCAL_MACHINE, kSection, "MoveProdLineCheck", 1);
  LoadPlugin(kPlugin);
  EXPECT_EQ(Var<int32_t>("VgKvMoveProdZIdx"), 2);
  EXPECT_EQ(Var<int32_t>("VgKvMoveProdOriCheck"), 1);
  EXPECT_EQ(Var<int32_t>("VgKvMoveProdLineCheck"), 1);
  EXPECT_EQ(Stored(HKEY_CURRENT_USER, "MoveProdZIdx"), 2);
  EXPECT_EQ(Stored(HKEY_CURRENT_USER, "MoveProdLineCheck"), 1);
  UnloadPlugin(kPlugin);

  // Once the user has the key, the user's values win.
  test_registry::PutDword(HKEY_CURRENT_USER, kSection, "MoveProdZIdx", 1);
  // The machine still holds 2 and the first load had copied 2 to the user, so a 1 can only come
  // from the value just put under the user's key.
  LoadPlugin(kPlugin);
  EXPECT_EQ(Var<int32_t>("VgKvMoveProdZIdx"), 1);
  EXPECT_EQ(Stored(HKEY_LOCAL_MACHINE, "MoveProdZIdx"), 2) << "the machine's value is never written";
}

struct LanguageCase {
  const char* language;
  const char* historyName;
};

// GoogleTest finds this by argument-dependent lookup and prints the language in its reports
// instead of the struct's raw bytes.
void PrintTo(const LanguageCase& c, std::ostream* os) { *os << c.language; }

class ShapeMessageFile : public ShapeFrameTest, public ::testing::WithParamInterface<LanguageCase> {};

TEST_P(ShapeMessageFile, IsChosenByTheHostLanguage) {
  const LanguageCase& c = GetParam();
  ostrel::SetLanguage(c.language);
  LoadPlugin(kPlugin);
  EXPECT_EQ(StockHistoryName(), c.historyName);
}

INSTANTIATE_TEST_SUITE_P(Languages, ShapeMessageFile,
                         ::testing::Values(LanguageCase{"English", "StockBlock1"},
                                           LanguageCase{"Korean", "소재블록1"},
                                           LanguageCase{"Chinese-simplified", "毛坯块1"}),
                         [](const ::testing::TestParamInfo<LanguageCase>& i) {
                           // GoogleTest allows only letters, digits and underscores in parameter
                           // names, so Chinese-simplified becomes Chinesesimplified.
                           std::string n = i.param.language;
                           n.erase(std::remove(n.begin(), n.end(), '-'), n.end());
                           return n;
                         });

TEST_F(ShapeFrameTest, MissingMessageFileGivesUnknownTexts) {
  // Removed before the load; the fallback text carries the message number, 51, and the history
  // adds its own 1.
  std::filesystem::remove(installDir / "Vemra" / "Vemra.msg");
  LoadPlugin(kPlugin);
  EXPECT_EQ(StockHistoryName(), "Unknown(51)1");
}

TEST_F(ShapeFrameTest, SplitStartOpensThePlaneListOnlyOncePerLoad) {
  LoadPlugin(kPlugin);
  // Counts over the whole log, which keeps earlier lines across an unload; that is why the second
  // load is expected to give 2, not 1.
  auto planeListSends = [&] {
    int n = 0;
    for (const auto& l : Log()) n += l == "command: send !CdPlnAll";
    return n;
  };
  StartCommand("KvSplitShape");
  EXPECT_EQ(ostrel::ActiveCommands(), std::vector<std::string>{"KvSplitShape"})
      << "the plane list was escaped and the split form stays";
  EXPECT_EQ(planeListSends(), 1);
  EndCommand();
  StartCommand("KvSplitShape");
  EXPECT_EQ(planeListSends(), 1);
  EndCommand();
  UnloadPlugin(kPlugin);
  LoadPlugin(kPlugin);
  StartCommand("KvSplitShape");
  EXPECT_EQ(planeListSends(), 2) << "a new load starts it again";
}

TEST_F(ShapeFrameTest, CarriesAStockTableOfItsOwn) {
  LoadPlugin(kPlugin);
  LoadPlugin("KV_ElecUtil");
  const auto dir = installDir / "Vemra" / "db";
  // The temporary stream closes at the end of this statement, so the table is complete on disk
  // before LoadElecDb reads it.
  std::ofstream(dir / "elec_db.dat", std::ios::binary) << "30x50\n30x60\n40x40\n";
  using LoadFn = int (*)();
  using LookupFn = double (*)(int, double, double);
  auto find = [](const char* plugin, const char* name) {
    const std::string path = (std::filesystem::path(OSTREL_INSTALL_DIR) / (std::string(plugin) + ".so")).string();
    // RTLD_NOLOAD yields a handle only if the library is already loaded, so the test reaches the
    // host's own copy. The dlclose below drops just this extra reference, and the symbol stays
    // valid while the plug-in is loaded.
    void* lib = dlopen(path.c_str(), RTLD_NOW | RTLD_NOLOAD);
    void* f = lib ? dlsym(lib, name) : nullptr;
    if (lib) dlclose(lib);
    return f;
  };
  auto shapeLoad = reinterpret_cast<LoadFn>(find(kPlugin, "LoadElecDb"));
  auto shapeLookup = reinterpret_cast<LookupFn>(find(kPlugin, "LookupElecDb"));
  auto elecLookup = reinterpret_cast<LookupFn>(find("KV_ElecUtil", "LookupElecDb"));
  ASSERT_TRUE(shapeLoad && shapeLookup && elecLookup);
  // Both libraries export the same name; equal addresses would mean one had been bound to the
  // other's code.
  ASSERT_NE(reinterpret_cast<void*>(shapeLookup), reinterpret_cast<void*>(elecLookup));
  ASSERT_EQ(shapeLoad(), 0);
  // For 30 and 55 the row 30x50 is too short and 30x60 reaches, so the answer is 60.
  EXPECT_EQ(shapeLookup(2, 30, 55), 60);
  // Only the shape plug-in's loader was called, so a shared table would give 60 here as well.
  EXPECT_EQ(elecLookup(2, 30, 55), 0.0) << "the electrode plug-in's table is still empty";
  EXPECT_EQ(MessageLine(), "Not exist DB data");
}

}  // namespace
