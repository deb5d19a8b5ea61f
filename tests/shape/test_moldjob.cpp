// The mold job: it leaves the part, the STEP file and the picture; the part file holds the
// placed cover, the inserted mold base, the insert's box with its dimension, the electrode
// stock box and the larger piece of the split block.
#include <sstream>

#include "jobs.h"
#include "test_shape_support.h"

namespace fs = std::filesystem;

namespace {

class MoldJobTest : public HostFixture {
 protected:
  std::ostringstream out, err;
};

TEST_F(MoldJobTest, MainJobPlacesTheCoverInsertsTheBaseAndTheInsertBox) {
  ostrel::jobs::JobOptions options;
  options.outDir = (tmp / "output").string();
  options.pluginDir = OSTREL_INSTALL_DIR;
  ASSERT_EQ(ostrel::jobs::RunJobFile(VEMRA_SOURCE_DIR "/examples/mold.job", options, out, err), 0) << err.str();
  for (const char* f : {"mold.o7", "mold.step", "mold_iso.bmp"})
    EXPECT_GT(fs::file_size(tmp / "output" / f), 0u) << f;

  std::string e;
  ASSERT_EQ(ostrel::OpenPart((tmp / "output" / "mold.o7").string(), &e), 0) << e;
  int plate = 0;
  EXPECT_TRUE(cvxEntByName("A_PLATE", &plate)) << "the mold base was inserted";
  int n = 0;
  int* shapes = nullptr;
  cvxPartInqShapes(0, 0, &n, &shapes);
  bool insertBox = false, stockBox = false, largerPiece = false, smallerPiece = false;
  for (int i = 0; i < n; ++i) {
    svxBndBox b;
    cvxBndBoxInit2(&b);
    cvxPartInqShapeBox(shapes[i], 0, &b);
    if (std::fabs(b.zMin + 55) < 1e-6 && std::fabs(b.zMax) < 1e-6 && std::fabs(b.xMin + 40) < 1e-6) insertBox = true;
    char name[32] = {}, layer[32] = {};
    cvxEntName(shapes[i], name);
    cvxEntLayer(shapes[i], layer);
    // 5 above the rib's top at 18, 20 high, then the second stage 10 high.
    if (std::string(name) == "KvElecbox")
      stockBox = std::string(layer) == "ELECTRODE" && std::fabs(b.zMin - 23) < 1e-6 && std::fabs(b.zMax - 53) < 1e-6;
    largerPiece = largerPiece || (std::fabs(b.xMin - 470) < 1e-6 && std::fabs(b.xMax - 500) < 1e-6);
    smallerPiece = smallerPiece || (std::fabs(b.xMin - 450) < 1e-6 && std::fabs(b.xMax - 470) < 1e-6);
  }
  cvxMemFree(shapes);
  EXPECT_TRUE(insertBox) << "the insert's box reaches 15 below the cover";
  EXPECT_TRUE(stockBox) << "the electrode stock box and its stage on their layer";
  EXPECT_TRUE(largerPiece) << "the split block's larger piece";
  EXPECT_FALSE(smallerPiece) << "only the larger piece stays";
  int dims = 0;
  svxDimName* names = nullptr;
  cvxPartInqDims(&dims, &names);
  cvxMemFree(names);
  EXPECT_GE(dims, 1) << "the insert's height";
}

}  // namespace
