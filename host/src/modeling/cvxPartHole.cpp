// Hole tool bodies: a counterbored through hole or a drilled hole with its point and entry
// chamfer, one body of revolution per hole point.
#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include <BRepAdaptor_Surface.hxx>
#include <BRepBuilderAPI_MakeFace.hxx>
#include <BRepBuilderAPI_MakePolygon.hxx>
#include <BRepPrimAPI_MakeRevol.hxx>
#include <BRepTools.hxx>
#include <IntCurvesFace_Intersector.hxx>
#include <TopExp_Explorer.hxx>
#include <TopoDS.hxx>
#include <gp_Ax1.hxx>
#include <gp_Ax3.hxx>
#include <gp_Lin.hxx>

#include "model/Guard.h"
#include "model/Kernel.h"
#include "ostrel/hole.h"

using namespace ostrel::model;

namespace {

// Bodies reach this far before the entry and past the exit, so the cut leaves no skin.
constexpr double kMargin = 0.5;

// A corner of an outline in the half plane beside the axis: r is the distance from the axis, z the
// distance from the hole point along the hole direction, negative before the entry.
struct Rz {
  double r, z;
};

// The closed outline (radius, depth) turned about the axis through o along z.
TopoDS_Shape Turned(const gp_Pnt& o, const gp_Dir& z, const std::vector<Rz>& outline) {
  // The frame's X direction is whichever perpendicular gp_Ax3 picks; a full turn makes the choice
  // irrelevant.
  const gp_Ax3 frame(o, z);
  const gp_Dir x = frame.XDirection();
  BRepBuilderAPI_MakePolygon poly;
  for (const Rz& p : outline) poly.Add(o.Translated(gp_Vec(x) * p.r + gp_Vec(z) * p.z));
  poly.Close();
  if (!poly.IsDone()) Fail(Fault::kNotDone, "hole outline");
  BRepBuilderAPI_MakeFace face(poly.Wire(), true);
  if (!face.IsDone()) Fail(Fault::kNotDone, "hole outline face");
  BRepPrimAPI_MakeRevol revol(face.Face(), gp_Ax1(o, z), 2 * M_PI);
  revol.Build();
  if (!revol.IsDone()) Fail(Fault::kNotDone, "hole body");
  return Built(revol.Shape(), Rule::kSolid);
}

// Distance along z from o to the farthest crossing of the exit face.
double ExitLength(const TopoDS_Face& exit, const gp_Pnt& o, const gp_Dir& z) {
  IntCurvesFace_Intersector inter(exit, 1e-7);
  // The range starts just below zero, so rounding does not lose a crossing at the hole point
  // itself.
  inter.Perform(gp_Lin(o, z), -1e-7, 1e7);
  // Stays at -1 when nothing is crossed, which the test below refuses together with a crossing at
  // the start. Crossings at 12 and 30 give 30, so the tool passes the whole face.
  double far = -1.0;
  if (inter.IsDone())
    for (int i = 1; i <= inter.NbPnt(); ++i) far = std::max(far, inter.WParameter(i));
  if (far <= 0.0) Fail(Fault::kBadArgument, "the hole axis misses its exit face");
  return far;
}

// With diameter 10, outer 18, outerDepth 6 and length 20 the corners are (0, -0.5), (9, -0.5), (9,
// 6), (5, 6), (5, 20.5) and (0, 20.5). The first and last lie on the axis, which closes the body.
std::vector<Rz> CounterboreOutline(const svxHoleRec& rec, double length) {
  const double r = rec.diameter / 2, rc = rec.outer / 2;
  const double end = length + kMargin;
  // A counterbore no wider than the bore leaves no step, so the outline is a plain cylinder.
  if (rc <= r) return {{0, -kMargin}, {r, -kMargin}, {r, end}, {0, end}};
  // A counterbore reaching the end swallows the bore; a step there would fold the outline back on
  // itself.
  if (rec.outerDepth >= end) return {{0, -kMargin}, {rc, -kMargin}, {rc, end}, {0, end}};
  return {{0, -kMargin}, {rc, -kMargin}, {rc, rec.outerDepth}, {r, rec.outerDepth}, {r, end}, {0, end}};
}

// Here outerDepth is the depth of the full diameter, and the point goes beyond it.
std::vector<Rz> DrillOutline(const svxHoleRec& rec) {
  const double r = rec.diameter / 2, depth = rec.outerDepth;
  std::vector<Rz> out{{0, -kMargin}};
  const double c = rec.chamferRec[1], a = rec.chamfer * M_PI / 180.0;
  // The chamfer is c wide at the entry and its angle is taken from the axis. Its slope is carried
  // back through the margin so that the radius at depth 0 is exactly r + c: with r 5, c 1 and 45
  // degrees the cone runs from (6.5, -0.5) to (5, 1). One that would reach the full depth is left
  // out.
  if (c > 0 && a > 0 && a < M_PI / 2 && c / std::tan(a) < depth) {
    out.push_back({r + c + kMargin * std::tan(a), -kMargin});
    out.push_back({r, c / std::tan(a)});
  } else {
    out.push_back({r, -kMargin});
  }
  out.push_back({r, depth});
  // The point angle is the full cone in degrees, so dividing by 360 gives half of it in radians.
  // For 118 degrees and r 5 the tip lies about 3.0 below depth; an angle outside 0 to 180 gives a
  // flat bottom.
  const double half = rec.point * M_PI / 360.0;
  out.push_back({0, half > 0 && half < M_PI / 2 ? depth + r / std::tan(half) : depth});
  return out;
}

void Need(bool ok, const char* what) {
  if (!ok) Fail(Fault::kBadArgument, what);
}

// The drill's cylinder face carries the thread.
void MarkThread(Store& s, Id body, const svxHoleRec& rec) {
  EntPtr e = s.Find(body);
  for (int i = 1; i <= e->topo->faces.Extent(); ++i) {
    BRepAdaptor_Surface srf(TopoDS::Face(e->topo->faces(i)));
    if (srf.GetType() != GeomAbs_Cylinder) continue;
    // The face map counts from 1 and faceIds from 0, hence the shift. Chamfer and point are cones,
    // so the first cylinder is the bore.
    s.Update(e->topo->faceIds[i - 1], [&](Entity& f) {
      // In a drilled record outer and depth describe the thread and do not shape the body.
      f.items.push_back({"ThreadD", VX_ITEM_REAL, {}, rec.outer});
      f.items.push_back({"ThreadDepth", VX_ITEM_REAL, {}, rec.depth});
    });
    return;
  }
}

}  // namespace

extern "C" {

// Checks and bodies come before the operation opens, so a failure at one point leaves the model
// without the others' holes. The caller gets the id of the first body only.
int cvxPartHole(const svxHoleRec* rec, int* id) {
  if (id) *id = 0;
  return Guard("cvxPartHole", 1, [&] {
    Need(rec != nullptr, "hole record");
    Need(rec->kind == VX_HOLE_DRILLED || rec->kind == VX_HOLE_COUNTERBORE, "hole kind");
    Need(rec->count > 0 && rec->points != nullptr, "no hole point");
    Need(std::isfinite(rec->diameter) && rec->diameter > 0, "hole diameter");
    Need(std::isfinite(rec->outerDepth) && rec->outerDepth > 0, "hole depth");
    if (rec->kind == VX_HOLE_COUNTERBORE) Need(std::isfinite(rec->outer) && rec->outer > 0, "counterbore diameter");
    const TopoDS_Face entry = NeedFace(rec->face);
    gp_Vec d;
    if (rec->dirFlag == 1) {
      d = ToVec(rec->dir);
    } else {
      double u0, u1, v0, v1;
      BRepTools::UVBounds(entry, u0, u1, v0, v1);
      gp_Pnt p;
      gp_Vec du, dv;
      EvalFace(entry, (u0 + u1) / 2, (v0 + v1) / 2, p, du, dv, d);
      // Without a given direction the hole runs against the normal at the middle of the entry
      // face's parameter range.
      d.Reverse();
    }
    // gp_Dir throws on a zero vector, so the length is tested first.
    Need(d.Magnitude() > 1e-12, "hole direction");
    const gp_Dir z(d);
    const bool throughExit = rec->kind == VX_HOLE_COUNTERBORE && rec->exitFlag == 1;
    const TopoDS_Face exit = throughExit ? NeedFace(rec->exit) : TopoDS_Face();
    if (rec->kind == VX_HOLE_COUNTERBORE && !throughExit)
      Need(std::isfinite(rec->depth) && rec->depth > 0, "hole length");
    std::vector<TopoDS_Shape> bodies;
    for (int i = 0; i < rec->count; ++i) {
      const gp_Pnt o = ToPnt(rec->points[i]);
      // The exit length is measured anew for each point, since a slanted or curved exit face lies
      // at different distances.
      if (rec->kind == VX_HOLE_COUNTERBORE)
        bodies.push_back(Turned(o, z, CounterboreOutline(*rec, throughExit ? ExitLength(exit, o, z) : rec->depth)));
      else
        bodies.push_back(Turned(o, z, DrillOutline(*rec)));
    }
    Store& s = TheStore();
    Store::Op op(s, "hole");
    Id first = 0;
    for (const TopoDS_Shape& b : bodies) {
      const Id made = s.AddShape(b);
      if (rec->kind == VX_HOLE_DRILLED) MarkThread(s, made, *rec);
      if (!first) first = made;
    }
    op.Commit();
    if (id) *id = first;
    return 0;
  });
}

}  // extern "C"
