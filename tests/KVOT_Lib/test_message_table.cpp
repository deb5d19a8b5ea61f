// The message table: reading message files as the users' files are written (and damaged),
// the file chosen for the host's language, and the texts shipped in the product folder.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>
#include <fstream>
#include <random>
#include <string>

#include "HostFixture.h"
#include "MessageTable.h"
#include "ostrel/hostctl.h"

namespace {

// Tests write a message file into the fixture's temporary folder, load it and ask GetMsg for the
// text. Load covers the common case of one file and one language; tests that need several files or
// a table that already holds entries call Write and LoadMessageFile themselves.
class MessageFileTest : public HostFixture {
 protected:
  std::string Write(const std::string& content, const std::string& name = "test.msg") {
    const std::filesystem::path path = tmp / name;
    // Binary mode keeps line ends and NUL bytes exactly as the test gives them. The stream is a
    // temporary, so it is flushed and closed at the end of this statement, before a reader opens
    // the path.
    std::ofstream(path, std::ios::binary) << content;
    return path.string();
  }
  MessageTable Load(const std::string& content, const std::string& language = "English") {
    // The language has to be set before loading: the loader picks the line of each record by it,
    // and the table keeps a single text per number.
    ostrel::SetLanguage(language);
    MessageTable table;
    LoadMessageFile(table, Write(content).c_str());
    return table;
  }
};

// The file is a std::string because one case is built by joining a long run of letters to a
// record. A case that expects no text expects "Unknown(n)" with the number asked for.
struct LineCase {
  const char* what;
  std::string file;
  int number;
  std::string expected;  // GetMsg's answer
};
// GoogleTest finds this overload by argument lookup and prints the description for a failing case,
// in place of the raw bytes of the struct.
void PrintTo(const LineCase& c, std::ostream* os) { *os << c.what; }


class MessageLineTest : public MessageFileTest, public ::testing::WithParamInterface<LineCase> {};

TEST_P(MessageLineTest, ReadsTextOfRecord) {
  const LineCase& c = GetParam();
  const MessageTable table = Load(c.file);
  EXPECT_EQ(GetMsg(table, c.number), c.expected) << c.what;
}

// The text begins after the letter's word and one blank, and ends at a quote. So E, two blanks and
// "Hello" yields the second blank alone, and an unquoted text runs on to its line feed. Only the
// four characters \r\n become a real line break. A record without a line for the language keeps
// searching past the next header: with MSG 1 holding just K, the E line under MSG 2 is stored as
// 1, and 2 stays unknown.
const LineCase kLineCases[] = {
    {"quoted text", "MSG 1\nE \"Hello world\"\n", 1, "Hello world"},
    {"unquoted text keeps its line feed", "MSG 1\nE Hello\n", 1, "Hello\n"},
    {"unclosed quote keeps the line feed", "MSG 1\nE \"Hello\n", 1, "Hello\n"},
    {"quote right after the letter stores nothing", "MSG 1\nE\"Hello\"\n", 1, "Unknown(1)"},
    {"two blanks give a single blank", "MSG 1\nE  \"Hello\"\n", 1, " "},
    {"only quotes after the letter store nothing", "MSG 1\nE \"\"\n", 1, "Unknown(1)"},
    {"nothing after the letter stores nothing", "MSG 1\nE\n", 1, "Unknown(1)"},
    {"a word that begins with the letter counts", "MSG 1\nEnglish \"Hi\"\n", 1, "Hi"},
    {"a header word goes on after MSG", "MSGTEXT 3\nE \"Three\"\n", 3, "Three"},
    {"leading blanks before header and line", "   MSG 2\n\t E \"Two\"\n", 2, "Two"},
    {"CR LF line ends", "MSG 1\r\nE \"Hello\"\r\nMSG 2\r\nE Bare\r\n", 2, "Bare\n"},
    {"escapes at start, middle and end", "MSG 1\nE \"\\r\\nA\\r\\nB\\r\\n\"\n", 1,
     "\r\nA\r\nB\r\n"},
    {"a lone backslash-n is no escape", "MSG 1\nE \"A\\nB\"\n", 1, "A\\nB"},
    {"the later record wins", "MSG 1\nE \"first\"\nMSG 1\nE \"second\"\n", 1, "second"},
    {"other languages, groups and comments are skipped",
     "* comment\n! comment\nGRP Elec\nMSG 5\nK \"k\"\nGRP x\nC \"c\"\n\nE \"e\"\n", 5, "e"},
    {"a record without its language takes the next record's line",
     "MSG 1\nK \"only korean\"\nMSG 2\nE \"two\"\n", 1, "two"},
    {"that next record is not one of its own", "MSG 1\nK \"only korean\"\nMSG 2\nE \"two\"\n", 2,
     "Unknown(2)"},
    {"number read like atoi", "MSG 12abc\nE \"twelve\"\n", 12, "twelve"},
    {"negative number", "MSG -5\nE \"minus five\"\n", -5, "minus five"},
    {"number without digits is 0", "MSG abc\nE \"zero\"\n", 0, "zero"},
    {"header without a number is skipped", "MSG\nE \"lost\"\nMSG 3\nE \"three\"\n", 3, "three"},
    {"number beyond 32 bits is skipped", "MSG 99999999999\nE \"big\"\nMSG 4\nE \"four\"\n", 4,
     "four"},
    {"a header in the rest of an overlong line counts",
     std::string(1023, 'x') + "MSG 6\nE \"six\"\n", 6, "six"},
};

INSTANTIATE_TEST_SUITE_P(Lines, MessageLineTest, ::testing::ValuesIn(kLineCases));

// Comparing the whole table catches an entry stored under a wrapped number, which asking for
// message 4 would miss: 99999999999 cut to 32 bits would be 1215752191.
TEST_F(MessageFileTest, NumberOutOfRangeStoresNothingElsewhere) {
  const MessageTable table = Load("MSG 99999999999\nE \"big\"\nMSG 4\nE \"four\"\n");
  EXPECT_EQ(table, (MessageTable{{4, "four"}}));
}

TEST_F(MessageFileTest, OverlongLineIsTakenInPieces) {
  const std::string text(2000, 'a');
  // The other 980 letters and the closing quote arrive as a separate piece. It starts with neither
  // a header nor the language letter, so it must not disturb record 1 or hide the header of record
  // 2.
  const MessageTable table = Load("MSG 1\nE \"" + text + "\"\nMSG 2\nE \"two\"\n");
  // The first 1023 characters of the line are "E \"" and 1020 of the text, without a quote.
  EXPECT_EQ(GetMsg(table, 1), std::string(1020, 'a'));
  EXPECT_EQ(GetMsg(table, 2), "two");
}

// Shared by the test of lines within one file and the test of which product file is read.
struct LanguageCase {
  const char* language;
  const char* expected;
};
void PrintTo(const LanguageCase& c, std::ostream* os) { *os << '"' << c.language << '"'; }


class MessageLanguageTest : public MessageFileTest,
                            public ::testing::WithParamInterface<LanguageCase> {};

// One record holds a different text for each language, with English last, so a reader that simply
// took the first line would fail the English case.
TEST_P(MessageLanguageTest, LineChosenByHostLanguage) {
  const MessageTable table =
      Load("MSG 1\nK \"korean\"\nC \"chinese\"\nE \"english\"\n", GetParam().language);
  EXPECT_EQ(GetMsg(table, 1), GetParam().expected) << GetParam().language;
}

// The host's name must match exactly. A different letter case, a trailing blank, an unlisted
// language and an empty name all fall back to the English line.
INSTANTIATE_TEST_SUITE_P(Languages, MessageLanguageTest,
                         ::testing::Values(LanguageCase{"Korean", "korean"},
                                           LanguageCase{"Chinese-simplified", "chinese"},
                                           LanguageCase{"English", "english"},
                                           LanguageCase{"German", "english"},
                                           LanguageCase{"korean", "english"},
                                           LanguageCase{"Korean ", "english"},
                                           LanguageCase{"CHINESE-SIMPLIFIED", "english"},
                                           LanguageCase{"", "english"}));

// A failed open must leave the table alone, both when it is empty and when it already holds texts
// from an earlier load.
TEST_F(MessageFileTest, MissingFileKeepsTable) {
  MessageTable table;
  LoadMessageFile(table, (tmp / "none.msg").string().c_str());
  EXPECT_TRUE(table.empty());
  EXPECT_EQ(GetMsg(table, 7), "Unknown(7)");

  LoadMessageFile(table, Write("MSG 7\nE \"seven\"\n").c_str());
  LoadMessageFile(table, (tmp / "none.msg").string().c_str());
  EXPECT_EQ(GetMsg(table, 7), "seven");
}

// A load that succeeds replaces and does not merge: number 1 from the first file must be gone, not
// just number 2 changed.
TEST_F(MessageFileTest, SecondReadableFileReplacesWholeTable) {
  MessageTable table;
  LoadMessageFile(table, Write("MSG 1\nE \"one\"\nMSG 2\nE \"two\"\n", "a.msg").c_str());
  LoadMessageFile(table, Write("MSG 2\nE \"deux\"\n", "b.msg").c_str());
  EXPECT_EQ(table, (MessageTable{{2, "deux"}}));
}

TEST_F(MessageFileTest, WindowsPathIsMappedToTheFile) {
  MessageTable table;
  const std::string path = Write("MSG 3\nE \"three\"\n");
  // Every separator is turned round, including those of the temporary folder, so the loader has to
  // map the whole path and not just its last part.
  std::string windows = path;
  for (char& c : windows)
    if (c == '/') c = '\\';
  LoadMessageFile(table, windows.c_str());
  EXPECT_EQ(GetMsg(table, 3), "three");
}

// The table is filled directly because a file line with an empty text stores nothing, so loading
// could not produce the entry for 3.
TEST_F(MessageFileTest, EmptyTextAnswersAsMissing) {
  const MessageTable table{{3, ""}, {4, "four"}};
  EXPECT_EQ(GetMsg(table, 3), "Unknown(3)");
  EXPECT_EQ(GetMsg(table, 4), "four");
  // The lowest int is written as a subtraction because 2147483648 does not fit an int before the
  // minus is applied. Its answer is also the longest number GetMsg must format.
  EXPECT_EQ(GetMsg(table, -2147483647 - 1), "Unknown(-2147483648)");
}

TEST_F(MessageFileTest, BinaryFileReadsWithoutHarm) {
  // The fixed seed gives the same bytes on each run, so a failure can be repeated.
  std::mt19937 random(20240611);
  std::string bytes;
  for (int i = 0; i < 200000; ++i) bytes += static_cast<char>(random() & 0xFF);
  // Records hidden among the bytes, some cut by NULs, must not take the reader off its buffer.
  const char tail[] = "\nMSG 8\nE \"a\0b\"\nMSG 9\nE \"nine\"\n";
  // The explicit size keeps the NUL inside the text of record 8 and drops the array's own
  // terminator; appending it as a C string would stop at that NUL and lose record 9.
  bytes.append(tail, sizeof tail - 1);
  // The file ends in the middle of a header, with no number and no line end, after a piece that
  // starts with NULs.
  bytes.append("\0\0\0MSG", 6);
  MessageTable table;
  LoadMessageFile(table, Write(bytes).c_str());
  EXPECT_EQ(GetMsg(table, 9), "nine");
}

// The install folder's length decides whether "<install>Vemra\Vemra.msg" fits 255 characters.
struct InstallCase {
  // The product file adds 15 characters to this length: 5 for the folder, 1 separator and 9 for
  // the file name.
  size_t installLength;  // with its trailing separator
  bool loads;
};
void PrintTo(const InstallCase& c, std::ostream* os) { *os << c.installLength; }


class ProductFileTest : public MessageFileTest,
                        public ::testing::WithParamInterface<InstallCase> {};

// The folder is padded to the exact length and the file is created in each case, so an "Unknown"
// answer comes from the length limit and not from a missing file.
TEST_P(ProductFileTest, LongInstallFolderNeverOverruns) {
  const size_t length = GetParam().installLength;
  std::filesystem::path dir = tmp;
  // At least two characters must remain for a one-letter folder and its separator. This also keeps
  // the unsigned subtraction below from wrapping.
  ASSERT_LT(dir.string().size() + 2, length);
  size_t remaining = length - dir.string().size() - 1;
  while (remaining > 0) {
    // Each folder name with its separator; never leave a lone separator for the end.
    size_t name = remaining - 1 > 100 ? 100 : remaining - 1;
    // With 102 characters left, a name of 100 would leave 1, room for a separator but no name.
    // Shortening it to 99 leaves 2, which the next round fills with one letter and its separator.
    if (remaining - (name + 1) == 1) --name;
    dir /= std::string(name, 'd');
    remaining -= name + 1;
  }
  const std::string text = dir.string() + "/";
  ASSERT_EQ(text.size(), length);
  std::filesystem::create_directories(dir / "Vemra");
  std::ofstream(dir / "Vemra" / "Vemra.msg") << "MSG 1\nE \"found\"\n";
  ostrel::ResetSession(text, "English");

  MessageTable table;
  LoadProductMessageFile(table);
  EXPECT_EQ(GetMsg(table, 1), GetParam().loads ? "found" : "Unknown(1)");
}

// 240 + 15 gives 255, the longest path that loads; 241 gives 256 and leaves the table empty.
INSTANTIATE_TEST_SUITE_P(Lengths, ProductFileTest,
                         ::testing::Values(InstallCase{120, true}, InstallCase{240, true},
                                           InstallCase{241, false}, InstallCase{255, false},
                                           InstallCase{300, false}));

class ProductLanguageTest : public MessageFileTest,
                            public ::testing::WithParamInterface<LanguageCase> {};

// Each line in both files has its own text, so the answer shows which file was read as well as
// which line. "chinese in the main file" would mean the right letter but the wrong file.
TEST_P(ProductLanguageTest, FileChosenByHostLanguage) {
  const std::filesystem::path vemra = installDir / "Vemra";
  std::filesystem::create_directories(vemra);
  std::ofstream(vemra / "Vemra.msg", std::ios::trunc)
      << "MSG 1\nE \"english\"\nK \"korean\"\nC \"chinese in the main file\"\n";
  std::ofstream(vemra / "Vemra_zh_CN.msg", std::ios::trunc)
      << "MSG 1\nE \"english in the chinese file\"\nC \"chinese\"\n";
  ostrel::SetLanguage(GetParam().language);
  MessageTable table;
  LoadProductMessageFile(table);
  EXPECT_EQ(GetMsg(table, 1), GetParam().expected) << GetParam().language;
}

INSTANTIATE_TEST_SUITE_P(Languages, ProductLanguageTest,
                         ::testing::Values(LanguageCase{"Chinese-simplified", "chinese"},
                                           LanguageCase{"Korean", "korean"},
                                           LanguageCase{"English", "english"},
                                           LanguageCase{"chinese-simplified", "english"},
                                           LanguageCase{"Chinese-Simplified", "english"}));

// The texts shipped with the product, for every message the electrode commands show.
class ShippedMessagesTest : public MessageFileTest,
                            public ::testing::WithParamInterface<const char*> {};

// Nothing is written to the product folder here, so the texts come from the files the fixture
// provides. The length check counts bytes, not characters, and leaves at most 28 of them for a
// name, with 3 for the number. Message 8 is left out of that check.
TEST_P(ShippedMessagesTest, EveryElectrodeMessageHasText) {
  ostrel::SetLanguage(GetParam());
  MessageTable table;
  LoadProductMessageFile(table);
  for (int number : {4, 5, 6, 7, 8, 9})
    EXPECT_EQ(GetMsg(table, number).find("Unknown"), std::string::npos)
        << GetParam() << " message " << number;
  // History names get a number appended and must fit the host's 31 characters.
  for (int number : {5, 6, 7, 9})
    EXPECT_LE(GetMsg(table, number).size() + 3, 31u) << GetParam() << " message " << number;
}

INSTANTIATE_TEST_SUITE_P(Languages, ShippedMessagesTest,
                         ::testing::Values("English", "Korean", "Chinese-simplified"));

}  // namespace
