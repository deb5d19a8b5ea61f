// Smart trim: each picked face cut back by the visible curves near it and by its intersection
// curves with the other visible shapes, keeping the region at each pick. A face picked at
// several places is trimmed once per pick, each time on a copy of its own.
#include "SmartTrim.h"

#include <vector>

#include "BoxRound.h"
#include "HostCmd.h"
#include "MessageTable.h"
#include "SurfGlobals.h"
#include "VisHistory.h"

namespace {

const char kTrimForm[] = "KvSmartSfTrim";
// Curves and faces whose boxes lie farther apart than this have nothing to do with each other.
constexpr double kNearMargin = 1.0;

struct PickGroup {
  int face = 0;
  std::vector<svxData> picks;  // in pick order
};

std::vector<PickGroup> GroupPicks(int count, const svxData* list) {
  std::vector<PickGroup> groups;
  for (int i = 0; i < count; ++i) {
    if (!list[i].isPickPnt) continue;
    PickGroup* g = nullptr;
    for (PickGroup& x : groups)
      if (x.face == list[i].idEntity) g = &x;
    if (!g) {
      groups.push_back(PickGroup{list[i].idEntity, {}});
      g = &groups.back();
    }
    g->picks.push_back(list[i]);
  }
  return groups;
}

svxBndBox FaceBox(int face) {
  svxBndBox box;
  GetEntListBox(1, &face, &box);
  return box;
}

// The curves, in their order, whose sample box lies within the margin of one of the boxes.
IdList CurvesNear(const IdList& curves, const std::vector<svxBndBox>& boxes) {
  IdList near;
  for (int c : curves) {
    svxBndBox cb;
    if (GetCurveSampleBox(c, &cb) != 0) continue;
    for (const svxBndBox& b : boxes)
      if (IsBoxOverlap(cb, b, kNearMargin)) {
        near.push_back(c);
        break;
      }
  }
  return near;
}

IdList VisibleCurves() {
  int n = 0;
  int* ids = nullptr;
  IdList kept;
  const bool read = cvxPartInqCurves(&n, &ids) == 0;
  for (int id : TakeIds(read ? n : 0, ids))
    if (IsEntVisible(id)) kept.push_back(id);
  return kept;
}

// The section curves of the picked faces with every visible shape that owns none of them.
IdList IntersectionCurves(const std::vector<PickGroup>& groups, const IdList& shapes) {
  IdList own;
  for (const PickGroup& g : groups) {
    int s = 0;
    cvxPartInqEntShape(g.face, &s);
    own.push_back(s);
  }
  HostCmdInput ssi("CdCvSSi");
  for (const PickGroup& g : groups) ssi.Entity(1, g.face);
  int others = 0;
  for (int s : shapes) {
    if (s == 0 || !IsEntVisible(s) || IsInIntVector(own, s)) continue;
    ssi.Entity(2, s);
    ++others;
  }
  ssi.Number(4, 1.0);
  if (others == 0) return {};
  cvxErrDisable();
  ssi.Exec();
  cvxErrEnable();
  int n = 0;
  int* ids = nullptr;
  cvxEntNewList(ssi.StartCount(), -1, &n, &ids);
  return TakeIds(n, ids);
}

// Trims the group's face, or copies of it at each pick; the number of faces trimmed.
int TrimGroup(const PickGroup& g, const IdList& cutting) {
  if (g.picks.size() == 1) {
    svxData pick = g.picks[0];
    return TrimFacesToCurves(&pick, static_cast<int>(cutting.size()), cutting.data(), VgSmartSfTrimCheck) == 0;
  }
  int trimmed = 0;
  bool failed = false;
  svxMatrix identity;
  cvxMatInit(&identity);
  for (svxData pick : g.picks) {
    int copy = 0;
    cvxPartCopyTransform(g.face, &identity, &copy);
    pick.idEntity = copy;
    if (copy != 0 &&
        TrimFacesToCurves(&pick, static_cast<int>(cutting.size()), cutting.data(), VgSmartSfTrimCheck) == 0) {
      ++trimmed;
      continue;
    }
    if (copy != 0) cvxPartErase(1, &copy);
    failed = true;
  }
  // Only trimmed copies stand in for the face; after a failure the face stays beside them.
  if (!failed) {
    int face = g.face;
    cvxPartErase(1, &face);
  }
  return trimmed;
}

}  // namespace

int TrimFacesToCurves(svxData* pick, int count, const int* curves, int retry) {
  const int face = pick->idEntity;
  int edgeCount = 0;
  int* edges = nullptr;
  bool open = false;
  if (cvxPartInqFaceEdges(face, &edgeCount, &edges) == 0)
    for (int i = 0; i < edgeCount && !open; ++i) {
      int n = 0;
      int* faces = nullptr;
      cvxPartInqEdgeFaces(edges[i], &n, &faces);
      open = n == 1;
      cvxMemFree(faces);
    }
  cvxMemFree(edges);
  if (!open) return 1;

  const svxBndBox box = FaceBox(face);
  IdList near;
  for (int i = 0; i < count; ++i) {
    svxBndBox cb;
    if (GetCurveSampleBox(curves[i], &cb) == 0 && IsBoxOverlap(cb, box, kNearMargin)) near.push_back(curves[i]);
  }
  if (near.empty()) return 1;
  const auto run = [&](int looser) {
    HostCmdInput trim("FtTrimFcsToCvs");
    trim.Entity(1, face);
    for (int c : near) trim.Entity(2, c);
    trim.Record(3, *pick);
    trim.Number(14, 1.0);
    trim.Number(20, 1.0);
    trim.Number(30, 0.0);
    trim.Number(12, 1.0);
    trim.Number(40, looser ? 1.0 : 0.0);
    trim.Number(10, 0.01);
    return trim.Exec();
  };
  cvxErrDisable();
  int rc = run(retry);
  if (rc != 0 && retry == 0) rc = run(1);
  cvxErrEnable();
  return rc;
}

extern "C" int KvSmartSfTrim(int idData) {
  double option = 0.0;
  if (cvxDataGetNum(idData, 2, &option) != 0) return 1;
  int count = 0;
  svxData* list = nullptr;
  if (cvxDataGetList(idData, static_cast<int>(option) != 0 ? 1 : 3, &count, &list) != 0) {
    cvxMemFree(list);
    return 1;
  }
  const std::vector<PickGroup> groups = GroupPicks(count, list);
  cvxMemFree(list);
  if (groups.empty()) return 1;
  int shapeCount = 0;
  int* shapeIds = nullptr;
  if (cvxPartInqShapes(0, 0, &shapeCount, &shapeIds) != 0) {
    cvxMemFree(shapeIds);
    return 1;
  }
  const IdList shapes = TakeIds(shapeCount, shapeIds);
  std::vector<svxBndBox> faceBoxes;
  for (const PickGroup& g : groups) faceBoxes.push_back(FaceBox(g.face));
  const IdList nearby = CurvesNear(VisibleCurves(), faceBoxes);
  if (shapes.size() < 2 && nearby.empty()) return 1;

  cvxUndoBundleStart();
  int kept = 1;
  cvxDispState(0, &kept);
  const IdList sections = IntersectionCurves(groups, shapes);
  IdList cutting = nearby;
  cutting.insert(cutting.end(), sections.begin(), sections.end());
  int trimmed = 0;
  if (!cutting.empty())
    for (const PickGroup& g : groups) trimmed += TrimGroup(g, cutting);
  if (!sections.empty()) cvxPartErase(static_cast<int>(sections.size()), sections.data());
  cvxDispState(1, kept);
  cvxUndoBundleEnd();
  if (trimmed == 0) return 1;
  RenameLastHistory(GetMsg(gMessageTable, 52).c_str());
  return 0;
}

extern "C" int KvSmartSfTrimInitAft(int) {
  cvxFieldFocusSet(kTrimForm, VgSmartSfTrimType != 0 ? 1 : 3);
  return 0;
}

extern "C" int KvSmartSfTrimCb(char*, int field, int idData) {
  if (field == 3) {
    svxData d{};
    if (cvxDataGet(idData, 3, &d) == 0) cvxCmdMacro("[vxSendEvtOpt,-3,0,1,2]", 0);
  } else if (field == 2) {
    if (VgSmartSfTrimType != 0)
      cvxFieldFocusSet(kTrimForm, 1);
    else
      VxApiEventString("@@3");
  }
  return 0;
}
