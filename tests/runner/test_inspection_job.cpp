// The example inspection job: both reports land in the output folder, the text report with one
// CR LF line per point, and the tool preview leaves nothing behind.
#include <filesystem>
#include <string>

#include "../excel/xlsx_files.h"
#include "job_fixture.h"

namespace fs = std::filesystem;

TEST_F(JobTest, InspectionJobWritesBothReports) {
  ASSERT_EQ(RunExample("inspection.job"), 0) << err.str();
  EXPECT_NE(out.str().find("rows 3: 3"), std::string::npos) << out.str();
  const fs::path dir = tmp / "output";
  EXPECT_EQ(xlsxtest::ReadFile(dir / "InspectCore_point.txt"),
            "P1,10,10,30,0,0,1\r\nP2,35,40,20,0,0,1\r\nP3,75,40,40,0,0,1\r\n");
  const nlohmann::json book = xlsxtest::ReadBack(dir / "InspectCore_point.xlsx");
  ASSERT_FALSE(book.contains("error")) << book.dump();
  EXPECT_EQ(book["sheets"][0]["cells"]["B25"], "P3");
  EXPECT_EQ(book["sheets"][0]["pictures"].size(), 1u);
  EXPECT_GT(fs::file_size(dir / "InspectCore_iso.bmp"), 0u);
  EXPECT_EQ(Count(42), 1) << "the preview's tool and holder are gone";
}
