// The arc picking sub-command of the 2D-to-3D conversion as the bolt hole form starts it
// (launch mode 3): the centres of the picked arcs become hole positions.
#pragma once

#include "ostrel.h"

extern "C" int Kv2DTo3DAddArcInitAft();
extern "C" int Kv2DTo3DAddArc(int idData);
extern "C" int Kv2DTo3DAddArcCb(char* form, int field, int value);
extern "C" int Kv2DTo3DAddArcTerm(int);
