// The hole tool file: per section one line per hole diameter with tool, feed and speed.
#pragma once

#include <string>
#include <vector>

// "<install>\Vemra\db\kv_holecamToolInfo.dat".
std::string ToolFilePath();
// Whether the file is there; when it is not, the host message box says so (messages 28, 11).
bool CheckToolFile();
// Empties list field 7 of the hole form and fills it with the file's section names in order;
// false (and the message box) when the file is missing.
bool FillToolSections();
// Appends tool, feed and speed of key in the section chosen in field 7: 1 when found; 0 with
// "T0", "0", "0" when the section has no such key; 1 with nothing appended when the file is
// missing, 0 with nothing appended when it cannot be read.
int LookupToolData(const std::string& key, std::vector<std::string>& out);
// Opens the file in Notepad (form field 8).
void OpenToolFile();
