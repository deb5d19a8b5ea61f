// The arc picking sub-command of the 2D-to-3D conversion: one pick takes every visible arc or
// circle of its size; the result goes to whoever started it (AddArcLaunchMode): the conversion
// form's curve pick, the sub-curve picking, or the bolt hole positions.
#pragma once

#include "IdFrame.h"
#include "ostrel.h"

// In the echo, one balloon "D:<diameter>x<count>" per seed arc beside it, the i-th (from 1) in
// host colour i; the count is how many curves of pick have the seed's radius within 0.01.
void DrawSizeBalloons(const IdList& seeds, const IdList& pick);

extern "C" {
int Kv2DTo3DAddArc(int idData);
int Kv2DTo3DAddArcInit(int idData);
int Kv2DTo3DAddArcInitAft(int idData);
int Kv2DTo3DAddArcEO(int idData);
int Kv2DTo3DAddArcTerm(int);
int Kv2DTo3DAddArcCb(char* form, int field, int value);
}
