// Saves that last: the old workbook stays whole whatever stops a save, a killed save leaves no
// temporary file for good, and a failed save says why.
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/stat.h>

#include <chrono>
#include <functional>
#include <set>
#include <thread>

#include "excel.h"
#include "xlsx_files.h"

using namespace xlsxtest;

namespace {

std::set<std::string> FilesIn(const fs::path& dir) {
  std::set<std::string> names;
  for (const auto& e : fs::directory_iterator(dir)) names.insert(e.path().filename().string());
  return names;
}

// Opens a workbook in a new Excel and saves it as out: ExcelLastError on failure, "" when saved.
std::string OpenAndSave(const fs::path& in, const fs::path& out, const std::string& bigText = "") {
  CApplication app;
  if (!app.CreateDispatch("Excel.Application")) return ExcelLastError();
  CWorkbooks books = app.get_Workbooks();
  CWorkbook book = books.Open(in.c_str());
  if (!book.m_lpDispatch) return ExcelLastError();
  if (!bigText.empty()) {
    CWorksheets sheets = book.get_Sheets();
    CWorksheet sheet = sheets.get_Item(COleVariant(1L));
    CRange(sheet.get_Range(COleVariant("A1"))).put_Value2(COleVariant(bigText));
  }
  std::string result = book.SaveAs(COleVariant(out.string())) ? "" : ExcelLastError();
  book.Close(COleVariant(0L), COleVariant(), COleVariant());
  ExcelCloseAll();
  return result;
}

// Runs step in a child process (so that its limits and user stay there) and hands back what
// it returned, or how the child ended.
std::string InChild(const std::function<std::string()>& step) {
  int fds[2];
  if (pipe(fds) != 0) return "no pipe";
  pid_t pid = fork();
  if (pid == 0) {
    close(fds[0]);
    std::string text = step();
    ssize_t written = write(fds[1], text.data(), text.size());
    _exit(written == static_cast<ssize_t>(text.size()) ? 0 : 1);
  }
  close(fds[1]);
  std::string text;
  char buf[512];
  for (ssize_t n; (n = read(fds[0], buf, sizeof buf)) > 0;) text.append(buf, static_cast<size_t>(n));
  close(fds[0]);
  int status = 0;
  waitpid(pid, &status, 0);
  if (WIFSIGNALED(status)) return "the child ended by signal " + std::to_string(WTERMSIG(status));
  return text;
}

class SaveTest : public ::testing::Test {
 protected:
  void SetUp() override {
    tpl = dir.path / "Fill.xlsx";
    Zip(tpl, FolderParts(TemplateFolder()));
    out = dir.path / "out.xlsx";
    ASSERT_EQ(OpenAndSave(tpl, out), "");
    old = ReadFile(out);
  }
  void TearDown() override { ExcelCloseAll(); }

  TempDir dir;
  fs::path tpl, out;
  std::string old;  // the workbook saved as out before the test
};

TEST_F(SaveTest, TemporaryFilesOfEndedSavesAreRemovedByTheNextSaveThere) {
  // An ended process's file (no process has that number), one in the zip library's own form,
  // one of a save still running (process 1 always is) and one of another workbook.
  const std::string running = ".~out.xlsx.1.tmp";
  for (const char* name : {".~out.xlsx.99999999.tmp", ".~out.xlsx.4000001.tmp.Xb3kQz", ".~out.xlsx.1.tmp",
                           ".~other.xlsx.99999999.tmp", ".~out.xlsx.notanumber.tmp"})
    WriteFile(dir.path / name, "half a workbook");
  ASSERT_EQ(OpenAndSave(tpl, out), "");
  EXPECT_EQ(FilesIn(dir.path), (std::set<std::string>{"Fill.xlsx", "out.xlsx", running,
                                                      ".~other.xlsx.99999999.tmp", ".~out.xlsx.notanumber.tmp"}));
}

TEST_F(SaveTest, KilledSaveKeepsTheOldFileAndTheNextSaveLeavesNoTemporaryFile) {
  std::string noise(4 << 20, ' ');
  for (char& c : noise) c = static_cast<char>('a' + rand() % 26);
  // Saves of a few megabytes one after the other, killed at some moment of one of them.
  for (int delay : {150, 260, 370}) {
    SCOPED_TRACE(delay);
    pid_t pid = fork();
    if (pid == 0) {
      for (;;) OpenAndSave(tpl, out, noise);
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(delay));
    kill(pid, SIGKILL);
    waitpid(pid, nullptr, 0);
    // Whatever the save was doing, out is one whole workbook, old or new.
    ASSERT_EQ(OpenAndSave(out, dir.path / "check.xlsx"), "");
    ASSERT_EQ(OpenAndSave(tpl, out), "");
    EXPECT_EQ(FilesIn(dir.path), (std::set<std::string>{"Fill.xlsx", "out.xlsx", "check.xlsx"}));
  }
}

TEST_F(SaveTest, FailedSaveNamesItsCauseAndKeepsTheOldFile) {
  const fs::path locked = dir.path / "locked";
  fs::create_directory(locked);
  fs::copy_file(out, locked / "out.xlsx");
  // The folder is the test's, so another user is needed to be refused there.
  chmod(dir.path.c_str(), 0755);
  chmod(locked.c_str(), 0555);
  std::string denied = InChild([&] {
    if (geteuid() == 0 && seteuid(65534) != 0) return std::string("cannot become another user");
    return OpenAndSave(tpl, locked / "out.xlsx");
  });
  chmod(locked.c_str(), 0755);
  EXPECT_NE(denied.find("Workbook.SaveAs: " + (locked / "out.xlsx").string() +
                        ": cannot be written: no permission to write in its folder"),
            std::string::npos)
      << denied;
  EXPECT_TRUE(ReadFile(locked / "out.xlsx") == old);
  EXPECT_EQ(FilesIn(locked), std::set<std::string>{"out.xlsx"});

  // A file-size limit stands in for a full disk: the save fails, the process goes on.
  std::string tooLarge = InChild([&] {
    struct rlimit limit {};
    getrlimit(RLIMIT_FSIZE, &limit);
    limit.rlim_cur = 64 * 1024;
    if (setrlimit(RLIMIT_FSIZE, &limit) != 0) return std::string("no file-size limit");
    std::string noise(1 << 20, ' ');
    for (char& c : noise) c = static_cast<char>('a' + rand() % 26);  // packs to far more than the limit
    return OpenAndSave(tpl, out, noise);
  });
  EXPECT_NE(tooLarge.find("cannot be written: the file would be larger than the system allows"), std::string::npos)
      << tooLarge;
  EXPECT_TRUE(ReadFile(out) == old);
  EXPECT_EQ(FilesIn(dir.path), (std::set<std::string>{"Fill.xlsx", "out.xlsx", "locked"}));
}

}  // namespace
