/*
 * Drives the bolt hole form. KvBoltHoleInitAft fills the size list from BOLT.dat, and
 * SelectBoltRow copies the chosen row into the size items, from which the apply step later reads
 * its numbers. KvBoltHoleCb sends each field event to its handler. Positions go to the arc picking
 * and back through BoltPointList: StartArcPicking stores them and sets AddArcLaunchMode, and
 * KvBoltHoleEO writes the list into field 2 once that mode has changed.
 */
#include "BoltHoleForm.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <functional>

#include "BoltHole.h"
#include "CurveHelpers.h"
#include "CurveGlobals.h"
#include "IdFrame.h"
#include "StringSort.h"
#include "platform/paths.h"
#include "win32.h"

namespace {

const char kForm[] = "KvBoltHole";
// The highest index in kValueFields is 11, so a shorter row could not fill the items.
constexpr int kMinFields = 12;
constexpr int kBoltList = 7;
constexpr int kArcMode = 3;

// Items 8..13 and the table fields they show.
constexpr int kValueItems[] = {8, 9, 10, 11, 12, 13};
// Pairs with kValueItems by position: item 8 shows field 3 and item 12 shows field 11. Indexes
// count from 0, which is the name.
constexpr int kValueFields[] = {3, 5, 1, 10, 11, 7};

// Calls row with the fields of every bolt row until it returns false; false when the table
// cannot be opened. A line longer than the read buffer is passed over whole: its tail is no row.
bool ForEachBoltRow(const std::function<bool(const std::vector<std::string>&)>& row) {
  char install[256] = {};
  cvxPathInstall(install);
  char path[256] = {};
  // A path that does not fit is refused, since a cut one could name another file.
  if (std::snprintf(path, sizeof path, "%s\\Vemra\\db\\BOLT.dat", install) >= (int)sizeof path) return false;
  FILE* f = PlatformFopen(path, "r");
  if (!f) return false;
  char line[256];
  bool inLongLine = false;
  while (std::fgets(line, sizeof line, f)) {
    const size_t n = std::strlen(line);
    const bool ends = n > 0 && line[n - 1] == '\n';
    // Uses the state left by the previous read, so it must come before the update below. A line of
    // 600 characters arrives in three pieces, the first two without a newline, and all three are
    // skipped. A last line that merely lacks its newline still counts, because the end of the file
    // is reached.
    const bool skip = inLongLine || (!ends && !std::feof(f));
    inLongLine = !ends && !std::feof(f);
    if (skip || line[0] == '!' || line[0] == '[') continue;
    const std::vector<std::string> fields = SplitString(line, "\t");
    if (fields.size() < kMinFields) continue;
    // Stopping early is no failure: the result tells only whether the table was opened.
    if (!row(fields)) break;
  }
  std::fclose(f);
  return true;
}

// Follows the global bolt type, not the event's value; another type leaves the fields as they are.
// The plate field 5 goes with the head-side items, because KvBoltHole does not read it for type 2.
void ShowByType(const char* form) {
  int head, drill;
  switch (VgKvBoltType) {
    case 0: head = 1, drill = 1; break;
    case 1: head = 1, drill = 0; break;
    case 2: head = 0, drill = 1; break;
    default: return;
  }
  for (int field : {5, 8, 9, 10}) cvxFormFieldVisSet(form, field, head);
  for (int field : {11, 12, 13}) cvxFormFieldVisSet(form, field, drill);
}

void SetPointField(int idData, int field, const svxPoint& p) {
  svxData data;
  cvxDataZero(&data);
  data.isPoint = 1;
  data.pnt = p;
  cvxDataSet(idData, field, &data);
}

// Start faces' shapes not yet among the plates go into field 5.
void AddStartShapes(int idData) {
  int faceCount = 0, plateCount = 0;
  int* faces = nullptr;
  int* plates = nullptr;
  if (cvxDataGetEnts(idData, 4, &faceCount, &faces) != 0) {
    cvxMemFree(faces);
    return;
  }
  cvxDataGetEnts(idData, 5, &plateCount, &plates);
  IdList known;
  for (int i = 0; plates && i < plateCount; ++i) {
    char text[64];
    std::snprintf(text, sizeof text, "vShapes[%d] : %d", i, plates[i]);
    cvxMsgDisp(text);
    known.push_back(plates[i]);
  }
  for (int i = 0; faces && i < faceCount; ++i) {
    int shape = 0;
    if (cvxPartInqFaceShape(faces[i], &shape) != 0) continue;
    if (IsInIntVector(known, shape)) continue;
    SetEntityField(idData, 5, shape);
    cvxFormUpdate(5);
    cvxEntHighlight(shape);
    // Remembered at once, so that two start faces of one shape add it a single time.
    known.push_back(shape);
  }
  cvxMemFree(faces);
  cvxMemFree(plates);
}

void StartArcPicking() {
  int n = 0;
  svxPoint* pts = nullptr;
  cvxDataGetPnts(ActiveFormDataId, 2, &n, &pts);
  // Saved before the field is cleared, as the positions are read from that same field.
  BoltPointList.assign(pts, pts + (pts ? n : 0));
  cvxMemFree(pts);
  cvxDataDelUnHi(ActiveFormDataId, 2);
  cvxFormUpdate(2);
  // Set before the command is sent: while the mode is 3, KvBoltHoleEO leaves the saved points
  // alone.
  AddArcLaunchMode = kArcMode;
  cvxCmdSend("!Kv2DTo3DAddArc");
}

// The table editor on BOLT.dat; its exit is not awaited.
void OpenTableEditor() {
  char install[256] = {};
  cvxPathInstall(install);
  std::string line = install;
  line += "\\Vemra\\Tabrek.exe";
  line += " -db=\"";
  line += install;
  line += "\\Vemra\\db\\";
  line += "BOLT.dat";
  line += "\" -title=\"";
  line += "DB";
  line += "\" -sort=disable -width=600 -height=800 -lang=";
  line += "K";
  line += "\"";
  WinExec(line.c_str(), 5);
}

}  // namespace

// Returns 0 once the table was opened, even if it held no rows, so callers must check names for
// empty.
int ReadBoltNames(std::vector<std::string>& names) {
  const bool opened = ForEachBoltRow([&](const std::vector<std::string>& f) {
    names.push_back(f[0]);
    return true;
  });
  return opened ? 0 : 1;
}

// On success values[i] is column i of the row, which kValueFields relies on. Values are appended,
// so the caller passes an empty vector.
bool ReadBoltRow(const std::string& name, std::vector<double>& values, std::string* why) {
  bool found = false;
  ForEachBoltRow([&](const std::vector<std::string>& f) {
    if (f[0] != name) return true;
    found = true;
    values.push_back(std::atof(f[0].c_str()));
    // A size that is no number of the model would give tool bodies of no size or no place.
    for (size_t i = 1; i < f.size(); ++i) {
      const double v = std::atof(f[i].c_str());
      if (!IsModelNumber(v)) {
        if (why) *why = "BOLT.dat, " + name + ", column " + std::to_string(i + 1) + ": \"" + f[i] + "\" is no size";
        found = false;
        values.clear();
        break;
      }
      values.push_back(v);
    }
    // Ends the reading at the first row of that name; later rows with the same name are not looked
    // at.
    return false;
  });
  return found;
}

void SelectBoltRow() {
  const int row = cvxItemSelected(kForm, kBoltList);
  char text[256] = {};
  cvxItemGet(kForm, kBoltList, row, text);
  std::vector<double> values;
  std::string why;
  if (!ReadBoltRow(text, values, &why)) {
    cvxMsgDisp(text);
    // The reason is empty when the table could not be opened or has no such row; it is filled when
    // a column was rejected.
    cvxMsgDisp(why.empty() ? "Fail" : why.c_str());
    return;
  }
  for (size_t i = 0; i < std::size(kValueItems); ++i) {
    char number[64];
    // The index is in range because shorter rows never reach the reader. %g drops trailing zeros,
    // so 8.50 shows as 8.5.
    std::snprintf(number, sizeof number, "%g", values[kValueFields[i]]);
    cvxItemSet(kForm, kValueItems[i], 1, number);
  }
}

extern "C" int KvBoltHoleInitAft(int) {
  // A row already selected means the list was filled before, and adding the names again would
  // double them.
  if (cvxItemSelected(kForm, kBoltList) == 0) {
    std::vector<std::string> names;
    ReadBoltNames(names);
    for (const std::string& name : names) cvxItemAdd(kForm, kBoltList, name.c_str());
    if (!names.empty()) {
      cvxItemSelect(kForm, kBoltList, 1);
      SelectBoltRow();
    }
  }
  ShowByType(kForm);
  return 0;
}

extern "C" int KvBoltHoleEO(int idData) {
  // Kept because the events of field 3 carry a choice and not the record's id, which their
  // handlers need.
  ActiveFormDataId = idData;
  // While the mode is still 3 the points are on their way to the arc picking, not back from it.
  if (AddArcLaunchMode != kArcMode && !BoltPointList.empty()) {
    cvxDataDelUnHi(idData, 2);
    cvxFormUpdate(2);
    cvxEntUnhighlightAll();
    for (const svxPoint& p : BoltPointList) SetPointField(idData, 2, p);
    cvxFormUpdate(2);
    // Emptied so that the next echo does not replace the field again.
    BoltPointList.clear();
    cvxEchoDraw();
  }
  return 0;
}

extern "C" int KvBoltHoleCb(char* form, int field, int value) {
  switch (field) {
    case 1: ShowByType(form); break;
    // For this field the value is passed on as the data record's id.
    case 4: AddStartShapes(value); break;
    case 3:
      if (value == 1) {
        StartArcPicking();
      } else if (value == 2) {
        cvxDataDelUnHi(ActiveFormDataId, 2);
        cvxFormUpdate(2);
        cvxEchoDraw();
      }
      break;
    case 7: SelectBoltRow(); break;
    case 14: OpenTableEditor(); break;
    default: break;
  }
  return 0;
}
