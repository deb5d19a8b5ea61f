// The host's validity check gives the kernel's own verdict, also where it checks a face of
// many loops group by group: each case is built with the kernel's builders, most of them with
// a face of many loops and one fault somewhere, and the check must agree with the kernel's
// full analysis in the serial and the parallel mode.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include <BRepAlgoAPI_Cut.hxx>
#include <BRepBuilderAPI_Copy.hxx>
#include <BRepBuilderAPI_MakeEdge.hxx>
#include <BRepBuilderAPI_MakeFace.hxx>
#include <BRepBuilderAPI_MakePolygon.hxx>
#include <BRepBuilderAPI_MakeWire.hxx>
#include <BRepCheck_Analyzer.hxx>
#include <BRepPrimAPI_MakeBox.hxx>
#include <BRepPrimAPI_MakeCylinder.hxx>
#include <BRep_Builder.hxx>
#include <BRep_Tool.hxx>
#include <Geom2d_Curve.hxx>
#include <Geom_Plane.hxx>
#include <TopExp.hxx>
#include <TopExp_Explorer.hxx>
#include <TopTools_IndexedMapOfShape.hxx>
#include <TopoDS.hxx>
#include <gp_Circ.hxx>
#include <gp_Pln.hxx>

#include "model/ShapeCheck.h"

namespace {

// A counter-clockwise circle in the plane z = 0; turned, it bounds a hole.
TopoDS_Wire Circle(double x, double y, double r) {
  return BRepBuilderAPI_MakeWire(BRepBuilderAPI_MakeEdge(gp_Circ(gp_Ax2(gp_Pnt(x, y, 0), gp::DZ()), r)));
}
TopoDS_Wire Hole(double x, double y, double r) { return TopoDS::Wire(Circle(x, y, r).Reversed()); }

TopoDS_Wire Polygon(const std::vector<gp_Pnt>& pts) {
  BRepBuilderAPI_MakePolygon p;
  for (const gp_Pnt& q : pts) p.Add(q);
  p.Close();
  return p.Wire();
}

// A 60 x 60 square sheet in z = 0 with a 5 x 5 grid of holes of radius 2 at 10 mm pitch, and
// whatever loops the case adds.
TopoDS_Shape Sheet(const std::vector<TopoDS_Wire>& extra, const TopoDS_Wire& outer = TopoDS_Wire()) {
  const TopoDS_Wire rim =
      outer.IsNull() ? Polygon({gp_Pnt(0, 0, 0), gp_Pnt(60, 0, 0), gp_Pnt(60, 60, 0), gp_Pnt(0, 60, 0)}) : outer;
  BRepBuilderAPI_MakeFace mk(gp_Pln(gp::XOY()), rim, true);
  for (int i = 0; i < 25; ++i) mk.Add(Hole(10 + (i % 5) * 10, 10 + (i / 5) * 10, 2));
  for (const TopoDS_Wire& w : extra) mk.Add(w);
  return mk.Face();
}

// A 60 x 60 x 10 block cut by a 5 x 5 grid of through holes: its top and bottom faces hold 26
// loops each.
TopoDS_Shape Plate() {
  TopTools_ListOfShape args, tools;
  args.Append(BRepPrimAPI_MakeBox(gp_Pnt(0, 0, 0), gp_Pnt(60, 60, 10)).Shape());
  for (int i = 0; i < 25; ++i)
    tools.Append(BRepPrimAPI_MakeCylinder(gp_Ax2(gp_Pnt(10 + (i % 5) * 10, 10 + (i / 5) * 10, -1), gp::DZ()), 2, 12)
                     .Shape());
  BRepAlgoAPI_Cut cut;
  cut.SetArguments(args);
  cut.SetTools(tools);
  cut.Build();
  return cut.Shape();
}

// The plate's face at the given height, of the copy given.
TopoDS_Face PlateFace(const TopoDS_Shape& plate, double z) {
  for (TopExp_Explorer ex(plate, TopAbs_FACE); ex.More(); ex.Next()) {
    const TopoDS_Face f = TopoDS::Face(ex.Current());
    Handle(Geom_Plane) p = Handle(Geom_Plane)::DownCast(BRep_Tool::Surface(f));
    if (!p.IsNull() && std::abs(p->Location().Z() - z) < 1e-9 && std::abs(p->Axis().Direction().Z()) > 0.5) return f;
  }
  ADD_FAILURE() << "no face at z = " << z;
  return TopoDS_Face();
}

// The edge of the face nearest to the point.
TopoDS_Edge EdgeNear(const TopoDS_Face& f, const gp_Pnt& p) {
  TopoDS_Edge best;
  double d = 1e100;
  for (TopExp_Explorer ex(f, TopAbs_EDGE); ex.More(); ex.Next()) {
    const TopoDS_Edge e = TopoDS::Edge(ex.Current());
    double a, b;
    Handle(Geom_Curve) c = BRep_Tool::Curve(e, a, b);
    if (c.IsNull()) continue;
    const double dd = c->Value(0.5 * (a + b)).Distance(p);
    if (dd < d) d = dd, best = e;
  }
  return best;
}

struct CheckCase {
  const char* name;
  bool valid;  // the kernel's verdict
  std::function<TopoDS_Shape()> make;
};

const CheckCase kCases[] = {
    {"PlateWithAGridOfHoles", true, [] { return Plate(); }},
    {"SheetWithAGridOfHoles", true, [] { return Sheet({}); }},
    {"SheetWithHolesThatTouchInPairs", true,
     [] {
       // Holes side by side, their boxes overlapping but the loops apart.
       std::vector<TopoDS_Wire> extra;
       for (int i = 0; i < 4; ++i) extra.push_back(Hole(14 + i * 10, 55, 1.2));
       for (int i = 0; i < 4; ++i) extra.push_back(Hole(16 + i * 10, 56.8, 1.2));
       return Sheet(extra);
     }},
    {"LoopsThatCross", false, [] { return Sheet({Hole(15, 55, 2), Hole(17, 55, 2)}); }},
    {"LoopInsideAnInnerLoop", false, [] { return Sheet({Hole(30, 30, 0.5)}); }},
    {"LoopOutsideTheOuterLoop", false, [] { return Sheet({Hole(80, 30, 2)}); }},
    {"LoopInTheNotchOfTheOuterLoop", false,
     [] {
       // An outer loop with a notch cut into its top edge; the loop in the notch lies in the
       // outer loop's box but outside the face.
       const TopoDS_Wire rim = Polygon({gp_Pnt(0, 0, 0), gp_Pnt(60, 0, 0), gp_Pnt(60, 70, 0), gp_Pnt(40, 70, 0),
                                        gp_Pnt(40, 58, 0), gp_Pnt(20, 58, 0), gp_Pnt(20, 70, 0), gp_Pnt(0, 70, 0)});
       return Sheet({Hole(30, 65, 2)}, rim);
     }},
    {"LoopTurnedTheWrongWay", false, [] { return Sheet({Circle(15, 55, 2)}); }},
    {"EdgeWithAShiftedCurveOnTheFace", false,
     [] {
       TopoDS_Shape plate = BRepBuilderAPI_Copy(Plate()).Shape();
       const TopoDS_Face top = PlateFace(plate, 10);
       const TopoDS_Edge e = EdgeNear(top, gp_Pnt(32, 30, 10));
       double a, b;
       Handle(Geom2d_Curve) pc = BRep_Tool::CurveOnSurface(e, top, a, b);
       Handle(Geom2d_Curve) moved = Handle(Geom2d_Curve)::DownCast(pc->Translated(gp_Vec2d(0.5, 0)));
       BRep_Builder().UpdateEdge(e, moved, top, BRep_Tool::Tolerance(e));
       return plate;
     }},
    {"VertexOffItsEdge", false,
     [] {
       TopoDS_Shape plate = BRepBuilderAPI_Copy(Plate()).Shape();
       const TopoDS_Edge e = EdgeNear(PlateFace(plate, 10), gp_Pnt(32, 30, 10));
       const TopoDS_Vertex v = TopExp::FirstVertex(e);
       BRep_Builder().UpdateVertex(v, BRep_Tool::Pnt(v).Translated(gp_Vec(0, 0, 0.5)), 1e-7);
       return plate;
     }},
    {"SolidWithAnOpenShell", false,
     [] {
       // The plate without one of its sides.
       const TopoDS_Shape plate = Plate();
       BRep_Builder b;
       TopoDS_Shell shell;
       b.MakeShell(shell);
       bool dropped = false;
       for (TopExp_Explorer ex(plate, TopAbs_FACE); ex.More(); ex.Next()) {
         Handle(Geom_Plane) p = Handle(Geom_Plane)::DownCast(BRep_Tool::Surface(TopoDS::Face(ex.Current())));
         if (!dropped && !p.IsNull() && std::abs(p->Axis().Direction().X()) > 0.5) {
           dropped = true;
           continue;
         }
         b.Add(shell, ex.Current());
       }
       TopoDS_Solid solid;
       b.MakeSolid(solid);
       b.Add(solid, shell);
       return TopoDS_Shape(solid);
     }},
    {"SolidWithASecondShellOutsideTheFirst", false,
     [] {
       BRep_Builder b;
       TopoDS_Solid solid;
       b.MakeSolid(solid);
       for (const TopoDS_Shape& body : {Plate(), BRepPrimAPI_MakeBox(gp_Pnt(100, 0, 0), gp_Pnt(110, 10, 10)).Shape()})
         for (TopExp_Explorer ex(body, TopAbs_SHELL); ex.More(); ex.Next()) b.Add(solid, ex.Current());
       return TopoDS_Shape(solid);
     }},
};

void PrintTo(const CheckCase& c, std::ostream* os) { *os << c.name; }

class ShapeCheckVerdict : public ::testing::TestWithParam<CheckCase> {};

TEST_P(ShapeCheckVerdict, IsTheKernelsFullCheck) {
  const TopoDS_Shape s = GetParam().make();
  ASSERT_FALSE(s.IsNull());
  const bool kernel = BRepCheck_Analyzer(s, true, false).IsValid();
  EXPECT_EQ(kernel, GetParam().valid) << "the case is not what it means to be";
  // Grouped from the fewest loops up, from the host's own threshold, and never.
  for (int from : {2, ostrel::model::kLoopGroupsFrom, 1 << 30})
    for (bool parallel : {false, true})
      EXPECT_EQ(ostrel::model::CheckShape(s, parallel, from), kernel)
          << "grouped from " << from << (parallel ? ", parallel" : ", serial");
}

INSTANTIATE_TEST_SUITE_P(Cases, ShapeCheckVerdict, ::testing::ValuesIn(kCases),
                         [](const ::testing::TestParamInfo<CheckCase>& i) { return std::string(i.param.name); });

}  // namespace
