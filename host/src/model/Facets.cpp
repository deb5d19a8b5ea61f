#include "model/Facets.h"

#include <algorithm>
#include <cmath>
#include <map>
#include <utility>

#include <BRepAdaptor_Curve.hxx>
#include <BRep_Tool.hxx>
#include <Poly_PolygonOnTriangulation.hxx>
#include <Poly_Triangulation.hxx>
#include <Precision.hxx>
#include <TopExp_Explorer.hxx>
#include <TopoDS.hxx>
#include <gp.hxx>
#include <gp_Ax3.hxx>

#include "model/Kernel.h"

namespace ostrel::model {
namespace {

// One side of the mesh, by its two nodes in ascending order.
using Side = std::pair<int, int>;
Side SideOf(int a, int b) { return a < b ? Side{a, b} : Side{b, a}; }

// Points put into one boundary side: `from` is the node the side starts at along the edge.
struct SideInserts {
  int from = 0;
  double tFrom = 0;
  std::vector<std::pair<double, int>> points;  // (edge parameter, node)
};

// The directions along which facets must reach a face's extent: the world axes, and the axes
// of the active frame, in which commands measure boxes too.
std::vector<gp_Dir> ExtentDirections() {
  std::vector<gp_Dir> dirs{gp::DX(), gp::DY(), gp::DZ()};
  gp_Ax3 frame;
  if (!ActiveFrame(frame)) return dirs;
  for (const gp_Dir& d : {frame.XDirection(), frame.YDirection(), frame.Direction()})
    if (std::none_of(dirs.begin(), dirs.end(), [&](const gp_Dir& w) { return w.IsParallel(d, 1e-12); }))
      dirs.push_back(d);
  return dirs;
}

// The parameter between t0 and t1 where the derivative along dir, of opposite signs at the two
// ends (g0 at t0), vanishes.
double ExtremeAt(const BRepAdaptor_Curve& c, const gp_Dir& dir, double t0, double t1, double g0) {
  for (int i = 0; i < 60 && std::abs(t1 - t0) > 1e-15 * std::max(1.0, std::abs(t0)); ++i) {
    const double tm = 0.5 * (t0 + t1);
    gp_Pnt p;
    gp_Vec d;
    c.D1(tm, p, d);
    const double g = d.Dot(gp_Vec(dir));
    if (g == 0) return tm;
    if ((g < 0) == (g0 < 0)) {
      t0 = tm;
      g0 = g;
    } else {
      t1 = tm;
    }
  }
  return 0.5 * (t0 + t1);
}

// An extreme of a curved edge along one direction, inside one side of the edge's polygon.
struct Extreme {
  int a, b;          // the side's nodes, a first along the edge
  double t0, t;      // edge parameters of a and of the extreme
  gp_Pnt p;
  size_t dir;
  bool max;          // a maximum along the direction, else a minimum
};

// The extremes along dirs of the face's curved edges that fall between two mesh nodes of the
// edge's polygon.
std::vector<Extreme> EdgeExtremes(const TopoDS_Face& f, const Handle(Poly_Triangulation)& tri,
                                  const TopLoc_Location& loc, const std::vector<gp_Dir>& dirs) {
  std::vector<Extreme> out;
  for (TopExp_Explorer ex(f, TopAbs_EDGE); ex.More(); ex.Next()) {
    const TopoDS_Edge& e = TopoDS::Edge(ex.Current());
    if (BRep_Tool::Degenerated(e) || !BRep_Tool::IsGeometric(e)) continue;
    const Handle(Poly_PolygonOnTriangulation) poly = BRep_Tool::PolygonOnTriangulation(e, tri, loc);
    if (poly.IsNull() || !poly->HasParameters() || poly->NbNodes() < 2) continue;
    // The edge and the mesh are both located as the face is, so the curve is in world axes.
    const BRepAdaptor_Curve c(e);
    if (c.GetType() == GeomAbs_Line) continue;
    const int n = poly->NbNodes();
    std::vector<gp_Vec> d(n);
    for (int i = 0; i < n; ++i) {
      gp_Pnt p;
      c.D1(poly->Parameter(i + 1), p, d[i]);
    }
    for (int i = 0; i + 1 < n; ++i) {
      const int a = poly->Node(i + 1) - 1, b = poly->Node(i + 2) - 1;
      const double t0 = poly->Parameter(i + 1), t1 = poly->Parameter(i + 2);
      for (size_t k = 0; k < dirs.size(); ++k) {
        const double g0 = d[i].Dot(gp_Vec(dirs[k])), g1 = d[i + 1].Dot(gp_Vec(dirs[k]));
        if (!(g0 * g1 < 0)) continue;  // no extreme along this direction inside the side
        const double t = ExtremeAt(c, dirs[k], t0, t1, g0);
        // Rising before and falling after is a maximum, whichever way the parameter runs.
        out.push_back(Extreme{a, b, t0, t, c.Value(t), k, (g0 > 0) == (t1 > t0)});
      }
    }
  }
  return out;
}

// The extremes that carry the face's extent beyond its mesh nodes, added to the nodes and
// listed per boundary side. Only the outermost ones count, so a face gets at most a few
// points per direction and stays within the facet budget however its edges wind.
std::map<Side, SideInserts> ExtentPoints(const std::vector<Extreme>& extremes, const std::vector<gp_Dir>& dirs,
                                         std::vector<gp_Pnt>& nodes) {
  std::vector<double> hi(dirs.size(), -1e300), lo(dirs.size(), 1e300);
  for (size_t k = 0; k < dirs.size(); ++k) {
    for (const gp_Pnt& p : nodes) {
      const double v = p.XYZ().Dot(dirs[k].XYZ());
      hi[k] = std::max(hi[k], v);
      lo[k] = std::min(lo[k], v);
    }
  }
  std::vector<double> reach = hi, reachLo = lo;
  for (const Extreme& x : extremes) {
    const double v = x.p.XYZ().Dot(dirs[x.dir].XYZ());
    if (x.max)
      reach[x.dir] = std::max(reach[x.dir], v);
    else
      reachLo[x.dir] = std::min(reachLo[x.dir], v);
  }
  const double tol = Precision::Confusion();
  std::map<Side, SideInserts> out;
  for (const Extreme& x : extremes) {
    const double v = x.p.XYZ().Dot(dirs[x.dir].XYZ());
    const bool outermost = x.max ? v > hi[x.dir] + tol && v > reach[x.dir] - tol
                                 : v < lo[x.dir] - tol && v < reachLo[x.dir] + tol;
    if (!outermost) continue;
    SideInserts& s = out[SideOf(x.a, x.b)];
    const bool known = std::any_of(s.points.begin(), s.points.end(),
                                   [&](const auto& q) { return nodes[q.second].Distance(x.p) < tol; });
    if (known) continue;
    s.from = x.a;
    s.tFrom = x.t0;
    s.points.emplace_back(x.t, static_cast<int>(nodes.size()));
    nodes.push_back(x.p);
  }
  return out;
}

// Splits the triangle on each side that got points into a fan from its opposite corner. A side
// whose fan would fold over (a point beyond the opposite corner) is left as it was.
void SplitSides(std::map<Side, SideInserts>& inserts, const std::vector<gp_Pnt>& nodes,
                std::vector<std::array<int, 3>>& tris) {
  std::map<Side, int> owner;
  for (int j = 0; j < static_cast<int>(tris.size()); ++j)
    for (int r = 0; r < 3; ++r) {
      const Side s = SideOf(tris[j][r], tris[j][(r + 1) % 3]);
      if (inserts.count(s)) owner[s] = j;
    }
  for (auto& [side, ins] : inserts) {
    const auto it = owner.find(side);
    if (it == owner.end()) continue;
    const int j = it->second;
    const std::array<int, 3> t = tris[j];
    int r = 0;
    while (r < 3 && SideOf(t[r], t[(r + 1) % 3]) != side) ++r;
    if (r == 3) continue;
    const int x = t[r], y = t[(r + 1) % 3], c = t[(r + 2) % 3];
    const double tFrom = ins.tFrom;  // clang before 16 cannot capture a structured binding
    std::sort(ins.points.begin(), ins.points.end(), [tFrom](const auto& p, const auto& q) {
      return std::abs(p.first - tFrom) < std::abs(q.first - tFrom);
    });
    std::vector<int> chain{x};
    if (x == ins.from)
      for (const auto& p : ins.points) chain.push_back(p.second);
    else
      for (auto p = ins.points.rbegin(); p != ins.points.rend(); ++p) chain.push_back(p->second);
    chain.push_back(y);
    const gp_Vec n0 = gp_Vec(nodes[x], nodes[y]).Crossed(gp_Vec(nodes[x], nodes[c]));
    bool keeps = n0.SquareMagnitude() > 0;
    for (size_t q = 0; keeps && q + 1 < chain.size(); ++q) {
      const gp_Vec nq = gp_Vec(nodes[chain[q]], nodes[chain[q + 1]]).Crossed(gp_Vec(nodes[chain[q]], nodes[c]));
      keeps = nq.Dot(n0) > 1e-12 * n0.SquareMagnitude();
    }
    if (!keeps) continue;
    tris[j] = {chain[0], chain[1], c};
    for (size_t q = 1; q + 1 < chain.size(); ++q) tris.push_back({chain[q], chain[q + 1], c});
    // The old triangle's two other sides now belong to the fan's first and last triangles.
    const int last = chain.size() > 2 ? static_cast<int>(tris.size()) - 1 : j;
    if (inserts.count(SideOf(c, x))) owner[SideOf(c, x)] = j;
    if (inserts.count(SideOf(y, c))) owner[SideOf(y, c)] = last;
  }
}

}  // namespace

bool FacetsOf(const Entity& face, FaceFacets& out) {
  out = FaceFacets{};
  if (face.shape.IsNull() || face.shape.ShapeType() != TopAbs_FACE) return false;
  const TopoDS_Face& f = TopoDS::Face(face.shape);
  TopLoc_Location loc;
  Handle(Poly_Triangulation) tri = BRep_Tool::Triangulation(f, loc);
  if (tri.IsNull()) {
    // Faces mesh with their whole shape, so a face facets alike whichever query asks first.
    const EntPtr owner = TheStore().Find(face.owner);
    EnsureMesh(owner ? owner->shape : face.shape);
    tri = BRep_Tool::Triangulation(f, loc);
  }
  if (tri.IsNull() || tri->NbTriangles() == 0) return false;
  const gp_Trsf& t = loc.Transformation();
  out.nodes.reserve(tri->NbNodes());
  for (int i = 1; i <= tri->NbNodes(); ++i) out.nodes.push_back(tri->Node(i).Transformed(t));
  out.tris.reserve(tri->NbTriangles());
  for (int i = 1; i <= tri->NbTriangles(); ++i) {
    int a, b, c;
    tri->Triangle(i).Get(a, b, c);
    out.tris.push_back({a - 1, b - 1, c - 1});
  }
  // The extremes are found for the face as it lies now, so a turned copy sharing this mesh
  // gets its own.
  const std::vector<gp_Dir> dirs = ExtentDirections();
  std::map<Side, SideInserts> inserts = ExtentPoints(EdgeExtremes(f, tri, loc, dirs), dirs, out.nodes);
  if (!inserts.empty()) SplitSides(inserts, out.nodes, out.tris);
  return true;
}

}  // namespace ostrel::model
