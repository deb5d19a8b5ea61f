/*
 * Turns the host's counted arrays into id lists, so that callers work with values and see a failed
 * query as an empty list. Each list reader sets the count to 0 on failure and passes the array to
 * TakeIds either way. The probes and plane maker rest on the same step, and MeetsFace also clears
 * its curves through EraseIds.
 */
#include "ModelSupport.h"

#include "FaceEdge.h"
#include "HostCmd.h"

IdList FacesOfShape(int shape) {
  int n = 0;
  int* ids = nullptr;
  if (cvxPartInqShapeFaces(shape, &n, &ids) != 0) n = 0;
  return TakeIds(n, ids);
}

IdList EdgesOfFace(int face) {
  int n = 0;
  int* ids = nullptr;
  if (cvxPartInqFaceEdges(face, &n, &ids) != 0) n = 0;
  return TakeIds(n, ids);
}

IdList FacesOfEdge(int edge) {
  int n = 0;
  int* ids = nullptr;
  if (cvxPartInqEdgeFaces(edge, &n, &ids) != 0) n = 0;
  return TakeIds(n, ids);
}

IdList NewSince(int count, int cls) {
  int n = 0;
  int* ids = nullptr;
  if (cvxEntNewList(count, cls, &n, &ids) != 0) n = 0;
  return TakeIds(n, ids);
}

void EraseIds(const IdList& ids) {
  if (!ids.empty()) cvxPartErase(static_cast<int>(ids.size()), ids.data());
}

namespace {

template <class Query>
bool EdgesBy(Query query, const IdList& faces, IdList* ids) {
  // Whatever ids held is replaced in both outcomes; the array goes to TakeIds on success and is
  // freed here on failure.
  int n = 0;
  HostIdArray edges = nullptr;
  const bool found = query(static_cast<int>(faces.size()), faces.data(), &n, &edges) == 0;
  *ids = found ? TakeIds(n, edges) : IdList{};
  if (!found) cvxMemFree(edges);
  return found;
}

}  // namespace

bool GetBoundaryIds(const IdList& faces, IdList* ids) { return EdgesBy(GetBoundaryEdges, faces, ids); }
bool GetSharedIds(const IdList& faces, IdList* ids) { return EdgesBy(GetSharedEdges, faces, ids); }

svxPoint CurveMiddle(int curve) {
  double t0 = 0, t1 = 0;
  svxPoint p{};
  // A range of 2 to 6 is evaluated at 4; if the range cannot be read, the point stays at the
  // origin.
  if (cvxCrvParam(curve, &t0, &t1) == 0) cvxCrvEval(curve, (t0 + t1) * 0.5, &p, nullptr);
  return p;
}

svxPoint Chord(int curve) {
  svxPoint s{}, e{};
  cvxEntEndPnt(curve, &s, &e);
  return UnitVector(svxPoint{e.x - s.x, e.y - s.y, e.z - s.z});
}

bool MeetsFace(int face, int other) {
  int n = 0;
  HostIdArray made = nullptr;
  MakeIsectCrvs(face, other, &n, &made);
  const IdList curves = TakeIds(n, made);
  // Only the entities go; the list keeps its ids, so the result can still be read from it.
  EraseIds(curves);
  return !curves.empty();
}

IdList RectPlane(svxPoint centre, svxPoint dir1, svxPoint dir2, double width, double height) {
  int n = 0;
  HostIdArray faces = nullptr;
  MakeRectTrimPlane(centre, dir1, dir2, width, height, &n, &faces);
  return TakeIds(n, faces);
}
