// Face and edge queries shared by the modeling and checking commands: colours, cylinders,
// horizontal faces, curve-face hits, neighbours, open and shared edges, sewing.
#pragma once

#include <vector>

#include "IdFrame.h"

// Colours every listed face, and every face of every listed shape, in one host call.
void SetFacesColor(IdList ids, int color);
// True when the face has a constant circular section along u or v; radius receives it.
bool IsCylFace(int idFace, double& radius);
// The lowest (mode 1) or highest (other modes) horizontal planar face of the shape; 0 if none.
int FindHorizontalFaces(int idShape, int mode);
// True when any curve meets any face; each hit appends the curve and its first point.
bool IsectCurvesFaces(int curveCount, const int* curves, int faceCount, const int* faces,
                      IdList& hitCurves, std::vector<svxPoint>& hitPoints);
// Faces of the same shape that share an edge with the face, and for each the first shared
// edge (parallel host arrays; each output may be null).
void GetFaceNeighbours(int idFace, int* count, HostIdArray* neighbours, HostIdArray* sharedEdges);
// Open edges (bounding one face, at least 0.001 long) of the listed faces: 0 when found, else 1.
int GetBoundaryEdges(int count, const int* ids, int* edgeCount, HostIdArray* edges);
// Edges of the listed faces that bound exactly two faces: 0 when found, else 1.
int GetSharedEdges(int count, const int* ids, int* edgeCount, HostIdArray* edges);
// Sews the shape's open edges at tol.
void SewShapeFaces(int idShape, double tol);
