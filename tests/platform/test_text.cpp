// Texts cut to a byte limit end on a UTF-8 character boundary.
#include <gtest/gtest.h>

#include <string>

#include "platform/text.h"

namespace {

TEST(CutUtf8, EndsOnACharacterBoundary) {
  const std::string han = "\xED\x95\x9C";        // a Korean syllable, 3 bytes
  const std::string pile = "\xF0\x9F\x93\xA6";   // 4 bytes
  const struct {
    std::string text;
    size_t limit;
    std::string kept;
  } cases[] = {
      {"abcdef", 4, "abcd"},
      {"abc", 3, "abc"},
      {"ab" + han, 4, "ab"},                 // the syllable would be split
      {"ab" + han, 5, "ab" + han},           // it fits exactly
      {"a" + han + han, 6, "a" + han},
      {"a" + pile + "b", 4, "a"},
      {"a" + pile + "b", 5, "a" + pile},
      {"\xC3\xA9\xC3\xA9", 3, "\xC3\xA9"},   // two-byte characters
      {"ab\xB0\xA1\xB0", 3, "ab\xB0"},       // bytes that are no character count one each
      {"ab\xFF\xFF", 3, "ab\xFF"},
      {"", 0, ""},
      {han, 0, ""},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.text + " / " + std::to_string(c.limit));
    EXPECT_EQ(platform::CutUtf8(c.text, c.limit), c.kept);
    char out[16];
    platform::CopyCutUtf8(out, c.limit + 1, c.text.c_str());
    EXPECT_EQ(std::string(out), c.kept);
  }
}

TEST(CutUtf8, ALongKoreanRemarkKeepsWholeSyllables) {
  std::string remark;
  for (int i = 0; i < 90; ++i) remark += "\xEA\xB0\x80";  // 270 bytes
  const std::string kept = platform::CutUtf8(remark, 254);
  EXPECT_EQ(kept.size(), 252u);
  EXPECT_EQ(platform::CutUtf8(remark, 255).size(), 255u);
  char out[8];
  platform::CopyCutUtf8(out, sizeof out, nullptr);
  EXPECT_STREQ(out, "");
}

}  // namespace
