// Id lists, vectors and frames shared by the commands of every plug-in.
#pragma once

#include <vector>

#include "ostrel.h"
#include "ostrel/command.h"
#include "ostrel/part.h"

// The system's own list of entity ids; lives for one callback.
using IdList = std::vector<int>;

// A host array of ids: allocated with cvxMemAlloc (4 bytes per id), freed by its receiver
// with cvxMemFree. Its count always travels beside it.
using HostIdArray = int*;

// The ids of a host array, which is freed here; a null array gives none.
IdList TakeIds(int count, HostIdArray ids);
// True when value occurs in list.
bool IsInIntVector(const IdList& list, int value);
// 1 when value occurs in list, else 0.
int ContainsInt(int value, IdList list);
// Appends to out, in the order of first, every element of first that is not in second.
void SubtractIds(IdList first, IdList second, IdList& out);

// v divided by its length; v unchanged when its length is 1e-7 or less.
svxPoint UnitVector(svxPoint v);
// a x b, normalised like UnitVector.
svxPoint UnitCross(svxPoint a, svxPoint b);
// Cosine of the angle between a and b, clamped to [-1, 1].
double VecCosAngle(svxPoint a, svxPoint b);
// Whether two directions agree within tol (degrees and per component); opposite senses
// count as the same unless sameSenseOnly.
bool IsSameDir(svxPoint a, svxPoint b, double tol, bool sameSenseOnly);

// Identity axes, origin in column 3; the header field is left alone.
void InitFrame(svxMatrix* frame, svxPoint origin);
// Normalises the three axis columns; the origin stays.
void NormalizeMatrixAxes(svxMatrix* frame);
// p[r] = (normalised axis r) . p + origin[r]: maps a world point into the frame's terms.
void TransformPnt(const svxMatrix* frame, svxPoint* p);
// C = the frame that maps a point like B followed by A.
void MatMultiply(const svxMatrix* A, const svxMatrix* B, svxMatrix* C);
