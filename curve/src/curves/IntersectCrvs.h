// Intersection curves between one picked entity and a set of faces.
#pragma once

#include "ostrel.h"

extern "C" OSTREL_API int KvMakeIntCrvs(int idData);
extern "C" int KvMakeIntCrvsCb(char* form, int field, int idData);
