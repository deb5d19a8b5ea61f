// The command wrappers of the common library against the real host commands.
#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include "HostCmd.h"
#include "HostFixture.h"
#include "ostrel/commandctl.h"
#include "ModelQueries.h"

namespace {

using model_query::Rectangle;
using model_query::Shapes;
using model_query::Volume;

// Lists the entities of class cls made since start, which callers take from cvxOpCount() just
// before the command they test. This finds results whose ids a wrapper does not hand out. The
// host's array is copied and then freed here.
std::vector<int> NewSince(int start, int cls) {
  int n = 0;
  int* ids = nullptr;
  cvxEntNewList(start, cls, &n, &ids);
  std::vector<int> out(ids, ids + n);
  cvxMemFree(ids);
  return out;
}

// The host is asked for the mass of the whole shape that owns the face, so this is the face's own
// area only when the shape has no other face, as with the sheets measured here.
double FaceArea(int face) {
  int shape = 0;
  EXPECT_EQ(cvxPartInqFaceShape(face, &shape), 0);
  svxMassProp m{};
  EXPECT_EQ(cvxPartInqShapeMass(shape, 1.0, &m), 0);
  return m.area;
}

svxDimAt AttributesOf(int id) {
  svxDimAt at;
  // Zeroed first because EXPECT_EQ does not stop the test: after a failed query the caller
  // compares zeros, not indeterminate memory.
  std::memset(&at, 0, sizeof at);
  EXPECT_EQ(cvxDwgDimAtGet(id, &at), 0);
  return at;
}

class HostCmdWrappers : public HostFixture {};

TEST_F(HostCmdWrappers, PercentSignReachesTheFieldUnchanged) {
  // The text holds conversion specifiers, so a wrapper that used it as a printf format would
  // change it or read arguments that do not exist. It is checked both on the annotation and in the
  // host's log.
  const char text[] = "50% of %d %s";
  int id = 0;
  ASSERT_EQ(MakeBalloon({1, 2, 3}, text, 10.0, 1, &id), 0);
  ASSERT_NE(id, 0);
  EXPECT_EQ(cvxEntClassNum(id), VX_CLASS_BALLOON);
  EXPECT_EQ(ostrel::AnnotationText(id), text);
  EXPECT_TRUE(LogHas("1=txt:\"50% of %d %s\""));
  EXPECT_EQ(AttributesOf(id).textHeight, 10.0);
}

TEST_F(HostCmdWrappers, BalloonWithoutNewIdStillRuns) {
  int start = cvxOpCount();
  EXPECT_EQ(MakeBalloon({0, 0, 0}, "B", 10.0, 2, nullptr), 0);
  // With no id handed out, the balloon is found by what was made after start.
  EXPECT_EQ(NewSince(start, VX_CLASS_BALLOON).size(), 1u);
}

struct CopyCase {
  const char* what;
  bool wantCount;
  bool wantIds;
};

class CopyEntListCases : public HostFixture, public ::testing::WithParamInterface<CopyCase> {};

TEST_P(CopyEntListCases, CopiesInPlaceWhateverOutputsAreAsked) {
  int box = Box({0, 0, 0}, {10, 10, 10});
  // No real count is negative, so -7 shows whether the wrapper wrote to count.
  int count = -7;
  HostIdArray ids = nullptr;
  ASSERT_EQ(CopyEntList(1, &box, GetParam().wantCount ? &count : nullptr,
                        GetParam().wantIds ? &ids : nullptr),
            0);
  std::vector<int> shapes = Shapes();
  ASSERT_EQ(shapes.size(), 2u);
  // The copy lies exactly on the original, so position cannot tell them apart; it is whichever of
  // the two ids is not box.
  int copy = shapes[1] == box ? shapes[0] : shapes[1];
  EXPECT_NEAR(Volume(copy), 1000.0, 1e-6);
  if (GetParam().wantCount) EXPECT_EQ(count, 1);
  if (GetParam().wantIds) {
    ASSERT_NE(ids, nullptr);
    EXPECT_EQ(ids[0], copy);
  }
  cvxMemFree(ids);
}

const CopyCase kCopyCases[] = {
    {"both", true, true}, {"countOnly", true, false}, {"idsOnly", false, true}, {"neither", false, false}};
// The suffix becomes part of the test's name, so each what has to be unique and free of spaces and
// punctuation.
INSTANTIATE_TEST_SUITE_P(Outputs, CopyEntListCases, ::testing::ValuesIn(kCopyCases),
                         [](const auto& info) { return std::string(info.param.what); });

TEST_F(HostCmdWrappers, FailingCopyReturnsOneAndLeavesTheOutputsAlone) {
  int missing = 987654;
  int count = -7;
  // An address that is never used as one: if it is unchanged, the failing call did not even write
  // null. It must not be freed or dereferenced.
  HostIdArray ids = reinterpret_cast<HostIdArray>(0x1);
  EXPECT_EQ(CopyEntList(1, &missing, &count, &ids), 1);
  EXPECT_EQ(count, -7);
  EXPECT_EQ(ids, reinterpret_cast<HostIdArray>(0x1));
}

TEST_F(HostCmdWrappers, TrimPlaneHandsOutItsFace) {
  std::vector<int> lines = Rectangle(0, 0, 40, 10);
  int count = 0;
  HostIdArray faces = nullptr;
  ASSERT_EQ(MakeTrimPlane(4, lines.data(), &count, &faces), 0);
  // Stops the test on a wrong count, because faces[0] is read next.
  ASSERT_EQ(count, 1);
  EXPECT_EQ(cvxEntClassNum(faces[0]), VX_CLASS_FACE);
  EXPECT_NEAR(FaceArea(faces[0]), 400.0, 1e-6);
  cvxMemFree(faces);
}

TEST_F(HostCmdWrappers, TrimPlaneOnOpenCurvesReturnsOne) {
  std::vector<int> lines = Rectangle(0, 0, 40, 10);
  int count = -7;
  HostIdArray faces = nullptr;
  // Passing three of the four lines leaves the outline open on one side.
  EXPECT_EQ(MakeTrimPlane(3, lines.data(), &count, &faces), 1);
  EXPECT_EQ(count, -7);
  EXPECT_EQ(faces, nullptr);
}

// A trimmed plane feature that reports success but makes nothing.
int SucceedEmpty(int) { return 0; }

TEST_F(HostCmdWrappers, TrimPlaneThatMakesNoFaceReturnsOne) {
  std::vector<int> lines = Rectangle(0, 0, 40, 10);
  ostrel::SetHostCommandStandIn("FtCrTrimPln", SucceedEmpty);
  int count = -7;
  HostIdArray faces = nullptr;
  EXPECT_EQ(MakeTrimPlane(4, lines.data(), &count, &faces), 1);
  EXPECT_EQ(count, -7);
  EXPECT_EQ(faces, nullptr);
  ostrel::SetHostCommandStandIn("FtCrTrimPln", nullptr);
  EXPECT_EQ(MakeTrimPlane(4, lines.data(), &count, &faces), 0);
  cvxMemFree(faces);
}

TEST_F(HostCmdWrappers, RectTrimPlaneIsCentredAndSized) {
  int count = 0;
  HostIdArray faces = nullptr;
  // The 30 runs along the first direction and the 8 along the second, half to each side of the
  // centre: y is 20 ± 15, z is 5 ± 4 and x stays at 10.
  EXPECT_TRUE(MakeRectTrimPlane({10, 20, 5}, {0, 1, 0}, {0, 0, 1}, 30.0, 8.0, &count, &faces));
  ASSERT_EQ(count, 1);
  EXPECT_NEAR(FaceArea(faces[0]), 240.0, 1e-6);
  svxBndBox b{};
  ASSERT_EQ(cvxEntBndBox(faces[0], &b), 0);
  EXPECT_NEAR(b.xMin, 10, 1e-6);
  EXPECT_NEAR(b.yMin, 5, 1e-6);
  EXPECT_NEAR(b.yMax, 35, 1e-6);
  EXPECT_NEAR(b.zMin, 1, 1e-6);
  EXPECT_NEAR(b.zMax, 9, 1e-6);
  cvxMemFree(faces);
}

TEST_F(HostCmdWrappers, RectTrimPlaneThatMakesNothingHandsOutNothing) {
  int count = -7;
  HostIdArray faces = reinterpret_cast<HostIdArray>(0x1);
  // Here true does not mean that a face exists. Unlike MakeTrimPlane, which leaves its outputs
  // alone on failure, this sets them to 0 and null, so callers have to test count.
  EXPECT_TRUE(MakeRectTrimPlane({0, 0, 0}, {1, 0, 0}, {0, 1, 0}, 0.0, 8.0, &count, &faces));
  EXPECT_EQ(count, 0);
  EXPECT_EQ(faces, nullptr);
}

TEST_F(HostCmdWrappers, LabelKeepsTheHostStyleUnlessItsIdIsAsked) {
  Box({0, 0, 0}, {10, 10, 10});
  int top = PickAt({5, 5, 10}, VX_CLASS_FACE);
  int start = cvxOpCount();
  ASSERT_EQ(RunPMILabel({5, 5, 10}, {20, 5, 10}, top, "plain", 6.0, nullptr), 0);
  std::vector<int> plain = NewSince(start, VX_CLASS_PMI);
  ASSERT_EQ(plain.size(), 1u);
  svxDimAt host = AttributesOf(plain[0]);
  EXPECT_STRNE(host.font, "Ostrel Triplex Roman");
  EXPECT_NE(host.textHeight, 6.0);

  int styled = 0;
  // Apart from the text, the id pointer is the only argument that differs from the first call, so
  // it alone decides whether font and height are applied.
  ASSERT_EQ(RunPMILabel({5, 5, 10}, {20, 5, 10}, top, "styled", 6.0, &styled), 0);
  ASSERT_NE(styled, 0);
  svxDimAt at = AttributesOf(styled);
  EXPECT_STREQ(at.font, "Ostrel Triplex Roman");
  EXPECT_EQ(at.textHeight, 6.0);
  EXPECT_EQ(at.fontSet[0], 2);
  EXPECT_EQ(at.fontSet[1], 2);
  EXPECT_EQ(at.fontSet[2], 2);
  EXPECT_EQ(ostrel::AnnotationText(styled), "styled");
}

TEST_F(HostCmdWrappers, LeaderLabelGoesThroughTheLeaderFormAndIsAlwaysStyled) {
  Box({0, 0, 0}, {10, 10, 10});
  int top = PickAt({5, 5, 10}, VX_CLASS_FACE);
  int start = cvxOpCount();
  ASSERT_EQ(RunPMILabelLeader({5, 5, 10}, top, "E01"), 0);
  // The leader wrapper takes no id pointer, so its label is looked up among the new entities.
  std::vector<int> labels = NewSince(start, VX_CLASS_PMI);
  ASSERT_EQ(labels.size(), 1u);
  svxDimAt at = AttributesOf(labels[0]);
  EXPECT_STREQ(at.font, "Ostrel Simplex Roman");
  EXPECT_EQ(at.textHeight, 10.0);  // no label font size variable in this program
  EXPECT_EQ(at.leader, 13);        // field 1108 of the leader form
  EXPECT_TRUE(LogHas("[vxSendEvt,\"UiPMIDmAtLeader\",1284,1,2]"));
}

TEST_F(HostCmdWrappers, CoordLabelNeedsItsTextPoint) {
  Box({0, 0, 0}, {10, 10, 10});
  int top = PickAt({5, 5, 10}, VX_CLASS_FACE);
  svxPoint p1{2.5, 3, 10}, p2{30, 30, 10};
  int start = cvxOpCount();
  int id = -7;
  // A null text point gives 0, the same as success, so the return value does not show that a label
  // was made. The list below covers every class, to show that nothing else was made either.
  EXPECT_EQ(RunPMICoord(&p1, nullptr, "X<C_X>", 5.0, 0, top, &id), 0);
  EXPECT_EQ(id, -7);
  EXPECT_TRUE(NewSince(start, VX_CLASS_ANY).empty());

  EXPECT_EQ(RunPMICoord(&p1, &p2, "X<C_X>", 5.0, 2, top, &id), 0);
  ASSERT_GT(id, 0);
  // <C_X> stands for the x of the labelled point p1, written with the two decimals asked for: 2.5
  // becomes 2.50. Taking it from p2 would give 30.
  EXPECT_EQ(ostrel::AnnotationText(id), "X2.50");
  EXPECT_STREQ(AttributesOf(id).font, "Ostrel Triplex Roman");
  EXPECT_EQ(AttributesOf(id).textHeight, 5.0);
}

TEST_F(HostCmdWrappers, DimensionBetweenPickedEdgesTakesTheDecimalsSetting) {
  Box({0, 0, 0}, {12.5, 10, 10});
  svxData first, second;
  // Zeroed before the few members below are set, so the rest of the record holds no leftovers.
  cvxDataZero(&first);
  cvxDataZero(&second);
  first.isPick = 1;
  first.idEntity = PickAt({0, 5, 10}, VX_CLASS_EDGE);
  first.pnt = {0, 5, 10};
  second.isPick = 1;
  second.idEntity = PickAt({12.5, 5, 10}, VX_CLASS_EDGE);
  second.pnt = {12.5, 5, 10};
  int id = 0;
  EXPECT_EQ(RunPMIDimAll(first, second, {6, -5, 10}, 4.0, 1, &id), 0);
  ASSERT_NE(id, 0);
  EXPECT_EQ(AttributesOf(id).decimals, 1);
  EXPECT_EQ(AttributesOf(id).textHeight, 4.0);
  // The picked edges lie at x = 0 and x = 12.5, so one decimal shows the distance in full.
  EXPECT_EQ(ostrel::AnnotationText(id), "12.5");

  svxData none;
  cvxDataZero(&none);
  int untouched = -7;
  // A zeroed record is no pick: the wrapper returns 0 but makes no dimension for the caller to
  // use, which shows only in the id being left alone.
  EXPECT_EQ(RunPMIDimAll(none, second, {6, -5, 10}, 4.0, 1, &untouched), 0);
  EXPECT_EQ(untouched, -7);
}

TEST_F(HostCmdWrappers, BoolRemoveAndDefeatureWorkOnTheBody) {
  int base = Box({0, 0, 0}, {20, 20, 20});
  // The two tools meet at y = 10 and together cover the whole top above z = 15. They stand out by
  // 1 on the other sides, so no tool face coincides with an outer face of the base.
  int tools[2] = {Box({-1, -1, 15}, {21, 10, 21}), Box({-1, 10, 15}, {21, 21, 21})};
  ASSERT_EQ(BoolRemove(base, 2, tools, false), 0);
  EXPECT_NEAR(Volume(base), 20 * 20 * 15, 1e-6);
  // Two tools side by side can leave the cut floor in two pieces. Afterwards the body must have
  // the six faces of a plain box, with its volume unchanged.
  EXPECT_EQ(DefeatureShapes(base), 0);
  EXPECT_NEAR(Volume(base), 20 * 20 * 15, 1e-6);
  int faces = 0;
  int* ids = nullptr;
  cvxPartInqShapeFaces(base, &faces, &ids);
  cvxMemFree(ids);
  EXPECT_EQ(faces, 6);
}

TEST_F(HostCmdWrappers, IntersectionAndMirrorHandTheirEntitiesOut) {
  Box({0, 0, 0}, {20, 20, 20});
  int crossing = Box({10, 5, 10}, {30, 15, 30});
  int n = 0;
  HostIdArray ids = nullptr;
  // The top at z = 20 and the side at x = 10 cross in a line along y. Only a minimum is checked,
  // so the test does not depend on how many pieces the curve comes in.
  EXPECT_EQ(MakeIsectCrvs(PickAt({5, 5, 20}, VX_CLASS_FACE), PickAt({10, 10, 25}, VX_CLASS_FACE), &n, &ids), 0);
  EXPECT_GE(n, 1);
  cvxMemFree(ids);

  // This box only lends its face at x = 100 as the mirror plane.
  Box({100, -50, -50}, {110, 50, 50});
  ids = nullptr;
  EXPECT_EQ(RunMirrorGeom(crossing, PickAt({100, 0, 0}, VX_CLASS_FACE), &n, &ids), 0);
  ASSERT_EQ(n, 1);
  // Mirroring keeps the size, so the copy has the volume of crossing, which runs from 10 to 30, 5
  // to 15 and 10 to 30.
  EXPECT_NEAR(Volume(ids[0]), 20 * 10 * 20, 1e-6);
  cvxMemFree(ids);
}

TEST_F(HostCmdWrappers, SheetWrappersExtendAndUntrim) {
  int count = 0;
  HostIdArray faces = nullptr;
  ASSERT_TRUE(MakeRectTrimPlane({0, 0, 0}, {1, 0, 0}, {0, 1, 0}, 10.0, 10.0, &count, &faces));
  ASSERT_EQ(count, 1);
  // The id is copied out before the array is freed; the same id is used again after the sheet is
  // extended and untrimmed.
  int face = faces[0];
  cvxMemFree(faces);
  int edge = PickAt({5, 0, 0}, VX_CLASS_EDGE);
  EXPECT_EQ(RunShellExt(1, &edge, 2.0), 0);
  // Moving the edge at x = 5 out by 2 makes the 10 by 10 sheet 12 by 10.
  EXPECT_NEAR(FaceArea(face), 120.0, 1e-6);
  int outer = PickAt({-5, 0, 0}, VX_CLASS_EDGE);
  EXPECT_EQ(RunSfUntrim(face, 1, &outer), 0);
  // A plane has no bound of its own: the untrimmed side reaches 1000 out.
  EXPECT_NEAR(FaceArea(face), 120.0 + 1000 * 10, 1e-6);
}

TEST_F(HostCmdWrappers, CaptureOfABoxIsWrittenAtTheAskedSize) {
  int box = Box({0, 0, 0}, {10, 10, 10});
  // The fixture's driveC folder takes the place of C:, so the target folder must exist there
  // before the capture is written.
  std::filesystem::create_directories(driveC / "temp");
  EXPECT_EQ(RunTransToggle(1, &box), 0);
  EXPECT_EQ(CaptureView("C:\\temp\\isoView.bmp", 320.0, 200.0), 0);
  // The second call on the same box undoes the first, since the command toggles.
  EXPECT_EQ(RunTransToggle(1, &box), 0);
  std::filesystem::path bmp = driveC / "temp" / "isoView.bmp";
  ASSERT_TRUE(std::filesystem::exists(bmp));
  // Three bytes for each of the 320 by 200 pixels make 192000; a lower bound leaves room for the
  // file's headers and row padding.
  EXPECT_GE(std::filesystem::file_size(bmp), 320u * 200u * 3u);
}

}  // namespace
