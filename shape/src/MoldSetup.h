// Mold setup: the visible product moved (or copied) so that a chosen point becomes the origin
// and a chosen frame the world frame, with quarter turns about Z.
#pragma once

#include "ostrel.h"
#include "ostrel/part.h"

extern "C" {
// The data record the last preview of the setup or of a product move ran with.
extern int SetupPreviewRecord;

OSTREL_API int KvMoldSetup(int idData);
OSTREL_API int KvMoldSetupEO(int idData);
OSTREL_API int KvMoldSetupCb(char* form, int field, int value);
OSTREL_API int KvMoldSetupInitAft(char* form, int field, int value);
// The shown, unblanked shapes, curves and points of the active part as a host array (null and
// 0 when none); the caller frees it with cvxMemFree.
OSTREL_API void GetVisibleEnts(int* count, int** ids);
}

// The axes a placement frame takes from a face (Z the reversed normal at (0, 0), X the
// derivative along u) or from directions (the second one optional). false and the world axes
// when the input is unreadable.
bool FaceAxes(int idData, int faceField, svxPoint axes[3]);
bool DirectionAxes(int idData, int firstField, int secondField, svxPoint axes[3]);
// The frame with these axis columns (normalised) and origin.
void FrameOf(const svxPoint axes[3], const svxPoint& origin, svxMatrix* frame);
