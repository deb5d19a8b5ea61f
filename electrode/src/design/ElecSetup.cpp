// Electrode setup and export by layer (KvElecSetup, ElecSetupByLayer).
#include "design/ElecSetup.h"

#include <cstdio>
#include <string>
#include <vector>

#include "BoxRound.h"
#include "ElecGlobals.h"
#include "HostCmd.h"
#include "design/ElecDirFrame.h"
#include "design/ElecPartFiles.h"
#include "design/ElecRecognize.h"
#include "win32.h"

namespace {

// Extracts electrodes into parts of their own and saves those as files. KvElecSetup handles one
// picked electrode under the name in field 4, which KvElecSetupCb proposes from the layer;
// ElecSetupByLayer goes through the recognised electrodes and names each part after its layer.
// Both make a datum in the source file, run RunCompExtract with it, erase it again and save the
// part once it is active. The export folder is worked out beforehand, because it follows the
// active file.
const char kForm[] = "KvElecSetup";

// The file type of field 5: entry 1 saves without an extension, another entry with its text.
struct FileType {
  bool withExt;
  std::string ext;
};

// With nothing selected the caller decides: KvElecSetup passes null and saves without an
// extension, ElecSetupByLayer passes "o7".
FileType SelectedType(const char* whenNone) {
  const int entry = cvxItemSelected(kForm, 5);
  if (entry == 0) return {whenNone != nullptr, whenNone ? whenNone : ""};
  if (entry == 1) return {false, ""};
  char text[256] = "";
  cvxItemGet(kForm, 5, entry, text);
  return {true, text};
}

std::string FileIn(const std::string& folder, const std::string& part, const FileType& type) {
  return folder + "\\" + part + (type.withExt ? "." + type.ext : std::string());
}

// The message names the part if that is at fault, otherwise the extension. Both callers ask before
// making a datum, so a refusal leaves the model as it was.
bool Nameable(const std::string& part, const FileType& type) {
  if (IsFileNamePart(part) && (!type.withExt || IsFileNamePart(type.ext))) return true;
  const std::string text = "\"" + (IsFileNamePart(part) ? type.ext : part) + "\" cannot be a file name: not saved";
  cvxMsgDisp(text.c_str());
  return false;
}

svxBndBox BoxOf(const IdList& ids) {
  svxBndBox b;
  GetEntsBndBox(static_cast<int>(ids.size()), ids.data(), &b, nullptr);
  return b;
}

// The frame of a recognised electrode: turned by its direction about its reference position.
svxMatrix LayerFrame(const ElecInfo& e) {
  svxMatrix m;
  cvxMatInit(&m);
  switch (e.dir) {
    case 1: break;
    case 2: m = AxisRotation(180, {0, 1, 0}); break;
    case 3: m = AxisRotation(-90, {0, 1, 0}); break;
    case 4: m = AxisRotation(90, {0, 1, 0}); break;
    case 5: m = AxisRotation(90, {1, 0, 0}); break;
    default: m = AxisRotation(-90, {1, 0, 0}); break;
  }
  // The recognition keeps the position in its working axis order: (Z, Y, X) for sideways
  // electrodes along X, (X, Z, Y) along Y.
  svxPoint at{e.pos[0], e.pos[1], e.pos[2]};
  // A position kept as 5, 20, 100 becomes 100, 20, 5 for direction 3 and 5, 100, 20 for direction
  // 5.
  if (e.dir == 3 || e.dir == 4) at = {e.pos[2], e.pos[1], e.pos[0]};
  if (e.dir == 5 || e.dir == 6) at = {e.pos[0], e.pos[2], e.pos[1]};
  // Set last, since the rotations above replace the whole matrix.
  m.xx[0][3] = at.x, m.xx[1][3] = at.y, m.xx[2][3] = at.z;
  return m;
}

}  // namespace

int KvElecSetupCb(char* form, int field, int idData) {
  if (field == 7) return ElecSetupByLayer(0);
  if (field != 1) return 0;
  int count = 0;
  int* shapes = nullptr;
  std::string name;
  if (cvxDataGetEnts(idData, 1, &count, &shapes) == 0 && count > 0) {
    char layer[32] = "";
    cvxEntLayer(shapes[0], layer);
    // Layer "0012" gives the name "E12", and a layer of zeros alone gives just "E".
    size_t skip = 0;
    while (skip < 32 && layer[skip] == '0') ++skip;
    name = std::string("E") + (layer + skip);
  }
  cvxMemFree(shapes);
  cvxItemSet(kForm, 4, 1, name.c_str());
  return 0;
}

int KvElecSetup(int idData) {
  int count = 0;
  int* picked = nullptr;
  int reference = 0;
  if (cvxDataGetEnts(idData, 1, &count, &picked) != 0 || count < 1 || cvxDataGetEnt(idData, 3, &reference) != 0 ||
      reference == 0) {
    cvxMemFree(picked);
    return 0;
  }
  IdList shapes(picked, picked + count);
  cvxMemFree(picked);
  int jig = 0;
  if (cvxDataGetEnt(idData, 2, &jig) != 0) jig = 0;
  char text[256] = "";
  cvxItemGet(kForm, 4, 1, text);
  const std::string part = text;
  const FileType type = SelectedType(nullptr);
  if (!Nameable(part, type)) return 0;

  cvxUndoBundleStart();
  int display = 1;
  cvxDispState(0, &display);
  const svxBndBox A = BoxOf(shapes);
  // The datum sits at the jig's centre in X and Y, or at the electrode's when there is no jig, and
  // at mid-height of the reference.
  const svxBndBox B = jig ? BoxOf({jig}) : A;
  const svxBndBox C = BoxOf({reference});
  svxMatrix frame;
  cvxMatInit(&frame);
  // A half turn about Z, or a quarter turn for an electrode longer in Y: the datum keeps
  // (0, 0, 1) as its third axis, so its second is the third crossed with the first.
  svxPoint first{-1, 0, 0};
  if (VgKvElecSetupCheck != 0 && A.yMax - A.yMin > A.xMax - A.xMin) first = {0, -1, 0};
  // From (-1, 0, 0) this gives (0, -1, 0), and from (0, -1, 0) it gives (1, 0, 0).
  const svxPoint second{-first.y, first.x, 0};
  const svxPoint axes[3] = {first, second, {0, 0, 1}};
  for (int c = 0; c < 3; ++c) frame.xx[0][c] = axes[c].x, frame.xx[1][c] = axes[c].y, frame.xx[2][c] = axes[c].z;
  frame.xx[0][3] = (B.xMin + B.xMax) * 0.5;
  frame.xx[1][3] = (B.yMin + B.yMax) * 0.5;
  frame.xx[2][3] = (C.zMin + C.zMax) * 0.5;
  frame.identity = 0;
  int datum = 0;
  cvxPartDatum(&frame, &datum);
  IdList ids = shapes;
  if (jig) ids.push_back(jig);
  const int rc = RunCompExtract(ids, datum, part.c_str(), 1);
  cvxPartErase(1, &datum);
  // Read while the source file is still active; ActivateOpenPart below switches to the extracted
  // part.
  const std::string folder = ActiveFileFolder() + "\\ELEC_Export";
  cvxDispState(1, display);
  cvxUndoBundleEnd();
  // Tested only now, so that a failed extraction also gets its datum erased, the display state
  // handed back and the undo bundle closed.
  if (rc != 0) return 0;
  if (!ActivateOpenPart(part)) return 0;
  MakeFolders(folder);
  cvxFileSaveAs(FileIn(folder, part, type).c_str());
  return 0;
}

int ElecSetupByLayer(int) {
  std::vector<ElecInfo> elecs;
  if (RecognizeElecs(nullptr, elecs, 5.0, 5.0, 0.0, 0.0) != 0) return 0;
  const std::string noted = ActiveFileName();
  // The active file's name without its extension (".o7").
  const std::string stem = noted.size() > 3 ? noted.substr(0, noted.size() - 3) : std::string();
  const std::string folder = ActiveFileFolder() + "\\" + stem + "_Export";
  MakeFolders(folder);
  const FileType type = SelectedType("o7");
  bool saved = false;
  int n = 0;
  for (const ElecInfo& e : elecs) {
    ++n;
    const svxMatrix frame = LayerFrame(e);
    IdList ids = e.bodyIds;
    ids.insert(ids.end(), e.jigIds.begin(), e.jigIds.end());
    char line[64];
    snprintf(line, sizeof line, "%d : %d개", n, static_cast<int>(ids.size()));
    cvxMsgDisp(line);
    const std::string part = e.layer;
    if (!Nameable(part, type)) continue;
    int datum = 0;
    cvxPartDatum(&frame, &datum);
    if (RunCompExtract(ids, datum, part.c_str(), 2) == 0) {
      if (ActivateOpenPart(part)) {
        if (cvxFileSaveAs(FileIn(folder, part, type).c_str()) == 0) saved = true;
        CloseOpenFile(ActiveFileName());
      } else {
        // The part did not become active here, so it is closed by its own name rather than as the
        // active file.
        CloseOpenFile(part + ".o7");
      }
    }
    // The source file has to be active again before its datum is erased and before the next
    // electrode's datum is made.
    cvxFileActivate(noted.c_str());
    cvxPartErase(1, &datum);
  }
  if (saved) ShellExecuteA(nullptr, "open", folder.c_str(), nullptr, nullptr, SW_SHOW);
  return 0;
}

int KvElecUtilInitAft(int) {
  cvxFormFieldVisSet("KvElecUtil", 1, -1);
  return 0;
}
