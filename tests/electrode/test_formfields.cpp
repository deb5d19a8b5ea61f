// The electrode forms' fields that hold a form variable, through the host: what the user puts
// into the field is the variable's value, and the plug-in's write to the variable is what the
// field shows.
#include <cstdio>
#include <string>

#include "test_elecbox_support.h"

namespace {

using K = ostrel::FieldKind;

// One row drives a full round trip: filled goes into the field and held must then be in the
// variable, after which written goes into the variable and shown must be in the field. In each row
// written differs from held, so a field that ignores the second step fails.
struct BoundCase {
  const char* name;
  const char* form;
  int field;
  // Besides picking the way to fill and read the field, this fixes the variable's C++ type: double
  // for Number, int32_t for List and Check.
  K kind;
  bool dataField;  // a number typed into the form's data field rather than its text
  const char* variable;
  const char* filled;  // list position, check state or text
  // For a list this is one less than filled, because positions count from one and the variable
  // from zero: BoxMaterial picks "2" and holds 1, then 0 is written and position "1" is shown.
  double held;         // the variable then
  double written;      // the plug-in's value
  const char* shown;   // the field then: selected position, state or text
};

// The fixture base already is a test class, so the parameter comes in through WithParamInterface;
// TestWithParam would add a second testing::Test base.
class ElecFormFieldTest : public ElecPluginTest, public ::testing::WithParamInterface<BoundCase> {
 protected:
  double Variable(const BoundCase& c) {
    // Both branches widen to double, which lets one comparison against held serve every kind.
    return c.kind == K::Number ? Var<double>(c.variable) : Var<int32_t>(c.variable);
  }
  void SetVariable(const BoundCase& c, double v) {
    // Must split the types exactly as Variable does. The cast drops any fraction, so list and
    // check rows need whole numbers in written.
    if (c.kind == K::Number)
      Var<double>(c.variable) = v;
    else
      Var<int32_t>(c.variable) = static_cast<int32_t>(v);
  }
  // Brings each kind of field to text so that the test has a single comparison; dataField only
  // matters once List and Check are ruled out.
  std::string Shown(const BoundCase& c) {
    if (c.kind == K::List) return std::to_string(cvxItemSelected(c.form, c.field));
    if (c.kind == K::Check) return std::to_string(cvxItemStateGet(c.form, c.field, 1));
    if (c.dataField) {
      double v = 0;
      // ASSERT_EQ cannot be used in a function that returns a value. After a failed read v stays 0
      // and would still match a row that expects "0", so this check is what reports it.
      EXPECT_EQ(cvxDataGetNum(ostrel::ActiveDataId(), c.field, &v), 0);
      char text[32];
      // %g leaves off trailing zeros, giving "-2.5" where std::to_string would give "-2.500000";
      // it keeps six significant digits, which bounds what shown can state.
      std::snprintf(text, sizeof text, "%g", v);
      return text;
    }
    char text[256];
    EXPECT_EQ(cvxItemGet(c.form, c.field, 1, text), 0);
    return text;
  }
};

TEST_P(ElecFormFieldTest, FieldHoldsItsVariable) {
  const BoundCase& c = GetParam();
  StartCommand(c.form);  // the lists come with the entries the host's form gives them
  if (c.kind == K::List)
    Select(c.field, std::stoi(c.filled));
  else if (c.kind == K::Check)
    Check(c.field, std::stoi(c.filled));
  else if (c.dataField)
    NumberInto(c.field, std::stod(c.filled));
  else
    FillItem(c.field, c.filled);
  // An exact comparison of doubles, which works because the table's fractions, such as 6.5 and
  // 1.5, have exact binary forms.
  EXPECT_EQ(Variable(c), c.held);

  SetVariable(c, c.written);
  EXPECT_EQ(Shown(c), c.shown);
}

// GoogleTest finds this by argument-dependent lookup, so it has to stay in the namespace of
// BoundCase; it labels a failing row by form and field.
void PrintTo(const BoundCase& c, std::ostream* os) { *os << c.form << " " << c.field; }

// The row's name becomes the test name's suffix, so it must be unique and made of letters, digits
// or underscores. Field 52 has two rows on the same variable, one through the data field and one
// through the item's text.
INSTANTIATE_TEST_SUITE_P(
    Forms, ElecFormFieldTest,
    ::testing::Values(
        BoundCase{"BoxMargin", "KvElecBox2", 11, K::Number, false, "VgKvBoxXYGap1", "6.5", 6.5, 3, "3"},
        BoundCase{"BoxHeight", "KvElecBox2", 12, K::Number, false, "VgKvBoxHeight1", "4", 4, 7.25, "7.25"},
        BoundCase{"BoxMaterial", "KvElecBox2", 33, K::List, false, "VgKvElecBoxMatIdx", "2", 1, 0, "1"},
        BoundCase{"BoxWholeUnits", "KvElecBox2", 42, K::Check, false, "VgKvElecBoxIntCheck", "0", 0, 1, "1"},
        BoundCase{"BoxOriginX", "KvElecBox2", 52, K::Number, true, "VgKvBoxOriX", "10", 10, -2.5, "-2.5"},
        BoundCase{"BoxOriginY", "KvElecBox2", 53, K::Number, true, "VgKvBoxOriY", "20", 20, 0, "0"},
        BoundCase{"BoxOriginZ", "KvElecBox2", 54, K::Number, true, "VgKvBoxOriZ", "30", 30, 1, "1"},
        BoundCase{"BoxOriginText", "KvElecBox2", 52, K::Number, false, "VgKvBoxOriX", "4", 4, 8, "8"},
        BoundCase{"BoxCustomOrigin", "KvElecBox2", 55, K::Check, false, "VgKvBoxCustomOriCheck", "1", 1, 0, "0"},
        BoundCase{"BoolFrame", "KvBoxBoolean", 2, K::List, false, "VgKvBoolDir", "3", 2, 1, "2"},
        BoundCase{"BoolOffset", "KvBoxBoolean", 5, K::Number, false, "VfKvBoolOffset", "1.5", 1.5, 0.25, "0.25"},
        BoundCase{"BoolXMinus", "KvBoxBoolean", 6, K::Number, false, "VgKvBoolXMinus", "1", 1, 2, "2"},
        BoundCase{"BoolYMinus", "KvBoxBoolean", 7, K::Number, false, "VgKvBoolYMinus", "1", 1, 2, "2"},
        BoundCase{"BoolZMinus", "KvBoxBoolean", 8, K::Number, false, "VgKvBoolZMinus", "1", 1, 2, "2"},
        BoundCase{"BoolZPlus", "KvBoxBoolean", 9, K::Number, false, "VgKvBoolZPlus", "1", 1, 2, "2"},
        BoundCase{"BoolXPlus", "KvBoxBoolean", 10, K::Number, false, "VgKvBoolXPlus", "1", 1, 2, "2"},
        BoundCase{"BoolYPlus", "KvBoxBoolean", 11, K::Number, false, "VgKvBoolYPlus", "1", 1, 2, "2"},
        BoundCase{"SheetMode", "KvElecSheet2", 1, K::List, false, "VgKvElecSheetMode", "1", 0, 1, "2"},
        BoundCase{"SheetElecViews", "KvElecSheet2", 6, K::Check, false, "VgKvCheckElecView", "0", 0, 1, "1"},
        BoundCase{"SheetPlacement", "KvElecSheet2", 8, K::Check, false, "VgKvCheckPlaceSheet", "1", 1, 0, "0"},
        BoundCase{"SheetElecSheet", "KvElecSheet2", 11, K::Check, false, "VgKvCheckElecSheet", "0", 0, 1, "1"},
        BoundCase{"InfoPoint", "KvAddElecInfo", 2, K::List, false, "VgKvAddElecPtIdx", "3", 2, 0, "1"},
        BoundCase{"InfoNameCheck", "KvAddElecInfo", 5, K::Check, false, "VgKvAddElecNameCheck", "0", 0, 1, "1"},
        BoundCase{"InfoMaterial", "KvAddElecInfo", 12, K::List, false, "VgKvAddElecMatIdx", "3", 2, 1, "2"},
        BoundCase{"InfoPosition", "KvAddElecInfo", 14, K::List, false, "VgKvAddElecPosIntIdx", "1", 0, 3, "4"},
        BoundCase{"InfoJigCheck", "KvAddElecInfo", 20, K::Check, false, "VgKvAddElecJigCheck", "1", 1, 0, "0"},
        BoundCase{"ReposOrder", "KvElecRepos", 3, K::List, false, "VgElecReposOrderIdx", "5", 4, 1, "2"},
        BoundCase{"ReposGap", "KvElecRepos", 4, K::List, false, "VgElecReposGapIdx", "2", 1, 0, "1"},
        BoundCase{"ReposLabel", "KvElecRepos", 13, K::List, false, "VgElecReposNameIdx", "3", 2, 0, "1"},
        BoundCase{"MoveType", "KvMoveElec", 1, K::List, false, "VgKvMoveElecType", "2", 1, 0, "1"},
        BoundCase{"MoveLayer", "KvMoveElec", 9, K::List, false, "VgKvMoveElecLayerIdx", "4", 3, 1, "2"}),
    [](const ::testing::TestParamInfo<BoundCase>& i) { return std::string(i.param.name); });

}  // namespace
