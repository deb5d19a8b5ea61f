// Pictures in form fields: shown from a Windows path, and a missing or foreign file leaves the
// field without one.
#include <fstream>

#include "HostFixture.h"

namespace {

class FormImage : public HostFixture {};

TEST_F(FormImage, PictureShowsAndAMissingOneLeavesTheFieldEmpty) {
  std::filesystem::create_directories(driveC / "img");
  std::ofstream(driveC / "img" / "a.bmp", std::ios::binary) << "BM and the rest of a bitmap";
  std::ofstream(driveC / "img" / "note.bmp", std::ios::binary) << "no picture";
  EXPECT_EQ(cvxFieldImageSet("SomeForm", 3, "C:\\img\\a.bmp"), 0);
  EXPECT_EQ(ostrel::FormImage("SomeForm", 3), "C:\\img\\a.bmp");
  EXPECT_EQ(cvxFieldImageSet("SomeForm", 3, "C:\\img\\missing.bmp"), 1);
  EXPECT_EQ(ostrel::FormImage("SomeForm", 3), "");
  EXPECT_TRUE(LogHas("missing.bmp"));
  EXPECT_EQ(cvxFieldImageSet("SomeForm", 3, "C:\\img\\note.bmp"), 1);
  EXPECT_EQ(cvxFieldImageSet("SomeForm", 3, nullptr), 1);
  EXPECT_EQ(cvxFieldImageSet(nullptr, 3, "C:\\img\\a.bmp"), 1);
  EXPECT_EQ(ostrel::FormImage("SomeForm", 3), "");
}

}  // namespace
