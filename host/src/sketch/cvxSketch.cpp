// cvxPartSkNew and cvxSkActivate: a new sketch on a frame becomes the active one; leaving it
// ends the profile commands' target.
#include <BRep_Builder.hxx>
#include <TopoDS.hxx>
#include <TopoDS_Compound.hxx>
#include <TopoDS_Iterator.hxx>

#include "model/Guard.h"
#include "model/Kernel.h"
#include "ostrel/modeling.h"
#include "sketch/Sketch.h"

namespace ostrel::sketch {

namespace {
// The id shared by the sketch functions here; 0 stands for no active sketch.
model::Id& Active() {
  static model::Id id = 0;
  return id;
}

// Reads the matrix by columns: 0 is x, 2 is z and 3 is the origin. Column 1 is not read, since
// gp_Ax3 derives y from the other two.
gp_Ax3 FrameOf(const svxMatrix& m) {
  const gp_Pnt o(m.xx[0][3], m.xx[1][3], m.xx[2][3]);
  const gp_Vec x(m.xx[0][0], m.xx[1][0], m.xx[2][0]);
  const gp_Vec z(m.xx[0][2], m.xx[1][2], m.xx[2][2]);
  // The cross product divided by both lengths is the sine of the angle between the axes, so the
  // parallel test does not depend on their length. x need not be exactly perpendicular, as gp_Ax3
  // adjusts it to z.
  if (x.Magnitude() < 1e-9 || z.Magnitude() < 1e-9 || x.Crossed(z).Magnitude() < 1e-9 * x.Magnitude() * z.Magnitude())
    model::Fail(model::Fault::kBadArgument, "degenerate sketch frame");
  return gp_Ax3(o, gp_Dir(z), gp_Dir(x));
}
}  // namespace

model::Id ActiveSketch() {
  // Looks the id up on each read, so an erased sketch is forgotten here and no erase code has to
  // notify this file.
  if (Active() && !model::TheStore().Find(Active(), model::kSketch)) Active() = 0;
  return Active();
}

model::EntPtr NeedSketch(model::Id id) { return model::NeedEntity(id, model::kSketch); }

// Iterates over the direct children of loops, so wires must come inside a compound; a bare wire
// would add its edges instead. Old loops are copied first, which keeps their order and the
// compound flat.
void AddProfile(model::Id sketch, const TopoDS_Shape& loops) {
  model::TheStore().Update(sketch, [&](model::Entity& e) {
    BRep_Builder b;
    TopoDS_Compound all;
    b.MakeCompound(all);
    if (!e.shape.IsNull())
      for (TopoDS_Iterator it(e.shape); it.More(); it.Next()) b.Add(all, it.Value());
    for (TopoDS_Iterator it(loops); it.More(); it.Next()) b.Add(all, it.Value());
    e.shape = all;
  });
}

// Stores the id unchecked; callers validate it first.
void SetActive(model::Id id) { Active() = id; }

}  // namespace ostrel::sketch

extern "C" {

OSTREL_API int cvxPartSkNew(const svxMatrix* frame, int* id) {
  using namespace ostrel::model;
  // Cleared before any check, so a failed call leaves 0 in *id.
  if (id) *id = 0;
  return Guard("cvxPartSkNew", 1, [&] {
    if (!frame) Fail(Fault::kBadArgument, "frame");
    Entity e;
    e.cls = kSketch;
    e.frame = ostrel::sketch::FrameOf(*frame);
    Store& s = TheStore();
    Store::Op op(s, "Sketch");
    const Id made = s.AddEntity(std::move(e));
    op.Commit();
    // Runs after the commit, so a creation that fails leaves the previous sketch active.
    ostrel::sketch::SetActive(made);
    if (id) *id = made;
    return 0;
  });
}

OSTREL_API int cvxSkActivate(int sketch, int /*mode*/) {
  using namespace ostrel::model;
  // An id that is not a sketch fails before SetActive, so the active sketch stays as it was.
  return Guard("cvxSkActivate", 1, [&] {
    // 0 leaves the active sketch; an id makes that sketch the active one.
    if (sketch != 0) ostrel::sketch::NeedSketch(sketch);
    ostrel::sketch::SetActive(sketch);
    return 0;
  });
}

}  // extern "C"
