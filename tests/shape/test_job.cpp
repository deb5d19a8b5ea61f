// The shape plug-in's main job: it leaves a part file, a STEP file and a picture, and the part
// file brings the undercut blocks, the face marks and the stock back; and the job verbs it
// needs beside the common ones.
#include <sstream>

#include "jobs.h"
#include "test_shape_support.h"

namespace fs = std::filesystem;

namespace {

class ShapeJobTest : public HostFixture {
 protected:
  // Runs the text as a job with its output under tmp and returns the runner's result: 0 when the
  // job worked, 1 for the failing lines below. Messages collect in out and err across calls within
  // one test.
  int RunText(const std::string& text) {
    ostrel::jobs::JobOptions options;
    options.outDir = (tmp / "out").string();
    options.pluginDir = OSTREL_INSTALL_DIR;
    options.baseDir = tmp.string();
    return ostrel::jobs::RunJobText(text, "job", options, out, err);
  }
  std::ostringstream out, err;
};

TEST_F(ShapeJobTest, MainJobLeavesThePartTheStepFileAndThePicture) {
  ostrel::jobs::JobOptions options;
  options.outDir = (tmp / "output").string();
  options.pluginDir = OSTREL_INSTALL_DIR;
  ASSERT_EQ(ostrel::jobs::RunJobFile(VEMRA_SOURCE_DIR "/examples/shape.job", options, out, err), 0) << err.str();
  // file_size throws for a missing file, so a file that was not written fails the test as an empty
  // one does.
  for (const char* f : {"shape.o7", "shape.step", "shape_iso.bmp"})
    EXPECT_GT(fs::file_size(tmp / "output" / f), 0u) << f;
  const std::string printed = out.str();
  // Both texts are searched as one string, so they must be printed one right after the other; the
  // second size is the first with 10 added to each number.
  EXPECT_NE(printed.find("text 8: 120x80x40 \ntext 9: 130x90x50 \n"), std::string::npos) << printed;
  EXPECT_NE(printed.find("text 9: 42x22x17 \n"), std::string::npos) << "the insert's stock, turned to fit";
  EXPECT_NE(printed.find("text 8: d "), std::string::npos) << "the bar stock's texts";

  std::string e;
  // From here on the checks read the saved part, so layers, names, marks and dimensions count only
  // if the file kept them.
  ASSERT_EQ(ostrel::OpenPart((tmp / "output" / "shape.o7").string(), &e), 0) << e;
  int n = 0;
  int* shapes = nullptr;
  cvxPartInqShapes(0, 0, &n, &shapes);
  int blocks = 0, stock = 0;
  for (int i = 0; i < n; ++i) {
    char layer[32] = {}, name[32] = {};
    cvxEntLayer(shapes[i], layer);
    cvxEntName(shapes[i], name);
    // The undercut blocks are told by their layer, the stock by its name; stock stays 0 when no
    // shape is called block.
    if (std::string(layer) == "UndercutBlock") ++blocks;
    if (std::string(name) == "block") stock = shapes[i];
  }
  cvxMemFree(shapes);
  EXPECT_EQ(blocks, 2);
  ASSERT_NE(stock, 0);
  int faces = 0;
  int* ids = nullptr;
  cvxPartInqShapeFaces(stock, &faces, &ids);
  svxFaceAt at{};
  ASSERT_GT(faces, 0);
  EXPECT_EQ(cvxPartInqFaceAt(ids[0], &at), 0);
  EXPECT_EQ(at.mark, 80) << "the stock block's faces keep their mark in the file";
  cvxMemFree(ids);
  int wall = 0;
  ASSERT_EQ(ostrel::PickNearest({1, 40, 20}, VX_CLASS_FACE, &wall), 0);
  EXPECT_EQ(cvxPartInqFaceAt(wall, &at), 0);
  EXPECT_EQ(at.mark, 75) << "the cover's faces were searched";
  int dims = 0;
  svxDimName* names = nullptr;
  cvxPartInqDims(&dims, &names);
  cvxMemFree(names);
  EXPECT_EQ(dims, 6) << "three on the cover's stock lines, three on the insert's block";
}

TEST_F(ShapeJobTest, CylinderTurnAndTextVerbs) {
  // The box spans 20 to 40 in X and 0 to 10 in Y. A quarter turn about (30, 5) gives 25 to 35 and
  // -5 to 15, so the point (30, 5, 2) still picks it and the extents 20 and 10 change places.
  ASSERT_EQ(RunText("cylinder 0 0 0 0 0 1 5 10\nbox 20 0 0 40 10 5\nturn 90 30 5 2\n"), 0) << err.str();
  int id = 0;
  ASSERT_EQ(ostrel::PickNearest({0, 0, 5}, VX_CLASS_SHAPE, &id), 0);
  svxBndBox b;
  cvxPartInqShapeBox(id, 0, &b);
  EXPECT_NEAR(b.zMax, 10, 1e-6);
  ASSERT_EQ(ostrel::PickNearest({30, 5, 2}, VX_CLASS_SHAPE, &id), 0);
  cvxPartInqShapeBox(id, 0, &b);
  EXPECT_NEAR(b.xMax - b.xMin, 10, 1e-6) << "turned a quarter about its middle";
  EXPECT_NEAR(b.yMax - b.yMin, 20, 1e-6);

  const struct {
    const char* line;
    const char* reason;
  } bad[] = {{"turn 30 500 500 500", "no shape at the point"},
             {"text 8", "text: no command is active"},
             {"cylinder 0 0 0 0 0 0 5 10", "the host made no cylinder"},
             {"cylinder 0 0 0 0 0 1 5", "usage: cylinder"}};
  for (const auto& c : bad) {
    // Clearing the text keeps a message from an earlier case from satisfying this one.
    err.str("");
    EXPECT_EQ(RunText(c.line), 1) << c.line;
    EXPECT_NE(err.str().find(c.reason), std::string::npos) << err.str();
  }
}

}  // namespace
