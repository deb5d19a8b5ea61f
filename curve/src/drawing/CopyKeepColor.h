// Copies and projections of curves that keep each curve's colour.
#pragma once

#include "HostCmd.h"
#include "IdFrame.h"

// An entity's RGB colour; two are equal when all three bytes are.
struct Rgb {
  unsigned char c[3] = {0, 0, 0};
  bool operator==(const Rgb& o) const { return c[0] == o.c[0] && c[1] == o.c[1] && c[2] == o.c[2]; }
};
Rgb RgbOf(int id);

// The display colour for new curves, set to the palette colour nearest to the curve's own.
void SetDispColorOfCurve(int idCurve);
void IdsToHostArray(IdList ids, HostIdArray* out);
int CopyCrvsKeepColor(int count, const int* ids, const svxMatrix* frame, int* outCount, HostIdArray* outIds,
                      bool keepColors);
int CopyCrvsProjColor(int count, const int* ids, int surface, int* outCount, HostIdArray* outIds, bool keepColors);
