// The path gateway: Windows paths of the plug-ins onto local folders, and fopen through it.
#include <gtest/gtest.h>

#include <cerrno>
#include <cstdio>
#include <algorithm>
#include <filesystem>
#include <string>
#include <vector>

#include "platform/paths.h"
#include "test_files_env.h"
#include "win32.h"

namespace {

using platform_test::PlatformEnv;
using platform_test::ReadAll;
using platform_test::WriteAll;

// Checks how Windows paths are mapped to local ones and what is built on that mapping: existence
// checks, fopen with Windows text mode, and file listings. The mapping is tested as a table of
// inputs and expected paths; the other tests put files straight into the private drive folder and
// reach them by Windows path. Files written through the gateway are read back raw, so that line
// endings show as they are on disk.
struct PathCase {
  const char* label;
  const char* input;
  const char* expected;  // {C} is OSTREL_DRIVE_C, {HOME} the home folder
  bool withHome = true;
};
void PrintTo(const PathCase& c, std::ostream* os) { *os << c.label; }

// Replaces each marker until none is left: with c = "/tmp/t/c", "{C}/temp" becomes
// "/tmp/t/c/temp". The replacement must not contain the marker itself, or the loop would never
// end.
std::string Expand(std::string s, const std::string& c, const std::string& home) {
  for (size_t p; (p = s.find("{C}")) != std::string::npos;) s.replace(p, 3, c);
  for (size_t p; (p = s.find("{HOME}")) != std::string::npos;) s.replace(p, 6, home);
  return s;
}

class LocalPath : public PlatformEnv, public ::testing::WithParamInterface<PathCase> {};

TEST_P(LocalPath, MapsAsWindowsWouldFindIt) {
  const PathCase& c = GetParam();
  // HOME has to be gone before the mapping runs, because the default folder of a drive is placed
  // below it.
  if (!c.withHome) unsetenv("HOME");
  EXPECT_EQ(platform::LocalPath(c.input), Expand(c.expected, drive, home)) << c.input;
}

// An empty expected path means that the input has no local place, as for a network share or a
// drive without a folder. Dots are resolved without leaving the drive: in the case with three
// "..", the first removes "temp" and the others have nothing left to climb, which leaves
// "etc/passwd" below the drive. A relative path keeps its leading "..".
INSTANTIATE_TEST_SUITE_P(
    Cases, LocalPath,
    ::testing::Values(
        PathCase{"UpperDrive", "C:\\temp", "{C}/temp"},
        PathCase{"LowerDrive", "c:\\temp", "{C}/temp"},
        PathCase{"DriveWithFile", "C:\\temp\\isoView.bmp", "{C}/temp/isoView.bmp"},
        PathCase{"DriveForwardSlashes", "c:/temp/Insp.bmp", "{C}/temp/Insp.bmp"},
        PathCase{"DriveTrailingSeparator", "C:\\temp\\", "{C}/temp/"},
        PathCase{"DriveRoot", "C:\\", "{C}"},
        PathCase{"BareDrive", "C:", "{C}"},
        PathCase{"DriveRelative", "C:temp\\a.txt", "{C}/temp/a.txt"},
        PathCase{"DriveDoubledSeparators", "C:\\\\temp\\\\a.txt", "{C}/temp/a.txt"},
        PathCase{"DotsStayBelowTheDrive", "C:\\temp\\..\\..\\..\\etc\\.\\passwd", "{C}/etc/passwd"},
        PathCase{"DefaultDriveFolder", "D:\\data\\x.dat", "{HOME}/.ostrel/drive_d/data/x.dat"},
        PathCase{"UnmappedDrive", "E:\\x", "", false},
        PathCase{"InstallFolderThenSeparator", "/opt/ostrel/\\Vemra\\db\\BOLT.dat", "/opt/ostrel/Vemra/db/BOLT.dat"},
        PathCase{"InstallFolderThenDoubledSeparators", "/opt/ostrel/\\\\Vemra\\\\db\\\\BOLT.dat",
                 "/opt/ostrel/Vemra/db/BOLT.dat"},
        PathCase{"InstallFolderThenName", "/opt/ostrel/Vemra\\db\\elec_db.dat", "/opt/ostrel/Vemra/db/elec_db.dat"},
        PathCase{"NativeAbsolute", "/tmp/out/sheet.xlsx", "/tmp/out/sheet.xlsx"},
        PathCase{"NativeWithKoreanName", "/tmp/out/E01_전극 배치도.xlsx", "/tmp/out/E01_전극 배치도.xlsx"},
        PathCase{"Relative", "Sheet\\E01_sheet.xlsx", "Sheet/E01_sheet.xlsx"},
        PathCase{"RelativeWithDots", "..\\db\\x.dat", "../db/x.dat"},
        PathCase{"Empty", "", ""},
        PathCase{"UncShare", "\\\\server\\share\\x.dat", ""}),
    [](const ::testing::TestParamInfo<PathCase>& i) { return std::string(i.param.label); });

class PathGateway : public PlatformEnv {};

TEST_F(PathGateway, FileExistsSeesFilesAndFoldersThroughTheMapping) {
  std::filesystem::create_directories(drive + "/temp");
  WriteAll(drive + "/temp/capture.bmp", "BM");
  EXPECT_TRUE(platform::FileExists("C:\\temp\\capture.bmp"));
  EXPECT_TRUE(platform::FileExists("c:\\temp"));
  EXPECT_FALSE(platform::FileExists("C:\\temp\\isoView.bmp"));
  EXPECT_FALSE(platform::FileExists(""));
  // Drive E now maps to nothing, which must count as not existing.
  unsetenv("HOME");
  EXPECT_FALSE(platform::FileExists("E:\\temp"));
}

// The text in written is passed to fputs as it stands, and onDisk is what a raw read must find
// afterwards.
struct TextModeCase {
  const char* label;
  const char* writeMode;
  const char* written;
  const char* onDisk;
};
// Shows the label in failure messages instead of the raw bytes of the struct.
void PrintTo(const TextModeCase& c, std::ostream* os) { *os << c.label; }

class PlatformFopenText : public PlatformEnv, public ::testing::WithParamInterface<TextModeCase> {};

TEST_P(PlatformFopenText, WritesTheBytesWindowsWrites) {
  const TextModeCase& c = GetParam();
  // The drive's folder does not exist yet: a drive root is always there on Windows.
  FILE* f = PlatformFopen("C:\\report.txt", c.writeMode);
  ASSERT_NE(f, nullptr);
  std::fputs(c.written, f);
  // Buffered text may reach the disk only on closing, so this comes before the file is read back.
  ASSERT_EQ(std::fclose(f), 0);
  EXPECT_EQ(ReadAll(drive + "/report.txt"), c.onDisk);
}

INSTANTIATE_TEST_SUITE_P(
    Modes, PlatformFopenText,
    ::testing::Values(
        TextModeCase{"TextLineFeed", "w", "a\nb\n", "a\r\nb\r\n"},
        // The inspection report writes "\r\n" in text mode: CR CR LF on disk.
        TextModeCase{"TextCarriageReturnLineFeed", "w", "P1,0,0\r\n", "P1,0,0\r\r\n"},
        TextModeCase{"TextExplicit", "wt", "x\n", "x\r\n"},
        TextModeCase{"Binary", "wb", "G90\r\n%", "G90\r\n%"}),
    [](const ::testing::TestParamInfo<TextModeCase>& i) { return std::string(i.param.label); });

TEST_F(PathGateway, TextModeReadsCarriageReturnLineFeedAsOneCharacter) {
  std::filesystem::create_directories(drive + "/db");
  // The last line mixes the hard cases: a CR in the middle of the text and two CRs before the LF.
  WriteAll(drive + "/db/kv_holecamToolInfo.dat", "[DRILL]\r\n0.1\tT1\t100\t2000\r\nlone\rCR\r\r\n");
  FILE* f = PlatformFopen("C:\\db\\kv_holecamToolInfo.dat", "r");
  ASSERT_NE(f, nullptr);
  char line[256];
  ASSERT_NE(std::fgets(line, sizeof line, f), nullptr);
  EXPECT_STREQ(line, "[DRILL]\n");
  ASSERT_NE(std::fgets(line, sizeof line, f), nullptr);
  EXPECT_STREQ(line, "0.1\tT1\t100\t2000\n");
  ASSERT_NE(std::fgets(line, sizeof line, f), nullptr);
  // Only the CR directly before an LF is dropped. The lone one stays, and of "\r\r\n" the first CR
  // remains, giving "\r\n".
  EXPECT_STREQ(line, "lone\rCR\r\n");
  EXPECT_EQ(std::fgets(line, sizeof line, f), nullptr);
  std::fclose(f);

  // The same file in binary mode keeps its CR.
  f = PlatformFopen("C:\\db\\kv_holecamToolInfo.dat", "rb");
  ASSERT_NE(f, nullptr);
  ASSERT_NE(std::fgets(line, sizeof line, f), nullptr);
  EXPECT_STREQ(line, "[DRILL]\r\n");
  std::fclose(f);
}

TEST_F(PathGateway, AppendAndUpdateModesKeepWhatIsThere) {
  FILE* f = PlatformFopen("C:\\log.txt", "w");
  ASSERT_NE(f, nullptr);
  std::fputs("one\n", f);
  std::fclose(f);
  // Appending must keep the first line and translate line ends just as writing does.
  f = PlatformFopen("C:\\log.txt", "a");
  ASSERT_NE(f, nullptr);
  std::fputs("two\n", f);
  std::fclose(f);
  EXPECT_EQ(ReadAll(drive + "/log.txt"), "one\r\ntwo\r\n");
  // Update mode opens the existing file without cutting it and still reads CR LF as one character.
  f = PlatformFopen("C:\\log.txt", "r+");
  ASSERT_NE(f, nullptr);
  char line[16];
  ASSERT_NE(std::fgets(line, sizeof line, f), nullptr);
  EXPECT_STREQ(line, "one\n");
  std::fclose(f);
}

TEST_F(PathGateway, FopenFailsCleanlyWhereNothingCanBeOpened) {
  unsetenv("HOME");
  // Cleared first, so that ENOENT below can only come from this call.
  errno = 0;
  EXPECT_EQ(PlatformFopen("E:\\x.txt", "r"), nullptr);
  EXPECT_EQ(errno, ENOENT);
  EXPECT_EQ(PlatformFopen("C:\\missing\\x.txt", "r"), nullptr);
  EXPECT_EQ(PlatformFopen("C:\\missing\\x.txt", "w"), nullptr);  // no folder made on the way
  EXPECT_FALSE(std::filesystem::exists(drive + "/missing"));
  // An unknown mode is refused even though the folder of drive C may be created on demand.
  EXPECT_EQ(PlatformFopen("C:\\x.txt", "q"), nullptr);
  std::filesystem::create_directories(drive + "/temp");
  // On Linux a plain fopen for reading succeeds on a folder, so the gateway has to refuse it
  // itself.
  EXPECT_EQ(PlatformFopen("C:\\temp", "r"), nullptr);  // a folder is no file
  EXPECT_EQ(PlatformFopen(nullptr, "r"), nullptr);
}

TEST_F(PathGateway, ListFilesMatchesTheLastPartWithoutRegardToCase) {
  std::filesystem::create_directories(drive + "/db/sub.xlsx");
  // "xlsx" has no dot and "a.xlsx.bak" goes on after the extension, so neither may match "*.xlsx",
  // while the upper-case extension must.
  for (const char* n : {"ElecSheet.xlsx", "ElecMaterial.XLSX", "notes.txt", "xlsx", "a.xlsx.bak"})
    WriteAll(drive + "/db/" + n, "x");
  std::vector<std::string> names = platform::ListFiles("C:\\db\\*.xlsx");
  std::sort(names.begin(), names.end());
  // Folders match too, as with the Windows file search.
  EXPECT_EQ(names, (std::vector<std::string>{"ElecMaterial.XLSX", "ElecSheet.xlsx", "sub.xlsx"}));
  // The question mark stands for exactly one character, here the "S".
  names = platform::ListFiles("C:\\db\\Elec?heet.*");
  EXPECT_EQ(names, std::vector<std::string>{"ElecSheet.xlsx"});
  EXPECT_TRUE(platform::ListFiles("C:\\nowhere\\*.xlsx").empty());
  EXPECT_TRUE(platform::ListFiles("").empty());
}

// Every name a listing hands out, in its order, with "/" after folders.
std::vector<std::string> Listed(const char* pattern, DWORD* error = nullptr) {
  std::vector<std::string> out;
  WIN32_FIND_DATAA d;
  // This already delivers the first entry, which is why the loop below stores a name before asking
  // for the next.
  HANDLE h = FindFirstFileA(pattern, &d);
  if (h == INVALID_HANDLE_VALUE) {
    if (error) *error = GetLastError();
    return out;
  }
  do out.push_back(std::string(d.cFileName) + ((d.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) ? "/" : ""));
  while (FindNextFileA(h, &d));
  // Read before FindClose, which could change the last error. After a complete listing it tells
  // why the loop ended; when the listing could not start, the branch above has reported the reason
  // instead.
  if (error) *error = GetLastError();
  EXPECT_TRUE(FindClose(h));
  return out;
}

TEST_F(PathGateway, FolderListingsComeInNameOrderAfterTheirDotEntries) {
  std::filesystem::create_directories(drive + "/db/sub.xlsx");
  for (const char* n : {"b.xlsx", "ElecSheet.xlsx", "ElecMaterial.XLSX", "notes.txt", "a.xlsx.bak"})
    WriteAll(drive + "/db/" + n, "12345");
  DWORD error = 0;
  // Names are in byte order, so capitals come before small letters and "ElecSheet.xlsx" precedes
  // "b.xlsx". The two dot entries lead the list although the pattern does not match them.
  EXPECT_EQ(Listed("C:\\db\\*.xlsx", &error),
            (std::vector<std::string>{"./", "../", "ElecMaterial.XLSX", "ElecSheet.xlsx", "b.xlsx", "sub.xlsx/"}));
  EXPECT_EQ(error, static_cast<DWORD>(ERROR_NO_MORE_FILES));
  EXPECT_EQ(Listed("C:\\db\\*.none"), (std::vector<std::string>{"./", "../"})) << "a folder without a match";
  // ".." cannot climb above the drive's folder.
  EXPECT_EQ(Listed("C:\\..\\..\\db\\b.*"), (std::vector<std::string>{"./", "../", "b.xlsx"}));

  WIN32_FIND_DATAA d;
  HANDLE h = FindFirstFileA("C:\\db\\notes.txt", &d);
  ASSERT_NE(h, INVALID_HANDLE_VALUE);
  // Two steps are needed to get past "." and ".." to the file itself.
  ASSERT_TRUE(FindNextFileA(h, &d));
  ASSERT_TRUE(FindNextFileA(h, &d));
  EXPECT_STREQ(d.cFileName, "notes.txt");
  // The size of the five bytes "12345" written above.
  EXPECT_EQ(d.nFileSizeLow, 5u);
  EXPECT_EQ(d.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY, 0u);
  ASSERT_TRUE(FindClose(h));
  EXPECT_FALSE(FindNextFileA(h, &d)) << "a closed listing";
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_INVALID_HANDLE));
  EXPECT_FALSE(FindClose(h));
  // The address of a local variable was never handed out by FindFirstFileA, so it must be refused
  // as a handle.
  int stranger = 0;
  EXPECT_FALSE(FindNextFileA(&stranger, &d)) << "no listing of ours";

  // Different reasons with one answer: a missing folder, a path with no last part to match, an
  // empty pattern, a network share, and a file used as a folder.
  for (const char* bad : {"C:\\nowhere\\*.xlsx", "C:\\db\\", "", "\\\\server\\share\\*.xlsx", "C:\\db\\notes.txt\\*"}) {
    DWORD e = 0;
    EXPECT_TRUE(Listed(bad, &e).empty()) << bad;
    EXPECT_EQ(e, static_cast<DWORD>(ERROR_PATH_NOT_FOUND)) << bad;
  }
  EXPECT_EQ(FindFirstFileA(nullptr, &d), INVALID_HANDLE_VALUE);
}

}  // namespace
