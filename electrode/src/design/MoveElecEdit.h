// The editor of an electrode's move copies (form KvMoveElecEdit, opened from the electrode
// table's popup) and the deletion of selected or of all move copies.
#pragma once

#include <string>

#include "ostrel.h"

// The first unblanked shape of the active part whose elecName is exactly name; 0 when none.
extern "C" OSTREL_API int FindElecByName(const std::string& name);

extern "C" {
int KvMoveElecEditInitAft(int);
int KvMoveElecEditCb(char* form, int field, int idData);
int KvMoveElecEditTerm(int);
OSTREL_API int KvDelMoveElec(int idData);
OSTREL_API int KvDelAllMoveElec(int idData);
}
