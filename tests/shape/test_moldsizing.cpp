// Mold sizing on a picked product: the sizes worked out from the tables, the mold base part
// inserted once and driven by the written part variables, the bodies shown by type, and the
// inputs that must change nothing.
#include "test_shape_support.h"

namespace {

using CalcFn = bool (*)(const svxBndBox*, int);

const char kForm[] = "KvMoldSize";
const char kCoreForm[] = "MoldCavCoreSize";

class MoldSizingTest : public ShapePluginTest {
 protected:
  // One core/cavity size 300: t1 20, t2 10, t3 5, t4 20, t5 20, t6 10, t7 10.
  void SetUp() override {
    ShapePluginTest::SetUp();
    WriteDb("CORECAVSIZEDB.dat", "[CORECAVITY]\n300\t20\t10\t5\t20\t20\t10\t10\t0\n"
                                 "[PLATE]\n300\t20\t10\t5\t20\t20\t10\t10\t0\n");
  }
  // The product from x -123 to 118, y -50 to 50, z 0 to 30, picked into field 2.
  int PickProduct() {
    const int product = Box({-123, -50, 0}, {118, 50, 30});
    StartCommand(kForm);
    PickIdsInto(2, {product});
    Callback(2);
    return product;
  }
  static double VarValue(const char* name) {
    svxPartVar v{};
    EXPECT_EQ(cvxPartVarGet(name, &v), 0) << name;
    return v.value;
  }
  static int Named(const char* name) {
    int id = 0;
    return cvxEntByName(name, &id) ? id : 0;
  }
};

TEST_F(MoldSizingTest, SizesFromTheTablesAndTheBaseFollowsTheVariables) {
  PickProduct();
  Var<int32_t>("VgKvMoldSizeType") = 3;
  Callback(17);
  // X = max(R1(143), R1(138)) = 143, x1 = x2 = H10(143) = 145; y 50 + 20 = 70 stays 70.
  EXPECT_EQ(ostrel::FormItem(kCoreForm, 5), "145.000000");
  EXPECT_EQ(ostrel::FormItem(kCoreForm, 6), "145.000000");
  EXPECT_EQ(ostrel::FormItem(kCoreForm, 7), "70.000000");
  // Plates: 145 + 145 + 2 x 10 = 310 rounds to 300 in full, 150 each side.
  EXPECT_EQ(ostrel::FormItem(kForm, 11), "150.000000");
  EXPECT_EQ(ostrel::FormItem(kForm, 13), "150.000000");
  EXPECT_EQ(ostrel::FormItem(kForm, 4, cvxItemSelected(kForm, 4)), "300");

  const int plate = Named("A_PLATE");
  ASSERT_NE(plate, 0) << "the mold base is inserted";
  EXPECT_EQ(VarValue("box_x1"), 145);
  EXPECT_EQ(VarValue("PX1"), 150);
  // The plate and the core body stand where the written variables put them.
  const svxBndBox a = BoxOf(plate);
  EXPECT_NEAR(a.xMin, -150, 1e-6);
  EXPECT_NEAR(a.xMax, 150, 1e-6);
  EXPECT_NEAR(a.zMax, VarValue("AA_H"), 1e-6);
  const svxBndBox core = BoxOf(Named("COREBOX"));
  EXPECT_NEAR(core.xMin, -145, 1e-6);
  EXPECT_NEAR(core.yMax, 70, 1e-6);
  // Type 3 shows both bodies.
  EXPECT_FALSE(cvxEntIsBlanked(Named("COREBOX")));
  EXPECT_FALSE(cvxEntIsBlanked(Named("CAVITYBOX")));

  // A second run inserts nothing more; type 0 blanks both bodies; the plate keeps its id.
  const size_t shapes = Shapes().size();
  Var<int32_t>("VgKvMoldSizeType") = 0;
  Callback(17);
  EXPECT_EQ(Shapes().size(), shapes);
  EXPECT_EQ(Named("A_PLATE"), plate);
  EXPECT_TRUE(cvxEntIsBlanked(Named("COREBOX")));
  EXPECT_TRUE(cvxEntIsBlanked(Named("CAVITYBOX")));
  EXPECT_FALSE(cvxEntIsBlanked(Named("CAVITYHOLE")));

  // A plate width typed in and written with field 18 moves the plate in place.
  FillItem(11, "200");
  Callback(18);
  EXPECT_EQ(Named("A_PLATE"), plate);
  EXPECT_NEAR(BoxOf(plate).xMin, -200, 1e-6);
}

TEST_F(MoldSizingTest, TheTurnedBaseIsInsertedWithTheCheckOff) {
  PickProduct();
  Var<int32_t>("VgKvMoldSizRotCheck") = 0;
  Callback(17);
  const svxBndBox a = BoxOf(Named("A_PLATE"));
  // PX (150) now runs along y, PY (150) along x: the core body shows the turn.
  const svxBndBox core = BoxOf(Named("CAVITYHOLE"));
  EXPECT_NEAR(core.yMin, -145, 1e-6);
  EXPECT_NEAR(core.xMax, 70, 1e-6);
  EXPECT_NEAR(a.yMax, 150, 1e-6);
}

TEST_F(MoldSizingTest, AThinCoreBoxIsWrittenAsTheFloatNearestAHundredth) {
  PickProduct();
  Callback(17);
  cvxItemSet(kCoreForm, 9, 1, "0");
  Callback(18);
  EXPECT_EQ(VarValue("box_z1"), 0.009999999776482582);
}

TEST_F(MoldSizingTest, RoundingRulesOfThePlates) {
  // Plate 370 in full gives 175, 375 gives 200: t2 makes up the difference here.
  struct Case {
    double t2;
    const char* plate;
  } cases[] = {{40, "175.000000"}, {42.5, "200.000000"}};
  for (const Case& c : cases) {
    char row[128];
    std::snprintf(row, sizeof row, "[CORECAVITY]\n300\t20\t%g\t5\t20\t20\t10\t10\t0\n", c.t2);
    WriteDb("CORECAVSIZEDB.dat", row);
    svxBndBox b{-123, 118, -50, 50, 0, 30};
    StartCommand(kForm);
    ASSERT_TRUE(Fn<CalcFn>("CalcMoldSize")(&b, 1));
    EXPECT_EQ(ostrel::FormItem(kForm, 11), c.plate) << c.t2;
    EndCommand();
  }
}

TEST_F(MoldSizingTest, BadInputsChangeNothingAndSaySo) {
  // No product: nothing sized, nothing inserted.
  StartCommand(kForm);
  Callback(17);
  EXPECT_EQ(Named("A_PLATE"), 0);
  EXPECT_NE(MessageLine().find("No product picked"), std::string::npos) << MessageLine();
  EndCommand();

  // A chosen size without a row changes nothing.
  svxBndBox b{-123, 118, -50, 50, 0, 30};
  StartCommand(kForm);
  cvxItemAdd(kForm, 4, "250");
  EXPECT_FALSE(Fn<CalcFn>("CalcMoldSize")(&b, 2));
  EXPECT_EQ(ostrel::FormItem(kForm, 11), "");
  EndCommand();

  // A damaged mold base file inserts nothing and says so.
  WriteDb("MB.O7", "not a part");
  PickProduct();
  Callback(17);
  EXPECT_EQ(Named("A_PLATE"), 0);
  EXPECT_NE(MessageLine().find("cannot be inserted"), std::string::npos) << MessageLine();

  // A field that is no number writes no variable.
  FillItem(12, "wide");
  Callback(18);
  svxPartVar v{};
  EXPECT_NE(cvxPartVarGet("PX2", &v), 0);
  EXPECT_NE(MessageLine().find("no number"), std::string::npos) << MessageLine();
}

}  // namespace
