// Datums, entity frames, the second face evaluation and host globals.
#include <cstring>
#include <string>

#include <BRepAdaptor_Surface.hxx>
#include <TopoDS.hxx>
#include <gp_Ax3.hxx>

#include "commands/HostForms.h"
#include "model/Guard.h"
#include "model/Kernel.h"
#include "ostrel/bridge.h"
#include "ostrel/modeling.h"
#include "ostrel/part.h"

using namespace ostrel::model;

namespace {

// Turns matrices into stored datums and stored entities back into matrices, and evaluates faces
// for plug-ins. FrameOf brings a caller's matrix into the store's gp_Ax3 form and ToMatrix takes
// it back out. The active frame is the state shared here: SetActiveFrameEntity keeps only an id,
// with -1 for none, and cvxGlobalGet and ActiveFrame look that id up in the store at every read,
// because the entity may have gone in the meantime.
int gActiveFrameEntity = -1;

// The working tolerance that commands take as their least distance, until field 10 of the
// host's tolerance form sets another.
constexpr double kTolerance = 0.01;

gp_Ax3 FrameOf(const svxMatrix& m) {
  gp_Trsf t = ToTrsf(m);
  gp_Ax3 a;  // world axes, then the rigid transform
  a.Transform(t);
  return a;
}

// Columns 0 to 2 take the X, Y and Z axes and column 3 the origin: a frame at (5, 0, 2) gives
// xx[0][3] = 5 and xx[2][3] = 2.
void ToMatrix(const gp_Ax3& a, svxMatrix* m) {
  cvxMatInit(m);
  const gp_Dir x = a.XDirection(), y = a.YDirection(), z = a.Direction();
  const gp_Pnt o = a.Location();
  const double cols[4][3] = {{x.X(), x.Y(), x.Z()}, {y.X(), y.Y(), y.Z()}, {z.X(), z.Y(), z.Z()},
                             {o.X(), o.Y(), o.Z()}};
  for (int c = 0; c < 4; ++c)
    for (int r = 0; r < 3; ++r) m->xx[r][c] = cols[c][r];
  // Cleared even for world axes, so that a reader of the flag does not pass over the values just
  // written.
  m->identity = 0;
}

}  // namespace

extern "C" {

int cvxPartDatum(const svxMatrix* frame, int* id) {
  if (id) *id = 0;
  return Guard("cvxPartDatum", 1, [&] {
    if (!frame) Fail(Fault::kBadArgument, "frame");
    Entity e;
    e.cls = kDatum;
    e.frame = FrameOf(*frame);
    Store& s = TheStore();
    Store::Op op(s, "Datum");
    Id did = s.AddEntity(std::move(e));
    op.Commit();
    if (id) *id = did;
    return 0;
  });
}

// The matrix is reset before the lookup, so a failed call leaves no stale frame in it. Datums and
// sketches carry their own frame, while a face's is derived from its plane.
int cvxEntMatrix(int id, svxMatrix* m) {
  if (m) cvxMatInit(m);
  return Guard("cvxEntMatrix", 1, [&] {
    if (!m) Fail(Fault::kBadArgument, "matrix");
    EntPtr e = NeedEntity(id);
    if (e->cls == kDatum || e->cls == kSketch) {
      ToMatrix(e->frame, m);
      return 0;
    }
    if (e->cls == kFace) {
      ToMatrix(PlaneFrame(TopoDS::Face(e->shape)), m);
      return 0;
    }
    Fail(Fault::kWrongClass, "entity " + std::to_string(id) + " has no frame");
  });
}

// The outputs are point, normal, u derivative and v derivative, in that order; each may be null.
int cvxFaceEval2(int face, double u, double v, svxPoint* pnt, svxPoint* a, svxPoint* b, svxPoint* c) {
  return Guard("cvxFaceEval2", 1, [&] {
    gp_Pnt p;
    gp_Vec du, dv, n;
    EvalFace(NeedFace(face), u, v, p, du, dv, n);
    if (pnt) *pnt = ToSvx(p);
    if (a) *a = ToSvx(n);
    if (b) *b = ToSvx(du);
    if (c) *c = ToSvx(dv);
    return 0;
  });
}

// The item decides the type behind value: a double for 1, an int for 4.
int cvxGlobalGet(int item, void* value) {
  return Guard("cvxGlobalGet", 1, [&] {
    if (!value) Fail(Fault::kBadArgument, "value");
    switch (item) {
      case 1:
        *static_cast<double*>(value) = ostrel::commands::FormValue("UiTolForm", 10, kTolerance);
        return 0;
      case 4: {
        int idFrame = gActiveFrameEntity;
        if (idFrame > 0 && !TheStore().Find(idFrame)) idFrame = -1;
        *static_cast<int*>(value) = idFrame;
        return 0;
      }
      default: Fail(Fault::kBadArgument, "global item " + std::to_string(item));
    }
  });
}

int cvxPartEncapsulate(int mode, int flag) {
  // Nothing of the part changes; the call is only noted.
  ostrelLog("part", ("encapsulate " + std::to_string(mode) + " " + std::to_string(flag)).c_str());
  return 0;
}

}  // extern "C"

namespace ostrel::model {

// When the result is false, out keeps what the caller had in it. A curved face can be the active
// entity, and item 4 then still reports its id, but it gives no frame here.
bool ActiveFrame(gp_Ax3& out) {
  EntPtr e = gActiveFrameEntity > 0 ? TheStore().Find(gActiveFrameEntity) : nullptr;
  if (!e) return false;
  if (e->cls == kDatum) {
    out = e->frame;
    return true;
  }
  if (e->cls == kFace && BRepAdaptor_Surface(TopoDS::Face(e->shape)).GetType() == GeomAbs_Plane) {
    out = PlaneFrame(TopoDS::Face(e->shape));
    return true;
  }
  return false;
}

}  // namespace ostrel::model

namespace ostrel {
void SetActiveFrameEntity(int id) { gActiveFrameEntity = id > 0 ? id : -1; }
}  // namespace ostrel
