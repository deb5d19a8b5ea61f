/*
 * Cuts shapes with a datum plane, or divides copies of faces along a curve, and sorts the outcome
 * into pieces to keep and helpers to erase. The command silences the host, then hands one Run
 * record through the steps: reading the form fills in the tool and its targets, the cut uses them,
 * and the results are found as shapes newer than an operation count. Whatever is drawn or copied
 * on the way is noted in the erase list at once, so the command can clear it after a failure too.
 * The preview and the form callbacks share only the form variables with this path and must read
 * them in the same way.
 */
#include "SplitShape.h"

#include <cmath>
#include <cstring>

#include "BoxRound.h"
#include "FaceEdge.h"
#include "HostCmd.h"
#include "IdFrame.h"
#include "MessageTable.h"
#include "ShapeGlobals.h"
#include "VisHistory.h"

namespace {

const char kForm[] = "KvSplitShape";
constexpr int kMsgCurveHint = 1;
constexpr int kMsgPointsHint = 2;
constexpr int kMsgHistory = 3;
constexpr double kReach = 10000.0;  // half length of the tool lines and sheets
constexpr double kBeyond = 10.0;    // the face tool line's distance beyond the faces' box

// The lists of one run.
struct Run {
  // Filled for a tool face and for picked shapes; when it is empty, Split turns to the face copies
  // instead.
  IdList targets;  // shapes to cut
  // The division works on these, so the picked faces themselves are not handed to the host
  // command.
  IdList copies;   // copies of the faces to divide
  IdList erase;    // what is erased at the end (those gone by then are passed over)
  IdList kept;     // the pieces that stay
  int tool = 0;
  svxPoint dir{0, 0, 1};
};

// The id starts at 0, and callers take 0 as no line drawn.
int Line(svxPoint a, svxPoint b) {
  int id = 0;
  cvxPartLine2pt(&a, &b, &id);
  return id;
}

svxMatrix Identity() {
  svxMatrix m;
  cvxMatInit(&m);
  return m;
}

// The direction of types 1 and 3: straight up, or the view's line of sight.
svxPoint SightDirection() {
  // Any view index but 0 gives Z. For 0 the direction is the third column of the view's matrix.
  if (VgKvSplitViewIdx != 0) return {0, 0, 1};
  svxMatrix view;
  cvxMatInit(&view);
  double scale = 0;
  cvxViewGet(&view, &scale);
  return {view.xx[0][2], view.xx[1][2], view.xx[2][2]};
}

svxBndBox BoxOf(const IdList& ids) {
  svxBndBox b;
  cvxBndBoxInit2(&b);
  GetEntsBndBox(static_cast<int>(ids.size()), ids.data(), &b, nullptr);
  return b;
}

// The sheet swept from the tool curve along the direction, both ways; 0 when it fails.
int ExtrudeTool(int curve, svxPoint dir) {
  // With a reach of 10000 the sheet runs from -10000 to 10000 along the direction, 20000 in all,
  // so the curve lies in its middle.
  svxExtrudeRec rec{};
  rec.profile = curve;
  rec.start = -kReach;
  rec.end = kReach;
  rec.dirFlag = 1;
  rec.pad = 1;
  rec.dir = dir;
  std::strcpy(rec.name, "extrude");
  int id = 0;
  if (cvxPartExtrude(&rec, &id) != 0 || id == 0) {
    cvxMsgDisp("extrude fail");
    return 0;
  }
  return id;
}

// The tool, its direction and the targets or face copies; false when an input is unreadable.
bool ReadTool(int idData, Run& r) {
  // Fields by type: 0 takes the face of field 2, 1 the curve of field 7, 2 the point of field 9
  // and 3 the points of fields 11 and 12. True can still come with a tool of 0, when a line or
  // sheet could not be made; Split tests for that separately.
  const int type = VgKvSplitType;
  // The picked face is the tool and the shape that owns it the only target, so the choice between
  // shapes and faces does not apply.
  if (type == 0) {
    int face = 0, shape = 0;
    if (cvxDataGetEnt(idData, 2, &face) != 0 || cvxPartInqFaceShape(face, &shape) != 0) return false;
    r.tool = face;
    r.targets.push_back(shape);
    return true;
  }
  int curve = 0;
  svxPoint p{};
  if (type == 1) {
    if (cvxDataGetEnt(idData, 7, &curve) != 0) return false;
  } else if (type == 3) {
    svxPoint a{}, b{};
    if (cvxDataGetPnt(idData, 11, &a) != 0 || cvxDataGetPnt(idData, 12, &b) != 0) return false;
    curve = Line(a, b);
    if (curve == 0) return false;
    // Only the line drawn here is listed for erasing; the picked curve of type 1 belongs to the
    // user and must stay out of the list.
    r.erase.push_back(curve);
  } else if (type == 2) {
    if (cvxDataGetPnt(idData, 9, &p) != 0) return false;
  } else {
    return false;
  }
  // Type 2 gets its direction further down, together with its line.
  if (type != 2) r.dir = SightDirection();

  int n = 0;
  int* ids = nullptr;
  if (VgKvSplitEntTypeIdx == 0) {
    const int rc = cvxDataGetEnts(idData, 4, &n, &ids);
    r.targets = TakeIds(rc == 0 ? n : 0, ids);
    if (rc != 0) return false;
    if (type == 2) {
      // Line and sweep together span the plane through the point. For p = (5, 0, 0) and index 0,
      // the line runs from (5, -10000, 0) to (5, 10000, 0) and is swept along Z, giving the sheet
      // x = 5. Index 1 gives y = p.y, any other z = p.z.
      if (VgKvSplitDirIdx == 0) {
        curve = Line({p.x, -kReach, p.z}, {p.x, kReach, p.z});
        r.dir = {0, 0, 1};
      } else {
        curve = Line({-kReach, p.y, p.z}, {kReach, p.y, p.z});
        r.dir = VgKvSplitDirIdx == 1 ? svxPoint{0, 0, 1} : svxPoint{0, 1, 0};
      }
      if (curve) r.erase.push_back(curve);
    }
    r.tool = curve ? ExtrudeTool(curve, r.dir) : 0;
    if (r.tool) r.erase.push_back(r.tool);
    return true;
  }
  const int rc = cvxDataGetEnts(idData, 5, &n, &ids);
  const IdList faces = TakeIds(rc == 0 ? n : 0, ids);
  if (rc != 0) return false;
  const svxMatrix same = Identity();
  for (int f : faces) {
    int copy = 0;
    if (cvxPartCopyTransform(f, &same, &copy) != 0 || copy == 0) continue;
    r.copies.push_back(copy);
    // What the division leaves of a copy is no result: undivided, or with no tool at all.
    r.erase.push_back(copy);
  }
  // Faces are divided by the curve itself along the direction, without a sheet, so the line has to
  // span the faces and start outside them. With index 0, p.x = 5 and a box of y 0 to 50 and z 0 to
  // 20, it runs from (5, -10, -10) to (5, 60, -10) and acts along Z.
  if (type == 2) {
    const svxBndBox b = BoxOf(faces);
    if (VgKvSplitDirIdx == 0) {
      curve = Line({p.x, b.yMin - kBeyond, b.zMin - kBeyond}, {p.x, b.yMax + kBeyond, b.zMin - kBeyond});
      r.dir = {0, 0, 1};
    } else if (VgKvSplitDirIdx == 1) {
      curve = Line({b.xMin - kBeyond, p.y, b.zMin - kBeyond}, {b.xMax + kBeyond, p.y, b.zMin - kBeyond});
      r.dir = {0, 0, 1};
    } else {
      curve = Line({b.xMin - kBeyond, b.yMin - kBeyond, p.z}, {b.xMax + kBeyond, b.yMin - kBeyond, p.z});
      r.dir = {0, 1, 0};
    }
    if (curve) r.erase.push_back(curve);
  }
  r.tool = curve;
  return true;
}

void EraseExisting(const IdList& ids) {
  IdList live;
  for (int id : ids)
    if (cvxEntExists(id, -1)) live.push_back(id);
  if (!live.empty()) cvxPartErase(static_cast<int>(live.size()), live.data());
}

// Nothing is returned from the host command; Split finds the new shapes through its operation
// count.
void DivideFaces(Run& r) {
  HostCmdInput in("FtDivFcsToCvs");
  in.Entities(1, static_cast<int>(r.copies.size()), r.copies.data());
  in.Entity(2, r.tool);
  svxData d;
  cvxDataZero(&d);
  d.isDirection = 1;
  d.dir = r.dir;
  in.Record(9, d);
  in.Number(20, 2);
  in.Number(12, 0);
  in.Number(40, 1);
  in.Number(5, 1);
  in.Number(25, 1);
  in.Exec();
}

// The open edges of the targets; true when any target has one. The edges are those of the
// last target whose faces could be read.
bool OpenEdges(const IdList& targets, IdList* edges) {
  bool open = false;
  for (int t : targets) {
    int n = 0;
    int* faces = nullptr;
    if (cvxPartInqShapeFaces(t, &n, &faces) != 0) {
      cvxMemFree(faces);
      continue;
    }
    int count = 0;
    int* found = nullptr;
    // The boundary search reads the face list, so the list is freed only after it.
    const int rc = GetBoundaryEdges(n, faces, &count, &found);
    cvxMemFree(faces);
    *edges = TakeIds(rc == 0 ? count : 0, found);
    open = open || !edges->empty();
  }
  return open;
}

// Whether the tool, grown beyond the first target on every side, crosses the open edges.
bool CrossesOpenEdges(const Run& r, const IdList& edges) {
  // Needs at least one target, which Split has checked. Work is done on a copy, so the tool keeps
  // its size for the cut. If no copy can be made the answer is false and the cut goes ahead.
  const svxBndBox a = BoxOf({r.targets.front()});
  const svxMatrix same = Identity();
  int copy = 0;
  if (cvxPartCopyTransform(r.tool, &same, &copy) != 0 || copy == 0) return false;
  const svxBndBox b = BoxOf({copy});
  const double av[6] = {a.xMin, a.xMax, a.yMin, a.yMax, a.zMin, a.zMax};
  const double bv[6] = {b.xMin, b.xMax, b.yMin, b.yMax, b.zMin, b.zMax};
  // Starting from 1 keeps the enlargement at 1.5 or more; a largest difference of 40 gives 60.
  double h = 1;
  for (int k = 0; k < 6; ++k)
    if (bv[k] > av[k]) h = std::fmax(h, std::fabs(av[k] - bv[k]));
  const int since = cvxOpCount();
  HostCmdInput in("CdFaceEnlarge");
  in.Entity(1, copy);
  in.Number(2, 1);
  in.Number(9, h * 1.5, 2);
  in.Number(8, 0);
  in.Number(7, 0);
  in.Exec();
  int n = 0;
  int* ids = nullptr;
  cvxEntNewList(since, VX_CLASS_FACE, &n, &ids);
  IdList grown = TakeIds(n, ids);
  // The enlargement may change the copy in place and leave no newer faces; the copy's own faces
  // are then tested.
  if (grown.empty() && cvxEntClassNum(copy) == VX_CLASS_SHAPE) {
    cvxPartInqShapeFaces(copy, &n, &ids);
    grown = TakeIds(n, ids);
  }
  bool blocked = false;
  if (!grown.empty())
    blocked = AnyCurveCrossesFaces(static_cast<int>(edges.size()), edges.data(), static_cast<int>(grown.size()),
                                   grown.data()) != 0;
  // The copy is newer than Split's count as well, so it has to be gone before Split lists the new
  // shapes, or it could pass for a piece.
  grown.push_back(copy);
  EraseExisting(grown);
  return blocked;
}

void DivideShapes(Run& r) {
  IdList edges;
  if (OpenEdges(r.targets, &edges)) {
    cvxMsgDisp("bOpenShape!!");
    if (CrossesOpenEdges(r, edges)) return;
  }
  // The tool is a face for type 0 and a swept sheet otherwise. A sheet is represented by its first
  // face, whose frame places the datum that does the cutting.
  int plane = r.tool;
  if (cvxEntClassNum(r.tool) == VX_CLASS_SHAPE) {
    int n = 0;
    int* faces = nullptr;
    cvxPartInqShapeFaces(r.tool, &n, &faces);
    const IdList ids = TakeIds(n, faces);
    plane = ids.empty() ? 0 : ids.front();
  }
  // A tool without a plane of its own gives no datum: nothing is cut at a stray frame.
  svxMatrix frame = Identity();
  if (plane == 0 || cvxEntMatrix(plane, &frame) != 0) return;
  int datum = 0;
  cvxPartDatum(&frame, &datum);
  if (datum == 0) return;
  r.erase.push_back(datum);
  HostCmdInput in("FtSolidDiv");
  in.Entities(1, static_cast<int>(r.targets.size()), r.targets.data());
  in.Entity(2, datum);
  in.Number(4, 1);
  in.Number(8, 1);
  cvxCmdMacro("[vxSendEvtOpt,11,0,1,20]", 0);
  cvxCmdMacro("[vxSendEvtOpt,11,0,1,2]", 0);
  in.Exec();
}

// The piece of the largest volume, or of the largest area when none has volume.
size_t Largest(const IdList& pieces) {
  size_t best = 0;
  double most = 0;
  for (size_t k = 0; k < pieces.size(); ++k) {
    svxMassProp m{};
    if (cvxPartInqShapeMass(pieces[k], 0, &m) == 0 && m.volume > most) most = m.volume, best = k;
  }
  if (most >= 0.1) return best;
  best = 0;
  most = 0;
  for (size_t k = 0; k < pieces.size(); ++k) {
    svxMassProp m{};
    if (cvxPartInqShapeMass(pieces[k], 0, &m) == 0 && m.area > most) most = m.area, best = k;
  }
  return best;
}

int Split(int idData, Run& r) {
  if (!ReadTool(idData, r) || r.tool == 0) return 1;
  // Taken after ReadTool, so that the swept sheet and the face copies are older than the count and
  // are not listed as pieces.
  const int since = cvxOpCount();
  if (r.targets.empty()) {
    if (r.copies.empty()) return 1;
    DivideFaces(r);
  } else {
    DivideShapes(r);
  }
  int n = 0;
  int* ids = nullptr;
  cvxEntNewList(since, VX_CLASS_SHAPE, &n, &ids);
  IdList pieces = TakeIds(n, ids);
  // A cut that was refused or made nothing ends here with 1 and an empty kept list.
  if (pieces.empty()) return 1;
  if (VgKvSplitCheck != 0) {
    const size_t best = Largest(pieces);
    for (size_t k = 0; k < pieces.size(); ++k)
      if (k != best) r.erase.push_back(pieces[k]);
    r.kept = {pieces[best]};
  } else {
    r.kept = pieces;
  }
  return 0;
}

}  // namespace

// Every pair is tested, with no early end, and each point list is freed before the next. An empty
// list of curves or faces gives 0.
int AnyCurveCrossesFaces(int curveCount, const int* curves, int faceCount, const int* faces) {
  int crossed = 0;
  for (int f = 0; f < faceCount; ++f)
    for (int c = 0; c < curveCount; ++c) {
      int n = 0;
      svxPoint* points = nullptr;
      cvxIsectCrvFace(curves[c], faces[f], 1, 0, &n, &points);
      cvxMemFree(points);
      if (n > 0) crossed = 1;
    }
  return crossed;
}

// Split reports failure by its return value, so erasing, display, undo bundle and messages are all
// put right on either outcome.
int KvSplitShape(int idData) {
  cvxErrDisable();
  cvxMsgDisable();
  cvxPromptDisable();
  cvxUndoBundleStart(1);
  int display = 1;
  cvxDispState(0, &display);
  Run r;
  const int result = Split(idData, r);
  EraseExisting(r.erase);
  if (!r.kept.empty() && VgKvSplitType != 0 && VgKvSplitViewIdx == 0)
    for (int piece : r.kept) DefeatureShapes(piece);
  cvxDispState(1, display);
  cvxUndoBundleEnd(0);
  // Renamed only after success, since otherwise the last entry could be an earlier operation of
  // the user's.
  if (result == 0) RenameLastHistory(GetMsg(gMessageTable, kMsgHistory).c_str());
  EnableHostMessages();
  return result;
}

// Previews the plane of type 2 or the line of type 3; the other types echo nothing. An unreadable
// point ends the preview with 0.
int KvSplitShapeEO(int idData) {
  const int type = VgKvSplitType;
  if (type == 2) {
    svxPoint p{};
    if (cvxDataGetPnt(idData, 9, &p) != 0) return 0;
    // The axes span the same plane that ReadTool cuts at. For index 0, Z cross Y is (-1, 0, 0),
    // normal to X; index 1 gives (0, -1, 0) and any other (0, 0, 1).
    svxPoint x{1, 0, 0}, y{0, 1, 0};
    if (VgKvSplitDirIdx == 0)
      x = {0, 0, 1};
    else if (VgKvSplitDirIdx == 1)
      y = {0, 0, 1};
    svxPoint z{};
    cvxVecCross(&x, &y, &z);
    svxMatrix frame = Identity();
    const svxPoint axes[3] = {x, y, z};
    for (int k = 0; k < 3; ++k) {
      frame.xx[0][k] = axes[k].x;
      frame.xx[1][k] = axes[k].y;
      frame.xx[2][k] = axes[k].z;
    }
    frame.xx[0][3] = p.x, frame.xx[1][3] = p.y, frame.xx[2][3] = p.z;
    // The frame began as the identity, so its flag must be cleared once axes and origin are filled
    // in.
    frame.identity = 0;
    cvxEchoStart();
    cvxPartDatum2(&frame, 2, 0);
    cvxEchoEnd();
  } else if (type == 3) {
    svxPoint a{}, b{};
    if (cvxDataGetPnt(idData, 11, &a) != 0 || cvxDataGetPnt(idData, 12, &b) != 0) return 0;
    cvxEchoStart();
    Line(a, b);
    cvxEchoEnd();
  }
  return 0;
}

// Shows field 5 for faces or field 4 for shapes, the same choice by which ReadTool reads them.
// Type 0 reads neither and leaves them as they are.
int KvSplitShapeInitAft(int) {
  if (VgKvSplitType != 0) {
    const bool faces = VgKvSplitEntTypeIdx != 0;
    cvxFormFieldVisSet(kForm, 5, faces ? 1 : 0);
    cvxFormFieldVisSet(kForm, 4, faces ? 0 : 1);
  }
  if (VgKvSplitType == 1) cvxItemSet(kForm, 6, 1, GetMsg(gMessageTable, kMsgCurveHint).c_str());
  if (VgKvSplitType == 3) cvxItemSet(kForm, 6, 1, GetMsg(gMessageTable, kMsgPointsHint).c_str());
  return 0;
}

// The field is ignored: everything shown follows from the form variables, so setting it all again
// suits any change.
int KvSplitShapeCb(char*, int, int) { return KvSplitShapeInitAft(0); }
