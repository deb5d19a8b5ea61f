/*
 * Turns picked faces or edges into electrode bodies, or into previews of them. Faces are copied in
 * place, the new sheets are found by the operation count noted before the copy, and each sheet's
 * faces go to a builder chosen by their number; edges are first grouped and swapped for the faces
 * on them. The previews send the same kind of copies to the block builder inside an echo.
 */
#include "ModelPicks.h"

#include <cstdlib>

#include "FaceGroup.h"
#include "HostCmd.h"
#include "ModelSupport.h"
#include "modeling/ElecModelBlock.h"

namespace {

int Block(const IdList& boxIds, const IdList& faces, const BuildOptions& o, bool preview, int* body) {
  // A null pointer goes with a count of 0 when no edges bound the box. The callers take a result
  // of 0 as failure.
  return ElecAutoModelingBlock(static_cast<int>(boxIds.size()), boxIds.empty() ? nullptr : boxIds.data(),
                               static_cast<int>(faces.size()), faces.data(), o.offset, o.autoDirection, o.transparent,
                               preview, body);
}

// The copies made in place, listed as shapes since the count (taken just before the copy).
bool CopyInPlace(const IdList& faces, int* count) {
  // The identity transform leaves each copy exactly on its original, so position cannot tell them
  // apart; the count can.
  svxMatrix identity;
  cvxMatInit(&identity);
  *count = cvxOpCount();
  int n = 0;
  int* made = nullptr;
  const bool ok = cvxPartCopyTransformList(static_cast<int>(faces.size()), faces.data(), &identity, &n, &made) == 0;
  cvxMemFree(made);
  return ok;
}

}  // namespace

void QuietHostReports() {
  cvxErrDisable();
  cvxMsgDisable();
  cvxPromptDisable();
}

bool ReadPicks(int idData, int field, int cls, IdList* ids) {
  int n = 0;
  int* picked = nullptr;
  const bool read = cvxDataGetEnts(idData, field, &n, &picked) == 0;
  // After a failed read the count is 0, so ids ends up empty rather than keeping what it held.
  const IdList all = TakeIds(read ? n : 0, picked);
  ids->clear();
  for (int id : all)
    if (cvxEntClassNum(id) == cls) ids->push_back(id);
  return !ids->empty();
}

double FieldNumberText(const char* form, int field) {
  char text[256] = {};
  cvxItemGet(form, field, 1, text);
  char* end = nullptr;
  const double v = std::strtod(text, &end);
  // strtod stops at the first character that does not fit: "12.5mm" gives 12.5, while "mm" leaves
  // end at text and gives 0.
  return end == text ? 0.0 : v;
}

IdList FacesOnEdges(const IdList& edges) {
  IdList faces;
  // Edges with faces {7, 8} and {8, 9} give 7, 8, 9.
  for (int e : edges)
    for (int f : FacesOfEdge(e))
      if (!IsInIntVector(faces, f)) faces.push_back(f);
  return faces;
}

// The list must hold at least one face, as faces[0] is read unchecked.
bool BuildFromFaces(const IdList& faces, const BuildOptions& o) {
  int core = 0;
  cvxPartInqEntShape(faces[0], &core);
  int count = 0;
  if (!CopyInPlace(faces, &count)) return false;
  // The builder call stands before "&& ok" below, so one failure does not stop the remaining
  // sheets from being built.
  bool ok = true;
  for (int sheet : NewSince(count, VX_CLASS_SHAPE)) {
    const IdList copy = FacesOfShape(sheet);
    if (copy.size() <= 1)
      EraseIds({sheet});
    else if (copy.size() == 2)
      ok = Block({}, copy, o, false, nullptr) != 0 && ok;
    else
      ok = ElecAutoModeling3(core, static_cast<int>(copy.size()), copy.data(), o.offset, o.autoDirection,
                             o.transparent) != 0 && ok;
  }
  return ok;
}

bool BuildFromEdges(const IdList& edges, const BuildOptions& o, int* lastCount) {
  EntGroups groups;
  GroupNearbyFaces(static_cast<int>(edges.size()), edges.data(), o.offset, groups);
  bool ok = true;
  for (const IdList& group : groups) {
    const IdList faces = FacesOnEdges(group);
    if (faces.empty()) continue;
    int core = 0;
    // Asked of the original face, since the copies belong to new sheets.
    cvxPartInqFaceShape(faces[0], &core);
    // A group whose copy fails is passed over and leaves the result as it was.
    if (!CopyInPlace(faces, lastCount)) continue;
    for (int sheet : NewSince(*lastCount, VX_CLASS_SHAPE)) {
      const IdList copy = FacesOfShape(sheet);
      if (copy.size() <= 1) {
        EraseIds({sheet});
        continue;
      }
      // Stays 0 unless the builder reports a body, and then no cut is tried.
      int body = 0;
      ok = Block(group, copy, o, false, &body) != 0 && ok;
      if (body > 0 && cvxPartIsectShpChk(body, core) != 0) BoolRemove(body, 1, &core, true);
    }
  }
  return ok;
}

namespace {

// The builders take sheets only: a group of the core's faces is previewed through a copy that
// the echo takes back with everything the builder drew.
void PreviewGroup(const IdList& boxIds, const IdList& faces, const BuildOptions& o) {
  // Left before the echo opens, so start and end stay paired.
  if (faces.empty()) return;
  cvxEchoStart();
  int count = 0;
  if (CopyInPlace(faces, &count))
    for (int sheet : NewSince(count, VX_CLASS_SHAPE)) Block(boxIds, FacesOfShape(sheet), o, true, nullptr);
  cvxEchoEnd();
}

}  // namespace

void PreviewFaces(const IdList& faces, const BuildOptions& o) {
  EntGroups groups;
  GroupConnectedFaces(static_cast<int>(faces.size()), faces.data(), groups);
  for (const IdList& group : groups) PreviewGroup({}, group, o);
}

void PreviewEdges(const IdList& edges, const BuildOptions& o) {
  EntGroups groups;
  GroupNearbyFaces(static_cast<int>(edges.size()), edges.data(), o.offset, groups);
  for (const IdList& group : groups) PreviewGroup(group, FacesOnEdges(group), o);
}
