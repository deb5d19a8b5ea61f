// Shared by the export and setup tests: a saved mold part with electrodes carrying their items,
// the files that the commands write, read back into a part of their own.
#pragma once

#include <algorithm>
#include <filesystem>
#include <string>
#include <vector>

#include "ModelQueries.h"
#include "test_design_support.h"

class ExportFixture : public DesignTest {
 protected:
  void SetUp() override {
    DesignTest::SetUp();
    work = tmp / "jobs" / "work";
    std::filesystem::create_directories(work);
  }
  void SaveMold(const std::string& file = "mold7.o7") {
    std::string err;
    ASSERT_EQ(ostrel::SavePart((work / file).string(), &err), 0) << err;
  }
  // The items an electrode carries once its information is added (x, y, z in the axis order of
  // its direction, refZIdx -1).
  void MakeElectrode(int body, const char* name, int dir, svxPoint pos, int jig = 0) {
    SetItem(body, "elecSetting", VX_ITEM_INT, 1);
    SetItem(body, "elecName", VX_ITEM_TEXT, 0, name);
    SetItem(body, "dir", VX_ITEM_INT, dir);
    SetItem(body, "refZIdx", VX_ITEM_INT, -1);
    SetItem(body, "x", VX_ITEM_REAL, pos.x);
    SetItem(body, "y", VX_ITEM_REAL, pos.y);
    SetItem(body, "z", VX_ITEM_REAL, pos.z);
    if (jig) SetItem(body, "jigId", VX_ITEM_REAL, jig);
  }
  // The shapes and the lines of a written file, read into a part of their own (the active one
  // afterwards).
  struct Contents {
    std::vector<svxBndBox> shapes;
    std::vector<svxBndBox> lines;
  };
  Contents ReadBack(const std::filesystem::path& file) {
    Contents c;
    std::string err;
    const std::string ext = file.extension().string();
    if (ext == ".STEP" || ext == ".stp") {
      EXPECT_EQ(ostrel::NewPartBeside("readback" + std::to_string(++readCount), &err), 0) << err;
      EXPECT_EQ(ostrel::ImportStep(file.string(), &err), 0) << err;
    } else {
      EXPECT_EQ(ostrel::OpenPartBeside(file.string(), &err), 0) << err;
    }
    for (int s : model_query::Shapes()) c.shapes.push_back(model_query::BoxOf(s));
    int n = 0, *ids = nullptr;
    cvxEntNewList(0, VX_CLASS_CURVE_LINE, &n, &ids);
    for (int i = 0; i < n; ++i) {
      svxBndBox b;
      cvxEntBndBox(ids[i], &b);
      c.lines.push_back(b);
    }
    cvxMemFree(ids);
    return c;
  }
  static svxBndBox Union(const std::vector<svxBndBox>& boxes) {
    svxBndBox u{1e6, -1e6, 1e6, -1e6, 1e6, -1e6};
    for (const svxBndBox& b : boxes) {
      u.xMin = std::min(u.xMin, b.xMin), u.xMax = std::max(u.xMax, b.xMax);
      u.yMin = std::min(u.yMin, b.yMin), u.yMax = std::max(u.yMax, b.yMax);
      u.zMin = std::min(u.zMin, b.zMin), u.zMax = std::max(u.zMax, b.zMax);
    }
    return u;
  }
  // Every file below the folder, relative to it, sorted.
  static std::vector<std::string> FilesBelow(const std::filesystem::path& dir) {
    std::vector<std::string> out;
    if (!std::filesystem::exists(dir)) return out;
    for (const auto& e : std::filesystem::recursive_directory_iterator(dir))
      if (e.is_regular_file()) out.push_back(std::filesystem::relative(e.path(), dir).string());
    std::sort(out.begin(), out.end());
    return out;
  }
  // The datum planes of the active part.
  static int Datums() {
    int n = 0, *ids = nullptr;
    cvxEntNewList(0, VX_CLASS_DATUM, &n, &ids);
    cvxMemFree(ids);
    return n;
  }
  std::vector<std::string> ShellLines() const {
    std::vector<std::string> out;
    for (const auto& l : Log())
      if (l.rfind("shell: ", 0) == 0) out.push_back(l.substr(7));
    return out;
  }

  std::filesystem::path work;
  int readCount = 0;
};
