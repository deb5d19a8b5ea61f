// The user texts of a plug-in, by message number, read from the product's message file.
#pragma once

#include <map>
#include <string>

using MessageTable = std::map<int, std::string>;

// The plug-in's own table (each plug-in carries its own copy of this library).
extern MessageTable gMessageTable;

// Fills table with the texts of the host's language from the message file at path (a Windows
// or local path). A file that cannot be opened leaves table as it was; otherwise the table is
// replaced by what the file holds.
void LoadMessageFile(MessageTable& table, const char* path);

// The product message file for the host's language: "Vemra_zh_CN.msg" for
// "Chinese-simplified", else "Vemra.msg", in Vemra below the install folder. Skipped (table
// unchanged) when the host gives no install folder or the path does not fit 255 characters.
void LoadProductMessageFile(MessageTable& table);

// The text of number, or "Unknown(<number>)" when it has none or an empty one.
std::string GetMsg(const MessageTable& table, int number);
