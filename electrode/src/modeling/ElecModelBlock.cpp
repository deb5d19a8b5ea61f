// The electrode block from burning faces: a blank around the sheet, the sheet extended at its
// open boundary until it reaches through the blank, and the blank cut by it.
#include "ElecModelBlock.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <utility>
#include <vector>

#include "BoxBoolean.h"
#include "BoxRound.h"
#include "FaceEdge.h"
#include "HostCmd.h"
#include "ModelSupport.h"
#include "ostrel/geom.h"
#include "ostrel/modeling.h"
#include "ostrel/view.h"

namespace {

constexpr double kTopRatio = 2.0;       // a top face: abs(nz) above this times abs(nx) and abs(ny)
constexpr double kExtendFactor = 3.0;   // times the offset: the distance of the shell extensions
constexpr double kFaceRuleDistance = 3.0;
constexpr double kEndTol = 0.01;        // ends that coincide when choosing the edge to leave out
constexpr double kSewTol = 0.01;
constexpr double kFar = 10000.0;
constexpr double kBlock1Margin = 1.0;
constexpr double kNear = 0.1;           // ends that coincide in branch B; box proximity
constexpr double kLooseFactor = 1.2;
constexpr double kShortestEdge = 0.001;
constexpr double kPairDistance = 0.5;
constexpr double kRadToDeg = 180 / 3.14159265359;

// The normal is taken at the middle of the parameter range, and its sign does not matter, so a
// face looking down counts as well. A normal (0.3, 0, 0.95) passes, since 0.95 > 0.6; (0.6, 0,
// 0.8) does not, since 0.8 < 1.2. A face that cannot be evaluated is no top face and so stays in
// the sizing.
bool IsTopFace(int face) {
  double u[2], v[2];
  svxPoint p, n;
  if (cvxFaceParam(face, u, v) != 0 ||
      cvxFaceEval(face, (u[0] + u[1]) * 0.5, (v[0] + v[1]) * 0.5, &p, &n) != 0)
    return false;
  return std::fabs(n.z) > kTopRatio * std::fabs(n.x) && std::fabs(n.z) > kTopRatio * std::fabs(n.y);
}

bool IsWorldAxes(const svxMatrix& m) {
  for (int r = 0; r < 3; ++r)
    for (int c = 0; c < 3; ++c)
      if (std::fabs(m.xx[r][c] - (r == c ? 1.0 : 0.0)) > 1e-12) return false;
  return true;
}

// The lengths are measured along the blank's own axes, while the centre is already in world
// coordinates. A blank without a datum passes 0 as its reference.
svxBoxRec BoxRecord(const ElecBlank& b, const char* name) {
  svxBoxRec rec;
  std::memset(&rec, 0, sizeof rec);
  rec.idRef = b.datum;
  rec.centre = b.centre;
  rec.len[0] = b.box.xMax - b.box.xMin;
  rec.len[1] = b.box.yMax - b.box.yMin;
  rec.len[2] = b.box.zMax - b.box.zMin;
  std::snprintf(rec.name, sizeof rec.name, "%s", name);
  return rec;
}

// Edges have no sense of direction, so the angle between two chords is folded into 0 to 90
// degrees: 150 becomes 30.
double FoldedAngle(const svxPoint& a, const svxPoint& b) {
  const double deg = cvxVecAngle(&a, &b) * kRadToDeg;
  return deg > 90 ? 180 - deg : deg;
}

// One run of the builder: what it made, and what it leaves when it ends.
class Block {
 public:
  // The face ids are copied, the box ids only pointed to, so the caller's box array must outlive
  // the object. A null or empty face list becomes an empty sheet, which Size refuses.
  Block(int boxCount, const int* boxIds, int faceCount, const int* faceIds, double offset, bool autoDirection,
        int transparent)
      : boxCount_(boxCount),
        boxIds_(boxIds),
        sheet_(faceIds, faceIds + (faceIds && faceCount > 0 ? faceCount : 0)),
        offset_(offset),
        autoDirection_(autoDirection),
        transparent_(transparent) {}
  // The datum serves only while the blank is placed and is erased on every way out, after success
  // as well as failure.
  ~Block() {
    if (blank_.datum > 0) cvxPartErase(1, &blank_.datum);
  }

  int Preview();
  int Build(int* bodyOut);

 private:
  // The gate of both Preview and Build: nothing is made in the part before it passes. The
  // comparison refuses zero, negative and NaN offsets, isfinite an infinite one. blank_ is filled
  // only once the sheet has been accepted.
  bool Size() {
    return offset_ > 0 && std::isfinite(offset_) && (boxCount_ <= 0 || boxIds_) &&
           IsOneSheet(static_cast<int>(sheet_.size()), sheet_.data()) &&
           SizeElecBlank(boxCount_, boxIds_, static_cast<int>(sheet_.size()), sheet_.data(), offset_,
                         autoDirection_, &blank_);
  }
  double Distance() const { return kExtendFactor * offset_; }
  void FirstPass();
  bool PassFailed();
  int BranchA(int* body);
  int BranchB();
  bool Cut(int base, const IdList& tools) { return BoolRemove(base, static_cast<int>(tools.size()), tools.data(), false) == 0; }
  int Fail(int* body);

  // Branch B's rules on the sheet S; true when one of them extended it.
  bool PairRule(int sheet, const IdList& hits, const std::vector<svxPoint>& points);
  bool LooseRule(const IdList& hits, const std::vector<svxPoint>& points, const IdList& boundary);
  bool FaceRule(int sheet);
  bool Hit(const IdList& boundary, IdList* hits, std::vector<svxPoint>* points) const {
    hits->clear();
    points->clear();
    return IsectCurvesFaces(static_cast<int>(boundary.size()), boundary.data(), static_cast<int>(blankFaces_.size()),
                            blankFaces_.data(), *hits, *points);
  }

  int boxCount_;
  const int* boxIds_;
  IdList sheet_;
  double offset_;
  bool autoDirection_;
  int transparent_;
  ElecBlank blank_;
  int blankId_ = 0;
  IdList blankFaces_;
  // Operation counts that separate what a step made from what stood before: blankCount_ is taken
  // once the blank exists, extensionCount_ just before the boundary is worked on.
  int blankCount_ = 0, extensionCount_ = 0;
  size_t boundaryCount_ = 0;
  int edgeFaceCount_ = 0;
  std::vector<std::pair<int, IdList>> table_;  // face -> its free boundary edges
  bool passOk_ = true;
};

// Returns 0 whether or not something was drawn. The limits are in the blank's own axes, so the
// line drawing is given the inverse matrix to place them in the world.
int Block::Preview() {
  if (!Size()) return 0;
  cvxEchoStart();
  // A box in a turned active frame would need a datum: it is drawn as lines too.
  if (autoDirection_ || blank_.framed) {
    const double b[6] = {blank_.box.xMin, blank_.box.xMax, blank_.box.yMin,
                         blank_.box.yMax, blank_.box.zMin, blank_.box.zMax};
    DrawBoxLines(b, &blank_.inverse, nullptr);
  } else {
    const svxBoxRec rec = BoxRecord(blank_, "");
    cvxPartBox(&rec, nullptr);
  }
  cvxEchoEnd();
  return 0;
}

// Makes the blank, groups the open edges by face, extends the sheet and then cuts. The first pass
// decides the branch: if it made new shapes they become the tools of branch A, otherwise the sheet
// grew in place and branch B goes on with it. Returns 1 only when the cut succeeded.
int Block::Build(int* bodyOut) {
  if (!Size()) return 0;
  MakeBlankDatum(&blank_);
  blankId_ = MakeElecBlank(blank_, "block", transparent_, &blankFaces_);
  if (!blankId_) return 0;
  blankCount_ = cvxOpCount();
  IdList boundary;
  if (!GetBoundaryIds(sheet_, &boundary)) return Fail(bodyOut);
  boundaryCount_ = boundary.size();
  extensionCount_ = cvxOpCount();
  for (int e : boundary) {
    const IdList faces = FacesOfEdge(e);
    edgeFaceCount_ = static_cast<int>(faces.size());
    if (faces.size() != 1) continue;
    // Edges of one face are gathered in one row, so that a face with three open edges is extended
    // once with all three and not three times with one.
    auto it = std::find_if(table_.begin(), table_.end(), [&](const auto& row) { return row.first == faces[0]; });
    if (it == table_.end())
      table_.push_back({faces[0], {e}});
    else
      it->second.push_back(e);
  }
  // A sheet without an open edge has nothing to reach through the blank with.
  if (table_.empty()) return Fail(bodyOut);
  FirstPass();
  const IdList made = NewSince(extensionCount_, VX_CLASS_SHAPE);
  if (PassFailed()) {
    EraseIds({blankId_});
    EraseIds(IdList(sheet_.begin(), sheet_.begin() + std::min<size_t>(edgeFaceCount_, sheet_.size())));
    EraseIds(made);
    if (bodyOut) *bodyOut = 0;
    return 0;
  }
  // The blank is the body unless branch A succeeds and puts its own block there. The class check
  // below turns an id that no longer names a shape, as after branch B has erased the blank, into
  // 0.
  int body = blankId_;
  const int result = made.empty() ? BranchB() : BranchA(&body);
  if (bodyOut) *bodyOut = cvxEntClassNum(body) == VX_CLASS_SHAPE ? body : 0;
  return result;
}

// For the exits before the first pass: the sheet is still untouched then, so only the blank has to
// go.
int Block::Fail(int* bodyOut) {
  EraseIds({blankId_});
  if (bodyOut) *bodyOut = 0;
  return 0;
}

// Extends each face of the table at its open edges: by a shell extension where it has a single
// one, by untrimming where it has several. The exception is a table of three or five faces of
// which exactly two have all edges but one open; then every face gets the shell extension.
void Block::FirstPass() {
  int special = 0;
  if (table_.size() == 3 || table_.size() == 5)
    for (const auto& [face, edges] : table_)
      if (EdgesOfFace(face).size() == edges.size() + 1) ++special;
  const bool specialRule = special == 2;
  for (const auto& [face, edges] : table_) {
    const int m = static_cast<int>(edges.size());
    if (m == 1 || specialRule) {
      RunShellExt(m, edges.data(), Distance());
      continue;
    }
    const size_t e0 = EdgesOfFace(face).size();
    if (RunSfUntrim(face, m, edges.data()) != 0) passOk_ = false;
    const IdList after = EdgesOfFace(face);
    // A second untrim is tried only when the first left the number of edges as it was and just one
    // edge is not open, as on a four-sided face with three open edges.
    if (e0 != after.size() || e0 - m != 1) continue;
    int inner = 0;
    for (int e : after)
      if (!IsInIntVector(edges, e)) inner = e;
    if (!inner) continue;
    svxPoint i0, i1;
    cvxEntEndPnt(inner, &i0, &i1);
    const svxPoint im = CurveMiddle(inner);
    // Looks for the open edge opposite the inner one. On a rectangle the two sides share ends with
    // the inner edge and drop out, which leaves the far side. That edge is kept out of the second
    // untrim, which then works on the two sides alone.
    double best = kFar;
    int chosen = 0;
    for (int e : edges) {
      svxPoint a, b;
      cvxEntEndPnt(e, &a, &b);
      const bool apart = cvxPntDist(&a, &i0) >= kEndTol && cvxPntDist(&a, &i1) >= kEndTol &&
                         cvxPntDist(&b, &i0) >= kEndTol && cvxPntDist(&b, &i1) >= kEndTol;
      if (!apart) continue;
      const svxPoint m2 = CurveMiddle(e);
      const double d = cvxPntDist(&m2, &im);
      if (d < best) best = d, chosen = e;
    }
    // Every edge touching the inner edge leaves none to keep: there is no second untrim.
    if (!chosen) continue;
    IdList rest;
    for (int e : edges)
      if (e != chosen) rest.push_back(e);
    if (RunSfUntrim(face, static_cast<int>(rest.size()), rest.data()) == 0) passOk_ = true;
  }
}

// A pass also counts as failed when the faces have grown beyond kFar along any axis, since an
// untrimmed surface can run very far out. With no face to measure, passOk_ alone decides.
bool Block::PassFailed() {
  if (!passOk_) return true;
  svxBndBox b;
  const int n = std::min<int>(edgeFaceCount_, static_cast<int>(sheet_.size()));
  if (n < 1) return false;
  GetEntsBndBox(n, sheet_.data(), &b, nullptr);
  return b.xMax - b.xMin > kFar || b.yMax - b.yMin > kFar || b.zMax - b.zMin > kFar;
}

// Branch A: the extension made new shapes; a smaller blank within their boundary is cut by them.
int Block::BranchA(int* body) {
  const IdList newShapes = NewSince(extensionCount_, VX_CLASS_SHAPE);
  IdList faces, edges;
  for (int s : newShapes) {
    const IdList f = FacesOfShape(s);
    faces.insert(faces.end(), f.begin(), f.end());
    IdList b;
    GetBoundaryIds(f, &b);
    edges.insert(edges.end(), b.begin(), b.end());
  }
  const svxBndBox& w = blank_.box;
  // The middle planes run along the blank's own axes, the columns of its frame.
  const svxMatrix& F = blank_.frame;
  const svxPoint ax{F.xx[0][0], F.xx[1][0], F.xx[2][0]};
  const svxPoint ay{F.xx[0][1], F.xx[1][1], F.xx[2][1]};
  const svxPoint az{F.xx[0][2], F.xx[1][2], F.xx[2][2]};
  const int planeStart = cvxOpCount();
  // A plane is of use only if every face of the new shapes meets it; a plane that could not be
  // made counts as not crossed.
  auto crossedBy = [&](const IdList& plane) {
    if (plane.empty()) return false;
    for (int f : faces)
      if (!MeetsFace(f, plane[0])) return false;
    return true;
  };
  int direction = 0;
  // The first try is the middle plane across X, whose crossings limit the block in X (direction
  // 1); the second is the one across Y, which limits it in Y (direction 2). If neither is crossed
  // by all faces, there is no cut.
  IdList plane = RectPlane(blank_.centre, ay, az, w.yMax - w.yMin, w.zMax - w.zMin);
  if (crossedBy(plane)) {
    direction = 1;
  } else {
    plane = RectPlane(blank_.centre, ax, az, w.xMax - w.xMin, w.zMax - w.zMin);
    if (crossedBy(plane)) direction = 2;
  }
  auto dropPlanes = [&] { EraseIds(NewSince(planeStart, -1)); };
  if (!direction) {
    dropPlanes();
    return 0;
  }
  IdList crossing;
  for (int e : edges) {
    int n = 0;
    svxPoint* pts = nullptr;
    if (cvxIsectCrvFace(e, plane[0], 1, 0, &n, &pts) == 0 && n > 0) crossing.push_back(e);
    cvxMemFree(pts);
  }
  // Crossing edges closer than kPairDistance to one another are both left out of the limits below:
  // a gap of 0.3 marks the two, a gap of 0.8 neither.
  std::vector<int> paired(crossing.size(), 0);
  for (size_t i = 0; i < crossing.size(); ++i)
    for (size_t j = i + 1; j < crossing.size(); ++j) {
      double d = kFar;
      if (cvxEntGetDistance(crossing[i], crossing[j], nullptr, nullptr, &d) == 0 && d < kPairDistance)
        paired[i] = paired[j] = 1;
    }
  // The block shrinks to the range that all unpaired edges cover. With a blank from -30 to 30 in X
  // and edges from -20 to 22 and from -25 to 20, X becomes -20 to 20, and the margin makes it -19
  // to 19. The top sinks to the lowest edge top less the margin; the bottom stays. Edge boxes are
  // taken in the blank's frame, so that the limits compare.
  svxBndBox nb = w;
  for (size_t i = 0; i < crossing.size(); ++i) {
    if (paired[i]) continue;
    svxBndBox eb;
    GetEntsBndBox(1, &crossing[i], &eb, blank_.framed ? &blank_.frame : nullptr);
    if (direction == 1) {
      nb.xMin = std::max(nb.xMin, eb.xMin);
      nb.xMax = std::min(nb.xMax, eb.xMax);
    } else {
      nb.yMin = std::max(nb.yMin, eb.yMin);
      nb.yMax = std::min(nb.yMax, eb.yMax);
    }
    nb.zMax = std::min(nb.zMax, eb.zMax);
  }
  // Has to come before block1 is made, as a list of what is newer than planeStart could otherwise
  // take in the block too.
  dropPlanes();
  // The copy keeps the frame but gives up the datum: this block is oriented by a direction in its
  // record. Its centre is worked out in the blank's axes and carried into the world by the
  // inverse.
  ElecBlank inner = blank_;
  inner.datum = 0;
  inner.box = {nb.xMin + kBlock1Margin, nb.xMax - kBlock1Margin, nb.yMin + kBlock1Margin,
               nb.yMax - kBlock1Margin, w.zMin, nb.zMax - kBlock1Margin};
  svxPoint c{(inner.box.xMin + inner.box.xMax) / 2, (inner.box.yMin + inner.box.yMax) / 2,
             (inner.box.zMin + inner.box.zMax) / 2};
  TransformPnt(&blank_.inverse, &c);
  inner.centre = c;
  svxBoxRec rec = BoxRecord(inner, "block1");
  if (blank_.framed) {
    // Oriented by the frame's Y axis: lengths along X, Z and Y.
    rec.oriFlag = 1;
    // Only the second and third lengths change places; a block of 40 by 30 by 20 is passed as 40,
    // 20, 30.
    rec.base = {0, 0, 0};
    rec.dir = ay;
    rec.len[1] = inner.box.zMax - inner.box.zMin;
    rec.len[2] = inner.box.yMax - inner.box.yMin;
  }
  int block1 = 0;
  if (cvxPartBox(&rec, &block1) != 0 || block1 <= 0) return 0;
  if (transparent_) {
    const IdList f = FacesOfShape(block1);
    cvxEntTransSet(static_cast<int>(f.size()), f.data(), 50);
  }
  if (!Cut(block1, newShapes)) {
    EraseIds({block1});
    return 0;
  }
  // The full blank goes only now that the smaller block has been cut; on the earlier returns it
  // still stands.
  EraseIds({blankId_});
  *body = block1;
  return 1;
}

// Branch B: the sheet was extended in place. Its boundary is tested against the blank's faces, and
// an edge that still hits one means the sheet does not yet reach clear through. The rules below
// extend it further, and the cut is made only once no hit is left.
int Block::BranchB() {
  int sheet = 0;
  cvxPartInqEntShape(sheet_[0], &sheet);
  IdList boundary;
  GetBoundaryIds(FacesOfShape(sheet), &boundary);
  // More open edges than before the pass mean that faces have come apart at their common edges;
  // sewing joins them again.
  if (boundary.size() > boundaryCount_) SewShapeFaces(sheet, kSewTol);
  IdList tools;
  for (int i = 0; i < edgeFaceCount_ && i < static_cast<int>(sheet_.size()); ++i) {
    int s = 0;
    cvxPartInqFaceShape(sheet_[i], &s);
    tools.push_back(s);
  }
  const bool twoFaces = FacesOfShape(sheet).size() == 2;
  GetBoundaryIds(FacesOfShape(sheet), &boundary);
  if (twoFaces && RunShellExt(static_cast<int>(boundary.size()), boundary.data(), Distance()) == 0)
    GetBoundaryIds(FacesOfShape(sheet), &boundary);
  IdList hits;
  std::vector<svxPoint> points;
  bool hit = Hit(boundary, &hits, &points);
  // Extending changes the sheet's edges, so the boundary and the hits are read anew before
  // anything else relies on them.
  auto again = [&] {
    SewShapeFaces(sheet, kSewTol);
    GetBoundaryIds(FacesOfShape(sheet), &boundary);
    hit = Hit(boundary, &hits, &points);
  };
  if (hit) {
    // Both rules run, whatever the first one returns, and both work from the hits found before
    // either changed the sheet.
    const bool paired = PairRule(sheet, hits, points);
    const bool loose = LooseRule(hits, points, boundary);
    if (paired || loose) again();
  }
  if (hit && FaceRule(sheet)) again();
  // A remaining hit skips the cut. Either failure clears blank, tools and everything made since;
  // the blank is named separately because blankCount_ was taken after it was made.
  if (hit || !Cut(blankId_, tools)) {
    const IdList made = NewSince(blankCount_, -1);
    EraseIds({blankId_});
    EraseIds(tools);
    EraseIds(made);
    return 0;
  }
  return 1;
}

// Handles hit edges that meet in a corner, each with the first later one sharing an end within
// kNear. They are extended by the distance between their hit points, so hits and points must run
// in parallel.
bool Block::PairRule(int sheet, const IdList& hits, const std::vector<svxPoint>& points) {
  IdList inner;
  GetSharedIds(FacesOfShape(sheet), &inner);
  bool extended = false;
  for (size_t i = 0; i < hits.size(); ++i) {
    svxPoint is, ie;
    cvxEntEndPnt(hits[i], &is, &ie);
    size_t j = i + 1;
    svxPoint p{};
    for (; j < hits.size(); ++j) {
      svxPoint js, je;
      cvxEntEndPnt(hits[j], &js, &je);
      const std::pair<svxPoint, svxPoint> tries[4] = {{is, js}, {is, je}, {ie, js}, {ie, je}};
      bool found = false;
      for (const auto& [a, b] : tries)
        if (cvxPntDist(&a, &b) <= kNear) {
          p = a;
          found = true;
          break;
        }
      if (found) break;
    }
    if (j >= hits.size()) continue;
    const double d = cvxPntDist(&points[i], &points[j]);
    const svxPoint ci = Chord(hits[i]), cj = Chord(hits[j]);
    int chosen = 0;
    for (int e : inner) {
      svxPoint s, t;
      cvxEntEndPnt(e, &s, &t);
      if (cvxPntDist(&s, &p) > kNear && cvxPntDist(&t, &p) > kNear) continue;
      const svxPoint ce = Chord(e);
      // Where an inner edge runs into the corner, only the hit edge standing more steeply to it is
      // extended: at 80 and 20 degrees the first is taken, and a tie goes to the second. If
      // several inner edges meet there, the last one decides. With none, both edges are extended
      // together.
      chosen = FoldedAngle(ce, ci) > FoldedAngle(ce, cj) ? hits[i] : hits[j];
    }
    if (chosen) {
      RunShellExt(1, &chosen, d);
    } else {
      const int pair[2] = {hits[i], hits[j]};
      RunShellExt(2, pair, d);
    }
    extended = true;
  }
  return extended;
}

// Catches an open edge that hits nothing itself but lies between hit edges at both ends. It is
// extended by kLooseFactor times the farthest hit point from the end concerned: distances of 4 and
// 5 give 6.
bool Block::LooseRule(const IdList& hits, const std::vector<svxPoint>& points, const IdList& boundary) {
  bool extended = false;
  for (int loose : boundary) {
    if (IsInIntVector(hits, loose)) continue;
    svxPoint ls, le;
    cvxEntEndPnt(loose, &ls, &le);
    bool startMet = false, endMet = false;
    double far = 0;
    for (size_t k = 0; k < hits.size(); ++k) {
      svxPoint hs, he;
      cvxEntEndPnt(hits[k], &hs, &he);
      auto touches = [&](const svxPoint& q) { return cvxPntDist(&q, &hs) <= kNear || cvxPntDist(&q, &he) <= kNear; };
      if (touches(ls)) {
        startMet = true;
        far = std::max(far, cvxPntDist(&ls, &points[k]));
      } else if (touches(le)) {
        // A hit edge that touches both ends counts for the start only, so a second one is needed
        // to meet the end.
        endMet = true;
        far = std::max(far, cvxPntDist(&le, &points[k]));
      }
    }
    if (startMet && endMet) {
      RunShellExt(1, &loose, kLooseFactor * far);
      extended = true;
    }
  }
  return extended;
}

// The last resort: a face of the sheet that meets no face of the blank is extended at its free
// edges by a fixed distance, independent of the offset. Edges shorter than kShortestEdge are left
// out.
bool Block::FaceRule(int sheet) {
  bool extended = false;
  for (int face : FacesOfShape(sheet)) {
    IdList free;
    for (int e : EdgesOfFace(face)) {
      double len = 0;
      cvxCrvLen(e, &len);
      if (FacesOfEdge(e).size() <= 1 && len >= kShortestEdge) free.push_back(e);
    }
    if (free.empty()) continue;
    svxBndBox fb;
    GetEntBndBox(face, &fb);
    bool meets = false;
    for (int bf : blankFaces_) {
      svxBndBox bb;
      GetEntBndBox(bf, &bb);
      // Boxes further apart than kNear along any axis rule a meeting out, which spares the exact
      // test on most distant pairs.
      if (fb.xMin - bb.xMax > kNear || bb.xMin - fb.xMax > kNear || fb.yMin - bb.yMax > kNear ||
          bb.yMin - fb.yMax > kNear || fb.zMin - bb.zMax > kNear || bb.zMin - fb.zMax > kNear)
        continue;
      if (MeetsFace(face, bf)) {
        meets = true;
        break;
      }
    }
    if (!meets) {
      RunShellExt(static_cast<int>(free.size()), free.data(), kFaceRuleDistance);
      extended = true;
    }
  }
  return extended;
}

}  // namespace

// A sheet is told from a solid by its volume of exactly zero. If any query fails the answer is
// false, so callers that erase only sheet faces leave the face alone.
bool IsSheetFace(int face) {
  int shape = 0;
  svxMassProp m{};
  return cvxEntClassNum(face) == VX_CLASS_FACE && cvxPartInqFaceShape(face, &shape) == 0 &&
         cvxPartInqShapeMass(shape, 1.0, &m) == 0 && m.volume == 0.0;
}

// Needs two faces or more, all owned by the same shape. Because the owner is shared, testing the
// first face for a sheet settles it for the rest.
bool IsOneSheet(int faceCount, const int* faceIds) {
  if (faceCount < 2 || !faceIds) return false;
  int owner = 0;
  for (int i = 0; i < faceCount; ++i) {
    int s = 0;
    if (cvxEntClassNum(faceIds[i]) != VX_CLASS_FACE || cvxPartInqFaceShape(faceIds[i], &s) != 0) return false;
    if (i > 0 && s != owner) return false;
    owner = s;
  }
  // Faces of a solid are never the builders' to extend or erase.
  return IsSheetFace(faceIds[0]);
}

// Given box shapes decide the size; without them the faces do, less the top faces. The box grows
// by the offset on all six sides, so 0 to 40 with an offset of 5 becomes -5 to 45. False when any
// side is not positive, which also catches NaN.
bool SizeElecBlank(int boxCount, const int* boxIds, int faceCount, const int* faceIds, double offset,
                   bool autoDirection, ElecBlank* b) {
  cvxMatInit(&b->frame);
  svxBndBox box;
  IdList ids;
  if (boxCount > 0) {
    ids.assign(boxIds, boxIds + boxCount);
  } else {
    for (int i = 0; i < faceCount; ++i)
      if (!IsTopFace(faceIds[i])) ids.push_back(faceIds[i]);
    // Only top faces: the whole sheet gives the box.
    if (ids.empty()) ids.assign(faceIds, faceIds + faceCount);
  }
  const int n = static_cast<int>(ids.size());
  if (autoDirection) {
    GetMinVolumeBox(n, ids.data(), &b->frame, &box);
  } else {
    int active = -1;
    // Only the directions of the active frame are wanted, so its origin is cleared. Without box
    // shapes, or when the frame cannot be read, the world axes are used.
    if (boxCount > 0 && cvxGlobalGet(4, &active) == 0 && active > 0 && cvxEntMatrix(active, &b->frame) == 0)
      b->frame.xx[0][3] = b->frame.xx[1][3] = b->frame.xx[2][3] = 0.0;
    else
      cvxMatInit(&b->frame);
    NormalizeMatrixAxes(&b->frame);
    GetEntsBndBox(n, ids.data(), &box, &b->frame);
  }
  b->framed = !IsWorldAxes(b->frame);
  cvxMatInvert(&b->frame, &b->inverse);
  box.xMin -= offset, box.yMin -= offset, box.zMin -= offset;
  box.xMax += offset, box.yMax += offset, box.zMax += offset;
  b->box = box;
  if (!(box.xMax - box.xMin > 0) || !(box.yMax - box.yMin > 0) || !(box.zMax - box.zMin > 0)) return false;
  svxPoint c{(box.xMin + box.xMax) * 0.5, (box.yMin + box.yMax) * 0.5, (box.zMin + box.zMax) * 0.5};
  TransformPnt(&b->inverse, &c);
  b->centre = c;
  return true;
}

// Has to run before MakeElecBlank, which places the box on the datum. A second call keeps the
// existing one. Erasing it is left to the caller.
int MakeBlankDatum(ElecBlank* b) {
  // A box in world axes needs no datum; any other frame needs one, or the block would stand in
  // world axes.
  if (b->framed && b->datum == 0) cvxPartDatum(&b->frame, &b->datum);
  return b->datum;
}

// Returns 0 when the host makes no box, and faces is then left as it was. Any nonzero transparent
// gives the same setting of 50.
int MakeElecBlank(const ElecBlank& b, const char* name, int transparent, IdList* faces) {
  const svxBoxRec rec = BoxRecord(b, name);
  int id = 0;
  if (cvxPartBox(&rec, &id) != 0 || id <= 0) return 0;
  const IdList f = FacesOfShape(id);
  if (transparent) cvxEntTransSet(static_cast<int>(f.size()), f.data(), 50);
  if (faces) *faces = f;
  return id;
}

extern "C" int ElecAutoModelingBlock(int boxCount, const int* boxIds, int faceCount, const int* faceIds,
                                     double offset, bool autoDirection, int transparent, bool preview,
                                     int* bodyOut) {
  // Cleared first because Build returns without writing it when sizing or the blank fails, and
  // Preview never writes it.
  if (bodyOut) *bodyOut = 0;
  Block block(boxCount, boxIds, faceCount, faceIds, offset, autoDirection, transparent);
  return preview ? block.Preview() : block.Build(bodyOut);
}
