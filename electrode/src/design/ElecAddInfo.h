// Adding electrode information to a picked shell or to every recognised electrode, and taking it
// off picked shells; both end by showing the electrode table again.
#pragma once

#include "ElecRecord.h"

extern "C" {
// The echo function shared by the forms KvAddElecInfo, KvCalElecPt and KvElecSimul: keeps the
// form's data record id (ActiveFormDataId) for the callbacks.
int KvCalElecPtEO(int idData);
// 1 (nothing written) when the shell, or the place of the chosen reference point, cannot be read.
OSTREL_API int KvAddElecInfo(int idData);
int KvAddElecInfoCb(char* form, int field, int value);
int KvAddElecInfoInitAft(int);
// Also KvDelElecInfoTerm: shows the electrode table and fills it again.
int KvAddElecInfoTerm(int);
int KvDelElecInfo(int idData);
// Every recognised electrode with at most five reference faces gets the whole set on each shell.
OSTREL_API void WriteElecAttributes();
}
