// The host's definitions of the plug-ins' forms, field by field: what each field is, the form
// variable it holds, the entries a list starts with and the callback a change calls. The rows
// are the forms as the plug-ins rely on them; a definition that drops or changes a field fails
// here. The plug-ins are loaded, so a tied variable must also be one they register.
#include <string>
#include <vector>

#include "HostFixture.h"
#include "ostrel/hostctl.h"

namespace {

enum class Kind { List, Check, Number, Text, Other };

struct FieldRow {
  const char* form;
  int field;
  Kind kind;
  const char* variable;  // "" when the field holds no variable
  int entries;           // a list's entries (the values its variable or selection takes)
  const char* callback;  // "" for "<form>Cb"
};

constexpr Kind L = Kind::List, C = Kind::Check, N = Kind::Number, O = Kind::Other;

const FieldRow kRows[] = {
    // The electrode table: its lists are selected 1-based and kept in the settings.
    {"KvElecTable", 1, O, "", 0, ""},
    {"KvElecTable", 2, L, "", 2, ""},
    {"KvElecTable", 3, O, "", 0, ""},
    {"KvElecTable", 4, O, "", 0, ""},
    {"KvElecTable", 5, L, "", 3, ""},
    {"KvElecTable", 6, L, "", 3, ""},
    {"KvElecTable", 7, O, "", 0, ""},
    {"KvElecTable", 8, L, "", 4, ""},
    {"KvElecTable", 9, O, "", 0, ""},
    {"KvElecTable", 10, O, "", 0, ""},
    {"KvElecTable", 11, O, "", 0, ""},
    {"KvElecTable", 12, O, "", 0, ""},
    {"KvElecTable", 13, O, "", 0, ""},
    {"KvElecTable", 14, O, "", 0, ""},
    {"KvElecTable", 15, O, "", 0, ""},
    {"KvElecTable", 16, O, "", 0, ""},
    // Adding electrode information.
    {"KvAddElecInfo", 1, O, "", 0, ""},
    {"KvAddElecInfo", 2, L, "VgKvAddElecPtIdx", 3, ""},
    {"KvAddElecInfo", 3, O, "", 0, ""},
    {"KvAddElecInfo", 4, O, "", 0, ""},
    {"KvAddElecInfo", 5, C, "VgKvAddElecNameCheck", 0, ""},
    {"KvAddElecInfo", 6, O, "", 0, ""},
    {"KvAddElecInfo", 9, O, "", 0, ""},
    {"KvAddElecInfo", 11, O, "", 0, ""},
    {"KvAddElecInfo", 12, L, "VgKvAddElecMatIdx", 3, ""},
    {"KvAddElecInfo", 13, O, "", 0, ""},
    {"KvAddElecInfo", 14, L, "VgKvAddElecPosIntIdx", 4, ""},
    {"KvAddElecInfo", 19, O, "", 0, ""},
    {"KvAddElecInfo", 20, C, "VgKvAddElecJigCheck", 0, ""},
    {"KvAddElecInfo", 21, O, "", 0, ""},
    {"KvAddElecInfo", 22, O, "", 0, ""},
    // The move utility: entry 1 face onto face, entry 2 move by steps.
    {"KvMoveUtil", 1, O, "", 0, ""},
    {"KvMoveUtil", 3, L, "", 2, ""},
    {"KvMoveUtil", 5, O, "", 0, ""},
    {"KvMoveUtil", 6, O, "", 0, ""},
    // Repositioning.
    {"KvElecRepos", 1, O, "", 0, ""},
    {"KvElecRepos", 2, O, "", 0, ""},
    {"KvElecRepos", 3, L, "VgElecReposOrderIdx", 5, ""},
    {"KvElecRepos", 4, L, "VgElecReposGapIdx", 2, ""},
    {"KvElecRepos", 5, O, "", 0, ""},
    {"KvElecRepos", 6, O, "", 0, ""},
    {"KvElecRepos", 7, O, "", 0, ""},
    {"KvElecRepos", 8, O, "", 0, ""},
    {"KvElecRepos", 13, L, "VgElecReposNameIdx", 3, ""},
    {"KvElecRepos", 14, O, "", 0, ""},
    // Move and mirror copies.
    {"KvMoveElec", 1, L, "VgKvMoveElecType", 2, ""},
    {"KvMoveElec", 2, O, "", 0, ""},
    {"KvMoveElec", 6, L, "VgKvMoveElecPtIdx", 3, ""},
    {"KvMoveElec", 8, O, "", 0, ""},
    {"KvMoveElec", 9, L, "VgKvMoveElecLayerIdx", 4, ""},
    {"KvMoveElec", 10, O, "", 0, ""},
    // The export: lists selected 1-based; its callback gets the changed field's value.
    {"KvExportElec", 1, L, "", 4, ""},
    {"KvExportElec", 2, O, "", 0, ""},
    {"KvExportElec", 6, L, "", 2, ""},
    {"KvExportElec", 7, L, "", 3, ""},
    {"KvExportElec", 9, L, "", 2, ""},
    // The blank box, the box boolean and the guided modeling.
    {"KvElecBox2", 11, N, "VgKvBoxXYGap1", 0, ""},
    {"KvElecBox2", 12, N, "VgKvBoxHeight1", 0, ""},
    {"KvElecBox2", 29, L, "", 7, ""},
    {"KvElecBox2", 31, L, "", 6, ""},
    {"KvElecBox2", 33, L, "VgKvElecBoxMatIdx", 3, ""},
    {"KvElecBox2", 42, C, "VgKvElecBoxIntCheck", 0, ""},
    {"KvElecBox2", 52, N, "VgKvBoxOriX", 0, ""},
    {"KvElecBox2", 53, N, "VgKvBoxOriY", 0, ""},
    {"KvElecBox2", 54, N, "VgKvBoxOriZ", 0, ""},
    {"KvElecBox2", 55, C, "VgKvBoxCustomOriCheck", 0, ""},
    {"KvBoxBoolean", 2, L, "VgKvBoolDir", 3, ""},
    {"KvBoxBoolean", 5, N, "VfKvBoolOffset", 0, ""},
    {"KvBoxBoolean", 6, N, "VgKvBoolXMinus", 0, ""},
    {"KvBoxBoolean", 7, N, "VgKvBoolYMinus", 0, ""},
    {"KvBoxBoolean", 8, N, "VgKvBoolZMinus", 0, ""},
    {"KvBoxBoolean", 9, N, "VgKvBoolZPlus", 0, ""},
    {"KvBoxBoolean", 10, N, "VgKvBoolXPlus", 0, ""},
    {"KvBoxBoolean", 11, N, "VgKvBoolYPlus", 0, ""},
    {"KvElecModeling", 1, L, "VgKvEMType", 2, ""},
    {"KvElecModeling", 2, L, "VgKvEMEntType", 2, ""},
    {"KvElecModeling", 7, L, "VgKvEMBlockDir", 3, ""},
    {"KvElecModeling", 8, N, "VgKvEMBlockOffset", 0, ""},
    {"KvElecModeling", 9, N, "VgKvEMXMinus", 0, ""},
    {"KvElecModeling", 10, N, "VgKvEMXPlus", 0, ""},
    {"KvElecModeling", 11, N, "VgKvEMYMinus", 0, ""},
    {"KvElecModeling", 12, N, "VgKvEMYPlus", 0, ""},
    {"KvElecModeling", 13, N, "VgKvEMZMinus", 0, ""},
    {"KvElecModeling", 14, N, "VgKvEMZPlus", 0, ""},
    {"KvElecJig", 3, C, "VgKvElecJigRotCheck", 0, ""},
    {"KvCalElecPt", 1, L, "VgKvCalElecPtType", 2, ""},
    {"KvElecSetup", 5, L, "", 4, ""},
    {"KvEDMInspectExp", 2, L, "", 2, ""},
    {"KvExtBoolean", 11, N, "VgKvExtBoolU0", 0, ""},
    {"KvExtBoolean", 12, N, "VgKvExtBoolU1", 0, ""},
    {"KvExtBoolean", 13, N, "VgKvExtBoolV0", 0, ""},
    {"KvExtBoolean", 14, N, "VgKvExtBoolV1", 0, ""},
    {"KvExtBoolean", 15, N, "VgKvExtBoolT", 0, ""},
    // The electrode sheets.
    {"KvElecSheet", 3, O, "", 0, "KvElecSheetCb2"},
    {"KvElecSheet", 13, L, "", 6, "KvElecSheetStrCb"},
    {"KvElecSheet", 14, O, "", 0, "KvElecSheetCb3"},
    {"KvElecSheet2", 1, L, "VgKvElecSheetMode", 2, ""},
    {"KvElecSheet2", 6, C, "VgKvCheckElecView", 0, ""},
    {"KvElecSheet2", 7, C, "VgKvCheckJigView", 0, ""},
    {"KvElecSheet2", 8, C, "VgKvCheckPlaceSheet", 0, ""},
    {"KvElecSheet2", 11, C, "VgKvCheckElecSheet", 0, ""},
    // Curves and the drawing conversion.
    {"KvBoltHole", 1, L, "VgKvBoltType", 3, ""},
    {"Kv2DTo3DAddArc", 3, C, "VgKv2DTo3DAddArcCheck", 0, ""},
    {"Kv2DTo3DAddArc", 4, C, "VgKv2DTo3DAddArcColCheck", 0, ""},
    {"Kv2DTo3DSubCrvs", 6, L, "VgKvSubCrvShowIdx", 2, ""},
    // Shapes.
    {"KvStockBlock", 3, L, "VgKvStockDir", 3, ""},
    {"KvStockBlock", 6, C, "VgKvStockCheck", 0, ""},
    {"KvStockBlock", 20, L, "VgKvStockEntType", 2, ""},
    {"KvMoveProd", 3, L, "VgKvMoveProdXYIdx", 5, ""},
    {"KvMoveProd", 4, L, "VgKvMoveProdZIdx", 3, ""},
    {"KvMoveProd2", 3, L, "VgKvMoveProd2DirIdx", 3, ""},
    {"KvMoveProd2", 9, C, "VgKvMoveProdOriCheck", 0, ""},
    {"KvMoveProd2", 10, C, "VgKvMoveProdLineCheck", 0, ""},
    {"KvTextCarve", 3, N, "VgKvCarveTxtSize", 0, ""},
    {"KvTextCarve", 4, N, "VgKvCarveDepth", 0, ""},
    {"KvTextCarve", 6, L, "VgKvCarvePosIdx", 2, ""},
    {"KvTextCarve", 8, L, "VgKvCarveAngIdx", 4, ""},
    {"KvTextCarve", 9, L, "VgKvCarveNameIdx", 3, ""},
    {"RefFace", 10, L, "", 4, ""},  // read by name by the stock box
    {"RefFace", 11, L, "", 2, ""},
    // Surfaces.
    {"KvSmartSfTrim", 2, C, "VgSmartSfTrimType", 0, ""},
    {"KvSurfaceCopy", 2, L, "VgKvSrfCopyColor", 2, ""},
    {"KvFillingHole", 1, L, "VgKvFillingHoleType", 3, ""},
    // Hole machining: its lists and numbers save themselves through their own callbacks.
    {"KvHoleCAM", 7, L, "", 0, ""},  // the tool file's sections, filled by the plug-in
    {"KvHoleCAM", 9, L, "", 4, "KvHoleCAMRegIntCb"},
    {"KvHoleCAM", 11, O, "", 0, "KvHoleCAMRegDoubleCb"},
    {"KvHoleCAM", 29, L, "", 2, "KvHoleCAMRegIntCb"},
    {"KvHoleCAM", 36, L, "", 5, "KvHoleCAMRegIntCb"},
    {"KvHoleCAM", 42, O, "", 0, "KvHoleCAMRegStrCb"},
    {"KvHoleCAMCoord", 1, O, "", 0, "KvHoleCAMSCb"},
};

ostrel::FieldKind HostKind(Kind k) {
  switch (k) {
    case Kind::List: return ostrel::FieldKind::List;
    case Kind::Check: return ostrel::FieldKind::Check;
    case Kind::Text: return ostrel::FieldKind::Text;
    default: return ostrel::FieldKind::Number;
  }
}

class FormDefinitionTest : public HostFixture {
 protected:
  void SetUp() override {
    HostFixture::SetUp();
    for (const char* plugin : {"KV_ElecUtil", "KV_CurveUtil", "KV_ShapeUtil", "KV_SurfUtil", "KV_HoleCAM", "KV_Utility"})
      LoadPlugin(plugin);
  }
};

TEST_F(FormDefinitionTest, EveryFieldIsDefinedAsThePlugInsUseIt) {
  for (const FieldRow& row : kRows) {
    SCOPED_TRACE(std::string(row.form) + " field " + std::to_string(row.field));
    const ostrel::FieldDefinition d = ostrel::DefinedField(row.form, row.field);
    const bool tied = row.variable[0] != '\0';
    EXPECT_EQ(d.bound, tied);
    if (tied && d.bound) {
      EXPECT_EQ(d.variable, row.variable);
      EXPECT_EQ(d.kind, HostKind(row.kind));
      EXPECT_NE(ostrel::VariableAddress(row.variable), nullptr) << "no plug-in registers " << row.variable;
    }
    if (row.kind == Kind::List) {
      ASSERT_EQ(static_cast<int>(d.entries.size()), row.entries);
      for (const std::string& e : d.entries) EXPECT_FALSE(e.empty());
      // The variable's default names one of the entries.
      if (tied) {
        const int index = Var<int32_t>(row.variable);
        const bool noneAtStart = std::string(row.variable) == "VgKvMoveProdXYIdx";  // -1: no reference
        if (!noneAtStart) EXPECT_TRUE(index >= 0 && index < row.entries) << row.variable << " = " << index;
      }
    } else {
      EXPECT_TRUE(d.entries.empty());
    }
    EXPECT_EQ(d.callback, row.callback[0] ? std::string(row.callback) : std::string(row.form) + "Cb");
  }
}

}  // namespace
