// Faces of a new solid coloured after the drawing curves on them, and the shape of the part that
// a set of drawing curves belongs to.
#pragma once

#include "IdFrame.h"

// mode 1: a curve lies on a face when its mid point projects onto it within 0.1; other modes:
// when the mid point lies in the face's facet box grown by 1.0. skipFace (0 for none) is left out.
void ColorFacesByCrv(int shape, IdList curves, int skipFace, int mode);
void ColorFacesByCrvs(int shape, int count, const int* curves, int skipFace);
// The shape of the active part the curves belong to; 0 when there is none.
int ChooseTargetShape(int count, const int* curves);
