// Curves seen as a network: curves lying on others (duplicates), points located along curves,
// chains of curves meeting end to end and whether they close, and the edges of faces turned
// into a clean set of curves.
#pragma once

#include <vector>

#include "IdFrame.h"

// Of curves lying on one another the longer is kept (of equal ones the later listed); counts
// are always written, each array (a new host array) only when its count is above 0. A
// tolerance of 0 or less finds no duplicates. Returns 0.
int FindOverlapCrvs(int count, const int* ids, int* keptCount, HostIdArray* kept, int* dupCount,
                    HostIdArray* dups, double tol);
// The same decision into two lists (both emptied first). Returns 0.
int MarkOverlapCrvs(IdList ids, IdList& kept, IdList& dups, double tol);
// IsDuplicateCrv, the same curve within tol in either direction, is the common library's
// (CurveTest.h): the plug-in's rule is the same step for step.
// The point's place along the curve: 0.0 at the start, 1.0 at the end (each within tol), the
// length fraction between; -1.0 when the point is not on the curve.
double LocatePntOnCrv(int idCurve, svxPoint p, double tol);
// 1 when every chain of the curves closes within tol, else 0; with mark, each open chain gets
// a point of colour 2 at both free ends. ids is rewritten in chain order (entities that are no
// curves after the chains, in their order). No curve, or a tolerance of 0 or less: 1, nothing
// marked.
int CheckClosedLoops(int count, int* ids, double tol, char mark);
// Free curves made from the faces' edges: for one face one per edge (the array holds the new
// curve ids, or the edge where none could be made); for several faces the outline of the patch,
// without edges two faces share and without curves shorter than tol. *outIds is a new host
// array.
void MakeFaceEdgeCrvs(int faceCount, const int* faces, int* outCount, HostIdArray* outIds, double tol);
// The chain that grows from ids[0] at both ends through curves whose boxes lie within 1.0 of
// the last curve taken and whose nearest end lies within tol of the free end. flags gets 1 for
// every curve in the chain, 0 for the others; false (outputs untouched) for an empty list.
bool ChainCurvesByEnds(IdList ids, std::vector<int>& flags, IdList& chain, double tol);
