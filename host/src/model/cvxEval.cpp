// Evaluation of faces and curves, and entity boxes.
#include <BRepAdaptor_Curve.hxx>
#include <BRepAdaptor_Surface.hxx>
#include <BRepTools.hxx>
#include <BRep_Tool.hxx>
#include <GCPnts_AbscissaPoint.hxx>
#include <TopoDS.hxx>

#include "model/Guard.h"
#include "model/Kernel.h"
#include "ostrel/part.h"

using namespace ostrel::model;

extern "C" {

// Answers geometric questions about entities looked up by id: parameter ranges, points, tangents,
// normals, curve length and bounding boxes. A caller takes a range from cvxFaceParam or
// cvxCrvParam and passes values from it to cvxFaceEval or cvxCrvEval. The lookups run inside
// Guard, which turns a fault into the result 1, while 0 means success. The box functions share one
// convention: a box whose min lies above its max is empty, which cvxBndBoxInit2 sets up and
// cvxBndBoxAdd tests for.
int cvxFaceParam(int face, double u[2], double v[2]) {
  return Guard("cvxFaceParam", 1, [&] {
    TopoDS_Face f = NeedFace(face);
    double u0, u1, v0, v1;
    // The bounds enclose the trimmed face, not the whole surface under it, so a (u, v) inside them
    // can still fall in a hole or outside the outline.
    BRepTools::UVBounds(f, u0, u1, v0, v1);
    if (u) u[0] = u0, u[1] = u1;
    if (v) v[0] = v0, v[1] = v1;
    return 0;
  });
}

int cvxFaceEval(int face, double u, double v, svxPoint* pnt, svxPoint* normal) {
  return Guard("cvxFaceEval", 1, [&] {
    gp_Pnt p;
    gp_Vec du, dv, n;
    EvalFace(NeedFace(face), u, v, p, du, dv, n);
    if (pnt) *pnt = ToSvx(p);
    if (normal) *normal = ToSvx(n);
    return 0;
  });
}

int cvxCrvParam(int crv, double* t0, double* t1) {
  return Guard("cvxCrvParam", 1, [&] {
    BRepAdaptor_Curve c(NeedCurve(crv));
    if (t0) *t0 = c.FirstParameter();
    if (t1) *t1 = c.LastParameter();
    return 0;
  });
}

int cvxCrvEval(int crv, double t, svxPoint* pnt, svxPoint* dir) {
  return Guard("cvxCrvEval", 1, [&] {
    BRepAdaptor_Curve c(NeedCurve(crv));
    gp_Pnt p;
    gp_Vec d;
    c.D1(t, p, d);
    if (pnt) *pnt = ToSvx(p);
    // Normalizing a zero vector throws in the kernel, so a point where the derivative vanishes
    // reports the direction (0, 0, 0) and still succeeds.
    if (dir) *dir = d.Magnitude() > 1e-12 ? ToSvx(d.Normalized()) : svxPoint{0, 0, 0};
    return 0;
  });
}

int cvxCrvLen(int crv, double* length) {
  return Guard("cvxCrvLen", 1, [&] {
    if (!length) Fail(Fault::kBadArgument, "length");
    BRepAdaptor_Curve c(NeedCurve(crv));
    *length = GCPnts_AbscissaPoint::Length(c);
    return 0;
  });
}

int cvxEntEndPnt(int crv, svxPoint* start, svxPoint* end) {
  return Guard("cvxEntEndPnt", 1, [&] {
    BRepAdaptor_Curve c(NeedCurve(crv));
    // Start and end follow the parameter range, not the orientation flag of the edge, so a
    // reversed edge still starts at its first parameter.
    if (start) *start = ToSvx(c.Value(c.FirstParameter()));
    if (end) *end = ToSvx(c.Value(c.LastParameter()));
    return 0;
  });
}

// Gives one representative point for an entity of whatever kind: the origin of its frame if it has
// no shape, else a point chosen by shape type.
int cvxEntPnt(int id, svxPoint* pnt) {
  return Guard("cvxEntPnt", 1, [&] {
    if (!pnt) Fail(Fault::kBadArgument, "point");
    EntPtr e = NeedEntity(id);
    if (e->shape.IsNull()) {
      *pnt = ToSvx(e->frame.Location());
      return 0;
    }
    switch (e->shape.ShapeType()) {
      case TopAbs_VERTEX: *pnt = ToSvx(BRep_Tool::Pnt(TopoDS::Vertex(e->shape))); break;
      case TopAbs_EDGE: {
        // The middle is taken in parameter, not in length: a range of 0 to 10 is evaluated at 5,
        // which on an unevenly parametrized curve is not halfway along.
        BRepAdaptor_Curve c(TopoDS::Edge(e->shape));
        *pnt = ToSvx(c.Value((c.FirstParameter() + c.LastParameter()) / 2));
        break;
      }
      case TopAbs_FACE: {
        double u0, u1, v0, v1;
        TopoDS_Face f = TopoDS::Face(e->shape);
        // The centre of the parameter bounds lies on the surface, but for a face with a hole or a
        // concave outline it may lie off the face itself.
        BRepTools::UVBounds(f, u0, u1, v0, v1);
        *pnt = ToSvx(BRepAdaptor_Surface(f).Value((u0 + u1) / 2, (v0 + v1) / 2));
        break;
      }
      // Solids, shells, wires and compounds have no single parameter range, so the centre of their
      // box stands in; it need not touch the shape.
      default: {
        svxBndBox b;
        ToSvxBox(ExactBox(e->shape), &b);
        *pnt = svxPoint{(b.xMin + b.xMax) / 2, (b.yMin + b.yMax) / 2, (b.zMin + b.zMax) / 2};
      }
    }
    return 0;
  });
}

void cvxBndBoxInit2(svxBndBox* box) {
  if (box) *box = svxBndBox{1e6, -1e6, 1e6, -1e6, 1e6, -1e6};
}

// Grows the box to take in p. On a fresh box (3, 4, 5) gives 3..3, 4..4, 5..5, and adding (1, 6,
// 5) then gives 1..3, 4..6, 5..5.
void cvxBndBoxAdd(svxBndBox* box, const svxPoint* p) {
  if (!box || !p) return;
  // An empty box has min > max, so the first point sets both ends.
  if (box->xMin > box->xMax || box->yMin > box->yMax || box->zMin > box->zMax) {
    *box = svxBndBox{p->x, p->x, p->y, p->y, p->z, p->z};
    return;
  }
  box->xMin = std::min(box->xMin, p->x);
  box->xMax = std::max(box->xMax, p->x);
  box->yMin = std::min(box->yMin, p->y);
  box->yMax = std::max(box->yMax, p->y);
  box->zMin = std::min(box->zMin, p->z);
  box->zMax = std::max(box->zMax, p->z);
}

int cvxEntBndBox(int id, svxBndBox* box) {
  // Emptied before Guard, so a failed lookup leaves the caller an empty box and not stale numbers.
  cvxBndBoxInit2(box);
  return Guard("cvxEntBndBox", 1, [&] {
    if (!box) Fail(Fault::kBadArgument, "box");
    EntPtr e = NeedEntity(id);
    if (e->shape.IsNull()) {
      svxPoint p = ToSvx(e->frame.Location());
      // An entity without a shape gets a box of zero size at its frame origin; this relies on the
      // box having been emptied above.
      cvxBndBoxAdd(box, &p);
      return 0;
    }
    ToSvxBox(ExactBox(e->shape), box);
    return 0;
  });
}

int cvxPartInqShapeBox(int shape, int reserved, svxBndBox* box) {
  cvxBndBoxInit2(box);
  return Guard("cvxPartInqShapeBox", 1, [&] {
    if (!box) Fail(Fault::kBadArgument, "box");
    // Asks for class kShape, where cvxEntBndBox takes an entity of any class.
    EntPtr e = NeedEntity(shape, kShape);
    ToSvxBox(ExactBox(e->shape), box);
    return 0;
  });
}

}  // extern "C"
