// Face and edge queries on host solids and sheets.
#include <algorithm>
#include <cmath>

#include "FaceEdge.h"
#include "test_geom_support.h"

using FaceTest = GeomTest;

// IsCylFace returns its verdict and writes the radius through the reference only for a cylinder.
// Seeding r with -1 makes an unwanted write visible.
TEST_F(FaceTest, CylinderFacesAndTheirRadius) {
  Cylinder({0, 0, 0}, 7, 20);
  double r = -1;
  EXPECT_TRUE(IsCylFace(PickAt({7, 0, 10}, VX_CLASS_FACE), r));
  EXPECT_NEAR(7.0, r, 1e-9);

  r = -1;
  EXPECT_FALSE(IsCylFace(PickAt({1, 1, 20}, VX_CLASS_FACE), r)) << "a plane";
  EXPECT_EQ(-1, r) << "radius untouched";

  // A cone whose sections at the sample places differ by far more than 0.01.
  int cone = 0;
  // The radius falls from 10 to 5 over a height of 20, so it is 7.5 at z = 10; that is why the
  // pick is at x = 57.5.
  ASSERT_EQ(0, ostrel::MakeCone({50, 0, 0}, {0, 0, 1}, 10, 5, 20, &cone));
  EXPECT_FALSE(IsCylFace(PickAt({57.5, 0, 10}, VX_CLASS_FACE), r));
  // A cone so slender that the sections agree within 0.01 counts as a cylinder.
  int slim = 0;
  ASSERT_EQ(0, ostrel::MakeCone({100, 0, 0}, {0, 0, 1}, 10, 10.01, 20, &slim));
  EXPECT_TRUE(IsCylFace(PickAt({110.005, 0, 10}, VX_CLASS_FACE), r));
  // 10.0025 is the radius a quarter of the way up, 10 + 0.01 / 4. The margin of 1e-3 rules out
  // both end radii, 10 and 10.01.
  EXPECT_NEAR(10.0025, r, 1e-3);
}

// Mode 1 asks for the lowest horizontal face and mode 2 for the highest; the other values tried
// here, 0 and 7, also give the highest. The result is 0 when no horizontal face is found or the
// entity has no faces to list.
TEST_F(FaceTest, HorizontalFacesLowestAndHighest) {
  const int box = Box({0, 0, 0}, {10, 10, 5});
  EXPECT_EQ(PickAt({5, 5, 0}, VX_CLASS_FACE), FindHorizontalFaces(box, 1));
  EXPECT_EQ(PickAt({5, 5, 5}, VX_CLASS_FACE), FindHorizontalFaces(box, 2));
  EXPECT_EQ(PickAt({5, 5, 5}, VX_CLASS_FACE), FindHorizontalFaces(box, 0));

  // A step block: two top faces at the same height after a union, the larger one wins.
  const int a = Box({0, 0, 0}, {20, 10, 10});
  // This block meets the first along y = 10 for x = 0 to 5 and has the same height, so both tops
  // lie at z = 10.
  const int b = Box({0, 10, 0}, {5, 30, 10});
  ASSERT_EQ(0, cvxPartBool(1, a, 1, &b, 0));
  const int best = FindHorizontalFaces(a, 2);
  double area = 0;
  cvxFaceGetArea(best, 0.01, &area);
  int n = 0;
  int* faces = nullptr;
  ASSERT_EQ(0, cvxPartInqShapeFaces(a, &n, &faces));
  // The expected area is measured from the faces the union left, so the check holds whether or not
  // the host merges the two coplanar tops.
  double largestTop = 0;
  for (int f : Take(n, faces)) {
    svxBndBox bb;
    cvxEntBndBox(f, &bb);
    double fa = 0;
    cvxFaceGetArea(f, 0.01, &fa);
    // A face is flat and level at the top exactly when both its z bounds are 10; the side walls
    // reach 10 only with zMax.
    if (std::fabs(bb.zMin - 10) < 1e-9 && std::fabs(bb.zMax - 10) < 1e-9) largestTop = std::max(largestTop, fa);
  }
  EXPECT_NEAR(largestTop, area, 1e-6);

  const int cyl = Cylinder({100, 0, 0}, 3, 3);
  EXPECT_EQ(PickAt({101, 1, 3}, VX_CLASS_FACE), FindHorizontalFaces(cyl, 7)) << "the top cap";
  // A sheet standing upright has no horizontal face.
  const int wall = Sheet({{{0, 50, 0}, {10, 50, 0}, {10, 50, 10}, {0, 50, 10}}});
  EXPECT_EQ(0, FindHorizontalFaces(wall, 1));
  EXPECT_EQ(0, FindHorizontalFaces(Point({1, 2, 3}), 1)) << "faces cannot be listed";
}

TEST_F(FaceTest, CurvesThroughFaces) {
  Box({0, 0, 0}, {10, 10, 10});
  const int top = PickAt({5, 5, 10}, VX_CLASS_FACE);
  const int side = PickAt({0, 5, 5}, VX_CLASS_FACE);
  // This line pierces the top at z = 10 and runs parallel to the side face at x = 0, so one point
  // is expected although two faces are passed.
  const int through = Line({3, 3, -5}, {3, 3, 15});
  const int beside = Line({30, 3, -5}, {30, 3, 15});
  const int faces[] = {top, side};
  const int curves[] = {beside, through};
  IdList hits;
  std::vector<svxPoint> points;
  EXPECT_TRUE(IsectCurvesFaces(2, curves, 2, faces, hits, points));
  EXPECT_EQ((IdList{through}), hits);
  ASSERT_EQ(1u, points.size());
  ExpectPoint({3, 3, 10}, points[0], 1e-7);
  // Emptied here so that the check below does not depend on whether the call clears the list
  // itself.
  hits.clear();
  EXPECT_FALSE(IsectCurvesFaces(1, &beside, 2, faces, hits, points));
  EXPECT_TRUE(hits.empty());
}

// GetFaceNeighbours fills two parallel arrays: edges[i] is the edge the face shares with faces[i].
// With no neighbours the count is 0 and the face array stays null.
TEST_F(FaceTest, NeighboursOfAFace) {
  Box({0, 0, 0}, {10, 10, 10});
  const int top = PickAt({5, 5, 10}, VX_CLASS_FACE);
  int count = -1;
  HostIdArray faces = nullptr, edges = nullptr;
  GetFaceNeighbours(top, &count, &faces, &edges);
  ASSERT_EQ(4, count);
  const IdList nb = Take(count, faces), shared = Take(count, edges);
  for (const svxPoint p : {svxPoint{0, 5, 5}, svxPoint{10, 5, 5}, svxPoint{5, 0, 5}, svxPoint{5, 10, 5}})
    EXPECT_TRUE(IsInIntVector(nb, PickAt(p, VX_CLASS_FACE))) << p.x << "," << p.y;
  EXPECT_FALSE(IsInIntVector(nb, PickAt({5, 5, 0}, VX_CLASS_FACE))) << "the bottom shares no edge";
  for (size_t i = 0; i < nb.size(); ++i) {
    svxBndBox b;
    cvxEntBndBox(shared[i], &b);
    // zMin of 10 means that no part of the edge dips below the top face; a vertical edge of the
    // box would give 0.
    EXPECT_NEAR(10.0, b.zMin, 1e-9) << "the shared edge lies on the top face";
  }

  const int single = Sheet({{{0, 0, 50}, {5, 0, 50}, {5, 5, 50}}});
  int n = 0;
  ASSERT_EQ(0, cvxPartInqShapeFaces(single, &n, &faces));
  const int face = Take(n, faces)[0];
  count = -1;
  faces = edges = nullptr;
  GetFaceNeighbours(face, &count, &faces, &edges);
  EXPECT_EQ(0, count);
  EXPECT_EQ(nullptr, faces);
  // Both array outputs may be null when only the count is wanted, and a point simply has no
  // neighbours.
  GetFaceNeighbours(Point({0, 0, 0}), &count, nullptr, nullptr);
  EXPECT_EQ(0, count);
}

// GetBoundaryEdges lists edges used by one face only, GetSharedEdges those used by more. Both
// return 0 when they deliver a list and 1 when there is nothing to deliver.
TEST_F(FaceTest, OpenAndSharedEdges) {
  // The cylinder is included for its seam, which bounds the same lateral face twice and must not
  // be taken for an open edge.
  for (const int solid : {Box({0, 0, 0}, {10, 10, 10}), Cylinder({50, 0, 0}, 5, 10)}) {
    int n = 0;
    int* faces = nullptr;
    ASSERT_EQ(0, cvxPartInqShapeFaces(solid, &n, &faces));
    int ne = -1;
    HostIdArray edges = nullptr;
    EXPECT_EQ(1, GetBoundaryEdges(n, faces, &ne, &edges)) << "a closed solid has no open edges";
    EXPECT_EQ(0, ne);
    EXPECT_EQ(nullptr, edges);
    cvxMemFree(faces);
  }

  // An open sheet of two faces folded along x = 10.
  const int sheet = Sheet({{{0, 100, 0}, {10, 100, 0}, {10, 110, 0}, {0, 110, 0}},
                           {{10, 100, 0}, {20, 100, 5}, {20, 110, 5}, {10, 110, 0}}});
  int n = 0;
  int* faces = nullptr;
  ASSERT_EQ(0, cvxPartInqShapeFaces(sheet, &n, &faces));
  ASSERT_EQ(2, n);
  const IdList both = Take(n, faces);
  int ne = 0;
  HostIdArray edges = nullptr;
  ASSERT_EQ(0, GetBoundaryEdges(2, both.data(), &ne, &edges));
  IdList open = Take(ne, edges);
  // Two quadrilaterals have 4 + 4 edge uses; the fold takes one from each, leaving 6.
  EXPECT_EQ(6u, open.size());
  // Sorting puts equal ids side by side, which adjacent_find needs to detect a repeat.
  std::sort(open.begin(), open.end());
  EXPECT_EQ(open.end(), std::adjacent_find(open.begin(), open.end())) << "each open edge once";
  const int fold = PickAt({10, 105, 0}, VX_CLASS_EDGE);
  EXPECT_FALSE(IsInIntVector(open, fold));

  ASSERT_EQ(0, GetSharedEdges(2, both.data(), &ne, &edges));
  // The list is gathered face by face, so a single common edge appears twice. Callers who want
  // distinct edges must remove repeats.
  EXPECT_EQ((IdList{fold, fold}), Take(ne, edges)) << "the common edge, once per face";
  const int notFaces[] = {sheet};
  EXPECT_EQ(1, GetSharedEdges(1, notFaces, &ne, &edges)) << "only faces are walked";
}

TEST_F(FaceTest, ColoursOfShapesAndFaces) {
  const int a = Box({0, 0, 0}, {1, 1, 1});
  Box({5, 0, 0}, {6, 1, 1});
  const int face = PickAt({5.5, 0.5, 1}, VX_CLASS_FACE);
  // The list mixes a whole shape with a single face: the shape's colour must reach all its faces,
  // while the second box changes on one face only.
  SetFacesColor({a, face}, 9);
  int n = 0;
  int* faces = nullptr;
  ASSERT_EQ(0, cvxPartInqShapeFaces(a, &n, &faces));
  for (int f : Take(n, faces)) EXPECT_EQ(9, cvxEntColorGet(f, nullptr));
  EXPECT_EQ(9, cvxEntColorGet(face, nullptr));
  EXPECT_NE(9, cvxEntColorGet(PickAt({5.5, 0.5, 0}, VX_CLASS_FACE), nullptr)) << "faces are coloured one by one";
  // An empty list must leave existing colours alone.
  SetFacesColor({}, 4);
  EXPECT_EQ(9, cvxEntColorGet(face, nullptr));
}

TEST_F(FaceTest, SewingAnOpenSheetKeepsItsFaces) {
  // Two faces of one shape that touch along x = 10 but do not share their edge yet.
  const int sheet = Sheet({{{0, 0, 0}, {10, 0, 0}, {10, 10, 0}, {0, 10, 0}},
                           {{10, 0, 0}, {20, 0, 0}, {20, 10, 0}, {10, 10, 0}}}, false);
  int n = 0;
  int* faces = nullptr;
  ASSERT_EQ(0, cvxPartInqShapeFaces(sheet, &n, &faces));
  const IdList before = Take(n, faces);
  int ne = 0;
  HostIdArray edges = nullptr;
  ASSERT_EQ(0, GetBoundaryEdges(n, before.data(), &ne, &edges));
  // The coincident edges at x = 10 are still two separate entities, so all 4 + 4 count as open.
  EXPECT_EQ(8, ne);
  cvxMemFree(edges);
  EXPECT_EQ(1, GetSharedEdges(n, before.data(), &ne, &edges));

  SewShapeFaces(sheet, 0.01);
  ASSERT_EQ(0, cvxPartInqShapeFaces(sheet, &n, &faces));
  const IdList after = Take(n, faces);
  // The order is compared along with the ids, so callers can keep face lists across a sew.
  EXPECT_EQ(before, after) << "the faces keep their ids";
  ASSERT_EQ(0, GetSharedEdges(n, after.data(), &ne, &edges));
  EXPECT_EQ(2, ne) << "the touching edges became one shared edge";
  cvxMemFree(edges);
  ASSERT_EQ(0, GetBoundaryEdges(n, after.data(), &ne, &edges));
  // Of the 8 open edges, the two at x = 10 merged into one shared edge, leaving 6.
  EXPECT_EQ(6, ne);
  cvxMemFree(edges);
}
