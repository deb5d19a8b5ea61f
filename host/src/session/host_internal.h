// What the other host families need from the session: the guard at every cvx function,
// the host's own messages (which honour the quiet switches), and the data record store.
#pragma once

#include <functional>
#include <map>
#include <string>
#include <vector>

#include "ostrel/types.h"

namespace ostrel {

// Runs f; a Standard_Failure, std::exception or anything else thrown is logged under
// channel "error" as "<where>: <type>: <message>" and turned into onError.
int Guarded(const char* where, int onError, const std::function<int()>& f);
void GuardedVoid(const char* where, const std::function<void()>& f);

// Appends a log line; also the message line's texts go through here ("msg").
void AppendLog(const std::string& channel, const std::string& text);

// A message of the host itself (not of a plug-in): shown on the message line unless host
// messages are switched off with cvxMsgDisable. Errors likewise honour cvxErrDisable;
// suppressed texts still reach the log under "quiet".
void HostMessage(const std::string& text);
void HostError(const std::string& text);
bool HostMessagesOn();
bool HostErrorsOn();
bool HostPromptsOn();

// Data records: one table keyed by id for form records and command input sets alike.
// A field is the list of its values in the order they were set (picks in pick order).
struct DataRecord {
  std::string owner;  // form or command name
  int kind = 0;       // DATA_FORM or DATA_COMMAND
  std::map<int, std::vector<svxData>> fields;
};
enum { DATA_FORM = 1, DATA_COMMAND = 2 };

int NewDataRecord(int kind, const std::string& owner);  // ids start at 1 and never repeat
DataRecord* FindDataRecord(int id);                       // null when unknown
void DropDataRecord(int id);
void ResetDataRecords();

// Called by ResetSession: forms and command state of the form family.
void ResetForms();
// Called by ResetSession: the host settings go back to their defaults.
void ResetConfig();
void ResetClipboard();  // empties the clipboard (a new session)
void ResetColorConfig();
// The palette colour that a distance dimension takes when it is made ("O7.DangDimColor").
int DimensionColor();
// "<C_X>", "<C_Y>" and "<C_Z>" in an annotation's text become the point's coordinates.
std::string ResolveCoordCodes(std::string text, const svxPoint& p, int decimals);
// The two points a distance dimension measures between, kept in its attribute record.
bool DimMeasuredPoints(const std::vector<unsigned char>& record, svxPoint* a, svxPoint* b);

}  // namespace ostrel
