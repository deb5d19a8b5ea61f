// Copies and projections of curves that keep each curve's colour.
#pragma once

#include "HostCmd.h"
#include "IdFrame.h"

// The display colour for new curves, set to the palette colour nearest to the curve's own.
void SetDispColorOfCurve(int idCurve);
void IdsToHostArray(IdList ids, HostIdArray* out);
int CopyCrvsKeepColor(int count, const int* ids, const svxMatrix* frame, int* outCount, HostIdArray* outIds,
                      bool keepColors);
int CopyCrvsProjColor(int count, const int* ids, int surface, int* outCount, HostIdArray* outIds, bool keepColors);
