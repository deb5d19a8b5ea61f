// Bounding boxes of entity lists (sampled from facets and curve points), the smallest box
// about Z, box overlap and rounding to a step.
#pragma once

#include "IdFrame.h"

// Box of every listed shape, face and curve, measured in frame when one is given (else
// world). The result is the status of the last entity: 0 when it contributed.
int GetEntsBndBox(int count, const int* ids, svxBndBox* box, const svxMatrix* frame);
// The same for one entity, without a frame.
void GetEntBndBox(int id, svxBndBox* box);
// Grows box by the facets of each face, then frees faces with cvxMemFree. Returns 0.
int GetFacesBndBox(svxBndBox* box, const svxMatrix* frame, int faceCount, int* faces);
// Grows box by the corners of every facet, then frees facets with cvxMemFree. Returns 0.
int GetFacetBndBox(svxBndBox* box, const svxMatrix* frame, int facetCount, svxFacet* facets);
// Box of a curve from 201 samples (11 for a line); 1 when it has no parameter range.
int GetCurveBndBox(int idCurve, svxBndBox* box, const svxMatrix* frame);
// The entity boxes in the world that the hole machining, surface and utility plug-ins share:
// the box of the listed entities; a box widened by faces (the face array is freed); the box of
// one curve's samples (1 when its parameter range cannot be read). Sampled as above.
void GetEntListBox(int count, const int* ids, svxBndBox* box);
int GetFaceFacetBox(svxBndBox* box, int faceCount, int* faces);
int GetCurveSampleBox(int idCurve, svxBndBox* box);
// The turn about world Z, in whole degrees 0..90, giving the smallest box; that box when asked.
int GetMinVolumeBox(int count, const int* ids, svxMatrix* frame, svxBndBox* box);
// x * y * z extent of a shape's box; 0.0 for id 0 and for anything that is not a shape.
double GetShapeBoxVolume(int idShape);
// Whether the two boxes, each side widened by tol, overlap (touching counts).
bool IsBoxOverlap(const svxBndBox& a, const svxBndBox& b, double tol);
// value rounded to a multiple of step by whole tenths of the step, halves away from zero.
double RoundToStep(double value, double step);
