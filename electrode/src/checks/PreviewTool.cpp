// Tool and holder preview. The tool's centre is moved off the picked edge or face by half the
// diameter, horizontally: into a vertical inside corner along its bisector as far as the tool
// touches both walls, away from other edges along the side of the face below them, and off a
// face along its normal. The holder stands on the tool's top as a cone.
#include "checks/PreviewTool.h"

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "CurveTest.h"
#include "ElecGlobals.h"
#include "FaceEdge.h"
#include "StringSort.h"
#include "platform/paths.h"
#include "sheets/WorkbookFill.h"
#include "win32.h"

namespace {

const char kForm[] = "KvPreviewTool";
const char kHolderForm[] = "KvHolderInfo";
constexpr int kPick = 1, kDiameter = 2, kLength = 3, kTools = 4, kSizePick = 5, kHolderCheck = 6;
constexpr int kHolderTop = 7, kHolderBase = 8, kHolderHeight = 9, kEditFile = 10, kHolderType = 11;
constexpr int kRecordFields = 7;
constexpr double kPi = 3.14159265359;
constexpr double kFar = 100000.0;
const svxPoint kUp{0, 0, 1};

std::string InstallFolder() {
  char install[256] = "";
  cvxPathInstall(install);
  return install;
}

std::string ToolFilePath() { return ProductTemplate("ELECTOOL.dat"); }

// Every record line of the tool file as its tab-separated fields; a missing file gives none.
template <typename Visit>
void ForEachRecordLine(Visit visit) {
  FILE* f = PlatformFopen(ToolFilePath().c_str(), "r");
  if (!f) return;
  char line[256];
  while (std::fgets(line, sizeof line, f)) {
    if (line[0] == '!' || line[0] == '[') continue;
    if (!visit(SplitString(line, "\t"))) break;
  }
  std::fclose(f);
}

svxPoint Add(svxPoint a, svxPoint b) { return {a.x + b.x, a.y + b.y, a.z + b.z}; }
svxPoint Scale(svxPoint a, double s) { return {a.x * s, a.y * s, a.z * s}; }

double ItemNumber(const char* form, int field) {
  char text[256] = "";
  cvxItemGet(form, field, 1, text);
  return std::atof(text);
}

void SetNumber(const char* form, int field, double v, const char* format) {
  char text[64];
  std::snprintf(text, sizeof text, format, v);
  cvxItemSet(form, field, 1, text);
}

// The holder value of field 7 for the holder type, from the numbers of a tool record.
void SetHolderTop(const char* form, const std::vector<double>& n) {
  SetNumber(form, kHolderTop, VgKvToolHolderIdx == 0 ? n[3] : n[5], "%g");
}

// Fields 2, 3, 7, 8 and 9 from the numbers of a tool record.
void FillToolFields(const char* form, const std::vector<double>& n) {
  if (n.size() < 6) return;
  SetNumber(form, kDiameter, n[0], "%g");
  SetNumber(form, kLength, n[1], "%g");
  SetHolderTop(form, n);
  SetNumber(form, kHolderBase, n[2], "%g");
  SetNumber(form, kHolderHeight, n[4], "%g");
}

std::string SelectedTool() {
  const int pos = cvxItemSelected(kForm, kTools);
  char name[256] = "";
  if (pos > 0) cvxItemGet(kForm, kTools, pos, name);
  return name;
}

// The point of the face nearest to p and the face's outward normal there.
bool FaceNormalAt(int face, svxPoint p, svxPoint* on, svxPoint* normal) {
  double u = 0, v = 0;
  if (cvxFacePntProj(face, &p, &u, &v) != 0 || cvxFaceEval(face, u, v, on, normal) != 0) return false;
  cvxVecNormalize(normal);
  return true;
}

bool RayHits(int face, svxPoint from, svxPoint dir) {
  svxRay ray{from, dir};
  svxPoint hit;
  return cvxIsectRayFace(face, 1, &ray, &hit, nullptr) == 0;
}

double Degrees(double radians) { return radians * 180.0 / kPi; }

// Moves p horizontally by k along dir (dir without its z, normalised when not too short).
void MoveFlat(svxPoint* p, svxPoint dir, double k) {
  dir.z = 0;
  if (std::sqrt(dir.x * dir.x + dir.y * dir.y) > 1e-7) cvxVecNormalize(&dir);
  p->x += k * dir.x;
  p->y += k * dir.y;
}

// Both faces of a vertical edge within 15 degrees of vertical: the tool goes into the corner
// (touching both walls) or stays off an outside corner. False when the edge is no such corner.
bool CornerMove(const int faces[2], svxPoint* p, double d) {
  svxPoint q[2], n[2], c[2];
  for (int i = 0; i < 2; ++i) {
    if (!FaceNormalAt(faces[i], *p, &q[i], &n[i])) return false;
    cvxVecCross(&n[i], &kUp, &c[i]);
    if (90.0 - Degrees(cvxVecAngle(&n[i], &kUp)) >= 15.0) return false;
  }
  for (int i = 0; i < 2; ++i)
    if (!RayHits(faces[i], Add(q[i], Scale(c[i], 0.5)), n[i])) c[i] = Scale(c[i], -1.0);
  const double t = cvxVecAngle(&c[0], &c[1]);
  svxPoint b = Add(c[0], c[1]);
  cvxVecNormalize(&b);
  const svxPoint a0 = Add(q[0], Scale(c[0], 0.5)), a1 = Add(q[1], Scale(c[1], 0.5));
  const svxPoint b0 = Add(a0, Scale(n[0], 0.5)), b1 = Add(a1, Scale(n[1], 0.5));
  const double dA = cvxPntDist(&a0, &a1), dB = cvxPntDist(&b0, &b1);
  const double tanHalf = std::tan(t / 2);
  const double k = dB <= dA ? (d / 2) * std::sqrt(1 + 1 / (tanHalf * tanHalf)) : -d / 2;
  MoveFlat(p, b, k);
  return true;
}

// Same sense within 0.1 on every component and 0.1 degree.
bool Agree(svxPoint a, svxPoint b) {
  return std::abs(a.x - b.x) <= 0.1 && std::abs(a.y - b.y) <= 0.1 && std::abs(a.z - b.z) <= 0.1 &&
         Degrees(cvxVecAngle(&a, &b)) < 0.1;
}

// The face beside the edge that the tool stands on.
int ReferenceFace(const int* faces, int count, svxPoint p) {
  int chosen = faces[0];
  svxPoint on, chosenN{0, 0, 0};
  FaceNormalAt(chosen, p, &on, &chosenN);
  svxPoint takenOutside = chosenN;
  bool agreeing = false;
  for (int i = 1; i < count; ++i) {
    svxPoint n{0, 0, 0};
    if (!FaceNormalAt(faces[i], p, &on, &n)) continue;
    if (!agreeing && Agree(n, takenOutside)) agreeing = true;
    bool replace;
    if (agreeing) {
      double rChosen = 0, rFace = 0;
      const bool chosenCyl = IsCylFace(chosen, rChosen);
      const bool faceCyl = IsCylFace(faces[i], rFace);
      replace = chosenCyl && (!faceCyl || rFace > rChosen);
    } else {
      replace = std::abs(n.z) > std::abs(chosenN.z);
    }
    if (!replace) continue;
    chosen = faces[i];
    chosenN = n;
    if (!agreeing) takenOutside = n;
  }
  return chosen;
}

bool Differs(svxPoint a, svxPoint b) {
  return std::abs(a.x - b.x) > 0.05 || std::abs(a.y - b.y) > 0.05 || std::abs(a.z - b.z) > 0.05;
}

void EdgeMove(int edge, double t, const int* faces, int count, svxPoint* p, double d) {
  svxCurve crv{};
  if (cvxPartInqCurve(edge, 0, &crv) != 0) return;
  const double t0 = crv.t0, t1 = crv.t1;
  cvxCurveFree(&crv);
  svxPoint at, dir{0, 0, 0};
  cvxCrvEval(edge, t, &at, &dir);
  if (std::abs(dir.x) < 0.001 && std::abs(dir.y) < 0.001 && std::abs(dir.z) < 0.001) {
    cvxCrvEval(edge, (t0 + t1) / 2, &at, &dir);
    if (Differs(at, *p)) cvxCrvEval(edge, t0, &at, &dir);
    if (Differs(at, *p)) cvxCrvEval(edge, t1, &at, &dir);
  }
  if (count < 1) return;
  const int face = ReferenceFace(faces, count, *p);
  // The host gives the edge's tangent; the side test needs the direction across the edge,
  // or the tool slides along it. An upright edge has no across in plan and keeps the tangent.
  const double plan = std::hypot(dir.x, dir.y);
  if (plan > 0.001 * std::sqrt(plan * plan + dir.z * dir.z)) dir = svxPoint{-dir.y / plan, dir.x / plan, 0};
  const svxPoint down{0, 0, -1};
  svxPoint ahead = Add(*p, Scale(dir, 0.5)), behind = Add(*p, Scale(dir, -0.5));
  ahead.z = behind.z = kFar;
  if (!RayHits(face, ahead, down)) {
    if (RayHits(face, behind, down)) {
      dir = Scale(dir, -1.0);
    } else {
      svxPoint on;
      FaceNormalAt(face, *p, &on, &dir);
    }
  }
  MoveFlat(p, dir, d / 2);
}

// The tool's centre for the pick (the pick point where the host cannot tell more).
svxPoint ToolCentre(const svxData& pick, double d) {
  svxPoint p = pick.pnt;
  const int e = pick.idEntity;
  const int cls = cvxEntClassNum(e);
  if (cls == VX_CLASS_EDGE) {
    svxPoint s, t;
    int count = 0;
    int* faces = nullptr;
    if (cvxEntEndPnt(e, &s, &t) != 0 || cvxPartInqEdgeFaces(e, &count, &faces) != 0) {
      cvxMemFree(faces);
      return p;
    }
    const svxPoint v{t.x - s.x, t.y - s.y, t.z - s.z};
    const bool upright = std::abs(v.z) > std::abs(v.x) && std::abs(v.z) > std::abs(v.y);
    if (!(upright && count == 2 && CornerMove(faces, &p, d))) EdgeMove(e, pick.crvParam, faces, count, &p, d);
    cvxMemFree(faces);
  } else if (cls == VX_CLASS_FACE) {
    svxSurface srf{};
    if (cvxPartInqFaceSrf(e, &srf) == 0) {
      svxPoint on, n;
      if (FaceNormalAt(e, p, &on, &n)) MoveFlat(&p, n, d / 2);
      cvxSurfaceFree(&srf);
    }
  }
  return p;
}

void RunHolderCone(svxPoint top, double baseRadius, double topRadius, double height) {
  int h = 0;
  if (cvxDataInit("FtAllCone", &h) != 0) return;
  svxData d;
  cvxDataZero(&d);
  d.isPoint = 1;
  d.pnt = top;
  cvxDataSet(h, 1, &d);
  const double numbers[3][2] = {{2, baseRadius}, {4, topRadius}, {3, height}};
  for (const auto& n : numbers) {
    cvxDataZero(&d);
    d.isNumber = 1;
    d.num = n[1];
    cvxDataSet(h, static_cast<int>(n[0]), &d);
  }
  cvxCmdExec(h);
}

// Writes the holder value of field 7 that fits the holder type.
void FillHolderTop() {
  std::vector<double> n;
  if (FindElecTool(SelectedTool(), &n) && n.size() >= 6) SetHolderTop(kForm, n);
}

void OpenToolFileEditor() {
  char lang[64] = "";
  cvxLangGet(lang);
  const std::string line = "\"" + InstallFolder() + "Vemra\\Tabrek.exe\" -db=\"" + ToolFilePath() +
                           "\" -title=\"DB\" -sort=disable -width=600 -height=800 -lang=" +
                           (std::strcmp(lang, "Korean") == 0 ? "K" : "E") + "\"";
  WinExec(line.c_str(), SW_SHOWNORMAL);
}

// False when field 5 holds no pick (nothing is redrawn then).
bool TakeSizePick(int idData) {
  svxData d;
  cvxDataZero(&d);
  if (cvxDataGet(idData, kSizePick, &d) != 0 || !d.isEntity) return false;
  const double r = GetCurvatureRadius(d.pnt, d.idEntity);
  SetNumber(kForm, kDiameter, 2 * r, "%.10g");
  SetNumber(kForm, kLength, 8 * r, "%.10g");
  SetNumber(kHolderForm, kHolderTop, 2 * r + 5.0, "%.10g");
  SetNumber(kHolderForm, kHolderBase, 2 * r + 10.0, "%.10g");
  cvxFieldFocusSet(kForm, kPick);
  return true;
}

}  // namespace

int ReadElecToolFile(std::vector<std::string>& names) {
  ForEachRecordLine([&](const std::vector<std::string>& fields) {
    if (fields.size() == kRecordFields) names.push_back(fields[0]);
    return true;
  });
  return 0;
}

bool FindElecTool(const std::string& name, std::vector<double>* numbers) {
  bool found = false;
  ForEachRecordLine([&](const std::vector<std::string>& fields) {
    if (fields.size() < kRecordFields || fields[0] != name) return true;
    if (numbers)
      for (size_t i = 1; i < fields.size(); ++i) numbers->push_back(std::atof(fields[i].c_str()));
    found = true;
    return false;
  });
  return found;
}

void DrawToolPreview(int idData, bool holder) {
  int count = 0;
  svxData* list = nullptr;
  if (cvxDataGetList(idData, kPick, &count, &list) != 0 || count < 1 || !list) {
    cvxMemFree(list);
    return;
  }
  const svxData pick = list[0];
  cvxMemFree(list);
  const double d = ItemNumber(kForm, kDiameter), length = ItemNumber(kForm, kLength);
  svxPoint p = ToolCentre(pick, d);
  int id = 0;
  cvxPartPnt(&p, &id);
  svxCylRec cyl{};
  cyl.centre = p;
  cyl.radius = d / 2;
  cyl.height = length;
  std::snprintf(cyl.name, sizeof cyl.name, "cylinder");
  cvxPartCyl(&cyl, &id);
  if (!holder) return;
  const double a = ItemNumber(kForm, kHolderBase), b = ItemNumber(kForm, kHolderHeight);
  const double c = ItemNumber(kForm, kHolderTop);
  const double d2 = VgKvToolHolderIdx == 0 ? c : a + 2 * b * std::tan(c * kPi / 180);
  p.z += length;
  RunHolderCone(p, a / 2, d2 / 2, b);
}

int KvPreviewToolInit(int) {
  std::vector<std::string> names;
  ReadElecToolFile(names);
  int pos = cvxItemSelected(kForm, kTools);
  if (pos < 1) pos = 1;
  while (cvxItemSelected(kForm, kTools) > 0) cvxItemDel(kForm, kTools, 1);
  for (const std::string& n : names) cvxItemAdd(kForm, kTools, n.c_str());
  if (names.empty()) return 0;
  cvxItemSelect(kForm, kTools, pos > static_cast<int>(names.size()) ? 1 : pos);
  std::vector<double> numbers;
  if (FindElecTool(SelectedTool(), &numbers)) FillToolFields(kForm, numbers);
  return 0;
}

int KvPreviewToolInitAft(int) {
  cvxFormFieldVisSet(kForm, kSizePick, -1);
  VxApiEventString("@@1");
  cvxCmdSend("PntSnpOff");
  return 0;
}

int KvPreviewToolEO(int idData) {
  ActiveFormDataId = idData;
  cvxUndoBundleStart();
  int kept = 1;
  cvxDispState(0, &kept);
  cvxEchoStart();
  DrawToolPreview(idData, VgKvToolChuckCheck != 0);
  cvxEchoEnd();
  cvxDispState(1, kept);
  cvxUndoBundleEnd();
  return 0;
}

int KvPreviewToolCb(char* form, int field, int idData) {
  switch (field) {
    case kTools: {
      std::vector<double> numbers;
      if (FindElecTool(SelectedTool(), &numbers)) FillToolFields(form, numbers);
      break;
    }
    case kSizePick:
      if (!TakeSizePick(idData)) return 0;
      break;
    case kHolderCheck:
      for (int f : {kHolderTop, kHolderBase, kHolderHeight, kHolderType})
        cvxFormFieldVisSet(kForm, f, VgKvToolChuckCheck == 1 ? 1 : -1);
      break;
    case kEditFile: OpenToolFileEditor(); break;
    case kHolderType: FillHolderTop(); break;
    default: break;
  }
  KvPreviewToolEO(ActiveFormDataId);
  cvxEchoDraw();
  return 0;
}
