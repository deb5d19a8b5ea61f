// Product moves: a picked product brought to the origin by a corner, the centre, its top or
// bottom, after stacked quarter and half turns; in the world axes or in a picked frame.
#pragma once

#include "ostrel.h"

extern "C" {
OSTREL_API int KvMoveProd(int idData);
OSTREL_API int KvMoveProdEO(int idData);
OSTREL_API int KvMoveProdInitAft(int idData);
OSTREL_API int KvMoveProdCb(char* form, int field, int value);
OSTREL_API int KvMoveProd2(int idData);
OSTREL_API int KvMoveProd2EO(int idData);
OSTREL_API int KvMoveProd2InitAft(int idData);
OSTREL_API int KvMoveProd2Cb(char* form, int field, int value);
OSTREL_API int MoveProduct(int idData, bool preview);
OSTREL_API int MoveProduct2(int idData, bool preview);
}
