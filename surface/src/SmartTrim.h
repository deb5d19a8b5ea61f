// Smart trim: picked faces cut back by the visible curves near them and by their
// intersections with the other visible shapes, keeping the region at each pick.
#pragma once

#include "ostrel.h"

extern "C" {
// 0 when at least one face was trimmed, else 1.
OSTREL_API int KvSmartSfTrim(int idData);
int KvSmartSfTrimInitAft(int idData);
int KvSmartSfTrimCb(char* form, int field, int idData);
}

// Trims the face of the pick record by those of the curves near it, keeping the picked
// region; a failed first try is repeated once with the looser projection unless retry is set.
// 0 on success.
int TrimFacesToCurves(svxData* pick, int count, const int* curves, int retry);
