// Blocks driven by the part variables, and inserting the root of a part file with its names,
// layers and variables.
#include <gtest/gtest.h>

#include <cstring>

#include "HostFixture.h"
#include "ostrel.h"

namespace {

class DrivenBlockTest : public HostFixture {
 protected:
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
  SetVar("W", 40);  // no width left in y
  EXPECT_NEAR(BoxOf(plate).xMax, 50, 1e-9);
  EXPECT_NE(MessageLine().find("kept as it was"), std::string::npos) << MessageLine();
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
  SetVar("H", 35);
  EXPECT_NEAR(BoxOf(copy).zMax, 35, 1e-9) << "the inserted block follows the variables";
}

}  // namespace
