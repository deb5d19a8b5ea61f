// Guided electrode modeling KvElecModeling: bodies from picked burning faces or core edges
// through the electrode builders, or a box around picked targets through the box boolean.
#pragma once

#include "ostrel.h"

extern "C" {
OSTREL_API int KvElecModeling(int idData);
int KvElecModelingEO(int idData);
int KvElecModelingInitAft(int idData);
int KvElecModelingCb(char* form, int field, int idData);
}
