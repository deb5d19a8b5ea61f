// Capture, snipping tool, folders and manuals: a real bitmap of the view on the clipboard, a
// capture that cannot be written said so, the shell's lines, and the missing manual's box.
#include <fstream>
#include <iterator>

#include "platform/paths.h"
#include "utility_support.h"

namespace {

namespace fs = std::filesystem;

class ShellTest : public UtilityTest {
 protected:
  fs::path CaptureFile() const { return driveC / "temp" / "capture.bmp"; }
  static std::vector<unsigned char> Bytes(const fs::path& p) {
    std::ifstream in(p, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
  }
  bool ShellLogged(const std::string& line) const {
    for (const std::string& l : Log())
      if (l == "shell: " + line) return true;
    return false;
  }
};

TEST_F(ShellTest, CaptureWritesTheViewAndTheClipboardHoldsTheLatest) {
  fs::create_directories(driveC / "temp");
  Box({0, 0, 0}, {40, 30, 20});
  cvxViewStd(VX_VIEW_ISO, 0.0);
  cvxDispZoomAll(0);
  EXPECT_EQ(0, RunCommand("KvCapture"));
  EXPECT_EQ("Capture complete", MessageLine());
  const std::vector<unsigned char> first = Bytes(CaptureFile());
  ASSERT_GT(first.size(), 54u);
  EXPECT_EQ('B', first[0]);
  EXPECT_EQ('M', first[1]);
  EXPECT_EQ(2, ostrel::ClipboardFormat());
  EXPECT_EQ(first, ostrel::ClipboardData());

  // A second shape in view: the file is overwritten and the clipboard follows it.
  Box({60, 0, 0}, {80, 30, 50});
  cvxDispZoomAll(0);
  EXPECT_EQ(0, RunCommand("KvCapture"));
  const std::vector<unsigned char> second = Bytes(CaptureFile());
  EXPECT_NE(first, second);
  EXPECT_EQ(second, ostrel::ClipboardData());
}

TEST_F(ShellTest, CaptureWithoutItsFolderSaysSoAndLeavesTheClipboard) {
  fs::remove_all(driveC / "temp");
  EXPECT_EQ(0, RunCommand("KvCapture"));
  EXPECT_FALSE(fs::exists(CaptureFile()));
  EXPECT_EQ(0, ostrel::ClipboardFormat());
  EXPECT_NE("Capture complete", MessageLine());
  EXPECT_NE(std::string::npos, MessageLine().find("C:\\temp\\capture.bmp")) << MessageLine();
}

TEST_F(ShellTest, SnippingToolAndFoldersGoToTheShell) {
  setenv("OSTREL_USER_FOLDER", (tmp / "user").c_str(), 1);
  EXPECT_EQ(0, RunCommand("KvExeSnipTool"));
  EXPECT_EQ(0, RunCommand("KvOpen"));
  EXPECT_EQ(0, RunCommand("KvOpenSC"));
  unsetenv("OSTREL_USER_FOLDER");
  EXPECT_TRUE(ShellLogged("exec SnippingTool.exe")) << LogText();
  // The install folder ends with a separator, so the product folder follows a doubled one.
  char install[256] = {};
  cvxPathInstall(install);
  EXPECT_TRUE(ShellLogged(std::string("open ") + install + "\\Vemra")) << LogText();
  EXPECT_TRUE(ShellLogged("open " + (tmp / "user").string() + "\\profiles\\Vemra")) << LogText();
  EXPECT_TRUE(MessageBoxes().empty());
}

TEST_F(ShellTest, TheProductFolderWithTheDoubledSeparatorOpens) {
  char install[256] = {};
  cvxPathInstall(install);
  const std::string folder = std::string(install) + "\\Vemra";
  EXPECT_TRUE(platform::FileExists(folder));
}

struct Manual {
  const char* command;
  const char* document;
};

class ManualTest : public ShellTest, public ::testing::WithParamInterface<Manual> {};

TEST_P(ManualTest, APresentManualOpensAndAMissingOneShowsTheBoxOnly) {
  const fs::path doc = installDir / "Vemra" / "Doc" / GetParam().document;
  fs::remove(doc);
  ostrel::ClearLog();
  EXPECT_EQ(0, RunCommand(GetParam().command));
  const std::vector<std::string> boxes = MessageBoxes();
  ASSERT_EQ(1u, boxes.size()) << LogText();
  EXPECT_EQ("The help document was not found in the product's Doc folder. | Please check. (kind 5, option 0) -> 1",
            boxes[0]);
  for (const std::string& l : Log()) EXPECT_NE(0u, l.rfind("shell:", 0)) << l;

  fs::create_directories(doc.parent_path());
  std::ofstream(doc) << "help";
  ostrel::ClearLog();
  EXPECT_EQ(0, RunCommand(GetParam().command));
  EXPECT_TRUE(MessageBoxes().empty());
  char install[256] = {};
  cvxPathInstall(install);
  EXPECT_TRUE(ShellLogged(std::string("open ") + install + "Vemra\\Doc\\" + GetParam().document)) << LogText();
}

TEST_F(ShellTest, TheProductsManualsAreCompiledHelpFiles) {
  const fs::path doc = installDir / "Vemra" / "Doc";
  if (!fs::exists(doc / "Basic_Vemra.chm")) GTEST_SKIP() << "no CHM compiler at build time";
  for (const char* name : {"Electrode_Vemra.chm", "Basic_Vemra.chm", "Modeling_Vemra.chm"}) {
    const std::vector<unsigned char> bytes = Bytes(doc / name);
    ASSERT_GT(bytes.size(), 4u) << name;
    EXPECT_EQ("ITSF", std::string(bytes.begin(), bytes.begin() + 4)) << name;
  }
}

INSTANTIATE_TEST_SUITE_P(Manuals, ManualTest,
                         ::testing::Values(Manual{"KvElecManual", "Electrode_Vemra.chm"},
                                           Manual{"KvBasicManual", "Basic_Vemra.chm"},
                                           Manual{"KvModelingManual", "Modeling_Vemra.chm"}));

}  // namespace
