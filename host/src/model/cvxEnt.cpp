// Entities: class, existence, erase, blanking, name tags, colours, layer, new-entity lists.
#include <cstring>

#include "model/Guard.h"
#include "model/Kernel.h"
#include "modeling/Profile.h"
#include "ostrel/part.h"
#include "platform/text.h"

using namespace ostrel::model;

namespace {

// A null list is accepted with count 0 and gives an empty vector.
std::vector<Id> IdsOf(int count, const int* ids) {
  if (count < 0 || (count > 0 && !ids)) Fail(Fault::kBadArgument, "id list");
  return std::vector<Id>(ids, ids + count);
}

constexpr char kWorldDatum[] = "XY";

}  // namespace

extern "C" {

int cvxEntClassNum(int id) {
  return Guard("cvxEntClassNum", 0, [&] {
    EntPtr e = TheStore().Find(id);
    return e ? e->cls : 0;
  });
}

// A negative cls accepts an entity of any class.
int cvxEntExists(int id, int cls) {
  return Guard("cvxEntExists", 0, [&] {
    EntPtr e = TheStore().Find(id);
    return (e && (cls < 0 || e->cls == cls)) ? 1 : 0;
  });
}

// Unknown ids are counted and skipped while the others are still erased; the fault is reported
// after the commit. An edge instead ends the call before Commit(), so erasures already made are
// taken back.
int cvxPartErase(int count, const int* ids) {
  return Guard("cvxPartErase", 1, [&] {
    Store& s = TheStore();
    Store::Op op(s, "Erase");
    int missing = 0;
    bool curves = false;
    std::vector<Id> faces;  // taken out of their shapes after the whole entities
    for (Id id : IdsOf(count, ids)) {
      EntPtr e = s.Find(id);
      // Whole entities go at once, so order matters. With shape 10 and its face 11, the list 10,
      // 11 finds 11 gone and reports it missing, while 11, 10 queues the face first and reports
      // nothing.
      if (!e) {
        ++missing;
        continue;
      }
      if (e->cls == kEdge) Fail(Fault::kWrongClass, "an edge is erased with its face or shape");
      curves = curves || IsCurveClass(e->cls);
      if (e->cls == kFace)
        faces.push_back(id);
      else
        s.Erase(id);
    }
    // A shape erased in the loop took its faces along; those ids must leave the list because
    // EraseFaces expects existing faces.
    std::erase_if(faces, [&](Id f) { return !s.Find(f); });
    s.EraseFaces(faces);
    // A profile lives only as long as its curves.
    if (curves) DropOrphanProfiles(s);
    op.Commit();
    return missing ? FaultResult(Fault::kNoEntity) : 0;
  });
}

// State 0 hides and any other value shows.
int cvxEntBlank(int state, int count, const int* ids) {
  return Guard("cvxEntBlank", 1, [&] {
    Store& s = TheStore();
    Store::Op op(s, "Blank", false);
    for (Id id : IdsOf(count, ids)) {
      // A face or edge follows its shape's visibility.
      Id target = s.OwnerShape(id) ? s.OwnerShape(id) : id;
      EntPtr e = s.Find(target);
      // Unknown ids are passed over silently. An entity already in the wanted state is skipped
      // too, so two faces of one shape cause a single update.
      if (!e || e->blanked == (state == 0)) continue;
      s.Update(target, [&](Entity& x) { x.blanked = state == 0; });
    }
    op.Commit();
    return 0;
  });
}

int cvxEntIsBlanked(int id) {
  return Guard("cvxEntIsBlanked", 0, [&] {
    EntPtr e = NeedEntity(id);
    return TheStore().IsBlanked(*e) ? 1 : 0;
  });
}

int cvxPartShowAll(void) {
  return Guard("cvxPartShowAll", 1, [&] {
    Store& s = TheStore();
    Store::Op op(s, "ShowAll", false);
    // The ids are collected first because Update stores new records in the table this loop walks.
    std::vector<Id> hidden;
    for (const auto& [id, e] : s.All())
      if (e->blanked) hidden.push_back(id);
    for (Id id : hidden) s.Update(id, [](Entity& x) { x.blanked = false; });
    op.Commit();
    return 0;
  });
}

int cvxEntName(int id, char* name) {
  return Guard("cvxEntName", 1, [&] {
    if (!name) Fail(Fault::kBadArgument, "name buffer");
    // Emptied before the lookup, so an unknown id still leaves a valid empty string.
    name[0] = '\0';
    // The buffer must hold 32 bytes. Tags may be stored with up to 255, so a long one does not
    // come back whole.
    CopyText(name, NeedEntity(id)->name, 32);
    return 0;
  });
}

int cvxEntSetNameTag(int id, const char* text) {
  return Guard("cvxEntSetNameTag", 1, [&] {
    if (!text) Fail(Fault::kBadArgument, "name");
    std::string tag(text);
    if (tag.size() > 255) Fail(Fault::kNameTooLong, platform::CutUtf8(tag, 32) + "...");
    // Update would only return false for an unknown id; this check turns it into a fault before a
    // scope is opened.
    NeedEntity(id);
    Store& s = TheStore();
    Store::Op op(s, "Name", false);
    s.Update(id, [&](Entity& e) { e.name = tag; });
    op.Commit();
    return 0;
  });
}

int cvxEntByName(const char* name, int* id) {
  return Guard("cvxEntByName", 0, [&] {
    // Zeroed first, so a name that is not found leaves 0 and no stale id.
    if (id) *id = 0;
    if (!name || !*name) return 0;
    // Named entities are few and the call is rare; a walk in id order gives the oldest.
    for (const auto& [eid, e] : TheStore().All())
      if (e->name == name) {
        if (id) *id = eid;
        return 1;
      }
    if (std::strcmp(name, kWorldDatum) != 0) return 0;
    // Every part has its world datum; it is made when first asked for, so parts that never
    // need it keep their ids and history.
    Entity datum;
    // Class and name are enough: AddEntity sets id, stamp, layer and colour, and an unset frame is
    // the world frame.
    datum.cls = kDatum;
    datum.name = kWorldDatum;
    Store& s = TheStore();
    // This lookup can therefore change the part: the first request for the datum records a history
    // operation, or joins the scope already open.
    Store::Op op(s, "Datum");
    const Id did = s.AddEntity(std::move(datum));
    op.Commit();
    if (id) *id = did;
    return 1;
  });
}

int cvxEntColorSet(int color, int count, const int* ids) {
  return Guard("cvxEntColorSet", 1, [&] {
    if (color < 0) Fail(Fault::kBadArgument, "colour index " + std::to_string(color));
    Store& s = TheStore();
    Store::Op op(s, "Color", false);
    for (Id id : IdsOf(count, ids)) {
      // One unknown id fails the whole call, and colours set earlier in the list are rolled back
      // with the scope. cvxEntBlank skips such ids instead.
      NeedEntity(id);
      s.Update(id, [&](Entity& e) {
        e.color = color;
        e.hasRgb = false;  // the index colour replaces an RGB one
      });
    }
    op.Commit();
    return 0;
  });
}

// The index is also the return value, so color may be null.
int cvxEntColorGet(int id, int* color) {
  return Guard("cvxEntColorGet", -1, [&] {
    int c = TheStore().ColorOf(*NeedEntity(id));
    if (color) *color = c;
    return c;
  });
}

int cvxEntRgbGet(int id, unsigned char* r, unsigned char* g, unsigned char* b) {
  return Guard("cvxEntRgbGet", 1, [&] {
    EntPtr e = NeedEntity(id);
    unsigned char rgb[3];
    if (e->hasRgb) {
      std::memcpy(rgb, e->rgb, 3);
    } else {
      // The owner's RGB counts only when the entity has no index of its own. In a shape with an
      // RGB colour, a face with color -1 takes that RGB, while a face with color 3 shows palette
      // entry 3.
      EntPtr o = e->owner ? TheStore().Find(e->owner) : nullptr;
      if (e->color < 0 && o && o->hasRgb)
        std::memcpy(rgb, o->rgb, 3);
      else
        PaletteRgb(TheStore().ColorOf(*e), rgb);
    }
    if (r) *r = rgb[0];
    if (g) *g = rgb[1];
    if (b) *b = rgb[2];
    return 0;
  });
}

// The colour index stays in the record, so cvxEntColorGet does not reflect this RGB; a later
// cvxEntColorSet switches it off.
int cvxEntRgbSet(int id, unsigned char r, unsigned char g, unsigned char b) {
  return Guard("cvxEntRgbSet", 1, [&] {
    NeedEntity(id);
    Store& s = TheStore();
    Store::Op op(s, "Color", false);
    s.Update(id, [&](Entity& e) {
      e.hasRgb = true;
      e.rgb[0] = r;
      e.rgb[1] = g;
      e.rgb[2] = b;
    });
    op.Commit();
    return 0;
  });
}

int cvxEntLayer(int id, char* name) {
  return Guard("cvxEntLayer", 1, [&] {
    if (!name) Fail(Fault::kBadArgument, "name buffer");
    name[0] = '\0';
    EntPtr e = NeedEntity(id);
    const Meta& m = TheStore().meta();
    // Checked before indexing, since a record copied from another part keeps that part's layer
    // index.
    if (e->layer < 0 || e->layer >= (int)m.layers.size()) Fail(Fault::kNoLayer);
    CopyText(name, m.layers[e->layer].name, 32);
    return 0;
  });
}

// Read this before an operation and pass it to cvxEntNewList afterwards to list what the operation
// made.
int cvxOpCount(void) {
  return Guard("cvxOpCount", 0, [&] { return TheStore().Clock(); });
}

// The bound is exclusive: with opCount 40, an entity stamped 40 is left out and one stamped 41 is
// listed. A shape kept by Replace gets a fresh stamp, so it is listed again under its old id.
int cvxEntNewList(int opCount, int cls, int* count, int** ids) {
  return Guard("cvxEntNewList", 1, [&] {
    ClearOut(count, ids);
    HandOut(TheStore().NewSince(opCount, cls), count, ids);
    return 0;
  });
}

}  // extern "C"
