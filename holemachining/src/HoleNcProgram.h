// The drilling program of the hole table: the main program that centre-drills every position
// and calls one subprogram per hole row, the subprograms, and the tool-connect program; the
// summary label in the model and the NC editor.
#pragma once

#include <string>
#include <vector>

#include "ostrel.h"

inline constexpr int kNcColumns = 9;

// One table row as the program reads it; column 4 holds the hole type's text.
struct NcRowCells {
  std::string cell[kNcColumns];
};

// The form's values that the program takes, already as NC texts.
struct NcSettings {
  int program = 0;                             // field 11, atoi
  std::string startX, startY, startZ, safety;  // fields 14 to 17
  bool blockNumbers = false;                   // field 18
  bool positioning = false;                    // field 19: " G60 " after the hole block numbers
  int workSequence = 1;                        // field 9
  int lineAlongY = 0;                          // field 10
};

struct NcProgram {
  std::string text;     // the file's bytes: CR LF line ends, no line end after the last "%"
  std::string summary;  // the label: the main program's heading and its calls
  // The drilling order of each subprogram written, relative to the work origin.
  std::vector<std::vector<svxPoint>> paths;
  std::vector<int> rowsWithoutNumbers;  // rows whose depth, feed, speed or program cell is no number
  std::string refused;                  // why nothing was composed, "" when the text is there
};

// Why the table cannot make a program a machine runs ("" when it can): a number no control
// reads, a row without tool, feed or speed, or one O number for two programs.
std::string HoleNcRefusal(const std::vector<NcRowCells>& rows, const NcSettings& settings, int mode, int currentRow);

// Mode 0: every hole row; mode 1: only currentRow. The holes come from the hole records.
NcProgram ComposeHoleNcProgram(const std::vector<NcRowCells>& rows, const NcSettings& settings, int mode,
                               int currentRow, const std::string& path);
// The hole type's name in front of the diameter ("DR ", "M", ...), by the texts of messages
// 63 to 71 found in the combo text; the last found wins.
std::string GetHoleTypeName(const std::string& comboText);
// Asks for the file, writes it whole or not at all, draws the paths when field 43 is on,
// labels the summary and opens the file in the NC editor.
void WriteHoleNcProgram(int mode);
int KvHoleCAMNC(int);
