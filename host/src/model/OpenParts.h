// The session's open parts. The active one lives in TheStore() and ThePart(), so every call
// works on it unchanged; the others wait here until they are activated.
#pragma once

#include <string>
#include <vector>

#include <gp_Ax3.hxx>

#include "model/Store.h"

namespace ostrel::model {

// File name of the active part as the host reports it: with extension, without folder.
std::string ActiveFileName();
// File names of every open part, in the order they were opened (the active one included).
std::vector<std::string> OpenFileNames();
// The place of the open part that a name means (a file name, with or without its extension
// or folder, letter case ignored); -1 when none.
int FindOpenPart(const std::string& name);

// Opens a new unsaved part "<name>.o7" beside the active one, holding the store's contents;
// the active part stays active. Fails when an open part has that name already.
void AddOpenPart(Store&& part, const std::string& name);
// Makes the open part of that name active. Refused while the active part is inside an
// operation, undo bundle or preview.
void ActivatePart(const std::string& name);
// Closes the open part of that name without saving it. When it was active, the part opened
// first among the rest becomes active; closing the last one leaves an empty "Part1".
void ClosePart(const std::string& name);

// Copies the active part's entities (with their names, items, colours and layers) into a new
// open part "<name>.o7", placed as they lie in `frame`: a point at the frame's origin lands at
// the new part's origin. The active part is not changed. Returns the number of entities copied.
int ExtractToPart(const std::vector<Id>& ids, const gp_Ax3& frame, const std::string& name);

}  // namespace ostrel::model
