// The electrode attribute set on shells and the ElecInfo records read from it.
#include "ElecRecord.h"

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "ElecBlankSize.h"
#include "ElecSettings.h"
#include "VisHistory.h"
#include "platform/text.h"

namespace {

// Zeroing the record first keeps stray bytes out of the fields that a getter or setter does not
// fill; a name too long for the field is cut by snprintf.
svxAtItem Named(const char* name) {
  svxAtItem item;
  cvxMemZero(&item, sizeof item);
  snprintf(item.name, sizeof item.name, "%s", name);
  return item;
}

// The item goes in with its name and comes back with its value; false means the shell gave no such
// item.
bool Read(int shell, const char* name, svxAtItem& item) {
  item = Named(name);
  return cvxShellAtItemGet(shell, 0, &item) == 0;
}

}  // namespace

// Code 1 is "+Z" and 6 is "-Y"; anything else, including the 0 of an unset direction, gives an
// empty text rather than null.
const char* ElecDirText(int dir) {
  static const char* const kTexts[] = {"+Z", "-Z", "+X", "-X", "+Y", "-Y"};
  return dir >= 1 && dir <= 6 ? kTexts[dir - 1] : "";
}

// Turns the stored list index into a step: 1 gives 0, 2 gives 1 and 3 gives 5.
double ElecDivStep(int index) {
  if (index == 1) return 0.0;
  if (index == 2) return 1.0;
  // The default step also stands in for an index the table does not know.
  return 5.0;
}

// On failure value is left untouched, and callers rely on this by setting their default
// beforehand. The number is held as a double and truncated here.
bool GetElecItemInt(int shell, const char* name, int& value) {
  svxAtItem item;
  if (!Read(shell, name, item)) return false;
  value = static_cast<int>(item.num);
  return true;
}

// Also reads items written by SetElecItemInt, because both kinds keep their value in num;
// "elecSetting" is read this way.
bool GetElecItemReal(int shell, const char* name, double& value) {
  svxAtItem item;
  if (!Read(shell, name, item)) return false;
  value = item.num;
  return true;
}

// The length is bounded by the field, so a text that fills it completely is still read correctly.
bool GetElecItemText(int shell, const char* name, std::string& text) {
  svxAtItem item;
  if (!Read(shell, name, item)) return false;
  text.assign(item.text, strnlen(item.text, sizeof item.text));
  return true;
}

void SetElecItemInt(int shell, const char* name, int value) {
  svxAtItem item = Named(name);
  item.kind = VX_ITEM_INT;
  item.num = value;
  cvxShellAtItemSet(shell, 0, &item);
}

void SetElecItemReal(int shell, const char* name, double value) {
  svxAtItem item = Named(name);
  item.kind = VX_ITEM_REAL;
  item.num = value;
  cvxShellAtItemSet(shell, 0, &item);
}

// Longer text is cut to the size of the item's field, which is why ElecBox shortens its face list
// at a comma beforehand.
void SetElecItemText(int shell, const char* name, const std::string& text) {
  svxAtItem item = Named(name);
  item.kind = VX_ITEM_TEXT;
  platform::CopyCutUtf8(item.text, sizeof item.text, text.c_str());
  cvxShellAtItemSet(shell, 0, &item);
}

// Ids 12 and 7 give "12,7"; an empty list gives an empty string, which SplitIds turns back into an
// empty list.
std::string JoinIds(const IdList& ids) {
  std::string out;
  char buf[32];
  for (size_t i = 0; i < ids.size(); ++i) {
    snprintf(buf, sizeof buf, i == 0 ? "%d" : ",%d", ids[i]);
    out += buf;
  }
  return out;
}

// Empty pieces are skipped, so "12,,7," gives 12 and 7. A piece that is not a number becomes 0.
IdList SplitIds(const std::string& text) {
  IdList ids;
  if (text.empty()) return ids;
  size_t start = 0;
  while (true) {
    const size_t comma = text.find(',', start);
    const std::string piece = text.substr(start, comma == std::string::npos ? std::string::npos : comma - start);
    if (!piece.empty()) ids.push_back(static_cast<int>(strtol(piece.c_str(), nullptr, 10)));
    if (comma == std::string::npos) break;
    start = comma + 1;
  }
  return ids;
}

// Appends to list without clearing it. With applyTable the call also changes the model, since it
// writes the stored size settings onto each electrode it lists.
void GetElecInfoList(std::vector<ElecInfo>& list, bool shownOnly, bool applyTable) {
  std::vector<IdList> groups;
  GroupShapesByLayer(shownOnly, nullptr, &groups);
  if (groups.empty()) return;
  double tableAddXY = 0.0, tableAddZ = 5.0;
  int tableDivXY = 3, tableDivZ = 3;
  if (applyTable) {
    RegReadSettingDouble("addXY", tableAddXY);
    RegReadSettingDouble("addZ", tableAddZ);
    RegReadSetting("divXYIdx", tableDivXY);
    RegReadSetting("divZIdx", tableDivZ);
  }
  for (const IdList& group : groups) {
    for (int shape : group) {
      double settingValue = 0.0;
      // Keeps value 1 only, whereas GetElecPosition also accepts 2.
      if (!GetElecItemReal(shape, "elecSetting", settingValue) || settingValue != 1.0) continue;
      std::string name;
      if (!GetElecItemText(shape, "elecName", name) || name.empty()) continue;
      // Zeros remain where an older shell lacks these items; ElecDivStep then turns index 0 into
      // the default step of 5.
      double addXY = 0.0, addZ = 0.0;
      int divXY = 0, divZ = 0;
      if (applyTable) {
        // Stored on the shape as well as used below, so that a later call without applyTable
        // computes with the same values.
        SetElecItemInt(shape, "divXYIdx", tableDivXY);
        SetElecItemInt(shape, "divZIdx", tableDivZ);
        SetElecItemReal(shape, "addXY", tableAddXY);
        SetElecItemReal(shape, "addZ", tableAddZ);
        addXY = tableAddXY, addZ = tableAddZ, divXY = tableDivXY, divZ = tableDivZ;
      } else {
        GetElecItemInt(shape, "divXYIdx", divXY);
        GetElecItemInt(shape, "divZIdx", divZ);
        GetElecItemReal(shape, "addXY", addXY);
        GetElecItemReal(shape, "addZ", addZ);
      }
      ElecInfo info;
      info.kind = 1;
      info.name = platform::CutUtf8(name, 255);
      info.bodyIds.push_back(shape);
      GetElecItemReal(shape, "x", info.pos[0]);
      GetElecItemReal(shape, "y", info.pos[1]);
      GetElecItemReal(shape, "z", info.pos[2]);
      GetElecItemInt(shape, "roughNum", info.roughNum);
      GetElecItemInt(shape, "finishNum", info.finishNum);
      GetElecItemReal(shape, "roughGap", info.roughGap);
      GetElecItemReal(shape, "finishGap", info.finishGap);
      GetElecItemText(shape, "material", info.material);
      GetElecItemInt(shape, "dir", info.dir);
      double jig = 0.0;
      // An absent or zero id means no jig, and the list stays empty.
      if (GetElecItemReal(shape, "jigId", jig) && jig > 0.0) info.jigIds.push_back(static_cast<int>(jig));
      char layer[32] = {};
      cvxEntLayer(shape, layer);
      info.layer.assign(layer, strnlen(layer, sizeof layer));
      std::string text;
      if (GetElecItemText(shape, "refFace", text)) info.refFaceIds = SplitIds(text);
      text.clear();
      if (GetElecItemText(shape, "moveIds", text)) {
        for (int copy : SplitIds(text)) {
          // The stored list can name copies that were deleted since; these are dropped here.
          if (!cvxEntExists(copy, VX_CLASS_SHAPE)) continue;
          double x = 0.0, y = 0.0, z = 0.0;
          GetElecItemReal(copy, "x", x);
          GetElecItemReal(copy, "y", y);
          GetElecItemReal(copy, "z", z);
          // The id and its three coordinates are appended together, so one index addresses the
          // same copy in all four lists.
          info.moveIds.push_back(copy);
          info.moveX.push_back(x), info.moveY.push_back(y), info.moveZ.push_back(z);
        }
      }
      GetElecItemInt(shape, "beforeMirrorId", info.mirrorSourceId);

      int noteModify = 0;
      GetElecItemInt(shape, "noteModify", noteModify);
      std::string note;
      GetElecItemText(shape, "note", note);
      std::string generated;
      // A nonzero value suppresses the generated names, and the note alone becomes the remark.
      if (noteModify == 0) {
        // A source that is gone still marks the copy as a mirror, without its name.
        std::string sourceName;
        if (info.mirrorSourceId > 0) {
          GetElecItemText(info.mirrorSourceId, "elecName", sourceName);
          generated = sourceName + "(Mirror)";
        }
        // A mirror of E01 with copies E02 and E03 gives "E01(Mirror), E02, E03".
        for (int copy : info.moveIds) {
          std::string copyName;
          GetElecItemText(copy, "elecName", copyName);
          if (!generated.empty()) generated += ", ";
          generated += copyName;
        }
      }
      // The separator goes in only if both parts have text, so a lone note or name list gets no
      // stray comma.
      std::string remark = (!generated.empty() && !note.empty()) ? generated + ", " + note : generated + note;
      // The field holds 255 characters; a longer remark keeps its start.
      info.remark = platform::CutUtf8(remark, 255);

      // Passing a copy keeps the record's own body list out of the calculation's reach.
      IdList body = info.bodyIds;
      CalcElecStockSize(body, OppositeElecDir(info.dir), ElecDivStep(divXY), ElecDivStep(divZ), addXY,
                        addZ, info.stockSize, info.size);
      // The record is moved to spare copying its lists, so info must not be used after this.
      list.push_back(std::move(info));
    }
  }
}

// Returns 0 on success and 1 for a shape that is no electrode, the reverse of the bool getters
// above; in the failing case pos is not written.
int GetElecPosition(int shell, double pos[3]) {
  double setting = 0.0;
  if (!GetElecItemReal(shell, "elecSetting", setting)) return 1;
  const int s = static_cast<int>(setting);
  if (s != 1 && s != 2) return 1;
  // A coordinate missing on the shell is reported as 0 instead of failing the call.
  double x = 0.0, y = 0.0, z = 0.0;
  GetElecItemReal(shell, "x", x);
  GetElecItemReal(shell, "y", y);
  GetElecItemReal(shell, "z", z);
  pos[0] = x, pos[1] = y, pos[2] = z;
  return 0;
}
