// Electrode stock box: the stock blank above picked geometry, its plan widened to whole units
// and by a side allowance, optionally snapped to the stock table, one corner edge chamfered or
// rounded and the other three rounded, on its own layer; on request a wider second stage on
// top, joined to it.
#pragma once

#include "ostrel.h"

extern "C" {
OSTREL_API int KvElecBox(int idData);
OSTREL_API int KvElecBoxEO(int idData);
OSTREL_API int KvElecBoxInit(int idData);
OSTREL_API int KvElecBoxCb(char* form, int field, int idData);
}
