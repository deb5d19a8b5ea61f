// The box boolean KvBoxBoolean (also run by the guided modeling command) and box outlines.
#pragma once

#include "IdFrame.h"

// A box around the form's targets in a frame (mode 0 the active frame, 1 a picked face's
// frame, else the world), grown by the six side offsets; outside a preview it may be made
// transparent and cut by the first target's shape. Returns 0.
int BoxBooleanInFrame(int idData, int mode, bool preview, bool combine, bool transparent);
// The same in the smallest-volume frame about Z; the preview draws the box as lines.
int BoxBooleanMinVolume(int idData, bool preview, bool combine, bool transparent);
// The twelve edges of box (in frame's terms when a frame is given) as lines; lines, when
// given, gets the ids made. Returns 0.
int DrawBoxLines(const double box[6], const svxMatrix* frame, IdList* lines);
// The twelve edges of a world box as lines in a host array of 12 ids (0 where none was made).
void DrawBoxOutline(const double box[6], int* count, HostIdArray* ids);

extern "C" {
int KvBoxBoolean(int idData);
int KvBoxBooleanEO(int idData);
int KvBoxBooleanInitAft(int idData);
int KvBoxBooleanCb(char* form, int field, int idData);
}
