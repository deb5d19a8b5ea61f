// The name Excel gives a copied sheet keeps whole characters of the original when it is cut to
// make room for the count.
#include <gtest/gtest.h>

#include <string>

#include "HostFixture.h"
#include "excel.h"
#include "xlsx_files.h"

namespace {

using namespace xlsxtest;

// Gives a sheet names that mix Latin letters and Korean syllables, copies it, and checks that the
// copy's name is valid UTF-8, ends in " (2)" and otherwise is a beginning of the original name.
// The helper walks a string by characters: the lead byte gives the length, 3 for a Korean
// syllable, and the bytes after it must have the form 10xxxxxx, so a name cut inside a syllable
// fails.
bool ValidUtf8(const std::string& s) {
  for (size_t i = 0; i < s.size();) {
    const auto c = static_cast<unsigned char>(s[i]);
    const size_t n = c < 0x80 ? 1 : (c & 0xE0) == 0xC0 ? 2 : (c & 0xF0) == 0xE0 ? 3 : (c & 0xF8) == 0xF0 ? 4 : 0;
    if (n == 0 || i + n > s.size()) return false;
    for (size_t k = 1; k < n; ++k)
      if ((static_cast<unsigned char>(s[i + k]) & 0xC0) != 0x80) return false;
    i += n;
  }
  return true;
}

TEST(SheetCopyName, ALongKoreanNameIsCutBetweenCharacters) {
  TempDir dir;
  const fs::path tpl = dir.path / "Fill.xlsx";
  Zip(tpl, FolderParts(TemplateFolder()));
  CApplication app;
  ASSERT_TRUE(app.CreateDispatch("Excel.Application"));
  CWorkbooks books = app.get_Workbooks();
  CWorkbook book = books.Open(tpl.c_str());
  ASSERT_NE(book.m_lpDispatch, nullptr) << ExcelLastError();
  CWorksheets sheets = book.get_Sheets();
  CWorksheet sheet = sheets.get_Item(COleVariant(1L));
  // 31 and 29 bytes: byte 27 falls inside a syllable.
  for (const std::string name : {std::string("E") + "전극전극전극전극전극", std::string("EE") + "전극전극전극전극전"}) {
    SCOPED_TRACE(name);
    ASSERT_TRUE(sheet.put_Name(name.c_str()));
    // Before is left out and After is the sheet itself, so the copy lands at position 2. On the
    // second pass the new copy takes position 2 again and pushes the earlier one to 3.
    ASSERT_TRUE(sheet.Copy(vtMissing, COleVariant(sheet.m_lpDispatch)));
    CWorksheet copy = sheets.get_Item(COleVariant(2L));
    const std::string copied = copy.get_Name();
    EXPECT_TRUE(ValidUtf8(copied)) << copied;
    // With fewer than 4 bytes, size() - 4 would wrap around and substr would throw.
    ASSERT_GT(copied.size(), 4u);
    EXPECT_EQ(copied.substr(copied.size() - 4), " (2)");
    const std::string kept = copied.substr(0, copied.size() - 4);
    EXPECT_EQ(name.compare(0, kept.size(), kept), 0) << kept;
    EXPECT_GT(kept.size(), 20u) << "as many whole characters as fit";
  }
  ExcelCloseAll();
}

}  // namespace
