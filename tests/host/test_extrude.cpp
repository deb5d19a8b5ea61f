// Profiles of closed curves and extrusion: new shapes, and bodies joined to, cut from and
// shared with a target that keeps its id and the ids of the faces the body leaves alone.
#include <algorithm>
#include <cmath>
#include <cstring>

#include "ModelQueries.h"
#include "model_helpers.h"
#include "ostrel/geom.h"
#include "ostrel/modeling.h"

namespace {

class Extrude : public ModelTest {
 protected:
  static svxExtrudeRec Rec(int profile, double start, double end, svxPoint dir, int combine = 0,
                           int target = 0, double draft = 0.0) {
    svxExtrudeRec r;
    std::memset(&r, 0, sizeof r);
    r.combine = combine;
    r.profile = profile;
    r.start = start;
    r.end = end;
    r.next = draft;
    r.dirFlag = 1;
    r.dir = dir;
    r.targetCount = target ? 1 : 0;
    r.target = target;
    return r;
  }
  static int Profile(const std::vector<int>& curves) {
    int id = 0;
    EXPECT_EQ(cvxPartCrvList(static_cast<int>(curves.size()), curves.data(), &id), 0) << HostLog();
    return id;
  }
  static int Circle(svxPoint centre, double radius) {
    svxMatrix m;
    cvxMatInit(&m);
    m.xx[0][3] = centre.x, m.xx[1][3] = centre.y, m.xx[2][3] = centre.z;
    int id = 0;
    EXPECT_EQ(cvxPartCirRad(&m, radius, &id), 0);
    return id;
  }
  static std::string HostLog() {
    std::string text;
    for (const auto& line : ostrel::Log()) text += line + "\n";
    return text;
  }
  static bool Has(const std::vector<int>& ids, int id) {
    return std::find(ids.begin(), ids.end(), id) != ids.end();
  }
};

struct CombineCase {
  const char* name;
  int combine;
  double volume;       // of the target afterwards (the new shape for NEW)
  bool targetChanges;
};

class ExtrudeCombine : public Extrude, public ::testing::WithParamInterface<CombineCase> {};

// A 10 x 10 x 10 block and a 4 x 6 rectangle on its top, half of it beyond the side x = 10,
// swept down through the whole block.
TEST_P(ExtrudeCombine, TargetKeepsItsIdAndTheFacesTheBodyLeavesAlone) {
  const CombineCase& c = GetParam();
  const int block = Box({0, 0, 0}, {10, 10, 10});
  const int bottom = Pick(2, 5, 0, VX_CLASS_FACE);  // trimmed by the body
  const int sideFar = Pick(0, 5, 5, VX_CLASS_FACE);
  const std::vector<int> before = Faces(block);
  const std::vector<int> rect = model_query::Rectangle(8, 2, 12, 8, 10);
  const int profile = Profile(rect);
  const int count = cvxOpCount();
  svxExtrudeRec r = Rec(profile, 0, 10, {0, 0, -1}, c.combine, block);
  int made = 0;
  ASSERT_EQ(cvxPartExtrude(&r, &made), 0);

  EXPECT_FALSE(cvxEntExists(profile, -1)) << "the extrusion uses its profile up";
  for (int curve : rect) EXPECT_TRUE(cvxEntExists(curve, -1)) << "the curves stay";
  ASSERT_TRUE(cvxEntExists(block, VX_CLASS_SHAPE));
  if (c.combine == VX_EXTRUDE_NEW) {
    EXPECT_NE(made, block);
    EXPECT_NEAR(Volume(made), 4 * 6 * 10, 1e-6);
    EXPECT_NEAR(Volume(block), 1000, 1e-6);
    EXPECT_EQ(Faces(block), before);
    return;
  }
  EXPECT_EQ(made, block);
  EXPECT_EQ(NewSince(count, VX_CLASS_SHAPE), std::vector<int>{block}) << "listed as made";
  EXPECT_NEAR(Volume(block), c.volume, 1e-6);
  const std::vector<int> after = Faces(block);
  if (c.combine != VX_EXTRUDE_COMMON) {
    EXPECT_TRUE(Has(after, bottom)) << "a trimmed face keeps its id";
    EXPECT_TRUE(Has(after, sideFar)) << "a face the body does not reach keeps its id";
    EXPECT_EQ(Pick(0, 5, 5, VX_CLASS_FACE), sideFar);
  }
  // Faces the block did not have before are the body's.
  std::vector<int> fresh;
  for (int f : after)
    if (!Has(before, f)) fresh.push_back(f);
  EXPECT_FALSE(fresh.empty());
  for (int f : fresh) EXPECT_TRUE(Has(NewSince(count, VX_CLASS_FACE), f));
}

INSTANTIATE_TEST_SUITE_P(
    Methods, ExtrudeCombine,
    ::testing::Values(CombineCase{"New", VX_EXTRUDE_NEW, 240, false},
                      CombineCase{"Join", VX_EXTRUDE_JOIN, 1000 + 2 * 6 * 10, true},
                      CombineCase{"Cut", VX_EXTRUDE_CUT, 1000 - 2 * 6 * 10, true},
                      CombineCase{"Common", VX_EXTRUDE_COMMON, 2 * 6 * 10, true}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(Extrude, JoinedBodyMakesOneValidSolid) {
  const int block = Box({0, 0, 0}, {10, 10, 10});
  const int profile = Profile(model_query::Rectangle(8, 2, 12, 8, 10));
  svxExtrudeRec r = Rec(profile, 0, 10, {0, 0, -1}, VX_EXTRUDE_JOIN, block);
  ASSERT_EQ(cvxPartExtrude(&r, nullptr), 0);
  EXPECT_EQ(Shapes(), std::vector<int>{block});
  const svxBndBox b = model_query::BoxOf(block);
  EXPECT_NEAR(b.xMax, 12, 1e-6);
  EXPECT_NEAR(b.zMin, 0, 1e-6);
  // The faces the join brings: the far side, two sides beyond the block, and the top and bottom
  // halves that stand out.
  svxMassProp m{};
  ASSERT_EQ(cvxPartInqShapeMass(block, 1.0, &m), 0);
  EXPECT_NEAR(m.area, 6 * 100 + 2 * (2 * 10) + 2 * (2 * 6), 1e-6);
}

// A round body half inside the block: its side, which its seam may cut in two, is one face,
// and its top flush with the block's top is part of that face; the faces the body did not reach
// keep their place in the host order ahead of the body's.
TEST_F(Extrude, FacesOnOneSurfaceAreOneFaceAfterAJoin) {
  const int block = Box({0, 0, 0}, {10, 10, 10});
  const std::vector<int> before = Faces(block);
  const int top = Pick(5, 5, 10, VX_CLASS_FACE);
  const int profile = Profile({Circle({10, 5, 10}, 2)});
  svxExtrudeRec r = Rec(profile, 0, 10, {0, 0, -1}, VX_EXTRUDE_JOIN, block);
  ASSERT_EQ(cvxPartExtrude(&r, nullptr), 0);
  int round = 0, planes = 0;
  std::vector<int> after = Faces(block);
  for (int f : after) {
    svxSurface srf;
    ASSERT_EQ(cvxPartInqFaceSrf(f, &srf), 0);
    (srf.type == VX_SRF_CYLINDER ? round : planes)++;
    cvxSurfaceFree(&srf);
  }
  EXPECT_EQ(round, 1);
  EXPECT_EQ(planes, 7) << "the side x = 10 in two pieces, the others whole";
  EXPECT_EQ(Pick(11, 5, 10, VX_CLASS_FACE), top) << "the top takes in the body's top";
  EXPECT_FALSE(Has(before, after.back())) << "the body's side comes last";
}

// Loops inside loops: a frame with a hole, and an island standing in the hole.
TEST_F(Extrude, SeveralOuterLoopsBothWaysAlongASlantMakeOneShape) {
  std::vector<int> curves = model_query::Rectangle(0, 0, 10, 10);
  for (int id : model_query::Rectangle(20, 0, 25, 10)) curves.push_back(id);
  std::reverse(curves.begin(), curves.end());  // loops come ordered from any order
  const int profile = Profile(curves);
  svxExtrudeRec r = Rec(profile, -3, 3, {0, 1, 1});
  int made = 0;
  ASSERT_EQ(cvxPartExtrude(&r, &made), 0) << HostLog();
  // Slanted at 45 degrees, 6 along the direction is 6 / sqrt 2 of height.
  EXPECT_NEAR(Volume(made), 150 * 6 / std::sqrt(2.0), 1e-6);
  EXPECT_EQ(1u, model_query::Shapes().size());
}

TEST_F(Extrude, NestedLoopsAreHolesAndIslandsInHolesFacesAgain) {
  std::vector<int> curves = model_query::Rectangle(0, 0, 10, 10);
  for (int id : model_query::Rectangle(2, 2, 8, 8)) curves.push_back(id);
  curves.push_back(Circle({5, 5, 0}, 1));
  const int profile = Profile(curves);
  svxExtrudeRec r = Rec(profile, 0, 2, {0, 0, 1});
  int made = 0;
  ASSERT_EQ(cvxPartExtrude(&r, &made), 0);
  EXPECT_NEAR(Volume(made), (100 - 36 + M_PI) * 2, 1e-6);
}

struct DraftCase {
  const char* name;
  double start, end, draft;
};

class ExtrudeDraft : public Extrude, public ::testing::WithParamInterface<DraftCase> {};

// A circle of radius 5 at z = 10 swept down by 10: the draft leans the side in (positive) or
// out (negative), the section at the start staying as it is.
TEST_P(ExtrudeDraft, FarEndShrinksByTheAngle) {
  const DraftCase& c = GetParam();
  const int profile = Profile({Circle({0, 0, 10}, 5)});
  svxExtrudeRec r = Rec(profile, c.start, c.end, {0, 0, -1}, 0, 0, c.draft);
  int made = 0;
  ASSERT_EQ(cvxPartExtrude(&r, &made), 0);
  const double h = std::abs(c.end - c.start);
  const double r2 = 5 - h * std::tan(c.draft * M_PI / 180);
  EXPECT_NEAR(Volume(made), M_PI * h / 3 * (25 + 5 * r2 + r2 * r2), 1e-3);
  const svxBndBox b = model_query::BoxOf(made);
  EXPECT_NEAR(b.xMax, std::max(5.0, r2), 0.05);
  EXPECT_NEAR(b.zMax - b.zMin, h, 1e-6);
}

INSTANTIATE_TEST_SUITE_P(Angles, ExtrudeDraft,
                         ::testing::Values(DraftCase{"Straight", 0, 10, 0},
                                           DraftCase{"In", 0, 10, 5},
                                           DraftCase{"Out", 0, 10, -5},
                                           DraftCase{"Backwards", 0, -10, 5}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(Extrude, FaceSweptAlongItsNormalCutsItsOwnShape) {
  const int block = Box({0, 0, 0}, {10, 10, 10});
  const int top = Pick(5, 5, 10, VX_CLASS_FACE);
  int copy = 0;
  svxMatrix id;
  cvxMatInit(&id);
  ASSERT_EQ(cvxPartCopyTransform(top, &id, &copy), 0);
  const int face = Faces(copy).at(0);
  // Into the block: from 0 to -3 along the outward normal.
  svxExtrudeRec r = Rec(face, 0, -3, {0, 0, 1}, VX_EXTRUDE_CUT, top);
  ASSERT_EQ(cvxPartExtrude(&r, nullptr), 0) << HostLog();
  EXPECT_NEAR(Volume(block), 700, 1e-6);
  EXPECT_TRUE(cvxEntExists(face, VX_CLASS_FACE)) << "a face profile stays";
  EXPECT_FALSE(cvxEntExists(top, -1)) << "the cut took the top face away";
  r.dirFlag = 0;  // its outward normal: out of the block, which the cut then misses
  r.end = 3;
  r.target = block;
  ASSERT_EQ(cvxPartExtrude(&r, nullptr), 0);
  EXPECT_NEAR(Volume(block), 700, 1e-6);
}

TEST_F(Extrude, ErasingACurveTakesItsProfileAlong) {
  const std::vector<int> rect = model_query::Rectangle(0, 0, 4, 4);
  const int profile = Profile(rect);
  ASSERT_EQ(cvxEntClassNum(profile), VX_CLASS_PROFILE);
  const int other = Profile({Circle({20, 0, 0}, 2)});
  ASSERT_EQ(cvxPartErase(static_cast<int>(rect.size()), rect.data()), 0);
  EXPECT_FALSE(cvxEntExists(profile, -1));
  EXPECT_TRUE(cvxEntExists(other, -1));
  ASSERT_EQ(cvxUndoRedo(1), 0);
  EXPECT_TRUE(cvxEntExists(profile, VX_CLASS_PROFILE)) << "the undo brings both back";
}

TEST_F(Extrude, ProfilesNeedClosedPlanarLoops) {
  svxPoint a{0, 0, 0}, b{10, 0, 0}, c{10, 10, 0}, d{0, 10, 5};
  int l1 = 0, l2 = 0, l3 = 0;
  ASSERT_EQ(cvxPartLine2pt(&a, &b, &l1), 0);
  ASSERT_EQ(cvxPartLine2pt(&b, &c, &l2), 0);
  const int open[] = {l1, l2};
  int id = -1;
  EXPECT_NE(cvxPartCrvList(2, open, &id), 0);
  EXPECT_EQ(id, 0);
  ASSERT_EQ(cvxPartLine2pt(&c, &d, &l3), 0);
  int l4 = 0;
  ASSERT_EQ(cvxPartLine2pt(&d, &a, &l4), 0);
  const int skew[] = {l1, l2, l3, l4};
  EXPECT_NE(cvxPartCrvList(4, skew, &id), 0);
  EXPECT_NE(cvxPartCrvList(0, nullptr, &id), 0);
  // Ends a little apart, within the working tolerance, still close.
  svxPoint a2{0, 0.005, 0}, d2{0, 10, 0};
  int m3 = 0, m4 = 0;
  ASSERT_EQ(cvxPartLine2pt(&c, &d2, &m3), 0);
  ASSERT_EQ(cvxPartLine2pt(&d2, &a2, &m4), 0);
  const int gap[] = {l1, l2, m3, m4};
  EXPECT_EQ(cvxPartCrvList(4, gap, &id), 0);
  svxExtrudeRec r = Rec(id, 0, 1, {0, 0, 1});
  int made = 0;
  ASSERT_EQ(cvxPartExtrude(&r, &made), 0);
  EXPECT_NEAR(Volume(made), 100, 0.1);
}

// A refused extrusion leaves the target, the profile and the history as they were.
TEST_F(Extrude, RefusedExtrusionsChangeNothing) {
  const int block = Box({0, 0, 0}, {10, 10, 10});
  int sheet = 0;
  ASSERT_EQ(ostrel::MakePlanarSheet({{{0, 0, 20}, {10, 0, 20}, {10, 10, 20}, {0, 10, 20}}}, &sheet), 0);
  const int profile = Profile(model_query::Rectangle(2, 2, 4, 4, 10));
  const std::vector<int> faces = Faces(block);
  int ops = 0, *list = nullptr;
  ASSERT_EQ(cvxPartHistList(0, &ops, &list), 0);
  cvxMemFree(list);
  struct Bad {
    const char* what;
    svxExtrudeRec rec;
  };
  const Bad bad[] = {
      {"combined with a sheet", Rec(profile, 0, 5, {0, 0, -1}, VX_EXTRUDE_JOIN, sheet)},
      {"combination without a target", Rec(profile, 0, 5, {0, 0, -1}, VX_EXTRUDE_JOIN)},
      {"unknown method", Rec(profile, 0, 5, {0, 0, -1}, 7, block)},
      {"no length", Rec(profile, 2, 2, {0, 0, -1}, VX_EXTRUDE_JOIN, block)},
      {"zero direction", Rec(profile, 0, 5, {0, 0, 0}, VX_EXTRUDE_JOIN, block)},
      {"direction in the profile's plane", Rec(profile, 0, 5, {1, 1, 0}, VX_EXTRUDE_JOIN, block)},
      {"draft of 90 degrees", Rec(profile, 0, 5, {0, 0, -1}, VX_EXTRUDE_JOIN, block, 90)},
      {"no profile", Rec(99999, 0, 5, {0, 0, -1}, VX_EXTRUDE_JOIN, block)},
  };
  for (const Bad& b : bad) {
    int made = -1;
    EXPECT_NE(cvxPartExtrude(&b.rec, &made), 0) << b.what;
    EXPECT_EQ(made, 0) << b.what;
    EXPECT_TRUE(cvxEntExists(profile, VX_CLASS_PROFILE)) << b.what;
    EXPECT_EQ(Faces(block), faces) << b.what;
    EXPECT_NEAR(Volume(block), 1000, 1e-9) << b.what;
  }
  int after = 0;
  ASSERT_EQ(cvxPartHistList(0, &after, &list), 0);
  cvxMemFree(list);
  EXPECT_EQ(after, ops);
}

}  // namespace

namespace {

// One open line swept both ways into a cutting sheet: a new sheet whose plane holds the line
// and the direction; the line stays.
TEST_F(Extrude, OpenLineSweepsACuttingSheet) {
  const svxPoint a{3, -10000, 5}, b{3, 10000, 5};
  int line = 0;
  ASSERT_EQ(cvxPartLine2pt(&a, &b, &line), 0);
  svxExtrudeRec r = Rec(line, -10000, 10000, {0, 0, 1});
  r.pad = 1;
  std::strcpy(r.name, "extrude");
  const int count = cvxOpCount();
  int sheet = 0;
  ASSERT_EQ(cvxPartExtrude(&r, &sheet), 0) << HostLog();
  int n = 0, *made = nullptr;
  ASSERT_EQ(cvxEntNewList(count, VX_CLASS_SHAPE, &n, &made), 0);
  ASSERT_GE(n, 1);
  EXPECT_EQ(made[0], sheet) << "the first new shape";
  cvxMemFree(made);
  svxMassProp m{};
  ASSERT_EQ(cvxPartInqShapeMass(sheet, 0, &m), 0);
  EXPECT_NEAR(m.volume, 0, 1e-9);
  EXPECT_NEAR(m.area, 20000.0 * 20000.0, 1.0);
  int nf = 0, *faces = nullptr;
  ASSERT_EQ(cvxPartInqShapeFaces(sheet, &nf, &faces), 0);
  ASSERT_EQ(nf, 1);
  svxMatrix frame;
  ASSERT_EQ(cvxEntMatrix(faces[0], &frame), 0);
  cvxMemFree(faces);
  EXPECT_NEAR(std::fabs(frame.xx[0][2]), 1, 1e-9) << "normal along X";
  EXPECT_NEAR(frame.xx[0][3], 3, 1e-9) << "through x = 3";
  EXPECT_TRUE(cvxEntExists(line, -1));
}

}  // namespace
