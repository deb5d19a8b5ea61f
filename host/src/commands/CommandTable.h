// Host commands by name: the table of handlers, the typed view of a command's input fields,
// and the reasons a command fails.
//
// Each family file registers its rows with one static table:
//   static const bool kRows = ostrel::commands::RegisterCommands({
//       {"FtBoolRm", "solid", RunBoolRm, "1 ent base shapes; 2 ent tools; 7 num flag; 10 num tol"},
//   });
// A handler runs inside one model operation: when it throws or returns non-zero, everything it
// changed is taken back, so a failed command leaves the part as it was.
#pragma once

#include <initializer_list>
#include <map>
#include <stdexcept>
#include <string>
#include <vector>

#include "model/Store.h"
#include "ostrel/command.h"
#include "ostrel/types.h"

namespace ostrel::commands {

// Why a command failed; one table of texts and result codes in CommandTable.cpp.
enum class Reason {
  kUnknownCommand,
  kMissingField,
  kWrongKind,
  kNoSuchEntity,
  kWrongClass,
  kKernelFailure,
  kInvalidResult,
  kNothingMade,
  kBadValue,
  kFileError,
};
const char* ReasonText(Reason r);
int ReasonCode(Reason r);  // the VX_CMD_ result of cvxCmdExec

// Thrown by field readers and handlers; cvxCmdExec turns it into its result and a log line.
struct CmdFailure : std::runtime_error {
  CmdFailure(Reason r, const std::string& detail);
  Reason reason;
};
[[noreturn]] void Fail(Reason r, const std::string& detail);

// The input fields of one run, read by number. Readers throw CmdFailure with kMissingField,
// kWrongKind, kNoSuchEntity or kWrongClass, naming the field.
class CmdInput {
 public:
  CmdInput(std::string command, int handle, const std::map<int, std::vector<svxData>>& fields,
           const std::map<int, svxColor>& colors);

  const std::string& Command() const { return command_; }
  int DataId() const { return handle_; }  // the input set's data record id
  bool Has(int field) const;
  const std::vector<svxData>& Values(int field) const;  // empty when not set

  // An entity field (flag 1 or 5); classes empty takes any class.
  model::Id Entity(int field, std::initializer_list<int> classes = {}) const;
  std::vector<model::Id> Entities(int field, std::initializer_list<int> classes = {}) const;
  double Number(int field) const;
  double NumberOr(int field, double fallback) const;
  svxPoint Point(int field) const;
  // The pick point of an entity field when it was picked at one (flags 5 or 7), else false.
  bool PickPoint(int field, svxPoint* p) const;
  std::string Text(int field) const;
  bool HasColor(int field) const;
  svxColor Color(int field) const;

 private:
  const svxData& First(int field) const;
  model::Id CheckEntity(int field, int id, std::initializer_list<int> classes) const;

  std::string command_;
  int handle_;
  const std::map<int, std::vector<svxData>>& fields_;
  const std::map<int, svxColor>& colors_;
};

// Returns 0 on success or a VX_CMD_ code; may throw CmdFailure.
using Handler = int (*)(const CmdInput& in);

struct CommandRow {
  const char* name;    // as the plug-ins send it ("FtBoolRm")
  const char* family;  // the file's family ("solid", "surface", "annotation", "view" ...)
  Handler handler;
  const char* fields;  // the field numbers it reads and their kinds, for the log and readers
  bool history = true; // false: what it changes is display state, an undo step but no history operation
};

// Adds rows to the host's command table; a name registered again replaces the old row.
// Returns true so that a family file can register from a static initialiser.
bool RegisterCommands(std::initializer_list<CommandRow> rows);
const CommandRow* FindCommand(const std::string& name);  // null for an unknown name
std::vector<std::string> CommandNames();

// The replayable line of one run: name and every field with its kind and value.
std::string DescribeRun(const std::string& name, const std::map<int, std::vector<svxData>>& fields,
                        const std::map<int, svxColor>& colors);

}  // namespace ostrel::commands
