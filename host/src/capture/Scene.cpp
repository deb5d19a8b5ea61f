#include "capture/Scene.h"

#include <BRepAdaptor_Curve.hxx>
#include <BRep_Tool.hxx>
#include <GCPnts_TangentialDeflection.hxx>
#include <Poly_Triangulation.hxx>
#include <TopoDS.hxx>

#include "model/Kernel.h"
#include "view/ViewState.h"

namespace ostrel::capture {

namespace {

// Fine enough that an arc reads as round at the usual capture sizes.
constexpr double kCurveAngle = 0.15;
constexpr double kCurveChord = 0.05;

Rgb ColorOf(const model::Store& s, const model::Entity& e) {
  unsigned char c[3];
  view::DrawRgb(s, e, c);
  return Rgb{c[0], c[1], c[2]};
}

// Edges of a body are drawn darker than its faces unless they have a colour of their own.
Rgb EdgeColor(const model::Store& s, const model::Entity& edge) {
  Rgb c = ColorOf(s, edge);
  if (edge.hasRgb || edge.color >= 0) return c;
  return Rgb{(unsigned char)(c.r * 0.3), (unsigned char)(c.g * 0.3), (unsigned char)(c.b * 0.3)};
}

void AddCurve(const TopoDS_Edge& edge, Rgb color, float alpha, Scene& out, bool dashDot = false, int width = 1) {
  if (edge.IsNull() || BRep_Tool::Degenerated(edge)) return;
  Standard_Real f, l;
  if (BRep_Tool::Curve(edge, f, l).IsNull()) return;
  BRepAdaptor_Curve curve(edge);
  GCPnts_TangentialDeflection pts(curve, kCurveAngle, kCurveChord, 2);
  Polyline line;
  line.color = color;
  line.alpha = alpha;
  line.dashDot = dashDot;
  line.width = width;
  for (int i = 1; i <= pts.NbPoints(); ++i) line.pts.push_back(pts.Value(i));
  if (line.pts.size() >= 2) out.lines.push_back(std::move(line));
}

constexpr size_t kLineAtSize = 16;

// Line style 3 of the curve's line attributes (byte 4 of its record).
bool IsCentreLine(const model::Entity& e) {
  constexpr size_t kStyleByte = 4;
  return e.record.size() == kLineAtSize && e.record[kStyleByte] == 3;
}

// A width class above 1 (byte 5 of the record) is drawn three pixels across.
int PixelWidth(const model::Entity& e) {
  constexpr size_t kWidthByte = 5;
  return e.record.size() == kLineAtSize && e.record[kWidthByte] > 1 ? 3 : 1;
}

// A seam closes a periodic face onto itself: no border anyone would see.
bool IsSeam(const model::Topology& topo, const TopoDS_Edge& edge) {
  if (!topo.EdgeFaces().Contains(edge)) return false;
  const TopTools_ListOfShape& faces = topo.EdgeFaces().FindFromKey(edge);
  if (faces.IsEmpty()) return false;
  for (const TopoDS_Shape& f : faces)
    if (!BRep_Tool::IsClosed(edge, TopoDS::Face(f))) return false;
  return true;
}

void AddBody(const model::Store& s, const model::Entity& body, Scene& out) {
  if (body.shape.IsNull() || !body.topo) return;
  model::EnsureMesh(body.shape);
  const model::Topology& topo = *body.topo;
  for (int i = 1; i <= topo.faces.Extent(); ++i) {
    model::EntPtr fe = s.Find(topo.faceIds[i - 1]);
    if (!fe || !view::IsShown(s, *fe)) continue;
    float alpha = 1.0f - view::Transparency(s, *fe) / 100.0f;
    if (alpha <= 0.0f) continue;
    Rgb color = ColorOf(s, *fe);
    const TopoDS_Face& face = TopoDS::Face(topo.faces(i));
    TopLoc_Location loc;
    Handle(Poly_Triangulation) tri = BRep_Tool::Triangulation(face, loc);
    if (tri.IsNull()) continue;
    const gp_Trsf& t = loc.Transformation();
    for (int k = 1; k <= tri->NbTriangles(); ++k) {
      int a, b, c;
      tri->Triangle(k).Get(a, b, c);
      Facet f;
      f.p[0] = tri->Node(a).Transformed(t);
      f.p[1] = tri->Node(b).Transformed(t);
      f.p[2] = tri->Node(c).Transformed(t);
      f.color = color;
      f.alpha = alpha;
      out.facets.push_back(f);
    }
  }
  for (int i = 1; i <= topo.edges.Extent(); ++i) {
    model::EntPtr ee = s.Find(topo.edgeIds[i - 1]);
    if (!ee || !view::IsShown(s, *ee)) continue;
    float alpha = 1.0f - view::Transparency(s, *ee) / 100.0f;
    if (alpha <= 0.0f) continue;
    const TopoDS_Edge& edge = TopoDS::Edge(topo.edges(i));
    if (IsSeam(topo, edge)) continue;
    AddCurve(edge, EdgeColor(s, *ee), alpha, out);
  }
}

}  // namespace

Scene BuildScene(const model::Store& s, bool annotations) {
  Scene out;
  for (const auto& [id, ent] : s.All()) {
    const model::Entity& e = *ent;
    if (e.cls == model::kFace || e.cls == model::kEdge) continue;  // drawn with their body
    if (!view::IsShown(s, e)) continue;
    if (e.cls == model::kShape) {
      AddBody(s, e, out);
    } else if (model::IsCurveClass(e.cls)) {
      // Curves toggled transparent around a capture fade like faces do.
      const float alpha = 1.0f - view::Transparency(s, e) / 100.0f;
      if (alpha > 0.0f && !e.shape.IsNull() && e.shape.ShapeType() == TopAbs_EDGE)
        AddCurve(TopoDS::Edge(e.shape), ColorOf(s, e), alpha, out, IsCentreLine(e), PixelWidth(e));
    } else if (e.cls == model::kPoint) {
      if (!e.shape.IsNull() && e.shape.ShapeType() == TopAbs_VERTEX)
        out.markers.push_back(Marker{BRep_Tool::Pnt(TopoDS::Vertex(e.shape)), ColorOf(s, e), false});
    } else if (annotations && e.cls == model::kPmi) {
      AddDimension(s, e, out);
    } else if (annotations && e.cls == model::kBalloon) {
      // The leader or dimension line the item carries, then its text's frame.
      if (!e.shape.IsNull() && e.shape.ShapeType() == TopAbs_EDGE) AddCurve(TopoDS::Edge(e.shape), ColorOf(s, e), 1.0f, out);
      out.markers.push_back(Marker{e.frame.Location(), ColorOf(s, e), true});
    }
  }
  return out;
}

}  // namespace ostrel::capture
