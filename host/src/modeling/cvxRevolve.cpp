// Revolution of a profile about an axis in its plane into a new solid.
#include <cmath>
#include <cstring>
#include <string>

#include <BRepPrimAPI_MakeRevol.hxx>
#include <BRep_Builder.hxx>
#include <BRep_Tool.hxx>
#include <ShapeFix_Solid.hxx>
#include <TopExp_Explorer.hxx>
#include <TopoDS.hxx>
#include <TopoDS_Compound.hxx>
#include <TopoDS_Vertex.hxx>
#include <gp_Ax1.hxx>

#include "model/Guard.h"
#include "model/Kernel.h"
#include "modeling/Profile.h"
#include "ostrel/modeling.h"

using namespace ostrel::model;

namespace {

// Points this close to the axis lie on it.
constexpr double kOnAxis = 1e-6;

// The side of the axis each sampled point of the face's edges lies on: the face must stay on
// one side and the axis in its plane.
void CheckOneSide(const TopoDS_Face& f, const gp_Ax1& axis) {
  const gp_Dir n = MidNormal(f);
  // An axis square to the normal may still run beside the plane, so the next test also wants a
  // vertex of the face within 1e-4 of the plane through the axis point.
  if (std::abs(n.Dot(axis.Direction())) > 1e-6) Fail(Fault::kBadArgument, "the axis leaves the profile's plane");
  // This vector lies in the profile's plane, square to the axis, so the sign of a dot product with
  // it tells the side.
  const gp_Vec across = gp_Vec(n).Crossed(gp_Vec(axis.Direction()));
  const gp_Pnt a0 = axis.Location();
  TopExp_Explorer vx(f, TopAbs_VERTEX);
  if (vx.More() && std::abs(gp_Vec(a0, BRep_Tool::Pnt(TopoDS::Vertex(vx.Current()))).Dot(gp_Vec(n))) > 1e-4)
    Fail(Fault::kBadArgument, "the axis leaves the profile's plane");
  int side = 0;
  for (TopExp_Explorer ex(f, TopAbs_EDGE); ex.More(); ex.Next()) {
    const TopoDS_Edge& e = TopoDS::Edge(ex.Current());
    double t0, t1;
    Handle(Geom_Curve) c = BRep_Tool::Curve(e, t0, t1);
    if (c.IsNull()) continue;
    // Both ends and 15 points between them are tested; a parameter range of 0 to 8 is walked in
    // steps of 0.5.
    for (int i = 0; i <= 16; ++i) {
      const double d = gp_Vec(a0, c->Value(t0 + (t1 - t0) * i / 16)).Dot(across);
      // Points on the axis take no side, so a profile may touch the axis or have an edge along it.
      if (std::abs(d) <= kOnAxis) continue;
      const int s = d > 0 ? 1 : -1;
      if (side == 0) side = s;
      if (s != side) Fail(Fault::kBadArgument, "the profile crosses the axis");
    }
  }
  if (side == 0) Fail(Fault::kBadArgument, "the profile lies on the axis");
}

// Angles are in degrees. Start 30 and end 120 first turn the face by 30 about the axis, then sweep
// it by 90; an end below the start sweeps the other way.
TopoDS_Shape Revolved(const svxRevolveRec& rec, const std::vector<TopoDS_Face>& faces) {
  const gp_Vec d = ToVec(rec.axisDir);
  if (d.Magnitude() < 1e-9) Fail(Fault::kBadArgument, "revolution axis is zero");
  const double angle = rec.end - rec.start;
  if (!std::isfinite(angle) || std::abs(angle) < 1e-9) Fail(Fault::kBadArgument, "revolution angle");
  const gp_Ax1 axis(ToPnt(rec.axisPnt), gp_Dir(d));
  BRep_Builder b;
  TopoDS_Compound all;
  b.MakeCompound(all);
  // 360 and -360 both count as full and are replaced by exactly one turn, so that rounding in the
  // conversion leaves no sliver open.
  const bool full = std::abs(std::abs(angle) - 360.0) < 1e-9;
  for (const TopoDS_Face& f : faces) {
    CheckOneSide(f, axis);
    TopoDS_Shape turned = f;
    if (rec.start != 0.0) {
      gp_Trsf t;
      t.SetRotation(axis, rec.start * M_PI / 180.0);
      // Moved returns a relocated shape and leaves the profile's face as it was.
      turned = f.Moved(TopLoc_Location(t));
    }
    BRepPrimAPI_MakeRevol revol = full ? BRepPrimAPI_MakeRevol(turned, axis, 2 * M_PI * (angle > 0 ? 1 : -1), true)
                                       : BRepPrimAPI_MakeRevol(turned, axis, angle * M_PI / 180.0, true);
    revol.Build();
    if (!revol.IsDone()) Fail(Fault::kNotDone, "revolution");
    for (TopExp_Explorer sx(revol.Shape(), TopAbs_SOLID); sx.More(); sx.Next()) {
      // Edges on the axis come out degenerate; the fix closes the solid around them.
      ShapeFix_Solid fix(TopoDS::Solid(sx.Current()));
      fix.Perform();
      b.Add(all, fix.Solid());
    }
  }
  // A single solid is taken out of the compound; several stay together in it.
  TopoDS_Shape body = all;
  TopoDS_Iterator it(all);
  if (it.More()) {
    TopoDS_Iterator next = it;
    next.Next();
    if (!next.More()) body = it.Value();
  }
  return Validated(body, Rule::kSolid);
}

}  // namespace

// The body is complete before the operation opens, so a failed revolution keeps the profile. On
// success the profile is used up: its erasure and the new body belong to one operation.
extern "C" int cvxPartRevolve(const svxRevolveRec* rec, int* id) {
  if (id) *id = 0;
  return Guard("cvxPartRevolve", 1, [&] {
    if (!rec) Fail(Fault::kBadArgument, "revolution record");
    if (rec->combine != 0) Fail(Fault::kBadArgument, "combination method " + std::to_string(rec->combine));
    EntPtr e = NeedEntity(rec->profile, kProfile);
    TopoDS_Shape body = Revolved(*rec, LoopFaces(ProfileCurves(*e)));
    // The name may fill its array without a terminator, so its length is bounded by the array.
    std::string kind(rec->name, strnlen(rec->name, sizeof rec->name));
    Store& s = TheStore();
    Store::Op op(s, kind.empty() ? "revolve" : kind);
    const Id made = s.AddShape(body);
    s.Erase(rec->profile);
    op.Commit();
    if (id) *id = made;
    return 0;
  });
}
