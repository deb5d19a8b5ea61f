// What an IGES drawing holds besides its shapes: its curves with their colour, line font and
// level, and its notes, read entity by entity so that those attributes survive the import.
#pragma once

#include <string>
#include <vector>

#include <IGESControl_Reader.hxx>
#include <TopoDS_Edge.hxx>
#include <TopoDS_Shape.hxx>
#include <gp_Pnt.hxx>

namespace ostrel::model {

struct IgesCurve {
  TopoDS_Edge edge;
  int color = -1;            // palette index; -1 the default
  bool hasRgb = false;
  unsigned char rgb[3] = {0, 0, 0};
  unsigned char style = 0;   // line style: 0 solid, 3 centre line, others dashed, phantom, dotted
  int level = 0;             // becomes the layer of that number
};

struct IgesNote {
  gp_Pnt at;
  std::string text;
  double height = 0.0;
  int level = 0;
};

struct IgesDrawing {
  TopoDS_Shape shapes;            // every other transferable entity (null when none)
  std::vector<IgesCurve> curves;
  std::vector<IgesNote> notes;
  std::vector<TopoDS_Shape> points;
  int others = 0;                 // independent entities of kinds the import leaves out
  std::string otherTypes;         // their type numbers, as "406 x2, 404"
};

// Reads the drawing from a reader that has read the file (nothing is transferred before).
IgesDrawing ReadIgesDrawing(IGESControl_Reader& reader);

}  // namespace ostrel::model
