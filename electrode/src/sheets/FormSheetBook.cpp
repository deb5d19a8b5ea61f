#include "sheets/FormSheetBook.h"

int FillElecSheetFromForm(const ElecInfo*, std::vector<ElecInfo>, const char*, const char*) { return 0; }
