// Data records (cvxData…): the values of a form's data fields and of command input sets.
#include <cstring>

#include "ostrel/form.h"
#include "ostrel/session.h"
#include "ostrel/hostctl.h"
#include "session/host_internal.h"

namespace ostrel {

namespace {
struct Records {
  std::map<int, DataRecord> byId;
  int nextId = 1;
};
Records& Recs() {
  static Records r;
  return r;
}

bool HasEntity(const svxData& d) { return d.isEntity || d.isPick; }
bool HasPoint(const svxData& d) { return d.isPoint || d.isPickPnt; }
}  // namespace

int NewDataRecord(int kind, const std::string& owner) {
  int id = Recs().nextId++;
  DataRecord& r = Recs().byId[id];
  r.kind = kind;
  r.owner = owner;
  return id;
}

DataRecord* FindDataRecord(int id) {
  auto it = Recs().byId.find(id);
  return it == Recs().byId.end() ? nullptr : &it->second;
}

void DropDataRecord(int id) { Recs().byId.erase(id); }

// Ids keep growing across resets so that a stale id never names a new record.
void ResetDataRecords() { Recs().byId.clear(); }

std::vector<svxData> DataValues(int idData, int field) {
  DataRecord* r = FindDataRecord(idData);
  if (!r) return {};
  auto it = r->fields.find(field);
  return it == r->fields.end() ? std::vector<svxData>{} : it->second;
}

}  // namespace ostrel

using namespace ostrel;

static const std::vector<svxData>* Values(int idData, int field) {
  DataRecord* r = FindDataRecord(idData);
  if (!r) return nullptr;
  auto it = r->fields.find(field);
  return it == r->fields.end() || it->second.empty() ? nullptr : &it->second;
}

template <class T>
static T* HostArray(size_t n) {
  return static_cast<T*>(cvxMemAlloc(static_cast<int>(n * sizeof(T))));
}

extern "C" {

void cvxDataZero(svxData* data) {
  if (data) std::memset(data, 0, sizeof(svxData));
}

int cvxDataSet(int idData, int field, const svxData* data) {
  DataRecord* r = FindDataRecord(idData);
  if (!r || !data) {
    AppendLog("error", "cvxDataSet: no data record " + std::to_string(idData));
    return 1;
  }
  svxData v = *data;
  v.text[sizeof(v.text) - 1] = '\0';
  r->fields[field].push_back(v);
  return 0;
}

int cvxDataDel(int idData, int field) {
  DataRecord* r = FindDataRecord(idData);
  if (!r) return 1;
  r->fields.erase(field);
  return 0;
}

int cvxDataDelUnHi(int idData, int field) {
  // Highlights are not drawn here, so emptying the field is all there is to it.
  return cvxDataDel(idData, field);
}

int cvxDataGet(int idData, int field, svxData* data) {
  const auto* v = Values(idData, field);
  if (!v || !data) return 1;
  *data = v->front();
  return 0;
}

int cvxDataGetList(int idData, int field, int* count, svxData** list) {
  if (count) *count = 0;
  if (list) *list = nullptr;
  const auto* v = Values(idData, field);
  if (!v || !count || !list) return 1;
  *list = HostArray<svxData>(v->size());
  std::memcpy(*list, v->data(), v->size() * sizeof(svxData));
  *count = static_cast<int>(v->size());
  return 0;
}

int cvxDataGetEnt(int idData, int field, int* id) {
  const auto* v = Values(idData, field);
  if (!v || !id) return 1;
  for (const svxData& d : *v) {
    if (HasEntity(d)) {
      *id = d.idEntity;
      return 0;
    }
  }
  return 1;
}

int cvxDataGetEnts(int idData, int field, int* count, int** ids) {
  if (count) *count = 0;
  if (ids) *ids = nullptr;
  const auto* v = Values(idData, field);
  if (!v || !count || !ids) return 1;
  std::vector<int> found;
  for (const svxData& d : *v)
    if (HasEntity(d)) found.push_back(d.idEntity);
  if (found.empty()) return 1;
  *ids = HostArray<int>(found.size());
  std::memcpy(*ids, found.data(), found.size() * sizeof(int));
  *count = static_cast<int>(found.size());
  return 0;
}

int cvxDataGetPnt(int idData, int field, svxPoint* pnt) {
  const auto* v = Values(idData, field);
  if (!v || !pnt) return 1;
  for (const svxData& d : *v) {
    if (HasPoint(d)) {
      *pnt = d.pnt;
      return 0;
    }
  }
  return 1;
}

int cvxDataGetPnts(int idData, int field, int* count, svxPoint** pnts) {
  if (count) *count = 0;
  if (pnts) *pnts = nullptr;
  const auto* v = Values(idData, field);
  if (!v || !count || !pnts) return 1;
  std::vector<svxPoint> found;
  for (const svxData& d : *v)
    if (HasPoint(d)) found.push_back(d.pnt);
  if (found.empty()) return 1;
  *pnts = HostArray<svxPoint>(found.size());
  std::memcpy(*pnts, found.data(), found.size() * sizeof(svxPoint));
  *count = static_cast<int>(found.size());
  return 0;
}

int cvxDataGetNum(int idData, int field, double* num) {
  const auto* v = Values(idData, field);
  if (!v || !num) return 1;
  for (const svxData& d : *v) {
    if (d.isNumber) {
      *num = d.num;
      return 0;
    }
  }
  return 1;
}

}  // extern "C"
