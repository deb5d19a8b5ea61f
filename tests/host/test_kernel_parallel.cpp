// The kernel's parallel mode is only a matter of speed: an operation run on several threads
// leaves the part exactly as the same operation run on one, face by face and id by id.
#include <cmath>
#include <functional>
#include <string>
#include <vector>

#include "model_helpers.h"
#include "ostrel/geom.h"

namespace {

// What one run leaves of a face, copied into plain values, because the next run resets the model
// that the ids belong to.
struct FaceRecord {
  int id = 0;
  int type = -1;
  std::vector<int> edges;  // loops as the face lists them
  // Order xMin, xMax, yMin, yMax, zMin, zMax, as RunIn fills it and the test compares it.
  double box[6] = {0, 0, 0, 0, 0, 0};
  int facets = 0;
  double facetArea = 0;
};

struct ShapeRecord {
  int id = 0;
  double volume = 0;
  bool valid = false;
  std::vector<FaceRecord> faces;
  std::vector<int> edges;
};

// Half the length of the cross product of the two sides that leave p[0]; a triangle with its
// corners on one line gives 0.
double TriangleArea(const svxFacet& f) {
  const double ax = f.p[1].x - f.p[0].x, ay = f.p[1].y - f.p[0].y, az = f.p[1].z - f.p[0].z;
  const double bx = f.p[2].x - f.p[0].x, by = f.p[2].y - f.p[0].y, bz = f.p[2].z - f.p[0].z;
  const double cx = ay * bz - az * by, cy = az * bx - ax * bz, cz = ax * by - ay * bx;
  return 0.5 * std::sqrt(cx * cx + cy * cy + cz * cz);
}

struct ParallelCase {
  const char* name;
  // Builds the inputs and runs the operation; returns the host's result code.
  std::function<int()> run;
};

int Box(double x0, double y0, double z0, double x1, double y1, double z1) {
  int id = 0;
  EXPECT_EQ(ostrel::MakeBox(svxPoint{x0, y0, z0}, svxPoint{x1, y1, z1}, &id), 0);
  return id;
}

int Cylinder(double x, double y, double z, double r, double h) {
  int id = 0;
  EXPECT_EQ(ostrel::MakeCylinder(svxPoint{x, y, z}, svxPoint{0, 0, 1}, r, h, &id), 0);
  return id;
}

// The result list is dropped, because RunIn reads the whole part afterwards, pieces and untouched
// shapes alike.
int Bool2(int code, int base, const std::vector<int>& tools) {
  int n = 0, *out = nullptr;
  const int rc = cvxPartBool2(code, base, (int)tools.size(), tools.data(), &n, &out);
  cvxMemFree(out);
  return rc;
}

const ParallelCase kCases[] = {
    {"BlockCutByAGridOfCylinders",
     [] {
       const int block = Box(0, 0, 0, 48, 48, 10);
       std::vector<int> tools;
       // An 8 by 8 grid with a pitch of 6: i = 63 gives the centre (45, 45), and radius 2 reaches
       // 47, inside the block's 48. From z -1 to 11 each tool passes through both faces.
       for (int i = 0; i < 64; ++i) tools.push_back(Cylinder(3 + (i % 8) * 6, 3 + (i / 8) * 6, -1, 2, 12));
       return Bool2(2, block, tools);
     }},
    {"BlockCutByPairsOfHolesWhoseBoxesOverlap",
     [] {
       // The top and bottom faces end with many loops in groups of two: each pair's boxes
       // overlap, the holes stay apart.
       const int block = Box(0, 0, 0, 60, 60, 10);
       std::vector<int> tools;
       for (int i = 0; i < 36; ++i) {
         const double x = 4 + (i % 6) * 10, y = 4 + (i / 6) * 10;
         tools.push_back(Cylinder(x, y, -1, 2, 12));
         // Shifted by 3.6 in x and y, less than the diameter 4, so the boxes overlap by 0.4; the
         // centres lie 5.09 apart, so the holes do not meet.
         tools.push_back(Cylinder(x + 3.6, y + 3.6, -1, 2, 12));
       }
       return Bool2(2, block, tools);
     }},
    {"UnionOfOverlappingBoxesAndCylinders",
     [] {
       const int base = Box(0, 0, 0, 10, 10, 10);
       std::vector<int> tools;
       for (int i = 1; i <= 8; ++i) tools.push_back(Box(i * 5.0, i * 3.0, 2, i * 5.0 + 10, i * 3.0 + 10, 8));
       // The first cylinder, at x 8, sinks 1 into the base's top at z 10. The others start at z 9,
       // above the boxes' top at 8, and stand apart, so the union has separate solids too.
       for (int i = 0; i < 6; ++i) tools.push_back(Cylinder(8 + i * 7.0, 5, 9, 2.5, 4));
       return Bool2(1, base, tools);
     }},
    {"CommonOfABlockAndCones",
     [] {
       const int block = Box(0, 0, 0, 30, 30, 10);
       int cone = 0;
       // The radius falls from 14 at z -2 to 4 at z 12, so the cone passes through both faces of
       // the block without reaching its sides.
       EXPECT_EQ(ostrel::MakeCone(svxPoint{15, 15, -2}, svxPoint{0, 0, 1}, 14, 4, 14, &cone), 0);
       return Bool2(3, block, {cone});
     }},
    {"CutThatLeavesSeveralPieces",
     [] {
       const int block = Box(0, 0, 0, 40, 10, 10);
       std::vector<int> tools;
       // Walls at x 9 to 11, 19 to 21 and 29 to 31 leave four pieces; the cylinder then drills the
       // first one.
       for (int i = 1; i <= 3; ++i) tools.push_back(Box(i * 10.0 - 1, -1, -1, i * 10.0 + 1, 11, 11));
       tools.push_back(Cylinder(5, 5, -1, 2, 12));
       return Bool2(2, block, tools);
     }},
};

class KernelParallel : public ModelTest, public ::testing::WithParamInterface<ParallelCase> {
 protected:
  void TearDown() override {
    // Put back on before the base cleans up, also after a failed assertion, so that a serial run
    // does not slow or change later tests.
    ostrel::SetKernelParallel(true);
    ModelTest::TearDown();
  }

  // The part after the case's operation, in a fresh session so the ids start alike.
  std::vector<ShapeRecord> RunIn(bool parallel) {
    ostrel::ResetSession(tmp.string());
    ostrel::ResetModel();
    ostrel::SetKernelParallel(parallel);
    EXPECT_EQ(GetParam().run(), 0) << (parallel ? "parallel" : "serial");
    std::vector<ShapeRecord> part;
    for (int shape : Shapes()) {
      ShapeRecord s;
      s.id = shape;
      s.volume = Volume(shape);
      s.valid = ostrel::ShapeIsValid(shape);
      s.edges = Edges(shape);
      for (int face : Faces(shape)) {
        FaceRecord f;
        f.id = face;
        svxSurface srf{};
        EXPECT_EQ(cvxPartInqFaceSrf(face, &srf), 0);
        f.type = srf.type;
        cvxSurfaceFree(&srf);
        int n = 0, *loops = nullptr;
        EXPECT_EQ(cvxPartInqFaceEdges(face, &n, &loops), 0);
        f.edges = Take(n, loops);
        svxBndBox b{};
        EXPECT_EQ(cvxEntBndBox(face, &b), 0);
        const double box[6] = {b.xMin, b.xMax, b.yMin, b.yMax, b.zMin, b.zMax};
        std::copy(box, box + 6, f.box);
        svxFacet* facets = nullptr;
        EXPECT_EQ(cvxPartInqFaceFacets(face, &f.facets, &facets), 0);
        // Summed before the facets are freed; the total stands in for comparing them one by one.
        for (int k = 0; k < f.facets; ++k) f.facetArea += TriangleArea(facets[k]);
        cvxMemFree(facets);
        s.faces.push_back(std::move(f));
      }
      part.push_back(std::move(s));
    }
    return part;
  }
};

TEST_P(KernelParallel, LeavesThePartAsASerialRunDoes) {
  const std::vector<ShapeRecord> serial = RunIn(false);
  const std::vector<ShapeRecord> parallel = RunIn(true);
  // Two empty parts would compare equal and prove nothing.
  ASSERT_FALSE(serial.empty());
  // Fatal on a mismatch, since the loop indexes both lists with the same i.
  ASSERT_EQ(serial.size(), parallel.size());
  for (size_t i = 0; i < serial.size(); ++i) {
    const ShapeRecord &a = serial[i], &b = parallel[i];
    SCOPED_TRACE("shape " + std::to_string(a.id));
    EXPECT_EQ(a.id, b.id);
    EXPECT_TRUE(a.valid);
    EXPECT_EQ(a.valid, b.valid);
    EXPECT_NEAR(a.volume, b.volume, 1e-9 * std::abs(a.volume));
    EXPECT_EQ(a.edges, b.edges);
    ASSERT_EQ(a.faces.size(), b.faces.size());
    for (size_t k = 0; k < a.faces.size(); ++k) {
      const FaceRecord &f = a.faces[k], &g = b.faces[k];
      SCOPED_TRACE("face " + std::to_string(f.id));
      EXPECT_EQ(f.id, g.id);
      EXPECT_EQ(f.type, g.type);
      EXPECT_EQ(f.edges, g.edges);
      for (int c = 0; c < 6; ++c) EXPECT_NEAR(f.box[c], g.box[c], 1e-9);
      EXPECT_EQ(f.facets, g.facets);
      // Relative above an area of 1 and absolute below it, so a tiny face is not held to a
      // tolerance near zero.
      EXPECT_NEAR(f.facetArea, g.facetArea, 1e-9 * std::max(1.0, f.facetArea));
    }
  }
}

INSTANTIATE_TEST_SUITE_P(Operations, KernelParallel, ::testing::ValuesIn(kCases),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
