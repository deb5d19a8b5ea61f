// Face comparison records on faces of host solids and sheets.
#include "FaceCompare.h"
#include "test_geom_support.h"

// Builds comparison records for faces of solids and sheets, then checks when two records count as
// the same face and when one face lies on another. Record fills a FaceCmpInfo through
// BuildFaceRecord and hands back a reference that a test passes to IsSameFace or IsFaceNear. The
// other helpers only supply face ids. The records own curve copies that live in the host, so
// TearDown releases them before the base fixture cleans up.
class FaceRecords : public GeomTest {
 protected:
  FaceCmpInfo& Record(int face) {
    auto r = std::make_unique<FaceCmpInfo>();
    r->faceId = face;
    // A nonzero start value, so that a test can see BuildFaceRecord reset matched to 0.
    r->matched = 7;
    BuildFaceRecord(r.get());
    built.push_back(std::move(r));
    return *built.back();
  }
  int FirstFace(int shape) {
    int n = 0;
    int* faces = nullptr;
    EXPECT_EQ(0, cvxPartInqShapeFaces(shape, &n, &faces));
    return Take(n, faces).at(0);
  }
  int SquareFace(double x, double y, double z, double side) {
    return FirstFace(Sheet({{{x, y, z}, {x + side, y, z}, {x + side, y + side, z}, {x, y + side, z}}}));
  }
  // Returns the first cylindrical face of the shape, skipping flat caps, or 0 if it has none. The
  // type is copied out because the surface record is freed before the comparison.
  int LateralFace(int shape) {
    int n = 0;
    int* faces = nullptr;
    EXPECT_EQ(0, cvxPartInqShapeFaces(shape, &n, &faces));
    for (int f : Take(n, faces)) {
      svxSurface s;
      EXPECT_EQ(0, cvxPartInqFaceSrf(f, &s));
      const int type = s.type;
      cvxSurfaceFree(&s);
      if (type == VX_SRF_CYLINDER) return f;
    }
    return 0;
  }
  void TearDown() override {
    for (auto& r : built) ReleaseFaceRecord(r.get());
    GeomTest::TearDown();
  }
  // Holding the records by pointer keeps the references from Record valid: when the vector grows,
  // only the pointers move.
  std::vector<std::unique_ptr<FaceCmpInfo>> built;
};

TEST_F(FaceRecords, RecordOfABoxTop) {
  Box({0, 0, 0}, {10, 20, 5});
  const FaceCmpInfo& r = Record(PickAt({5, 10, 5}, VX_CLASS_FACE));
  EXPECT_EQ(0, r.matched);
  EXPECT_EQ(1, r.loopCount);
  EXPECT_EQ(4, r.edgeCount);
  EXPECT_EQ(0, r.hasSeam);
  EXPECT_NEAR(10.0, r.dx, 1e-9);
  EXPECT_NEAR(20.0, r.dy, 1e-9);
  EXPECT_NEAR(0.0, r.dz, 1e-9);
  for (int i = 0; i < r.edgeCount; ++i) {
    EXPECT_TRUE(cvxEntExists(r.edgeCurves[i], -1)) << "a free copy of each edge";
    EXPECT_NE(VX_CLASS_EDGE, cvxEntClassNum(r.edgeCurves[i]));
  }
}

// One square, shifted by dx along X from the box top and compared at tolerance tol; same is the
// answer expected in both argument orders.
struct ShiftCase {
  double dx, tol;
  bool same;
};

TEST_F(FaceRecords, SameShiftedAndDifferentFaces) {
  Box({0, 0, 0}, {10, 10, 10});
  const FaceCmpInfo& top = Record(PickAt({5, 5, 10}, VX_CLASS_FACE));
  EXPECT_TRUE(IsSameFace(top, top, 0.01));
  const ShiftCase cases[] = {
      {0.0, 0.01, true},    // the same face made twice
      {0.4, 0.01, false},   // boxes agree within 0.5, edges not within tol
      {0.4, 0.5, true},
      {0.6, 1.0, false},    // a box bound differs by more than 0.5
  };
  // A shift of 0.4 turns the x range 0..10 into 0.4..10.4, inside the fixed 0.5 allowed for the
  // boxes, so tol decides on the edges. At 0.6 even tol 1.0 cannot help, because the box limit
  // does not grow with tol.
  for (const auto& c : cases) {
    const FaceCmpInfo& other = Record(SquareFace(c.dx, 0, 10, 10));
    EXPECT_EQ(c.same, IsSameFace(top, other, c.tol)) << "shift " << c.dx << " tol " << c.tol;
    EXPECT_EQ(c.same, IsSameFace(other, top, c.tol)) << "shift " << c.dx << " tol " << c.tol;
  }

  // The same outline with a hole: two loops against one.
  const int holed = Box({0, 50, 0}, {10, 60, 10});
  // The drill spans z = -1 to 11 and so passes both faces of the box, leaving a through hole with
  // no cap flush with the top.
  const int drill = Cylinder({5, 55, -1}, 2, 12);
  ASSERT_EQ(0, cvxPartBool(2, holed, 1, &drill, 0));
  const FaceCmpInfo& ring = Record(PickAt({1, 51, 10}, VX_CLASS_FACE));
  EXPECT_EQ(2, ring.loopCount);
  const FaceCmpInfo& plain = Record(SquareFace(0, 50, 10, 10));
  EXPECT_FALSE(IsSameFace(ring, plain, 0.01));
  EXPECT_FALSE(IsSameFace(plain, ring, 0.01));
}

TEST_F(FaceRecords, DifferentEdgeCounts) {
  const FaceCmpInfo& square = Record(SquareFace(0, 0, 0, 10));
  // The same square with its first side in two pieces: equal total length, every edge on one.
  const FaceCmpInfo& split = Record(FirstFace(Sheet({{{0, 0, 5}, {4, 0, 5}, {10, 0, 5}, {10, 10, 5}, {0, 10, 5}}})));
  // The extra point at x = 4 lies on a straight side, so it adds an edge without changing the
  // outline.
  ASSERT_EQ(5, split.edgeCount);
  EXPECT_FALSE(IsSameFace(square, split, 0.01)) << "5 mm apart";
  // A corner cut off: 10 x 10 extents, but 0.59 mm less outline.
  const FaceCmpInfo& cut = Record(FirstFace(Sheet({{{0, 0, 0.001}, {10, 0, 0.001}, {10, 10, 0.001}, {1, 10, 0.001}, {0, 9, 0.001}}})));
  // The cut outline is 10 + 10 + 9 + 1.414 + 9 = 39.414 against 40. The gap of 0.586 exceeds both
  // tolerances used here, while the 0.001 offset in z is within them.
  EXPECT_FALSE(IsSameFace(square, cut, 0.01));
  EXPECT_FALSE(IsSameFace(square, cut, 0.5)) << "the lengths differ by more than tol";
  // Here the split square lies in the same plane: 4 + 6 replaces one side of 10, so five edges
  // match four.
  EXPECT_TRUE(IsSameFace(square, Record(FirstFace(Sheet({{{0, 0, 0}, {4, 0, 0}, {10, 0, 0}, {10, 10, 0}, {0, 10, 0}}}))), 0.01));
}

TEST_F(FaceRecords, SeamEdgesMayStayWithoutPartner) {
  const int c1 = Cylinder({0, 0, 0}, 5, 10);
  const int c2 = Cylinder({0, 0, 0}, 5, 10);
  svxMatrix quarter;
  cvxMatInit(&quarter);
  const svxPoint o{0, 0, 0}, z{0, 0, 1};
  cvxMatRotate(&quarter, 90, &o, &z);
  ASSERT_EQ(0, cvxPartMoveTransform(c2, &quarter));  // the seam moves a quarter turn
  FaceCmpInfo& a = Record(LateralFace(c1));
  const FaceCmpInfo& b = Record(LateralFace(c2));
  EXPECT_EQ(1, a.hasSeam);
  EXPECT_EQ(4, a.edgeCount) << "two circles and the seam twice";
  EXPECT_TRUE(IsSameFace(a, b, 0.01)) << "the circles match about their centre; the seams need not";
  // Only this record's flag changes. The seams stand a quarter turn apart at radius 5, about 7.07
  // from each other, so they can never pair within 0.01.
  a.hasSeam = 0;
  EXPECT_FALSE(IsSameFace(a, b, 0.01)) << "without a seam every edge needs a partner";
}

TEST_F(FaceRecords, SmallFaceLyingOnALargeOne) {
  Box({0, 0, 0}, {10, 10, 10});
  const FaceCmpInfo& large = Record(PickAt({5, 5, 10}, VX_CLASS_FACE));
  const FaceCmpInfo& small = Record(SquareFace(3, 3, 10, 2));
  EXPECT_TRUE(IsFaceNear(large, small, 0.01));
  EXPECT_TRUE(IsFaceNear(small, large, 0.01));
  const FaceCmpInfo& lifted = Record(SquareFace(3, 3, 10.02, 2));
  EXPECT_FALSE(IsFaceNear(large, lifted, 0.01));
  EXPECT_FALSE(IsFaceNear(lifted, large, 0.01));
  // This square covers x = 9 to 11 and sticks out 1 past the box edge at x = 10; partial overlap
  // is not enough.
  const FaceCmpInfo& overhang = Record(SquareFace(9, 3, 10, 2));
  EXPECT_FALSE(IsFaceNear(large, overhang, 0.01));
}

TEST_F(FaceRecords, ReleaseErasesTheCopies) {
  Box({0, 0, 0}, {10, 10, 10});
  // Built without Record because the test releases it itself; a record held in built would be
  // released again in TearDown.
  FaceCmpInfo r{};
  r.faceId = PickAt({5, 5, 10}, VX_CLASS_FACE);
  BuildFaceRecord(&r);
  // The ids are copied first, since the release sets edgeCurves to null and they could not be
  // checked afterwards.
  const IdList copies(r.edgeCurves, r.edgeCurves + r.edgeCount);
  ASSERT_EQ(4u, copies.size());
  ReleaseFaceRecord(&r);
  for (int id : copies) EXPECT_FALSE(cvxEntExists(id, -1));
  EXPECT_EQ(nullptr, r.edgeCurves);
  EXPECT_TRUE(cvxEntExists(r.faceId, VX_CLASS_FACE)) << "the face itself stays";

  // A point has no edges to copy, so the record stays empty, and releasing it must leave the point
  // itself in place.
  FaceCmpInfo none{};
  none.faceId = Point({0, 0, 0});
  BuildFaceRecord(&none);
  EXPECT_EQ(0, none.edgeCount);
  ReleaseFaceRecord(&none);  // nothing to erase
  EXPECT_TRUE(cvxEntExists(none.faceId, -1));
}
