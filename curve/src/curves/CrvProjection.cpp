/*
 * Sorts the pick into faces and other entities, gathers one list of things to project, and
 * projects it along the normal of a plane. Faces contribute temporary curves made from their
 * edges. KvCrvProjection settles the plane first, making a temporary datum for a face target, then
 * calls ProjectCurvesToPlane, erases the temporaries and removes results that fall on each other.
 * Everything happens within one undo bundle.
 */
#include "CrvProjection.h"

#include <algorithm>
#include <cstring>

#include "CurveGlobals.h"
#include "CurveHelpers.h"
#include "CurveNetwork.h"
#include "HostCmd.h"
#include "MessageTable.h"
#include "VisHistory.h"

namespace {

constexpr int kFace = 43;
constexpr int kEdge = 46;
constexpr int kDatum = 95;
constexpr double kTol = 0.01;
constexpr int kMsgHistory = 31;

// True as soon as one of the faces meeting at the edge is in the list; an edge whose faces cannot
// be read counts as not belonging to any.
bool EdgeOfPickedFace(int edge, const IdList& faces) {
  int n = 0;
  int* owners = nullptr;
  bool found = false;
  if (cvxPartInqEdgeFaces(edge, &n, &owners) == 0)
    for (int i = 0; i < n && !found; ++i) found = std::find(faces.begin(), faces.end(), owners[i]) != faces.end();
  cvxMemFree(owners);
  return found;
}

// A datum touching the face at a point of its first edge: X along d/du, Y along d/dv. 0 when the
// face has no edge or cannot be evaluated there.
int TangentDatum(int face) {
  int n = 0;
  int* edges = nullptr;
  int datum = 0;
  svxPoint p{};
  double u = 0, v = 0;
  if (cvxPartInqFaceEdges(face, &n, &edges) == 0 && n > 0 && cvxEntPnt(edges[0], &p) == 0 &&
      cvxFacePntProj(face, &p, &u, &v) == 0) {
    svxPoint at{}, normal{}, du{}, dv{}, z{};
    if (cvxFaceEval2(face, u, v, &at, &normal, &du, &dv) == 0) {
      // The third column has to be the direction across the face, because ProjectCurvesToPlane
      // reads its projection direction from there.
      cvxVecCross(&du, &dv, &z);
      svxMatrix m;
      cvxMatInit(&m);
      const svxPoint axes[3] = {du, dv, z};
      for (int c = 0; c < 3; ++c) {
        m.xx[0][c] = axes[c].x;
        m.xx[1][c] = axes[c].y;
        m.xx[2][c] = axes[c].z;
      }
      m.xx[0][3] = at.x, m.xx[1][3] = at.y, m.xx[2][3] = at.z;
      m.identity = 0;
      if (cvxPartDatum(&m, &datum) != 0) datum = 0;
    }
  }
  cvxMemFree(edges);
  return datum;
}

}  // namespace

int ProjectCurvesToPlane(int count, const int* curves, int plane, int* outCount, HostIdArray* outIds) {
  svxMatrix m;
  cvxMatInit(&m);
  cvxEntMatrix(plane, &m);
  HostCmdInput in("CdCvProjSrf2");
  in.Entities(1, count, curves);
  in.Entity(3, plane);
  svxData dir;
  cvxDataZero(&dir);
  dir.isDirection = 1;
  // The third column of the plane's matrix is its normal; an unrotated plane gives (0, 0, 1).
  dir.dir = {m.xx[0][2], m.xx[1][2], m.xx[2][2]};
  in.Record(2, dir);
  in.Number(8, 1.0);
  in.Number(5, 1.0);
  in.Number(10, 1.0);
  in.Exec();
  int n = 0;
  int* made = nullptr;
  // The results are found as the entities added since the command's start count.
  cvxEntNewList(in.StartCount(), VX_CLASS_ANY, &n, &made);
  *outCount = n;
  if (n > 0) *outIds = ToHostArray(IdList(made, made + n));
  cvxMemFree(made);
  return 0;
}

extern "C" int KvCrvProjection(int idData) {
  int count = 0;
  int* picked = nullptr;
  if (cvxDataGetEnts(idData, 1, &count, &picked) != 0) {
    cvxMemFree(picked);
    return 0;
  }
  int target = 0;
  if (cvxDataGetEnt(idData, 2, &target) != 0 || target == 0) {
    // Cleared again before the lookup, so that a failed read or an unknown name leaves 0 and not a
    // leftover id.
    target = 0;
    cvxEntByName("XY", &target);
  }
  const int keep = VgKvChkKeepOriCrvs;
  cvxUndoBundleStart(1);
  int display = 1;
  cvxDispState(0, &display);
  IdList faces, others, project, erase;
  // The faces must be complete before the next loop, which compares edges with them.
  for (int i = 0; i < count; ++i) (cvxEntClassNum(picked[i]) == kFace ? faces : others).push_back(picked[i]);
  for (int e : others) {
    const bool edge = cvxEntClassNum(e) == kEdge;
    // The face's own boundary curves already cover this edge; keeping it would project the same
    // line twice.
    if (edge && EdgeOfPickedFace(e, faces)) continue;
    project.push_back(e);
    // Only free curves are given up when the originals are not kept. An edge is part of a body and
    // stays.
    if (keep == 0 && !edge) erase.push_back(e);
  }
  if (!faces.empty()) {
    HostIdArray fa = ToHostArray(faces);
    int n = 0;
    HostIdArray made = nullptr;
    MakeFaceEdgeCrvs(static_cast<int>(faces.size()), fa, &n, &made, kTol);
    for (int i = 0; i < n; ++i) {
      project.push_back(made[i]);
      // These curves exist just for the projection, so they go even when the originals are kept.
      erase.push_back(made[i]);
    }
    cvxMemFree(fa);
    cvxMemFree(made);
  }
  int projected = 0;
  HostIdArray results = nullptr;
  // A target that is neither a datum nor a face with an edge gives no plane: nothing is
  // projected, but what the run made on the way is cleaned up all the same.
  const int cls = target ? cvxEntClassNum(target) : 0;
  int plane = cls == kDatum ? target : 0;
  int temporary = 0;
  // The helper datum is made only when there is something to project, and is erased right after
  // use.
  if (!project.empty() && cls == kFace) plane = temporary = TangentDatum(target);
  if (!project.empty() && plane != 0) {
    HostIdArray pa = ToHostArray(project);
    ProjectCurvesToPlane(static_cast<int>(project.size()), pa, plane, &projected, &results);
    cvxMemFree(pa);
  }
  if (temporary) cvxPartErase(1, &temporary);
  // This has to follow the projection, which takes these curves as its input.
  if (!erase.empty()) cvxPartErase(static_cast<int>(erase.size()), erase.data());
  if (projected > 0) {
    int keptCount = 0, dupCount = 0;
    HostIdArray kept = nullptr, dups = nullptr;
    // Different curves can land on one another: the top and bottom edges of an upright wall, seen
    // from above, give the same line. One of them is enough.
    FindOverlapCrvs(projected, results, &keptCount, &kept, &dupCount, &dups, kTol);
    if (dupCount > 0) cvxPartErase(dupCount, dups);
    cvxMemFree(kept);
    cvxMemFree(dups);
  }
  cvxDispState(1, display);
  cvxUndoBundleEnd(0, 0);
  cvxMemFree(results);
  cvxMemFree(picked);
  if (projected > 0) RenameLastHistory(GetMsg(gMessageTable, kMsgHistory).c_str());
  return 0;
}
