// The settings classes over the registry substitute: where values are read from and written
// to, how numbers and texts are stored, and what is not read.
#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "HostFixture.h"
#include "RegistryValues.h"
#include "Registry.h"
#include "win32.h"

namespace {

// The raw helpers use this path directly, while the tests name just the section "Elec" and leave
// the class to build the rest.
const char kSection[] = "SOFTWARE\\VEMRA\\Elec";

// Put, PutText, PutDword and Stored reach the registry without the class under test. A write is
// checked through Stored and a read is prepared through the Put helpers, so a mistake made alike
// in reading and writing cannot cancel itself out.
class RegistryTest : public HostFixture {
 protected:
  // Writes a raw value below root, as another program or an installer would.
  void Put(HKEY root, const char* name, DWORD type, const void* data, DWORD size,
           const char* key = kSection) {
    test_registry::PutValue(root, key, name, type, data, size);
  }
  void PutText(HKEY root, const char* name, const std::string& text) {
    test_registry::PutText(root, kSection, name, text);
  }
  void PutDword(HKEY root, const char* name, DWORD value) {
    test_registry::PutDword(root, kSection, name, value);
  }
  // The raw value below the current user, "" with type 0 when it is not there.
  std::string Stored(const char* name, DWORD* type = nullptr) {
    HKEY k = nullptr;
    DWORD t = 0;
    char data[1024] = {};
    // The size is the buffer's on the way in and the value's on the way out. The longest text the
    // tests store is 1000 characters and its zero, which fits; a larger value would fail the query
    // and look absent.
    DWORD size = sizeof data;
    if (RegOpenKeyExA(HKEY_CURRENT_USER, kSection, 0, KEY_READ, &k) == ERROR_SUCCESS) {
      // The type is reset on failure because a query can report a type even when the data does not
      // fit, and callers take type 0 as "not there".
      if (RegQueryValueExA(k, name, nullptr, &t, reinterpret_cast<BYTE*>(data), &size) !=
          ERROR_SUCCESS)
        t = 0;
      RegCloseKey(k);
    }
    if (type) *type = t;
    // A number is returned as decimal text, so one return type serves both kinds and the tests
    // tell them apart by the type.
    if (t == REG_DWORD) return std::to_string(*reinterpret_cast<DWORD*>(data));
    return t ? std::string(data) : std::string();
  }

  CKVRegistry reg;
};

// A section given with or without its backslash must lead to the same path, while the base path
// carries none at its end.
TEST_F(RegistryTest, SectionPathEndsEachPartWithOneBackslash) {
  EXPECT_EQ(reg.SectionPath("Elec"), "SOFTWARE\\VEMRA\\Elec\\");
  EXPECT_EQ(reg.SectionPath("Elec\\"), "SOFTWARE\\VEMRA\\Elec\\");
  EXPECT_EQ(reg.BasePath(), "SOFTWARE\\VEMRA");
}

// A failed read leaves the caller's variable as it was, which is how defaults work: preset the
// variable, then read. The null key after each step shows that every call closes what it opened.
TEST_F(RegistryTest, FirstReadKeepsPresetAndFirstWriteCreatesKey) {
  DWORD value = 42;
  EXPECT_FALSE(reg.ReadSettingDWORD("Elec", "BoxDir", value));
  EXPECT_EQ(value, 42u);
  EXPECT_EQ(reg.Key(), nullptr);

  EXPECT_TRUE(reg.WriteSettingDWORD("Elec", "BoxDir", 3));
  EXPECT_EQ(reg.Key(), nullptr);
  DWORD type = 0;
  EXPECT_EQ(Stored("BoxDir", &type), "3");
  EXPECT_EQ(type, REG_DWORD);
  EXPECT_TRUE(reg.ReadSettingDWORD("Elec", "BoxDir", value));
  EXPECT_EQ(value, 3u);
}

// The fallback goes by key and not by value. While the user has no key, the machine's values are
// read; once a write creates it, a value missing there counts as missing even if the machine has
// it.
TEST_F(RegistryTest, LocalMachineServesUntilUserKeyExists) {
  PutDword(HKEY_LOCAL_MACHINE, "BoxDir", 5);
  PutText(HKEY_LOCAL_MACHINE, "FolderName", "MACHINE");
  DWORD value = 0;
  EXPECT_TRUE(reg.ReadSettingDWORD("Elec", "BoxDir", value));
  EXPECT_EQ(value, 5u);

  // The write goes to the current user, whose key then wins, also for values it lacks.
  EXPECT_TRUE(reg.WriteSettingDWORD("Elec", "BoxDir", value));
  // Changing the machine's value to 9 tells the two sources apart, since both held 5 after the
  // write.
  PutDword(HKEY_LOCAL_MACHINE, "BoxDir", 9);
  EXPECT_TRUE(reg.ReadSettingDWORD("Elec", "BoxDir", value));
  EXPECT_EQ(value, 5u);
  std::string text = "preset";
  EXPECT_FALSE(reg.ReadSettingString("Elec", "FolderName", text));
  EXPECT_EQ(text, "preset");
}

// Writing under "ELEC" must land in the key made as "Elec". A second key would leave the old text
// to be read back.
TEST_F(RegistryTest, SectionNamesIgnoreLetterCase) {
  ASSERT_TRUE(reg.WriteSettingString("Elec", "FolderName", "ELEC"));
  std::string text;
  EXPECT_TRUE(reg.ReadSettingString("elec", "FolderName", text));
  EXPECT_EQ(text, "ELEC");
  ASSERT_TRUE(reg.WriteSettingString("ELEC", "FolderName", "other"));
  EXPECT_TRUE(reg.ReadSettingString("Elec", "FolderName", text));
  EXPECT_EQ(text, "other");
}

// Storing rounds the number, so the value read back is kept apart from the value written.
struct DoubleCase {
  double written;
  const char* stored;
  double readBack;
};
void PrintTo(const DoubleCase& c, std::ostream* os) { *os << c.stored; }


class RegistryDoubleTest : public RegistryTest,
                           public ::testing::WithParamInterface<DoubleCase> {};

// Numbers are stored as text with six significant digits, so a round trip can change them: 1234567
// becomes "1.23457e+06" and reads back as 1234570.
TEST_P(RegistryDoubleTest, StoredAsShortestSixDigitText) {
  const DoubleCase& c = GetParam();
  ASSERT_TRUE(reg.WriteSettingDouble("Elec", "CaptureWidth", c.written));
  DWORD type = 0;
  EXPECT_EQ(Stored("CaptureWidth", &type), c.stored);
  EXPECT_EQ(type, REG_SZ);
  // No case reads back -1, so a read that reports success without setting the variable is noticed.
  double value = -1.0;
  EXPECT_TRUE(reg.ReadSettingDouble("Elec", "CaptureWidth", value));
  EXPECT_DOUBLE_EQ(value, c.readBack);
}

INSTANTIATE_TEST_SUITE_P(Values, RegistryDoubleTest,
                         ::testing::Values(DoubleCase{0.1234567, "0.123457", 0.123457},
                                           DoubleCase{1280.0, "1280", 1280.0},
                                           DoubleCase{5.123456789, "5.12346", 5.12346},
                                           DoubleCase{-0.5, "-0.5", -0.5},
                                           DoubleCase{1e-7, "1e-07", 1e-7},
                                           DoubleCase{1234567.0, "1.23457e+06", 1234570.0}));

struct TextAsDoubleCase {
  const char* text;
  double value;
};
void PrintTo(const TextAsDoubleCase& c, std::ostream* os) { *os << '"' << c.text << '"'; }


class RegistryTextDoubleTest : public RegistryTest,
                               public ::testing::WithParamInterface<TextAsDoubleCase> {};

// The text is converted as far as it looks like a number, and the read succeeds even when nothing
// does: "2.5mm" gives 2.5, while "abc" and an empty text give 0 and overwrite the preset 99. A
// true result therefore does not prove that a number was stored.
TEST_P(RegistryTextDoubleTest, TextReadWithCConversion) {
  PutText(HKEY_CURRENT_USER, "RefDepth", GetParam().text);
  double value = 99.0;
  EXPECT_TRUE(reg.ReadSettingDouble("Elec", "RefDepth", value));
  EXPECT_DOUBLE_EQ(value, GetParam().value) << GetParam().text;
}

INSTANTIATE_TEST_SUITE_P(Texts, RegistryTextDoubleTest,
                         ::testing::Values(TextAsDoubleCase{"15", 15.0},
                                           TextAsDoubleCase{"abc", 0.0},
                                           TextAsDoubleCase{"", 0.0},
                                           TextAsDoubleCase{"2.5mm", 2.5},
                                           TextAsDoubleCase{" 7", 7.0}));

struct StringLengthCase {
  size_t length;
  bool read;
};
void PrintTo(const StringLengthCase& c, std::ostream* os) { *os << c.length; }


class RegistryStringTest : public RegistryTest,
                           public ::testing::WithParamInterface<StringLengthCase> {};

// Writing has no such limit: Stored finds the full text in each case. A text of 200 characters is
// refused as a whole and not cut to 199, and the caller keeps its preset.
TEST_P(RegistryStringTest, AtMost199CharactersAreRead) {
  const std::string stored(GetParam().length, 'p');
  ASSERT_TRUE(reg.WriteSettingString("Elec", "OrderTemplate", stored.c_str()));
  EXPECT_EQ(Stored("OrderTemplate"), stored);
  std::string text = "preset";
  EXPECT_EQ(reg.ReadSettingString("Elec", "OrderTemplate", text), GetParam().read);
  EXPECT_EQ(text, GetParam().read ? stored : "preset");
  // The key must be closed after a refused read too.
  EXPECT_EQ(reg.Key(), nullptr);
}

INSTANTIATE_TEST_SUITE_P(Lengths, RegistryStringTest,
                         ::testing::Values(StringLengthCase{0, true}, StringLengthCase{1, true},
                                           StringLengthCase{199, true},
                                           StringLengthCase{200, false},
                                           StringLengthCase{1000, false}));

TEST_F(RegistryTest, StringWithoutTerminatingZeroEndsAtBytesRead) {
  // Three of the six letters are stored, without a zero. The reader must end the text by the byte
  // count, or it would run into whatever follows in its buffer.
  Put(HKEY_CURRENT_USER, "MoldName", REG_SZ, "ABCDEF", 3);
  std::string text;
  EXPECT_TRUE(reg.ReadSettingString("Elec", "MoldName", text));
  EXPECT_EQ(text, "ABC");
}

// Values of a type other than the one asked for: never taken as that type.
struct WrongTypeCase {
  const char* what;
  DWORD type;
  std::string data;  // raw bytes, as stored
};
void PrintTo(const WrongTypeCase& c, std::ostream* os) { *os << c.what; }


class RegistryWrongTypeTest : public RegistryTest,
                              public ::testing::WithParamInterface<WrongTypeCase> {};

// The type must be checked, not just the size. The text "123" with its zero fills exactly four
// bytes and would pass for the integer 3355185 if only the size were compared.
TEST_P(RegistryWrongTypeTest, IntegerReadKeepsPreset) {
  const WrongTypeCase& c = GetParam();
  Put(HKEY_CURRENT_USER, "BoxStep", c.type, c.data.data(), static_cast<DWORD>(c.data.size()));
  DWORD value = 77;
  EXPECT_FALSE(reg.ReadSettingDWORD("Elec", "BoxStep", value)) << c.what;
  EXPECT_EQ(value, 77u) << c.what;
}

INSTANTIATE_TEST_SUITE_P(
    Types, RegistryWrongTypeTest,
    ::testing::Values(WrongTypeCase{"integer stored as long text", REG_SZ, std::string("12345\0", 6)},
                      WrongTypeCase{"short text", REG_SZ, std::string("12\0", 3)},
                      WrongTypeCase{"four-byte text", REG_SZ, std::string("123\0", 4)},
                      WrongTypeCase{"eight-byte number", REG_QWORD, std::string(8, '\1')},
                      WrongTypeCase{"two bytes of binary", REG_BINARY, std::string(2, '\1')}));

// A stored text of no size cannot be read: the variable keeps its value.
TEST_F(RegistryTest, StoredTextsOfNoSizeKeepTheValue) {
  // Besides texts that are not finite, such as "1e400", which overflows a double, finite numbers
  // that are too large are refused: "2e7" fails, whereas 1234567 is accepted in the test of stored
  // doubles. Unlike "abc", which reads as 0, these leave the variable untouched.
  for (const char* text : {"nan", "inf", "-inf", "1e400", "12345678901234567890", "2e7"}) {
    PutText(HKEY_CURRENT_USER, "RefDepth", text);
    double value = 15.0;
    EXPECT_FALSE(reg.ReadSettingDouble("Elec", "RefDepth", value)) << text;
    EXPECT_EQ(value, 15.0) << text;
  }
}

TEST_F(RegistryTest, NumberIsNoText) {
  // In memory these four bytes are the letters AAA and a zero, a well-formed text. The type alone
  // tells that it is a number, for the text read and for the double read, which expects text.
  PutDword(HKEY_CURRENT_USER, "FolderName", 0x00414141);
  std::string text = "preset";
  EXPECT_FALSE(reg.ReadSettingString("Elec", "FolderName", text));
  EXPECT_EQ(text, "preset");
  double value = 3.0;
  EXPECT_FALSE(reg.ReadSettingDouble("Elec", "FolderName", value));
  EXPECT_EQ(value, 3.0);
}

// Unlike the settings class above, this one keeps its key open between calls, so the caller
// creates or opens it first and closes it at the end. The error code, value type and size describe
// the latest operation.
TEST_F(RegistryTest, ClassOperationsRecordTheirResult) {
  CRegistry key;
  EXPECT_FALSE(key.Open("SOFTWARE\\VEMRA\\Nothing", KEY_READ));
  EXPECT_EQ(key.ErrorCode(), ERROR_FILE_NOT_FOUND);
  EXPECT_EQ(key.ValueType(), 0u);
  EXPECT_EQ(key.DataSize(), 0u);

  ASSERT_TRUE(key.Create("SOFTWARE\\VEMRA\\Curve"));
  EXPECT_TRUE(key.WriteString("NCEditor", "notepad"));
  EXPECT_EQ(key.ValueType(), REG_SZ);
  // The size counts the terminating zero: seven letters and one more byte.
  EXPECT_EQ(key.DataSize(), 8u);
  EXPECT_TRUE(key.WriteDWORD("LIdx", 1));
  EXPECT_EQ(key.ValueType(), REG_DWORD);
  EXPECT_EQ(key.DataSize(), 4u);
  key.Close();
  EXPECT_EQ(key.Key(), nullptr);

  // Reopening by root and path shows that the values outlive the closed key, here with read access
  // only.
  ASSERT_TRUE(key.OpenRoot(HKEY_CURRENT_USER, "SOFTWARE\\VEMRA\\Curve", KEY_READ));
  EXPECT_EQ(key.KeyPath(), "SOFTWARE\\VEMRA\\Curve");
  DWORD value = 0;
  EXPECT_TRUE(key.ReadDWORD("LIdx", value));
  EXPECT_EQ(value, 1u);
  std::string text;
  EXPECT_FALSE(key.ReadString("Missing", text));
  EXPECT_EQ(key.ErrorCode(), ERROR_FILE_NOT_FOUND);
}

}  // namespace
