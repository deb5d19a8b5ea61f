// The surface plug-in's main job: it leaves a part file, a STEP file and a picture, and the
// part file holds the patches over the holes, the trimmed sheet and the marked copies.
#include <sstream>

#include "jobs.h"
#include "surface_support.h"

namespace fs = std::filesystem;

namespace {

using SurfaceJobTest = HostFixture;

// Runs the example job in-process, then reopens the saved part and measures its faces, so the
// geometry checks cover what reached the disk.
TEST_F(SurfaceJobTest, MainJobFillsTrimsCopiesAndMarks) {
  ostrel::jobs::JobOptions options;
  options.outDir = (tmp / "output").string();
  options.pluginDir = OSTREL_INSTALL_DIR;
  std::ostringstream out, err;
  ASSERT_EQ(ostrel::jobs::RunJobFile(VEMRA_SOURCE_DIR "/examples/surface.job", options, out, err), 0) << err.str();
  const std::string printed = out.str();
  for (const char* line : {"apply KvHoleFilling -> 0", "apply KvFillingHole -> 0", "apply KvSmartSfTrim -> 0",
                           "apply KvSurfaceCopy -> 0", "apply KvCheckSurface -> 0"})
    EXPECT_NE(printed.find(line), std::string::npos) << line << "\n" << printed;
  // A missing file fails here too: this file_size overload throws when the path does not exist.
  for (const char* f : {"surface.o7", "surface.step", "surface_iso.bmp"})
    EXPECT_GT(fs::file_size(tmp / "output" / f), 0u) << f;

  std::string e;
  ASSERT_EQ(ostrel::OpenPart((tmp / "output" / "surface.o7").string(), &e), 0) << e;
  int marking = 0;
  cvxDispColorGet(2, &marking);
  std::vector<double> discs;
  int markedTops = 0;
  double sheetArea = 0;
  for (int s : SurfModel::Shapes())
    for (int f : SurfModel::Faces(s)) {
      const svxBndBox b = SurfModel::FaceBox(f);
      const double area = SurfModel::Area(f);
      // Flat in z and under 17 wide: the largest patch, radius 8, spans 16 and passes, while wider
      // flat faces drop out.
      if (b.zMax - b.zMin < 1e-6 && b.xMax - b.xMin < 17) discs.push_back(area);
      // Stays 0 when no face has its lowest point at z 15, which fails the area check below.
      if (std::abs(b.zMin - 15) < 1e-6) sheetArea = area;
      if (std::abs(b.zMin - 30) < 1e-6 && b.xMax - b.xMin > 39 && SurfModel::Color(f) == marking) ++markedTops;
    }
  // Faces come in model order, so sorting by area ties each index to one radius: 6, 7, then 8.
  std::sort(discs.begin(), discs.end());
  ASSERT_EQ(discs.size(), 3u) << "two patches on the first plate, one on the second";
  EXPECT_NEAR(discs[0], M_PI * 36, 1e-2);
  EXPECT_NEAR(discs[1], M_PI * 49, 1e-2);
  EXPECT_NEAR(discs[2], M_PI * 64, 1e-2);
  EXPECT_NEAR(sheetArea, 400.0, 1e-6) << "the sheet left of the block";
  EXPECT_EQ(markedTops, 2) << "the block's top and its copy";
}

}  // namespace
