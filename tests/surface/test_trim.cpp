// Smart trim on a sheet crossing a block: the kept piece holds the pick and has the area of
// its region, the section curves are gone afterwards, only visible curves near the face cut,
// a face picked twice gives two trimmed copies, and wrong picks change nothing.
#include <algorithm>

#include "surface_support.h"

namespace {

class SmartTrimTest : public SurfaceTest {
 protected:
  // A 20 mm block and a sheet at z 10 through it: x -10..30, y 5..15. The block's walls at x 0
  // and x 20 cut the sheet into three strips of 10 x 10, 20 x 10 and 10 x 10.
  void SetUp() override {
    SurfaceTest::SetUp();
    Scene();
  }
  void Scene() {
    block = Box({0, 0, 0}, {20, 20, 20});
    sheet = Sheet({{{-10, 5, 10}, {30, 5, 10}, {30, 15, 10}, {-10, 15, 10}}});
    face = Faces(sheet).at(0);
  }

  void PickFace(int id, const svxPoint& at) {
    std::string err;
    EXPECT_EQ(ostrel::AddFieldPick(3, id, &at, 0.0, &err), 0) << err;
  }

  int Trim(const std::vector<std::pair<int, svxPoint>>& picks) {
    StartCommand("KvSmartSfTrim");
    for (const auto& [id, at] : picks) PickFace(id, at);
    const int rc = Apply();
    EndCommand();
    return rc;
  }

  // The faces of every sheet but the block, each with its area.
  std::vector<std::pair<int, double>> SheetFaces() {
    std::vector<std::pair<int, double>> out;
    for (int s : Shapes())
      if (s != block)
        for (int f : Faces(s)) out.push_back({f, Area(f)});
    return out;
  }

  int Line(const svxPoint& a, const svxPoint& b) {
    int id = 0;
    EXPECT_EQ(cvxPartLine2pt(&a, &b, &id), 0);
    return id;
  }

  int block = 0, sheet = 0, face = 0;
};

TEST_F(SmartTrimTest, KeepsTheRegionAtThePickAndLeavesNoSectionCurve) {
  const size_t curves = Curves().size();
  ASSERT_EQ(Trim({{face, {-5, 10, 10}}}), 0);
  const auto faces = SheetFaces();
  ASSERT_EQ(faces.size(), 1u);
  EXPECT_NEAR(faces[0].second, 100.0, 1e-6);
  const svxBndBox b = FaceBox(faces[0].first);
  EXPECT_BOX_WITHIN(b, 1e-6, -10, 0, 5, 15, 10, 10);
  EXPECT_EQ(Curves().size(), curves) << "the intersection curves are erased again";
  EXPECT_TRUE(OpNamed(NewestOp(), "SmartTrim1"));
  ASSERT_EQ(cvxUndoRedo(1), 0);
  EXPECT_NEAR(Area(face), 400.0, 1e-6) << "one undo takes the whole trim back";
}

// A line across the left strip at x -5: it cuts only while it is visible and lies near enough.
TEST_F(SmartTrimTest, OnlyVisibleCurvesNearTheFaceCut) {
  struct Case {
    const char* name;
    double lift;     // height of the line above the sheet
    int check;       // VgSmartSfTrimCheck
    int hide;        // 0 shown, 1 blanked, 2 on a hidden layer
    double area;     // of the piece at the pick (-7, 10)
  };
  const Case cases[] = {
      {"on the sheet", 0.0, 1, 0, 50.0},
      {"just above, looser projection", 0.5, 1, 0, 50.0},
      {"just above, first try exact", 0.5, 0, 0, 100.0},  // the exact try already succeeds
      {"blanked", 0.0, 1, 1, 100.0},
      {"on a hidden layer", 0.0, 1, 2, 100.0},
      {"farther than the margin", 3.0, 1, 0, 100.0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ostrel::ResetModel();
    Scene();
    const int line = Line({-5, 0, 10 + c.lift}, {-5, 20, 10 + c.lift});
    if (c.hide == 1) {
      ASSERT_EQ(cvxEntBlank(0, 1, &line), 0);
    }
    if (c.hide == 2) {
      ASSERT_EQ(cvxLayerAdd("Hidden"), 0);
      ASSERT_EQ(cvxLayerAssign("Hidden", 1, &line), 0);
      ASSERT_EQ(cvxLayerStateSet("Hidden", 0, 0), 0);
    }
    Var<int32_t>("VgSmartSfTrimCheck") = c.check;
    ASSERT_EQ(Trim({{face, {-7, 10, 10}}}), 0);
    const auto faces = SheetFaces();
    ASSERT_EQ(faces.size(), 1u);
    EXPECT_NEAR(faces[0].second, c.area, 1e-6);
    EXPECT_TRUE(Exists(line)) << "the user's curve stays";
  }
}

// The section curves come from the other visible shapes only: never the sheet's own shape, a
// blanked one or one on a hidden layer.
TEST_F(SmartTrimTest, SectionsAreTakenWithTheOtherVisibleShapesOnly) {
  const int blanked = Box({-8, 0, 0}, {-6, 20, 20});
  const int hidden = Box({24, 0, 0}, {26, 20, 20});
  ASSERT_EQ(cvxEntBlank(0, 1, &blanked), 0);
  ASSERT_EQ(cvxLayerAdd("Hidden"), 0);
  ASSERT_EQ(cvxLayerAssign("Hidden", 1, &hidden), 0);
  ASSERT_EQ(cvxLayerStateSet("Hidden", 0, 0), 0);
  ostrel::ClearLog();
  ASSERT_EQ(Trim({{face, {-5, 10, 10}}}), 0);
  std::string section;
  for (const std::string& line : Log())
    if (line.find("CdCvSSi") != std::string::npos && line.find(" 2=") != std::string::npos) section = line;
  EXPECT_NE(section.find(" 2=ent:" + std::to_string(block)), std::string::npos) << section;
  for (int other : {sheet, blanked, hidden})
    EXPECT_EQ(section.find(" 2=ent:" + std::to_string(other) + " "), std::string::npos) << section;
  EXPECT_NEAR(Area(Faces(sheet).at(0)), 100.0, 1e-6) << "the blanked block does not cut";
}

// A face of a sheet of two: the kept piece stays joined to its neighbour in the same sheet.
TEST_F(SmartTrimTest, AFaceOfALargerSheetStaysInItsSheet) {
  ostrel::ResetModel();
  block = Box({0, 0, 0}, {20, 20, 20});
  sheet = Sheet({{{-10, 5, 10}, {10, 5, 10}, {10, 15, 10}, {-10, 15, 10}},
                 {{10, 5, 10}, {30, 5, 10}, {30, 15, 10}, {10, 15, 10}}});
  ASSERT_EQ(Faces(sheet).size(), 2u);
  const int left = PickAt({-5, 10, 10}, VX_CLASS_FACE);
  ASSERT_EQ(Trim({{left, {5, 10, 10}}}), 0);
  ASSERT_TRUE(Exists(sheet));
  const std::vector<int> faces = Faces(sheet);
  ASSERT_EQ(faces.size(), 2u);
  std::vector<double> areas = {Area(faces[0]), Area(faces[1])};
  std::sort(areas.begin(), areas.end());
  EXPECT_NEAR(areas[0], 100.0, 1e-6) << "the left face from the block's wall to the joint";
  EXPECT_NEAR(areas[1], 200.0, 1e-6);
  int shared = 0;
  for (int e : FaceEdges(faces[0])) {
    int n = 0;
    int* ids = nullptr;
    cvxPartInqEdgeFaces(e, &n, &ids);
    cvxMemFree(ids);
    shared += n == 2;
  }
  EXPECT_EQ(shared, 1) << "the joint is still one edge of both faces";
}

// A free-form sheet, bulged in y, through the block: trimmed at the block's wall all the same.
TEST_F(SmartTrimTest, AFreeFormSheetIsTrimmedAtTheSections) {
  ostrel::ResetModel();
  block = Box({0, 0, 0}, {20, 20, 20});
  std::vector<std::vector<svxPoint>> rows;
  for (double x : {-10.0, 0.0, 10.0, 20.0, 30.0}) {
    std::vector<svxPoint> row;
    for (double y : {5.0, 10.0, 15.0}) row.push_back({x, y, y == 10.0 ? 12.0 : 10.0});
    rows.push_back(row);
  }
  ASSERT_EQ(0, ostrel::MakeSplineSheet(rows, &sheet));
  face = Faces(sheet).at(0);
  ASSERT_EQ(Trim({{face, {-5, 10, 11}}}), 0);
  const svxBndBox b = FaceBox(Faces(sheet).at(0));
  EXPECT_NEAR(b.xMin, -10, 0.05);
  EXPECT_NEAR(b.xMax, 0, 0.05);
}

TEST_F(SmartTrimTest, AFacePickedTwiceGivesTwoTrimmedCopies) {
  ASSERT_EQ(Trim({{face, {-5, 10, 10}}, {face, {25, 10, 10}}}), 0);
  EXPECT_FALSE(Exists(face)) << "only the trimmed copies stand for the face";
  const auto faces = SheetFaces();
  ASSERT_EQ(faces.size(), 2u);
  EXPECT_NEAR(faces[0].second, 100.0, 1e-6);
  EXPECT_NEAR(faces[1].second, 100.0, 1e-6);
  EXPECT_NEAR(FaceBox(faces[0].first).xMax, 0.0, 1e-6);
  EXPECT_NEAR(FaceBox(faces[1].first).xMin, 20.0, 1e-6);
}

TEST_F(SmartTrimTest, AFailedCopyGoesAndTheFaceStays) {
  // The second pick lies beside the sheet: no region of it holds that point.
  ASSERT_EQ(Trim({{face, {25, 10, 10}}, {face, {25, 40, 10}}}), 0);
  EXPECT_TRUE(Exists(face));
  EXPECT_NEAR(Area(face), 400.0, 1e-6);
  const auto faces = SheetFaces();
  ASSERT_EQ(faces.size(), 2u) << "the face and the one trimmed copy";
  EXPECT_NEAR(faces[1].second, 100.0, 1e-6);
}

TEST_F(SmartTrimTest, WrongPicksChangeNothing) {
  const int edge = PickAt({-10, 10, 10}, VX_CLASS_EDGE);
  const int solidFace = PickAt({10, 10, 20}, VX_CLASS_FACE);
  struct Case {
    const char* name;
    int id;
    svxPoint at;
  };
  for (const Case& c : {Case{"an edge", edge, {-10, 10, 10}}, Case{"a face of a solid", solidFace, {10, 10, 20}}}) {
    SCOPED_TRACE(c.name);
    const int op = NewestOp();
    const int count = cvxOpCount();
    EXPECT_EQ(Trim({{c.id, c.at}}), 1);
    EXPECT_TRUE(NewSince(count, VX_CLASS_ANY).empty());
    EXPECT_EQ(NewestOp(), op);
    EXPECT_NEAR(Area(face), 400.0, 1e-6);
  }
  EXPECT_EQ(Trim({}), 1) << "nothing picked";
}

TEST_F(SmartTrimTest, OneShapeAndNoCurveGiveOneWithoutABundle) {
  ostrel::ResetModel();
  sheet = Sheet({{{-10, 5, 10}, {30, 5, 10}, {30, 15, 10}, {-10, 15, 10}}});
  face = Faces(sheet).at(0);
  const int steps = cvxUndoStepCount();
  EXPECT_EQ(Trim({{face, {0, 10, 10}}}), 1);
  EXPECT_EQ(cvxUndoStepCount(), steps);
  EXPECT_NEAR(Area(face), 400.0, 1e-6);
}

TEST_F(SmartTrimTest, TheOptionChoosesThePickField) {
  Var<int32_t>("VgSmartSfTrimType") = 1;
  StartCommand("KvSmartSfTrim");
  EXPECT_TRUE(LogHas("focus: KvSmartSfTrim 1"));
  const svxPoint at{-5, 10, 10};
  std::string err;
  ASSERT_EQ(ostrel::AddFieldPick(1, face, &at, 0.0, &err), 0) << err;
  EXPECT_EQ(Apply(), 0);
  EndCommand();
  EXPECT_NEAR(SheetFaces().at(0).second, 100.0, 1e-6);
}

}  // namespace
