/*
 * Builds one body from picked edges and trims it. The edges' box, widened by the offset, becomes a
 * blank, the core is subtracted, and faces in the upper part that do not border the first picked
 * edge are simplified away. The command function wraps this in one undo bundle and then heals the
 * shapes that came out. New shapes are recognised by operation counts, so each count has to be
 * taken before the step whose results it finds.
 */
#include "ElecModeling2.h"

#include <cstdio>
#include <cstring>
#include <vector>

#include "BoxRound.h"
#include "CurveTest.h"
#include "ElecGlobals.h"
#include "HostCmd.h"
#include "ModelPicks.h"
#include "ModelSupport.h"
#include "modeling/ElecModelBlock.h"
#include "ostrel/geom.h"
#include "ostrel/modeling.h"

namespace {

constexpr double kOnCurveTol = 0.01;
// An upward normal may tilt by about 2.5 degrees from Z, as the cosine of that angle is 0.999.
constexpr double kUpward = 0.999;  // a plane whose normal z lies above this faces up
constexpr int kRemovedColour = 2;

// A copy of the edge as a free curve; 0 when none was made.
int CurveCopy(int edge, svxCurve* crv) {
  // The record is zeroed first because MatchingEdge frees it even when no curve could be read.
  std::memset(crv, 0, sizeof *crv);
  int id = 0;
  if (cvxPartInqCurve(edge, 0, crv) != 0 || cvxPartCurve(crv, &id) != 0) return 0;
  return id;
}

// The body's edge that lies on the picked one, 0 when none does.
int MatchingEdge(int picked, const IdList& bodyEdges) {
  // Compares free copies of the edges and returns the first match in the body's order. Either
  // curve may lie on the other, so the two need not be equally long. Every copy is erased before
  // the result is returned, so no helper curves stay in the model.
  svxCurve pickedCrv;
  const int pickedCopy = CurveCopy(picked, &pickedCrv);
  int match = 0;
  for (int e : bodyEdges) {
    svxCurve crv;
    const int copy = CurveCopy(e, &crv);
    const bool on = pickedCopy && copy &&
                    (IsCurveOnCurve(pickedCopy, copy, kOnCurveTol) || IsCurveOnCurve(copy, pickedCopy, kOnCurveTol));
    if (copy) cvxPartErase(1, &copy);
    cvxCurveFree(&crv);
    if (on) {
      match = e;
      break;
    }
  }
  if (pickedCopy) cvxPartErase(1, &pickedCopy);
  cvxCurveFree(&pickedCrv);
  return match;
}

// Only what faces up is kept of the planes; every other kind of surface goes.
bool IsSurplus(int face, double centreZ) {
  svxBndBox b{};
  GetEntsBndBox(1, &face, &b, nullptr);
  // The whole face has to lie above the middle: with the centre at 10, a face starting at 10 stays
  // and one starting at 10.5 is tested further.
  if (!(b.zMin > centreZ)) return false;
  svxSurface srf{};
  if (cvxPartInqFaceSrf(face, &srf) != 0) return false;
  bool surplus = true;
  if (srf.type == VX_SRF_PLANE) {
    // A vertical wall has normal z 0 and goes; a level plane with normal z 1 stays. A plane that
    // cannot be evaluated also stays.
    svxPoint p{}, n{};
    surplus = cvxSrfEval(&srf, 0, 0, &p, &n) == 0 && !(n.z > kUpward);
  }
  cvxSurfaceFree(&srf);
  return surplus;
}

// Heals the new shapes that are shown.
void HealShapes(const IdList& shapes) {
  // Id 0, blanked shapes and shapes whose layer cannot be read are left out. When none remain, the
  // heal command is not run.
  IdList shown;
  for (int s : shapes) {
    char layer[32] = {};
    int state1 = 0, state2 = 0;
    if (s == 0 || cvxEntIsBlanked(s) != 0) continue;
    if (cvxEntLayer(s, layer) != 0 || cvxLayerStateGet(layer, &state1, &state2) != 0) continue;
    if (state1 != 0 && state2 == 0) shown.push_back(s);
  }
  if (shown.empty()) return;
  HostCmdInput in("CdHealTtAll");
  for (int s : shown) in.Entity(7, s);
  for (int field : {4, 5, 6, 10}) in.Number(field, 0.0);
  in.Number(11, 1.0);
  in.Number(1, 0.01);
  in.Number(2, 30.0);
  in.Exec();
}

void CloseHealCheck() {
  cvxCmdMacro("[vxSendEvt,\"CdFmTtChkHeal\",-1,0,-3]", 0);
}

}  // namespace

// Only the first edge identifies the core and the faces to keep; the other edges just enlarge the
// box.
extern "C" int ElecModelingBlockEdges(int count, const int* edges, double offset, bool autoDirection) {
  if (count <= 0 || !edges) return 0;
  ElecBlank blank;
  // Without automatic direction the frame stays the identity, so its inverse changes nothing and
  // the box is in world coordinates.
  cvxMatInit(&blank.frame);
  svxBndBox box{};
  if (autoDirection)
    GetMinVolumeBox(count, edges, &blank.frame, &box);
  else
    GetEntsBndBox(count, edges, &box, nullptr);
  cvxMatInvert(&blank.frame, &blank.inverse);
  // Each length grows by twice the offset: 0 to 10 with offset 3 becomes -3 to 13. A negative
  // offset can leave no length, which the size test below catches.
  box.xMin -= offset, box.yMin -= offset, box.zMin -= offset;
  box.xMax += offset, box.yMax += offset, box.zMax += offset;
  blank.box = box;
  blank.centre = {(box.xMin + box.xMax) / 2, (box.yMin + box.yMax) / 2, (box.zMin + box.zMax) / 2};
  // The centre goes back to the world because IsSurplus compares it with world boxes.
  TransformPnt(&blank.inverse, &blank.centre);
  if (autoDirection) cvxPartDatum(&blank.frame, &blank.datum);
  // Erases the datum on every way out, early returns included. It refers to the blank's field, so
  // it must be declared after the blank.
  struct DatumGone {
    int& id;
    ~DatumGone() {
      if (id > 0) cvxPartErase(1, &id);
    }
  } datumGone{blank.datum};

  const int start = cvxOpCount();
  // A box without lengths is no box: the host is not asked for one.
  const bool sized = box.xMax > box.xMin && box.yMax > box.yMin && box.zMax > box.zMin;
  const int blankId = sized ? MakeElecBlank(blank, "block", 0, nullptr) : 0;
  if (!blankId) {
    cvxMsgDisp("cvxPartBox fail");
    return 0;
  }
  const IdList firstFaces = FacesOfEdge(edges[0]);
  int core = 0;
  if (!firstFaces.empty()) cvxPartInqFaceShape(firstFaces[0], &core);
  if (BoolRemove(blankId, 1, &core, true) != 0) return 0;

  // Exactly one new shape may remain after the subtraction. If the core splits the blank, the
  // count is higher and the trimming below is skipped.
  const IdList made = NewSince(start, VX_CLASS_SHAPE);
  if (made.size() != 1) {
    cvxMsgDisp("newNum is not 1");
    char line[256];
    std::snprintf(line, sizeof line, ": %d  %d, %d, %d", static_cast<int>(made.size()), start, blankId, core);
    cvxMsgDisp(line);
    return 0;
  }
  const int body = made[0];
  IdList bodyEdges;
  {
    int n = 0;
    int* ids = nullptr;
    if (cvxPartInqShapeEdges(body, &n, &ids) != 0) n = 0;
    bodyEdges = TakeIds(n, ids);
  }
  const IdList faces = FacesOfShape(body);
  // The flags run parallel to the faces. All start as removable, and those beside the matched edge
  // are then cleared.
  std::vector<bool> remove(faces.size(), true);
  const int match = MatchingEdge(edges[0], bodyEdges);
  if (!match) return 0;
  for (int f : FacesOfEdge(match))
    for (size_t i = 0; i < faces.size(); ++i)
      if (faces[i] == f) remove[i] = false;

  IdList removal;
  for (size_t i = 0; i < faces.size(); ++i) {
    if (!remove[i] || !IsSurplus(faces[i], blank.centre.z)) continue;
    cvxEntColorSet(kRemovedColour, 1, &faces[i]);
    removal.push_back(faces[i]);
  }
  // The surplus faces go in a single call, so the ids gathered above are not used after a partial
  // removal.
  if (!removal.empty()) RunSimplify(static_cast<int>(removal.size()), removal.data());
  return 0;
}

extern "C" int KvElecModeling2(int idData) {
  IdList edges;
  if (!ReadPicks(idData, 1, VX_CLASS_EDGE, &edges)) return 0;
  const double offset = FieldNumberText("KvElecModeling2", 2);
  cvxUndoBundleStart(1);
  int kept = 1;
  cvxDispState(0, &kept);
  // Counted before the build so that only shapes made by this run are healed.
  const int count = cvxOpCount();
  ElecModelingBlockEdges(static_cast<int>(edges.size()), edges.data(), offset, VgKvModelingOpt != 0);
  HealShapes(NewSince(count, VX_CLASS_SHAPE));
  CloseHealCheck();
  cvxDispState(1, kept);
  cvxUndoBundleEnd(1, 0);
  return 0;
}
