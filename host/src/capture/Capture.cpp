/*
 * Draws the shown model off screen and writes the picture as a BMP. RunCapture checks size and
 * path, reads the store, current view and window from shared session state, has Render fill a
 * Canvas and hands that to WriteBmp. Render's drawing order matters: opaque facets come first so
 * that translucent ones can blend over them, then edges, markers and finally the triads.
 */
#include "capture/Capture.h"

#include <sys/stat.h>

#include <algorithm>
#include <cmath>

#include "ostrel/view.h"
#include "platform/paths.h"

namespace ostrel::capture {

namespace {

// Light from the upper left, in front of the screen; faces lit on both sides.
const gp_XYZ kLight = gp_XYZ(-0.3, 0.45, 1.0).Normalized();

// Render passes a light between 0.35 and 1, so a channel of 200 never drops below 70.
Rgb Shade(Rgb c, double light) {
  auto f = [light](unsigned char v) { return (unsigned char)std::lround(std::min(255.0, v * light)); };
  return Rgb{f(c.r), f(c.g), f(c.b)};
}

// Maps model millimetres to pixels: k is pixels per mm, (cx, cy) the middle of the picture. Screen
// up is subtracted because picture y grows downwards; depth stays in mm and grows towards the
// viewer. The view is held by reference and must outlive the projector.
struct Projector {
  const view::View& v;
  double k, cx, cy;
  ScreenPt operator()(const gp_Pnt& p) const {
    gp_XYZ q = v.ToView(p);
    return ScreenPt{cx + q.X() * k, cy - q.Y() * k, q.Z()};
  }
};

// Each arm is the axis projected on screen right and up, so an axis pointing at the viewer shrinks
// to a point.
void DrawTriad(Canvas& c, const view::View& v, double ox, double oy, double len) {
  const gp_XYZ axes[3] = {gp_XYZ(1, 0, 0), gp_XYZ(0, 1, 0), gp_XYZ(0, 0, 1)};
  const Rgb colors[3] = {{200, 0, 0}, {0, 150, 0}, {0, 0, 200}};
  for (int i = 0; i < 3; ++i) {
    double u = axes[i].Dot(v.x.XYZ()), w = axes[i].Dot(v.y.XYZ());
    c.OverlayLine(ox, oy, ox + u * len, oy - w * len, colors[i]);
  }
}

}  // namespace

Canvas Render(const model::Store& s, const view::View& v, const view::Window& window, int width,
              int height) {
  Canvas canvas(width, height, kBackground);
  // The window shows `scale` across its shorter side; the picture shows at least that area.
  double shorter = std::min(window.width, window.height);
  // With scale 100 and a 1280 x 1024 window the spans are 125 x 100 mm. A 1000 x 1000 picture then
  // gets min(8, 10) = 8 pixels per mm, so the full width fits and extra height shows.
  double spanU = v.scale * window.width / shorter, spanV = v.scale * window.height / shorter;
  Projector proj{v, std::min(width / spanU, height / spanV), width / 2.0, height / 2.0};

  Scene scene = BuildScene(s, true);
  std::vector<const Facet*> translucent;
  auto drawFacet = [&](const Facet& f) {
    ScreenPt p[3] = {proj(f.p[0]), proj(f.p[1]), proj(f.p[2])};
    gp_XYZ n = (f.p[1].XYZ() - f.p[0].XYZ()).Crossed(f.p[2].XYZ() - f.p[0].XYZ());
    // A facet without area has no normal to normalize, so it is skipped.
    if (n.Modulus() < 1e-15) return;
    n.Normalize();
    // The light is fixed to the screen, so the normal is turned into view axes before the two are
    // compared.
    gp_XYZ nv(n.Dot(v.x.XYZ()), n.Dot(v.y.XYZ()), n.Dot(v.z.XYZ()));
    double light = 0.35 + 0.65 * std::fabs(nv.Dot(kLight));
    canvas.Triangle(p, Shade(f.color, light), f.alpha);
  };
  for (const Facet& f : scene.facets) {
    if (f.alpha >= 1.0f)
      drawFacet(f);
    else
      translucent.push_back(&f);
  }
  // Far to near, so each translucent facet blends over what lies behind it.
  auto depthOf = [&](const Facet* f) {
    // The sum of the corner depths orders facets just as their mean would.
    return v.ToView(f->p[0]).Z() + v.ToView(f->p[1]).Z() + v.ToView(f->p[2]).Z();
  };
  std::stable_sort(translucent.begin(), translucent.end(),
                   [&](const Facet* a, const Facet* b) { return depthOf(a) < depthOf(b); });
  for (const Facet* f : translucent) drawFacet(*f);

  // Edges lie on their faces: a small depth allowance keeps them in front of them.
  double bias = v.scale * 0.004;
  for (const Polyline& l : scene.lines) {
    // A wide line is the segment beside itself, shifted across it pixel by pixel.
    auto segment = [&](const ScreenPt& a, const ScreenPt& b) {
      const double length = std::hypot(b.x - a.x, b.y - a.y);
      // Unit vector across the segment in pixels; a segment without length has no direction and
      // falls back to (0, 1).
      const double nx = length > 1e-9 ? -(b.y - a.y) / length : 0.0, ny = length > 1e-9 ? (b.x - a.x) / length : 1.0;
      // Width 1 gives the single offset 0, width 3 the offsets -1, 0 and 1.
      for (int k = -(l.width / 2); k <= l.width / 2; ++k)
        canvas.Line(ScreenPt{a.x + nx * k, a.y + ny * k, a.depth}, ScreenPt{b.x + nx * k, b.y + ny * k, b.depth}, l.color,
                    l.alpha, bias);
    };
    if (!l.dashDot) {
      for (size_t i = 1; i < l.pts.size(); ++i) segment(proj(l.pts[i - 1]), proj(l.pts[i]));
      continue;
    }
    // Dash, gap, dot, gap in pixels, carried on along the whole curve.
    constexpr double kPattern[4] = {12, 3, 2, 3};
    int part = 0;
    double left = kPattern[0];
    for (size_t i = 1; i < l.pts.size(); ++i) {
      ScreenPt a = proj(l.pts[i - 1]);
      const ScreenPt b = proj(l.pts[i]);
      double length = std::hypot(b.x - a.x, b.y - a.y);
      // A straight run of 30 pixels becomes dash 12, gap 3, dot 2, gap 3 and dash 10; the next
      // segment continues with the 2 pixels left of that dash.
      while (length > 1e-9) {
        const double step = std::min(left, length), t = step / length;
        const ScreenPt m{a.x + (b.x - a.x) * t, a.y + (b.y - a.y) * t, a.depth + (b.depth - a.depth) * t};
        if (part % 2 == 0) segment(a, m);
        a = m;
        length -= step;
        left -= step;
        if (left <= 1e-9) part = (part + 1) % 4, left = kPattern[part];
      }
    }
  }
  for (const Marker& m : scene.markers) {
    ScreenPt p = proj(m.p);
    canvas.Square(p.x, p.y, m.annotation ? 4 : 2, m.color, m.annotation);
  }

  // Arm length is 6% of the shorter side, about 61 pixels for 1024, and stays at 12 for sides
  // below 200.
  double triad = std::max(12.0, std::min(width, height) * 0.06);
  if (view::TriadShown(VX_TRIAD_FRAME)) {
    ScreenPt o = proj(gp_Pnt(0, 0, 0));
    DrawTriad(canvas, v, o.x, o.y, triad);
  }
  // Unlike the frame triad, which follows the projected world origin, this one stays near the
  // lower left corner.
  if (view::TriadShown(VX_TRIAD_COMPASS)) DrawTriad(canvas, v, triad * 1.5, height - triad * 1.5, triad);
  return canvas;
}

CaptureError RunCapture(const CaptureRequest& req, std::string* err) {
  auto fail = [&](CaptureError e, const std::string& why) {
    if (err) *err = why;
    return e;
  };
  const view::Window& window = view::TheWindow();
  int w = req.width > 0 ? req.width : window.width;
  int h = req.height > 0 ? req.height : window.height;
  // The requested values are tested for a negative sign because w and h have already replaced them
  // with the window's size.
  if (req.width < 0 || req.height < 0 || w > kMaxCaptureSide || h > kMaxCaptureSide)
    return fail(CaptureError::kBadSize, "capture size " + std::to_string(req.width) + " x " +
                                            std::to_string(req.height) + " out of range");
  std::string local = platform::LocalPath(req.path);
  if (local.empty()) return fail(CaptureError::kBadPath, "capture path \"" + req.path + "\" cannot be mapped");
  struct stat st;
  // A failing stat passes, since the target file need not exist yet.
  if (stat(local.c_str(), &st) == 0 && S_ISDIR(st.st_mode))
    return fail(CaptureError::kBadPath, "capture path \"" + req.path + "\" is a folder");
  Canvas canvas = Render(model::TheStore(), view::Current(), window, w, h);
  std::string why;
  if (!WriteBmp(canvas, local, &why)) return fail(CaptureError::kWriteFailed, why);
  return CaptureError::kNone;
}

}  // namespace ostrel::capture
