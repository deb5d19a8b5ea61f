// Export of electrodes to part files (KvExportElec).
#include "design/ElecExport.h"

#include <cmath>
#include <cstdio>
#include <string>
#include <utility>
#include <vector>

#include "BoxRound.h"
#include "ElecBlankSize.h"
#include "ElecSettings.h"
#include "HostCmd.h"
#include "VisHistory.h"
#include "design/ElecDirFrame.h"
#include "design/ElecPartFiles.h"
#include "design/ElecPosition.h"
#include "win32.h"

namespace {

const char kForm[] = "KvExportElec";
const char* const kTypes[] = {"O7PRT", "STEP", "IGES", "X_T"};

const svxPoint kX{1, 0, 0}, kY{0, 1, 0}, kZ{0, 0, 1};

void ShowFolderName(int folderType) { cvxFormFieldVisSet(kForm, 2, folderType == 1 ? 1 : 0); }

// How the export turns an electrode into its file.
struct Turn {
  int datumIdx, rotIdx, rotCheck;
};

// The datum frame of one electrode; quartered tells whether the quarter turn was made.
svxMatrix ElecFileFrame(const ElecInfo& e, const Turn& turn, bool* quartered) {
  const int o = OppositeElecDir(e.dir);
  svxMatrix dir;
  cvxMatInit(&dir);
  GetElecDirMatrix(o, &dir);
  svxBndBox world;
  GetEntsBndBox(static_cast<int>(e.bodyIds.size()), e.bodyIds.data(), &world, nullptr);
  double b[6], r[6];
  BoxBounds(world, b);
  RemapBndBoxByView(b, o, r);
  svxMatrix half;
  cvxMatInit(&half);
  if (turn.rotIdx == 2)
    half = AxisRotation(180, kX);
  else if (turn.rotIdx != 3)
    half = AxisRotation(180, kY);
  svxMatrix quarter;
  cvxMatInit(&quarter);
  *quartered = turn.rotCheck == 1 && std::fabs(r[3] - r[2]) > std::fabs(r[1] - r[0]);
  if (*quartered) quarter = AxisRotation(-90, kZ);
  svxMatrix turned, frame;
  MatMultiply(&quarter, &half, &turned);
  MatMultiply(&turned, &dir, &frame);

  const double h = turn.datumIdx == 1 ? e.pos[2] : r[5] - e.stockSize[2];
  // The item z holds the height in every axis order.
  const double stored[3] = {e.pos[0], e.pos[1], h};
  const svxPoint at = ElecStoredToWorld(stored, ElecAxesOf(e.bodyIds[0]));
  frame.xx[0][3] = at.x, frame.xx[1][3] = at.y, frame.xx[2][3] = at.z;
  return frame;
}

// (lo, hi) of the stock s along one axis of the electrode's box (b0, b1): from the side that
// lies on the datum plane, else centred on whole units.
void StockRange(double b0, double b1, double s, double* lo, double* hi) {
  if (std::fabs(b0) < 0.01) {
    *lo = b0, *hi = b0 + s;
  } else if (std::fabs(b1) < 0.01) {
    *hi = b1, *lo = b1 - s;
  } else {
    const double m = s - (b1 - b0);
    *lo = RoundToStep(b0, 1) - m / 2;
    *hi = RoundToStep(b1, 1) + m / 2;
  }
}

// The twelve edges of the stock drawn around the electrode in the active (new) part.
void DrawWireBox(const ElecInfo& e, int rotIdx, bool quartered) {
  int n = 0;
  HostIdArray shapes = nullptr;
  GetVisibleShapes(&n, &shapes, true);
  if (n == 0) {
    cvxMemFree(shapes);
    return;  // nothing to draw around
  }
  std::vector<svxBndBox> boxes(n);
  for (int i = 0; i < n; ++i) GetEntBndBox(shapes[i], &boxes[i]);
  int jig = -1;
  if (n > 1) {
    // The jig sits beyond the electrode's top: lowest once turned over, else highest.
    jig = 0;
    double best = rotIdx == 3 ? -100000.0 : 100000.0;
    for (int i = 0; i < n; ++i) {
      const bool further = rotIdx == 3 ? boxes[i].zMin > best : boxes[i].zMax < best;
      if (further) jig = i, best = rotIdx == 3 ? boxes[i].zMin : boxes[i].zMax;
    }
  }
  svxBndBox B;
  cvxBndBoxInit2(&B);
  for (int i = 0; i < n; ++i) {
    if (i == jig) continue;
    B.xMin = std::fmin(B.xMin, boxes[i].xMin), B.xMax = std::fmax(B.xMax, boxes[i].xMax);
    B.yMin = std::fmin(B.yMin, boxes[i].yMin), B.yMax = std::fmax(B.yMax, boxes[i].yMax);
    B.zMin = std::fmin(B.zMin, boxes[i].zMin), B.zMax = std::fmax(B.zMax, boxes[i].zMax);
  }
  cvxMemFree(shapes);
  double sx = e.stockSize[0], sy = e.stockSize[1];
  const double sz = e.stockSize[2];
  if (quartered) std::swap(sx, sy);
  double x0, x1, y0, y1, z0, z1;
  StockRange(B.xMin, B.xMax, sx, &x0, &x1);
  StockRange(B.yMin, B.yMax, sy, &y0, &y1);
  if (rotIdx == 3) {
    z1 = B.zMax, z0 = z1 - sz;
  } else {
    z0 = B.zMin, z1 = z0 + sz;
  }
  // The corners by their x, y, z ends (bit 0: x1, bit 1: y1, bit 2: z1), and the edges in the
  // order they are drawn: from two opposite top corners, then from the other two at the bottom.
  const svxPoint c[8] = {{x0, y0, z0}, {x1, y0, z0}, {x0, y1, z0}, {x1, y1, z0},
                         {x0, y0, z1}, {x1, y0, z1}, {x0, y1, z1}, {x1, y1, z1}};
  const int edges[12][2] = {{4, 6}, {4, 5}, {4, 0}, {7, 6}, {7, 5}, {7, 3},
                            {2, 6}, {2, 0}, {2, 3}, {1, 0}, {1, 5}, {1, 3}};
  for (const auto& edge : edges) {
    int id = 0;
    cvxPartLine2pt(&c[edge[0]], &c[edge[1]], &id);
  }
}

void Skipped(const std::string& what) {
  const std::string text = "\"" + what + "\" cannot be a file name: not exported";
  cvxMsgDisp(text.c_str());
}

// The export button: the settings, the record list and the target folder, then the export.
void ExportFromForm() {
  const int wireBox = RegKeptSetting("TemplateLineCheck", 0);
  std::vector<ElecInfo> list;
  GetElecInfoList(list, RegGetSetting("tableShowIdx", 1) != 1, false);
  const int folderType = RegKeptSetting("FolderType", 0);
  const int typeIdx = RegGetSetting("FileExtIdx", 1);
  // The form's list has four entries; a stored index beyond them takes the host's own format.
  const char* type = typeIdx >= 1 && typeIdx <= 4 ? kTypes[typeIdx - 1] : kTypes[0];
  std::string target = ActiveFileFolder();
  if (folderType == 1) {
    char text[256] = "";
    cvxItemGet(kForm, 2, 1, text);
    RegWriteSettingText("FolderName", text);
    // The subfolder must stay inside the active file's folder.
    if (!IsFileNamePart(text)) {
      Skipped(text);
      return;
    }
    target += "\\";
    target += text;
  }
  ExportElecParts(list, type, folderType, target.c_str(), wireBox);
  cvxFormKill(kForm);
}

}  // namespace

int KvExportElec(int) {
  cvxFormCreate(kForm, 0);
  cvxFormShow(kForm);
  cvxItemSelect(kForm, 1, RegKeptSetting("FileExtIdx", 1));
  const std::string folderName = RegGetSettingString("Elec", "FolderName", "ELEC");
  cvxItemSet(kForm, 2, 1, folderName.c_str());
  RegWriteSettingString("FolderName", folderName);
  cvxItemStateSet(kForm, 5, 1, RegKeptSetting("TemplateLineCheck", 0));
  cvxItemSelect(kForm, 6, RegKeptSetting("BoxDatumIdx", 1));
  cvxItemSelect(kForm, 7, RegKeptSetting("BoxRotIdx", 2));
  cvxItemStateSet(kForm, 8, 1, RegKeptSetting("BoxRotCheck", 0));
  const int folderType = RegKeptSetting("FolderType", 1);
  cvxItemSelect(kForm, 9, folderType);
  ShowFolderName(folderType);
  return 0;
}

int KvExportElecCb(char* form, int field, int value) {
  switch (field) {
    case 1: RegWriteSetting("Elec", "FileExtIdx", cvxItemSelected(kForm, 1)); break;
    case 3: ExportFromForm(); break;
    case 4: cvxCmdMacro("[vxSendEvt,\"KvExportElec\",-1,0,-3]", 0); break;
    case 5: RegWriteSetting("Elec", "TemplateLineCheck", cvxItemStateGet(kForm, 5, 1)); break;
    case 8: RegWriteSetting("Elec", "BoxRotCheck", cvxItemStateGet(kForm, 8, 1)); break;
    case 6: RegWriteSetting("Elec", "BoxDatumIdx", value); break;
    case 7: RegWriteSetting("Elec", "BoxRotIdx", value); break;
    case 9:
      RegWriteSetting("Elec", "FolderType", value);
      ShowFolderName(value);
      break;
    default: break;
  }
  return 0;
}

int ExportElecParts(const std::vector<ElecInfo>& list, const char* type, int folderType, const char* folder,
                    int wireBox) {
  const std::string noted = ActiveFileName();
  const std::string target = folder ? folder : "";
  MakeFolders(target);
  cvxProgress(10);
  const Turn turn{RegGetSetting("BoxDatumIdx", 1), RegGetSetting("BoxRotIdx", 1), RegGetSetting("BoxRotCheck", 1)};
  const std::string ext = type ? type : kTypes[0];
  const int n = static_cast<int>(list.size());
  bool saved = false;
  for (int i = 0; i < n; ++i) {
    const ElecInfo& e = list[i];
    int setting = 0;
    if (e.bodyIds.empty() || !GetElecItemInt(e.bodyIds[0], "elecSetting", setting) || setting != 1) continue;
    if (!IsFileNamePart(e.name)) {
      Skipped(e.name);
      continue;
    }
    bool quartered = false;
    const svxMatrix frame = ElecFileFrame(e, turn, &quartered);
    int datum = 0;
    cvxPartDatum(&frame, &datum);
    IdList ids = e.bodyIds;
    ids.insert(ids.end(), e.jigIds.begin(), e.jigIds.end());
    const bool extracted = RunCompExtract(ids, datum, e.name.c_str(), 2) == 0;
    if (extracted && !ActivateOpenPart(e.name + ".o7")) {
      CloseOpenFile(e.name + ".o7");
    } else if (extracted) {
      if (wireBox == 1) DrawWireBox(e, turn.rotIdx, quartered);
      std::string into = target;
      if (folderType != 1) {
        into += "\\" + e.name;
        MakeFolders(into);
      }
      const std::string file = into + "\\" + e.name + "." + ext;
      if (cvxFileSaveAs(file.c_str()) == 0) saved = true;
      // Saved as a part file, the part carries the new name: close exactly that part.
      CloseOpenFile(ActiveFileName());
    }
    const int progress = 10 + 90 * i / n;
    cvxProgress(progress);
    // The datum lives in the part the export started from.
    cvxFileActivate(noted.c_str());
    cvxPartErase(1, &datum);
    cvxProgress(progress);
  }
  cvxProgress(-1);
  if (saved) ShellExecuteA(nullptr, "explore", target.c_str(), nullptr, nullptr, SW_SHOW);
  return 0;
}
