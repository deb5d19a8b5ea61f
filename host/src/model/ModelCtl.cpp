// Model control for the job runner and the tests.
#include <algorithm>
#include <sstream>

#include <BRepBuilderAPI_MakeVertex.hxx>
#include <Bnd_Box.hxx>
#include <BRepExtrema_DistShapeShape.hxx>
#include <BRepPrimAPI_MakeBox.hxx>

#include "model/Guard.h"
#include "model/Kernel.h"
#include "model/PartFile.h"
#include "model/Session.h"
#include "model/Store.h"
#include "ostrel/modelctl.h"
#include "ostrel/part.h"

using namespace ostrel::model;

namespace ostrel {

// Replaces the whole PartSession, so each of its fields returns to its default, while NewPart sets
// just the name, path and dispOn and leaves the rest as they are.
void ResetModel() {
  TheStore().Reset(true);
  ThePart() = PartSession{};
}

// The cleared path makes ActiveFileName build the name from partName: "Bracket" reports as
// "Bracket.o7" until a save or load sets a path.
void NewPart(const std::string& name) {
  TheStore().Reset(false);
  PartSession& p = ThePart();
  p.partName = name.empty() ? "Part1" : name;
  p.path.clear();
  p.dispOn = 1;
}

// The store is loaded only after the whole file has been read and checked, and path and name
// change after that, so a damaged file leaves the active part as it was.
int OpenPart(const std::string& path, std::string* err) {
  return ControlCall("OpenPart", err, [&] { LoadPartFile(path); });
}

// Writes the part layout whatever the extension says; SaveByExtension is the one that chooses the
// format by it.
int SavePart(const std::string& path, std::string* err) {
  return ControlCall("SavePart", err, [&] { SavePartFile(path); });
}

int ImportStep(const std::string& path, std::string* err) {
  return ControlCall("ImportStep", err, [&] { ImportStepFile(path); });
}

int ExportStep(const std::string& path, std::string* err) {
  return ControlCall("ExportStep", err, [&] { ExportStepFile(path); });
}

// An unknown extension fails here instead of falling back to a part file. asCopy matters for part
// files alone, as STEP and IGES exports leave the session's path and name untouched. The model::
// prefix is needed because the plain name finds this function first.
int SaveByExtension(const std::string& path, bool asCopy, std::string* err) {
  return ControlCall("SaveByExtension", err, [&] { model::SaveByExtension(path, asCopy); });
}

int ImportByExtension(const std::string& path, std::string* err) {
  return ControlCall("ImportByExtension", err, [&] { model::ImportByExtension(path); });
}

int MakeBox(const svxPoint& corner1, const svxPoint& corner2, int* idShape) {
  if (idShape) *idShape = 0;
  return ControlCall("MakeBox", nullptr, [&] {
    // The corners may come in any order: (10, 0, 5) and (0, 20, 0) give a = (0, 0, 0) and b = (10,
    // 20, 5), so the differences below cannot be negative.
    gp_Pnt a(std::min(corner1.x, corner2.x), std::min(corner1.y, corner2.y), std::min(corner1.z, corner2.z));
    gp_Pnt b(std::max(corner1.x, corner2.x), std::max(corner1.y, corner2.y), std::max(corner1.z, corner2.z));
    if (b.X() - a.X() < 1e-7 || b.Y() - a.Y() < 1e-7 || b.Z() - a.Z() < 1e-7)
      Fail(Fault::kBadArgument, "flat box");
    BRepPrimAPI_MakeBox mk(a, b);
    mk.Build();
    if (!mk.IsDone()) Fail(Fault::kNotDone, "box");
    TopoDS_Shape body = Built(mk.Shape(), Rule::kSolid);
    Store& s = TheStore();
    Store::Op op(s, "Block");
    Id id = s.AddShape(body);
    op.Commit();
    // Handed out after the commit, so a caller whose box failed still reads the 0 set at the
    // start.
    if (idShape) *idShape = id;
  });
}

int MakePoint(const svxPoint& p, int* idPoint) { return cvxPartPnt(&p, idPoint); }

int PickNearest(const svxPoint& p, int classFilter, int* id) {
  if (id) *id = 0;
  return ControlCall("PickNearest", nullptr, [&] {
    const Store& s = TheStore();
    TopoDS_Vertex v = BRepBuilderAPI_MakeVertex(ToPnt(p)).Vertex();
    const Meta& m = s.meta();
    // Only what is shown can be clicked; a tie goes to the smaller id.
    Id found = s.Nearest(ToPnt(p), classFilter, 1e-9, [&](const Entity& e) {
      // A distance is never negative, so -1 marks an entity as no candidate. The cheap visibility
      // tests come before the costly distance computation.
      if (s.IsBlanked(e)) return -1.0;
      const Layer& l = m.layers[e.layer];
      // Shown means state1 set and state2 zero, the pair 1, 0 that LevelLayer gives a new layer.
      if (l.state1 == 0 || l.state2 != 0) return -1.0;
      BRepExtrema_DistShapeShape d(v, e.shape);
      return d.IsDone() ? d.Value() : -1.0;
    });
    if (!found) Fail(Fault::kNoEntity, "nothing to pick near the point");
    if (id) *id = found;
  });
}

bool ShapeIsValid(int id) {
  return model::Guard("ShapeIsValid", false, [&] {
    model::EntPtr e = model::TheStore().Find(id, model::kShape);
    return e && !e->shape.IsNull() && IsValidShape(e->shape);
  });
}

// Without model:: this would call itself without end.
void SetKernelParallel(bool on) { model::SetKernelParallel(on); }
bool KernelParallel() { return model::KernelParallel(); }

std::string DescribeEntity(int id) {
  return Guard("DescribeEntity", std::string("#" + std::to_string(id) + " (error)"), [&] {
    const Store& s = TheStore();
    EntPtr e = s.Find(id);
    std::ostringstream out;
    out << "#" << id;
    if (!e) {
      out << " none";
      return out.str();
    }
    out << " class " << e->cls;
    if (!e->name.empty()) out << " name \"" << e->name << "\"";
    out << " layer \"" << s.meta().layers[e->layer].name << "\"";
    if (e->owner) out << " of #" << e->owner;
    if (!e->shape.IsNull()) {
      svxBndBox b;
      // A shape without extent prints the reversed box of ToSvxBox, 1e+06 to -1e+06 on each axis.
      ToSvxBox(ExactBox(e->shape), &b);
      out << " box (" << b.xMin << " " << b.xMax << ", " << b.yMin << " " << b.yMax << ", " << b.zMin << " "
          << b.zMax << ")";
    }
    if (s.IsBlanked(*e)) out << " blanked";
    return out.str();
  });
}

std::vector<EchoEntity> LastEchoDrawing() {
  std::vector<EchoEntity> out;
  GuardVoid("LastEchoDrawing", [&] {
    // Inner echoes close first; the list is by creation all the same.
    std::vector<model::EntPtr> made = TheStore().LastEcho();
    std::stable_sort(made.begin(), made.end(),
                     [](const model::EntPtr& a, const model::EntPtr& b) { return a->stamp < b->stamp; });
    for (const model::EntPtr& e : made) {
      // Faces and edges have entities of their own, but the shape that owns them already covers
      // their geometry.
      if (e->cls == model::kFace || e->cls == model::kEdge) continue;
      EchoEntity d;
      d.id = static_cast<int>(e->id);
      d.cls = e->cls;
      d.name = e->name;
      d.text = e->text;
      if (!e->shape.IsNull()) {
        const Bnd_Box b = ExactBox(e->shape);
        if (!b.IsVoid()) {
          double x0, y0, z0, x1, y1, z1;
          b.Get(x0, y0, z0, x1, y1, z1);
          // Get returns two corners, the record holds pairs per axis: (0, 0, 0) and (10, 20, 5)
          // become 0, 10, 0, 20, 0, 5.
          const double box[6] = {x0, x1, y0, y1, z0, z1};
          std::copy(box, box + 6, d.box);
        }
      }
      out.push_back(std::move(d));
    }
  });
  return out;
}

// Needs a matching EndPreview: while a preview is open, RequireIdle refuses to switch or close the
// active part.
void BeginPreview() {
  GuardVoid("BeginPreview", [] { TheStore().EchoStart(); });
}

void EndPreview() {
  GuardVoid("EndPreview", [] { TheStore().EchoEnd(); });
}

}  // namespace ostrel
