// Split shape: picked shapes cut at a plane placed on a cutting tool (a face, a curve swept
// along a direction, a plane through a point normal to an axis, or a line through two points),
// or picked faces divided along it; open shapes whose open boundary the cut would cross are
// left whole; on request only the largest piece stays.
#pragma once

#include "ostrel.h"

extern "C" {
OSTREL_API int KvSplitShape(int idData);
OSTREL_API int KvSplitShapeEO(int idData);
OSTREL_API int KvSplitShapeInitAft(int idData);
OSTREL_API int KvSplitShapeCb(char* form, int field, int idData);
// 1 when any curve meets any face, else 0.
OSTREL_API int AnyCurveCrossesFaces(int curveCount, const int* curves, int faceCount, const int* faces);
}
