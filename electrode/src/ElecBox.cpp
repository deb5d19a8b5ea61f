// The electrode blank box command KvElecBox2: the blank from picked faces, its finished
// edges, the union with the electrode's shapes and the electrode attribute set.
#include "ElecBox.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "BoxRound.h"
#include "ElecBlankSize.h"
#include "ElecGlobals.h"
#include "ElecRecord.h"
#include "ElecSettings.h"
#include "ElecStockDb.h"
#include "HostCmd.h"
#include "MessageTable.h"
#include "StringSort.h"
#include "VisHistory.h"
#include "ostrel/modeling.h"
#include "win32.h"
#include "platform/text.h"

namespace {

// Host calls for items, visibility and enabling below all find the form by this name, so it has to
// match the form's own name.
const char kForm[] = "KvElecBox2";

// 0.01 radians either way of the axis.
constexpr double kParallelTol = 0.01;

// One persisted input: Init fills the item from the stored value or from defaultValue, and
// KvElecBox2Cb writes an edit back under the same name. Renaming a row therefore drops the value
// that users have stored.
struct SizeSetting {
  int field;
  const char* name;
  double defaultValue;
};

// The blank sizes and texts of the form that persist, by item.
const SizeSetting kSizeSettings[] = {
    {7, "BoxSizeWidth1", 5.0},      {8, "BoxSizeLen1", 5.0},        {9, "BoxSizeHeight1", 5.0},
    {14, "BoxSizeWidth2_1", 5.0},   {15, "BoxSizeLen2_1", 5.0},     {16, "BoxSizeHeight2_1", 5.0},
    {17, "BoxSizeWidth2_2", 10.0},  {18, "BoxSizeLen2_2", 10.0},    {19, "BoxSizeHeight2_2", 10.0},
    {21, "BoxSetXYMargin1", 5.0},   {22, "BoxSetHeight1", 5.0},     {23, "BoxSetXYMargin2", 5.0},
    {24, "BoxSetHeight2", 5.0},     {26, "BoxHeightPos", 0.0},      {30, "BoxRoughQuant", 1.0},
    {32, "BoxFinishQuant", 1.0},    {39, "BoxRefVal", 4.0},         {40, "BoxFilletVal", 0.0},
};

// The buffer starts zeroed and strnlen bounds the read, so an item the host leaves unfilled gives
// an empty string and a full one without a terminator is not overrun.
std::string ItemText(int field, int item = 1) {
  char text[256] = {};
  cvxItemGet(kForm, field, item, text);
  return std::string(text, strnlen(text, sizeof text));
}

// atof yields 0 for an empty or non-numeric item, which FinishEdges takes as no finish at all.
double ItemNumber(int field) { return atof(ItemText(field).c_str()); }

// "%g" keeps six significant digits: 123.4567 goes into the form as 123.457, and that is what
// later reads return.
void SetItemNumber(int field, double value) {
  char text[64];
  snprintf(text, sizeof text, "%g", value);
  cvxItemSet(kForm, field, 1, text);
}

// Flag and coordinates go together, so no old coordinate stays behind once the flag is down.
void ClearOrigin() {
  ElecBoxOriginSet = false;
  VgKvBoxOriX = VgKvBoxOriY = VgKvBoxOriZ = 0.0;
}

// Has to be paired with EnableHostMessages, or the host stays silent after the command.
void QuietHost() {
  cvxErrDisable();
  cvxMsgDisable();
  cvxPromptDisable();
}

// Odd codes point along the positive axis and even ones along the negative, the same numbering as
// ElecDirText; KvElecBox2OriCb takes its sign from that parity. A code outside 1 to 5 ends up as
// -Y.
svxPoint AxisOf(int dir) {
  switch (dir) {
    case 1: return {0, 0, 1};
    case 2: return {0, 0, -1};
    case 3: return {1, 0, 0};
    case 4: return {-1, 0, 0};
    case 5: return {0, 1, 0};
    default: return {0, -1, 0};
  }
}

// Opposite directions count as parallel too, since neither edges nor face normals have a
// dependable sense here. An angle of 3.135 passes because the upper limit is about 3.1316, while
// 0.02 does not.
bool IsParallel(const svxPoint& a, const svxPoint& b) {
  const double angle = cvxVecAngle(&a, &b);
  return angle <= kParallelTol || angle >= 3.14159265359 - kParallelTol;
}

// The box is passed as min/max pairs in X, Y, Z order and turned into the frame of dir. Callers
// read the result in pairs as well and use indices 4 and 5 for the position along the axis.
void Oriented(int id, int dir, bool ascending, double out[6]) {
  svxBndBox box;
  GetEntsBndBox(1, &id, &box, nullptr);
  const double b[6] = {box.xMin, box.xMax, box.yMin, box.yMax, box.zMin, box.zMax};
  OrientBox(b, dir, ascending, out);
}

// Gives one common box around all the ids, not a box for each.
void OrientedList(const IdList& ids, int dir, bool ascending, double out[6]) {
  svxBndBox box;
  GetEntsBndBox(static_cast<int>(ids.size()), ids.data(), &box, nullptr);
  const double b[6] = {box.xMin, box.xMax, box.yMin, box.yMax, box.zMin, box.zMax};
  OrientBox(b, dir, ascending, out);
}

// Normal at the middle of the face's parameter range; false when it cannot be evaluated.
bool MidNormal(int face, svxPoint* normal) {
  double u[2] = {0, 0}, v[2] = {0, 0};
  if (cvxFaceParam(face, u, v) != 0) return false;
  svxPoint p;
  return cvxFaceEval(face, (u[0] + u[1]) / 2, (v[0] + v[1]) / 2, &p, normal) == 0;
}

// A failed inquiry gives an empty list, so the loops over it do nothing; the host's array is
// released in either case.
IdList ShapeFaces(int shape) {
  int n = 0;
  int* ids = nullptr;
  IdList out;
  if (cvxPartInqShapeFaces(shape, &n, &ids) == 0) out.assign(ids, ids + n);
  cvxMemFree(ids);
  return out;
}

// Several picked faces can lie on one shape, and without this check that shape would enter the
// union more than once.
void AddOnce(IdList& list, int id) {
  if (!IsInIntVector(list, id)) list.push_back(id);
}

// The reference faces of the electrode and the height of its reference point.
IdList ReferenceFaces(int top, int dir, const svxPoint& axis, const IdList& tools,
                      const IdList& electrode, double* height) {
  IdList refs;
  double bt[6];
  Oriented(top, dir, false, bt);
  // Index 0 or 1 picks a single face of the top block, the one with the highest or lowest fb[4].
  // Other values go on to the faces of the electrode itself.
  if (VgKvElecBoxPtZIdx == 0 || VgKvElecBoxPtZIdx == 1) {
    const bool farEnd = VgKvElecBoxPtZIdx == 0;
    // The start value lies beyond the expected coordinates so that the first suitable face
    // replaces it; this assumes parts stay within 100000 either way.
    double best = farEnd ? -100000.0 : 100000.0;
    int found = 0;
    for (int face : ShapeFaces(top)) {
      svxPoint n;
      // Side faces drop out here: only a face whose normal runs along the axis can be the
      // reference.
      if (!MidNormal(face, &n) || !IsParallel(n, axis)) continue;
      double fb[6];
      Oriented(face, dir, true, fb);
      if (farEnd ? fb[4] > best : fb[4] < best) best = fb[4], found = face;
    }
    // Without a matching face the list stays empty, yet the height is still taken from the block's
    // box.
    if (found) refs.push_back(found);
    *height = farEnd ? bt[5] : bt[4];
    return refs;
  }
  // The level comes from all tools, extrusions and second block included, but faces are collected
  // from the picked electrode shapes alone. That is why the caller keeps two lists.
  double all[6];
  OrientedList(tools, dir, true, all);
  for (int shape : electrode) {
    for (int face : ShapeFaces(shape)) {
      double fb[6];
      Oriented(face, dir, true, fb);
      if (std::fabs(fb[4] - all[4]) < 0.01) refs.push_back(face);
    }
  }
  *height = VgKvBoxOriZ;
  return refs;
}

// "%d" then ",%d", cut after the last id that fits the item's 255 characters.
std::string RefFaceText(const IdList& ids) {
  std::string text = JoinIds(ids);
  if (text.size() <= 255) return text;
  // One character more than fits is kept for the search. If the 256th is a comma, the id before it
  // is complete and stays; otherwise the cut falls back to the previous comma and drops the
  // partial id.
  text.resize(256);
  return text.substr(0, text.rfind(','));
}

// Stores on the shell what GetElecInfoList later reads back by the same item names. The height
// comes as a parameter because z may be the level of a block rather than VgKvBoxOriZ.
void WriteAttributes(int shell, const std::string& name, const std::string& material,
                     const IdList& refs, double height) {
  const int gapRough = cvxItemSelected(kForm, 29), gapFinish = cvxItemSelected(kForm, 31);
  double addXY = 0.0, addZ = 5.0;
  int divXY = 3, divZ = 3;
  // The locals already hold the defaults, so a setting that was never stored still gives 0, 5 and
  // index 3.
  RegReadSettingDouble("addXY", addXY);
  RegReadSettingDouble("addZ", addZ);
  RegReadSetting("divXYIdx", divXY);
  RegReadSetting("divZIdx", divZ);
  SetElecItemText(shell, "elecName", name);
  SetElecItemText(shell, "note", ItemText(34));
  SetElecItemText(shell, "refFace", RefFaceText(refs));
  SetElecItemText(shell, "material", material);
  // Zero makes GetElecInfoList put the generated mirror and copy names in front of the note.
  SetElecItemInt(shell, "noteModify", 0);
  SetElecItemInt(shell, "dir", VgKvElecBoxDir);
  // strtol stops at the first character that is no digit, so "2.7" is stored as 2 and an empty
  // item as 0.
  SetElecItemInt(shell, "roughNum", static_cast<int>(strtol(ItemText(30).c_str(), nullptr, 10)));
  SetElecItemInt(shell, "finishNum", static_cast<int>(strtol(ItemText(32).c_str(), nullptr, 10)));
  SetElecItemInt(shell, "divXYIdx", divXY);
  SetElecItemInt(shell, "divZIdx", divZ);
  SetElecItemInt(shell, "boxStep", VgKvElecBoxStep);
  SetElecItemInt(shell, "refZIdx", VgKvElecBoxPtZIdx);
  SetElecItemReal(shell, "x", VgKvBoxOriX);
  SetElecItemReal(shell, "y", VgKvBoxOriY);
  SetElecItemReal(shell, "z", height);
  SetElecItemReal(shell, "roughGap", gapRough > 0 ? atof(ItemText(29, gapRough).c_str()) : 0.0);
  SetElecItemReal(shell, "finishGap", gapFinish > 0 ? atof(ItemText(31, gapFinish).c_str()) : 0.0);
  SetElecItemReal(shell, "addXY", addXY);
  SetElecItemReal(shell, "addZ", addZ);
  // Marks the shell as an electrode: GetElecInfoList passes over shapes whose value is not 1.
  SetElecItemInt(shell, "elecSetting", 1);
}

void AssignLayer(int shell, int point, const std::string& name, const std::string& faceLayer) {
  std::string layer;
  // Index 0 uses the electrode's name, 1 leaves the layers as they are, 2 takes the typed name and
  // the rest the layer of the first picked face.
  switch (VgKvElecBoxLayerIdx) {
    case 0: layer = name; break;
    case 1: return;
    case 2: layer = ItemText(47); break;
    default: layer = faceLayer; break;
  }
  // Shortened before the lookup so that test, creation and assignment all use the same name; 31
  // bytes plus the terminator fill the 32-byte layer buffers used here.
  layer = platform::CutUtf8(layer, 31);
  // The picked face's layer is left out of this test, as it was read from an existing entity.
  if ((VgKvElecBoxLayerIdx == 0 || VgKvElecBoxLayerIdx == 2) && !cvxLayerExists(layer.c_str()))
    cvxLayerAdd(layer.c_str());
  cvxLayerAssign(layer.c_str(), 1, &shell);
  // The id stays 0 when no point was created.
  if (point > 0) cvxLayerAssign(layer.c_str(), 1, &point);
}

// Chamfer or fillet of the reference edge, fillets of the other edges along the axis. The
// edge ids survive each finish, so the later ones still name their edges.
void FinishEdges(const IdList& edges, int reference) {
  const double refValue = ItemNumber(39);
  // Reference 0 means that no edge matched the chosen corner. An action index other than 0 or 1
  // leaves the reference edge as it is.
  if (refValue > 0 && reference > 0) {
    if (VgKvElecBoxRefActIdx == 0)
      cvxPartChamConst(1, &reference, refValue);
    else if (VgKvElecBoxRefActIdx == 1)
      cvxPartFillet(1, &reference, refValue);
  }
  const double radius = ItemNumber(40);
  if (radius > 0) {
    // The reference edge is left out even when its own value is 0, so it then stays sharp. With
    // reference 0 all the edges get the fillet.
    IdList others;
    for (int e : edges)
      if (e != reference) others.push_back(e);
    if (others.empty()) return;
    const int n = static_cast<int>(others.size());
    int* arr = static_cast<int*>(cvxMemAlloc(n * static_cast<int>(sizeof(int))));
    std::copy(others.begin(), others.end(), arr);
    cvxPartFillet(n, arr, radius);
    cvxMemFree(arr);
  }
}

void RefreshFieldStates() { ElecBox2FieldStates(); }

}  // namespace

// Mode 0 works with fields 6 and 13, the other modes with 10 and 20; within each pair the step
// variable shows one and hides the other. Callbacks that change these variables need this call for
// the form to follow.
void ElecBox2FieldStates() {
  auto vis = [](int field, int state) { cvxFormFieldVisSet(kForm, field, state); };
  const bool two = VgKvElecBoxStep == 1;
  if (VgElecBoxModeIdx == 0) {
    vis(5, 0);
    vis(6, two ? 0 : 1), vis(13, two ? 1 : 0), vis(10, 0), vis(20, 0);
  } else {
    vis(5, VgElecBoxModeIdx == 2 ? 1 : 0);
    vis(10, two ? 0 : 1), vis(20, two ? 1 : 0), vis(6, 0), vis(13, 0);
  }
  // Layer index 2 is the case in which KvElecBox2 requires this text and AssignLayer reads it.
  vis(47, VgKvElecBoxLayerIdx == 2 ? 1 : -1);
  vis(49, VgKvBoxMoveCheck == 1 ? 1 : -1);
  vis(50, VgKvBoxMoveCheck == 1 ? 1 : -1);
  for (int f = 52; f <= 54; ++f) {
    if (VgKvBoxCustomOriCheck)
      cvxFieldEnable(kForm, f);
    else
      cvxFieldDisable(kForm, f);
  }
}

extern "C" {

int KvElecBox2Init(int) {
  ElecBox2FieldStates();
  LoadElecDb();
  cvxItemSet(kForm, 44, 1, "");
  cvxItemSet(kForm, 45, 1, "");
  VgKvBoxdY = VgKvBoxdX = 0.0;
  VgKvBoxMoveCheck = 0;
  // Seeding value with the default lets a missing setting fall through to the form unchanged.
  for (const SizeSetting& s : kSizeSettings) {
    double value = s.defaultValue;
    RegReadSettingDouble(s.name, value);
    SetItemNumber(s.field, value);
  }
  int rough = RegGetSetting("BoxRoughGapIdx", 5);
  int finish = RegGetSetting("BoxFinishGapIdx", 3);
  // A stored index past the accepted range returns to the default, for example 9 to 5 for the
  // rough gap.
  if (rough > 7) rough = 5;
  if (finish > 6) finish = 3;
  cvxItemSelect(kForm, 29, rough);
  cvxItemSelect(kForm, 31, finish);
  for (int f : {51, 25, 26, 27, 48, 49, 50}) cvxFormFieldVisSet(kForm, f, 0);
  ClearOrigin();
  for (int f = 52; f <= 54; ++f) SetItemNumber(f, 0.0);
  return 0;
}

// Needed after Init, which hides fields 49 and 50 and clears the move check after its own pass
// over the states.
int KvElecBox2InitAft(int) {
  ElecBox2FieldStates();
  return 0;
}

int KvElecBoxSettingCb(char*, int field, int) {
  RefreshFieldStates();
  // These two fields invalidate the origin, so it is cleared before the redraw.
  if (field == 4 || field == 41) {
    ClearOrigin();
    cvxEchoDraw();
  }
  return 0;
}

int KvElecBox2Cb(char*, int field, int) {
  if (field == 5) {
    char install[256] = {};
    cvxPathInstall(install);
    char path[256];
    snprintf(path, sizeof path, "%sVemra\\db\\elec_db.dat", install);
    // ShellExecuteA does not wait for the editor to close, so changes made there are not picked up
    // here; Init is where LoadElecDb runs.
    ShellExecuteA(nullptr, "open", "notepad", path, nullptr, SW_SHOW);
    return 0;
  }
  if (field == 29 || field == 31) {
    // The list index is stored, not the gap text, and Init selects by it. The origin is kept,
    // unlike after a size change.
    RegWriteSetting("Elec", field == 29 ? "BoxRoughGapIdx" : "BoxFinishGapIdx",
                    cvxItemSelected(kForm, field));
    cvxEchoDraw();
    return 0;
  }
  const double value = ItemNumber(field);
  for (const SizeSetting& s : kSizeSettings)
    if (s.field == field) RegWriteSettingDouble(s.name, value);
  // The inputs numbered 7 to 26 drop the origin; quantities and edge values, from 30 up, leave it
  // alone.
  if (field >= 7 && field <= 26) ClearOrigin();
  cvxEchoDraw();
  return 0;
}

int KvElecBox2OriCb(char*, int field, int idData) {
  // Plus one for the positive directions 1, 3 and 5, minus one for the others.
  const int sd = VgKvElecBoxDir % 2 != 0 ? 1 : -1;
  switch (field) {
    case 1:
      ClearOrigin();
      WriteElecBoxOrigin(idData);
      break;
    case 35: case 36: case 43:
      ClearOrigin();
      break;
    case 52: case 53: case 54: {
      const double o[3] = {VgKvBoxOriX, VgKvBoxOriY, VgKvBoxOriZ};
      // Remembers the typed coordinate by axis, 52 to 54 giving 0 to 2, because rounding under
      // field 42 overwrites the global and needs this copy to return to.
      ElecBoxTypedOrigin[field - 52] = o[field - 52];
      break;
    }
    case 55:
      ClearOrigin();
      for (int f = 52; f <= 54; ++f) {
        if (VgKvBoxCustomOriCheck)
          cvxFieldEnable(kForm, f);
        else
          cvxFieldDisable(kForm, f);
      }
      break;
    case 42: {
      double* o[3] = {&VgKvBoxOriX, &VgKvBoxOriY, &VgKvBoxOriZ};
      // For a custom origin, rounding first shifts the value by 0.495 along the direction's sign:
      // 12.3 enters RoundToStep as 12.795 for direction 1 and as 11.805 for direction 2.
      for (int i = 0; i < 3; ++i) {
        if (!VgKvBoxCustomOriCheck)
          *o[i] = VgKvElecBoxIntCheck == 1 ? ElecBoxRefPoint[i] : ElecBoxRefPointRounded[i];
        else if (VgKvElecBoxIntCheck == 1)
          *o[i] = RoundToStep(*o[i] + 0.495 * sd, 1.0);
        else
          *o[i] = ElecBoxTypedOrigin[i];
      }
      WriteElecBoxOrigin(idData);
      break;
    }
    default: break;
  }
  cvxEchoDraw();
  return 0;
}

// Preview: builds the box inside echo and undo brackets and marks the origin with a point. The
// brackets close whether or not the build succeeds.
int KvElecBox2EO(int idData) {
  cvxUndoBundleStart();
  int kept = 1;
  cvxDispState(0, &kept);
  cvxEchoStart();
  // Emptied first so that texts from an earlier preview do not linger.
  cvxItemSet(kForm, 44, 1, "");
  cvxItemSet(kForm, 45, 1, "");
  if (MakeElecBox(idData) == 0) {
    const svxPoint p = ElecAxesToWorld(VgKvElecBoxDir, VgKvBoxOriX, VgKvBoxOriY, VgKvBoxOriZ);
    int id = 0;
    cvxPartPnt(&p, &id);
  }
  cvxEchoEnd();
  cvxDispState(1, kept);
  cvxUndoBundleEnd();
  return 0;
}

// Builds the blank with MakeElecBox, finishes its edges while it is still a plain block, closes
// the gaps to the picked faces, unites everything and then names, tags and layers the result.
// Empty required texts return 1 before the host state is touched; later failures still return 0.
OSTREL_API int KvElecBox2(int idData) {
  const std::string name = ItemText(2);
  if (name.empty()) {
    VxApiEventString("@@2");
    return 1;
  }
  if (VgKvElecBoxLayerIdx == 2 && ItemText(47).empty()) return 1;
  // The form variable counts from 0, the list items from 1.
  const std::string material = ItemText(33, VgKvElecBoxMatIdx + 1);

  QuietHost();
  int kept = 1;
  cvxDispState(0, &kept);
  EnableHostMessages();

  int block1 = 0, block2 = 0;
  int faceCount = 0;
  int* faces = nullptr;
  bool reached = false;
  const int dir = VgKvElecBoxDir;
  if (MakeElecBox(idData, &block1, &block2) == 0) {
    reached = true;
    // Only the flag is dropped: ClearOrigin would zero the coordinates that the attributes and the
    // reference point still need.
    ElecBoxOriginSet = false;
    QuietHost();
    cvxDataGetEnts(idData, 1, &faceCount, &faces);
    // Taken now: once united, the face belongs to the blank and shares its layer.
    char faceLayer[32] = {};
    if (faceCount > 0) cvxEntLayer(faces[0], faceLayer);
    const svxPoint D = AxisOf(dir);

    double B[6];
    // Measured before the finishes, so that the corner and gap comparisons refer to the plain
    // block.
    Oriented(block1, dir, false, B);
    double a = 0, b = 0;
    // Each choice pairs one bound from the first two directions, giving the corner that the
    // reference edge has to pass through. NAN makes the later comparisons false, so no edge
    // matches.
    switch (VgKvElecBoxRefPosIdx) {
      case 0: a = B[0], b = B[3]; break;
      case 1: a = B[1], b = B[3]; break;
      case 2: a = B[0], b = B[2]; break;
      case 3: a = B[1], b = B[2]; break;
      default: a = b = NAN; break;  // no corner: no reference edge
    }
    IdList edges;
    int ne = 0;
    int* blockEdges = nullptr;
    if (cvxPartInqShapeEdges(block1, &ne, &blockEdges) == 0) {
      for (int i = 0; i < ne; ++i) {
        svxPoint s, e, v;
        if (cvxEntEndPnt(blockEdges[i], &s, &e) != 0) continue;
        cvxVecInit(&s, &e, &v);
        if (IsParallel(v, D)) edges.push_back(blockEdges[i]);
      }
    }
    cvxMemFree(blockEdges);

    // A plain box has four edges along the axis; with another count nothing is finished or united.
    if (edges.size() == 4) {
      int reference = 0;
      for (int e : edges) {
        double eb[6];
        Oriented(e, dir, false, eb);
        // An edge along the axis has practically no extent across it, so one bound per direction
        // is enough to compare with the corner.
        if (std::fabs(eb[1] - a) < 0.01 && std::fabs(eb[3] - b) < 0.01) reference = e;
      }
      FinishEdges(edges, reference);

      IdList tools, electrode;
      for (int i = 0; i < faceCount; ++i) {
        svxPoint n;
        if (!MidNormal(faces[i], &n) || !IsParallel(n, D)) continue;
        int shape = 0;
        if (cvxPartInqFaceShape(faces[i], &shape) != 0 || shape <= 0) continue;
        AddOnce(tools, shape);
        AddOnce(electrode, shape);
        double fb[6];
        Oriented(faces[i], dir, false, fb);
        // A face flush with the block needs no filler. Otherwise the extrusion is 0.5 longer than
        // the distance, so a gap of 3 gives 3.5 and the bodies overlap instead of just touching.
        const double gap = std::fabs(B[4] - fb[4]);
        if (gap >= 0.01) {
          svxExtrudeRec rec;
          memset(&rec, 0, sizeof rec);
          rec.profile = faces[i];
          rec.end = gap + 0.5;
          rec.dirFlag = 1;
          rec.dir = D;
          snprintf(rec.name, sizeof rec.name, "%s", "extrude");
          int extruded = 0;
          if (cvxPartExtrude(&rec, &extruded) != 0 || extruded <= 0)
            cvxMsgDisp("extrude fail");
          else
            tools.push_back(extruded);
        }
      }
      if (block2 > 0) tools.push_back(block2);

      double height = 0.0;
      // Chosen before the union, while blocks and electrode shapes can still be queried
      // separately.
      const IdList refs =
          ReferenceFaces(block2 > 0 ? block2 : block1, dir, D, tools, electrode, &height);

      int nr = 0;
      int* result = nullptr;
      const int nt = static_cast<int>(tools.size());
      int* toolArr = static_cast<int*>(cvxMemAlloc(nt * static_cast<int>(sizeof(int))));
      std::copy(tools.begin(), tools.end(), toolArr);
      const bool united = nt > 0 && cvxPartBool2(1, block1, nt, toolArr, &nr, &result) == 0 && nr > 0;
      cvxMemFree(toolArr);
      if (united) {
        const int shell = result[0];
        cvxEntSetNameTag(shell, name.c_str());
        WriteAttributes(shell, name, material, refs, height);
        std::string next;
        // The form moves on to the next name for the following electrode; an empty result leaves
        // the item alone.
        IncrementTrailingNumber(name, next);
        if (!next.empty()) cvxItemSet(kForm, 2, 1, next.c_str());
        const svxPoint p = ElecAxesToWorld(dir, VgKvBoxOriX, VgKvBoxOriY, height);
        int point = 0;
        cvxPartPnt(&p, &point);
        SetElecItemInt(shell, "idPt", point);
        AssignLayer(shell, point, name, std::string(faceLayer, strnlen(faceLayer, sizeof faceLayer)));
        DefeatureShapes(shell);
      }
      cvxMemFree(result);
    }
  }
  cvxMemFree(faces);
  cvxDispState(1, kept);
  // Runs even if the union failed, since MakeElecBox had already succeeded by then.
  if (reached) {
    cvxCmdSend("~CdLyrListRegen");
    RenameLastHistory(GetMsg(gMessageTable, 6).c_str());
  }
  EnableHostMessages();
  // The move offset applies to one run and must not shift the next blank.
  VgKvBoxMoveCheck = 0;
  VgKvBoxdX = VgKvBoxdY = 0.0;
  return 0;
}

}  // extern "C"
