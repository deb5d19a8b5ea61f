// The analysis of an electrode in its view frame (AnalyseElecView) and the steps it shares
// with the sheet dimensions: faces at the reference height, walls, the temporary box.
#include "sheets/ElecViewGeometry.h"

#include <cmath>
#include <cstdio>
#include <cstring>

#include "BoxRound.h"
#include "ElecBlankSize.h"
#include "FaceEdge.h"
#include "ostrel.h"

namespace {

// Measures an electrode in the terms of its own view and builds the box whose edges the dimensions
// pick. AnalyseElecView has SidesOfView say which world bound is left, right, front, back, bottom
// or top, and the later steps read boxes through that table. With a jig, it looks for walls beside
// the faces at the reference height and narrows the shape to them. BuildTempBox then puts a solid
// round the shape and finds its faces and edges by comparing bounds. On success the solid stays in
// the model, and its id goes to the caller. DimStyle carries one dimension's style to others.
constexpr double kTol = 0.01;
constexpr double kNormal = 0.99;
constexpr double kMargin = 0.5;
constexpr double kSmallest = 1.0;

bool Near(double a, double b) { return std::fabs(a - b) < kTol; }

// Takes the host's query as a parameter, so one helper lists the faces of a shape and the edges of
// a face. The host's array is copied and released here; a failed query gives an empty list, which
// the callers must expect.
std::vector<int> Listed(int id, int (*inquire)(int, int*, int**)) {
  int n = 0, *ids = nullptr;
  if (inquire(id, &n, &ids) != 0) {
    cvxMemFree(ids);
    return {};
  }
  std::vector<int> out(ids, ids + n);
  cvxMemFree(ids);
  return out;
}

// The type is read before the surface data is released. A face whose surface cannot be had counts
// as not planar and is passed over by the searches.
bool IsPlane(int face) {
  svxSurface srf{};
  if (cvxPartInqFaceSrf(face, &srf) != 0) return false;
  const bool plane = srf.type == VX_SRF_PLANE;
  cvxSurfaceFree(&srf);
  return plane;
}

svxBndBox CurveBox(int edge) {
  svxBndBox b;
  cvxBndBoxInit2(&b);
  GetCurveBndBox(edge, &b, nullptr);
  return b;
}

// Evaluates the middle of the parameter range. One point is enough because FindWalls asks this of
// planar faces only, where the normal is the same everywhere. A normal left at zero matches no
// wall rule.
svxPoint FaceNormal(int face) {
  double u[2] = {0, 0}, v[2] = {0, 0};
  cvxFaceParam(face, u, v);
  svxPoint p{}, n{};
  cvxFaceEval(face, (u[0] + u[1]) / 2, (v[0] + v[1]) / 2, &p, &n);
  return n;
}

// Even indices are lower bounds and odd ones upper bounds. Starting from an emptied box, with min
// above max, the first box added is taken over whole.
void Grow(svxBndBox& into, const svxBndBox& b) {
  for (int i = 0; i < 6; i += 2) {
    Bound(into, i) = std::min(Bound(into, i), Bound(b, i));
    Bound(into, i + 1) = std::max(Bound(into, i + 1), Bound(b, i + 1));
  }
}

// The tables of the walls of the view of each direction.
const WallRule kViewWalls[7][4] = {
    {{0, -1}, {0, 1}, {1, -1}, {1, 1}},  // any other: as 2
    {{0, -1}, {0, 1}, {1, -1}, {1, 1}},  // not analysed
    {{0, -1}, {0, 1}, {1, -1}, {1, 1}},
    {{2, -1}, {2, 1}, {1, -1}, {1, 1}},
    {{2, 1}, {2, -1}, {1, -1}, {1, 1}},
    {{0, -1}, {0, 1}, {2, -1}, {2, 1}},
    {{0, -1}, {0, 1}, {2, 1}, {2, -1}},
};

}  // namespace

// Each row holds the texts for the view's X, Y and Z. Inside the brackets stands the world axis
// that runs there, so rows 3 and 4 swap X and Z, and rows 5 and 6 swap Y and Z. The values
// CreateElecViewDims passes with the texts follow the same swap.
const char* const kViewAxisTexts[7][3] = {
    {"X<C_X>", "Y<C_Y>", "Z<C_Z>"}, {"X<C_X>", "Y<C_Y>", "Z<C_Z>"}, {"X<C_X>", "Y<C_Y>", "Z<C_Z>"},
    {"X<C_Z>", "Y<C_Y>", "Z<C_X>"}, {"X<C_Z>", "Y<C_Y>", "Z<C_X>"}, {"X<C_X>", "Y<C_Z>", "Z<C_Y>"},
    {"X<C_X>", "Y<C_Z>", "Z<C_Y>"},
};

// Changes the dimension itself and keeps the same record for the others. When its attributes
// cannot be read, record_ stays empty, and later calls of Give and Set do nothing.
void DimStyle::Take(int dimension, int dir) {
  svxDimAt at{};
  if (cvxDwgDimAtGet(dimension, &at) != 0) return;
  at.style[0] = dir == 3 || dir == 4 ? 1 : 3;
  at.style[1] = 2;
  at.style[2] = 7;
  at.leader = 1;
  cvxDwgDimAtSet(dimension, &at);
  record_ = at;
}

// The whole record is copied except for what belongs to the item: its text height and, unless
// decimals is given, its number of decimals. A label made with 2 decimals keeps them even if the
// first dimension had 0. The two flags change a local copy, unlike Set, which affects the items
// that follow.
void DimStyle::Give(int id, int decimals, bool label, bool reference) const {
  svxDimAt own{};
  if (!record_ || cvxDwgDimAtGet(id, &own) != 0) return;
  svxDimAt at = *record_;
  at.decimals = decimals < 0 ? own.decimals : decimals;
  at.textHeight = own.textHeight;
  if (label) at.style[2] = 0;
  if (reference) at.style[1] = 0;
  cvxDwgDimAtSet(id, &at);
}

svxBndBox BoxOfIds(const IdList& ids) {
  svxBndBox b;
  cvxBndBoxInit2(&b);
  if (!ids.empty()) GetEntsBndBox(static_cast<int>(ids.size()), ids.data(), &b, nullptr);
  return b;
}

// Equal bounds pass, so the box of a flat face counts as filled.
bool HasVolume(const svxBndBox& b) { return b.xMax >= b.xMin && b.yMax >= b.yMin && b.zMax >= b.zMin; }

int DrawFlatOutline(const svxBndBox& b, double z, double margin, IdList& lines) {
  if (!HasVolume(b)) return 0;
  svxRectangle rec{};
  rec.method = 2;
  // Three corners in sequence define the rectangle. A plan of 0 to 10 by 0 to 6 with margin 1
  // gives (-1, -1), (-1, 7) and (11, 7).
  rec.p1 = {b.xMin - margin, b.yMin - margin, z};
  rec.p2 = {b.xMin - margin, b.yMax + margin, z};
  rec.p3 = {b.xMax + margin, b.yMax + margin, z};
  int n = 0, *ids = nullptr;
  if (cvxPartRectangle(&rec, &n, &ids) != 0) n = 0;
  if (ids) lines.insert(lines.end(), ids, ids + n);
  cvxMemFree(ids);
  return n;
}

svxData EdgePick(int edge) {
  svxData d;
  cvxDataZero(&d);
  d.isPick = 1;
  d.idEntity = edge;
  cvxEntPnt(edge, &d.pnt);
  double t0 = 0, t1 = 0;
  cvxCrvParam(edge, &t0, &t1);
  d.crvParam = t0;
  return d;
}

// The box is emptied first, so unreadable facets give min above max and not a box of zeros that
// would look like a place at the origin.
svxBndBox FaceFacetBox(int face) {
  svxBndBox b;
  cvxBndBoxInit2(&b);
  int n = 0;
  svxFacet* facets = nullptr;
  if (cvxPartInqFaceFacets(face, &n, &facets) == 0) GetFacetBndBox(&b, nullptr, n, facets);
  else cvxMemFree(facets);
  return b;
}

// Relies on the box holding its six doubles in the order xMin, xMax, yMin, yMax, zMin, zMax. Axis
// a then has its bounds at 2a and 2a + 1. The index is not checked and must be 0 to 5; Coord works
// the same way with 0 to 2.
double& Bound(svxBndBox& b, int index) { return (&b.xMin)[index]; }
double Bound(const svxBndBox& b, int index) { return (&b.xMin)[index]; }
double Coord(const svxPoint& p, int axis) { return (&p.x)[axis]; }
double& Coord(svxPoint& p, int axis) { return (&p.x)[axis]; }

// Sends a box made of its own indices through the remapping, so each result tells which world
// bound landed on that side. A 4 under left means zMin: 4 / 2 gives axis 2, and the even number a
// lower bound. This holds while the remapping only moves values and does not change them.
ViewSides SidesOfView(int directionCode) {
  const double index[6] = {0, 1, 2, 3, 4, 5};
  double out[6];
  RemapBndBoxByView(index, directionCode, out);
  ViewSides v{};
  for (int i = 0; i < 6; ++i) v.bound[i] = static_cast<int>(out[i]);
  return v;
}

IdList PlanarFacesAtHeight(const IdList& shapes, int axis, double height) {
  IdList out;
  for (int shape : shapes)
    for (int face : Listed(shape, cvxPartInqShapeFaces)) {
      if (!IsPlane(face)) continue;
      // Both bounds must match, which leaves faces square to the axis. At height 20 a box from 20
      // to 20.005 passes; a slanted face from 15 to 20 touches the height but fails.
      const svxBndBox b = FaceFacetBox(face);
      if (Near(Bound(b, 2 * axis), height) && Near(Bound(b, 2 * axis + 1), height)) out.push_back(face);
    }
  return out;
}

// refFaces must not be empty; AnalyseElecView checks that before the call. boxes has an entry
// exactly when some wall was found, which the caller uses as its test.
WallSearch FindWalls(const IdList& refFaces, const int lateral[2], const WallRule rules[4]) {
  WallSearch w;
  svxBndBox r;
  GetEntsBndBox(static_cast<int>(refFaces.size()), refFaces.data(), &r, nullptr);
  for (int face : refFaces) {
    int n = 0;
    HostIdArray neighbours = nullptr, shared = nullptr;
    GetFaceNeighbours(face, &n, &neighbours, &shared);
    for (int i = 0; i < n; ++i) {
      if (!IsPlane(neighbours[i])) continue;
      const svxBndBox f = FaceFacetBox(neighbours[i]);
      bool inside = true;
      for (int k = 0; k < 2; ++k) {
        const int a = lateral[k];
        const double c = (Bound(f, 2 * a) + Bound(f, 2 * a + 1)) / 2;
        // The margin drops the faces on the outer rim of the reference area. With an area from 0
        // to 100 the centre must lie between 0.5 and 99.5, so a rim face at 0 is out and a wall at
        // 30 is in.
        inside = inside && Bound(r, 2 * a) + kMargin <= c && c <= Bound(r, 2 * a + 1) - kMargin;
      }
      if (!inside) continue;
      const svxPoint normal = FaceNormal(neighbours[i]);
      for (int wall = 0; wall < 4; ++wall) {
        if (Coord(normal, rules[wall].axis) * rules[wall].sign <= kNormal) continue;
        w.found[wall] = true;
        // neighbours and shared run in parallel, so shared[i] is the edge towards neighbours[i].
        // If several faces belong to one wall, the last one's edge remains, while the boxes of all
        // of them are kept.
        w.edge[wall] = shared[i];
        w.boxes.push_back(f);
        break;
      }
    }
    cvxMemFree(neighbours);
    cvxMemFree(shared);
  }
  return w;
}

bool BuildTempBox(const svxBndBox& shape, const ViewSides& view, TempBox* box) {
  *box = TempBox{};
  svxBoxRec rec;
  std::memset(&rec, 0, sizeof rec);
  for (int a = 0; a < 3; ++a) {
    Coord(rec.centre, a) = (Bound(shape, 2 * a) + Bound(shape, 2 * a + 1)) / 2;
    // A side shorter than 1 is lengthened to 1 about the same centre, so a flat shape still gives
    // a solid.
    rec.len[a] = std::max(kSmallest, Bound(shape, 2 * a + 1) - Bound(shape, 2 * a));
  }
  std::snprintf(rec.name, sizeof rec.name, "tempBox");
  int id = 0;
  if (cvxPartBox(&rec, &id) != 0 || id <= 0) return false;
  // Once the box exists, the failures below must leave through here, so that the solid does not
  // stay in the model and the caller sees an emptied record.
  auto fail = [&] {
    cvxPartErase(1, &id);
    *box = TempBox{};
    return false;
  };
  box->id = id;
  const std::vector<int> faces = Listed(id, cvxPartInqShapeFaces);
  if (faces.empty()) return fail();
  svxBndBox top{}, back{};
  for (int face : faces) {
    const svxBndBox f = FaceFacetBox(face);
    // A face is recognised by its far bound. For a shape from 0 to 30 along the direction, the top
    // face has its bottom at 30, while a side face also reaches 30 but has its bottom at 0. The
    // comma keeps both assignments under the condition.
    if (Near(Side(f, view, kBottom), Side(shape, view, kTop))) box->top = face, top = f;
    if (Near(Side(f, view, kFront), Side(shape, view, kBack))) box->back = face, back = f;
    if (Near(Side(f, view, kTop), Side(shape, view, kBottom))) box->bottom = face;
  }
  if (!box->top || !box->back || !box->bottom) return fail();
  const std::vector<int> topEdges = Listed(box->top, cvxPartInqFaceEdges);
  if (topEdges.empty()) return fail();
  const ViewSide opposite[4] = {kRight, kLeft, kBack, kFront};
  // The same test for edges: the left edge is the one whose right bound lies on the left side of
  // the top face.
  for (int edge : topEdges) {
    const svxBndBox e = CurveBox(edge);
    for (int s = 0; s < 4; ++s)
      if (Near(Side(e, view, opposite[s]), Side(top, view, static_cast<ViewSide>(s)))) box->edge[s] = edge;
  }
  const std::vector<int> backEdges = Listed(box->back, cvxPartInqFaceEdges);
  if (backEdges.empty()) return fail();
  for (int s = 0; s < 4; ++s)
    if (!box->edge[s]) return fail();
  for (int edge : backEdges)
    if (Near(Side(CurveBox(edge), view, kTop), Side(back, view, kBottom))) {
      box->backBottom = edge;
      break;
    }
  return true;
}

// The names follow the view and not the world: for direction 3 the xMin line shows the left side,
// which lies on world Z. A side without a wall prints 0.
void ShowSideEdges(const int edge[4]) {
  const char* const formats[4] = {"xMinEdgeId : %d", "xMaxEdgeId : %d", "yMinEdgeId : %d", "yMaxEdgeId : %d"};
  for (int s = 0; s < 4; ++s) {
    char line[256];
    std::snprintf(line, sizeof line, formats[s], edge[s]);
    cvxMsgDisp(line);
  }
}

// Without a jig the shape is the whole box, and bodyBox and jigBox stay zero. On failure geo may
// be partly filled, so it should be read only after true.
bool AnalyseElecView(const ElecInfo& e, ElecViewGeometry* geo) {
  if (!geo || e.bodyIds.empty() || e.dir < 2 || e.dir > 6) return false;
  *geo = ElecViewGeometry{};
  geo->dir = e.dir;
  const ViewSides view = SidesOfView(e.dir);
  auto toView = [&](const svxBndBox& b, double out[6]) {
    for (int s = 0; s < 6; ++s) out[s] = Bound(b, view.bound[s]);
  };
  IdList all = e.bodyIds;
  all.insert(all.end(), e.jigIds.begin(), e.jigIds.end());
  GetEntsBndBox(static_cast<int>(all.size()), all.data(), &geo->wholeBox, nullptr);
  toView(geo->wholeBox, geo->wholeView);
  geo->hasJig = !e.jigIds.empty();
  geo->shapeBox = geo->wholeBox;
  WallSearch walls;
  if (geo->hasJig) {
    GetEntsBndBox(static_cast<int>(e.jigIds.size()), e.jigIds.data(), &geo->jigBox, nullptr);
    GetEntsBndBox(static_cast<int>(e.bodyIds.size()), e.bodyIds.data(), &geo->bodyBox, nullptr);
    geo->shapeBox = geo->bodyBox;
    const int axis = view.Axis(kTop);
    const IdList refFaces = PlanarFacesAtHeight(e.bodyIds, axis, e.pos[2]);
    if (!refFaces.empty()) {
      const int lateral[2] = {view.Axis(kLeft), view.Axis(kFront)};
      walls = FindWalls(refFaces, lateral, kViewWalls[e.dir]);
    }
    if (!walls.boxes.empty()) {
      svxBndBox s;
      cvxBndBoxInit2(&s);
      for (const svxBndBox& b : walls.boxes) Grow(s, b);
      // The walls set the upper end of the shape, but its lower end is the body's, so that the box
      // reaches the tip.
      Bound(s, view.bound[kBottom]) = Side(geo->bodyBox, view, kBottom);
      const std::pair<ViewSide, ViewSide> pairs[2] = {{kLeft, kRight}, {kFront, kBack}};
      for (const auto& [lo, hi] : pairs) {
        // An axis needs both of its walls to be narrowed. With a left wall at 10, no right one and
        // a body from 0 to 50, the shape gets 0 to 50 and not 10 to 50.
        if (walls.found[lo] && walls.found[hi]) continue;
        const int a = view.Axis(lo);
        Bound(s, 2 * a) = Bound(geo->bodyBox, 2 * a);
        Bound(s, 2 * a + 1) = Bound(geo->bodyBox, 2 * a + 1);
      }
      geo->shapeBox = s;
    }
  }
  toView(geo->shapeBox, geo->shapeView);
  TempBox t;
  if (!BuildTempBox(geo->shapeBox, view, &t)) return false;
  geo->tempBoxId = t.id;
  geo->topFaceId = t.top, geo->backFaceId = t.back, geo->bottomFaceId = t.bottom;
  geo->topLeftEdge = t.edge[kLeft], geo->topRightEdge = t.edge[kRight];
  geo->topFrontEdge = t.edge[kFront], geo->topBackEdge = t.edge[kBack];
  geo->backBottomEdge = t.backBottom;
  for (int s = 0; s < 4; ++s) {
    // If no wall was found, the temporary box's own edges stand in for all four sides. As soon as
    // one was found, only real walls count, and the missing sides get edge 0.
    geo->sideFound[s] = walls.boxes.empty() || walls.found[s];
    geo->sideEdge[s] = walls.boxes.empty() ? t.edge[s] : (walls.found[s] ? walls.edge[s] : 0);
  }
  ShowSideEdges(geo->sideEdge);
  return true;
}
