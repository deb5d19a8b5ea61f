// The host's own part file and STEP exchange of the active part.
#pragma once

#include <map>
#include <string>
#include <vector>

#include "model/Store.h"

namespace ostrel::model {

// What a part file holds, read and checked but not yet part of any store.
struct PartFileContents {
  std::string name;  // the part's own name (the root an insertion asks for)
  std::map<Id, EntPtr> ents;
  MetaPtr meta;
  std::vector<HistOp> history;
  Id nextId = 1;
  Stamp clock = 0;
  int nextHistId = 1;
};
// Reads a part file; a damaged or foreign file fails (the geometry is tried in a child first).
PartFileContents ReadPartFile(const std::string& path);

// Writes the whole part (geometry as BRep text without meshes, every entity's records as JSON)
// atomically, and the part takes the file's name and folder unless it is written as a copy.
void SavePartFile(const std::string& path, bool asCopy = false);
// Replaces the active part by the file's; a damaged or foreign file fails and changes nothing.
void LoadPartFile(const std::string& path);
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
