/*
 * Copies or projects curves, either in one host call or, to keep colours, one colour group at a
 * time. ByColourGroups splits the ids by exact RGB, sets the display colour for each group and
 * runs the given copy or projection on it. The new entities of all groups are then collected in
 * one list, which the caller receives in host memory.
 */
#include "CopyKeepColor.h"

#include <algorithm>
#include <functional>
#include <cstring>
#include <vector>

#include "CurveHostCmd.h"
#include "ostrel.h"

namespace {

// Runs make on each group of curves of one colour, under that colour, and hands out what the
// groups created; the display colour is left as it was found.
void ByColourGroups(int count, const int* ids, int* outCount, HostIdArray* outIds,
                    const std::function<void(int, const int*)>& make) {
  std::vector<char> done(count > 0 ? count : 0, 0);
  // Marked before the first group so that the list of new entities below spans all groups.
  const int start = cvxOpCount();
  int saved = 1;
  cvxDispColorGet(1, &saved);
  for (int i = 0; i < count; ++i) {
    if (done[i]) continue;
    done[i] = 1;
    IdList group{ids[i]};
    const Rgb seed = RgbOf(ids[i]);
    // Groups follow first appearance: colours red, blue, red give the 1st and 3rd curve, then the
    // 2nd, so results need not line up with ids.
    for (int j = i + 1; j < count; ++j)
      if (!done[j] && RgbOf(ids[j]) == seed) group.push_back(ids[j]), done[j] = 1;
    SetDispColorOfCurve(ids[i]);
    HostIdArray array = nullptr;
    const int size = int(group.size());
    IdsToHostArray(std::move(group), &array);
    make(size, array);
    cvxMemFree(array);
  }
  cvxDispColorSet(1, saved);
  int n = 0;
  int* made = nullptr;
  cvxEntNewList(start, -1, &n, &made);
  // When nothing was created *outIds is left untouched and only *outCount is set, to 0.
  if (n > 0) {
    *outIds = static_cast<int*>(cvxMemAlloc(n * int(sizeof(int))));
    std::copy(made, made + n, *outIds);
  }
  *outCount = n;
  cvxMemFree(made);
}

}  // namespace

Rgb RgbOf(int id) {
  Rgb rgb;
  cvxEntRgbGet(id, &rgb.c[0], &rgb.c[1], &rgb.c[2]);
  return rgb;
}

void SetDispColorOfCurve(int idCurve) {
  const Rgb rgb = RgbOf(idCurve);
  cvxDispColorSet(1, cvxColorNear(rgb.c));
}

void IdsToHostArray(IdList ids, HostIdArray* out) {
  *out = static_cast<int*>(cvxMemAlloc(int(ids.size() * sizeof(int))));
  if (!ids.empty()) std::copy(ids.begin(), ids.end(), *out);
}

int CopyCrvsKeepColor(int count, const int* ids, const svxMatrix* frame, int* outCount, HostIdArray* outIds,
                      bool keepColors) {
  if (!keepColors) {
    cvxPartCopyTransformList(count, ids, frame, outCount, outIds);
    return 0;
  }
  ByColourGroups(count, ids, outCount, outIds, [&](int n, const int* group) {
    int made = 0;
    int* copies = nullptr;
    cvxPartCopyTransformList(n, group, frame, &made, &copies);
    // The group's own list can go, since ByColourGroups finds the copies again from its starting
    // operation count.
    cvxMemFree(copies);
  });
  return 0;
}

int CopyCrvsProjColor(int count, const int* ids, int surface, int* outCount, HostIdArray* outIds, bool keepColors) {
  if (!keepColors) {
    ProjCrvsOnSrf(count, ids, surface, outCount, outIds);
    return 0;
  }
  ByColourGroups(count, ids, outCount, outIds, [&](int n, const int* group) { ProjCrvOnSrf(n, group, surface); });
  return 0;
}
