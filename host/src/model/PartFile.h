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
// Writes every shape and free curve of the active part to a STEP file atomically.
void ExportStepFile(const std::string& path);
// The same for IGES (faces as trimmed B-rep solids, lengths in mm).
void ImportIgesFile(const std::string& path, int* firstId = nullptr);
void ExportIgesFile(const std::string& path);

// What a file name's extension asks to be written (letter case ignored): "O7PRT", "o7", none
// or any other is the part file; "STEP"/"stp", "IGES"/"igs"; "X_T"/"X_B" cannot be written.
enum class SaveType { kPart, kStep, kIges, kNotWritable };
SaveType SaveTypeOf(const std::string& path);
// Saves the active part by the extension of path (a local path). A part file renames the
// active part; STEP and IGES are exports and leave it as it is. Fails with nothing written.
void SaveActiveAs(const std::string& path);

}  // namespace ostrel::model
