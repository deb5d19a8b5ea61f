// Adding electrode information to shells (KvAddElecInfo, also for every recognised electrode)
// and taking it off again (KvDelElecInfo).
#include "design/ElecAddInfo.h"

#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "BoxRound.h"
#include "ElecGlobals.h"
#include "ElecSettings.h"
#include "IdFrame.h"
#include "MessageTable.h"
#include "StringSort.h"
#include "VisHistory.h"
#include "design/ElecRecognize.h"
#include "design/ElecTable.h"
#include "ostrel/form.h"

namespace {

// Stores electrode data as named items on shells, and clears it again. KvAddElecInfo handles one
// picked shell from the form's fields, while WriteElecAttributes gives the same set of items to
// the bodies RecognizeElecs finds. Both fill a Common through ReadCommon, then call WriteHead,
// write the point and box items themselves, and finish with WriteTail. The x, y and z items are
// kept in the axis order of the electrode's direction, whereas the marker point made by
// PointOnLayer stands in world coordinates. KvDelElecInfo relies on the elecSetting and idPt items
// written here.
const char kForm[] = "KvAddElecInfo";
const char kTableForm[] = "KvElecTable";

// The gap tables, indexed by the form's list entries; the finish list has one entry ("none")
// beyond its table, which gives no gap.
const double kRoughGaps[] = {0.01, 0.0, -0.1, -0.15, -0.2, -0.4, -0.5};
const double kFinishGaps[] = {0.01, 0.0, -0.07, -0.1, -0.15, -0.2};

template <size_t N>
double GapAt(const double (&table)[N], int index) {
  // Any index outside the table gives 0.0 instead of reading past its end: finish index 3 gives
  // -0.1, and index 6, one past the last entry, gives 0.0.
  return index >= 0 && index < static_cast<int>(N) ? table[index] : 0.0;
}

int FieldInt(int field) {
  char text[256] = "";
  cvxItemGet(kForm, field, 1, text);
  return std::atoi(text);
}

std::string FieldText(int field) {
  char text[256] = "";
  cvxItemGet(kForm, field, 1, text);
  return text;
}

std::string Material() {
  char text[256] = "";
  // List entries count from 1 while the stored index counts from 0, so index 0 reads entry 1.
  cvxItemGet(kForm, 12, VgKvAddElecMatIdx + 1, text);
  return text;
}

double RegReal(const char* name, double preset) {
  // The value starts as the preset, so a read that leaves it untouched returns the preset.
  double value = preset;
  RegReadSettingDouble(name, value);
  return value;
}

svxPoint Centre(const svxBndBox& b) {
  return {(b.xMin + b.xMax) / 2, (b.yMin + b.yMax) / 2, (b.zMin + b.zMax) / 2};
}

// World point -> the axis order of direction dir, and back (the swaps are their own inverse).
svxPoint DirOrder(const svxPoint& p, int dir) {
  // For p = (10, 20, 30), directions 1 and 2 keep it, 3 and 4 give (30, 20, 10), and every other
  // value gives (10, 30, 20). Applying the same direction twice restores the point, which is why
  // both callers can use this one function in opposite senses.
  if (dir == 1 || dir == 2) return p;
  if (dir == 3 || dir == 4) return {p.z, p.y, p.x};
  return {p.x, p.z, p.y};
}

int PointOnLayer(const svxPoint& p, const char* layer) {
  int id = 0;
  cvxPartPnt(&p, &id);
  // A point that could not be made leaves id at 0, and that 0 ends up in idPt, where KvDelElecInfo
  // takes it as nothing to erase. With a null or empty layer name the point stays on the layer it
  // was created on.
  if (id > 0 && layer && *layer) cvxLayerAssign(layer, 1, &id);
  return id;
}

// The items every electrode carries up to jigId, in the order they are written.
struct Common {
  std::string note, material;
  int roughNum = 0, finishNum = 0, divXY = 3, divZ = 3;
  double addXY = 0.0, addZ = 0.0;
};

void WriteHead(int shell, const std::string& name, const std::string& refFaces, int dir, int jig,
               const Common& c) {
  SetElecItemText(shell, "elecName", name);
  SetElecItemText(shell, "note", c.note);
  SetElecItemText(shell, "refFace", refFaces);
  SetElecItemText(shell, "material", c.material);
  SetElecItemInt(shell, "noteModify", 0);
  SetElecItemInt(shell, "dir", dir);
  SetElecItemInt(shell, "roughNum", c.roughNum);
  SetElecItemInt(shell, "roughGapIdx", VgKvAddElecRoughGapIdx);
  SetElecItemInt(shell, "finishNum", c.finishNum);
  SetElecItemInt(shell, "finishGapIdx", VgKvAddElecFinishGapIdx);
  SetElecItemInt(shell, "jigId", jig);
  SetElecItemInt(shell, "divXYIdx", c.divXY);
  SetElecItemInt(shell, "divZIdx", c.divZ);
}

// Expects pos already in the direction's axis order, not in world order. The elecSetting mark
// comes last, after the items it vouches for; KvDelElecInfo skips a shell whose mark is not 1.
void WriteTail(int shell, const svxPoint& pos, const Common& c) {
  SetElecItemReal(shell, "x", pos.x);
  SetElecItemReal(shell, "y", pos.y);
  SetElecItemReal(shell, "z", pos.z);
  SetElecItemReal(shell, "addXY", c.addXY);
  SetElecItemReal(shell, "addZ", c.addZ);
  SetElecItemReal(shell, "roughGap", GapAt(kRoughGaps, VgKvAddElecRoughGapIdx));
  SetElecItemReal(shell, "finishGap", GapAt(kFinishGaps, VgKvAddElecFinishGapIdx));
  SetElecItemInt(shell, "elecSetting", 1);
}

// The caller chooses the fallback for addZ: 5.0 for a single picked shell, 0.0 for the recognised
// electrodes. The counts, note and material come from the form's fields, so the form must still be
// open.
Common ReadCommon(double addZDefault) {
  Common c;
  c.addXY = RegReal("addXY", 0.0);
  c.addZ = RegReal("addZ", addZDefault);
  c.divXY = RegGetSetting("divXYIdx", 3);
  c.divZ = RegGetSetting("divZIdx", 3);
  c.roughNum = FieldInt(9);
  c.finishNum = FieldInt(11);
  c.note = FieldText(13);
  c.material = Material();
  return c;
}

// The reference point of the form: false when its field holds nothing.
bool FormPoint(int idData, const IdList& refFaces, svxPoint* p) {
  // Index 1 takes the picked point itself, index 0 the centre of the box round the entity in field
  // 4, and any other index the centre of the common box round all reference faces.
  if (VgKvAddElecPtIdx == 1) return cvxDataGetPnt(idData, 3, p) == 0;
  svxBndBox box;
  if (VgKvAddElecPtIdx == 0) {
    int id = 0;
    if (cvxDataGetEnt(idData, 4, &id) != 0 || id <= 0) return false;
    if (GetEntsBndBox(1, &id, &box, nullptr) != 0) return false;
  } else {
    if (refFaces.empty()) return false;
    if (GetEntsBndBox(static_cast<int>(refFaces.size()), refFaces.data(), &box, nullptr) != 0) return false;
  }
  *p = Centre(box);
  return true;
}

IdList DataIds(int idData, int field) {
  int n = 0;
  int* ids = nullptr;
  IdList out;
  // A failed read gives an empty list, so callers see no difference between an unreadable field
  // and an empty one.
  if (cvxDataGetEnts(idData, field, &n, &ids) == 0)
    for (int i = 0; i < n; ++i) out.push_back(ids[i]);
  cvxMemFree(ids);
  return out;
}

}  // namespace

int KvCalElecPtEO(int idData) {
  ActiveFormDataId = idData;
  return 0;
}

int KvAddElecInfo(int idData) {
  int shell = 0;
  // Both early returns come before anything is written, so a bad pick or a missing reference point
  // leaves the shell as it was.
  if (cvxDataGetEnt(idData, 1, &shell) != 0 || shell <= 0 || cvxEntClassNum(shell) != VX_CLASS_SHAPE) return 1;
  const IdList refFaces = DataIds(idData, 19);
  svxPoint p{0, 0, 0};
  if (!FormPoint(idData, refFaces, &p)) return 1;

  const Common c = ReadCommon(5.0);
  std::string name;
  if (VgKvAddElecNameCheck) {
    name = FieldText(6);
  } else {
    char own[32] = "";
    cvxEntName(shell, own);
    name = own;
  }
  int jig = 0;
  if (VgKvAddElecJigCheck) cvxDataGetEnt(idData, 21, &jig);

  char layer[32] = "";
  cvxEntLayer(shell, layer);
  // The point takes the world position p and joins the shell's own layer; the conversion to the
  // direction's order happens further down, for the stored items alone.
  const int point = PointOnLayer(p, layer);

  const int dir = VgKvAddElecDirIdx;
  WriteHead(shell, name, JoinIds(refFaces), dir, jig, c);
  SetElecItemInt(shell, "idPt", point);
  SetElecItemInt(shell, "boxStep", -1);
  SetElecItemInt(shell, "refZIdx", -1);
  WriteTail(shell, DirOrder(p, dir), c);

  if (VgKvAddElecHideCheck) {
    cvxEntBlank(0, 1, &shell);
    if (jig > 0) cvxEntBlank(0, 1, &jig);
  }
  if (VgKvAddElecNameCheck) {
    cvxEntSetNameTag(shell, name.c_str());
    // The form is prepared for the next electrode: the name just used, with its trailing number
    // raised, goes into field 6 and into the settings.
    std::string next;
    IncrementTrailingNumber(name, next);
    cvxItemSet(kForm, 6, 1, next.c_str());
    RegWriteSettingString("AddElecName", next);
  }
  return 0;
}

void WriteElecAttributes() {
  Common c = ReadCommon(0.0);
  std::vector<ElecInfo> elecs;
  if (RecognizeElecs(nullptr, elecs, 5.0, 5.0, 0.0, 0.0) != 0) return;
  for (const ElecInfo& e : elecs) {
    // Electrodes with more than five reference faces are passed over entirely: no name, items or
    // point.
    if (e.refFaceIds.size() > 5) continue;
    const int jig = e.jigIds.empty() ? 0 : e.jigIds[0];
    const svxPoint pos{e.pos[0], e.pos[1], e.pos[2]};
    // Each body gets its own marker point, so deleting the information of one body does not erase
    // the point another body refers to.
    for (int shell : e.bodyIds) {
      cvxEntSetNameTag(shell, e.name.c_str());
      WriteHead(shell, e.name, JoinIds(e.refFaceIds), e.dir, jig, c);
      // Here the position arrives in the direction's order, the reverse of KvAddElecInfo, so it is
      // turned back to world order for the point and stored unchanged by WriteTail.
      SetElecItemInt(shell, "idPt", PointOnLayer(DirOrder(pos, e.dir), e.layer.c_str()));
      // A blank box written earlier left its step: the position is no longer in its order.
      SetElecItemInt(shell, "boxStep", -1);
      WriteTail(shell, pos, c);
    }
  }
}

int KvAddElecInfoCb(char*, int field, int) {
  switch (field) {
    case 2:
      if (VgKvAddElecPtIdx == 0) {
        VxApiEventString("@@4");
      } else if (VgKvAddElecPtIdx == 1) {
        cvxFieldEnable(kForm, 4);
        VxApiEventString("@@3");
      } else {
        cvxFieldDisable(kForm, 4);
      }
      break;
    case 5:
      if (VgKvAddElecNameCheck) {
        cvxFieldEnable(kForm, 6);
        cvxItemSet(kForm, 6, 1, RegGetSettingString("Elec", "AddElecName", "E01").c_str());
      } else {
        cvxFieldDisable(kForm, 6);
      }
      break;
    case 6: RegWriteSettingString("AddElecName", FieldText(6)); break;
    case 14: RegWriteSetting("Elec", "AddElecPosIntIdx", VgKvAddElecPosIntIdx); break;
    case 20:
      if (VgKvAddElecJigCheck) {
        cvxFieldEnable(kForm, 21);
        cvxFieldFocusSet(kForm, 21);
      } else {
        cvxFieldDisable(kForm, 21);
        cvxFieldFocusSet(kForm, 1);
      }
      break;
    case 22:
      // The attributes are written before the form is left, because ReadCommon still reads its
      // fields.
      WriteElecAttributes();
      cvxCmdSend("|FormEscape");
      break;
    default: break;
  }
  return 0;
}

int KvAddElecInfoInitAft(int) {
  if (VgKvAddElecNameCheck) {
    cvxFieldEnable(kForm, 6);
    cvxItemSet(kForm, 6, 1, RegGetSettingString("Elec", "AddElecName", "E01").c_str());
  } else {
    cvxFieldDisable(kForm, 6);
  }
  if (VgKvAddElecJigCheck)
    cvxFieldEnable(kForm, 21);
  else
    cvxFieldDisable(kForm, 21);
  if (VgKvAddElecPtIdx == 0)
    cvxFieldEnable(kForm, 4);
  else if (VgKvAddElecPtIdx == 2)
    cvxFieldDisable(kForm, 4);
  cvxFormFieldVisSet(kForm, 22, 0);
  cvxFormFieldVisSet(kForm, 14, 0);
  return 0;
}

int KvAddElecInfoTerm(int) {
  // State 0 means the form is created and then shown, state 1 that it is just shown; any other
  // state is left alone. The table is refilled in every case, so it picks up newly written items.
  const int state = cvxFormState(kTableForm);
  if (state == 0) cvxFormCreate(kTableForm, 0);
  if (state == 0 || state == 1) cvxFormShow(kTableForm);
  FillElecTable();
  return 0;
}

int KvDelElecInfo(int idData) {
  for (int shell : DataIds(idData, 1)) {
    int setting = 0;
    // Shells without the mark, or already set to -1 by an earlier run, are skipped, so repeating
    // the command on the same shell does nothing more to it. The other items, such as name and
    // gaps, stay on the shell.
    if (!GetElecItemInt(shell, "elecSetting", setting) || setting != 1) continue;
    SetElecItemInt(shell, "elecSetting", -1);
    int point = 0;
    // A hidden point goes too: with idPt cleared nothing would find it again.
    if (GetElecItemInt(shell, "idPt", point) && point > 0 && cvxEntExists(point, VX_CLASS_ANY))
      cvxPartErase(1, &point);
    SetElecItemInt(shell, "idPt", 0);
  }
  RenameLastHistory(GetMsg(gMessageTable, 5).c_str());
  return 0;
}
