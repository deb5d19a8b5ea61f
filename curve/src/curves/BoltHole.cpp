/*
 * Turns picked positions and start faces into holes cut from plates. KvBoltHole reads the form's
 * record, settles the bolt direction and has GroupHoles sort the hits on each start face by the
 * plates their lines cross. Each group then gets a counterbored hole, a drilled hole or both, and
 * both builders end in CutHoles, which makes the hole bodies, subtracts them and erases what is
 * left. A cut may replace a plate by a shape with a new id, so the groups share one plate list
 * that is refreshed after each head-side group.
 */
#include "BoltHole.h"

#include <algorithm>
#include <cfloat>
#include <cmath>
#include <cstdlib>

#include "CurveGlobals.h"
#include "CurveHelpers.h"
#include "CurveHostCmd.h"
#include "MessageTable.h"
#include "RayHits.h"
#include "VisHistory.h"

// Registration writes its own default over this value, so a new default belongs in the KvBoltHole
// row of the table.
int VgKvBoltType = 1;

namespace {

constexpr double kBehind = 100000.0;
constexpr double kSameBox = 0.01;
constexpr int kMsgHistory = 75;
const char kForm[] = "KvBoltHole";

// Moves the start of a ray back against its direction, so that faces before the point are met as
// well. With d a unit vector (0, 0, -1), a point at z 0 gives a start at z 100000.
svxPoint Behind(svxPoint p, svxPoint d) { return {p.x - kBehind * d.x, p.y - kBehind * d.y, p.z - kBehind * d.z}; }

bool RayHit(int face, svxPoint from, svxPoint d, int option, svxPoint* hit) {
  svxRay ray{from, d};
  return cvxIsectRayFace(face, option, &ray, hit, nullptr) == 0;
}

// The hits of the rays from behind each point on the face, in point order.
std::vector<svxPoint> HitsOnFace(int face, const std::vector<svxPoint>& points, svxPoint d, bool fromBehind) {
  // Points whose ray misses the face are dropped, so the result may be shorter than the input and
  // its indexes need not match.
  std::vector<svxPoint> hits;
  for (const svxPoint& p : points) {
    svxPoint hit{};
    if (RayHit(face, fromBehind ? Behind(p, d) : p, d, 0, &hit)) hits.push_back(hit);
  }
  return hits;
}

svxPoint* HostPoints(const std::vector<svxPoint>& points) {
  const int bytes = static_cast<int>(points.size() * sizeof(svxPoint));
  // The record takes its points in host memory; CutHoles frees them after the hole call. Both
  // builders return early on an empty list, so the size here is above zero.
  auto* out = static_cast<svxPoint*>(cvxMemAlloc(bytes));
  cvxMemZero(out, bytes);
  for (size_t i = 0; i < points.size(); ++i) out[i] = points[i];
  return out;
}

// The count must be a cvxOpCount value taken before the operation whose shapes are wanted.
IdList NewShapesSince(int count) {
  int n = 0;
  int* ids = nullptr;
  cvxEntNewList(count, VX_CLASS_SHAPE, &n, &ids);
  return TakeIds(n, ids);
}

// Makes the holes of the record at the points and cuts their bodies from the bases.
void CutHoles(svxHoleRec& rec, const std::vector<svxPoint>& points, const IdList& bases) {
  rec.count = static_cast<int>(points.size());
  rec.points = HostPoints(points);
  // Taken right before the hole call, so that the shapes listed after it are the hole bodies and
  // not earlier work.
  const int since = cvxOpCount();
  int made = 0;
  cvxPartHole(&rec, &made);
  const IdList tools = NewShapesSince(since);
  if (!tools.empty() && !bases.empty())
    BoolRemove(static_cast<int>(bases.size()), bases.data(), static_cast<int>(tools.size()), tools.data());
  // The cut leaves the hole bodies standing in the holes: they have served.
  IdList left;
  // A body the cut used up no longer exists and is passed over, and a base is never put on the
  // erase list.
  for (int t : tools)
    if (cvxEntExists(t, VX_CLASS_SHAPE) && std::find(bases.begin(), bases.end(), t) == bases.end()) left.push_back(t);
  if (!left.empty()) cvxPartErase(static_cast<int>(left.size()), left.data());
  cvxMemFree(rec.points);
}

// Text that does not start with a number gives 0, because atof reports no error.
double ItemNumber(int field, int row) {
  char text[256] = {};
  cvxItemGet(kForm, field, row, text);
  return std::atof(text);
}

// The box is measured before the first cut and never updated. A hole within a plate leaves its
// outer box as it was, so the box is the key that finds the plate again when its id changes.
struct Plate {
  int id;
  svxBndBox box;
};

// Positions on one start face whose lines cross the same plates in the same order. Plates are kept
// as indexes because their ids can change between groups; for bolt type 2 the order stays empty.
struct HoleGroup {
  int face;
  std::vector<svxPoint> points;
  std::vector<int> order;  // indexes into the plate list, nearest first
};

svxBndBox BoxOf(int id) {
  svxBndBox box;
  GetEntsBndBox(1, &id, &box);
  return box;
}

bool SameBox(const svxBndBox& a, const svxBndBox& b) {
  const double av[] = {a.xMin, a.xMax, a.yMin, a.yMax, a.zMin, a.zMax};
  const double bv[] = {b.xMin, b.xMax, b.yMin, b.yMax, b.zMin, b.zMax};
  // Written as a negated comparison so that a NaN coordinate counts as different. Limits of 10 and
  // 10.005 match, 10 and 10.02 do not.
  for (int i = 0; i < 6; ++i)
    if (!(std::fabs(av[i] - bv[i]) <= kSameBox)) return false;
  return true;
}

// In GroupHoles the ids come from this same list, so -1 does not occur there.
int IndexOf(const std::vector<Plate>& plates, int id) {
  for (size_t i = 0; i < plates.size(); ++i)
    if (plates[i].id == id) return static_cast<int>(i);
  return -1;
}

// The ids of plates that a cut replaced: the first new shape with a plate's old box.
void RefreshPlates(std::vector<Plate>& plates, const std::vector<int>& order, int since) {
  // The mark must precede all cuts of the group. A plate whose box matches no new shape keeps the
  // id it has.
  const IdList made = NewShapesSince(since);
  std::vector<svxBndBox> boxes;
  for (int id : made) boxes.push_back(BoxOf(id));
  for (int k : order)
    for (size_t i = 0; i < made.size(); ++i)
      if (SameBox(plates[k].box, boxes[i])) {
        plates[k].id = made[i];
        break;
      }
}

// The direction of field 6, else the reversed normal of the first start face; false when
// there is none.
bool BoltDirection(int idData, const IdList& faces, svxPoint* dir) {
  svxData data;
  cvxDataZero(&data);
  if (cvxDataGet(idData, 6, &data) == 0) {
    // A filled field 6 that holds no direction ends the search; the face normal is used only when
    // the field cannot be read.
    if (!data.isDirection) return false;
    *dir = data.dir;
    return true;
  }
  if (faces.empty()) return false;
  double u[2] = {}, v[2] = {};
  cvxFaceParam(faces[0], u, v);
  svxPoint p{}, n{};
  // The normal is taken at the middle of the parameter range: u from 0 to 10 and v from 0 to 4
  // give (5, 2).
  cvxFaceEval(faces[0], (u[0] + u[1]) / 2, (v[0] + v[1]) / 2, &p, &n);
  cvxVecReverse(&n);
  *dir = n;
  return true;
}

// Puts the points on each start face, then asks FindHoleFace which plates the line through each
// hit crosses. Hits with equal answers share a group, so one hole record serves them all: answers
// {A, B}, {A, B} and {A} give one group of two points and one of a single point. Type 2 needs no
// plates, so all hits on a face form one group.
std::vector<HoleGroup> GroupHoles(const IdList& faces, const std::vector<svxPoint>& points,
                                  const std::vector<Plate>& plates, svxPoint dir) {
  IdList plateIds;
  for (const Plate& p : plates) plateIds.push_back(p.id);
  std::vector<HoleGroup> groups;
  for (int face : faces) {
    const std::vector<svxPoint> hits = HitsOnFace(face, points, dir, true);
    if (hits.empty()) continue;
    if (VgKvBoltType == 2) {
      groups.push_back({face, hits, {}});
      continue;
    }
    std::vector<std::pair<IdList, HoleGroup>> byOrder;
    for (const svxPoint& hit : hits) {
      const IdList order = FindHoleFace(hit, dir, plateIds);
      // A position whose line meets no plate gets no hole.
      if (order.empty()) continue;
      auto it = byOrder.begin();
      while (it != byOrder.end() && it->first != order) ++it;
      if (it == byOrder.end()) {
        HoleGroup g{face, {}, {}};
        for (int id : order) g.order.push_back(IndexOf(plates, id));
        byOrder.push_back({order, g});
        it = byOrder.end() - 1;
      }
      it->second.points.push_back(hit);
    }
    for (auto& [order, g] : byOrder) groups.push_back(std::move(g));
  }
  return groups;
}

struct BoltSizes {
  double d, h8, h9, h10, t11, t12, t13;
};

// With drill set, the last plate crossed is held back from the head-side cut and drilled instead:
// of three plates, two get the counterbored hole and the third the drilled one. A single plate
// gets the head-side hole even then. The order is never empty here, since GroupHoles drops such
// hits.
void HeadSideGroup(std::vector<Plate>& plates, const HoleGroup& g, svxPoint dir, const BoltSizes& z, bool drill) {
  const int since = cvxOpCount();
  const size_t n = g.order.size();
  const size_t headCount = drill && n > 1 ? n - 1 : n;
  IdList head;
  for (size_t i = 0; i < headCount; ++i) head.push_back(plates[g.order[i]].id);
  // One point can stand for the group when faces are looked up, because all its points cross the
  // same plates.
  const svxPoint p0 = g.points.front();
  int entry = 0, exit = 0, scratch = 0;
  GetRayHitFaces(head[0], dir, p0, &entry, &exit);
  // Each further plate replaces exit while entry stays that of the first, so the hole runs from
  // the first plate's entry to the last head plate's exit.
  for (size_t i = 1; i < head.size(); ++i) GetRayHitFaces(head[i], dir, p0, &scratch, &exit);
  MakeBoltHeadHole(entry, exit, head, dir, g.points, z.h10, z.h8, z.h9);
  if (drill && n > 1) {
    int top = 0, bottom = 0;
    // This plate was not among the bodies just cut, so its id still holds before the refresh.
    GetRayHitFaces(plates[g.order[n - 1]].id, dir, p0, &top, &bottom);
    MakeDrillHole(top, dir, g.points, z.d, z.t13, z.t12, z.t11);
  }
  // Later groups may cross the same plates and would otherwise work on ids that the cut replaced.
  RefreshPlates(plates, g.order, since);
}

}  // namespace

// Each shape is ranked by its closest hit, measured from the point itself and not from the far
// start of the ray. For a point at z 0 looking down, plates from 0 to -20 and from -20 to -50 get
// 0 and 20 and come out in that order. Shapes without a hit are left out.
IdList FindHoleFace(svxPoint point, svxPoint dir, const IdList& shapes) {
  IdList hitShapes;
  std::vector<double> dists;
  const svxRay ray{Behind(point, dir), dir};
  for (int shape : shapes) {
    int n = 0;
    int* faces = nullptr;
    if (cvxPartInqShapeFaces(shape, &n, &faces) != 0) {
      cvxMemFree(faces);
      continue;
    }
    double best = DBL_MAX;
    for (int i = 0; i < n; ++i) {
      svxPoint hit{};
      if (cvxIsectRayFace(faces[i], 1, &ray, &hit, nullptr) != 0) continue;
      const double dist = cvxPntDist(&point, &hit);
      if (dist < best) best = dist;
    }
    cvxMemFree(faces);
    if (best == DBL_MAX) continue;
    hitShapes.push_back(shape);
    dists.push_back(best);
  }
  IdList order;
  // The sort returns indexes into dists, which runs parallel to hitShapes, so both must be filled
  // together.
  SortIndexByValue(dists, order);
  IdList out;
  for (int k : order) out.push_back(hitShapes[k]);
  return out;
}

void MakeBoltHeadHole(int entry, int exit, const IdList& plates, svxPoint dir, const std::vector<svxPoint>& points,
                      double h10, double h8, double h9) {
  int shape = 0;
  cvxPartInqFaceShape(entry, &shape);
  svxBndBox box{};
  cvxPartInqShapeBox(shape, 0, &box);
  const std::vector<svxPoint> holes = HitsOnFace(entry, points, dir, true);
  if (holes.empty()) return;
  svxHoleRec rec{};
  rec.kind = VX_HOLE_COUNTERBORE;
  rec.face = entry;
  rec.diameter = h10;
  // One and a half times the z extent of the entry face's shape: a box from z 0 to 40 gives 60.
  rec.depth = 1.5 * std::fabs(box.zMax - box.zMin);
  rec.outer = h8;
  rec.outerDepth = h9;
  rec.exitFlag = 1;
  rec.exit = exit;
  rec.dirFlag = 1;
  rec.dir = dir;
  rec.reserved0[0] = 1;
  rec.reserved1[0] = 1;
  rec.chamferRec[1] = 0.5;
  rec.chamferRec[2] = 45.0;
  CutHoles(rec, holes, plates);
}

void MakeDrillHole(int face, svxPoint dir, const std::vector<svxPoint>& points, double d, double t13, double t12,
                   double t11) {
  int shape = 0;
  cvxPartInqFaceShape(face, &shape);
  // The points already lie on the start face, so the ray runs forward from them instead of from
  // behind, where it could meet other parts first.
  const std::vector<svxPoint> holes = HitsOnFace(face, points, dir, false);
  if (holes.empty()) return;
  svxHoleRec rec{};
  rec.kind = VX_HOLE_DRILLED;
  rec.face = face;
  // With d 10 and t13 1.5 the hole is 8.5 wide and its outer diameter 10; a t12 of 20 gives an
  // outer depth of 22.
  rec.diameter = d - t13;
  rec.depth = t12;
  rec.outer = d;
  rec.outerDepth = t12 + 2.0;
  rec.chamfer = 45.0;
  rec.point = 118.0;
  rec.dirFlag = 1;
  rec.dir = dir;
  rec.reserved0[0] = 1;
  rec.reserved1[0] = 2;
  rec.reserved2[0] = d - t13;
  rec.reserved2[1] = t11;
  rec.reserved2[3] = t13;
  rec.chamferRec[1] = t13 * 0.5;
  rec.chamferRec[2] = 45.0;
  // Without a shape the base list is empty, and CutHoles then makes no cut and only erases the
  // hole bodies.
  CutHoles(rec, holes, shape ? IdList{shape} : IdList{});
}

extern "C" int KvBoltHole(int idData) {
  int pointCount = 0, faceCount = 0, plateCount = 0;
  svxPoint* pointArr = nullptr;
  int* faceArr = nullptr;
  int* plateArr = nullptr;
  // Drilling alone works from the start faces, so field 5 is neither read nor required for type 2.
  const bool withPlates = VgKvBoltType != 2;
  if (cvxDataGetPnts(idData, 2, &pointCount, &pointArr) != 0 || cvxDataGetEnts(idData, 4, &faceCount, &faceArr) != 0 ||
      (withPlates && cvxDataGetEnts(idData, 5, &plateCount, &plateArr) != 0)) {
    cvxMemFree(pointArr), cvxMemFree(faceArr), cvxMemFree(plateArr);
    return 1;
  }
  const std::vector<svxPoint> points(pointArr, pointArr + (pointArr ? pointCount : 0));
  cvxMemFree(pointArr);
  const IdList faces = TakeIds(faceCount, faceArr);
  std::vector<Plate> plates;
  // The boxes have to be taken now, before any cut, because RefreshPlates compares against them.
  for (int id : TakeIds(plateCount, plateArr)) plates.push_back({id, BoxOf(id)});
  svxPoint dir{};
  if (!BoltDirection(idData, faces, &dir)) return 1;
  const std::vector<HoleGroup> groups = GroupHoles(faces, points, plates, dir);
  if (groups.empty()) return 1;
  const int row = cvxItemSelected(kForm, 7);
  // The values must follow the member order of BoltSizes; all are doubles, so a swapped pair would
  // still build. The first is the text of the selected list row read as a number, the others come
  // from the form's items.
  const BoltSizes z{ItemNumber(7, row), ItemNumber(8, 1),  ItemNumber(9, 1), ItemNumber(10, 1),
                    ItemNumber(11, 1),  ItemNumber(12, 1), ItemNumber(13, 1)};
  for (const HoleGroup& g : groups) {
    if (VgKvBoltType == 0 || VgKvBoltType == 1)
      HeadSideGroup(plates, g, dir, z, VgKvBoltType == 0);
    else if (VgKvBoltType == 2)
      MakeDrillHole(g.face, dir, g.points, z.d, z.t13, z.t12, z.t11);
  }
  RenameLastHistory(GetMsg(gMessageTable, kMsgHistory).c_str());
  return 0;
}
