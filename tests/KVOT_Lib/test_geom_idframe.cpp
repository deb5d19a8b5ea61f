// Id lists, vectors and frames.
#include <cmath>

#include "test_geom_support.h"

// Checks the id-list, vector and frame helpers on small inputs whose results can be worked out by
// hand. The frame tests use svxMatrix as three rows of four numbers, with the axes in columns 0 to
// 2 and the origin in column 3. Frame fills that layout and Mapped sends a point through it, so a
// matrix can be judged by the points it gives as well as by its numbers.
TEST(IdLists, MembershipAndDifference) {
  EXPECT_FALSE(IsInIntVector({}, 3));
  EXPECT_EQ(0, ContainsInt(3, {}));
  EXPECT_TRUE(IsInIntVector({1, 3}, 3));
  EXPECT_EQ(1, ContainsInt(3, {3}));

  IdList out{9};
  SubtractIds({3, 5, 3, 7}, {3}, out);
  EXPECT_EQ((IdList{9, 5, 7}), out) << "appended after what out held, in first's order";
  // out still holds 9, 5, 7 from the call before, so six ids are expected here, not three.
  SubtractIds({3, 5, 3}, {}, out);
  EXPECT_EQ((IdList{9, 5, 7, 3, 5, 3}), out) << "repeats of first are kept";
}

TEST(Vectors, UnitVectorsAndAngles) {
  const svxPoint tiny = UnitVector({0, 0, 1e-8});
  EXPECT_EQ(1e-8, tiny.z) << "too short to normalise: unchanged";
  ExpectPoint({0.6, 0.8, 0}, UnitVector({3, 4, 0}), 1e-15);
  // The tolerance is 0, so parallel inputs must give exactly the zero vector; a NaN from dividing
  // by a zero length would fail too.
  ExpectPoint({0, 0, 0}, UnitCross({1, 0, 0}, {2, 0, 0}), 0, "parallel vectors");
  ExpectPoint({0, 0, 1}, UnitCross({2, 0, 0}, {0, 3, 0}), 1e-15);
  // Rounding must never push the cosine past 1 (acos would give NaN).
  for (const svxPoint v : {svxPoint{1, 1, 1}, svxPoint{0.1, 0.2, 0.3}, svxPoint{3, 7, 11}, svxPoint{1e-3, 7, 3}}) {
    const double c = VecCosAngle(v, v);
    EXPECT_LE(c, 1.0);
    EXPECT_GT(c, 1.0 - 1e-15);
    EXPECT_GE(VecCosAngle(v, {-v.x, -v.y, -v.z}), -1.0);
  }
  EXPECT_EQ(1.0, VecCosAngle({1, 1, 1}, {1, 1, 1})) << "a dot product just above 1 is clamped";
}

// With sameSenseOnly false an opposite direction also counts as the same: the first two rows of
// the table differ only in that flag and expect true and false.
struct SameDirCase {
  svxPoint a, b;
  double tol;
  bool sameSenseOnly;
  bool expected;
};

TEST(Vectors, IsSameDirTable) {
  // d is about 0.00087, and (d, 0, sqrt(1 - d*d)) is still of unit length, so that row tests a
  // pure turn and no change of length.
  const double d = std::sin(0.05 * M_PI / 180);  // a 0.05 degree turn
  const SameDirCase cases[] = {
      {{0, 0, 1}, {0, 0, -1}, 0.1, false, true},
      {{0, 0, 1}, {0, 0, -1}, 0.1, true, false},
      {{0, 0, 1}, {0, 0, 1}, 0.1, true, true},
      {{0, 0, 1}, {d, 0, std::sqrt(1 - d * d)}, 0.1, true, true},
      {{0, 0, 1}, {0, 1, 0}, 0.1, false, false},
      // the angle and the components are held to the same number
      {{1, 0, 0}, {0.99, 0.141, 0}, 0.1, false, false},
      // strict: an angle of exactly zero needs a tolerance above zero
      {{1, 0, 0}, {1, 0, 0}, 0.0, true, false},
  };
  for (const auto& c : cases)
    EXPECT_EQ(c.expected, IsSameDir(c.a, c.b, c.tol, c.sameSenseOnly))
        << c.a.x << "," << c.a.y << "," << c.a.z << " vs " << c.b.x << "," << c.b.y << "," << c.b.z
        << " tol " << c.tol << " sameSense " << c.sameSenseOnly;
}

namespace {
svxMatrix Frame(svxPoint x, svxPoint y, svxPoint z, svxPoint o) {
  svxMatrix m;
  // The loop writes only the first three rows of columns 0 to 3; whatever else the matrix holds
  // comes from this call and would otherwise be indeterminate.
  cvxMatInit(&m);
  const svxPoint cols[4] = {x, y, z, o};
  for (int c = 0; c < 4; ++c) {
    m.xx[0][c] = cols[c].x;
    m.xx[1][c] = cols[c].y;
    m.xx[2][c] = cols[c].z;
  }
  return m;
}
// p is taken by value because TransformPnt changes the point in place; the caller's point stays as
// it was.
svxPoint Mapped(const svxMatrix& m, svxPoint p) {
  TransformPnt(&m, &p);
  return p;
}
}  // namespace

TEST(Frames, InitNormalizeAndTransform) {
  // Three equal axes are no usable frame, so the mapping below comes out right only if InitFrame
  // replaces all of them: 10 + 1, 20 + 2, 30 + 3.
  svxMatrix m = Frame({5, 5, 5}, {5, 5, 5}, {5, 5, 5}, {0, 0, 0});
  m.identity = 42;
  InitFrame(&m, {1, 2, 3});
  EXPECT_EQ(42, m.identity) << "the header is left alone";
  ExpectPoint({11, 22, 33}, Mapped(m, {10, 20, 30}), 0);

  // Axes of length 2 and 4 are normalised per point, so the mapping does not scale.
  svxMatrix turned = Frame({0, 2, 0}, {-4, 0, 0}, {0, 0, 1}, {1, 0, 0});
  // The point is dotted with each axis column: x is 20 along (0, 1, 0) plus 1. Using the rows
  // instead would give x = -20 + 1.
  ExpectPoint({20 + 1, -10, 30}, Mapped(turned, {10, 20, 30}), 1e-12,
              "each coordinate: the point along the normalised axis plus that origin coordinate");
  NormalizeMatrixAxes(&turned);
  EXPECT_DOUBLE_EQ(1.0, turned.xx[1][0]);
  EXPECT_DOUBLE_EQ(-1.0, turned.xx[0][1]);
  EXPECT_DOUBLE_EQ(1.0, turned.xx[0][3]) << "origin untouched";
}

TEST(Frames, MatMultiplyComposesMappings) {
  svxMatrix A, B, C;
  InitFrame(&A, {5, -3, 2});
  B = Frame({0, 1, 0}, {-1, 0, 0}, {0, 0, 1}, {7, 8, 9});
  MatMultiply(&A, &B, &C);
  for (int r = 0; r < 3; ++r)
    for (int c = 0; c < 3; ++c) EXPECT_EQ(B.xx[r][c], C.xx[r][c]) << r << "," << c;
  // A has unit axes, so the origins simply add: 5 + 7, -3 + 8, 2 + 9.
  ExpectPoint({12, 5, 11}, {C.xx[0][3], C.xx[1][3], C.xx[2][3]}, 1e-12, "B's origin shifted by A's");

  // Two turned frames: mapping with C is mapping with B, then with A.
  const double s = std::sqrt(0.5);
  A = Frame({s, s, 0}, {-s, s, 0}, {0, 0, 1}, {1, 2, 3});
  B = Frame({1, 0, 0}, {0, 0, 1}, {0, -1, 0}, {-4, 0, 6});
  MatMultiply(&A, &B, &C);
  const svxPoint p{3, -7, 11};
  ExpectPoint(Mapped(A, Mapped(B, p)), Mapped(C, p), 1e-12);
  // C, made from the same inputs one call earlier, serves as the reference, since A's old values
  // are gone after this. Writing the result while still reading A would spoil the later terms.
  MatMultiply(&A, &B, &A);  // the result may replace an input
  ExpectPoint(Mapped(C, p), Mapped(A, p), 1e-12);
}
