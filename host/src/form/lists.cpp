// The entries of the list fields that the host's form definitions hold, as a form shows them
// when it is created or its command starts.
#include <map>
#include <string>
#include <vector>

#include "form/bindings.h"
#include "form/forms.h"

namespace ostrel {

namespace {

using Lists = std::map<int, std::vector<std::string>>;

const std::map<std::string, Lists>& Definitions() {
  static const std::map<std::string, Lists> defs = {
      {"KvExportElec",
       {{1, {"O7PRT", "STEP", "IGES", "X_T"}},
        {6, {"Reference height", "Top less stock height"}},
        {7, {"About Y", "About X", "None"}},
        {9, {"One folder", "A folder per electrode"}}}},
      {"KvMoveElec",
       {{1, {"Move", "Mirror"}},
        {6, {"Normal to X", "Normal to Y", "Normal to Z"}},
        {9, {"Named like the copy", "Active layer", "Named layer", "Layer of the source"}}}},
      // Entry 1 saves without an extension, the others with their text.
      {"KvElecSetup", {{5, {"(none)", "o7", "stp", "igs"}}}},
      // The electrode directions in the order of their codes 1 to 6.
      {"KvElecSheet", {{13, {"+Z", "-Z", "+X", "-X", "+Y", "-Y"}}}},
      {"KvSurfaceCopy", {{2, {"Colours as copied", "Marking colour"}}}},
      {"KvFillingHole", {{1, {"Hole of an edge", "Holes of faces", "Open boundary"}}}},
      {"KvEDMInspectExp", {{2, {"Workbook", "Text file"}}}},
      {"KvBoltHole", {{1, {"Head side and drilled", "Head side", "Drilled"}}}},
      {"KvTextCarve",
       {{6, {"Picked point", "Face centre"}},
        {8, {"0", "90", "180", "270"}},
        {9, {"Shape name", "Serial number", "Typed text"}}}},
      {"KvStockBlock",
       {{3, {"Active frame", "Picked face", "Turned about Z"}},
        {20, {"Entities of field 21", "Entities of field 2"}}}},
      {"KvBoxBoolean", {{2, {"Active frame", "Picked face", "Smallest box"}}}},
      {"KvElecModeling",
       {{1, {"Faces or edges", "Box around targets"}},
        {2, {"Faces", "Edges"}},
        {7, {"Active frame", "Picked face", "Smallest box"}}}},
      {"KvCalElecPt", {{1, {"Start point", "End point"}}}},
      {"KvElecSheet2", {{1, {"Top view as placed", "Top view turned"}}}},
      {"Kv2DTo3DSubCrvs", {{6, {"Curves of the pick", "All curves"}}}},
      // Which electrodes the table lists, the division steps 0, 1 and 5 of the stock size, and
      // the sign position.
      {"KvElecTable",
       {{2, {"All electrodes", "Shown electrodes"}},
        {5, {"0", "1", "5"}},
        {6, {"0", "1", "5"}},
        {8, {"Lower left", "Upper left", "Lower right", "Upper right"}}}},
      {"KvAddElecInfo",
       {{2, {"Centre of an entity", "Picked point", "Centre of the reference faces"}},
        {12, {"Copper", "Graphite", "Copper tungsten"}},
        {14, {"1", "2", "3", "4"}}}},
      // The spark gaps of the rough and the finish electrodes, and the materials.
      {"KvElecBox2",
       {{29, {"0.01", "0", "-0.1", "-0.15", "-0.2", "-0.4", "-0.5"}},
        {31, {"0.01", "0", "-0.07", "-0.1", "-0.15", "-0.2"}},
        {33, {"Copper", "Graphite", "Copper tungsten"}}}},
      {"KvMoveUtil", {{3, {"Face onto face", "Move by steps"}}}},
      {"KvElecRepos",
       {{3, {"By volume", "By height", "By layer", "By name", "As picked"}},
        {4, {"Gaps between boxes", "Pitch of references"}},
        {13, {"Name", "Layer", "Running name"}}}},
      // The product's reference that goes to the origin.
      {"KvMoveProd",
       {{3, {"Upper left", "Lower left", "Upper right", "Lower right", "Centre"}},
        {4, {"Top", "Bottom", "No move"}}}},
      {"KvMoveProd2", {{3, {"World axes", "Picked face", "Two directions"}}}},
      // Read by name: the corner of the reference edge and what is done to it.
      {"RefFace", {{10, {"Corner 1", "Corner 2", "Corner 3", "Corner 4"}}, {11, {"Chamfer", "Fillet"}}}},
      // Work sequence: the corner the drilling starts at.
      {"KvHoleCAM",
       {{9, {"Lower left", "Upper left", "Lower right", "Upper right"}},
        {29, {"G98", "G99"}},
        {36, {"G81", "G83", "G73", "G84", "G85"}}}},
  };
  return defs;
}

}  // namespace

std::vector<std::string> DefinedEntries(const std::string& form, int field) {
  auto def = Definitions().find(form);
  if (def == Definitions().end()) return {};
  auto list = def->second.find(field);
  return list == def->second.end() ? std::vector<std::string>{} : list->second;
}

void FillFormLists(const std::string& form) {
  auto def = Definitions().find(form);
  if (def == Definitions().end()) return;
  for (const auto& [field, entries] : def->second) {
    FormField& f = FieldOf(form, field);
    if (!f.items.empty()) continue;
    f.items = entries;
    // A drop-down shows its first entry until one is chosen; a bound list shows its variable.
    if (f.selected == 0 && !FindBinding(form, field)) f.selected = 1;
  }
}

}  // namespace ostrel
