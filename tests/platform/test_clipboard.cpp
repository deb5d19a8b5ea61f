// Bitmaps from BMP files and the clipboard that keeps the latest one for the session.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <vector>

#include "HostFixture.h"
#include "win32.h"

namespace {

namespace fs = std::filesystem;

// Checks loading BMP files through LoadImageA and handing the bitmap to the clipboard. Each test
// writes its files below the folder that stands for drive C and loads them by their Windows path.
// The clipboard must be opened before it is emptied or set, and closed afterwards; its content is
// then read through the host's own functions.
class ClipboardTest : public HostFixture {
 protected:
  // A 1 x 1 pixel BMP with the colour's bytes.
  static std::vector<unsigned char> Bmp(unsigned char blue) {
    // Buffers for different colours differ in a single byte, which is enough to tell later which
    // file reached the clipboard.
    std::vector<unsigned char> b = {'B', 'M', 58, 0, 0, 0, 0, 0, 0, 0, 54, 0, 0, 0, 40, 0, 0, 0, 1, 0, 0, 0, 1,
                                    0,   0,   0,  1, 0, 24, 0, 0, 0, 0, 0, 4, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0,
                                    0,   0,   0,  0, 0, 0, 0, 0, blue, 0, 0, 0};
    return b;
  }
  void Write(const fs::path& p, const std::vector<unsigned char>& bytes) {
    fs::create_directories(p.parent_path());
    // The stream is a temporary and closes at the end of this statement, so the bytes are in the
    // file before it is loaded.
    std::ofstream(p, std::ios::binary).write(reinterpret_cast<const char*>(bytes.data()), bytes.size());
  }
};

TEST_F(ClipboardTest, TheClipboardTakesTheBitmapAndKeepsTheLatest) {
  Write(driveC / "temp" / "a.bmp", Bmp(1));
  Write(driveC / "temp" / "b.bmp", Bmp(2));
  const UINT load = LR_LOADFROMFILE | LR_CREATEDIBSECTION;
  HANDLE a = LoadImageA(nullptr, "C:\\temp\\a.bmp", IMAGE_BITMAP, 0, 0, load);
  ASSERT_NE(nullptr, a);
  // Only while open.
  EXPECT_EQ(nullptr, SetClipboardData(CF_BITMAP, a));
  ASSERT_TRUE(OpenClipboard(nullptr));
  // A second open is refused while the first one lasts.
  EXPECT_FALSE(OpenClipboard(nullptr));
  EXPECT_TRUE(EmptyClipboard());
  EXPECT_NE(nullptr, SetClipboardData(CF_BITMAP, a));
  EXPECT_TRUE(CloseClipboard());
  // CF_BITMAP has the value 2.
  EXPECT_EQ(2, ostrel::ClipboardFormat());
  EXPECT_EQ(Bmp(1), ostrel::ClipboardData());
  HANDLE b = LoadImageA(nullptr, "C:\\temp\\b.bmp", IMAGE_BITMAP, 0, 0, load);
  ASSERT_TRUE(OpenClipboard(nullptr));
  EmptyClipboard();
  SetClipboardData(CF_BITMAP, b);
  CloseClipboard();
  EXPECT_EQ(Bmp(2), ostrel::ClipboardData());
  ASSERT_TRUE(OpenClipboard(nullptr));
  // Emptying without setting anything leaves no format, which reads as 0.
  EmptyClipboard();
  CloseClipboard();
  EXPECT_EQ(0, ostrel::ClipboardFormat());
}

TEST_F(ClipboardTest, OnlyABmpFileLoads) {
  const UINT load = LR_LOADFROMFILE;
  EXPECT_EQ(nullptr, LoadImageA(nullptr, "C:\\temp\\none.bmp", IMAGE_BITMAP, 0, 0, load));
  Write(driveC / "temp" / "text.bmp", {'h', 'e', 'l', 'l', 'o'});
  EXPECT_EQ(nullptr, LoadImageA(nullptr, "C:\\temp\\text.bmp", IMAGE_BITMAP, 0, 0, load));
  std::vector<unsigned char> cut = Bmp(3);
  // Eight bytes short of the full 58, while the beginning is still that of a real BMP, so checking
  // the first bytes alone would not be enough to refuse it.
  cut.resize(50);
  Write(driveC / "temp" / "cut.bmp", cut);
  EXPECT_EQ(nullptr, LoadImageA(nullptr, "C:\\temp\\cut.bmp", IMAGE_BITMAP, 0, 0, load));
  Write(driveC / "temp" / "ok.bmp", Bmp(3));
  HANDLE ok = LoadImageA(nullptr, "C:\\temp\\ok.bmp", IMAGE_BITMAP, 0, 0, load);
  ASSERT_NE(nullptr, ok);
  EXPECT_TRUE(DeleteObject(ok));
}

}  // namespace
