// Electrode start and end points (KvCalElecPt): the start point that keeps a clearance to a
// face along the approach, or the end point of an over-travel; a preview moves the picked
// electrodes along the path, and the apply marks both points with balloons.
#pragma once

#include "IdFrame.h"

// State shared by the callbacks of the form.
extern bool CalElecPtComputed;      // the compute button was used since the last reset
extern bool CalElecPtPreviewMoved;  // an end-point preview left the electrodes moved
extern IdList CalElecPtPreviewIds;  // the electrodes it moved
extern svxMatrix CalElecPtPreviewReturn;  // the translation that takes them back

extern "C" {
// 0 after applying; 1 when nothing was computed or the point fields do not hold three numbers.
OSTREL_API int KvCalElecPt(int idData);
int KvCalElecPtInitAft(int);
// 1 when a preview cannot read the electrodes, else 0.
int KvCalElecPtCb(char* form, int field, int idData);
int KvCalElecPtTerm(int);
}
