// Contact faces: every face of each electrode is intersected with the core faces near it;
// the section curves stay and the faces that met the core take the mark colour. The run is one
// undo step.
#include "checks/ElecArea.h"

#include <cstdio>
#include <vector>

#include "BoxRound.h"
#include "HostCmd.h"
#include "IdFrame.h"

namespace {

// Finds where electrodes touch the core by making section curves between pairs of faces.
// KvElecArea reads the core's faces and their boxes once and passes both to MarkContacts for each
// electrode. There, box tests narrow the pairs in two stages before the costly intersection runs.
constexpr int kElectrodes = 1, kCore = 2;
constexpr double kShapeGap = 1.0, kFaceGap = 0.5;
constexpr int kMarkColour = 2;

svxBndBox FaceBox(int face) {
  svxBndBox box;
  cvxBndBoxInit2(&box);
  int count = 0;
  svxFacet* facets = nullptr;
  // If the facets cannot be read, the box stays as initialised.
  if (cvxPartInqFaceFacets(face, &count, &facets) == 0) GetFacetBndBox(&box, nullptr, count, facets);
  return box;
}

void ShowCount(const char* format, size_t n) {
  char text[256];
  std::snprintf(text, sizeof text, format, static_cast<int>(n));
  cvxMsgDisp(text);
}

IdList ShapeFaces(int shape, bool* read) {
  int count = 0;
  int* faces = nullptr;
  *read = cvxPartInqShapeFaces(shape, &count, &faces) == 0;
  // A failed read passes count 0, giving an empty list.
  return TakeIds(*read ? count : 0, faces);
}

void MarkContacts(int elec, const IdList& coreFaces, const std::vector<svxBndBox>& coreBoxes) {
  bool read = false;
  const IdList faces = ShapeFaces(elec, &read);
  if (!read) return;
  svxBndBox e;
  GetEntsBndBox(1, &elec, &e, nullptr);
  std::vector<size_t> near;
  // First stage, the whole electrode against each core face. If 12 of 200 core faces remain, 30
  // electrode faces need 360 box tests rather than 6000.
  for (size_t i = 0; i < coreFaces.size(); ++i)
    if (IsBoxOverlap(coreBoxes[i], e, kShapeGap)) near.push_back(i);
  if (near.empty()) return;
  ShowCount("elecFaceNum : %d", faces.size());
  ShowCount("tempNum : %d", near.size());
  IdList metCore, metElec;
  for (int face : faces) {
    const svxBndBox g = FaceBox(face);
    bool met = false;
    for (size_t i : near) {
      if (!IsBoxOverlap(coreBoxes[i], g, kFaceGap)) continue;
      int made = 0;
      HostIdArray curves = nullptr;
      if (MakeIsectCrvs(coreFaces[i], face, &made, &curves) == 0 && made > 0) {
        // A core face enters once per electrode face it meets, so the count shown below can exceed
        // the number of different faces.
        metCore.push_back(coreFaces[i]);
        met = true;
      }
      // Frees only the id array; the curves remain in the model.
      cvxMemFree(curves);
    }
    if (met) metElec.push_back(face);
  }
  ShowCount("vIntCoreFaces.size() : %d", metCore.size());
  ShowCount("vIntElecFaces.size() : %d", metElec.size());
  if (!metElec.empty()) cvxEntColorSet(kMarkColour, static_cast<int>(metElec.size()), metElec.data());
}

}  // namespace

int KvElecArea(int idData) {
  int count = 0, core = 0;
  int* elecs = nullptr;
  if (cvxDataGetEnts(idData, kElectrodes, &count, &elecs) != 0 || cvxDataGetEnt(idData, kCore, &core) != 0) {
    // The electrode list may have been read even though the core was not.
    cvxMemFree(elecs);
    return 0;
  }
  const IdList electrodes = TakeIds(count, elecs);
  if (cvxEntClassNum(core) != VX_CLASS_SHAPE) {
    cvxMsgDisp("CoreId");
    return 0;
  }
  cvxUndoBundleStart();
  int kept = 1;
  cvxDispState(0, &kept);
  bool read = false;
  const IdList coreFaces = ShapeFaces(core, &read);
  // An unreadable core skips the work but still reaches the calls that restore the display state
  // and close the undo bundle.
  if (read) {
    std::vector<svxBndBox> boxes;
    boxes.reserve(coreFaces.size());
    for (int f : coreFaces) boxes.push_back(FaceBox(f));
    // The core may be among the picked electrodes; it is passed over, as it would meet itself.
    for (int elec : electrodes)
      if (elec != core) MarkContacts(elec, coreFaces, boxes);
  }
  cvxDispState(1, kept);
  cvxUndoBundleEnd();
  return 0;
}
