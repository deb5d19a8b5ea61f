// Blocks driven by the part variables, and inserting the root of a part file with its names,
// layers and variables.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "HostFixture.h"
#include "ostrel.h"

namespace {

class DrivenBlockTest : public HostFixture {
 protected:
  // The name is cut to leave room for the terminator that the zeroed struct provides. The
  // assertion also means that setting a variable must succeed even when a block cannot follow it.
  static void SetVar(const char* name, double value, const char* expr = nullptr) {
    svxPartVar v{};
    std::strncpy(v.name, name, sizeof v.name - 1);
    v.value = value;
    std::snprintf(v.expr, sizeof v.expr, "%s", expr ? expr : "");
    ASSERT_EQ(cvxPartVarSet(1, &v, 1), 0);
  }
  static svxBndBox BoxOf(int id) {
    svxBndBox b;
    cvxBndBoxInit2(&b);
    EXPECT_EQ(cvxPartInqShapeBox(id, 0, &b), 0);
    return b;
  }
  // The bounds run low then high for x, y and z. With W = 100 and H = 20 they give x from -50 to
  // 50, y from -30 to 30 and z from 0 to 20; the two y formulas are written differently to
  // exercise the sign, the brackets and both operators.
  int Plate() {
    SetVar("W", 100);
    SetVar("H", 20);
    int id = 0;
    std::string err;
    EXPECT_EQ(ostrel::MakeDrivenBlock("PLATE", "-W/2;W/2;-(W-40)*0.5;(W-40)/2;0;H", &id, &err), 0) << err;
    return id;
  }
  static std::vector<int> Faces(int shape) {
    int n = 0;
    int* ids = nullptr;
    // The call allocates the id array and the caller must release it with cvxMemFree, so the ids
    // are copied out first.
    cvxPartInqShapeFaces(shape, &n, &ids);
    std::vector<int> out(ids, ids + n);
    cvxMemFree(ids);
    return out;
  }
};

TEST_F(DrivenBlockTest, SettingVariablesRebuildsTheBlockInPlace) {
  const int plate = Plate();
  svxBndBox b = BoxOf(plate);
  EXPECT_NEAR(b.yMin, -30, 1e-9);
  const std::vector<int> faces = Faces(plate);
  // No call rebuilds the block; setting the variable does it. W = 200 gives xMax = 100 and yMax =
  // (200 - 40) / 2 = 80.
  SetVar("W", 200);
  b = BoxOf(plate);
  EXPECT_NEAR(b.xMax, 100, 1e-9);
  EXPECT_NEAR(b.yMax, 80, 1e-9);
  EXPECT_EQ(Faces(plate), faces) << "faces keep their ids";
  char name[32] = {};
  cvxEntName(plate, name);
  EXPECT_STREQ(name, "PLATE");
}

TEST_F(DrivenBlockTest, ABoundThatCannotBeWorkedOutKeepsTheOldBlock) {
  const int plate = Plate();
  // Both y bounds become 0, so no block can be made. The variable is still set, but xMax stays at
  // 50 where W / 2 would now be 20, and the user is told on the message line.
  SetVar("W", 40);  // no width left in y
  EXPECT_NEAR(BoxOf(plate).xMax, 50, 1e-9);
  EXPECT_NE(MessageLine().find("kept as it was"), std::string::npos) << MessageLine();
  // The id starts at 0 and is checked after the three failures, so a refused block must not hand
  // out an id.
  int id = 0;
  std::string err;
  EXPECT_NE(ostrel::MakeDrivenBlock("BAD", "0;1;0;(1;0;1", &id, &err), 0);
  EXPECT_NE(err.find("missing \")\""), std::string::npos) << err;
  EXPECT_NE(ostrel::MakeDrivenBlock("BAD", "0;Q;0;1;0;1", &id, &err), 0);
  EXPECT_NE(err.find("unknown variable \"Q\""), std::string::npos) << err;
  EXPECT_NE(ostrel::MakeDrivenBlock("BAD", "0;1/0;0;1;0;1", &id, &err), 0);
  EXPECT_EQ(id, 0);
}

TEST_F(DrivenBlockTest, InsertingARootBringsNamesLayersAndVariables) {
  const int plate = Plate();
  ASSERT_EQ(cvxLayerAdd("Plates"), 0);
  ASSERT_EQ(cvxLayerAssign("Plates", 1, &plate), 0);
  const std::string file = (tmp / "base.o7").string();
  ASSERT_EQ(ostrel::SaveByExtension(file, true), 0);
  ostrel::NewPart("Other");
  SetVar("W", 300);  // the part's own value gives way to the inserted one

  // The frame is left zeroed here, and the block is still expected at its own coordinates: zMax
  // below equals H.
  svxPartInsRec rec{};
  std::snprintf(rec.dir, sizeof rec.dir, "%s", tmp.string().c_str());
  std::snprintf(rec.file, sizeof rec.file, "base.o7");
  std::snprintf(rec.part, sizeof rec.part, "Nope");
  int n = 0;
  int* ids = nullptr;
  EXPECT_NE(cvxPartIns(&rec, &n, &ids), 0) << "no such root";
  EXPECT_EQ(n, 0);
  std::snprintf(rec.file, sizeof rec.file, "missing.o7");
  EXPECT_NE(cvxPartIns(&rec, &n, &ids), 0);

  std::snprintf(rec.file, sizeof rec.file, "base.o7");
  // The root goes by its part name, which differs from the name of the file that holds it.
  std::snprintf(rec.part, sizeof rec.part, "Part1");
  ASSERT_EQ(cvxPartIns(&rec, &n, &ids), 0);
  ASSERT_EQ(n, 1);
  const int copy = ids[0];
  cvxMemFree(ids);
  char layer[32] = {};
  cvxEntLayer(copy, layer);
  EXPECT_STREQ(layer, "Plates");
  svxPartVar w{};
  ASSERT_EQ(cvxPartVarGet("W", &w), 0);
  EXPECT_EQ(w.value, 100);
  // The copy must bring its bound formulas and not just its shape, or zMax would stay at the 20 it
  // was saved with.
  SetVar("H", 35);
  EXPECT_NEAR(BoxOf(copy).zMax, 35, 1e-9) << "the inserted block follows the variables";
}

// The jig parts of the product, inserted as the jig command does: by their own name, at the
// frame of the face they stand on.
class JigInsertTest : public HostFixture {
 protected:
  svxPartInsRec Record(const char* file, const char* part, const svxPoint& at) const {
    svxPartInsRec rec{};
    std::snprintf(rec.dir, sizeof rec.dir, "%s", (installDir / "Vemra" / "db" / "Elec").string().c_str());
    std::snprintf(rec.file, sizeof rec.file, "%s", file);
    std::snprintf(rec.part, sizeof rec.part, "%s", part);
    // The matrix is made an identity first, then the fourth column takes the position, so the part
    // is moved without being turned.
    cvxMatInit(&rec.frame);
    rec.frame.xx[0][3] = at.x;
    rec.frame.xx[1][3] = at.y;
    rec.frame.xx[2][3] = at.z;
    rec.option[0] = rec.option[1] = rec.option[2] = 1;
    return rec;
  }
  // Start must be a cvxOpCount taken before the step under test; what was made after it is
  // returned, whatever its class.
  static std::vector<int> Since(int start) {
    int n = 0, *ids = nullptr;
    cvxEntNewList(start, VX_CLASS_ANY, &n, &ids);
    std::vector<int> out(ids, ids + n);
    cvxMemFree(ids);
    return out;
  }
};

TEST_F(JigInsertTest, AJigComesInAtTheFrameOnItsOwnLayer) {
  // The layer the jig was made on, read from its file.
  std::string err;
  // The expected layer is read from the jig's file, so the test does not depend on what that layer
  // is called.
  ASSERT_EQ(ostrel::OpenPartBeside((installDir / "Vemra/db/Elec/JIG11.O7").string(), &err), 0) << err;
  int n = 0, *ids = nullptr;
  ASSERT_EQ(cvxPartInqShapes(0, 0, &n, &ids), 0);
  ASSERT_EQ(n, 1);
  char fileLayer[32] = {};
  cvxEntLayer(ids[0], fileLayer);
  cvxMemFree(ids);

  ostrel::NewPart("Mold");
  ASSERT_EQ(cvxLayerAdd("Work"), 0);
  // Another layer is made active so that a jig put on the current layer, and not on its own, is
  // noticed.
  ASSERT_EQ(cvxLayerActivate("Work"), 0);
  const int start = cvxOpCount();
  svxPartInsRec rec = Record("JIG11.O7", "JIG11", {100, 50, 30});
  ASSERT_EQ(cvxPartIns(&rec, &n, &ids), 0);
  ASSERT_EQ(n, 1);
  const int jig = ids[0];
  cvxMemFree(ids);
  int shapes = 0, *shapeIds = nullptr;
  cvxEntNewList(start, VX_CLASS_SHAPE, &shapes, &shapeIds);
  EXPECT_EQ(std::vector<int>(shapeIds, shapeIds + shapes), std::vector<int>{jig}) << "one shape, its faces with it";
  cvxMemFree(shapeIds);
  svxBndBox b;
  ASSERT_EQ(cvxPartInqShapeBox(jig, 0, &b), 0);
  // Less the frame's 100, 50, 30, the expected box is x from -20 to 20, y from -20 and z from 0 to
  // 30, so the jig stands on its frame.
  EXPECT_NEAR(b.xMin, 80, 1e-6);
  EXPECT_NEAR(b.xMax, 120, 1e-6);
  EXPECT_NEAR(b.yMin, 30, 1e-6);
  EXPECT_NEAR(b.zMin, 30, 1e-6);
  EXPECT_NEAR(b.zMax, 60, 1e-6);
  char layer[32] = {};
  cvxEntLayer(jig, layer);
  EXPECT_STREQ(layer, fileLayer);
  int faces = 0, *faceIds = nullptr;
  ASSERT_EQ(cvxPartInqShapeFaces(jig, &faces, &faceIds), 0);
  for (int i = 0; i < faces; ++i) {
    cvxEntLayer(faceIds[i], layer);
    EXPECT_STREQ(layer, fileLayer) << "face " << faceIds[i];
  }
  cvxMemFree(faceIds);
}

TEST_F(JigInsertTest, AWrongPartNameOrFileInsertsNothingAndSaysWhy) {
  const struct {
    const char* file;
    const char* part;
    const char* why;
  } cases[] = {
      {"JIG11.O7", "JIG21", "no root \"JIG21\""},  // the file holds JIG11
      {"JIG11.O7", "jig11", "no root \"jig11\""},
      {"JIG99.O7", "JIG99", "JIG99.O7"},
      {"", "JIG11", "no file or root named"},
      {"JIG11.O7", "", "no file or root named"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(c.file) + " / " + c.part);
    // Each case starts from a new part and a new mark, so nothing an earlier case left can hide or
    // cause a failure.
    ostrel::NewPart("Mold");
    const int start = cvxOpCount();
    svxPartInsRec rec = Record(c.file, c.part, {0, 0, 0});
    // The count starts at -1 to show that a failed insert sets it to 0 itself, which keeps a
    // caller's loop over the ids from running.
    int n = -1, *ids = nullptr;
    EXPECT_NE(cvxPartIns(&rec, &n, &ids), 0);
    EXPECT_EQ(n, 0);
    EXPECT_EQ(ids, nullptr);
    EXPECT_TRUE(Since(start).empty());
    EXPECT_EQ(MessageLine().rfind("Insert failed: ", 0), 0u) << MessageLine();
    EXPECT_NE(MessageLine().find(c.why), std::string::npos) << MessageLine();
  }
}

TEST_F(JigInsertTest, InsideAnEchoTheJigIsAPreviewOnly) {
  ostrel::NewPart("Mold");
  const int start = cvxOpCount();
  svxPartInsRec rec = Record("JIG32R.O7", "JIG32R", {0, 0, 10});
  ostrel::BeginPreview();
  int n = 0, *ids = nullptr;
  // Inside a preview the insert still succeeds and returns an id array to be freed, but the entity
  // lasts no longer than EndPreview.
  ASSERT_EQ(cvxPartIns(&rec, &n, &ids), 0);
  EXPECT_EQ(n, 1);
  cvxMemFree(ids);
  EXPECT_TRUE(LogHas("part JIG32R: 1 entities (preview)"));
  ostrel::EndPreview();
  EXPECT_TRUE(Since(start).empty());
  int shapes = 0;
  ASSERT_EQ(cvxPartInqShapes(0, 0, &shapes, &ids), 0);
  cvxMemFree(ids);
  EXPECT_EQ(shapes, 0);
  // The same record is inserted again through the public echo calls. The mark from the start still
  // serves, because the first preview left nothing behind.
  cvxEchoStart();
  ASSERT_EQ(cvxPartIns(&rec, &n, &ids), 0);
  cvxMemFree(ids);
  cvxEchoEnd();
  EXPECT_TRUE(Since(start).empty()) << "an echo bracket drops it as well";
}

}  // namespace
