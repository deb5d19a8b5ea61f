// The undercut search along +Z: the wall angle of faces, the molded cover's two undercuts,
// and the ray rules on stacks of horizontal faces (four hits, edge hits, 200 triangles, the
// share of a key face's own rays), and a box that has none.
#include <algorithm>
#include <cfloat>

#include "ostrel/geom.h"
#include "test_shape_support.h"

namespace {

using FindFn = int (*)(int, const int*, double, int*, int**, svxPoint**);
using EvalFn = double (*)(int, double);

struct Found {
  int count = -1;
  std::vector<int> blocks;
  std::vector<svxPoint> anchors;
};

class UndercutTest : public ShapePluginTest {
 protected:
  Found Find(const std::vector<int>& faces) {
    Found f;
    int* blocks = nullptr;
    svxPoint* anchors = nullptr;
    EXPECT_EQ(Fn<FindFn>("FindUndercutFaces")(static_cast<int>(faces.size()), faces.data(), 0.01, &f.count,
                                              &blocks, &anchors),
              0);
    if (f.count > 0) {
      f.blocks.assign(blocks, blocks + f.count);
      f.anchors.assign(anchors, anchors + f.count);
    }
    cvxMemFree(blocks);
    cvxMemFree(anchors);
    return f;
  }
  // Horizontal planar faces, each a polygon at its height, in one unsewn sheet.
  static int Sheet(const std::vector<std::vector<svxPoint>>& polygons) {
    int sheet = 0;
    EXPECT_EQ(ostrel::MakePlanarSheet(polygons, &sheet, false), 0);
    return sheet;
  }
  static std::vector<svxPoint> Rect(double x0, double y0, double x1, double y1, double z) {
    return {{x0, y0, z}, {x1, y0, z}, {x1, y1, z}, {x0, y1, z}};
  }
  static std::vector<svxPoint> Polygon(svxPoint c, double r, int corners) {
    std::vector<svxPoint> p;
    for (int i = 0; i < corners; ++i) {
      const double a = 2 * M_PI * i / corners;
      p.push_back({c.x + r * std::cos(a), c.y + r * std::sin(a), c.z});
    }
    return p;
  }
  static int FaceAt(int sheet, double z) {
    for (int f : Faces(sheet)) {
      svxBndBox b;
      cvxEntBndBox(f, &b);
      if (std::fabs(b.zMin - z) < 1e-6) return f;
    }
    ADD_FAILURE() << "no face at z " << z;
    return 0;
  }
  static int TriangleCount(int face) {
    int n = 0;
    svxFacet* facets = nullptr;
    cvxPartInqFaceFacets(face, &n, &facets);
    cvxMemFree(facets);
    return n;
  }
  static std::vector<svxPoint> Centres(int face) {
    int n = 0;
    svxFacet* facets = nullptr;
    cvxPartInqFaceFacets(face, &n, &facets);
    std::vector<svxPoint> out;
    for (int i = 0; i < n; ++i)
      out.push_back({(facets[i].p[0].x + facets[i].p[1].x + facets[i].p[2].x) / 3,
                     (facets[i].p[0].y + facets[i].p[1].y + facets[i].p[2].y) / 3, facets[i].p[0].z});
    cvxMemFree(facets);
    return out;
  }
  std::vector<std::string> ProgressLog() {
    std::vector<std::string> out;
    for (const auto& l : Log())
      if (l.rfind("progress:", 0) == 0) out.push_back(l);
    return out;
  }
};

// The three faces below the tiny top face A (centre (50, 8)), 60 x 40 each, at 20, 10 and 0.
const svxPoint kA[3] = {{49, 7, 30}, {51, 7, 30}, {50, 10, 30}};

TEST_F(UndercutTest, ABoxHasNoUndercutAndIsLeftAsItWas) {
  const int box = Box({0, 0, 0}, {30, 20, 10});
  const std::vector<int> faces = Faces(box);
  const int count = cvxOpCount();
  ostrel::ClearLog();
  int* blocks = reinterpret_cast<int*>(0x1);
  svxPoint* anchors = reinterpret_cast<svxPoint*>(0x1);
  int n = -1;
  ASSERT_EQ(Fn<FindFn>("FindUndercutFaces")(static_cast<int>(faces.size()), faces.data(), 0.01, &n, &blocks,
                                            &anchors),
            0);
  EXPECT_EQ(n, 0);
  EXPECT_EQ(blocks, reinterpret_cast<int*>(0x1)) << "the arrays are not set without a block";
  EXPECT_EQ(anchors, reinterpret_cast<svxPoint*>(0x1));
  EXPECT_TRUE(NewSince(count, VX_CLASS_ANY).empty());
  for (int f : faces) EXPECT_EQ(Mark(f), 0);
  const std::vector<std::string> progress = ProgressLog();
  ASSERT_FALSE(progress.empty());
  EXPECT_EQ(progress.front(), "progress: 15");
  EXPECT_EQ(progress.back(), "progress: closed");
  EXPECT_NE(std::find(progress.begin(), progress.end(), "progress: 80"), progress.end());
  EXPECT_NE(std::find(progress.begin(), progress.end(), "progress: 95"), progress.end());
}

TEST_F(UndercutTest, CoverGetsOneBlockPerUndercut) {
  const int cover = Cover();
  cvxEntColorSet(4, 1, &cover);
  const std::vector<int> faces = Faces(cover);
  const Found f = Find(faces);
  ASSERT_EQ(f.count, 2);
  ExpectBox(BoxOf(f.blocks[0]), WindowBlock());
  ExpectBox(BoxOf(f.blocks[1]), HookBlock());
  EXPECT_EQ(Name(f.blocks[0]), "Undercut 1");
  EXPECT_EQ(Name(f.blocks[1]), "Undercut 2");
  for (int i = 0; i < 2; ++i) {
    // The anchor is the middle of the block's second face.
    const int second = Faces(f.blocks[i]).at(1);
    double u[2], v[2];
    ASSERT_EQ(cvxFaceParam(second, u, v), 0);
    svxPoint mid;
    ASSERT_EQ(cvxFaceEval(second, (u[0] + u[1]) / 2, (v[0] + v[1]) / 2, &mid, nullptr), 0);
    EXPECT_NEAR(f.anchors[i].x, mid.x, 1e-9);
    EXPECT_NEAR(f.anchors[i].y, mid.y, 1e-9);
    EXPECT_NEAR(f.anchors[i].z, mid.z, 1e-9);
    // The block's faces carry colour 2 of their own: they keep it when the block is recoloured.
    cvxEntColorSet(8, 1, &f.blocks[i]);
    for (int face : Faces(f.blocks[i])) EXPECT_EQ(Color(face), 2);
  }
  // The faces between a ray's outer crossings are marked; the outer ones keep the cover's colour.
  for (const svxPoint& p : {svxPoint{55, 1.5, 25}, svxPoint{55, 1.5, 15}, svxPoint{60, 64, 38.5}, svxPoint{60, 64, 14}})
    EXPECT_EQ(Color(PickAt(p, VX_CLASS_FACE)), 2) << p.x << " " << p.y << " " << p.z;
  for (const svxPoint& p : {svxPoint{60, 40, 40}, svxPoint{1, 40, 0}, svxPoint{60, 64, 10}, svxPoint{60, 40, 37}})
    EXPECT_EQ(Color(PickAt(p, VX_CLASS_FACE)), 4) << p.x << " " << p.y << " " << p.z;
  for (int face : faces) EXPECT_EQ(Mark(face), 75) << "every input face, vertical ones too";
}

TEST_F(UndercutTest, RoundHolesThroughASideWallAreUndercutsLikeTheSquareWindow) {
  // A round hole through the back wall and one through the left wall, each crossed twice by
  // the rays that come down through it.
  struct Case {
    svxPoint base, axis;
    svxBndBox block;
  } holes[] = {
      {{30, 76, 20}, {0, 1, 0}, {25, 35, 77, 80, 15, 25}},
      {{-1, 40, 18}, {1, 0, 0}, {0, 3, 36, 44, 14, 22}},
  };
  const int cover = Cover();
  const double radii[] = {5, 4};
  for (int i = 0; i < 2; ++i) {
    int cyl = 0;
    ASSERT_EQ(ostrel::MakeCylinder(holes[i].base, holes[i].axis, radii[i], 5, &cyl), 0);
    Combine(2, cover, cyl);
  }
  const Found f = Find(Faces(cover));
  ASSERT_EQ(f.count, 4) << "the window, the hook and both round holes";
  std::vector<svxBndBox> boxes;
  for (int b : f.blocks) boxes.push_back(BoxOf(b));
  for (const Case& c : holes) {
    const auto it = std::find_if(boxes.begin(), boxes.end(), [&](const svxBndBox& b) {
      return std::fabs(b.xMin - c.block.xMin) < 0.05 && std::fabs(b.yMin - c.block.yMin) < 0.05;
    });
    ASSERT_NE(it, boxes.end()) << "no block at " << c.block.xMin << ", " << c.block.yMin;
    ExpectBox(*it, c.block, 0.05);
  }
}

TEST_F(UndercutTest, BlockNumbersStartAgainInEveryCall) {
  const int first = Cover();
  const int second = Cover(200, 0);
  const Found a = Find(Faces(first));
  const Found b = Find(Faces(second));
  ASSERT_EQ(a.count, 2);
  ASSERT_EQ(b.count, 2);
  EXPECT_EQ(Name(b.blocks[0]), "Undercut 1");
  EXPECT_EQ(Name(b.blocks[1]), "Undercut 2");
  ExpectBox(BoxOf(b.blocks[1]), HookBlock(200, 0));
}

TEST_F(UndercutTest, FourCrossingsMakeTheSecondFaceTheKeyAndTheThirdItsOnlyHitFace) {
  const int sheet = Sheet({{kA[0], kA[1], kA[2]}, Rect(0, 0, 60, 40, 20), Rect(0, 0, 60, 40, 10), Rect(0, 0, 60, 40, 0)});
  cvxEntColorSet(4, 1, &sheet);
  const Found f = Find(Faces(sheet));
  ASSERT_EQ(f.count, 1);
  // Found only by A's ray, the key takes its whole face box; the block reaches down to the third.
  ExpectBox(BoxOf(f.blocks[0]), {0, 60, 0, 40, 10, 20});
  EXPECT_EQ(Color(FaceAt(sheet, 20)), 2);
  EXPECT_EQ(Color(FaceAt(sheet, 10)), 2);
  EXPECT_EQ(Color(FaceAt(sheet, 30)), 4) << "the outer crossings stay";
  EXPECT_EQ(Color(FaceAt(sheet, 0)), 4);
}

TEST_F(UndercutTest, AThousandNeighbouringUndercutFacesMakeOneBlock) {
  // A strip of 1000 squares sewn edge to edge below one key face: the group grows through
  // every square without running out of stack.
  const int strip = 1000;
  std::vector<std::vector<svxPoint>> squares;
  for (int i = 0; i < strip; ++i) squares.push_back(Rect(i, 0, i + 1, 1, 10));
  int sewn = 0;
  ASSERT_EQ(ostrel::MakePlanarSheet(squares, &sewn, true), 0);
  const int around =
      Sheet({Rect(-1, -1, strip + 1, 2, 30), Rect(-1, -1, strip + 1, 2, 20), Rect(-1, -1, strip + 1, 2, 0)});
  std::vector<int> faces = Faces(sewn);
  ASSERT_EQ(faces.size(), static_cast<size_t>(strip));
  const std::vector<int> outer = Faces(around);
  faces.insert(faces.end(), outer.begin(), outer.end());
  const Found f = Find(faces);
  ASSERT_EQ(f.count, 1);
  ExpectBox(BoxOf(f.blocks[0]), {-1, strip + 1.0, -1, 2, 10, 20});
}

TEST_F(UndercutTest, AGroupGrowsAcrossASharedEdgeIntoTheFacesOfAnotherKey) {
  // Two keys side by side, each over one of two squares that share an edge.
  int sewn = 0;
  ASSERT_EQ(ostrel::MakePlanarSheet({Rect(0, 0, 10, 10, 10), Rect(10, 0, 20, 10, 10)}, &sewn, true), 0);
  const int around = Sheet({Rect(-1, -1, 21, 11, 30), Rect(0, 0, 10, 10, 20), Rect(10, 0, 20, 10, 20),
                            Rect(-1, -1, 21, 11, 0)});
  std::vector<int> faces = Faces(sewn);
  const std::vector<int> outer = Faces(around);
  faces.insert(faces.end(), outer.begin(), outer.end());
  Found f = Find(faces);
  ASSERT_EQ(f.count, 1);
  ExpectBox(BoxOf(f.blocks[0]), {0, 20, 0, 10, 10, 20});

  // The same squares unsewn share no edge: one block per key.
  ostrel::NewPart();
  const int apart = Sheet({Rect(0, 0, 10, 10, 10), Rect(10, 0, 20, 10, 10), Rect(-1, -1, 21, 11, 30),
                           Rect(0, 0, 10, 10, 20), Rect(10, 0, 20, 10, 20), Rect(-1, -1, 21, 11, 0)});
  f = Find(Faces(apart));
  EXPECT_EQ(f.count, 2);
}

struct EdgeCase {
  const char* name;
  double gap;  // how far inside its edge the third face holds the ray through A
  bool block;
};

void PrintTo(const EdgeCase& c, std::ostream* os) { *os << c.name; }

class UndercutEdgeHit : public UndercutTest, public ::testing::WithParamInterface<EdgeCase> {};

TEST_P(UndercutEdgeHit, AHitOnAnEdgeOfAFaceIsNoHit) {
  const EdgeCase& c = GetParam();
  const int sheet = Sheet({{kA[0], kA[1], kA[2]}, Rect(0, 0, 60, 40, 20), Rect(0, 0, 60, 8 + c.gap, 10),
                           Rect(0, 0, 60, 40, 0)});
  const Found f = Find(Faces(sheet));
  EXPECT_EQ(f.count, c.block ? 1 : 0);
}

INSTANTIATE_TEST_SUITE_P(Gaps, UndercutEdgeHit,
                         ::testing::Values(EdgeCase{"OnTheEdge", 0.0, false},
                                           EdgeCase{"WithinAThousandth", 0.0005, false},
                                           EdgeCase{"BeyondAThousandth", 0.002, true}),
                         [](const ::testing::TestParamInfo<EdgeCase>& i) { return std::string(i.param.name); });

TEST_F(UndercutTest, FacesOfMoreThan200TrianglesAreNotShotThrough) {
  for (int triangles : {200, 201}) {
    ostrel::NewPart();
    const int sheet = Sheet({Polygon({50, 8, 30}, 1.5, triangles + 2), Rect(0, 0, 60, 40, 20),
                             Rect(0, 0, 60, 40, 10), Rect(0, 0, 60, 40, 0)});
    ASSERT_EQ(TriangleCount(FaceAt(sheet, 30)), triangles) << "a convex polygon meshes into corners - 2";
    EXPECT_EQ(Find(Faces(sheet)).count, triangles == 200 ? 1 : 0) << triangles;
  }
}

TEST_F(UndercutTest, AKeyFaceTakesItsWholeBoxOnceEightTenthsOfItsOwnRaysFoundIt) {
  // K at 20 is hit second by the rays of those of its ten triangles that lie under T.
  const std::vector<svxPoint> k = Polygon({30, 20, 20}, 10, 12);
  for (int covered : {4, 8}) {
    ostrel::NewPart();
    const int probe = Sheet({k});
    std::vector<svxPoint> centres = Centres(Faces(probe).at(0));
    ASSERT_EQ(centres.size(), 10u);
    std::sort(centres.begin(), centres.end(), [](const svxPoint& a, const svxPoint& b) { return a.x < b.x; });
    ASSERT_GT(centres[covered].x - centres[covered - 1].x, 0.01) << "a clear gap between covered and open";
    const double edge = (centres[covered - 1].x + centres[covered].x) / 2;
    cvxPartErase(1, &probe);
    const int sheet = Sheet({Rect(-10, -10, edge, 50, 30), k, Rect(-20, -20, 80, 60, 10), Rect(-20, -20, 80, 60, 0)});
    const Found f = Find(Faces(sheet));
    ASSERT_EQ(f.count, 1) << covered;
    // 4 of 10: the key keeps the box of its hit points, 0.1 above its height; 8 of 10: its face box.
    EXPECT_NEAR(BoxOf(f.blocks[0]).zMax, covered == 4 ? 20.1 : 20.0, 1e-6) << covered;
    EXPECT_NEAR(BoxOf(f.blocks[0]).zMin, 10.0, 1e-6);
  }
}

enum class Solid { kBox, kUprightCylinder, kLyingCylinder, kCone };

struct WallCase {
  const char* name;
  Solid solid;
  svxPoint pick;
  double angle;
};

void PrintTo(const WallCase& c, std::ostream* os) { *os << c.name; }

class WallAngle : public UndercutTest, public ::testing::WithParamInterface<WallCase> {};

TEST_P(WallAngle, OfFlatCurvedAndTurningFaces) {
  const WallCase& c = GetParam();
  int shape = 0;
  switch (c.solid) {
    case Solid::kBox: shape = Box({-10, -10, -10}, {10, 10, 10}); break;
    case Solid::kUprightCylinder: ASSERT_EQ(ostrel::MakeCylinder({0, 0, 0}, {0, 0, 1}, 5, 10, &shape), 0); break;
    case Solid::kLyingCylinder: ASSERT_EQ(ostrel::MakeCylinder({0, 0, 0}, {1, 0, 0}, 5, 10, &shape), 0); break;
    case Solid::kCone: ASSERT_EQ(ostrel::MakeCone({0, 0, 0}, {0, 0, 1}, 10, 0, 10, &shape), 0); break;
  }
  EXPECT_NEAR(Fn<EvalFn>("EvalFaceSurface")(PickAt(c.pick, VX_CLASS_FACE), 0.01), c.angle, 1e-6);
}

INSTANTIATE_TEST_SUITE_P(
    Faces, WallAngle,
    ::testing::Values(WallCase{"Top", Solid::kBox, {0, 0, 10}, 90}, WallCase{"Bottom", Solid::kBox, {0, 0, -10}, 90},
                      WallCase{"Side", Solid::kBox, {10, 0, 0}, 0},
                      WallCase{"UprightCylinder", Solid::kUprightCylinder, {5, 0, 5}, 0},
                      // The normal turns about the axis: more than the tolerance over the face.
                      WallCase{"LyingCylinder", Solid::kLyingCylinder, {5, 0, 5}, DBL_MAX},
                      // The normal leans by the same 45 degrees all round.
                      WallCase{"Cone", Solid::kCone, {2.5, 0, 7.5}, 45}),
    [](const ::testing::TestParamInfo<WallCase>& i) { return std::string(i.param.name); });

TEST_F(UndercutTest, AnEntityWithoutASurfaceHasNoSample) {
  Box({0, 0, 0}, {10, 10, 10});
  EXPECT_EQ(Fn<EvalFn>("EvalFaceSurface")(PickAt({5, 0, 0}, VX_CLASS_EDGE), 0.01), -360.0);
}

}  // namespace
