// Frame and settings: the nineteen names, the preset checks, and the 26 kept values.
#include <cstdlib>
#include <filesystem>

#include "HoleCamSettings.h"
#include "holecam_support.h"

namespace {

const std::vector<std::string> kNames = {
    "KvHoleCAM", "KvHoleCAMFunc", "KvHoleCAMCb", "KvHoleCAMRegIntCb", "KvHoleCAMRegDoubleCb",
    "KvHoleCAMRegStrCb", "KvHoleCAMSelPt", "KvHoleCAMSelPtEO", "KvHoleCAMSelCv", "KvHoleCAMOutCv",
    "KvHoleCAMSelTerm", "KvHoleCAMTS", "KvHoleCAMS", "KvHoleCAMSCb", "KvHoleCAMVerify",
    "KvHoleCAMNC", "KvHoleCAMAdd", "KvHoleCAMDel", "KvHoleCAMCoord"};

// Functions and callbacks are registered in separate lists while kNames mixes both, so they are
// joined before the search.
std::vector<std::string> AllNames() {
  std::vector<std::string> all = ostrel::RegisteredFunctions();
  for (const std::string& c : ostrel::RegisteredCallbacks()) all.push_back(c);
  return all;
}

// What a reader returns for a value, as text.
std::string Read(const HoleSetting& s) {
  // The variable starts as the default and the reader overwrites it only when it finds a usable
  // value, so a missing one comes back as the default. Integers and checks share one reader; the
  // editor has a reader of its own that takes no name.
  char buf[64];
  switch (s.kind) {
    case HoleSetting::Integer:
    case HoleSetting::Check: {
      int v = static_cast<int>(s.number);
      RegReadSetting(s.name, &v);
      return std::to_string(v);
    }
    case HoleSetting::Number: {
      double v = s.number;
      RegReadSettingDouble(s.name, &v);
      std::snprintf(buf, sizeof buf, "%g", v);
      return buf;
    }
    case HoleSetting::Text: return GetNcEditor();
  }
  return "";
}

// The text must match what Read gives. %g keeps six digits, so an integer default of 1000000 would
// turn into "1e+06" here and no longer compare equal.
std::string Default(const HoleSetting& s) {
  if (s.kind == HoleSetting::Text) return s.text;
  char buf[64];
  std::snprintf(buf, sizeof buf, "%g", s.number);
  return buf;
}

}  // namespace

// Field 19 is checked as the counterpart of the five presets: it must stay off. After the unload
// the lists are fetched afresh, because the first copy would still hold the names.
TEST_F(HoleCamTest, RegistersNineteenNamesPresetsFiveChecksAndLeavesNoneAtUnload) {
  const std::vector<std::string> all = AllNames();
  for (const std::string& n : kNames) EXPECT_NE(std::find(all.begin(), all.end(), n), all.end()) << n;
  for (int field : {18, 23, 30, 32, 34}) EXPECT_EQ(1, ostrel::FormState(kForm, field)) << field;
  EXPECT_EQ(0, ostrel::FormState(kForm, 19));
  UnloadPlugin("KV_HoleCAM");
  for (const std::string& n : AllNames())
    EXPECT_EQ(std::find(kNames.begin(), kNames.end(), n), kNames.end()) << n << " stayed";
}

TEST_F(HoleCamTest, FreshUserReadsEveryDefault) {
  ASSERT_EQ(26u, HoleSettings().size());
  for (const HoleSetting& s : HoleSettings()) EXPECT_EQ(Default(s), Read(s)) << s.name;
  EXPECT_EQ("SOFTWARE\\VEMRA\\HoleCAM\\", GetSettingKeyPath());
}

// The fallback goes by key, not by value. With no user key every setting reads 7 or "vi" from the
// machine. One unrelated user value creates the key, and then the defaults return although the
// machine's values are still there.
TEST_F(HoleCamTest, LocalMachineValuesCountOnlyWhileTheUserKeyIsMissing) {
  for (const HoleSetting& s : HoleSettings()) {
    if (s.kind == HoleSetting::Integer || s.kind == HoleSetting::Check)
      test_registry::PutDword(HKEY_LOCAL_MACHINE, kHoleKey, s.name, 7);
    else
      test_registry::PutText(HKEY_LOCAL_MACHINE, kHoleKey, s.name, s.kind == HoleSetting::Text ? "vi" : "7");
  }
  for (const HoleSetting& s : HoleSettings())
    EXPECT_EQ(s.kind == HoleSetting::Text ? "vi" : "7", Read(s)) << s.name;
  // A user key without the values hides the machine's.
  test_registry::PutDword(HKEY_CURRENT_USER, kHoleKey, "Unrelated", 1);
  for (const HoleSetting& s : HoleSettings()) EXPECT_EQ(Default(s), Read(s)) << s.name;
}

// The types are swapped: a text "3" where a dword belongs and a dword 3 where text belongs.
// Neither may be converted, so the default comes back instead of 3.
TEST_F(HoleCamTest, WrongTypeValuesCountAsMissing) {
  for (const HoleSetting& s : HoleSettings()) {
    if (s.kind == HoleSetting::Integer || s.kind == HoleSetting::Check)
      test_registry::PutText(HKEY_CURRENT_USER, kHoleKey, s.name, "3");
    else
      test_registry::PutDword(HKEY_CURRENT_USER, kHoleKey, s.name, 3);
  }
  for (const HoleSetting& s : HoleSettings()) EXPECT_EQ(Default(s), Read(s)) << s.name;
}

TEST_F(HoleCamTest, CallbacksStoreEveryKeptFieldUnderItsName) {
  StartCommand(kForm);
  for (const HoleSetting& s : HoleSettings()) {
    switch (s.kind) {
      case HoleSetting::Integer:
        // An integer is stored from the value handed to the callback, so the form field needs no
        // preparation.
        ostrel::FireCallbackValue(s.field, 3, "KvHoleCAMRegIntCb");
        EXPECT_EQ("dword:3", test_registry::Stored(HKEY_CURRENT_USER, kHoleKey, s.name)) << s.name;
        break;
      case HoleSetting::Check:
        // A check is stored from the form's state, not from the value passed: the callback gets 0,
        // yet a default of 0 must be stored as 1. Flipping the default makes sure the stored value
        // can't be mistaken for it.
        cvxItemStateSet(kForm, s.field, 1, 1 - static_cast<int>(s.number));
        ostrel::FireCallbackValue(s.field, 0, "KvHoleCAMRegIntCb");
        EXPECT_EQ("dword:" + std::to_string(1 - static_cast<int>(s.number)),
                  test_registry::Stored(HKEY_CURRENT_USER, kHoleKey, s.name))
            << s.name;
        break;
      case HoleSetting::Number:
        // Numbers are taken from the field's text and stored as text, so "12.5" must come back
        // unchanged.
        cvxItemSet(kForm, s.field, 1, "12.5");
        ostrel::FireCallbackValue(s.field, 0, "KvHoleCAMRegDoubleCb");
        EXPECT_EQ("12.5", test_registry::Stored(HKEY_CURRENT_USER, kHoleKey, s.name)) << s.name;
        break;
      case HoleSetting::Text:
        cvxItemSet(kForm, s.field, 2, "gedit");
        ostrel::FireCallbackValue(s.field, 0, "KvHoleCAMRegStrCb");
        EXPECT_EQ("gedit", test_registry::Stored(HKEY_CURRENT_USER, kHoleKey, s.name));
        break;
    }
  }
  // Fields that keep nothing store nothing.
  ostrel::FireCallbackValue(12, 5, "KvHoleCAMRegIntCb");
  EXPECT_EQ("", test_registry::Stored(HKEY_CURRENT_USER, kHoleKey, "12"));
}

TEST_F(HoleCamTest, ANumberFieldWithoutANumberIsStoredAsZeroAndSaysSo) {
  StartCommand(kForm);
  cvxItemSet(kForm, 21, 1, "thick");
  // The value is still stored, as "0", and the message carries the setting's name so that the user
  // can tell which field was meant.
  ostrel::FireCallbackValue(21, 0, "KvHoleCAMRegDoubleCb");
  EXPECT_EQ("0", test_registry::Stored(HKEY_CURRENT_USER, kHoleKey, "TVal"));
  EXPECT_NE(MessageLine().find("TVal"), std::string::npos) << MessageLine();
}
