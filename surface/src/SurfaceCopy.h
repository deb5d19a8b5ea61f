// Face copies in place with a remembered colour option, and the check that marks faces
// repeating another picked face.
#pragma once

#include "ostrel.h"

extern "C" {
// 0 when at least one face was picked, else 1.
OSTREL_API int KvSurfaceCopy(int idData);
int KvSurfaceCopyInitAft(int idData);
int KvSurfaceCopyCb(char* form, int field, int idData);
// Always 0.
OSTREL_API int KvCheckSurface(int idData);
}
