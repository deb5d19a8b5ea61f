// The steps the modeling commands share: picked faces or edges read from a form, copied in
// place and handed to the electrode builders, or drawn by them as a preview.
#pragma once

#include "IdFrame.h"

struct BuildOptions {
  double offset = 0;
  bool autoDirection = false;
  int transparent = 0;
};

// The host's error reports, messages and prompts off (EnableHostMessages turns them on).
void QuietHostReports();
// The entities of the field that are of the class (faces or edges); false when the field cannot
// be read or holds none of that class.
bool ReadPicks(int idData, int field, int cls, IdList* ids);
// The text of the form's field as a number; text that is no number gives 0.
double FieldNumberText(const char* form, int field);
// The faces on the edges, each once, in the order first met.
IdList FacesOnEdges(const IdList& edges);

// Copies the faces in place; each sheet of two faces goes to the block builder, of three or
// more to the multi-face builder with the first face's shape as the core, one of one face is
// erased. False when the copy or a builder failed.
bool BuildFromFaces(const IdList& faces, const BuildOptions& o);
// Groups the edges by nearness (the offset); per group its faces are copied in place, each
// sheet is built into a block by the group's edges, and a block that meets the core is cut by
// it. False when a builder failed. lastCount gets the count taken before the last group's copy.
bool BuildFromEdges(const IdList& edges, const BuildOptions& o, int* lastCount);
// The builders' previews of the same groups: faces grouped by their edges, edges by nearness.
void PreviewFaces(const IdList& faces, const BuildOptions& o);
void PreviewEdges(const IdList& edges, const BuildOptions& o);
