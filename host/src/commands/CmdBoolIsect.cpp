// Boolean intersection "FtBoolIsect": the common part of two groups of shapes, either as new
// shapes beside untouched operands (field 7 = 1) or carried by the tool in place (field 7 = 0).
#include <BRepAlgoAPI_Common.hxx>
#include <BRepBndLib.hxx>
#include <BRepClass3d_SolidClassifier.hxx>
#include <BRepGProp.hxx>
#include <BRepTools.hxx>
#include <BRepTopAdaptor_FClass2d.hxx>
#include <BRep_Builder.hxx>
#include <BRep_Tool.hxx>
#include <Bnd_Box.hxx>
#include <GProp_GProps.hxx>
#include <TopExp_Explorer.hxx>
#include <TopTools_ListOfShape.hxx>
#include <TopoDS.hxx>
#include <TopoDS_Compound.hxx>

#include "model/Kernel.h"
#include "commands/CmdKernel.h"

namespace ostrel::commands {
namespace {

using model::Id;
using model::TheStore;

// Below these a piece is a touch, not an overlap.
constexpr double kLeastVolume = 1e-6;
constexpr double kLeastArea = 1e-6;

// A point strictly inside the face, looked for on a growing grid of its parameter box.
bool InnerPoint(const TopoDS_Face& f, gp_Pnt* p) {
  double u0, u1, v0, v1;
  BRepTools::UVBounds(f, u0, u1, v0, v1);
  BRepTopAdaptor_FClass2d cls(f, 1e-9);
  Handle(Geom_Surface) s = BRep_Tool::Surface(f);
  for (int n = 2; n <= 32; n *= 2)
    for (int i = 1; i < n; i += (n > 2 ? 2 : 1))
      for (int j = 1; j < n; ++j) {
        gp_Pnt2d uv(u0 + (u1 - u0) * i / n, v0 + (v1 - v0) * j / n);
        if (cls.Perform(uv) != TopAbs_IN) continue;
        *p = s->Value(uv.X(), uv.Y());
        return true;
      }
  return false;
}

double AreaOf(const TopoDS_Shape& s) {
  GProp_GProps props;
  BRepGProp::SurfaceProperties(s, props);
  return props.Mass();
}

// The pieces of the common part that overlap: solids with volume, and faces of sheets that lie
// inside a solid operand rather than on its boundary (a face resting on a face only touches).
TopoDS_Shape Overlap(const TopoDS_Shape& common, const TopoDS_Shape& a, const TopoDS_Shape& b) {
  TopoDS_Compound out;
  BRep_Builder bb;
  bb.MakeCompound(out);
  bool any = false;
  for (TopExp_Explorer x(common, TopAbs_SOLID); x.More(); x.Next())
    if (VolumeOf(x.Current()) > kLeastVolume) {
      bb.Add(out, x.Current());
      any = true;
    }
  if (any) return out;
  std::vector<const TopoDS_Shape*> solids;
  if (HasSolid(a)) solids.push_back(&a);
  if (HasSolid(b)) solids.push_back(&b);
  for (TopExp_Explorer x(common, TopAbs_FACE); x.More(); x.Next()) {
    const TopoDS_Face& f = TopoDS::Face(x.Current());
    if (AreaOf(f) <= kLeastArea) continue;
    bool inside = true;
    gp_Pnt p;
    if (!solids.empty() && !InnerPoint(f, &p)) inside = false;
    for (const TopoDS_Shape* s : solids) {
      if (!inside) break;
      BRepClass3d_SolidClassifier sc(*s, p, 1e-6);
      inside = sc.State() == TopAbs_IN;
    }
    if (!inside) continue;
    bb.Add(out, f);
    any = true;
  }
  return any ? TopoDS_Shape(out) : TopoDS_Shape();
}

bool BoxesMeet(const TopoDS_Shape& a, const TopoDS_Shape& b) {
  Bnd_Box ba, bb;
  BRepBndLib::Add(a, ba);
  BRepBndLib::Add(b, bb);
  ba.Enlarge(1e-6);
  return !ba.IsOut(bb);
}

TopoDS_Shape Common(const TopoDS_Shape& a, const TopTools_ListOfShape& tools, Handle(BRepTools_History)* hist) {
  TopTools_ListOfShape args;
  args.Append(a);
  BRepAlgoAPI_Common op;
  op.SetArguments(args);
  op.SetTools(tools);
  op.SetRunParallel(model::KernelParallel());
  op.Build();
  if (!op.IsDone() || op.HasErrors()) Fail(Reason::kKernelFailure, "intersection");
  if (hist) *hist = op.History();
  return op.Shape();
}

int RunBoolIsect(const CmdInput& in) {
  std::vector<Id> as = in.Entities(1, {model::kShape});
  std::vector<Id> bs = in.Entities(2, {model::kShape});
  const bool keepOperands = in.NumberOr(7, 0.0) != 0.0;
  in.NumberOr(10, 0.01);
  model::Store& store = TheStore();
  if (keepOperands) {
    // Each pair on its own, so that every overlap is a shape the caller can erase alone.
    int made = 0;
    for (Id a : as)
      for (Id b : bs) {
        if (a == b) continue;
        const TopoDS_Shape sa = ShapeOfEntity(a), sb = ShapeOfEntity(b);
        if (!BoxesMeet(sa, sb)) continue;
        TopTools_ListOfShape tools;
        tools.Append(sb);
        TopoDS_Shape piece = Overlap(Common(sa, tools, nullptr), sa, sb);
        if (piece.IsNull()) continue;
        store.AddShape(piece);
        ++made;
      }
    return made ? VX_CMD_OK : VX_CMD_NOTHING;
  }
  // In place: every tool keeps its id and carries its common part with the bases, which go.
  TopTools_ListOfShape bases;
  for (Id a : as) {
    if (std::find(bs.begin(), bs.end(), a) != bs.end())
      Fail(Reason::kBadValue, "shape " + std::to_string(a) + " is base and tool");
    bases.Append(ShapeOfEntity(a));
  }
  for (Id b : bs) {
    const TopoDS_Shape sb = ShapeOfEntity(b);
    Handle(BRepTools_History) hist;
    TopoDS_Shape result = Common(sb, bases, &hist);
    if (Overlap(result, sb, bases.First()).IsNull()) Fail(Reason::kNothingMade, "the shapes do not overlap");
    ReplaceInPlace(b, CheckedShape(result, "intersection"), hist);
  }
  for (Id a : as) store.Erase(a);
  return VX_CMD_OK;
}

const bool kRows = RegisterCommands({
    {"FtBoolIsect", "solid", RunBoolIsect,
     "1 ent shapes A; 2 ent shapes B; 7 num 1 new shapes, operands kept / 0 the tool carries it; "
     "10 num tolerance"},
});

}  // namespace
}  // namespace ostrel::commands
