// Surface records, display facets, face loops and face areas.
#include <cmath>
#include <map>
#include <vector>

#include <BRepAdaptor_Surface.hxx>
#include <BRepGProp.hxx>
#include <BRepTools.hxx>
#include <BRep_Tool.hxx>
#include <GProp_GProps.hxx>
#include <TopExp_Explorer.hxx>
#include <TopoDS.hxx>
#include <TopoDS_Iterator.hxx>
#include <TopoDS_Wire.hxx>

#include "geom/GeomKernel.h"
#include "model/Facets.h"
#include "model/Kernel.h"
#include "ostrel/geom.h"
#include "ostrel/session.h"

namespace ostrel::geom {
namespace {

// Faces behind the surface records handed out, keyed by the record's geom number.
// cvxPartInqFaceSrf adds an entry, cvxSrfEval looks it up and cvxSurfaceFree erases it. An entry
// holds its own TopoDS_Face, so evaluation goes on using the face as it was when the record was
// made. Entries stay until freed, so each successful inquiry needs its own release.
std::map<int, TopoDS_Face>& KeptFaces() {
  static std::map<int, TopoDS_Face> kept;
  return kept;
}
// Starts at 1 because a geom of 0 marks a record that holds no face. Asking twice about one face
// gives two numbers, each freed separately.
int nextSurfaceHandle = 1;

// Bezier, B-spline and offset surfaces have no case of their own and fall to VX_SRF_FREE.
int SurfaceType(GeomAbs_SurfaceType t) {
  switch (t) {
    case GeomAbs_Plane: return VX_SRF_PLANE;
    case GeomAbs_Cylinder: return VX_SRF_CYLINDER;
    case GeomAbs_Cone: return VX_SRF_CONE;
    case GeomAbs_Sphere: return VX_SRF_SPHERE;
    case GeomAbs_Torus: return VX_SRF_TORUS;
    case GeomAbs_SurfaceOfRevolution: return VX_SRF_REVOLVED;
    case GeomAbs_SurfaceOfExtrusion: return VX_SRF_EXTRUDED;
    default: return VX_SRF_FREE;
  }
}

}  // namespace

}  // namespace ostrel::geom

using namespace ostrel::geom;

extern "C" {

OSTREL_API int cvxPartInqFaceSrf(int idFace, svxSurface* srf) {
  return Guard("cvxPartInqFaceSrf", 1, [&] {
    const TopoDS_Face f = FaceOf(idFace);
    if (f.IsNull() || !srf) return Fail("cvxPartInqFaceSrf", Reason::kNotAFace);
    svxSurface rec{};
    // Standard_False leaves the adaptor unrestricted by the face's bounds; the ranges in the
    // record come from UVBounds, which measures the trimmed face.
    BRepAdaptor_Surface s(f, Standard_False);
    rec.type = SurfaceType(s.GetType());
    BRepTools::UVBounds(f, rec.uMin, rec.uMax, rec.vMin, rec.vMax);
    rec.geom = nextSurfaceHandle++;
    KeptFaces()[rec.geom] = f;
    *srf = rec;
    return 0;
  });
}

OSTREL_API int cvxSrfEval(const svxSurface* srf, double u, double v, svxPoint* pnt, svxPoint* normal) {
  return Guard("cvxSrfEval", 1, [&] {
    // A null record and one already freed both end up at end(), so a single test refuses them.
    auto it = srf ? KeptFaces().find(srf->geom) : KeptFaces().end();
    if (it == KeptFaces().end()) return Fail("cvxSrfEval", Reason::kBadRecord);
    BRepAdaptor_Surface s(it->second, Standard_False);
    gp_Pnt p;
    gp_Vec du, dv;
    s.D1(u, v, p, du, dv);
    gp_Vec n = du.Crossed(dv);
    // At a singular point such as a sphere's pole one derivative vanishes and the cross product
    // has no direction. The call then fails without writing the point either.
    if (n.Magnitude() < 1e-12) return Fail("cvxSrfEval", Reason::kDegenerate);
    n.Normalize();
    // The cross product follows the surface's own parametrisation; a reversed face uses the other
    // side, so its normal is flipped.
    if (it->second.Orientation() == TopAbs_REVERSED) n.Reverse();
    if (pnt) *pnt = {p.X(), p.Y(), p.Z()};
    if (normal) *normal = {n.X(), n.Y(), n.Z()};
    return 0;
  });
}

OSTREL_API void cvxSurfaceFree(svxSurface* srf) {
  Guard("cvxSurfaceFree", 0, [&] {
    if (srf && srf->geom) {
      KeptFaces().erase(srf->geom);
      // Zeroing the number makes a second call on the same record do nothing. A copy of the record
      // still carries the old number, which cvxSrfEval no longer finds.
      srf->geom = 0;
    }
    return 0;
  });
}

OSTREL_API int cvxPartInqFaceFacets(int idFace, int* count, svxFacet** facets) {
  return Guard("cvxPartInqFaceFacets", 1, [&] {
    const ostrel::model::EntPtr fe = ostrel::model::TheStore().Find(ostrel::model::AsFace(idFace), ostrel::model::kFace);
    if (!fe || fe->shape.IsNull() || fe->shape.ShapeType() != TopAbs_FACE || !count || !facets)
      return Fail("cvxPartInqFaceFacets", Reason::kNotAFace);
    const TopoDS_Face f = TopoDS::Face(fe->shape);
    ostrel::model::FaceFacets mesh;
    // An empty mesh counts as a failure, so a successful call returns at least one facet.
    if (!ostrel::model::FacetsOf(*fe, mesh) || mesh.tris.empty())
      return Fail("cvxPartInqFaceFacets", Reason::kMeshFailed);
    const bool reversed = f.Orientation() == TopAbs_REVERSED;
    const int n = static_cast<int>(mesh.tris.size());
    auto* out = static_cast<svxFacet*>(cvxMemAlloc(n * static_cast<int>(sizeof(svxFacet))));
    for (int i = 0; i < n; ++i) {
      int a = mesh.tris[i][0], b = mesh.tris[i][1], c = mesh.tris[i][2];
      // Swapping two corners reverses the winding, and with it the normal computed below. Corners
      // (0,0,0), (1,0,0), (0,1,0) give +Z; with the last two swapped they give -Z.
      if (reversed) std::swap(b, c);
      const gp_Pnt p[3] = {mesh.nodes[a], mesh.nodes[b], mesh.nodes[c]};
      svxFacet& fc = out[i];
      for (int k = 0; k < 3; ++k) fc.p[k] = {p[k].X(), p[k].Y(), p[k].Z()};
      gp_Vec nv = gp_Vec(p[0], p[1]).Crossed(gp_Vec(p[0], p[2]));
      // Normalize raises an exception on a zero vector, so a facet with practically no area keeps
      // its near-zero normal.
      if (nv.Magnitude() > 1e-15) nv.Normalize();
      fc.normal = {nv.X(), nv.Y(), nv.Z()};
    }
    *count = n;
    *facets = out;
    return 0;
  });
}

// Returns the loops as one flat list: the edge ids of each loop followed by a 0, outer loop first.
// The count is the number of loops, not the length of the list. A rectangular face with one round
// hole of a single edge gives a, b, c, d, 0, h, 0 and a count of 2, so a caller must walk to the
// zeros.
OSTREL_API int cvxPartInqFaceLoops(int idFace, int /*option*/, int* count, int** curves) {
  return Guard("cvxPartInqFaceLoops", 1, [&] {
    ostrel::model::Store& s = ostrel::model::TheStore();
    ostrel::model::EntPtr fe = s.Find(ostrel::model::AsFace(idFace), ostrel::model::kFace);
    ostrel::model::EntPtr owner = fe ? s.Find(fe->owner, ostrel::model::kShape) : nullptr;
    if (!fe || !owner || !owner->topo || !count) return Fail("cvxPartInqFaceLoops", Reason::kNotAFace);
    const TopoDS_Face f = TopoDS::Face(fe->shape);
    std::vector<TopoDS_Wire> wires;
    const TopoDS_Wire outer = BRepTools::OuterWire(f);
    if (!outer.IsNull()) wires.push_back(outer);
    // The outer wire is already first in the list, so it is skipped here; IsSame recognises it
    // whatever its orientation.
    for (TopoDS_Iterator it(f); it.More(); it.Next())
      if (it.Value().ShapeType() == TopAbs_WIRE && !it.Value().IsSame(outer))
        wires.push_back(TopoDS::Wire(it.Value()));
    std::vector<int> ids;
    for (const TopoDS_Wire& w : wires) {
      // An edge that the wire runs along twice, such as the seam of a full cylinder, gives two
      // entries.
      for (TopExp_Explorer ex(w, TopAbs_EDGE); ex.More(); ex.Next())
        ids.push_back(owner->topo->EdgeId(ex.Current()));
      ids.push_back(0);
    }
    *count = static_cast<int>(wires.size());
    if (curves) {
      auto* out = static_cast<int*>(cvxMemAlloc(static_cast<int>(ids.size() * sizeof(int))));
      for (size_t i = 0; i < ids.size(); ++i) out[i] = ids[i];
      *curves = out;
    }
    return 0;
  });
}

OSTREL_API int cvxFaceGetArea(int idFace, double /*accuracy*/, double* area) {
  return Guard("cvxFaceGetArea", 1, [&] {
    const TopoDS_Face f = FaceOf(idFace);
    if (f.IsNull() || !area) return Fail("cvxFaceGetArea", Reason::kNotAFace);
    GProp_GProps props;
    // The properties are computed with unit density, so the mass of the surface is its area.
    BRepGProp::SurfaceProperties(f, props);
    *area = props.Mass();
    return 0;
  });
}

}  // extern "C"
