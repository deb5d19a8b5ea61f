// Small helpers between the interface records and the kernel: conversions, the validity
// check after a builder, deterministic meshing and exact boxes.
#pragma once

#include <Bnd_Box.hxx>
#include <TopoDS_Edge.hxx>
#include <TopoDS_Face.hxx>
#include <TopoDS_Shape.hxx>
#include <gp_Ax3.hxx>
#include <gp_Pnt.hxx>
#include <gp_Trsf.hxx>
#include <gp_Vec.hxx>

#include "model/Store.h"
#include "ostrel/types.h"

namespace ostrel::model {

gp_Pnt ToPnt(const svxPoint& p);
gp_Vec ToVec(const svxPoint& p);
svxPoint ToSvx(const gp_XYZ& p);
inline svxPoint ToSvx(const gp_Pnt& p) { return ToSvx(p.XYZ()); }
inline svxPoint ToSvx(const gp_Vec& v) { return ToSvx(v.XYZ()); }

// A frame as a rigid transform (axes normalised and made orthogonal); fails on degenerate axes.
gp_Trsf ToTrsf(const svxMatrix& m);
void FromTrsf(const gp_Trsf& t, svxMatrix* m);

// Whether the kernel's booleans, validity checks and meshing spread over the machine's cores.
// Their results are the same either way; on by default, off for comparison runs.
bool KernelParallel();
void SetKernelParallel(bool on);
// The kernel's full validity check (its verdict; faces of many loops checked loop group by
// loop group), on several threads in the parallel mode.
bool IsValidShape(const TopoDS_Shape& s);

// What a result must be after a builder, beyond being valid.
enum class Rule { kAny, kSolid };
// Checks a builder's result: valid as is, or after one ShapeFix; then the rule. Fails otherwise.
// For results that can come out broken: booleans, fillets, chamfers, sewing, imports.
TopoDS_Shape Validated(const TopoDS_Shape& s, Rule rule);
// A primitive maker's result (box, cylinder, cone, prism): taken as built, only the rule is
// checked; the kernel's primitives are valid by construction and a full check costs more than
// making them.
TopoDS_Shape Built(const TopoDS_Shape& s, Rule rule);

// Meshes a shape once, with a deflection relative to its size, so copies and repeated
// queries facet alike and a large model meshes as coarsely as a small one.
void EnsureMesh(const TopoDS_Shape& s);
// Exact box of a shape, face, edge or vertex from its geometry; void when there is nothing.
Bnd_Box ExactBox(const TopoDS_Shape& s);
void ToSvxBox(const Bnd_Box& b, svxBndBox* out);  // a void box gives the empty box

// Point, first derivatives and unit normal outward from the material at (u, v) of a face;
// fails where the surface has no normal.
void EvalFace(const TopoDS_Face& f, double u, double v, gp_Pnt& p, gp_Vec& du, gp_Vec& dv, gp_Vec& n);
// The plane of a planar face with Z along its outward normal; fails for other faces.
gp_Ax3 PlaneFrame(const TopoDS_Face& f);

// The frame of the host's active frame entity (global item 4): a datum's placement or a planar
// face's plane. False when none is set or it names nothing with a frame.
bool ActiveFrame(gp_Ax3& out);

// Copies through t in input order: a shape, curve or other entity one by one; faces of one
// shape wait for each other and come out as one sheet per connected group, in the first face's
// place. Returns the new ids.
std::vector<Id> CopyEntities(const std::vector<Id>& ids, const gp_Trsf& t);

// The entity as a face / a curve (edge or free curve); fails with a named reason otherwise.
EntPtr NeedEntity(Id id);
EntPtr NeedEntity(Id id, int cls);  // fails unless it exists with that class
// A face stands for itself; a sheet of one face (a copied face) stands for that face. Any other
// id is given back as it is.
Id AsFace(Id id);
TopoDS_Face NeedFace(Id id);  // also the face of a one-face sheet
TopoDS_Edge NeedCurve(Id id);
Id NeedShape(Id id);  // a shape id; faces and edges give their shape

}  // namespace ostrel::model
