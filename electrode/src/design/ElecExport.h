// The export of electrodes to part files: the form KvExportElec, its field callback and the
// export of a record list, one file per electrode, each turned into its own datum frame.
#pragma once

#include <vector>

#include "ElecRecord.h"

extern "C" {
// Opens the form KvExportElec and fills it from the settings; the form stays open.
OSTREL_API int KvExportElec(int idData);
int KvExportElecCb(char* form, int field, int value);
// Writes each listed electrode with its jig into "<folder>\<name>.<type>" (folderType 1) or
// "<folder>\<name>\<name>.<type>", with the stock's wire box when wireBox is 1, and opens the
// folder when a file was written. Visible so that its tests reach it. Returns 0.
OSTREL_API int ExportElecParts(const std::vector<ElecInfo>& list, const char* type, int folderType,
                               const char* folder, int wireBox);
}
