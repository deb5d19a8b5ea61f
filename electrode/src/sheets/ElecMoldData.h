// The mold data form KvElecTemplate and the jig box outlines of the listed electrodes.
#pragma once

#include "ostrel/types.h"

extern "C" {
// Opens and fills the form (nothing when it is already shown). Returns 0.
OSTREL_API int KvElecTemplate(int idData);
int KvElecTemplateCb(char* form, int field, int value);
// One undo step: the twelve lines of each listed jig electrode's reference box, on its layer.
OSTREL_API int KvJigViewBox(int idData);
}
