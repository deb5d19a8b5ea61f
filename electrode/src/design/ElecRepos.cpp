// Electrode repositioning (KvElecRepos): the picked electrodes copied, turned alike and set
// down in rows from a base point, each source and copy labelled.
#include "design/ElecRepos.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "BoxBoolean.h"
#include "BoxRound.h"
#include "ElecBlankSize.h"
#include "ElecGlobals.h"
#include "ElecRecord.h"
#include "ElecSettings.h"
#include "HostCmd.h"
#include "StringSort.h"
#include "VisHistory.h"
#include "design/ElecDirFrame.h"
#include "design/ElecPosition.h"

namespace {

// Lays copies of the picked shapes out in rows from a base point and labels sources and copies
// alike. Filtered drops picks that are not laid out, Rows sorts and splits the rest, and ReadEntry
// reads the electrode items of each. CopyUpright and Turn first give a copy its final stance; only
// then is it moved into place by its box or reference. The choices come from the VgElecRepos
// globals and the form fields. The lists sources and copies grow together, so one index serves
// both in LabelAll.
const char kForm[] = "KvElecRepos";

struct Gap {
  int field;
  const char* setting;
  double preset;
};
const Gap kGaps[] = {{5, "ReposGapX", 10.0}, {6, "ReposGapY", 20.0}, {7, "ReposHeightDiv", 10.0}};

// One shape to lay out, with what its electrode items say.
struct Entry {
  int id = 0;
  int setting = 0;     // elecSetting (0 for no electrode)
  int jig = 0;         // its jig's id, 0 for none
  svxPoint ref{};      // the reference position in world axes
  bool hasRef = false; // false for shapes without a readable position or direction
  int opposite = 2;    // the opposite of the direction code
};

std::string FieldText(int field) {
  char text[256] = "";
  cvxItemGet(kForm, field, 1, text);
  return text;
}

// Rows uses the class size in field 7 for orders 0 and 1 alone.
void ShowClassSize() { cvxFormFieldVisSet(kForm, 7, VgElecReposOrderIdx == 0 || VgElecReposOrderIdx == 1 ? 1 : -1); }
// Alignment counts in gap mode 0 alone; mode 1 places copies by reference or centre instead.
void ShowAlignment() { cvxFormFieldVisSet(kForm, 8, VgElecReposGapIdx == 0 ? 1 : -1); }
void EnableRunningName() {
  if (VgElecReposNameIdx == 2)
    cvxFieldEnable(kForm, 14);
  else
    cvxFieldDisable(kForm, 14);
}

svxBndBox BoxOf(int id) {
  svxBndBox b;
  GetEntsBndBox(1, &id, &b, nullptr);
  return b;
}

// The result can have a minimum above its maximum, so callers measure it with fabs.
svxBndBox Remapped(const svxBndBox& b, int code) {
  double in[6], out[6];
  BoxBounds(b, in);
  RemapBndBoxByView(in, code, out);
  return {out[0], out[1], out[2], out[3], out[4], out[5]};
}

// Long: lying along Y where long electrodes are to be turned.
bool IsLong(const svxBndBox& b) {
  // The 0.1 margin keeps nearly square boxes unturned: 20.05 in Y against 20 in X is not long.
  return std::fabs(b.yMax - b.yMin) > std::fabs(b.xMax - b.xMin) + 0.1 && VgElecReposRotXCheck == 1;
}

// The Y extent the copy will have after Turn: a box 10 in X by 30 in Y counts as 10 when long
// shapes are turned, otherwise as 30.
double Depth(const svxBndBox& b) {
  return IsLong(b) ? std::fabs(b.xMax - b.xMin) : std::fabs(b.yMax - b.yMin);
}

int ItemInt(int shell, const char* name, int preset) {
  int v = preset;
  GetElecItemInt(shell, name, v);
  return v;
}

Entry ReadEntry(int id) {
  Entry e;
  e.id = id;
  e.setting = ItemInt(id, "elecSetting", 0);
  int dir = 1;
  if (e.setting == 1) {
    e.jig = ItemInt(id, "jigId", 0);
    dir = ItemInt(id, "dir", 1);
    // Without a position or with an unknown direction the box centre stands in for it.
    e.hasRef = ElecWorldPosition(id, e.ref) && dir >= 1 && dir <= 6;
  }
  // Directions pair up as 1 and 2, 3 and 4, 5 and 6, so 3 gives 4 and 6 gives 5. Shapes that are
  // not electrodes keep direction 1 and get 2.
  e.opposite = dir % 2 == 1 ? dir + 1 : dir - 1;
  return e;
}

// The picked shapes that are laid out: no flat or point-like picks, and no jig picked together
// with its electrode (it travels with it).
IdList Filtered(const IdList& picked) {
  IdList k;
  for (int id : picked)
    if (GetShapeBoxVolume(id) >= 1.0) k.push_back(id);
  for (size_t i = 0; i < k.size(); ++i) {
    if (ItemInt(k[i], "elecSetting", 0) != 1) continue;
    const int jig = ItemInt(k[i], "jigId", 0);
    if (jig <= 0) continue;
    const int keep = k[i];
    k.erase(std::remove_if(k.begin(), k.end(), [&](int x) { return x == jig && x != keep; }), k.end());
    // Erasing can shift the electrode itself forward, so its index is looked up again. With 7, 3,
    // 9 in the list and 7 the jig of 9, what remains is 3, 9 and i drops from 2 to 1.
    i = static_cast<size_t>(std::find(k.begin(), k.end(), keep) - k.begin());
  }
  return k;
}

IdList Ordered(const IdList& k, const std::vector<double>& keys) {
  std::vector<int> order;
  SortIndexByValue(1, keys, order);
  IdList out;
  for (int i : order) out.push_back(k[i]);
  return out;
}

// Order 0 goes by volume and 1 by height, both split into rows by height class. Order 2 goes by
// position in the layer list, 4 keeps the picking order and other values go by name, each in a
// single row.
std::vector<IdList> Rows(IdList k) {
  if (VgElecReposOrderIdx != 4) SortEntsByName(k);
  if (VgElecReposOrderIdx == 0 || VgElecReposOrderIdx == 1) {
    std::vector<double> heights, keys;
    for (int id : k) {
      svxBndBox b = BoxOf(id);
      int dir = 0;
      if (GetElecItemInt(id, "dir", dir)) b = Remapped(b, dir);
      // The remapped box of a downward electrode runs from its top to its bottom.
      heights.push_back(std::fabs(b.zMax - b.zMin));
      keys.push_back(VgElecReposOrderIdx == 0 ? GetShapeBoxVolume(id) : heights.back());
    }
    std::vector<int> order;
    SortIndexByValue(1, keys, order);
    const double c = std::atof(FieldText(7).c_str());
    std::vector<IdList> rows;
    int lastClass = 0;
    for (size_t n = 0; n < order.size(); ++n) {
      // With a class size of 10, heights 9.9, 12 and 19 fall into classes 0, 1 and 1, giving two
      // rows. A size of zero or less puts everything in one row.
      const int cls = c > 0.0 ? static_cast<int>(heights[order[n]] / c) : 0;
      // Only neighbours are compared, so in volume order a class can come back: heights 12, 25 and
      // 14 make three rows.
      if (rows.empty() || cls != lastClass) rows.emplace_back();
      rows.back().push_back(k[order[n]]);
      lastClass = cls;
    }
    return rows;
  }
  if (VgElecReposOrderIdx == 2) {
    int count = 0;
    char* names = nullptr;
    cvxLayerList(&count, &names);
    std::vector<double> keys;
    for (int id : k) {
      char layer[32] = "";
      cvxEntLayer(id, layer);
      int at = count;  // a layer missing from the list goes last
      for (int i = 0; i < count; ++i)
        if (std::string(names + 32 * i) == layer) {
          at = i;
          break;
        }
      keys.push_back(at);
    }
    cvxMemFree(names);
    return {Ordered(k, keys)};
  }
  return {k};
}

void MoveAll(const IdList& ids, const svxMatrix& m) {
  cvxPartMoveTransformList(static_cast<int>(ids.size()), ids.data(), &m);
}

// The copy of entry e, standing the same way as every other copy: its new ids (the shape
// first), empty when the host did not copy it.
IdList CopyUpright(Entry& e) {
  IdList list{e.id};
  if (e.jig > 0) list.push_back(e.jig);
  svxMatrix r, t;
  cvxMatInit(&r);
  GetElecDirMatrix(e.opposite, &r);
  cvxMatInit(&t);
  cvxMatInvert(&r, &t);
  // The reference position stays where it is.
  svxPoint moved = e.ref;
  TransformPnt(&r, &moved);
  t.xx[0][3] = e.ref.x - moved.x;
  t.xx[1][3] = e.ref.y - moved.y;
  t.xx[2][3] = e.ref.z - moved.z;
  int count = 0;
  int* ids = nullptr;
  IdList out;
  if (cvxPartCopyTransformList(static_cast<int>(list.size()), list.data(), &t, &count, &ids) == 0)
    out.assign(ids, ids + count);
  cvxMemFree(ids);
  return out;
}

// Long copies turned to lie along X, all turned upside down when asked; the reference follows.
void Turn(Entry& e, const IdList& copy) {
  // Judged on the copy, which CopyUpright has already turned, not on the source.
  const bool isLong = IsLong(BoxOf(copy[0]));
  const svxMatrix h = AxisRotation(180, {0, 1, 0}), q = AxisRotation(90, {0, 0, 1});
  svxMatrix m;
  if (VgElecReposRotYCheck == 1) {
    if (isLong)
      MatMultiply(&q, &h, &m);
    else
      m = h;
  } else if (isLong) {
    m = q;
  } else {
    return;
  }
  // The turn may carry the copy away from its place; the final move in KvElecRepos corrects that.
  // The reference gets the same matrix so that it still marks the same spot on the copy.
  MoveAll(copy, m);
  cvxPntTransform(&m, &e.ref);
}

// The running name travels in previous: the first call takes field 14, later ones count on from
// it, and a name that cannot be counted up is repeated. The other modes read the copy, which by
// now bears its source's name.
std::string LabelText(int copy, size_t i, std::string& previous) {
  char text[256] = "";
  if (VgElecReposNameIdx == 0) {
    cvxEntName(copy, text);
  } else if (VgElecReposNameIdx == 1) {
    cvxEntLayer(copy, text);
  } else {
    std::string next;
    if (i == 0)
      next = FieldText(14);
    else if (IncrementTrailingNumber(previous, next) != 0)
      next = previous;
    previous = next;
    return next;
  }
  return text;
}

void Label(int id, const std::string& text, double offset) {
  const svxBndBox b = BoxOf(id);
  // The leader is given a datum at the top of the box, made for this call and erased after it.
  svxMatrix plane;
  cvxMatInit(&plane);
  plane.xx[2][3] = b.zMax;
  int datum = 0;
  cvxPartDatum(&plane, &datum);
  RunPMILabelLeader({(b.xMin + b.xMax) * 0.5, b.yMax + offset, b.zMax}, datum, text.c_str());
  if (datum) cvxPartErase(1, &datum);
}

// Labels on the sources and then on the copies, and the copies' outlines.
std::string LabelAll(const std::vector<Entry>& sources, const IdList& copies) {
  const bool autoScale = cvxConfigGetYesNo("O7.AutoScaleDim") == 1;
  if (autoScale) cvxConfigSetInteger("O7.AutoScaleDim", 0);
  const double f = VgElecReposFontSize;
  // The factor is 0.8 from size 5 upwards and 2 below it: size 5 gives an offset of 4, size 4
  // gives 8.
  const double offset = f >= 5.0 ? f * (3 * 0.1 + 0.5) : f * (3 * 0.5 + 0.5);
  std::string last;
  for (int pass = 0; pass < 2; ++pass) {
    // Starting afresh in each pass gives a source and its copy the same running name.
    std::string previous;
    for (size_t i = 0; i < copies.size(); ++i) {
      const std::string text = LabelText(copies[i], i, previous);
      const int id = pass == 0 ? sources[i].id : copies[i];
      Label(id, text, offset);
      if (pass == 1 && VgElecReposLineCheck == 1) {
        double box[6];
        BoxBounds(BoxOf(id), box);
        svxMatrix identity;
        cvxMatInit(&identity);
        DrawBoxLines(box, &identity, nullptr);
      }
      last = text;
    }
  }
  if (autoScale) cvxConfigSetInteger("O7.AutoScaleDim", 1);
  return last;
}

}  // namespace

int KvElecReposInitAft(int) {
  for (const Gap& g : kGaps) {
    double v = g.preset;
    RegReadSettingDouble(g.setting, v);
    RegWriteSettingDouble(g.setting, v);
    char text[64];
    std::snprintf(text, sizeof text, "%f", v);
    cvxItemSet(kForm, g.field, 1, text);
  }
  std::string name = "E01";
  RegReadSettingString("Elec", "ReposName", name);
  cvxItemSet(kForm, 14, 1, name.c_str());
  RegWriteSettingString("ReposName", name);
  ShowClassSize();
  EnableRunningName();
  ShowAlignment();
  return 0;
}

int KvElecReposCb(char*, int field, int) {
  switch (field) {
    case 3: ShowClassSize(); break;
    case 4: ShowAlignment(); break;
    case 13: EnableRunningName(); break;
    case 14: RegWriteSettingString("ReposName", FieldText(14)); break;
    default:
      for (const Gap& g : kGaps)
        if (g.field == field) RegWriteSettingDouble(g.setting, std::atof(FieldText(field).c_str()));
      break;
  }
  return 0;
}

int KvElecRepos(int idData) {
  int count = 0;
  int* picked = nullptr;
  svxPoint base{};
  if (cvxDataGetEnts(idData, 1, &count, &picked) == 0 && count > 0 && cvxDataGetPnt(idData, 2, &base) == 0) {
    // The picked height is dropped, so the copies stand on Z = 0.
    base.z = 0;
    const IdList k = Filtered(IdList(picked, picked + count));
    const std::vector<IdList> rows = Rows(k);
    const double gapX = std::atof(FieldText(5).c_str()), gapY = std::atof(FieldText(6).c_str());
    int kept = 1;
    cvxDispState(0, &kept);
    double num = 0;
    const int align = cvxDataGetNum(idData, 8, &num) == 0 ? static_cast<int>(num) : 0;

    std::vector<std::vector<Entry>> entries;
    IdList hidden;
    for (const IdList& row : rows) {
      entries.emplace_back();
      for (int id : row) {
        entries.back().push_back(ReadEntry(id));
        hidden.push_back(id);
        if (entries.back().back().jig > 0) hidden.push_back(entries.back().back().jig);
      }
    }
    if (VgElecReposHideCheck == 1) cvxEntBlank(0, static_cast<int>(hidden.size()), hidden.data());

    const size_t n = k.size();
    std::vector<Entry> sources;
    IdList copies;
    double y = base.y, lastDepth = 0;
    size_t done = 0;
    for (size_t r = 0; r < entries.size(); ++r) {
      double depth = -1.0;
      for (const Entry& e : entries[r]) depth = std::max(depth, Depth(Remapped(BoxOf(e.id), e.opposite)));
      if (r > 0) {
        // With rows 40 and 20 deep and gapY 20, y falls by 60 when aligned at the top, by 50 at
        // the centre and by 40 at the bottom; the boxes end up 20 apart each time. In gap mode 1
        // gapY alone is the step from row to row.
        if (VgElecReposGapIdx == 0) y -= align == 0 ? lastDepth : align == 1 ? (lastDepth + depth) * 0.5 : depth;
        y -= gapY;
      }
      lastDepth = depth;
      double x = base.x;
      for (Entry e : entries[r]) {
        char name[32] = "";
        cvxEntName(e.id, name);
        const IdList copy = CopyUpright(e);
        if (!copy.empty()) {
          cvxEntSetNameTag(copy[0], name);
          // With -1 the copy does not count as an electrode for Filtered and ReadEntry, which look
          // for 1, should it be picked in a later run.
          SetElecItemInt(copy[0], "elecSetting", -1);
          Turn(e, copy);
          svxBndBox b = BoxOf(copy[0]);
          double yRef = align == 0 ? b.yMax : align == 1 ? (b.yMin + b.yMax) * 0.5 : b.yMin;
          double xRef = b.xMin;
          if (VgElecReposGapIdx == 1) {
            const bool byRef = e.setting == 1 && e.hasRef;
            xRef = byRef ? e.ref.x : (b.xMin + b.xMax) * 0.5;
            yRef = byRef ? e.ref.y : (b.yMin + b.yMax) * 0.5;
          }
          svxMatrix move;
          cvxMatInit(&move);
          InitFrame(&move, {x - xRef, y - yRef, base.z - b.zMin});
          MoveAll(copy, move);
          // Mode 0 measures gapX from the right edge of the placed copy, mode 1 from its
          // reference. A copy 30 wide placed at x 0 with gapX 10 puts the next one at 40 or at 10.
          if (VgElecReposGapIdx == 0) x = BoxOf(copy[0]).xMax;
          sources.push_back(e);
          copies.push_back(copy[0]);
        }
        x += gapX;
        cvxProgress(static_cast<int>(static_cast<double>(done) / n * 90));
        ++done;
      }
    }

    std::string last;
    // One failed copy suppresses all labels; last then stays empty and the running name does not
    // advance.
    if (!copies.empty() && copies.size() == n) {
      cvxProgress(95);
      last = LabelAll(sources, copies);
    }
    if (VgElecReposHideCheck == 1) cvxEntBlank(1, static_cast<int>(copies.size()), copies.data());
    std::string next;
    // The name after the last one used is stored, so the next run counts on from there.
    if (VgElecReposNameIdx == 2 && !last.empty() && IncrementTrailingNumber(last, next) == 0) {
      cvxItemSet(kForm, 14, 1, next.c_str());
      RegWriteSettingString("ReposName", next);
    }
    cvxProgress(-1);
    cvxDispState(1, kept);
  }
  cvxMemFree(picked);
  if (gTest == 0) EnableHostMessages();
  return 0;
}
