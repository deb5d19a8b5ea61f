// Job steps for curves and machining plans, and the curve example job.
#include <fstream>
#include <sstream>

#include "HostFixture.h"
#include "jobs.h"
#include "ostrel/part.h"

namespace fs = std::filesystem;

// Runs short job texts in-process and checks the return code, the printed text and the entities
// left in the part. Run clears both streams first, so a check sees one job's output alone, but the
// host is kept: within a test, curves and an open plan pass from one Run to the next. The last
// test runs an example file instead and reads back the part it saved.
class CurveJobTest : public HostFixture {
 protected:
  int Run(const std::string& text) {
    out.str("");
    err.str("");
    ostrel::jobs::JobOptions options;
    options.outDir = (tmp / "out").string();
    options.pluginDir = OSTREL_INSTALL_DIR;
    options.baseDir = tmp.string();
    return ostrel::jobs::RunJobText(text, "job", options, out, err);
  }
  static int Count(int cls) {
    int n = 0;
    int* ids = nullptr;
    // The host hands out an id array even when only the count matters, so it has to be freed here.
    cvxEntNewList(0, cls, &n, &ids);
    cvxMemFree(ids);
    return n;
  }
  std::ostringstream out, err;
};

TEST_F(CurveJobTest, LinesArcsCirclesAndCurvePicks) {
  ASSERT_EQ(0, Run("line 0 0 0 10 0 0\n"
                   "arc 0 0 0 5 0 90\n"
                   "circle 20 0 0 2\n"
                   "load KV_CurveUtil\n"
                   "start KvCheckCurve\n"
                   "pick 1 curve at 4 4 0\n"
                   "pick 1 curve at 9 0.5 0\n"
                   "pick 1 curve at 22.5 0 0\n"))
      << err.str();
  EXPECT_EQ(1, Count(VX_CLASS_CURVE_LINE));
  EXPECT_EQ(1, Count(VX_CLASS_CURVE_ARC));
  EXPECT_EQ(1, Count(VX_CLASS_CURVE_CIRCLE));
  const std::string o = out.str();
  // (4, 4) is 5.66 from the origin, so 0.66 off the arc of radius 5 but 4 above the line.
  EXPECT_NE(std::string::npos, o.find("picked 2: #2 class 56")) << "the arc is the curve nearest to (4, 4)\n" << o;
  EXPECT_NE(std::string::npos, o.find("picked 1: #1 class 54")) << o;
  EXPECT_NE(std::string::npos, o.find("picked 3: #3 class 60")) << o;

  EXPECT_EQ(1, Run("pick 1 curve at 4 4 0 extra"));
  // The step new is what empties the part; without it the curves of the first job would still be
  // found.
  EXPECT_EQ(1, Run("new\npick 1 curve at 4 4 0\n"));
  EXPECT_NE(std::string::npos, err.str().find("nothing of kind curve")) << err.str();
  EXPECT_EQ(1, Run("arc 0 0 0 -5 0 90\n"));
}

TEST_F(CurveJobTest, APlanKeepsThePartClosedUntilACommandOpensIt) {
  EXPECT_EQ(1, Run("plan Plan1\nline 0 0 0 1 0 0\n")) << "nothing can be made in the plan itself";
  EXPECT_NE(std::string::npos, out.str().find("plan Plan1"));
  // The plan opened by the previous Run is still open here, and a bare plan step closes it before
  // the line is drawn.
  ASSERT_EQ(0, Run("plan\nline 0 0 0 1 0 0\n")) << err.str();
  EXPECT_NE(std::string::npos, out.str().find("plan closed"));
}

TEST_F(CurveJobTest, TheCurveExampleLeavesItsPartAndPicture) {
  ostrel::jobs::JobOptions options;
  options.outDir = (tmp / "output").string();
  options.pluginDir = OSTREL_INSTALL_DIR;
  ASSERT_EQ(ostrel::jobs::RunJobFile(VEMRA_SOURCE_DIR "/examples/curves.job", options, out, err), 0) << err.str();
  EXPECT_GT(fs::file_size(tmp / "output" / "curves.bmp"), 0u);
  EXPECT_TRUE(LogHas("msgbox: [Vemra] Of 8 curves, 1 duplicate curves were blanked."));
  EXPECT_TRUE(LogHas("plan: back in Plan1"));

  std::string e;
  ASSERT_EQ(ostrel::OpenPart((tmp / "output" / "curves.o7").string(), &e), 0) << e;
  int n = 0;
  int* points = nullptr;
  ASSERT_EQ(0, cvxPartInqPoints(&n, &points));
  cvxMemFree(points);
  EXPECT_EQ(4, n) << "two open ends of the polyline, two of the triangle's gap";
  int blanked = 0;
  // Either of the two may be the blanked one; the check asks just that one stays visible.
  for (int id = 4; id <= 5; ++id) blanked += cvxEntIsBlanked(id) ? 1 : 0;
  EXPECT_EQ(1, blanked) << "one of the two left sides";
}
