// Shell and process start, message boxes and Sleep: what the host log records, what the
// answer queue decides, and that nothing runs unless a real user asked for it.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <chrono>
#include <filesystem>
#include <string>
#include <thread>

#include "ostrel/hostctl.h"
#include "test_files_env.h"
#include "win32.h"

namespace {

using platform_test::PlatformEnv;
using platform_test::ReadAll;
using platform_test::WriteAll;

struct ShellCase {
  const char* label;
  const char* verb;
  const char* file;
  const char* params;
  const char* dir;
  const char* logged;
};
void PrintTo(const ShellCase& c, std::ostream* os) { *os << c.label; }

class ShellRecord : public PlatformEnv, public ::testing::WithParamInterface<ShellCase> {};

TEST_P(ShellRecord, IsLoggedAndReportsSuccess) {
  const ShellCase& c = GetParam();
  HINSTANCE h = ShellExecuteA(nullptr, c.verb, c.file, c.params, c.dir, SW_SHOW);
  // ShellExecuteA returns a number dressed as a handle: above 32 means success, anything lower is
  // an error code. WinExec uses the same idea with 31 as its limit.
  EXPECT_GT(reinterpret_cast<uintptr_t>(h), 32u);
  EXPECT_EQ(LogOf("shell"), std::vector<std::string>{c.logged});
}

// With no verb the log says "open", and with no file the working folder takes the file's place.
// Null and empty parameters both add nothing, not even a trailing blank.
INSTANTIATE_TEST_SUITE_P(
    Calls, ShellRecord,
    ::testing::Values(
        ShellCase{"NotepadWithFile", "open", "notepad", "/inst/Vemra\\db\\elec_db.dat", nullptr,
                  "open notepad /inst/Vemra\\db\\elec_db.dat"},
        ShellCase{"ExploreFolder", "explore", "C:\\work\\ELEC", nullptr, nullptr, "explore C:\\work\\ELEC"},
        ShellCase{"OpenFolderAsWorkingFolder", "open", nullptr, nullptr, "/inst/\\Vemra",
                  "open /inst/\\Vemra"},
        ShellCase{"HelpDocument", "open", "/inst/Vemra\\Doc\\Basic_Vemra.chm", "", nullptr,
                  "open /inst/Vemra\\Doc\\Basic_Vemra.chm"},
        ShellCase{"NoVerbIsOpen", nullptr, "C:\\temp\\a.txt", nullptr, nullptr, "open C:\\temp\\a.txt"}),
    [](const ::testing::TestParamInfo<ShellCase>& i) { return std::string(i.param.label); });

// A stand-in for the desktop's opener and for a program: each writes its arguments, one per
// line, to a witness file.
class ShellRun : public PlatformEnv {
 protected:
  // The base class goes first because the root and drive folders used here come from it.
  void SetUp() override {
    PlatformEnv::SetUp();
    bin = root + "/bin";
    std::filesystem::create_directories(bin);
    witness = root + "/witness.txt";
    // The script writes to a ".part" file and renames it when finished. The tests poll for the
    // witness by name, and without the rename they could read it half written.
    const std::string script = "#!/bin/sh\nfor a in \"$@\"; do printf '%s\\n' \"$a\"; done > " + witness + ".part\n"
                               "mv " + witness + ".part " + witness + "\n";
    WriteAll(bin + "/xdg-open", script);
    chmod((bin + "/xdg-open").c_str(), 0755);
    std::filesystem::create_directories(drive + "/Vemra");
    WriteAll(drive + "/Vemra/Tabrek.exe", script);
    chmod((drive + "/Vemra/Tabrek.exe").c_str(), 0755);
    oldPath = getenv("PATH") ? getenv("PATH") : "";
    setenv("PATH", (bin + ":" + oldPath).c_str(), 1);
  }
  void TearDown() override {
    setenv("PATH", oldPath.c_str(), 1);
    PlatformEnv::TearDown();
  }
  // The witness's lines once it is there (the opener is not awaited), or nothing.
  std::vector<std::string> Witness(std::chrono::milliseconds wait) const {
    // The wait ends as soon as the witness appears, so a long limit costs time just when nothing
    // runs. A steady clock keeps the limit true if the system time is changed.
    auto until = std::chrono::steady_clock::now() + wait;
    while (!std::filesystem::exists(witness) && std::chrono::steady_clock::now() < until)
      std::this_thread::sleep_for(std::chrono::milliseconds(10));
    std::vector<std::string> lines;
    std::string text = ReadAll(witness), cur;
    for (char ch : text) {
      // Each argument was written with a line break after it, so nothing remains in cur at the
      // end. An argument containing a line break would show up as two.
      if (ch == '\n') {
        lines.push_back(cur);
        cur.clear();
      } else {
        cur += ch;
      }
    }
    return lines;
  }
  std::string bin, witness, oldPath;
};

TEST_F(ShellRun, NothingRunsWithoutTheSetting) {
  std::filesystem::create_directories(drive + "/temp");
  // The file exists, so its absence cannot be the reason why nothing is opened.
  WriteAll(drive + "/temp/a.txt", "x");
  EXPECT_GT(reinterpret_cast<uintptr_t>(ShellExecuteA(nullptr, "open", "C:\\temp\\a.txt", nullptr, nullptr, SW_SHOW)),
            32u);
  // The caller is told of success although nothing starts, so code that checks the result behaves
  // as if the program had run.
  EXPECT_GT(WinExec("C:\\Vemra\\Tabrek.exe -db=\"x\"", SW_SHOWNORMAL), 31u);
  setenv("OSTREL_SHELL_RUN", "yes", 1);  // only "1" asks for it
  ShellExecuteA(nullptr, "open", "C:\\temp\\a.txt", nullptr, nullptr, SW_SHOW);
  // Proving that nothing ran means waiting the full time, since a started process would need a
  // moment to leave its witness.
  EXPECT_TRUE(Witness(std::chrono::milliseconds(300)).empty());
  EXPECT_EQ(LogOf("shell").size(), 3u);
}

TEST_F(ShellRun, OpenerGetsTheLocalPathAsOneArgument) {
  setenv("OSTREL_SHELL_RUN", "1", 1);
  std::filesystem::create_directories(drive + "/temp");
  // The name holds blanks, semicolons, quotes and a command substitution. Passed through a shell
  // it would be split and partly executed; handed over as one argument it arrives unchanged.
  const std::string name = "a; touch pwned; $(id) 'b'.txt";
  WriteAll(drive + "/temp/" + name, "x");
  HINSTANCE h = ShellExecuteA(nullptr, "open", ("C:\\temp\\" + name).c_str(), nullptr, nullptr, SW_SHOW);
  EXPECT_GT(reinterpret_cast<uintptr_t>(h), 32u);
  EXPECT_EQ(Witness(std::chrono::seconds(5)), std::vector<std::string>{drive + "/temp/" + name});
  // A shell would have run "touch pwned" in the current folder or in the file's folder, so both
  // are checked.
  EXPECT_FALSE(std::filesystem::exists("pwned"));
  EXPECT_FALSE(std::filesystem::exists(drive + "/temp/pwned"));
}

TEST_F(ShellRun, NotepadOpensTheFileItWasGiven) {
  setenv("OSTREL_SHELL_RUN", "1", 1);
  std::filesystem::create_directories(drive + "/db");
  WriteAll(drive + "/db/elec_db.dat", "10x10");
  // Notepad is not started: the file in its parameters goes to the desktop's opener, with the
  // drive letter turned into the local folder.
  ShellExecuteA(nullptr, "open", "notepad", "C:\\db\\elec_db.dat", nullptr, SW_SHOW);
  EXPECT_EQ(Witness(std::chrono::seconds(5)), std::vector<std::string>{drive + "/db/elec_db.dat"});
}

TEST_F(ShellRun, MissingFileIsReportedNotOpened) {
  setenv("OSTREL_SHELL_RUN", "1", 1);
  HINSTANCE h = ShellExecuteA(nullptr, "open", "C:\\temp\\none.txt", nullptr, nullptr, SW_SHOW);
  // With running enabled a missing file is an error to the caller, and the opener is not started
  // for it.
  EXPECT_LE(reinterpret_cast<uintptr_t>(h), 32u);
  EXPECT_TRUE(Witness(std::chrono::milliseconds(300)).empty());
}

TEST_F(ShellRun, ProgramGetsItsArgumentsSplitAsWindowsDoes) {
  setenv("OSTREL_SHELL_RUN", "1", 1);
  // The table editor's line as the plug-ins build it: a doubled separator and one unpaired quote.
  const char* line =
      "C:\\\\Vemra\\Tabrek.exe -db=\"C:\\Vemra\\db\\BOLT.dat\" -title=\"DB\" -sort=disable -width=600 -height=800 -lang=K\"";
  EXPECT_GT(WinExec(line, SW_SHOW), 31u);
  EXPECT_EQ(LogOf("shell"), std::vector<std::string>{std::string("exec ") + line});
  // The program's own name is not among the arguments, quotes are removed and backslashes kept.
  // The quote after "-lang=K" opens a quoted part that the end of the line closes, so it leaves no
  // trace. The log line above keeps the command exactly as it was given.
  EXPECT_EQ(Witness(std::chrono::seconds(5)),
            (std::vector<std::string>{"-db=C:\\Vemra\\db\\BOLT.dat", "-title=DB", "-sort=disable", "-width=600",
                                      "-height=800", "-lang=K"}));
  EXPECT_LE(WinExec("SnippingTool.exe", SW_SHOW), 31u);  // not on this system
}

struct BoxCase {
  const char* label;
  UINT type;
  const char* answer;  // null: nothing queued
  int expected;
};
void PrintTo(const BoxCase& c, std::ostream* os) { *os << c.label; }

class MessageBox : public PlatformEnv, public ::testing::WithParamInterface<BoxCase> {};

TEST_P(MessageBox, AnswerComesFromTheQueueOrTheFirstButton) {
  const BoxCase& c = GetParam();
  if (c.answer) ostrel::QueueAnswer("msgbox", c.answer);
  // The type may carry icon flags beside the button set, and these must not affect which button is
  // taken.
  EXPECT_EQ(MessageBoxA(nullptr, "해당 파일이 실행 중 입니다.", "Vemra", c.type), c.expected);
  std::vector<std::string> log = LogOf("msgbox");
  // The fixed text is expected in the first entry; an unreadable answer may add another after it.
  ASSERT_FALSE(log.empty());
  EXPECT_EQ(log[0], "Vemra: 해당 파일이 실행 중 입니다.");
}

// With an empty queue the first button answers: OK or Yes. An answer may be a name or a number, 7
// being IDNO, and one that cannot be read falls back to the first button.
INSTANTIATE_TEST_SUITE_P(
    Boxes, MessageBox,
    ::testing::Values(BoxCase{"OkDefault", MB_OK, nullptr, IDOK},
                      BoxCase{"OkCancelDefault", MB_OKCANCEL | MB_ICONWARNING, nullptr, IDOK},
                      BoxCase{"YesNoDefault", MB_YESNO | MB_ICONQUESTION, nullptr, IDYES},
                      BoxCase{"YesNoCancelDefault", MB_YESNOCANCEL, nullptr, IDYES},
                      BoxCase{"QueuedNo", MB_YESNO, "IDNO", IDNO},
                      BoxCase{"QueuedCancel", MB_OKCANCEL, "IDCANCEL", IDCANCEL},
                      BoxCase{"QueuedOk", MB_OK | MB_ICONINFORMATION, "IDOK", IDOK},
                      BoxCase{"QueuedNumber", MB_YESNO, "7", IDNO},
                      BoxCase{"UnreadableAnswer", MB_YESNO, "maybe", IDYES}),
    [](const ::testing::TestParamInfo<BoxCase>& i) { return std::string(i.param.label); });

class MessageBoxQueue : public PlatformEnv {};

TEST_F(MessageBoxQueue, AnswersAreTakenInOrderAndBadOnesAreLogged) {
  ostrel::QueueAnswer("msgbox", "IDNO");
  ostrel::QueueAnswer("msgbox", "sure");
  ostrel::QueueAnswer("msgbox", "IDYES");
  EXPECT_EQ(MessageBoxA(nullptr, "first", "Mold Vemar", MB_YESNO), IDNO);
  // This box takes "sure", cannot read it and answers with its first button. The entry is used up,
  // and the IDYES behind it stays for the next box.
  EXPECT_EQ(MessageBoxA(nullptr, "second", "Mold Vemar", MB_YESNO), IDYES);
  // The queued IDYES is returned although this box has just an OK button: answers are not checked
  // against the buttons, so the queue must match the order of the boxes.
  EXPECT_EQ(MessageBoxA(nullptr, "third", nullptr, MB_OK), IDYES);
  EXPECT_EQ(MessageBoxA(nullptr, "fourth", "Vemra", MB_OKCANCEL), IDOK);
  std::vector<std::string> log = LogOf("msgbox");
  // Four boxes and one complaint about "sure", which follows the text of the box that took it,
  // hence index 2. A box without a caption is logged as "Error".
  ASSERT_EQ(log.size(), 5u);
  EXPECT_EQ(log[0], "Mold Vemar: first");
  EXPECT_NE(log[2].find("\"sure\""), std::string::npos);
  EXPECT_EQ(log[3], "Error: third");
}

struct SleepCase {
  const char* label;
  const char* scale;  // null: unset
  DWORD ms;
  double atLeast, below;  // elapsed milliseconds
};
void PrintTo(const SleepCase& c, std::ostream* os) { *os << c.label; }

class SleepScale : public PlatformEnv, public ::testing::WithParamInterface<SleepCase> {};

TEST_P(SleepScale, HonoursTheTimeScale) {
  const SleepCase& c = GetParam();
  if (c.scale) setenv("OSTREL_TIME_SCALE", c.scale, 1);
  // A steady clock is used because a correction of the system time would distort the measurement.
  auto start = std::chrono::steady_clock::now();
  Sleep(c.ms);
  double elapsed = std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
  EXPECT_GE(elapsed, c.atLeast);
  EXPECT_LT(elapsed, c.below);
}

// The scale multiplies the time: 1000 ms at 0.1 must last at least 100 ms and stay under 900,
// which an unscaled sleep would exceed. Zero turns 100 seconds into practically nothing, and an
// unreadable scale counts as none. The wide upper bounds leave room for a busy machine.
INSTANTIATE_TEST_SUITE_P(
    Scales, SleepScale,
    ::testing::Values(SleepCase{"Default", nullptr, 100, 100, 2000},
                      SleepCase{"Zero", "0", 100000, 0, 50},
                      SleepCase{"Tenth", "0.1", 1000, 100, 900},
                      SleepCase{"Unreadable", "fast", 50, 50, 2000}),
    [](const ::testing::TestParamInfo<SleepCase>& i) { return std::string(i.param.label); });

}  // namespace
