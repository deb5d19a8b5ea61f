// An electrode's geometry in its own view: the boxes of the whole electrode, its body and jig,
// the shape between its tip and its reference plane, and the temporary box "tempBox" built
// round that shape, whose faces and edges the dimension commands pick. The steps are shared
// with the electrode sheet dimensions, which read the electrode from the opposite direction.
#pragma once

#include <optional>
#include <vector>

#include "../ElecRecord.h"
#include "ostrel/command.h"

using IdList = std::vector<int>;

// Sides of a box in view terms: left, right, front, back, bottom (tip end), top.
enum ViewSide { kLeft, kRight, kFront, kBack, kBottom, kTop };

// For each view side the world bound (0 xmin, 1 xmax, 2 ymin, ... 5 zmax) it is, as the view
// of a direction code relabels a box.
struct ViewSides {
  int bound[6];
  int Axis(ViewSide s) const { return bound[s] / 2; }
  bool IsMax(ViewSide s) const { return bound[s] % 2 == 1; }
};
ViewSides SidesOfView(int directionCode);

double& Bound(svxBndBox& b, int index);
double Bound(const svxBndBox& b, int index);
// The value of the side's bound, and the point coordinate on that side's axis.
inline double Side(const svxBndBox& b, const ViewSides& v, ViewSide s) { return Bound(b, v.bound[s]); }
double Coord(const svxPoint& p, int axis);
double& Coord(svxPoint& p, int axis);

// The wall a neighbour face bounds: its normal's component on axis beyond 0.99 with the sign.
struct WallRule {
  int axis;
  int sign;
};

struct WallSearch {
  bool found[4] = {false, false, false, false};  // left, right, front, back
  int edge[4] = {0, 0, 0, 0};
  std::vector<svxBndBox> boxes;
};

// The world box of the ids; emptied (min above max) for none.
svxBndBox BoxOfIds(const IdList& ids);
// False for an emptied box.
bool HasVolume(const svxBndBox& b);
// Four lines round the box's plan, margin out, at height z, appended to lines; how many were
// drawn (none for an empty box or one the host finds no rectangle in).
int DrawFlatOutline(const svxBndBox& b, double z, double margin, IdList& lines);
// A pick record of the edge: the point the host gives for it, the start of its range.
svxData EdgePick(int edge);

// The box of a face's facets; empty when they cannot be read.
svxBndBox FaceFacetBox(int face);
// The planar faces of the shapes whose facet box lies within 0.01 of height on the axis, on
// both of its bounds.
IdList PlanarFacesAtHeight(const IdList& shapes, int axis, double height);
// The planar neighbours of the reference faces whose facet box centre lies in their box
// shrunk by 0.5 on both lateral axes, sorted to the wall their normal names.
WallSearch FindWalls(const IdList& refFaces, const int lateral[2], const WallRule rules[4]);

// The temporary box round a shape box and the parts of it that the dimensions use.
struct TempBox {
  int id = 0;
  int top = 0, back = 0, bottom = 0;  // faces
  int edge[4] = {0, 0, 0, 0};         // of the top face: left, right, front, back
  int backBottom = 0;                 // of the back face; 0 when none
};
// Builds and measures it; false, with the box erased and the record emptied, when the box or
// one of its three faces, the edges of the top or the back face or one of the top face's four
// edges cannot be had.
bool BuildTempBox(const svxBndBox& shape, const ViewSides& view, TempBox* box);
// "xMinEdgeId : %d" and the three others on the message line.
void ShowSideEdges(const int edge[4]);

// The label texts of the view axes, by direction code (any other code as 0).
extern const char* const kViewAxisTexts[7][3];

// The style record that the first dimension of a call gets, written to the later items.
class DimStyle {
 public:
  void Take(int dimension, int dir);
  // Without a first dimension there is nothing to copy, and the item keeps the runner's style.
  // A negative decimals keeps the item's own; label and reference clear their style fields.
  void Give(int id, int decimals = -1, bool label = false, bool reference = false) const;
  void Set(int field, int value) {
    if (record_) record_->style[field] = value;
  }

 private:
  std::optional<svxDimAt> record_;
};

// What AnalyseElecView hands to the view dimensions.
struct ElecViewGeometry {
  int dir = 0;
  svxBndBox wholeBox{};
  double wholeView[6] = {};
  bool hasJig = false;
  svxBndBox bodyBox{}, jigBox{};
  svxBndBox shapeBox{};
  double shapeView[6] = {};
  int tempBoxId = 0;
  int topFaceId = 0, backFaceId = 0, bottomFaceId = 0;
  int topLeftEdge = 0, topRightEdge = 0, topFrontEdge = 0, topBackEdge = 0;
  int backBottomEdge = 0;
  bool sideFound[4] = {false, false, false, false};
  int sideEdge[4] = {0, 0, 0, 0};
};

extern "C" {
// Fills geo for an electrode of direction 2 to 6; false (nothing left in the model) when the
// temporary box or its parts cannot be had, or for a record without body or with another
// direction.
OSTREL_API bool AnalyseElecView(const ElecInfo& record, ElecViewGeometry* geo);
}
