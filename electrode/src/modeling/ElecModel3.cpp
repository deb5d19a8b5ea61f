// The electrode body from a multi-face sheet: the blank less the core, its surplus faces
// removed. A face stays when it repeats a burning face, is the blank's top, or is a blank face
// that a ray along the sheet's inner edges, where they run into its open boundary, points at.
#include <algorithm>
#include <cmath>
#include <vector>

#include "BoxRound.h"
#include "ElecModelBlock.h"
#include "FaceCompare.h"
#include "FaceEdge.h"
#include "HostCmd.h"
#include "ModelSupport.h"
#include "ostrel/geom.h"

namespace {

constexpr double kEndTol = 0.01;       // an inner edge's end on a boundary edge's end
constexpr double kVerticalLimit = 10;  // degrees: a ray nearer than this to vertical stays one
constexpr double kRadToDeg = 180 / 3.14159265359;
constexpr double kXGap = 0.4;          // pairs whose X ranges lie further apart are not compared
constexpr double kBoxTol = 0.4;
constexpr double kFaceTol = 0.2;

struct InnerEnd {
  int edge;
  int end;  // 0 the start touches the open boundary, 1 the end
};

struct Target {
  int face;  // -1 once its normal check failed
  svxPoint hit;
};

bool Touches(const svxPoint& p, int edge) {
  svxPoint s, e;
  cvxEntEndPnt(edge, &s, &e);
  return cvxPntDist(&p, &s) <= kEndTol || cvxPntDist(&p, &e) <= kEndTol;
}

std::vector<InnerEnd> InnerEnds(const IdList& sheet, const IdList& boundary) {
  IdList inner;
  GetSharedIds(sheet, &inner);
  std::vector<InnerEnd> out;
  for (int i : inner) {
    svxPoint s, e;
    cvxEntEndPnt(i, &s, &e);
    for (int b : boundary) {
      int end = -1;
      if (Touches(s, b)) end = 0;
      if (Touches(e, b)) end = 1;
      if (end < 0) continue;
      if (std::none_of(out.begin(), out.end(), [&](const InnerEnd& x) { return x.edge == i && x.end == end; }))
        out.push_back({i, end});
    }
  }
  return out;
}

bool Cast(int face, const svxPoint& origin, const svxPoint& dir, svxPoint* hit) {
  svxRay ray{origin, dir};
  return cvxIsectRayFace(face, 1, &ray, hit, nullptr) == 0;
}

// For each face of the blank, the first ray that hits it; a hit on the bottom far from vertical
// is carried over to the face its horizontal projection hits.
std::vector<Target> RayTargets(const IdList& blankFaces, int bottom, const std::vector<InnerEnd>& ends) {
  std::vector<Target> out;
  for (int face : blankFaces)
    for (const InnerEnd& x : ends) {
      svxPoint s, e;
      cvxEntEndPnt(x.edge, &s, &e);
      const svxPoint dir = x.end == 1 ? svxPoint{e.x - s.x, e.y - s.y, e.z - s.z}
                                      : svxPoint{s.x - e.x, s.y - e.y, s.z - e.z};
      svxPoint hit;
      if (!Cast(face, s, dir, &hit)) continue;
      const svxPoint unit = UnitVector(dir);
      const double angle = std::fabs(std::acos(std::clamp(unit.z, -1.0, 1.0)) * kRadToDeg);
      if (face == bottom && angle > kVerticalLimit && 180 - angle > kVerticalLimit) {
        const svxPoint flat = UnitVector(svxPoint{dir.x, dir.y, 0});
        for (int other : blankFaces) {
          if (other == bottom) continue;
          svxPoint h;
          if (Cast(other, s, flat, &h)) {
            out.push_back({other, h});
            break;
          }
        }
      } else {
        out.push_back({face, hit});
      }
      break;
    }
  return out;
}

// Marks the records of body faces that repeat (same, or near) sheet faces; the match count.
template <class Match>
int MatchFaces(std::vector<FaceCmpInfo>& body, std::vector<FaceCmpInfo>& sheet, Match match) {
  int count = 0;
  for (FaceCmpInfo& b : body)
    for (FaceCmpInfo& s : sheet) {
      if (b.faceId == s.faceId || s.matched || b.box.xMin - s.box.xMax > kXGap) continue;
      if (IsBoxOverlap(b.box, s.box, kBoxTol) && match(b, s, kFaceTol)) {
        b.matched = s.matched = 1;
        ++count;
      }
    }
  return count;
}

// The body faces that are to go: unmatched and not the top, when every sheet face was matched.
IdList Surplus(const IdList& bodyFaces, const IdList& sheet, int top) {
  std::vector<FaceCmpInfo> body = BuildFaceRecords(bodyFaces), copy = BuildFaceRecords(sheet);
  int count = MatchFaces(body, copy, IsSameFace);
  if (count < static_cast<int>(copy.size())) count += MatchFaces(body, copy, IsFaceNear);
  IdList out;
  if (std::all_of(copy.begin(), copy.end(), [](const FaceCmpInfo& r) { return r.matched != 0; }))
    for (const FaceCmpInfo& r : body)
      if (!r.matched && r.faceId != top) out.push_back(r.faceId);
  ReleaseFaceRecords(body);
  ReleaseFaceRecords(copy);
  return out;
}

// A recorded blank face still holds its hit point after the boolean when a ray from the point
// along the face's normal meets the face there.
void CheckTargets(std::vector<Target>& targets) {
  for (Target& t : targets) {
    double u[2], v[2];
    svxPoint p, n, h;
    if (cvxFaceParam(t.face, u, v) != 0 ||
        cvxFaceEval(t.face, (u[0] + u[1]) * 0.5, (v[0] + v[1]) * 0.5, &p, &n) != 0 || !Cast(t.face, t.hit, n, &h))
      t.face = -1;
  }
}

int Build(int core, const IdList& sheet, double offset, bool autoDirection, int transparent, ElecBlank& blank) {
  if (!(offset > 0) || !std::isfinite(offset) || !IsOneSheet(static_cast<int>(sheet.size()), sheet.data()) ||
      !SizeElecBlank(0, nullptr, static_cast<int>(sheet.size()), sheet.data(), offset, autoDirection, &blank))
    return 0;
  MakeBlankDatum(&blank);
  IdList blankFaces;
  const int blankId = MakeElecBlank(blank, "block", transparent, &blankFaces);
  if (!blankId) return 0;
  IdList boundary;
  if (!GetBoundaryIds(sheet, &boundary)) return 0;
  const std::vector<InnerEnd> ends = InnerEnds(sheet, boundary);
  const int bottom = FindHorizontalFaces(blankId, 1);
  std::vector<Target> targets = RayTargets(blankFaces, bottom, ends);
  const int top = FindHorizontalFaces(blankId, 2);

  const int count = cvxOpCount();
  cvxPartBool(2, blankId, 1, &core, 1);
  const IdList made = NewSince(count, VX_CLASS_SHAPE);
  if (made.size() != 1) {
    EraseIds(made);
    return 0;
  }
  const int body = made[0];
  IdList remove = Surplus(FacesOfShape(body), sheet, top);
  CheckTargets(targets);
  std::erase_if(remove, [&](int f) {
    return IsInIntVector(blankFaces, f) &&
           std::any_of(targets.begin(), targets.end(), [&](const Target& t) { return t.face == f; });
  });
  if (remove.empty()) return 0;
  if (RunSimplify(static_cast<int>(remove.size()), remove.data()) == 0) return 1;
  EraseIds({body});
  return 0;
}

}  // namespace

extern "C" int ElecAutoModeling3(int core, int faceCount, const int* faceIds, double offset, bool autoDirection,
                                 int transparent) {
  const IdList sheet(faceIds, faceIds + (faceIds && faceCount > 0 ? faceCount : 0));
  ElecBlank blank;
  const int result = Build(core, sheet, offset, autoDirection, transparent, blank);
  // The sheet goes in every case; a face of a solid (the core picked by mistake) stays.
  IdList faces;
  for (int f : sheet)
    if (IsSheetFace(f)) faces.push_back(f);
  EraseIds(faces);
  if (blank.datum > 0) cvxPartErase(1, &blank.datum);
  return result;
}
