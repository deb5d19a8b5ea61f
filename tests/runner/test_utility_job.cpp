// The utility example: three texts carved into the block, the cylinder refused, start points
// on the plan's roughing operations, the capture on the clipboard, the shell's lines.
#include <filesystem>

#include "ModelQueries.h"
#include "RegistryValues.h"
#include "job_fixture.h"
#include "ostrel/geom.h"

namespace {

namespace fs = std::filesystem;

class UtilityJobTest : public JobTest {};

TEST_F(UtilityJobTest, CarvesPlansCapturesAndOpens) {
  // C:\temp is the output folder, as the main job maps it.
  fs::create_directories(tmp / "output");
  fs::create_symlink(tmp / "output", driveC / "temp");
  ASSERT_EQ(0, RunExample("utility.job")) << err.str() << out.str();
  for (const char* file : {"utility.o7", "utility.step", "capture.bmp", "utility_iso.bmp"})
    EXPECT_TRUE(fs::exists(tmp / "output" / file)) << file;
  const std::vector<int> shapes = model_query::Shapes();
  ASSERT_EQ(2u, shapes.size());
  const double carved = 120.0 * 80 * 30 - model_query::Volume(shapes[0]);
  EXPECT_GT(carved, 100.0);
  EXPECT_LT(carved, 3000.0);
  EXPECT_TRUE(ostrel::ShapeIsValid(shapes[0]));
  EXPECT_NE(std::string::npos, out.str().find("apply KvTextCarve -> 1")) << out.str();
  EXPECT_EQ("A-011", test_registry::Stored(HKEY_CURRENT_USER, "SOFTWARE\\VEMRA\\TextCarve", "StrCarve"));
  EXPECT_EQ(2, ostrel::ClipboardFormat());
  EXPECT_NE(std::string::npos, out.str().find("message: Capture complete")) << out.str();

  ostrel::SetActivePlan("CamPlan1");
  int n = 0, *ops = nullptr;
  cvxCmInqAl(0, &n, &ops);
  ASSERT_EQ(3, n);
  char text[256] = {};
  for (int i : {0, 2}) {
    cvxCmOpGetAttr2(ops[i], 14103, 2, 0, text);
    EXPECT_STREQ("14.14", text);
    cvxCmOpGetAttr2(ops[i], 14104, 2, 0, text);
    EXPECT_STREQ("45.00", text);
  }
  cvxCmOpGetAttr2(ops[1], 14103, 2, 0, text);
  EXPECT_STREQ("", text);
  cvxMemFree(ops);
  ostrel::SetActivePlan("");

  int shell = 0, boxes = 0;
  for (const std::string& l : Log()) {
    shell += l.rfind("shell: open ", 0) == 0;
    boxes += l.rfind("msgbox: [Vemra] ", 0) == 0;
  }
  // The two folders, and the manual when the build could make it; else its box.
  const bool manual = fs::exists(installDir / "Vemra" / "Doc" / "Basic_Vemra.chm");
  EXPECT_EQ(manual ? 3 : 2, shell);
  EXPECT_EQ(manual ? 0 : 1, boxes);
}

TEST_F(UtilityJobTest, AnOperationNeedsAnOpenPlanAndANameGivesADirection) {
  EXPECT_EQ(1, Run("operation Rough1 roughing\n"));
  EXPECT_NE(std::string::npos, err.str().find("no machining plan is open")) << err.str();
  ASSERT_EQ(0, Run("plan P\noperation Rough1 roughing of the core\nplan\n")) << err.str();
  EXPECT_NE(std::string::npos, out.str().find("operation 1: Rough1")) << out.str();
  ostrel::SetActivePlan("P");
  int n = 0, *ops = nullptr;
  cvxCmInqAl(0, &n, &ops);
  ASSERT_EQ(1, n);
  char text[256] = {};
  cvxCmOpGetAttr2(ops[0], 10000, 1, 0, text);
  cvxMemFree(ops);
  ostrel::SetActivePlan("");
  EXPECT_STREQ("roughing of the core", text);
  EXPECT_EQ(1, Run("direction 3 1 0 0\n"));
}

}  // namespace
