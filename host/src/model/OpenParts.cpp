#include "model/OpenParts.h"

#include <algorithm>
#include <cctype>
#include <memory>
#include <utility>

#include <gp_Trsf.hxx>

#include "model/Guard.h"
#include "model/Session.h"

namespace ostrel::model {

namespace {

// A part that is open but not active.
struct Parked {
  Store store;
  std::string partName;
  std::string path;
};

// Open order. The active part's place is empty: its contents are in TheStore() and ThePart().
struct Parts {
  std::vector<std::unique_ptr<Parked>> slots;
  size_t active = 0;
};

Parts& Current() {
  static Parts p;
  // Parts parked under an earlier session went with it (a session reset renews the counters).
  bool stale = std::any_of(p.slots.begin(), p.slots.end(),
                           [](const auto& s) { return s && !s->store.SameSession(TheStore()); });
  if (stale || p.slots.empty()) {
    p.slots.clear();
    p.slots.emplace_back();
    p.active = 0;
  }
  return p;
}

std::string FileNameOf(const std::string& partName, const std::string& path) {
  return path.empty() ? partName + ".o7" : path.substr(path.find_last_of('/') + 1);
}

std::string NameAt(const Parts& p, size_t i) {
  if (i == p.active) return ActiveFileName();
  return FileNameOf(p.slots[i]->partName, p.slots[i]->path);
}

// File names compare without regard to letter case, as on the plug-ins' file system.
std::string Folded(std::string s) {
  for (char& c : s) c = (char)std::tolower((unsigned char)c);
  return s;
}

std::string Stem(const std::string& fileName) {
  size_t dot = fileName.find_last_of('.');
  return dot == std::string::npos ? fileName : fileName.substr(0, dot);
}

// Exchanges the active part with a parked one.
void SwapActive(Parked& slot) {
  std::swap(TheStore(), slot.store);
  PartSession& s = ThePart();
  std::swap(s.partName, slot.partName);
  std::swap(s.path, slot.path);
}

void RequireIdle(const char* what) {
  if (TheStore().Busy())
    Fail(Fault::kBadArgument, std::string("cannot ") + what + " while the active part is inside an operation, undo bundle or preview");
}

size_t NeedOpenPart(const std::string& name) {
  int i = FindOpenPart(name);
  if (i < 0) Fail(Fault::kFileOpen, "no open file named \"" + name + "\"");
  return (size_t)i;
}

}  // namespace

std::string ActiveFileName() {
  const PartSession& p = ThePart();
  return FileNameOf(p.partName, p.path);
}

std::vector<std::string> OpenFileNames() {
  const Parts& p = Current();
  std::vector<std::string> out;
  for (size_t i = 0; i < p.slots.size(); ++i) out.push_back(NameAt(p, i));
  return out;
}

int FindOpenPart(const std::string& name) {
  const std::string base = Folded(name.substr(name.find_last_of("/\\") + 1));
  if (base.empty()) return -1;
  const std::vector<std::string> names = OpenFileNames();
  for (size_t i = 0; i < names.size(); ++i)
    if (Folded(names[i]) == base) return (int)i;
  for (size_t i = 0; i < names.size(); ++i)
    if (Folded(Stem(names[i])) == base) return (int)i;
  return -1;
}

void AddOpenPart(Store&& part, const std::string& name) {
  if (name.empty()) Fail(Fault::kBadArgument, "empty part name");
  Parts& p = Current();
  // Activation goes by name, so a second part that a name could mean would make it ambiguous.
  const std::string file = name + ".o7";
  if (FindOpenPart(file) >= 0 || FindOpenPart(name) >= 0)
    Fail(Fault::kNameTaken, "a part named \"" + name + "\" is open already");
  part.JoinSession(TheStore());
  p.slots.push_back(std::make_unique<Parked>(Parked{std::move(part), name, std::string()}));
}

void ActivatePart(const std::string& name) {
  Parts& p = Current();
  size_t i = NeedOpenPart(name);
  if (i == p.active) return;
  RequireIdle("change the active part");
  std::unique_ptr<Parked> slot = std::move(p.slots[i]);
  SwapActive(*slot);
  p.slots[p.active] = std::move(slot);
  p.active = i;
}

void ClosePart(const std::string& name) {
  Parts& p = Current();
  size_t i = NeedOpenPart(name);
  if (i != p.active) {
    p.slots.erase(p.slots.begin() + (std::ptrdiff_t)i);
    if (i < p.active) --p.active;
    return;
  }
  RequireIdle("close the active part");
  if (p.slots.size() == 1) {
    TheStore().Reset(false);
    ThePart().partName = "Part1";
    ThePart().path.clear();
    return;
  }
  size_t next = i == 0 ? 1 : 0;
  std::unique_ptr<Parked> slot = std::move(p.slots[next]);
  SwapActive(*slot);  // the closed part's contents end up in slot and go with it
  p.slots.erase(p.slots.begin() + (std::ptrdiff_t)i);
  p.active = next > i ? next - 1 : next;
}

int ExtractToPart(const std::vector<Id>& ids, const gp_Ax3& frame, const std::string& name) {
  const Store& src = TheStore();
  gp_Trsf toFrame;
  toFrame.SetTransformation(frame);  // world coordinates into the frame's
  Store comp;
  comp.JoinSession(src);
  comp.SetHistoryEnabled(false);
  std::vector<int> layerMap(src.meta().layers.size(), -1);
  auto mapLayer = [&](int li) {
    if (li < 0 || li >= (int)layerMap.size()) return 0;
    if (layerMap[li] < 0) {
      const Layer& l = src.meta().layers[li];
      int at = comp.meta().LayerIndex(l.name);
      if (at < 0) {
        comp.UpdateMeta([&](Meta& m) { m.layers.push_back(l); });
        at = (int)comp.meta().layers.size() - 1;
      }
      layerMap[li] = at;
    }
    return layerMap[li];
  };
  std::vector<Id> done;
  {
    Store::Op op(comp, "Extract", false);
    for (Id id : ids) {
      if (std::find(done.begin(), done.end(), id) != done.end()) continue;
      EntPtr from = src.Find(id);
      if (!from) Fail(Fault::kNoEntity, std::to_string(id));
      Id nid = comp.CopyFrom(src, id, toFrame);
      if (!nid) Fail(Fault::kNotDone, "copy of " + std::to_string(id));
      const int layer = mapLayer(from->layer);
      comp.Update(nid, [&](Entity& e) { e.layer = layer; });
      // Faces and edges take the layers of their originals (same host order after a move).
      if (auto topo = comp.Find(nid)->topo) {
        auto pieces = [&](const std::vector<Id>& mine, const std::vector<Id>* theirs) {
          for (size_t k = 0; k < mine.size(); ++k) {
            EntPtr o = theirs && k < theirs->size() ? src.Find((*theirs)[k]) : nullptr;
            const int pl = o ? mapLayer(o->layer) : layer;
            comp.Update(mine[k], [&](Entity& e) { e.layer = pl; });
          }
        };
        const bool whole = from->cls == kShape && from->topo;
        pieces(topo->faceIds, whole ? &from->topo->faceIds : nullptr);
        pieces(topo->edgeIds, whole ? &from->topo->edgeIds : nullptr);
      }
      done.push_back(id);
    }
    op.Commit();
  }
  // A new part starts without undo steps of its own making.
  Store part;
  part.JoinSession(src);
  part.Load(comp.All().ToMap(), comp.metaPtr(), comp.History(), 0, 0, comp.NextHistId());
  AddOpenPart(std::move(part), name);
  return (int)done.size();
}

}  // namespace ostrel::model
