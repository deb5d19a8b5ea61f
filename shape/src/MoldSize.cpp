/*
 * Sizes a mold around the picked product and passes the result on through the form fields. The
 * callback stores the product's box in gMoldBox, CalcMoldSize turns it and a size table row into
 * numbers in two forms, and WriteMoldSizeVars reads those fields back into part variables. Sizing
 * therefore has to come before writing, while numbers edited in the forms in between are honoured.
 * BlankMoldBoxes then shows or blanks the named boxes to suit the mold size type.
 */
#include "MoldSize.h"

#include <algorithm>
#include <cerrno>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "BoxRound.h"
#include "MoldSizeTable.h"
#include "ShapeGlobals.h"

svxBndBox gMoldBox;

namespace {

const char kForm[] = "KvMoldSize";
const char kCoreForm[] = "MoldCavCoreSize";
constexpr double kThinBox = 0.009999999776482582;  // the float nearest 0.01

// trunc toward zero after adding 5 away from zero, as the size rules round.
long Half(double v) { return static_cast<long>(v) + (v < 0 ? -5 : 5); }
// Nearest whole number: 23.75 becomes 237, then 242, then 24.2 and ends as 24.
double R1(double x) { return std::trunc(Half(std::trunc(x / 0.1)) * 0.1); }
// Nearest multiple of 5: 23 becomes 46, then 51, then 5 and ends as 25, while 22 ends as 20.
double H10(double h) { return 5 * std::trunc(Half(std::trunc(2 * h)) * 0.1); }
// Half of s after rounding s to the nearest 50: 260 becomes 52, then 57, then 5 and ends as 125.
double P50(double s) { return 25 * std::trunc(Half(std::trunc(s / 5)) * 0.1); }
// Nearest multiple of 10: 47 becomes 52, then 5 and ends as 50.
double T10(double x) { return 10 * std::trunc(Half(std::trunc(x)) * 0.1); }

bool PlateExists() {
  int id = 0;
  return cvxEntByName("A_PLATE", &id) || cvxEntByName("B_PLATE", &id);
}

void SetNumber(const char* form, int field, double v) {
  char text[64];
  std::snprintf(text, sizeof text, "%f", v);
  cvxItemSet(form, field, 1, text);
}

// 0 stands for no selection or an unreadable entry; CalcMoldSize gives up on it unless its key
// search finds a size.
double SelectedSize() {
  const int pos = cvxItemSelected(kForm, 4);
  char text[256] = {};
  if (pos < 1 || cvxItemGet(kForm, 4, pos, text) != 0) return 0.0;
  return std::atof(text);
}

void EmptySizeList() {
  // Entry 1 is deleted as long as the list reports a selection; the guard ends the loop if the
  // selection never goes away.
  for (int guard = 0; cvxItemSelected(kForm, 4) && guard < 100000; ++guard) cvxItemDel(kForm, 4, 1);
}

// The field's text as a whole number; false when it is none.
bool FieldNumber(const char* form, int field, double* v) {
  char text[256] = {};
  if (cvxItemGet(form, field, 1, text) != 0) return false;
  char* end = nullptr;
  errno = 0;
  *v = std::strtod(text, &end);
  // strtod took nothing. Below, trailing spaces pass, but text such as "12 mm", an infinity or an
  // out-of-range value is refused.
  if (end == text) return false;
  while (*end == ' ') ++end;
  return *end == '\0' && errno != ERANGE && std::isfinite(*v);
}

bool InsertMoldBase() {
  svxPartInsRec rec{};
  char install[256] = {};
  cvxPathInstall(install);
  std::snprintf(rec.dir, sizeof rec.dir, "%s\\Vemra\\db", install);
  std::snprintf(rec.file, sizeof rec.file, "%s", VgKvMoldSizRotCheck != 0 ? "MB.O7" : "MB2.O7");
  std::snprintf(rec.part, sizeof rec.part, "%s", "파트001");
  rec.option[0] = 1;
  rec.option[1] = 1;
  rec.option[2] = 2;
  int count = 0;
  int* ids = nullptr;
  const bool done = cvxPartIns(&rec, &count, &ids) == 0;
  cvxMemFree(ids);
  if (!done) {
    char text[600];
    std::snprintf(text, sizeof text, "the mold base %s\\%s cannot be inserted", rec.dir, rec.file);
    cvxMsgDisp(text);
  }
  return done;
}

}  // namespace

extern "C" bool CalcMoldSize(const svxBndBox* in, int mode) {
  svxBndBox b = *in;
  b.xMin = std::min(b.xMin, 1000000.0), b.yMin = std::min(b.yMin, 1000000.0), b.zMin = std::min(b.zMin, 1000000.0);
  b.xMax = std::max(b.xMax, -1000000.0), b.yMax = std::max(b.yMax, -1000000.0), b.zMax = std::max(b.zMax, -1000000.0);
  // An empty box would size the base a million wide.
  if (b.xMin > b.xMax || b.yMin > b.yMax || b.zMin > b.zMax) {
    cvxMsgDisp("No product picked: the mold is not sized");
    return false;
  }
  const int type = VgKvMoldSizeType;
  // Y is taken symmetric about 0 by its longer reach: -40 to 60 gives ylo = -60, yhi = 60 and c =
  // 120.
  const double ylo = -std::max(std::fabs(b.yMin), b.yMax), yhi = std::max(-b.yMin, std::fabs(b.yMax));
  const double c = std::fabs(yhi - ylo);
  std::vector<double> keys, row;
  ReadCoreCavKeys(type, keys);
  double w = SelectedSize();
  if (mode == 1)
    for (double k : keys) {
      // Keys below the product's width are passed over. With c = 120, row[0] = 25 and row[2] = 30
      // the limit is 205, so key 200 is tried and 250 ends the search. If no key clears the limit,
      // the last one tried stays.
      if (k < c) continue;
      LookupCoreCavRow(k, type, row);
      w = k;
      if (row.size() >= 3 && k > (row[2] + row[0]) * 2 + c - 25) break;
    }
  if (w == 0) return false;
  // Mode 2 skips the search, so the row of the selected size is read here.
  LookupCoreCavRow(w, type, row);
  // A size without a row of seven values cannot be sized.
  if (row.size() < 7) {
    char text[128];
    std::snprintf(text, sizeof text, "No size table row for %g: the mold is not sized", w);
    cvxMsgDisp(text);
    return false;
  }
  // t7Read keeps the table value that t7 loses for type 1; it still serves as the least height
  // further down.
  const double t1 = row[0], t2 = row[1], t4 = row[3], t5 = row[4], t7Read = row[6];
  const double t6 = type == 2 ? 0.0 : row[5];
  const double t7 = type == 1 ? 0.0 : row[6];
  // The longer reach counts for both sides: x from -40 to 62 with t1 = 25 gives 65 and 87, so x =
  // 87, which H10 brings to 85.
  const double x = std::max(R1(std::fabs(b.xMin) + t1), R1(std::fabs(b.xMax) + t1));
  const double y = std::max(R1(std::fabs(ylo) + t1), R1(std::fabs(yhi) + t1));
  const double x1 = H10(x), y1 = H10(y);
  // A product starting more than 1 above Z = 0 adds no depth below it, which leaves the allowance
  // alone.
  const double bottom = b.zMin > 1.0 ? t7 : std::fabs(b.zMin) + t7;
  const double top = b.zMax < -1.0 ? -t6 : std::fabs(b.zMax) + t6;
  double bb = R1(bottom), aa = R1(top);
  if (type == 0 || type == 1) aa = std::max(aa, t7Read);
  if (type == 0 || type == 2) bb = std::max(bb, t7Read);
  const double z1 = H10(bb), z2 = H10(aa);
  // With x1 = 85 and t2 = 45 the width 260 gives 125; a size w of 300 raises that to 150.
  const double m = std::max(P50(x1 + x1 + 2 * t2), w * 0.5);
  const double plateA = T10(z1 + t5), plateB = T10(z2 + t4);
  const double core[6] = {x1, x1, y1, y1, z1, z2};
  for (int i = 0; i < 6; ++i) SetNumber(kCoreForm, 5 + i, core[i]);
  const double plates[6] = {m, m, w * 0.5, w * 0.5, plateA, plateB};
  // plateA goes to field 15 and plateB to field 16, which WriteMoldSizeVars stores as BB_H and
  // AA_H.
  for (int i = 0; i < 6; ++i) SetNumber(kForm, 11 + i, plates[i]);
  EmptySizeList();
  char text[32];
  for (double k : keys) {
    std::snprintf(text, sizeof text, "%d", static_cast<int>(k));
    cvxItemAdd(kForm, 4, text);
  }
  std::snprintf(text, sizeof text, "%d", static_cast<int>(w));
  // The refill dropped the selection; it is set again because mode 2 reads the size from it.
  cvxItemSelectText(kForm, 4, text);
  return true;
}

extern "C" int WriteMoldSizeVars() {
  struct Source {
    const char* name;
    const char* form;
    int field;
  };
  // The order matters: entries 4 and 5 get the minimum thickness, and 6 to 9 feed the mold base
  // lookup.
  static const Source sources[12] = {
      {"box_x1", kCoreForm, 5}, {"box_x2", kCoreForm, 6}, {"box_y1", kCoreForm, 7}, {"box_y2", kCoreForm, 8},
      {"box_z1", kCoreForm, 9}, {"box_z2", kCoreForm, 10}, {"PX1", kForm, 11},      {"PX2", kForm, 12},
      {"PY1", kForm, 13},       {"PY2", kForm, 14},       {"BB_H", kForm, 15},      {"AA_H", kForm, 16}};
  svxPartVar vars[13];
  for (int i = 0; i < 13; ++i) {
    const char* name = i < 12 ? sources[i].name : "CW";
    if (cvxPartVarGet(name, &vars[i]) != 0) {
      // A variable the part does not have yet goes out as a zeroed record carrying its name.
      std::memset(&vars[i], 0, sizeof vars[i]);
      std::snprintf(vars[i].name, sizeof vars[i].name, "%s", name);
    }
  }
  for (int i = 0; i < 12; ++i) {
    double v = 0;
    // cvxPartVarSet runs only after the loop, so one bad field leaves the part variables as they
    // were.
    if (!FieldNumber(sources[i].form, sources[i].field, &v)) {
      char text[128];
      std::snprintf(text, sizeof text, "%s: field %d of %s is no number; nothing written", sources[i].name,
                    sources[i].field, sources[i].form);
      cvxMsgDisp(text);
      return 1;
    }
    char shown[256] = {};
    cvxItemGet(sources[i].form, sources[i].field, 1, shown);
    // Box heights below 0.01, zero included, are raised in the value; expr keeps the text of the
    // field.
    if (i == 4 || i == 5) v = v < 0.01 ? kThinBox : v;
    vars[i].value = v;
    std::snprintf(vars[i].expr, sizeof vars[i].expr, "%s", shown);
  }
  std::vector<double> row;
  ReadMoldBaseTable(std::fabs(vars[7].value) + std::fabs(vars[6].value), std::fabs(vars[9].value) + std::fabs(vars[8].value), row);
  // Without a table row CW keeps the value read above, or 0 if the part had none.
  if (row.size() >= 3) {
    vars[12].value = row[2];
    std::snprintf(vars[12].expr, sizeof vars[12].expr, "%f", row[2]);
  }
  cvxPartVarSet(13, vars, 1);
  return 0;
}

// Type 0 blanks both COREBOX and CAVITYBOX, type 3 shows both, and types 1 and 2 show one each;
// names not found are skipped.
extern "C" int BlankMoldBoxes() {
  const int type = VgKvMoldSizeType;
  // By the sizing's reading 0 shows and 1 blanks; the host takes 1 to show, 0 to blank.
  const struct {
    const char* name;
    int blanked;
  } boxes[4] = {{"CAVITYHOLE", 0}, {"COREHOLE", 0}, {"COREBOX", type == 1 || type == 3 ? 0 : 1},
                {"CAVITYBOX", type == 2 || type == 3 ? 0 : 1}};
  for (const auto& b : boxes) {
    int id = 0;
    if (cvxEntByName(b.name, &id) && id) cvxEntBlank(b.blanked ? 0 : 1, 1, &id);
  }
  return 0;
}

extern "C" int KvMoldSizeInitAft(char*, int, int) {
  // With a plate in the part the stored box and the size list are left alone.
  if (PlateExists()) {
    cvxFieldEnable(kForm, 18);
    return 0;
  }
  EmptySizeList();
  cvxFieldDisable(kForm, 18);
  cvxBndBoxInit2(&gMoldBox);
  cvxFieldEnable(kForm, 19);
  return 0;
}

extern "C" int KvMoldSizeCb(char*, int field, int idData) {
  const bool plate = PlateExists();
  int display = 1;
  cvxDispState(0, &display);
  cvxUndoBundleStart(0);
  switch (field) {
    case 1:
      if (plate && CalcMoldSize(&gMoldBox, 1) && WriteMoldSizeVars() == 0) BlankMoldBoxes();
      break;
    case 2: {
      // The box is emptied first, so an empty pick leaves a box that CalcMoldSize refuses instead
      // of the previous product's.
      cvxBndBoxInit2(&gMoldBox);
      int n = 0;
      int* ids = nullptr;
      if (cvxDataGetEnts(idData, 2, &n, &ids) == 0 && n > 0) GetEntsBndBox(n, ids, &gMoldBox, nullptr);
      cvxMemFree(ids);
      break;
    }
    case 3:
      OpenMoldBaseEditor();
      break;
    case 4:
      CalcMoldSize(&gMoldBox, 2);
      break;
    case 17:
      // Nothing sized, nothing inserted: a base at a size of its own would not fit the product.
      if (!CalcMoldSize(&gMoldBox, 1)) break;
      if (!plate) {
        // The base goes in before the variables are written, so the new sizes reach it. Cases
        // leave by break, never by return, because the undo bundle and display state are closed
        // after the switch.
        if (!InsertMoldBase()) break;
        cvxFieldEnable(kForm, 18);
      }
      if (WriteMoldSizeVars() == 0) BlankMoldBoxes();
      cvxFieldDisable(kForm, 19);
      break;
    case 18:
      WriteMoldSizeVars();
      break;
    default:
      break;
  }
  cvxUndoBundleEnd(1);
  cvxDispState(1, display);
  return 0;
}
