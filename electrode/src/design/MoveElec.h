// Move and mirror copies of an electrode (KvMoveElec): the apply, the form's start, callbacks,
// preview and end, and the two copy routines.
#pragma once

#include <string>

#include "ostrel.h"

// The form that shows the source's move copies (its field 10).
extern const char kMoveElecTableForm[];
constexpr int kMoveElecTableField = 10;

// Copies the source moved by to - from as a move copy named copyName on layerName and lists it
// in the source's moveIds; → the copy's id, 0 when the host made none.
extern "C" OSTREL_API int CopyMoveElec(int source, svxPoint from, svxPoint to, const std::string& copyName,
                            const std::string& layerName);
// Mirrors the source in the plane through point normal to the axis of VgKvMoveElecPtIdx;
// → the copy's id, 0 when the mirror gave no shape. refFaceCut (may be null) tells that the
// copy's reference faces did not all fit in its refFace item.
extern "C" OSTREL_API int CopyMirrorElec(int source, svxPoint point, const std::string& copyName,
                              const std::string& layerName, bool* refFaceCut = nullptr);
// A move coordinate rounded to three decimals, halves away from zero, through a count of
// ten-thousandths.
extern "C" OSTREL_API double RoundMovePosition(double v);

extern "C" {
// 1 when nothing can be copied (no source, no layer name for choice 2, a source that is no
// electrode, a layer name too long or a full list of copies); 0 otherwise.
OSTREL_API int KvMoveElec(int idData);
int KvMoveElecInit(int);
int KvMoveElecInitAft(int);
int KvMoveElecCb(char* form, int field, int idData);
int KvMoveElecEO(int idData);
int KvMoveElecTerm(int);
}
