#include "model/Kernel.h"

#include <algorithm>
#include <cmath>
#include <initializer_list>
#include <string>

#include <BRepAdaptor_Surface.hxx>
#include <BRepBndLib.hxx>
#include <BRepMesh_IncrementalMesh.hxx>
#include <BRep_Tool.hxx>
#include <ShapeFix_Shape.hxx>
#include <TopExp_Explorer.hxx>
#include <TopoDS.hxx>
#include <gp_Mat.hxx>

#include "model/Guard.h"
#include "model/ShapeCheck.h"

namespace ostrel::model {

// Every point, vector and frame a caller gives passes here: a coordinate that is no finite
// number would make geometry of no place, which the kernel builds and a part file keeps.
void NeedFinite(std::initializer_list<double> values, const char* what) {
  for (double v : values)
    if (!std::isfinite(v)) Fail(Fault::kBadArgument, std::string(what) + " with a coordinate that is no finite number");
}

gp_Pnt ToPnt(const svxPoint& p) {
  NeedFinite({p.x, p.y, p.z}, "point");
  return gp_Pnt(p.x, p.y, p.z);
}
gp_Vec ToVec(const svxPoint& p) {
  NeedFinite({p.x, p.y, p.z}, "vector");
  return gp_Vec(p.x, p.y, p.z);
}
svxPoint ToSvx(const gp_XYZ& p) { return svxPoint{p.X(), p.Y(), p.Z()}; }

gp_Trsf ToTrsf(const svxMatrix& m) {
  for (int i = 0; i < 3; ++i) NeedFinite({m.xx[i][0], m.xx[i][1], m.xx[i][2], m.xx[i][3]}, "frame");
  gp_XYZ x(m.xx[0][0], m.xx[1][0], m.xx[2][0]);
  gp_XYZ y(m.xx[0][1], m.xx[1][1], m.xx[2][1]);
  gp_XYZ z(m.xx[0][2], m.xx[1][2], m.xx[2][2]);
  if (x.Modulus() < 1e-12 || y.Modulus() < 1e-12 || z.Modulus() < 1e-12)
    Fail(Fault::kBadArgument, "frame with a zero axis");
  x.Normalize();
  y = y - x * (x * y);
  if (y.Modulus() < 1e-9) Fail(Fault::kBadArgument, "frame with parallel axes");
  y.Normalize();
  // Keep the handedness the caller gave: a mirror frame stays a mirror.
  gp_XYZ zz = x ^ y;
  if (zz * z < 0) zz.Reverse();
  gp_Trsf t;
  t.SetValues(x.X(), y.X(), zz.X(), m.xx[0][3], x.Y(), y.Y(), zz.Y(), m.xx[1][3], x.Z(), y.Z(), zz.Z(),
              m.xx[2][3]);
  return t;
}

void FromTrsf(const gp_Trsf& t, svxMatrix* m) {
  m->identity = 0;
  for (int i = 0; i < 3; ++i)
    for (int j = 0; j < 4; ++j) m->xx[i][j] = t.Value(i + 1, j + 1);
}

namespace {
bool parallelMode = true;
}  // namespace

bool KernelParallel() { return parallelMode; }
void SetKernelParallel(bool on) { parallelMode = on; }

bool IsValidShape(const TopoDS_Shape& s) { return CheckShape(s, parallelMode); }

namespace {

bool Fits(const TopoDS_Shape& s, Rule rule) {
  if (s.IsNull() || !IsValidShape(s)) return false;
  if (rule == Rule::kSolid) {
    TopExp_Explorer ex(s, TopAbs_SOLID);
    if (!ex.More()) return false;
  }
  return true;
}

}  // namespace

TopoDS_Shape Validated(const TopoDS_Shape& s, Rule rule) {
  if (s.IsNull()) Fail(Fault::kNotDone, "empty result");
  if (Fits(s, rule)) return s;
  ShapeFix_Shape fix(s);
  fix.Perform();
  TopoDS_Shape fixed = fix.Shape();
  if (Fits(fixed, rule)) return fixed;
  if (!fixed.IsNull() && IsValidShape(fixed)) Fail(Fault::kNoSolid);
  Fail(Fault::kInvalidResult, "check failed after one fix");
}

TopoDS_Shape Built(const TopoDS_Shape& s, Rule rule) {
  if (s.IsNull()) Fail(Fault::kNotDone, "empty result");
  if (rule == Rule::kSolid && !TopExp_Explorer(s, TopAbs_SOLID).More()) Fail(Fault::kNoSolid);
  return s;
}

void EnsureMesh(const TopoDS_Shape& s) {
  bool meshed = true;
  for (TopExp_Explorer ex(s, TopAbs_FACE); ex.More() && meshed; ex.Next()) {
    TopLoc_Location loc;
    meshed = !BRep_Tool::Triangulation(TopoDS::Face(ex.Current()), loc).IsNull();
  }
  if (meshed) return;
  Bnd_Box b;
  BRepBndLib::Add(s, b, false);
  if (b.IsVoid()) return;
  // The size is the geometry's, not the mesh's, so a copy meshes exactly like its source.
  // A thousandth of the diagonal: a 40 m model gets as few triangles as a 40 mm part.
  const double diag = std::sqrt(b.SquareExtent());
  const double defl = std::max(0.005, diag * 0.001);
  BRepMesh_IncrementalMesh mesh(s, defl, false, 0.3, parallelMode);
}

Bnd_Box ExactBox(const TopoDS_Shape& s) {
  Bnd_Box box;
  if (s.IsNull()) return box;
  if (s.ShapeType() == TopAbs_VERTEX) {
    box.Add(BRep_Tool::Pnt(TopoDS::Vertex(s)));
    return box;
  }
  // From the geometry alone: no mesh is made or read, and no tolerance widens the box.
  BRepBndLib::AddOptimal(s, box, false, false);
  return box;
}

void ToSvxBox(const Bnd_Box& b, svxBndBox* out) {
  if (b.IsVoid()) {
    *out = svxBndBox{1e6, -1e6, 1e6, -1e6, 1e6, -1e6};
    return;
  }
  double x0, y0, z0, x1, y1, z1;
  b.Get(x0, y0, z0, x1, y1, z1);
  // Exact boxes are built without a gap, so the corners are the extremes.
  *out = svxBndBox{x0, x1, y0, y1, z0, z1};
}

void EvalFace(const TopoDS_Face& f, double u, double v, gp_Pnt& p, gp_Vec& du, gp_Vec& dv, gp_Vec& n) {
  BRepAdaptor_Surface s(f, false);
  s.D1(u, v, p, du, dv);
  n = du.Crossed(dv);
  if (n.Magnitude() < 1e-12) Fail(Fault::kBadArgument, "no normal at this parameter");
  n.Normalize();
  // The face's orientation in its solid says which side is material.
  if (f.Orientation() == TopAbs_REVERSED) n.Reverse();
}

gp_Ax3 PlaneFrame(const TopoDS_Face& f) {
  BRepAdaptor_Surface s(f);
  if (s.GetType() != GeomAbs_Plane) Fail(Fault::kWrongClass, "the face is not planar");
  gp_Ax3 a = s.Plane().Position();
  gp_Dir z = a.Direction();
  if (f.Orientation() == TopAbs_REVERSED) z.Reverse();
  return gp_Ax3(a.Location(), z, a.XDirection());
}

EntPtr NeedEntity(Id id) {
  EntPtr e = TheStore().Find(id);
  if (!e) Fail(Fault::kNoEntity, "id " + std::to_string(id));
  return e;
}

EntPtr NeedEntity(Id id, int cls) {
  EntPtr e = NeedEntity(id);
  if (e->cls != cls)
    Fail(Fault::kWrongClass, "id " + std::to_string(id) + " is of class " + std::to_string(e->cls) +
                                 ", not " + std::to_string(cls));
  return e;
}

Id AsFace(Id id) {
  EntPtr e = TheStore().Find(id, kShape);
  if (!e || !e->topo || e->topo->faceIds.size() != 1 || TopExp_Explorer(e->shape, TopAbs_SOLID).More()) return id;
  return e->topo->faceIds[0];
}

TopoDS_Face NeedFace(Id id) {
  return TopoDS::Face(NeedEntity(AsFace(id), kFace)->shape);
}

TopoDS_Edge NeedCurve(Id id) {
  EntPtr e = NeedEntity(id);
  if (e->shape.IsNull() || e->shape.ShapeType() != TopAbs_EDGE)
    Fail(Fault::kWrongClass, "id " + std::to_string(id) + " is no curve");
  return TopoDS::Edge(e->shape);
}

Id NeedShape(Id id) {
  Id s = TheStore().OwnerShape(id);
  if (!s) Fail(Fault::kNoEntity, "id " + std::to_string(id) + " is no shape");
  return s;
}

}  // namespace ostrel::model
