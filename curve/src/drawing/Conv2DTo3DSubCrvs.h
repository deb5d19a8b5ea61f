// The sub-curve picking of the 2D-to-3D conversion: takes curves away from the conversion's
// curve pick (gvExtCrvs), with only the picked curves shown while its form is open and
// balloons that count the hole circles of each picked size.
#pragma once

#include "ostrel.h"

extern "C" {
OSTREL_API int Kv2DTo3DSubCrvs(int idData);
int Kv2DTo3DSubCrvsInit(int);
int Kv2DTo3DSubCrvsInitAft(int);
int Kv2DTo3DSubCrvsEO(int idData);
int Kv2DTo3DSubCrvsCb(char* form, int field, int value);
int Kv2DTo3DSubCrvsTerm(int);
}
