// The mold data form KvElecTemplate.
#pragma once

#include "ostrel/types.h"

extern "C" {
// Opens and fills the form (nothing when it is already shown). Returns 0.
OSTREL_API int KvElecTemplate(int idData);
int KvElecTemplateCb(char* form, int field, int value);
}
