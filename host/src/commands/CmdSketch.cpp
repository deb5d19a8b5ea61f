// Sketch family: a text written as outline loops into the active sketch ("CdPrfRdText"), and
// the loops of a sketch carved into a planar face of a solid ("FtInlay").
#include <algorithm>
#include <cstdio>

#include <BRepAlgoAPI_Cut.hxx>
#include <BRepBuilderAPI_MakeFace.hxx>
#include <BRepBuilderAPI_Transform.hxx>
#include <BRepClass_FaceClassifier.hxx>
#include <BRepGProp.hxx>
#include <BRepLib.hxx>
#include <BRepPrimAPI_MakePrism.hxx>
#include <BRep_Builder.hxx>
#include <BRep_Tool.hxx>
#include <GProp_GProps.hxx>
#include <ShapeFix_Face.hxx>
#include <StdPrs_BRepFont.hxx>
#include <StdPrs_BRepTextBuilder.hxx>
#include <TopExp_Explorer.hxx>
#include <TopTools_ListOfShape.hxx>
#include <TopoDS.hxx>
#include <TopoDS_Compound.hxx>
#include <TopoDS_Iterator.hxx>
#include <TopoDS_Wire.hxx>
#include <Geom_Plane.hxx>
#include <Precision.hxx>
#include <gp_Pln.hxx>

#include "commands/CmdKernel.h"
#include "model/Kernel.h"
#include "sketch/Sketch.h"

namespace ostrel::commands {
namespace {

using model::Id;
using model::TheStore;

// The code points of a UTF-8 text; fails on a malformed sequence.
std::vector<char32_t> CodePoints(const std::string& s) {
  std::vector<char32_t> out;
  for (size_t i = 0; i < s.size();) {
    const unsigned char c = static_cast<unsigned char>(s[i]);
    int n = c < 0x80 ? 0 : (c >> 5) == 6 ? 1 : (c >> 4) == 14 ? 2 : (c >> 3) == 30 ? 3 : -1;
    if (n < 0) Fail(Reason::kBadValue, "the text is no UTF-8");
    char32_t cp = n == 0 ? c : c & (0x3F >> n);
    for (int k = 1; k <= n; ++k) {
      if (i + k >= s.size()) Fail(Reason::kBadValue, "the text is no UTF-8");
      const unsigned char d = static_cast<unsigned char>(s[i + k]);
      if ((d >> 6) != 2) Fail(Reason::kBadValue, "the text is no UTF-8");
      cp = (cp << 6) | (d & 0x3F);
    }
    out.push_back(cp);
    i += n + 1;
  }
  return out;
}

// field 2 the start point in the sketch's frame; 1 the text; 19 the font; 7 (not read);
// 6 the text height. The loops land in the active sketch.
int RunPrfRdText(const CmdInput& in) {
  const Id sketch = sketch::ActiveSketch();
  if (!sketch) Fail(Reason::kMissingField, "no sketch is active");
  const gp_Ax3 frame = sketch::NeedSketch(sketch)->frame;
  const svxPoint at = in.Point(2);
  const std::string text = in.Text(1);
  const std::string fontName = in.Text(19);
  in.NumberOr(7, 0.0);
  const double h = in.Number(6);
  if (!(h > 0) || h > 1e5) Fail(Reason::kBadValue, "text height " + std::to_string(h));
  if (text.empty()) Fail(Reason::kNothingMade, "empty text");
  const std::string file = sketch::FontFile(fontName);
  if (file.empty()) Fail(Reason::kBadValue, "the font \"" + fontName + "\" is not installed");

  StdPrs_BRepFont font;
  if (!font.Init(NCollection_String(file.c_str()), h, 0)) Fail(Reason::kFileError, "cannot read the font " + file);
  font.FTFont()->SetUseUnicodeSubsetFallback(false);
  for (char32_t cp : CodePoints(text))
    if (cp != U' ' && !font.FTFont()->HasSymbol(cp)) {
      char code[16];
      std::snprintf(code, sizeof code, "U+%04X", static_cast<unsigned>(cp));
      Fail(Reason::kBadValue, "the font \"" + fontName + "\" has no glyph for " + code);
    }

  gp_Pnt origin = frame.Location().Translated(gp_Vec(frame.XDirection()) * at.x +
                                              gp_Vec(frame.YDirection()) * at.y +
                                              gp_Vec(frame.Direction()) * at.z);
  gp_Ax3 pen(origin, frame.Direction(), frame.XDirection());
  StdPrs_BRepTextBuilder builder;
  TopoDS_Shape glyphs = builder.Perform(font, NCollection_String(text.c_str()), pen, Graphic3d_HTA_LEFT,
                                        Graphic3d_VTA_BOTTOM);
  // The loops of every glyph face, placed in the world, each with its curves in space.
  BRep_Builder b;
  TopoDS_Compound loops;
  b.MakeCompound(loops);
  int count = 0;
  for (TopExp_Explorer fx(glyphs, TopAbs_FACE); fx.More(); fx.Next())
    for (TopExp_Explorer wx(fx.Current(), TopAbs_WIRE); wx.More(); wx.Next()) {
      BRepBuilderAPI_Transform placed(wx.Current(), gp_Trsf(), true);
      TopoDS_Shape w = placed.Shape();
      BRepLib::BuildCurves3d(w);
      b.Add(loops, w);
      ++count;
    }
  if (count == 0) Fail(Reason::kNothingMade, "the text has no outline");
  sketch::AddProfile(sketch, loops);
  return VX_CMD_OK;
}

struct Loop {
  TopoDS_Wire wire;
  TopoDS_Face face;  // the loop alone, filled
  double area = 0;
  int depth = 0;     // loops around it
  int parent = -1;   // the smallest loop around it
};

// Faces from the sketch's loops: a loop inside an odd number of others is a hole of the
// smallest one around it (the counters of A, O, 8 and ㅇ), one inside an even number an outline.
std::vector<TopoDS_Face> FacesOfLoops(const TopoDS_Shape& profile, const gp_Pln& plane) {
  std::vector<Loop> loops;
  for (TopoDS_Iterator it(profile); it.More(); it.Next()) {
    if (it.Value().ShapeType() != TopAbs_WIRE) continue;
    Loop l;
    l.wire = TopoDS::Wire(it.Value());
    BRepBuilderAPI_MakeFace mk(plane, l.wire, true);
    if (!mk.IsDone()) Fail(Reason::kKernelFailure, "a sketch loop is not closed");
    ShapeFix_Face fix(mk.Face());
    fix.FixOrientation();
    fix.Perform();
    l.face = fix.Face();
    GProp_GProps g;
    BRepGProp::SurfaceProperties(l.face, g);
    l.area = std::abs(g.Mass());
    if (l.area < 1e-9) continue;
    loops.push_back(l);
  }
  for (size_t i = 0; i < loops.size(); ++i) {
    TopExp_Explorer vx(loops[i].wire, TopAbs_VERTEX);
    if (!vx.More()) continue;
    const gp_Pnt p = BRep_Tool::Pnt(TopoDS::Vertex(vx.Current()));
    for (size_t j = 0; j < loops.size(); ++j) {
      if (i == j || loops[j].area <= loops[i].area) continue;
      BRepClass_FaceClassifier c(loops[j].face, p, 1e-6);
      if (c.State() != TopAbs_IN) continue;
      ++loops[i].depth;
      if (loops[i].parent < 0 || loops[j].area < loops[loops[i].parent].area) loops[i].parent = (int)j;
    }
  }
  std::vector<TopoDS_Face> faces;
  for (size_t i = 0; i < loops.size(); ++i) {
    if (loops[i].depth % 2) continue;
    // The outline and its holes on the plane; the fix turns each loop the way its role needs.
    TopoDS_Face f;
    BRep_Builder b;
    b.MakeFace(f, new Geom_Plane(plane), Precision::Confusion());
    b.Add(f, loops[i].wire);
    for (size_t k = 0; k < loops.size(); ++k)
      if (loops[k].parent == (int)i && loops[k].depth % 2) b.Add(f, loops[k].wire);
    ShapeFix_Face fix(f);
    fix.FixOrientation();
    fix.Perform();
    faces.push_back(fix.Face());
  }
  if (faces.empty()) Fail(Reason::kNothingMade, "the sketch holds no closed loop");
  return faces;
}

// field 2 the planar face; 4 the sketch; 1 the signed depth along the face's outward normal
// (negative cuts into the solid); 13, 11 (not read).
int RunInlay(const CmdInput& in) {
  const Id face = in.Entity(2, {model::kFace});
  const Id sketch = in.Entity(4, {model::kSketch});
  const double value = in.Number(1);
  in.NumberOr(13, 1.0);
  in.NumberOr(11, 0.0);
  if (!(value < 0) || value < -1e5) Fail(Reason::kBadValue, "inlay depth " + std::to_string(value));
  const TopoDS_Face f = FaceOfEntity(face);
  const gp_Ax3 plane = model::PlaneFrame(f);  // fails for a face that is not planar
  const Id owner = TheStore().OwnerShape(face);
  const TopoDS_Shape body = ShapeOfEntity(owner);
  if (!HasSolid(body)) Fail(Reason::kWrongClass, "the face's shape is no solid");
  const model::EntPtr sk = sketch::NeedSketch(sketch);
  if (sk->shape.IsNull()) Fail(Reason::kNothingMade, "the sketch is empty");

  // Each face of the loops, lying on the face's plane, is swept from a little above the face
  // to the depth, so that the tool's top never lies in the face itself.
  const gp_Vec n(plane.Direction());
  const double lift = 0.01;
  gp_Trsf onPlane;
  onPlane.SetTranslation(n * lift);
  TopTools_ListOfShape tools;
  for (const TopoDS_Face& g : FacesOfLoops(sk->shape, gp_Pln(plane))) {
    const TopoDS_Shape start = BRepBuilderAPI_Transform(g, onPlane, true).Shape();
    BRepPrimAPI_MakePrism prism(start, n * (value - lift), true);
    if (!prism.IsDone()) Fail(Reason::kKernelFailure, "inlay sweep");
    tools.Append(prism.Shape());
  }
  BRepAlgoAPI_Cut cut;
  TopTools_ListOfShape args;
  args.Append(body);
  cut.SetArguments(args);
  cut.SetTools(tools);
  cut.SetRunParallel(model::KernelParallel());
  cut.Build();
  if (!cut.IsDone() || cut.HasErrors()) Fail(Reason::kKernelFailure, "inlay cut");
  TopoDS_Shape result = CheckedShape(cut.Shape(), "inlay");
  if (VolumeOf(result) >= VolumeOf(body) - 1e-9) Fail(Reason::kNothingMade, "the sketch lies outside the face");
  ReplaceInPlace(owner, result, cut.History());
  return VX_CMD_OK;
}

const bool kRows = RegisterCommands({
    {"CdPrfRdText", "sketch", RunPrfRdText,
     "2 pnt start in the sketch; 1 txt text; 19 txt font; 7 num; 6 num text height"},
    {"FtInlay", "sketch", RunInlay, "2 ent planar face; 4 ent sketch; 1 num signed depth; 13 num; 11 num"},
});

}  // namespace
}  // namespace ostrel::commands
