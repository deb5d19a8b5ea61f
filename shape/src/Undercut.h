// Undercut detection on the faces of one shape whose pull direction is +Z: vertical rays
// through the faces' triangles, the faces that lie between a ray's outer crossings, groups of
// neighbouring undercut faces and one box block around each group.
#pragma once

#include <vector>

#include "IdFrame.h"
#include "ostrel.h"

// Visible from outside the plug-in, so that its tests and benchmarks reach the loaded code.
extern "C" {
// Blocks around the undercuts of the faces (tol: the least wall angle, degrees, that makes a
// face a candidate; the command passes 0.01). With at least one block, blocks and anchors get
// host arrays (freed by the caller) of the block ids and of one point per block on its second
// face; otherwise they are left as they are. count gets the number of blocks. Returns 0.
OSTREL_API int FindUndercutFaces(int faceCount, const int* faces, double tol, int* count, int** blocks,
                                 svxPoint** anchors);
// The face's wall angle in degrees: 0 parallel to Z, -90 facing up, +90 facing down (the
// largest absolute value of nine samples), or the largest finite double when the normal turns
// by more than tol (degrees) over the face; -360.0 when no sample could be evaluated.
OSTREL_API double EvalFaceSurface(int face, double tol);
}

// The indices of the values in ascending order; equal values keep their input order.
void SortFaceKeys(int count, const double* values, int* index);
// The same in descending order, into out (cleared first).
void SortIndexByValueDesc(const std::vector<double>& values, std::vector<int>& out);
// Grows target to the union of both boxes.
void ExtendBndBox(const svxBndBox& box, svxBndBox& target);
// A box block around the faces from their lowest point to topZ, turned about Z to the smallest
// box, named name. block gets its id. Returns the host's result of the box.
int MakeUndercutBlock(const IdList& faces, double topZ, const char* name, int* block);
// Gives the entity's faces (a shape: all of its faces) colour 2.
void SetEntFacesColor(int id);
