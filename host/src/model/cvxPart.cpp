// Creation, topology queries and mass of the part's entities.
#include <algorithm>
#include <cstring>

#include <BRepBuilderAPI_MakeEdge.hxx>
#include <BRepGProp.hxx>
#include <BRepPrimAPI_MakeBox.hxx>
#include <BRepTools.hxx>
#include <BRepAdaptor_Surface.hxx>
#include <GProp_GProps.hxx>
#include <TopExp_Explorer.hxx>
#include <TopoDS.hxx>
#include <TopoDS_Wire.hxx>
#include <gp_Ax2.hxx>

#include "model/Guard.h"
#include "model/Kernel.h"
#include "ostrel/part.h"

using namespace ostrel::model;

namespace {

// The axes a box record refers to: the world, a datum's frame or a planar face's plane
// (its Z along the face's outward normal).
gp_Ax3 ReferenceFrame(int idRef) {
  // Id 0 stands for the world: a default gp_Ax3 sits at the origin with its axes along the global
  // ones.
  if (idRef == 0) return gp_Ax3();
  EntPtr e = NeedEntity(idRef);
  if (e->cls == kDatum) return e->frame;
  if (e->cls == kFace) return PlaneFrame(TopoDS::Face(e->shape));
  Fail(Fault::kWrongClass, "box reference must be a datum or a planar face");
}

// The first of `candidates` that is not parallel to z, made perpendicular to it.
gp_Dir PerpendicularX(const gp_Dir& z, std::initializer_list<gp_Dir> candidates) {
  for (const gp_Dir& c : candidates) {
    // Both directions are unit vectors, so the dot product is the length of c along z, and taking
    // that part away leaves what is perpendicular to z. With z = (1,0,0) the candidate (1,0,0)
    // leaves a zero vector, which the 1e-6 test drops, and (0,1,0) is then kept unchanged.
    gp_Vec x = gp_Vec(c) - gp_Vec(z) * (gp_Vec(c) * gp_Vec(z));
    if (x.Magnitude() > 1e-6) return gp_Dir(x);
  }
  // Reached only when every candidate is parallel to z. The three axes cvxPartBox passes are
  // mutually perpendicular, so at most one of them can be, and that call gets its result from the
  // loop.
  return gp_Dir(1, 0, 0);
}

// Lists the edges wire by wire, the outer boundary first and the holes after it. Edges the
// topology gives no id for are left out; repeats are kept, so an edge that a wire passes twice,
// such as a cylinder's seam, can appear twice.
std::vector<Id> FaceEdgeIds(const Topology& topo, const TopoDS_Face& face) {
  std::vector<Id> out;
  TopoDS_Wire outer = BRepTools::OuterWire(face);
  auto addWire = [&](const TopoDS_Shape& w) {
    for (TopExp_Explorer ex(w, TopAbs_EDGE); ex.More(); ex.Next()) {
      Id id = topo.EdgeId(ex.Current());
      if (id) out.push_back(id);
    }
  };
  if (!outer.IsNull()) addWire(outer);
  // The explorer meets the outer wire again, so it is skipped here to keep its edges from being
  // listed a second time. If no outer wire was found, all wires are taken in the order they are
  // met.
  for (TopExp_Explorer ex(face, TopAbs_WIRE); ex.More(); ex.Next())
    if (outer.IsNull() || !ex.Current().IsSame(outer)) addWire(ex.Current());
  return out;
}

}  // namespace

extern "C" {

int cvxPartBox(const svxBoxRec* rec, int* id) {
  // Cleared ahead of the guard so that the caller reads 0 after a failure; the new id is stored
  // only once the operation is committed.
  if (id) *id = 0;
  return Guard("cvxPartBox", 1, [&] {
    if (!rec) Fail(Fault::kBadArgument, "box record");
    // The test is negated so that a NaN length, for which every comparison is false, is refused
    // along with zero and negative ones.
    for (double l : rec->len)
      if (!(l > 1e-7)) Fail(Fault::kBadArgument, "box length " + std::to_string(l));
    gp_Ax3 ref = ReferenceFrame(rec->idRef);
    gp_Dir zDir = ref.Direction(), xDir = ref.XDirection();
    // With oriFlag 1 the record's own direction replaces the reference's Z; with other values the
    // reference axes are used as they are.
    if (rec->oriFlag == 1) {
      gp_Vec d = ToVec(rec->dir);
      if (d.Magnitude() < 1e-12) Fail(Fault::kBadArgument, "box direction is zero");
      zDir = gp_Dir(d);
      // The reference X is preferred, so the box turns as little as possible from its reference.
      // For a world reference and direction (1,0,0), X is parallel and drops out, xDir becomes
      // (0,1,0), and the cross product below gives yDir (0,0,1).
      xDir = PerpendicularX(zDir, {ref.XDirection(), ref.YDirection(), ref.Direction()});
    }
    gp_Dir yDir = zDir.Crossed(xDir);
    gp_Pnt c = ToPnt(rec->centre);
    // MakeBox grows from a corner along the positive axes while the record gives the centre, hence
    // the step back by half of each length. Lengths 10, 4 and 2 about the origin on world axes put
    // the corner at (-5,-2,-1).
    gp_Pnt corner = c.Translated(-gp_Vec(xDir) * (rec->len[0] / 2) - gp_Vec(yDir) * (rec->len[1] / 2) -
                                 gp_Vec(zDir) * (rec->len[2] / 2));
    BRepPrimAPI_MakeBox mk(gp_Ax2(corner, zDir, xDir), rec->len[0], rec->len[1], rec->len[2]);
    mk.Build();
    if (!mk.IsDone()) Fail(Fault::kNotDone, "box");
    TopoDS_Shape body = Built(mk.Shape(), Rule::kSolid);
    // The name field may be filled to its last byte without a terminator, so the length is bounded
    // by the field's size.
    std::string kind(rec->name, strnlen(rec->name, sizeof rec->name));
    Store& s = TheStore();
    // Opened only after the solid is built, so bad input or a failed build ends the call before an
    // operation on the store begins.
    Store::Op op(s, kind.empty() ? "Block" : kind);
    // The record's name is the block's name tag, as the history shows the block.
    Id sid = s.AddShape(body, kind);
    op.Commit();
    if (id) *id = sid;
    return 0;
  });
}

int cvxPartPnt(const svxPoint* p, int* id) {
  if (id) *id = 0;
  return Guard("cvxPartPnt", 1, [&] {
    if (!p) Fail(Fault::kBadArgument, "point");
    Store& s = TheStore();
    Store::Op op(s, "Point");
    Id pid = s.AddPoint(ToPnt(*p));
    op.Commit();
    if (id) *id = pid;
    return 0;
  });
}

int cvxPartLine2pt(const svxPoint* a, const svxPoint* b, int* id) {
  if (id) *id = 0;
  return Guard("cvxPartLine2pt", 1, [&] {
    if (!a || !b) Fail(Fault::kBadArgument, "point");
    // Refused before the edge is built, so the caller gets an argument fault and no line shorter
    // than 1e-7 enters the part.
    if (ToPnt(*a).Distance(ToPnt(*b)) < 1e-7) Fail(Fault::kBadArgument, "line of zero length");
    BRepBuilderAPI_MakeEdge mk(ToPnt(*a), ToPnt(*b));
    if (!mk.IsDone()) Fail(Fault::kNotDone, "line");
    Store& s = TheStore();
    Store::Op op(s, "Line");
    Id lid = s.AddCurve(mk.Edge(), kLine);
    op.Commit();
    if (id) *id = lid;
    return 0;
  });
}

int cvxPartInqShapes(int reserved1, int reserved2, int* count, int** ids) {
  ClearOut(count, ids);
  return Guard("cvxPartInqShapes", 1, [&] {
    HandOut(TheStore().Shapes(), count, ids);
    return 0;
  });
}

int cvxPartInqPoints(int* count, int** ids) {
  ClearOut(count, ids);
  return Guard("cvxPartInqPoints", 1, [&] {
    HandOut(TheStore().OfClass(kPoint), count, ids);
    return 0;
  });
}

int cvxPartInqShapeFaces(int shape, int* count, int** ids) {
  ClearOut(count, ids);
  return Guard("cvxPartInqShapeFaces", 1, [&] {
    EntPtr e = NeedEntity(shape, kShape);
    HandOut(e->topo->faceIds, count, ids);
    return 0;
  });
}

int cvxPartInqShapeEdges(int shape, int* count, int** ids) {
  ClearOut(count, ids);
  return Guard("cvxPartInqShapeEdges", 1, [&] {
    EntPtr e = NeedEntity(shape, kShape);
    HandOut(e->topo->edgeIds, count, ids);
    return 0;
  });
}

int cvxPartInqFaceEdges(int face, int* count, int** ids) {
  ClearOut(count, ids);
  return Guard("cvxPartInqFaceEdges", 1, [&] {
    EntPtr fe = NeedEntity(AsFace(face), kFace);
    TopoDS_Face f = TopoDS::Face(fe->shape);
    // Edge ids are kept in the topology of the owning shape, so the owner has to be fetched as
    // well as the face.
    EntPtr owner = NeedEntity(fe->owner);
    HandOut(FaceEdgeIds(*owner->topo, f), count, ids);
    return 0;
  });
}

int cvxPartInqEdgeFaces(int edge, int* count, int** ids) {
  ClearOut(count, ids);
  return Guard("cvxPartInqEdgeFaces", 1, [&] {
    EntPtr e = NeedEntity(edge, kEdge);
    EntPtr owner = NeedEntity(e->owner);
    std::vector<Id> out;
    // Indices in this map start at 1, and FindIndex gives 0 for an edge it does not hold; the
    // caller then gets an empty list, not a fault.
    int k = owner->topo->EdgeFaces().FindIndex(e->shape);
    if (k > 0)
      for (TopTools_ListIteratorOfListOfShape it(owner->topo->EdgeFaces()(k)); it.More(); it.Next()) {
        Id f = owner->topo->FaceId(it.Value());
        // The two sides of a seam edge lie on the same face, which can therefore be listed twice
        // for that edge; the search keeps each id once.
        if (f && std::find(out.begin(), out.end(), f) == out.end()) out.push_back(f);
      }
    HandOut(out, count, ids);
    return 0;
  });
}

int cvxPartInqFaceShape(int face, int* shape) {
  if (shape) *shape = 0;
  return Guard("cvxPartInqFaceShape", 1, [&] {
    EntPtr e = NeedEntity(face, kFace);
    if (shape) *shape = e->owner;
    return 0;
  });
}

int cvxPartInqEntShape(int ent, int* shape) {
  if (shape) *shape = 0;
  return Guard("cvxPartInqEntShape", 1, [&] {
    Id s = NeedShape(ent);
    if (shape) *shape = s;
    return 0;
  });
}

int cvxPartInqShapeMass(int shape, double density, svxMassProp* props) {
  return Guard("cvxPartInqShapeMass", 1, [&] {
    if (!props) Fail(Fault::kBadArgument, "properties");
    EntPtr e = NeedEntity(shape, kShape);
    GProp_GProps vol, surf;
    BRepGProp::SurfaceProperties(e->shape, surf);
    // A sheet encloses no volume: it reports 0 and takes its centre from its surface, while a
    // solid takes its centre from its volume.
    bool solid = TopExp_Explorer(e->shape, TopAbs_SOLID).More();
    if (solid) BRepGProp::VolumeProperties(e->shape, vol);
    props->volume = solid ? vol.Mass() : 0.0;
    props->area = surf.Mass();
    props->centre = ToSvx(solid ? vol.CentreOfMass() : surf.CentreOfMass());
    return 0;
  });
}

}  // extern "C"
