// Jigs (KvElecJig): the jig list, the jig chosen for a face's extent and the jig part put on
// the face's centre.
#include "design/ElecJig.h"

#include <cmath>
#include <cstdio>
#include <cstring>

#include "BoxRound.h"
#include "ElecGlobals.h"
#include "ElecRecord.h"
#include "StringSort.h"
#include "platform/paths.h"
#include "platform/text.h"

namespace {

const char kForm[] = "KvElecJig";

struct JigEntry {
  const char* part;
  const char* label;
};

// Entry 0 is empty; the place in the list of the product's jig file is the index.
const JigEntry kJigs[15] = {
    {"", ""},           {"JIG11", "40x40"},   {"JIG21", "50x50"},   {"JIG31", "60x60"},
    {"JIG32", "60x110"}, {"JIG12", "40x180"}, {"JIG22", "50x180"},  {"JIG33", "60x200"},
    {"JIG13", "40x300"}, {"JIG23", "50x300"}, {"JIG34", "60x300"},  {"JIG41", "160x160"},
    {"JIG51", "200x200"}, {"JIG52", "200x300"}, {"JIG61", "300x300"}};

// Set when the form opens and when field 1 is emptied: the next preview sizes the jig itself.
bool gJigAutoSize = false;

// Whole units, halves away from zero, through tenths.
double RoundUnit(double v) {
  int t = static_cast<int>(v / 0.1);
  t += v >= 0 ? 5 : -5;
  return static_cast<int>(t * 0.1);
}

// Up to the next multiple of 5, keeping a size that exceeds one by less than a hair.
double RoundFive(double v) {
  int t = static_cast<int>(2 * v);
  t += v >= 0 ? 5 : -5;
  return 5 * static_cast<int>(t * 0.1);
}

// Only the long jigs have a turned part: a square jig turned is the same jig. The preview and
// the apply both use this set, so the apply inserts the jig that was previewed.
bool HasTurnedPart(int index) { return (index >= 4 && index <= 10) || index == 13; }

std::string JigPartName(int index, bool turned) {
  if (index < 1 || index > 14) return "";
  std::string name = kJigs[index].part;
  if (turned && HasTurnedPart(index)) name += "R";
  return name;
}

// The jig index for a width W and length L; invert is set where the row turns the jig.
int JigIndex(double w, double l, bool& invert) {
  invert = false;
  if (w <= 80 && l <= 420) return l <= 160 ? 1 : l <= 300 ? 5 : 8;
  if (w <= 90 && l <= 420) return l <= 170 ? 2 : l <= 300 ? 6 : 9;
  if (w <= 100 && l <= 420) return l <= 180 ? 3 : l <= 230 ? 4 : l <= 320 ? 7 : 10;
  if (w <= 150 && l <= 180) {
    invert = true;
    return 4;
  }
  if (w <= 200 && l <= 280) return 11;
  if (w <= 220 && l <= 170) {
    invert = true;
    return l <= 160 ? 5 : 6;
  }
  if (w <= 240 && l <= 420) return l <= 320 ? 12 : 13;
  return 14;
}

// The jig sits on the top of the entity's box at the rounded centre.
svxMatrix PlacingFrame(int idEnt) {
  svxBndBox b;
  GetEntsBndBox(1, &idEnt, &b, nullptr);
  svxMatrix m;
  cvxMatInit(&m);
  m.xx[0][3] = RoundUnit((b.xMin + b.xMax) * 0.5);
  m.xx[1][3] = RoundUnit((b.yMin + b.yMax) * 0.5);
  m.xx[2][3] = RoundUnit(b.zMax);
  return m;
}

// The automatic choice: sets the rotation and gives the index.
int AutoJigIndex(int idEnt) {
  svxBndBox b;
  GetEntsBndBox(1, &idEnt, &b, nullptr);
  const double dx = std::fabs(b.xMax - b.xMin), dy = std::fabs(b.yMax - b.yMin);
  const double x5 = RoundFive(dx + 2.475), y5 = RoundFive(dy + 2.475);
  bool turned = y5 > x5;
  const double w = turned ? dx : y5, l = turned ? dy : x5;
  bool invert = false;
  const int index = JigIndex(w, l, invert);
  if (invert) turned = !turned;
  VgKvElecJigRotCheck = turned ? 1 : 0;
  cvxItemStateSet(kForm, 3, 1, VgKvElecJigRotCheck);
  return index;
}

int LabelIndex(const char* label) {
  for (int i = 1; i <= 14; ++i)
    if (std::strcmp(kJigs[i].label, label) == 0) return i;
  return 0;
}

}  // namespace

int ReadAutoLockJigList(std::vector<std::string>& list) {
  char install[256] = "", path[512];
  cvxPathInstall(install);
  std::snprintf(path, sizeof path, "%sVemra\\db\\AutoLockJIG.dat", install);
  FILE* f = PlatformFopen(path, "r");
  if (!f) return 0;
  char line[256];
  while (std::fgets(line, sizeof line, f)) {
    if (line[0] == '!' || line[0] == '[') continue;
    const std::vector<std::string> fields = SplitString(line, "\t\r\n");
    if (fields.size() == 5) list.push_back(platform::CutUtf8(fields[0], 31));
  }
  std::fclose(f);
  return 0;
}

int InsertJigPart(const svxMatrix* frame, const char* layer, const char* part, int* idOut) {
  if (!part || !*part) return 0;
  svxPartInsRec rec{};
  std::memset(&rec, 0, sizeof rec);
  char install[256] = "";
  cvxPathInstall(install);
  std::snprintf(rec.dir, sizeof rec.dir, "%sVemra\\db\\Elec", install);
  std::snprintf(rec.file, sizeof rec.file, "%s.O7", part);
  std::snprintf(rec.part, sizeof rec.part, "%s", part);
  rec.frame = *frame;
  rec.option[0] = rec.option[1] = rec.option[2] = 1;
  int count = 0;
  int* ids = nullptr;
  if (cvxPartIns(&rec, &count, &ids) == 0) {
    cvxLayerAssign(layer, count, ids);
    if (idOut && count > 0) *idOut = ids[count - 1];
  }
  cvxMemFree(ids);
  return 0;
}

int SelectElecJig(int idEnt, int, char* label) {
  int index = 0;
  bool turned = false;
  if (gJigAutoSize) {
    index = AutoJigIndex(idEnt);
    turned = VgKvElecJigRotCheck == 1;
    std::snprintf(label, 32, "%s", kJigs[index].label);
  } else {
    index = LabelIndex(label);
    turned = VgKvElecJigRotCheck == 1;
  }
  char layer[32] = "";
  cvxEntLayer(idEnt, layer);
  const svxMatrix frame = PlacingFrame(idEnt);
  InsertJigPart(&frame, layer, JigPartName(index, turned).c_str(), nullptr);
  return 0;
}

int KvElecJigInit(int) {
  std::vector<std::string> labels;
  ReadAutoLockJigList(labels);
  while (cvxItemSelected(kForm, 2) != 0)
    if (cvxItemDel(kForm, 2, 1) != 0) break;
  for (const std::string& l : labels) cvxItemAdd(kForm, 2, l.c_str());
  cvxItemSelect(kForm, 2, 1);
  gJigAutoSize = true;
  return 0;
}

int KvElecJigEO(int idData) {
  ActiveFormDataId = idData;
  cvxEchoStart();
  int face = 0;
  if (cvxDataGetEnt(idData, 1, &face) == 0 && face > 0) {
    char label[256] = "";
    if (gJigAutoSize) {
      SelectElecJig(face, 0, label);
      cvxItemSelectText(kForm, 2, label);
      gJigAutoSize = false;
    } else {
      cvxItemGet(kForm, 2, cvxItemSelected(kForm, 2), label);
      label[31] = '\0';
      SelectElecJig(face, 0, label);
    }
  }
  cvxEchoEnd();
  return 0;
}

int KvElecJigCb(char*, int field, int idData) {
  if (field == 1) {
    int face = 0;
    if (cvxDataGetEnt(idData, 1, &face) != 0) gJigAutoSize = true;
    return 0;
  }
  // The preview is drawn here and once more by the host; each run replaces the last.
  KvElecJigEO(ActiveFormDataId);
  cvxEchoDraw();
  return 0;
}

int KvElecJig(int idData) {
  int face = 0;
  if (cvxDataGetEnt(idData, 1, &face) != 0 || face <= 0) return 1;
  // The electrode is looked up before anything is inserted, so a jig never stays without its
  // electrode's jigId.
  int shape = 0;
  if (cvxPartInqFaceShape(face, &shape) != 0 || shape <= 0) return 1;
  const int index = cvxItemSelected(kForm, 2);
  if (index < 1 || index > 14) return 0;
  char layer[32] = "";
  cvxEntLayer(face, layer);
  const svxMatrix frame = PlacingFrame(face);
  int jig = 0;
  InsertJigPart(&frame, layer, JigPartName(index, VgKvElecJigRotCheck == 1).c_str(), &jig);
  if (jig > 0) SetElecItemInt(shape, "jigId", jig);
  return 0;
}
