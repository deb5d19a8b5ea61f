// What the part holds, line by line and in brief, and the whole model kept to be put back.
#include <cstdio>
#include <map>
#include <sstream>

#include <BRepGProp.hxx>
#include <GProp_GProps.hxx>
#include <TopExp_Explorer.hxx>

#include "model/Guard.h"
#include "model/Kernel.h"
#include "model/Store.h"
#include "ostrel/modelctl.h"

using namespace ostrel::model;

namespace {

// Nine significant digits hide rounding noise, so 0.1 + 0.2 prints as 0.3; a difference beyond the
// ninth digit does not show.
std::string Num(double v) {
  char text[40];
  std::snprintf(text, sizeof text, "%.9g", v);
  return text;
}

std::string BoxText(const TopoDS_Shape& s) {
  svxBndBox b;
  ToSvxBox(ExactBox(s), &b);
  return "box " + Num(b.xMin) + " " + Num(b.xMax) + " " + Num(b.yMin) + " " + Num(b.yMax) + " " + Num(b.zMin) +
         " " + Num(b.zMax);
}

// Gives 0 for a shape without a solid, since the volume integral means nothing on loose faces or
// wires. No density is set, so the mass is the volume itself.
double Volume(const TopoDS_Shape& s) {
  if (!TopExp_Explorer(s, TopAbs_SOLID).More()) return 0.0;
  GProp_GProps g;
  BRepGProp::VolumeProperties(s, g);
  return g.Mass();
}

double Area(const TopoDS_Shape& s) {
  GProp_GProps g;
  BRepGProp::SurfaceProperties(s, g);
  return g.Mass();
}

double Length(const TopoDS_Shape& s) {
  GProp_GProps g;
  BRepGProp::LinearProperties(s, g);
  return g.Mass();
}

// An item of kind 0 shows its text; every other kind shows its number. With no items the result is
// empty, so the caller's line gets no stray blank.
std::string ItemsText(const std::vector<AtItem>& items) {
  std::string out;
  for (const AtItem& i : items) {
    out += " [" + i.name + "=";
    out += i.kind == 0 ? i.text : Num(i.num);
    out += "]";
  }
  return out;
}

// A class missing from the table reads "other", and two classes share the word "text"; the summary
// prints the class number beside the word to keep them apart.
const char* ClassWord(int cls) {
  static const std::map<int, const char*> words = {
      {kShape, "shape"},  {kFace, "face"},        {kEdge, "edge"},       {kLine, "line"},     {kArc, "arc"},
      {kSpline, "spline"}, {kCircle, "circle"},   {kEllipse, "ellipse"}, {kPoly, "polyline"}, {kPoint, "point"},
      {kText, "text"},    {kPmi, "label"},        {kText2, "text"},      {kAnnotation, "note"}, {kDatum, "datum"},
      {kSketch, "sketch"}, {kBalloon, "balloon"}};
  auto it = words.find(cls);
  return it == words.end() ? "other" : it->second;
}

// Writes one entity as one line, adding the optional parts only when they are set. The order of
// the parts is fixed, so two lines can be compared as text.
std::string EntityLine(const Store& s, const Entity& e) {
  std::ostringstream out;
  out << "#" << e.id << " class " << e.cls << " stamp " << e.stamp << " layer " << e.layer << " colour " << e.color;
  if (e.hasRgb) out << " rgb " << int(e.rgb[0]) << "," << int(e.rgb[1]) << "," << int(e.rgb[2]);
  if (e.blanked) out << " blanked";
  if (!e.name.empty()) out << " name \"" << e.name << "\"";
  if (e.owner) out << " of #" << e.owner;
  out << ItemsText(e.items);
  if (!e.text.empty()) out << " text \"" << e.text << "\"";
  if (!e.record.empty()) {
    // The host record's bytes in short: their sum and count tell a changed record.
    unsigned sum = 0;
    // The order of the bytes counts: 1, 2 gives 1 * 31 + 2 = 33, while 2, 1 gives 63. The unsigned
    // sum wraps on long records, which is well defined, and different records can still share a
    // sum.
    for (unsigned char c : e.record) sum = sum * 31 + c;
    out << " record " << e.record.size() << ":" << sum;
  }
  // Placed before the return for a missing shape, so that an entity known only by its frame still
  // shows where it is.
  const gp_Pnt o = e.frame.Location();
  if (e.cls == kDatum || e.cls == kPmi || e.cls == kBalloon || e.cls == kSketch)
    out << " at " << Num(o.X()) << " " << Num(o.Y()) << " " << Num(o.Z());
  // Faces and edges end here without measures or a box, as does an entity with no shape, which the
  // calls below could not measure.
  if (e.shape.IsNull() || e.cls == kFace || e.cls == kEdge) return out.str();
  if (e.cls == kShape)
    out << " volume " << Num(Volume(e.shape)) << " area " << Num(Area(e.shape));
  else if (IsCurveClass(e.cls))
    out << " length " << Num(Length(e.shape));
  out << " " << BoxText(e.shape);
  (void)s;
  return out.str();
}

}  // namespace

namespace ostrel {

// The list lives outside the guarded work, so lines gathered before a failure the guard absorbs
// are still returned. Empty entries of the store are skipped.
std::vector<std::string> PartContents() {
  std::vector<std::string> lines;
  GuardVoid("PartContents", [&] {
    const Store& s = TheStore();
    for (const auto& [id, e] : s.All())
      if (e) lines.push_back(EntityLine(s, *e));
    const Meta& m = s.meta();
    for (const Layer& l : m.layers)
      lines.push_back("layer \"" + l.name + "\" " + std::to_string(l.state1) + " " + std::to_string(l.state2));
    lines.push_back("active layer " + std::to_string(m.activeLayer));
    lines.push_back("part items" + ItemsText(m.partItems));
    for (const PlanOp& op : m.planOps) {
      std::string line = "operation " + std::to_string(op.id) + " of \"" + op.plan + "\"";
      for (const auto& [number, text] : op.attrs) line += " [" + std::to_string(number) + "=" + text + "]";
      lines.push_back(line);
    }
    for (const HistOp& h : s.History()) lines.push_back("history " + std::to_string(h.id) + " " + h.name);
  });
  return lines;
}

std::string PartContentsSummary() {
  std::ostringstream out;
  GuardVoid("PartContentsSummary", [&] {
    const Store& s = TheStore();
    std::map<int, int> byClass;
    for (const auto& [id, e] : s.All())
      if (e) ++byClass[e->cls];
    out << "contents: " << s.Size() << " entities";
    // The first class follows a colon and later ones a comma; with no classes neither is written
    // and the line ends after the count.
    const char* sep = ": ";
    for (const auto& [cls, n] : byClass) {
      out << sep << ClassWord(cls) << " (" << cls << ") " << n;
      sep = ", ";
    }
    out << "\n";
    for (Id id : s.Shapes()) {
      EntPtr e = s.Find(id);
      out << "  shape " << id;
      if (!e->name.empty()) out << " \"" << e->name << "\"";
      out << " volume " << Num(Volume(e->shape)) << "\n";
    }
  });
  return out.str();
}

// Copies the store into a handle whose type is hidden from the caller. The shared pointer still
// remembers how to destroy a Store, so dropping the last handle frees it properly.
std::shared_ptr<const void> KeepModel() {
  return std::make_shared<const Store>(TheStore());
}

void PutBackModel(const std::shared_ptr<const void>& kept) {
  GuardVoid("PutBackModel", [&] {
    // The cast is unchecked, so the handle must come from KeepModel. Assigning copies the kept
    // store and leaves it unchanged, so one handle can be put back repeatedly; a null handle
    // changes nothing.
    if (kept) TheStore() = *static_cast<const Store*>(kept.get());
  });
}

}  // namespace ostrel
