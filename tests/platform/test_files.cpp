// Folders and files of the Win32 names, through the path gateway.
#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <string>

#include <unistd.h>

#include "platform/paths.h"
#include "test_files_env.h"
#include "win32.h"

namespace {

using platform_test::PlatformEnv;
using platform_test::ReadAll;
using platform_test::WriteAll;

// Checks the Win32 file calls for creating folders, reading attributes, deleting, copying and
// moving. Each test prepares files directly in the private folder behind drive C, calls the Win32
// function with a Windows path, and then looks at the result, the last error and what is really on
// disk. Deletion also depends on holds, taken either inside the process or through a lock file
// beside the workbook.
class Files : public PlatformEnv {};

// The error is compared only for steps that must fail.
struct DirStep {
  const char* path;
  BOOL ok;
  DWORD error;
};

TEST_F(Files, CreateDirectoryGoesOneLevelAtATime) {
  // The order matters: each step sees what the steps before it made.
  const DirStep steps[] = {
      {"C:\\temp", TRUE, ERROR_SUCCESS},          // the drive's folder comes with it
      {"c:\\temp", FALSE, ERROR_ALREADY_EXISTS},  // the same folder in the other spelling
      {"C:\\temp\\", FALSE, ERROR_ALREADY_EXISTS},
      {"C:\\work\\Sheet", FALSE, ERROR_PATH_NOT_FOUND},
      {"C:\\work", TRUE, ERROR_SUCCESS},
      {"C:\\work\\Sheet", TRUE, ERROR_SUCCESS},
      {"C:\\work\\\\ELEC_Export", TRUE, ERROR_SUCCESS},
      {"", FALSE, ERROR_PATH_NOT_FOUND},
  };
  for (const auto& s : steps) {
    // Puts in a code that no step expects, so a failing call that forgets to set its own error is
    // noticed.
    SetLastError(12345);
    EXPECT_EQ(CreateDirectoryA(s.path, nullptr), s.ok) << s.path;
    if (!s.ok) {
      EXPECT_EQ(GetLastError(), s.error) << s.path;
    }
  }
  EXPECT_TRUE(std::filesystem::is_directory(drive + "/temp"));
  EXPECT_TRUE(std::filesystem::is_directory(drive + "/work/Sheet"));
  EXPECT_TRUE(std::filesystem::is_directory(drive + "/work/ELEC_Export"));
  // A drive without a setting of its own falls back to a folder under HOME. Without HOME, drive E
  // has no place at all.
  unsetenv("HOME");
  EXPECT_FALSE(CreateDirectoryA("E:\\temp", nullptr));
  EXPECT_EQ(GetLastError(), DWORD(ERROR_PATH_NOT_FOUND));
}

TEST_F(Files, AttributesTellFoldersFromFiles) {
  std::filesystem::create_directories(drive + "/temp");
  WriteAll(drive + "/temp/a.xlsx", "x");
  EXPECT_EQ(GetFileAttributesA("C:\\temp") & FILE_ATTRIBUTE_DIRECTORY, FILE_ATTRIBUTE_DIRECTORY);
  DWORD file = GetFileAttributesA("c:\\temp\\a.xlsx");
  // Must come before the bit test: INVALID_FILE_ATTRIBUTES has every bit set and would look like a
  // folder.
  ASSERT_NE(file, INVALID_FILE_ATTRIBUTES);
  EXPECT_EQ(file & FILE_ATTRIBUTE_DIRECTORY, 0u);
  EXPECT_EQ(GetFileAttributesA("C:\\temp\\b.xlsx"), INVALID_FILE_ATTRIBUTES);
  EXPECT_EQ(GetLastError(), DWORD(ERROR_FILE_NOT_FOUND));
}

TEST_F(Files, DeleteRemovesFilesOnly) {
  std::filesystem::create_directories(drive + "/temp");
  WriteAll(drive + "/temp/TopView.bmp", "BM");
  EXPECT_TRUE(DeleteFileA("c:\\temp\\TopView.bmp"));
  EXPECT_FALSE(std::filesystem::exists(drive + "/temp/TopView.bmp"));
  EXPECT_FALSE(DeleteFileA("c:\\temp\\TopView.bmp"));
  EXPECT_EQ(GetLastError(), DWORD(ERROR_FILE_NOT_FOUND));
  // A folder is refused with a different error from a missing file, and it stays in place.
  EXPECT_FALSE(DeleteFileA("C:\\temp"));
  EXPECT_EQ(GetLastError(), DWORD(ERROR_ACCESS_DENIED));
  EXPECT_TRUE(std::filesystem::is_directory(drive + "/temp"));
}

TEST_F(Files, HeldWorkbookCannotBeDeletedUntilReleased) {
  std::filesystem::create_directories(drive + "/Sheet");
  WriteAll(drive + "/Sheet/E01_sheet.xlsx", "PK");
  platform::HoldFile("C:\\Sheet\\E01_sheet.xlsx");
  // Names the held file by another spelling. The folder "sheet" does not exist in lower case, so
  // on a case-sensitive file system the ".." has to be resolved in the text of the path for both
  // spellings to meet.
  EXPECT_FALSE(DeleteFileA("c:\\sheet\\..\\Sheet\\E01_sheet.xlsx"));
  EXPECT_EQ(GetLastError(), DWORD(ERROR_SHARING_VIOLATION));
  EXPECT_TRUE(platform::FileExists("C:\\Sheet\\E01_sheet.xlsx"));
  platform::ReleaseFile("C:\\Sheet\\E01_sheet.xlsx");
  EXPECT_TRUE(DeleteFileA("C:\\Sheet\\E01_sheet.xlsx"));
}

// The lock file a shown workbook leaves beside it is seen by every copy of the library.
TEST_F(Files, LockFileBesideAWorkbookHoldsItWhileItsOwnerLives) {
  // A lock naming an ostrel process holds the workbook as long as that process runs. Text from
  // another program holds it at any age, here even after an hour. An empty lock counts only while
  // it is fresh: at 1 second it holds, at 10 seconds it no longer does.
  struct Case {
    const char* what;
    std::string lock;
    bool held;
    int age = 0;  // seconds since the lock was made
  };
  const Case cases[] = {
      {"this process", "ostrel " + std::to_string(getpid()) + "\n", true},
      {"an ended process", "ostrel 999999999\n", false},
      {"another program", "someone", true},
      {"an empty lock being made", "", true, 1},
      {"an empty lock whose maker was killed", "", false, 10},
      {"another program's old lock", "someone", true, 3600},
  };
  std::filesystem::create_directories(drive + "/Sheet");
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    WriteAll(drive + "/Sheet/M1_orderList.xlsx", "PK");
    WriteAll(drive + "/Sheet/~$M1_orderList.xlsx", c.lock);
    // The age is set after the lock is written, since writing would set the time to now again.
    std::filesystem::last_write_time(drive + "/Sheet/~$M1_orderList.xlsx",
                                     std::filesystem::file_time_type::clock::now() - std::chrono::seconds(c.age));
    EXPECT_EQ(DeleteFileA("C:\\Sheet\\M1_orderList.xlsx"), c.held ? FALSE : TRUE);
    if (c.held) EXPECT_EQ(GetLastError(), DWORD(ERROR_SHARING_VIOLATION));
    EXPECT_EQ(std::filesystem::exists(drive + "/Sheet/M1_orderList.xlsx"), c.held);
    // Removed so that a lock from this case cannot affect the test's later steps.
    std::filesystem::remove(drive + "/Sheet/~$M1_orderList.xlsx");
  }
}

TEST_F(Files, CopyAndMoveRespectAnExistingTarget) {
  std::filesystem::create_directories(drive + "/db");
  WriteAll(drive + "/db/a.dat", "first");
  WriteAll(drive + "/db/b.dat", "second");
  // TRUE as the last argument forbids replacing an existing target; FALSE allows it.
  EXPECT_FALSE(CopyFileA("C:\\db\\a.dat", "C:\\db\\b.dat", TRUE));
  EXPECT_EQ(GetLastError(), DWORD(ERROR_FILE_EXISTS));
  EXPECT_EQ(ReadAll(drive + "/db/b.dat"), "second");
  EXPECT_TRUE(CopyFileA("C:\\db\\a.dat", "C:\\db\\b.dat", FALSE));
  EXPECT_EQ(ReadAll(drive + "/db/b.dat"), "first");
  EXPECT_FALSE(CopyFileA("C:\\db\\none.dat", "C:\\db\\c.dat", FALSE));
  EXPECT_EQ(GetLastError(), DWORD(ERROR_FILE_NOT_FOUND));

  EXPECT_FALSE(MoveFileA("C:\\db\\a.dat", "C:\\db\\b.dat"));
  EXPECT_EQ(GetLastError(), DWORD(ERROR_ALREADY_EXISTS));
  // This also shows that the failed copy above left no c.dat behind, because a move does not
  // replace an existing target.
  EXPECT_TRUE(MoveFileA("C:\\db\\a.dat", "C:\\db\\c.dat"));
  EXPECT_EQ(ReadAll(drive + "/db/c.dat"), "first");
  EXPECT_FALSE(std::filesystem::exists(drive + "/db/a.dat"));
  std::vector<std::string> names;
  for (const auto& e : std::filesystem::directory_iterator(drive + "/db")) names.push_back(e.path().filename());
  // A directory iterator gives no fixed order, so the names are sorted before comparing.
  std::sort(names.begin(), names.end());
  EXPECT_EQ(names, (std::vector<std::string>{"b.dat", "c.dat"}));  // no copy left behind
}

}  // namespace
