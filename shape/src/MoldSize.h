// Mold sizing: the core/cavity and plate sizes around the picked product from the size
// tables, written into the part variables that drive the inserted mold base.
#pragma once

#include "ostrel.h"

extern "C" {
// The mold box: the picked product's box, empty until field 2 picks one.
extern svxBndBox gMoldBox;

OSTREL_API int KvMoldSizeInitAft(char* form, int field, int value);
OSTREL_API int KvMoldSizeCb(char* form, int field, int value);
// mode 1 finds the size, mode 2 keeps the chosen one. false, nothing written, when the box is
// empty or the size has no usable table row (the message line says which).
OSTREL_API bool CalcMoldSize(const svxBndBox* box, int mode);
// 0 written, 1 nothing written (a source field that is no number).
OSTREL_API int WriteMoldSizeVars();
OSTREL_API int BlankMoldBoxes();
}
