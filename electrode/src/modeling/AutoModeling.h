// The automatic electrode modeling command KvAutoModeling: picked burning faces, or the edges
// of several burning regions, turned into electrode bodies in one step.
#pragma once

#include "ostrel.h"

extern "C" {
OSTREL_API int KvAutoModeling(int idData);
int KvAutoModelingEO(int idData);
int KvElecModelUtilInitAft(int idData);
}
