// Inserting the part of a host part file into the active part.
#include <cstring>

#include "model/Guard.h"
#include "model/Kernel.h"
#include "model/PartFile.h"
#include "model/Store.h"
#include "ostrel/part.h"
#include "platform/paths.h"
#include "session/host_internal.h"

using namespace ostrel::model;

namespace {

std::string Field(const char* text, size_t size) { return std::string(text, strnlen(text, size)); }

// The file's entities through t, in the file's order; faces and edges come with their shapes.
std::vector<Id> InsertContents(const PartFileContents& file, const gp_Trsf& t) {
  Store from;
  from.Load(file.ents, file.meta, {}, file.nextId, file.clock, file.nextHistId);
  Store& s = TheStore();
  std::vector<int> layerOf(from.meta().layers.size(), -1);
  auto mapLayer = [&](int li) {
    if (li < 0 || li >= (int)layerOf.size()) return s.meta().activeLayer;
    if (layerOf[li] < 0) {
      const Layer& l = from.meta().layers[li];
      int at = s.meta().LayerIndex(l.name);
      if (at < 0) {
        s.UpdateMeta([&](Meta& m) { m.layers.push_back(Layer{l.name, 1, 0}); });
        at = (int)s.meta().layers.size() - 1;
      }
      layerOf[li] = at;
    }
    return layerOf[li];
  };
  std::vector<Id> out;
  for (const auto& [id, e] : from.All()) {
    if (e->cls == kFace || e->cls == kEdge) continue;
    Id nid = s.CopyFrom(from, id, t);
    if (!nid) Fail(Fault::kNotDone, "insertion of entity " + std::to_string(id));
    const int layer = mapLayer(e->layer);
    s.Update(nid, [&](Entity& x) {
      x.layer = layer;
      x.blanked = e->blanked;
    });
    if (auto topo = s.Find(nid)->topo)
      for (const auto* list : {&topo->faceIds, &topo->edgeIds})
        for (Id sub : *list) s.Update(sub, [&](Entity& x) { x.layer = layer; });
    out.push_back(nid);
  }
  return out;
}

}  // namespace

extern "C" int cvxPartIns(const svxPartInsert* rec, int* count, int** ids) {
  ClearOut(count, ids);
  std::string why;
  int rc = Guard("cvxPartIns", 1, [&] {
    try {
      if (!rec) Fail(Fault::kBadArgument, "no insert record");
      std::string dir = Field(rec->dir, sizeof rec->dir), name = Field(rec->file, sizeof rec->file);
      const std::string part = Field(rec->part, sizeof rec->part);
      if (name.empty()) Fail(Fault::kBadArgument, "no file name");
      if (!dir.empty() && dir.back() != '\\' && dir.back() != '/') dir += '\\';
      const std::string given = dir + name;
      const std::string local = platform::LocalPath(given);
      if (local.empty()) Fail(Fault::kBadArgument, "no local place for \"" + given + "\"");
      // Everything is read and checked before the part changes, so a bad file inserts nothing.
      PartFileContents file = ReadPartFile(local);
      if (file.name != part) Fail(Fault::kNoEntity, "no part \"" + part + "\" in " + given);
      const gp_Trsf t = ToTrsf(rec->frame);
      Store& s = TheStore();
      Store::Op op(s, "Insert");
      std::vector<Id> out = InsertContents(file, t);
      op.Commit();
      ostrel::AppendLog("model", "insert " + given + " part " + part + ": " + std::to_string(out.size()) +
                                     (s.EchoDepth() > 0 ? " entities (preview)" : " entities"));
      HandOut(out, count, ids);
      return 0;
    } catch (const std::exception& e) {
      why = e.what();
      throw;
    }
  });
  if (rc) ostrel::HostError("Insert failed: " + (why.empty() ? std::string("see the host log") : why));
  return rc;
}
