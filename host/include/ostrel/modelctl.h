// Control of the part model by the job runner and the tests (never by plug-ins).
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "ostrel/types.h"

namespace ostrel {

// Throws the active part away and starts an empty, unsaved one of that name.
OSTREL_API void NewPart(const std::string& name = "Part1");
// The host's own part file (local paths). 0 on success, err receives the reason otherwise;
// a failed open leaves the active part as it was.
OSTREL_API int OpenPart(const std::string& path, std::string* err = nullptr);
OSTREL_API int SavePart(const std::string& path, std::string* err = nullptr);
OSTREL_API int ImportStep(const std::string& path, std::string* err = nullptr);
OSTREL_API int ExportStep(const std::string& path, std::string* err = nullptr);
OSTREL_API int ImportIges(const std::string& path, std::string* err = nullptr);
OSTREL_API int ExportIges(const std::string& path, std::string* err = nullptr);
// By the extension alone (letter case ignored): ".o7"/".O7PRT" the part file, ".stp"/".step"
// STEP, ".igs"/".iges" IGES; any other extension is refused and nothing is written. A part file
// saved as a copy leaves the active part's name and folder as they were.
OSTREL_API int SaveByExtension(const std::string& path, bool asCopy, std::string* err = nullptr);
// Imports a STEP or IGES file by its extension; others are refused.
OSTREL_API int ImportByExtension(const std::string& path, std::string* err = nullptr);
// Several open parts: a further empty, unsaved part of that name, or a part file opened beside
// the open ones; either becomes the active part. A failed open leaves every part as it was.
OSTREL_API int NewPartBeside(const std::string& name, std::string* err = nullptr);
OSTREL_API int OpenPartBeside(const std::string& path, std::string* err = nullptr);

// Simple geometry for samples and tests.
OSTREL_API int MakeBox(const svxPoint& corner1, const svxPoint& corner2, int* idShape);
OSTREL_API int MakePoint(const svxPoint& p, int* idPoint);
// A block that the part variables drive: its bounds "xmin;xmax;ymin;ymax;zmin;zmax", each an
// expression over the variables (+ - * /, parentheses), worked out now and again whenever
// cvxPartVarSet changes them. Named `name` when given. Fails, making nothing, with the reason.
OSTREL_API int MakeDrivenBlock(const std::string& name, const std::string& bounds, int* idShape,
                               std::string* err = nullptr);

// A text entity (class 76) written along X from its lower-left corner p, with characters of
// the given height; its box is as wide as 0.6 of the height per character.
OSTREL_API int MakeText(const svxPoint& p, const std::string& text, double height, int* idText);

// The entity a user's click at p would take: the nearest entity of the class
// (42 shape, 43 face, 46 edge, -1 any) to p. 0 on success.
OSTREL_API int PickNearest(const svxPoint& p, int classFilter, int* id);

// One line describing an entity (class, name, layer, box), for job output and test messages.
OSTREL_API std::string DescribeEntity(int id);
// Whether a shape entity holds a valid body (the kernel's full check); false for anything else.
OSTREL_API bool ShapeIsValid(int id);
// Whether the kernel's booleans, checks and meshing run on several threads (on by default;
// results are the same either way).
OSTREL_API void SetKernelParallel(bool on);
OSTREL_API bool KernelParallel();

// One entity that a preview drew and took away again: its class, name tag and exact box
// (x min, x max, y min, y max, z min, z max; all zero for an entity without a shape).
struct EchoEntity {
  int id = 0;
  int cls = 0;
  std::string name;
  std::string text;  // a balloon's or label's text
  double box[6] = {0, 0, 0, 0, 0, 0};
};
// The bodies, points, labels and curves drawn by the echoes since the outermost one last
// began, in the order they were made (faces and edges of the bodies are not listed).
OSTREL_API std::vector<EchoEntity> LastEchoDrawing();

}  // namespace ostrel

namespace ostrel {

// Empties the model store (called by ResetSession).
OSTREL_API void ResetModel();

// The host's preview bracket around a command's EO function: whatever the model gains or
// loses in between is thrown away at EndPreview. Nests with cvxEchoStart / cvxEchoEnd.
OSTREL_API void BeginPreview();
OSTREL_API void EndPreview();

// What the part holds, one line an entity in id order (class, stamp, layer, colour, name,
// items, owner, a shape's volume, area and box, a curve's length), then the layers, part items,
// plan operations and history: equal lists mean the same model.
OSTREL_API std::vector<std::string> PartContents();
// The part in brief: the number of entities of each class, then every shape with its volume.
OSTREL_API std::string PartContentsSummary();
// The whole model with its undo steps, kept to be put back later: a test that takes a step
// back goes on from where it was.
OSTREL_API std::shared_ptr<const void> KeepModel();
OSTREL_API void PutBackModel(const std::shared_ptr<const void>& kept);

}  // namespace ostrel
