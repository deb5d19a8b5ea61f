// The host's own part file and STEP exchange of the active part.
#pragma once

#include <string>

#include "model/Store.h"

namespace ostrel::model {

// Writes the whole part (a json line of the part's state, the entities' records and the geometry
// as binary BRep without meshes) atomically, and the part takes the file's name and folder unless
// it is written as a copy.
void SavePartFile(const std::string& path, bool asCopy = false);
// Replaces the active part by the file's (of this writer or the earlier all-json text); a damaged
// or foreign file fails and changes nothing.
void LoadPartFile(const std::string& path);
// Reads a part file into a store of its own (not the active part); returns the part's name
// as the file keeps it. Fails as LoadPartFile does, leaving the store as it was.
std::string ReadPartFile(const std::string& path, Store& into);
// Adds what a STEP file holds to the active part as one operation: solids, shells and faces
// as shapes, free curves and wires edge by edge as curves, free points as points. The file is
// read in a child process (ChildRead.h).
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

// The job runner's save, export and import: by the extension alone, ".o7" or ".O7PRT" the part
// file, ".stp"/".step" STEP, ".igs"/".iges" IGES; anything else fails naming the accepted ones.
void SaveByExtension(const std::string& path, bool asCopy);
void ImportByExtension(const std::string& path);

}  // namespace ostrel::model
