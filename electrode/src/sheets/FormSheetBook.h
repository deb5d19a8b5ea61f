// The electrode sheet of the form-driven flow: one sheet per recognised electrode, the form's
// gaps and counts in its texts, the pictures taken from the model as it stands.
#pragma once

#include <vector>

#include "ElecRecord.h"

extern "C" {
// Writes the workbook from the template into output; the model is left as it was. Returns 0.
OSTREL_API int FillElecSheetFromForm(const ElecInfo* workpiece, std::vector<ElecInfo> elecs,
                                     const char* templatePath, const char* output);
}
