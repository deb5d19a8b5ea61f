// Approach simulation. The search moves the electrodes themselves (T0 up, then ten steps Ts
// back) and tests each position but the last against sheet copies of the core faces near the
// swept box, and a solid core against each solid electrode; the electrodes always end where
// they started and the copies are erased.
#include "checks/ElecSimul.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>

#include "BoxRound.h"
#include "ElecGlobals.h"
#include "FaceEdge.h"
#include "HostCmd.h"
#include "checks/CheckMotion.h"
#include "ostrel/modeling.h"

std::vector<int> ElecSimulSteps;
bool ElecSimulSearched = false;

namespace {

constexpr int kCore = 1, kElectrodes = 2, kPickedDir = 4, kDistance = 5, kSimulate = 6;
constexpr int kSteps = 10, kStepPause = 100;
constexpr double kNearCore = 5.0, kTolerance = 0.01;
constexpr int kMarkColour = 2;

const svxPoint kDirections[] = {{0, 0, 1}, {0, 0, -1}, {1, 0, 0}, {-1, 0, 0}, {0, 1, 0}, {0, -1, 0}};

svxPoint Scale(svxPoint a, double s) { return {a.x * s, a.y * s, a.z * s}; }

void SetTolerance(double tolerance) {
  cvxFormCreate("UiTolForm", 1);
  char macro[128];
  std::snprintf(macro, sizeof macro, "[vxSendEvt,\"UiTolForm\",10,1,6,\"%f\"]", tolerance);
  cvxCmdMacro(macro, 0);
}

IdList Shapes(int count, const int* ids) {
  IdList out;
  for (int i = 0; i < count; ++i)
    if (cvxEntClassNum(ids[i]) == VX_CLASS_SHAPE) out.push_back(ids[i]);
  return out;
}

bool ReadDirection(int idData, svxPoint* v) {
  const int idx = VgKvElecSimulDirIdx;
  if (idx >= 0 && idx < 6) {
    *v = kDirections[idx];
    return true;
  }
  if (idx != 6) return false;
  svxData d;
  cvxDataZero(&d);
  if (cvxDataGet(idData, kPickedDir, &d) != 0 || !d.isDirection) return false;
  *v = d.dir;
  return cvxVecNormalize(v) == 0;
}

// The electrodes' box swept along the approach, each axis widened on the side it moves to.
svxBndBox SweptBox(const IdList& electrodes, svxPoint offset) {
  svxBndBox b;
  GetEntsBndBox(static_cast<int>(electrodes.size()), electrodes.data(), &b, nullptr);
  (offset.x > 0 ? b.xMax : b.xMin) += offset.x;
  (offset.y > 0 ? b.yMax : b.yMin) += offset.y;
  (offset.z > 0 ? b.zMax : b.zMin) += offset.z;
  return b;
}

IdList FacesNear(int core, const svxBndBox& swept) {
  int count = 0;
  int* faces = nullptr;
  IdList out;
  if (cvxPartInqShapeFaces(core, &count, &faces) != 0) count = 0;
  for (int i = 0; i < count; ++i) {
    svxBndBox f;
    cvxBndBoxInit2(&f);
    int n = 0;
    svxFacet* facets = nullptr;
    if (cvxPartInqFaceFacets(faces[i], &n, &facets) == 0) GetFacetBndBox(&f, nullptr, n, facets);
    if (IsBoxOverlap(f, swept, kNearCore)) out.push_back(faces[i]);
  }
  cvxMemFree(faces);
  return out;
}

void ShowStepHit(int step) {
  char text[256];
  std::snprintf(text, sizeof text, "step %d 간섭", step);
  cvxMsgDisp(text);
}

// Whether the electrodes interfere with the core where they stand. Sheet copies of the core's
// faces find an electrode that crosses the core's surface; one wholly inside the core's
// material crosses none, so a solid core is also tested against each solid electrode.
// `solids` are the solid electrodes, empty when the core is no solid.
bool Interferes(int core, const IdList& copies, const IdList& electrodes, const IdList& solids) {
  if (BoolIsectCheck(static_cast<int>(copies.size()), copies.data(), static_cast<int>(electrodes.size()),
                     electrodes.data(), kTolerance))
    return true;
  for (int e : solids)
    if (cvxPartIsectShpChk(core, e) != 0) return true;
  return false;
}

void Search(int core, const IdList& electrodes, svxPoint t0, svxPoint ts) {
  int kept = 1;
  cvxDispState(0, &kept);
  cvxProgress(5);
  const IdList near = FacesNear(core, SweptBox(electrodes, t0));
  cvxProgress(20);
  char text[256];
  std::snprintf(text, sizeof text, "contactNum : %d", static_cast<int>(near.size()));
  cvxMsgDisp(text);
  int copyCount = 0;
  HostIdArray copyIds = nullptr;
  if (near.empty() || CopyEntList(static_cast<int>(near.size()), near.data(), &copyCount, &copyIds) != 0) copyCount = 0;
  const IdList copies = TakeIds(copyCount, copyIds);
  cvxProgress(30);
  IdList solids;
  if (IsSolidShape(core))
    for (int e : electrodes)
      if (IsSolidShape(e)) solids.push_back(e);
  StepMover mover(electrodes);
  if (mover.MoveBy(t0) && Interferes(core, copies, electrodes, solids)) {
    ShowStepHit(0);
    ElecSimulSteps.assign(1, 0);
  }
  cvxProgress(40);
  for (int k = 0; k < kSteps; ++k) {
    cvxProgress(40 + 60 * k / kSteps);
    if (!mover.MoveBy(ts)) continue;
    if (k < kSteps - 1 && Interferes(core, copies, electrodes, solids)) {
      ShowStepHit(k + 1);
      ElecSimulSteps.push_back(k + 1);
    }
  }
  // The electrodes were the user's own: whatever step failed, they go back.
  mover.Return();
  if (!copies.empty()) cvxPartErase(static_cast<int>(copies.size()), copies.data());
  cvxProgress(-1);
  cvxDispState(1, kept);
}

void Replay(const IdList& electrodes, svxPoint t0, svxPoint ts) {
  const FaceColours own(electrodes);
  auto colourFor = [&](int step) {
    if (std::find(ElecSimulSteps.begin(), ElecSimulSteps.end(), step) != ElecSimulSteps.end())
      SetFacesColor(electrodes, kMarkColour);
    else
      own.Restore();
  };
  StepMover mover(electrodes);
  mover.MoveBy(t0);
  if (!ElecSimulSteps.empty() && ElecSimulSteps.front() == 0) SetFacesColor(electrodes, kMarkColour);
  ShowStep(kStepPause);
  for (int k = 0; k < kSteps; ++k) {
    mover.MoveBy(ts);
    colourFor(k + 1);
    ShowStep(kStepPause);
  }
  mover.Return();
  own.Restore();
  cvxDispRedraw();
}

int Simulate(const char* form, int idData) {
  int core = 0, count = 0;
  int* ids = nullptr;
  svxPoint v;
  const bool read = cvxDataGetEnt(idData, kCore, &core) == 0 && cvxEntClassNum(core) == VX_CLASS_SHAPE &&
                    cvxDataGetEnts(idData, kElectrodes, &count, &ids) == 0 && count > 0 &&
                    ReadDirection(idData, &v);
  IdList electrodes = TakeIds(read ? count : 0, ids);
  if (!read) {
    if (core > 0 && cvxEntClassNum(core) != VX_CLASS_SHAPE) cvxMsgDisp("CoreId");
    cvxPartEncapsulate(0, 1);
    return 1;
  }
  electrodes.erase(std::remove(electrodes.begin(), electrodes.end(), core), electrodes.end());
  char text[256] = "";
  cvxItemGet(form, kDistance, 1, text);
  const double d = std::atof(text);
  const svxPoint t0 = Scale(v, d), ts = Scale(v, -d / kSteps);
  if (!ElecSimulSearched) Search(core, electrodes, t0, ts);
  Replay(electrodes, t0, ts);
  ElecSimulSearched = true;
  cvxPartEncapsulate(0, 1);
  return 0;
}

}  // namespace

bool BoolIsectCheck(int countA, const int* idsA, int countB, const int* idsB, double tolerance) {
  if (countA < 1 || countB < 1 || !idsA || !idsB) return false;
  const IdList a = Shapes(countA, idsA), b = Shapes(countB, idsB);
  HostCmdInput in("FtBoolIsect");
  in.Entities(1, static_cast<int>(a.size()), a.data());
  in.Entities(2, static_cast<int>(b.size()), b.data());
  in.Number(7, 1.0);
  double previous = kTolerance;
  cvxGlobalGet(1, &previous);
  SetTolerance(tolerance);
  const int rc = in.Exec();
  SetTolerance(previous);
  if (rc != 0) return false;
  int count = 0;
  int* made = nullptr;
  cvxEntNewList(in.StartCount(), VX_CLASS_SHAPE, &count, &made);
  if (count > 0 && made) cvxPartErase(count, made);
  cvxMemFree(made);
  return count > 0;
}

int KvElecSimulCb(char* form, int field, int idData) {
  if (field == kCore || field == kElectrodes) {
    ElecSimulSearched = false;
    ElecSimulSteps.clear();
    return 0;
  }
  if (field != kSimulate) return 0;
  return Simulate(form, idData);
}

int KvElecSimulInitAft(int) {
  ElecSimulSearched = false;
  return 0;
}
