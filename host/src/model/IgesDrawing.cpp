#include "model/IgesDrawing.h"

#include <algorithm>
#include <cmath>
#include <map>
#include <set>

#include <BRep_Builder.hxx>
#include <BRep_Tool.hxx>
#include <IGESData_IGESEntity.hxx>
#include <IGESData_IGESModel.hxx>
#include <IGESDimen_GeneralNote.hxx>
#include <IGESGraph_Color.hxx>
#include <TCollection_HAsciiString.hxx>
#include <TopExp_Explorer.hxx>
#include <TopoDS.hxx>
#include <TopoDS_Compound.hxx>

#include "ostrel/part.h"

namespace ostrel::model {

namespace {

// Entity types of curves: arc, composite, conic, copious data, line, polyline, spline, offset.
const std::set<int> kCurveTypes = {100, 102, 104, 106, 110, 112, 126, 130};
constexpr int kNoteType = 212;
constexpr int kPointType = 116;
// Surfaces, shells, solids and groups (a writer may put everything into one group, 402):
// transferred as shapes, their free curves without attributes of their own.
const std::set<int> kShapeTypes = {402, 108, 114, 118, 120, 122, 128, 140, 143, 144, 150, 152, 154, 156, 158,
                                   160, 162, 164, 168, 180, 184, 186, 190, 192, 194, 196, 198, 430, 502,
                                   504, 508, 510, 514};

// The IGES colour numbers 1 to 8 (black, red, green, blue, yellow, magenta, cyan, white) in the
// host's palette.
int PaletteOfIgesColor(int rank) {
  static const int kPalette[9] = {-1, 0, 1, 2, 3, 4, 6, 5, 7};
  return rank >= 1 && rank <= 8 ? kPalette[rank] : -1;
}

// Line fonts 1 solid, 2 dashed, 3 phantom, 4 centre line, 5 dotted as the host's line styles;
// no font is solid, a font of its own (a pattern entity) counts as dashed.
unsigned char StyleOfLineFont(int rank) {
  switch (rank) {
    case 0:
    case 1: return 0;
    case 2: return 1;
    case 3: return 2;
    case 4: return 3;
    case 5: return 4;
    default: return 1;
  }
}

void Looks(const Handle(IGESData_IGESEntity)& ent, IgesCurve& c) {
  c.style = StyleOfLineFont(ent->RankLineFont());
  c.level = ent->Level();
  if (ent->DefColor() == IGESData_DefValue) {
    c.color = PaletteOfIgesColor(ent->RankColor());
  } else if (ent->DefColor() == IGESData_DefReference) {
    Handle(IGESGraph_Color) rgb = Handle(IGESGraph_Color)::DownCast(ent->Color());
    if (!rgb.IsNull()) {
      double r = 0, g = 0, b = 0;
      rgb->RGBIntensity(r, g, b);  // percent
      auto byte = [](double v) { return static_cast<unsigned char>(std::lround(std::clamp(v, 0.0, 100.0) * 2.55)); };
      c.hasRgb = true;
      c.rgb[0] = byte(r), c.rgb[1] = byte(g), c.rgb[2] = byte(b);
      c.color = cvxColorNear(c.rgb);
    }
  }
}

// The shapes the reader made for entity i.
std::vector<TopoDS_Shape> Transfer(IGESControl_Reader& reader, int i) {
  const int before = reader.NbShapes();
  std::vector<TopoDS_Shape> out;
  if (!reader.TransferOne(i)) return out;
  for (int k = before + 1; k <= reader.NbShapes(); ++k) out.push_back(reader.Shape(k));
  return out;
}

}  // namespace

IgesDrawing ReadIgesDrawing(IGESControl_Reader& reader) {
  IgesDrawing d;
  Handle(IGESData_IGESModel) model = reader.IGESModel();
  BRep_Builder b;
  TopoDS_Compound shapes;
  b.MakeCompound(shapes);
  bool anyShape = false;
  std::map<int, int> other;
  for (int i = 1; model && i <= model->NbEntities(); ++i) {
    Handle(IGESData_IGESEntity) ent = model->Entity(i);
    if (ent.IsNull() || ent->SubordinateStatus() != 0) continue;
    const int type = ent->TypeNumber();
    if (kCurveTypes.count(type)) {
      IgesCurve looks;
      Looks(ent, looks);
      for (const TopoDS_Shape& s : Transfer(reader, i))
        for (TopExp_Explorer ex(s, TopAbs_EDGE); ex.More(); ex.Next()) {
          double f, l;
          const TopoDS_Edge& e = TopoDS::Edge(ex.Current());
          if (BRep_Tool::Degenerated(e) || BRep_Tool::Curve(e, f, l).IsNull()) continue;
          IgesCurve c = looks;
          c.edge = e;
          d.curves.push_back(c);
        }
    } else if (type == kNoteType) {
      Handle(IGESDimen_GeneralNote) note = Handle(IGESDimen_GeneralNote)::DownCast(ent);
      for (int k = 1; !note.IsNull() && k <= note->NbStrings(); ++k) {
        Handle(TCollection_HAsciiString) text = note->Text(k);
        if (text.IsNull() || text->Length() == 0) continue;
        d.notes.push_back({note->TransformedStartPoint(k), text->ToCString(), note->BoxHeight(k), ent->Level()});
      }
    } else if (type == kPointType) {
      for (const TopoDS_Shape& s : Transfer(reader, i))
        for (TopExp_Explorer ex(s, TopAbs_VERTEX); ex.More(); ex.Next()) d.points.push_back(ex.Current());
    } else if (kShapeTypes.count(type)) {
      for (const TopoDS_Shape& s : Transfer(reader, i)) b.Add(shapes, s), anyShape = true;
    } else {
      ++other[type];
      ++d.others;
    }
  }
  if (anyShape) d.shapes = shapes;
  for (const auto& [type, n] : other)
    d.otherTypes += (d.otherTypes.empty() ? "" : ", ") + std::to_string(type) + (n > 1 ? " x" + std::to_string(n) : "");
  return d;
}

}  // namespace ostrel::model
