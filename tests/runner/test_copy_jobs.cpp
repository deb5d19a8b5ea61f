// The move and mirror copies of the example electrode job, read back from the part it saves.
#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

#include "job_fixture.h"
#include "ostrel/modelctl.h"

namespace fs = std::filesystem;

namespace {

std::vector<int> Shapes() {
  int n = 0, *ids = nullptr;
  cvxPartInqShapes(0, 0, &n, &ids);
  std::vector<int> out(ids, ids + n);
  cvxMemFree(ids);
  return out;
}

bool ReadItem(int shell, const char* name, svxAtItem* it) {
  *it = svxAtItem{};
  std::snprintf(it->name, sizeof it->name, "%s", name);
  return cvxShellAtItemGet(shell, 0, it) == 0;
}

// The shapes named so whose elecSetting is the one given (the layout's copies carry -1).
std::vector<int> Named(const std::string& name, int setting) {
  std::vector<int> out;
  for (int s : Shapes()) {
    svxAtItem it, kind;
    if (ReadItem(s, "elecName", &it) && name == it.text && ReadItem(s, "elecSetting", &kind) &&
        static_cast<int>(kind.num) == setting)
      out.push_back(s);
  }
  return out;
}

}  // namespace

TEST_F(JobTest, ElectrodeJobKeepsOneMoveCopyOfE01AndAMirrorCopyOfE02WithTheirPoints) {
  ASSERT_EQ(RunExample("electrode.job"), 0) << err.str();
  EXPECT_GT(fs::file_size(tmp / "output" / "copies_iso.bmp"), 0u);
  std::string e;
  ASSERT_EQ(ostrel::OpenPart((tmp / "output" / "copies.o7").string(), &e), 0) << e;

  const std::vector<int> e01 = Named("E01", 1), moves = Named("E01_Move", 2), mirrors = Named("E02_Mirror", 1);
  ASSERT_EQ(e01.size(), 1u);
  ASSERT_EQ(moves.size(), 1u) << "the second copy was deleted from the editor";
  ASSERT_EQ(mirrors.size(), 1u);
  svxAtItem it;
  ASSERT_TRUE(ReadItem(e01[0], "moveIds", &it));
  EXPECT_EQ(std::string(it.text), std::to_string(moves[0]));
  ASSERT_TRUE(ReadItem(moves[0], "beforeMoveId", &it));
  EXPECT_EQ(static_cast<int>(it.num), e01[0]);
  svxBndBox b{};
  ASSERT_EQ(cvxPartInqShapeBox(moves[0], 0, &b), 0);
  EXPECT_NEAR(b.yMax, 65 - 100, 1e-6) << "moved by 100 towards -Y";

  // Each copy's reference point is in the part at its position; the deleted copy's is gone.
  // E01 points along +Z and stores (X, Y, Z); E02, a +X blank of the blank box command, stores
  // (Y, Z, X), and so does its mirror copy.
  const struct {
    int copy;
    int axis[3];  // the stored item that holds world X, Y and Z
  } copies[] = {{moves[0], {0, 1, 2}}, {mirrors[0], {2, 0, 1}}};
  for (const auto& [copy, axis] : copies) {
    ASSERT_TRUE(ReadItem(copy, "idPt", &it));
    const int point = static_cast<int>(it.num);
    ASSERT_TRUE(cvxEntExists(point, -1)) << copy;
    svxBndBox p{};
    ASSERT_EQ(cvxEntBndBox(point, &p), 0);
    double pos[3];
    for (int k = 0; k < 3; ++k) {
      ASSERT_TRUE(ReadItem(copy, k == 0 ? "x" : k == 1 ? "y" : "z", &it));
      pos[k] = it.num;
    }
    EXPECT_NEAR(p.xMin, pos[axis[0]], 1e-9);
    EXPECT_NEAR(p.yMin, pos[axis[1]], 1e-9);
    EXPECT_NEAR(p.zMin, pos[axis[2]], 1e-9);
  }
  int n = 0, *points = nullptr;
  cvxPartInqPoints(&n, &points);
  for (int i = 0; i < n; ++i) {
    svxBndBox p{};
    cvxEntBndBox(points[i], &p);
    EXPECT_GT(p.yMin, -100) << "no point is left where the deleted copy stood";
  }
  cvxMemFree(points);

  // The mirror copy's point is E02's own point mirrored in x = 130.
  ASSERT_TRUE(ReadItem(mirrors[0], "beforeMirrorId", &it));
  const int e02 = static_cast<int>(it.num);
  svxBndBox at[2]{};
  for (int k = 0; k < 2; ++k) {
    ASSERT_TRUE(ReadItem(k == 0 ? e02 : mirrors[0], "idPt", &it));
    ASSERT_EQ(cvxEntBndBox(static_cast<int>(it.num), &at[k]), 0);
  }
  EXPECT_NEAR(at[1].xMin, 260 - at[0].xMin, 1e-9);
  EXPECT_NEAR(at[1].yMin, at[0].yMin, 1e-9);
  EXPECT_NEAR(at[1].zMin, at[0].zMin, 1e-9);

  // The mirror copy lies beyond x = 130 and names its own reference faces.
  ASSERT_EQ(cvxPartInqShapeBox(mirrors[0], 0, &b), 0);
  EXPECT_NEAR(b.xMin, 145, 1e-6);
  ASSERT_TRUE(ReadItem(mirrors[0], "refFace", &it));
  const int face = std::atoi(it.text);
  int owner = 0;
  ASSERT_EQ(cvxPartInqFaceShape(face, &owner), 0) << it.text;
  EXPECT_EQ(owner, mirrors[0]);
}
