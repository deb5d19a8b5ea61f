// The entity at a location: the face of a shown shape that passes through a point.
#include <BRepBndLib.hxx>
#include <BRepExtrema_DistShapeShape.hxx>
#include <BRepBuilderAPI_MakeVertex.hxx>
#include <Bnd_Box.hxx>
#include <TopoDS.hxx>

#include "geom/GeomKernel.h"
#include "model/Kernel.h"
#include "ostrel/geom.h"

using namespace ostrel::geom;

namespace {
// How far from a face a point may lie and still be on it (mm), the working tolerance.
constexpr double kAtFace = 0.01;
}  // namespace

extern "C" OSTREL_API int cvxEntFind(const svxPoint* p, int kind, int* id) {
  if (id) *id = 0;
  return Guard("cvxEntFind", 1, [&] {
    if (!p || !id) return Fail("cvxEntFind", Reason::kBadRecord);
    if (kind != 5) return Fail("cvxEntFind", Reason::kBadRecord);
    const gp_Pnt q(p->x, p->y, p->z);
    const TopoDS_Vertex v = BRepBuilderAPI_MakeVertex(q);
    ostrel::model::Store& s = ostrel::model::TheStore();
    for (ostrel::model::Id shape : s.OfClass(ostrel::model::kShape)) {
      ostrel::model::EntPtr e = s.Find(shape);
      if (!e || e->blanked || !e->topo) continue;
      Bnd_Box grown = ostrel::model::ExactBox(e->shape);
      grown.Enlarge(kAtFace);
      if (grown.IsOut(q)) continue;
      for (int i = 1; i <= e->topo->faces.Extent(); ++i) {
        BRepExtrema_DistShapeShape dist(v, e->topo->faces(i));
        if (dist.IsDone() && dist.Value() <= kAtFace) {
          *id = e->topo->faceIds[i - 1];
          return 0;
        }
      }
    }
    return Fail("cvxEntFind", Reason::kNoProjection);
  });
}
