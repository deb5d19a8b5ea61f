// The host command table, the input set of a run, and cvxDataInit / cvxDataSetColor / cvxCmdExec.
#include "commands/CommandTable.h"

#include <cstdio>
#include <cstring>
#include <memory>

#include <Standard_Failure.hxx>

#include "ostrel/bridge.h"
#include "ostrel/commandctl.h"
#include "session/host_internal.h"

namespace ostrel::commands {

namespace {

struct ReasonRow {
  Reason reason;
  int code;
  const char* text;
};

// Two pairs of reasons share a result code: kWrongKind and kWrongClass both give
// VX_CMD_WRONG_KIND, kKernelFailure and kInvalidResult both give VX_CMD_FAILED. The text in the
// log tells them apart.
const ReasonRow kReasons[] = {
    {Reason::kUnknownCommand, VX_CMD_UNKNOWN, "unknown command"},
    {Reason::kMissingField, VX_CMD_MISSING, "missing field"},
    {Reason::kWrongKind, VX_CMD_WRONG_KIND, "wrong kind of value"},
    {Reason::kNoSuchEntity, VX_CMD_NO_ENTITY, "no such entity"},
    {Reason::kWrongClass, VX_CMD_WRONG_KIND, "entity of the wrong class"},
    {Reason::kKernelFailure, VX_CMD_FAILED, "geometry kernel failed"},
    {Reason::kInvalidResult, VX_CMD_FAILED, "result is not a valid shape"},
    {Reason::kNothingMade, VX_CMD_NOTHING, "nothing to make"},
    {Reason::kBadValue, VX_CMD_BAD_VALUE, "value out of range"},
    {Reason::kFileError, VX_CMD_FILE, "file could not be written"},
};

// A reason with no row falls back to the first one and reads as "unknown command", so a new Reason
// needs its row here too.
const ReasonRow& RowOf(Reason r) {
  for (const auto& row : kReasons)
    if (row.reason == r) return row;
  return kReasons[0];
}

// Built on first use, because the family files register from static initialisers, whose order
// across files is not fixed.
std::map<std::string, CommandRow>& Table() {
  static std::map<std::string, CommandRow> table;
  return table;
}

// Stand-ins set by the tests and jobs, with the rows they replaced.
std::map<std::string, ostrel::HostCommandStandIn>& StandIns() {
  static std::map<std::string, ostrel::HostCommandStandIn> standIns;
  return standIns;
}
std::map<std::string, CommandRow>& Replaced() {
  static std::map<std::string, CommandRow> replaced;
  return replaced;
}

int RunStandIn(const CmdInput& in) { return StandIns().at(in.Command())(in.DataId()); }

// Colour fields of the input sets, beside the data records (which hold svxData only).
std::map<int, std::map<int, svxColor>>& Colors() {
  // Keyed by data record id, then by field number.
  static std::map<int, std::map<int, svxColor>> colors;
  return colors;
}

// 17 significant digits bring back the same double when the line is read again; the price is that
// 0.1 prints as 0.10000000000000001.
std::string FormatNumber(double v) {
  char buf[64];
  std::snprintf(buf, sizeof buf, "%.17g", v);
  return buf;
}

std::string Quote(const char* text) {
  std::string out = "\"";
  for (const char* p = text; *p; ++p) {
    // A quote or backslash gets its escape here and is then appended below; line breaks are
    // replaced whole and skip that append, which keeps the text on one log line.
    if (*p == '"' || *p == '\\') out += '\\';
    if (*p == '\n') {
      out += "\\n";
      continue;
    }
    if (*p == '\r') {
      out += "\\r";
      continue;
    }
    out += *p;
  }
  return out + "\"";
}

}  // namespace

const char* ReasonText(Reason r) { return RowOf(r).text; }
int ReasonCode(Reason r) { return RowOf(r).code; }

// The base class is built before the member, so the text comes from the parameter r. kMissingField
// with detail "field 3" reads "missing field: field 3"; an empty detail leaves out the colon.
CmdFailure::CmdFailure(Reason r, const std::string& detail)
    : std::runtime_error(std::string(ReasonText(r)) + (detail.empty() ? "" : ": " + detail)),
      reason(r) {}

void Fail(Reason r, const std::string& detail) { throw CmdFailure(r, detail); }

// ---------------------------------------------------------------- input fields

CmdInput::CmdInput(std::string command, int handle,
                   const std::map<int, std::vector<svxData>>& fields,
                   const std::map<int, svxColor>& colors)
    : command_(std::move(command)), handle_(handle), fields_(fields), colors_(colors) {}

// A field present with no values counts as not set; First relies on this before it calls front().
bool CmdInput::Has(int field) const {
  auto it = fields_.find(field);
  return it != fields_.end() && !it->second.empty();
}

const std::vector<svxData>& CmdInput::Values(int field) const {
  // The result is a reference, so an unset field needs an empty vector that outlives the call.
  static const std::vector<svxData> none;
  auto it = fields_.find(field);
  return it == fields_.end() ? none : it->second;
}

const svxData& CmdInput::First(int field) const {
  if (!Has(field)) Fail(Reason::kMissingField, "field " + std::to_string(field));
  return fields_.at(field).front();
}

// Existence is tested before class, so a stale id reports kNoSuchEntity whatever classes are asked
// for. The end of the function needs no return because Fail never comes back.
model::Id CmdInput::CheckEntity(int field, int id, std::initializer_list<int> classes) const {
  model::EntPtr e = model::TheStore().Find(id);
  if (!e)
    Fail(Reason::kNoSuchEntity, "field " + std::to_string(field) + ": " + std::to_string(id));
  if (classes.size() == 0) return id;
  for (int c : classes)
    if (e->cls == c) return id;
  Fail(Reason::kWrongClass, "field " + std::to_string(field) + ": entity " + std::to_string(id) +
                                " is of class " + std::to_string(e->cls));
}

model::Id CmdInput::Entity(int field, std::initializer_list<int> classes) const {
  const svxData& d = First(field);
  if (!d.isEntity && !d.isPick) Fail(Reason::kWrongKind, "field " + std::to_string(field));
  return CheckEntity(field, d.idEntity, classes);
}

// One bad value fails the whole field. Order and duplicates are kept, and the list returned has at
// least one id, since an unset field throws.
std::vector<model::Id> CmdInput::Entities(int field, std::initializer_list<int> classes) const {
  if (!Has(field)) Fail(Reason::kMissingField, "field " + std::to_string(field));
  std::vector<model::Id> ids;
  for (const svxData& d : fields_.at(field)) {
    if (!d.isEntity && !d.isPick) Fail(Reason::kWrongKind, "field " + std::to_string(field));
    ids.push_back(CheckEntity(field, d.idEntity, classes));
  }
  return ids;
}

double CmdInput::Number(int field) const {
  const svxData& d = First(field);
  if (!d.isNumber) Fail(Reason::kWrongKind, "field " + std::to_string(field));
  return d.num;
}

// The fallback covers an unset field only; a field set to another kind still throws. Handlers that
// drop the result, as RunTrimPlane does with field 6, still get that check.
double CmdInput::NumberOr(int field, double fallback) const {
  return Has(field) ? Number(field) : fallback;
}

svxPoint CmdInput::Point(int field) const {
  const svxData& d = First(field);
  if (!d.isPoint) Fail(Reason::kWrongKind, "field " + std::to_string(field));
  return d.pnt;
}

// Looks at the first value only and leaves p untouched when it returns false.
bool CmdInput::PickPoint(int field, svxPoint* p) const {
  if (!Has(field)) return false;
  const svxData& d = fields_.at(field).front();
  if (!d.isPick && !d.isPickPnt) return false;
  *p = d.pnt;
  return true;
}

std::string CmdInput::Text(int field) const {
  const svxData& d = First(field);
  if (!d.isText) Fail(Reason::kWrongKind, "field " + std::to_string(field));
  // The length is capped at the size of the field's buffer, so text that fills it without a
  // terminator is not read past its end.
  return std::string(d.text, strnlen(d.text, sizeof d.text));
}

bool CmdInput::HasColor(int field) const { return colors_.count(field) != 0; }

// Colours live in their own map, so Has() says nothing about them; ask HasColor() first when the
// field is optional.
svxColor CmdInput::Color(int field) const {
  auto it = colors_.find(field);
  if (it == colors_.end()) Fail(Reason::kMissingField, "colour field " + std::to_string(field));
  return it->second;
}

// ---------------------------------------------------------------- the table

bool RegisterCommands(std::initializer_list<CommandRow> rows) {
  for (const CommandRow& row : rows) Table()[row.name] = row;
  return true;
}

// The pointer leads into the map: adding other commands leaves it valid, replacing this one
// changes the row behind it, and erasing it ends it.
const CommandRow* FindCommand(const std::string& name) {
  auto it = Table().find(name);
  return it == Table().end() ? nullptr : &it->second;
}

std::vector<std::string> CommandNames() {
  std::vector<std::string> names;
  for (const auto& [name, row] : Table()) names.push_back(name);
  return names;
}

// Fields come in ascending order with one item per value, so a field with several values repeats
// its number: entities 4 and 9 in field 1 and 2.5 of kind 2 in field 3 give " 1=ent:4 1=ent:9
// 3=num:2.5/2" after the name. Colours follow all other fields.
std::string DescribeRun(const std::string& name, const std::map<int, std::vector<svxData>>& fields,
                        const std::map<int, svxColor>& colors) {
  std::string line = name;
  for (const auto& [field, values] : fields) {
    for (const svxData& d : values) {
      line += " " + std::to_string(field) + "=";
      // Tested before the plain entity, which would otherwise take an entity with a pick point and
      // lose the point.
      if (d.isPick || (d.isEntity && d.isPickPnt))
        line += "pick:" + std::to_string(d.idEntity) + "@" + FormatNumber(d.pnt.x) + "," +
                FormatNumber(d.pnt.y) + "," + FormatNumber(d.pnt.z);
      else if (d.isEntity)
        line += "ent:" + std::to_string(d.idEntity);
      else if (d.isPoint)
        line += "pnt:" + FormatNumber(d.pnt.x) + "," + FormatNumber(d.pnt.y) + "," +
                FormatNumber(d.pnt.z);
      else if (d.isNumber)
        line += "num:" + FormatNumber(d.num) + (d.numKind ? "/" + std::to_string(d.numKind) : "");
      else if (d.isText)
        line += "txt:" + Quote(d.text);
      else
        line += "none";
    }
  }
  for (const auto& [field, c] : colors)
    line += " " + std::to_string(field) + "=rgb:" + std::to_string(c.r) + "," +
            std::to_string(c.g) + "," + std::to_string(c.b);
  return line;
}

}  // namespace ostrel::commands

namespace ostrel {

std::vector<std::string> HostCommandNames() { return commands::CommandNames(); }

void SetHostCommandStandIn(const std::string& name, HostCommandStandIn fn) {
  using namespace commands;
  if (!fn) {
    // Without a stand-in in place there is nothing to put back: the host's own row stays.
    if (!StandIns().erase(name)) return;
    auto old = Replaced().find(name);
    if (old != Replaced().end()) {
      Table()[name] = old->second;
      Replaced().erase(old);
    } else {
      Table().erase(name);
    }
    return;
  }
  if (!StandIns().count(name) && Table().count(name)) Replaced()[name] = Table()[name];
  StandIns()[name] = fn;
  auto it = Table().insert_or_assign(name, CommandRow{nullptr, "stand-in", RunStandIn,
                                                      "as the stand-in reads them"}).first;
  // The row holds a bare pointer, and the caller's string may be gone later; the map's own key
  // lives as long as the row does.
  it->second.name = it->first.c_str();
}

}  // namespace ostrel

using namespace ostrel::commands;

extern "C" {

int cvxDataInit(const char* name, int* idData) {
  return ostrel::Guarded("cvxDataInit", VX_CMD_UNKNOWN, [&]() -> int {
    // Cleared first, so a failed call leaves 0 rather than an old id.
    if (idData) *idData = 0;
    if (!name || !FindCommand(name)) {
      ostrelLog("host", (std::string("cvxDataInit: ") + ReasonText(Reason::kUnknownCommand) +
                         ": " + (name ? name : "(null)")).c_str());
      return VX_CMD_UNKNOWN;
    }
    int id = ostrel::NewDataRecord(ostrel::DATA_COMMAND, name);
    if (idData) *idData = id;
    return VX_CMD_OK;
  });
}

int cvxDataSetColor(int idData, int field, const svxColor* color) {
  return ostrel::Guarded("cvxDataSetColor", VX_CMD_UNKNOWN, [&]() -> int {
    ostrel::DataRecord* rec = ostrel::FindDataRecord(idData);
    if (!rec || rec->kind != ostrel::DATA_COMMAND || !color) return VX_CMD_UNKNOWN;
    // Setting the same field again overwrites its colour.
    Colors()[idData][field] = *color;
    return VX_CMD_OK;
  });
}

int cvxCmdExec(int idData) {
  return ostrel::Guarded("cvxCmdExec", VX_CMD_FAILED, [&]() -> int {
    ostrel::DataRecord* rec = ostrel::FindDataRecord(idData);
    if (!rec || rec->kind != ostrel::DATA_COMMAND) {
      ostrelLog("host", ("cvxCmdExec: no input set " + std::to_string(idData)).c_str());
      return VX_CMD_UNKNOWN;
    }
    // Indexing makes an empty entry for an input set without colours, so there is a map to refer
    // to either way.
    const std::map<int, svxColor>& colors = Colors()[idData];
    ostrelLog("cmd", DescribeRun(rec->owner, rec->fields, colors).c_str());
    const CommandRow* row = FindCommand(rec->owner);
    if (!row) {
      ostrelLog("host", ("cvxCmdExec: unknown command " + rec->owner).c_str());
      return VX_CMD_UNKNOWN;
    }
    // The run works on copies: a handler may start another command, which adds records.
    const std::string name = rec->owner;
    // CmdInput keeps references to both maps, so these copies must outlive it.
    const auto fields = rec->fields;
    const auto colorCopy = colors;
    CmdInput in(name, idData, fields, colorCopy);
    int rc = VX_CMD_FAILED;
    std::string why;
    {
      // The inner block ends the operation before the result is logged; leaving it without Commit
      // takes the handler's changes back.
      ostrel::model::Store::Op op(ostrel::model::TheStore(), name, row->history);
      try {
        rc = row->handler(in);
      } catch (const CmdFailure& f) {
        // CmdFailure is a std::exception as well, so its handler must stay ahead of the general
        // one to keep its own code.
        rc = ReasonCode(f.reason);
        why = f.what();
      } catch (const Standard_Failure& f) {
        rc = ReasonCode(Reason::kKernelFailure);
        why = std::string(ReasonText(Reason::kKernelFailure)) + ": " + f.DynamicType()->Name() +
              ": " + (f.GetMessageString() ? f.GetMessageString() : "");
      } catch (const std::exception& f) {
        // Other standard exceptions, such as a failed map lookup, are also reported as a kernel
        // failure; the text after the colon shows the real cause.
        rc = ReasonCode(Reason::kKernelFailure);
        why = std::string(ReasonText(Reason::kKernelFailure)) + ": " + f.what();
      }
      // A handler that returns another code without throwing is taken back as well, as when
      // RunIsectCrvs finds no curves and returns VX_CMD_NOTHING.
      if (rc == VX_CMD_OK) op.Commit();
    }
    // A code returned without a throw has no reason text, so the line then ends after the number.
    if (rc != VX_CMD_OK)
      ostrelLog("cmd", (name + " failed (" + std::to_string(rc) + ")" +
                        (why.empty() ? "" : ": " + why)).c_str());
    return rc;
  });
}

}  // extern "C"
