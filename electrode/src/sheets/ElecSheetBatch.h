// The electrode sheet batch: from the form KvElecSheet2 the placement sheet, the electrode
// sheet and the named views of the picked electrodes in one run.
#pragma once

#include "ostrel/types.h"

extern "C" {
OSTREL_API int KvElecSheet2(int idData);
int KvElecSheet2InitAft(int idData);
int KvElecSheet2Cb(char* form, int field, int value);
// The run behind KvElecSheet2. Returns 0.
OSTREL_API int MakeElecSheets(int idData);
}
