/*
 * Intersects one picked entity with a set of faces, taken from the second field or, when that is
 * empty, from the visible shapes. Bounding boxes first drop the faces too far away, then the host
 * command runs once over the rest inside one undo bundle. Its curves are found as the entities
 * newer than the command's start count, and overlapping duplicates among them are erased before
 * the result is judged.
 */
#include "IntersectCrvs.h"

#include "CurveHelpers.h"
#include "CurveNetwork.h"
#include "HostCmd.h"
#include "MessageTable.h"
#include "VisHistory.h"

namespace {

constexpr double kBoxMargin = 1.0;
constexpr double kTol = 0.01;
constexpr int kMsgHistory = 32;

// A gap of more than 1.0 on one axis is enough. With a.xMax = 10, a box starting at x = 11 is kept
// and one starting at 11.5 is dropped.
bool FarApart(const svxBndBox& a, const svxBndBox& b) {
  return a.xMin > b.xMax + kBoxMargin || b.xMin > a.xMax + kBoxMargin || a.yMin > b.yMax + kBoxMargin ||
         b.yMin > a.yMax + kBoxMargin || a.zMin > b.zMax + kBoxMargin || b.zMin > a.zMax + kBoxMargin;
}

// Every face of every visible shape except the picked entity.
IdList VisibleFaces(int except) {
  IdList out;
  int n = 0;
  int* shapes = nullptr;
  cvxPartInqShapes(0, 0, &n, &shapes);
  for (int i = 0; i < n; ++i) {
    if (cvxEntIsBlanked(shapes[i]) != 0) continue;
    int m = 0;
    int* faces = nullptr;
    if (cvxPartInqShapeFaces(shapes[i], &m, &faces) == 0)
      for (int k = 0; k < m; ++k)
        if (faces[k] != except) out.push_back(faces[k]);
    cvxMemFree(faces);
  }
  cvxMemFree(shapes);
  return out;
}

}  // namespace

extern "C" int KvMakeIntCrvs(int idData) {
  int first = 0;
  if (cvxDataGetEnt(idData, 1, &first) != 0 || first == 0) return 1;
  int count = 0;
  int* picked = nullptr;
  if (cvxDataGetEnts(idData, 2, &count, &picked) != 0) count = 0;
  // The ids are copied here, so the host's array can be freed at once. A failed inquiry counts as
  // an empty field and also falls back to the visible faces.
  const IdList second = count > 0 ? IdList(picked, picked + count) : VisibleFaces(first);
  cvxMemFree(picked);
  if (second.empty()) return 1;
  HostCmdInput in("CdCvSSi");
  in.Entity(1, first);
  svxBndBox box{};
  GetEntsBndBox(1, &first, &box);
  // Boxes come from facets, so one pass over the faces stays linear in their number.
  for (int face : second) {
    svxBndBox fb{};
    GetEntsBndBox(1, &face, &fb);
    if (!FarApart(box, fb)) in.Entity(2, face);
  }
  in.Number(4, 1.0);
  cvxUndoBundleStart(1);
  int display = 1;
  cvxDispState(0, &display);
  in.Exec();
  int n = 0;
  int* made = nullptr;
  cvxEntNewList(in.StartCount(), VX_CLASS_ANY, &n, &made);
  int result = 0;
  if (n > 0) {
    int keptCount = 0, dupCount = 0;
    HostIdArray kept = nullptr, dups = nullptr;
    FindOverlapCrvs(n, made, &keptCount, &kept, &dupCount, &dups, kTol);
    if (dupCount > 0) cvxPartErase(dupCount, dups);
    result = keptCount;
    cvxMemFree(kept);
    cvxMemFree(dups);
  }
  cvxMemFree(made);
  cvxDispState(1, display);
  cvxUndoBundleEnd(1, 0);
  // Checked only after the display state is put back and the bundle is closed, so a run without
  // curves leaves neither open.
  if (result <= 0) return 1;
  RenameLastHistory(GetMsg(gMessageTable, kMsgHistory).c_str());
  return 0;
}

extern "C" int KvMakeIntCrvsCb(char* /*form*/, int field, int idData) {
  if (field != 1) return 0;
  int count = 0;
  int* ids = nullptr;
  if (cvxDataGetEnts(idData, 1, &count, &ids) == 0 && count > 0) cvxFieldFocusSet("KvMakeIntCrvs", 2);
  cvxMemFree(ids);
  return 0;
}
