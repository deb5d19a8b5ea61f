// State of the hole machining plug-in while it is loaded, and the form it works on.
#pragma once

#include <string>
#include <vector>

#include "IdFrame.h"

inline constexpr char kHoleForm[] = "KvHoleCAM";
inline constexpr char kCoordForm[] = "KvHoleCAMCoord";
inline constexpr int kHoleTable = 22;
inline constexpr int kCoordTable = 3;
inline constexpr char kTitle[] = "Vemra";

// One accepted hole, coordinates relative to the work origin.
struct HoleStruct {
  double dia = 0;
  double x = 0;
  double y = 0;
  double key = 0;
  int id = 0;
};

// One table row kept while the form is closed: the cell texts as shown and the hole type's
// option, so that diameter texts, fractions and edits come back as they were.
struct HoleDataStruct {
  std::string cells[9];
  int typeOption = 0;
};

extern char gLastActiveFile[256];
extern IdList gHoleList;             // picked circles, in pick order
extern svxPoint gWorkOrigin;
extern std::vector<HoleStruct> gHoleRecords;
extern std::vector<std::string> gHoleTexts;  // parallel to gHoleRecords
extern IdList gSelectedRows;
extern int gCurrentRow;
extern IdList gOrderLines;           // lines of the last order preview
extern std::vector<HoleDataStruct> gSavedRows;  // the table as the form last closed
