// Move utility (KvMoveUtil): face onto face, and moves by steps along the axes.
#include "design/MoveUtil.h"

#include "ElecGlobals.h"
#include "IdFrame.h"

namespace {

const char kForm[] = "KvMoveUtil";

void ShowMode(const char* form, bool withField9) {
  const int s = cvxItemSelected(form, 3);
  const int a = s == 1 ? 1 : -1, b = s == 2 ? 1 : -1;
  for (int f : {5, 6}) cvxFormFieldVisSet(form, f, a);
  for (int f : {1, 2, 7, 8, 12}) cvxFormFieldVisSet(form, f, b);
  if (withField9) cvxFormFieldVisSet(form, 9, -1);
}

void MoveBy(int count, const int* ids, svxPoint t) {
  svxMatrix m;
  cvxMatInit(&m);
  InitFrame(&m, t);
  cvxPartMoveTransformList(count, ids, &m);
}

// The step of button k of row f; false where the button moves nothing.
bool Step(int f, int k, double v, svxPoint& t) {
  if (f == 7) {
    t = k == 1 ? svxPoint{v, v, 0} : k == 2 ? svxPoint{0, v, 0} : svxPoint{0, 0, v};
    return true;
  }
  if (f == 8) {
    t = k == 1 ? svxPoint{0, 0, -v} : k == 2 ? svxPoint{0, -v, 0} : svxPoint{-v, -v, 0};
    return true;
  }
  if (k != 1 && k != 3) return false;
  t = k == 1 ? svxPoint{-v, 0, 0} : svxPoint{v, 0, 0};
  return true;
}

bool PointAndNormal(int face, svxPoint& p, svxPoint& n) {
  svxSurface srf{};
  if (cvxPartInqFaceSrf(face, &srf) != 0) return false;
  const bool ok = cvxSrfEval(&srf, (srf.uMin + srf.uMax) / 2, (srf.vMin + srf.vMax) / 2, &p, &n) == 0;
  cvxSurfaceFree(&srf);
  return ok;
}

double Dot(svxPoint a, svxPoint b) { return a.x * b.x + a.y * b.y + a.z * b.z; }

}  // namespace

int KvMoveUtilInitAft(int) {
  ShowMode(kForm, true);
  return 0;
}

int KvMoveUtilCb(char* form, int field, int value) {
  int ent = 0;
  switch (field) {
    case 3:
      ShowMode(form, false);
      break;
    case 1:
      ActiveFormDataId = value;
      break;
    case 5:
      if (cvxDataGetEnt(value, 1, &ent) == 0) ActiveFormDataId = value;
      break;
    case 6:
      // Data field 4, as the form has always tested it; the apply reads its own record.
      if (cvxDataGetEnt(value, 4, &ent) == 0) ActiveFormDataId = value;
      break;
    case 7:
    case 8:
    case 12: {
      int count = 0;
      int* ids = nullptr;
      if (cvxDataGetEnts(ActiveFormDataId, 1, &count, &ids) != 0) break;
      svxPoint t;
      if (Step(field, value, VgKvMoveUtilMoveVal, t)) MoveBy(count, ids, t);
      cvxMemFree(ids);
      break;
    }
    default:
      break;
  }
  return 0;
}

int KvMoveUtil(int idData) {
  int f1 = 0, f2 = 0;
  if (cvxDataGetEnt(idData, 5, &f1) != 0 || cvxDataGetEnt(idData, 6, &f2) != 0) return 0;
  svxPoint p1, n1, p2, n2;
  if (!PointAndNormal(f1, p1, n1) || !PointAndNormal(f2, p2, n2)) return 0;
  if (!IsSameDir(n1, n2, 0.1, false)) return 0;
  // The distance of F2's plane from F1's along N1 carries F1 into it, whichever sense N2 has.
  const double d = Dot(n1, {p2.x - p1.x, p2.y - p1.y, p2.z - p1.z});
  int shape = 0;
  if (cvxPartInqEntShape(f1, &shape) != 0 || shape <= 0) return 0;
  MoveBy(1, &shape, {d * n1.x, d * n1.y, d * n1.z});
  return 0;
}
