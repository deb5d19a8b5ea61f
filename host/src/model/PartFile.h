// The host's own part file and STEP exchange of the active part.
#pragma once

#include <string>

namespace ostrel::model {

// Writes the whole part (geometry as BRep text, every entity's records as JSON) atomically.
void SavePartFile(const std::string& path);
// Replaces the active part by the file's; a damaged or foreign file fails and changes nothing.
void LoadPartFile(const std::string& path);
// Adds the solids (or else shells) of a STEP file to the active part as one operation.
void ImportStepFile(const std::string& path, int* firstId = nullptr);
// Writes every shape of the active part to a STEP file atomically.
void ExportStepFile(const std::string& path);

}  // namespace ostrel::model
