// The move utility: a body moved face onto face, or entities moved by steps from the form's
// buttons (KvMoveUtil).
#pragma once

#include "ostrel.h"

extern "C" {
OSTREL_API int KvMoveUtil(int idData);
int KvMoveUtilInitAft(int idData);
// value: the data record for fields 1, 5 and 6, the pressed button (1 to 3) for 7, 8 and 12.
int KvMoveUtilCb(char* form, int field, int value);
}
