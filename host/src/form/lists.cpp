// The entries of the list fields that the host's form definitions hold, as a form shows them
// when it is created or its command starts.
#include <map>
#include <string>
#include <vector>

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
      // Work sequence: the corner the drilling starts at.
      {"KvHoleCAM",
       {{9, {"Lower left", "Upper left", "Lower right", "Upper right"}},
        {29, {"G98", "G99"}},
        {36, {"G81", "G83", "G73", "G84", "G85"}}}},
  };
  return defs;
}

}  // namespace

void FillFormLists(const std::string& form) {
  auto def = Definitions().find(form);
  if (def == Definitions().end()) return;
  for (const auto& [field, entries] : def->second) {
    FormField& f = FieldOf(form, field);
    if (f.items.empty()) f.items = entries;
  }
}

}  // namespace ostrel
