/*
 * Turns a text of six expressions into a box and keeps that text on the block as an item, so the
 * box can be worked out again later. Making and rebuilding share the same evaluation, which looks
 * names up among the part's items. A rebuild finds blocks by that item, replaces the body and
 * pairs old faces and edges with new ones. Bad bounds stop a new block, but only skip an existing
 * one.
 */
#include "model/DrivenBlocks.h"

#include <BRepPrimAPI_MakeBox.hxx>
#include <BRepTools_History.hxx>

#include "model/Expr.h"
#include "model/Guard.h"
#include "model/Kernel.h"
#include "ostrel/modelctl.h"
#include "ostrel/session.h"
#include "session/host_internal.h"

namespace ostrel::model {

const char kBoundsItem[] = "$bounds";

namespace {

// A variable w is the part item "$var:w", and its value is the item's number, not its text.
const char kVarPrefix[] = "$var:";

// The six bounds of a block; false with the reason when one cannot be worked out.
bool Bounds(const Meta& m, const std::string& text, double out[6], std::string* why) {
  std::vector<std::string> parts;
  // Each semicolon closes a part and the rest forms the last one, so "0;1;0;1;0;" still counts as
  // six, the sixth being empty.
  size_t b = 0;
  for (size_t e; (e = text.find(';', b)) != std::string::npos; b = e + 1) parts.push_back(text.substr(b, e - b));
  parts.push_back(text.substr(b));
  if (parts.size() != 6) {
    *why = "six bounds are needed, not " + std::to_string(parts.size());
    return false;
  }
  const std::function<std::optional<double>(const std::string&)> lookup = [&](const std::string& name) {
    return PartVariable(m, name);
  };
  for (int i = 0; i < 6; ++i) {
    const auto v = EvalExpression(parts[i], lookup, why);
    if (!v) return false;
    out[i] = *v;
  }
  // Bounds come as low, high for x, y and z. A span under 1e-7 is refused, which also catches
  // swapped bounds: 5 to 3 gives -2.
  for (int k = 0; k < 3; ++k)
    if (out[2 * k + 1] - out[2 * k] < 1e-7) {
      *why = "no volume: " + std::string("xyz").substr(k, 1) + " from " + std::to_string(out[2 * k]) + " to " +
             std::to_string(out[2 * k + 1]);
      return false;
    }
  return true;
}

// The new box, its faces and edges standing for the old ones place by place (a box's
// sub-shapes always come in the same order).
void Reshape(Store& s, const Entity& block, const double v[6]) {
  BRepPrimAPI_MakeBox mk(gp_Pnt(v[0], v[2], v[4]), gp_Pnt(v[1], v[3], v[5]));
  mk.Build();
  if (!mk.IsDone()) Fail(Fault::kNotDone, "box");
  const TopoDS_Shape body = Built(mk.Shape(), Rule::kSolid);
  const auto fresh = BuildTopology(body);
  Handle(BRepTools_History) hist = new BRepTools_History;
  auto pair = [&](const ShapeOrder& was, const ShapeOrder& now) {
    // These maps count from 1. Each old sub-shape is recorded as modified into the new one at the
    // same place, and the history passes that pairing to the store.
    for (int i = 1; i <= was.Extent() && i <= now.Extent(); ++i) hist->AddModified(was(i), now(i));
  };
  pair(block.topo->faces, fresh->faces);
  pair(block.topo->edges, fresh->edges);
  s.Replace({block.id}, body, hist);
}

}  // namespace

std::optional<double> PartVariable(const Meta& m, const std::string& name) {
  const std::string key = kVarPrefix + name;
  for (const AtItem& it : m.partItems)
    if (it.name == key) return it.num;
  return std::nullopt;
}

// A refused block is reported and counted, and the loop goes on, so one bad expression does not
// hold back the others.
int RebuildDrivenBlocks(Store& s) {
  int refused = 0;
  for (Id id : s.Shapes()) {
    const EntPtr e = s.Find(id);
    const AtItem* item = e ? e->FindItem(kBoundsItem) : nullptr;
    if (!item) continue;
    double v[6];
    std::string why;
    if (Bounds(s.meta(), item->text, v, &why)) {
      Reshape(s, *e, v);
      continue;
    }
    ++refused;
    const std::string text = "block " + (e->name.empty() ? "#" + std::to_string(id) : e->name.get()) +
                             " kept as it was: " + why;
    AppendLog("error", text);
    cvxMsgDisp(text.c_str());
  }
  return refused;
}

}  // namespace ostrel::model

int ostrel::MakeDrivenBlock(const std::string& name, const std::string& bounds, int* idShape, std::string* err) {
  using namespace ostrel::model;
  // Cleared first, so a failed call leaves 0 rather than an old id.
  if (idShape) *idShape = 0;
  return ControlCall("MakeDrivenBlock", err, [&] {
    Store& s = TheStore();
    double v[6];
    std::string why;
    if (!Bounds(s.meta(), bounds, v, &why)) FailTold(Fault::kBadArgument, "block " + name + ": " + why);
    BRepPrimAPI_MakeBox mk(gp_Pnt(v[0], v[2], v[4]), gp_Pnt(v[1], v[3], v[5]));
    mk.Build();
    if (!mk.IsDone()) Fail(Fault::kNotDone, "box");
    // Opened only once the bounds and the box have succeeded, so a bad expression fails before any
    // operation begins.
    Store::Op op(s, "Block");
    const Id id = s.AddShape(Built(mk.Shape(), Rule::kSolid), name);
    // The text is stored as given, not its six numbers; this item is what makes later rebuilds
    // treat the shape as driven.
    s.Update(id, [&](Entity& e) { e.items.push_back(AtItem{kBoundsItem, 0, bounds, 0.0}); });
    op.Commit();
    if (idShape) *idShape = id;
  });
}
