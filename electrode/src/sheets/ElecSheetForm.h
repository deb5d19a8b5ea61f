// The form KvElecSheet of the form-driven electrode sheet: its template list and kept texts,
// and the test flow ElecUtilTest that dimensions the recognised electrodes and writes their
// sheet workbook.
#pragma once

#include <string>

#include "ostrel/types.h"

extern "C" {
int KvElecSheetInit(int);
int KvElecSheetInitAft(int);
int KvElecSheetStrCb(char* form, int field, int value);
// The form's two actions: the electrode sheet, then the part list and the purchase order.
int KvElecSheetCb2(char* form, int field, int value);
int KvElecSheetCb3(char* form, int field, int value);
// "<name>_ElecSheet.xlsx" in the folder Sheet from the template chosen in the form (ElecSheet
// without the form), after the view and coordinate dimensions of the recognised electrodes.
// Returns 0.
OSTREL_API int ElecUtilTest(int);
}

// True when the title names a file of the template folder itself: not empty, without a
// separator, a drive colon or "..".
bool IsPlainTemplateTitle(const std::string& title);
