#include "HoleRecognition.h"

#include <algorithm>
#include <cmath>
#include <vector>

#include "BoxRound.h"
#include "CurveGeom.h"
#include "CurveHelpers.h"
#include "CurveTest.h"
#include "FaceColour.h"
#include "RevolvedSolid.h"
#include "SolidPrimitives.h"
#include "ostrel.h"

namespace {

double CrvLen(int id) {
  double len = 0.0;
  cvxCrvLen(id, &len);
  return len;
}

svxBndBox BoxOf(int id) {
  svxBndBox b{};
  GetCurveBndBox(id, &b, nullptr);
  return b;
}

// The compared coordinate: Y for kinds 1 and 3, X for kinds 2 and 4.
bool ComparesY(int kind) { return kind == 1 || kind == 3; }
double Lo(const svxBndBox& b, bool y) { return y ? b.yMin : b.xMin; }
double Hi(const svxBndBox& b, bool y) { return y ? b.yMax : b.xMax; }
double Coord(const svxPoint& p, bool y) { return y ? p.y : p.x; }

bool RangeOverlaps(const svxBndBox& c, const svxBndBox& ref, bool y) {
  return !(Lo(c, y) > Hi(ref, y) + 0.1 || Hi(c, y) < Lo(ref, y) - 0.1);
}

struct Circle {
  int id;
  svxPoint centre;
  double radius;
};

// What lies across a circle in the profile view: the candidates and the axis among them.
struct Across {
  IdList candidates;
  int axis = 0;
};

Across AcrossCircle(int kind, const Circle& c, const IdList& profileView, bool hasClosed) {
  const bool y = ComparesY(kind);
  const svxBndBox cb = BoxOf(c.id);
  IdList candidates;
  int axis = 0;
  for (int p : profileView) {
    if (!RangeOverlaps(BoxOf(p), cb, y)) continue;
    const int style = CrvLineStyle(p);
    if (hasClosed && style != 0) {
      const CrvEnds e = EndsOf(p);
      const double dx = std::fabs(e.s.x - e.e.x), dy = std::fabs(e.s.y - e.e.y), dz = std::fabs(e.s.z - e.e.z);
      const bool pass = kind == 1 ? (dy <= 0.1 || dz <= 0.1) : kind == 2 ? (dx <= 0.1 || dz <= 0.1) : (dx <= 0.1 || dy <= 0.1);
      if (!pass) continue;
    }
    candidates.push_back(p);
  }
  // The hole's own centre line runs through the circle's centre along the hole: both its ends lie
  // level with the centre. Another feature's centre line may cross the circle's range too (a
  // channel across the view), so such a line wins first, then the centre line nearest the centre.
  const double level = Coord(c.centre, y);
  auto isLevel = [&](const CrvEnds& e) {
    return std::fabs(Coord(e.s, y) - level) <= 0.1 && std::fabs(Coord(e.e, y) - level) <= 0.1;
  };
  double nearest = 0.0;
  bool through = false;
  for (int p : candidates) {
    if (CrvLineStyle(p) != 3) continue;
    const CrvEnds e = EndsOf(p);
    const bool along = isLevel(e);
    const double off = std::fabs((Coord(e.s, y) + Coord(e.e, y)) / 2 - level);
    if (!axis || (along && !through) || (along == through && off < nearest)) axis = p, nearest = off, through = along;
  }
  if (!axis) {
    double longest = 0.0;
    for (int p : candidates) {
      if (!isLevel(EndsOf(p))) continue;
      const double len = CrvLen(p);
      if (len > longest) longest = len, axis = p;
    }
  }
  return {candidates, axis};
}

// Whether a line of the profile view lies on the view's outer contour.
bool OnContour(int line, const IdList& contour, double tol) {
  const svxBndBox lb = BoxOf(line);
  for (int c : contour)
    if (IsBoxOverlap(lb, BoxOf(c), tol) && IsCurveOnCurve(line, c, tol)) return true;
  return false;
}

// The side lines of a circle of radius r: lines along the axis at r from it on both sides. Lines
// on the profile view's outer contour are the outline of the part itself (a turned part, a boss),
// not the wall of a hole inside it.
struct Sides {
  bool hole = false;        // side lines inside the part on both sides
  bool silhouette = false;  // outline lines on both sides
};

Sides SidesAt(const Across& a, double r, const IdList& contour, double tol) {
  Sides out;
  if (!a.axis) return out;
  const double ang = GetLineAngle(a.axis);
  bool inside[2] = {false, false}, outline[2] = {false, false};
  for (int p : a.candidates) {
    if (p == a.axis || std::fabs(GetLineAngle(p) - ang) >= 0.01) continue;
    double d = 0.0;
    cvxEntGetDistance(a.axis, p, nullptr, nullptr, &d);
    if (std::fabs(d - r) > 0.1) continue;
    const int side = GetCrvSideOfLine(a.axis, p) == 1 ? 0 : 1;
    (!contour.empty() && OnContour(p, contour, tol) ? outline : inside)[side] = true;
  }
  out.hole = inside[0] && inside[1];
  out.silhouette = outline[0] && outline[1];
  return out;
}

// Circle hole of one centre: the axis and candidates across it in the profile view.
int CircleHole(const Circle& c, Across across, bool noColour, int* axisOut) {
  IdList& candidates = across.candidates;
  const int axis = across.axis;
  *axisOut = axis;
  if (!axis || candidates.size() < 2) return 0;
  const double ang = GetLineAngle(axis);
  ShowDiag("centerline:%d, clineang:%f", axis, ang);
  std::vector<std::pair<int, double>> first, second;
  for (int p : candidates) {
    if (p == axis || std::fabs(GetLineAngle(p) - ang) >= 0.01) continue;
    double d = 0.0;
    cvxEntGetDistance(axis, p, nullptr, nullptr, &d);
    (GetCrvSideOfLine(axis, p) == 1 ? first : second).push_back({p, d});
  }
  IdList unpaired;
  auto unmatched = [&](const std::vector<std::pair<int, double>>& from, const std::vector<std::pair<int, double>>& to) {
    for (const auto& [id, d] : from) {
      bool paired = false;
      for (const auto& [other, d2] : to) paired = paired || std::fabs(d - d2) <= 0.01;
      if (!paired) unpaired.push_back(id);
    }
  };
  unmatched(first, second);
  unmatched(second, first);
  if (!unpaired.empty()) {
    IdList rest;
    SubtractIds(candidates, unpaired, rest);
    candidates = rest;
  }
  const int opCount = cvxOpCount();
  MakeRevolvedSolid(axis, candidates, c.id, 1, nullptr, 0, GetWorkTol(), false);
  const IdList made = NewShapes(opCount);
  if (made.size() != 1) return 0;
  if (noColour) ColorFacesByCrv(made.front(), candidates, 0, 1);
  return made.front();
}

struct Group {
  svxPoint centre;
  int centreLine = 0;
  IdList members;
  int axis = 0;
  int solid = 0;
};

bool OverlapsLine(const svxBndBox& cb, int line) {
  const svxBndBox lb = BoxOf(line);
  return cb.xMin <= lb.xMax + 0.1 && IsBoxOverlap(cb, lb, 0.1);
}

// Whether a profile-view line may bound a group's solid: square enough to the compared
// coordinate, and not a line lying inside the outline.
bool GroupCandidate(int kind, const CrvEnds& e, const svxBndBox* outline) {
  const double dx = std::fabs(e.s.x - e.e.x), dy = std::fabs(e.s.y - e.e.y), dz = std::fabs(e.s.z - e.e.z);
  auto inside = [&](double lo, double hi, double olo, double ohi) { return hi < ohi - 0.1 && lo > olo + 0.1; };
  const double zlo = std::fmin(e.s.z, e.e.z), zhi = std::fmax(e.s.z, e.e.z);
  const double xlo = std::fmin(e.s.x, e.e.x), xhi = std::fmax(e.s.x, e.e.x);
  const double ylo = std::fmin(e.s.y, e.e.y), yhi = std::fmax(e.s.y, e.e.y);
  switch (kind) {
    case 1:
    case 2:
      if ((kind == 1 ? dy : dx) < 0.1) return false;
      if (dz >= 0.1) return true;
      return !(outline && inside(zlo, zhi, outline->zMin, outline->zMax));
    case 3:
      if (dy < 0.1) return false;
      if (dx >= 0.1) return true;
      return !(outline && inside(xlo, xhi, outline->xMin, outline->xMax));
    default:
      if (dx < 0.1) return false;
      if (dy >= 0.1) return true;
      return !(outline && inside(ylo, yhi, outline->yMin, outline->yMax));
  }
}

svxPoint CircleShift(int kind, const svxPoint& centre, const svxPoint& corner, int layout) {
  switch (kind) {
    case 1: return {centre.x - corner.x, 0.0, 0.0};
    case 2: return {0.0, centre.y - corner.y, 0.0};
    case 3: return {0.0, 0.0, corner.x - centre.x};
    default: return {0.0, 0.0, layout == 0 ? corner.y - centre.y : centre.y - corner.y};
  }
}

void PlaceSolid(int solid, const svxPoint& shift, const svxMatrix& placement) {
  svxMatrix t, m;
  InitFrame(&t, shift);
  t.identity = 0;
  MatMultiply(&t, &placement, &m);
  m.identity = 0;
  cvxPartMoveTransform(solid, &m);
}

// One arc of a circle drawn in pieces: where it starts round its centre and how far it turns,
// counter-clockwise in the view's plane.
struct ArcPiece {
  int id;
  svxPoint centre;
  double radius, start, sweep;
};

double AngleAbout(const svxPoint& c, const svxPoint& p) { return std::atan2(p.y - c.y, p.x - c.x); }

bool ArcPieceOf(int id, double r, double tol, ArcPiece* out) {
  const svxPoint c = ArcCenter(id);
  const svxBndBox b = BoxOf(id);
  if (b.zMax - b.zMin > tol || std::fabs(b.zMin - c.z) > tol) return false;  // off the view's plane
  const CrvEnds e = EndsOf(id);
  const double sweep = CrvLen(id) / r;
  const double a0 = AngleAbout(c, e.s), a1 = AngleAbout(c, e.e);
  const double mid = AngleAbout(c, CrvPntAtRatio(id, 0.5));
  // An arc drawn clockwise starts, counter-clockwise, at its end.
  const double d = std::remainder(mid - (a0 + sweep / 2), 2 * M_PI);
  *out = {id, c, r, std::fabs(d) < 1e-3 ? a0 : a1, sweep};
  return true;
}

// Whether the arcs together go once round their circle: their turns, laid from the first start
// on, leave no gap wider than the tolerance.
bool CoverFullTurn(std::vector<ArcPiece> arcs, double tol) {
  if (arcs.size() < 2) return false;
  for (ArcPiece& a : arcs) a.start = std::fmod(std::fmod(a.start, 2 * M_PI) + 2 * M_PI, 2 * M_PI);
  std::sort(arcs.begin(), arcs.end(), [](const ArcPiece& a, const ArcPiece& b) { return a.start < b.start; });
  const double gap = tol / arcs.front().radius, from = arcs.front().start;
  double reach = from;
  for (const ArcPiece& a : arcs) {
    if (a.start > reach + gap) return false;
    reach = std::fmax(reach, a.start + a.sweep);
  }
  return reach >= from + 2 * M_PI - gap;
}

// Circles drawn as arcs (many exporters write a circle as two halves): the arcs of one centre,
// radius and plane that go round once together are replaced, for the recognition, by the circle
// they make. The circles are made in the part; the caller erases them.
IdList CirclesFromArcs(const std::vector<ArcPiece>& arcs, double tol) {
  std::vector<std::vector<ArcPiece>> groups;
  for (const ArcPiece& a : arcs) {
    std::vector<ArcPiece>* into = nullptr;
    for (auto& g : groups) {
      const ArcPiece& f = g.front();
      if (std::fabs(f.radius - a.radius) <= tol && std::fabs(f.centre.x - a.centre.x) <= tol &&
          std::fabs(f.centre.y - a.centre.y) <= tol && std::fabs(f.centre.z - a.centre.z) <= tol) {
        into = &g;
        break;
      }
    }
    if (into)
      into->push_back(a);
    else
      groups.push_back({a});
  }
  IdList made;
  for (const auto& g : groups) {
    if (!CoverFullTurn(g, tol)) continue;
    svxMatrix frame;
    cvxMatInit(&frame);
    frame.identity = 0;
    frame.xx[0][3] = g.front().centre.x, frame.xx[1][3] = g.front().centre.y, frame.xx[2][3] = g.front().centre.z;
    int circle = 0;
    if (cvxPartCirRad(&frame, g.front().radius, &circle) != 0 || !circle) continue;
    svxLineAt at{};
    cvxEntLineAtGet(g.front().id, &at);
    cvxEntLineAtSet(&at, 1, &circle);
    made.push_back(circle);
  }
  return made;
}

}  // namespace

void FindHoles(int kind, IdList circleView, IdList profileView, svxMatrix placement, svxPoint corner, bool noColour,
               int layout, const IdList& profileContour) {
  if (circleView.empty() || profileView.empty()) return;
  std::vector<Circle> circles;
  std::vector<std::vector<Circle>> rings;  // every circle of each centre
  std::vector<svxPoint> centres;
  IdList centreLines, closed;
  const double tol = GetWorkTol();
  std::vector<ArcPiece> arcs;
  for (int id : circleView) {
    const double r = GetCurveRadius(id);
    ArcPiece a;
    if (r > 0.001 && 6.28 * r > CrvLen(id) && ArcPieceOf(id, r, tol, &a)) arcs.push_back(a);
  }
  const IdList joined = CirclesFromArcs(arcs, tol);
  IdList scanned = circleView;
  scanned.insert(scanned.end(), joined.begin(), joined.end());
  for (int id : scanned) {
    if (CrvLineStyle(id) == 3) centreLines.push_back(id);
    const double r = GetCurveRadius(id);
    const svxPoint c = ArcCenter(id);
    if (!(r > 0.001)) {
      const CrvEnds e = EndsOf(id);
      if (std::fabs(e.s.x - e.e.x) <= 0.1 && std::fabs(e.s.y - e.e.y) <= 0.1 && std::fabs(e.s.z - e.e.z) <= 0.1)
        closed.push_back(id);
      continue;
    }
    if (6.28 * r > CrvLen(id)) continue;
    const int at = FindSamePnt(centres, c, 0.1);
    if (at >= 0) {
      if (r > circles[at].radius) circles[at].id = id, circles[at].radius = r;
      rings[at].push_back({id, c, r});
    } else {
      circles.push_back({id, c, r});
      rings.push_back({{id, c, r}});
      centres.push_back(c);
    }
  }
  if (circles.empty() && closed.empty()) {
    EraseEntVec(joined);
    return;
  }
  IdList outline;
  for (int id : profileView)
    if (CrvLineStyle(id) == 0) outline.push_back(id);
  svxBndBox outlineBox{};
  if (!outline.empty()) outlineBox = GetEntVecBndBox(outline, nullptr);
  const svxBndBox* outlinePtr = outline.empty() ? nullptr : &outlineBox;

  const bool y = ComparesY(kind);
  std::vector<int> holeSolids(circles.size(), 0), axes(circles.size(), 0);
  for (size_t k = 0; k < circles.size(); ++k) {
    // Of the circles of one centre the hole is the largest with side lines inside the part, else
    // the largest that is not the part's own outline seen end on.
    std::sort(rings[k].begin(), rings[k].end(), [](const Circle& a, const Circle& b) { return a.radius > b.radius; });
    const Circle* chosen = nullptr;
    const Circle* fallback = nullptr;
    Across across, fallbackAcross;
    for (const Circle& ring : rings[k]) {
      Across a = AcrossCircle(kind, ring, profileView, !closed.empty());
      const Sides sides = SidesAt(a, ring.radius, profileContour, tol);
      if (sides.silhouette) continue;
      if (!fallback) fallback = &ring, fallbackAcross = a;
      if (sides.hole) {
        chosen = &ring, across = a;
        break;
      }
    }
    if (!chosen) chosen = fallback, across = fallbackAcross;
    if (chosen) circles[k] = *chosen;
    holeSolids[k] = chosen ? CircleHole(circles[k], across, noColour, &axes[k]) : 0;
  }

  std::vector<Group> groups;
  const bool groupY = !y;  // X for kinds 1 and 3, Y for kinds 2 and 4
  for (size_t i = 0; i < closed.size(); ++i) {
    const int id = closed[i];
    ShowDiag("i:%d ellipse_cvs: %d", int(i), id);
    const svxBndBox cb = BoxOf(id);
    const svxPoint c = GetBndBoxCenter(cb);
    Group* joined = nullptr;
    for (Group& g : groups)
      if (std::fabs(Coord(g.centre, groupY) - Coord(c, groupY)) < 0.1 && (g.centreLine == 0 || OverlapsLine(cb, g.centreLine))) {
        joined = &g;
        break;
      }
    if (joined) {
      joined->members.push_back(id);
      continue;
    }
    Group g;
    g.centre = c;
    for (int line : centreLines)
      if (OverlapsLine(cb, line)) {
        g.centreLine = line;
        break;
      }
    g.members.push_back(id);
    groups.push_back(g);
  }

  cvxMsgDisp("E1");
  IdList previous;
  int previousSolid = 0;
  for (Group& g : groups) {
    cvxMsgDisp("E12");
    if (g.members.size() < 2) continue;
    const svxBndBox gb = GetEntVecBndBox(g.members, nullptr);
    IdList candidates;
    for (int p : profileView) {
      if (!RangeOverlaps(BoxOf(p), gb, y)) continue;
      const CrvEnds e = EndsOf(p);
      if (!GroupCandidate(kind, e, outlinePtr)) continue;
      candidates.push_back(p);
      const double extent = y ? std::fabs(e.s.y - e.e.y) : std::fabs(e.s.x - e.e.x);
      if (CrvLineStyle(p) == 3 && extent > 0.1) g.axis = p;
    }
    const int groupBefore = previousSolid;
    previousSolid = 0;
    if (!g.axis || candidates.size() < 2) continue;
    for (int b : previous) ShowDiag("beforelines : %d", b);
    for (int c : candidates) ShowDiag("candidate_cvs : %d", c);
    bool repeated = !previous.empty() && groupBefore;
    for (int c : candidates) repeated = repeated && IsInIntVector(previous, c);
    if (repeated) {
      svxMatrix identity;
      cvxMatInit(&identity);
      int copy = 0;
      if (cvxPartCopyTransform(groupBefore, &identity, &copy) == 0) g.solid = copy;
    } else {
      const int opCount = cvxOpCount();
      MakeRevolvedSolid(g.axis, candidates, 0, 1, nullptr, 0, GetWorkTol(), true);
      const IdList made = NewShapes(opCount);
      if (made.size() == 1) {
        g.solid = made.front();
        previous = candidates;
      }
    }
    previousSolid = g.solid;
  }

  int holes = 0, lines = 0;
  for (size_t k = 0; k < circles.size(); ++k) holes += holeSolids[k] != 0, lines += axes[k] != 0;
  ShowDiag("circle_cvs.size() : %d, hole_sols:%d, cenlines:%d", int(circles.size()), holes, lines);
  for (size_t k = 0; k < circles.size(); ++k)
    if (holeSolids[k] && axes[k]) PlaceSolid(holeSolids[k], CircleShift(kind, circles[k].centre, corner, layout), placement);
  // Group solids are placed like circle holes, from the group's centre, so slanted holes cut.
  for (const Group& g : groups)
    if (g.solid) PlaceSolid(g.solid, CircleShift(kind, g.centre, corner, layout), placement);
  EraseEntVec(joined);
}
