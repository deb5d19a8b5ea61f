// Face comparison records: each face summarised once, then compared pairwise.
#pragma once

#include <vector>

#include "IdFrame.h"

// A face's comparison record. The record owns free curve copies of the face's edges in the
// part from BuildFaceRecord until ReleaseFaceRecord.
struct FaceCmpInfo {
  int faceId;              // in: set by the caller before building
  int matched;             // 0 after building; the caller marks records that found a partner
  int loopCount;           // number of loops of the face
  svxBndBox box;           // box of the face's facets
  int edgeCount;           // number of edges of the face
  HostIdArray edgeCurves;  // free copies of the edges' curves, in the face's edge order
  char hasSeam;            // 1 when an edge occurs twice in the face's edge list
  double dx, dy, dz;       // extents of box
};

// Fills every field but faceId.
void BuildFaceRecord(FaceCmpInfo* rec);
// Erases the edge curve copies from the part and frees the list.
void ReleaseFaceRecord(FaceCmpInfo* rec);
// A built record per face, in the order of the faces; and all of them released again.
std::vector<FaceCmpInfo> BuildFaceRecords(const IdList& faces);
void ReleaseFaceRecords(std::vector<FaceCmpInfo>& records);
// True when the two records describe the same face within the fixed limits and tol.
bool IsSameFace(const FaceCmpInfo& a, const FaceCmpInfo& b, double tol);
// True when the smaller face lies on the larger one within tol.
bool IsFaceNear(const FaceCmpInfo& a, const FaceCmpInfo& b, double tol);
