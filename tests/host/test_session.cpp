// The host session: registration, plug-in loading, language and folders, memory, the
// message line, the quiet switches and the scripted dialogs.
#include <cstring>
#include <fstream>

#include "../../host/src/session/host_internal.h"
#include "HostFixture.h"
#include "ostrel/bridge.h"

namespace fs = std::filesystem;

namespace {

// Exercises the host session through the calls a plug-in makes, while the ostrel functions set up
// its state and read it back. Plug-ins and names go into registries that unloading must empty;
// messages pass through nested switches to the message line and the log; dialogs take their
// answers from queues kept by kind. The session outlives single calls, so the order within a test
// matters: an answer is queued before its dialog opens, and a reset returns everything to its
// defaults.
bool Contains(const std::vector<std::string>& v, const std::string& s) {
  return std::find(v.begin(), v.end(), s) != v.end();
}

int ReturnsOne(int) { return 1; }
int ReturnsTwo(int) { return 2; }

}  // namespace

using SessionTest = HostFixture;

TEST_F(SessionTest, PluginRegistersItsNamesAndExitTakesThemAllBack) {
  LoadPlugin("KV_TestPlug");
  EXPECT_TRUE(Contains(ostrel::RegisteredFunctions(), "KvTestInitAft"));
  EXPECT_TRUE(Contains(ostrel::RegisteredCallbacks(), "KvTestCb"));
  EXPECT_TRUE(Contains(ostrel::RegisteredVariables(), "VgKvTestDouble"));
  EXPECT_EQ(Var<int32_t>("VgKvTestInt"), 3);
  EXPECT_DOUBLE_EQ(Var<double>("VgKvTestDouble"), 2.5);

  // The registries must be wholly empty afterwards, since a leftover entry would point into the
  // library just unloaded.
  UnloadPlugin("KV_TestPlug");
  EXPECT_TRUE(ostrel::RegisteredFunctions().empty());
  EXPECT_TRUE(ostrel::RegisteredCallbacks().empty());
  EXPECT_TRUE(ostrel::RegisteredVariables().empty());
  EXPECT_TRUE(ostrel::LoadedPlugins().empty());

  // A second load registers everything anew, with the defaults.
  LoadPlugin("KV_TestPlug");
  EXPECT_TRUE(Contains(ostrel::RegisteredFunctions(), "KvTest"));
  EXPECT_EQ(Var<int32_t>("VgKvTestInt"), 3);
}

TEST_F(SessionTest, NamesLeftRegisteredByAnUnloadedPluginAreDropped) {
  LoadPlugin("KV_TestLeaky");
  // This plug-in does not take back its own names, so the host has to drop them at unload and log
  // which one was left.
  UnloadPlugin("KV_TestLeaky");
  // Calling "KvTest" now would jump into an unmapped library.
  EXPECT_FALSE(Contains(ostrel::RegisteredFunctions(), "KvTest"));
  EXPECT_TRUE(ostrel::RegisteredVariables().empty());
  EXPECT_TRUE(LogHas("left KvTest registered"));
}

TEST_F(SessionTest, RegisteringANameAgainReplacesItAndNamesAreCaseSensitive) {
  cvxCmdFunc("KvSame", reinterpret_cast<void*>(ReturnsOne), 0.0);
  // The second call overwrites the entry instead of adding one: the list still holds a single
  // KvSame, and calling it gives 2.
  cvxCmdFunc("KvSame", reinterpret_cast<void*>(ReturnsTwo), 0.0);
  EXPECT_EQ(ostrel::RegisteredFunctions(), std::vector<std::string>{"KvSame"});
  int result = 0;
  ASSERT_EQ(ostrel::CallFunction("KvSame", 0, &result), 0);
  EXPECT_EQ(result, 2);
  EXPECT_NE(ostrel::CallFunction("kvsame", 0, &result), 0);

  // One unload takes a name from whichever registry holds it.
  cvxCmdCallback("KvSameCb", reinterpret_cast<void*>(ReturnsOne));
  EXPECT_EQ(cvxCmdFuncUnload("KvSameCb"), 0);
  EXPECT_TRUE(ostrel::RegisteredCallbacks().empty());
  // The name is already gone, so a second unload reports failure.
  EXPECT_NE(cvxCmdFuncUnload("KvSameCb"), 0);
  EXPECT_NE(cvxCmdFunc(nullptr, reinterpret_cast<void*>(ReturnsOne), 0.0), 0);
  EXPECT_NE(cvxCmdVariable("VgKvNull", nullptr), 0);
}

TEST_F(SessionTest, LoadFailuresSayWhy) {
  // The init export's name is built from the file's name, so a copy of a working plug-in under
  // another name loads as a library but lacks KV_RenamedInit.
  fs::copy_file(fs::path(OSTREL_INSTALL_DIR) / "KV_TestPlug.so", tmp / "KV_Renamed.so");
  std::ofstream(tmp / "KV_Text.so") << "not a library\n";
  struct Case {
    fs::path file;
    std::string reason;
  } cases[] = {
      {tmp / "KV_Missing.so", "no plug-in file"},
      {tmp / "KV_Renamed.so", "has no export KV_RenamedInit"},
      {tmp / "KV_Text.so", "cannot load"},
  };
  for (const Case& c : cases) {
    std::string err;
    EXPECT_NE(ostrel::LoadPlugin(c.file.string(), &err), 0) << c.file;
    EXPECT_NE(err.find(c.reason), std::string::npos) << c.file << ": " << err;
  }
  EXPECT_TRUE(ostrel::LoadedPlugins().empty());

  LoadPlugin("KV_TestPlug");
  std::string err;
  // Loading the same file twice is refused rather than counted, so one unload is enough to remove
  // it.
  EXPECT_NE(ostrel::LoadPlugin((fs::path(OSTREL_INSTALL_DIR) / "KV_TestPlug.so").string(), &err), 0);
  EXPECT_NE(err.find("already loaded"), std::string::npos) << err;
  EXPECT_NE(ostrel::UnloadPlugin("KV_Never", &err), 0);
}

TEST_F(SessionTest, LanguageDefaultsToEnglishAndNeverOverrunsItsBuffer) {
  char lang[48];
  // The fill makes a write past the end of the text visible; the array is larger than the 40 bytes
  // the host may use.
  std::memset(lang, 'x', sizeof lang);
  cvxLangGet(lang);
  EXPECT_STREQ(lang, "English");

  ostrel::SetLanguage("Chinese-simplified");
  cvxLangGet(lang);
  EXPECT_STREQ(lang, "Chinese-simplified");

  ostrel::SetLanguage(std::string(60, 'K'));
  std::memset(lang, 'x', sizeof lang);
  cvxLangGet(lang);
  // Of 60 characters 39 are kept, with the terminator at index 39, so index 40 still holds the
  // fill.
  EXPECT_EQ(std::strlen(lang), 39u);
  EXPECT_EQ(lang[40], 'x');
}

TEST_F(SessionTest, InstallFolderEndsWithASeparatorAndNamesTheRealFolder) {
  char path[300];
  cvxPathInstall(path);
  // Callers append file names directly, so the separator has to be there already.
  ASSERT_EQ(std::string(path), installDir.string() + "/");
  EXPECT_TRUE(fs::is_directory(std::string(path) + "Vemra"));

  // A folder that would not fit comes back empty rather than cut into another path.
  ostrel::ResetSession("/" + std::string(270, 'd'));
  std::memset(path, 'x', sizeof path);
  cvxPathInstall(path);
  EXPECT_STREQ(path, "");
  // Just the terminator was written; the byte after it still holds the fill.
  EXPECT_EQ(path[1], 'x');
}

TEST_F(SessionTest, HostMemory) {
  void* empty = cvxMemAlloc(0);
  // A request for 0 bytes gives a real pointer that must be freed, so null is left to mean
  // failure.
  EXPECT_NE(empty, nullptr);
  cvxMemFree(empty);
  cvxMemFree(nullptr);

  auto* ids = static_cast<int*>(cvxMemAlloc(4 * 1000));
  ASSERT_NE(ids, nullptr);
  for (int i = 0; i < 1000; ++i) ids[i] = i + 1;
  // The size counts bytes: 4 * 500 clears ids[0] to ids[499], and ids[500] keeps its 501.
  cvxMemZero(ids, 4 * 500);
  EXPECT_EQ(ids[499], 0);
  EXPECT_EQ(ids[500], 501);
  cvxMemFree(ids);
  EXPECT_EQ(cvxMemAlloc(-4), nullptr);
}

TEST_F(SessionTest, MessageLineKeepsEveryTextInOrderAndTheLastIsShown) {
  cvxMsgDisp("first");
  cvxMsgDisp("총 0.5초");
  EXPECT_EQ(MessageLine(), "총 0.5초");
  EXPECT_EQ(Messages(), (std::vector<std::string>{"first", "총 0.5초"}));
  EXPECT_TRUE(LogHas("msg: first"));
}

TEST_F(SessionTest, QuietSwitchesNestAndSilenceOnlyTheHostsOwnMessages) {
  cvxMsgDisable();
  cvxMsgDisable();
  // Two offs and one on leave the host's messages off. The host's text then goes to the log marked
  // quiet, while the plug-in's own text is still shown.
  cvxMsgEnable();
  ostrel::HostMessage("host step");
  cvxMsgDisp("plug-in text");
  EXPECT_EQ(Messages(), std::vector<std::string>{"plug-in text"});
  EXPECT_TRUE(LogHas("quiet: host step"));

  cvxMsgEnable();
  cvxMsgEnable();  // one more "on" than "off" must not leave credit for a later "off"
  cvxMsgDisable();
  EXPECT_FALSE(ostrel::HostMessagesOn());
  cvxMsgEnable();
  ostrel::HostMessage("host again");
  EXPECT_EQ(MessageLine(), "host again");

  cvxErrDisable();
  // With errors off the refusal does not replace the line shown before it.
  ostrel::HostError("refused name");
  EXPECT_EQ(MessageLine(), "host again");
  cvxErrEnable();
  EXPECT_TRUE(ostrel::HostErrorsOn());
  cvxPromptDisable();
  EXPECT_FALSE(ostrel::HostPromptsOn());
  cvxPromptEnable();
  EXPECT_TRUE(ostrel::HostPromptsOn());
}

TEST_F(SessionTest, MessageBoxAnswersFromTheQueueElseOne) {
  struct Case {
    const char* queued;  // null: nothing queued
    int answer;
  } cases[] = {{nullptr, 1}, {"no", -1}, {"cancel", -1}, {"yes", 1}, {"-1", -1}, {"6", 6}};
  for (const Case& c : cases) {
    if (c.queued) ostrel::QueueAnswer("msgbox", c.queued);
    // The 99 is no possible answer here, so it shows that the slot is filled as well as the return
    // value.
    int slot = 99;
    // Words are mapped, with no and cancel both giving -1, and a number is returned as it stands.
    // Each call uses up its queued answer, so nothing carries over to the next case.
    EXPECT_EQ(cvxMessageBox(5, 0, "Vemra", "text one", "text two", nullptr, 0, &slot), c.answer)
        << (c.queued ? c.queued : "(none)");
    EXPECT_EQ(slot, c.answer);
  }
  EXPECT_EQ(cvxMessageBox(2, 1, "Vemra", "only one text"), 1);
  EXPECT_TRUE(LogHas("msgbox: [Vemra] text one | text two"));
}

TEST_F(SessionTest, ResponsePromptDefaultsToNoForAQuestion) {
  struct Case {
    int mode;
    const char* queued;
    int answer;
  } cases[] = {{2, nullptr, 0}, {2, "yes", 1}, {2, "no", 0}, {1, nullptr, 1}, {1, "ok", 1}};
  for (const Case& c : cases) {
    if (c.queued) ostrel::QueueAnswer("response", c.queued);
    // Mode 2 asks a question and falls back to 0, so nothing is overwritten without an explicit
    // yes; mode 1 falls back to 1.
    EXPECT_EQ(cvxGetResponse(c.mode, "기존 파일을 바꾸시겠습니까?"), c.answer)
        << c.mode << " " << (c.queued ? c.queued : "(none)");
  }
  EXPECT_TRUE(LogHas("response: (mode 2) 기존 파일을 바꾸시겠습니까? -> no"));
}

TEST_F(SessionTest, FileDialogGivesTheQueuedPathOrCancels) {
  struct Case {
    const char* queued;
    int result;
    std::string path;
  } cases[] = {{nullptr, 1, ""},
               {"/tmp/out/report.nc", 0, "/tmp/out/report.nc"},
               {"cancel", 1, ""},
               {"", 1, ""}};
  for (const Case& c : cases) {
    if (c.queued) ostrel::QueueAnswer("filedialog", c.queued);
    // The old text must be gone after a cancel, or a caller that ignores the result would use a
    // path nobody chose.
    char path[256] = "stale";
    EXPECT_EQ(cvxGetFile(0, "Save File", "C:\\temp", "File Name (*.nc)|*.nc|", path), c.result);
    EXPECT_EQ(std::string(path), c.path);
  }
  // This path has 301 characters and the buffer 256, so the dialog reports a cancel with an empty
  // path instead of a shortened one.
  ostrel::QueueAnswer("filedialog", "/" + std::string(300, 'p'));
  char path[256];
  EXPECT_EQ(cvxGetFile(1, "Select File", nullptr, "*.xlsx", path), 1);
  EXPECT_STREQ(path, "");
}

TEST_F(SessionTest, BridgeHandsAnswersOutInOrderAndLogsForThePlatform) {
  ostrel::QueueAnswer("msgbox", "yes");
  ostrel::QueueAnswer("msgbox", "a longer answer");
  // Room for five characters and the terminator, so the second answer comes back as "a lon". The
  // rest of it is dropped, not kept for the next call, which finds the queue empty.
  char answer[6];
  ASSERT_EQ(ostrelNextAnswer("msgbox", answer, sizeof answer), 1);
  EXPECT_STREQ(answer, "yes");
  ASSERT_EQ(ostrelNextAnswer("msgbox", answer, sizeof answer), 1);
  EXPECT_STREQ(answer, "a lon");
  EXPECT_EQ(ostrelNextAnswer("msgbox", answer, sizeof answer), 0);
  EXPECT_EQ(ostrelNextAnswer("filedialog", answer, sizeof answer), 0);

  ostrelLog("shell", "open notepad");
  EXPECT_TRUE(LogHas("shell: open notepad"));
}

TEST_F(SessionTest, ResetStartsAFreshSession) {
  LoadPlugin("KV_TestPlug");
  cvxMsgDisp("old");
  cvxMsgDisable();
  ostrel::QueueAnswer("msgbox", "no");
  ostrel::SetLanguage("Korean");
  // Each kind of state was changed above: a plug-in, a message, a switch, a queued answer and the
  // language. The "no" left in the queue would turn the message box's answer below into -1.
  ostrel::ResetSession(installDir.string());

  EXPECT_TRUE(ostrel::LoadedPlugins().empty());
  EXPECT_TRUE(ostrel::RegisteredFunctions().empty());
  EXPECT_TRUE(Messages().empty());
  EXPECT_TRUE(ostrel::HostMessagesOn());
  EXPECT_EQ(cvxMessageBox(5, 0, "Vemra", "q"), 1);
  char lang[40];
  cvxLangGet(lang);
  EXPECT_STREQ(lang, "English");
}

TEST_F(SessionTest, ProgressIsLoggedClampedAndClosed) {
  cvxProgress(40);
  cvxProgress(250);
  cvxProgress(-1);
  // Picks out the progress lines, since the log holds other entries too.
  std::vector<std::string> lines;
  for (const auto& l : Log())
    if (l.rfind("progress:", 0) == 0) lines.push_back(l);
  // 250 is cut to 100, and a negative value closes the bar instead of being raised to 0.
  EXPECT_EQ(lines, (std::vector<std::string>{"progress: 40", "progress: 100", "progress: closed"}));
}
