// KvCrvMoveCam: the picked curves copied (or moved) by vectors: from a base point to target
// points, or along a direction by the distance.
#include <cstdio>
#include <vector>

#include "CurveGlobals.h"
#include "CurveHelpers.h"
#include "SketchPreview.h"

namespace {

// Turns the form's input into a list of translations, then copies the whole pick once per
// translation and shifts each copy. A move is a copy whose originals are erased afterwards.
// KvCrvMoveCam hands RunSketchFrame three steps that share local lists: build, refill the form,
// and erase what was collected. The callback sets PreviewRunFlag and MoveEventField before it runs
// the same function.
constexpr int kMoveColour = 1;

svxMatrix Translation(double x, double y, double z) {
  svxMatrix m;
  cvxMatInit(&m);
  m.xx[0][3] = x, m.xx[1][3] = y, m.xx[2][3] = z;
  return m;
}

}  // namespace

extern "C" int KvCrvMoveCam(int idData) {
  int n = 0;
  int* picked = nullptr;
  if (cvxDataGetEnts(idData, 2, &n, &picked) != 0) {
    PreviewRunFlag = false;
    return 0;
  }
  const IdList ents(picked, picked + (picked ? n : 0));
  std::vector<svxMatrix> moves;
  svxData base{}, dir{};
  std::vector<svxPoint> targets;
  bool readable = true;
  if (VgKvMoveCamOpt == 0) {
    int count = 0;
    svxData* list = nullptr;
    readable = cvxDataGet(idData, 3, &base) == 0 && cvxDataGetList(idData, 4, &count, &list) == 0;
    for (int i = 0; readable && list && i < count; ++i) {
      targets.push_back(list[i].pnt);
      // With base (10, 0, 0) and target (25, 5, 0) the curves move by (15, 5, 0); each target adds
      // one translation.
      moves.push_back(Translation(list[i].pnt.x - base.pnt.x, list[i].pnt.y - base.pnt.y, list[i].pnt.z - base.pnt.z));
    }
    cvxMemFree(list);
  } else {
    readable = cvxDataGet(idData, 5, &dir) == 0;
    // A distance of 20 along (0, 1, 0) gives the single translation (0, 20, 0); a negative
    // distance goes the other way.
    if (readable) moves.push_back(Translation(VgKvMoveCamDist * dir.dir.x, VgKvMoveCamDist * dir.dir.y, VgKvMoveCamDist * dir.dir.z));
  }
  // RunSketchFrame is not reached from here, so the preview flag has to be cleared by hand or it
  // would still be set for the next run.
  if (!readable) {
    cvxMemFree(picked);
    PreviewRunFlag = false;
    return 0;
  }
  const bool preview = PreviewRunFlag;
  // Filled while building and erased by the last step, because the curves in it are the source of
  // the copies.
  IdList erase;
  RunSketchFrame(
      "KvCrvMoveCam", kMoveColour, true,
      [&] {
        IdList work;
        for (int id : ents) {
          if (cvxEntClassNum(id) == VX_CLASS_EDGE) {
            const int curve = CurveFromEdge(id);
            // An edge is copied through a temporary curve, which is erased in a preview as well
            // and whatever the keep option says. An edge that yields no curve is skipped.
            if (curve) work.push_back(curve), erase.push_back(curve);
            continue;
          }
          work.push_back(id);
          // A preview must leave the originals alone, since the user may still change the input.
          if (!preview && VgKvMoveCamKeepOriCrvs == 0) erase.push_back(id);
        }
        if (work.empty()) return;
        std::vector<IdList> copies;
        svxMatrix identity;
        cvxMatInit(&identity);
        // One group per translation, all made before anything is moved: 3 curves and 2 targets
        // give 2 groups of 3. A failed copy adds an empty group, so that copies[k] still belongs
        // to moves[k].
        for (size_t k = 0; k < moves.size(); ++k) {
          int made = 0;
          int* ids = nullptr;
          IdList group;
          if (cvxPartCopyTransformList(static_cast<int>(work.size()), work.data(), &identity, &made, &ids) == 0 && ids)
            group.assign(ids, ids + made);
          cvxMemFree(ids);
          copies.push_back(group);
        }
        for (size_t k = 0; k < moves.size(); ++k) {
          if (copies[k].empty()) continue;
          cvxPartMoveTransformList(static_cast<int>(copies[k].size()), copies[k].data(), &moves[k]);
          PreviewEntityList.insert(PreviewEntityList.end(), copies[k].begin(), copies[k].end());
        }
      },
      [&] {
        cvxEntUnhighlightAll();
        RefillEntities(2, ents);
        if (VgKvMoveCamOpt == 0) {
          RefillPoints(3, {base.pnt});
          RefillPoints(4, targets);
        } else {
          svxData d;
          cvxDataZero(&d);
          d.isDirection = 1;
          d.dir = dir.dir;
          cvxDataSet(ActiveFormDataId, 5, &d);
          cvxFormUpdate(5);
        }
        char event[256];
        std::snprintf(event, sizeof event, "@@%d", MoveEventField);
        VxApiEventString(event);
      },
      [&] { EraseEntVec(erase); });
  if (preview)
    for (int id : ents) cvxEntHighlight(id);
  cvxMemFree(picked);
  return 0;
}

extern "C" int KvCrvMoveCamCb(char* /*form*/, int field, int idData) {
  PreviewRunFlag = true;
  // Fields 4 and 6 make the refill step send "@@4", any other field "@@2".
  MoveEventField = field == 4 || field == 6 ? 4 : 2;
  // A change of field 1 takes back the earlier preview before the new run.
  if (field == 1) TakeBackPreview();
  KvCrvMoveCam(idData);
  cvxDispRedraw();
  return 0;
}
