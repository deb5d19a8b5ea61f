// Face attribute records: kept with each face entity, saved with the part.
#include <algorithm>
#include <cstring>
#include <vector>

#include "model/Guard.h"
#include "model/Kernel.h"
#include "ostrel/part.h"

using namespace ostrel::model;

extern "C" {

// Reads and writes the attribute record of faces as raw bytes in the entity's record field. The
// setter stores the struct byte for byte and the getter copies it back, so the layout of svxFaceAt
// is also the layout of the stored data. A face that was never given a record reads as all zeros.
int cvxPartInqFaceAt(int face, svxFaceAt* at) {
  return Guard("cvxPartInqFaceAt", 1, [&] {
    if (!at) Fail(Fault::kBadArgument, "face attribute record");
    EntPtr e = NeedEntity(face, kFace);
    std::memset(at, 0, sizeof *at);
    // Copies the shorter of the two sizes: a shorter record leaves the tail of the struct zero,
    // and a longer one cannot write past it.
    if (!e->record.empty()) std::memcpy(at, e->record.data(), std::min(e->record.size(), sizeof *at));
    return 0;
  });
}

int cvxPartSetFaceAt(int count, const int* faces, const svxFaceAt* at) {
  return Guard("cvxPartSetFaceAt", 1, [&] {
    if (!at || count < 0 || (count > 0 && !faces)) Fail(Fault::kBadArgument, "face attribute record");
    std::vector<Id> ids(faces, faces + count);
    // Every id is checked before the operation opens, so one wrong id in the list means that no
    // face is changed.
    for (Id id : ids) NeedEntity(id, kFace);
    const auto* bytes = reinterpret_cast<const unsigned char*>(at);
    Store& s = TheStore();
    Store::Op op(s, "FaceAt", false);
    for (Id id : ids) s.Update(id, [&](Entity& e) { e.record.assign(bytes, bytes + sizeof *at); });
    op.Commit();
    return 0;
  });
}

}  // extern "C"
