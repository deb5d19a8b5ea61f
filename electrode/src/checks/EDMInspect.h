// EDM inspection points (KvEDMInspect): points picked on faces, listed with their names,
// coordinates and directions, shown as balloons, and reported as a workbook with a view
// capture or as a text file; the export leaves the points and their balloons in the model.
#pragma once

#include <string>
#include <vector>

#include "HostCmd.h"
#include "ostrel.h"

// One inspection point (copied bytewise).
struct PtInspInfo {
  svxData pick;       // the pick of field 2 as the host gave it
  double values[6];   // point x, y, z and direction x, y, z as the table shows them
  char name[32];      // table column 0
  int balloonId;      // balloon made by an export, in the export's copy (0: none)
  int pointId;        // point entity made by an export, in the export's copy (0: none)
};

extern std::vector<PtInspInfo> InspPointList;  // rebuilt at every pick
extern IdList InspExportIds;                   // point, balloon pairs of the last export

// Writes the report: kind 0 the workbook, 1 the text file. count and ids get the pairs
// point, balloon made for the points (ids a host array, freed by the caller with cvxMemFree);
// nothing is handed out when the workbook's template is missing.
void EDMInspectExport(int kind, std::vector<PtInspInfo>& points, const char* path, int* count, HostIdArray* ids);
// The workbook from the template with the rows of the point table and the capture. 0 written.
int EDMInspectExcel(const char* capture, const char* templatePath, const char* output);

extern "C" {
OSTREL_API int KvEDMInspect(int idData);
int KvEDMInspectEO(int idData);
int KvEDMInspectInitAft(int);
int KvEDMInspectCb(char* form, int field, int idData);
int KvEDMInspectExpCb(char* form, int field, int idData);
}
