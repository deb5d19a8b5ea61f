// The support body command KvSupportModel through the host: the picked side faces of an
// electrode moved out, and a rectangular or round support joined at the middle of the first
// face's top edge; the form's fields and picture; and what bad picks and items leave behind.
#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "ModelQueries.h"
#include "ostrel/geom.h"
#include "test_elecbox_support.h"

namespace {

const char kForm[] = "KvSupportModel";

class SupportTest : public ElecPluginTest {
 protected:
  // A 20 x 30 x 10 electrode body.
  int Electrode() { return Box({0, 0, 0}, {20, 30, 10}); }

  // Items a to f of the form as texts (item 5 the rectangle's width, 7 the round one's).
  void Start(int type, const std::vector<std::string>& items) {
    StartCommand(kForm);
    Var<int>("VgKvSuppModelType") = type;
    for (size_t i = 0; i < items.size(); ++i) FillItem(4 + static_cast<int>(i), items[i]);
  }
  // The ids a host query hands out as a host array.
  template <class Query>
  static std::vector<int> Ids(Query query) {
    int n = 0, *ids = nullptr;
    query(&n, &ids);
    std::vector<int> out(ids, ids + n);
    cvxMemFree(ids);
    return out;
  }
  // Every entity the part holds (of any class), to tell what a run left behind.
  static std::vector<int> Everything() {
    std::vector<int> all = Ids([](int* n, int** ids) { cvxEntNewList(0, -1, n, ids); });
    std::sort(all.begin(), all.end());
    return all;
  }
  static std::vector<int> ShapeFaces(int shape) {
    return Ids([&](int* n, int** ids) { cvxPartInqShapeFaces(shape, n, ids); });
  }
  static std::vector<int> FaceEdges(int face) {
    return Ids([&](int* n, int** ids) { cvxPartInqFaceEdges(face, n, ids); });
  }
  // What a run made beside shapes, faces and edges: curves, profiles.
  static std::vector<int> CurvesSince(int count) {
    std::vector<int> out;
    for (int id : Ids([&](int* n, int** ids) { cvxEntNewList(count, -1, n, ids); })) {
      const int cls = cvxEntClassNum(id);
      if (cls != VX_CLASS_SHAPE && cls != VX_CLASS_FACE && cls != VX_CLASS_EDGE) out.push_back(id);
    }
    return out;
  }
};

// a = 1, b = 4, c = 6: the side x = 20 moves out by a + b / 2 = 3, and a 4 x 6 support centred
// on its top edge stands out by b / 2 beyond it, so a + b beyond the face as it was.
TEST_F(SupportTest, RectangularSupportIsJoinedAtTheTopEdgeAndItsCurvesGo) {
  const int body = Electrode();
  Start(0, {"1", "4", "6", "", "0", "0"});
  const int side = PickInto(2, {20, 15, 5}, VX_CLASS_FACE);
  const int count = cvxOpCount();
  EXPECT_EQ(Apply(), 0);
  EXPECT_EQ(Shapes(), std::vector<int>{body}) << "one shape";
  EXPECT_NEAR(Volume(body), 23 * 30 * 10 + 2 * 6 * 10, 1e-6);
  const svxBndBox b = ShapeBox(body);
  EXPECT_NEAR(b.xMax, 25, 1e-6);
  EXPECT_NEAR(b.zMin, 0, 1e-6);
  EXPECT_NEAR(b.zMax, 10, 1e-6);
  EXPECT_TRUE(cvxEntExists(side, VX_CLASS_FACE)) << "the side keeps its id";
  EXPECT_EQ(PickAt({25, 15, 5}, VX_CLASS_SHAPE), body);
  EXPECT_TRUE(CurvesSince(count).empty()) << "the rectangle and its profile never stay";
}

TEST_F(SupportTest, EveryPickedFaceMovesOutButOnlyTheFirstCarriesTheSupport) {
  const int body = Electrode();
  Start(0, {"1", "4", "6", "", "0", "0"});
  PickInto(2, {20, 15, 5}, VX_CLASS_FACE);
  PickInto(2, {10, 30, 5}, VX_CLASS_FACE);
  EXPECT_EQ(Apply(), 0);
  EXPECT_NEAR(Volume(body), 23 * 33 * 10 + 2 * 6 * 10, 1e-6);
  const svxBndBox b = ShapeBox(body);
  EXPECT_NEAR(b.xMax, 25, 1e-6);
  EXPECT_NEAR(b.yMax, 33, 1e-6) << "no support on the second face";
}

// Of two top edges at one height, the first in the face's edge order takes the support. A slot
// down from the top splits the side's top edge into two at z = 10, around y = 5 and y = 25.
TEST_F(SupportTest, OfTwoTopEdgesAtOneHeightTheFirstWins) {
  const int body = Electrode();
  const int slot = Box({15, 10, 5}, {25, 20, 12});
  ASSERT_EQ(cvxPartBool(2, body, 1, &slot, 0), 0);
  Start(0, {"1", "2", "4", "", "0", "0"});
  const int side = PickInto(2, {20, 5, 5}, VX_CLASS_FACE);
  // The first top edge in the side's edge order (the offset moves the side out and keeps it).
  double firstY = -1;
  for (int e : FaceEdges(side)) {
    double t0, t1;
    svxPoint p;
    ASSERT_EQ(cvxCrvParam(e, &t0, &t1), 0);
    ASSERT_EQ(cvxCrvEval(e, (t0 + t1) / 2, &p, nullptr), 0);
    if (std::fabs(p.z - 10) < 1e-9) {
      firstY = p.y;
      break;
    }
  }
  EXPECT_EQ(Apply(), 0);
  // The support's far side lies at 20 + a + b = 23; its middle tells the edge it stands on.
  double supportY = -1;
  for (int f : ShapeFaces(body)) {
    svxBndBox fb;
    cvxEntBndBox(f, &fb);
    if (std::fabs(fb.xMin - 23) < 1e-6 && std::fabs(fb.xMax - 23) < 1e-6) supportY = (fb.yMin + fb.yMax) / 2;
  }
  ASSERT_TRUE(std::fabs(supportY - 5) < 1e-6 || std::fabs(supportY - 25) < 1e-6) << supportY;
  EXPECT_NEAR(firstY, supportY, 1e-6);
}

// The round type takes its diameter from item 7, which the form shows for it (item 5 is hidden
// then and holds something else here); the straight edges of its side get the fillet e.
TEST_F(SupportTest, RoundSupportTakesItsWidthFromItemSevenAndFilletsItsSide) {
  const int body = Electrode();
  Start(1, {"1", "10", "6", "4", "0.5", "0"});
  PickInto(2, {20, 15, 5}, VX_CLASS_FACE);
  const int count = cvxOpCount();
  EXPECT_EQ(Apply(), 0);
  EXPECT_EQ(Shapes(), std::vector<int>{body});
  const svxBndBox b = ShapeBox(body);
  EXPECT_NEAR(b.xMax, 25, 0.01) << "the offset a + b / 2 = 3, then the half circle of radius 2";
  // Each fillet fills the corner between the side (x = 0 here, the axis at the origin) and the
  // round support: the fillet circle about (r, oy) touches the side at (0, oy) and the support
  // at (px, py); the corner is that quadrilateral with the corner (0, -R), less the fillet's
  // sector and the support's circular segment.
  const double R = 2, r = 0.5, d = R + r;
  const double oy = -std::sqrt(d * d - r * r), px = r * R / d, py = oy * R / d;
  const double quad = 0.5 * std::fabs(px * R + px * oy - r * py + r * oy);
  const double sector = 0.5 * r * r * std::acos((r - px) / r);
  const double theta = std::acos(-py / R);
  const double segment = 0.5 * R * R * (theta - std::sin(theta));
  const double fillets = 2 * 10 * (quad - sector - segment);
  EXPECT_NEAR(Volume(body), 23 * 30 * 10 + M_PI * R * R / 2 * 10 + fillets, 1e-3);
  EXPECT_TRUE(CurvesSince(count).empty()) << "the circle and its profile never stay";
  EXPECT_NE(MessageLine(), "ext 실패");
}

TEST_F(SupportTest, RoundSupportWithADraftNarrowsDownwards) {
  const int body = Electrode();
  Start(1, {"1", "", "", "4", "0", "5"});
  PickInto(2, {20, 15, 5}, VX_CLASS_FACE);
  EXPECT_EQ(Apply(), 0);
  const double r2 = 2 - 10 * std::tan(5 * M_PI / 180);
  EXPECT_NEAR(Volume(body), 23 * 30 * 10 + M_PI * 10 / 3 * (4 + 2 * r2 + r2 * r2) / 2, 0.05);
}

struct BadCase {
  const char* name;
  int type;
  std::vector<std::string> items;
  double volume;  // of the electrode afterwards
};

class SupportBadItems : public SupportTest, public ::testing::WithParamInterface<BadCase> {};

// Texts that are no numbers count 0: a support of width or length 0 is no rectangle and leaves
// nothing behind (the offset a + b / 2 still happens).
TEST_P(SupportBadItems, NoSupportAndNothingLeftBehind) {
  const BadCase& c = GetParam();
  const int body = Electrode();
  Start(c.type, c.items);
  PickInto(2, {20, 15, 5}, VX_CLASS_FACE);
  const int count = cvxOpCount();
  EXPECT_EQ(Apply(), 0);
  EXPECT_NEAR(Volume(body), c.volume, 1e-6);
  EXPECT_TRUE(CurvesSince(count).empty());
}

INSTANTIATE_TEST_SUITE_P(
    Items, SupportBadItems,
    ::testing::Values(BadCase{"NoWidth", 0, {"2", "0", "6"}, 22 * 30 * 10},
                      BadCase{"LengthNoNumber", 0, {"1", "4", "six"}, 23 * 30 * 10},
                      BadCase{"WidthNoNumber", 0, {"1", "four", "6"}, 21 * 30 * 10},
                      BadCase{"RoundNoWidth", 1, {"1", "4", "6", "", "0.5"}, 21 * 30 * 10}),
    [](const auto& info) { return std::string(info.param.name); });

// Faces of a sheet: the offset needs a solid and the extrusion a solid target, so nothing
// changes; the round type says so on the message line.
TEST_F(SupportTest, FacesOfASheetChangeNothing) {
  int sheet = 0;
  const std::vector<std::vector<svxPoint>> open = {
      {{0, 0, 10}, {20, 0, 10}, {20, 30, 10}, {0, 30, 10}},
      {{20, 0, 0}, {20, 30, 0}, {20, 30, 10}, {20, 0, 10}},
      {{0, 0, 0}, {0, 30, 0}, {0, 30, 10}, {0, 0, 10}}};
  ASSERT_EQ(ostrel::MakePlanarSheet(open, &sheet), 0);
  for (int type : {0, 1}) {
    const std::vector<int> before = Everything();
    const double area = model_query::Area(sheet);
    Start(type, {"1", "4", "6", "4", "0.5", "0"});
    PickInto(2, {20, 15, 5}, VX_CLASS_FACE);
    EXPECT_EQ(Apply(), 0);
    EXPECT_EQ(Everything(), before) << "type " << type;
    EXPECT_NEAR(model_query::Area(sheet), area, 1e-9);
    if (type == 1) EXPECT_EQ(MessageLine(), "ext 실패");
    EndCommand();
  }
}

TEST_F(SupportTest, PreviewShowsTheTypesFieldsAndPicture) {
  StartCommand(kForm);
  for (int type : {0, 1}) {
    Var<int>("VgKvSuppModelType") = type;
    EXPECT_EQ(Preview(), 0);
    const bool rect = type == 0;
    EXPECT_EQ(ostrel::FormVisibility(kForm, 5), rect ? 1 : 0);
    EXPECT_EQ(ostrel::FormVisibility(kForm, 6), rect ? 1 : 0);
    EXPECT_EQ(ostrel::FormVisibility(kForm, 7), rect ? 0 : 1);
    EXPECT_EQ(ostrel::FormVisibility(kForm, 9), rect ? 0 : 1);
    const std::string image = ostrel::FormImage(kForm, 3);
    const std::string name = rect ? "Vemra\\image\\RectS.bmp" : "Vemra\\image\\CircleS.bmp";
    ASSERT_GE(image.size(), name.size());
    EXPECT_EQ(image.substr(image.size() - name.size()), name);
  }
  // Without its picture the field stays empty.
  std::filesystem::remove(installDir / "Vemra" / "image" / "RectS.bmp");
  Var<int>("VgKvSuppModelType") = 0;
  EXPECT_EQ(Preview(), 0);
  EXPECT_EQ(ostrel::FormImage(kForm, 3), "");
}

TEST_F(SupportTest, NoPickNoChange) {
  const int body = Electrode();
  Start(0, {"1", "4", "6"});
  EXPECT_EQ(Apply(), 0);
  EXPECT_NEAR(Volume(body), 6000, 1e-9);
}

}  // namespace
