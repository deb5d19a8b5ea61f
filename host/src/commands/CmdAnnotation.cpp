// Annotation family: balloons (class 168), labels, coordinate labels and distance dimensions
// (class 77) with their texts, fonts and sizes, and their attribute records.
#include <cmath>
#include <cstddef>
#include <cstdio>
#include <cstring>
#include <optional>

#include <BRepBuilderAPI_MakeEdge.hxx>
#include <BRepBuilderAPI_MakeVertex.hxx>
#include <BRepAdaptor_Curve.hxx>
#include <BRepExtrema_DistShapeShape.hxx>
#include <ElCLib.hxx>
#include <TopoDS.hxx>
#include <gp_Lin.hxx>

#include "commands/CmdKernel.h"
#include "session/host_internal.h"
#include "commands/HostForms.h"
#include "ostrel/bridge.h"
#include "ostrel/commandctl.h"
#include "ostrel/session.h"

namespace ostrel::commands {
namespace {

using model::Id;
using model::TheStore;

// The host's own style of a new annotation, before a plug-in restyles it.
const char kDefaultFont[] = "Ostrel Sans";
// Matches the fallback height the display uses for a record without a usable one.
constexpr double kDefaultTextHeight = 3.5;
constexpr int kDefaultDecimals = 2;
// Edges within this angle (radians) of each other count as parallel for a distance dimension.
constexpr double kParallelAngle = 1e-6;

// Stored in the record's kind field. The drawing code has its own constants for 2 and 3, so these
// values must stay in step with it.
enum { kLabel = 1, kCoordLabel = 2, kDistanceDim = 3, kBalloonKind = 4 };

// Zeroing the whole record first ends the font name after strncpy and leaves the reserved bytes
// without a measured-points tag, so a label is not taken for a measured dimension.
svxDimAt DefaultAt(int kind) {
  svxDimAt at;
  std::memset(&at, 0, sizeof at);
  at.kind = kind;
  std::strncpy(at.font, kDefaultFont, sizeof at.font - 1);
  at.fontSet[0] = at.fontSet[1] = at.fontSet[2] = 1;
  at.decimals = kDefaultDecimals;
  at.textHeight = kDefaultTextHeight;
  return at;
}

// Host-owned bytes of the record that a distance dimension keeps its measured points in.
constexpr size_t kMeasuredAt = offsetof(svxDimAt, reserved5);
// Tells a record that holds measured points from one whose reserved bytes are still zero.
constexpr int kMeasuredTag = 0x4d454153;
// Copied in and out of the record as raw bytes, so it must stay trivially copyable, and writer and
// reader must agree on its layout.
struct Measured {
  int tag;
  int pad;
  svxPoint a, b;
};
// Without this bound the copy in SetMeasuredPoints could run over the end of the reserved bytes.
static_assert(sizeof(Measured) <= sizeof(svxDimAt::reserved5));

// Call this before the record is handed to AddAnnotation, which takes a copy of its bytes.
void SetMeasuredPoints(svxDimAt& at, const gp_Pnt& a, const gp_Pnt& b) {
  const Measured m{kMeasuredTag, 0, {a.X(), a.Y(), a.Z()}, {b.X(), b.Y(), b.Z()}};
  std::memcpy(reinterpret_cast<unsigned char*>(&at) + kMeasuredAt, &m, sizeof m);
}

// The vector is exactly as long as svxDimAt. Readers compare that length before they copy the
// bytes back into a struct.
std::vector<unsigned char> Bytes(const svxDimAt& at) {
  const auto* p = reinterpret_cast<const unsigned char*>(&at);
  return std::vector<unsigned char>(p, p + sizeof at);
}

gp_Pnt Pnt(const svxPoint& p) { return gp_Pnt(p.x, p.y, p.z); }

// Leader from the anchor to the text point (a vertex when they meet), for boxes and pictures.
TopoDS_Shape Leader(const gp_Pnt& anchor, const gp_Pnt& text) {
  // An edge needs two distinct points. Readers that find a vertex here instead of an edge take the
  // text point as the anchor too.
  if (anchor.Distance(text) < 1e-7) return BRepBuilderAPI_MakeVertex(text).Vertex();
  return BRepBuilderAPI_MakeEdge(anchor, text).Edge();
}

// An annotation placed at `at` in the plane frame; named so that the part lists it by name.
Id AddAnnotation(int cls, const svxDimAt& attr, const std::string& text, const gp_Ax3& plane,
                 const gp_Pnt& anchor, const gp_Pnt& textPoint, const char* prefix) {
  model::Entity e;
  e.cls = cls;
  e.text = text;
  e.frame = plane;
  // The text position lives only in the frame's location, while the anchor is the start of the
  // leader edge. Moving one without the other changes the leader that is drawn.
  e.frame.SetLocation(textPoint);
  e.shape = Leader(anchor, textPoint);
  e.record = Bytes(attr);
  model::Store& store = TheStore();
  Id id = store.AddEntity(std::move(e));
  // The name needs the id, which is known only once the entity is in the store; id 12 with prefix
  // DIM becomes DIM12.
  store.Update(id, [&](model::Entity& x) { x.name = prefix + std::to_string(id); });
  return id;
}

// The plane a label lies in: a datum's XY plane or a planar face's plane.
gp_Ax3 LabelPlane(const CmdInput& in, int field) {
  return gp_Ax3(PlaneOfEntity(in.Entity(field, {model::kDatum, model::kFace})));
}

// The clamp matters because cvxDwgDimAtSet passes on a plug-in's decimals without checking their
// range.
std::string FormatValue(double v, int decimals) {
  char buf[64];
  std::snprintf(buf, sizeof buf, "%.*f", std::clamp(decimals, 0, 8), v);
  // A value that rounds to zero reads "0", not "-0": points a hair below a datum are common.
  std::string shown = buf;
  // With two decimals -0.001 prints as "-0.00" and loses its sign; "-0.01" keeps it because the
  // search finds the 1.
  if (shown[0] == '-' && shown.find_first_not_of("0.", 1) == std::string::npos) shown.erase(0, 1);
  return shown;
}

// Anchor and text point are the same, so the stored shape is a vertex and no leader is drawn.
int RunBalloon(const CmdInput& in) {
  svxPoint p = in.Point(2);
  std::string text = in.Text(1);
  double size = in.NumberOr(3, 10.0);
  // Written as a negation so that NaN is refused along with zero and negative sizes.
  if (!(size > 0)) Fail(Reason::kBadValue, "balloon size " + std::to_string(size));
  svxDimAt at = DefaultAt(kBalloonKind);
  at.textHeight = size;
  at.style[0] = static_cast<int>(in.NumberOr(16, 1.0));  // balloon shape
  Id id = AddAnnotation(model::kBalloon, at, text, gp_Ax3(), Pnt(p), Pnt(p), "BALLOON");
  // Field 13 is the balloon's own colour; without it the balloon takes its text colour.
  const int colourField = in.HasColor(13) ? 13 : 18;
  if (in.HasColor(colourField)) {
    svxColor c = in.Color(colourField);
    TheStore().Update(id, [&](model::Entity& e) {
      e.hasRgb = true;
      e.rgb[0] = c.r, e.rgb[1] = c.g, e.rgb[2] = c.b;
    });
  }
  return VX_CMD_OK;
}

// The text is stored as given. Coordinate codes in it are resolved at the anchor each time the
// label is drawn, unlike in RunCoordLabel.
int RunLabel(const CmdInput& in) {
  svxPoint anchor = in.Point(1);
  svxPoint textPoint = in.Point(4);
  std::string text = in.Text(30);
  gp_Ax3 plane = LabelPlane(in, 8);
  svxDimAt at = DefaultAt(kLabel);
  at.leader = static_cast<int>(FormValue("UiPMIDmAtLeader", 1108, 0.0));
  // The command's own field comes first, then the leader form's value, then 0. A nonzero style[1]
  // draws the arrow head, and a nonzero style[3] below frames the text.
  at.style[1] = static_cast<int>(in.NumberOr(1116, FormValue("UiPMIDmAtLeader", 1116, 0.0)));
  at.style[3] = static_cast<int>(in.NumberOr(1284, FormValue("UiPMIDmAtLeader", 1284, 0.0)));
  AddAnnotation(model::kPmi, at, text, plane, Pnt(anchor), Pnt(textPoint), "DIM");
  return VX_CMD_OK;
}

int RunCoordLabel(const CmdInput& in) {
  svxPoint labelled = in.Point(1);
  svxPoint textPoint = in.Point(4);
  std::string text = in.Text(30);
  gp_Ax3 plane = LabelPlane(in, 8);
  int decimals = static_cast<int>(in.NumberOr(24, kDefaultDecimals));
  // Refused here rather than left to FormatValue, which would silently clamp 9 to 8.
  if (decimals < 0 || decimals > 8) Fail(Reason::kBadValue, "decimals " + std::to_string(decimals));
  svxDimAt at = DefaultAt(kCoordLabel);
  at.decimals = decimals;
  // Codes become plain numbers before storing, so a later change of decimals in the record does
  // not alter this text.
  AddAnnotation(model::kPmi, at, ResolveCoordCodes(text, labelled, decimals), plane,
                Pnt(labelled), Pnt(textPoint), "DIM");
  return VX_CMD_OK;
}

// The line an edge or curve runs along, when it is straight.
std::optional<gp_Lin> StraightLine(const TopoDS_Shape& s) {
  if (s.IsNull() || s.ShapeType() != TopAbs_EDGE) return std::nullopt;
  BRepAdaptor_Curve c(TopoDS::Edge(s));
  if (c.GetType() != GeomAbs_Line) return std::nullopt;
  // An edge trims this line, but the line itself is unbounded, which lets RunDimAll project beyond
  // the edge's ends.
  return c.Line();
}

// Starts from the least distance between the two shapes and the first point pair that gives it,
// then corrects the pair for parallel lines. The final points go into the record, so the drawn
// dimension line and the stored value agree.
int RunDimAll(const CmdInput& in) {
  Id a = in.Entity(1);
  Id b = in.Entity(2);
  svxPoint textPoint = in.Point(4);
  for (int f : {10, 11, 8, 50, 45}) in.NumberOr(f, 0.0);
  const TopoDS_Shape sa = ShapeOfEntity(a), sb = ShapeOfEntity(b);
  BRepExtrema_DistShapeShape dist(sa, sb);
  if (!dist.IsDone() || dist.NbSolution() < 1) Fail(Reason::kKernelFailure, "distance");
  svxDimAt at = DefaultAt(kDistanceDim);
  at.value = dist.Value();
  gp_Pnt pa = dist.PointOnShape1(1), pb = dist.PointOnShape2(1);
  // Between parallel straight edges the dimension measures the gap between their lines, also
  // where the edges are offset along them and their nearest points are end points.
  std::optional<gp_Lin> la = StraightLine(sa), lb = StraightLine(sb);
  if (la && lb && la->Direction().IsParallel(lb->Direction(), kParallelAngle)) {
    // Drops pa onto the second line. For edges (0,0)-(10,0) and (20,5)-(30,5) the nearest ends are
    // about 11.18 apart, but pb moves to (10,5) and the value becomes 5.
    pb = ElCLib::Value(ElCLib::Parameter(*lb, pa), *lb);
    at.value = pa.Distance(pb);
  }
  SetMeasuredPoints(at, pa, pb);
  gp_Ax3 plane;
  const Id id = AddAnnotation(model::kPmi, at, FormatValue(at.value, at.decimals), plane,
                              gp_Pnt((pa.XYZ() + pb.XYZ()) / 2), Pnt(textPoint), "DIM");
  // The colour is read once and kept on the entity, so a later change of the dimension colour does
  // not reach this one. The drawing code asks for the current colour only when an entity has none.
  const int color = DimensionColor();
  TheStore().Update(id, [&](model::Entity& e) { e.color = color; });
  return VX_CMD_OK;
}

// The constant exists for its initialiser, which registers the handlers during static
// initialisation. Each field list describes what its handler reads, so change the two together.
const bool kRows = RegisterCommands({
    {"CdBalloonFtr", "annotation", RunBalloon,
     "2 pnt anchor; 1 txt text; 3 num size; 16 num shape; 13 balloon colour (else 18); 18, 14 colour; 5, 6, 8, 15, 17, "
     "20, 21 num"},
    {"CdPMILabel", "annotation", RunLabel,
     "1 pnt anchor; 4 pnt text point; 30 txt text; 8 ent plane (datum or planar face); "
     "1116 num; 1284 num; leader form UiPMIDmAtLeader 1108, 1116, 1284"},
    {"CdPMICoord", "annotation", RunCoordLabel,
     "1 pnt labelled point; 4 pnt text point; 30 txt text with <C_X> <C_Y> <C_Z>; "
     "8 ent plane (datum or planar face); 24 num decimals"},
    {"CdPMIDimAll", "annotation", RunDimAll,
     "1 ent/pick first; 2 ent/pick second; 4 pnt text point; 10, 11, 8, 50, 45 num"},
});

// Checks class and record length together, so callers may copy a whole svxDimAt out of the record
// without testing its size again.
model::EntPtr Annotation(int id) {
  model::EntPtr e = TheStore().Find(id);
  if (!e || (e->cls != model::kPmi && e->cls != model::kBalloon) || e->record.size() != sizeof(svxDimAt))
    return nullptr;
  return e;
}

}  // namespace
}  // namespace ostrel::commands

namespace ostrel {

// Text without codes comes back unchanged, so the drawing code can pass any text through.
// "X=<C_X>" with x = 12.5 and two decimals gives "X=12.50".
std::string ResolveCoordCodes(std::string text, const svxPoint& p, int decimals) {
  const std::pair<const char*, double> codes[] = {{"<C_X>", p.x}, {"<C_Y>", p.y}, {"<C_Z>", p.z}};
  for (const auto& [code, value] : codes) {
    const std::string shown = commands::FormatValue(value, decimals);
    // The search resumes behind the inserted number, so replaced text is not scanned again.
    for (size_t at = text.find(code); at != std::string::npos; at = text.find(code, at + shown.size()))
      text.replace(at, std::strlen(code), shown);
  }
  return text;
}

// Either output may be null, and both stay untouched when the result is false. Labels and
// coordinate labels made here carry no tag and so give false.
bool DimMeasuredPoints(const std::vector<unsigned char>& record, svxPoint* a, svxPoint* b) {
  if (record.size() != sizeof(svxDimAt)) return false;
  commands::Measured m;
  std::memcpy(&m, record.data() + commands::kMeasuredAt, sizeof m);
  if (m.tag != commands::kMeasuredTag) return false;
  if (a) *a = m.a;
  if (b) *b = m.b;
  return true;
}

// An id that is no annotation gives an empty string, which a caller cannot tell from an annotation
// whose text is empty.
std::string AnnotationText(int id) {
  std::string text;
  GuardedVoid("AnnotationText", [&] {
    if (model::EntPtr e = commands::Annotation(id)) text = e->text;
  });
  return text;
}

bool AnnotationPoints(int id, svxPoint* anchor, svxPoint* textPoint) {
  bool found = false;
  GuardedVoid("AnnotationPoints", [&] {
    model::EntPtr e = commands::Annotation(id);
    if (!e) return;
    const gp_Pnt t = e->frame.Location();
    gp_Pnt a = t;
    if (!e->shape.IsNull() && e->shape.ShapeType() == TopAbs_EDGE) {
      BRepAdaptor_Curve c(TopoDS::Edge(e->shape));
      // Leader builds the edge from anchor to text, so its first parameter is the anchor end;
      // reversing that order would swap the points here and in the drawing.
      a = c.Value(c.FirstParameter());
    }
    if (anchor) *anchor = {a.X(), a.Y(), a.Z()};
    if (textPoint) *textPoint = {t.X(), t.Y(), t.Z()};
    found = true;
  });
  return found;
}

}  // namespace ostrel

using namespace ostrel::commands;

extern "C" {

// Lists labels, coordinate labels and distance dimensions, but not balloons. The outputs are
// cleared first, so a part without any returns 0 with a zero count and a null array.
int cvxPartInqDims(int* count, svxDimName** names) {
  if (count) *count = 0;
  if (names) *names = nullptr;
  return ostrel::Guarded("cvxPartInqDims", 1, [&]() -> int {
    std::vector<int> ids = ostrel::model::TheStore().OfClass(ostrel::model::kPmi);
    if (ids.empty() || !count || !names) return 0;
    // The array is handed to the caller through names and is not released here.
    auto* out = static_cast<svxDimName*>(cvxMemAlloc(static_cast<int>(ids.size() * sizeof(svxDimName))));
    for (size_t i = 0; i < ids.size(); ++i) {
      // Clearing the field and copying one byte less than its size keeps a long name terminated,
      // though cut short.
      std::memset(out[i].name, 0, sizeof out[i].name);
      std::strncpy(out[i].name, ostrel::model::TheStore().Find(ids[i])->name.c_str(),
                   sizeof out[i].name - 1);
    }
    *count = static_cast<int>(ids.size());
    *names = out;
    return 0;
  });
}

int cvxDwgDimAtGet(int id, svxDimAt* at) {
  return ostrel::Guarded("cvxDwgDimAtGet", 1, [&]() -> int {
    ostrel::model::EntPtr e = Annotation(id);
    if (!e || !at) {
      ostrelLog("host", ("cvxDwgDimAtGet: no label or dimension " + std::to_string(id)).c_str());
      return 1;
    }
    // Relies on Annotation having matched the record's length to this struct.
    std::memcpy(at, e->record.data(), sizeof *at);
    return 0;
  });
}

int cvxDwgDimAtSet(int id, const svxDimAt* at) {
  return ostrel::Guarded("cvxDwgDimAtSet", 1, [&]() -> int {
    ostrel::model::EntPtr e = Annotation(id);
    if (!e || !at) {
      ostrelLog("host", ("cvxDwgDimAtSet: no label or dimension " + std::to_string(id)).c_str());
      return 1;
    }
    // Works on a copy because the caller's struct is const and some of its fields are replaced
    // before storing.
    svxDimAt next = *at;
    next.font[sizeof next.font - 1] = 0;
    svxDimAt before;
    std::memcpy(&before, e->record.data(), sizeof before);
    // The kind and measured value are the host's; a dimension shows its value anew.
    next.kind = before.kind;
    next.value = before.value;
    // Keeps the measured points. If the caller's bytes replaced them and the tag were lost, the
    // dimension would be drawn as a plain label with a leader.
    std::memcpy(next.reserved5, before.reserved5, sizeof next.reserved5);
    ostrel::model::Store::Op op(ostrel::model::TheStore(), "dimension attributes");
    ostrel::model::TheStore().Update(id, [&](ostrel::model::Entity& x) {
      x.record = Bytes(next);
      // Going from two decimals to one turns "12.50" into "12.5". Other kinds keep their text,
      // since it cannot be rebuilt from the record.
      if (next.kind == kDistanceDim) x.text = FormatValue(next.value, next.decimals);
    });
    op.Commit();
    return 0;
  });
}

}  // extern "C"
