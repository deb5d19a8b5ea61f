// Kept form values: one row per registry value, in the order of load and save. Several stored
// names differ from their variables' names; the stored ones are what users' registries hold.
#include "ElecFormSettings.h"

#include "ElecGlobals.h"
#include "ElecSettings.h"

namespace {

// The kind decides how a row travels between registry and variable, and both the load and the save
// switch on it. A new kind needs a case in each of them.
enum class Kept {
  Int,
  Double,
  NameReset,   // written at every load, never read or saved
  IntAsDouble  // an integer variable stored as "%g" text ("0", "1")
};

// The variable is untyped, so kind alone tells what it points to: a double for Double, an int for
// Int and IntAsDouble. A mismatch compiles, but reads and writes the wrong number of bytes.
struct KeptValue {
  const char* name;
  Kept kind;
  // Null for NameReset, whose cases never dereference it.
  void* variable;
};

const KeptValue kKeptValues[] = {
    {"ModelingOptCheck", Kept::Int, &VgKvModelingOpt},
    {"ModelingTransCheck", Kept::Int, &VgKvModelingTransCheck},
    {"ModelingType", Kept::Int, &VgKvModelingType},
    {"ModelingOffset", Kept::Double, &VfKvModelingOffset},
    {"ToolHolderIdx", Kept::Int, &VgKvToolHolderIdx},
    {"BoxLayerIdx", Kept::Int, &VgKvElecBoxLayerIdx},
    {"BoxModeIdx", Kept::Int, &VgElecBoxModeIdx},
    {"BoxXYGap1", Kept::Double, &VgKvBoxXYGap1},
    {"BoxHeight1", Kept::Double, &VgKvBoxHeight1},
    {"BoxPosIdx", Kept::Int, &VgKvElecBoxPosIdx},
    {"BoxMatIdx", Kept::Int, &VgKvElecBoxMatIdx},
    {"BoxPtXYIdx", Kept::Int, &VgKvElecBoxPtXYIdx},
    {"BoxPtZIdx", Kept::Int, &VgKvElecBoxPtZIdx},
    {"BoxIntIdx", Kept::Int, &VgKvElecBoxIntIdx},
    {"BoxRefPosIdx", Kept::Int, &VgKvElecBoxRefPosIdx},
    {"BoxRefActIdx", Kept::Int, &VgKvElecBoxRefActIdx},
    {"BoxStep", Kept::Int, &VgKvElecBoxStep},
    {"BoxDir", Kept::Int, &VgKvElecBoxDir},
    {"EMType", Kept::Int, &VgKvEMType},
    {"EMEntType", Kept::Int, &VgKvEMEntType},
    {"EMAutoDir", Kept::Int, &VgKvEMAutoDir},
    {"EMBlockDir", Kept::Int, &VgKvEMBlockDir},
    {"EMBoolCheck", Kept::Int, &VgKvEMBoolCheck},
    {"EMTransCheck", Kept::Int, &VgKvEMTransCheck},
    {"ReposRowAlignType", Kept::Int, &VgElecReposRowAlignType},
    {"ReposOrderIdx", Kept::Int, &VgElecReposOrderIdx},
    {"ReposGapIdx", Kept::Int, &VgElecReposGapIdx},
    {"ReposRotXCheck", Kept::Int, &VgElecReposRotXCheck},
    {"ReposRotYCheck", Kept::Int, &VgElecReposRotYCheck},
    {"ReposLineCheck", Kept::Int, &VgElecReposLineCheck},
    {"ReposHideCheck", Kept::Int, &VgElecReposHideCheck},
    {"ReposNameIdx", Kept::Int, &VgElecReposNameIdx},
    {"ReposFontSize", Kept::Double, &VgElecReposFontSize},
    {"AddElecName", Kept::NameReset, nullptr},
    {"AddElecPtIdx", Kept::Int, &VgKvAddElecPtIdx},
    {"AddElecRoughGapIdx", Kept::Int, &VgKvAddElecRoughGapIdx},
    {"AddElecFinishGapIdx", Kept::Int, &VgKvAddElecFinishGapIdx},
    {"AddElecMatIdx", Kept::Int, &VgKvAddElecMatIdx},
    {"AddElecPosIntIdx", Kept::Int, &VgKvAddElecPosIntIdx},
    {"AddElecDirIdx", Kept::Int, &VgKvAddElecDirIdx},
    {"AddElecNameCheck", Kept::Int, &VgKvAddElecNameCheck},
    {"AddElecHideCheck", Kept::Int, &VgKvAddElecHideCheck},
    {"AddElecJigCheck", Kept::IntAsDouble, &VgKvAddElecJigCheck},
};

// Each run of the add-electrode command counts its names on from here.
const char kFirstElecName[] = "E01";

}  // namespace

// Runs through the table and lets the setting readers write straight into the form variables, so
// values from the registration table survive where nothing is stored.
void LoadElecFormSettings() {
  for (const KeptValue& row : kKeptValues) {
    switch (row.kind) {
      case Kept::Int:
        RegReadSetting(row.name, *static_cast<int*>(row.variable));
        break;
      case Kept::Double:
        RegReadSettingDouble(row.name, *static_cast<double*>(row.variable));
        break;
      case Kept::NameReset:
        // Writes during a load, so the name reached in an earlier session is replaced before the
        // add-electrode command can read it.
        RegWriteSettingString(row.name, kFirstElecName);
        break;
      case Kept::IntAsDouble: {
        int& variable = *static_cast<int*>(row.variable);
        // Starts from the current variable, which then comes back unchanged if the setting is
        // missing.
        double value = variable;
        // A stored 1.9 becomes 1, while 3000000000 is ignored. NaN fails both comparisons and is
        // ignored as well.
        RegReadSettingDouble(row.name, value);
        // Truncated toward zero; a stored value beyond the int range keeps the variable.
        if (value > -2147483649.0 && value < 2147483648.0) variable = static_cast<int>(value);
        break;
      }
    }
  }
}

// Mirrors the load over the same table, so a row added there is saved without further code.
void SaveElecFormSettings() {
  for (const KeptValue& row : kKeptValues) {
    switch (row.kind) {
      case Kept::Int:
        RegWriteSetting("Elec", row.name, *static_cast<const int*>(row.variable));
        break;
      case Kept::Double:
        RegWriteSettingDouble(row.name, *static_cast<const double*>(row.variable));
        break;
      // Skipped so that saving does not disturb the name now in the registry; the next load resets
      // it.
      case Kept::NameReset:
        break;
      case Kept::IntAsDouble:
        // An int converts to double exactly, so small values such as 0 and 1 come back unchanged
        // on the next load.
        RegWriteSettingDouble(row.name, static_cast<double>(*static_cast<const int*>(row.variable)));
        break;
    }
  }
}
