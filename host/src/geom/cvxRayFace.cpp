// Half-lines against trimmed faces, with one intersector kept per face.
#include <algorithm>
#include <memory>
#include <unordered_map>

#include <BRepBndLib.hxx>
#include <Bnd_Box.hxx>
#include <IntCurvesFace_Intersector.hxx>
#include <gp_Lin.hxx>

#include "geom/GeomKernel.h"
#include "ostrel/geom.h"

using namespace ostrel::geom;

namespace {

// Classification tolerance of a hit against the face's boundary, and how far behind the
// origin a hit may lie and still count as the origin itself.
constexpr double kTol = 1e-7;  // the kernel's confusion distance
// Kept intersectors; past this many the whole set is dropped and rebuilt as rays come.
constexpr size_t kMaxKept = 10000;

// An intersector is costly to make (it classifies against the face's loops, and samples
// free-form surfaces) but cheap to ask, and callers cast hundreds of rays at one face.
struct KeptIntersector {
  TopoDS_Face face;  // the face it was made for: same geometry, same place, same side
  Bnd_Box box;
  std::unique_ptr<IntCurvesFace_Intersector> inter;
};

std::unordered_map<int, KeptIntersector>& Kept() {
  static std::unordered_map<int, KeptIntersector> kept;
  return kept;
}

// The entity's record changes with its colour or attributes too; only a change of the face's
// geometry or place calls for a new intersector.
KeptIntersector& IntersectorOf(int id, const TopoDS_Face& f) {
  auto& kept = Kept();
  auto it = kept.find(id);
  if (it != kept.end() && it->second.face.IsEqual(f)) return it->second;
  if (it == kept.end() && kept.size() >= kMaxKept) kept.clear();
  KeptIntersector k;
  k.face = f;
  BRepBndLib::Add(f, k.box, false);
  k.box.Enlarge(10 * kTol);
  k.inter = std::make_unique<IntCurvesFace_Intersector>(f, kTol);
  KeptIntersector& slot = kept[id];
  slot = std::move(k);
  return slot;
}

// Beyond the farthest corner of the box seen from p: the half-line need not run further.
double ReachBeyond(const Bnd_Box& box, const gp_Pnt& p) {
  double x0, y0, z0, x1, y1, z1;
  box.Get(x0, y0, z0, x1, y1, z1);
  double far = 0.0;
  for (double x : {x0, x1})
    for (double y : {y0, y1})
      for (double z : {z0, z1}) far = std::max(far, p.Distance(gp_Pnt(x, y, z)));
  return far + 1.0;
}

}  // namespace

extern "C" {

OSTREL_API int cvxIsectRayFace(int idFace, int /*option*/, const svxRay* ray, svxPoint* hit, double* dist) {
  return Guard("cvxIsectRayFace", 1, [&] {
    const TopoDS_Face f = FaceOf(idFace);
    if (f.IsNull()) return Fail("cvxIsectRayFace", Reason::kNotAFace);
    if (!ray) return Fail("cvxIsectRayFace", Reason::kBadRecord);
    const gp_Vec d(ray->dir.x, ray->dir.y, ray->dir.z);
    if (d.Magnitude() < 1e-12) return Fail("cvxIsectRayFace", Reason::kDegenerate);
    const gp_Pnt o(ray->origin.x, ray->origin.y, ray->origin.z);
    const gp_Lin line(o, gp_Dir(d));
    KeptIntersector& k = IntersectorOf(idFace, f);
    if (k.box.IsVoid() || k.box.IsOut(line)) return 1;
    k.inter->Perform(line, -kTol, ReachBeyond(k.box, o));
    if (!k.inter->IsDone()) return 1;
    int best = 0;
    for (int i = 1; i <= k.inter->NbPnt(); ++i)
      if (best == 0 || k.inter->WParameter(i) < k.inter->WParameter(best)) best = i;
    if (best == 0) return 1;
    const gp_Pnt p = k.inter->Pnt(best);
    if (hit) *hit = {p.X(), p.Y(), p.Z()};
    if (dist) *dist = std::max(0.0, k.inter->WParameter(best));
    return 0;
  });
}

}  // extern "C"
