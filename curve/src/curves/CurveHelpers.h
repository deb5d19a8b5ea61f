// The curve plug-in's own helpers: id lists, points and boxes, entity filters, radius tests,
// the working tolerance and the layer name counter. Where a common library function has the
// same name, this version is the one the plug-in uses.
#pragma once

#include <string>
#include <vector>

#include "IdFrame.h"

// Curve classes of cvxEntClassNum: 46 (edges), 54, 56, 58, 60, 61, 62, 63.
bool IsCurveClassNum(int cls);

// Every id once, in the order of first occurrence.
IdList UniqueIds(const IdList& ids);
// Appends every id of a (repeats included), then every id of b that is nowhere in a.
void UnionIds(IdList a, IdList b, IdList& out);
// Appends, in a's order, every id of a that occurs in b (repeats within a included).
void IntersectIds(IdList a, IdList b, IdList& out);
// The ids in a new host array (the caller frees it with cvxMemFree).
HostIdArray ToHostArray(const IdList& ids);
// Gives the entities in to the line attributes and the layer of from.
void CopyLooks(int from, const IdList& to);
// Erases the listed entities in one host call; an empty list does nothing.
void EraseEntVec(IdList ids);
// Appends the indexes of the values in ascending order; equal values keep their input order,
// a NaN appends nothing.
void SortIndexByValue(const std::vector<double>& values, IdList& out);

double VecDot(svxPoint a, svxPoint b);
// Whether |dy| and |dz| are both within tol; x is not compared.
bool IsSamePntYZ(svxPoint a, svxPoint b, double tol);
// Index of the first point within tol on each axis, -1 when there is none.
int FindSamePnt(std::vector<svxPoint> points, svxPoint p, double tol);
svxPoint GetBndBoxCenter(const svxBndBox& box);
// The curve's point at t0 + (t1 - t0) * r (r is not clamped); the origin when the curve
// cannot be read.
svxPoint CrvPntAtRatio(int idCurve, double r);
// Union box of shapes (their facets), faces (facets) and curves (samples) in the frame (none:
// world); other entities and failed queries are left out. An empty list gives the empty box.
svxBndBox GetEntVecBndBox(IdList ids, const svxMatrix* frame);
// The same in the world frame.
void GetEntsBndBox(int count, const int* ids, svxBndBox* box);

// With flag set, the ids that are not 0, not blanked and on a shown layer; with flag clear,
// every id. The kept ids go into a new host array (null when none is kept); *outCount is always
// written. Returns true.
bool FilterVisibleEnts(char flag, int* outCount, HostIdArray* out, int* inCount, HostIdArray* in);
// The active part's shapes that are not blanked, in the host's order; the host's result of the
// shape query. The array is written only when a shape is left.
int GetVisibleShapes(int* count, HostIdArray* ids);
// Whether some face of a and some face of b lie within the working tolerance of each other.
bool AreShapesTouching(int a, int b);
double GetCrvsLength(IdList ids);
// The host's tolerance, at least 0.01.
double GetWorkTol();

// Whether the curve's radius r satisfies 0.001 < r < limit.
bool IsArcBelowRadius(int idCurve, double limit);

// The layer name after VgKv2DTo3DAddPlanLayer: trailing digits counted on ("도면1" -> "도면2",
// "009" -> "010"), a final ',' or '.' dropped (result 1), otherwise the last character raised to
// the next one. 1 and out unchanged for an empty name.
int SplitTrailingNumber(std::string& out);

// A free curve made from the edge's geometry; 0 when none could be made.
int CurveFromEdge(int edge);

// Host errors, messages and prompts off (quiet) or back on.
void QuietHost(bool quiet);

// Puts the entity into the form's data field as a picked entity (nothing else set).
void SetEntityField(int idData, int field, int id);
// Replaces what the field holds by the entities in order, highlighted in place of whatever was
// highlighted before, and refreshes the field.
void SetPickField(int idData, int field, const IdList& ids);
// The entities the field holds, in order; none when it cannot be read.
IdList PickFieldIds(int idData, int field);
