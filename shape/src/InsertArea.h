// Insert area check: geometry standing higher than the allowance along an axis gets the box of
// its insert, reaching the offset further down with its low end on a whole unit, dimensioned.
#pragma once

#include "ostrel.h"

extern "C" {
OSTREL_API int KvChkInsertArea(int idData);
OSTREL_API int KvChkInsertAreaEO(int idData);
}
