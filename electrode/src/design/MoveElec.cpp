// Move and mirror copies of an electrode (KvMoveElec): a move copy is listed in its source's
// moveIds, a mirror copy records its source and finds its own reference faces by colour.
#include "design/MoveElec.h"

#include <cmath>
#include <cstdint>
#include <cstdio>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "ElecGlobals.h"
#include "ElecRecord.h"
#include "ElecSettings.h"
#include "HostCmd.h"
#include "IdFrame.h"
#include "MessageTable.h"
#include "VisHistory.h"
#include "design/ElecPosition.h"
#include "ostrel/form.h"
#include "platform/text.h"

// Makes move and mirror copies of an electrode and runs the form that asks for them. KvMoveElec
// checks the request, then hands it to CopyMoveElec or CopyMirrorElec inside one undo bundle with
// the host's messages off. Both routines copy the shape first, then write its items, its point and
// its layer. The apply leaves the source id, and for a move the start point, in globals. The next
// KvMoveElecEO puts them back into the form and clears them, so the same electrode can be copied
// again. The table of move copies is rebuilt from the source's moveIds.
const char kMoveElecTableForm[] = "KvMoveElecTable";

namespace {

const char kForm[] = "KvMoveElec";
// Leaves room for the closing zero in the 256-byte text buffers used here.
constexpr size_t kTextMax = 255;
constexpr size_t kLayerMax = 31;
// The longest id the host gives, in decimal, and its comma.
constexpr size_t kIdRoom = 11;
constexpr int kShapeClass = 42;
constexpr int kHistoryMessage = 7;
constexpr int kNotElectrodeMessage = 8;
constexpr int kLayerTooLongMessage = 16;
constexpr int kCopyListFullMessage = 17;
constexpr int kRefFacesCutMessage = 18;

// CopyMoveElec reads these from the source before the copy and writes them back after it. moveIds
// is handled apart, because it grows by the new id.
const char* const kMoveItems[] = {"elecName", "note", "refFace", "material", "moveIds",
                                  "noteModify", "dir", "roughNum", "finishNum", "divXYIdx",
                                  "divZIdx", "boxStep", "refZIdx", "elecSetting", "idPt",
                                  "roughGap", "finishGap", "addXY", "addZ", "x", "y", "z"};

using Rgb = std::uint32_t;

// One number per colour, so that colours can be compared and kept in a set: (253, 253, 252) gives
// 0xFDFDFC.
Rgb Pack(unsigned char r, unsigned char g, unsigned char b) {
  return (Rgb(r) << 16) | (Rgb(g) << 8) | Rgb(b);
}

// On failure out stays untouched, and callers then treat the face as having no known colour.
bool FaceRgb(int face, Rgb& out) {
  unsigned char r = 0, g = 0, b = 0;
  if (cvxEntRgbGet(face, &r, &g, &b) != 0) return false;
  out = Pack(r, g, b);
  return true;
}

void SetFaceRgb(int face, Rgb c) { cvxEntRgbSet(face, (c >> 16) & 0xFF, (c >> 8) & 0xFF, c & 0xFF); }

std::string ItemText(int field) {
  char text[256] = "";
  cvxItemGet(kForm, field, 1, text);
  return text;
}

// Ids joined by commas, as many whole ids as fit in the item's text; full tells that some did not.
std::string JoinWhole(const IdList& ids, bool& full) {
  // The comma counts as part of each piece, so the limit holds for the finished text. Joining
  // stops at the first id that does not fit; a shorter one after it is not tried, so the result is
  // always the front of the list.
  std::string out;
  full = false;
  for (int id : ids) {
    const std::string piece = (out.empty() ? "" : ",") + std::to_string(id);
    if (out.size() + piece.size() > kTextMax) {
      full = true;
      break;
    }
    out += piece;
  }
  return out;
}

void ShowMessage(int number) { cvxMsgDisp(GetMsg(gMessageTable, number).c_str()); }

// Any value outside 0 to 2 becomes 3, the source's own layer.
int LayerChoice() { return VgKvMoveElecLayerIdx >= 0 && VgKvMoveElecLayerIdx <= 2 ? VgKvMoveElecLayerIdx : 3; }

// Choice 0 names the layer after the copy, so a long electrode name can make the layer name too
// long; KvMoveElec checks the length before anything is copied.
std::string LayerName(int choice, const std::string& copyName, const std::string& named, int source) {
  char layer[64] = "";
  switch (choice) {
    case 0: return copyName;
    case 1: cvxLayerInqActive(layer); return layer;
    case 2: return named;
    default: cvxEntLayer(source, layer); return layer;
  }
}

// The layer has to exist before anything can be assigned to it. A point id of 0 means the host
// made no point, and then the copy goes alone.
void PutOnLayer(const std::string& layer, int copy, int point) {
  if (!cvxLayerExists(layer.c_str())) cvxLayerAdd(layer.c_str());
  cvxLayerAssign(layer.c_str(), 1, &copy);
  if (point > 0) cvxLayerAssign(layer.c_str(), 1, &point);
}

int PointAt(const svxPoint& p) {
  int id = 0;
  cvxPartPnt(&p, &id);
  return id;
}

// Zeroed first, so that a coordinate the record does not supply counts as 0. The values are in the
// stored axis order, not necessarily in world axes.
void Position(int shell, double pos[3]) {
  pos[0] = pos[1] = pos[2] = 0.0;
  GetElecItemReal(shell, "x", pos[0]);
  GetElecItemReal(shell, "y", pos[1]);
  GetElecItemReal(shell, "z", pos[2]);
}

void SetPosition(int shell, const double pos[3]) {
  SetElecItemReal(shell, "x", pos[0]);
  SetElecItemReal(shell, "y", pos[1]);
  SetElecItemReal(shell, "z", pos[2]);
}

std::string PositionText(const double p[3]) {
  char text[kTextMax + 1];
  snprintf(text, sizeof text, "(%g, %g, %g)", p[0], p[1], p[2]);
  return text;
}

// Rows count from 0 but show from 1: row 0 reads "1".
void AddCopyRow(int row, const double p[3]) {
  cvxTableRowInsert(kMoveElecTableForm, kMoveElecTableField, row);
  cvxTableCellTextSet(kMoveElecTableForm, kMoveElecTableField, row, 0, std::to_string(row + 1).c_str());
  cvxTableCellTextSet(kMoveElecTableForm, kMoveElecTableField, row, 1, PositionText(p).c_str());
}

// Removed from the last row up, because taking out a lower row would shift the ones still to go.
void ClearCopiesTable() {
  for (int r = cvxTableRowCnt(kMoveElecTableForm, kMoveElecTableField) - 1; r >= 0; --r)
    cvxTableRowRemove(kMoveElecTableForm, kMoveElecTableField, r);
}

// The copies of the source that still exist, numbered from 1.
void RefillCopiesTable(int source) {
  ClearCopiesTable();
  std::string moves;
  GetElecItemText(source, "moveIds", moves);
  int row = 0;
  for (int id : SplitIds(moves)) {
    // Deleted copies stay in moveIds and are only skipped here. With "12,15" and 12 gone, 15 is
    // shown as number 1.
    if (id <= 0 || !cvxEntExists(id, kShapeClass)) continue;
    double p[3];
    Position(id, p);
    AddCopyRow(row++, p);
  }
  VxApiEventString("@@3");
}

void ClearSource(int idData) {
  cvxDataDelUnHi(idData, 2);
  cvxFormUpdate(2);
}

// Only the value 1 counts. CopyMoveElec writes 2 on its copies, so a move copy cannot serve as a
// source.
bool IsElectrode(int shell) {
  int setting = 0;
  return GetElecItemInt(shell, "elecSetting", setting) && setting == 1;
}

// Type 1 is the mirror: it hides fields 3 to 5 and shows 6 and 7, any other type the reverse.
// Field 15 stays hidden for both.
void ShowTypeFields() {
  const int move = VgKvMoveElecType == 1 ? 0 : 1;
  for (int field : {3, 4, 5}) cvxFormFieldVisSet(kForm, field, move);
  for (int field : {6, 7}) cvxFormFieldVisSet(kForm, field, 1 - move);
  cvxFormFieldVisSet(kForm, 15, 0);
}

std::string Suffix() {
  return VgKvMoveElecType == 1 ? RegGetSettingString("Elec", "MirrorElecName", "_Mirror")
                               : RegGetSettingString("Elec", "MoveElecName", "_Move");
}

// The kind is a parameter because the apply takes it from the form's data, while the callback
// takes it from VgKvMoveElecType. Each kind keeps its own suffix.
void StoreSuffix(bool mirror, const std::string& suffix) {
  RegWriteSettingString(mirror ? "MirrorElecName" : "MoveElecName", suffix);
}

// The mirror plane through q: X, Y or Z its normal by the plane choice.
svxMatrix MirrorFrame(const svxPoint& q) {
  svxPoint first{1, 0, 0}, second{0, 1, 0};
  if (VgKvMoveElecPtIdx == 0) {
    first = {0, 0, 1};
  } else if (VgKvMoveElecPtIdx == 1) {
    second = {0, 0, 1};
  }
  // Choice 0 crosses Z with Y and gives -X, choice 1 crosses X with Z and gives -Y, any other
  // choice gives +Z. The sign does not matter for a mirror plane.
  const svxPoint normal = UnitCross(first, second);
  svxMatrix m;
  cvxMatInit(&m);
  // The first three columns are the axes of the plane, the fourth is its origin.
  const svxPoint cols[4] = {first, second, normal, q};
  for (int c = 0; c < 4; ++c) {
    m.xx[0][c] = cols[c].x;
    m.xx[1][c] = cols[c].y;
    m.xx[2][c] = cols[c].z;
  }
  m.identity = 0;
  return m;
}

// Must pick the same axis as MirrorFrame, or the stored position would part from the mirrored
// shape. With the plane at x = 10, a point at x = 4 lands at 2 * 10 - 4 = 16.
svxPoint Mirrored(const svxPoint& q, svxPoint p) {
  if (VgKvMoveElecPtIdx == 0)
    p.x = 2 * q.x - p.x;
  else if (VgKvMoveElecPtIdx == 1)
    p.y = 2 * q.y - p.y;
  else
    p.z = 2 * q.z - p.z;
  return p;
}

IdList ShapeFaces(int shape) {
  int count = 0;
  int* faces = nullptr;
  if (cvxPartInqShapeFaces(shape, &count, &faces) != 0) {
    // Only the failing path frees the array here; otherwise it is passed on to TakeIds.
    cvxMemFree(faces);
    return {};
  }
  return TakeIds(count, faces);
}

// Marker colours for n reference faces: (253, 253, 253 - i) first, passing over every colour a
// face of the source already shows, so that no other face of the mirror image can be taken for
// a reference face.
std::vector<Rgb> PickMarkers(size_t n, const IdList& sourceFaces) {
  std::set<Rgb> taken;
  for (int f : sourceFaces) {
    Rgb c = 0;
    if (FaceRgb(f, c)) taken.insert(c);
  }
  std::vector<Rgb> markers;
  for (std::uint32_t k = 0; markers.size() < n && k < (1u << 24); ++k) {
    // Blue counts down first, then green, then red, each wrapping within a byte: k = 1 gives (253,
    // 253, 252), k = 256 gives (253, 252, 253). No two values of k below 2^24 give the same
    // colour.
    const Rgb c = Pack(253 - (k >> 16), (253 - (k >> 8)) & 0xFF, (253 - k) & 0xFF);
    if (taken.insert(c).second) markers.push_back(c);
  }
  return markers;
}

}  // namespace

double RoundMovePosition(double v) {
  // A 64-bit count keeps the rounding of the 32-bit one and goes on past its range; where
  // even a double has no thousandths left, the value stays as it is.
  if (!(std::fabs(v) < 1e12)) return v;
  auto k = static_cast<std::int64_t>(v / 0.0001);
  // Half a thousandth, counted in ten-thousandths and moved away from zero; the cast below then
  // cuts toward zero. 1.2347 becomes about 12347, then 12352, then 1235, so 1.235; -1.2347 gives
  // -1.235.
  k += v >= 0 ? 5 : -5;
  return static_cast<double>(static_cast<std::int64_t>(static_cast<double>(k) * 0.1)) * 0.001;
}

int CopyMoveElec(int source, svxPoint from, svxPoint to, const std::string& copyName,
                 const std::string& layerName) {
  std::vector<svxAtItem> kept;
  std::string moves;
  double pos[3] = {0, 0, 0};
  for (const char* name : kMoveItems) {
    svxAtItem item;
    cvxMemZero(&item, sizeof item);
    snprintf(item.name, sizeof item.name, "%s", name);
    // An item the source lacks is left out, so the write-back does not create it. A missing
    // coordinate keeps its 0.
    if (cvxShellAtItemGet(source, 0, &item) != 0) continue;
    const std::string n = name;
    if (n == "moveIds")
      moves = item.text;
    else
      kept.push_back(item);
    if (n == "x") pos[0] = item.num;
    if (n == "y") pos[1] = item.num;
    if (n == "z") pos[2] = item.num;
  }
  const svxPoint d{to.x - from.x, to.y - from.y, to.z - from.z};
  svxMatrix m;
  cvxMatInit(&m);
  InitFrame(&m, d);
  // The matrix now carries an offset, so it must not be marked as the identity.
  m.identity = 0;
  int copy = 0;
  // Leaving here changes nothing on the source: its items have only been read so far.
  if (cvxPartCopyTransform(source, &m, &copy) != 0 || copy <= 0) return 0;
  // The offset is a world vector: the stored position takes it in the source's own axis order.
  const ElecStoredAxes axes = ElecAxesOf(source);
  double offset[3], p[3];
  ElecWorldToStored(d, axes, offset);
  for (int i = 0; i < 3; ++i) p[i] = RoundMovePosition(pos[i] + offset[i]);

  cvxEntSetNameTag(copy, copyName.c_str());
  // Marks the shape as a copy; IsElectrode accepts only 1.
  SetElecItemInt(copy, "elecSetting", 2);
  SetElecItemInt(copy, "beforeMoveId", source);
  SetPosition(copy, p);
  SetElecItemText(copy, "elecName", copyName);
  // The list of copies belongs to the source alone, so the copy starts with an empty one.
  SetElecItemText(copy, "moveIds", "");
  SetElecItemText(copy, "note", "");
  // The point is made in world axes, so the stored position is turned back first. It comes from
  // the rounded values and therefore matches what the copy's items say.
  const int point = PointAt(ElecStoredToWorld(p, axes));
  SetElecItemInt(copy, "idPt", point);

  for (svxAtItem& item : kept) cvxShellAtItemSet(source, 0, &item);
  // The new id goes at the end, without a leading comma when it is the first: "12" and copy 20
  // give "12,20". KvMoveElec has made sure beforehand that there is room; a direct caller has to
  // do so itself.
  SetElecItemText(source, "moveIds", moves.empty() ? std::to_string(copy) : moves + "," + std::to_string(copy));

  // The row count is the index of the next free row, so the copy is appended.
  AddCopyRow(cvxTableRowCnt(kMoveElecTableForm, kMoveElecTableField), p);
  PutOnLayer(layerName, copy, point);
  return copy;
}

int CopyMirrorElec(int source, svxPoint point, const std::string& copyName, const std::string& layerName,
                   bool* refFaceCut) {
  if (refFaceCut) *refFaceCut = false;
  const svxMatrix frame = MirrorFrame(point);
  int datum = 0;
  cvxPartDatum(&frame, &datum);
  double pos[3];
  Position(source, pos);

  std::string refText;
  GetElecItemText(source, "refFace", refText);
  const IdList refs = SplitIds(refText);
  // The markers must differ from the colours of all the source's faces, not just its reference
  // faces, since the search below looks through every face of the copy.
  const std::vector<Rgb> markers = PickMarkers(refs.size(), ShapeFaces(source));
  // Each face's own colour, read before any marker: a face listed twice keeps its first.
  std::map<int, Rgb> before;
  std::vector<bool> marked(refs.size(), false);
  for (size_t i = 0; i < refs.size() && i < markers.size(); ++i) {
    Rgb c = 0;
    if (!before.count(refs[i]) && FaceRgb(refs[i], c)) before[refs[i]] = c;
    marked[i] = before.count(refs[i]) != 0;
    // Has to happen before the mirror runs: the image of a face is recognised by the marker colour
    // it takes over from the source.
    if (marked[i]) SetFaceRgb(refs[i], markers[i]);
  }

  int count = 0;
  HostIdArray made = nullptr;
  int copy = 0;
  // The first id is read only when the mirror reports success and at least one shape; otherwise
  // copy stays 0, and the clean-up further down still runs.
  if (datum > 0 && RunMirrorGeom(source, datum, &count, &made) == 0 && count > 0) copy = made[0];
  cvxMemFree(made);

  // Stays 0 for a reference face whose image is not found, so the other ids keep their places in
  // the list.
  IdList images(refs.size(), 0);
  if (copy > 0) {
    if (!refs.empty()) {
      const IdList faces = ShapeFaces(copy);
      for (size_t i = 0; i < refs.size(); ++i) {
        if (!marked[i]) continue;
        for (int f : faces) {
          Rgb c = 0;
          if (FaceRgb(f, c) && c == markers[i]) {
            images[i] = f;
            break;
          }
        }
      }
      bool full = false;
      SetElecItemText(copy, "refFace", JoinWhole(images, full));
      if (refFaceCut) *refFaceCut = full;
    }
    SetElecItemText(copy, "elecName", copyName);
    cvxEntSetNameTag(copy, copyName.c_str());
    SetElecItemText(copy, "moveIds", "");
    SetElecItemText(copy, "note", "");
    SetElecItemInt(copy, "beforeMirrorId", source);
    SetElecItemInt(copy, "jigId", 0);
    // Mirrored in world axes; the copy keeps its source's direction and writer, so its items
    // keep the source's axis order.
    const ElecStoredAxes axes = ElecAxesOf(source);
    // Unlike a move copy's position, this one is not rounded.
    const svxPoint p = Mirrored(point, ElecStoredToWorld(pos, axes));
    double stored[3];
    ElecWorldToStored(p, axes, stored);
    SetPosition(copy, stored);
    const int idPt = PointAt(p);
    SetElecItemInt(copy, "idPt", idPt);
    PutOnLayer(layerName, copy, idPt);
  }

  // From here on everything runs whether or not the mirror succeeded, because the helper plane and
  // the marker colours must not remain in the part.
  if (datum > 0) cvxPartErase(1, &datum);
  for (const auto& [face, c] : before) SetFaceRgb(face, c);
  // The images still show their markers and get the colour of the face they mirror. An image is
  // found only for a marked face, so its colour is present in the map.
  for (size_t i = 0; i < refs.size(); ++i)
    if (images[i] > 0) SetFaceRgb(images[i], before[refs[i]]);
  return copy;
}

int KvMoveElec(int idData) {
  int source = 0;
  // This and the checks that follow come before the undo bundle and before the host's messages are
  // turned off, so an early return has nothing to undo or turn back on.
  if (cvxDataGetEnt(idData, 2, &source) != 0 || source <= 0) return 1;
  const int choice = LayerChoice();
  std::string named;
  if (choice == 2) {
    named = ItemText(10);
    if (named.empty()) return 1;
  }
  // A copy of a copy would be listed on a copy, which nothing reads.
  if (!IsElectrode(source)) {
    cvxGetResponse(1, GetMsg(gMessageTable, kNotElectrodeMessage).c_str());
    return 1;
  }
  double number = 0.0;
  const bool mirror = cvxDataGetNum(idData, 1, &number) == 0 && static_cast<int>(number) == 1;
  const std::string suffix = ItemText(11);
  // The electrode name and the suffix together must fit in an item's text, so the joined name is
  // cut, not refused.
  const std::string copyName = platform::CutUtf8(ItemText(8) + suffix, kTextMax);
  const std::string layer = LayerName(choice, copyName, named, source);
  if (layer.size() > kLayerMax) {
    ShowMessage(kLayerTooLongMessage);
    return 1;
  }
  if (!mirror) {
    std::string moves;
    GetElecItemText(source, "moveIds", moves);
    // Room is kept for ten digits and a comma, since the new id is not known yet. A list of 244
    // characters still passes (244 + 11 = 255), one of 245 is refused before a copy is made that
    // could not be listed.
    if (moves.size() + kIdRoom > kTextMax) {
      ShowMessage(kCopyListFullMessage);
      return 1;
    }
  }
  // Tells the next KvMoveElecEO that an apply has taken place and which electrode to put back.
  gMoveElecSourceId = source;

  cvxUndoBundleStart();
  cvxErrDisable();
  cvxMsgDisable();
  cvxPromptDisable();
  int copy = 0;
  bool refFaceCut = false;
  if (mirror) {
    svxPoint q;
    if (cvxDataGetPnt(idData, 7, &q) == 0) copy = CopyMirrorElec(source, q, copyName, layer, &refFaceCut);
  } else {
    svxPoint from, to;
    if (cvxDataGetPnt(idData, 3, &from) == 0 && cvxDataGetPnt(idData, 4, &to) == 0) {
      copy = CopyMoveElec(source, from, to, copyName, layer);
      // Kept so that the next copy can start from the same point.
      cvxDataGet(idData, 3, &gMoveElecFromPoint);
    }
  }
  // The suffix is remembered and the layer list refreshed only when a copy was really made.
  if (copy > 0) {
    StoreSuffix(mirror, suffix);
    cvxCmdSend("~CdLyrListRegen");
  }
  cvxUndoBundleEnd();
  // Follows the end of the bundle, so that the entry renamed is the one for the whole copy.
  if (copy > 0) RenameLastHistory(GetMsg(gMessageTable, kHistoryMessage).c_str());
  EnableHostMessages();
  // Shown only after the host's messages are on again; it would be suppressed earlier. The copy
  // itself is kept.
  if (refFaceCut) ShowMessage(kRefFacesCutMessage);
  return 0;
}

int KvMoveElecInit(int) {
  // While the flag is set, opening the form again does not repeat the two commands.
  if (gMoveElecInitDone) return 0;
  cvxCmdSend("!CdPlnAll");
  cvxCmdSend("|FormEscape");
  gMoveElecInitDone = true;
  return 0;
}

int KvMoveElecInitAft(int) {
  ShowTypeFields();
  cvxFormFieldVisSet(kForm, 10, VgKvMoveElecLayerIdx == 2 ? 1 : 0);
  cvxItemSet(kForm, 11, 1, Suffix().c_str());
  return 0;
}

int KvMoveElecCb(char*, int field, int idData) {
  switch (field) {
    case 1:
      ShowTypeFields();
      cvxItemSet(kForm, 11, 1, Suffix().c_str());
      RegWriteSetting("Elec", "MoveElecType", VgKvMoveElecType);
      // A change of type drops the picked source, so it has to be picked anew for the other kind
      // of copy.
      ClearSource(idData);
      VxApiEventString("@@2");
      break;
    case 2: {
      // A newly picked source cancels the repeat that an earlier apply left waiting; otherwise the
      // next preview would put the old electrode back.
      gMoveElecSourceId = 0;
      cvxDataZero(&gMoveElecFromPoint);
      int source = 0;
      if (cvxDataGetEnt(idData, 2, &source) != 0 || source <= 0) break;
      // A mirror copy is not entered in moveIds, so the table is filled for moves only.
      if (VgKvMoveElecType != 1) RefillCopiesTable(source);
      std::string name;
      GetElecItemText(source, "elecName", name);
      cvxItemSet(kForm, 8, 1, name.c_str());
      break;
    }
    case 6: RegWriteSetting("Elec", "MoveElecPtIdx", VgKvMoveElecPtIdx); break;
    case 9:
      RegWriteSetting("Elec", "MoveElecLayerIdx", VgKvMoveElecLayerIdx);
      cvxFormFieldVisSet(kForm, 10, VgKvMoveElecLayerIdx == 2 ? 1 : 0);
      break;
    case 11: StoreSuffix(VgKvMoveElecType == 1, ItemText(11)); break;
    default: break;
  }
  return 0;
}

int KvMoveElecEO(int idData) {
  const bool mirror = VgKvMoveElecType == 1;
  if (gMoveElecSourceId > 0) {
    // The first preview after an apply: the same source again, ready for the next copy.
    svxData d;
    cvxDataZero(&d);
    d.isEntity = 1;
    d.idEntity = gMoveElecSourceId;
    cvxDataSet(idData, 2, &d);
    cvxFormUpdate(2);
    if (mirror) {
      VxApiEventString("@@7");
    } else {
      RefillCopiesTable(gMoveElecSourceId);
      // The start point is zeroed when a source is picked and after each repeat, so it is put back
      // only if the last move stored one.
      if (gMoveElecFromPoint.isPoint || gMoveElecFromPoint.isPickPnt) {
        cvxDataSet(idData, 3, &gMoveElecFromPoint);
        cvxFormUpdate(3);
      }
      VxApiEventString("@@4");
    }
    // Cleared so that the repeat happens once; later previews take the normal path below.
    gMoveElecSourceId = 0;
    cvxDataZero(&gMoveElecFromPoint);
    return 0;
  }
  int source = 0;
  if (cvxDataGetEnt(idData, 2, &source) == 0 && source > 0 && !IsElectrode(source)) {
    cvxGetResponse(1, GetMsg(gMessageTable, kNotElectrodeMessage).c_str());
    ClearSource(idData);
  }
  // Read again because the check above may just have emptied the field. Without a source, the name
  // (mirror) or the table (move) must not go on showing the previous one.
  if (cvxDataGetEnt(idData, 2, &source) != 0 || source <= 0) {
    if (mirror)
      cvxItemSet(kForm, 8, 1, "");
    else
      ClearCopiesTable();
  }
  svxPoint q;
  if (mirror && cvxDataGetPnt(idData, 7, &q) == 0) {
    const svxMatrix frame = MirrorFrame(q);
    // Draws the mirror plane as a preview echo, built by the same MirrorFrame that the apply uses,
    // so what is shown is where the copy will be mirrored.
    cvxEchoStart();
    cvxPartDatum2(&frame, 2, 0);
    cvxEchoEnd();
  }
  return 0;
}

int KvMoveElecTerm(int) {
  // An apply that was not followed by a preview must not carry its source over into the next use
  // of the form.
  gMoveElecSourceId = 0;
  return 0;
}
