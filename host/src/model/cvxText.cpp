// Text entities: made for drawings and tests, read back as their string and their box.
#include <cmath>
#include <cstring>

#include <BRepBuilderAPI_MakeVertex.hxx>
#include <TopoDS_Vertex.hxx>

#include "model/Guard.h"
#include "model/Kernel.h"
#include "ostrel/modelctl.h"
#include "ostrel/part.h"
#include "ostrel/session.h"

using namespace ostrel::model;

namespace {

// A monospaced estimate of the drawn width: enough to sort and pick texts by their box.
constexpr double kCharWidth = 0.6;
// Compared with std::string::size, which counts bytes, so a text with multi-byte characters
// reaches the limit with fewer than 255 of them.
constexpr size_t kMaxText = 255;

// An unknown id and an entity of another class give the same fault; kAnnotation entities are
// refused here too.
EntPtr NeedText(int id) {
  EntPtr e = TheStore().Find(id);
  if (!e || (e->cls != kText && e->cls != kText2))
    Fail(Fault::kNoEntity, "entity " + std::to_string(id) + " is no text");
  return e;
}

// MakeText keeps the height as the raw bytes of a double in the record. A record of any other size
// yields 0, and the text's box then shrinks to a point.
double HeightOf(const Entity& e) {
  double h = 0;
  if (e.record.size() == sizeof h) std::memcpy(&h, e.record.data(), sizeof h);
  return h;
}

}  // namespace

namespace ostrel {

int MakeText(const svxPoint& p, const std::string& text, double height, int* idText) {
  if (idText) *idText = 0;
  return ControlCall("MakeText", nullptr, [&] {
    if (text.empty() || text.size() > kMaxText) Fail(Fault::kBadArgument, "text of 1 to 255 characters");
    // The negated comparison catches NaN as well as zero and negative heights; the second test
    // catches infinity.
    if (!(height > 0) || !std::isfinite(height)) Fail(Fault::kBadArgument, "text height");
    const gp_Pnt at(p.x, p.y, p.z);
    Entity e;
    e.cls = kText;
    e.text = text;
    // The origin of this frame is the lower left corner of the box that cvxEntTextLocGet reports.
    e.frame = gp_Ax3(at, gp::DZ(), gp::DX());
    e.shape = BRepBuilderAPI_MakeVertex(at).Vertex();
    e.record.resize(sizeof height);
    std::memcpy(e.record.data(), &height, sizeof height);
    Store& s = TheStore();
    Store::Op op(s, "Text");
    Id id = s.AddEntity(std::move(e));
    op.Commit();
    if (idText) *idText = id;
  });
}

}  // namespace ostrel

extern "C" {

int cvxEntTextInq(int id, char** text) {
  if (text) *text = nullptr;
  return Guard("cvxEntTextInq", 1, [&] {
    if (!text) Fail(Fault::kBadArgument, "text");
    EntPtr e = NeedText(id);
    // One byte more than the text, for the terminator that the copy below includes. The buffer
    // passes to the caller, who releases it with cvxMemFree.
    char* out = static_cast<char*>(cvxMemAlloc(static_cast<int>(e->text.size()) + 1));
    std::memcpy(out, e->text.c_str(), e->text.size() + 1);
    *text = out;
    return 0;
  });
}

int cvxEntTextLocGet(int id, svxPointf* corners) {
  return Guard("cvxEntTextLocGet", 1, [&] {
    if (!corners) Fail(Fault::kBadArgument, "corners");
    EntPtr e = NeedText(id);
    const gp_Pnt o = e->frame.Location();
    const double h = HeightOf(*e);
    // Four characters of height 5 are 0.6 * 5 * 4 = 12 wide, so at the origin the corners are
    // (0,0,0) and (12,5,0). The box runs along world X and Y, matching the frame MakeText sets.
    const double w = kCharWidth * h * static_cast<double>(e->text.size());
    corners[0] = {static_cast<float>(o.X()), static_cast<float>(o.Y()), static_cast<float>(o.Z())};
    corners[1] = {static_cast<float>(o.X() + w), static_cast<float>(o.Y() + h), static_cast<float>(o.Z())};
    return 0;
  });
}

}  // extern "C"
