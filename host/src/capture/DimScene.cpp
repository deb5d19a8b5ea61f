// Labels, coordinate labels and distance dimensions (class 77) as the display draws them:
// leader, dimension and extension lines, arrows, and the text in a small stroke font, with
// "[Box]" texts framed.
#include <algorithm>
#include <cctype>
#include <cmath>
#include <cstring>

#include <BRepAdaptor_Curve.hxx>
#include <TopoDS.hxx>

#include "capture/Scene.h"
#include "ostrel/command.h"
#include "session/host_internal.h"
#include "view/ViewState.h"

namespace ostrel::capture {

namespace {

enum { kCoordLabelKind = 2, kDistanceKind = 3 };

constexpr char kBoxCode[] = "[Box]";
constexpr double kFallbackHeight = 3.5;

// Glyphs on a grid 4 wide and 6 high, y up: strokes of digit pairs "xy", split by spaces.
const char* Glyph(char c) {
  switch (c) {
    case '0': case 'O': return "103041453616050110";
    case '1': return "152620 1030";
    case '2': return "064643030040";
    case '3': return "06464000 0343";
    case '4': return "060343 4640";
    case '5': case 'S': return "460603434000";
    case '6': return "460600404303";
    case '7': return "064640";
    case '8': return "0040460600 0343";
    case '9': return "004046060343";
    case '.': return "1020211110";
    case ',': return "212010";
    case '-': return "0343";
    case '+': return "0343 2125";
    case ':': return "2122 2425";
    case '/': return "0046";
    case '(': return "36151130";
    case ')': return "16353110";
    case '=': return "0242 0444";
    case '_': return "0040";
    case '#': return "1016 3036 0242 0444";
    case 'A': return "0004264440 0343";
    case 'B': return "00063645443303 3342413000";
    case 'C': return "46060040";
    case 'D': return "00062644422000";
    case 'E': return "46060040 0333";
    case 'F': return "460600 0333";
    case 'G': return "460600404323";
    case 'H': return "0006 4046 0343";
    case 'I': return "1636 2620 1030";
    case 'J': return "46400002";
    case 'K': return "0006 0346 0340";
    case 'L': return "060040";
    case 'M': return "0006234640";
    case 'N': return "00064046";
    case 'P': return "0006464303";
    case 'Q': return "103041453616050110 2240";
    case 'R': return "0006464303 2340";
    case 'T': return "0646 2620";
    case 'U': return "06004046";
    case 'V': return "062046";
    case 'W': return "0610233046";
    case 'X': return "0046 0640";
    case 'Y': return "0623 4623 2320";
    case 'Z': return "06460040";
    case ' ': return "";
    default: return "1131351511";  // a small box for what the font lacks
  }
}

constexpr double kGlyphAdvance = 5.5;  // grid units from one character to the next
constexpr double kGlyphHeight = 6.0;

// Lines of text, one glyph per character; a multi-byte character counts once.
std::vector<std::string> SplitLines(const std::string& text) {
  std::vector<std::string> lines(1);
  for (unsigned char c : text) {
    if (c == '\n') {
      lines.emplace_back();
    } else if (c == '\r' || (c & 0xC0) == 0x80) {
      continue;
    } else {
      lines.back().push_back(c >= 0x80 ? '?' : (char)std::toupper(c));
    }
  }
  return lines;
}

struct Pen {
  Scene& out;
  Rgb color;
  void Line(const gp_Pnt& a, const gp_Pnt& b) const {
    if (a.Distance(b) < 1e-9) return;
    Polyline l;
    l.color = color;
    l.pts = {a, b};
    out.lines.push_back(std::move(l));
  }
  // A closed arrow head with its tip at `tip`, pointing along `dir`, filled by a few strokes.
  void Arrow(const gp_Pnt& tip, const gp_Dir& dir, const gp_Dir& side, double size) const {
    const gp_XYZ back = tip.XYZ() - dir.XYZ() * size, half = side.XYZ() * (size / 3);
    constexpr int kStrokes = 4;
    for (int i = -kStrokes; i <= kStrokes; ++i) Line(tip, gp_Pnt(back + half * ((double)i / kStrokes)));
    Line(gp_Pnt(back + half), gp_Pnt(back - half));
  }
};

// The text with its frame; `origin` is the lower left of the first line's cell.
void AddText(const Pen& pen, const std::vector<std::string>& lines, const gp_Pnt& origin, const gp_Dir& xd,
             const gp_Dir& yd, double height, bool framed) {
  const double unit = height / kGlyphHeight;
  auto at = [&](double u, double v) { return gp_Pnt(origin.XYZ() + xd.XYZ() * (u * unit) + yd.XYZ() * (v * unit)); };
  size_t longest = 0;
  for (size_t row = 0; row < lines.size(); ++row) {
    const double v0 = -(double)row * kGlyphHeight * 1.5;
    longest = std::max(longest, lines[row].size());
    for (size_t i = 0; i < lines[row].size(); ++i) {
      const double u0 = i * kGlyphAdvance;
      const char* g = Glyph(lines[row][i]);
      gp_Pnt prev;
      bool open = false;
      for (const char* p = g; *p; ++p) {
        if (*p == ' ') {
          open = false;
          continue;
        }
        const gp_Pnt q = at(u0 + (p[0] - '0'), v0 + (p[1] - '0'));
        if (open) pen.Line(prev, q);
        prev = q;
        open = true;
        ++p;
      }
    }
  }
  if (!framed) return;
  const double m = kGlyphHeight * 0.3;
  const double u0 = -m, u1 = longest * kGlyphAdvance - (kGlyphAdvance - 4) + m;
  const double v0 = -(double)(lines.size() - 1) * kGlyphHeight * 1.5 - m, v1 = kGlyphHeight + m;
  const gp_Pnt c[4] = {at(u0, v0), at(u1, v0), at(u1, v1), at(u0, v1)};
  for (int i = 0; i < 4; ++i) pen.Line(c[i], c[(i + 1) % 4]);
}

double TextWidth(const std::vector<std::string>& lines, double height) {
  size_t longest = 0;
  for (const std::string& l : lines) longest = std::max(longest, l.size());
  return longest == 0 ? 0.0 : (longest * kGlyphAdvance - (kGlyphAdvance - 4)) * height / kGlyphHeight;
}

gp_Dir Perpendicular(const gp_Dir& d) {
  const gp_XYZ trial = std::fabs(d.Z()) < 0.9 ? gp_XYZ(0, 0, 1) : gp_XYZ(1, 0, 0);
  return gp_Dir(d.XYZ().Crossed(trial));
}

}  // namespace

void AddDimension(const model::Store& s, const model::Entity& e, Scene& out) {
  // The scene is drawn for the current view (captures and zooms alike).
  const view::View& screen = view::Current();
  svxDimAt at;
  std::memset(&at, 0, sizeof at);
  if (e.record.size() == sizeof at) std::memcpy(&at, e.record.data(), sizeof at);
  unsigned char rgb[3];
  if (e.hasRgb || e.color >= 0) {
    view::DrawRgb(s, e, rgb);
  } else {
    model::PaletteRgb(DimensionColor(), rgb);
  }
  const Pen pen{out, Rgb{rgb[0], rgb[1], rgb[2]}};
  const double height = at.textHeight > 0 && std::isfinite(at.textHeight) ? at.textHeight : kFallbackHeight;
  const double arrow = height * 0.8;

  const gp_Pnt text = e.frame.Location();
  gp_Pnt anchor = text;
  if (!e.shape.IsNull() && e.shape.ShapeType() == TopAbs_EDGE) {
    BRepAdaptor_Curve c(TopoDS::Edge(e.shape));
    anchor = c.Value(c.FirstParameter());
  }

  std::string shown = ResolveCoordCodes(e.text, svxPoint{anchor.X(), anchor.Y(), anchor.Z()}, at.decimals);
  bool framed = at.style[3] != 0;
  if (shown.rfind(kBoxCode, 0) == 0) shown.erase(0, std::strlen(kBoxCode)), framed = true;
  const std::vector<std::string> lines = SplitLines(shown);

  svxPoint ma{}, mb{};
  const bool measured = at.kind == kDistanceKind && DimMeasuredPoints(e.record, &ma, &mb);
  const gp_Pnt pa(ma.x, ma.y, ma.z), pb(mb.x, mb.y, mb.z);
  if (measured && pa.Distance(pb) > 1e-9) {
    // Dimension line through the text point, parallel to the measured gap.
    const gp_Dir d(pb.XYZ() - pa.XYZ());
    const gp_XYZ mid = (pa.XYZ() + pb.XYZ()) / 2, toText = text.XYZ() - mid;
    gp_XYZ off = toText - d.XYZ() * toText.Dot(d.XYZ());
    const gp_Dir side = off.Modulus() > 1e-9 ? gp_Dir(off) : Perpendicular(d);
    const gp_Pnt a1(pa.XYZ() + off), b1(pb.XYZ() + off);
    if (at.style[2] != 0) {
      const gp_XYZ over = side.XYZ() * (arrow * 0.5);
      pen.Line(pa, gp_Pnt(a1.XYZ() + over));
      pen.Line(pb, gp_Pnt(b1.XYZ() + over));
    }
    pen.Line(a1, b1);
    const double along = toText.Dot(d.XYZ()), span = pa.Distance(pb) / 2;
    if (std::fabs(along) > span) pen.Line(along > 0 ? b1 : a1, text);
    if (at.style[1] != 0) {
      pen.Arrow(a1, d.Reversed(), side, arrow);
      pen.Arrow(b1, d, side, arrow);
    }
    // The value faces the viewer and reads left to right, whatever plane the dimension lies
    // in: centred above a line that runs across the picture, beside one that runs up it on
    // the side away from what it measures.
    const gp_XYZ right = screen.x.XYZ(), up = screen.y.XYZ();
    const double width = TextWidth(lines, height);
    gp_XYZ origin = text.XYZ();
    if (std::fabs(d.XYZ().Dot(right)) >= std::fabs(d.XYZ().Dot(up)))
      origin += right * (-width / 2) + up * (height * 0.3);
    else
      origin += (side.XYZ().Dot(right) >= 0 ? right * (height * 0.4) : right * -(width + height * 0.4)) -
                up * (height / 2);
    AddText(pen, lines, gp_Pnt(origin), screen.x, screen.y, height, framed);
    return;
  }

  // Labels too face the viewer: text in a plane seen from behind would read mirrored.
  const gp_Dir xd = screen.x, yd = screen.y;
  if (anchor.Distance(text) > 1e-9) {
    pen.Line(anchor, text);
    if (at.style[1] != 0 || at.kind == kCoordLabelKind) {
      const gp_Dir d(anchor.XYZ() - text.XYZ());
      const gp_XYZ across = e.frame.Direction().XYZ().Crossed(d.XYZ());
      pen.Arrow(anchor, d, across.Modulus() > 1e-9 ? gp_Dir(across) : Perpendicular(d), arrow);
    }
  }
  // Texts left of their leader's end read towards it; others start there.
  const double width = TextWidth(lines, height);
  const bool leftOf = anchor.Distance(text) > 1e-9 && (anchor.XYZ() - text.XYZ()).Dot(xd.XYZ()) > 0;
  const gp_Pnt origin(text.XYZ() - xd.XYZ() * (leftOf ? width + height * 0.4 : -height * 0.4) -
                      yd.XYZ() * (height / 2));
  AddText(pen, lines, origin, xd, yd, height, framed);
}

}  // namespace ostrel::capture
