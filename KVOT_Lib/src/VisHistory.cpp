/*
 * Renames the newest history operation, filters shapes by visibility and groups them by layer, and
 * wraps work in an undo step that leaves history recording off. The host keeps error display and
 * history recording as global switches, so each one turned off here has to be turned on again on
 * every path. Lists from the host are freed after use, and arrays handed out are allocated with
 * cvxMemAlloc for the caller to free.
 */
#include "VisHistory.h"

#include <cstdio>
#include <cstring>
#include <unordered_map>
#include "platform/text.h"

namespace {

constexpr int kHistNameMax = 31;
// The host refuses names already taken; past this many it refuses them all.
constexpr int kMaxHistNumber = 100000;

// "%s%d" within 31 bytes: the text is shortened (never inside a UTF-8 sequence) so that the
// number always fits and the names stay distinct.
std::string HistName(const char* text, int n) {
  const std::string num = std::to_string(n);
  std::string t = text ? text : "";
  // The number takes its bytes first: 12 leaves 29 for the text, and the largest number tried,
  // 100000, leaves 25.
  const size_t room = kHistNameMax - num.size();
  return platform::CutUtf8(t, room) + num;
}

}  // namespace

// Does nothing while the part is regenerating or when the active root is not a part.
void RenameLastHistory(const char* text) {
  if (cvxPartRegenIsActive() != 0) return;
  char root[500] = {0};
  cvxRootInqActive(root, sizeof root);
  int rootId = 0, rootType = 0;
  cvxRootId(root, &rootId, &rootType);
  if (rootType != VX_ROOT_PART) return;
  // Refused names are expected in the loop below and should not show as errors. There must be no
  // return before cvxErrEnable.
  cvxErrDisable();
  int n = 0;
  int* ops = nullptr;
  if (cvxPartHistList(0, &n, &ops) == 0 && n > 0 && ops) {
    const int newest = ops[n - 1];
    // The first name the host accepts ends the search, so the text "Slot" gives Slot1, or Slot2 if
    // that is taken.
    for (int k = 1; k <= kMaxHistNumber; ++k)
      if (cvxPartHistRename(newest, HistName(text, k).c_str(), "") == 0) break;
  }
  cvxMemFree(ops);
  cvxErrEnable();
}

// The newest operation is the last of the list; 0 means there is none or the list could not be
// read.
int NewestHistoryOp() {
  int n = 0;
  int* ops = nullptr;
  const int newest = cvxPartHistList(0, &n, &ops) == 0 && n > 0 && ops ? ops[n - 1] : 0;
  cvxMemFree(ops);
  return newest;
}

void EnableHostMessages() {
  cvxErrEnable();
  cvxMsgEnable();
  cvxPromptEnable();
}

// The entity must be unblanked and its layer must have the first state set and the second clear.
bool IsEntVisible(int id) {
  if (id == 0 || cvxEntIsBlanked(id) != 0) return false;
  char layer[32] = {0};
  cvxEntLayer(id, layer);
  int shown = 0, second = 0;
  cvxLayerStateGet(layer, &shown, &second);
  return shown != 0 && second == 0;
}

// When no shape is taken, *ids is not written, so the caller must set it to null beforehand, as
// GroupShapesByLayer does. With unblankedOnly off, blanked shapes are included; layer states are
// not looked at.
int GetVisibleShapes(int* count, HostIdArray* ids, bool unblankedOnly) {
  int n = 0;
  int* all = nullptr;
  const int rc = cvxPartInqShapes(0, 0, &n, &all);
  if (rc != 0) {
    cvxMemFree(all);
    *count = 0;
    return rc;
  }
  IdList taken;
  for (int i = 0; i < n; ++i)
    if (!unblankedOnly || cvxEntIsBlanked(all[i]) == 0) taken.push_back(all[i]);
  *count = static_cast<int>(taken.size());
  if (!taken.empty()) {
    const int bytes = static_cast<int>(taken.size() * sizeof(int));
    auto* out = static_cast<int*>(cvxMemAlloc(bytes));
    cvxMemZero(out, bytes);
    std::memcpy(out, taken.data(), bytes);
    *ids = out;
  }
  cvxMemFree(all);
  return 0;
}

// Names and groups run in parallel, in the host's layer order, and layers without shapes are left
// out. A shape whose layer is not in the list is dropped.
void GroupShapesByLayer(bool unblankedOnly, std::vector<std::string>* layerNames,
                        std::vector<IdList>* groups) {
  if (layerNames) layerNames->clear();
  if (groups) groups->clear();
  int ns = 0;
  HostIdArray shapes = nullptr;
  GetVisibleShapes(&ns, &shapes, unblankedOnly);
  int nl = 0;
  char* slots = nullptr;
  cvxLayerList(&nl, &slots);
  std::vector<std::string> layers;
  std::unordered_map<std::string, int> firstOfName;
  for (int i = 0; i < nl && slots; ++i) {
    // Names sit in slots of 32 bytes, so layer 2 starts at byte 64; a name filling its slot has no
    // closing zero.
    layers.emplace_back(slots + 32 * i, strnlen(slots + 32 * i, 32));
    firstOfName.emplace(layers.back(), i);  // the first layer of a name keeps it
  }
  std::vector<IdList> byLayer(layers.size());
  for (int i = 0; i < ns; ++i) {
    char layer[32] = {0};
    cvxEntLayer(shapes[i], layer);
    auto it = firstOfName.find(std::string(layer, strnlen(layer, 32)));
    if (it != firstOfName.end()) byLayer[it->second].push_back(shapes[i]);
  }
  for (size_t i = 0; i < layers.size(); ++i) {
    if (byLayer[i].empty()) continue;
    if (layerNames) layerNames->push_back(layers[i]);
    if (groups) groups->push_back(byLayer[i]);
  }
  cvxMemFree(shapes);
  cvxMemFree(slots);
}

// History recording is off when the bundle closes, so the step names no history operation.
SilentUndoStep::SilentUndoStep() {
  cvxHistDisable();
  cvxUndoBundleStart(0);
}

SilentUndoStep::~SilentUndoStep() {
  // The bundle must close before recording is switched on again, in the reverse order of the
  // constructor.
  cvxUndoBundleEnd(0);
  cvxHistEnable();
}
