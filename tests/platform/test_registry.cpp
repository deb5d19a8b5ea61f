// The registry substitute: Windows semantics over two text stores.
#include <gtest/gtest.h>

#include <sys/resource.h>

#include <csignal>
#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include "platform/registry.h"
#include "test_files_env.h"
#include "win32.h"

namespace {

using platform_test::PlatformEnv;
using platform_test::ReadAll;
using platform_test::WriteAll;

// Drives the registry functions against two text stores, one per root key, and checks each result
// from two sides: the codes and bytes the calls return, and the files and log lines they leave
// behind. Most tests write and read through the fixture's helpers, which open or create a key,
// move one value and close the key again, so a value read back has passed through more than one
// handle. The store folder and the "registry" log belong to the environment fixture, and the order
// of calls matters wherever a test counts files or log lines. The damage tests place a store file
// by hand first and let the first read repair it.
const char kElec[] = "SOFTWARE\\VEMRA\\Elec\\";

// Create and Open hand their handle to the test, which has to close it. The Set and Get helpers
// keep theirs to themselves, so each of their calls is a complete open, transfer and close.
class Registry : public PlatformEnv {
 protected:
  // A helper that returns a value cannot use the ASSERT macros, which need a void function. A
  // failed create is therefore recorded and the test goes on with whatever handle the call left,
  // null at the start.
  HKEY Create(HKEY root, const char* path, DWORD* disposition = nullptr) {
    HKEY k = nullptr;
    EXPECT_EQ(RegCreateKeyExA(root, path, 0, nullptr, REG_OPTION_NON_VOLATILE, KEY_ALL_ACCESS,
                              nullptr, &k, disposition),
              ERROR_SUCCESS);
    return k;
  }
  LONG Open(HKEY root, const char* path, REGSAM access, HKEY* k) {
    return RegOpenKeyExA(root, path, 0, access, k);
  }
  // A failed ASSERT in here ends this helper but not the test that called it.
  void SetText(HKEY root, const char* path, const char* name, const std::string& text) {
    HKEY k = Create(root, path);
    // The size counts the terminator, so "user" is passed as 5 bytes. Without the extra byte the
    // value would be a text with no terminator, which the store keeps in another form.
    ASSERT_EQ(RegSetValueExA(k, name, 0, REG_SZ, reinterpret_cast<const BYTE*>(text.c_str()),
                             DWORD(text.size() + 1)),
              ERROR_SUCCESS);
    RegCloseKey(k);
  }
  void SetDword(HKEY root, const char* path, const char* name, DWORD v) {
    HKEY k = Create(root, path);
    ASSERT_EQ(RegSetValueExA(k, name, 0, REG_DWORD, reinterpret_cast<const BYTE*>(&v), 4),
              ERROR_SUCCESS);
    RegCloseKey(k);
  }
  // Reads a text as the settings classes do: opened for reading, 200 bytes.
  LONG GetText(HKEY root, const char* path, const char* name, std::string* out) {
    HKEY k = nullptr;
    // Opening does not create anything: a missing key ends the read here with its code, and the
    // caller's string keeps its old content.
    LONG rc = Open(root, path, KEY_READ, &k);
    if (rc != ERROR_SUCCESS) return rc;
    char buf[200];
    DWORD size = sizeof buf, type = 0;
    rc = RegQueryValueExA(k, name, nullptr, &type, reinterpret_cast<BYTE*>(buf), &size);
    RegCloseKey(k);
    // The string is built up to the first zero byte, so this helper suits texts stored with their
    // terminator, of 199 characters at most.
    if (rc == ERROR_SUCCESS) *out = std::string(buf);
    return rc;
  }
  // The type is fetched but not compared, and the 4 bytes offered are the limit: a longer text
  // gives ERROR_MORE_DATA, while a text of up to three characters would succeed and land in the
  // number.
  LONG GetDword(HKEY root, const char* path, const char* name, DWORD* out) {
    HKEY k = nullptr;
    LONG rc = Open(root, path, KEY_READ, &k);
    if (rc != ERROR_SUCCESS) return rc;
    DWORD size = 4, type = 0;
    rc = RegQueryValueExA(k, name, nullptr, &type, reinterpret_cast<BYTE*>(out), &size);
    RegCloseKey(k);
    return rc;
  }
  std::vector<std::string> FilesInStore() const {
    std::vector<std::string> names;
    for (const auto& e : std::filesystem::directory_iterator(registry))
      names.push_back(e.path().filename().string());
    // A directory is listed in no particular order. Sorted, "HKCU.reg" comes before
    // "HKCU.reg.damaged-...", since a name sorts ahead of a longer one that begins with it, and
    // tests rely on that to index the result.
    std::sort(names.begin(), names.end());
    return names;
  }
};

TEST_F(Registry, CurrentUserAndLocalMachineAreSeparateStores) {
  SetText(HKEY_CURRENT_USER, kElec, "MoldName", "user");
  // The handle starts as a non-null value so that the null found afterwards proves that the failed
  // open cleared it.
  HKEY k = reinterpret_cast<HKEY>(1);
  EXPECT_EQ(Open(HKEY_LOCAL_MACHINE, kElec, KEY_READ, &k), ERROR_FILE_NOT_FOUND);
  EXPECT_EQ(k, nullptr);
  // Looking for a key in a store that does not exist yet must not create its file.
  EXPECT_FALSE(std::filesystem::exists(platform::RegistryFile(HKEY_LOCAL_MACHINE)));

  SetText(HKEY_LOCAL_MACHINE, kElec, "MoldName", "machine");
  std::string user, machine;
  EXPECT_EQ(GetText(HKEY_CURRENT_USER, kElec, "MoldName", &user), ERROR_SUCCESS);
  EXPECT_EQ(GetText(HKEY_LOCAL_MACHINE, kElec, "MoldName", &machine), ERROR_SUCCESS);
  EXPECT_EQ(user, "user");
  EXPECT_EQ(machine, "machine");
  EXPECT_EQ(platform::RegistryFile(HKEY_CURRENT_USER), registry + "/HKCU.reg");
  EXPECT_EQ(platform::RegistryFile(HKEY_LOCAL_MACHINE), registry + "/HKLM.reg");
  // The path was given with a trailing backslash, yet the section line has none: the last
  // separator is not part of the key's name.
  EXPECT_NE(ReadAll(registry + "/HKLM.reg").find("[HKEY_LOCAL_MACHINE\\SOFTWARE\\VEMRA\\Elec]"),
            std::string::npos);
}

TEST_F(Registry, NamesIgnoreLetterCaseAndKeepTheirFirstSpelling) {
  SetDword(HKEY_CURRENT_USER, "SOFTWARE\\VEMRA\\Elec", "CaptureWidth", 1280);
  // This differs from the first write in letter case and in the trailing backslash, and still has
  // to reach the same key and the same value instead of adding a second one.
  SetDword(HKEY_CURRENT_USER, "software\\vemra\\ELEC\\", "CAPTUREWIDTH", 1600);
  DWORD v = 0;
  EXPECT_EQ(GetDword(HKEY_CURRENT_USER, "Software\\Vemra\\elec", "capturewidth", &v), ERROR_SUCCESS);
  EXPECT_EQ(v, 1600u);
  const std::string text = ReadAll(registry + "/HKCU.reg");
  // The key line and the value line are searched as one piece, so the old spelling must stand
  // directly above the new number: 1600 is 0x640.
  EXPECT_NE(text.find("[HKEY_CURRENT_USER\\SOFTWARE\\VEMRA\\Elec]\n\"CaptureWidth\"=dword:00000640\n"),
            std::string::npos)
      << text;
  // The search is case-sensitive, so "Elec" does not match. A hit would mean that the spelling
  // used for the lookup had been written to the store.
  EXPECT_EQ(text.find("elec"), std::string::npos) << text;
}

// The label becomes part of the test's name, so it has to be unique within its list and made of
// letters and digits.
struct RoundTrip {
  const char* label;
  DWORD type;
  std::vector<BYTE> data;
  const char* storedAs;  // the value's line in the store
};
// GoogleTest finds this by the argument's type and prints the label in reports instead of the
// structure's raw bytes. It must stay in the same namespace as the type.
void PrintTo(const RoundTrip& c, std::ostream* os) { *os << c.label; }

// Gives the bytes a caller passes for a text, terminator included, so the empty text is one zero
// byte and not an empty value.
std::vector<BYTE> Text(const std::string& s) {
  std::vector<BYTE> b(s.begin(), s.end());
  b.push_back(0);
  return b;
}

class RegistryRoundTrip : public Registry, public ::testing::WithParamInterface<RoundTrip> {};

TEST_P(RegistryRoundTrip, ValueComesBackAsWritten) {
  const RoundTrip& c = GetParam();
  HKEY k = Create(HKEY_CURRENT_USER, kElec);
  ASSERT_EQ(RegSetValueExA(k, "Value", 0, c.type, c.data.data(), DWORD(c.data.size())), ERROR_SUCCESS);
  RegCloseKey(k);

  ASSERT_EQ(Open(HKEY_CURRENT_USER, kElec, KEY_READ, &k), ERROR_SUCCESS);
  DWORD type = 0, size = 0;
  // With no buffer the call succeeds and reports just the type and the size, which is how a caller
  // learns how much room to provide.
  ASSERT_EQ(RegQueryValueExA(k, "Value", nullptr, &type, nullptr, &size), ERROR_SUCCESS);
  EXPECT_EQ(type, c.type);
  EXPECT_EQ(size, c.data.size());
  // Eight spare bytes make the offered size differ from the real one, so the call has to lower it:
  // for a DWORD, 12 goes in and 4 must come back. Cutting the buffer to that size then lets the
  // comparison cover length and content together.
  std::vector<BYTE> back(size + 8, 0xEE);
  DWORD cap = DWORD(back.size());
  ASSERT_EQ(RegQueryValueExA(k, "Value", nullptr, &type, back.data(), &cap), ERROR_SUCCESS);
  EXPECT_EQ(cap, c.data.size());
  back.resize(cap);
  EXPECT_EQ(back, c.data);
  RegCloseKey(k);
  // The line breaks on both sides make this match a whole line, so a stored form with something
  // before or after it would not pass.
  EXPECT_NE(ReadAll(registry + "/HKCU.reg").find(std::string("\n") + c.storedAs + "\n"), std::string::npos)
      << ReadAll(registry + "/HKCU.reg");
}

// The stored form depends on the bytes as well as the type. Text is quoted if it has its
// terminator and no line break; "a\nb" becomes hex(1) with its closing 00, and two letters without
// a terminator become hex(1):61,62. A DWORD of two bytes cannot be written as eight digits, so it
// is kept as hex(4):07,00, the number in brackets being the registry type. The four bytes 1, 0, 0,
// 0 read lowest byte first and give 00000001.
INSTANTIATE_TEST_SUITE_P(
    Values, RegistryRoundTrip,
    ::testing::Values(
        RoundTrip{"DwordOne", REG_DWORD, {1, 0, 0, 0}, "\"Value\"=dword:00000001"},
        RoundTrip{"DwordAllBits", REG_DWORD, {0xFF, 0xFF, 0xFF, 0xFF}, "\"Value\"=dword:ffffffff"},
        RoundTrip{"DoubleSixDigits", REG_SZ, Text("0.123457"), "\"Value\"=\"0.123457\""},
        RoundTrip{"DoubleWhole", REG_SZ, Text("1280"), "\"Value\"=\"1280\""},
        RoundTrip{"DoubleExponent", REG_SZ, Text("1e-07"), "\"Value\"=\"1e-07\""},
        RoundTrip{"WindowsPathAndQuotes", REG_SZ, Text("%sVemra\\db\\\"Elec\".xlsx"),
                  "\"Value\"=\"%sVemra\\\\db\\\\\\\"Elec\\\".xlsx\""},
        RoundTrip{"KoreanText", REG_SZ, Text("전극 배치도"), "\"Value\"=\"전극 배치도\""},
        RoundTrip{"EmptyText", REG_SZ, Text(""), "\"Value\"=\"\""},
        RoundTrip{"TextWithLineBreak", REG_SZ, Text("a\nb"), "\"Value\"=hex(1):61,0a,62,00"},
        RoundTrip{"TextWithoutTerminator", REG_SZ, {'a', 'b'}, "\"Value\"=hex(1):61,62"},
        RoundTrip{"ShortDword", REG_DWORD, {7, 0}, "\"Value\"=hex(4):07,00"},
        RoundTrip{"Binary", REG_BINARY, {0, 1, 0xFE}, "\"Value\"=hex:00,01,fe"}),
    [](const ::testing::TestParamInfo<RoundTrip>& i) { return std::string(i.param.label); });

struct SizeCase {
  const char* label;
  size_t length;     // characters of the stored text
  DWORD buffer;      // bytes offered
  LONG result;
};
void PrintTo(const SizeCase& c, std::ostream* os) { *os << c.label; }

class RegistryBufferSize : public Registry, public ::testing::WithParamInterface<SizeCase> {};

TEST_P(RegistryBufferSize, TextFitsOnlyWithItsTerminator) {
  const SizeCase& c = GetParam();
  SetText(HKEY_CURRENT_USER, kElec, "MoldName", std::string(c.length, 'x'));
  HKEY k = nullptr;
  ASSERT_EQ(Open(HKEY_CURRENT_USER, kElec, KEY_READ, &k), ERROR_SUCCESS);
  // The filler shows afterwards whether a refused read wrote anything into the buffer.
  std::vector<char> buf(c.buffer, '#');
  DWORD size = c.buffer, type = 0;
  EXPECT_EQ(RegQueryValueExA(k, "MoldName", nullptr, &type, reinterpret_cast<BYTE*>(buf.data()), &size),
            c.result);
  // The size comes back as the room needed, terminator included, whether or not the text fitted:
  // 250 characters give 251 although 200 bytes were offered.
  EXPECT_EQ(size, c.length + 1);
  EXPECT_EQ(type, REG_SZ);
  // On success the text is read up to its terminator because filler may follow it: two characters
  // in four bytes leave "xx", a zero and one '#'.
  if (c.result == ERROR_SUCCESS)
    EXPECT_EQ(std::string(buf.data()), std::string(c.length, 'x'));
  else
    EXPECT_EQ(std::string(buf.begin(), buf.end()), std::string(c.buffer, '#'));  // left alone
  RegCloseKey(k);
}

// The limit lies between the first two cases: 199 characters and the terminator fill 200 bytes
// exactly, 200 characters need 201. In the last case 3 bytes fit into 4, so the read succeeds
// although the value is a text: the size decides, not the type.
INSTANTIATE_TEST_SUITE_P(
    Sizes, RegistryBufferSize,
    ::testing::Values(SizeCase{"Chars199In200", 199, 200, ERROR_SUCCESS},
                      SizeCase{"Chars200In200", 200, 200, ERROR_MORE_DATA},
                      SizeCase{"Chars250In200", 250, 200, ERROR_MORE_DATA},
                      // An integer stored as text does not fit the 4 bytes of a DWORD read.
                      SizeCase{"TextIntoDword", 5, 4, ERROR_MORE_DATA},
                      SizeCase{"ShortTextIntoDword", 2, 4, ERROR_SUCCESS}),
    [](const ::testing::TestParamInfo<SizeCase>& i) { return std::string(i.param.label); });

TEST_F(Registry, MissingKeysValuesAndWrongAccessAreRefused) {
  HKEY k = reinterpret_cast<HKEY>(1);
  EXPECT_EQ(Open(HKEY_CURRENT_USER, kElec, KEY_READ, &k), ERROR_FILE_NOT_FOUND);
  EXPECT_EQ(k, nullptr);
  // The key is still missing at this point, so this also shows that the null result pointer is
  // noticed before the lookup could answer "not found".
  EXPECT_EQ(Open(HKEY_CURRENT_USER, kElec, KEY_READ, nullptr), ERROR_INVALID_PARAMETER);

  SetDword(HKEY_CURRENT_USER, kElec, "gTest", 1);
  // Creating a key makes the parents on its path but no neighbours, so a sibling under the same
  // parent is still missing.
  EXPECT_EQ(Open(HKEY_CURRENT_USER, "SOFTWARE\\VEMRA\\Curve", KEY_READ, &k), ERROR_FILE_NOT_FOUND);
  // The odd starting value shows that a failed read leaves the caller's variable alone. Settings
  // code can thus put a default there first.
  DWORD v = 99;
  EXPECT_EQ(GetDword(HKEY_CURRENT_USER, kElec, "RefDepth", &v), ERROR_FILE_NOT_FOUND);
  EXPECT_EQ(v, 99u);

  ASSERT_EQ(Open(HKEY_CURRENT_USER, kElec, KEY_READ, &k), ERROR_SUCCESS);
  DWORD one = 1;
  // The access asked for at opening binds the handle, not the key: one opened with KEY_READ cannot
  // write, and further down one opened with KEY_WRITE cannot read.
  EXPECT_EQ(RegSetValueExA(k, "gTest", 0, REG_DWORD, reinterpret_cast<BYTE*>(&one), 4), ERROR_ACCESS_DENIED);
  char buf[8];
  // A buffer without a size pointer is refused, as the call could not know how many bytes it may
  // fill.
  EXPECT_EQ(RegQueryValueExA(k, "gTest", nullptr, nullptr, reinterpret_cast<BYTE*>(buf), nullptr),
            ERROR_INVALID_PARAMETER);
  RegCloseKey(k);

  ASSERT_EQ(Open(HKEY_CURRENT_USER, kElec, KEY_WRITE, &k), ERROR_SUCCESS);
  DWORD size = 4;
  EXPECT_EQ(RegQueryValueExA(k, "gTest", nullptr, nullptr, reinterpret_cast<BYTE*>(&v), &size),
            ERROR_ACCESS_DENIED);
  // Deleting ignores letter case too. The second call, with the original spelling, fails because
  // the first one already removed the value.
  EXPECT_EQ(RegDeleteValueA(k, "GTEST"), ERROR_SUCCESS);
  EXPECT_EQ(RegDeleteValueA(k, "gTest"), ERROR_FILE_NOT_FOUND);
  EXPECT_EQ(RegCloseKey(k), ERROR_SUCCESS);
  EXPECT_EQ(GetDword(HKEY_CURRENT_USER, kElec, "gTest", &v), ERROR_FILE_NOT_FOUND);

  EXPECT_EQ(RegQueryValueExA(nullptr, "gTest", nullptr, nullptr, nullptr, &size), ERROR_INVALID_HANDLE);
  EXPECT_EQ(RegCloseKey(nullptr), ERROR_INVALID_HANDLE);
  // The settings classes close their initial root key; that must be harmless.
  EXPECT_EQ(RegCloseKey(HKEY_LOCAL_MACHINE), ERROR_SUCCESS);
}

TEST_F(Registry, CreateMakesTheWholePathAndSaysWhetherItWasNew) {
  DWORD disposition = 0;
  HKEY k = Create(HKEY_CURRENT_USER, "SOFTWARE\\VEMRA\\HoleCAM\\", &disposition);
  EXPECT_EQ(disposition, REG_CREATED_NEW_KEY);
  RegCloseKey(k);
  // Another letter case and no trailing backslash still name the key made above, so nothing is
  // created and the disposition says so.
  k = Create(HKEY_CURRENT_USER, "software\\vemra\\holecam", &disposition);
  EXPECT_EQ(disposition, REG_OPENED_EXISTING_KEY);
  RegCloseKey(k);
  HKEY parent = nullptr;
  EXPECT_EQ(Open(HKEY_CURRENT_USER, "SOFTWARE\\VEMRA", KEY_READ, &parent), ERROR_SUCCESS);
  HKEY child = nullptr;
  // The path here is relative to an opened key instead of a root, which the handle must resolve to
  // the same HoleCAM.
  EXPECT_EQ(Open(parent, "HoleCAM", KEY_READ, &child), ERROR_SUCCESS);
  RegCloseKey(child);
  RegCloseKey(parent);
  // The whole file is compared. The parents that creation added have sections of their own, ahead
  // of their children and empty, and the spelling is that of the first call.
  EXPECT_EQ(ReadAll(registry + "/HKCU.reg"),
            "Windows Registry Editor Version 5.00\n\n"
            "[HKEY_CURRENT_USER\\SOFTWARE]\n\n"
            "[HKEY_CURRENT_USER\\SOFTWARE\\VEMRA]\n\n"
            "[HKEY_CURRENT_USER\\SOFTWARE\\VEMRA\\HoleCAM]\n\n");
}

TEST_F(Registry, EveryWriteIsSeenAtOnceAndLeavesNoTemporaryFile) {
  // This handle stays open through the writes below, each of which goes through a handle of its
  // own.
  HKEY reader = Create(HKEY_CURRENT_USER, kElec);
  for (DWORD i = 0; i < 20; ++i) SetDword(HKEY_CURRENT_USER, kElec, "ElecSheetMode", i);
  DWORD v = 0, size = 4;
  // A handle opened before the writes reads the store as it is now.
  EXPECT_EQ(RegQueryValueExA(reader, "ElecSheetMode", nullptr, nullptr, reinterpret_cast<BYTE*>(&v), &size),
            ERROR_SUCCESS);
  EXPECT_EQ(v, 19u);
  // Another copy of the library writes the file: the next read sees it.
  std::string text = ReadAll(registry + "/HKCU.reg");
  // The loop ended with 19, stored as 00000013, and 0x2a is 42. The replacement has the same 14
  // characters, so the file keeps its length and a change of size cannot be what reveals the new
  // content.
  text.replace(text.find("dword:00000013"), 14, "dword:0000002a");
  WriteAll(registry + "/HKCU.reg", text);
  EXPECT_EQ(RegQueryValueExA(reader, "elecsheetmode", nullptr, nullptr, reinterpret_cast<BYTE*>(&v), &size),
            ERROR_SUCCESS);
  EXPECT_EQ(v, 42u);
  RegCloseKey(reader);
  // Twenty-one reads and writes later the store is alone in its folder, with no work file beside
  // it.
  EXPECT_EQ(FilesInStore(), std::vector<std::string>{"HKCU.reg"});
}

TEST_F(Registry, StoreWrittenByHandIsRead) {
  std::filesystem::create_directories(registry);
  // The file mixes forms an editor may leave: a byte order mark, CR LF line ends, a comment, a
  // default value and a hex list continued on a second line. The parents SOFTWARE and VEMRA have
  // no sections of their own, and the key below them must still be found.
  WriteAll(registry + "/HKLM.reg",
           "\xEF\xBB\xBFWindows Registry Editor Version 5.00\r\n\r\n"
           "; written by an administrator\r\n"
           "[HKEY_LOCAL_MACHINE\\SOFTWARE\\VEMRA\\Elec]\r\n"
           "\"RefDepth\"=\"15\"\r\n"
           "\"ElecBoxIntIdx\"=dword:00000002\r\n"
           "@=\"default\"\r\n"
           "\"Blob\"=hex:01,02,\\\r\n"
           "  03,04\r\n");
  std::string s;
  EXPECT_EQ(GetText(HKEY_LOCAL_MACHINE, kElec, "RefDepth", &s), ERROR_SUCCESS);
  EXPECT_EQ(s, "15");
  // A null name asks for the key's default value, which the file writes as "@".
  EXPECT_EQ(GetText(HKEY_LOCAL_MACHINE, kElec, nullptr, &s), ERROR_SUCCESS);
  EXPECT_EQ(s, "default");
  DWORD v = 0;
  EXPECT_EQ(GetDword(HKEY_LOCAL_MACHINE, kElec, "ElecBoxIntIdx", &v), ERROR_SUCCESS);
  EXPECT_EQ(v, 2u);
  HKEY k = nullptr;
  ASSERT_EQ(Open(HKEY_LOCAL_MACHINE, kElec, KEY_READ, &k), ERROR_SUCCESS);
  BYTE blob[8];
  DWORD size = sizeof blob, type = 0;
  EXPECT_EQ(RegQueryValueExA(k, "Blob", nullptr, &type, blob, &size), ERROR_SUCCESS);
  EXPECT_EQ(type, REG_BINARY);
  EXPECT_EQ(std::vector<BYTE>(blob, blob + size), (std::vector<BYTE>{1, 2, 3, 4}));
  RegCloseKey(k);
  // An empty log shows that none of these forms counts as damage.
  EXPECT_TRUE(LogOf("registry").empty());
}

// A store with good values on both sides of one damaged line.
struct Damage {
  const char* label;
  const char* line;    // put between the two good values
  const char* reason;  // as the log gives it
};
void PrintTo(const Damage& c, std::ostream* os) { *os << c.label; }

const char kHeaderLine[] = "Windows Registry Editor Version 5.00\n";
const char kElecKeyLine[] = "[HKEY_CURRENT_USER\\SOFTWARE\\VEMRA\\Elec]\n";

std::string StoreAround(const std::string& damaged) {
  return std::string(kHeaderLine) + "\n" + kElecKeyLine + "\"Before\"=dword:00000001\n" + damaged +
         "\n" + kElecKeyLine + "\"After\"=\"kept\"\n";
}

class RegistryDamaged : public Registry, public ::testing::WithParamInterface<Damage> {};

TEST_P(RegistryDamaged, LineIsSkippedTheRestKeptAndTheFileKeptAside) {
  std::filesystem::create_directories(registry);
  const std::string damaged = StoreAround(GetParam().line);
  WriteAll(registry + "/HKCU.reg", damaged);

  DWORD before = 0;
  std::string after;
  // This first read meets the damage, so the file is copied aside and the store rewritten here,
  // before any write is asked for.
  EXPECT_EQ(GetDword(HKEY_CURRENT_USER, kElec, "Before", &before), ERROR_SUCCESS);
  EXPECT_EQ(before, 1u);
  EXPECT_EQ(GetText(HKEY_CURRENT_USER, kElec, "After", &after), ERROR_SUCCESS);
  EXPECT_EQ(after, "kept");

  std::vector<std::string> files = FilesInStore();
  ASSERT_EQ(files.size(), 2u);
  EXPECT_EQ(files[0], "HKCU.reg");
  // Searching backwards from position 0 can match at the very start alone, which makes this a test
  // for the prefix.
  EXPECT_EQ(files[1].rfind("HKCU.reg.damaged-", 0), 0u) << files[1];
  EXPECT_EQ(ReadAll(registry + "/" + files[1]), damaged);
  std::vector<std::string> log = LogOf("registry");
  // Two reads were made but one line is logged: the second read already found the repaired store.
  ASSERT_EQ(log.size(), 1u);
  EXPECT_NE(log[0].find("line 5 (" + std::string(GetParam().reason) + ")"), std::string::npos) << log[0];
  EXPECT_NE(log[0].find(files[1]), std::string::npos) << log[0];

  // The store was written again without the line: later reads find nothing to report.
  SetDword(HKEY_CURRENT_USER, kElec, "BooleanTest", 0);
  EXPECT_EQ(GetText(HKEY_CURRENT_USER, kElec, "After", &after), ERROR_SUCCESS);
  // One more write and read add neither a log line nor a second copy. Damage reported again on
  // each access would fill the folder with copies.
  EXPECT_EQ(LogOf("registry").size(), 1u);
  EXPECT_EQ(FilesInStore().size(), 2u);
}

// Each reason names the first thing the reader could not accept. In NameWithoutEnd the name closes
// at the second quote, as "A=", and a letter follows where '=' is due. In EmptyKeyName two
// backslashes in a row leave an empty part between them. OtherRoot spans two lines, but the value
// under the refused key adds no report of its own.
INSTANTIATE_TEST_SUITE_P(
    Lines, RegistryDamaged,
    ::testing::Values(
        Damage{"Garbage", "\x01\x02\x03garbage", "unreadable line"},
        Damage{"ShortDword", "\"A\"=dword:1", "bad dword value"},
        Damage{"OpenQuote", "\"A\"=\"text", "bad text value"},
        Damage{"NameWithoutEnd", "\"A=\"text\"", "no '=' after the name"},
        Damage{"UnknownEscape", "\"A\\q\"=dword:00000001", "bad value name"},
        Damage{"UnknownForm", "\"A\"=qword:1", "unknown value form"},
        Damage{"BadHexByte", "\"A\"=hex:01,zz", "bad hex bytes"},
        Damage{"CutHexList", "\"A\"=hex:01,\\", "hex list cut short"},
        Damage{"OtherRoot", "[HKEY_LOCAL_MACHINE\\A]\n\"Lost\"=dword:00000001", "key of another root"},
        Damage{"EmptyKeyName", "[HKEY_CURRENT_USER\\\\A]", "empty key name"}),
    [](const ::testing::TestParamInfo<Damage>& i) { return std::string(i.param.label); });

TEST_F(Registry, StoreWithoutHeaderOrOfGarbageKeepsWhatCanBeRead) {
  std::filesystem::create_directories(registry);
  WriteAll(registry + "/HKCU.reg", std::string(kElecKeyLine) + "\"After\"=\"kept\"\n");
  std::string after;
  EXPECT_EQ(GetText(HKEY_CURRENT_USER, kElec, "After", &after), ERROR_SUCCESS);
  EXPECT_EQ(after, "kept");
  ASSERT_EQ(LogOf("registry").size(), 1u);
  EXPECT_NE(LogOf("registry")[0].find("line 1 (no header line)"), std::string::npos);

  // Nothing readable at all: an empty store, the file kept aside.
  ostrel::ClearLog();
  std::string garbage;
  for (int i = 0; i < 40; ++i) garbage += "\x01\x02\x03garbage\n";
  WriteAll(registry + "/HKCU.reg", garbage);
  HKEY k = nullptr;
  EXPECT_EQ(Open(HKEY_CURRENT_USER, kElec, KEY_READ, &k), ERROR_FILE_NOT_FOUND);
  ASSERT_EQ(LogOf("registry").size(), 1u);
  // Forty bad lines still make a single log entry, which counts the problems it does not name.
  EXPECT_NE(LogOf("registry")[0].find("and 33 more skipped"), std::string::npos) << LogOf("registry")[0];
  // The store and one copy for each of the two damaged files: the second copy must not replace the
  // first.
  EXPECT_EQ(FilesInStore().size(), 3u);
}

TEST_F(Registry, DamagedStoreThatCannotBeKeptAsideIsReadButNotWritten) {
  std::filesystem::create_directories(registry);
  // The 4000 semicolons form one long comment line. It adds no damage, but makes the file far
  // larger than the limit set below.
  const std::string damaged = StoreAround("\"A\"=dword:1") + std::string(4000, ';') + "\n";
  WriteAll(registry + "/HKCU.reg", damaged);
  // No copy of that size can be written: a file-size limit stands in for a full disk.
  struct rlimit old {};
  getrlimit(RLIMIT_FSIZE, &old);
  struct rlimit small = old;
  // Lowering just the soft limit lets the process raise it again afterwards; a lowered hard limit
  // could not be undone without privileges.
  small.rlim_cur = 1024;
  // Writing past the limit raises SIGXFSZ, which would end the process. With the signal ignored
  // the write fails with an error instead, as it does on a full disk.
  auto oldSignal = std::signal(SIGXFSZ, SIG_IGN);
  ASSERT_EQ(setrlimit(RLIMIT_FSIZE, &small), 0);
  std::string after;
  // The results are stored while the limit holds and compared after it is lifted, since it applies
  // to any file this process writes, a test report included.
  const LONG read = GetText(HKEY_CURRENT_USER, kElec, "After", &after);
  // The key is already in the store, so creating it has nothing to add and succeeds even though
  // the store cannot be written.
  HKEY k = Create(HKEY_CURRENT_USER, kElec);
  DWORD one = 1;
  const LONG write = RegSetValueExA(k, "Other", 0, REG_DWORD, reinterpret_cast<BYTE*>(&one), 4);
  RegCloseKey(k);
  setrlimit(RLIMIT_FSIZE, &old);
  std::signal(SIGXFSZ, oldSignal);

  EXPECT_EQ(read, ERROR_SUCCESS);
  EXPECT_EQ(after, "kept");
  EXPECT_EQ(write, ERROR_REGISTRY_CORRUPT);
  // Refusing the write is what protects the user's data here: rewriting the store would drop the
  // damaged line with no copy of it anywhere.
  EXPECT_EQ(ReadAll(registry + "/HKCU.reg"), damaged);
  EXPECT_EQ(FilesInStore(), std::vector<std::string>{"HKCU.reg"});
  ASSERT_FALSE(LogOf("registry").empty());
  EXPECT_NE(LogOf("registry")[0].find("cannot be kept aside"), std::string::npos) << LogOf("registry")[0];
}

// Names and texts of any bytes a C string holds: each goes in as a value name, a text value
// and a key name, comes back as written, and no other setting is lost on the way.
struct OddText {
  const char* label;
  const char* text;
};
void PrintTo(const OddText& c, std::ostream* os) { *os << c.label; }

class RegistryOddText : public Registry, public ::testing::WithParamInterface<OddText> {};

TEST_P(RegistryOddText, ComesBackAsWrittenAndLosesNothing) {
  const std::string odd = GetParam().text;
  SetDword(HKEY_CURRENT_USER, kElec, "CaptureWidth", 1280);
  SetText(HKEY_CURRENT_USER, kElec, "MoldName", "core");
  SetText(HKEY_CURRENT_USER, kElec, odd.c_str(), "as a name");
  SetText(HKEY_CURRENT_USER, kElec, "AsText", odd);
  // The path constant ends in a backslash, so the odd text becomes a key below it. Backslashes
  // inside the text are separators here and make further levels: "C:\new\" gives "C:" with "new"
  // under it.
  const std::string key = std::string(kElec) + odd;
  SetDword(HKEY_CURRENT_USER, key.c_str(), "InKey", 7);

  std::string s;
  DWORD v = 0;
  EXPECT_EQ(GetText(HKEY_CURRENT_USER, kElec, odd.c_str(), &s), ERROR_SUCCESS);
  EXPECT_EQ(s, "as a name");
  EXPECT_EQ(GetText(HKEY_CURRENT_USER, kElec, "AsText", &s), ERROR_SUCCESS);
  EXPECT_EQ(s, odd);
  EXPECT_EQ(GetDword(HKEY_CURRENT_USER, key.c_str(), "InKey", &v), ERROR_SUCCESS);
  EXPECT_EQ(v, 7u);
  // The two ordinary settings were written before the odd ones and are read last, so they have
  // survived the rewrites in between.
  EXPECT_EQ(GetDword(HKEY_CURRENT_USER, kElec, "CaptureWidth", &v), ERROR_SUCCESS);
  EXPECT_EQ(v, 1280u);
  EXPECT_EQ(GetText(HKEY_CURRENT_USER, kElec, "MoldName", &s), ERROR_SUCCESS);
  EXPECT_EQ(s, "core");
  // The message after << is evaluated on failure alone, when the log has an entry, so indexing it
  // is valid.
  EXPECT_TRUE(LogOf("registry").empty()) << LogOf("registry")[0];
  EXPECT_EQ(FilesInStore(), std::vector<std::string>{"HKCU.reg"});
}

// The texts imitate the store's own syntax. A value named "@" must not turn into the default
// value, text that looks like an escape must not be decoded on reading, and trailing blanks or
// line breaks must not be trimmed.
INSTANTIATE_TEST_SUITE_P(
    Texts, RegistryOddText,
    ::testing::Values(OddText{"LineBreak", "first\nsecond"}, OddText{"CarriageReturn", "a\r\nb\r"},
                      OddText{"EndsInLineBreak", "name\n"}, OddText{"Quotes", "\"quoted\" \"\""},
                      OddText{"Backslashes", "C:\\new\\"}, OddText{"EscapeLookalike", "\\n%0a%%25"},
                      OddText{"Equals", "a=b=\"c\""}, OddText{"Brackets", "[HKEY_CURRENT_USER\\X]"},
                      OddText{"Comment", "; not a comment"}, OddText{"At", "@"},
                      OddText{"Korean", "전극 배치도"}, OddText{"Controls", "\x01\t\x1f\x7f end"},
                      OddText{"TrailingBlanks", "blank \t "}),
    [](const ::testing::TestParamInfo<OddText>& i) { return std::string(i.param.label); });

TEST_F(Registry, OrdinaryNamesAreStoredAsTheyAreAndOddOnesEscaped) {
  SetText(HKEY_CURRENT_USER, "SOFTWARE\\VEMRA\\100%\\", "50% of %s", "x");
  SetText(HKEY_CURRENT_USER, "SOFTWARE\\VEMRA\\a\nb%41", "line\nbreak", "y");
  const std::string text = ReadAll(registry + "/HKCU.reg");
  EXPECT_NE(text.find("[HKEY_CURRENT_USER\\SOFTWARE\\VEMRA\\100%]\n\"50% of %s\"=\"x\"\n"), std::string::npos)
      << text;
  // In a key name the line break becomes %0a. The '%' of "b%41" would read back as the letter A,
  // so it is written as %25, giving b%2541, while the '%' of "100%" above has no hex digits behind
  // it and stays. Value names use backslash escapes instead.
  EXPECT_NE(text.find("[HKEY_CURRENT_USER\\SOFTWARE\\VEMRA\\a%0ab%2541]\n\"line\\nbreak\"=\"y\"\n"),
            std::string::npos)
      << text;
}

TEST_F(Registry, NoFolderForTheStoreFailsWithoutGuessing) {
  unsetenv("OSTREL_REGISTRY_DIR");
  unsetenv("HOME");
  HKEY k = nullptr;
  // Called directly because the Create helper expects success.
  EXPECT_EQ(RegCreateKeyExA(HKEY_CURRENT_USER, kElec, 0, nullptr, 0, KEY_ALL_ACCESS, nullptr, &k, nullptr),
            ERROR_PATH_NOT_FOUND);
  EXPECT_EQ(k, nullptr);
  EXPECT_EQ(platform::RegistryFile(HKEY_CURRENT_USER), "");
  // The folder setting is still unset, so this shows the fallback: a folder under HOME.
  setenv("HOME", home.c_str(), 1);
  EXPECT_EQ(platform::RegistryFile(HKEY_CURRENT_USER), home + "/.ostrel/registry/HKCU.reg");
}

}  // namespace
