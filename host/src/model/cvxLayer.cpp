// Layers: creation, assignment, the active layer, the list and the two-value state.
#include <cstring>

#include "model/Guard.h"
#include "model/Kernel.h"
#include "ostrel/part.h"

using namespace ostrel::model;

namespace {

// Manages the part's layers, which live in the store's metadata as a list and are referred to by
// their index in it. Names are resolved to an index through NeedLayer, and entities and the active
// layer hold that index, so the order of the list must stay stable. Changes run inside a Store::Op
// that is committed at the end, while queries read the metadata directly.
std::string LayerName(const char* name) {
  if (!name || !*name) Fail(Fault::kBadArgument, "empty layer name");
  std::string n(name);
  // With the closing zero, 31 characters just fill the 32-byte slots that cvxLayerInqActive and
  // cvxLayerList write.
  if (n.size() > 31) Fail(Fault::kNameTooLong, n);
  return n;
}

int NeedLayer(const char* name) {
  std::string n = LayerName(name);
  int i = TheStore().meta().LayerIndex(n);
  if (i < 0) Fail(Fault::kNoLayer, n);
  return i;
}

}  // namespace

extern "C" {

int cvxLayerAdd(const char* name) {
  return Guard("cvxLayerAdd", 1, [&] {
    std::string n = LayerName(name);
    Store& s = TheStore();
    if (s.meta().LayerIndex(n) >= 0) Fail(Fault::kLayerExists, n);
    Store::Op op(s, "Layer", false);
    // A new layer goes to the end, so the indices already held by entities stay valid. It starts
    // with state1 = 1 and state2 = 0.
    s.UpdateMeta([&](Meta& m) { m.layers.push_back(Layer{n, 1, 0}); });
    op.Commit();
    return 0;
  });
}

// Answers 1 or 0 and uses 0 as the failure value too, so an error reads as "no such layer". An
// empty or null name is also a plain 0, not a fault.
int cvxLayerExists(const char* name) {
  return Guard("cvxLayerExists", 0, [&] {
    if (!name || !*name) return 0;
    return TheStore().meta().LayerIndex(name) >= 0 ? 1 : 0;
  });
}

int cvxLayerAssign(const char* name, int count, const int* ids) {
  return Guard("cvxLayerAssign", 1, [&] {
    int layer = NeedLayer(name);
    if (count < 0 || (count > 0 && !ids)) Fail(Fault::kBadArgument, "id list");
    Store& s = TheStore();
    Store::Op op(s, "Layer", false);
    auto put = [&](Id id) { s.Update(id, [&](Entity& e) { e.layer = layer; }); };
    for (int i = 0; i < count; ++i) {
      EntPtr e = NeedEntity(ids[i]);
      put(ids[i]);
      // A shape carries its faces and edges with it: each has a layer of its own, which would
      // otherwise stay on the old one.
      if (e->topo) {
        for (Id f : e->topo->faceIds) put(f);
        for (Id g : e->topo->edgeIds) put(g);
      }
    }
    op.Commit();
    return 0;
  });
}

int cvxLayerActivate(const char* name) {
  return Guard("cvxLayerActivate", 1, [&] {
    int layer = NeedLayer(name);
    Store& s = TheStore();
    Store::Op op(s, "Layer", false);
    s.UpdateMeta([&](Meta& m) { m.activeLayer = layer; });
    op.Commit();
    return 0;
  });
}

int cvxLayerInqActive(char* name) {
  return Guard("cvxLayerInqActive", 1, [&] {
    if (!name) Fail(Fault::kBadArgument, "name buffer");
    const Meta& m = TheStore().meta();
    // The index is used without a check here; cvxLayerActivate and cvxActiveLayerNumSet only store
    // one that exists.
    CopyText(name, m.layers[m.activeLayer].name, 32);
    return 0;
  });
}

int cvxLayerNum(const char* name, int* number) {
  return Guard("cvxLayerNum", 1, [&] {
    if (!number) Fail(Fault::kBadArgument, "number");
    *number = NeedLayer(name);
    return 0;
  });
}

int cvxActiveLayerNumGet(int* number) {
  return Guard("cvxActiveLayerNumGet", 1, [&] {
    if (!number) Fail(Fault::kBadArgument, "number");
    *number = TheStore().meta().activeLayer;
    return 0;
  });
}

int cvxActiveLayerNumSet(int number) {
  return Guard("cvxActiveLayerNumSet", 1, [&] {
    Store& s = TheStore();
    // Numbers count from 0, so with three layers 0, 1 and 2 are accepted and 3 is refused.
    if (number < 0 || number >= (int)s.meta().layers.size())
      Fail(Fault::kNoLayer, "number " + std::to_string(number));
    Store::Op op(s, "Layer", false);
    s.UpdateMeta([&](Meta& m) { m.activeLayer = number; });
    op.Commit();
    return 0;
  });
}

int cvxLayerList(int* count, char** names) {
  return Guard("cvxLayerList", 1, [&] {
    if (count) *count = 0;
    if (names) *names = nullptr;
    const auto& layers = TheStore().meta().layers;
    if (names) {
      // Slots of 32 bytes in one block: name i starts at byte 32 * i. The count is written only
      // after the block is filled, so a failed allocation leaves it at 0.
      auto* buf = static_cast<char*>(cvxMemAlloc((int)(layers.size() * 32)));
      if (!buf) Fail(Fault::kBadArgument, "host memory exhausted");
      std::memset(buf, 0, layers.size() * 32);
      for (size_t i = 0; i < layers.size(); ++i) CopyText(buf + 32 * i, layers[i].name, 32);
      *names = buf;
    }
    if (count) *count = (int)layers.size();
    return 0;
  });
}

int cvxLayerStateGet(const char* name, int* state1, int* state2) {
  return Guard("cvxLayerStateGet", 1, [&] {
    const Layer& l = TheStore().meta().layers[NeedLayer(name)];
    if (state1) *state1 = l.state1;
    if (state2) *state2 = l.state2;
    return 0;
  });
}

// Sets both states of a layer in one operation.
int cvxLayerStateSet(const char* name, int state1, int state2) {
  return Guard("cvxLayerStateSet", 1, [&] {
    int layer = NeedLayer(name);
    Store& s = TheStore();
    Store::Op op(s, "Layer", false);
    s.UpdateMeta([&](Meta& m) {
      m.layers[layer].state1 = state1;
      // A state2 of -1 is stored as 0, so cvxLayerStateGet never returns a -1 that was set here;
      // other values are kept as given.
      m.layers[layer].state2 = state2 == -1 ? 0 : state2;
    });
    op.Commit();
    return 0;
  });
}

}  // extern "C"
