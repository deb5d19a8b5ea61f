// What the host's definitions of plug-in forms tie to their fields: the callback each field
// calls and the value it passes, the function a form calls when it ends, and the function
// that ends a pick command.
#include <initializer_list>
#include <map>
#include <set>
#include <string>

#include "form/bindings.h"
#include "form/forms.h"
#include "ostrel/hostctl.h"

namespace ostrel {

namespace {

constexpr int kFormEnds = -3;

struct FormDefinition {
  std::map<int, FieldCallback> fields;  // fields that call something else than "<form>Cb"
  FieldValueKind others = FieldValueKind::DataRecord;  // what every other field passes
  std::string ends;                     // called with -3 when the form closes
  std::string term;                     // the end of the command in place of "<form>Term"
  std::set<int> numbers;                // text fields that take a number only
};

void Tie(FormDefinition& d, std::initializer_list<int> fields, const char* callback, FieldValueKind kind) {
  for (int f : fields) d.fields[f] = {callback, kind};
}

FormDefinition HoleForm() {
  FormDefinition d;
  // Lists pass the chosen entry; the other saving callbacks read the field themselves.
  Tie(d, {9, 29, 36}, "KvHoleCAMRegIntCb", FieldValueKind::Value);
  Tie(d, {13, 18, 19, 20, 23, 25, 27, 30, 32, 34}, "KvHoleCAMRegIntCb", FieldValueKind::Value);
  Tie(d, {11, 14, 15, 16, 17, 21, 24, 26, 28, 31, 33, 35}, "KvHoleCAMRegDoubleCb", FieldValueKind::DataRecord);
  d.numbers = {11, 14, 15, 16, 17, 21, 24, 26, 28, 31, 33, 35};
  Tie(d, {42}, "KvHoleCAMRegStrCb", FieldValueKind::DataRecord);
  d.ends = "KvHoleCAMFunc";
  return d;
}

FormDefinition HolePick() {
  FormDefinition d;
  d.term = "KvHoleCAMSelTerm";
  return d;
}

FormDefinition CoordForm() {
  FormDefinition d;
  Tie(d, {1}, "KvHoleCAMSCb", FieldValueKind::DataRecord);
  return d;
}

// Its callbacks receive the changed field's new value in place of the form's data record.
FormDefinition ExportForm() {
  FormDefinition d;
  d.others = FieldValueKind::Value;
  return d;
}

FormDefinition ElecTableForm() {
  FormDefinition d;
  d.ends = "KvElecTableFunc";
  return d;
}

// The texts and the direction list store themselves; button 3 writes the electrode sheet and
// button 14 the part list and the purchase order. The template list calls the empty
// KvElecSheetCb.
FormDefinition ElecSheetForm() {
  FormDefinition d;
  Tie(d, {5, 6, 7, 9, 10, 11, 12, 13}, "KvElecSheetStrCb", FieldValueKind::DataRecord);
  Tie(d, {3}, "KvElecSheetCb2", FieldValueKind::DataRecord);
  Tie(d, {14}, "KvElecSheetCb3", FieldValueKind::DataRecord);
  return d;
}

const std::map<std::string, FormDefinition>& Definitions() {
  static const std::map<std::string, FormDefinition> defs = {
      {"KvHoleCAM", HoleForm()},          {"KvHoleCAMCoord", CoordForm()},
      {"KvHoleCAMSelPt", HolePick()},     {"KvHoleCAMSelCv", HolePick()},
      {"KvHoleCAMOutCv", HolePick()},     {"KvExportElec", ExportForm()},
      {"KvElecTable", ElecTableForm()},   {"KvElecSheet", ElecSheetForm()},
  };
  return defs;
}

const FormDefinition* Find(const std::string& form) {
  auto it = Definitions().find(form);
  return it == Definitions().end() ? nullptr : &it->second;
}

}  // namespace

FieldCallback FieldCallbackOf(const std::string& form, int field) {
  if (const FormDefinition* d = Find(form)) {
    auto it = d->fields.find(field);
    if (it != d->fields.end()) return it->second;
    return {form + "Cb", d->others};
  }
  return {form + "Cb", FieldValueKind::DataRecord};
}

bool TakesNumber(const std::string& form, int field) {
  const FormDefinition* d = Find(form);
  return d && d->numbers.count(field) != 0;
}

std::string TermOf(const std::string& form) {
  const FormDefinition* d = Find(form);
  return d && !d->term.empty() ? d->term : form + "Term";
}

FieldDefinition DefinedField(const std::string& form, int field) {
  FieldDefinition d;
  d.bound = DefinedBinding(form, field, &d.variable, &d.kind);
  d.entries = DefinedEntries(form, field);
  d.callback = FieldCallbackOf(form, field).name;
  return d;
}

void CallFormEnd(const std::string& form) {
  const FormDefinition* d = Find(form);
  if (d && !d->ends.empty()) CallRegistered(d->ends, form, 0, kFormEnds, nullptr);
}

}  // namespace ostrel
