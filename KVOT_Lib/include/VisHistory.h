// Visibility, shapes by layer, the end of a quiet stretch and history names.
#pragma once

#include <string>
#include <vector>

#include "IdFrame.h"

// Names the newest history operation of the active part text1, text2, ... (the first name the
// host accepts, at most 31 characters); nothing while a regeneration runs or outside a part.
void RenameLastHistory(const char* text);
// The newest history operation of the active part, 0 when there is none: taken before a run,
// it tells whether the run made an operation of its own to name (ids only grow).
int NewestHistoryOp();
// Host error reports, messages and prompts back on.
void EnableHostMessages();
// True when the entity is not blanked and its layer is shown.
bool IsEntVisible(int id);
// The active part's shapes (only the unblanked ones when asked) as a host array; the host's
// result of the shape query.
int GetVisibleShapes(int* count, HostIdArray* ids, bool unblankedOnly);
// The layers holding shapes, in the host's layer order, with each layer's shapes.
void GroupShapesByLayer(bool unblankedOnly, std::vector<std::string>* layerNames,
                        std::vector<IdList>* groups);

// One undo step that adds no history operation: for work that changes no geometry (attributes,
// colours) or makes only entities it erases again. Opened on construction, closed on scope exit.
class SilentUndoStep {
 public:
  SilentUndoStep();
  ~SilentUndoStep();
  SilentUndoStep(const SilentUndoStep&) = delete;
  SilentUndoStep& operator=(const SilentUndoStep&) = delete;
};
