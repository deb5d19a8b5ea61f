// Small readers and writers of the part that the electrode builders share: host lists as id
// lists, curve points, the new entities since a count, and probes that clean up after themselves.
#pragma once

#include "IdFrame.h"

IdList FacesOfShape(int shape);
IdList EdgesOfFace(int face);
IdList FacesOfEdge(int edge);
// Entities of the class (-1 any) made since the operation count.
IdList NewSince(int count, int cls);
// Erases the entities, when there are any.
void EraseIds(const IdList& ids);
// The open and the shared edges of the faces (GetBoundaryEdges, GetSharedEdges); false, ids
// empty, when there are none.
bool GetBoundaryIds(const IdList& faces, IdList* ids);
bool GetSharedIds(const IdList& faces, IdList* ids);
// The point at the middle of a curve's parameter range.
svxPoint CurveMiddle(int curve);
// The curve's chord, end less start, normalised.
svxPoint Chord(int curve);
// True when the host's intersection curves of the two faces are not none; the curves are erased.
bool MeetsFace(int face, int other);
// The faces of a trimmed plane width by height about centre (MakeRectTrimPlane).
IdList RectPlane(svxPoint centre, svxPoint dir1, svxPoint dir2, double width, double height);
