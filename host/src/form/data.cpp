// Data records (cvxData…): the values of a form's data fields and of command input sets.
#include <algorithm>
#include <cstring>

#include "form/forms.h"

#include "form/bindings.h"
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

// A number, check or list field of a form that its definition binds to a variable: the field's
// number is the variable (a check's number its state, a list's its chosen entry from 0).
std::optional<BoundField> NumberBinding(const DataRecord& r, int field) {
  if (r.kind != DATA_FORM) return std::nullopt;
  auto bound = FindBinding(r.owner, field);
  if (!bound || bound->kind == FieldKind::Text) return std::nullopt;
  return bound;
}

double BoundNumber(const BoundField& b) {
  if (b.kind == FieldKind::Check) return b.Int() != 0 ? 1.0 : 0.0;
  return b.kind == FieldKind::List ? b.Int() : b.Number();
}

// An unbound field of a form shows its number as the text of item 1: one value, whichever
// side writes it.
void ShowNumber(const DataRecord& r, int field, const std::optional<double>& num) {
  if (r.kind != DATA_FORM || FindBinding(r.owner, field)) return;
  FormField& f = FieldOf(r.owner, field);
  if (num) {
    if (f.items.empty()) f.items.resize(1);
    f.items[0] = FormatNumber(*num);
  } else if (!f.items.empty()) {
    f.items[0].clear();
  }
}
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

// A bound number field always holds one number: its variable's.
std::vector<svxData> DataValues(int idData, int field) {
  DataRecord* r = FindDataRecord(idData);
  if (!r) return {};
  auto it = r->fields.find(field);
  std::vector<svxData> values = it == r->fields.end() ? std::vector<svxData>{} : it->second;
  if (const auto bound = NumberBinding(*r, field)) {
    bool shown = false;
    for (svxData& d : values)
      if (d.isNumber) d.num = BoundNumber(*bound), shown = true;
    if (!shown) {
      svxData d;
      std::memset(&d, 0, sizeof d);
      d.isNumber = 1;
      d.num = BoundNumber(*bound);
      values.push_back(d);
    }
  }
  return values;
}

void TakeItemText(const std::string& form, int field, const std::string& text) {
  const Form* f = FindForm(form);
  DataRecord* r = f ? FindDataRecord(f->dataId) : nullptr;
  if (!r || r->kind != DATA_FORM) return;
  auto& values = r->fields[field];
  std::erase_if(values, [](const svxData& d) { return d.isNumber != 0; });
  double num = 0;
  if (!ParseNumber(text, &num)) return;
  svxData d;
  std::memset(&d, 0, sizeof d);
  d.isNumber = 1;
  d.num = num;
  values.push_back(d);
}

}  // namespace ostrel

using namespace ostrel;

template <class T>
static T* HostArray(size_t n) {
  return static_cast<T*>(cvxMemAlloc(static_cast<int>(n * sizeof(T))));
}

// The field's first value of a kind.
template <class Pred>
static std::optional<svxData> First(int idData, int field, Pred is) {
  for (const svxData& d : DataValues(idData, field))
    if (is(d)) return d;
  return std::nullopt;
}

// Every value of a kind, as a host array that the caller frees; fails with nothing handed out
// when the field holds none.
template <class Pred, class Get, class T>
static int Collect(int idData, int field, Pred is, Get get, int* count, T** out) {
  if (count) *count = 0;
  if (out) *out = nullptr;
  if (!count || !out) return 1;
  std::vector<T> found;
  for (const svxData& d : DataValues(idData, field))
    if (is(d)) found.push_back(get(d));
  if (found.empty()) return 1;
  *out = HostArray<T>(found.size());
  std::memcpy(*out, found.data(), found.size() * sizeof(T));
  *count = static_cast<int>(found.size());
  return 0;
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
  if (v.isNumber) {
    if (const auto bound = NumberBinding(*r, field)) {
      if (bound->kind == FieldKind::Check)
        bound->SetInt(v.num != 0 ? 1 : 0);
      else if (bound->kind == FieldKind::List)
        bound->SetInt(static_cast<int>(v.num));
      else
        bound->SetNumber(v.num);
    }
    ShowNumber(*r, field, v.num);
  }
  return 0;
}

int cvxDataDel(int idData, int field) {
  DataRecord* r = FindDataRecord(idData);
  if (!r) return 1;
  auto it = r->fields.find(field);
  if (it == r->fields.end()) return 0;
  const bool heldNumber = std::any_of(it->second.begin(), it->second.end(),
                                      [](const svxData& d) { return d.isNumber != 0; });
  r->fields.erase(it);
  if (heldNumber) ShowNumber(*r, field, std::nullopt);
  return 0;
}

int cvxDataDelUnHi(int idData, int field) {
  // Highlights are not drawn here, so emptying the field is all there is to it.
  return cvxDataDel(idData, field);
}

int cvxDataGet(int idData, int field, svxData* data) {
  const auto v = DataValues(idData, field);
  if (v.empty() || !data) return 1;
  *data = v.front();
  return 0;
}

int cvxDataGetList(int idData, int field, int* count, svxData** list) {
  return Collect(idData, field, [](const svxData&) { return true; }, [](const svxData& d) { return d; },
                 count, list);
}

int cvxDataGetEnt(int idData, int field, int* id) {
  const auto d = First(idData, field, HasEntity);
  if (!d || !id) return 1;
  *id = d->idEntity;
  return 0;
}

int cvxDataGetEnts(int idData, int field, int* count, int** ids) {
  return Collect(idData, field, HasEntity, [](const svxData& d) { return d.idEntity; }, count, ids);
}

int cvxDataGetPnt(int idData, int field, svxPoint* pnt) {
  const auto d = First(idData, field, HasPoint);
  if (!d || !pnt) return 1;
  *pnt = d->pnt;
  return 0;
}

int cvxDataGetPnts(int idData, int field, int* count, svxPoint** pnts) {
  return Collect(idData, field, HasPoint, [](const svxData& d) { return d.pnt; }, count, pnts);
}

int cvxDataGetNum(int idData, int field, double* num) {
  const auto d = First(idData, field, [](const svxData& v) { return v.isNumber != 0; });
  if (!d || !num) return 1;
  *num = d->num;
  return 0;
}

}  // extern "C"
