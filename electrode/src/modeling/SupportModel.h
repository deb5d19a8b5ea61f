// The support body command KvSupportModel: the picked faces of an electrode moved out, and a
// rectangular or round support joined at the middle of the first face's top edge.
#pragma once

#include "IdFrame.h"

// Moves the faces of their solid out by the distance (host feature "FtOffsetFace1").
void OffsetFace(int count, const int* faces, double distance);

extern "C" {
int KvSupportModel(int idData);
int KvSupportModelEO(int idData);
}
