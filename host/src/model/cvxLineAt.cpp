// Line attributes of curves, kept with the curve's record so that saves, copies and undo carry
// them.
#include <cstring>

#include "model/Guard.h"
#include "model/Kernel.h"
#include "ostrel/part.h"

using namespace ostrel::model;

namespace {

// Stores line attributes for edges and curve entities as raw bytes in the entity's record, and
// reads them back. Both directions go through NeedLineEntity, which refuses entities of other
// classes. The stored size is what marks a record as a line attribute, so the setter writes
// exactly one svxLineAt.
bool IsLineEntity(const Entity& e) { return e.cls == kEdge || IsCurveClass(e.cls); }

EntPtr NeedLineEntity(int id) {
  EntPtr e = NeedEntity(id);
  if (!IsLineEntity(*e)) Fail(Fault::kWrongClass, "entity " + std::to_string(id) + " is no curve");
  return e;
}

}  // namespace

extern "C" {

int cvxEntLineAtGet(int idCurve, svxLineAt* at) {
  return Guard("cvxEntLineAtGet", 1, [&] {
    if (!at) Fail(Fault::kBadArgument, "line attribute record");
    EntPtr e = NeedLineEntity(idCurve);
    std::memset(at, 0, sizeof *at);
    // Only a record of exactly this size is taken as a line attribute; one that is empty or of
    // another size leaves the zeros in place and the call still succeeds.
    if (e->record.size() == sizeof *at) std::memcpy(at, e->record.data(), sizeof *at);
    return 0;
  });
}

int cvxEntLineAtSet(const svxLineAt* at, int count, const int* ids) {
  return Guard("cvxEntLineAtSet", 1, [&] {
    if (!at || count < 0 || (count > 0 && !ids)) Fail(Fault::kBadArgument, "line attribute record or ids");
    // The whole list is checked before the operation opens, so a wrong id cannot leave some curves
    // changed and others not.
    for (int i = 0; i < count; ++i) NeedLineEntity(ids[i]);
    const auto* bytes = reinterpret_cast<const unsigned char*>(at);
    Store& s = TheStore();
    Store::Op op(s, "LineAt", false);
    for (int i = 0; i < count; ++i)
      s.Update(ids[i], [&](Entity& e) { e.record.assign(bytes, bytes + sizeof *at); });
    op.Commit();
    return 0;
  });
}

}  // extern "C"
