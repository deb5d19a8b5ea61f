// The example checks job: it runs through, prints what each check showed, and its saved part
// holds E01 back at its place with its marked faces, its two points and their balloons.
#include <filesystem>
#include <string>

#include "job_fixture.h"

namespace fs = std::filesystem;

TEST_F(JobTest, ChecksJobLeavesTheElectrodesInPlaceWithTheirMarks) {
  ASSERT_EQ(RunExample("checks.job"), 0) << err.str();
  const std::string printed = out.str();
  for (const char* line : {"message: vIntElecFaces.size() : 11", "text 10: 35, 40, 25", "text 11: 0, 0, -5",
                           "message: step 9 간섭", "rows 3: 2"})
    EXPECT_NE(printed.find(line), std::string::npos) << line;
  for (const char* f : {"checks.o7", "checks_iso.bmp"}) EXPECT_GT(fs::file_size(tmp / "output" / f), 0u) << f;

  std::string e;
  ASSERT_EQ(ostrel::OpenPart((tmp / "output" / "checks.o7").string(), &e), 0) << e;
  int e01 = 0, second = 0;
  ASSERT_NE(cvxEntByName("E01", &e01), 0);
  svxBndBox b;
  ASSERT_EQ(cvxPartInqShapeBox(e01, 0, &b), 0);
  const double expected[6] = {15, 55, 15, 65, 20, 35};
  const double got[6] = {b.xMin, b.xMax, b.yMin, b.yMax, b.zMin, b.zMax};
  for (int i = 0; i < 6; ++i) EXPECT_NEAR(got[i], expected[i], 1e-6) << "E01 bound " << i;
  ASSERT_EQ(ostrel::PickNearest({75, 40, 45}, VX_CLASS_SHAPE, &second), 0);
  ASSERT_EQ(cvxPartInqShapeBox(second, 0, &b), 0);
  EXPECT_NEAR(b.zMin, 37, 1e-6) << "the second electrode is back where it stood";

  int n = 0, *faces = nullptr, marked = 0;
  ASSERT_EQ(cvxPartInqShapeFaces(e01, &n, &faces), 0);
  for (int i = 0; i < n; ++i) marked += cvxEntColorGet(faces[i], nullptr) == 2;
  cvxMemFree(faces);
  EXPECT_EQ(marked, 11);
  EXPECT_EQ(Count(168), 2) << "the balloons of the start and the base point";
}
