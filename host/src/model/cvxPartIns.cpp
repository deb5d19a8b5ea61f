// Inserting the root of a part file into the active part.
#include <algorithm>
#include <cstring>

#include "model/DrivenBlocks.h"
#include "model/Guard.h"
#include "model/Kernel.h"
#include "model/PartFile.h"
#include "ostrel/part.h"
#include "platform/paths.h"
#include "session/host_internal.h"

using namespace ostrel::model;

namespace {

// Reads a fixed-size record field, which may use all its bytes without a terminator.
std::string Text(const char* s, size_t size) { return std::string(s, strnlen(s, size)); }

// A matrix of zeros cannot place anything, so cvxPartIns reads it as no placement given and
// inserts at the identity.
bool IsZero(const svxMatrix& m) {
  for (const auto& row : m.xx)
    for (double v : row)
      if (v != 0) return false;
  return true;
}

// The layer of that name in the active part, made when missing.
int LayerIn(Store& s, const std::string& name) {
  int index = s.meta().LayerIndex(name);
  if (index >= 0) return index;
  s.UpdateMeta([&](Meta& m) { m.layers.push_back(Layer{name, 1, 0}); });
  // The new layer was appended, so its index is the last one; the list is read again because the
  // update has just lengthened it.
  return static_cast<int>(s.meta().layers.size()) - 1;
}

void PutOnLayer(Store& s, Id id, int layer) {
  const EntPtr e = s.Find(id);
  if (!e) return;
  s.Update(id, [&](Entity& x) { x.layer = layer; });
  if (!e->topo) return;
  // Faces and edges are entities with a layer of their own, so the shape's layer has to be
  // repeated on each of them.
  for (Id f : e->topo->faceIds) s.Update(f, [&](Entity& x) { x.layer = layer; });
  for (Id g : e->topo->edgeIds) s.Update(g, [&](Entity& x) { x.layer = layer; });
}

}  // namespace

extern "C" int cvxPartIns(const svxPartInsRec* rec, int* count, int** ids) {
  if (count) *count = 0;
  if (ids) *ids = nullptr;
  // Declared outside the guarded call so that the reason outlives the exception and can still be
  // shown to the user once only a return code is left.
  std::string why;
  const int rc = Guard("cvxPartIns", 1, [&] {
    try {
      if (!rec) Fail(Fault::kBadArgument, "part-insert record");
      std::string dir = Text(rec->dir, sizeof rec->dir), file = Text(rec->file, sizeof rec->file);
      const std::string root = Text(rec->part, sizeof rec->part);
      if (file.empty() || root.empty()) Fail(Fault::kBadArgument, "no file or root named");
      while (!dir.empty() && (dir.back() == '\\' || dir.back() == '/')) dir.pop_back();
      const std::string local = platform::LocalPath(dir + "\\" + file);
      if (local.empty()) Fail(Fault::kBadArgument, "no local place for \"" + dir + "\\" + file + "\"");
      const gp_Trsf place = IsZero(rec->frame) ? gp_Trsf() : ToTrsf(rec->frame);

      // The file is read into a store of its own and its root name checked first, so an unreadable
      // file or a wrong root is found before the active part is changed.
      Store from;
      const std::string name = ReadPartFile(local, from);
      if (name != root) Fail(Fault::kNoEntity, "no root \"" + root + "\" in " + local + " (it holds \"" + name + "\")");

      Store& s = TheStore();
      Store::Op op(s, "PartIns");
      std::vector<int> made;
      for (const auto& [id, e] : from.All()) {
        // Faces and edges are not copied one by one: they belong to a shape, and PutOnLayer
        // reaches those of the copy through its topology.
        if (e->cls == kFace || e->cls == kEdge) continue;
        const Id nid = s.CopyFrom(from, id, place);
        if (!nid) continue;
        // Layer indices hold only within their own store, so layers are matched by name: index 2
        // in the file may be index 5 here. An index outside the file's layer list makes at()
        // throw, which ends the insertion.
        PutOnLayer(s, nid, LayerIn(s, from.meta().layers.at(e->layer).name));
        if (e->blanked) s.Update(nid, [](Entity& x) { x.blanked = true; });
        made.push_back(nid);
      }
      // Of the file's part items only the variables come along. One whose name already exists here
      // replaces the active part's value and expression; the others are appended.
      s.UpdateMeta([&](Meta& m) {
        for (const AtItem& it : from.meta().partItems) {
          if (it.name.rfind("$var:", 0) != 0) continue;
          auto old = std::find_if(m.partItems.begin(), m.partItems.end(),
                                  [&](const AtItem& x) { return x.name == it.name; });
          if (old != m.partItems.end())
            *old = it;
          else
            m.partItems.push_back(it);
        }
      });
      // Runs after the variables are merged, so it works from their new values, and before the
      // commit, so its changes belong to the same operation.
      RebuildDrivenBlocks(s);
      op.Commit();
      ostrel::AppendLog("model", "insert " + local + " part " + root + ": " + std::to_string(made.size()) +
                                     (s.EchoDepth() > 0 ? " entities (preview)" : " entities"));
      HandOut(made, count, ids);
      return 0;
    } catch (const std::exception& e) {
      why = e.what();
      throw;
    }
  });
  // The user sees why nothing came in; the host log has the details either way.
  if (rc) ostrel::HostError("Insert failed: " + (why.empty() ? std::string("see the host log") : why));
  return rc;
}
